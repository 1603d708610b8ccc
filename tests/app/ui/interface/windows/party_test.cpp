/*
 * Covers the party window, the member list and the overhead life gauge, from single functions up
 * to a click through the interface. The tests that need rows share the three members built by
 * members(), whose life values and view flag are chosen to reach the limits. Drawing tests fill a
 * DrawList and read its quads back by colour, texture number and rectangle, so nothing is
 * rendered. The last test goes through Interface::input and checks the request, the sounds and the
 * window flag together.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/windows/party.hpp>

#include <kit/quads.hpp>

namespace zarn_3d::ui::interface::party {
namespace {

// The table goes through the writer and the loader, so lookups run on a loaded table and not on
// the raw strings. It needs more than 2369 entries, because one map name sits at that index.
text_table::TextTable texts() {
  std::vector<std::string> t(2400);
  t[30] = "演示镇";
  t[55] = "地下城";
  t[56] = "北风原";
  // Decoys at 30 + map for maps 71 and 72. Those two names are expected as fixed strings, so a
  // lookup that fell through to the table would return these and fail.
  t[71 + 30] = "别的湖";
  t[72 + 30] = "别的沼泽";
  t[2369] = "石桥镇";
  t[418] = "%s 邀请你加入队伍";
  t[425] = "是否同意";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

TEST(MapName, TableNumbersAndTheTwoLiteralMaps) {
  const auto t = texts();
  struct Case {
    std::uint8_t map;
    std::string name;
  };
  // Map 0 reads entry 30, but the offset does not hold further on: map 10 reads 55 and 17 reads
  // 56, while 45 and 50 share entry 2369. A number without a name gives an empty string.
  const Case cases[] = {{0, "演示镇"}, {10, "地下城"},   {17, "北风原"},     {45, "石桥镇"},
                        {50, "石桥镇"},  {71, "翡翠湖"},   {72, "失落沼泽"},   {200, ""}};
  for (const auto& c : cases) EXPECT_EQ(map_name(t, c.map), c.name) << int{c.map};
}

// Row 0 is the plain case and acts as leader in the tests below. Row 1 is out of view, has no
// maximum life and more than ten tenths; row 2 has more life than its maximum.
std::vector<PartyMember> members() {
  return {{.name = "甲", .life = 50, .life_max = 100, .life_tenths = 5},
          {.name = "乙", .life = 10, .life_max = 0, .in_view = 0, .life_tenths = 12},
          {.name = "丙", .life = 300, .life_max = 100, .life_tenths = 10}};
}

TEST(PartyClick, LeaderButtonsOnEveryRowOthersOnTheirOwn) {
  const auto list = members();
  struct Case {
    std::string_view own;
    float x, y;
    PartyClick want;
  };
  // The points fit buttons 24 units square from 590, 55, with rows 35 apart: 613 and 78 still hit,
  // 614 misses, and 149 = 125 + 24 is the first miss below row 2. On a miss or a close the second
  // field is the member count, here 3, so it must not be used as a row without checking the kind.
  const Case cases[] = {
      {"甲", 590, 55, {click_kind::member, 0}},  {"甲", 613, 78, {click_kind::member, 0}},
      {"甲", 600, 90, {click_kind::member, 1}},  {"甲", 600, 125, {click_kind::member, 2}},
      {"甲", 614, 60, {click_kind::nothing, 3}}, {"甲", 600, 149, {click_kind::nothing, 3}},
      {"乙", 600, 60, {click_kind::nothing, 3}}, {"乙", 600, 90, {click_kind::member, 1}},
      {"乙", 475, 395, {click_kind::close, 3}},  {"乙", 499, 395, {click_kind::nothing, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(PartyWindow::click(list, c.own, c.x, c.y), c.want) << c.own << " " << c.y;
  // With no members the same point hits no button, and the index is again the count, now 0.
  EXPECT_EQ(PartyWindow::click({}, "甲", 600, 60), (PartyClick{click_kind::nothing, 0}));
}

TEST(PartyLife, TheFillIsClampedAndEmptyWithoutAMaximum) {
  // The full bar is 90 units: 50 of 100 gives 45, 300 of 100 stops at 90, and a maximum of 0 gives
  // 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(life_fill(50, 100), 45);
  EXPECT_FLOAT_EQ(life_fill(300, 100), 90);
  EXPECT_FLOAT_EQ(life_fill(10, 0), 0);
}

bool same(draw::Color a, draw::Color b) {
  for (std::size_t i = 0; i < 4; ++i)
    if (std::abs(a[i] - b[i]) > 1e-4f) return false;
  return true;
}
std::size_t count_colour(const std::vector<test::Quad>& q, draw::Color c) {
  return static_cast<std::size_t>(std::ranges::count_if(q, [&](const test::Quad& x) { return same(x.color, c); }));
}

TEST(PartyMemberList, RowsBackingsOverlaysAndSegments) {
  text::Fonts fonts(text::Faces{}, {1, 2}, 1);
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  PartyWindow::draw_member_list({}, list, fonts, members(), 450, 420, 30);
  const auto q = test::list_quads(list);
  // Two in view: one under the pointer (row 1 is out of view, so row 0 is
  // lit only when the pointer is on it).
  EXPECT_EQ(count_colour(q, {0.1f, 0.1f, 0.1f, 0.7f}), 2u);
  // The pointer at 420, 30 is over row 1, whose overlay starts at y 24; a member out of view gets
  // no highlight.
  EXPECT_EQ(count_colour(q, {0.5f, 0.5f, 0.5f, 0.8f}), 0u);
  EXPECT_EQ(count_colour(q, {0.3f, 0, 0, 0.5f}), 1u);
  // 5, then 12 drawn as 10, then 10.
  EXPECT_EQ(count_colour(q, {0.98f, 0.039f, 0, 1}), 25u);
  const auto overlay = std::ranges::find_if(q, [](const test::Quad& x) { return same(x.color, {0.3f, 0, 0, 0.5f}); });
  EXPECT_FLOAT_EQ(overlay->rect.x, 397);
  EXPECT_FLOAT_EQ(overlay->rect.y, 24);

  // The same list with the pointer moved up to y 5, on row 0, which is in view and so lights up.
  gfx::DrawList hover = gfx::DrawList::for_target(640, 480, 640, 480);
  PartyWindow::draw_member_list({}, hover, fonts, members(), 450, 450, 5);
  EXPECT_EQ(count_colour(test::list_quads(hover), {0.5f, 0.5f, 0.5f, 0.8f}), 1u);

  gfx::DrawList empty = gfx::DrawList::for_target(640, 480, 640, 480);
  PartyWindow::draw_member_list({}, empty, fonts, {}, 450, 0, 0);
  EXPECT_TRUE(test::list_quads(empty).empty());
}

TEST(PartyOverhead, TenSegmentsAtMostAndTheGaugeState) {
  text::Fonts fonts(text::Faces{}, {1, 2}, 1);
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  PartyWindow::draw_overhead_hp(list, fonts, 100, 200, 14, 0, 0);
  const auto q = test::list_quads(list);
  // 14 tenths are asked for and ten segments drawn, the same cap as in the member list.
  EXPECT_EQ(count_colour(q, {0.98f, 0.039f, 0, 1}), 10u);
  const auto frame = std::ranges::find_if(q, [](const test::Quad& x) { return same(x.color, {0.2f, 0, 0, 1}); });
  ASSERT_NE(frame, q.end());
  EXPECT_EQ(frame->rect, (gfx::Rect{81, 200, 42, 5}));
  // Comparing the whole unpacked state also requires each field other than blend to keep its
  // default.
  EXPECT_EQ(gfx::RenderState::unpack(frame->state), (gfx::RenderState{.blend = 2}));
}

TEST(PartyWindowDraw, LifeFillsAndButtonsByLeadership) {
  text::Fonts fonts(text::Faces{}, {1, 2}, 1);
  // The texture numbers 5 and 6 tell the normal and the pressed button apart in the recorded
  // quads.
  const texture::TextureInfo exit{5, 32, 32, 32, 32};
  const ExitBoxTextures box{exit, texture::TextureInfo{6, 32, 32, 32, 32}, std::nullopt};
  const auto fills = [&](std::string_view own, float mx, float my, bool down) {
    gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
    PartyWindow::draw(box, list, fonts, texts(), {}, members(), own, mx, my, down);
    return test::list_quads(list);
  };
  const auto lead = fills("甲", 600, 60, true);
  std::vector<float> widths;
  for (const auto& x : lead)
    if (same(x.color, {0.882f, 0.059f, 0, 1})) widths.push_back(x.rect.width);
  // Row 1 still records a fill quad, of width 0, so the list keeps one entry per member in row
  // order.
  EXPECT_EQ(widths, (std::vector<float>{45, 0, 90}));
  // Three row buttons, the close button and the pressed picture over row 0.
  EXPECT_EQ(std::ranges::count_if(lead, [](const test::Quad& x) { return x.texture == 5; }), 4);
  EXPECT_EQ(std::ranges::count_if(lead, [](const test::Quad& x) { return x.texture == 6; }), 1);
  // A member who is not the leader gets the button on their own row and the close button, hence
  // two.
  const auto member = fills("丙", 0, 0, false);
  EXPECT_EQ(std::ranges::count_if(member, [](const test::Quad& x) { return x.texture == 5; }), 2);
}

TEST(PartyInput, MemberButtonsAndTheCloseButton) {
  Interface ui;
  ui.flags.party = 1;
  // The player is row 1 and not the leader, so the press at y 95 is on the one row button open to
  // them; the request carries the name, not the row.
  ui.set_party(members(), std::nullopt, "乙");
  const text_table::TextTable t;
  FrameInput in;
  in.mouse = {600, 95};
  in.left_pressed = in.left_down = true;
  const auto out = ui.input(in, {640, 480}, {}, {}, t);
  ASSERT_TRUE(out.party);
  ASSERT_TRUE(std::holds_alternative<party_request::Member>(*out.party));
  EXPECT_EQ(std::get<party_request::Member>(*out.party).name, "乙");
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25}));
  ui.sounds.clear();
  // The sounds were cleared, so the final list belongs to this press alone: 25 as before, then 28
  // with the closing.
  in.mouse = {480, 400};
  ui.input(in, {640, 480}, {}, {}, t);
  EXPECT_EQ(ui.flags.party, 0);
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25, 28}));
}

}  // namespace
}  // namespace zarn_3d::ui::interface::party
