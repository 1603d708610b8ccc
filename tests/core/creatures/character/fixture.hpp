#pragma once

// Gear and item tables for the character rule tests.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include <zarn_3d/core/creatures/character.hpp>

namespace zarn_3d::character::testing_kit {

struct Worn {
  std::size_t slot;
  std::uint8_t group, index, level = 0;
};

inline Gear gear_of(std::initializer_list<Worn> worn) {
  Gear g;
  for (const Worn& w : worn) g.slots[w.slot] = {1, w.group, w.index, w.level, 0, 0};
  return g;
}

// An item table whose listed items have the two-hand flag set; every other
// row up to the highest item is clear.
inline items::ItemTable two_handed_table(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> two_handed) {
  std::uint32_t highest = 0;
  for (const auto& [g, i] : two_handed) highest = std::max(highest, items::item_number(g, i));
  zarn_client::Bytes rows((highest + 1) * items::row_size, 0);
  for (const auto& [g, i] : two_handed) rows[items::item_number(g, i) * items::row_size + items::row::flag] = 1;
  return items::ItemTable(std::move(rows));
}

inline constexpr std::size_t R = slot::right_hand;
inline constexpr std::size_t L = slot::left_hand;

}  // namespace zarn_3d::character::testing_kit
