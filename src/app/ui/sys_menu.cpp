/*
 * Runs a centred panel of buttons with a countdown before exit, and a separate menu of rows under
 * game_menu. SystemMenu::input places the buttons, advances the countdown and returns an answer
 * for the caller to carry out; draw reads the positions and pressed state left in the buttons, so
 * input has to run before it. The game_menu functions hold no state: the caller owns the open flag
 * and the list that gathers sounds.
 */
#include <zarn_3d/app/ui/sys_menu.hpp>

#include <cmath>

#include <zarn_client/log.hpp>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/sound/sound.hpp>

namespace zarn_3d::ui {

namespace {

spdlog::logger& logger() { return zarn_client::log::get(sys_menu_log_target); }

constexpr draw::Color idle_label{0.8862745f, 0.8862745f, 0.8862745f, 1};
constexpr std::array<std::size_t, 4> button_texts{381, 382, 385, 388};
constexpr float label_size = 13;

// The search goes on after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one matches at every position and
// the loop would not end.
std::string replace_all(std::string text, std::string_view what, std::string_view with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The top-left of the texture, the drawn size, wherever the quad stands.
void piece(gfx::DrawList& list, const std::optional<TextureInfo>& texture, float x, float y, float w, float h) {
  draw_picture(list, texture, x, y, w, h);
}

}  // namespace

SystemMenu SystemMenu::load(Ctx& ctx) {
  auto load = [&](std::string_view path) { return texture::load_texture_info(ctx.texture_context(), path); };
  SystemMenu m;
  const auto strip = load("Interface\\op1_b_all.tga");
  for (auto& b : m.buttons) b = make_button(strip, button_width, button_height);
  m.textures = Textures{load("Interface\\op1_stone.jpg"), load("Interface\\op1_back1.tga"),
                        load("Interface\\op1_back2.tga"), load("Interface\\op1_back3.jpg"),
                        load("Interface\\op1_back4.jpg")};
  return m;
}

// Truncated to whole units: 427 units of spare width put the left edge at 213, not 213.5.
std::array<float, 2> SystemMenu::origin(float screen_width, float screen_height) {
  return {std::trunc((screen_width - width) / 2), std::trunc((screen_height - height) / 2)};
}

// The number replaces the marker as plain text, so other percent signs in the table's text have no
// effect. A text without the marker comes back unchanged.
std::string SystemMenu::numbered_text(const text_table::TextTable& texts, std::int32_t number) {
  return replace_all(std::string(texts.get(380)), "%d", std::to_string(number));
}

// The order of the checks sets the priority: a running countdown ignores buttons and keys, a
// closed menu ignores them too, and a clicked button wins over Escape in the same call.
SystemMenuAnswer SystemMenu::input(const text_table::TextTable& texts, const FrameInput& input, float screen_width,
                                   float screen_height, sound::Sound& sound, float clock_ms) {
  const auto [x0, y0] = origin(screen_width, screen_height);
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    buttons[k].x = x0 + 52;
    // Refreshed on each call, so the buttons follow a change of screen size. They stand 34 apart:
    // the third is at y0 + 101.
    buttons[k].y = y0 + 33 + 34 * static_cast<float>(k);
  }
  // The first call has no earlier clock and counts as zero time. The clock is stored even while
  // the menu is closed, so a later step measures only the time since the last call.
  const float since = countdown.has_previous ? clock_ms - countdown.previous_clock : 0;
  countdown.previous_clock = clock_ms;
  countdown.has_previous = true;

  if (countdown.running) {
    countdown.elapsed_ms += since;
    // A step needs more than 1000 ms. The surplus is dropped with the reset below, so one long
    // call takes off a single second: from 2 the count goes to 1, which is logged, then to 0,
    // which exits.
    if (countdown.elapsed_ms <= 1000) return SystemMenuAnswer::Nothing;
    countdown.seconds_left -= 1;
    countdown.elapsed_ms = 0;
    if (countdown.seconds_left <= 0) {
      countdown.running = 0;
      logger().info("> Menu - Exit game.");
      return SystemMenuAnswer::ExitGame;
    }
    logger().info("{}", numbered_text(texts, countdown.seconds_left));
    return SystemMenuAnswer::Nothing;
  }
  if (!open) return SystemMenuAnswer::Nothing;

  std::optional<std::size_t> clicked;
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    // click_button stands first in the condition so that it runs for each button even after a hit;
    // the first hit in order is kept.
    if (click_button(buttons[k], input, input.mouse) && !clicked) clicked = k;
  }
  if (clicked) {
    sound.play_effect(click_sound, false);
    open = false;
    switch (*clicked) {
      case exit_button:
        // Starts from 2 with the clock of this click. The menu is already closed, but the count
        // goes on because input checks it before the open flag.
        countdown = Countdown{1, 2, 0, clock_ms, true};
        logger().info("{}", numbered_text(texts, 2));
        return SystemMenuAnswer::Nothing;
      case join_button:
        logger().info("> Menu - Join another server.");
        return SystemMenuAnswer::JoinServer;
      case options_button: return SystemMenuAnswer::Options;
      // The remaining button only closes the menu, which has happened above.
      default: return SystemMenuAnswer::Nothing;
    }
  }
  if (input.has_key(UiKeyKind::Escape)) {
    sound.play_effect(click_sound, false);
    open = false;
  }
  return SystemMenuAnswer::Nothing;
}

void SystemMenu::draw(text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& input,
                      gfx::DrawList& list) const {
  if (!open) return;
  list.push_text_view();
  const auto [x, y] = origin(list.logical_width, list.logical_height);
  // Four cuts of the stone fill 207 by 181 (128 + 79 by 128 + 53), set 3 in from the corner. The
  // frame pieces follow so that they cover its edges.
  piece(list, textures.stone, x + 3, y + 3, 128, 128);
  piece(list, textures.stone, x + 131, y + 3, 79, 128);
  piece(list, textures.stone, x + 3, y + 131, 128, 53);
  piece(list, textures.stone, x + 131, y + 131, 79, 53);
  piece(list, textures.top, x, y, 213, 64);
  // Ten slices of 8 make 80, joining the top, which ends at 64, to the bottom, which starts at
  // 144.
  for (int k = 0; k < 10; ++k) piece(list, textures.left, x, y + 64 + 8 * static_cast<float>(k), 5, 8);
  for (int k = 0; k < 10; ++k) piece(list, textures.right, x + 208, y + 64 + 8 * static_cast<float>(k), 5, 8);
  piece(list, textures.bottom, x, y + 144, 213, 43);

  const auto pointer = pixel_button_pointer(list, input.mouse);
  const auto mouse = input.mouse;
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    const auto& b = buttons[k];
    b.draw(list, pointer);
    const std::string_view label = texts.get(button_texts[k]);
    const float lx = std::round(b.x + (b.w - fonts.text_width(label, label_size)) / 2);
    const float ly = b.y + std::trunc((b.h - 12) / 2);
    const bool over = mouse[0] >= b.x && mouse[0] < b.x + b.w && mouse[1] >= b.y && mouse[1] < b.y + b.h;
    // A pressed button loses its white label when the pointer slides off it, though it may still
    // be held.
    const bool lit = b.enabled && b.pressed && over;
    fonts.push_text(list, lx, ly, label, label_size, lit ? draw::white : idle_label);
  }
}

namespace game_menu {

// The lower bounds belong to the area and the upper ones do not: x 379 is covered, 380 is not.
bool covers(float x, float y) { return x >= 260 && x < 380 && y >= 60 && y < 202; }

std::optional<std::uint8_t> row_at(float x, float y) {
  // Written as a negated range so that a NaN coordinate also gives no row.
  if (!(x >= row_x && x < row_x + row_width)) return std::nullopt;
  for (const auto& r : rows) {
    if (y >= r.y && y < r.y + row_height) return r.code;
  }
  return std::nullopt;
}

// A press beside the rows returns with used unset and leaves the menu open. A press on a row
// closes it, whatever the row does.
Click click(bool& open, const FrameInput& input, float x, float y, bool carrying, bool chaos_open,
            std::vector<std::uint32_t>& sounds) {
  Click out;
  if (!open || !input.left_pressed || carrying) return out;
  const auto code = row_at(x, y);
  if (!code) return out;
  out.used = true;
  sounds.push_back(click_sound);
  open = false;
  // Codes up to 2 are choices, but with chaos_open set they only queue a text. Code 3 asks for the
  // options, and a higher code does nothing beyond closing.
  if (*code <= 2) {
    if (chaos_open) {
      out.queue_chaos_text = true;
    } else {
      out.choice = static_cast<Choice>(*code);
    }
  } else if (*code == 3) {
    out.open_options = true;
  }
  return out;
}

void draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
          const std::optional<TextureInfo>& message_box, std::array<float, 2> mouse) {
  list.push_ui_view();
  // The mouse is compared as it comes, so it must already be in the units of the rows.
  const auto hovered = row_at(mouse[0], mouse[1]);
  constexpr std::uint64_t additive = gfx::RenderState{true, false, true, false, 2}.pack();
  for (const auto& r : rows) {
    if (message_box) {
      const gfx::Rect rect{row_x, r.y, row_width, row_height};
      const gfx::Rect part{0, 0, 0.83203125f, 1};
      draw::push_rect(list, message_box, gfx::state::alpha_test_blend, rect, part, draw::white);
      // An empty hovered equals no code, so nothing lights up when the pointer is off the rows.
      if (hovered == r.code) draw::push_rect(list, message_box, additive, rect, part, {0.8f, 0.6f, 0.4f, 1});
    }
  }
  for (const auto& r : rows) draw::draw_text_centered(fonts, list, 320, r.y + 5, texts.get(r.text), draw::white);
}

}  // namespace game_menu

}  // namespace zarn_3d::ui
