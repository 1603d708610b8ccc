/*
 * Checks the text and layout of the item windows: tooltip lines, name colours, box position,
 * repair costs and info boxes. The Tooltips fixture bundles an item table, sets, texts and skills
 * into one source object, from which item_tooltip_lines works out stats, price and needs for an
 * item and a hero. Its results are compared as whole lists, spacers included, so a line that is
 * missing, misplaced or wrongly coloured fails. The other tests call the helpers directly with
 * small tables of their own or plain values.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items/tooltip.hpp>

#include <kit/item_windows.hpp>
#include <kit/tables.hpp>

namespace zarn_3d::items::tooltip {

// gtest finds this by argument-dependent lookup when it prints a mismatch. Inside the unnamed
// namespace below it would not be found, and failures would show raw bytes or another default
// form.
void PrintTo(const TooltipLine& l, std::ostream* os) { *os << debug_form(l); }

namespace {

using test::ItemRow;

constexpr std::uint32_t code(std::uint8_t g, std::uint8_t i) { return item_number(g, i); }

ItemTable table_of(const std::map<std::uint32_t, ItemRow>& rows) { return test::item_table_of(rows); }

// Durability defaults to 0, which repair and the durability line take as a broken item, so tests
// where wear matters pass it.
ItemData item(std::uint8_t g, std::uint8_t i, std::uint8_t option = 0, std::uint8_t excellent = 0,
              std::uint8_t set = 0, std::uint8_t durability = 0) {
  return test::item_data(g, i, option, excellent, set, durability);
}

TooltipLine spacer() { return {"\n", 0, 0}; }
// The struct holds bold before colour while this helper takes colour first; the braces swap them.
TooltipLine line(std::string text, std::uint8_t colour, std::uint8_t bold = 0) { return {std::move(text), bold, colour}; }

// Three rows cover the layouts: an armour that belongs to a set and is open to three of the five
// classes, a sword with a skill open to all five, and a stackable potion.
struct Tooltips : testing::Test {
  ItemTable items = table_of({
      {code(8, 1), ItemRow{}
                       .name("练习铠甲")
                       .price(1'234'567)
                       .item_level(50)
                       .u8(stats_row::defence, 20)
                       .u16(stats_row::need_strength, 60)
                       .u16(stats_row::need_level, 10)
                       .durability(40)
                       .u8(row::classes, 1)
                       .u8(row::classes + 1, 1)
                       .u8(row::classes + 4, 1)
                       .u8(stats_row::resistances, 1)},
      {code(0, 1), ItemRow{}
                       .name("练习剑")
                       .price(3000)
                       .item_level(50)
                       .u8(stats_row::damage_min, 20)
                       .u8(stats_row::damage_max, 30)
                       .u8(stats_row::skill, 19)
                       .u16(stats_row::need_strength, 100)
                       .u16(stats_row::need_level, 10)
                       .durability(30)
                       .u8(row::classes, 1)
                       .u8(row::classes + 1, 1)
                       .u8(row::classes + 2, 1)
                       .u8(row::classes + 3, 1)
                       .u8(row::classes + 4, 1)},
      {code(14, 0), ItemRow{}.name("练习药水").price(30)},
  });
  sets::ItemSets sets = test::item_window_sets({code(8, 1)});
  text_table::TextTable texts = test::item_window_text_table();
  // The sword row names skill 19, and the 55 in its tooltip's skill line comes from this row.
  skills::SkillTable skills = [] {
    data::MemorySource s;
    s.add(std::string(skills::skill_file), test::write_skill_file({{19, test::SkillRow{}.mana_cost(55)}}));
    return skills::SkillTable::load(s);
  }();
  // Members are initialised in declaration order, so this has to stay below the four it is built
  // from.
  TooltipSources from{items, sets, texts, skills};
  // Class 1 is the second class entry, Dk. The 200 strength meets the sword's 170 but falls short
  // of the armour's 213.
  HeroNeeds hero{.level = 40, .strength = 200, .agility = 50, .vitality = 50, .energy = 50, .hero_class = 1, .stage = 1};
};

TEST_F(Tooltips, AnExcellentSetArmourWithANeedShort) {
  // +9 with luck and additional option 2; excellent bits 0x20 and 0x01; set type 1.
  const ItemData armour = item(8, 1, 0x48 | 0x04 | 0x02, 0x21, 1, 35);
  // Strength: 60 x (50 + 25 + 27) x 3 / 100 = 183, and 20 plus two option steps of 5 make 213, 13
  // more than the hero has. The level need is 10 + 20 for excellent. Durability is 40 + 14 for +9
  // + 20 for the set = 74, without the excellent 15. The option's +8 is two steps of 4, and luck
  // alone fills two lines. The hero's own class is in colour 0, the other two in 5.
  const std::vector<TooltipLine> want{
      spacer(),
      line("购买价格: 1,481,400 (原价 1,234,500)", 9),
      spacer(),
      line("卓越的 青石 练习铠甲 +9", 9, 1),
      spacer(),
      line("防御力: 70", 1),
      line("耐久: [35/74]", 0),
      line("冰抗性 +10", 0),
      line("需要等级: 30", 0),
      line("需要力量: 213", 2),
      line("还差 13", 2),
      spacer(),
      line("可用职业: Dw", 5),
      line("可用职业: Dk", 0),
      line("可用职业: Dl", 5),
      spacer(),
      line("幸运 (成功率 +25%)", 1),
      line("幸运一击 +5%", 1),
      line("防御力 +8", 1),
      line("卓越: 生命 +4%", 1),
      line("卓越: 反射伤害 +5%", 1),
      spacer(),
  };
  // The last argument is a surcharge in percent: 1,234,567 is first cut to 1,234,500, then
  // 1,234,500 x 1.2 = 1,481,400, with the amount before the surcharge in brackets.
  EXPECT_EQ(item_tooltip_lines(armour, from, hero, TooltipPrice::Buy, 20), want);
}

TEST_F(Tooltips, ASkillSwordSoldAndAStackWithoutAPrice) {
  // Selling pays a third, 3000 / 3. The skill alone counts as an option, so the name gets colour 1
  // without luck or a level. Strength is 100 x 50 x 3 / 100 + 20 = 170.
  const std::vector<TooltipLine> sword{
      spacer(),
      line("卖出价格: 1,000", 1),
      spacer(),
      line("练习剑", 1, 1),
      spacer(),
      line("单手伤害: 20 ~ 30", 0),
      line("耐久: [30/30]", 0),
      line("需要等级: 10", 0),
      line("需要力量: 170", 0),
      spacer(),  // every class may use it: no class lines
      spacer(),
      line("技能伤害: 55", 1),
      spacer(),
  };
  EXPECT_EQ(item_tooltip_lines(item(0, 1, 0x80, 0, 0, 30), from, hero, TooltipPrice::Sell, 0), sword);

  // For the potion the durability byte is the stack count. Without a price both the price line and
  // the spacer after it are gone, while empty sections further down keep theirs.
  const std::vector<TooltipLine> potions{
      spacer(), line("练习药水", 0, 1), spacer(), line("数量: 3", 0), spacer(), spacer(),
  };
  EXPECT_EQ(item_tooltip_lines(item(14, 0, 0, 0, 0, 3), from, hero, TooltipPrice::None, 0), potions);
}

TEST_F(Tooltips, AMissingRowStillShowsThePriceFreeNameLine) {
  const ItemTable empty;
  const TooltipSources none{empty, sets, texts, skills};
  // The +3 comes from the item's own bits, not from the row, so it follows an empty name.
  const std::vector<TooltipLine> want{spacer(), line(" +3", 0, 1), spacer(), spacer(), spacer()};
  EXPECT_EQ(item_tooltip_lines(item(3, 3, 3 << 3), none, hero, TooltipPrice::None, 0), want);
  const auto priced = item_tooltip_lines(item(3, 3, 3 << 3), none, hero, TooltipPrice::Buy, 0);
  // A price adds two lines, itself and a spacer. The size has to hold before priced[1] is read.
  ASSERT_EQ(priced.size(), want.size() + 2);
  EXPECT_EQ(priced[1], line("购买价格: 0 (原价 0)", 0));
}

TEST(ItemNameColour, ByTheFirstRuleThatHolds) {
  const ItemTable table = table_of({{code(0, 1), ItemRow{}.item_level(10)}, {code(12, 4), ItemRow{}.item_level(100)}});
  struct Case {
    const char* what;
    ItemData item;
    std::uint8_t want;
  };
  // The cases overlap on purpose to fix the order: 0-19 is +7, excellent and set at once and still
  // gets 6, and a set item with an excellent bit gets 9, not 4. Neither 0-19 nor the jewel 14-13
  // has a row here, so their colours rest on the item number.
  const Case cases[] = {
      {"plain", item(0, 1), 0},
      {"luck gives an option", item(0, 1, 0x04), 1},
      {"+7", item(0, 1, 7 << 3), 3},
      {"excellent with its options", item(0, 1, 0, 0x01), 4},
      {"set", item(0, 1, 0, 0x01, 2), 9},
      {"set type 3 is no set", item(0, 1, 0, 0x01, 3), 4},
      {"wings keep the base colour", item(12, 4, 0, 0x01), 1},
      {"the four purple items", item(0, 19, 7 << 3, 0x01, 1), 6},
      {"jewels are gold", item(14, 13), 3},
  };
  for (const auto& c : cases) {
    const OptionBits b = OptionBits::of(c.item);
    EXPECT_EQ(item_name_colour(c.item, item_stats(table, c.item.group, c.item.index, b, 0)), c.want) << c.what;
  }
}

TEST(TooltipPosition, AboveTheItemOrBelowItAtTheTop) {
  std::vector<TooltipLine> lines(10, TooltipLine{"x", 0, 0});
  // Six text lines and four half-height spacers count as eight lines, 8 x 10.4 = 83.2 units.
  for (std::size_t k : {0u, 2u, 4u, 9u}) lines[k] = TooltipLine{"\n", 0, 0};
  // 13-pixel text at 800 x 600: lines of 10.4 units, spacers half.
  EXPECT_FLOAT_EQ(line_height(800, 600), 10.4f);
  // There is room above: 200 less the 83.2 units of text gives the whole number 117.
  EXPECT_EQ(tooltip_position(800, 600, lines, 300, 200, 3), (std::array<float, 2>{300, 117}));
  // The box is taller than the height used for placing it: 91.52 is 8.8 lines, against the 8
  // counted above.
  EXPECT_NEAR(box_height(lines, 800, 600), 91.52f, 1e-4f);
  // 50 - 83 would lie above the screen, so the box goes under the item: 3 cells of 20 units, 50 +
  // 60 = 110.
  EXPECT_EQ(tooltip_position(800, 600, lines, 300, 50, 3), (std::array<float, 2>{300, 110}));
  EXPECT_EQ(tooltip_position(640, 480, lines, 10, 83, 1), (std::array<float, 2>{10, 103}))
      << "12 units a line at 640 x 480: 96 high, so below";
}

TEST(RepairCost, ByWearWithTheBrokenFactorAndTheRounding) {
  // Repair values: a third of the row price, 100 000 and 300.
  const ItemTable table = table_of({{code(0, 1), ItemRow{}.price(300'000).durability(40)},
                                    {code(0, 2), ItemRow{}.price(900).durability(40)}});
  struct Case {
    const char* what;
    ItemData item;
    std::uint32_t step;
    std::uint32_t want;
  };
  // Wear is the missing share of the maximum, 20 of 40 being half. A whole wear without the broken
  // factor would be about 2 x 8'400 = 16'800, and 1.4 times that about 23'600. Two steps lift
  // 8'400 to 9'200, roughly a tenth.
  const Case cases[] = {
      {"half worn: down to hundreds", item(0, 1, 0, 0, 0, 20), 0, 8'400},
      {"broken: 1.4 times", item(0, 1, 0, 0, 0, 0), 0, 23'600},
      {"two surcharge steps", item(0, 1, 0, 0, 0, 20), 2, 9'200},
      {"nearly whole: down to tens", item(0, 1, 0, 0, 0, 39), 0, 420},
      {"whole: nothing", item(0, 1, 0, 0, 0, 40), 0, 0},
      {"below 100 as it is", item(0, 2, 0, 0, 0, 30), 0, 55},
  };
  for (const auto& c : cases) {
    const RepairCost r = repair_cost(table, c.item, c.step);
    EXPECT_EQ(r.cost, c.want) << c.what;
    EXPECT_EQ(r.maximum, 40) << c.what;
  }
  // Without a row the maximum is 0, so there is no share of wear to figure and the cost has to
  // stay 0 even for durability 0.
  EXPECT_EQ(repair_cost(ItemTable{}, item(0, 1, 0, 0, 0, 0), 0), (RepairCost{0, 0, 0})) << "no row, no maximum";

  // Repair-all: the worn-down sword twice; a potion, a whole sword and a bag
  // talisman left out.
  const std::vector<SlotItem> inventory{{0, item(0, 1, 0, 0, 0, 20)},  {13, item(0, 1, 0, 0, 0, 20)},
                                        {14, item(14, 0, 0, 0, 0, 1)}, {15, item(0, 1, 0, 0, 0, 40)},
                                        {16, item(13, 43, 0, 0, 0, 1)}};
  EXPECT_EQ(repair_all_cost(table, inventory, 0), 16'800u);
}

TEST(RepairCost, LinesOfTheShopsRepairMode) {
  const ItemTable table = table_of({{code(0, 1), ItemRow{}.name("练习剑").price(300'000).durability(40)}});
  const auto texts = test::item_window_text_table();
  // +1: one more durability, and the wear is figured on 41.
  const std::vector<TooltipLine> want{
      spacer(), line("修理费用: 8,600", 0, 1), spacer(), line("练习剑 +1", 0, 1), spacer(), line("耐久: [20/41]", 0),
  };
  // The wear is 21 of 41 instead of 20 of 40, which lifts the cost from 8,400 to 8,600.
  EXPECT_EQ(repair_cost_lines(item(0, 1, 1 << 3, 0, 0, 20), table, texts, 0), want);
  const auto whole = repair_cost_lines(item(0, 1, 0, 0, 0, 40), table, texts, 0);
  // A whole item still gets its lines, with a cost of 0; only items outside repair give nullopt.
  // The check guards the access that follows.
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->at(1), line("修理费用: 0", 0, 1));
  EXPECT_EQ(repair_cost_lines(item(14, 13), table, texts, 0), std::nullopt);
  EXPECT_EQ(repair_cost_lines(item(13, 49), table, texts, 0), std::nullopt);
  EXPECT_TRUE(item_needs_no_repair(code(4, 7)));
  EXPECT_FALSE(item_needs_no_repair(code(0, 1)));
}

TEST(InfoBoxLines, TheThreeLayouts) {
  const std::vector<std::string> texts{"a", "b", "c", "d", "e"};
  // Lines of this layout are 18 units apart, so the third stands at 130 + 2 x 18 = 166, and the
  // colour depends on the line's place.
  const auto zero = info_box_lines(0, texts);
  ASSERT_EQ(zero.size(), 5u);
  EXPECT_EQ(zero[0], (InfoLine{"a", {1, 0, 0, 1}, 350, 130}));
  EXPECT_EQ(zero[2], (InfoLine{"c", {1, 0.7f, 0, 1}, 350, 166}));
  // The title becomes a line of its own in front, so one text gives two lines.
  const auto one = info_box_lines(1, std::span(texts).first(1), "名字");
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0], (InfoLine{"名字", {1, 1, 0, 1}, 320, 125}));
  EXPECT_EQ(one[1], (InfoLine{"a", {0.9f, 0.9f, 1.0f, 1}, 320, 159}));
  const auto two = info_box_lines(2, texts);
  EXPECT_EQ(two[3], (InfoLine{"d", {1, 0.1f, 0.1f, 1}, 320, 169}));
  EXPECT_EQ(two[4], (InfoLine{"e", {1, 0.7f, 0, 1}, 320, 187}));
  // A layout number past the three known ones gives no lines, even with texts at hand.
  EXPECT_TRUE(info_box_lines(3, texts).empty());
}

TEST(TooltipText, ThousandsAndPlaceholders) {
  EXPECT_EQ(format_thousands(0), "0");
  EXPECT_EQ(format_thousands(999), "999");
  EXPECT_EQ(format_thousands(1000), "1,000");
  EXPECT_EQ(format_thousands(999'999), "999,999");
  EXPECT_EQ(format_thousands(4'294'967'295), "4,294,967,295");
  const std::array<std::uint64_t, 2> n{7, 8};
  const std::array<std::string_view, 1> s{"冰"};
  // Numbers and strings are taken from separate lists, each in its own order: %d and %u share 7
  // and 8, %s takes the one string. Once a list is used up, a number placeholder becomes empty,
  // hence the two spaces after 8, while %s stays as written. So do the unknown %x and a lone % at
  // the end, and %% gives one percent sign.
  EXPECT_EQ(fill_text("%s +%d%% %u %d %s %x%", n, s), "冰 +7% 8  %s %x%");
}

}  // namespace
}  // namespace zarn_3d::items::tooltip
