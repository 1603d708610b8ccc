#pragma once

// Fixtures of the item windows: the texts they look up, in our own neutral
// Chinese wording at the game's numbers, an item set table with one named
// set, and the inventory window's pictures as small generated textures of
// the sizes their texture rectangles expect.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/data/bmd.hpp>
#include <zarn_3d/core/creatures/character/table.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items/sets.hpp>
#include <zarn_3d/core/items/stats.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/item_sets.hpp>
#include <kit/login_assets.hpp>
#include <kit/players.hpp>
#include <kit/tables.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::test {

inline std::vector<std::string> item_window_texts() {
  std::vector<std::string> t(1931);
  const auto set = [&t](std::size_t n, std::string text) { t.at(n) = std::move(text); };
  set(20, "Dw");
  set(21, "Dk");
  set(22, "Elf");
  set(23, "Mg");
  set(24, "Dl");
  set(25, "Dw二阶");
  set(26, "Dk二阶");
  set(27, "Elf二阶");
  set(40, "单手伤害");
  set(41, "双手伤害");
  const char* elements[] = {"冰", "毒", "雷", "火", "土", "风", "水"};
  for (std::size_t k = 0; k < 7; ++k) set(48 + k, elements[k]);
  set(61, "可用职业: %s");
  set(63, "卖出价格: %s");
  set(64, "攻击速度: %d");
  set(65, "防御力: %d");
  set(66, "魔法防御: %d");
  set(67, "防御率: %d");
  set(68, "移动速度: %d");
  set(69, "数量: %d");
  set(70, "次数: %d");
  set(71, "耐久: [%d/%d]");
  set(72, "%s抗性 +%d");
  set(73, "需要力量: %d");
  set(74, "还差 %d");
  set(75, "需要敏捷: %d");
  set(76, "需要等级: %d");
  set(77, "需要智力: %d");
  set(78, "手套魔力加成");
  set(79, "魔力: %d%%");
  set(81, "技能伤害: %d");
  set(87, "幸运 (成功率 +25%%)");
  set(88, "额外伤害 +%d");
  set(91, "防御力 +%d");
  set(92, "生命自动回复 %d%%");
  set(93, "靴子移动加成");
  set(94, "幸运一击 +5%%");
  set(176, " +技能");
  set(177, " +追加");
  set(178, " +幸运");
  set(179, "召唤");
  set(223, "物品栏");
  set(224, "金币");
  set(225, "关闭 (I)");
  set(233, "修理");
  set(238, "修理费用: %s");
  set(577, "射程 +%d");
  set(620, "卓越的");
  set(622, "卓越: 生命 +4%%");
  set(623, "卓越: 伤害减少 %d%%");
  set(627, "卓越: 反射伤害 +5%%");
  set(628, "卓越: 一击必杀");
  set(629, "卓越: 伤害 +%d");
  set(633, "卓越: 击杀回复魔法");
  set(698, "需要统率: %d");
  set(1125, "个人商店");
  set(1620, "购买价格: %s (原价 %s)");
  set(1930, "需要体力: %d");
  return t;
}

inline text_table::TextTable item_window_text_table() {
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(item_window_texts()));
  return text_table::load_text_table(files);
}

// One set, "青石", for set type 1 of the given items.
inline items::sets::ItemSets item_window_sets(std::initializer_list<std::uint32_t> items) {
  std::map<std::uint32_t, std::array<std::uint8_t, 3>> types;
  for (const auto n : items) types[n] = {1, 0, 0};
  data::MemorySource files;
  files.add(std::string(items::sets::type_file), write_set_types(types));
  files.add(std::string(items::sets::option_file),
            write_set_options({{gbk("无"), 0}, {gbk("青石"), 5}}));
  return items::sets::load_tables(files);
}

// A JPEG picture (".jpg" in the data) of w x h: `fill` inside a 2-pixel
// frame of `frame`.
inline Bytes framed_jpg(std::uint16_t w, std::uint16_t h, Rgba fill, Rgba frame) {
  std::vector<std::uint8_t> px;
  px.reserve(static_cast<std::size_t>(w) * h * 3);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const bool edge = x < 2 || x + 2 >= w || y < 2 || y + 2 >= h;
      const Rgba c = edge ? frame : fill;
      px.insert(px.end(), {c.r, c.g, c.b});
    }
  }
  return write_ozj(write_jpeg(w, h, 3, px));
}

// The side windows' frame belongs to the interface; these stand in for it.
inline constexpr std::string_view frame_top_path = "Interface\\test_frame_top.jpg";
inline constexpr std::string_view frame_bottom_path = "Interface\\test_frame_bottom.jpg";
inline void add_side_frame_pictures(data::MemorySource& source) {
  source.add(std::string(frame_top_path), framed_jpg(190, 256, {22, 20, 28, 255}, {150, 120, 70, 255}));
  source.add(std::string(frame_bottom_path), framed_jpg(190, 177, {22, 20, 28, 255}, {150, 120, 70, 255}));
}

// The inventory's pictures under "Interface\", at the sizes the window's
// texture rectangles cut from: each a frame of its own colour.
struct InventoryPicture {
  const char* name;
  std::uint16_t w, h;
  Rgba fill, frame;
};
inline std::vector<InventoryPicture> inventory_pictures() {
  const Rgba slot{40, 36, 52, 255}, edge{120, 100, 70, 255};
  return {
      {"Item_Cap", 40, 40, slot, edge},         {"Item_Upper", 40, 60, slot, edge},
      {"Item_Lower", 40, 40, slot, edge},       {"Item_Weapon01", 40, 60, slot, edge},
      {"Item_Gloves", 40, 40, slot, edge},      {"Item_Boots", 40, 40, slot, edge},
      {"Item_NeckLace", 20, 20, slot, edge},    {"Item_Ring", 20, 20, slot, edge},
      {"Item_Wing", 60, 40, slot, edge},        {"Item_Fairy", 40, 40, slot, edge},
      {"Item_Weapon02", 40, 60, slot, edge},    {"Item_box", 32, 32, {24, 24, 30, 255}, {70, 70, 80, 255}},
      {"InventoryBox2", 20, 21, {60, 50, 30, 255}, {150, 120, 60, 255}},
      {"Item_Money", 113, 18, {30, 26, 20, 255}, {160, 130, 70, 255}},
      {"exit_01", 24, 24, {150, 40, 40, 255}, {230, 200, 200, 255}},
      {"repair_01", 24, 24, {60, 60, 70, 255}, {180, 180, 200, 255}},
      {"repair_02", 24, 24, {60, 140, 60, 255}, {200, 240, 200, 255}},
      {"btn_pshop", 24, 24, {60, 80, 150, 255}, {200, 210, 250, 255}},
  };
}
inline void add_inventory_pictures(data::MemorySource& source) {
  for (const auto& p : inventory_pictures()) {
    source.add(std::string("Interface\\") + p.name + ".jpg", framed_jpg(p.w, p.h, p.fill, p.frame));
  }
}

// ---- items drawn in the windows

// An item the window pictures show: its row, its model (boxes on one bone,
// centred, about 58 model units a cell) and a framed texture.
struct WindowItem {
  std::uint8_t group = 0, index = 0;
  const char* name = "";
  std::uint8_t width = 1, height = 1;
  std::uint8_t slot = 255;  // the equipment slot it is worn in
  std::vector<BoxOnBone> boxes;
  Rgba fill, frame;
  std::array<float, 3> angles{};  // how the display row turns it
};

inline std::vector<WindowItem> window_items() {
  const Rgba steel{190, 196, 210, 255}, dark{60, 64, 80, 255};
  return {
      {0, 0, "练习剑", 1, 3, 0, {{0, {0, -10, 0}, {6, 70, 6}, "w_sword.jpg"}, {0, {0, 62, 0}, {22, 5, 7}, "w_sword.jpg"}},
       steel, dark, {20, 30, 35}},
      {6, 0, "练习盾", 2, 2, 1, {{0, {}, {44, 48, 6}, "w_shield.jpg"}}, {150, 50, 40, 255}, {230, 200, 90, 255},
       {15, 25, 0}},
      {8, 1, "练习铠甲", 2, 3, 3, {{0, {0, 10, 0}, {40, 60, 14}, "w_armour.jpg"}, {0, {0, 72, 0}, {52, 12, 16}, "w_armour.jpg"}},
       {70, 110, 190, 255}, {200, 220, 255, 255}, {15, 20, 0}},
      {12, 0, "练习翅膀", 3, 2, 7, {{0, {-42, 0, 0}, {40, 40, 3}, "w_wing.jpg"}, {0, {42, 0, 0}, {40, 40, 3}, "w_wing.jpg"}},
       {235, 235, 250, 255}, {120, 140, 200, 255}, {15, 15, 0}},
      {13, 8, "练习戒指", 1, 1, 10, {{0, {}, {18, 18, 5}, "w_ring.jpg"}}, {230, 190, 60, 255}, {120, 80, 20, 255},
       {30, 30, 0}},
      {14, 13, "练习宝石", 1, 1, 255, {{0, {}, {16, 16, 16}, "w_jewel.jpg"}}, {90, 220, 240, 255}, {20, 90, 140, 255},
       {30, 40, 20}},
      {14, 0, "练习药水", 1, 1, 255, {{0, {0, -6, 0}, {13, 15, 13}, "w_potion.jpg"}, {0, {0, 13, 0}, {5, 6, 5}, "w_potion.jpg"}},
       {210, 50, 60, 255}, {250, 200, 200, 255}, {10, 30, 0}},
  };
}

// Their rows: names, sizes, slots, every class allowed; the armour as the
// tooltips' excellent set piece, needing 60 strength.
inline Bytes window_item_table() {
  std::map<std::uint32_t, ItemRow> rows;
  for (const auto& w : window_items()) {
    ItemRow r = ItemRow{}
                    .name(w.name)
                    .u8(items::row::width, w.width)
                    .u8(items::row::height, w.height)
                    .u8(items::stats_row::slot, w.slot)
                    .item_level(30)
                    .durability(40)
                    .price(3000);
    for (std::size_t c = 0; c < 5; ++c) r.u8(items::row::classes + c, 1);
    rows[items::item_number(w.group, w.index)] = r;
  }
  rows[items::item_number(0, 0)].u8(items::stats_row::damage_min, 20).u8(items::stats_row::damage_max, 30);
  rows[items::item_number(8, 1)]
      .price(1'234'567)
      .item_level(50)
      .u8(items::stats_row::defence, 20)
      .u16(items::stats_row::need_strength, 60)
      .u16(items::stats_row::need_level, 10)
      .u8(items::row::classes + 2, 0)
      .u8(items::row::classes + 3, 0)
      .u8(items::stats_row::resistances, 1);
  return write_item_file(rows);
}

// The items' models and their textures by game path.
inline DataFiles item_model_files(const std::vector<WindowItem>& items) {
  DataFiles files;
  for (const auto& w : items) {
    const auto file = character::table::item_model_file(w.group, w.index).value();
    files[file.folder + file.file] = bmd::write_bmd(item_model(file.file.substr(0, file.file.size() - 4), w.boxes));
    const std::string folder = character::table::item_model_folder(w.group, w.index);
    files[folder + w.boxes.front().texture] = framed_jpg(32, 32, w.fill, w.frame);
  }
  return files;
}

// The models, their textures and the item table by game path.
inline DataFiles window_item_files() {
  DataFiles files = item_model_files(window_items());
  files[std::string(items::item_file)] = window_item_table();
  return files;
}

// Display rows that centre each item in its rectangle, turned a little.
inline std::vector<character::table::ItemDisplay> display_rows_of(const std::vector<WindowItem>& items) {
  std::vector<character::table::ItemDisplay> rows;
  for (const auto& w : items) {
    const auto kind = character::table::item_model_kind(w.group, w.index);
    rows.push_back({.code = static_cast<std::uint16_t>(w.group * 512 + w.index),
                    .params = {w.angles[0], w.angles[1], w.angles[2], 0.5f, 0.5f},
                    .model = kind,
                    .scale = 0.0025f,
                    .second_model = kind});
  }
  std::ranges::sort(rows, {}, &character::table::ItemDisplay::code);
  return rows;
}
inline std::vector<character::table::ItemDisplay> window_display_rows() { return display_rows_of(window_items()); }

}  // namespace zarn_3d::test
