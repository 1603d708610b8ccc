/*
 * Checks the rules of map 34's objects one function at a time: tick_map34_lights for ground light
 * and object state, draw_map34_models for meshes and emitters, draw_map34_effects for flares,
 * smoke and the weather counter. The random generator is the state they share. Expected spawns are
 * worked out from first_values, the values the same generator will give, and draws_between counts
 * how many were used. The counts matter even where nothing appears, since one draw more or less
 * shifts every later random choice.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/map/objects/maps9_39.hpp>

#include "maps9_39_kit.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// Each type is ticked with and without a terrain. Both runs must leave the generator in the same
// state, so a missing terrain may drop the light but not the draw.
TEST(Map34, TicksByType) {
  struct Case {
    std::uint64_t type;
    std::size_t draws;
    bool lit;
  };
  const Case cases[] = {{41, 0, true}, {57, 1, true}, {71, 1, true}, {81, 0, false}, {82, 0, false}, {5, 0, false}};
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    Scene s;
    terrain::Terrain t;
    tick_map34_lights(o, s.random, &t);
    EXPECT_EQ(draws_between({}, s.random), c.draws) << c.type;
    EXPECT_EQ(t.light_at(12800, 12800)[0] > 0, c.lit) << c.type;
    // The same draws without a terrain.
    Scene bare;
    MapObject again = object_at(c.type);
    tick_map34_lights(again, bare.random, nullptr);
    EXPECT_EQ(bare.random, s.random);
  }
  // A fresh terrain, so that the value read below is what one tick of this lamp gives and nothing
  // from the loop above.
  terrain::Terrain t;
  MapObject lamp = object_at(41);
  SceneRandom r;
  tick_map34_lights(lamp, r, &t);
  EXPECT_EQ(light_at(t, lamp), "0.2,0.7,0.5");
  MapObject ghost = object_at(81);
  tick_map34_lights(ghost, r, nullptr);
  EXPECT_FLOAT_EQ(ghost.alpha, 0.2f);
  for (std::uint64_t type : {82u, 83u, 84u}) {
    MapObject o = object_at(type);
    tick_map34_lights(o, r, nullptr);
    EXPECT_EQ(o.effect_state, -2);
  }
}

TEST(Map34, EmittersAreNeverDrawnAndSpawnPerTick) {
  const auto v = first_values(6);
  Lines fires, fires_and_smoke, mists;
  for (std::size_t k = 0; k < 3; ++k) {
    // One draw a tick decides everything: at 0 mod 3 type 71 makes a fire and type 57 a fire and a
    // smoke from that same draw. Type 77 needs 0 mod 6, so a draw of 9 would give a fire but no
    // mist, and 12 would give both.
    if (v[k] % 3 == 0) {
      fires.push_back("fx 2297 @12800,12800,0 rgb 1,1,1 sub 5 x1 t1000");
      fires_and_smoke.push_back("fx 2297 @12800,12800,0 rgb 1,1,1 sub 5 x1 t1000");
      fires_and_smoke.push_back("fx 2027 @12800,12800,0 rgb 1,1,1 sub 21 x1 t1000");
    }
    if (v[k] % 6 == 0) mists.push_back("fx 2075 @12800,12800,0 rgb 0.02,0.03,0.02 sub 9 x1 t1000");
  }
  struct Case {
    std::uint64_t type;
    std::uint32_t ticks;
    Lines made;
    std::size_t draws;
  };
  const Case cases[] = {
      {57, 3, fires_and_smoke, 3}, {57, 0, {}, 0}, {71, 3, fires, 3}, {77, 3, mists, 3},
      {73, 3, {}, 0},              {74, 3, {}, 3},  // switched off, yet its draws are made
      {81, 3, {}, 0},
  };
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type);
    Posed p(meshes_model(2), o);
    Scene s;
    ObjectEffectPass pass{s.random, s.effects, &s.model_effects, c.ticks, 1000, false};
    gfx::DrawList list;
    bool smoke = false;
    // The call returns true although the list stays empty: the type counts as handled, with
    // nothing to draw.
    EXPECT_TRUE(draw_map34_models(o, p.model, list, p.pose, p.draw, pass, smoke)) << c.type;
    EXPECT_TRUE(list.vertices.empty()) << c.type;
    EXPECT_EQ(made(s.effects, &s.model_effects), c.made) << c.type << " " << c.ticks;
    EXPECT_EQ(draws_between({}, s.random), c.draws) << c.type;
  }
}

TEST(Map34, SmokeRisesOnlyInTheClearWeather) {
  for (std::int32_t weather : {0, 1, 2}) {
    const MapObject o = object_at(73);
    Posed p(meshes_model(2), o);
    Scene s;
    s.effects.weather = weather;
    ObjectEffectPass pass{s.random, s.effects, nullptr, 1, 0, false};
    gfx::DrawList list;
    // An output of the call. It starts false, so only draw_map34_models can have raised it.
    bool smoke = false;
    draw_map34_models(o, p.model, list, p.pose, p.draw, pass, smoke);
    EXPECT_EQ(smoke, weather == 0);
  }
}

TEST(Map34, DrawnTypesAndTheGroundMarks) {
  // Type 56: two draws a tick, a ground mark when the second is 0 mod 3.
  const SceneRandom mark = [] {
    // Looks ahead on a copy: p takes two draws, and when the second is 0 mod 3 the state before
    // both is returned. Otherwise r moves on by one draw and the search repeats.
    SceneRandom r;
    for (int k = 0; k < 100000; ++k) {
      SceneRandom p = r;
      p.next();
      if (p.next() % 3 == 0) return r;
      r.next();
    }
    return r;
  }();
  // The first of the two draws sets the grey of the mark: a draw of 12345 leaves 2345 and gives
  // 0.2345.
  const float v = static_cast<float>(first_values(1, mark)[0] % 10000) * 0.0001f;
  struct Case {
    std::uint64_t type;
    bool alt;
    bool model_effects;
    Lines made;
    std::size_t draws;
  };
  const std::string ground = fmt::format("model 2070 @12800,12800,0 rgb {:g},{:g},{:g} sub 3 flag 0 speed 0", v, v, v);
  // Without a model effect pool the mark is lost but both draws are still made. With the last pass
  // field set, neither happens.
  const Case cases[] = {
      {56, false, true, {ground}, 2},
      {56, false, false, {}, 2},
      {56, true, true, {}, 0},
  };
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type);
    Posed p(meshes_model(2), o);
    Scene s;
    s.random = mark;
    ObjectEffectPass pass{s.random, s.effects, c.model_effects ? &s.model_effects : nullptr, 1, 0, c.alt};
    gfx::DrawList list;
    bool smoke = false;
    EXPECT_TRUE(draw_map34_models(o, p.model, list, p.pose, p.draw, pass, smoke));
    EXPECT_EQ(batch_lines(list), Lines{"600:0"});
    EXPECT_EQ(made(s.effects, &s.model_effects), c.made);
    EXPECT_EQ(draws_between(mark, s.random), c.draws);
  }
  MapObject statue = object_at(36);
  statue.lit = false;
  Posed p(meshes_model(2), statue);
  Scene s;
  ObjectEffectPass pass{s.random, s.effects, nullptr, 1, 0, false};
  gfx::DrawList list;
  bool smoke = false;
  EXPECT_TRUE(draw_map34_models(statue, p.model, list, p.pose, p.draw, pass, smoke));
  EXPECT_NEAR(list.vertices.at(0).color[0], 0.4f, 1e-6);
  // A type without a rule of its own returns false.
  gfx::DrawList none;
  EXPECT_FALSE(draw_map34_models(object_at(5), p.model, none, p.pose, p.draw, pass, smoke));
}

TEST(Map34, TheWeatherCounterCountsEveryVisibleObjectsTicks) {
  for (std::size_t objects : {1u, 10u}) {
    std::vector<MapObject> list(objects, object_at(5));
    WorldObjects w = world_of(34, {}, list);
    Scene s;
    s.draw(w, 7);
    EXPECT_EQ(w.weather_counter, static_cast<std::int32_t>(7 * objects));
  }
  // Past 70000 the weather turns at random and the count starts again.
  Scene s;
  // Three ticks from 69999: the count reaches 70000 without a turn, then passes it and starts
  // again, which leaves 1. The turn costs exactly one draw, and that draw mod 3 is the new
  // weather.
  std::int32_t counter = 69999;
  float angle = 0;
  const MapObject o = object_at(5);
  ObjectEffectPass pass{s.random, s.effects, nullptr, 3, 0, false};
  draw_map34_effects(o, counter, angle, 1, pass);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(draws_between({}, s.random), 1u);
  EXPECT_EQ(s.effects.weather, first_values(1)[0] % 3);
}

TEST(Map34, TheSmokersStayQuietWithoutTheAlternativeEffects) {
  const auto v = first_values(3);
  Lines smokes;
  for (std::int32_t r : v) {
    if (r % 3 == 0) smokes.push_back("fx 2027 @12800,12800,0 rgb 1,1,1 sub 21 x1 t0");
  }
  for (bool alt : {false, true}) {
    for (std::uint64_t type : {74u, 84u}) {
      const MapObject o = object_at(type);
      Posed p(meshes_model(2), o);
      Scene s;
      ObjectEffectPass pass{s.random, s.effects, nullptr, 3, 0, alt};
      // The two smokers live in different functions, type 74 with the models and type 84 with the
      // effects, yet follow one rule: a draw every tick, and a smoke at 0 mod 3 only when alt is
      // set.
      if (type == 74) {
        gfx::DrawList list;
        bool smoke = false;
        draw_map34_models(o, p.model, list, p.pose, p.draw, pass, smoke);
      } else {
        std::int32_t counter = 0;
        float angle = 0;
        draw_map34_effects(o, counter, angle, 1, pass);
      }
      EXPECT_EQ(draws_between({}, s.random), 3u) << type << " " << alt;
      EXPECT_EQ(made(s.effects), alt ? smokes : Lines{}) << type;
    }
  }
}

TEST(Map34, TheFlaresBobAndTurn) {
  struct Case {
    std::int32_t bob;
    float angle_before;
    std::uint32_t ticks;
    float z;
    float angle_after;
  };
  // The height is 350 + bob up to 20 and 390 - bob above it: 20 gives 370, 21 gives 369 and 41
  // gives 349. The angle grows by one a tick and wraps at 360, so 358 and three ticks end at 1.
  // With no ticks the angle stands still, but both flares are still requested, one unturned and
  // one at the new angle.
  const Case cases[] = {
      {1, 0, 1, 351, 1}, {20, 10, 0, 370, 10}, {21, 10, 2, 369, 12}, {41, 358, 3, 349, 1},
  };
  for (const Case& c : cases) {
    const MapObject o = object_at(41);
    Scene s;
    std::int32_t counter = 0;
    float angle = c.angle_before;
    ObjectEffectPass pass{s.random, s.effects, nullptr, c.ticks, 0, false};
    draw_map34_effects(o, counter, angle, c.bob, pass);
    EXPECT_EQ(angle, c.angle_after) << c.bob;
    EXPECT_EQ(made(s.effects),
              (Lines{fmt::format("req 2056 @12800,12800,{:g} rgb 1,1,1 x1.3 rot 0", c.z),
                     fmt::format("req 2056 @12800,12800,{:g} rgb 1,1,1 x1.3 rot {:g}", c.z, c.angle_after)}))
        << c.bob;
  }
}

}  // namespace
}  // namespace zarn_3d::objects
