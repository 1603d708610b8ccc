/*
 * Checks the guild window: clicks on its tabs, member list and buttons, the requests they lead to,
 * and the drawing of the mark. GuildView holds the tab, scroll, selection and button state between
 * frames, and GuildWindow::click changes it and returns a result code for the frame. Interface
 * turns leave and disband into guild requests, asking first when a guild is to be disbanded.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/windows/guild.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

#include <kit/quads.hpp>

namespace zarn_3d::ui::interface::guild {
namespace {

GuildSnapshot guild_of(std::size_t members, bool master) {
  GuildSnapshot g;
  g.name = "演示盟";
  for (std::size_t i = 0; i < members; ++i) g.members.push_back({"员" + std::to_string(i), 1, 0, 0});
  g.is_master = master ? 1 : 0;
  g.member_limit = 12;
  return g;
}

// held sets the button down without a press, as in the later frames of a long press.
FrameInput mouse(float x, float y, bool pressed, bool released = false, bool held = false) {
  FrameInput in;
  in.mouse = {x, y};
  in.left_pressed = pressed;
  in.left_released = released;
  in.left_down = pressed || held;
  return in;
}

struct Window {
  GuildView view;
  std::vector<std::uint32_t> sounds;
  std::uint8_t at(const FrameInput& in, const GuildSnapshot* g) {
    return GuildWindow::click(view, in, in.mouse[0], in.mouse[1], g, sounds);
  }
};

// Without a guild the tabs and the list answer not_here, while closing must still work with a null
// snapshot.
TEST(GuildClick, NoGuildOnlyTheCloseButton) {
  Window w;
  EXPECT_EQ(w.at(mouse(480, 400, true), nullptr), result::close);
  EXPECT_EQ(w.at(mouse(500, 200, true), nullptr), result::not_here);
  EXPECT_EQ(w.at(mouse(470, 80, true), nullptr), result::not_here);
}

// Eighteen rows fit, so 18 members can't scroll and 20 stop at 20 - 18 = 2. Rows are 13 high from
// y 110: the click at 150 hits row 3, and with scroll 1 it selects member 4. Clicks at a scroll
// limit or on an empty row still count as used.
TEST(GuildClick, ScrollLimitsAndSelection) {
  struct Case {
    std::size_t members;
    std::vector<FrameInput> clicks;
    std::size_t scroll;
    std::optional<std::size_t> selected;
  };
  const auto down = mouse(615, 340, true), up = mouse(615, 110, true);
  const Case cases[] = {
      {18, {down, down}, 0, std::nullopt},
      {20, {down, down, down}, 2, std::nullopt},
      {20, {down, up, up}, 0, std::nullopt},
      {20, {down, mouse(500, 110 + 13 * 3 + 1, true)}, 1, 4},
      {5, {mouse(500, 110 + 13 * 5, true)}, 0, std::nullopt},  // an empty row
  };
  for (const auto& c : cases) {
    Window w;
    const auto g = guild_of(c.members, false);
    for (const auto& in : c.clicks) EXPECT_EQ(w.at(in, &g), result::used);
    EXPECT_EQ(w.view.scroll, c.scroll) << c.members;
    EXPECT_EQ(w.view.selected, c.selected) << c.members;
  }
  // The member tab acts on a press only.
  Window w;
  const auto g = guild_of(5, false);
  EXPECT_EQ(w.at(mouse(500, 110 + 13 * 2, false, false, true), &g), result::not_here);
  EXPECT_EQ(w.view.selected, std::nullopt);
}

TEST(GuildClick, TabsSwitchWhileHeld) {
  Window w;
  const auto g = guild_of(3, false);
  EXPECT_EQ(w.at(mouse(470, 80, false, false, true), &g), result::used);
  EXPECT_EQ(w.view.tab, 0);
  EXPECT_EQ(w.at(mouse(620, 90, true), &g), result::used);
  EXPECT_EQ(w.view.tab, 2);
  EXPECT_EQ(w.at(mouse(500, 300, false), &g), result::not_here);
}

// Button state 0 means pressed and 255 idle. One window runs through all the steps, because a
// release counts only after a press that is still active, and moving off the button sets 255. The
// snapshot's master flag decides between disband and leave.
TEST(GuildClick, TheButtonActsOnReleaseOnly) {
  const auto member = guild_of(3, false), master = guild_of(3, true);
  Window w;
  w.view.tab = 0;
  EXPECT_EQ(w.at(mouse(525, 370, true), &member), result::used);
  EXPECT_EQ(w.view.button_state, 0);
  EXPECT_EQ(w.at(mouse(525, 370, false, true), &member), result::leave);
  EXPECT_EQ(w.sounds, (std::vector<std::uint32_t>{25}));
  EXPECT_EQ(w.at(mouse(525, 370, true), &master), result::used);
  // 569, 379 is still on the button, while x 580 below is past its right edge.
  EXPECT_EQ(w.at(mouse(569, 379, false, true), &master), result::disband);
  // Moving off between press and release cancels.
  EXPECT_EQ(w.at(mouse(525, 370, true), &master), result::used);
  EXPECT_EQ(w.at(mouse(580, 370, false, false, true), &master), result::not_here);
  EXPECT_EQ(w.view.button_state, 255);
  EXPECT_EQ(w.at(mouse(525, 370, false, true), &master), result::not_here);
  // A release without a press on it does nothing.
  EXPECT_EQ(w.at(mouse(525, 370, false, true), &master), result::not_here);
}

text_table::TextTable texts() {
  std::vector<std::string> t(1400);
  t[1363] = "你确定要";
  t[1364] = "解散战盟吗";
  t[1365] = "解散后";
  t[1366] = "无法恢复";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

TEST(GuildInput, DisbandAsksLeaveAsksNothingAndTheListIsAskedOnOpening) {
  const auto t = texts();
  Interface ui;
  ui.guild = guild_of(3, true);
  FrameInput g;
  g.keys = {UiKey::letter(U'G')};
  auto out = ui.input(g, {640, 480}, {}, {}, t);
  ASSERT_TRUE(out.guild);
  EXPECT_TRUE(std::holds_alternative<guild_request::AskGuildList>(*out.guild));
  ui.guild_view.tab = 0;
  ui.input(mouse(525, 370, true), {640, 480}, {}, {}, t);
  ui.input(mouse(525, 370, false, true), {640, 480}, {}, {}, t);
  ASSERT_TRUE(ui.question);
  EXPECT_EQ(ui.question->box.lines, (std::vector<std::string>{"你确定要", "解散战盟吗", "解散后", "无法恢复"}));
  EXPECT_TRUE(std::holds_alternative<question::Disband>(ui.question->purpose));
  // The box works out its own button places, so the test clicks one unit inside the first button
  // instead of using fixed numbers.
  const auto yes = ui.question->box.button_layout(12)[0];
  ui.input(mouse(yes.x + 1, yes.y + 1, true), {640, 480}, {}, {}, t);
  out = ui.input(mouse(yes.x + 1, yes.y + 1, false, true), {640, 480}, {}, {}, t);
  ASSERT_TRUE(out.guild);
  EXPECT_TRUE(std::holds_alternative<guild_request::DisbandGuild>(*out.guild));

  // The disband request alone doesn't remove the guild: the snapshot is still there, and clearing
  // the flag makes the hero an ordinary member, who leaves without a question.
  ui.guild->is_master = 0;
  ui.input(mouse(525, 370, true), {640, 480}, {}, {}, t);
  out = ui.input(mouse(525, 370, false, true), {640, 480}, {}, {}, t);
  ASSERT_TRUE(out.guild);
  EXPECT_TRUE(std::holds_alternative<guild_request::LeaveGuild>(*out.guild));
  EXPECT_FALSE(ui.question);

  // Closing resets the view.
  ui.guild_view.scroll = 4;
  ui.input(mouse(480, 400, true), {640, 480}, {}, {}, t);
  EXPECT_EQ(ui.flags.guild, 0);
  EXPECT_EQ(ui.guild_view, GuildView{});
}

// A mark 48 wide has eight cells of 6 in a row, so cell 9 is column 1, row 1, at 522 + 6 and 107 +
// 6. Cells holding 0 draw nothing, which leaves two quads.
TEST(GuildMark, CellsAndTheLimit) {
  gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
  GuildMark mark{};
  mark[0] = 4;
  mark[9] = 15;
  mark[63] = 200;  // a broken byte draws nothing
  draw_guild_mark(list, mark, 522, 107, 48);
  const auto q = test::list_quads(list);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].rect, (gfx::Rect{522, 107, 6, 6}));
  EXPECT_EQ(q[0].color, GUILD_PALETTE[4]);
  EXPECT_EQ(q[1].rect, (gfx::Rect{528, 113, 6, 6}));
  // 95 / 10 rounds down to 9, the flag adds 300 / 10 = 30 to make 39, and 40 + 100 is cut to 80.
  EXPECT_EQ(guild_member_limit(95, false, 300), 9u);
  EXPECT_EQ(guild_member_limit(95, true, 300), 39u);
  EXPECT_EQ(guild_member_limit(400, true, 1000), 80u);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::guild
