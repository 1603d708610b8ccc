/*
 * Fills small boxes with items, then checks how they are grouped into entries, which recipe they
 * match and what rate and price come out. Slot items become merged entries, a recipe's rules take
 * those entries, and the formula turns the box's worth and luck into a rate that max_rate caps.
 * The helpers share one price table and open every range a rule has except item and count, so most
 * tests vary counts, formula or order alone. Two results are kept apart throughout: the recipe
 * that matched and the recipe shown to explain what is still needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_3d/core/items/mix/check.hpp>

#include <kit/tables.hpp>

namespace zarn_3d::mix::check {
namespace {

// Gives each group 512 numbers, so code(14, 13) is 14 * 512 + 13 = 7181.
constexpr std::int32_t code(std::int32_t g, std::int32_t i) { return g * 512 + i; }

// 0-1 a sword worth 1000, 0-5 a sword worth 2,000,000,000 (three of them
// wrap a 32-bit sum); the jewels have no rows the check needs.
const items::ItemTable& table() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // in every test.
  static const items::ItemTable t = test::item_table_of({
      {static_cast<std::uint32_t>(code(0, 1)), test::ItemRow{}.price(1000).u8(items::row::width, 1)},
      {static_cast<std::uint32_t>(code(0, 5)), test::ItemRow{}.price(2'000'000'000)},
      {static_cast<std::uint32_t>(code(0, 6)), test::ItemRow{}.price(100'000)},
      {static_cast<std::uint32_t>(code(14, 53)), test::ItemRow{}},
  });
  return t;
}

// For 14-53 the durability is the stack size: item(s, 14, 53, 3) counts as three. For a sword it
// only helps to tell one entry from another.
SlotItem item(std::uint8_t slot, std::uint8_t g, std::uint8_t i, std::uint8_t durability = 1, std::uint8_t option = 0,
              std::uint8_t excellent = 0) {
  // The durability goes last here but comes before option and excellent in this helper's own
  // parameters. They are all bytes, so a swapped pair would still compile.
  return {slot, test::item_data(g, i, option, excellent, 0, durability)};
}

// Both ends of the item range are the same number, the three 0 to 255 pairs let any byte through,
// and the final 0 requires no property.
IngredientRule rule(std::int32_t item, std::int32_t count_min, std::int32_t count_max) {
  return {item, item, 0, 255, 0, 255, 0, 255, count_min, count_max, 0};
}

// The formula is a single number token, so the rate equals `rate` up to the cap of 100. The
// default of 50 is what the price test below multiplies by.
MixRecipe recipe(std::vector<IngredientRule> rules, float rate = 50, std::uint8_t rate_mode = 0) {
  MixRecipe m;
  m.rules = std::move(rules);
  m.formula = {{token::number, rate}};
  m.max_rate = 100;
  m.rate_mode = rate_mode;
  return m;
}

// Ten 14-14 give one entry worth 700,000, or 70,000 each, although the table has no row for them.
// Ten stacks of three add up to 30, and stacks of 3 and 4 still merge into 7. Two swords that
// differ only in durability, 20 against 21, stay two entries.
TEST(MixEntries, LikeItemsMergeStacksAddTheirSizesAndDurabilityKeepsSwordsApart) {
  std::vector<SlotItem> jewels, stacks, swords, mixed_stacks;
  for (std::uint8_t s = 0; s < 10; ++s) {
    jewels.push_back(item(s, 14, 14));
    stacks.push_back(item(s, 14, 53, 3));
  }
  swords = {item(0, 0, 1, 20), item(1, 0, 1, 21)};
  mixed_stacks = {item(4, 14, 53, 3), item(9, 14, 53, 4)};

  const auto j = box_entries(table(), jewels);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].count, 10);
  EXPECT_EQ(j[0].value, 700000);
  const auto st = box_entries(table(), stacks);
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].count, 30);
  EXPECT_EQ(box_entries(table(), swords).size(), 2u);
  const auto ms = box_entries(table(), mixed_stacks);
  ASSERT_EQ(ms.size(), 1u);
  EXPECT_EQ(ms[0].count, 7);
  EXPECT_TRUE(ms[0].is_14_53);
}

// The option byte is 0x18 | 0x04 | 0x01: the level sits from bit 3 up, 0x04 is luck, and the low
// bits count in steps of four, so 1 reads as option 4. Both excellent bits end in one property
// flag. The value is the 1234 passed in, not the table's price of 1000.
TEST(MixEntries, AnItemReadsItsLevelOptionLuckAndProperties) {
  // Level 3, luck, additional option 1; two excellent bits.
  const auto e = item_from_slot(table(), item(0, 0, 1, 30, (3 << 3) | 0x04 | 0x01, 0x03), 1234);
  EXPECT_EQ(e.item, code(0, 1));
  EXPECT_EQ(e.level, 3);
  EXPECT_EQ(e.option, 4);
  EXPECT_TRUE(e.lucky);
  EXPECT_EQ(e.props, props::excellent);
  EXPECT_TRUE(e.equipment);
  EXPECT_EQ(e.count, 1);
  EXPECT_EQ(e.value, 1234);
}

// The rule may not take three of the five and leave two behind. The lists differ only in the upper
// count, 3 against 5.
TEST(RecipeCheck, ARuleTakesAnEntryWholeOrNotAtAll) {
  // One stack of five against a rule of at most three.
  const std::vector<SlotItem> box{item(0, 14, 53, 5)};
  const std::vector<MixRecipe> three{recipe({rule(code(14, 53), 1, 3)})};
  const std::vector<MixRecipe> five{recipe({rule(code(14, 53), 1, 5)})};
  EXPECT_FALSE(check_recipe(three, box, table()).matched);
  EXPECT_TRUE(check_recipe(five, box, table()).matched);
}

// Recipe 0 wants 14-22, which the box lacks. Recipes 1 and 2 both fit, and the earlier one wins
// with 30 over 80, so the order of the list is part of its meaning.
TEST(RecipeCheck, TheFirstMatchingRecipeWinsOverALaterHigherRate) {
  const std::vector<SlotItem> box{item(0, 14, 13), item(1, 14, 14)};
  const std::vector<MixRecipe> list{
      recipe({rule(code(14, 22), 1, 1)}, 90),
      recipe({rule(code(14, 13), 1, 1), rule(code(14, 14), 1, 1)}, 30),
      recipe({rule(code(14, 13), 1, 1), rule(code(14, 14), 1, 1)}, 80),
  };
  const auto c = check_recipe(list, box, table());
  ASSERT_TRUE(c.matched);
  EXPECT_EQ(c.matched_index, 1u);
  EXPECT_EQ(c.rate, 30);
  EXPECT_FALSE(c.box_empty);
}

// In mode 'A' the spare stack of three adds a point per piece, 50 + 3 = 53. In mode 'X' the same
// stack is an unclaimed entry, so the recipe fails and the rate is 0.
TEST(RecipeCheck, SpareStacksOfJewel53AddToAModeARateAndSpoilAnyOther) {
  const std::vector<SlotItem> box{item(0, 14, 13), item(1, 14, 53, 3)};
  for (const auto& [mode, matched, rate] : {std::tuple{'A', true, 53}, std::tuple{'X', false, 0}}) {
    const std::vector<MixRecipe> list{recipe({rule(code(14, 13), 1, 1)}, 50, static_cast<std::uint8_t>(mode))};
    const auto c = check_recipe(list, box, table());
    EXPECT_EQ(c.matched, matched) << mode;
    EXPECT_EQ(c.rate, rate) << mode;
  }
  // The cap of 100 comes after the spare stacks.
  const std::vector<MixRecipe> high{recipe({rule(code(14, 13), 1, 1)}, 99, 'A')};
  // 99 + 3 would be 102; capping before the addition would let it through.
  EXPECT_EQ(check_recipe(high, box, table()).rate, 100);
}

TEST(RecipeFormula, EvaluatesLeftToRightWithPrecedence) {
  using T = FormulaToken;
  const T open{token::open, 0}, close{token::close, 0}, plus{token::plus, 0}, minus{token::minus, 0};
  const T times{token::times, 0}, divide{token::divide, 0}, total{token::total, 0}, luck{token::luck, 0};
  const auto n = [](float v) { return T{token::number, v}; };
  FormulaVars vars;
  vars.total = 1'000'000;
  vars.luck = true;
  vars.max_rate = 60;
  struct Case {
    const char* what;
    std::vector<T> tokens;
    float expected;
  };
  // The first row is 1,000,000 / 20,000 = 50 plus 25 for luck. Its 75 exceeds the max_rate of 60
  // in vars, so evaluation itself does not cap; that happens in check_recipe. A missing operand
  // counts as 0: a leading * gives 0 * 5 + 3 = 3, and a trailing * gives 8 * 0 = 0. The integer
  // token cuts 7 / 2 to 3 before 0.25 is added.
  const std::vector<Case> cases{
      {"( total / 20000 ) + luck", {open, total, divide, n(20000), close, plus, luck}, 75},
      {"a leading * works on 0", {times, n(5), plus, n(3)}, 3},
      {"two numbers keep the second", {n(4), n(9)}, 9},
      {"* before +", {n(2), plus, n(3), times, n(4)}, 14},
      {"- then a term", {n(10), minus, n(2), times, n(3)}, 4},
      {"integer part", {T{token::integer, 0}, open, n(7), divide, n(2), close, plus, n(0.25f)}, 3.25f},
      {"max rate and first level", {T{token::max_rate, 0}, plus, T{token::first_level, 0}}, 60},
      {"an unknown kind is 0", {T{99, 0}, plus, n(1)}, 1},
      {"tokens after a top-level ) are not read", {n(5), close, plus, n(100)}, 5},
      // Cut formulas read nothing past their end.
      {"an open ( ends at the end", {open, n(8), plus, n(1)}, 9},
      {"a factor due at the end is 0", {n(8), plus}, 8},
      {"* due at the end", {n(8), times}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(evaluate_formula(c.tokens, vars), c.expected) << c.what;
}

// Ten items worth 1,000,000 give 50, which a cap of 60 leaves alone and a cap of 40 cuts.
TEST(RecipeCheck, TheFormulaRateIsCappedByTheRecipesMaximum) {
  std::vector<SlotItem> box;
  for (std::uint8_t s = 0; s < 10; ++s) box.push_back(item(s, 14, 13));  // worth 1,000,000
  MixRecipe m = recipe({rule(code(14, 13), 1, 10)});
  m.formula = {{token::open, 0}, {token::total, 0}, {token::divide, 0}, {token::number, 20000}, {token::close, 0}};
  m.max_rate = 60;
  const std::vector<MixRecipe> capped{m};
  EXPECT_EQ(check_recipe(capped, box, table()).rate, 50);
  // `capped` holds its own copy of the recipe, so this change reaches only the list built next.
  m.max_rate = 40;
  const std::vector<MixRecipe> lower{m};
  EXPECT_EQ(check_recipe(lower, box, table()).rate, 40);
}

TEST(RecipeCheck, TheBoxWorthAndLuckGiveSeventyFiveCappedAtTheRecipesSixty) {
  // Nine 14-13 and a lucky sword worth 100,000: 1,000,000 in all.
  std::vector<SlotItem> box{item(0, 0, 6, 20, 0x04)};
  // Slot 0 already holds the sword, so the nine start at slot 1.
  for (std::uint8_t s = 1; s <= 9; ++s) box.push_back(item(s, 14, 13));
  MixRecipe m = recipe({rule(code(14, 13), 1, 9), rule(code(0, 6), 1, 1)});
  m.formula = {{token::open, 0}, {token::total, 0}, {token::divide, 0}, {token::number, 20000}, {token::close, 0},
               {token::plus, 0}, {token::luck, 0}};
  m.max_rate = 100;
  const std::vector<MixRecipe> open{m};
  EXPECT_EQ(check_recipe(open, box, table()).rate, 75);
  m.max_rate = 60;
  const std::vector<MixRecipe> capped{m};
  EXPECT_EQ(check_recipe(capped, box, table()).rate, 60);
}

// The different durabilities keep the swords in three entries, so the sum runs across entries.
// 6,000,000,000 / 1e8 is 60; wrapped to 32 bits the worth would be 1,705,032,704 and the rate
// about 17.
TEST(RecipeCheck, ValueSumsDoNotWrapAt32Bits) {
  const std::vector<SlotItem> box{item(0, 0, 5), item(1, 0, 5, 2), item(2, 0, 5, 3)};  // 6,000,000,000
  MixRecipe m = recipe({{code(0, 5), code(0, 5), 0, 255, 0, 255, 0, 255, 3, 3, 0}});
  m.formula = {{token::total, 0}, {token::divide, 0}, {token::number, 1e8f}};
  const std::vector<MixRecipe> list{m};
  EXPECT_EQ(check_recipe(list, box, table()).rate, 60);
}

// Kinds 'A' and 'C' cost their money as it stands. Kind 'B' costs money times rate, 10,000 * 50 =
// 500,000, and the larger case reaches 100,000,000,000, far past 32 bits. An unknown kind costs 0.
TEST(RecipeCheck, PricesByKindAndAPerPercentPriceInSixtyFourBits) {
  const std::vector<SlotItem> box{item(0, 14, 13)};
  struct Case {
    std::uint8_t kind;
    std::int32_t money;
    std::int64_t price;
  };
  for (const auto c : {Case{'A', 5000, 5000}, Case{'C', 7000, 7000}, Case{'B', 10000, 500000},
                       Case{'B', 2'000'000'000, 100'000'000'000}, Case{'Z', 5000, 0}}) {
    MixRecipe m = recipe({rule(code(14, 13), 1, 1)});
    m.money_kind = c.kind;
    m.money = c.money;
    const std::vector<MixRecipe> list{m};
    EXPECT_EQ(check_recipe(list, box, table()).money, c.price) << c.kind << " " << c.money;
  }
}

// With an empty box, a recipe with rules is shown but not matched, and `remaining` holds each
// rule's upper count, even for the second rule, whose lower count is 0. A recipe without rules
// matches an empty box, the first such one wins with 45 over 99, and then nothing is shown.
TEST(RecipeCheck, AnEmptyBox) {
  const auto with_rules = recipe({rule(code(14, 13), 1, 5), rule(code(14, 14), 0, 3)});
  const auto without = recipe({}, 45);
  {
    const std::vector<MixRecipe> one{with_rules};
    const auto c = check_recipe(one, {}, table());
    EXPECT_TRUE(c.box_empty);
    EXPECT_FALSE(c.matched);
    ASSERT_TRUE(c.shown);
    EXPECT_EQ(c.shown_index, 0u);
    EXPECT_EQ(c.remaining, (std::array<std::int32_t, 8>{5, 3, 0, 0, 0, 0, 0, 0}));
  }
  {
    const std::vector<MixRecipe> three{with_rules, without, recipe({}, 99)};
    const auto c = check_recipe(three, {}, table());
    ASSERT_TRUE(c.matched);
    EXPECT_EQ(c.matched_index, 1u);
    EXPECT_EQ(c.rate, 45);
    EXPECT_FALSE(c.shown);
  }
  EXPECT_EQ(check_recipe({}, {}, table()), MixCheck{});
}

// The match and the shown recipe are chosen separately, so recipe 2 can match while recipe 0 is
// described. Its one rule takes up to five and the box holds two fitting items, which leaves 3.
TEST(RecipeCheck, TheDescribedRecipeIsTheBestScoreAndTheMatchWinsATie) {
  const std::vector<SlotItem> box{item(0, 14, 13), item(1, 14, 14)};
  const IngredientRule either{code(14, 13), code(14, 14), 0, 255, 0, 255, 0, 255, 5, 5, 0};
  const auto pair = recipe({rule(code(14, 13), 1, 1), rule(code(14, 14), 1, 1)});  // scores 10 + 5
  // Recipe 0 scores 10 + 10 (both items fit its first rule) but wants five.
  const std::vector<MixRecipe> higher{recipe({either}), recipe({rule(code(14, 22), 1, 1)}), pair};
  auto c = check_recipe(higher, box, table());
  ASSERT_TRUE(c.matched);
  EXPECT_EQ(c.matched_index, 2u);
  ASSERT_TRUE(c.shown);
  EXPECT_EQ(c.shown_index, 0u);
  EXPECT_EQ(c.remaining, (std::array<std::int32_t, 8>{3, 0, 0, 0, 0, 0, 0, 0}));

  // Here recipe 0 scores as much as the pair and stands earlier, yet the match is shown, so list
  // order does not settle this tie.
  const std::vector<MixRecipe> tie{recipe({rule(code(14, 13), 5, 5), rule(code(14, 14), 5, 5)}), pair};
  c = check_recipe(tie, box, table());
  EXPECT_EQ(c.matched_index, 1u);
  EXPECT_EQ(c.shown_index, 1u);
  EXPECT_EQ(c.remaining, (std::array<std::int32_t, 8>{0, 0, 0, 0, 0, 0, 0, 0}));
}

// The sword fits no rule in either recipe. That alone keeps recipe 0 from being shown, though its
// 14-13 is in the box.
TEST(RecipeCheck, LeftoverItemsGiveNoScoreAndNothingIsShown) {
  const std::vector<SlotItem> box{item(0, 14, 13), item(1, 0, 1)};
  const std::vector<MixRecipe> list{recipe({rule(code(14, 13), 1, 1)}), recipe({rule(code(14, 14), 1, 1)})};
  const auto c = check_recipe(list, box, table());
  EXPECT_FALSE(c.matched);
  EXPECT_FALSE(c.shown);
}

}  // namespace
}  // namespace zarn_3d::mix::check
