/*
 * Checks the two ways news from the session reaches the mix windows: an answer applied once, and
 * the world view copied over on each frame. Each test keeps one Interface throughout, and an
 * opener replaces the dialog held there, so the order of the calls matters. A result answer goes
 * to the window that is open at that moment.
 */
#include <gtest/gtest.h>

#include <zarn_3d/app/ui/interface/windows/mix_answers.hpp>

#include <kit/mix_windows.hpp>

namespace zarn_3d::ui::interface {
namespace {

namespace nw = session::npc_window;
using zarn_client::SlotItem;

const items::ItemTable& table() {
  static const items::ItemTable t = test::item_table_of(test::mix_item_rows());
  return t;
}
const text_table::TextTable& texts() {
  static const text_table::TextTable t = test::mix_window_text_table();
  return t;
}

TEST(MixAnswers, TheOpenersAndTheResultsReachTheirWindows) {
  Interface ui;
  ui.textures.chaos.recipes = test::demo_mix_recipes();
  EXPECT_TRUE(apply_mix_answer(ui, nw::ChaosOpened{61}, table(), texts()));
  const auto& c = std::get<chaos::ChaosWindow>(ui.dialog);
  EXPECT_EQ(c.npc, 61);
  EXPECT_TRUE(c.menu_open);
  EXPECT_TRUE(c.check.box_empty);
  EXPECT_TRUE(apply_mix_answer(ui, nw::MixDone{0}, table(), texts()));
  // Fetched again from the dialog instead of going through c, which is of no use once an opener
  // has replaced the window.
  EXPECT_EQ(std::get<chaos::ChaosWindow>(ui.dialog).running, 2);
  EXPECT_EQ(ui.message_queue, (std::vector<QueuedMessage>{{"合成失败了", 2}}));

  EXPECT_TRUE(apply_mix_answer(
      ui, nw::HarmonyOpened{62, zarn_client::client::HarmonyMode::Restore, {40, 70, 3, 4, 5, 6}}, table(), texts()));
  const auto& h = std::get<harmony::HarmonyWindow>(ui.dialog);
  EXPECT_EQ(h.step, 2);
  EXPECT_EQ(h.request_bytes, (std::array<std::uint8_t, 6>{40, 70, 3, 4, 5, 6}));

  EXPECT_TRUE(apply_mix_answer(ui, nw::TrainerOpened{63}, table(), texts()));
  EXPECT_EQ(std::get<trainer::TrainerWindow>(ui.dialog).npc, 63);
  ui.message_queue.clear();
  EXPECT_TRUE(apply_mix_answer(ui, nw::ReviveDone{0}, table(), texts()));
  EXPECT_EQ(ui.message_queue, (std::vector<QueuedMessage>{{"复活失败了", 2}}));

  // False tells the caller that the answer was not for these windows and still needs handling.
  EXPECT_FALSE(apply_mix_answer(ui, nw::Bought{}, table(), texts()));
}

TEST(MixAnswers, TheFrameRefreshTakesTheBoxesPetsAndMoney) {
  Interface ui;
  ui.textures.chaos.recipes = test::demo_mix_recipes();
  ui.open_trainer(3);
  zarn_client::client::WorldView view;
  view.hero.emplace();
  view.hero->zen = 777;
  view.pet_box = std::vector<SlotItem>{{0, test::item_data(14, 13)}};
  // The pets come from two separate maps. The expected {1, 5, 1, 9} has the raven's entry with
  // level 5 first and this one with level 9 after it.
  view.pet_levels[{0, 8}] = {test::item_data(13, 4), 9};
  view.raven.levels[{0, 1}] = {test::item_data(13, 5), 5};
  refresh_mix_windows(ui, view, table());
  EXPECT_EQ(ui.hero_money, 777u);
  const auto& t = std::get<trainer::TrainerWindow>(ui.dialog);
  EXPECT_EQ(t.box.size(), 1u);
  EXPECT_EQ(t.pets, (trainer::Pets{1, 5, 1, 9}));

  ui.open_chaos(5, ui.empty_chaos_check(table()));
  view.mix_box = std::vector<SlotItem>{{0, test::item_data(12, 15)}, {1, test::item_data(14, 13)}};
  refresh_mix_windows(ui, view, table());
  EXPECT_TRUE(std::get<chaos::ChaosWindow>(ui.dialog).check.matched);
  // No box at all closes the dialog, unlike a box that is merely empty.
  view.mix_box.reset();
  refresh_mix_windows(ui, view, table());
  EXPECT_EQ(kind_value(ui.dialog), -1);
}

}  // namespace
}  // namespace zarn_3d::ui::interface
