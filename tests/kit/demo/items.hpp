#pragma once

// The items of the demo: what the demo server dresses its characters in and
// sells, and what the login scene's character wears. Each gets a row of the
// item table here and a model in characters.hpp; an item the model name
// table does not know gets no model.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>

#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>
#include <kit/tables.hpp>

namespace zarn_3d::test::demo {

enum class Shape : std::uint8_t {
  Blade, Axe, Mace, Shield, Helm, Armour, Pants, Gloves, Boots, Horn, Feather, Cape, Jewel, Ring, Potion, Bow, Quiver
};

struct DemoItem {
  std::uint8_t group = 0, index = 0;
  std::string_view name;  // invented, in the interface's language
  std::uint8_t width = 1, height = 1;
  Shape shape = Shape::Blade;
  Rgba colour{};
};

inline std::span<const DemoItem> demo_items() {
  static constexpr DemoItem items[] = {
      {0, 0, "演示长剑", 1, 3, Shape::Blade, {200, 210, 225}},
      {1, 6, "演示战斧", 2, 3, Shape::Axe, {170, 150, 130}},
      {2, 14, "演示权杖", 1, 3, Shape::Mace, {210, 180, 90}},
      {6, 0, "演示盾牌", 2, 2, Shape::Shield, {120, 90, 60}},
      {7, 0, "演示头盔", 2, 2, Shape::Helm, {150, 150, 160}},
      {8, 0, "演示铠甲", 2, 3, Shape::Armour, {150, 150, 160}},
      {9, 0, "演示护腿", 2, 2, Shape::Pants, {150, 150, 160}},
      {10, 0, "演示护手", 2, 2, Shape::Gloves, {150, 150, 160}},
      {11, 0, "演示靴子", 2, 2, Shape::Boots, {150, 150, 160}},
      {7, 10, "演示轻盔", 2, 2, Shape::Helm, {90, 150, 90}},
      {8, 10, "演示轻甲", 2, 3, Shape::Armour, {90, 150, 90}},
      {9, 10, "演示轻裤", 2, 2, Shape::Pants, {90, 150, 90}},
      {7, 28, "演示王盔", 2, 2, Shape::Helm, {120, 60, 140}},
      {8, 28, "演示王铠", 2, 3, Shape::Armour, {120, 60, 140}},
      {9, 28, "演示王腿", 2, 2, Shape::Pants, {120, 60, 140}},
      {10, 28, "演示王手", 2, 2, Shape::Gloves, {120, 60, 140}},
      {11, 28, "演示王靴", 2, 2, Shape::Boots, {120, 60, 140}},
      // The archer's bow and arrows.
      {4, 0, "演示短弓", 2, 3, Shape::Bow, {150, 100, 50}},
      {4, 7, "演示箭", 1, 2, Shape::Quiver, {200, 180, 140}},
      // The weapon a castle run's carrier holds.
      {0, 19, "演示金剑", 1, 4, Shape::Blade, {250, 235, 170}},
      {13, 4, "演示号角", 1, 1, Shape::Horn, {230, 220, 190}},
      {13, 5, "演示羽饰", 1, 1, Shape::Feather, {40, 40, 48}},
      {13, 30, "演示披风", 2, 3, Shape::Cape, {150, 30, 40}},
      // What the inventory's bag holds.
      {13, 8, "演示戒指", 1, 1, Shape::Ring, {230, 190, 60}},
      {14, 0, "演示药水", 1, 1, Shape::Potion, {210, 50, 60}},
      {14, 13, "演示蓝宝石", 1, 1, Shape::Jewel, {90, 200, 240}},
      {14, 14, "演示绿宝石", 1, 1, Shape::Jewel, {90, 220, 120}},
      {14, 16, "演示红宝石", 1, 1, Shape::Jewel, {230, 80, 90}},
      // What the chaos machine, the trainer and the harmony window take.
      {12, 15, "演示紫宝石", 1, 1, Shape::Jewel, {170, 90, 220}},
      {13, 31, "演示白玉", 1, 1, Shape::Jewel, {240, 240, 200}},
      {14, 22, "演示白宝石", 1, 1, Shape::Jewel, {235, 235, 245}},
      {14, 41, "演示墨玉", 1, 1, Shape::Jewel, {140, 130, 120}},
      {14, 53, "演示翠玉", 1, 1, Shape::Jewel, {120, 230, 160}},
      // What the pen's monsters hold in their hands.
      {0, 13, "演示短剑", 1, 3, Shape::Blade, {210, 210, 220}},
      {3, 10, "演示长矛", 2, 4, Shape::Blade, {160, 130, 90}},
      {5, 11, "演示法杖", 1, 4, Shape::Mace, {90, 200, 255}},
  };
  return items;
}

inline void add_item_table(DemoFiles& files) {
  std::map<std::uint32_t, ItemRow> rows;
  for (const auto& item : demo_items()) {
    rows[items::item_number(item.group, item.index)] = ItemRow{}
                                                             .name(item.name)
                                                             .u8(items::row::width, item.width)
                                                             .u8(items::row::height, item.height)
                                                             .item_level(20)
                                                             .durability(30)
                                                             .price(1000 + 100 * item.index);
  }
  files.add(std::string(items::item_file), write_item_file(rows));
}

// The skill table's rows: 1 to 5 with rising level needs, and every skill
// the demo's heroes know (the offline swordsman's and what the demo server
// gives each class), which need no level so none draws as blocked. Mana and
// reach where the game gives them.
struct DemoSkill {
  std::uint8_t number = 0;
  std::string_view name;
  std::uint16_t mana = 0;
  std::uint8_t range = 0;
  std::uint16_t required_level = 0;
};

inline std::span<const DemoSkill> demo_skills() {
  static constexpr DemoSkill skills[] = {
      {1, "毒咒", 42, 6, 1},
      {2, "陨石", 12, 6, 11},
      {3, "掌心雷", 15, 6, 21},
      {4, "火球", 3, 6, 31},
      {5, "火龙", 50, 6, 41},
      {16, "守护之魂", 70, 0, 0},
      {19, "地裂斩", 9, 3, 0},
      {20, "牙突刺", 9, 2, 0},
      {21, "升龙击", 8, 2, 0},
      {22, "旋风斩", 9, 2, 0},
      {23, "天地十字剑", 10, 2, 0},
      {26, "治疗", 20, 0, 0},
      {27, "防御", 30, 0, 0},
      {28, "攻击", 40, 0, 0},
      {30, "召唤 哥布林", 40, 0, 0},
      {41, "霹雳回旋斩", 10, 2, 0},
      {48, "生命之光", 22, 0, 0},
  };
  return skills;
}

inline void add_skill_table(DemoFiles& files) {
  std::map<std::uint32_t, SkillRow> rows;
  for (const auto& s : demo_skills()) {
    rows[s.number] =
        SkillRow{}.name(s.name).mana_cost(s.mana).required_level(s.required_level).u8(skills::row::range, s.range);
  }
  files.add(std::string(skills::skill_file), write_skill_file(rows));
}

inline void add_word_filters(DemoFiles& files) {
  files.add(std::string(filter::name_list_file), write_word_list({gbk("管理员"), gbk("GM")}));
  files.add(std::string(filter::chat_list_file), write_word_list({gbk("不文明用语")}));
}

}  // namespace zarn_3d::test::demo
