#pragma once

// A login window driven frame by frame without a renderer: fonts without a
// face (every text measures 0), the neutral text table and a silent sound
// manager, on a 1024 x 768 screen unless a test picks another.

#include <initializer_list>
#include <memory>
#include <string>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_3d/app/ui/login_window.hpp>

#include <kit/login_assets.hpp>

namespace zarn_3d::ui::test_kit {

inline FrameInput at(float x, float y) {
  FrameInput in;
  in.mouse = {x, y};
  return in;
}
inline FrameInput press(float x, float y) {
  FrameInput in = at(x, y);
  in.left_pressed = in.left_down = true;
  return in;
}
inline FrameInput hold(float x, float y) {
  FrameInput in = at(x, y);
  in.left_down = true;
  return in;
}
inline FrameInput release(float x, float y) {
  FrameInput in = at(x, y);
  in.left_released = true;
  return in;
}
inline FrameInput keys(std::initializer_list<UiKeyKind> kinds, std::string text = {}) {
  FrameInput in = at(0, 0);
  for (auto k : kinds) in.keys.push_back(UiKey::of(k));
  in.text = std::move(text);
  return in;
}
inline FrameInput typed(std::string text) { return keys({}, std::move(text)); }

struct LoginRig {
  explicit LoginRig(std::uint32_t width = 1024, std::uint32_t height = 768) : width(width), height(height) {}

  std::uint32_t width, height;
  text::Fonts fonts{text::Faces{}, {1, 2}, 1};
  text_table::TextTable texts = test::login_window_text_table();
  sound::Sound sound = sound::Sound::create(std::make_shared<data::MemorySource>());
  LoginWindow window;
  gfx::DrawList list;

  // One frame into a fresh list.
  LoginAction run(const FrameInput& input, float clock_ms = 0) {
    list = gfx::DrawList::for_target(width, height, width, height);
    return window.frame(fonts, texts, input, list, sound, clock_ms);
  }
  // A press and, in the next frame, a release at the same point.
  LoginAction click(float x, float y) {
    run(press(x, y));
    return run(release(x, y));
  }
};

// The box and message layout at 1024 x 768.
inline constexpr float box_x = 347, box_y = 348;
inline constexpr float account_x = box_x + 150, account_y = box_y + 115;  // inside the account area
inline constexpr float password_x = box_x + 150, password_y = box_y + 140;
inline constexpr float ok_x = box_x + 150 + 27, ok_y = box_y + 178 + 15;  // OK's middle
inline constexpr float cancel_x = box_x + 211 + 27, cancel_y = box_y + 178 + 15;
inline constexpr float message_x = 336, message_y = 327;
inline constexpr float message_ok_x = message_x + 149 + 27, message_ok_y = message_y + 69 + 15;

}  // namespace zarn_3d::ui::test_kit
