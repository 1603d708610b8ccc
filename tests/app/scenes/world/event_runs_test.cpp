// The event runs in the world scene: tile attribute changes, the objects'
// event animation and ring, the turn to the gate, the run's sounds and the
// castle carrier, with the run windows' records kept beside them.

#include <gtest/gtest.h>

#include <zarn_3d/gfx/render/text.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;
using Events = std::vector<client::ClientEvent>;

// The id with_people gives the second character. The carrier cases below name the same id, so a
// state holding it finds that player, while 0x2222 finds nobody.
constexpr std::uint16_t player_id = 0x4001;

class EventRuns : public WorldFixture {
 protected:
  // Puts the hero (id 1) and one other player straight into the scene, without a view. The two are
  // created with different fourth arguments, 2 and 6, so neither can pass for the other when a run
  // turns them both.
  std::unique_ptr<WorldScene> with_people(std::uint8_t map) {
    auto s = scene(map);
    s->hero = Character::create(0x20, 100, 100, 2, map, nullptr);
    s->hero_id = 1;
    s->players.insert_or_assign(player_id, Character::create(0x20, 102, 100, 6, map, nullptr));
    return s;
  }
  // A clear of 0 sets the bits over the rectangles and 1 takes them away. The last parameter goes
  // into the field extra, where a 1 keeps the castle animation from starting.
  static event::TerrainChanged change(std::uint8_t clear, std::uint8_t bits, std::vector<event::TerrainRect> rects,
                                      std::uint8_t kind = 0) {
    event::TerrainChanged c;
    c.rects = std::move(rects);
    c.clear = clear;
    c.extra = kind;
    c.attribute = bits;
    return c;
  }
};

// Scans the 20 by 20 corner row by row, so an expected list must be ordered by y first and then x.
// A bit set on a tile beyond 19 goes unseen here and has to be checked directly.
std::vector<Tile> tiles_with(const terrain::Terrain& t, terrain::TileAttr bit) {
  std::vector<Tile> out;
  for (std::uint8_t y = 0; y < 20; ++y) {
    for (std::uint8_t x = 0; x < 20; ++x) {
      if ((t.attrs[terrain::index_of(x, y)] & bit) != 0) out.push_back({x, y});
    }
  }
  return out;
}

TEST(TileChange, SetsAndClearsBitsOverEachRectangleAndKeepsTheOthers) {
  terrain::Terrain t;
  t.attrs[terrain::index_of(11, 10)] = 0x01;
  // This tile lies outside each rectangle and already has the bit, so it must outlast both the
  // setting and the clearing.
  t.attrs[terrain::index_of(5, 5)] = 0x04;
  event::TerrainChanged c;
  c.attribute = 0x04;
  // Both corners belong to a rectangle: the first one covers x 10 to 12 and y 10 to 11, six tiles.
  // The second runs backwards in x and the third in y. With the tile at (5, 5) the list below
  // comes to seven.
  c.rects = {{10, 10, 12, 11}, {12, 10, 10, 11}, {3, 4, 3, 2}};
  apply_tile_change(t, c);
  const std::vector<Tile> six{{5, 5}, {10, 10}, {11, 10}, {12, 10}, {10, 11}, {11, 11}, {12, 11}};
  EXPECT_EQ(tiles_with(t, 0x04), six) << "the reversed rectangles change nothing";
  EXPECT_EQ(t.attrs[terrain::index_of(11, 10)], 0x05);

  c.clear = 1;
  apply_tile_change(t, c);
  EXPECT_EQ(tiles_with(t, 0x04), (std::vector<Tile>{{5, 5}}));
  EXPECT_EQ(t.attrs[terrain::index_of(11, 10)], 0x01) << "clearing takes only the change's bits";

  // The far corner of the grid is inside it.
  c.clear = 0;
  // Corners are 8-bit and inclusive, so 255 is a valid end. A loop with an 8-bit counter testing
  // for <= 255 would wrap to 0 and never finish, which makes this rectangle the edge case to keep.
  c.rects = {{250, 250, 255, 255}};
  apply_tile_change(t, c);
  EXPECT_EQ(t.attrs[terrain::index_of(255, 255)], 0x04);
}

TEST_F(EventRuns, ATerrainChangeReachesTheScenesGroundOnAnyMap) {
  auto s = scene(0);
  ASSERT_TRUE(s->terrain);
  // The loaded ground may already have bits on this tile, so the expected value is built from what
  // was there before.
  const auto before = s->terrain->attrs[terrain::index_of(10, 10)];
  s->set_attribute_rects(Events{change(0, 0x40, {{10, 10, 12, 11}})}, 0);
  EXPECT_EQ(s->terrain->attrs[terrain::index_of(10, 10)], before | 0x40);
  EXPECT_EQ(s->objects.event.type, -1) << "no animation off the castle maps";
  // Without terrain it changes nothing and does not fail.
  auto bare = scene(12);
  bare->terrain.reset();
  // The rectangle spans the whole grid with no terrain to write to. The animation on map 12 still
  // starts, so its start must not hang on the terrain being there.
  bare->set_attribute_rects(Events{change(0, 0x08, {{0, 0, 255, 255}})}, 0);
  EXPECT_EQ(bare->objects.event.type, 36);
}

TEST_F(EventRuns, TheObjectsEventAnimationStartsByMapAndEvent) {
  struct Case {
    std::uint8_t map;
    client::ClientEvent e;
    std::int32_t type, countdown;  // -1: not started
  };
  // The rectangles are empty, so the map, the bits and the kind alone decide the start. On map 12
  // it takes bit 0x08 with kind 0, and the countdown is then 0. The bridge event starts the same
  // type 36 on map 13, with a countdown of 20.
  const std::vector<Case> cases{
      {12, change(0, 0x08, {}), 36, 0},
      {12, change(0, 0x04, {}), -1, -1},
      {12, change(0, 0x08, {}, 1), -1, -1},
      {19, change(0, 0x08, {}), -1, -1},
      {13, event::CastleBridgeLowers{}, 36, 20},
      {20, event::CastleBridgeLowers{}, -1, -1},
  };
  for (const auto& c : cases) {
    auto s = scene(c.map);
    s->set_attribute_rects(Events{c.e}, 0);
    EXPECT_EQ(s->objects.event.type, c.type) << int{c.map} << " " << c.e.index();
    EXPECT_EQ(s->objects.event.countdown, c.countdown) << int{c.map};
    if (c.type >= 0) {
      EXPECT_EQ(s->objects.event.event_map, s->objects.map);
      EXPECT_EQ(s->objects.event.speed, 1.0f);
    }
  }
}

TEST_F(EventRuns, EachRingFallsOnceInItsTurn) {
  auto s = scene(18);
  // The start of the run leaves the stage at 0xff, which matches no ring, so a ring that falls now
  // is ignored. The stage has to come from the run's state first.
  s->set_attribute_rects(Events{event::FortressRunBegins{}}, 0);
  EXPECT_EQ(s->objects.event.start, 1);
  EXPECT_EQ(s->objects.event.stage, 0xff);
  s->sounds.clear();
  s->set_attribute_rects(Events{event::FortressRingFalls{0}}, 0);
  EXPECT_EQ(s->objects.event.type, -1) << "no ring is expected before the run's own state";

  // Ring 1 is taken at stage 3, as ring 0 is at stage 0 in the wall test below. The accepted fall
  // moves the stage on by one, which is what shuts out a repeat.
  s->objects.event.stage = 3;
  s->set_attribute_rects(Events{event::FortressRingFalls{1}}, 0);
  EXPECT_EQ(s->objects.event.stage, 4);
  EXPECT_EQ(s->objects.event.type, 1);
  EXPECT_EQ(s->objects.event.countdown, 40);
  EXPECT_EQ(s->sounds, (std::vector<std::uint16_t>{97}));

  // A restart would put the countdown back to 40, so 7 shows whether the repeated ring 1 or the
  // unknown ring 9 started anything. The sound count stays at one for the same reason.
  s->objects.event.countdown = 7;
  s->set_attribute_rects(Events{event::FortressRingFalls{1}, event::FortressRingFalls{9}}, 0);
  EXPECT_EQ(s->objects.event.stage, 4);
  EXPECT_EQ(s->objects.event.countdown, 7);
  EXPECT_EQ(s->sounds.size(), 1u);
}

// The fortress window moves on to the next stage while the fallen ring's
// wall is still on its way down: the wall goes all the way first, and the
// window's stage comes once it lies sunk.
TEST_F(EventRuns, AWallSinksAllTheWayThoughTheWindowMovesOnMidSink) {
  struct Outcome {
    float z;
    std::uint8_t stage;
  };
  // Plays the same fall twice, the sole difference being whether the view's values change halfway,
  // so a difference in the outcome comes from that change.
  const auto run = [&](bool moves_on) {
    auto s = scene(18);
    objects::MapObject wall;
    wall.type = 2;  // of the first ring's group
    wall.position = wall.start_position = {3400, 7600, 400};
    s->objects.objects.push_back(wall);
    client::WorldView view;
    client::HeroState h;
    h.object_id = 1;
    h.pos = {18, 34, 80};
    h.relocations = 1;
    view.hero = h;
    view.fortress_run = {{600, 40, 44}, 4};  // 44 still standing: the first stage
    text::Fonts fonts{text::Faces{}, {1, 2}, 1};
    float clock = 0;
    const auto frame = [&](const Events& events) {
      gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
      FrameInput in;
      in.mouse = FrameInput::outside;
      s->run_frame({*ctx, in, list, &fonts, nullptr, &view, events, clock});
    };
    // The start and the ring's fall go into separate frames because the stage must first reach 0
    // from the view's state. A fall handled while it is still 0xff would be dropped.
    frame(Events{event::FortressRunBegins{}});
    frame({});
    EXPECT_EQ(s->objects.event.stage, 0);
    frame(Events{event::FortressRingFalls{0}});
    EXPECT_EQ(s->objects.event.stage, 1);
    for (int k = 0; k < 60; ++k) {
      // Twenty ticks on, the wall is halfway down.
      if (moves_on && k == 20) view.fortress_run.values = {560, 40, 34};  // the next stage
      // The clock moves before the tick and the frame so that both see the same time. Sixty steps
      // of 40 take it to 2400, well past the end of the sinking.
      clock += 40;
      s->tick(clock);
      frame({});
    }
    EXPECT_EQ(s->objects.objects[0].effect_state, -2) << moves_on;
    return Outcome{s->objects.objects[0].position[2], s->objects.event.stage};
  };
  const Outcome undisturbed = run(false);
  // The wall began at 400, so it must end below 371.
  EXPECT_LT(undisturbed.z, 400 - 29);
  EXPECT_EQ(undisturbed.stage, 2) << "sunk, and the window still names the first stage";
  const Outcome moved_on = run(true);
  // Exact equality is meant: both runs take the same ticks, and a wall stopped by the change of
  // stage would lie higher.
  EXPECT_EQ(moved_on.z, undisturbed.z) << "sunk as far";
  EXPECT_EQ(moved_on.stage, 3) << "the window's stage, once the wall lay sunk";
}

TEST_F(EventRuns, ARunsStartTurnsEveryoneAndItsEndSwitchesTheLoops) {
  struct Case {
    std::uint8_t map;
    Events events;
    bool turned;
    std::vector<std::uint16_t> loops, stops, sounds;
  };
  // Within one batch a later event undoes an earlier request for the same loop. The fortress start
  // asks for loop 153 and stops 158, then the end swaps them, so the third case leaves no 153
  // among the loops. For the castle, the end takes 139 out of the loops and puts it among the
  // stops.
  const std::vector<Case> cases{
      {18, {event::FortressRunBegins{}}, true, {153}, {158}, {}},
      {21, {event::FortressRunOver{}}, false, {158}, {153}, {159}},
      {21, {event::FortressRunBegins{}, event::FortressRunOver{}}, true, {158}, {153}, {159}},
      {11, {event::CastleRunBegins{}}, true, {139}, {}, {}},
      {17, {event::CastleRunBegins{}, event::CastleRunOver{}}, true, {}, {139}, {}},
      // A run's events on the other run's maps, and on a town.
      {18, {event::CastleRunBegins{}, event::CastleRunOver{}}, false, {}, {}, {}},
      {12, {event::FortressRunBegins{}, event::FortressRunOver{}}, false, {}, {}, {}},
      {0, {event::FortressRunBegins{}, event::CastleRunBegins{}}, false, {}, {}, {}},
  };
  for (const auto& c : cases) {
    auto s = with_people(c.map);
    // Drops the sounds queued while the scene was built. The loops and stops are not cleared, so
    // they must still be empty here for the exact comparisons below to hold.
    s->sounds.clear();
    s->set_attribute_rects(c.events, 0);
    for (const Character* who : {&*s->hero, &s->players.at(player_id)}) {
      EXPECT_EQ(who->heading == 180, c.turned) << int{c.map};
      EXPECT_EQ(who->action.action == 194, c.turned) << int{c.map};
    }
    EXPECT_EQ(s->sound_loops, c.loops) << int{c.map};
    EXPECT_EQ(s->sound_stops, c.stops) << int{c.map};
    EXPECT_EQ(s->sounds, c.sounds) << int{c.map};
  }
}

TEST_F(EventRuns, TheCastleStateSetsTheStatusAndTheCarriersItem) {
  struct Case {
    std::uint8_t map;
    session::CastleRunState state;
    std::optional<ui::interface::castle_run::CastleStatus> status;
    std::uint8_t hero_byte, player_byte;
  };
  using Status = ui::interface::castle_run::CastleStatus;
  // The status takes the first value, then the third, then the second, then the code plus one:
  // code 1 with 290, 1, 4 gives {290, 4, 1, 2}. The carrier's byte is the item's number, so the
  // second case gives the hero, whose id is 1, a 3. An item of 4 is already out of range.
  const std::vector<Case> cases{
      {11, {std::nullopt, 0, 2, 0, 1200, 7, 40}, Status{1200, 40, 7, 1}, 0, 0},
      {14, {1, 1, 3, 1, 290, 1, 4}, Status{290, 4, 1, 2}, 3, 0},
      {14, {player_id, 1, 2, 4, 250, 0, 65535}, Status{250, 65535, 0, 5}, 0, 2},
      // Not carried, an item out of range, a carrier not in view.
      {14, {player_id, 0, 2, 4, 250, 0, 9}, Status{250, 9, 0, 5}, 0, 0},
      {14, {player_id, 1, 4, 4, 250, 0, 9}, Status{250, 9, 0, 5}, 0, 0},
      {14, {0x2222, 1, 1, 4, 250, 0, 9}, Status{250, 9, 0, 5}, 0, 0},
      // Codes 2 and 3 leave the status and the carrier as they were.
      {14, {player_id, 1, 1, 2, 1, 2, 3}, std::nullopt, 0, 0},
      {14, {player_id, 1, 1, 3, 1, 2, 3}, std::nullopt, 0, 0},
      {19, {player_id, 1, 1, 0, 1, 2, 3}, std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    auto s = with_people(c.map);
    s->event_map_state(*ctx, c.state);
    EXPECT_EQ(s->runs.castle, c.status) << int{c.map} << " code " << int{c.state.stage};
    EXPECT_EQ(s->hero->draw_byte, c.hero_byte) << int{c.state.stage};
    EXPECT_EQ(s->players.at(player_id).draw_byte, c.player_byte) << int{c.state.stage};
  }
}

TEST_F(EventRuns, TheViewsRunStatesAndEventsReachTheWindowsRecords) {
  auto s = scene(14);
  client::WorldView view;
  zarn_client::proto::msg::CastleState state;
  state.state = 1;
  state.values = {290, 1, 4};
  state.target = player_id;
  state.extra = 2;
  state.extra_flag = true;
  view.castle_run = state;
  s->players.insert_or_assign(player_id, Character::create(0x20, 102, 100, 6, 14, nullptr));
  // The state comes through the view here instead of by a direct call, and the countdown event
  // fills the event box with the time passed in, 5000.
  s->sync_runs(*ctx, view, Events{event::Countdown{2, 0}}, 5000);
  EXPECT_EQ(s->runs.castle, (ui::interface::castle_run::CastleStatus{290, 4, 1, 2}));
  EXPECT_EQ(s->runs.event_box, (ui::interface::castle_run::EventBox{1, 6, 5000}));
  EXPECT_EQ(s->players.at(player_id).draw_byte, 2);
  // The end of the run, with the state still in the view that frame.
  s->sync_runs(*ctx, view, Events{event::CastleRunOver{}}, 6000);
  // The end must win over the state that the view still holds, or the window would come back in
  // the very frame that closes it.
  EXPECT_FALSE(s->runs.castle);

  auto fortress = scene(20);
  view = {};
  view.fortress_run = {{600, 12, 40}, 4};
  fortress->sync_runs(*ctx, view, {}, 0);
  EXPECT_EQ(fortress->runs.chaos, (ui::interface::castle_run::ChaosStatus{600, 12, 40, 7}));
  view.fortress_run.state = 3;
  // A new scene is used because the first one already has a record from state 4, which would hide
  // whether state 3 makes one.
  auto early = scene(20);
  early->sync_runs(*ctx, view, {}, 0);
  EXPECT_FALSE(early->runs.chaos) << "only the counting state shows the window";
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
