#pragma once

// The move list: the top-left window of the places the hero can be sent to,
// with their required level and cost. A click on a usable place gives the
// server's move command. The places come from "Local\movereq.bmd" and three
// places of our own.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/types.hpp>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/tables/move_places.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

namespace zarn_3d::ui::interface {

// What the world knows of the hero each frame: worn wings, mount and rings
// (item code group x 512 + index), money, level and class.
struct HeroSummary {
  bool wings = false;
  std::uint16_t wings_code = 0;
  bool mount = false;
  std::uint16_t mount_code = 0;
  bool ring1 = false;
  std::uint16_t ring1_code = 0;
  bool ring2 = false;
  std::uint16_t ring2_code = 0;
  std::uint32_t money = 0;
  std::uint16_t level = 1;
  std::uint8_t hero_class = 0;  // Dw 0, Dk 1, Elf 2, Mg 3, Dl 4
  std::uint8_t status = 3;      // the world always passes 3

  // From equipment slots 7 (wings), 8 (mount), 10 and 11 (rings).
  static HeroSummary build(std::uint16_t level, std::uint8_t hero_class, std::uint32_t money,
                           std::span<const zarn_client::SlotItem> inventory);
};

namespace move_list {

using move_places::file;
using move_places::MoveDestination;
using move_places::NameEncoding;

namespace answer {
struct NotOnWindow {
  friend bool operator==(const NotOnWindow&, const NotOnWindow&) = default;
};
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};
struct Command {
  std::string text;
  friend bool operator==(const Command&, const Command&) = default;
};
}  // namespace answer
using MoveAnswer = std::variant<answer::NotOnWindow, answer::Nothing, answer::Command>;

// The window's size and columns at a logical width.
struct Layout {
  std::uint32_t size = 10;  // row text size
  float row = 12;           // row height
  float name_x = 45, level_x = 105, cost_x = 155;
  float width = 190;
};
Layout layout_for(float screen_width);

struct MoveList {
  std::vector<MoveDestination> places;

  // Whether the hero's gear keeps it from that place; the drawing and the
  // click know different rings.
  static bool forbidden(const HeroSummary& hero, std::string_view name, const text_table::TextTable& texts,
                        bool drawing);
  // The level a place asks of this hero: two thirds for Mg and Dl.
  static std::uint32_t required_level(const MoveDestination& place, const HeroSummary& hero);
  static bool usable(const MoveDestination& place, const HeroSummary& hero);

  bool contains(std::array<float, 2> mouse, float screen_width) const;
  MoveAnswer click(float screen_width, std::array<float, 2> mouse, const HeroSummary& hero,
                   const text_table::TextTable& texts) const;
  void draw(draw::DrawList& list, draw::Fonts& fonts, const text_table::TextTable& texts, std::array<float, 2> mouse,
            const HeroSummary& hero) const;
};

// The file's places and ours; a missing or short file gives only ours.
MoveList load_move_list(const data::DataSource& data);

// The file of these places (`move_places::write_move_places`).
zarn_client::Bytes write_move_list(std::span<const MoveDestination> places, NameEncoding encoding = NameEncoding::Gbk);

}  // namespace move_list
}  // namespace zarn_3d::ui::interface
