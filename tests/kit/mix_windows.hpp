/*
 * Builds the test data for the mix, pet-trainer and harmony windows: a text table, recipes, item
 * rows, box models and pictures. The parts are tied together only by numbers: recipes name their
 * texts by index into the text list and their ingredients by group * 512 + index, and the item
 * rows use the same codes as keys. The builders return a fresh value on each call and share no
 * state, so they may be called in any order; the picture function instead adds to the source it is
 * given. A number changed in one builder has to be changed in the others that use it.
 */
#pragma once

// Fixtures of the chaos-mix, pet-trainer and harmony windows: their texts
// (our own neutral wording at the game's numbers), a few recipes written by
// the recipe file's writer, the rows of the items they name and the
// windows' pictures as small generated textures.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/items/mix.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/item_windows.hpp>
#include <kit/tables.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::test {

// Starts from the item windows' texts, so one table serves both sets of windows; the numbers set
// here do not overlap theirs. Numbers not set stay empty strings. The % marks are printf-style
// places for values, so their order and kind must stay as they are when the wording changes, and
// %% stands for one percent sign.
inline std::vector<std::string> mix_window_texts() {
  std::vector<std::string> t = item_window_texts();
  // The item texts end at 1930 and the highest number set below is 2365, so the list has to grow
  // first.
  t.resize(2400);
  // at() checks the index: a number of 2400 or more throws std::out_of_range instead of writing
  // past the end.
  const auto set = [&t](std::size_t n, std::string text) { t.at(n) = std::move(text); };
  // The chaos window.
  set(735, "普通合成");
  set(736, "高级合成");
  set(2193, "特别合成");
  set(872, "把材料放进箱子里");
  set(873, "成功率取决于材料");
  set(1680, "失败时材料会消失");
  set(870, "两种材料合成");
  set(871, "需要等级足够");
  set(2194, "少见的材料");
  set(596, "金币不足, 不能合成");
  set(580, "不能%s: 材料不对");
  set(591, "合成");
  set(2347, "%s 需要等级 %d");
  set(581, "背包没有空位");
  set(601, "没有配方");
  set(584, "%s成功率: %d%%");
  set(1622, "需要金币: %s (共 %s)");
  set(1636, "固定金币: %s (共 %s)");
  set(2334, "参考: %s");
  set(2346, "请放入材料");
  set(1623, "第 %d 号");
  set(539, "确定合成吗?");
  set(2342, "以下");
  set(2341, "以上");
  set(2343, "追加");
  set(2344, "可选");
  set(2345, "个");
  set(1089, "套装");
  set(2335, "高等级装备");
  set(2336, "装备");
  set(2337, "武器");
  set(2338, "防具");
  set(2339, "翅膀");
  set(2348, "披风");
  set(2340, "特别物品");
  set(594, "合成失败了");
  set(595, "合成成功了");
  set(2360, "宝石精炼");
  set(2361, "武器强化");
  set(2362, "翅膀合成");
  set(2363, "特别材料");
  set(2364, "失败时宝石消失");
  set(2365, "放入更多蓝宝石可提高成功率");
  // The pet trainer.
  set(1002, "关闭");
  set(1187, "坐骑");
  set(1214, "飞鸟");
  set(1202, "欢迎来到训练场");
  set(1203, "%s, 需要什么帮助?");
  set(1204, "修复宠物");
  set(1205, "复活宠物");
  set(1208, "复活失败了");
  set(1211, "请先取出箱子里的物品");
  set(1212, "复活");
  set(1213, "%s: 材料不对");
  set(1227, "宠物训练师");
  set(1228, "选择要修复的宠物");
  set(1229, "没有装备");
  set(1230, "不需要修复");
  set(1231, "金币不足: %s");
  set(1232, "修复费用: %s");
  set(586, "放入%s需要的宝石");
  set(587, "%s成功后宠物回来");
  // The harmony window.
  set(2061, "强化");
  set(2062, "还原");
  set(2063, "精炼");
  set(2065, "%s窗口");
  set(2071, "只能放入墨玉");
  set(2075, "请放入要%s的物品");
  set(2078, "%s说明");
  set(2080, "%s: %s %d%%");
  set(2082, "装备");
  set(2083, "强化选项");
  set(2084, "%s需要%s");
  set(2088, "还原后选项消失");
  set(2089, "只能放入墨玉");
  set(2090, "没有%s的物品");
  set(2091, "已有%s的物品");
  set(2092, "请放入物品");
  set(2093, "成功率");
  set(2094, "费用: %d");
  set(2095, "成功时得到新宝石");
  set(2096, "失败时墨玉消失");
  set(2098, "卓越物品有更高成功率");
  set(2100, "还原免费");
  set(2101, "请小心");
  set(2102, "只能放入有强化选项的装备");
  set(2103, "还原会去掉强化选项");
  set(2104, "装备本身保留");
  set(2105, "%s失败了");
  set(2106, "%s成功了");
  set(2107, "请取出物品");
  set(2112, "%s没有成功");
  set(2113, "%s完成了");
  set(2218, "箱子里已经有物品");
  set(2220, "强化给装备加上选项");
  set(2221, "每件装备只能强化一次");
  set(2222, "失败时装备会消失");
  return t;
}

// Writes the texts in the file form and loads them back, so the windows get a table that has
// passed through the real loader.
inline text_table::TextTable mix_window_text_table() {
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(mix_window_texts()));
  return text_table::load_text_table(files);
}

// Item code with 512 places to a group: 12-15 gives 6159 and 14-13 gives 7181. An index must stay
// below 512, or it runs into the next group.
constexpr std::int32_t mix_code(std::int32_t g, std::int32_t i) { return g * 512 + i; }

// Rule for exactly one item: the code range starts and ends at the same code, the three 0 to 255
// pairs are left wide open, and the closing 0 sets no required flag. Only the count is narrowed.
inline mix::IngredientRule mix_rule(std::int32_t item, std::int32_t count_min, std::int32_t count_max) {
  return {item, item, 0, 255, 0, 255, 0, 255, count_min, count_max, 0};
}

// Kind 0: the jewel refining (code 1: one 12-15 and up to ten 14-13, its
// rate from the box's worth) and the weapon raise (code 3, from level 50);
// kind 1: the wing mix (code 11, a fixed price, from level 150); kind 2:
// one rare jewel (code 40).
inline mix::MixRecipes demo_mix_recipes() {
  using mix::token::close;
  using mix::token::divide;
  using mix::token::open;
  using mix::token::plus;
  mix::MixRecipes r;
  mix::MixRecipe refine;
  refine.number = 1;
  // The recipe's own code, a plain number; the function of the same name makes item codes and is
  // used in the rules below.
  refine.mix_code = 1;
  // Index into mix_window_texts, as are the two notes below: 2360, 2364 and 2365 are all set
  // there.
  refine.name_texts = {2360, 0, 0};
  refine.match_notes = {2364, 0, 0};
  refine.hint_notes = {2365, 0, 0};
  refine.result_width = 1;
  refine.result_height = 1;
  refine.min_level = 10;
  refine.money_kind = 'B';
  refine.money = 10000;
  // Reads as (total / 20000) + luck, where an entry with token 0 carries a plain number. A total
  // of 1,000,000 gives 50 before luck, and 1,600,000 already gives the 80 of max_rate.
  refine.formula = {{open, 0}, {mix::token::total, 0}, {divide, 0}, {0, 20000}, {close, 0}, {plus, 0},
                    {mix::token::luck, 0}};
  refine.max_rate = 80;
  refine.rules = {mix_rule(mix_code(12, 15), 1, 1), mix_rule(mix_code(14, 13), 1, 10)};
  mix::MixRecipe weapon;
  weapon.number = 2;
  weapon.mix_code = 3;
  weapon.name_texts = {2361, 0, 0};
  weapon.result_width = 1;
  weapon.result_height = 3;
  weapon.min_level = 50;
  weapon.money_kind = 'A';
  weapon.money = 2000000;
  // A flat 50 plus luck, whatever the ingredients are worth.
  weapon.formula = {{0, 50}, {plus, 0}, {mix::token::luck, 0}};
  weapon.max_rate = 75;
  // Codes 0 to 3071 cover groups 0 to 5 whole, as 6 * 512 = 3072. The next pair takes only the
  // value 9, where mix_rule would leave it open.
  weapon.rules = {{0, 3071, 9, 9, 0, 255, 0, 255, 1, 1, 0}, mix_rule(mix_code(12, 15), 1, 1),
                  mix_rule(mix_code(14, 13), 1, 1), mix_rule(mix_code(14, 14), 1, 1)};
  // The braces copy the recipes, so each must be filled in before this line; later changes to
  // refine or weapon would not reach r.
  r.kinds[0] = {refine, weapon};
  mix::MixRecipe wings;
  wings.number = 3;
  wings.mix_code = 11;
  wings.name_texts = {2362, 0, 0};
  wings.result_width = 2;
  wings.result_height = 2;
  wings.min_level = 150;
  wings.money_kind = 'C';
  wings.money = 5000000;
  // Reads as (excellent / 300000) + 20: a value of 6,000,000 gives 20 + 20 = 40.
  wings.formula = {{open, 0}, {mix::token::excellent, 0}, {divide, 0}, {0, 300000}, {close, 0}, {plus, 0}, {0, 20}};
  wings.max_rate = 90;
  wings.rate_mode = 'A';
  // Codes 0 to 6143 cover groups 0 to 11, so 12-15 at 6159 falls outside and cannot pass as the
  // excellent item. The last rule's minimum of 0 makes 14-13 optional, up to three.
  wings.rules = {{0, 6143, 4, 15, 0, 255, 0, 255, 1, 1, mix::required::excellent},
                 mix_rule(mix_code(12, 15), 1, 1), mix_rule(mix_code(14, 13), 0, 3)};
  r.kinds[1] = {wings};
  mix::MixRecipe rare;
  rare.number = 4;
  rare.mix_code = 40;
  rare.name_texts = {2363, 0, 0};
  rare.result_width = -1;
  rare.money_kind = 'A';
  rare.money = 100000;
  // A lone number makes the rate a constant, here equal to max_rate.
  rare.formula = {{0, 60}};
  rare.max_rate = 60;
  rare.rules = {mix_rule(mix_code(14, 22), 1, 1)};
  r.kinds[2] = {rare};
  return r;
}

// Rows of the items these windows name: the jewels, the pet spirit and
// 13-37, the two pets, the harmony window's 14-41 and a sword.
inline std::map<std::uint32_t, ItemRow> mix_item_rows() {
  // Common base of the one-cell items; the pets below add their durability to it.
  const auto jewel = [](const char* name) {
    return ItemRow{}.name(name).u8(items::row::width, 1).u8(items::row::height, 1);
  };
  std::map<std::uint32_t, ItemRow> rows;
  rows[mix_code(0, 1)] = ItemRow{}.name("练习剑").u8(items::row::width, 1).u8(items::row::height, 3).durability(30).price(1000);
  rows[mix_code(12, 15)] = jewel("紫宝石");
  // The two pets carry the same names as texts 1187 and 1214.
  rows[mix_code(13, 4)] = jewel("坐骑").durability(255);
  rows[mix_code(13, 5)] = jewel("飞鸟").durability(255);
  rows[mix_code(13, 31)] = jewel("青玉");
  rows[mix_code(13, 37)] = jewel("赤玉");
  rows[mix_code(14, 13)] = jewel("蓝宝石");
  rows[mix_code(14, 14)] = jewel("红宝石");
  rows[mix_code(14, 22)] = jewel("白宝石");
  rows[mix_code(14, 41)] = jewel("墨玉");
  rows[mix_code(14, 53)] = jewel("黄玉");
  return rows;
}

// Models of the items these windows hold, for the interface's item-model
// pass: gems as small cubes in their own colours, the spirit a flat
// diamond, the sword a blade with its guard.
inline std::vector<WindowItem> mix_window_items() {
  // The gems differ only in number, name, texture and fill. Slot 255 is the WindowItem default,
  // used for things that are not worn, and the three angles turn the cube so that more than one
  // face shows.
  const auto gem = [](std::uint8_t g, std::uint8_t i, const char* name, const char* texture, Rgba fill) {
    return WindowItem{g, i, name, 1, 1, 255, {{0, {}, {16, 16, 16}, texture}}, fill, {250, 250, 250, 255}, {30, 40, 20}};
  };
  // Names and cell sizes repeat those in mix_item_rows and must be kept equal. item_model_files
  // stores one picture per item, named by its first box, so both sword boxes share a texture, and
  // items in one folder need different texture names. 14-13 is also in window_items with another
  // name and look, so merging both sets keeps only one of them.
  return {
      gem(12, 15, "紫宝石", "m_purple.jpg", {170, 60, 200, 255}),
      WindowItem{13, 31, "青玉", 1, 1, 255, {{0, {}, {22, 22, 4}, "m_gem_a.jpg"}}, {120, 230, 160, 255},
                 {20, 90, 40, 255}, {0, 0, 45}},
      gem(14, 13, "蓝宝石", "m_blue.jpg", {60, 120, 240, 255}),
      gem(14, 14, "红宝石", "m_red.jpg", {230, 60, 60, 255}),
      gem(14, 22, "白宝石", "m_white.jpg", {235, 235, 235, 255}),
      gem(14, 53, "黄玉", "m_gem_b.jpg", {240, 200, 60, 255}),
      WindowItem{0, 1, "练习剑", 1, 3, 0, {{0, {0, -10, 0}, {6, 70, 6}, "m_sword.jpg"}, {0, {0, 62, 0}, {22, 5, 7}, "m_sword.jpg"}},
                 {190, 196, 210, 255}, {60, 64, 80, 255}, {20, 30, 35}},
  };
}

// The windows' pictures, each its own colour, at sizes whose texture
// rectangles cut what the windows draw.
inline void add_mix_window_pictures(data::MemorySource& source) {
  source.add("Interface\\Item_Back01.jpg", framed_jpg(256, 256, {26, 22, 34, 255}, {150, 120, 70, 255}));
  source.add("Interface\\Item_Back02.jpg", framed_jpg(256, 256, {26, 22, 34, 255}, {150, 120, 70, 255}));
  // In the numbered pairs of mix, ok and cancel buttons the second picture is the lighter one, so
  // a drawn window shows which of the two was used.
  source.add("Interface\\mix_button1.jpg", framed_jpg(64, 32, {90, 40, 120, 255}, {220, 190, 250, 255}));
  source.add("Interface\\mix_button2.jpg", framed_jpg(64, 32, {150, 80, 190, 255}, {250, 230, 255, 255}));
  source.add("Interface\\Trading_line.jpg", solid_ozj(256, 16, 170, 140, 80));
  source.add("Interface\\Message_box.jpg", framed_jpg(256, 64, {40, 50, 90, 255}, {160, 170, 220, 255}));
  source.add("Interface\\Message_box1.jpg", solid_ozj(256, 64, 30, 40, 70));
  source.add("Interface\\Message_box2.jpg", solid_ozj(256, 8, 150, 130, 80));
  source.add("Interface\\ok.jpg", solid_ozj(128, 32, 40, 110, 40));
  source.add("Interface\\ok2.jpg", solid_ozj(128, 32, 90, 200, 90));
  source.add("Interface\\cancel.jpg", solid_ozj(128, 32, 120, 40, 40));
  source.add("Interface\\cancel2.jpg", solid_ozj(128, 32, 220, 90, 90));
  source.add("Effect\\Shiny01.jpg", framed_jpg(32, 32, {200, 200, 120, 255}, {60, 60, 20, 255}));
  source.add("Effect\\Shiny02.jpg", framed_jpg(32, 32, {120, 200, 220, 255}, {20, 40, 60, 255}));
  source.add("Effect\\flare01.jpg", framed_jpg(32, 32, {90, 60, 30, 255}, {10, 10, 10, 255}));
  std::vector<std::uint8_t> button;
  // Pixels go in as blue, green, red, alpha, with the bottom row first. Rows 0 to 15 are therefore
  // the lower half, green (60, 110, 40), and rows 16 to 31 the upper half, blue (50, 110, 150),
  // which tells the halves apart when a window cuts out one of them.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      button.insert(button.end(), {static_cast<std::uint8_t>(y < 16 ? 40 : 150), 110,
                                   static_cast<std::uint8_t>(y < 16 ? 60 : 50), 255});
  source.add("Interface\\win_button.tga", write_ozt(64, 32, button));
}

}  // namespace zarn_3d::test
