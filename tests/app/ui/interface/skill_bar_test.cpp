/*
 * Checks the skill bar from the layout of its icons up to the input of the whole interface. Small
 * skill tables and heroes are built in memory, then passed to the bar's position, hit test,
 * hotkey, restore and drawing functions. Those share one convention: the selection is an index
 * into the hero's skill list, while raven commands are selected by their own number. The popup has
 * to be open before its icons can be hit, and a remembered skill has to be restored before the bar
 * is ready. Drawing is judged by the quads left in a draw list.
 */
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/skill_bar.hpp>

#include <kit/quads.hpp>

namespace zarn_3d::ui::interface::skill_bar {
namespace {

struct Row {
  std::uint8_t kind = 0;
  std::uint16_t required_level = 0;
};
// Rows by skill number; the others stay zero.
skills::SkillTable table(const std::map<std::uint16_t, Row>& rows, std::uint16_t count = 130) {
  // Each skill owns row_size bytes at its number times row_size. The keys of rows must stay below
  // count, since the writes below are not range checked; with the default of 130 the last skill
  // with a row is 129.
  zarn_client::Bytes bytes(std::size_t{count} * skills::row_size, 0);
  for (const auto& [skill, r] : rows) {
    const auto at = std::size_t{skill} * skills::row_size;
    bytes[at + skills::row::kind] = r.kind;
    // The level is stored low byte first: 150 becomes 0x96 followed by 0x00.
    bytes[at + skills::row::required_level] = static_cast<std::uint8_t>(r.required_level);
    bytes[at + skills::row::required_level + 1] = static_cast<std::uint8_t>(r.required_level >> 8);
  }
  return skills::SkillTable(std::move(bytes));
}

// Level 100 matters to the reddening test, where a skill that asks for level 150 must be out of
// reach. Everything not set here keeps the default of HeroSkills.
HeroSkills hero(std::vector<std::uint16_t> skills) {
  HeroSkills h;
  h.skills = std::move(skills);
  h.level = 100;
  h.energy = 1000;
  return h;
}

// Columns are 32 apart, so index 19 lies at 19 * 32 = 608 and index 20 starts the second row at x
// 0. The two row steps differ: the second row is drawn at 370 - 46 = 324 but is hit from 370 - 52
// = 318.
TEST(SkillBarPositions, TwentyFiveSkillsFillARowAndStartASecond) {
  std::vector<std::uint16_t> skills(25);
  std::iota(skills.begin(), skills.end(), std::uint16_t{1});
  const auto t = table({});
  const auto drawn = skill_bar_icon_positions(skills, t, draw_row_step);
  const auto hit = skill_bar_icon_positions(skills, t, hit_row_step);
  ASSERT_EQ(drawn.size(), 25u);
  EXPECT_EQ(drawn[0], (IconPosition{0, 0, 370}));
  EXPECT_EQ(drawn[19], (IconPosition{19, 608, 370}));
  EXPECT_EQ(drawn[20], (IconPosition{20, 0, 324}));
  EXPECT_EQ(hit[24], (IconPosition{24, 128, 318}));

  SkillBar bar;
  bar.popup_open = 1;
  auto h = hero(skills);
  // The hit boxes are 42 tall on the second row's own height.
  EXPECT_EQ(SkillBar::hit_test(bar, 130, 318, h, t), SkillBarHit{hit::Skill{24}});
  EXPECT_EQ(SkillBar::hit_test(bar, 130, 359, h, t), SkillBarHit{hit::Skill{24}});
  // Together with the two checks above this bounds the box to y 318 through 359; one unit higher
  // already misses.
  EXPECT_EQ(SkillBar::hit_test(bar, 130, 317, h, t), SkillBarHit{hit::NoHit{}});
  EXPECT_EQ(SkillBar::hit_test(bar, 639, 370, h, t), SkillBarHit{hit::Skill{19}});
}

TEST(SkillBarPositions, EmptyCommandAndPassiveEntriesAreNotListed) {
  const auto t = table({{5, {1, 0}}, {6, {2, 0}}});
  const std::vector<std::uint16_t> skills{0, 67, 72, 5, 6, 73, 200};
  const auto p = skill_bar_icon_positions(skills, t, draw_row_step);
  // 6 is only unusable, 200 has no row: both listed; 67 to 72 and passive 5 not.
  ASSERT_EQ(p.size(), 3u);
  // The index is the place in the hero's list, not among the icons shown, so the first icon
  // carries 4. Three icons are 96 wide and centred on 640, which puts the first at 320 - 48 = 272.
  EXPECT_EQ(p[0], (IconPosition{4, 272, 370}));
  EXPECT_EQ(p[1].index, 5u);
  EXPECT_EQ(p[2].index, 6u);
}

TEST(SkillBarHotkeys, TheHigherSlotWinsAndCommandSkillsNeverSelect) {
  auto h = hero({10, 20, 68, 30});
  // Position in this array is the digit. Skill 10 sits on 1 and 4 and reports 4, skill 20 sits on
  // 3, and 30 has no key at all.
  h.hotkeys = {0, 10, 0, 20, 10, 68, 0, 0, 0, 0};
  const auto codes = skill_hotkey_codes(h);
  EXPECT_EQ(codes, (std::vector<std::optional<std::uint8_t>>{4, 3, 5, std::nullopt}));
  struct Case {
    std::uint8_t digit;
    std::uint64_t selected;
  };
  // The selection starts at 3, so 3 afterwards means the digit was ignored. Digit 1 holds skill 10
  // but loses to digit 4, digit 5 holds the command skill 68 and digit 9 is empty; digits 4 and 3
  // select the indices 0 and 1.
  for (const auto& c : {Case{4, 0}, Case{1, 3}, Case{3, 1}, Case{5, 3}, Case{9, 3}}) {
    SkillBar bar;
    bar.selected = 3;
    SkillBar::select_by_hotkey(bar, c.digit, h);
    EXPECT_EQ(bar.selected, c.selected) << "digit " << int{c.digit};
  }
}

TEST(SkillBarHotkeys, ShiftPicksARavenCommandWithoutARaven) {
  auto h = hero({10, 20});
  h.can_command = true;
  h.hotkeys[3] = 20;
  const std::vector<std::uint8_t> three{3};
  SkillBar bar;
  // The two flags are shift and Alt, in that order. With shift, digit 3 picks 122, the third of
  // the command numbers that begin at 120, although hotkey 3 holds skill 20.
  bar.digit_keys(three, true, false, h);
  EXPECT_EQ(bar.selected, 122u);
  // The hero has two skills, so 122 cannot be an index; in_hand gives a command number back
  // unchanged instead of looking it up in the list.
  EXPECT_EQ(bar.in_hand(h.skills), 122);
  // Without shift the digit is an ordinary hotkey; with Alt nothing.
  bar.digit_keys(three, false, false, h);
  EXPECT_EQ(bar.selected, 1u);
  // Set back to 0 so that an ignored key can be told from one that selects index 1 again.
  bar.selected = 0;
  bar.digit_keys(three, false, true, h);
  EXPECT_EQ(bar.selected, 0u);
  // A hero who commands no raven gets the hotkey even with shift.
  h.can_command = false;
  bar.digit_keys(three, true, false, h);
  EXPECT_EQ(bar.selected, 1u);
  // The command icons themselves need a raven.
  bar.popup_open = 1;
  const auto t = table({});
  h.has_raven = false;
  EXPECT_EQ(SkillBar::hit_test(bar, 330, 340, h, t), SkillBarHit{hit::NoHit{}});
  h.has_raven = true;
  EXPECT_EQ(SkillBar::hit_test(bar, 330, 340, h, t), SkillBarHit{hit::Command{122}});
}

// An empty skill list outweighs the raven: neither the current slot nor the command icons can be
// hit, and digits leave the selection alone.
TEST(SkillBarHitTest, NoSkillsNoHitAndTheCurrentSlotToggles) {
  const auto t = table({});
  SkillBar bar;
  bar.popup_open = 1;
  HeroSkills none;
  none.has_raven = true;
  EXPECT_EQ(SkillBar::hit_test(bar, 310, 450, none, t), SkillBarHit{hit::NoHit{}});
  EXPECT_EQ(SkillBar::hit_test(bar, 260, 340, none, t), SkillBarHit{hit::NoHit{}});
  bar.digit_keys(std::vector<std::uint8_t>{1, 2}, false, false, none);
  EXPECT_EQ(bar.selected, 0u);

  auto h = hero({10});
  bar.popup_open = 0;
  // The first click hits the slot's top left corner and the second its bottom right one, so the
  // slot spans x 304 to 335 and y 444 to 479. Each hit flips the popup, while a click one unit to
  // the right is not taken.
  EXPECT_TRUE(bar.click(304, 444, h, t));
  EXPECT_EQ(bar.popup_open, 1);
  EXPECT_TRUE(bar.click(335, 479, h, t));
  EXPECT_EQ(bar.popup_open, 0);
  EXPECT_FALSE(bar.click(336, 444, h, t));
}

// An empty list means "not yet", so the request stays pending and the bar is not ready. The first
// list with skills settles it either way: skill 30 is found at index 2, and the missing 99 leaves
// the selection as it was but still clears the request.
TEST(SkillBarRestore, ARememberedSkillIsFoundOrDropped) {
  SkillBar bar;
  bar.selected = 1;
  bar.restore_pending = 1;
  bar.restore_skill = 30;
  bar.restore({});  // the skills are not known yet
  EXPECT_EQ(bar.restore_pending, 1);
  EXPECT_FALSE(bar.ready(std::vector<std::uint16_t>{10, 20, 30}));
  bar.restore(std::vector<std::uint16_t>{10, 20, 30});
  EXPECT_EQ(bar.selected, 2u);
  EXPECT_TRUE(bar.ready(std::vector<std::uint16_t>{10, 20, 30}));

  bar.restore_pending = 1;
  bar.restore_skill = 99;
  bar.restore(std::vector<std::uint16_t>{10, 20, 30});
  EXPECT_EQ(bar.selected, 2u);
  EXPECT_EQ(bar.restore_pending, 0);
}

TEST(SkillBarIcons, SheetsCellsAndNoneBeyondASheet) {
  struct Case {
    std::uint32_t skill;
    std::optional<IconCell> cell;
  };
  // The cases sit on the edges of the ranges. Skills 1 to 56 use sheet 0 from cell 0, 57 to 112
  // use sheet 1, and 120 to 123 use sheet 2, so 112 is cell 112 - 57 = 55. Numbers between or
  // outside these ranges have no icon.
  const Case cases[] = {{1, IconCell{0, 0}},   {56, IconCell{0, 55}},  {57, IconCell{1, 0}},
                        {112, IconCell{1, 55}}, {113, std::nullopt},   {119, std::nullopt},
                        {120, IconCell{2, 0}},  {123, IconCell{2, 3}},  {124, std::nullopt},
                        {0, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(icon_cell(c.skill), c.cell) << c.skill;
}

// The colour the one icon of the list was drawn in.
std::optional<draw::Color> icon_colour(const HeroSkills& h, std::uint32_t skill, const skills::SkillTable& t) {
  SkillBar bar;
  // All sheets share one texture, so an icon can be drawn whichever sheet the skill belongs to. No
  // quad then means that the skill has no icon cell, not that a picture was absent.
  bar.textures.sheet = bar.textures.sheet2 = bar.textures.commands = texture::TextureInfo{7, 256, 256, 256, 256};
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  SkillBar::draw_icon(bar, list, t, h, skill, 10, 20, {1, 0.9f, 0.8f, 1});
  const auto quads = test::list_quads(list);
  if (quads.empty()) return std::nullopt;
  return quads.back().color;
}

TEST(SkillBarIcons, UnusableSkillsAreReddened) {
  const auto t = table({{8, {2, 0}}, {9, {0, 150}}});
  // Red replaces the given colour rather than tinting it: half of the given green 0.9 would be
  // 0.45, not 0.5.
  const draw::Color red{1, 0.5f, 0.5f, 1}, given{1, 0.9f, 0.8f, 1};
  auto h = hero({});
  auto castle = h;
  castle.in_castle_run = true;
  struct Case {
    const HeroSkills* hero;
    std::uint32_t skill;
    draw::Color colour;
  };
  // Skill 8 is red through its kind and 9 through its level. Skill 44 is red although its row is
  // all zero. Skills 49 and 121 turn red only for the hero in the castle run, so they are checked
  // with both heroes.
  const Case cases[] = {{&h, 7, given},       {&h, 8, red},       {&h, 9, red},       {&h, 44, red},
                        {&h, 49, given},      {&castle, 49, red}, {&castle, 121, red}, {&h, 121, given}};
  for (const auto& c : cases) EXPECT_EQ(icon_colour(*c.hero, c.skill, t), c.colour) << c.skill;
  EXPECT_EQ(icon_colour(h, 113, t), std::nullopt);
}

TEST(SkillBarIcons, TheCellsRectangleInItsSheet) {
  SkillBar bar;
  bar.textures.sheet2 = texture::TextureInfo{9, 256, 256, 256, 256};
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  // Skill 70 is cell 13 of the second sheet, the only one given a texture here. With eight cells
  // in a row that is column 5, row 1, hence a left edge of 5 * 32 / 256 and a top of 36 / 256. The
  // cell is 36 high, but only 35 texels of it are sampled.
  SkillBar::draw_icon(bar, list, table({}), hero({}), 57 + 13, 100, 200, {1, 1, 1, 1});
  const auto q = test::list_quads(list);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].texture, 9u);
  EXPECT_FLOAT_EQ(q[0].rect.x, 100);
  EXPECT_FLOAT_EQ(q[0].rect.height, 36);
  EXPECT_FLOAT_EQ(q[0].tex.x, 5 * 32.0f / 256);
  EXPECT_FLOAT_EQ(q[0].tex.y, 36.0f / 256);
  EXPECT_FLOAT_EQ(q[0].tex.height, 35.0f / 256);
}

TEST(SkillBarInput, DigitsAndClicksReachTheBarThroughTheInterface) {
  Interface ui;
  auto h = hero({10, 20});
  h.hotkeys[2] = 20;
  FrameInput in;
  // The mouse is kept off the bar so that this frame tests the digit alone.
  in.mouse = {5, 5};
  in.keys = {UiKey::digit(2)};
  const text_table::TextTable texts;
  ui.input(in, {640, 480}, h, {}, texts);
  EXPECT_EQ(ui.skill_in_hand(h.skills), 20);
  // A fresh input drops the digit key, so the second frame carries nothing but the press on the
  // current slot.
  FrameInput click;
  click.mouse = {310, 450};
  click.left_pressed = click.left_down = true;
  const auto out = ui.input(click, {640, 480}, h, {}, texts);
  EXPECT_EQ(ui.skill_bar.popup_open, 1);
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25}));
  EXPECT_EQ(ui.press_used, 1);
  EXPECT_EQ(out.hold, 1);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::skill_bar

namespace zarn_3d::ui::interface::skill_bar {
namespace {

TEST(SkillBarHitTest, ThePopupCountsAsTheInterface) {
  Interface ui;
  auto h = hero({10, 20, 30});
  FrameInput in;
  in.mouse = {300, 380};  // the second of three icons from x 272
  EXPECT_FALSE(interface_hit_test(ui, {640, 480}, in, h));
  ui.skill_bar.popup_open = 1;
  EXPECT_TRUE(interface_hit_test(ui, {640, 480}, in, h));
  EXPECT_FALSE(interface_hit_test(ui, {640, 480}, in, HeroSkills{})) << "a hero without skills lists nothing";
}

}  // namespace
}  // namespace zarn_3d::ui::interface::skill_bar
