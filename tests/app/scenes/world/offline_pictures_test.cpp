#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/demo/hud.hpp>
#include <kit/fonts.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

constexpr std::uint32_t width = 320, height = 240;

// The offline world as the command line makes it: two beasts, a dressed
// swordsman and a zen pile by the town, a stroll at 1 s, the swings at 2 s,
// the swordsman sitting down at 2.5 s and the beasts dying at 3 s.
start::StartOptions script() {
  start::StartOptions o;
  o.offline = args::OfflineSpot{0, 130, 130};
  o.spawn = {{19, 128, 131}, {19, 132, 132}};
  args::DressSpec dress;
  dress.player_class = 1;
  dress.x = 129;
  dress.y = 128;
  dress.direction = 2;
  dress.items = {{0, 0, 0, false, false}, {6, 0, 0, false, false}, {8, 0, 0, false, false}};
  o.dress = {dress};
  args::DropSpec zen;
  zen.what = args::Zen{1000};
  zen.x = 131;
  zen.y = 129;
  o.drop = {zen};
  o.stroll = {{3, 0, 1}};
  o.swing_at = 2;
  o.act = {{128, 2.5f}};
  o.kill_at = 3;
  return o;
}

// Frames of 20 ms with a tick every second frame, as the application runs
// them, and the picture of the frame at each time asked for.
TEST_F(WorldFixture, TheOfflineDriverWalksSwingsSitsAndKills) {
  const auto s = WorldScene::create_offline(*ctx, script());
  const std::vector<std::pair<float, std::string>> shots{
      {1500, "world_offline_walk"}, {2100, "world_offline_swings"}, {2900, "world_offline_sitting"},
      {3600, "world_offline_dying"}};
  std::size_t next = 0;
  float tick_acc = 0;
  for (float clock = 0; next < shots.size(); clock += 20) {
    tick_acc += 20;
    while (tick_acc >= 40) {
      tick_acc -= 40;
      s->tick(clock);
    }
    gfx::DrawList list = gfx::DrawList::for_target(width, height, 640, 480);
    FrameInput input;
    input.mouse = FrameInput::outside;
    s->run_frame({*ctx, input, list, nullptr, nullptr, nullptr, {}, clock});
    if (clock < shots[next].first) continue;
    zarn_3d::test::expect_golden(
        shots[next].second,
        zarn_3d::test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)}, 3);
    ++next;
  }
  EXPECT_EQ(s->players.at(0x4000).tile.x, 132) << "the stroll went three tiles east";
  for (const auto& [id, m] : s->monsters) EXPECT_NE(m.dying, 0) << id;
}

// The castle run offline on map 14: the run starts at 0.5 s, the dressed
// swordsman carries the run's item from 1 s, the countdown box opens at 1.5 s.
// The picture at 2 s shows the castle status and the event box over the
// world, drawn by the scene itself.
TEST_F(WorldFixture, TheOfflineCastleStepsShowTheRunWindowsOverTheWorld) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, *path_found, 1);
  const auto t = zarn_3d::test::demo::hud_texts();
  std::vector<std::string> table(t.rbegin()->first + 1);
  for (const auto& [n, text] : t) table[n] = text;
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(table));
  const auto texts = text_table::load_text_table(files);

  start::StartOptions o;
  o.offline = args::OfflineSpot{14, 130, 130};
  args::DressSpec dress;
  dress.player_class = 1;
  dress.x = 129;
  dress.y = 128;
  dress.direction = 2;
  dress.items = {{0, 0, 0, false, false}};
  o.dress = {dress};
  for (const auto& [word, at] : {std::pair{"start", 0.5f}, {"carry", 1.0f}, {"countdown", 1.5f}}) {
    args::CastleStepAt step;
    step.step = args::CastleStep::parse(word).value();
    step.seconds = at;
    o.castle.push_back(step);
  }
  const auto s = WorldScene::create_offline(*ctx, o);
  float tick_acc = 0;
  for (float clock = 0; clock <= 2000; clock += 20) {
    tick_acc += 20;
    while (tick_acc >= 40) {
      tick_acc -= 40;
      s->tick(clock);
    }
    // Full size, so the windows' texts can be read.
    gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
    FrameInput input;
    input.mouse = FrameInput::outside;
    s->run_frame({*ctx, input, list, &fonts, nullptr, nullptr, {}, clock, &texts});
    if (clock < 2000) continue;
    fonts.flush_glyph_uploads(ctx->gfx);
    zarn_3d::test::expect_golden(
        "world_offline_castle",
        zarn_3d::test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)}, 3);
  }
  ASSERT_TRUE(s->runs.castle);
  EXPECT_EQ(s->runs.castle->state, 5) << "the carry step's state";
  EXPECT_EQ(s->runs.event_box.code, 6u);
  EXPECT_EQ(s->players.at(0x4000).draw_byte, 2) << "the swordsman carries the run's item";
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
