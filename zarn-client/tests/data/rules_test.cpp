/*
 * Pins down the game's lookup tables and small rule functions with fixed inputs and worked
 * results: skills, summons, NPC classes, tile geometry, guild marks and attack speed. The
 * functions take plain values and hand back a pointer, an optional or a small value, where null or
 * an empty optional means there is no answer. Several tests run a list of cases through one
 * function, so a new rule can often be covered by adding a row. Class bytes carry the class code
 * in their top three bits.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_client/data/rules.hpp>

using namespace zarn_client;

// A number is castable when its skill row has a nonzero kind or when it has an area row. Number 1
// has a skill row of kind 0 and no area row, so it is known but not castable, while 40 is castable
// through its area row alone.
TEST(SkillTables, LookUpsAcrossTheSkillAndAreaTables) {
  // Turns a null result into "none", so that a miss can stand in the table as an expected value
  // and a wrong lookup shows up as a text mismatch.
  auto name = [](const SkillInfo* s) { return s ? std::string(s->name) : std::string("none"); };
  struct Case {
    std::uint8_t number;
    std::string_view by_number, area, castable;
  };
  const Case cases[] = {
      {0, "none", "none", "none"},
      {1, "毒咒", "none", "none"},          // kind 0
      {5, "火龙", "none", "火龙"},          // kind 4
      {8, "龙卷风", "none", "龙卷风"},      // kind 1
      {9, "none", "黑龙波", "黑龙波"},      // only in the area table
      {10, "none", "地狱火", "地狱火"},
      {14, "none", "毁灭烈焰", "毁灭烈焰"},
      {24, "多重箭", "none", "多重箭"},     // kind 3
      {40, "none", "星辰一怒", "星辰一怒"},  // area row of kind 0 is still castable
      {41, "none", "霹雳回旋斩", "霹雳回旋斩"},
      {55, "玄月斩", "none", "玄月斩"},     // kind 2
      {6, "none", "none", "none"},          // a gap in the table
      {65, "圣极光", "none", "none"},
      {66, "none", "none", "none"},
      {255, "none", "none", "none"},
  };
  for (auto& c : cases) {
    // The cast to int makes the failure text show a number; a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(name(skill_by_number(c.number)), c.by_number) << int(c.number);
    EXPECT_EQ(name(area_skill(c.number)), c.area) << int(c.number);
    EXPECT_EQ(name(castable_skill(c.number)), c.castable) << int(c.number);
  }
  auto* fire = skill_by_number(5);
  EXPECT_EQ(fire->mana, 50);
  EXPECT_EQ(fire->range, 6);
  EXPECT_EQ(fire->splash, 2);
  EXPECT_EQ(fire->first_value, 25);
  EXPECT_EQ(skill_by_number(65)->range, 10);
  EXPECT_EQ(area_skill(10)->mana, 160);
}

TEST(SkillTables, SummonsByNumberAndByClass) {
  // The summon skills run from 30 to 36, so 29 and 37 test the tiles just outside both ends.
  EXPECT_EQ(summon_skill(29), nullptr);
  EXPECT_EQ(summon_skill(37), nullptr);
  ASSERT_NE(summon_skill(30), nullptr);
  EXPECT_EQ(summon_skill(30)->monster_name, "小哥布林");
  EXPECT_EQ(summon_skill(36)->mana, 350);
  const std::pair<std::uint16_t, std::uint16_t> by_class[] = {{26, 30}, {32, 31}, {21, 32}, {20, 33},
                                                              {10, 34}, {150, 35}, {151, 36}};
  for (auto [cls, skill] : by_class) {
    ASSERT_NE(summon_by_class(cls), nullptr) << cls;
    EXPECT_EQ(summon_by_class(cls)->skill, skill);
  }
  // 30 is a summon's skill number but no summon's monster class, so a lookup that mixed up the two
  // keys would find a row here.
  EXPECT_EQ(summon_by_class(30), nullptr);
}

TEST(SkillTables, KnownSummonsOnlyForTheElfInTableOrder) {
  // Known skills are matched by their low byte: 0x11E is 286, and 286 & 0xFF is 30. Skill 1 is no
  // summon and drops out, which leaves three.
  const std::vector<std::uint16_t> known = {36, 0x11E /* low byte 30 */, 33, 1};
  auto elf = known_summons(0x40, known);
  ASSERT_EQ(elf.size(), 3u);
  EXPECT_EQ(elf[0]->skill, 30);
  EXPECT_EQ(elf[1]->skill, 33);
  EXPECT_EQ(elf[2]->skill, 36);
  // 0x5F >> 5 and 0x40 >> 5 are both 2, the class code that may summon. 0x20 gives 1 and gets an
  // empty list even though skill 30 is known.
  EXPECT_EQ(known_summons(0x5F, known).size(), 3u);  // low bits of the class byte do not matter
  EXPECT_TRUE(known_summons(0x20, std::vector<std::uint16_t>{30}).empty());
  EXPECT_TRUE(known_summons(0x00, known).empty());
}

TEST(SkillTables, ClassSkillsFollowTheClassCode) {
  auto name = [](const ClassSkill* s) { return s ? std::string(s->name) : std::string("none"); };
  struct Case {
    std::uint8_t number, class_byte;
    std::string_view want;
  };
  // Number and class code must both match. 0x5A >> 5 is 2, so skill 27 is found; 0x1F >> 5 is 0,
  // so skill 16 is found; 0x60 >> 5 is 3, which does not get skill 26.
  const Case cases[] = {
      {26, 0x40, "治疗"}, {26, 0x20, "none"},   {27, 0x5A, "防御"}, {28, 0x40, "攻击"},
      {16, 0x1F, "守护之魂"}, {16, 0x40, "none"}, {48, 0x20, "生命之光"}, {48, 0x00, "none"},
      {26, 0x60, "none"}, {1, 0x40, "none"},
  };
  for (auto& c : cases) EXPECT_EQ(name(class_skill(c.number, c.class_byte)), c.want) << int(c.number);

  const std::vector<std::uint16_t> known = {28, 16, 26, 48};
  auto elf = known_class_skills(0x40, known);
  ASSERT_EQ(elf.size(), 2u);
  EXPECT_EQ(elf[0]->number, 26);  // table order, not the order known
  EXPECT_EQ(elf[1]->number, 28);
  auto dw = known_class_skills(0x00, known);
  ASSERT_EQ(dw.size(), 1u);
  EXPECT_EQ(dw[0]->number, 16);
  EXPECT_TRUE(known_class_skills(0x80, known).empty());
}

TEST(GameRules, NpcClasses) {
  std::vector<std::uint16_t> npcs;
  // Collects the matches from 0 to 1023 and compares the whole list, so a class wrongly added
  // fails just like one left out, for example in the holes at 247, 249 and 252.
  for (unsigned c = 0; c < 1024; ++c)
    if (is_npc_class(static_cast<std::uint16_t>(c))) npcs.push_back(static_cast<std::uint16_t>(c));
  const std::vector<std::uint16_t> want = {226, 230, 232, 233, 237, 238, 240, 241, 242, 243, 244, 245, 246,
                                           248, 250, 251, 253, 254, 255, 256, 368, 369, 370};
  EXPECT_EQ(npcs, want);
}

// Directions run clockwise from 0 (both coordinates falling) to 7 (x falling, y unchanged). A
// direction is diagonal when five times the shorter offset is at least twice the longer one, and
// products such as 5 * 102 = 510 do not fit in a byte. The same tile or another map gives no
// direction.
TEST(GameRules, DirectionTo) {
  struct Case {
    Pos from, to;
    std::optional<Direction> want;
  };
  const Case cases[] = {
      {{0, 5, 5}, {0, 10, 7}, 4},    // 5 * 2 >= 2 * 5: diagonal
      {{0, 5, 5}, {0, 10, 6}, 3},    // 5 * 1 < 2 * 5: straight east
      {{0, 5, 5}, {0, 4, 4}, 0},     {{0, 5, 5}, {0, 5, 0}, 1},   {{0, 5, 5}, {0, 9, 1}, 2},
      {{0, 5, 5}, {0, 5, 200}, 5},   {{0, 5, 5}, {0, 0, 10}, 6},  {{0, 5, 5}, {0, 0, 5}, 7},
      {{0, 0, 0}, {0, 255, 255}, 4}, {{0, 255, 0}, {0, 0, 102}, 6},  // 5 * 102 >= 2 * 255
      {{0, 255, 0}, {0, 0, 101}, 7},
      {{0, 5, 5}, {0, 5, 5}, std::nullopt},
      {{0, 5, 5}, {1, 6, 6}, std::nullopt},
  };
  for (auto& c : cases)
    EXPECT_EQ(direction_to(c.from, c.to), c.want) << debug_form(c.from) << " -> " << debug_form(c.to);
}

// The circle is cut into 256 parts, clockwise from north, which is towards smaller y. One tile
// east is 90 degrees, or 64, and north-west is 315 degrees, or 315 * 256 / 360 = 224.
TEST(GameRules, AngleByteTo) {
  struct Case {
    Pos from, to;
    std::optional<std::uint8_t> want;
  };
  const Case cases[] = {
      {{0, 10, 10}, {0, 10, 9}, 0},   {{0, 10, 10}, {0, 11, 10}, 64}, {{0, 10, 10}, {0, 10, 11}, 128},
      {{0, 10, 10}, {0, 9, 10}, 192}, {{0, 10, 10}, {0, 11, 9}, 32},  {{0, 10, 10}, {0, 9, 9}, 224},
      // Just west of north: 359.78 degrees rounds to 256, which wraps to 0.
      {{0, 0, 255}, {0, 0, 0}, 0},    {{0, 1, 255}, {0, 0, 0}, 0},
      {{0, 10, 10}, {0, 10, 10}, std::nullopt}, {{0, 10, 10}, {3, 10, 9}, std::nullopt},
  };
  for (auto& c : cases)
    EXPECT_EQ(angle_byte_to(c.from, c.to), c.want) << debug_form(c.from) << " -> " << debug_form(c.to);
}

// The distance is the larger of the two axis offsets, not their sum: from (10, 10) to (7, 16) they
// are 3 and 6, which gives 6.
TEST(GameRules, TileDistance) {
  EXPECT_EQ(tile_distance({0, 0, 0}, {0, 255, 3}), 255);
  EXPECT_EQ(tile_distance({0, 10, 10}, {0, 7, 16}), 6);
  EXPECT_EQ(tile_distance({0, 10, 10}, {0, 10, 10}), 0);
  EXPECT_EQ(tile_distance({0, 10, 10}, {1, 10, 10}), std::nullopt);
}

// Byte i fills cells 2i and 2i + 1, high half first, so byte 31 lands in cells 62 and 63. A mark
// shorter than 32 bytes leaves the remaining cells 0.
TEST(GameRules, GuildMarkCells) {
  std::vector<std::uint8_t> bytes(40, 0x11);
  bytes[0] = 0xAB;
  bytes[31] = 0xCD;
  auto cells = guild_mark_cells(bytes);
  EXPECT_EQ(cells[0], 0xA);
  EXPECT_EQ(cells[1], 0xB);
  EXPECT_EQ(cells[2], 1);
  EXPECT_EQ(cells[62], 0xC);
  EXPECT_EQ(cells[63], 0xD);  // bytes past 32 are ignored

  const std::uint8_t two[] = {0x12, 0x34};
  auto short_mark = guild_mark_cells(two);
  EXPECT_EQ(short_mark[3], 4);
  for (std::size_t i = 4; i < 64; ++i) EXPECT_EQ(short_mark[i], 0) << i;
  EXPECT_EQ(guild_mark_cells({}), (std::array<std::uint8_t, 64>{}));
}

namespace {

// The excellent flags go into byte 3 of the wire form, where attack_speed looks for the speed bit
// 0x04.
ItemData item(std::uint8_t group, std::uint8_t index, std::uint8_t durability, std::uint8_t level = 0,
              std::uint8_t excellent = 0) {
  ItemData d;
  d.group = group;
  d.index = index;
  d.durability = durability;
  d.level = level;
  d.wire[3] = excellent;
  return d;
}

}  // namespace

// Speed is a share of agility that depends on the class code, plus gear, plus 20 while drinking.
// For class code 1, 60 agility gives 4 and 3; the sword adds 30 and the gloves 4, which makes 38
// and 37. Two weapons count as (30 + 20) / 2 = 25, and a broken one stays in the average as 0,
// which makes 10.
TEST(AttackSpeed, TableOfCases) {
  using client::session::attack_speed;
  using client::session::Speeds;
  // The 99 and the 50 are far above what the rows that hold those items expect, so reading either
  // by mistake would fail a row.
  client::ItemSpeedTable speeds;
  speeds.set({0, 1}, 30);   // a sword
  speeds.set({0, 2}, 20);   // another
  speeds.set({4, 7}, 99);   // arrows: not a weapon
  speeds.set({8, 5}, 4);    // gloves
  speeds.set({13, 20}, 50); // the ring's own speed is never read
  struct Case {
    std::string_view what;
    std::uint8_t class_byte;
    std::uint16_t agility;
    Inventory inv;
    bool drinking;
    Speeds want;
  };
  // Slots 0 and 1 are the hands, 5 the gloves, 8 the helper, 9 the pendant, 10 and 11 the rings. A
  // working ring of level 0 or 3 adds 10, once: class code 2 has 2 from 100 agility, so two rings
  // make 12.
  const Case cases[] = {
      {"empty inventory", 0x00, 100, {}, false, {5, 10}},
      {"empty inventory while drinking", 0x00, 100, {}, true, {25, 30}},
      {"class code 1 with a weapon and gloves", 0x20, 60, {{0, item(0, 1, 40)}, {5, item(8, 5, 10)}}, false, {38, 37}},
      {"two weapons are averaged, rounded down", 0x20, 0, {{0, item(0, 1, 1)}, {1, item(0, 2, 1)}}, false, {25, 25}},
      {"a broken right weapon still halves the left", 0x20, 0, {{0, item(0, 1, 0)}, {1, item(0, 2, 1)}}, false,
       {10, 10}},
      {"arrows in the left hand are no weapon", 0x20, 0, {{0, item(0, 1, 1)}, {1, item(4, 7, 1)}}, false, {30, 30}},
      {"a weapon the table lacks has speed 0", 0x20, 0, {{0, item(1, 9, 1)}}, false, {0, 0}},
      {"broken gloves", 0x20, 0, {{5, item(8, 5, 0)}}, false, {0, 0}},
      {"two speed rings count once", 0x40, 100, {{10, item(13, 20, 5, 0)}, {11, item(13, 20, 5, 3)}}, false,
       {12, 12}},
      {"a ring of the wrong level", 0x40, 0, {{10, item(13, 20, 5, 1)}}, false, {0, 0}},
      {"a broken ring, a good one in slot 11", 0x40, 0, {{10, item(13, 20, 0)}, {11, item(13, 20, 1)}}, false,
       {10, 10}},
      {"speed options on weapon and pendant", 0x60, 0,
       {{0, item(0, 9, 1, 0, 0x04)}, {9, item(13, 25, 1, 0, 0x04)}, {1, item(6, 1, 1, 0, 0x04)}}, false, {14, 14}},
      {"an option bit on a broken item", 0x60, 0, {{0, item(0, 9, 0, 0, 0x04)}}, false, {0, 0}},
      {"the helper in slot 8", 0x80, 0, {{8, item(13, 3, 1, 0, 0x04)}}, false, {5, 5}},
      {"the helper without the bit", 0x80, 0, {{8, item(13, 3, 1, 0, 0x02)}}, false, {0, 0}},
      {"class code 2 divisors", 0x40, 100, {}, false, {2, 2}},
      {"class code 3 divisors", 0x60, 60, {}, false, {4, 3}},
      {"class code 4 divisors", 0x80, 100, {}, false, {10, 10}},
      {"class code 5 uses those of 0", 0xA0, 100, {}, false, {5, 10}},
      {"class code 7 too", 0xE0, 100, {}, false, {5, 10}},
  };
  for (auto& c : cases) {
    auto got = attack_speed(c.class_byte, c.agility, c.inv, speeds, c.drinking);
    EXPECT_EQ(got.attack, c.want.attack) << c.what;
    EXPECT_EQ(got.magic, c.want.magic) << c.what;
  }
}
