#pragma once

// The three text tables the application reads from the data at its start:
// the item attribute table and the monster table it hands the client
// library, and the harmony table of the harmony window. Items and monsters
// carry only names the game itself gives: the two named items, the demo
// server's monster (class 0) and the elf's summons; the harmony options are
// described in our own words.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include <zarn_3d/core/tables/game_tables.hpp>

#include <kit/demo/files.hpp>

namespace zarn_3d::test::demo {

struct DemoItemAttr {
  std::uint8_t group = 0, index = 0;
  std::uint8_t width = 1, height = 1;
  std::string_view name;
};

inline std::span<const DemoItemAttr> demo_item_attrs() {
  static constexpr DemoItemAttr rows[] = {
      {0, 1, 1, 3, "短剑"},
      {13, 29, 2, 3, "卫兵铠甲"},
  };
  return rows;
}

struct DemoMonster {
  std::uint16_t monster_class = 0;
  std::string_view name;
  std::uint16_t level = 0;
};

inline std::span<const DemoMonster> demo_monsters() {
  static constexpr DemoMonster rows[] = {
      {0, "骷灵巫师", 12},   {10, "暗黑骑士", 75}, {20, "雪人王", 60},    {21, "暗杀者", 40},
      {26, "小哥布林", 3},   {32, "石巨人", 20},   {150, "守护兽巴里", 90}, {151, "黄金斗士", 100},
  };
  return rows;
}

struct DemoHarmony {
  std::string_view pool;  // "physical", "wizardry" or "defense"
  std::uint8_t number = 0;
  std::uint16_t first_value = 0, value_step = 0;
  std::uint32_t first_cost = 0, cost_step = 0;
  std::string_view name;
};

inline std::span<const DemoHarmony> demo_harmony() {
  static constexpr DemoHarmony rows[] = {
      {"physical", 1, 2, 2, 50000, 25000, "最小攻击力提升"},
      {"physical", 2, 3, 3, 60000, 30000, "最大攻击力提升"},
      {"wizardry", 1, 1, 2, 70000, 35000, "魔法攻击力提升"},
      {"defense", 1, 2, 2, 40000, 20000, "防御力提升"},
      {"defense", 7, 1, 1, 90000, 45000, "伤害减少"},
  };
  return rows;
}

// The values and costs of a row at harmony levels 0 to 13.
inline std::string harmony_list(std::uint32_t first, std::uint32_t step) {
  std::string out;
  for (std::uint32_t level = 0; level < 14; ++level) {
    if (level) out += ',';
    out += std::to_string(first + step * level);
  }
  return out;
}

// Code, size in cells, the twelve columns the library reads past, name.
inline std::string item_attrs_text() {
  std::string out = "// code w h DmgMin DmgMax Speed Def DefE DefR DmgMinE DmgMaxE MLv. Skill DropLv DLE name\n";
  for (const auto& r : demo_item_attrs()) {
    out += fmt::format("{:X}-{:02X}\t{}\t{}\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t{}\n", r.group, r.index, r.width,
                       r.height, r.name);
  }
  return out;
}

inline std::string monsters_text() {
  std::string out = "// class name level hp min max def rate defrate move kind range view speed respawn exp\n";
  for (const auto& m : demo_monsters()) {
    out += fmt::format("{}\t{}\t{}\t100\t5\t9\t3\t10\t5\t3\t0\t1\t5\t1600\t10\t{}\n", m.monster_class, m.name,
                       m.level, 10 * m.level);
  }
  return out;
}

inline std::string harmony_text() {
  std::string out = "// opt pool number values(0..13) costs(0..13) name\n";
  for (const auto& h : demo_harmony()) {
    out += fmt::format("opt {} {} {} {} {}\n", h.pool, h.number, harmony_list(h.first_value, h.value_step),
                       harmony_list(h.first_cost, h.cost_step), h.name);
  }
  return out;
}

inline Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline void add_game_tables(DemoFiles& files) {
  files.add(std::string(game_tables::item_attrs_file), text_bytes(item_attrs_text()));
  files.add(std::string(game_tables::monsters_file), text_bytes(monsters_text()));
  files.add(std::string(game_tables::harmony_file), text_bytes(harmony_text()));
}

}  // namespace zarn_3d::test::demo
