/*
 * Checks two groups of maps whose objects follow a timed EventState: the falling bridge of maps 11
 * to 17 and the sinking rings of maps 18 to 23, along with their statues, glows, smoke and random
 * points. A tick counts the event down, moves the objects of its type or stage, and on the last
 * tick sets event_map to -1. The stage outlives the event and decides which objects have their
 * effects on and where smoke rises. Some tests call the tick functions directly, others go through
 * the world's update to cover the order of a whole frame. Draws are counted throughout, because
 * all the rules share one generator.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/map/objects/maps11_17.hpp>
#include <zarn_3d/gfx/map/objects/maps18_23.hpp>

#include "spawns.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

constexpr std::int32_t bridge_type = 5;

// An event that is running on map 12. The map, the type and a countdown of 0 or more must all hold
// for the bridge to move, and the idle test breaks them one at a time.
EventState bridge_event(std::int32_t countdown, float speed) {
  EventState e;
  e.event_map = 12;
  e.type = bridge_type;
  e.countdown = countdown;
  e.speed = speed;
  return e;
}

// ---- maps 11 to 17 ----

TEST(Maps11To17Bridge, TiltsBouncesAndLiesDown) {
  struct Case {
    std::int32_t countdown;
    float speed, tilt;
    float tilt_after, speed_after;
    std::size_t dust;
    bool sound;
  };
  // Each tick adds the speed to the tilt and 1.5 to the speed. At 20 the tilt is first set to 35,
  // so 35 + 4 = 39 whatever it was. A tilt that reaches 90 is thrown back by the countdown and the
  // speed falls to 2: 88 + 2 - 10 = 80 and 89 + 3 - 5 = 87. Dust comes only when the bounce ends
  // on 80.
  const Case cases[] = {
      {20, 4, 70, 39, 5.5f, 0, true},     // tipped to 35 whatever it was
      {19, 3, 50, 53, 4.5f, 0, false},    // only grows
      {10, 2, 88, 80, 2, 10, false},      // bounces back onto 80: dust
      {5, 3, 89, 87, 2, 0, false},        // a bounce that misses 80
      {25, 1, 10, 11, 2.5f, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<MapObject> objects{object_at(bridge_type, {1400, 7000, 50})};
    objects[0].angles[0] = c.tilt;
    // Starts at -2, so the change to -1 at countdown 20 can be seen.
    objects[0].effect_state = -2;
    EventState e = bridge_event(c.countdown, c.speed);
    Scene s;
    tick_maps11_17(objects, e, 12, 0, s.random, nullptr, s.effects);
    EXPECT_FLOAT_EQ(objects[0].angles[0], c.tilt_after) << c.countdown;
    EXPECT_FLOAT_EQ(e.speed, c.speed_after) << c.countdown;
    EXPECT_EQ(objects[0].effect_state, c.sound ? -1 : -2);
    EXPECT_EQ(s.effects.sounds.ids(), c.sound ? std::vector<std::uint16_t>{137} : std::vector<std::uint16_t>{});
    // Two draws for each puff, so ten puffs take twenty and the other rows none.
    EXPECT_EQ(draws_between(SceneRandom{}, s.random), 2 * c.dust);
    const auto dust = spawned(s.effects);
    ASSERT_EQ(dust.size(), c.dust);
    for (const auto& d : dust) {
      EXPECT_EQ(d.kind, 2028u);
      // The puffs spread up to 150 to either side in x but lie in a narrow strip 600 to 620 before
      // the bridge in y, at the bridge's own height.
      EXPECT_LE(std::abs(d.position[0] - 1400), 150);
      EXPECT_LE(d.position[1], 7000 - 600);
      EXPECT_GT(d.position[1], 7000 - 620);
      EXPECT_EQ(d.position[2], 50);
    }
  }
}

TEST(Maps11To17Bridge, TheLastTickOpensTheGroundAndSwitchesEverythingOn) {
  // Switches before and after the bridge in the list all come on.
  std::vector<MapObject> objects{object_at(9), object_at(bridge_type), object_at(10), object_at(9), object_at(3)};
  EventState e = bridge_event(0, 7);
  terrain::Terrain ground;
  // Both bits are set on every tile, so clearing the wrong bit or too many tiles would show below.
  for (auto& a : ground.attrs) a = terrain::tile_attr::no_map | terrain::tile_attr::no_walk;
  Scene s;
  tick_maps11_17(objects, e, 12, 0, s.random, &ground, s.effects);
  for (std::size_t k : {0u, 2u, 3u}) {
    EXPECT_EQ(objects[k].state, 4) << k;
    EXPECT_EQ(objects[k].effect_state, -1) << k;
  }
  // Type 3 is not one of the switches and keeps its state.
  EXPECT_EQ(objects[4].state, 0);
  EXPECT_EQ(objects[1].angles[0], 90);
  EXPECT_EQ(objects[1].effect_state, -2);
  // The event is closed by setting these three to -1, while the type stays as it was.
  EXPECT_EQ(e.event_map, -1);
  EXPECT_EQ(e.countdown, -1);
  EXPECT_EQ(e.speed, -1);
  EXPECT_EQ(e.type, bridge_type);
  // The scan reaches one tile past the opened rectangle on each side, columns 12 and 16 and rows
  // 69 and 76, to catch a range that is off by one.
  for (std::size_t y = 69; y <= 76; ++y) {
    for (std::size_t x = 12; x <= 16; ++x) {
      const bool opened = x >= 13 && x <= 15 && y >= 70 && y <= 75;
      const auto a = ground.attrs[terrain::index_of(x, y)];
      EXPECT_EQ((a & terrain::tile_attr::no_map) == 0, opened) << x << ", " << y;
      EXPECT_NE(a & terrain::tile_attr::no_walk, 0) << "other bits stay";
    }
  }
}

TEST(Maps11To17Bridge, IdleOrElsewhereNothingMoves) {
  // Three events, each stopped for a single reason: the wrong map, a countdown already at -1, and
  // a type of -1.
  for (EventState e : {bridge_event(20, 1), bridge_event(-1, 1), bridge_event(0, 1)}) {
    if (e.countdown == 20) e.event_map = 13;  // another map's event
    if (e.countdown == 0) e.type = -1;
    std::vector<MapObject> objects{object_at(bridge_type), object_at(9)};
    const EventState before = e;
    Scene s;
    tick_maps11_17(objects, e, 12, 0, s.random, nullptr, s.effects);
    EXPECT_EQ(objects[0].angles[0], 0);
    EXPECT_EQ(objects[1].state, 0);
    EXPECT_EQ(e.countdown, before.countdown);
    EXPECT_TRUE(s.effects.sounds.ids().empty());
  }
}

TEST(Maps11To17Bridge, TheFrameRunsItForObjectsOutOfView) {
  WorldObjects w = world_of(12, {}, {object_at(bridge_type), object_at(10)});
  // With a speed of 0 the first update shows the bare 35. That tick raises the speed to 1.5, so
  // the second gives 36.5.
  w.event = bridge_event(20, 0);
  Scene s;
  s.update(w);
  EXPECT_EQ(w.objects[0].angles[0], 35);
  EXPECT_EQ(w.event.countdown, 19);
  s.update(w);
  EXPECT_EQ(w.objects[0].angles[0], 36.5f);
}

TEST(Maps11To17Models, StatuesCastAShadow) {
  // Type 27 is the counterexample: the call returns false and nothing is drawn.
  for (std::uint64_t type : {28u, 29u, 27u}) {
    const MapObject o = object_at(type, {12800, 12800, 0});
    PosedObject p(box_model(), o);
    Scene s;
    const bool drawn = draw_maps11_17_models(o, p.model, s.list, p.pose, p.draw, nullptr, 12);
    EXPECT_EQ(drawn, type != 27);
    EXPECT_EQ(s.vertices(), drawn ? 2 * box_vertices : 0u) << "plain and shadow";
    if (drawn) {
      const auto b = test::batches(s.list);
      // The shadow is the last batch, a second copy of the model in solid black on the white
      // texture.
      EXPECT_EQ(b.back().texture, gfx::white_texture);
      EXPECT_EQ(s.list.vertices.back().color, (std::array<float, 4>{0, 0, 0, 1}));
    }
  }
}

TEST(Maps11To17Effects, EyesPillarAndShrine) {
  // The eyes: bones 1, 2, 4, 6, 9, 10 and 11 while the pose has them.
  for (auto [bones, glows] : {std::pair{12u, 7u}, {7u, 4u}, {2u, 1u}, {1u, 0u}}) {
    MapObject o = object_at(11);
    PosedObject p(test::boned_model(bones), o);
    const PosedModel posed = p.of(o);
    Scene s;
    draw_maps11_17_effects(o, &posed, 0, 1, s.random, s.effects);
    const auto r = requests(s.effects);
    ASSERT_EQ(r.size(), glows) << bones;
    for (const auto& q : r) {
      EXPECT_EQ(q.kind, 1957u);
      EXPECT_EQ(q.light, (Vec3{0.5f, 0.25f, 0}));
    }
  }
  // The pillar's glow sits on bone 3, so three bones are one too few.
  for (auto [bones, glows] : {std::pair{4u, 1u}, {3u, 0u}}) {
    MapObject o = object_at(13);
    PosedObject p(test::boned_model(bones), o);
    const PosedModel posed = p.of(o);
    Scene s;
    draw_maps11_17_effects(o, &posed, 0, 1, s.random, s.effects);
    const auto r = requests(s.effects);
    ASSERT_EQ(r.size(), glows);
    if (!r.empty()) {
      EXPECT_EQ(r[0].kind, 2056u);
      EXPECT_FLOAT_EQ(r[0].scale, 1.2f);
      EXPECT_EQ(r[0].position, (Vec3{12800, 12800, 30})) << "bone 3";
    }
  }
  for (std::uint32_t ticks : {0u, 1u, 3u}) {
    MapObject o = object_at(37);
    Scene s;
    draw_maps11_17_effects(o, nullptr, 0, ticks, s.random, s.effects);
    // Two tosses a tick even without a pose, and none when no tick has passed.
    EXPECT_EQ(draws_between(SceneRandom{}, s.random), 2 * ticks);
  }
  // Over many ticks the two counts burst on a quarter of their steps.
  MapObject o = object_at(37);
  Scene s;
  // 400 ticks make 800 tosses, enough for both kinds of burst to turn up. The count of steps is
  // kept in the object's phase.
  draw_maps11_17_effects(o, nullptr, 0, 400, s.random, s.effects);
  std::size_t first = 0, second = 0;
  for (const auto& e : spawned(s.effects)) {
    first += e.kind == 2229 ? 1 : 0;
    second += e.kind == 2075 ? 1 : 0;
    if (e.kind == 2056) {
      EXPECT_EQ(e.sub_kind, 4u);
      EXPECT_FLOAT_EQ(e.scale, 0.19f);
      EXPECT_EQ(e.light, (Vec3{1, 1, 0.8f}));
    }
  }
  EXPECT_GT(first, 0u);
  EXPECT_GT(second, 0u);
  EXPECT_GT(o.phase, 300) << "about one step a toss";
  // A quarter of the steps for each of the two counts makes half of them together, which is the
  // upper limit here.
  EXPECT_LT(static_cast<float>(first + second), o.phase / 2);
}

// ---- maps 18 to 23 ----

EventState sink_event(std::int32_t countdown, std::uint8_t stage) {
  EventState e;
  e.event_map = 18;
  e.type = 1;
  e.countdown = countdown;
  e.speed = 1;
  e.start = 0;
  e.stage = stage;
  return e;
}

TEST(Maps18To23Sinking, DustForSixTicksThenTheGroupSinksAndTheStageMovesOn) {
  struct Case {
    std::uint8_t stage;
    std::uint64_t type;
    bool sinks;
  };
  // The object must belong to the group of the current stage: types 2 and 15 sink at stage 1, 33
  // at 4 and 24 at 7. The other rows pair a type with a stage that is not its own, or use stage
  // 255, and must change nothing.
  const Case cases[] = {{1, 2, true},  {1, 15, true}, {4, 33, true}, {7, 24, true},
                        {1, 33, false}, {255, 2, false}, {4, 2, false}, {1, 12, false}};
  for (const Case& c : cases) {
    MapObject o = object_at(c.type, {3000, 8000, 400});
    // The sinking height is measured from start_position and not from the current position, so it
    // has to be set as well.
    o.start_position = o.position;
    o.visible = true;
    WorldObjects w = world_of(18, {}, {o});
    w.event = sink_event(35, c.stage);
    Scene s;
    std::size_t dust = 0, sinking = 0, ticks = 0;
    float z = 400;
    // The cap of 60 ticks and the break below end the loop for rows whose object does not belong
    // to the stage's group.
    while (w.event.event_map == 18 && ticks < 60) {
      const std::size_t fx = spawned(s.effects).size();
      s.update(w, 0, 0, {3000, 8000, 250});
      ++ticks;
      std::size_t made = 0;
      const auto all = spawned(s.effects);
      // The list holds everything spawned so far, so only entries past fx belong to this tick.
      // Dust is counted in ticks that made some, not in puffs.
      for (std::size_t k = fx; k < all.size(); ++k) made += all[k].kind == 2031 ? 1 : 0;
      dust += made > 0 ? 1 : 0;
      if (w.objects[0].position[2] < z) ++sinking;
      z = w.objects[0].position[2];
      if (w.event.countdown < -1) break;
    }
    if (!c.sinks) {
      EXPECT_EQ(dust, 0u) << c.type;
      EXPECT_EQ(w.objects[0].position[2], 400);
      EXPECT_EQ(w.event.stage, c.stage);
      continue;
    }
    // A countdown of 35 takes 36 ticks to run through 0: six with dust from 35 to 30, 29 of
    // sinking from 29 to 1, and the last one, which switches the object off and moves the stage
    // on.
    EXPECT_EQ(dust, 6u) << c.type;
    EXPECT_EQ(sinking, 29u) << c.type;
    EXPECT_EQ(ticks, 36u);
    EXPECT_EQ(w.event.stage, c.stage + 1);
    EXPECT_EQ(w.event.event_map, -1);
    EXPECT_EQ(w.objects[0].effect_state, -2);
    // The speed starts at 1 and grows with each tick, so the fall is deeper than the 29 that a
    // constant speed would give.
    EXPECT_LT(w.objects[0].position[2], 400 - 29);
    EXPECT_NE(s.wind, 0) << "the dust turns the wind";
  }
}

// The fortress window names a stage every frame. While a fallen ring's
// group sinks, a stage the window moves on to waits until the group lies
// sunk; a sink that no object of the group ends holds it up only while the
// event lasts.
TEST(Maps18To23Sinking, TheWindowsNextStageWaitsForTheSinkingGroup) {
  struct Outcome {
    float z;
    int stage;
    int stage_while_sinking;  // ten ticks after the window moved on
  };
  // A ring's fall, then sixty ticks; from the twentieth on the window names
  // `named` after each tick, as the world's frame does.
  const auto run = [](std::uint64_t type, std::optional<std::uint8_t> named) {
    MapObject o = object_at(type, {3000, 8000, 400});
    o.start_position = o.position;
    WorldObjects w = world_of(18, {}, {o});
    // A countdown of 40 reaches 0 in the pass with k = 40. At k = 30 the tick runs at 10, so the
    // group is still on its way down when the stage is noted.
    w.event = sink_event(40, 1);
    Scene s;
    Outcome out{};
    for (int k = 0; k < 60; ++k) {
      s.update(w, 0, 0, {3000, 8000, 250});
      if (named && k >= 20) name_fortress_stage(w, *named);
      if (k == 30) out.stage_while_sinking = w.event.stage;
    }
    out.z = w.objects[0].position[2];
    out.stage = w.event.stage;
    return out;
  };
  // The depth of a sink that no window disturbs, used as the measure for the cases below.
  const float sunk = run(2, std::nullopt).z;
  ASSERT_LT(sunk, 400 - 29);
  struct Case {
    const char* what;
    std::uint64_t type;
    std::uint8_t named;
    float z;
    int stage, stage_while_sinking;
  };
  // Naming 3 takes hold once the sink is over. Naming 0 does not pull the stage back: it still
  // ends at 2, one past the ring that fell. In the last row nothing sinks and z stays 400, but the
  // old stage holds just as long.
  const Case cases[] = {
      {"the next stage mid-sink", 2, 3, sunk, 3, 1},
      {"the stage of the fallen ring", 2, 0, sunk, 2, 1},
      {"a sink with none of the group on the map", 33, 3, 400, 3, 1},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.type, c.named);
    // An exact comparison: naming a stage in the middle of the fall may not change its depth at
    // all.
    EXPECT_EQ(o.z, c.z) << c.what;
    EXPECT_EQ(o.stage, c.stage) << c.what;
    EXPECT_EQ(o.stage_while_sinking, c.stage_while_sinking) << c.what;
  }
}

TEST(Maps18To23Sinking, DustRisesFromTheGivenHeight) {
  MapObject o = object_at(2, {3000, 8000, 400});
  EventState e = sink_event(31, 1);
  Scene s;
  // 5 is none of the values the dust can set, so the check below shows that the wind was written.
  float wind = 5;
  tick_maps18_23(o, e, 250, 0, s.random, s.effects, wind);
  const auto d = spawned(s.effects);
  ASSERT_EQ(d.size(), 1u);
  // The height comes from the 250 passed in and not from the object, which stands at 400.
  EXPECT_EQ(d[0].position[2], 250);
  EXPECT_EQ(d[0].position[1], 8000);
  EXPECT_FLOAT_EQ(d[0].scale, 1.5f);
  EXPECT_TRUE(wind == -0.3f || wind == -0.2f || wind == -0.1f) << wind;
  EXPECT_EQ(draws_between(SceneRandom{}, s.random), 2u);
  // Sinking: z = start z - (30 - d) x speed, then the speed grows.
  e.countdown = 20;
  e.speed = 2;
  o.start_position = {3000, 8000, 400};
  // In numbers: 400 - (30 - 20) x 2 = 380, and then the speed goes from 2 to 2.4.
  tick_maps18_23(o, e, 250, 0, s.random, s.effects, wind);
  EXPECT_EQ(o.position[2], 380);
  EXPECT_FLOAT_EQ(e.speed, 2.4f);
}

// Repeats the order of draws with a second generator on the same seed and compares over many
// seeds. A pick excludes the lightning, and the lightning comes only while no hero is present.
TEST(Maps18To23Start, ThePickAndTheLightningNearTheHero) {
  std::size_t picks = 0, strikes = 0;
  for (std::uint32_t seed = 1; seed < 800; ++seed) {
    for (bool hero : {true, false}) {
      for (std::int32_t k : {0, 4}) {
        HeroRecord h;
        h.position = {5000, 6000, 300};
        h.angles = {0, 0, 45};
        h.present = hero;
        Scene s;
        s.random = SceneRandom{seed};
        const std::int32_t pick = start_maps18_23(h, k, s.random, s.effects);
        SceneRandom r{seed};
        const std::int32_t r1 = r.next();
        std::size_t draws = 1;
        std::int32_t want = 0;
        bool strike = false;
        // With k = 0 there is nothing to pick from, so a lucky first draw falls through to the
        // lightning. The test for k > 0 also keeps the modulo below from dividing by zero.
        if (k > 0 && r1 % 10 == 0) {
          want = r.next() % k;
          draws = 2;
        } else if (!hero) {
          ++draws;
          if (r.next() % 10 == 0) {
            strike = true;
            // Three more draws belong to the strike, which makes five in all with the first draw
            // and the chance.
            draws += 3;
          }
        }
        ASSERT_EQ(pick, want) << seed;
        ASSERT_EQ(draws_between(SceneRandom{seed}, s.random), draws) << seed;
        const auto t = trails(s.effects);
        ASSERT_EQ(t.size(), strike ? 1u : 0u);
        if (strike) {
          EXPECT_EQ(t[0].kind, 2299u);
          EXPECT_EQ(t[0].sub_kind, 9u);
          // The trail starts and ends at the same point.
          EXPECT_EQ(t[0].position, t[0].target_position);
          EXPECT_EQ(t[0].position[2], 150);
          EXPECT_LE(std::abs(t[0].position[0] - 5000), 400);
          EXPECT_EQ(t[0].angle, h.angles);
          ++strikes;
        }
        picks += want > 0 ? 1 : 0;
      }
    }
  }
  // Without these two checks the loop could pass without ever having reached either branch.
  EXPECT_GT(picks, 0u);
  EXPECT_GT(strikes, 0u);
}

TEST(Maps18To23Effects, EffectStatesByStage) {
  struct Case {
    std::uint64_t type;
    std::uint8_t stage;
    std::int32_t before, after;
  };
  // Stages switch effects both ways: type 4 goes off at stage 2, type 24 comes on at 4. Rows with
  // equal values show that nothing changes, as for type 4 at stages 0, 1 and 255 or for type 25,
  // which keeps -1 at stage 6.
  const Case cases[] = {
      {4, 255, -1, -1}, {4, 0, -1, -1}, {4, 1, -1, -1}, {4, 2, -1, -2}, {16, 3, -1, -2},
      {0, 255, -1, -1}, {2, 5, -1, -2},
      {18, 7, -2, -1},  {21, 8, -2, -1}, {19, 6, -1, -2},
      {24, 4, -2, -1},  {29, 5, -2, -1}, {25, 6, -1, -1}, {25, 7, -2, -2}, {26, 8, -1, -2},
      {30, 1, -2, -1},  {35, 2, -2, -1}, {31, 3, -2, -2}, {31, 4, -1, -1}, {32, 5, -1, -2},
      {36, 8, -1, -1},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    o.effect_state = c.before;
    Scene s;
    draw_maps18_23_effects(o, 3, nullptr, c.stage, 0, s.random, s.effects);
    EXPECT_EQ(o.effect_state, c.after) << c.type << " at stage " << int(c.stage);
    EXPECT_EQ(s.random, SceneRandom{});
  }
}

TEST(Maps18To23Effects, StatuesSparkWhenArmed) {
  struct Case {
    std::int16_t state;
    std::int32_t countdown;
    std::size_t bones;
    std::int16_t state_after;
    std::int32_t countdown_after;
    std::size_t trails;
  };
  // A spark comes at 10 but not at 7 or 5, though the count goes down each time. At 4 the statue
  // is disarmed and the count stays. The spark needs bone 1, so with fewer than two bones even the
  // countdown stands still.
  const Case cases[] = {
      {1, 10, 2, 1, 9, 1}, {1, 7, 2, 1, 6, 0}, {1, 5, 2, 1, 4, 0}, {1, 4, 2, 0, 4, 0},
      {0, 10, 2, 0, 10, 0}, {1, 10, 1, 1, 10, 0}, {1, 10, 0, 1, 10, 0},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(3);
    o.state = c.state;
    o.countdown = c.countdown;
    const MaybePosed posed(c.bones, o);
    Scene s;
    draw_maps18_23_effects(o, 0, posed.get(), 255, 0, s.random, s.effects);
    EXPECT_EQ(o.state, c.state_after);
    EXPECT_EQ(o.countdown, c.countdown_after);
    const auto t = trails(s.effects);
    ASSERT_EQ(t.size(), c.trails);
    // Two draws for a spark and none on the quiet ticks.
    EXPECT_EQ(draws_between(SceneRandom{}, s.random), 2 * c.trails);
    if (c.trails > 0) {
      EXPECT_EQ(t[0].kind, 2062u);
      EXPECT_EQ(t[0].position, (Vec3{12800, 12800, 10})) << "bone 1";
      EXPECT_GE(t[0].width, 60);
      ASSERT_EQ(s.effects.sounds.ids().size(), 1u);
      EXPECT_TRUE(s.effects.sounds.ids()[0] == 156 || s.effects.sounds.ids()[0] == 157);
    }
  }
  // An armed statue switched off sparks no more.
  MapObject off = object_at(1);
  off.state = 1;
  off.countdown = 10;
  off.effect_state = -2;
  PosedObject p(test::boned_model(3), off);
  const PosedModel posed = p.of(off);
  Scene s;
  draw_maps18_23_effects(off, 0, &posed, 255, 0, s.random, s.effects);
  EXPECT_TRUE(trails(s.effects).empty());
}

TEST(Maps18To23Effects, CloudBanksOnceAndOwned) {
  struct Case {
    std::uint64_t type;
    std::size_t clouds;
    std::uint32_t sub_kind;
    Vec3 light;
  };
  const Case cases[] = {{6, 10, 0, {0.05f, 0.05f, 0.1f}}, {8, 10, 2, {0.05f, 0.05f, 0.1f}},
                        {9, 5, 3, {0.05f, 0.05f, 0.1f}},  {11, 5, 5, {0.05f, 0.05f, 0.1f}},
                        {12, 7, 7, {0.3f, 0.3f, 0.3f}}};
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    o.scale = 2;
    Scene s;
    draw_maps18_23_effects(o, 9, nullptr, 4, 0, s.random, s.effects);
    // The second call must add nothing. The first leaves effect_state at -2, which marks the bank
    // as made.
    draw_maps18_23_effects(o, 9, nullptr, 4, 0, s.random, s.effects);
    const auto clouds = spawned(s.effects);
    ASSERT_EQ(clouds.size(), c.clouds) << c.type;
    for (const auto& cl : clouds) {
      EXPECT_EQ(cl.kind, 2075u);
      EXPECT_EQ(cl.sub_kind, c.sub_kind);
      EXPECT_EQ(cl.light, c.light);
      // The 9 is the object index passed to the call, which ties each cloud to its object.
      EXPECT_EQ(cl.owner_object, 9u);
      EXPECT_EQ(cl.scale, 2);
    }
    EXPECT_EQ(o.effect_state, -2);
  }
}

TEST(Maps18To23AreaSmoke, AlongTheRingOfTheStage) {
  struct Case {
    std::uint8_t stage;
    terrain::Tile tile;
    bool in_ring;
  };
  // Only stages 0, 3 and 6 have a ring in these rows, and each lies inside the one before: tile
  // (25, 77) is in the hole at stage 0 but on the ring at 3. Tile (30, 90) lies in the hole and
  // gets no smoke.
  const Case cases[] = {
      {0, {23, 75}, true},  {0, {44, 108}, true}, {0, {30, 90}, false}, {0, {25, 77}, false},
      {3, {25, 77}, true},  {3, {41, 100}, true}, {6, {27, 79}, true},  {6, {28, 102}, true},
      {6, {23, 75}, false}, {1, {23, 75}, false}, {9, {23, 75}, false}, {255, {23, 75}, false},
  };
  for (const Case& c : cases) {
    for (bool chance : {true, false}) {
      Scene s;
      s.random = seed_where([&](std::int32_t r) { return (r % 8 == 0) == chance; });
      const SceneRandom start = s.random;
      // 7 is not a value the smoke sets, so it shows whether the wind was touched.
      float wind = 7;
      area_smoke(c.tile, c.stage, 260, 0, s.random, s.effects, wind);
      const auto fx = spawned(s.effects);
      const bool smokes = chance && c.in_ring;
      ASSERT_EQ(fx.size(), smokes ? 1u : 0u) << int(c.stage);
      if (!smokes) {
        // The chance is drawn for every tile and stage, on the ring or not, so the draws do not
        // depend on where the tile lies.
        EXPECT_EQ(draws_between(start, s.random), 1u) << int(c.stage);
        EXPECT_EQ(wind, 7);
        continue;
      }
      EXPECT_EQ(fx[0].kind, 2031u);
      // Tiles are 100 units wide, and the smoke strays at most 15 from the tile's corner.
      EXPECT_LE(std::abs(fx[0].position[0] - c.tile.x * 100.0f), 15);
      EXPECT_LE(std::abs(fx[0].position[1] - c.tile.y * 100.0f), 15);
      EXPECT_EQ(fx[0].position[2], 260);
      const std::size_t draws = draws_between(start, s.random);
      EXPECT_TRUE(draws == 4 || draws == 5);
      // The fifth draw is made only when the smoke also turns the wind.
      EXPECT_EQ(draws == 5, wind != 7);
    }
  }
}

TEST(Maps18To23Point, OddValuesFrom15To25OnTheseMaps) {
  struct Case {
    std::uint8_t map;
    std::int32_t value;
    bool point;
  };
  // The rows sit on the edges: 15 and 25 are in while 13 and 27 are out, and maps 18 and 23 are in
  // while 17 and 24 are out. 16 fails as an even value and -15 shows that the sign counts.
  const Case cases[] = {{18, 15, true}, {23, 25, true}, {20, 17, true}, {18, 16, false},
                        {18, 13, false}, {18, 27, false}, {17, 15, false}, {24, 15, false}, {18, -15, false}};
  for (const Case& c : cases) {
    SceneRandom r;
    const auto p = random_point_maps18_23(c.map, c.value, {1000, 2000, 300}, r);
    ASSERT_EQ(p.has_value(), c.point) << int(c.map) << " " << c.value;
    // A point takes three draws, and a refused value or map takes none.
    EXPECT_EQ(draws_between(SceneRandom{}, r), c.point ? 3u : 0u);
    if (p) {
      EXPECT_LE(std::abs((*p)[0] - 1000), 80);
      // The height is not spread evenly about the centre: it runs from 30 below to 129 above.
      EXPECT_GE((*p)[2], 300 - 30);
      EXPECT_LE((*p)[2], 300 + 129);
    }
  }
}

}  // namespace
}  // namespace zarn_3d::objects
