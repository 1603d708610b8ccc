/*
 * Checks the functions behind the timed run windows: message templates, countdowns, status and
 * result lines, clicks on the two entry dialogs and the texts that answer an entry request. Most
 * tests call one function and compare text, position or colour. The later ones go through an
 * Interface object, where a click reads the hero's class, level and bag and ends either in an
 * action or in a message kept in run_box. The expected strings come from one text table built in
 * memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/windows/castle_run.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/windows/square_run.hpp>

#include <kit/fonts.hpp>
#include <kit/quads.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface {
namespace {

using item_kit::at;

// Neutral wording at the numbers the run windows show, placeholders kept.
text_table::TextTable texts() {
  // Entries left unset stay empty strings, and the size must stay above the highest number
  // assigned below, 1164.
  std::vector<std::string> t(2400);
  t[423] = "人数已满";
  t[640] = "广场 %d 秒后开放";
  t[645] = "第%d层 %d~%d级";
  t[646] = "第%d层 %d级以上";
  t[647] = "广场成绩";
  t[648] = "%s 的成绩";
  t[677] = "没有入场券";
  t[686] = "等级太高";
  t[687] = "等级太低";
  t[824] = "%s 开始还有 %d 秒";
  t[828] = "%s 结束还有 %d 秒";
  t[850] = "%s 现在可以进入";
  t[851] = "%s 开放还有 %d 秒";
  t[852] = "%s 尚未开放";
  t[853] = "%s 人数 %d";
  t[854] = "不能进入";
  t[857] = "胜利";
  t[858] = "成功";
  t[859] = "失败";
  t[860] = "未能完成";
  t[861] = "分数 %d";
  t[862] = "奖金 %d";
  t[863] = "经验 %d";
  t[864] = "剩余 %d / %d";
  t[865] = "守卫中";
  t[866] = "武器 %d / %d";
  t[867] = "每日 %d 次";
  t[1146] = "恶魔广场";
  t[1147] = "Ashen Keep";
  t[1151] = "守住了";
  t[1152] = "要塞";
  t[1153] = "被攻破";
  t[1156] = "%s 已有 %d / %d 人";
  t[1161] = "怪物 %d / %d";
  t[1162] = "经验 %d";
  t[1163] = "奖金 %d";
  t[1164] = "%d 分 ";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

// Arguments replace %s and %d in order of appearance. A placeholder with no argument left becomes
// empty, so %d-%d-%s with only 1 gives 1--. Surplus arguments are dropped, and a % before another
// letter or at the end stays. There is no %% escape: in %%d the first % is kept and the following
// %d takes the 5.
TEST(EventRun, FillMessage) {
  struct Case {
    std::string text;
    std::vector<std::string> args;
    std::string want;
  };
  const std::vector<Case> cases{
      {"%s 开始 %d 秒", {"城堡", "30"}, "城堡 开始 30 秒"},
      {"没有占位", {"a", "b"}, "没有占位"},
      {"100%", {"x"}, "100%"},
      {"%x%d", {"7"}, "%x7"},
      {"%d-%d-%s", {"1"}, "1--"},
      {"%%d", {"5"}, "%5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fill_message(c.text, c.args), c.want);
  }
}

// The third number is the clock value modulo 60, not a part of the seconds left: 1234 = 20 * 60 +
// 34 gives 34. It is absent at 1200 seconds, and the colour changes from orange at 300 to red at
// 299. Odd clocks must still give text: NaN counts as 0, 3e9 is limited to 2147483647, whose
// remainder is 7, and -61 gives -1.
TEST(EventRun, CountdownText) {
  const draw::Color red{1, 0.12549f, 0.12549f, 1}, orange{1, 0.588235f, 0, 1};
  struct Case {
    std::uint32_t seconds;
    float clock;
    Countdown want;
  };
  const std::vector<Case> cases{
      {300, 1234, {" 05 : 00: 34", orange}},
      {299, 1234, {" 04 : 59: 34", red}},
      {845, 60, {" 14 : 05: 00", orange}},
      {1200, 1234, {" 20 : 00", orange}},
      {30, std::numeric_limits<float>::quiet_NaN(), {" 00 : 30: 00", red}},
      {30, 3e9f, {" 00 : 30: 07", red}},
      {30, -61, {" 00 : 30: -1", red}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(countdown_text(c.seconds, c.clock), c.want);
  }
}

// The calls share one box, so their order matters: once the time has run out the function clears
// shown, and the later call at 2000 stays empty although that time lies inside the thirty seconds.
TEST(EventRun, EventBoxCountsThirtySecondsThenHides) {
  const auto t = texts();
  castle_run::EventBox box{1, 12, 1000};
  EXPECT_EQ(castle_run::event_box_text(box, t, 1000), "Ashen Keep 结束还有 30 秒");
  // 29999 ms have passed, which is 29 whole seconds, so 30 - 29 = 1 is left.
  EXPECT_EQ(castle_run::event_box_text(box, t, 30999), "Ashen Keep 结束还有 1 秒");
  // A time before the start counts as no time passed.
  EXPECT_EQ(castle_run::event_box_text(box, t, 500), "Ashen Keep 结束还有 30 秒");
  EXPECT_EQ(box.shown, 1);
  EXPECT_EQ(castle_run::event_box_text(box, t, 31001), std::nullopt);
  EXPECT_EQ(box.shown, 0);
  EXPECT_EQ(castle_run::event_box_text(box, t, 2000), std::nullopt);

  castle_run::EventBox square{1, 1, 0};
  EXPECT_EQ(castle_run::event_box_text(square, t, 5000), "广场 25 秒后开放");
  castle_run::EventBox unknown{1, 17, 0};
  EXPECT_EQ(castle_run::event_box_text(unknown, t, 0), std::nullopt);
}

// The last field of the status picks the count line and the flag picks the event. Without the
// flag, 5 leads with text 866 and 2 with text 864; with it, 7 leads with text 1161. A 3 without
// the flag, a 1 with it, or a time of zero or less gives no lines.
TEST(EventRun, StatusWindowLines) {
  const auto t = texts();
  using castle_run::status_lines;
  using castle_run::StatusLine;
  const auto texts_and_y = [](const std::vector<StatusLine>& lines) {
    std::vector<std::pair<std::string, float>> out;
    for (const auto& l : lines) out.emplace_back(l.text, l.y);
    return out;
  };
  using Lines = std::vector<std::pair<std::string, float>>;
  // Count not known yet: the countdown right below text 865.
  EXPECT_EQ(texts_and_y(status_lines({300, 0xFFFF, 0, 1}, false, t, 60)),
            (Lines{{"守卫中", 345}, {" 05 : 00: 00", 355}}));
  // The third field is printed before the second, hence 40 / 5. The count line takes y 345 and
  // pushes the other two down by 12, to 357 and 367.
  EXPECT_EQ(texts_and_y(status_lines({1200, 5, 40, 5}, false, t, 0)),
            (Lines{{"武器 40 / 5", 345}, {"守卫中", 357}, {" 20 : 00", 367}}));
  EXPECT_EQ(texts_and_y(status_lines({1200, 5, 40, 2}, false, t, 0)).front().first, "剩余 40 / 5");
  EXPECT_EQ(texts_and_y(status_lines({1200, 99, 41, 7}, true, t, 0)).front().first, "怪物 41 / 99");
  EXPECT_TRUE(status_lines({300, 5, 40, 3}, false, t, 0).empty());
  EXPECT_TRUE(status_lines({300, 5, 40, 1}, true, t, 0).empty());
  EXPECT_TRUE(status_lines({0, 5, 40, 1}, false, t, 0).empty());
  EXPECT_TRUE(status_lines({-5, 5, 40, 7}, true, t, 0).empty());
  EXPECT_TRUE(status_lines({1200, 5, 40, 1}, false, t, 0).back().large);
}

// The ends of three ranges are tested, with the neighbours 40, 47 and 27 to catch a range that is
// one too wide. Stage 0 is a real stage, so a number outside the ranges has to give nullopt
// instead.
TEST(EventRun, ChaosStage) {
  struct Case {
    std::uint32_t other;
    std::optional<std::uint8_t> stage;
  };
  for (const auto& [other, stage] : std::vector<Case>{
           {40, std::nullopt}, {41, 0}, {46, 0}, {47, std::nullopt}, {31, 3}, {36, 3}, {21, 6}, {26, 6}, {27, std::nullopt}, {0, std::nullopt}}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(castle_run::chaos_stage(other), stage);
  }
}

std::vector<std::pair<std::string, float>> line_texts(const RunResult& r, const text_table::TextTable& t) {
  std::vector<std::pair<std::string, float>> out;
  for (const auto& l : r.lines(t, "勇者")) out.emplace_back(l.text, l.y);
  return out;
}
using Lines = std::vector<std::pair<std::string, float>>;

// A lost castle run leaves out the prize line, so the experience moves up from y 154 to 130. The
// chaos box orders its first two lines by outcome: a win starts with text 1151, a loss with the
// line built from text 1152.
TEST(EventRun, ResultBoxLines) {
  const auto t = texts();
  EXPECT_EQ(line_texts({CastleResult{600, 3000, 50000, true}}, t),
            (Lines{{"胜利", 70}, {"成功", 86}, {"分数 3000", 106}, {"奖金 50000", 130}, {"经验 600", 154}}));
  EXPECT_EQ(line_texts({CastleResult{600, 3000, 50000, false}}, t),
            (Lines{{"失败", 70}, {"未能完成", 86}, {"分数 3000", 106}, {"经验 600", 130}}));
  EXPECT_EQ(line_texts({ChaosResult{23, 3000, 1, true}}, t),
            (Lines{{"守住了", 80}, {"要塞 成功", 96}, {"分数 3000", 126}, {"经验 23", 146}, {"奖金 1", 166}}));
  EXPECT_EQ(line_texts({ChaosResult{23, 3000, 0, false}}, t).front().first, "要塞 未能完成");
  EXPECT_EQ(line_texts({ChaosResult{23, 3000, 0, false}}, t)[1].first, "被攻破");
  EXPECT_EQ((RunResult{CastleResult{}}.form()), 0);
  EXPECT_EQ((RunResult{ChaosResult{}}.form()), 1);
  EXPECT_EQ((RunResult{SquareResult{}}.form()), 2);
}

// Six heading lines come first, then five lines for each shown row. One single line stands
// directly before the hero's own row, which is passed in first but comes out last.
TEST(EventRun, SquareResultRows) {
  const auto t = texts();
  EXPECT_EQ(line_texts({SquareResult{}}, t).size(), 6u);
  EXPECT_EQ(line_texts({SquareResult{}}, t)[1].first, "勇者 的成绩");

  SquareResult alone{{{"勇者", {410, 8200, 4100}}}, "3"};
  const auto lines = RunResult{alone}.lines(t, "勇者");
  ASSERT_EQ(lines.size(), 6u + 1 + 5);
  EXPECT_FLOAT_EQ(lines[6].colour[1], 0.9f);
  EXPECT_EQ(lines[7].text, " 3");
  EXPECT_EQ(lines[9].text, "       410");
  EXPECT_EQ(lines[10].text, "  8200");
  EXPECT_FLOAT_EQ(lines[9].y, 302);

  // Fifteen others: the ten that fit above the hero's own row.
  SquareResult many = alone;
  for (int i = 0; i < 15; ++i) many.rows.push_back({"Elf" + std::to_string(i), {1, 2, 3}});
  const auto crowded = RunResult{many}.lines(t, "勇者");
  ASSERT_EQ(crowded.size(), 6u + 10 * 5 + 1 + 5);
  float lowest_other = 0;
  for (std::size_t i = 6; i < 6 + 50; ++i) lowest_other = std::max(lowest_other, crowded[i].y);
  EXPECT_FLOAT_EQ(lowest_other, 270);
  // 6 + 45 is the first line of the tenth row. Its place fills both characters, where 3 was padded
  // on the left.
  EXPECT_EQ(crowded[6 + 45].text, "10");
  EXPECT_FLOAT_EQ(crowded[56].colour[1], 0.7411765f);
}

// The first score value packs two numbers, 410 in the low 32 bits and 8200 in the high ones, which
// come out as separate columns. The hero's score becomes row 0 and ten of the fifteen others are
// kept, which makes 11 rows.
TEST(EventRun, ResultsFromTheServer) {
  zarn_client::proto::msg::SquareResult r;
  r.own = zarn_client::proto::msg::SquareScore{"勇者", 410 | (8200ull << 32), 4100};
  for (int i = 0; i < 15; ++i) r.others.push_back({"Elf", 1, 2});
  r.ranked = true;
  r.rank = 3;
  const auto s = std::get<SquareResult>(square_result_of(r).value);
  ASSERT_EQ(s.rows.size(), 11u);
  EXPECT_EQ(s.rows[0], (SquareRow{"勇者", {410, 8200, 4100}}));
  EXPECT_EQ(s.place_text, "3");
  zarn_client::proto::msg::CastleResult c;
  c.won = true;
  c.score = 3000;
  c.experience = 25000;
  c.money = 50000;
  EXPECT_EQ(castle_result_of(c), (RunResult{CastleResult{3000, 25000, 50000, true}}));
}

// ---- entry ----

SlotItem ticket(std::uint8_t slot, std::uint8_t group, std::uint8_t index, std::uint8_t level) {
  auto d = item_kit::item(group, index, static_cast<std::uint8_t>(level << 3), 0, 0, 1);
  d.level = level;
  return at(slot, d);
}
using Bag = std::vector<SlotItem>;
// Bag slots start at 12 and run in rows of eight, so bag(1, 1) is 12 + 8 + 1 = 21.
constexpr std::uint8_t bag(std::uint8_t row, std::uint8_t col) { return static_cast<std::uint8_t>(12 + row * 8 + col); }

// A level above the row's range gives text 686, one below it 687, and a missing ticket 677. Row 1
// takes class 1 up to 130, while class 3 is already too high at 111. Where both tickets would do,
// the level 0 one is taken although the level 3 one lies in an earlier slot.
TEST(EntryDialogs, SquareClickChecksLevelThenTicket) {
  const std::vector<SlotItem> bag_items{ticket(bag(0, 0), 14, 19, 3), ticket(bag(1, 1), 14, 19, 0)};
  struct Case {
    const char* what;
    std::uint8_t cls;
    std::uint16_t level;
    float y;
    EntryClick want;
  };
  const std::vector<Case> cases{
      {"level 130 on row 1", 1, 130, 200, {entry_click::enter, 1, bag(1, 1), 0}},
      {"level 131 on row 1", 1, 131, 200, {entry_click::message, 0, 0, 686}},
      {"class 3 at 111 on row 1", 3, 111, 200, {entry_click::message, 0, 0, 686}},
      {"level 14 on row 1", 1, 14, 200, {entry_click::message, 0, 0, 687}},
      {"level-0 ticket before level 3 on row 3", 1, 200, 270, {entry_click::enter, 3, bag(1, 1), 0}},
      {"between rows", 1, 130, 224, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Interface::click_square_entry({300, c.y}, false, c.cls, c.level, bag_items), c.want);
  }
  EXPECT_EQ(Interface::click_square_entry({425, 200}, false, 1, 130, bag_items), EntryClick{});
  // With the flag set the answer is busy, whatever the level or the bag.
  EXPECT_EQ(Interface::click_square_entry({300, 200}, true, 1, 999, {}), EntryClick{entry_click::busy});
  EXPECT_EQ(Interface::click_square_entry({300, 200}, false, 1, 130, {}), (EntryClick{entry_click::message, 0, 0, 677}));
  // The right ticket of another level, then the other kind of ticket.
  EXPECT_EQ(Interface::click_square_entry({300, 270}, false, 1, 200, Bag{ticket(bag(0, 0), 14, 19, 3)}),
            (EntryClick{entry_click::enter, 3, bag(0, 0), 0}));
  EXPECT_EQ(Interface::click_square_entry({300, 270}, false, 1, 200, Bag{ticket(bag(2, 4), 13, 46, 9)}),
            (EntryClick{entry_click::enter, 3, bag(2, 4), 0}));
  // Of two alike, the one further right.
  EXPECT_EQ(Interface::click_square_entry({300, 200}, false, 1, 100,
                                          Bag{ticket(bag(3, 2), 14, 19, 0), ticket(bag(0, 5), 14, 19, 0)}),
            (EntryClick{entry_click::enter, 1, bag(0, 5), 0}));
}

// Rows are 30 high and repeat every 35, so row 1 begins at 380 - 6 * 35 = 170 and y 180 falls on
// it.
TEST(EntryDialogs, CastleClickOnlyOnTheHerosRows) {
  // Row 7 at y 380..410, row 6 at 345..375.
  EXPECT_EQ(Interface::click_castle_entry({300, 390}, false, 1, 400, Bag{ticket(bag(0, 0), 13, 18, 6)}),
            (EntryClick{entry_click::enter, 7, bag(0, 0), 0}));
  // A row in the hero's range but without a ticket that opens it gives text 854, not 677 as in the
  // square.
  EXPECT_EQ(Interface::click_castle_entry({300, 350}, false, 1, 300, Bag{ticket(bag(0, 0), 13, 18, 5)}),
            (EntryClick{entry_click::message, 0, 0, 854}));
  EXPECT_EQ(Interface::click_castle_entry({300, 350}, false, 1, 300, Bag{ticket(bag(0, 1), 13, 47, 2)}),
            (EntryClick{entry_click::enter, 6, bag(0, 1), 0}));
  // A row whose range leaves the hero out does nothing at all.
  EXPECT_EQ(Interface::click_castle_entry({300, 180}, false, 1, 300, Bag{ticket(bag(0, 0), 13, 18, 1)}), EntryClick{});
  EXPECT_EQ(Interface::click_castle_entry({300, 180}, true, 1, 20, {}), EntryClick{entry_click::busy});
  EXPECT_EQ(Interface::click_castle_entry({300, 180}, false, 3, 10, Bag{ticket(bag(0, 0), 13, 18, 1)}),
            (EntryClick{entry_click::enter, 1, bag(0, 0), 0}));
}

// Codes with no text of their own, such as 200, fall back to text 854, while nullopt means there
// is no message. For code 6 the square looks at the extra byte: 8 and 9 give the castle's texts, 7
// gives none.
TEST(EntryDialogs, AnswerTexts) {
  const auto t = texts();
  struct Case {
    std::uint8_t code, extra;
    std::optional<std::string> square, castle;
  };
  const std::vector<Case> cases{
      {1, 0, "恶魔广场 尚未开放", "Ashen Keep 尚未开放"},
      {2, 0, "等级太高", "等级太高"},
      {3, 0, "等级太低", "等级太低"},
      {4, 0, "恶魔广场 人数 10", "Ashen Keep 人数 100"},
      {5, 0, "每日 6 次", "每日 6 次"},
      {6, 8, "Ashen Keep 尚未开放", "人数已满"},
      {6, 9, "Ashen Keep 人数 100", "人数已满"},
      {6, 7, std::nullopt, "人数已满"},
      {7, 0, "不能进入", std::nullopt},
      {0, 0, "不能进入", "不能进入"},
      {200, 0, "不能进入", "不能进入"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.code} * 100 + c.extra);
    EXPECT_EQ(square_entry_answer_lines(c.code, c.extra, t), c.square);
    EXPECT_EQ(castle_entry_answer_lines(c.code, t), c.castle);
  }
  // 125 seconds become 2 minutes and 5 seconds in one line. At zero there are two lines, the
  // second with the number of people.
  EXPECT_EQ(event_countdown_lines(125, 3, t), (std::vector<std::string>{"2 分 Ashen Keep 开放还有 5 秒"}));
  EXPECT_EQ(event_countdown_lines(0, 3, t),
            (std::vector<std::string>{"Ashen Keep 现在可以进入", "Ashen Keep 已有 3 / 100 人"}));
}

// The square answer closes the dialog and clears the flags even when it has no text. Code 6 with
// extra 7 is such a case, so the earlier message must survive; the castle answer after it has a
// text and replaces it.
TEST(EntryDialogs, AnswersFillTheRunBox) {
  const auto t = texts();
  Interface ui;
  ui.open_square_entry();
  ui.flags.character = 1;
  ui.run_box = std::string{"old"};
  ui.square_entry_answer(6, 7, t);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ui.dialog));
  EXPECT_EQ(ui.flags, WindowFlags{});
  EXPECT_EQ(std::get<std::string>(ui.run_box), "old");
  ui.castle_entry_answer(1, t);
  EXPECT_EQ(std::get<std::string>(ui.run_box), "Ashen Keep 尚未开放");
}

// The action carries the row and the ticket's slot, here 1 and 12 + 3 = 15. The first click leaves
// the dialog open, so the second one, at level 131, still reaches the same row and is refused.
TEST(EntryDialogs, InterfaceClickSendsTheEnterAction) {
  const auto t = texts();
  Interface ui;
  ui.open_square_entry();
  HudStatus hud;
  hud.hero_class = 1;
  hud.level = 130;
  FrameInput in;
  in.mouse = {300, 200};
  in.left_pressed = in.left_down = true;
  const std::vector<SlotItem> inventory{ticket(bag(0, 3), 14, 19, 0)};
  const auto a = ui.click(in, {640, 480}, inventory, items::ItemTable{}, hud, t);
  EXPECT_EQ(a, InterfaceAction::make(action::enter_square, 1, bag(0, 3)));

  hud.level = 131;
  EXPECT_EQ(ui.click(in, {640, 480}, inventory, items::ItemTable{}, hud, t), no_action);
  // A refused click is kept as a text number, whereas the entry answers are kept as finished
  // strings.
  EXPECT_EQ(std::get<std::uint64_t>(ui.run_box), 686u);
  EXPECT_EQ(ui.flags.inventory, 0);
}

texture::TextureInfo picture(gfx::TextureId id) { return {id, 64, 64, 64, 64, false}; }

TEST(EntryDialogs, RowTints) {
  ZARN_NEED_CJK_FONT(path);
  auto fonts = test::fonts_without_gl(path);
  const auto t = texts();
  const std::optional<texture::TextureInfo> row = picture(21);
  const auto row_colours = [&](const gfx::DrawList& list) {
    std::vector<float> reds;
    for (const auto& q : test::list_quads(list))
      if (q.texture == 21) reds.push_back(q.color[0]);
    return reds;
  };
  // The square row under the mouse is white whatever the hero's level.
  gfx::DrawList square = gfx::DrawList::for_target(640, 480, 640, 480);
  Interface::draw_square_entry(square, fonts, t, {}, row, {300, 200}, false, 1);
  EXPECT_EQ(row_colours(square), (std::vector<float>{1, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}));
  // A castle row that leaves the hero out stays dark under the mouse.
  gfx::DrawList castle = gfx::DrawList::for_target(640, 480, 640, 480);
  Interface::draw_castle_entry(castle, fonts, t, {}, row, {300, 180}, false, 1, 100);
  // At level 100 only row 2 fits class 1 and gets 0.7. The mouse at y 180 is on row 1, which stays
  // at 0.4.
  EXPECT_EQ(row_colours(castle), (std::vector<float>{0.4f, 0.7f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f}));
  gfx::DrawList lit = gfx::DrawList::for_target(640, 480, 640, 480);
  Interface::draw_castle_entry(lit, fonts, t, {}, row, {300, 210}, false, 1, 100);
  EXPECT_EQ(row_colours(lit)[1], 1);
  gfx::DrawList carrying = gfx::DrawList::for_target(640, 480, 640, 480);
  Interface::draw_castle_entry(carrying, fonts, t, {}, row, {300, 210}, true, 1, 100);
  EXPECT_EQ(row_colours(carrying)[1], 0.7f);
}

}  // namespace
}  // namespace zarn_3d::ui::interface
