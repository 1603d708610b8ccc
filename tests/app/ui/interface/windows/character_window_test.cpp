/*
 * Checks the numbers and the buttons of the character window. A small item table, worn items and a
 * hero's stats go into the totals, which add what each item contributes, reduced by its wear, to
 * values that depend on the class. Further tests press the add-point buttons through the interface
 * and read the action that comes back. The last one draws the window with numbered pictures and
 * counts the quads of each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items/stats.hpp>
#include <zarn_3d/app/ui/interface/windows/character_window.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

#include <kit/fonts.hpp>
#include <kit/quads.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface {
namespace {

using item_kit::at;
using item_kit::code;

// 0-1 a 10~20 sword and 0-2 a 4~6 dagger, both of durability 20; 4-8 a
// 5~7 crossbow and 4-0 a 5~7 bow; 6-0 a shield of defence 5, rate 4; 8-0
// an armour of defence 10.
items::ItemTable table() {
  const auto weapon = [](std::uint8_t lo, std::uint8_t hi) {
    return test::ItemRow{}.u8(items::stats_row::damage_min, lo).u8(items::stats_row::damage_max, hi).durability(20);
  };
  return test::item_table_of({
      {code(0, 1), weapon(10, 20)},
      {code(0, 2), weapon(4, 6)},
      {code(4, 8), weapon(5, 7)},
      {code(4, 0), weapon(5, 7)},
      {code(6, 0), test::ItemRow{}.u8(items::stats_row::defence, 5).u8(items::stats_row::defence_rate, 4).durability(20)},
      {code(8, 0), test::ItemRow{}.u8(items::stats_row::defence, 10).durability(20)},
  });
}

// The default durability of 20 equals the table's, so an item is unworn unless a case says
// otherwise.
SlotItem worn(std::uint8_t slot, std::uint8_t g, std::uint8_t i, std::uint8_t durability = 20) {
  return at(slot, item_kit::item(g, i, 0, 0, 0, durability));
}

HudStatus hero(std::uint8_t cls, std::uint16_t str, std::uint16_t agi, std::uint16_t ene = 0) {
  HudStatus h;
  h.hero_class = cls;
  h.strength = str;
  h.agility = agi;
  h.energy = ene;
  h.level = 50;
  return h;
}

// The damage and wizardry pairs hold a minimum and a maximum. All values are 16 bits wide, which
// the case with the highest stats depends on.
struct TotalsCase {
  const char* what;
  HudStatus hud;
  std::vector<SlotItem> worn;
  std::array<std::uint16_t, 2> damage;
  std::array<std::uint16_t, 2> defence;  // defence, rate
  std::array<std::uint16_t, 2> wizardry;
};

TEST(CharacterTotals, ClassFormulasWearAndHands) {
  const auto items = table();
  // Results are whole numbers, rounded down. For class 1 with strength 100 and agility 40, damage
  // is 100 / 6 = 16 to 100 / 4 = 25 and defence 40 / 3 = 13. With two one-hand weapons each hand
  // counts 55 percent: 26 gives 14 and 20 gives 11, in total 25. At the highest stats the sum
  // 65535 + 65535 no longer fits 16 bits, so it has to be formed in a wider type before 131070 / 7
  // = 18724.
  const std::vector<TotalsCase> cases{
      {"empty hands", hero(1, 100, 40), {}, {16, 25}, {13, 13}, {0, 0}},
      {"a sword", hero(1, 100, 40), {worn(0, 0, 1)}, {26, 45}, {13, 13}, {0, 0}},
      // 2 of 20 left: lost 0.9, half of each value taken.
      {"a worn sword", hero(1, 100, 40), {worn(0, 0, 1, 2)}, {21, 35}, {13, 13}, {0, 0}},
      {"a broken sword", hero(1, 100, 40), {worn(0, 0, 1, 0)}, {16, 25}, {13, 13}, {0, 0}},
      // main 26~45, second 20~31: 14 + 11 ~ 24 + 17.
      {"two one-handers", hero(1, 100, 40), {worn(0, 0, 1), worn(1, 0, 2)}, {25, 41}, {13, 13}, {0, 0}},
      // The archer's 12~22 with the crossbow's 5~7 in the main pair.
      {"a crossbow", hero(1, 100, 40), {worn(0, 4, 8)}, {17, 29}, {13, 13}, {0, 0}},
      {"a bow, second pair", hero(0, 100, 40), {worn(1, 4, 0)}, {17, 29}, {10, 13}, {0, 0}},
      {"class 2", hero(2, 30, 60), {}, {12, 22}, {6, 15}, {0, 0}},
      {"class 3 wizardry", hero(3, 0, 0, 100), {}, {8, 12}, {0, 0}, {11, 25}},
      {"a shield", hero(1, 100, 40), {worn(1, 6, 0)}, {16, 25}, {18, 17}, {0, 0}},
      {"a broken armour", hero(1, 100, 40), {worn(3, 8, 0, 0)}, {16, 25}, {13, 13}, {0, 0}},
      {"an armour", hero(4, 70, 70), {worn(3, 8, 0)}, {10, 14}, {20, 10}, {0, 0}},
      {"stats at their top", hero(2, 65535, 65535, 65535), {}, {18724, 32767}, {6553, 16383}, {7281, 16383}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto t = character_totals(items, c.hud, c.worn);
    EXPECT_EQ((std::array{t.damage_min, t.damage_max}), c.damage);
    EXPECT_EQ((std::array{t.defence, t.defence_rate}), c.defence);
    EXPECT_EQ((std::array{t.wizardry_min, t.wizardry_max}), c.wizardry);
  }
}

// The value drops in steps by the share of durability lost. Of 31, 16 left is a loss of 0.48 and
// takes nothing, 15 left is 0.52 and gives 80, 9 left is 0.71 and gives 70, and 6 left is 0.81 and
// gives 50. Zero durability still gives 50 here; leaving out a broken item is up to
// character_totals.
TEST(CharacterTotals, WearFactorSteps) {
  // base 10, level 5 (+6), excellent (+15): a maximum of 31.
  struct Case {
    std::uint8_t durability;
    std::uint32_t left_of_100;
  };
  for (const auto& [d, left] : std::vector<Case>{{31, 100}, {16, 100}, {15, 80}, {9, 70}, {6, 50}, {0, 50}}) {
    SCOPED_TRACE(d);
    EXPECT_EQ(worn_value(100, d, 10, 5, true, false), left);
  }
  // A set item adds 20 instead of 15; no maximum at all takes nothing.
  EXPECT_EQ(worn_value(100, 10, 10, 0, true, true), 80);
  EXPECT_EQ(worn_value(100, 1, 4, 0, false, false), 70);
  // With a maximum of zero no share can be formed, so the value must come back whole instead of
  // being divided by zero.
  EXPECT_EQ(worn_value(100, 0, 0, 0, false, false), 100);
}

TEST(CharacterWindow, ClassTitles) {
  // The arguments are the class and its stage. Stage 3 has titles of its own, and class 9, which
  // no other test here uses, falls back to the title of class 4.
  EXPECT_EQ(class_title_text(1, 3), 1668u);
  EXPECT_EQ(class_title_text(0, 3), 1669u);
  EXPECT_EQ(class_title_text(1, 2), 26u);
  EXPECT_EQ(class_title_text(3, 2), 23u);
  EXPECT_EQ(class_title_text(4, 1), 24u);
  EXPECT_EQ(class_title_text(9, 0), 24u);
}

// A press on an add-point button of the open window spends a point on its
// row's stat; class 4 has a fifth row for command, and without points to
// spend the buttons take nothing.
TEST(CharacterWindow, APressOnAPlusButtonAddsThatRowsPoint) {
  struct Case {
    const char* what;
    std::uint8_t hero_class;
    std::uint16_t points;
    std::array<float, 2> mouse;
    InterfaceAction action;
  };
  // The action carries the row number, counted from 0 for strength to 4 for command. The same
  // point at y 360 is tried for class 1 and class 4, so the class alone decides whether the fifth
  // row exists. The points at x 574 and 599 lie just outside and on the last column of the
  // buttons.
  const Case cases[] = {
      {"strength", 1, 3, {580, 120}, InterfaceAction::make(action::add_point, 0)},
      {"energy, the button's far corner", 1, 3, {599, 319}, InterfaceAction::make(action::add_point, 3)},
      {"command, not for class 1", 1, 3, {580, 360}, no_action},
      {"command for class 4", 4, 3, {580, 360}, InterfaceAction::make(action::add_point, 4)},
      {"left of the buttons", 1, 3, {574, 120}, no_action},
      {"no points to spend", 1, 0, {580, 120}, no_action},
  };
  for (const auto& c : cases) {
    // A new interface for each case keeps the press of one from affecting the next.
    Interface ui;
    ui.flags.character = 1;
    auto h = hero(c.hero_class, 10, 10);
    h.points = c.points;
    FrameInput in;
    in.mouse = c.mouse;
    in.left_down = in.left_pressed = true;
    EXPECT_EQ(ui.click(in, {640, 480}, {}, items::ItemTable{}, h, {}), c.action) << c.what;
  }
}

// Stand-in pictures: which quads a draw made is read back by texture id.
texture::TextureInfo picture(gfx::TextureId id) { return {id, 64, 64, 64, 64, false}; }

TEST(CharacterWindow, ClassFourShowsSixBoxesAndFivePlusButtons) {
  ZARN_NEED_CJK_FONT(path);
  auto fonts = test::fonts_without_gl(path);
  // The table must reach past the highest text number the window asks for, which includes titles
  // up to 1669. Entries left empty are enough, because the test counts pictures and not words.
  std::vector<std::string> t(1700);
  t[216] = "魔攻 %d~%d";
  t[1170] = "统率 %d";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  const auto texts = text_table::load_text_table(files);
  // The ids tell the quads apart afterwards: 12 is counted as the boxes, 13 as the free plus
  // buttons and 14 as the pressed one.
  const LevelSet level{picture(11), picture(12), picture(13), picture(14)};
  const auto count = [](const gfx::DrawList& l, gfx::TextureId id) {
    const auto q = test::list_quads(l);
    return std::ranges::count_if(q, [&](const test::Quad& x) { return x.texture == id; });
  };
  for (const std::uint8_t cls : {1, 4}) {
    SCOPED_TRACE(int{cls});
    auto h = hero(cls, 10, 10);
    h.points = 2;
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    // The mouse held on the first plus button shows it pressed.
    CharacterWindow::draw(list, fonts, texts,
                          {picture(9), picture(10), &level, &h, {}, "勇者", {580, 120}, true, 0});
    EXPECT_EQ(count(list, 12), cls == 4 ? 6 : 5);
    // A pressed button is drawn with picture 14 instead of 13, so both have to be added to get the
    // number of buttons. With the mouse held on the first one, exactly one of them is 14.
    EXPECT_EQ(count(list, 13) + count(list, 14), cls == 4 ? 5 : 4);
    EXPECT_EQ(count(list, 14), 1);
    EXPECT_EQ(count(list, 11), 1);
  }
}

}  // namespace
}  // namespace zarn_3d::ui::interface
