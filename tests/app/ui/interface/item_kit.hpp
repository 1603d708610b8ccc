#pragma once

// Items of the item-window tests: a small item table of sizes, slots and
// needs, and builders of item records.

#include <cstdint>
#include <map>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/items/stats.hpp>
#include <zarn_client/types.hpp>

#include <kit/tables.hpp>

namespace zarn_3d::ui::item_kit {

using zarn_client::ItemData;
using zarn_client::SlotItem;

constexpr std::uint32_t code(std::uint8_t g, std::uint8_t i) { return items::item_number(g, i); }

inline ItemData item(std::uint8_t g, std::uint8_t i, std::uint8_t option = 0, std::uint8_t excellent = 0,
                     std::uint8_t set = 0, std::uint8_t durability = 10) {
  return test::item_data(g, i, option, excellent, set, durability);
}
inline SlotItem at(std::uint8_t slot, const ItemData& d) { return {slot, d}; }

inline test::ItemRow worn(std::uint8_t slot, std::uint8_t w, std::uint8_t h) {
  return test::ItemRow{}
      .u8(items::row::width, w)
      .u8(items::row::height, h)
      .u8(items::stats_row::slot, slot)
      .durability(30)
      .u8(items::row::classes, 1)
      .u8(items::row::classes + 1, 1)
      .u8(items::row::classes + 2, 1)
      .u8(items::row::classes + 3, 1)
      .u8(items::row::classes + 4, 1);
}

// 0-1 a 1 x 3 one-handed sword; 0-2 a 2 x 3 two-handed one; 0-3 an Elf's
// bow (1 x 3); 6-0 a 2 x 2 shield; 8-0 a 2 x 3 armour needing 80
// strength; 13-8 a ring; 14-13, 14-15, 14-22 jewels 1 x 1; 14-0 a
// potion. 5-5 has a row without a size.
inline items::ItemTable item_table() {
  data::MemorySource files;
  files.add(items::item_file,
            test::write_item_file({
                {code(0, 1), worn(0, 1, 3).name("练习剑")},
                {code(0, 2), worn(0, 2, 3).flag(1)},
                {code(0, 3), worn(0, 1, 3)
                                 .u8(items::row::classes, 0)
                                 .u8(items::row::classes + 1, 0)
                                 .u8(items::row::classes + 3, 0)
                                 .u8(items::row::classes + 4, 0)},
                {code(5, 5), test::ItemRow{}.u8(items::row::width, 2)},
                {code(6, 0), worn(1, 2, 2)},
                {code(8, 0), worn(3, 2, 3).u16(items::stats_row::need_strength, 80).item_level(20)},
                {code(13, 8), worn(10, 1, 1)},
                {code(14, 0), worn(255, 1, 1)},
                {code(14, 13), worn(255, 1, 1)},
                {code(14, 15), worn(255, 1, 1)},
                {code(14, 22), worn(255, 1, 1)},
            }));
  return items::ItemTable::load(files);
}

inline items::HeroNeeds strong_hero(std::uint8_t hero_class = 1) {
  return {.level = 100, .strength = 500, .agility = 500, .vitality = 500, .energy = 500, .command = 500,
          .hero_class = hero_class, .stage = 1};
}

}  // namespace zarn_3d::ui::item_kit
