/*
 * Checks what the objects of maps 31, 33 and 54 do in their tick, their model pass and their
 * effect pass, type by type. The tables give a row a fresh object, run one pass on it and compare
 * the effects or batches it leaves, written out as text lines in order. Random numbers are part of
 * the result: the expectations are built from the same first values that the pass will draw, and
 * the number of draws is compared as well, since one draw more or less would shift the values that
 * follow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/gfx/map/objects/maps9_39.hpp>

#include "maps9_39_kit.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// ---- map 31 ----

TEST(Map31, ButterfliesOnlyInTheFirstTenMillisecondsOf1024) {
  // Types 1, 44 and 45 make the same model and differ in its sub number: 0, 1 and 2.
  const std::string flower0 = "model 174 @12800,12800,0 rgb 1,1,1 sub 0 flag 1 speed -10";
  struct Case {
    std::uint64_t type;
    float time;
    bool model_effects;
    Lines made;
  };
  // The window repeats every 1024: 1033 is 1024 + 9 and falls in it, 1034 is 1024 + 10 and is out,
  // and 2048 starts a new period.
  const Case cases[] = {
      {1, 0, true, {flower0}},
      {1, 9, true, {flower0}},  // bit 0 of the time is ignored
      {1, 10, true, {}},
      {1, 1033, true, {flower0}},
      {1, 1034, true, {}},
      {44, 2048, true, {"model 174 @12800,12800,0 rgb 1,1,1 sub 1 flag 1 speed -10"}},
      {45, 2048, true, {"model 174 @12800,12800,0 rgb 1,1,1 sub 2 flag 1 speed -10"}},
      {1, 0, false, {}},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    o.scale = 2;
    Scene s;
    tick_map31(o, c.time, s.random, nullptr, c.model_effects ? &s.model_effects : nullptr);
    EXPECT_EQ(made(s.effects, &s.model_effects), c.made) << c.type << " at " << c.time;
    // The state ends at -2 in all rows, also outside the window or with a null pool, so it does
    // not tell whether a butterfly was made.
    EXPECT_EQ(o.effect_state, -2);
  }
}

TEST(Map31, TicksOfTheOtherTypes) {
  Scene s;
  terrain::Terrain t;
  MapObject fire = object_at(42);
  tick_map31(fire, 0, s.random, &t, nullptr);
  EXPECT_EQ(draws_between({}, s.random), 1u);
  EXPECT_EQ(fire.effect_state, -2);
  const terrain::Rgb l = t.light_at(12800, 12800);
  // The colour is 0.9, 0.2, 0.1 times one random factor from 0.3 to 0.6, so red lies between 0.27
  // and 0.54.
  EXPECT_GE(l[0], 0.9f * 0.3f - 1e-5);
  EXPECT_LE(l[0], 0.9f * 0.6f + 1e-5);
  // Dividing by red cancels the random factor and leaves the fixed proportions of the colour.
  EXPECT_NEAR(l[1] / l[0], 0.2f / 0.9f, 1e-4);
  EXPECT_NEAR(l[2] / l[0], 0.1f / 0.9f, 1e-4);
  // The generator runs on from the first tick, so the count below is 2 in total but 1 for this
  // call.
  tick_map31(fire, 0, s.random, nullptr, nullptr);
  EXPECT_EQ(draws_between({}, s.random), 2u) << "the draw is made without a terrain too";

  MapObject plant = object_at(27);
  // A quarter turn, where a sine is 1.
  plant.phase = 1.5707963f;
  tick_map31(plant, 0, s.random, nullptr, nullptr);
  EXPECT_NEAR(plant.position[2], 0.3f, 1e-5);
  for (std::uint64_t type : {3u, 53u}) {
    MapObject o = object_at(type);
    tick_map31(o, 0, s.random, nullptr, nullptr);
    EXPECT_EQ(o.effect_state, -2);
  }
}

TEST(Map31, ModelPassesByType) {
  struct Case {
    std::uint64_t type;
    float phase;
    Lines batches;
    Vec3 light;
  };
  // The object's own light is 1, so the vertex colour equals the factor of the pass. The rows with
  // phase 1.5707963 sit at the top of a sine and expect 1.4.
  const Case cases[] = {
      {10, 0, {"600:0"}, {0.56f, 0.8f, 0.81f}},
      {27, 0, {"600:0"}, {0.9f, 0.9f, 0.9f}},
      {54, 1.5707963f, {"600:0"}, {1.4f, 1.4f, 1.4f}},
      {52, 1.5707963f, {"600:0*2"}, {1.4f, 1.4f, 1.4f}},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    o.lit = false;
    o.light = {1, 1, 1};  // the light the pass multiplies
    o.phase = c.phase;
    Posed p(meshes_model(2), o);
    gfx::DrawList list;
    ObjectModelPass pass;
    EXPECT_TRUE(draw_map31_models(o, p.model, list, p.pose, p.draw, pass));
    EXPECT_EQ(batch_lines(list), c.batches) << c.type;
    // Reads the first vertex directly, so a row in this table must draw at least one batch.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(list.vertices[0].color[k], c.light[k], 1e-5) << c.type;
  }
  const MapObject other = object_at(5);
  Posed p(meshes_model(2), other);
  gfx::DrawList list;
  // False leaves the object to the plain draw. The list must stay empty then, or the object would
  // be drawn twice.
  EXPECT_FALSE(draw_map31_models(other, p.model, list, p.pose, p.draw, {}));
  EXPECT_TRUE(list.vertices.empty());
}

TEST(Map31, EffectsByType) {
  const auto v = first_values(3);
  Lines sprays, smokes;
  // A spray or a smoke comes on a draw divisible by 3. Both lists use the same three values
  // because a row below starts with a new generator.
  for (std::int32_t r : v) {
    if (r % 3 == 0) {
      sprays.push_back("fx 2303 @12800,12800,0 rgb 1,1,1 sub 3 x1 t500");
      smokes.push_back("fx 2027 @12800,12800,0 rgb 1,1,1 sub 22 x1 t500");
    }
  }
  // The size is 0.65 x 1.2 + 0.3 = 1.08, worked out in float so that the printed digits agree.
  const std::string lamp_glow = fmt::format("req 1957 @12800,12790,30 rgb 1,0,0 x{:g} rot 0", 0.65f * 1.2f + 0.3f);
  struct Case {
    std::uint64_t type;
    std::size_t bones;
    std::uint32_t ticks;
    Lines made;
    std::size_t draws;
  };
  // Types 3 and 53 act once a tick, so 0 ticks means no draw. Type 49 makes its requests even with
  // 0 ticks, but it needs a fourth bone; with three it makes nothing and skips its draw too.
  const Case cases[] = {
      {3, 4, 3, sprays, 3},
      {3, 4, 0, {}, 0},
      {53, 4, 3, smokes, 3},
      // time 0: h = 0; one draw for the flare's turn.
      {49, 4, 0,
       {lamp_glow, "req 1957 @12800,12790,30 rgb 1,0,0 x0.5 rot 0",
        fmt::format("req 2038 @12800,12790,30 rgb 0.3,0.3,0.3 x1.2 rot {}", v[0] % 360)},
       1},
      {49, 3, 3, {}, 0},
  };
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type);
    Posed p(meshes_model(c.bones), o);
    const PosedModel posed = p.posed(o);
    Scene s;
    // The lines of type 49 are worked out for time 0; those of the other types carry the 500 as
    // t500.
    const float time = c.type == 49 ? 0 : 500;
    // The pass works on the scene's own generator and effects, which is why both can be read back
    // from s after the call. The null is the pool of model effects.
    ObjectEffectPass pass{s.random, s.effects, nullptr, c.ticks, time, false};
    draw_map31_effects(o, &posed, pass);
    EXPECT_EQ(made(s.effects), c.made) << c.type << " " << c.ticks;
    EXPECT_EQ(draws_between({}, s.random), c.draws) << c.type;
  }
}

// ---- maps 33 and 54 ----

TEST(Map33, TicksByType) {
  struct Case {
    std::uint64_t type;
    std::size_t draws;
    Vec3 light_base;  // plus 0 to 0.04
  };
  const Case lamps[] = {{30, 1, {0.4f, 0.6f, 0.4f}}, {71, 1, {0.9f, 0.2f, 0.2f}}};
  for (const Case& c : lamps) {
    MapObject o = object_at(c.type);
    Scene s;
    terrain::Terrain t;
    tick_map33(o, s.random, &t);
    EXPECT_EQ(draws_between({}, s.random), c.draws);
    // One draw gives the same addition to all three channels: a value of 7, say, gives 7 % 5 = 2
    // and so 0.02.
    const float extra = static_cast<float>(first_values(1)[0] % 5) * 0.01f;
    const terrain::Rgb l = t.light_at(12800, 12800);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(l[k], c.light_base[k] + extra, 1e-5) << c.type;
    // A tile is 100 units wide. 12900 is one tile away and still lit; 13000 is two tiles away,
    // where the light has faded to 0.
    EXPECT_GT(t.light_at(12900, 12800)[0], 0) << "radius 2";
    EXPECT_EQ(t.light_at(13000, 12800)[0], 0);
  }
  Scene s;
  MapObject river = object_at(25);
  river.scroll_v = 0.1f;
  tick_map33(river, s.random, nullptr);
  EXPECT_FLOAT_EQ(river.scroll_v, 0.085f);
  MapObject lava = object_at(41);
  tick_map33(lava, s.random, nullptr);
  EXPECT_EQ(lava.alpha, 0.5f);
  MapObject statue = object_at(64);
  tick_map33(statue, s.random, nullptr);
  EXPECT_FLOAT_EQ(statue.anim_speed, 0.05f);
  for (std::uint64_t type : {56u, 57u, 58u, 59u, 62u, 63u, 67u, 70u}) {
    MapObject o = object_at(type);
    tick_map33(o, s.random, nullptr);
    EXPECT_EQ(o.effect_state, -2) << type;
  }
  // This scene has served the ticks from the river on, so a draw by one of those types would show
  // here.
  EXPECT_EQ(draws_between({}, s.random), 0u);
}

TEST(Map33, FlowingMeshesOverThePlainDraw) {
  struct Case {
    std::uint64_t type;
    bool drawn_here;
    Lines batches;
  };
  // The number before the colon is the texture, 600 for mesh 0 and 601 for mesh 1. Both meshes are
  // drawn plainly first, then mesh 0 once more on top, with a 2 after the colon for type 41 and a
  // 0 for types 65 and 66.
  const Case cases[] = {
      {41, true, {"600:0", "601:0", "600:2"}},
      {65, true, {"600:0", "601:0", "600:0"}},
      {66, true, {"600:0", "601:0", "600:0"}},
      {30, false, {}},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    o.lit = false;
    Posed p(meshes_model(2, 2), o);
    gfx::DrawList list;
    ObjectModelPass pass;
    pass.time = 100000 + 2000;
    EXPECT_EQ(draw_map33_models(o, p.model, list, p.pose, p.draw, pass), c.drawn_here);
    EXPECT_EQ(batch_lines(list), c.batches) << c.type;
  }
}

TEST(Map33, EffectsByType) {
  const auto v = first_values(3);
  Lines showers, sprays;
  for (std::int32_t r : v) {
    if (r % 2 == 0) showers.push_back("fx 2301 @12800,12800,0 rgb 1,1,1 sub 2 x1 t2000");
    if (r % 3 == 0) sprays.push_back("fx 2302 @12800,12800,0 rgb 1,1,1 sub 2 x1 t2000");
  }
  const std::string fall = "fx 2303 @12800,12800,0 rgb 1,1,1 sub 4 x1 t2000";
  const std::string glow = "fx 2007 @12800,12800,0 rgb 0.3,0.3,0.3 sub 7 x1 t2000";
  struct Case {
    std::uint64_t type;
    std::uint32_t ticks;
    Lines made;
    std::size_t draws;
  };
  // Effects made for several ticks all carry the frame's time, 2000, and not a time of their own.
  // Type 75 makes its request with 0 ticks as well.
  const Case cases[] = {
      {56, 3, showers, 3},
      {57, 3, {fall, fall, fall}, 0},  // one spray a tick and no draw
      {57, 0, {}, 0},
      {58, 3, sprays, 3},
      {67, 2, {glow, glow}, 0},
      {75, 0, {"req 2056 @12800,12800,40 rgb 1,1,1 x3 rot 200"}, 0},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    Posed p(meshes_model(6), o);
    const PosedModel posed = p.posed(o);
    Scene s;
    ObjectEffectPass pass{s.random, s.effects, &s.model_effects, c.ticks, 2000, false};
    draw_map33_effects(o, &posed, 4, nullptr, pass);
    EXPECT_EQ(made(s.effects, &s.model_effects), c.made) << c.type << " " << c.ticks;
    EXPECT_EQ(draws_between({}, s.random), c.draws) << c.type;
  }
}

TEST(Map33, StatuesSparkAtTheirBones) {
  struct Case {
    std::uint64_t type;
    std::size_t bones;
    // Requests come in pairs. With 18 bones there are six pairs, bone 6's and five rows; 13 bones
    // lose two of the rows, 7 leave bone 6's pair alone, and 6 leave nothing.
    std::size_t requests;
  };
  // Bone 6's pair, then a pair for each spark row whose bone is there.
  const Case cases[] = {{30, 18, 12}, {71, 18, 12}, {30, 13, 8}, {30, 7, 2}, {30, 6, 0}};
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    Posed p(meshes_model(c.bones), o);
    const PosedModel posed = p.posed(o);
    Scene s;
    ObjectEffectPass pass{s.random, s.effects, nullptr, 1, 0, false};
    draw_map33_effects(o, &posed, 0, nullptr, pass);
    const Lines m = made(s.effects);
    // Fatal, because the checks below index into m and a short list would be read past its end.
    ASSERT_EQ(m.size(), c.requests) << c.type << " " << c.bones;
    if (c.requests == 0) continue;
    const bool red = c.type == 71;
    EXPECT_EQ(m[0], red ? "req 1983 @12800,12797,61 rgb 0.5,0,0 x6 rot 0" : "req 1983 @12800,12797,61 rgb 0.1,0.1,0.3 x5.5 rot 0");
    EXPECT_EQ(m[1], red ? "req 1983 @12800,12797,61 rgb 0.15,0,0 x3 rot 0"
                        : "req 1983 @12800,12797,61 rgb 0.15,0.15,0.15 x3 rot 0");
    if (c.requests > 2) {
      EXPECT_EQ(m[2], red ? "req 1983 @12800,12797,70 rgb 0.25,0,0 x5.5 rot 0"
                          : "req 1983 @12800,12797,70 rgb 0.1,0.1,0.3 x4.5 rot 0");
    }
    // The sparks take no random number, although the pass covers one tick.
    EXPECT_EQ(draws_between({}, s.random), 0u);
  }
}

TEST(Map33, ACloudBankComesOnceEvenBeforeTheNextTick) {
  struct Case {
    std::uint64_t type;
    Vec3 light;
  };
  const Case cases[] = {{59, {0.01f, 0.03f, 0.05f}}, {62, {0.05f, 0.05f, 0.05f}}, {63, {0.05f, 0.02f, 0.02f}}};
  for (const Case& c : cases) {
    // The object under test stands at index 1, which its effects record as their owner, the "own
    // 1" below.
    WorldObjects w = world_of(33, {{c.type, box_model()}}, {object_at(5), object_at(c.type)});
    Scene s;
    // Three frames drawn before the first tick, as at 60 frames a second.
    for (int frame = 0; frame < 3; ++frame) s.draw(w, 0, 16.0f * frame);
    const Lines m = made(s.effects);
    ASSERT_EQ(m.size(), 20u) << c.type;
    EXPECT_EQ(m[0], fmt::format("fx 2075 @12800,12800,0 rgb {} sub 1 x1 t0 own 1", xyz(c.light)));
    // The effect pass itself sets the state when it makes the bank. If that were left to the tick,
    // the three frames would make 60 clouds.
    EXPECT_EQ(w.objects[1].effect_state, -2);
    s.update(w);
    s.draw(w, 1, 40);
    // The record grows over the whole test, so 20 here means that the frame after the tick added
    // nothing.
    EXPECT_EQ(made(s.effects).size(), 20u);
  }
}

TEST(Map33, ButterfliesAndMotesWithOrWithoutModelEffects) {
  // Type 60: one butterfly for each tick whose time lies in the first ten
  // milliseconds of 1024; then its state is done.
  for (bool with : {true, false}) {
    MapObject o = object_at(60);
    Scene s;
    // Ticks are 40 ms apart and end at the frame's time, here 1024, 1064 and 1104; the first of
    // them lies in the window.
    ObjectEffectPass pass{s.random, s.effects, with ? &s.model_effects : nullptr, 3, 1024 + 80, false};
    draw_map33_effects(o, nullptr, 0, nullptr, pass);
    EXPECT_EQ(made(s.effects, &s.model_effects),
              with ? Lines{"model 174 @12800,12800,0 rgb 1,1,1 sub 3 flag 1 speed -5"} : Lines{})
        << "only the tick at 1024";
    EXPECT_EQ(o.effect_state, -2);
  }
  // Type 70: a draw a tick whether or not there are model effects; a mote
  // when it is 1 mod 5 in the first 30 ms of 1024 (the oldest of the three
  // ticks here).
  const SceneRandom lucky = before_draw([](std::int32_t r) { return r % 5 == 1; });
  for (bool with : {true, false}) {
    MapObject o = object_at(70);
    Scene s;
    // The next draw from this state is 1 mod 5, and it goes to the oldest tick, at 80 - 2 x 40 =
    // 0, which is inside the 30 ms.
    s.random = lucky;
    ObjectEffectPass pass{s.random, s.effects, with ? &s.model_effects : nullptr, 3, 80, false};
    draw_map33_effects(o, nullptr, 0, nullptr, pass);
    // With the pool, the mote's own set-up draws six more and spreads it.
    EXPECT_EQ(draws_between(lucky, s.random), with ? 9u : 3u);
    EXPECT_EQ(made(s.effects, &s.model_effects),
              with ? Lines{"model 179 @12800,12834,-33 rgb 0.01,0.01,0.03 sub 0 flag 1 speed -4.6"} : Lines{});
  }
}

TEST(Map33, Map54SharesTheRowsAndOnlyMap33Hums) {
  for (std::uint8_t map : {33, 54}) {
    WorldObjects w = world_of(map, {}, {object_at(41), object_at(5)});
    Scene s;
    s.draw(w);
    s.update(w);
    s.update(w);
    EXPECT_EQ(w.objects[0].alpha, 0.5f) << int(map);
    // Two ticks give two entries, although the world holds two objects.
    const std::vector<std::uint16_t> hum = map == 33 ? std::vector<std::uint16_t>{582, 582} : std::vector<std::uint16_t>{};
    EXPECT_EQ(s.effects.sounds.ids(), hum);
  }
}

}  // namespace
}  // namespace zarn_3d::objects
