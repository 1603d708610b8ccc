#pragma once

// The character scene's windows and rules driven frame by frame without a
// renderer: a silent sound manager and a text table in our own words at the
// numbers the scene shows; the input helpers are the login window's.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/app/scenes/character/scene.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include "../ui/login_kit.hpp"

namespace zarn_3d::scenes::test_kit {

using ui::test_kit::at;
using ui::test_kit::keys;
using ui::test_kit::press;
using ui::test_kit::release;

// Neutral texts at the numbers the scene, its windows and the menu show.
inline text_table::TextTable scene_texts() {
  std::vector<std::string> t(1800);
  t[380] = "closing in %d";
  t[390] = "name too short";
  t[396] = "no free slot";
  t[401] = "that did not work";
  t[471] = "one moment";
  t[1711] = "from level %d a character stays";
  t[1712] = "remove %s?";
  t[1713] = "type the code";
  t[1714] = "removed";
  t[1716] = "not made";
  for (std::size_t k = 0; k < 5; ++k) t[20 + k] = "class " + std::to_string(k);
  t[381] = "leave";
  t[382] = "other server";
  t[385] = "options";
  t[388] = "close";
  t[1701] = "Str";
  t[1702] = "Agi";
  t[1703] = "Vit";
  t[1704] = "Ene";
  t[1705] = "A caster who reads the old books and calls fire down on the fields of the plain below";
  return text_table::TextTable(std::move(t));
}

inline character::ListEntry entry(std::string name, std::uint16_t level, std::uint8_t slot,
                                  std::uint8_t class_byte = 0x20) {
  character::ListEntry e;
  e.name = std::move(name);
  e.level = level;
  e.slot = slot;
  e.class_byte = class_byte;
  return e;
}

struct SceneRig {
  explicit SceneRig(float width = 800, float height = 600) : width(width), height(height) {}

  float width, height;
  text_table::TextTable texts = scene_texts();
  sound::Sound sound = sound::Sound::create(std::make_shared<data::MemorySource>());
  character::CharacterScene scene;
  std::vector<character::ListEntry> list;
  float clock = 0;

  character::CharacterSceneAction run(const FrameInput& input,
                                      std::vector<session::CharacterResult> results = {}) {
    return scene.step(texts, input, width, height, sound, list, results, clock, nullptr);
  }
  // A press and, in the next frame, a release at the same point.
  character::CharacterSceneAction click(float x, float y) {
    auto first = run(press(x, y));
    if (!std::holds_alternative<std::monostate>(first)) return first;
    return run(release(x, y));
  }
  std::string box_line() const {
    return scene.message_box.lines && !scene.message_box.lines->empty() ? scene.message_box.lines->front() : "";
  }
  // Middles of the row's buttons at this screen.
  float row_y() const { return character::CharacterButtonRow::top(height) + 15; }
  float create_x() const { return 22 + 27; }
  float menu_x() const { return 77 + 27; }
  float connect_x() const { return width - 131 + 27; }
  float delete_x() const { return width - 76 + 27; }
  // The message box's buttons at this screen for its style.
  std::array<float, 2> box_ok() const {
    const float x0 = std::floor((width - 352) / 2), y0 = std::floor((height - 113) / 2);
    switch (scene.message_box.style) {
      case character::BoxStyle::Ok: return {x0 + 149 + 27, y0 + 72 + 15};
      case character::BoxStyle::OkCancel: return {x0 + 98 + 27, y0 + 72 + 15};
      default: return {x0 + 209 + 27, y0 + 72 + 15};
    }
  }
};

}  // namespace zarn_3d::scenes::test_kit
