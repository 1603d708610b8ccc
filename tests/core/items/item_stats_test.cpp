/*
 * Checks how an item's level, option, excellent and set bits turn a table row into the numbers the
 * game works with: damage, needs, defence, options and durability. The tests build small tables in
 * memory, pack the bits by hand and compare item_stats with amounts worked out from the row, often
 * left as integer expressions so that the truncating divisions stay visible. No state is shared
 * between tests. Towards the end the stats go one step further, into pricing through
 * ItemStatsTable and, filled in by hand, into meets_needs.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items/stats.hpp>

#include <kit/tables.hpp>

namespace zarn_3d::items {
namespace {

using test::ItemRow;

constexpr std::uint32_t code(std::uint8_t g, std::uint8_t i) { return item_number(g, i); }

ItemTable table_of(const std::map<std::uint32_t, ItemRow>& rows) { return test::item_table_of(rows); }

// The level sits above the three low bits of the first byte, which hold luck (0x04) and part of
// the additional option (0x03). Levels up to 15 fit; 16 << 3 would be 0x80, the bit that stands
// for the skill.
OptionBits at_level(std::uint8_t level, std::uint8_t excellent = 0, std::uint8_t set = 0) {
  return {static_cast<std::uint8_t>(level << 3), excellent, set};
}

ItemRow sword_row(std::uint16_t item_level) {
  return ItemRow{}
      .item_level(item_level)
      .u8(stats_row::damage_min, 20)
      .u8(stats_row::damage_max, 30)
      .u16(stats_row::need_strength, 100)
      .u16(stats_row::need_agility, 40)
      .u16(stats_row::need_level, 10)
      .durability(30);
}

TEST(ItemStats, DamageByLevelExcellenceAndSet) {
  const auto table = table_of({{code(0, 1), sword_row(50)}, {code(0, 2), sword_row(0)}});
  struct Case {
    const char* what;
    std::uint8_t index;
    OptionBits bits;
    std::uint16_t min, max;
  };
  // Both rows start from 20 to 30. At +9 each end gains 9 x 3 = 27. The excellent raise is 20 x 25
  // / 50 + 5 = 15, figured from the minimum and added to both ends. The set item gets these 15 and
  // 7 more. The raise divides by the item level, so a row of level 0 has to skip it.
  const Case cases[] = {
      {"+9: three a level", 1, at_level(9), 47, 57},
      {"+13: 22 more than +12's", 1, at_level(13), 69, 79},
      {"+14: back to the +9 bonus", 1, at_level(14), 47, 57},
      {"excellent +0 of item level 50: the maximum raised from the minimum", 1, at_level(0, 0x01), 35, 45},
      // (50 + 30) / 40 + 5 more, and the set raises like an excellent item.
      {"set +0", 1, at_level(0, 0, 1), 42, 52},
      {"excellent without an item level: no raise", 2, at_level(0, 0x01), 20, 30},
  };
  for (const auto& c : cases) {
    const ItemStats s = item_stats(table, 0, c.index, c.bits, 0);
    EXPECT_EQ(std::pair(s.damage_min, s.damage_max), std::pair(c.min, c.max)) << c.what;
  }
}

TEST(ItemStats, RequirementsRiseWithLevelAndExcellence) {
  const auto table = table_of({{code(0, 1), sword_row(40)}});
  // A need is row need x (item level + 3 x level) x 3 / 100 + 20. Strength gives 138 + 20 = 158;
  // agility 5520 / 100 is cut to 55 and gives 75.
  const ItemStats plain = item_stats(table, 0, 1, at_level(2), 0);
  EXPECT_EQ(plain.need_strength, 100 * (40 + 6) * 3 / 100 + 20);
  EXPECT_EQ(plain.need_agility, 40 * (40 + 6) * 3 / 100 + 20);
  EXPECT_EQ(plain.need_energy, 0);  // a zero need stays zero
  EXPECT_EQ(plain.need_level, 10);  // weapons get no level term
  // The excellent bit counts as 25 more item levels, 40 + 25 = 65, so strength rises to 233, and
  // the level need gains 20.
  const ItemStats excellent = item_stats(table, 0, 1, at_level(2, 0x01), 0);
  EXPECT_EQ(excellent.need_strength, 100 * (65 + 6) * 3 / 100 + 20);
  EXPECT_EQ(excellent.need_level, 30);
  // The additional option raises the strength need by five a step.
  const ItemStats added = item_stats(table, 0, 1, OptionBits{0x03, 0x40, 0}, 0);
  // The step count is split over two bytes: 0x03 gives 3 and 0x40 in the excellent byte gives 4,
  // so 7 x 5 = 35. That 0x40 is no excellent bit, which is why the item level stays 40 here.
  EXPECT_EQ(added.need_strength, 100 * 40 * 3 / 100 + 20 + 35);
}

TEST(ItemStats, OptionsInTheirOrder) {
  const auto table = table_of({
      {code(0, 1), sword_row(50).u8(stats_row::skill, 19)},
      {code(5, 0), ItemRow{}.item_level(30)},
      {code(6, 0), ItemRow{}.item_level(30)},
      {code(12, 3), ItemRow{}.item_level(100)},
      {code(12, 6), ItemRow{}.item_level(100)},
      {code(4, 7), ItemRow{}},
  });
  using O = std::vector<ItemOption>;
  struct Case {
    const char* what;
    std::uint8_t group, index;
    OptionBits bits;
    std::uint16_t hero_level;
    O want;
  };
  // The additional option's value is its steps times an amount that depends on the kind: 2 + 4 = 6
  // steps make {80, 24} on the sword, one step {82, 5} on the shield. Some excellent values follow
  // the hero, one for 20 levels: 100 gives {93, 5} and 40 gives {95, 2}. On these wings 0x20
  // yields no option of its own but picks kind 85 over 81, and the excellent kinds come before
  // luck instead of after the additional option.
  const Case cases[] = {
      {"skill, luck, additional option, excellent bits", 0, 1, OptionBits{0x80 | 0x04 | 0x02, 0x40 | 0x30 | 0x01, 0},
       100, O{{19, 0}, {84, 0}, {80, 24}, {92, 0}, {93, 5}, {99, 0}}},
      {"a staff's excellent kinds", 5, 0, OptionBits{0, 0x18, 0}, 40, O{{95, 2}, {96, 2}}},
      {"a shield", 6, 0, OptionBits{0x01, 0x3F, 0}, 0, O{{82, 5}, {86, 0}, {87, 0}, {88, 0}, {89, 0}, {90, 0}, {91, 0}}},
      {"wings of the second kind, high bit set", 12, 3, OptionBits{0x04 | 0x01 | (3 << 3), 0x20 | 0x03, 0}, 0,
       O{{100, 65}, {101, 65}, {84, 0}, {85, 1}}},
      {"wings of the second kind, high bit clear", 12, 6, OptionBits{0x02, 0x10, 0}, 0, O{{97, 5}, {81, 8}}},
      {"arrows take no luck and no option", 4, 7, OptionBits{0x04 | 0x01, 0, 0}, 0, O{}},
  };
  for (const auto& c : cases) {
    // Vectors compare element by element, so the right options in another order fail too.
    EXPECT_EQ(item_stats(table, c.group, c.index, c.bits, c.hero_level).options, c.want) << c.what;
  }
}

TEST(ItemStats, DefenceAndLevelNeedsOfTheSpecialItems) {
  const auto table = table_of({
      {code(6, 1), ItemRow{}.item_level(30).u8(stats_row::defence, 10)},
      {code(8, 1), ItemRow{}.item_level(40).u8(stats_row::defence, 20).u16(stats_row::need_level, 0)},
      {code(12, 4), ItemRow{}.item_level(100).u8(stats_row::defence, 30).u16(stats_row::need_level, 150)},
      {code(12, 37), ItemRow{}.item_level(100).u8(stats_row::defence, 30)},
      {code(13, 10), ItemRow{}.u16(stats_row::need_level, 7)},
      {code(13, 8), ItemRow{}.u16(stats_row::need_level, 20).u8(stats_row::magic_defence, 4)},
  });
  // A shield adds its level once; a set shield 20 / (level + 30) of itself.
  EXPECT_EQ(item_stats(table, 6, 1, at_level(3), 0).defence, 13);
  // The level goes in first, 10 + 3 = 13; then 13 x 20 / 60 = 4 and a fixed 2 make 19. The 60 is
  // the item level 30 plus 30, not the +3.
  EXPECT_EQ(item_stats(table, 6, 1, at_level(3, 0, 2), 0).defence, 13 * 20 / 60 + 13 + 2);
  // Excellent armour: + d x 12 / level + level / 5 + 4, then the level bonus.
  EXPECT_EQ(item_stats(table, 8, 1, at_level(1, 0x01), 0).defence, 20 * 12 / 40 + 8 + 4 + 20 + 3);
  // Wings: two a level; the third wings the wider bonus.
  EXPECT_EQ(item_stats(table, 12, 4, at_level(10), 0).defence, 30 + 18 + 4);
  EXPECT_EQ(item_stats(table, 12, 37, at_level(10), 0).defence, 30 + 36 + 5);
  EXPECT_EQ(item_stats(table, 12, 4, at_level(2), 0).need_level, 160);
  // 13-10 needs 20 below level 3 and 50 from it; later group-13 items four a level.
  EXPECT_EQ(item_stats(table, 13, 10, at_level(2), 0).need_level, 20);
  // The row's own need of 7 shows in neither result: the two fixed amounts replace it.
  EXPECT_EQ(item_stats(table, 13, 10, at_level(3), 0).need_level, 50);
  EXPECT_EQ(item_stats(table, 13, 8, at_level(2), 0).need_level, 28);
  // Magic defence rises with the level as well: the row's 4 gains 6 at +2.
  EXPECT_EQ(item_stats(table, 13, 8, at_level(2), 0).magic_defence, 10);
}

TEST(ItemStats, TheHighestItemLevelsDivideInThirtyTwoBits) {
  // In 16 bits level + 30 is 0 for these rows.
  for (const std::uint16_t lvl : {65506, 65535}) {
    const auto table = table_of({{code(6, 1), ItemRow{}.item_level(lvl).u8(stats_row::defence, 40)},
                                 {code(0, 1), sword_row(lvl)}});
    const ItemStats shield = item_stats(table, 6, 1, at_level(0, 0, 1), 0);
    // A 16-bit sum would be 0 for 65506, a division by zero, and 29 for 65535, where 800 / 29 = 27
    // would show in the defence. In 32 bits the quotient is 0 and the result 42.
    EXPECT_EQ(shield.defence, 40 * 20 / (lvl + 30) + 40 + 2) << lvl;
    const ItemStats sword = item_stats(table, 0, 1, at_level(0, 0, 1), 0);
    EXPECT_EQ(sword.damage_min, 20 + (20 * 25 / lvl + 5) + (lvl + 30) / 40 + 5) << lvl;
    // Even without an excellent or set raise, level 65535 asks 100 x 65535 x 3 / 100 + 20 = 196
    // 625, which cut to 16 bits would be a need of 17.
    EXPECT_EQ(sword.need_strength, 65535) << "a need past 16 bits saturates";
  }
}

TEST(ItemStats, AMissingRowIsAllZero) {
  const ItemTable empty;
  // Level, excellent and set bits are all given, so a bonus added without a row would show. The
  // comparison takes in the whole struct, the option list included.
  EXPECT_EQ(item_stats(empty, 0, 1, at_level(9, 0x3F, 1), 50), ItemStats{});
}

TEST(ItemStats, PricesSeeTheRealOptionsThroughTheSeam) {
  const auto table = table_of({{code(0, 3), ItemRow{}.item_level(10).flag(1).durability(40)}});
  const PricedItem excellent{.group = 0, .index = 3, .durability = 40, .option = 0, .excellent = 0x20, .extra = 0};
  // Without options the sword is priced as a plain one; with them the
  // excellent option raises its level by 25 and adds its share.
  EXPECT_EQ(item_value(table, excellent, PriceMode::Buy), 720);
  EXPECT_EQ(item_value(table, excellent, PriceMode::Buy, ItemStatsTable{}), 23'100);
  // The option word holds the option byte lowest and the excellent byte next, hence the shift by
  // 8.
  const ItemAttributes a = ItemStatsTable{}.item_stats(table, 0, 3, 0x20u << 8, 0);
  EXPECT_EQ(a.options, (std::vector<ItemOption>{{92, 0}}));
  EXPECT_EQ(a.durability_base, 40);
}

TEST(ItemStats, MaximumDurabilityByLevelSetAndExcellence) {
  // The steps of levels 1 to 15 summed, then +20 for a set, +15 excellent.
  const std::uint16_t by_level[16] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 14, 17, 21, 26, 32, 38, 44};
  for (std::uint8_t l = 0; l < 16; ++l) {
    EXPECT_EQ(max_durability(30, code(0, 1), static_cast<std::uint8_t>(l << 3), 0, 0), 30 + by_level[l]) << int(l);
  }
  // Set and excellent raises do not add up: with both present the set's 20 is taken alone, 50 and
  // not 65.
  EXPECT_EQ(max_durability(30, code(0, 1), 0, 0x01, 2), 50);
  EXPECT_EQ(max_durability(30, code(0, 1), 0, 0x01, 0), 45);
  EXPECT_EQ(max_durability(30, code(12, 4), 0, 0x01, 0), 30);  // wings' bits are not excellent options
  EXPECT_EQ(max_durability(30, code(13, 51), 9 << 3, 0, 0), 30);  // no level steps from 13-51 on
}

TEST(ItemStats, TheHeroMeetsTheNeedsOnlyWithEveryValueAndTheClass) {
  ItemStats s;
  // Each entry is the lowest stage at which that class may use the item, 0 for not at all: class 1
  // needs stage 2 and class 2 is shut out.
  s.classes = {1, 2, 0, 1, 1};
  s.need_strength = 50;
  s.need_level = 20;
  // Level and strength equal the needs exactly, since reaching a need is enough.
  HeroNeeds hero{.level = 20, .strength = 50, .hero_class = 1, .stage = 2};
  EXPECT_TRUE(meets_needs(s, hero));
  hero.stage = 1;
  EXPECT_FALSE(meets_needs(s, hero)) << "usable from the second stage";
  // Class 0 may use the item at stage 1, so the one missing point of strength alone decides.
  hero = {.level = 20, .strength = 49, .hero_class = 0, .stage = 1};
  EXPECT_FALSE(meets_needs(s, hero));
  hero = {.level = 20, .strength = 50, .hero_class = 2, .stage = 3};
  EXPECT_FALSE(meets_needs(s, hero)) << "not for this class";
  // The table has five entries, so class 9 has to be limited to index 4, whose 1 admits stage 1.
  hero = {.level = 20, .strength = 50, .hero_class = 9, .stage = 1};
  EXPECT_TRUE(meets_needs(s, hero)) << "a class past the table reads the last entry";
}

}  // namespace
}  // namespace zarn_3d::items
