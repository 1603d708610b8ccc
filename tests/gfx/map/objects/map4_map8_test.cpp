/*
 * Checks the object rules of maps 4 and 8 in three steps: the tick that moves, scrolls and lights
 * an object, the model draw and the effects. Each case calls one function on one object and reads
 * back its fields, the draw list, the spawned effects and the generator. State kept on the object,
 * such as velocity and effect_state, carries over from call to call, so slowing and once-only
 * effects are tested by repeated calls on the same object. Where chance decides, seed_where picks
 * a start whose first draw hits or misses.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/gfx/map/objects/map4.hpp>
#include <zarn_3d/gfx/map/objects/map8.hpp>

#include "spawns.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// ---- map 4 ----

TEST(Map4Tick, MeshesScrollAndGlowByType) {
  struct Case {
    std::uint64_t type;
    std::int32_t blend_mesh, effect_state;
    float scroll_u;
  };
  // The scroll is the time without its fraction and its whole seconds, times -0.001: 12345.6
  // leaves 345 and gives -0.345. Keeping the fraction would give -0.3456 and fail. Types 19 and 20
  // both scroll and set a blend mesh, while 26 keeps its defaults.
  const Case cases[] = {
      {3, -1, -1, -0.345f}, {4, -1, -1, -0.345f}, {18, 1, -1, 0},  {23, 1, -1, 0},
      {19, 4, -1, -0.345f}, {20, 4, -1, -0.345f}, {25, -1, -2, 0}, {26, -1, -1, 0},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    Scene s;
    tick_map4(o, {}, 0, 12345.6f, s.random, nullptr, &s.model_effects);
    EXPECT_EQ(o.blend_mesh, c.blend_mesh) << c.type;
    EXPECT_EQ(o.effect_state, c.effect_state) << c.type;
    EXPECT_FLOAT_EQ(o.scroll_u, c.scroll_u) << c.type;
    // None of these types may touch the generator.
    EXPECT_EQ(s.random, SceneRandom{}) << c.type;
  }
}

TEST(Map4Tick, TheGroundMarkComesOnceIn64Draws) {
  for (bool hit : {true, false}) {
    for (bool with_pool : {true, false}) {
      MapObject o = object_at(24, {12800, 12700, 5});
      o.light = {0.1f, 0.2f, 0.3f};
      Scene s;
      // The start is chosen so that the first draw is 0 mod 64, or is not.
      s.random = seed_where([&](std::int32_t r) { return (r % 64 == 0) == hit; });
      const SceneRandom start = s.random;
      tick_map4(o, {}, 0, 0, s.random, nullptr, with_pool ? &s.model_effects : nullptr);
      EXPECT_EQ(o.effect_state, -2);
      // Only a lower bound, because the number of draws may differ with a hit. What counts is that
      // the chance is drawn even when there is no pool to put the mark in.
      EXPECT_GE(draws_between(start, s.random), 1u);
      const auto marks = model_spawns(s.model_effects);
      ASSERT_EQ(marks.size(), hit && with_pool ? 1u : 0u);
      if (!marks.empty()) {
        EXPECT_EQ(marks[0].kind, 2007u);
        EXPECT_EQ(marks[0].position, o.position);
        EXPECT_EQ(marks[0].light, o.light);
      }
    }
  }
}

TEST(Map4Tick, TheRunningHeroKicksLooseThingsThatHaveNearlyStopped) {
  const Vec3 at{12800, 12800, 0};
  struct Case {
    std::uint64_t action;
    Vec3 hero;
    Vec3 velocity;
    Vec3 velocity_after;
  };
  // The first row in numbers: the hero stands at d = (10, 20), the kick is (-4, -8) and the
  // slowing in the same tick leaves (-2.4, -4.8). The rows with 5 and -5 differ only in sign, so
  // the test for nearly still has to look at the size of the speed and not at its signed value.
  const Case cases[] = {
      {20, {12810, 12820, 0}, {}, {-2.4f, -4.8f, 0}},             // kicked: -0.4 d, then x 0.6
      {13, {12810, 12820, 0}, {0.05f, 0, 0}, {-2.4f, -4.8f, 0}},  // nearly still: kicked again
      {34, {12810, 12820, 0}, {}, {}},                             // standing: nothing
      {20, {12850, 12800, 0}, {}, {}},                             // 50 away: out of reach
      {20, {12810, 12820, 0}, {5, 1, 0}, {3, 0.6f, 0}},            // moving: only slows
      {20, {12810, 12820, 0}, {-5, 1, 0}, {-3, 0.6f, 0}},          // moving toward -x as well
      {0, {12810, 12820, 0}, {-5, 1, 0}, {-3, 0.6f, 0}},
  };
  for (std::uint64_t type : {38u, 39u}) {
    for (const Case& c : cases) {
      MapObject o = object_at(type, at);
      o.velocity = c.velocity;
      Scene s;
      tick_map4(o, c.hero, c.action, 0, s.random, nullptr, nullptr);
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(o.velocity[k], c.velocity_after[k], 1e-5f) << c.action;
      // The object moves by the speed that is left after slowing, so the order within a tick is
      // kick, slow, move.
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(o.position[k], at[k] + c.velocity_after[k], 1e-3f);
    }
  }
  // The kick spins it: w = (-4 dy, -4 dx), slowed like the speed.
  MapObject o = object_at(38, at);
  Scene s;
  tick_map4(o, {12810, 12820, 0}, 20, 0, s.random, nullptr, nullptr);
  // With dx = 10 and dy = 20 the spin is (-80, -40), and slowing by 0.6 leaves the -48 and -24
  // expected here.
  EXPECT_NEAR(o.angles[0], -48, 1e-3f);
  EXPECT_NEAR(o.angles[1], -24, 1e-3f);
  // Three ticks of a kicked thing: 0.6, 0.36 and 0.216 of the kick.
  MapObject three = object_at(39, at);
  Scene t;
  tick_map4(three, {12810, 12800, 0}, 20, 0, t.random, nullptr, nullptr);
  // The hero is far off and no longer running, so the last two ticks only slow the object and move
  // it on.
  tick_map4(three, {0, 0, 0}, 0, 0, t.random, nullptr, nullptr);
  tick_map4(three, {0, 0, 0}, 0, 0, t.random, nullptr, nullptr);
  // The kick is -0.4 x 10 = -4, so the steps are -2.4, -1.44 and -0.864 and the object ends at
  // 12795.296.
  EXPECT_NEAR(three.position[0], 12800 - 4 * (0.6f + 0.36f + 0.216f), 1e-3f);
}

TEST(Map4Models, ChromeCopiesAndOneUnusedDraw) {
  struct Case {
    std::uint64_t type;
    bool drawn;
    std::size_t vertices;
  };
  // Types 3 and 20 are drawn twice, once in chrome and once plain, and type 23 once. For 18 and 40
  // the function returns false and leaves the list and the generator alone.
  const Case cases[] = {{3, true, 2 * box_vertices}, {20, true, 2 * box_vertices}, {23, true, box_vertices},
                        {18, false, 0}, {40, false, 0}};
  ObjectModelPass pass;
  pass.chrome = model::TextureOverride{77, false};
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type);
    PosedObject p(box_model(), o);
    Scene s;
    EXPECT_EQ(draw_map4_models(o, p.model, s.list, p.pose, p.draw, pass, s.random), c.drawn) << c.type;
    EXPECT_EQ(s.vertices(), c.vertices) << c.type;
    // One draw is spent for each object drawn, whether or not it has a chrome copy. Dropping it
    // would shift the random values of whatever is drawn next.
    EXPECT_EQ(s.random, after(c.drawn ? 1 : 0)) << c.type;
    if (c.vertices == 2 * box_vertices) {
      const auto b = test::batches(s.list);
      ASSERT_EQ(b.size(), 2u);
      EXPECT_EQ(b[0].texture, 77u) << "the chrome copy comes first";
      EXPECT_EQ(b[1].texture, object_texture);
    }
  }
}

TEST(Map4Effects, CrystalsTurnTheirGlowsAtTheirBones) {
  struct Case {
    std::uint64_t type;
    std::size_t bones;
    std::size_t requests;
  };
  // Glows come in pairs, and a pair is made only if the model has its bone. The first pair sits on
  // bone 15, so 16 bones give two requests and 15 give none. With 20 bones there are two pairs and
  // with 22 all three. Type 41 has enough bones but no rule.
  const Case cases[] = {{40, 1, 2}, {19, 22, 6}, {20, 22, 6}, {19, 20, 4}, {20, 16, 2}, {19, 15, 0}, {41, 22, 0}};
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type, {12800, 12800, 10});
    PosedObject p(test::boned_model(c.bones), o);
    const PosedModel posed = p.of(o);
    Scene s;
    draw_map4_effects(o, &posed, 0.8f, 12345, s.effects);
    const auto r = requests(s.effects);
    ASSERT_EQ(r.size(), c.requests) << c.type << " with " << c.bones;
    for (std::size_t k = 0; k < r.size(); ++k) {
      // The two glows of a pair turn against each other: 12345 / 10 is 1234, and 1234 less three
      // full turns is 154.
      EXPECT_EQ(r[k].rotation, k % 2 == 0 ? 154 : -154);
    }
    if (c.type == 40) {
      EXPECT_EQ(r[0].position, (Vec3{12800, 12800, 270}));
      EXPECT_EQ(r[0].kind, 1998u);
      EXPECT_EQ(r[0].scale, 2.5f);
    } else if (!r.empty()) {
      EXPECT_EQ(r[0].kind, c.type == 19 ? 2071u : 1998u);
      // The object stands at 10 and bone 15 lies 150 above it.
      EXPECT_EQ(r[0].position, (Vec3{12800, 12800, 10 + 150})) << "bone 15";
      EXPECT_EQ(r[0].scale, 0.3f);
      // Each colour is a fixed tint times the 0.8 passed in: (1, 0.2, 0) for type 19 and (0.4,
      // 0.8, 1) for type 20.
      const Vec3 colour = c.type == 19 ? Vec3{0.8f, 0.16f, 0} : Vec3{0.32f, 0.64f, 0.8f};
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(r[0].light[k], colour[k], 1e-6f);
      if (r.size() == 6) {
        // The third pair is larger than the first, 1.5 against 0.3.
        EXPECT_EQ(r[4].scale, 1.5f);
      }
    }
    EXPECT_EQ(s.random, SceneRandom{});
  }
}

// ---- map 8 ----

TEST(Map8Tick, LampsPulseScrollAndLightTheGround) {
  // At 785.398 ms sin(t x 0.002) = 1: the pulse is 1; n = -785.
  constexpr float t = 785.398f;
  struct Case {
    std::uint64_t type;
    std::int32_t blend_mesh;
    float blend_light, scroll_u, scroll_v;
    Vec3 ground;  // at the object's own vertex
  };
  // The scrolls are n times a factor by type: -785 x 0.001 = -0.785, x 0.0001 = -0.0785, x 0.0002
  // = -0.157 and x 0.00005 = -0.03925. Rows with an empty ground colour must leave the terrain
  // dark.
  const Case cases[] = {
      {2, 0, 1, -0.785f, 0, {}},
      {4, 0, 1, 0, -0.0785f, {1, 1, 1}},
      {11, -1, 1, 0, -0.157f, {}},
      {79, -1, 1, 0, -0.157f, {}},
      {12, -1, 1, -0.03925f, -0.03925f, {}},
      {61, 1, 1, 0, -0.785f, {1, 0.6f, 0.2f}},
      {66, 1, 1, 0, -0.785f, {1, 0.6f, 0.2f}},
      {72, 0, 1, 0, -0.157f, {}},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    terrain::Terrain ground;
    tick_map8(o, t, &ground);
    EXPECT_EQ(o.blend_mesh, c.blend_mesh) << c.type;
    EXPECT_NEAR(o.blend_light, c.blend_light, 1e-5f) << c.type;
    EXPECT_NEAR(o.scroll_u, c.scroll_u, 1e-6f) << c.type;
    EXPECT_NEAR(o.scroll_v, c.scroll_v, 1e-6f) << c.type;
    const terrain::Rgb l = light_at_vertex(ground, o.position[0], o.position[1]);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(l[k], c.ground[k], 1e-5f) << c.type;
    MapObject dark = object_at(c.type);
    tick_map8(dark, t, nullptr);
    EXPECT_EQ(dark.scroll_v, o.scroll_v) << "the same without a terrain";
  }
  // Type 7's pulse runs late by 100 ms a degree of heading.
  MapObject seven = object_at(7);
  seven.angles[2] = 1;
  terrain::Terrain ground;
  // One degree stands for 100 ms, so t - 100 with a heading of 1 lands on the peak at t again.
  // Without the heading the pulse would miss 1 by far more than the tolerance.
  tick_map8(seven, t - 100, &ground);
  EXPECT_NEAR(seven.blend_light, 1, 1e-5f);
  EXPECT_NEAR(light_at_vertex(ground, 12800, 12800)[1], 0.6f, 1e-5f);
  MapObject orb = object_at(82), off = object_at(63);
  tick_map8(orb, t, nullptr);
  tick_map8(off, t, nullptr);
  EXPECT_EQ(orb.light, (Vec3{1, 1, 1}));
  EXPECT_EQ(off.effect_state, -2);
}

TEST(Map8Models, TheCrystalDrawsMesh0TwiceAndNothingElse) {
  ObjectModelPass pass;
  pass.chrome = model::TextureOverride{77, false};
  pass.time = 500;
  const bmd::Bmd two =
      test::object_model("Two", {{0, {0, 0, 20}, {20, 20, 20}, "a.jpg"}, {0, {0, 0, 80}, {10, 10, 10}, "b.jpg"}});
  // With no meshes there is no mesh 0 to draw. The call must still return true and add nothing.
  bmd::Bmd empty = box_model();
  empty.meshes.clear();
  struct Case {
    std::uint64_t type;
    bmd::Bmd model;
    bool drawn;
    std::size_t vertices;
  };
  const Case cases[] = {{81, box_model(), true, 2 * box_vertices},
                        {81, two, true, 2 * box_vertices},
                        {81, empty, true, 0},
                        {80, box_model(), false, 0}};
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type);
    PosedObject p(c.model, o);
    Scene s;
    EXPECT_EQ(draw_map8_models(o, p.model, s.list, p.pose, p.draw, pass), c.drawn);
    EXPECT_EQ(s.vertices(), c.vertices);
    if (c.vertices > 0) {
      // The chrome copy comes last here, while on map 4 it comes first.
      EXPECT_EQ(test::batches(s.list).back().texture, 77u);
    }
  }
}

TEST(Map8Effects, OrbsSmokeAndTimers) {
  struct Case {
    std::uint64_t type;
    std::size_t bones;
    float time;
    std::size_t requests, smokes;
    std::uint32_t sub_kind;
    std::int32_t effect_state;
  };
  // Type 0 glows with 7 bones but not with 6, so the glow needs bone 6. Types 60 and 76 work
  // without any bones. Type 76 ends at -2 whether or not its time brings a smoke.
  const Case cases[] = {
      {0, 7, 0, 1, 0, 0, -1},    {0, 6, 0, 0, 0, 0, -1},     {63, 3, 0, 1, 0, 0, -1},
      {64, 2, 0, 0, 0, 0, -1},   {60, 0, 0, 0, 20, 6, -2},   {76, 0, 4501, 0, 1, 4, -2},
      {76, 0, 9500.9f, 0, 0, 0, -2},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    // An unusual scale, to show that the smoke takes its size from the object.
    o.scale = 1.5f;
    const MaybePosed posed(c.bones, o);
    Scene s;
    draw_map8_effects(o, posed.get(), c.time, s.random, nullptr, s.effects, &s.model_effects);
    EXPECT_EQ(requests(s.effects).size(), c.requests) << c.type;
    const auto smokes = spawned(s.effects);
    ASSERT_EQ(smokes.size(), c.smokes) << c.type;
    for (const auto& m : smokes) {
      EXPECT_EQ(m.kind, 2027u);
      EXPECT_EQ(m.sub_kind, c.sub_kind);
      EXPECT_EQ(m.scale, 1.5f);
    }
    EXPECT_EQ(o.effect_state, c.effect_state) << c.type;
  }
  // Type 60 puffs once a load: the second frame makes nothing.
  MapObject once = object_at(60);
  Scene s;
  draw_map8_effects(once, nullptr, 0, s.random, nullptr, s.effects, nullptr);
  draw_map8_effects(once, nullptr, 40, s.random, nullptr, s.effects, nullptr);
  EXPECT_EQ(spawned(s.effects).size(), 20u);
  // Type 70: one draw a frame, a smoke one time in five.
  for (bool hit : {true, false}) {
    MapObject o = object_at(70);
    Scene t;
    t.random = seed_where([&](std::int32_t r) { return (r % 5 == 0) == hit; });
    const SceneRandom start = t.random;
    draw_map8_effects(o, nullptr, 0, t.random, nullptr, t.effects, nullptr);
    // A miss costs the same single draw as a hit.
    EXPECT_EQ(draws_between(start, t.random), 1u);
    EXPECT_EQ(spawned(t.effects).size(), hit ? 1u : 0u);
  }
}

TEST(Map8Effects, VentsSmokeInWindowsSetByTheirHeading) {
  // Headings 0 and 50: windows 3500-4000 and 4000-4500 of each 10 s.
  struct Case {
    float heading, time;
    bool smokes;
  };
  // A heading of 50 moves the window by 500 ms, or 10 ms a degree. 14200 is 4200 in the second
  // round of 10 s. The start is excluded, as 3500 itself makes no smoke, and 3999.5 still lies
  // inside.
  const Case cases[] = {{0, 3700, true},   {50, 3700, false}, {0, 4200, false}, {50, 4200, true},
                        {50, 14200, true}, {0, 3500, false},  {0, 3999.5f, true}};
  for (const Case& c : cases) {
    MapObject o = object_at(83);
    o.angles[2] = c.heading;
    Scene s;
    // The seed is one whose first draw is 0 mod 3, so the rows that stay quiet do so because of
    // the time and not by chance.
    s.random = seed_where([](std::int32_t r) { return r % 3 == 0; });
    const SceneRandom start = s.random;
    draw_map8_effects(o, nullptr, c.time, s.random, nullptr, s.effects, &s.model_effects);
    EXPECT_EQ(o.effect_state, -2);
    const auto smokes = spawned(s.effects);
    if (!c.smokes) {
      EXPECT_TRUE(smokes.empty()) << c.heading << " at " << c.time;
      // Outside the window not even the chance is drawn.
      EXPECT_EQ(s.random, start);
      continue;
    }
    ASSERT_EQ(smokes.size(), 2u) << c.heading << " at " << c.time;
    EXPECT_EQ(smokes[0].sub_kind, 8u);
    EXPECT_EQ(smokes[0].position, o.position);
    EXPECT_EQ(smokes[1].sub_kind, 4u);
    EXPECT_EQ(smokes[1].scale, 0.5f);
    EXPECT_LE(std::abs(smokes[1].position[0] - o.position[0]), 64);
    EXPECT_EQ(draws_between(start, s.random), 4u + 5u) << "four of its own, five of the stone's set-up";
    const auto stones = model_spawns(s.model_effects);
    ASSERT_EQ(stones.size(), 1u);
    EXPECT_TRUE(stones[0].kind == 218 || stones[0].kind == 219);
  }
}

}  // namespace
}  // namespace zarn_3d::objects
