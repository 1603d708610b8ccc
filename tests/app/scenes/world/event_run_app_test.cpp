// The event runs in the running application against the loopback game
// server: the castle run's state message, a countdown and the run's end
// reach the scene's run windows and turn the hero to the gate; a change of
// tile attributes reaches the scene's ground; a click on the square entry
// dialog sends the entry and the server's refusal fills the run box.

#include <gtest/gtest.h>

#include <zarn_3d/app/scenes/world.hpp>

#include <kit/app.hpp>
#include <kit/server_bodies.hpp>
#include <kit/tables.hpp>
#include <kit/world.hpp>

namespace zarn_3d::test {
namespace {

namespace la = ui::login_action;
namespace world = scenes::world;
namespace run = ui::interface::castle_run;

class EventRunApp : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    use_game_server();
    real_scenes = [](app::SceneMakers& m) { m = world::with_world_scene(std::move(m)); };
  }

  void enter(std::uint8_t map) {
    start(login_options());
    app->login_action(la::Login{"acc", "pw"});
    ASSERT_TRUE(serve_character_list(0, "alice"));
    scenes->next_requests = app::SceneRequests{.character = app::character_action::Enter{"alice"}};
    ASSERT_TRUE(serve_world(0, map));
    ASSERT_TRUE(run_until([&] { return scene().hero.has_value(); }));
  }
  world::WorldScene& scene() { return dynamic_cast<world::WorldScene&>(app->scene()); }
};

std::array<float, 2> unit_point(float x, float y) { return {(x + 0.5f) * 1024 / 640, (y + 0.5f) * 768 / 480}; }

// The castle run's state with its three numbers, no carrier.
Bytes castle_state(std::uint8_t code, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  return body::of(body::msg::CastleState{std::min<std::uint8_t>(code, 5), code, {a, b, c}, std::nullopt, 0, false});
}

TEST_F(EventRunApp, TheCastleRunsStateCountdownAndEndReachTheRunWindows) {
  enter(14);
  if (HasFatalFailure()) return;
  // No tick until the hero has turned: however long the state takes to
  // come, the hero's idle turn toward the mouse (after 40 ticks) must not
  // take it off the gate.
  waiting_dt_ms = 0;
  server->send(0, server->codec().c1(castle_state(0, 1200, 7, 40)));
  // The state reaches the view before the run's start event may: the frame
  // that applies the event turns the hero.
  ASSERT_TRUE(run_until([&] { return scene().runs.castle.has_value(); }));
  EXPECT_EQ(*scene().runs.castle, (run::CastleStatus{1200, 40, 7, 1}));
  ASSERT_TRUE(run_until([&] { return scene().hero->action.action == 194; }));
  EXPECT_EQ(scene().hero->heading, 180);
  waiting_dt_ms = 20;

  // Code 4: the run starts; the box opens at the frame's game time.
  server->send(0, server->codec().c1(body::of(body::msg::Countdown{body::msg::EventPhase::Starts, 4})));
  ASSERT_TRUE(run_until([&] { return scene().runs.event_box.shown == 1; }));
  EXPECT_EQ(scene().runs.event_box.code, 5u);

  server->send(0, server->codec().c1(castle_state(2, 0, 0, 0)));
  ASSERT_TRUE(run_until([&] { return !scene().runs.castle.has_value(); }));
  EXPECT_EQ(scene().runs.event_box.shown, 1) << "the box keeps its own 30 seconds";
}

// The fortress run on map 18: the server's counter names 33 of its
// monsters left, which the status window shows as the second stage; the
// stage reaches the map's objects, and the second ring's fall then starts
// its objects' sinking with the fall's sound.
TEST_F(EventRunApp, TheFortressStatusSetsTheStageTheRingsFallWaitsFor) {
  enter(18);
  if (HasFatalFailure()) return;
  const auto state = [&](std::uint8_t kind, std::array<std::uint16_t, 3> values) {
    server->send(0, server->codec().c1(body::of(body::msg::FortressState{kind, values})));
  };
  state(3, {0, 0, 0});
  ASSERT_TRUE(run_until([&] { return scene().objects.event.stage == 0xff && scene().objects.event.start == 1; }));
  // 600 seconds left, 40 in all, 33 still standing.
  state(4, {600, 40, 33});
  ASSERT_TRUE(run_until([&] { return scene().objects.event.stage == 3; }));
  state(1, {0, 0, 0});
  ASSERT_TRUE(run_until([&] { return scene().objects.event.stage != 3; }));
  EXPECT_EQ(scene().objects.event.stage, 4) << "the second ring fell on its own stage";
  EXPECT_EQ(scene().objects.event.type, 1);
  EXPECT_EQ(scene().objects.event.event_map, scene().objects.map);
  // The window keeps naming stage 3: the fallen ring's stage stays.
  for (int k = 0; k < 5; ++k) frame(20, FrameInput{});
  EXPECT_GE(scene().objects.event.stage, 4);
}

TEST_F(EventRunApp, AChangeOfTileAttributesReachesTheScenesGround) {
  for (auto& [path, bytes] : world_terrain_files()) data->add(path, bytes);
  enter(0);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(scene().terrain);
  const auto at = [&](std::size_t x, std::size_t y) { return scene().terrain->attrs[terrain::index_of(x, y)]; };
  ASSERT_EQ(at(10, 10) & 0x40, 0);
  // Rectangles, bit 0x40 set over (10, 10)-(12, 11).
  server->send(0, server->codec().c1(body::of(body::msg::TerrainChange{false, 0x40, false, {{10, 10, 12, 11}}})));
  ASSERT_TRUE(run_until([&] { return (at(12, 11) & 0x40) != 0; }));
  EXPECT_NE(at(10, 10) & 0x40, 0);
  EXPECT_EQ(at(13, 11) & 0x40, 0);
  // And cleared again.
  server->send(0, server->codec().c1(body::of(body::msg::TerrainChange{false, 0x40, true, {{10, 10, 12, 11}}})));
  ASSERT_TRUE(run_until([&] { return (at(12, 11) & 0x40) == 0; }));
  EXPECT_EQ(at(10, 10) & 0x40, 0);
}

TEST_F(EventRunApp, ASquareEntryClickSendsTheEntryAndTheRefusalFillsTheRunBox) {
  data->add(items::item_file,
            write_item_file({{items::item_number(14, 19), ItemRow{}.u8(items::row::width, 1).u8(items::row::height, 1)}}));
  start(login_options());
  app->login_action(la::Login{"acc", "pw"});
  ASSERT_TRUE(run_until([&] { return has_frame(0, 0xF1); }));
  server->send(0, server->codec().c1(body::login_result(1)));
  ASSERT_TRUE(run_until([&] { return has_frame(0, 0xF3); }));
  // Level 20: the first square's range.
  server->send(0, server->codec().c1(body::character_list("alice", 20, 0x20)));
  ASSERT_TRUE(run_until([&] { return scene_kind() == app::Scene::Kind::Character; }));
  scenes->next_requests = app::SceneRequests{.character = app::character_action::Enter{"alice"}};
  ASSERT_TRUE(serve_world(0, 0));
  // A level-0 ticket in slot 12.
  server->send(0, server->codec().c4(body::inventory(12, {19, 0, 1, 0, 0, 14 << 4, 0})));
  ASSERT_TRUE(run_until([&] {
    const auto v = app->session().world_view();
    return v && v->inventory.contains(12) && scene().hero;
  }));

  scene().interface.open_square_entry();
  for (const bool down : {true, false}) {
    FrameInput in;
    in.mouse = unit_point(350, 200);
    in.left_pressed = in.left_down = down;
    in.left_released = !down;
    frame(20, in);
  }
  ASSERT_TRUE(run_until([&] { return has_frame(0, 0x90); }));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(scene().interface.run_box)) << "the click itself says nothing";
  const auto& frames = server->received(0);
  const auto sent = std::ranges::find_if(frames, [](const auto& f) { return f.opcode() == 0x90; });
  EXPECT_EQ(sent->body, (Bytes{0x90, 0, 12 + 12})) << "square 1 travels as 0, the ticket's slot";

  // The server refuses (level too high): its text fills the run box.
  server->send(0, server->codec().c1(body::of(body::msg::SquareEntry{2})));
  ASSERT_TRUE(run_until([&] { return std::holds_alternative<std::string>(scene().interface.run_box); }));
}

}  // namespace
}  // namespace zarn_3d::test
