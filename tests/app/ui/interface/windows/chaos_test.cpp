/*
 * Drives the chaos dialog the way a player does: a box of items is checked against the demo
 * recipes, a click on the mix button runs the refusals in order, a confirmation follows, and its
 * OK yields the action with the mix code. Clicks pass through the interface, which owns the
 * dialog, the carried item, the money, the messages and the sounds. The box is rechecked when a
 * different list arrives, so recipe changes in a test have to come before that refresh to count in
 * the price. The remaining tests call the drawing and text functions directly and read back quads
 * or strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zarn_3d/app/ui/interface/windows/chaos.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

#include <kit/fonts.hpp>
#include <kit/mix_windows.hpp>
#include <kit/mouse.hpp>
#include <kit/quads.hpp>

namespace zarn_3d::ui::interface {
namespace {

using chaos::ChaosWindow;
using draw::Color;
using test::mix_code;
using zarn_client::SlotItem;

constexpr std::array<float, 2> screen{640, 480};

// Built on first use and then shared by all tests in the file, which is why it is handed out as
// const.
const text_table::TextTable& texts() {
  static const text_table::TextTable t = test::mix_window_text_table();
  return t;
}
const items::ItemTable& table() {
  static const items::ItemTable t = test::item_table_of(test::mix_item_rows());
  return t;
}

// Durability comes before option here but last in item_data, so a caller that needs an option must
// pass the durability too.
SlotItem item(std::uint8_t slot, std::uint8_t g, std::uint8_t i, std::uint8_t durability = 1, std::uint8_t option = 0) {
  return {slot, test::item_data(g, i, option, 0, 0, durability)};
}

using test::press;

// An interface with the chaos dialog open on kind 0 (menu closed) over the
// demo recipes, and a box of one 12-15 and ten 14-13 (the refining).
struct Chaos {
  Interface ui;
  std::vector<SlotItem> inventory;
  HudStatus hud;

  // The defaults pass every check of the mix button: 10,000,000 covers the price of 520,000, level
  // 100 is above the required 10, and the bag is empty. A test then spoils just the condition it
  // is about.
  explicit Chaos(bool refining_box = true) {
    ui.textures.chaos.recipes = test::demo_mix_recipes();
    ui.open_chaos(9, ui.empty_chaos_check(table()));
    window().menu_open = false;
    hud.level = 100;
    ui.hero_money = 10'000'000;
    if (refining_box) {
      std::vector<SlotItem> box{item(0, 12, 15)};
      for (std::uint8_t s = 1; s <= 10; ++s) box.push_back(item(s, 14, 13));
      // Handing the box over through refresh_box, rather than filling the window directly, is what
      // runs the recipe check that the mix button relies on.
      ui.refresh_box(box, table());
    }
    // Drops whatever was queued during setup, so that a test can compare the whole list with the
    // sounds of its own clicks.
    ui.sounds.clear();
  }
  // std::get throws if the dialog holds anything else, so this must not be called once the chaos
  // dialog is closed. The reference points into the dialog itself and ends with it.
  ChaosWindow& window() { return std::get<ChaosWindow>(ui.dialog); }
  InterfaceAction click(float x, float y) {
    return ui.click(press(x, y), screen, inventory, table(), hud, texts());
  }
};

TEST(ChaosMenu, RowsLieTenUnitsAboveTheirButtons) {
  Chaos c;
  auto& w = c.window();
  w.menu_open = true;
  // Between two rows nothing is chosen and the menu stays open; the click at y 125 below picks
  // kind 0 and closes it.
  EXPECT_EQ(c.click(300, 160), no_action);
  EXPECT_TRUE(w.menu_open);
  EXPECT_EQ(c.click(300, 125), no_action);
  EXPECT_FALSE(w.menu_open);
  EXPECT_EQ(w.kind, 0u);
  EXPECT_TRUE(w.check.matched);

  // Kind 1 checks the same box against its own recipes.
  w.menu_open = true;
  c.click(300, 210);
  EXPECT_EQ(w.kind, 1u);
  EXPECT_FALSE(w.check.matched);

  // While the menu is up the box takes nothing, but the bag still does.
  w.menu_open = true;
  c.inventory = {item(12, 14, 14)};
  EXPECT_EQ(c.click(440, 120), no_action);  // on the box, beside the menu
  EXPECT_FALSE(c.ui.carry.carrying());
  // Bag cells begin at x 450 + 15 and y 200, so ten units further in is the first cell. That cell
  // is slot 12, where the item was put.
  c.click(450 + 15 + 10, 200 + 10);
  EXPECT_TRUE(c.ui.carry.carrying());
  EXPECT_TRUE(w.menu_open);
}

TEST(ChaosMix, RefusalsComeInOrderAndOnlyThePriceIsSilent) {
  struct Case {
    const char* what;
    std::uint32_t money;
    std::uint16_t level;
    bool full_bag;
    bool empty_box;
    std::string refusal;
    bool sound;
  };
  // The refining costs its rate (52 % for ten 14-13 and a 12-15 worth
  // 1,040,000) times 10,000: 520,000.
  const std::vector<Case> cases{
      {"price, before everything", 519'999, 1, true, false, "金币不足, 不能合成", false},
      {"no match", 0, 1, true, true, "不能合成: 材料不对", true},
      {"level", 520'000, 9, true, false, "宝石精炼 需要等级 10", true},
      {"no room", 520'000, 10, true, false, "背包没有空位", true},
  };
  for (const auto& k : cases) {
    Chaos c(!k.empty_box);
    c.ui.hero_money = k.money;
    c.hud.level = k.level;
    if (k.full_bag)
      for (std::uint8_t s = 12; s <= 75; ++s) c.inventory.push_back(item(s, 14, 14));
    EXPECT_EQ(c.window().check.money, k.empty_box ? 0 : 520'000) << k.what;
    EXPECT_EQ(c.click(350, 390), no_action) << k.what;
    EXPECT_EQ(c.ui.message_queue, (std::vector<QueuedMessage>{{k.refusal, 2}})) << k.what;
    EXPECT_EQ(c.ui.sounds, k.sound ? std::vector<std::uint32_t>{25} : std::vector<std::uint32_t>{}) << k.what;
    EXPECT_FALSE(c.window().confirm_open) << k.what;
  }
}

TEST(ChaosMix, AHeroOfExactlyTheLevelGetsTheConfirmationAndOkSendsTheMixCode) {
  Chaos c;
  c.ui.hero_money = 520'000;
  c.hud.level = 10;
  // The click on the mix button sends nothing yet: it opens the confirmation, and the action comes
  // from OK alone. Money and level are exactly at their limits, so both comparisons must accept
  // equality.
  EXPECT_EQ(c.click(350, 390), no_action);
  ASSERT_TRUE(c.window().confirm_open);
  EXPECT_TRUE(c.ui.message_queue.empty());
  const auto box = chaos::recipe_box(c.window(), c.ui.textures.chaos.recipes, texts());
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(box[0].text, "宝石精炼");
  EXPECT_EQ(box[1].text, "确定合成吗?");

  // Off the buttons' row nothing happens and nothing else is clicked.
  EXPECT_EQ(c.click(250, 189), no_action);
  EXPECT_TRUE(c.window().confirm_open);
  // OK closes the confirmation and marks the mix as running in the same click. That mark is what
  // keeps the next press of the mix button from opening a second confirmation.
  EXPECT_EQ(c.click(250, 200), InterfaceAction::make(action::mix, 1));
  EXPECT_FALSE(c.window().confirm_open);
  EXPECT_EQ(c.window().running, 1);
  // Running: the button no longer answers.
  c.ui.sounds.clear();
  EXPECT_EQ(c.click(350, 390), no_action);
  EXPECT_FALSE(c.window().confirm_open);
}

TEST(ChaosMix, CancelAndACarriedItemOpenNothingToSend) {
  Chaos c;
  c.click(350, 390);
  ASSERT_TRUE(c.window().confirm_open);
  // Cancel shares the row of OK, further right at x 350 instead of 250.
  EXPECT_EQ(c.click(350, 200), no_action);
  EXPECT_FALSE(c.window().confirm_open);
  EXPECT_EQ(c.window().running, 0);

  // All checks pass with an item in the hand, but no box opens.
  c.inventory = {item(20, 14, 14)};
  c.ui.flags.inventory = 1;
  // The item stays in the inventory list while it is carried; taking it only records where it came
  // from.
  c.ui.carry.take(carry::source::inventory, c.inventory[0]);
  c.click(350, 390);
  EXPECT_FALSE(c.window().confirm_open);
  EXPECT_TRUE(c.ui.message_queue.empty());
}

TEST(ChaosMix, APriceTheHeroCannotPayOrBelowZeroIsRefused) {
  struct Case {
    std::uint8_t kind;
    std::int32_t money;
  };
  // A per-percent price of the largest amount is no longer wrapped into a
  // small or negative number; a negative fixed price is never affordable.
  for (const auto& k : {Case{'B', 2'147'483'647}, Case{'A', -5}}) {
    Chaos c;
    auto& recipe = c.ui.textures.chaos.recipes.kinds[0][0];
    recipe.money_kind = k.kind;
    recipe.money = k.money;
    c.window().box.clear();
    // The new list differs from the old box, so it is rechecked and the changed price takes
    // effect. An equal list would have kept the earlier check.
    c.ui.refresh_box(std::vector<SlotItem>{item(0, 12, 15), item(1, 14, 13)}, table());
    c.ui.hero_money = 4'294'967'295u;
    c.click(350, 390);
    EXPECT_EQ(c.ui.message_queue, (std::vector<QueuedMessage>{{"金币不足, 不能合成", 2}})) << k.money;
  }
}

TEST(ChaosMix, ARecipeWhoseCodeCannotBeSentIsRefusedLikeNoMatch) {
  Chaos c;
  // 300 does not fit in one byte. The box was matched before this change, so the refusal shows
  // that the code is looked at again when the button is pressed.
  c.ui.textures.chaos.recipes.kinds[0][0].mix_code = 300;
  c.click(350, 390);
  EXPECT_EQ(c.ui.message_queue, (std::vector<QueuedMessage>{{"不能合成: 材料不对", 2}}));
  EXPECT_FALSE(c.window().confirm_open);
  // And an OK of a box opened before the code changed sends nothing.
  c.window().confirm_open = true;
  EXPECT_EQ(c.click(250, 200), no_action);
  EXPECT_EQ(c.window().running, 0);
}

TEST(ChaosBox, ADropFromTheBagIsAPutAndOffTheWindowTheClickGoesOn) {
  Chaos c(false);
  c.inventory = {item(12, 14, 13)};
  c.ui.flags.inventory = 1;
  c.ui.carry.take(carry::source::inventory, c.inventory[0]);
  // Onto cell (2, 1) of the box.
  EXPECT_EQ(c.click(275 + 45, 110 + 25), InterfaceAction::make(action::chaos_put, 12, 10));
  // The item stays shown in the hand until the box holds it.
  EXPECT_EQ(c.ui.carry.source, carry::source::inventory);
  EXPECT_EQ(c.ui.carry_check, carry_check::pending);

  // While a mix runs a carried item cannot go in.
  Chaos r(false);
  r.inventory = c.inventory;
  r.ui.flags.inventory = 1;
  r.window().running = 1;
  r.ui.carry.take(carry::source::inventory, r.inventory[0]);
  EXPECT_EQ(r.click(320, 135), no_action);

  const ChaosWindow w;
  carry::Carry none;
  // The three points lie just left, just right and just below the window. They all give 254, the
  // value for a click that the window does not take and that may go on to whatever lies there.
  EXPECT_EQ(w.click_box(259, 100, none, table()), 254u);
  EXPECT_EQ(w.click_box(450, 100, none, table()), 254u);
  EXPECT_EQ(w.click_box(300, 433, none, table()), 254u);
}

TEST(ChaosRefresh, AnEqualListKeepsTheCheckAndNoListClosesTheDialog) {
  Chaos c;
  auto& w = c.window();
  // No real check gives this rate, so finding it again after the refresh proves that the check was
  // not run.
  w.check.rate = -77;  // a marker: an equal list must not recheck
  // A copy is needed, since the refresh may replace the list inside the window while it is being
  // compared.
  const auto same = w.box;
  c.ui.refresh_box(same, table());
  EXPECT_EQ(c.window().check.rate, -77);
  auto fewer = same;
  fewer.pop_back();
  c.ui.refresh_box(fewer, table());
  // Each 14-13 adds 100,000 and the 12-15 adds 40,000, so one jewel fewer lowers the rate from 52
  // to 47.
  EXPECT_EQ(c.window().check.rate, 47);  // nine 14-13 and the 12-15: 940000 / 20000

  // The box is gone: an item carried from it goes, one from the bag stays.
  c.ui.carry.take(carry::source::chaos, fewer[0]);
  // This closes the dialog, and with it goes the object that w refers to; neither w nor c.window()
  // may be used from here on.
  c.ui.refresh_box(std::nullopt, table());
  EXPECT_EQ(kind_value(c.ui.dialog), -1);
  EXPECT_FALSE(c.ui.carry.carrying());
  EXPECT_EQ(c.ui.flags.beside, 0);

  Chaos d;
  // The carried item's source decides its fate. This one belongs to the bag, which is still there
  // after the box is gone.
  d.ui.carry.take(carry::source::inventory, item(20, 14, 14));
  d.ui.refresh_box(std::nullopt, table());
  EXPECT_TRUE(d.ui.carry.carrying());
}

texture::TextureInfo fake_texture(gfx::TextureId id) { return {id, 32, 32, 32, 32, false}; }

TEST(ChaosSparkles, FiveDrawsAndFourQuadsARecordWhileRunningUpToFifty) {
  chaos::ChaosResources res;
  res.shiny01 = fake_texture(11);
  res.shiny02 = fake_texture(12);
  res.flare01 = fake_texture(13);
  ChaosWindow w;
  w.box = {item(0, 14, 13), item(9, 14, 14)};
  // The two records in the box give 2 * 4 = 8 quads. The run counter is tested at both ends: 0
  // draws nothing, 50 still sparkles and 51 no longer does.
  for (const auto& [running, quads] : {std::pair{0, 0}, std::pair{1, 8}, std::pair{50, 8}, std::pair{51, 0}}) {
    w.running = static_cast<std::uint8_t>(running);
    SceneRandom random, expected;
    gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
    chaos::draw_sparkles(w, list, res, random, 1234.5f);
    const auto drawn = test::list_quads(list);
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(quads)) << running;
    // Both generators start alike, so they compare equal only if the drawing took the same count
    // of numbers: five for each of the two records, or none at all when nothing is drawn. An extra
    // draw would shift the sequence for whatever uses the generator next.
    for (int k = 0; k < (quads ? 10 : 0); ++k) expected.next();
    EXPECT_EQ(random, expected) << running;
  }
  // Without a texture its quads are left out but the draws still happen.
  res.shiny01.reset();
  w.running = 1;
  SceneRandom random;
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  chaos::draw_sparkles(w, list, res, random, 0);
  // Half of the eight quads remain, so two of the four in each record use this texture.
  EXPECT_EQ(test::list_quads(list).size(), 4u);
}

TEST(ChaosBody, AfterTheAnswerOnlyTheTitleIsDrawn) {
  text::Fonts fonts({}, {1, 2}, 1);
  chaos::ChaosResources res;
  res.mix_button1 = fake_texture(21);
  res.recipes = test::demo_mix_recipes();
  // The mix button is the one picture supplied, so a quad with id 21 shows that the body below the
  // title was drawn. Values 0 and 1 keep the body, while 2 and 255 leave it out.
  const auto button_drawn = [&](std::uint8_t running) {
    ChaosWindow w;
    w.running = running;
    gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
    chaos::draw(w, list, fonts, texts(), res, {}, {}, table(), {});
    return std::ranges::any_of(test::list_quads(list), [](const test::Quad& q) { return q.texture == 21; });
  };
  EXPECT_TRUE(button_drawn(0));
  EXPECT_TRUE(button_drawn(1));
  EXPECT_FALSE(button_drawn(2));
  EXPECT_FALSE(button_drawn(255));
}

TEST(ChaosTexts, RangesAndRecipeNames) {
  struct Case {
    std::int32_t lo, hi;
    std::optional<std::string> text;
  };
  // The bounds 0 and 255 stand for open ends. Both open gives no text at all, one open gives "or
  // below" or "or above", and equal bounds are written as a single number.
  for (const auto& c : std::vector<Case>{{0, 255, std::nullopt},
                                         {7, 7, "+7级"},
                                         {4, 9, "+4~9级"},
                                         {0, 9, "+9级 以下"},
                                         {4, 255, "+4级 以上"}})
    EXPECT_EQ(chaos::range_text(c.lo, c.hi, "+", "级", " ", texts()), c.text) << c.lo << ".." << c.hi;

  mix::MixRecipe m;
  // A zero ends the list, so text 7 is not reached. A negative number does not end it: it reads
  // text 0, which leaves the leading space in the last case.
  m.name_texts = {2360, 0, 7};
  EXPECT_EQ(chaos::recipe_name(m, texts()), "宝石精炼");
  m.name_texts = {2360, 2361, 0};
  EXPECT_EQ(chaos::recipe_name(m, texts()), "宝石精炼 武器强化");
  m.name_texts = {-4, 2361, 2362};
  EXPECT_EQ(chaos::recipe_name(m, texts()), " 武器强化 翅膀合成");  // text 0 is empty here
}

TEST(ChaosTexts, IngredientLines) {
  struct Case {
    const char* what;
    mix::IngredientRule rule;
    std::string line;
  };
  // A rule written out in braces holds the first and last item code, then pairs of bounds for
  // level, option, durability and count, and last the required properties. Bounds of 0 to 255 add
  // nothing to the line; durability shows up as the stack size, as in 3, 3 giving "(3)".
  const std::vector<Case> cases{
      {"a single jewel with its count", test::mix_rule(mix_code(14, 13), 1, 10), "蓝宝石 1~10个"},
      {"an optional one", test::mix_rule(mix_code(14, 13), 0, 255), "蓝宝石 (可选)"},
      {"from one up", test::mix_rule(mix_code(14, 13), 1, 255), "蓝宝石 1个 以上"},
      {"a stack of a size", {mix_code(14, 53), mix_code(14, 53), 0, 255, 0, 255, 3, 3, 1, 1, 0}, "黄玉(3) 1个"},
      {"weapons of a level", {0, 3071, 9, 9, 0, 255, 0, 255, 1, 1, 0}, "武器 +9 1个"},
      {"excellent equipment", {0, 6143, 4, 15, 0, 255, 0, 255, 1, 1, mix::required::excellent},
       "卓越的 装备 +4~15 1个"},
      {"set items and a property no item has", {0, 7167, 0, 255, 1, 3, 0, 255, 1, 1, mix::required::set_item | mix::required::never},
       "强化 套装 装备 +1~3追加 1个"},
      {"a range without a category keeps the name, less its +", {mix_code(0, 1), mix_code(0, 2), 5, 5, 0, 255, 0, 255, 2, 2, 0},
       "练习剑 +5 2个"},
      {"a negative item number names nothing", {-1, -1, 0, 255, 0, 255, 0, 255, 1, 1, 0}, " 1个"},
  };
  for (const auto& c : cases) EXPECT_EQ(chaos::ingredient_line(c.rule, table(), texts()), c.line) << c.what;
}

TEST(ChaosTexts, APlusSuffixIsCutOnACharacterBoundary) {
  struct Case {
    std::string name, cut;
  };
  // The cut takes the plus, everything after it and one whole character before it, which is
  // normally the space. Without a space a letter goes instead: "长剑+13" loses the three bytes of
  // its second character, not just one of them. A name without a plus stays as it is.
  for (const auto& c : std::vector<Case>{{"Sword +13", "Sword"},
                                         {"Sword +9", "Sword"},
                                         {"Sword +", "Sword"},
                                         {"Sword", "Sword"},
                                         {"长剑+13", "长"},
                                         {"剑+9", ""},
                                         {"+9", ""}})
    EXPECT_EQ(chaos::cut_plus_suffix(c.name), c.cut) << c.name;
}

TEST(ChaosTexts, LinesSplitBeforeTheFirstCharacterPastTheWidth) {
  ZARN_NEED_CJK_FONT(path);
  auto fonts = test::fonts_without_gl(path);
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
  const std::string text = "卓越的 装备 +4~15 1个 以上 可选 很长的一行";
  const auto [first, rest] = chaos::split_at_width(fonts, list, text, 60);
  ASSERT_TRUE(rest);
  // Joining the parts must give the text back, so the space at the split is kept too and not
  // swallowed.
  EXPECT_EQ(first + *rest, text);
  const float size = 13;
  // Widths are measured for the 800 wide target but the limit is in units of 640, hence the factor
  // 640 / 800.
  EXPECT_LE(fonts.text_width(first, size) * 640 / 800, 60.0f);
  // The length in bytes of the first character left over: one for ASCII, three for the Chinese
  // characters in this text. Adding it to the first part must break the limit, which shows that
  // the split was not made too early.
  const std::size_t next = static_cast<unsigned char>((*rest)[0]) < 0x80 ? 1 : 3;
  EXPECT_GT(fonts.text_width(text.substr(0, first.size() + next), size) * 640 / 800, 60.0f);
  // The first character always stays, however narrow the limit.
  const auto [one, tail] = chaos::split_at_width(fonts, list, "卓越", 1);
  EXPECT_EQ(one, "卓");
  EXPECT_EQ(tail, "越");
  EXPECT_EQ(chaos::split_at_width(fonts, list, "ok", 150).second, std::nullopt);
}

TEST(ChaosTexts, IngredientColours) {
  const Color red{1, 0.196f, 0.078f, 1}, blue{0.8235f, 0.902f, 1, 1}, yellow{1, 1, 0.188f, 1};
  mix::check::MixCheck check;
  check.box_empty = false;
  const auto rule = [](std::int32_t lo, std::int32_t hi) { return test::mix_rule(1, lo, hi); };
  struct Case {
    mix::IngredientRule rule;
    std::int32_t remaining;
    Color colour;
  };
  // Colour depends on the rule's bounds as well as on what remains. An untouched required
  // ingredient, 5 of 5 remaining, is red, while the same count is blue for an optional one. With 2
  // remaining, a minimum of 1 gives yellow and a minimum of 2 gives blue, and a negative remainder
  // is accepted.
  for (const auto& c : std::vector<Case>{{rule(1, 5), 5, red},
                                         {rule(0, 5), 5, blue},
                                         {rule(1, 5), 0, yellow},
                                         {rule(1, 5), 2, yellow},
                                         {rule(2, 5), 2, blue},
                                         {rule(2, 5), -3, blue}}) {
    check.remaining[0] = c.remaining;
    EXPECT_EQ(chaos::ingredient_colour(c.rule, 0, check), c.colour) << c.rule.count_min << " " << c.remaining;
  }
  // An empty box overrides the counts: a remainder of 0, yellow above, is now red.
  check.box_empty = true;
  check.remaining[0] = 0;
  EXPECT_EQ(chaos::ingredient_colour(rule(1, 5), 0, check), red);
}

}  // namespace
}  // namespace zarn_3d::ui::interface
