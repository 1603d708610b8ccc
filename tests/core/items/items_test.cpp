/*
 * Checks the item table and the prices drawn from it: loading rows from a file image, the speed
 * map, item_value in its buy, sell and repair modes, maximum durability and the reading of wire
 * bytes. Prices run from a row's explicit price, a fixed amount or a formula, through the options
 * in list order, to a third for selling or repair, then wear and rounding down. Options reach
 * item_value through an ItemStatsSource, which the tests replace with a fixed list so that pricing
 * is checked apart from the reading of option bits.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items.hpp>

#include <kit/tables.hpp>

namespace zarn_3d::items {
namespace {

using test::ItemRow;

constexpr std::uint32_t code(std::uint8_t g, std::uint8_t i) { return item_number(g, i); }

ItemTable table_of(const std::map<std::uint32_t, ItemRow>& rows) { return test::item_table_of(rows); }

// Durability defaults to 0, fully worn for a sale, so sell cases on items with wear pass it. The
// excellent and extra bytes keep their defaults.
PricedItem item(std::uint8_t g, std::uint8_t i, std::uint8_t level = 0, std::uint8_t d = 0) {
  return PricedItem{.group = g, .index = i, .durability = d, .option = static_cast<std::uint8_t>(level << 3)};
}

TEST(ItemTable, LoadsRowsUnscrambledAndDropsAPartialRow) {
  data::MemorySource source;
  Bytes file = test::write_item_file({{code(0, 0), ItemRow{}.name("短剑")}, {code(0, 1), ItemRow{}.name("second row")}});
  // The tail is shorter than a row, so the row count has to be rounded down and these bytes never
  // decoded.
  file.resize(file.size() + 50, 0x77);  // part of a third row
  source.add(item_file, file);
  const auto table = ItemTable::load(source);
  EXPECT_EQ(table.row_count(), 2u);
  EXPECT_EQ(table.name(0, 0), "短剑");
  EXPECT_EQ(table.name(0, 1), "second row");
  EXPECT_EQ(table.name(0, 2), "");
  EXPECT_FALSE(table.row(0, 2)) << "the partial row is no row";

  // A source without the file gives an empty table, not a failure, and lookups in it return empty
  // names and zero prices.
  const auto empty = ItemTable::load(data::MemorySource{});
  EXPECT_EQ(empty.row_count(), 0u);
  EXPECT_EQ(empty.name(0, 0), "");
  EXPECT_EQ(item_value(empty, item(0, 0), PriceMode::Buy), 0);
  EXPECT_TRUE(empty.byte43_by_code().empty());
}

TEST(ItemTable, ANameFillingAllThirtyBytesIsCutAtTheField) {
  // A name that fills the field leaves no room for a terminating zero, so the reader has to stop
  // at the field's width instead of looking for one.
  const auto table = table_of({{0, ItemRow{}.name(std::string(40, 'x'))}});
  EXPECT_EQ(table.name(0, 0), std::string(30, 'x'));
}

TEST(ItemTable, SpeedBytesByCodeWrapIndexesAboveTheByteAndALaterRowWins) {
  ItemRow sword, hidden, bow;
  sword.speed(5);
  hidden.speed(7);  // row 256 of group 0: key (0, 0) again
  bow.speed(20);
  const auto table = table_of({{code(0, 0), sword}, {256, hidden}, {code(4, 3), bow}, {code(0, 1), ItemRow{}}});
  const auto map = table.byte43_by_code();
  // Four rows leave two entries: rows 0 and 256 share key (0, 0), where the later 7 replaces 5,
  // and the row with no speed set is left out.
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at({0, 0}), 7);
  EXPECT_EQ(map.at({4, 3}), 20);
  EXPECT_FALSE(map.contains({0, 1}));
}

// A stats source that hands out a fixed option list, as the item windows
// would for an excellent item.
struct FixedOptions final : ItemStatsSource {
  std::vector<ItemOption> options;
  ItemAttributes item_stats(const ItemTable& t, std::uint8_t g, std::uint8_t i, std::uint32_t,
                            std::uint16_t) const override {
    // Everything but the options comes from the row, durability included. The option word and the
    // hero level are ignored, so an item's excellent bits do not change this list.
    auto a = row_attributes(t, g, i);
    a.options = options;
    return a;
  }
};

struct PriceCase {
  const char* what;
  PricedItem item;
  PriceMode mode;
  std::int64_t want;
};

TEST(ItemValue, CaseTable) {
  // The price factors give amounts that factor² x 10 / 12 reproduces: 60 makes 3 000, and 12 makes
  // 120 for one potion. The rows with nothing but an item level use a formula on that level, and
  // the empty ones are there for items whose amount is fixed by their number.
  const auto table = table_of({
      {code(0, 0), ItemRow{}.price(1'234'567)},
      {code(0, 1), ItemRow{}.price(150)},
      {code(0, 2), ItemRow{}.price_factor(60).durability(50)},  // formula 3 000
      {code(0, 3), ItemRow{}.item_level(10).flag(1)},
      {code(0, 4), ItemRow{}.item_level(10)},
      {code(4, 7), ItemRow{}.durability(255)},
      {code(12, 15), ItemRow{}.durability(1)},
      {code(13, 0), ItemRow{}.durability(0)},
      {code(13, 2), ItemRow{}},
      {code(13, 16), ItemRow{}},
      {code(13, 34), ItemRow{}},
      {code(14, 0), ItemRow{}.price_factor(12)},
      {code(14, 9), ItemRow{}},
      {code(14, 13), ItemRow{}},
      {code(14, 14), ItemRow{}},
      {code(14, 16), ItemRow{}},
      {code(14, 22), ItemRow{}},
  });
  // Rounding depends on size: 1'234'567 / 3 = 411'522 is cut to hundreds, 725 to tens, and 50 or
  // 33 stay as they are. Wear takes up to 60 percent in proportion to the missing durability, so
  // 25 of 50 takes 30 percent and leaves 700 of 1'000. Stacks are priced by count before the
  // third: 3 potions are 360 bought and 120 sold.
  const std::vector<PriceCase> cases{
      {"explicit price sold: a third, down to hundreds", item(0, 0), PriceMode::Sell, 411'500},
      {"explicit price bought", item(0, 0), PriceMode::Buy, 1'234'500},
      {"explicit 150 sold: 50, below rounding", item(0, 1), PriceMode::Sell, 50},
      {"jewel (14,13) bought", item(14, 13), PriceMode::Buy, 9'000'000},
      {"jewel (14,13) sold", item(14, 13), PriceMode::Sell, 3'000'000},
      {"jewel (14,14) sold", item(14, 14), PriceMode::Sell, 2'000'000},
      {"jewel (14,16) sold", item(14, 16), PriceMode::Sell, 15'000'000},
      {"jewel (14,22) repaired", item(14, 22), PriceMode::Repair, 12'000'000},
      {"jewel (12,15) sold worn out: no wear", item(12, 15, 0, 0), PriceMode::Sell, 270'000},
      {"box (13,16) +4", item(13, 16, 4), PriceMode::Buy, 39'000},
      {"box (13,16) +0", item(13, 16, 0), PriceMode::Buy, 0},
      {"box (13,16) +8", item(13, 16, 8), PriceMode::Buy, 0},
      {"worn out: 60 percent off", item(0, 2, 0, 0), PriceMode::Sell, 400},
      {"half worn: 30 percent off", item(0, 2, 0, 25), PriceMode::Sell, 700},
      {"whole: nothing off", item(0, 2, 0, 50), PriceMode::Sell, 1'000},
      {"buying never wears", item(0, 2, 0, 0), PriceMode::Buy, 3'000},
      {"repair mode never wears", item(0, 2, 0, 0), PriceMode::Repair, 1'000},
      {"base value of a level-10 sword", item(0, 3), PriceMode::Buy, 720},
      {"without the flag byte: four fifths", item(0, 4), PriceMode::Buy, 580},
      {"arrows by the bundle", item(4, 7, 0, 255), PriceMode::Buy, 100},
      {"arrows sold: a third, no wear", item(4, 7, 0, 255), PriceMode::Sell, 33},
      {"(13,0) is not divided when sold", item(13, 0), PriceMode::Sell, 100},
      {"(13,2) is", item(13, 2), PriceMode::Sell, 33},
      {"(13,34) by count", item(13, 34, 0, 2), PriceMode::Sell, 2'000},
      {"potion stack by count, level 0", item(14, 0, 0, 3), PriceMode::Buy, 360},
      {"potion stack sold", item(14, 0, 0, 3), PriceMode::Sell, 120},
      {"potion at level 2: nine times", item(14, 0, 2, 1), PriceMode::Buy, 1'080},
      {"(14,9) at level 1 is fixed", item(14, 9, 1), PriceMode::Buy, 1'000},
      {"a row beyond the table", item(15, 3), PriceMode::Buy, 0},
  };
  for (const auto& c : cases) {
    // No stats source is passed, so these amounts hold for items without options.
    EXPECT_EQ(item_value(table, c.item, c.mode), c.want) << c.what;
  }
}

TEST(ItemValue, ExcellentOptionsRaiseTheLevelAndAddTheirShare) {
  const auto table = table_of({{code(0, 3), ItemRow{}.item_level(10).flag(1).durability(40)}});
  FixedOptions excellent;
  excellent.options = {{86, 0}};
  // c = 10 + 25 = 35: 35² × 75 / 8 + 100 = 11 584, doubled by the option.
  EXPECT_EQ(item_value(table, item(0, 3), PriceMode::Buy, excellent), 23'100);
  FixedOptions luck;
  luck.options = {{84, 0}};
  // 725 + 725 / 4 = 906, a plain item still.
  EXPECT_EQ(item_value(table, item(0, 3), PriceMode::Buy, luck), 900);

  // Excellent bits raise the maximum durability, so the same durability
  // wears more: 40 of 55 takes trunc(7 722 × 15/55 × 0.6) = 1 263 off 7 722.
  auto worn = item(0, 3, 0, 40);
  // The fixed source does not set this byte, and the maximum durability is read from it. Left at 0
  // the maximum would be 40, the item whole, and the price 7'700; with it 7 722 - 1 263 = 6 459 is
  // cut to 6'400.
  worn.excellent = 1;
  EXPECT_EQ(item_value(table, worn, PriceMode::Sell, excellent), 6'400);
}

TEST(ItemValue, HugeFormulaAmountsAreLimitedBeforeTheThird) {
  // c = 3 × 15 + 65535 = 65580: 11 c² (c + 40) is far above three billion,
  // so the amount is capped before the third.
  const auto table = table_of({{code(12, 0), ItemRow{}.item_level(65'535)}});
  EXPECT_EQ(item_value(table, item(12, 0, 15), PriceMode::Buy), 3'000'000'000);
  // The order shows here: a limit applied after the third would still give 3'000'000'000.
  EXPECT_EQ(item_value(table, item(12, 0, 15), PriceMode::Repair), 1'000'000'000);
}

// No table is passed: group, index and level alone decide. Item 14-20 shows the level at work,
// listed at 3 but not at 0 or 6.
TEST(ItemHasValue, ListedItemsCarryNoPrice) {
  EXPECT_FALSE(item_has_value(item(13, 19)));
  EXPECT_FALSE(item_has_value(item(13, 45)));
  EXPECT_FALSE(item_has_value(item(14, 77)));
  EXPECT_FALSE(item_has_value(item(14, 20, 3)));
  EXPECT_TRUE(item_has_value(item(14, 20, 0)));
  EXPECT_TRUE(item_has_value(item(14, 20, 6)));
  EXPECT_TRUE(item_has_value(item(13, 20)));
  EXPECT_TRUE(item_has_value(item(0, 0)));
}

TEST(MaxDurability, LevelSetAndExcellentSteps) {
  const std::uint8_t l15 = 15 << 3;
  EXPECT_EQ(max_durability(20, code(0, 0), 0, 0, 0), 20);
  // The level steps up to 15 add 44 in total; those up to 5, used in the next but one line, add 6.
  EXPECT_EQ(max_durability(20, code(0, 0), l15, 0, 0), 64);
  EXPECT_EQ(max_durability(20, code(0, 0), 5 << 3, 0, 0), 26);
  EXPECT_EQ(max_durability(20, code(13, 51), l15, 0, 0), 20);  // levels stop below (13,51)
  EXPECT_EQ(max_durability(20, code(0, 0), 0, 0x01, 2), 40);    // set wins over excellent
  // Set type 3 is not counted as a set, so the excellent 15 applies where type 2 above gave 20.
  EXPECT_EQ(max_durability(20, code(0, 0), 0, 0x01, 3), 35);
  EXPECT_EQ(max_durability(20, code(0, 0), 0, 0x40, 0), 20);    // not an excellent bit
  // Item 0-19 gets no excellent raise although the bit is set.
  EXPECT_EQ(max_durability(20, code(0, 19), 0, 0x01, 0), 20);
}

TEST(ItemValue, EveryOptionCountsOnItsOwnInListOrder) {
  // Options of one kind are never summed first: each adds its own step to
  // the value the options before it left.
  const auto table = table_of({{code(0, 3), ItemRow{}.item_level(10).flag(1)}, {code(13, 3), ItemRow{}}});
  struct Case {
    const char* what;
    PricedItem item;
    std::vector<ItemOption> options;
    std::int64_t want;
  };
  // Each step is cut to a whole number before the next one starts, and the final amount is rounded
  // down to hundreds: 1856 to 1'800, 3480 to 3'400, 1740 to 1'700. For 13-3 four of the five
  // options count, the two of kind 97 separately, so 960 000 + 4 x 300 000 = 2 160 000.
  const Case cases[] = {
      // 725 + 725 x 6/10 = 1160, + 1160 x 6/10 = 1856; a summed 8 would give 1740.
      {"two options 80 of 4", item(0, 3), {{80, 4}, {80, 4}}, 1'800},
      // 1160, + 1160 / 4 = 1450, + 1450 x 14/10 = 3480.
      {"another kind between them", item(0, 3), {{80, 4}, {84, 1}, {80, 8}}, 3'400},
      {"one option 80 of 8", item(0, 3), {{80, 8}}, 1'700},
      // 960 000 + 300 000 for each option of kind 97, 103 or 104, 98 not among them.
      {"(13,3) counts its options", item(13, 3), {{97, 0}, {103, 0}, {98, 0}, {104, 0}, {97, 0}}, 2'160'000},
      {"(13,3) without options", item(13, 3), {}, 960'000},
  };
  for (const auto& c : cases) {
    FixedOptions stats;
    stats.options = c.options;
    EXPECT_EQ(item_value(table, c.item, PriceMode::Buy, stats), c.want) << c.what;
  }
}

TEST(PricedItem, ReadsTheWireBytes) {
  zarn_client::ItemData d;
  d.group = 7;
  d.index = 3;
  d.durability = 44;
  // Index, option, durability, excellent and extra bytes lead the wire form in this order. The
  // 0x70 after them is non-zero, so it would show if it leaked into a field.
  d.wire = {3, 0x28, 44, 0x11, 0x02, 0x70, 0};
  const auto p = PricedItem::from(d);
  EXPECT_EQ(p, (PricedItem{.group = 7, .index = 3, .durability = 44, .option = 0x28, .excellent = 0x11, .extra = 2}));
  // The level is the option byte without its three low bits: 0x28 >> 3 = 5.
  EXPECT_EQ(p.level(), 5);
  // Bytes are packed from the lowest up: option 0x28, excellent 0x11 shifted by 8, extra 0x02
  // shifted by 16. Stats sources are handed a word of this layout.
  EXPECT_EQ(p.option_word(), 0x021128u);
}

}  // namespace
}  // namespace zarn_3d::items
