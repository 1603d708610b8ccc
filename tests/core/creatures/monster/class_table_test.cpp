/*
 * Checks the table of monster classes and what is derived from a row. Lookups by class number
 * return an optional copy of the row, whose columns then feed the list of models to load, the worn
 * gear and the targeting rule. Six classes are absent from plain lookup and get their rows from
 * variant_row instead.
 */
#include <gtest/gtest.h>

#include <set>

#include <zarn_3d/core/creatures/monster/class_table.hpp>

namespace zarn_3d::monster {
namespace {

TEST(MonsterClasses, EveryClassIsFoundAsItsOwnRow) {
  const auto rows = monster_classes();
  ASSERT_EQ(rows.size(), 217u);
  // The set catches two rows with one class number; the find below then proves that a lookup
  // returns the very row listed, not just one with the same number.
  std::set<std::uint16_t> seen;
  for (const MonsterClass& row : rows) {
    EXPECT_TRUE(seen.insert(row.class_number).second) << row.class_number;
    EXPECT_EQ(MonsterClass::find(row.class_number), row) << row.class_number;
  }
  EXPECT_EQ(MonsterClass::find(5000), std::nullopt);
  // Class 163 is one of the variant classes, so plain lookup has no row for it.
  EXPECT_EQ(MonsterClass::find(163), std::nullopt);
}

TEST(MonsterClasses, UnlistedColumnsTakeTheDefaults) {
  // Starting from a default row and setting three columns shows that class 2 lists nothing else.
  // The checks after the comparison pin the defaults themselves, which would otherwise change on
  // both sides unnoticed.
  MonsterClass expected;
  expected.class_number = 2;
  expected.model_type = 405;
  expected.scale = 0.5f;
  EXPECT_EQ(MonsterClass::find(2), expected);
  EXPECT_FLOAT_EQ(expected.speed, 10);
  EXPECT_EQ(expected.lit, 1);
  EXPECT_EQ(expected.hidden_mesh, -1);
}

TEST(MonsterClasses, RowsCarryTheirColumns) {
  const auto armed = MonsterClass::find(34).value();
  EXPECT_EQ(armed.kind, 2);
  EXPECT_EQ(armed.model_type, 0);
  EXPECT_EQ(armed.part_items[4], (ClassItem{1, 6269}));
  EXPECT_EQ(armed.hand_items[1], (ClassItem{1, 3720}));
  EXPECT_EQ(armed.part_level, 9);
  EXPECT_EQ(armed.part_tint, 6);

  const auto unlit = MonsterClass::find(25).value();
  EXPECT_EQ(unlit.lit, 0);
  EXPECT_EQ(unlit.effect_mesh, 2);
  EXPECT_EQ(unlit.tint, 3);

  EXPECT_FLOAT_EQ(MonsterClass::find(242)->height, 140);
  EXPECT_FLOAT_EQ(MonsterClass::find(11)->target_alpha, 0.4f);
  EXPECT_FLOAT_EQ(MonsterClass::find(11)->speed, 15);
  EXPECT_EQ(MonsterClass::find(11)->death_seen, 1);
  EXPECT_EQ(MonsterClass::find(38)->hand_levels, (std::array<std::uint8_t, 2>{9, 0}));
  EXPECT_EQ(MonsterClass::find(63)->effect_mesh, -2);
  EXPECT_FLOAT_EQ(MonsterClass::find(49)->brightness, 0);
  EXPECT_EQ(MonsterClass::find(145)->variant, 9);
  EXPECT_EQ(MonsterClass::find(338)->variant, 9);
  EXPECT_EQ(MonsterClass::find(14)->kind, 1);
}

TEST(MonsterClasses, TheVariantClassesLookOneOfTwoWays) {
  // Only the odd numbers from 163 to 173 have variants; 162 and 175 below lie just outside at
  // either end.
  for (std::uint16_t c : {163, 165, 167, 169, 171, 173}) {
    const auto crossbow = MonsterClass::variant_row(c, false).value();
    EXPECT_EQ(crossbow.model_type, 474);
    EXPECT_EQ(crossbow.hand_items[0], (ClassItem{1, 2701}));
    EXPECT_EQ(crossbow.class_number, c);
    EXPECT_FLOAT_EQ(crossbow.scale, 0.9f);
    const auto staff = MonsterClass::variant_row(c, true).value();
    EXPECT_EQ(staff.model_type, 475);
    EXPECT_EQ(staff.hand_items[0], (ClassItem{1, 3199}));
    EXPECT_EQ(staff.kind, 0);
  }
  EXPECT_EQ(MonsterClass::variant_row(162, false), std::nullopt);
  EXPECT_EQ(MonsterClass::variant_row(175, true), std::nullopt);
}

TEST(MonsterClasses, ARowNamesTheModelsToLoad) {
  const auto c = MonsterClass::find(230)->class_models();
  EXPECT_EQ(c.model_kind, 0);
  EXPECT_EQ(c.model_type, 545);
  EXPECT_EQ(c.parts[0].flag, 1);
  EXPECT_EQ(c.parts[0].type, 569);
  EXPECT_EQ(c.parts[2].flag, 0);
  // The class's own type comes first, then the flagged parts in order. Part 2 has flag 0 and is
  // left out, so five parts give four further types.
  EXPECT_EQ(table::class_model_types(c), (std::vector<std::uint16_t>{545, 569, 572, 574, 575}));
}

TEST(MonsterClasses, PlayerPartClassesWearItems) {
  const auto gear = part_gear(MonsterClass::find(34).value(), 9);
  // 4221 - 634 = 7 x 512 + 3.
  EXPECT_EQ(gear[0], (character::GearSlot{1, 7, 3, 9, 0, 0}));
  // The same split as above: 6269 - 634 = 5635 = 11 x 512 + 3, so group 11, index 3.
  EXPECT_EQ(gear[4], (character::GearSlot{1, 11, 3, 9, 0, 0}));
  // NPC part models are no items.
  EXPECT_EQ(part_gear(MonsterClass::find(230).value(), 9)[0], character::GearSlot{});
}

TEST(MonsterClasses, Targetable) {
  MonsterClass guard;
  guard.class_number = 104;
  // All columns but the class number are defaults, so 104 against 111 decides the first two
  // results. The last check shows that a true first argument refuses even a class that is
  // otherwise targetable.
  EXPECT_FALSE(targetable(false, guard));
  guard.class_number = 111;
  EXPECT_TRUE(targetable(false, guard));
  EXPECT_FALSE(targetable(true, guard));
}

}  // namespace
}  // namespace zarn_3d::monster
