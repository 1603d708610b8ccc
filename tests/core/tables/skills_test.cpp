/*
 * Builds skill files in memory, loads them through SkillTable and checks the lookups and the use
 * check against hand-worked values. A test fills rows with SkillRow, and write_skill_file turns
 * the numbered rows into bytes. table_of then hands those bytes to the loader through a memory
 * source, so no test touches the disk.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/skills.hpp>

#include <kit/tables.hpp>

namespace zarn_3d::skills {
namespace {

using test::SkillRow;

SkillTable table_of(const Bytes& file) {
  data::MemorySource source;
  source.add(skill_file, file);
  return SkillTable::load(source);
}

TEST(SkillTable, ReadsNamesCostsAndLevels) {
  // The values show up a wrong field width: 300 does not fit in one byte and would read as 44, and
  // 0x1234 has two different bytes, so a swapped order would show.
  const auto table = table_of(test::write_skill_file({
      {1, SkillRow{}.name("毒咒").mana_cost(42).required_level(0)},
      {3, SkillRow{}.name("Pebble").mana_cost(0x1234).required_level(300).u8(row::range, 6).u8(row::kind, 2)},
  }));
  EXPECT_EQ(table.name(1), "毒咒");
  EXPECT_EQ(table.mana_cost(1), 42);
  EXPECT_EQ(table.name(3), "Pebble");
  EXPECT_EQ(table.mana_cost(3), 0x1234);
  EXPECT_EQ(table.required_level(3), 300);
  EXPECT_EQ(table.range(3), 6);
  EXPECT_EQ(table.kind(3), 2);
  EXPECT_EQ(table.name(4), "");
  EXPECT_EQ(table.mana_cost(200), 0);
}

TEST(SkillTable, AFileOf119BytesHoldsOneRow) {
  Bytes file = test::write_skill_file({{0, SkillRow{}.name("Zero").mana_cost(7)}, {1, SkillRow{}.name("One").mana_cost(9)}});
  // A row takes 60 bytes, so 119 is one byte short of two rows. The cut second row is dropped
  // whole, although its name and mana cost lie before the cut.
  file.resize(119);
  const auto table = table_of(file);
  EXPECT_EQ(table.size_bytes(), 60u);
  EXPECT_EQ(table.name(0), "Zero");
  EXPECT_EQ(table.mana_cost(0), 7);
  EXPECT_EQ(table.name(1), "");
  EXPECT_EQ(table.mana_cost(1), 0);
  EXPECT_EQ(table.required_level(1), 0);
}

TEST(SkillTable, CheckUse) {
  const auto table = table_of(test::write_skill_file({
      {5, SkillRow{}.required_level(50).requirement(100, 50)},  // R = 100 × 50 / 25 + 20 = 220
      {18, SkillRow{}.requirement(255, 255)},
      {36, SkillRow{}.required_level(10)},
      {44, SkillRow{}.requirement(255, 255)},
      {62, SkillRow{}.required_level(200)},
  }));
  struct Case {
    std::uint16_t skill, value, level;
    bool blocked;
  };
  // Skill 36 needs a stat of 300 though its row sets only a level; 30 needs 30 and 60 needs 15.
  const Case cases[] = {
      {5, 220, 50, false}, {5, 219, 50, true},   // the stat rule
      {5, 500, 49, true},  {5, 500, 0, false},   // level 0 skips the level test
      {36, 299, 10, true}, {36, 300, 10, false}, {36, 300, 9, true},
      {30, 29, 0, true},   {30, 30, 0, false},   {60, 14, 0, true},
      {18, 0, 0, false},   {44, 0, 0, false},     // never blocked by the stat
      {62, 0, 199, true},  {62, 0, 200, false},   // no stat rule, the level still counts
      {100, 19, 0, true},  {100, 20, 0, false},   // beyond the table: R = 20
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table.check_use(c.skill, c.value, c.level), c.blocked)
        << "skill " << c.skill << " value " << c.value << " level " << c.level;
  }
}

TEST(SkillTable, AMissingFileLeavesOnlyTheStatRule) {
  const auto table = SkillTable::load(data::MemorySource{});
  EXPECT_EQ(table.name(1), "");
  EXPECT_EQ(table.mana_cost(1), 0);
  EXPECT_FALSE(table.check_use(1, 20, 400));
  // With no rows the requirement is 0, so R = 20 and 19 is blocked.
  EXPECT_TRUE(table.check_use(1, 19, 400));
}

}  // namespace
}  // namespace zarn_3d::skills
