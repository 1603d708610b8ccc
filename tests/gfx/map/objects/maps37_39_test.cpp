/*
 * Runs objects of maps 37, 38 and 39 through the tick, the model pass, the late pass and the
 * effect pass. Two helpers pose a model with twelve bones, run one drawing pass and return its
 * batches as text, which the tests compare in draw order. A model pass that returns true has taken
 * the object over, even if it drew nothing; the types it leaves to the late pass are drawn there
 * afterwards. Effects are recorded, sounds are gathered tick by tick, and random draws are counted
 * from a known generator state, so a changed number of draws fails a test too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/gfx/map/objects/maps9_39.hpp>

#include "maps9_39_kit.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// Made-up ids, well apart from the meshes' own textures, which count up from 600, so a batch line
// shows where one of these was swapped in.
constexpr gfx::TextureId chrome01 = 81, chrome02 = 82, tower = 85;

// The model pass reaches these through a pointer in its pass record; the late pass takes them as
// an argument.
Maps37To39Assets late_assets() {
  Maps37To39Assets a;
  a.chrome01 = model::TextureOverride{chrome01, false};
  a.chrome02 = model::TextureOverride{chrome02, false};
  a.tower = model::TextureOverride{tower, false};
  return a;
}

// The batches of one model pass and whether it drew the object itself.
struct Pass {
  bool drawn_here;
  Lines batches;
};

// Poses a new object on a model with the given number of meshes and runs the model pass alone. The
// assets sit in a local because the pass holds a pointer to them, so they must live until the draw
// returns.
Pass model_pass(std::uint8_t map, std::uint64_t type, std::size_t meshes, float time = 0) {
  const MapObject o = object_at(type);
  Posed p(meshes_model(12, meshes), o);
  const Maps37To39Assets late = late_assets();
  ObjectModelPass pass;
  pass.map = map;
  pass.time = time;
  pass.late_assets = &late;
  gfx::DrawList list;
  const bool drawn = draw_maps37_39_models(o, p.model, list, p.pose, p.draw, pass);
  return {drawn, batch_lines(list)};
}

// Runs the late pass alone. What it makes besides batches goes to the caller's fx, which is not
// cleared here, so effects add up over several calls.
Lines late_pass(std::uint8_t map, std::uint64_t type, std::size_t meshes, effects::Effects& fx) {
  const MapObject o = object_at(type);
  Posed p(meshes_model(12, meshes), o);
  gfx::DrawList list;
  draw_late_object(o, p.model, list, p.pose, p.draw, late_assets(), 0, map, fx);
  return batch_lines(list);
}

TEST(Maps37To39, TheLateTypesAreLeftToTheLatePass) {
  // True with no batches keeps the plain draw away and leaves the work to the late pass. With
  // false the object would be drawn twice.
  for (auto [map, type] : {std::pair<std::uint8_t, std::uint64_t>{37, 76}, {38, 59}, {39, 73}}) {
    const Pass p = model_pass(map, type, 2);
    EXPECT_TRUE(p.drawn_here) << int(map);
    EXPECT_TRUE(p.batches.empty()) << int(map);
  }
  // Through the frame: drawn once, by the late pass.
  WorldObjects w = world_of(37, {{92, box_model()}}, {object_at(92)});
  w.late_assets = late_assets();
  Scene s;
  s.draw(w);
  EXPECT_EQ(s.vertices(), 0u);
  // Adds to the same list as the first pass, so the count goes from 0 to exactly one box; drawing
  // in both passes would give two.
  w.draw_second_pass(s.list, nullptr, wide_view(), s.effects, 0);
  EXPECT_EQ(s.vertices(), box_vertices) << "92 draws without its bones";
}

TEST(Map37, Ticks) {
  struct Case {
    std::uint64_t type;
    float time;
    std::size_t draws;
    bool lit;
  };
  // Types 60 and 61 light the ground with one draw, type 70 lights it without a draw, and types 97
  // and 44 leave it dark.
  const Case cases[] = {{60, 0, 1, true}, {61, 0, 1, true}, {70, 0, 0, true}, {97, 0, 0, false}, {44, 0, 0, false}};
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    Scene s;
    terrain::Terrain t;
    TickSounds sounds;
    tick_maps37_39(o, 37, c.time, s.random, &t, s.effects, sounds);
    EXPECT_EQ(draws_between({}, s.random), c.draws) << c.type;
    EXPECT_EQ(t.light_at(12800, 12800)[0] > 0, c.lit) << c.type;
    EXPECT_TRUE(sounds.ids().empty());
  }
  Scene s;
  TickSounds sounds;
  terrain::Terrain t;
  MapObject lamp = object_at(70);
  // 785.398 x 0.002 = 1.5708, a quarter turn, where the sine is 1.
  tick_maps37_39(lamp, 37, 785.398f, s.random, &t, s.effects, sounds);  // a = 1
  EXPECT_EQ(light_at(t, lamp), "1.4,0.7,0.4");
  EXPECT_FLOAT_EQ(lamp.anim_speed, 0.04f);
  MapObject glow = object_at(97);
  glow.phase = 5.0f;
  // The tick makes the effect itself, without an effect pass, and gives it the object's light as
  // its colour.
  glow.light = {0.5f, 0.5f, 0.5f};
  tick_maps37_39(glow, 37, 100, s.random, nullptr, s.effects, sounds);
  // The lamp ticked on this scene too, so a single line also shows that the lamp made no effect.
  EXPECT_EQ(made(s.effects), Lines{"fx 2048 @12800,12800,0 rgb 0.5,0.5,0.5 sub 5 x1 t100"});
  EXPECT_EQ(glow.effect_state, -2);
  for (std::uint64_t type : {76u, 96u}) {
    MapObject o = object_at(type);
    tick_maps37_39(o, 37, 0, s.random, nullptr, s.effects, sounds);
    EXPECT_EQ(o.alpha, 0.5f) << type;
  }
  MapObject water = object_at(77);
  tick_maps37_39(water, 37, 12500, s.random, nullptr, s.effects, sounds);
  EXPECT_FLOAT_EQ(water.scroll_v, -0.5f);
}

TEST(Map37, ModelAndLatePasses) {
  const std::string c1 = std::to_string(chrome01);
  struct Case {
    std::uint64_t type;
    std::size_t meshes;
    Pass pass;
  };
  // Extra layers depend on the mesh they cover. Type 85 draws mesh 3 again and then once more with
  // the chrome texture, and leaves both out when there are three meshes; type 103 with one mesh
  // likewise drops its second batch.
  const Case cases[] = {
      {85, 4, {true, {"600:0", "601:0", "602:0", "603:0", "603:2", c1 + ":3"}}},
      {85, 3, {true, {"600:0", "601:0", "602:0"}}},
      {96, 1, {true, {"600:0", fmt::format("{}:0", gfx::white_texture)}}},
      {103, 2, {true, {"600:0", "601:2"}}},
      {103, 1, {true, {"600:0"}}},
      {5, 1, {false, {}}},
  };
  for (const Case& c : cases) {
    const Pass p = model_pass(37, c.type, c.meshes);
    EXPECT_EQ(p.drawn_here, c.pass.drawn_here) << c.type;
    EXPECT_EQ(p.batches, c.pass.batches) << c.type << " " << c.meshes;
  }
  // Shared by the late passes below, and their order matters: it must still be empty after types
  // 76, 91 and 105, so that the ten sparks at the end belong to type 95.
  effects::Effects fx;
  fx.record_only = true;
  EXPECT_EQ(late_pass(37, 76, 2, fx), (Lines{"600:2"}));
  EXPECT_EQ(late_pass(37, 91, 2, fx), (Lines{"600:0", "601:0"}));
  EXPECT_EQ(late_pass(37, 105, 2, fx), (Lines{"600:0", "601:0", c1 + ":2"}));
  EXPECT_EQ(late_pass(37, 105, 1, fx), (Lines{"600:0"}));
  EXPECT_TRUE(made(fx).empty());
  EXPECT_EQ(late_pass(37, 95, 1, fx), (Lines{"600:2", c1 + ":2"}));
  // The model has twelve bones, so ten is the limit of the pass and not of the model.
  EXPECT_EQ(made(fx).size(), 10u) << "sparks at the first ten bones";
}

TEST(Map37, Effects) {
  const auto v = first_values(3);
  Lines smokes, sprays;
  for (std::size_t k = 0; k < 3; ++k) {
    // Three ticks give 920, 960 and 1000, oldest first. These effects carry the time of their own
    // tick, not the time of the frame.
    const float t = 1000 - 40.0f * static_cast<float>(2 - k);
    if (v[k] % 3 == 0) smokes.push_back(fmt::format("fx 2027 @12800,12800,0 rgb 1,1,1 sub 21 x1 t{:g}", t));
    if (v[k] % 3 == 0) sprays.push_back(fmt::format("fx 2297 @12800,12800,0 rgb 1,1,1 sub 0 x1 t{:g}", t));
  }
  // About (0.909 + 1.5) / 2 = 1.205 at 1000 ms, which makes the glow of type 110 roughly 0.723,
  // 1.205, 0.964.
  const float e = (std::sin(1000 * 0.002f) + 1.5f) / 2;
  struct Case {
    std::uint64_t type;
    std::size_t bones;
    std::uint32_t ticks;
    Lines made;
    std::size_t draws;
  };
  // Type 82 makes one spray a tick without a draw, and type 110 makes its request even with 0
  // ticks.
  const Case cases[] = {
      {59, 12, 3, smokes, 3},
      {61, 12, 3, sprays, 3},
      {82, 12, 2, {"fx 2303 @12800,12800,0 rgb 1,1,1 sub 4 x1 t960", "fx 2303 @12800,12800,0 rgb 1,1,1 sub 4 x1 t1000"}, 0},
      {92, 2, 3, {}, 3},  // no bone 2: one draw a tick all the same
      {92, 0, 3, {}, 3},
      {98, 1, 3, {}, 3},
      {105, 4, 3, {}, 0},
      {110, 2, 0, {fmt::format("req 1957 @12800,12800,10 rgb {:g},{:g},{:g} x1.1 rot 0", 0.6f * e, e, 0.8f * e)}, 0},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    Scene s;
    ObjectEffectPass pass{s.random, s.effects, &s.model_effects, c.ticks, 1000, false};
    // A row with 0 bones passes a null pose. The draws must still be made then, so that the random
    // sequence does not depend on whether the model was posed.
    if (c.bones) {
      Posed p(meshes_model(c.bones), o);
      const PosedModel posed = p.posed(o);
      draw_maps37_39_effects(o, &posed, 0, 37, pass);
    } else {
      draw_maps37_39_effects(o, nullptr, 0, 37, pass);
    }
    EXPECT_EQ(made(s.effects, &s.model_effects), c.made) << c.type << " " << c.bones;
    EXPECT_EQ(draws_between({}, s.random), c.draws) << c.type;
  }
}

TEST(Maps37To39, CloudBanksAreMadeOnceAndOwned) {
  struct Case {
    std::uint8_t map;
    std::uint64_t type;
    std::size_t count;
    std::string first;
  };
  // The size of a bank depends on the type: 5, 10 or 20 clouds. The owner 3 is the index handed to
  // the effect pass below.
  const Case cases[] = {
      {37, 62, 20, "fx 2075 @12800,12800,0 rgb 0.04,0.04,0.04 sub 20 x1 t0 own 3"},
      {37, 107, 20, "fx 2075 @12800,12800,0 rgb 0.06,0.06,0.06 sub 2 x1 t0 own 3"},
      {38, 49, 5, "fx 2075 @12800,12800,0 rgb 0,0.01,0.03 sub 1 x1 t0 own 3"},
      {38, 47, 20, "fx 2075 @12800,12800,0 rgb 0.2,0.2,0.2 sub 7 x1 t0 own 3"},
      {39, 1, 10, "fx 2075 @12800,12800,0 rgb 0,0.03,0.04 sub 1 x1 t0 own 3"},
      {39, 46, 20, "fx 2075 @12800,12800,0 rgb 0.25,0.25,0.25 sub 7 x1 t0 own 3"},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    Scene s;
    // The same object goes through all three frames with 0 ticks. Its state turns to -2 when the
    // bank is made and holds the later frames back; otherwise type 49 of map 38 would end with 15
    // clouds instead of 5.
    for (int frame = 0; frame < 3; ++frame) {
      ObjectEffectPass pass{s.random, s.effects, nullptr, 0, 0, false};
      draw_maps37_39_effects(o, nullptr, 3, c.map, pass);
    }
    const Lines m = made(s.effects);
    // Fatal, because the next check reads the first line and there may be none.
    ASSERT_EQ(m.size(), c.count) << int(c.map) << " " << c.type;
    EXPECT_EQ(m[0], c.first);
    EXPECT_EQ(o.effect_state, -2);
  }
}

// ---- map 38 ----

TEST(Map38, EveryObjectHumsAndTheSoundIsQueuedOnce) {
  // Ten objects hum in one tick, yet 661 is queued once. It comes first because object 0 adds it;
  // 658 and 659 follow in the order of the objects at index 3 and index 5.
  std::vector<MapObject> ten(10, object_at(1));
  ten[3].type = 9;
  ten[5].type = 35;
  WorldObjects w = world_of(38, {}, ten);
  Scene s;
  s.draw(w);
  s.update(w);
  EXPECT_EQ(s.effects.sounds.ids(), (std::vector<std::uint16_t>{661, 658, 659}));
}

TEST(Map38, Ticks) {
  TickSounds sounds;
  SceneRandom r;
  effects::Effects fx;
  fx.record_only = true;
  MapObject lamp = object_at(10);
  // 1047.2 x 0.0015 = 1.5708 and, below, 3141.59 x 0.0015 = 4.7124: the top and the bottom of the
  // sine, so both limits are met.
  tick_maps37_39(lamp, 38, 1047.2f, r, nullptr, fx, sounds);  // sin = 1: held at 0.9
  EXPECT_FLOAT_EQ(lamp.blend_light, 0.9f);
  EXPECT_FLOAT_EQ(lamp.anim_speed, 0.04f);
  tick_maps37_39(lamp, 38, 3141.59f, r, nullptr, fx, sounds);  // sin = -1: held at 0.1
  EXPECT_FLOAT_EQ(lamp.blend_light, 0.1f);
  MapObject river = object_at(42);
  tick_maps37_39(river, 38, 12500, r, nullptr, fx, sounds);
  EXPECT_FLOAT_EQ(river.scroll_u, -0.5f);
  EXPECT_FLOAT_EQ(river.scroll_v, -0.5f);
  for (std::uint64_t type : {45u, 50u, 56u, 65u}) {
    MapObject o = object_at(type);
    tick_maps37_39(o, 38, 0, r, nullptr, fx, sounds);
    EXPECT_EQ(o.effect_state, -2) << type;
  }
  MapObject other = object_at(57);
  tick_maps37_39(other, 38, 0, r, nullptr, fx, sounds);
  // A new test object starts at -1, so this tick has left the state alone.
  EXPECT_EQ(other.effect_state, -1);
  // The generator was shared by all the ticks above and still equals a new one, so none of them
  // made a draw.
  EXPECT_EQ(r, SceneRandom{});
  // The list was shared as well: the hum of all these objects is held once, and none of the types
  // added a sound of its own.
  EXPECT_EQ(sounds.ids().size(), 1u);
}

TEST(Map38, ModelAndLatePasses) {
  const std::string c1 = std::to_string(chrome01);
  struct Case {
    std::uint64_t type;
    std::size_t meshes;
    Lines batches;
  };
  // Batches with a 2 or 3 after the colon come after those with a 0, whatever the mesh order: type
  // 27 draws meshes 0, 1, 3 and 4 and then goes back to mesh 2.
  const Case cases[] = {
      {1, 3, {"600:0", "602:0", "601:2"}},
      {12, 2, {"601:0", "600:2", c1 + ":3"}},
      {13, 2, {"600:0", "601:0"}},
      {27, 5, {"600:0", "601:0", "603:0", "604:0", "602:2"}},
  };
  for (const Case& c : cases) {
    const Pass p = model_pass(38, c.type, c.meshes);
    EXPECT_TRUE(p.drawn_here) << c.type;
    EXPECT_EQ(p.batches, c.batches) << c.type;
  }
  EXPECT_FALSE(model_pass(38, 3, 1).drawn_here);

  effects::Effects fx;
  fx.record_only = true;
  EXPECT_EQ(late_pass(38, 8, 2, fx), (Lines{"600:0", "601:0*2"}));
  EXPECT_EQ(late_pass(38, 10, 3, fx), (Lines{"600:0", "601:0", "602:2"}));
  EXPECT_EQ(late_pass(38, 31, 2, fx), (Lines{"601:0", "600:2"}));
  EXPECT_EQ(late_pass(38, 36, 2, fx), (Lines{"600:0", "601:2"}));
  EXPECT_EQ(late_pass(38, 80, 2, fx), (Lines{"600:0", "601:0"}));
  // Checked before type 76 runs, so the ten effects counted below are its own.
  EXPECT_TRUE(made(fx).empty());
  EXPECT_EQ(late_pass(38, 76, 1, fx), (Lines{"600:2", c1 + ":2"}));
  EXPECT_EQ(made(fx).size(), 10u);
}

TEST(Map38, Effects) {
  const auto v = first_values(6);
  // Type 10's spray falls from height 410 whatever the object's height.
  Lines sprays;
  // The ticks lie at 920, 960 and 1000, and a spray falls when the tick's draw is divisible by 6.
  for (std::size_t k = 0; k < 3; ++k) {
    const float t = 1000 - 40.0f * static_cast<float>(2 - k);
    if (v[k] % 6 == 0) sprays.push_back(fmt::format("fx 2303 @12800,12800,410 rgb 1,1,1 sub 7 x1 t{:g}", t));
  }
  // A generator state whose next draw is a multiple of 20, the roll that releases the trail of
  // type 54.
  const SceneRandom streak = before_draw([](std::int32_t r) { return r % 20 == 0; });
  // Value 0 is that roll, so the width comes from value 1: 30 plus 0 to 9.
  const std::int32_t width = first_values(2, streak)[1] % 10;
  struct Case {
    std::uint64_t type;
    SceneRandom random;
    bool model_effects;
    Lines made;
    std::size_t draws;
  };
  const SceneRandom mist = before_draw([](std::int32_t r) { return r % 5 == 0; });
  // Without the pool, type 55 still makes its roll but not the seven draws of the bolt's set-up,
  // so the count falls from 8 to 1.
  const Case cases[] = {
      {10, {}, true, sprays, 3},
      {54, streak, true,
       {fmt::format("trail 2062 12800,12800,-900>12800,12800,-900 sub 8 w{}", 30 + width)}, 2},
      // The bolt's own set-up draws seven more: size, angles and a jitter.
      {55, mist, true, {"model 363 @12782,12804,-895 rgb 0,0,1 sub 1 flag 1 speed 0"}, 8},
      {55, mist, false, {}, 1},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type, {12800, 12800, -900});
    Scene s;
    s.random = c.random;
    // Three ticks for the spray, one for the others.
    const std::uint32_t ticks = c.type == 10 ? 3 : 1;
    ObjectEffectPass pass{s.random, s.effects, c.model_effects ? &s.model_effects : nullptr, ticks, 1000, false};
    draw_maps37_39_effects(o, nullptr, 0, 38, pass);
    EXPECT_EQ(made(s.effects, &s.model_effects), c.made) << c.type;
    // Counted from the state the row started with, not from a new generator.
    EXPECT_EQ(draws_between(c.random, s.random), c.draws) << c.type;
  }
  // The glow at bone 1 of type 4: three requests.
  MapObject o = object_at(4);
  // Two bones are the fewest that include a bone 1. It sits 10 above the object, the height in the
  // three lines.
  Posed p(meshes_model(2), o);
  const PosedModel posed = p.posed(o);
  Scene s;
  ObjectEffectPass pass{s.random, s.effects, nullptr, 1, 0, false};
  draw_maps37_39_effects(o, &posed, 0, 38, pass);
  EXPECT_EQ(made(s.effects), (Lines{"req 1957 @12800,12800,10 rgb 0.3,0.5,1 x0.3125 rot 0",
                                    "req 2378 @12800,12800,10 rgb 0.3,0.5,1 x0.3125 rot 0",
                                    "req 2378 @12800,12800,10 rgb 0.3,0.5,1 x0.3125 rot 0"}));
}

// ---- map 39 ----

TEST(Map39, Sound712EveryTick) {
  // Two objects but one 712 a tick: a sound is held once within a tick. The next tick starts
  // afresh, so both sounds are queued again.
  WorldObjects w = world_of(39, {}, {object_at(25), object_at(3)});
  Scene s;
  s.draw(w);
  s.update(w);
  EXPECT_EQ(s.effects.sounds.ids(), (std::vector<std::uint16_t>{711, 712}));
  s.update(w);
  EXPECT_EQ(s.effects.sounds.ids(), (std::vector<std::uint16_t>{711, 712, 711, 712}));
}

TEST(Map39, TicksByType) {
  struct Case {
    std::uint64_t type;
    std::vector<std::uint16_t> sounds;
  };
  // The type's own sound stands before 712, and a type without one, such as 3, adds 712 alone.
  const Case cases[] = {{25, {711, 712}}, {41, {707, 712}}, {71, {710, 712}}, {73, {709, 712}}, {3, {712}}};
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    SceneRandom r;
    TickSounds sounds;
    tick_map39(o, r, nullptr, sounds);
    EXPECT_EQ(std::vector<std::uint16_t>(sounds.ids().begin(), sounds.ids().end()), c.sounds) << c.type;
  }
  // The crystals: one draw, and a second with the light one time in three.
  const SceneRandom hit = before_draw([](std::int32_t r) { return r % 3 == 0; });
  // The two states fix the outcome of the first roll, so both branches are tested without relying
  // on chance.
  const SceneRandom miss = before_draw([](std::int32_t r) { return r % 3 != 0; });
  for (std::uint64_t type : {45u, 50u}) {
    for (bool lit : {true, false}) {
      MapObject o = object_at(type);
      o.scale = 2;
      SceneRandom r = lit ? hit : miss;
      terrain::Terrain t;
      TickSounds sounds;
      tick_map39(o, r, &t, sounds);
      // The first draw decides whether there is light and the second sets its strength, so a miss
      // stops after one.
      EXPECT_EQ(draws_between(lit ? hit : miss, r), lit ? 2u : 1u) << type;
      // Type 45 marks a hit with -2, while type 50 stays at -1 hit or miss.
      if (type == 45) {
        EXPECT_EQ(o.effect_state, lit ? -2 : -1);
        // Radius 0.5 x 2 + 1 = 2 tiles.
        EXPECT_EQ(t.light_at(12900, 12800)[0] > 0, lit);
        EXPECT_EQ(t.light_at(13000, 12800)[0], 0);
      } else {
        EXPECT_EQ(o.effect_state, -1);
        EXPECT_EQ(t.light_at(13100, 12800)[0], 0) << "radius 2 + 1 = 3 tiles";
      }
    }
  }
}

TEST(Map39, Type54LightsOncePerReturnToMinusOne) {
  MapObject o = object_at(54);
  // In this state the tick adds no light at all, which the first check confirms.
  o.effect_state = -2;  // as loaded
  terrain::Terrain t;
  SceneRandom r;
  TickSounds sounds;
  tick_map39(o, r, &t, sounds);
  EXPECT_EQ(t.light_at(12800, 12800)[0], 0);
  // Its lightning sets -1; the next tick lights the ground once.
  const SceneRandom strike = before_draw([](std::int32_t v) { return v % 3 == 0; });
  Scene s;
  s.random = strike;
  ObjectEffectPass pass{s.random, s.effects, nullptr, 1, 0, false};
  // Needs no pose; the strike itself moves the state from -2 to -1, and that is what arms the next
  // tick.
  draw_map39_effects(o, nullptr, 0, pass);
  EXPECT_EQ(o.effect_state, -1);
  EXPECT_EQ(made(s.effects), Lines{"trail 2061 12800,12800,0>12800,12800,0 sub 19 w10"});
  tick_map39(o, r, &t, sounds);
  const float once = t.light_at(12800, 12800)[0];
  // Holds whatever the tick draws, because the strength starts at 3 x 0.3 = 0.9 and the draw adds
  // to it.
  EXPECT_GT(once, 0);
  tick_map39(o, r, &t, sounds);
  // Lights add up in the terrain, so a second lighting would have raised the value above the
  // first.
  EXPECT_EQ(t.light_at(12800, 12800)[0], once);
}

// A damaged placement's scale would light some 4e12 tiles in one tick; the
// radius stops at 256, as lit as a light of 256 placed there by hand, and
// a scale that is no number lights nothing.
TEST(Map39, ACrystalsRadiusIsBounded) {
  const SceneRandom hit = before_draw([](std::int32_t r) { return r % 3 == 0; });
  struct Case {
    std::uint64_t type;
    float scale;
    bool lights;
  };
  const Case cases[] = {{45, 1e6f, true}, {50, 1e6f, true}, {54, 1e6f, true}, {45, std::nanf(""), false}};
  for (const Case& c : cases) {
    // The object starts at -1, so type 54 lights here without a strike before it.
    MapObject o = object_at(c.type);
    o.scale = c.scale;
    SceneRandom r = hit;
    terrain::Terrain t, bounded;
    TickSounds sounds;
    tick_map39(o, r, &t, sounds);
    // Type 54 lights on its first draw; the others on the second.
    const std::size_t draws = c.type == 54 ? 1 : 2;
    EXPECT_EQ(draws_between(hit, r), draws) << c.type << " draws as before";
    // A scale that is no number still costs both draws, but the terrain must equal one that was
    // never lit.
    if (!c.lights) {
      EXPECT_EQ(t.light_at(12800, 12800), bounded.light_at(12800, 12800)) << c.type;
      continue;
    }
    // The same strength the tick drew, at the bound.
    SceneRandom again = hit;
    // Skips the roll that decided on the light; type 54 has no such roll, and its first draw is
    // already the strength.
    if (draws == 2) again.next();
    const std::int32_t r2 = again.next();
    // The strength runs from 0 to 1.8 in steps of 0.2 for type 50 and from 0.9 to 1.8 in steps of
    // 0.3 for the others.
    const float d = c.type == 50 ? static_cast<float>(r2 % 10) * 0.2f : static_cast<float>(3 + r2 % 4) * 0.3f;
    bounded.add_light(o.position[0], o.position[1], {d, d, d}, 256);
    // The last two points lie some 176 and 178 tiles from the light, still within 256, so a
    // smaller bound would show there even if the centre agreed.
    for (const auto& [x, y] : {std::pair{12800.0f, 12800.0f}, {100.0f, 25000.0f}, {25500.0f, 300.0f}}) {
      EXPECT_EQ(t.light_at(x, y), bounded.light_at(x, y)) << c.type << " at " << x << "," << y;
    }
  }
}

TEST(Map39, ModelAndLatePasses) {
  const std::string c2 = std::to_string(chrome02), tw = std::to_string(tower);
  struct Case {
    std::uint64_t type;
    std::size_t meshes;
    Lines batches;
  };
  // Type 0 is taken over and draws nothing. Type 43 starts with mesh 2 and the tower texture and
  // draws meshes 0 and 1 after them.
  const Case cases[] = {
      {0, 2, {}},
      {2, 2, {c2 + ":0", "600:2"}},
      {15, 2, {"600:0", "601:2"}},
      {33, 2, {"600:0", "601:2"}},
      {40, 2, {"600:2"}},  // mesh 1's shell has no effect texture of its own
      {43, 3, {"602:0", tw + ":2", "600:0", "601:0"}},
  };
  for (const Case& c : cases) {
    const Pass p = model_pass(39, c.type, c.meshes);
    EXPECT_TRUE(p.drawn_here) << c.type;
    EXPECT_EQ(p.batches, c.batches) << c.type;
  }
  EXPECT_FALSE(model_pass(39, 3, 1).drawn_here);

  effects::Effects fx;
  fx.record_only = true;
  // Seven meshes but six batches: mesh 6 is left out, and mesh 0 moves to the end. Type 21
  // likewise draws one of its two meshes.
  EXPECT_EQ(late_pass(39, 8, 7, fx), (Lines{"601:0", "602:0", "603:0", "604:0", "605:0", "600:2"}));
  EXPECT_EQ(late_pass(39, 19, 8, fx),
            (Lines{"600:0", "601:0", "602:0", "603:0", "604:0", "605:0", "606:0", "607:2"}));
  EXPECT_EQ(late_pass(39, 21, 2, fx), (Lines{"600:2"}));
  EXPECT_EQ(late_pass(39, 24, 4, fx), (Lines{"600:0", "602:0", "603:0", "601:2"}));
  EXPECT_EQ(late_pass(39, 73, 1, fx), (Lines{"600:2*2"}));
}

TEST(Map39, Effects) {
  const SceneRandom hit = before_draw([](std::int32_t r) { return r % 3 == 0; });
  struct Case {
    std::uint64_t type;
    Lines made;
    // The light the object has after the pass. Types 52 and 53 store the colour of their effect in
    // it; for type 32 it stays 0 although the effect is 0.4, 0.6, 0.7.
    Vec3 own_light;
  };
  const Case cases[] = {
      {52, {"fx 2298 @12800,12800,0 rgb 0.5,1,0.7 sub 1 x2 t1000"}, {0.5f, 1, 0.7f}},
      {53, {"fx 2027 @12800,12800,0 rgb 0.3,0.3,0.3 sub 46 x2 t1000"}, {0.3f, 0.3f, 0.3f}},
      {48, {"fx 2075 @12800,12800,0 rgb 0,0,0 sub 10 x2 t1000"}, {0, 0, 0}},
      {32, {"fx 2377 @12800,12800,0 rgb 0.4,0.6,0.7 sub 1 x1 t1000"}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    // Shows as x2 in the lines of types 52, 53 and 48, while type 32 makes its effect at x1
    // whatever the scale.
    o.scale = 2;
    Scene s;
    s.random = hit;
    ObjectEffectPass pass{s.random, s.effects, nullptr, 1, 1000, false};
    draw_map39_effects(o, nullptr, 0, pass);
    EXPECT_EQ(made(s.effects), c.made) << c.type;
    EXPECT_EQ(o.light, c.own_light) << c.type;
  }
  // Types 47 and 74 release their trail on a draw divisible by 5, so one tick from this state is
  // enough.
  const SceneRandom streak = before_draw([](std::int32_t r) { return r % 5 == 0; });
  for (std::uint64_t type : {47u, 74u}) {
    MapObject o = object_at(type);
    o.scale = 2;
    Scene s;
    s.random = streak;
    ObjectEffectPass pass{s.random, s.effects, nullptr, 1, 0, false};
    draw_map39_effects(o, nullptr, 0, pass);
    EXPECT_EQ(made(s.effects), Lines{"trail 2062 12800,12800,0>12800,12800,0 sub 11 w30"}) << type;
  }
  // Type 5's glow and two flares turning at their own speeds.
  MapObject o = object_at(5);
  Posed p(meshes_model(2), o);
  const PosedModel posed = p.posed(o);
  Scene s;
  ObjectEffectPass pass{s.random, s.effects, nullptr, 1, 1000, false};
  draw_map39_effects(o, &posed, 0, pass);
  // About 1 + 0.5 x 0.909 = 1.455 at 1000 ms. It scales the colour of all three requests, and
  // their size is u / 2.4, about 0.606.
  const float u = 1 + 0.5f * std::sin(1000 * 0.002f);
  const std::string at = fmt::format("@12800,12800,10 rgb {:g},{:g},{:g} x{:g}", 0.3f * u, 0.5f * u, u, u / 2.4f);
  EXPECT_EQ(made(s.effects), (Lines{"req 1957 " + at + " rot 0", "req 2038 " + at + " rot 140",
                                    "req 2038 " + at + " rot 250"}));
}

}  // namespace
}  // namespace zarn_3d::objects
