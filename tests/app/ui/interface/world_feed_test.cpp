/*
 * Checks how world state, event steps and server answers are turned into what the interface shows.
 * Demo events go through apply_demo_step, which writes timers and counts into the run records and
 * puts results into the interface's result box. The map number passed along decides whether a step
 * counts at all. Answers to entry questions go through hand_in_answer, which closes the dialog and
 * sets a text, or fills the fortress answer if that question was asked before.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/world_feed.hpp>

namespace zarn_3d::ui::interface::world_feed {
namespace {

namespace event = zarn_client::client::event;
using zarn_client::client::ClientEvent;

// A table with just the entries these tests read, written and loaded again through a memory source
// so that the real loader is used. Its size of 1200 has to stay above the highest index, 1156.
text_table::TextTable texts() {
  std::vector<std::string> t(1200);
  t[850] = "%s 现在可以进入";
  t[852] = "%s 尚未开放";
  t[1147] = "Ashen Keep";
  t[1156] = "%s 已有 %d / %d 人";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

// A hero's own values are used when there is one. Without a hero the flag chooses between the
// sample status, which still takes the given tile, and the offline default.
TEST(WorldFeed, FrameStatusInPlayAndOffline) {
  zarn_client::client::HeroState hero;
  hero.level = 7;
  hero.max_life = 90;
  const auto play = frame_status(&hero, true, 130, 125, true);
  EXPECT_EQ(play.level, 7);
  EXPECT_EQ(play.life_max, 90);
  EXPECT_EQ(play.tile_x, 130);
  EXPECT_TRUE(play.safe_zone);
  auto sample = HudStatus::sample();
  sample.tile_x = 3;
  sample.tile_y = 4;
  EXPECT_EQ(frame_status(nullptr, true, 3, 4, false), sample);
  EXPECT_EQ(frame_status(nullptr, false, 0, 0, false), HudStatus::offline_default());
  // Tiles are cut to whole numbers and held within 0 to 255. NaN needs its own check because it
  // passes through ordinary comparisons and has no defined integer value; it becomes 0.
  EXPECT_EQ(shown_tile(-3), 0);
  EXPECT_EQ(shown_tile(300.5f), 255);
  EXPECT_EQ(shown_tile(12.7f), 12);
  EXPECT_EQ(shown_tile(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(WorldFeed, CastleStepsFillTheRecords) {
  RunRecords runs;
  Interface ui;
  // Sends one demo step at clock 5000, on map 12 unless another is given. The records are kept
  // between calls, so the order of the steps matters.
  const auto step = [&](std::uint8_t kind, std::uint8_t map = 12) {
    apply_demo_step(runs, ui, map, session::make_demo_events(kind, 0), 5000);
  };
  step(0);  // start: 1200 s, 40 to kill
  EXPECT_EQ(runs.castle, (castle_run::CastleStatus{1200, 40, 0, 1}));
  step(3);  // the gate down
  EXPECT_EQ(runs.castle, (castle_run::CastleStatus{290, 4, 1, 5}));
  step(4);  // the weapon carried: the count not known
  EXPECT_EQ(runs.castle, (castle_run::CastleStatus{250, 0xFFFF, 0, 5}));
  step(5);  // the fight ends in 30 s
  // The last value is the clock handed to the step, from which the countdown can be measured.
  EXPECT_EQ(runs.event_box, (castle_run::EventBox{1, 6, 5000}));
  step(6);  // won
  ASSERT_TRUE(ui.result_box);
  EXPECT_EQ(ui.result_box->form(), 0);
  EXPECT_TRUE(std::get<CastleResult>(ui.result_box->value).won);
  step(8);  // over
  EXPECT_FALSE(runs.castle);
  // The castle's steps do nothing on the fortress.
  RunRecords other;
  // The same kind 0 that filled the castle record on map 12 leaves it empty on map 18.
  apply_demo_step(other, ui, 18, session::make_demo_events(0, 0), 0);
  EXPECT_FALSE(other.castle);
}

TEST(WorldFeed, FortressStepsAndTheArenaStage) {
  RunRecords runs;
  Interface ui;
  apply_demo_step(runs, ui, 19, session::make_demo_events(12, 1), 0);
  EXPECT_EQ(runs.chaos, (castle_run::ChaosStatus{250, 99, 36, 7}));
  // The stage is worked out from the record's other_count and is not stored in it.
  EXPECT_EQ(castle_run::chaos_stage(runs.chaos->other_count), 3);
  apply_demo_step(runs, ui, 19, session::make_demo_events(14, 0), 100);
  EXPECT_EQ(runs.event_box, (castle_run::EventBox{1, 13, 100}));
  apply_demo_step(runs, ui, 19, session::make_demo_events(16, 0), 0);
  ASSERT_TRUE(ui.result_box);
  EXPECT_FALSE(std::get<ChaosResult>(ui.result_box->value).won);
  // The closing step clears the record, so that an empty chaos means no run is on.
  apply_demo_step(runs, ui, 19, session::make_demo_events(17, 0), 0);
  EXPECT_FALSE(runs.chaos);
}

TEST(WorldFeed, SquareCountdownAndResult) {
  RunRecords runs;
  Interface ui;
  apply_demo_step(runs, ui, 9, session::make_demo_events(9, 0), 700);
  EXPECT_EQ(runs.event_box, (castle_run::EventBox{1, 3, 700}));
  apply_demo_step(runs, ui, 9, session::make_demo_events(10, 0), 0);
  ASSERT_TRUE(ui.result_box);
  const auto& rows = std::get<SquareResult>(ui.result_box->value).rows;
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].name, "勇者");
  EXPECT_EQ(rows[1].numbers, (std::array<std::uint32_t, 3>{980, 1225, 9800}));
  // Off the event maps nothing happens.
  RunRecords town;
  apply_demo_step(town, ui, 0, session::make_demo_events(9, 0), 700);
  // Comparing the whole record with a default one shows that the step left no field changed,
  // though the same kind set the event box on map 9.
  EXPECT_EQ(town, RunRecords{});
}

TEST(WorldFeed, AnswersReachTheInterface) {
  const auto t = texts();
  Interface ui;
  ui.open_castle_entry();
  session::npc_window::CastleEntryAnswer refused{zarn_client::client::CastleRefusal{zarn_client::client::CastleRefusal::Kind::NotOpen}, 1};
  EXPECT_TRUE(hand_in_answer(ui, refused, t));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ui.dialog));
  // The refusal's text is entry 852 with its %s replaced by the name in entry 1147.
  EXPECT_EQ(std::get<std::string>(ui.run_box), "Ashen Keep 尚未开放");

  // Entered: the dialog goes, no text comes up.
  Interface in;
  in.open_square_entry();
  EXPECT_TRUE(hand_in_answer(in, session::npc_window::SquareEntryAnswer{std::nullopt, 0}, t));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(in.dialog));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(in.run_box));

  // The fortress answer only for a question asked, with its ticket slot.
  Interface asked;
  // The return value tells whether this kind of answer is handled here, not whether it was used:
  // an unasked answer is dropped and still gives true. Sold, at the end, gives false.
  EXPECT_TRUE(hand_in_answer(asked, session::npc_window::FortressTimeAnswer{0, 3}, t));
  EXPECT_FALSE(asked.fortress_answer);
  // The question must come first, since the answer takes its slot, 30, from it. The offline answer
  // then fills the lines from entries 850 and 1156, with 0 of 100 people.
  asked.ask_fortress_time(30, 2, true, t);
  answer_fortress_offline(asked, t);
  ASSERT_TRUE(asked.fortress_answer);
  EXPECT_EQ(asked.fortress_answer->slot, 30);
  EXPECT_EQ(asked.fortress_answer->lines,
            (std::vector<std::string>{"Ashen Keep 现在可以进入", "Ashen Keep 已有 0 / 100 人"}));
  EXPECT_FALSE(hand_in_answer(asked, session::npc_window::Sold{}, t));
}

}  // namespace
}  // namespace zarn_3d::ui::interface::world_feed
