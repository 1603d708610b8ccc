/*
 * Checks the routines of maps 9 and 30 by what they leave behind: terrain light, spawned effects,
 * draw batches and the number of random values used. The table tests call a tick or draw routine
 * directly for each case, then compare the result with numbers or with the kit's text lines.
 * Others go through WorldObjects, to show that the frame reaches the same routines. The generator
 * is deterministic, so a routine that takes one draw more or fewer fails where draws are counted,
 * even if its light or sprites look right.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/gfx/map/objects/maps9_39.hpp>

#include "maps9_39_kit.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// ---- map 9 ----

TEST(Map9, SheetLightningOnlyInTheFirstSecondOfFour) {
  const Vec3 reference{12800, 12800, 0};
  const SceneRandom flash = before_draw([](std::int32_t r) { return r % 100 == 0; });
  const SceneRandom dull = before_draw([](std::int32_t r) { return r % 100 != 0; });
  struct Case {
    float time;
    SceneRandom random;
    std::size_t draws;
    bool lit;
  };
  // The light depends on time modulo 4000 being below 1000: 4999 gives 999 and may flash, 5000
  // gives 1000 and may not. Outside that second nothing is drawn from the generator. Inside it the
  // first value decides, and only a flash takes the three further draws.
  const Case cases[] = {
      {500, flash, 4, true},  {4999, flash, 4, true}, {500, dull, 1, false},
      {1000, flash, 0, false}, {3999, flash, 0, false}, {5000, flash, 0, false},
  };
  for (const Case& c : cases) {
    terrain::Terrain t;
    // The routine advances a copy, so c.random stays the starting point from which the draws are
    // counted.
    SceneRandom r = c.random;
    tick_map9(c.time, reference, r, &t);
    EXPECT_EQ(draws_between(c.random, r), c.draws) << c.time;
    // The brightest vertex: within 600 of the reference, in the pale blue
    // of the sheet lightning.
    std::size_t best = 0;
    // The strict comparison keeps the lowest index on a tie, so an entirely dark terrain leaves
    // best at 0 and top[2] at 0, which is what the unlit cases expect.
    for (std::size_t i = 0; i < t.light.size(); ++i) best = t.light[i][2] > t.light[best][2] ? i : best;
    const terrain::Rgb top = t.light[best];
    EXPECT_EQ(top[2] > 0, c.lit) << c.time;
    if (!c.lit) continue;
    EXPECT_NEAR(top[1] / top[2], 0.6f, 1e-4);
    EXPECT_NEAR(top[0] / top[2], 0.4f, 1e-4);
    EXPECT_LE(top[2], 0.5f * 1.5f + 1e-4);
    // The grid is 256 vertices wide with 100 units between them, so the reference 12800 is column
    // and row 128, and 600 units are 6 vertices.
    EXPECT_LE(std::abs(float(best % 256) - 128), 6);
    EXPECT_LE(std::abs(float(best / 256) - 128), 6);
    // Radius 12 around a centre within half a tile of that vertex.
    EXPECT_GT(t.light[best + 10][2], 0);
    // The centre is at most half a tile off, so 10 columns along is at most about 10.5 tiles away
    // and still lit, while 13 columns along is at least 12.5 away and past the radius.
    EXPECT_EQ(t.light[best + 13][2], 0);
  }
  // Without a terrain the draws are the same.
  SceneRandom r = flash;
  tick_map9(500, reference, r, nullptr);
  EXPECT_EQ(draws_between(flash, r), 4u);
}

TEST(Map9, EveryVisibleObjectTakesItsOwnChanceEachTick) {
  WorldObjects w = world_of(9, {}, {object_at(5), object_at(6), object_at(7)});
  Scene s;
  s.draw(w);
  // Copied after the draw, so values used while drawing do not count. Three direct ticks then
  // advance it as far as one update of three objects must.
  SceneRandom expected = s.random;
  for (int k = 0; k < 3; ++k) tick_map9(500, {12800, 12800, 0}, expected, nullptr);
  s.update(w, 500);
  EXPECT_EQ(s.random, expected);
  EXPECT_TRUE(w.map9_active);
  const SceneRandom before = s.random;
  s.update(w, 1500);
  EXPECT_EQ(s.random, before);
}

TEST(Map9, TheDripperDropsFromBones23And31) {
  // A state whose next two draws are both 0 mod 4: both chances come.
  SceneRandom twice{};
  // Looks for a state by trying two draws on a copy and stepping the real one by a single draw on
  // failure. About one state in 16 fits, so the bound is ample.
  for (int k = 0; k < 100000; ++k) {
    SceneRandom p = twice;
    if (p.next() % 4 == 0 && p.next() % 4 == 0) break;
    twice.next();
  }
  struct Case {
    std::uint64_t type;
    std::size_t bones;  // 0: no pose
    Lines drops;
    std::size_t draws;
  };
  // Bones stand 10 apart on the z axis, which puts bone 23 at height 230 and bone 31 at 310. The
  // drop appears 15 to the side of the object in x.
  const std::string at23 = "fx 134 @12785,12800,230 rgb 1,1,1 sub 0 x1 t100";
  const std::string at31 = "fx 134 @12785,12800,310 rgb 1,1,1 sub 0 x1 t100";
  // With 24 bones the last index is 23, so only the drop from bone 31 is missing. With 23 bones
  // nothing drops, yet both chances are still drawn. Without a pose, or for another type, the
  // generator is not touched.
  const Case cases[] = {
      {2, 32, {at23, at31, at23}, 2},
      {2, 24, {at23, at23}, 2},
      {2, 23, {}, 2},
      {2, 0, {}, 0},
      {3, 32, {}, 0},
  };
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type);
    Scene s;
    s.random = twice;
    ObjectEffectPass pass{s.random, s.effects, nullptr, 1, 100, false};
    if (c.bones) {
      const Posed p(meshes_model(c.bones), o);
      const PosedModel posed = p.posed(o);
      draw_map9_effects(o, &posed, pass);
    } else {
      draw_map9_effects(o, nullptr, pass);
    }
    EXPECT_EQ(made(s.effects), c.drops) << c.type << " " << c.bones;
    EXPECT_EQ(draws_between(twice, s.random), c.draws);
  }
}

// ---- map 30 ----

TEST(Map30, TicksByTypeAndFlag) {
  struct Case {
    std::uint64_t type;
    bool flag;
    std::int32_t state;
    bool lit;
    std::size_t draws;
  };
  // Types 0 and 53 are opposites: 0 burns without the flag and 53 with it, and the dark one takes
  // no draw. Both end at -2 either way, whereas 480 goes to -2 only with the flag.
  const Case cases[] = {
      {0, false, -2, true, 1},   {0, true, -2, false, 0},  {53, false, -2, false, 0}, {53, true, -2, true, 1},
      {4, false, -1, false, 0},  {42, true, -2, false, 0}, {66, false, -2, false, 0}, {480, false, -1, false, 0},
      {480, true, -2, false, 0}, {5, true, -1, false, 0},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    terrain::Terrain t;
    SceneRandom r;
    tick_map30_lights(o, 5000, c.flag, r, &t);
    EXPECT_EQ(o.effect_state, c.state) << c.type << " " << c.flag;
    EXPECT_EQ(draws_between({}, r), c.draws) << c.type;
    const terrain::Rgb l = t.light_at(o.position[0], o.position[1]);
    EXPECT_EQ(l[0] > 0, c.lit) << c.type << " " << c.flag;
    if (c.lit) {
      EXPECT_GE(l[0], 0.3f - 1e-5);
      EXPECT_LE(l[0], 0.6f + 1e-5);
      // One drawn strength scales the whole colour, so a red of 0.5 comes with green 0.3 and blue
      // 0.1.
      EXPECT_NEAR(l[1], 0.6f * l[0], 1e-5);
      EXPECT_NEAR(l[2], 0.2f * l[0], 1e-5);
      EXPECT_GT(t.light_at(o.position[0] + 200, o.position[1])[0], 0) << "radius 3";
      EXPECT_EQ(t.light_at(o.position[0] + 300, o.position[1])[0], 0);
    }
  }
  // Scrolling needs no terrain: the tick accepts null and still moves the banner.
  MapObject banner = object_at(4);
  SceneRandom r;
  tick_map30_lights(banner, 5000, false, r, nullptr);
  EXPECT_FLOAT_EQ(banner.scroll_u, 0.5f);
}

TEST(Map30, TheFlagSwitchesTheFiresFromTheNextTick) {
  // The fires stand 20 tiles apart, far beyond the light radius of 3, so neither can light the
  // vertex checked for the other.
  WorldObjects w = world_of(30, {}, {object_at(0, {12800, 12800, 0}), object_at(53, {14800, 12800, 0})});
  Scene s;
  terrain::Terrain t;
  s.draw(w);
  s.update(w, 0, 0, {12800, 12800, 0}, &t);
  EXPECT_GT(t.light_at(12800, 12800)[0], 0);
  EXPECT_EQ(t.light_at(14800, 12800)[0], 0);
  w.map30_flag = true;
  // Clears the first tick's light, which could otherwise still show at the fire that has just gone
  // out.
  t.reset_light();
  s.draw(w);
  s.update(w, 40, 0, {12800, 12800, 0}, &t);
  EXPECT_EQ(t.light_at(12800, 12800)[0], 0);
  EXPECT_GT(t.light_at(14800, 12800)[0], 0);
}

TEST(Map30, EffectsPerTickByFlag) {
  // The values the default generator gives first.
  SceneRandom g;
  const std::int32_t r0 = g.next(), r1 = g.next(), r2 = g.next();
  auto spray_if = [](std::int32_t r, Lines yes) { return r % 3 == 0 ? yes : Lines{}; };
  const std::string spray = "fx 2297 @12800,12800,0 rgb 1,1,1 sub 0 x2 t1000";
  const std::string fall = "fx 2305 @12800,12800,0 rgb 1,1,1 sub 6 x2 t1000";
  auto mist = [](std::int32_t r) {
    return fmt::format("fx {} @12800,12800,0 rgb 1,1,1 sub 0 x1 t1000", r % 2 == 1 ? 2304 : 2303);
  };
  Lines three_sprays;
  // Each tick takes one draw and sprays only if that value is divisible by 3, so the expected list
  // may hold fewer than three lines.
  for (std::int32_t r : {r0, r1, r2}) {
    if (r % 3 == 0) three_sprays.push_back(spray);
  }
  struct Case {
    std::uint64_t type;
    bool flag;
    std::uint32_t ticks;
    Lines spawns;
    std::size_t draws;
  };
  const Case cases[] = {
      {0, false, 0, {}, 0},
      {0, false, 1, spray_if(r0, {spray}), 1},
      {0, false, 3, three_sprays, 3},
      {0, true, 3, {}, 0},
      {53, true, 3, three_sprays, 3},
      {53, false, 3, {}, 0},
      {52, false, 3, {fall, fall, fall}, 0},
      {52, true, 3, {}, 0},
      {54, false, 3, {mist(r0), mist(r1), mist(r2)}, 3},
      {54, true, 3, {}, 0},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(c.type);
    // A scale other than 1 tells the effects apart: spray and fall take the object's scale (x2),
    // while the mist stays at x1.
    o.scale = 2;
    Scene s;
    ObjectEffectPass pass{s.random, s.effects, nullptr, c.ticks, 1000, false};
    draw_map30_effects(o, c.flag, pass);
    EXPECT_EQ(made(s.effects), c.spawns) << c.type << " " << c.flag << " " << c.ticks;
    EXPECT_EQ(draws_between({}, s.random), c.draws) << c.type;
  }
  MapObject lamp = object_at(41);
  Scene s;
  ObjectEffectPass pass{s.random, s.effects, nullptr, 0, 785.398f, false};
  draw_map30_effects(lamp, false, pass);
  EXPECT_NEAR(lamp.blend_light, 1.0f, 1e-4) << "every frame, also without a tick";
}

TEST(Map30, ModelPassesByType) {
  const std::string shadow = fmt::format("{}:0", gfx::white_texture);
  struct Case {
    std::uint64_t type;
    std::size_t meshes;
    bool flag;
    bool drawn_here;
    Lines batches;
  };
  // Mesh i has texture 600 + i, so the lines name the meshes drawn. Type 12 stops after two meshes
  // even if it has three. Type 19 with the flag draws only mesh 3, and its two chrome passes then
  // give 2 boxes instead of 4. Type 5 returns false and adds nothing, leaving the drawing to the
  // caller.
  const Case cases[] = {
      {12, 3, false, true, {"600:0", "601:0"}},
      {12, 1, false, true, {"600:0"}},
      {17, 1, false, true, {"600:0"}},
      // Plain, then the two chrome passes (additive, merged into one batch).
      {19, 2, false, true, {"600:0", "601:0", "77:2*4"}},
      {19, 4, true, true, {"603:0", "77:2*2"}},
      {50, 1, false, true, {"600:0", shadow}},
      {50, 1, true, true, {"600:0"}},
      {84, 1, false, true, {"600:0", shadow}},
      {51, 1, false, true, {"600:2"}},
      {66, 1, false, true, {"77:2"}},
      {5, 1, false, false, {}},
  };
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type);
    Posed p(meshes_model(2, c.meshes), o);
    ObjectModelPass pass;
    pass.chrome = model::TextureOverride{chrome_texture, false};
    pass.map30_flag = c.flag;
    pass.time = 2000;
    gfx::DrawList list;
    EXPECT_EQ(draw_map30_models(o, p.model, list, p.pose, p.draw, pass), c.drawn_here) << c.type;
    EXPECT_EQ(batch_lines(list), c.batches) << c.type << " " << c.flag;
  }
}

TEST(Map30, TheWaterfallAndTheGlowTakeTheirLights) {
  ObjectModelPass pass;
  pass.chrome = model::TextureOverride{chrome_texture, false};
  pass.time = 1570.796f;  // sin(time x 0.001) = 1
  for (auto [type, light] : {std::pair{17ull, Vec3{0.45f, 0.45f, 0.45f}}, {66ull, Vec3{0.1f, 0.4f, 0.6f}}}) {
    MapObject o = object_at(type);
    o.lit = false;
    Posed p(meshes_model(2), o);
    gfx::DrawList list;
    draw_map30_models(o, p.model, list, p.pose, p.draw, pass);
    ASSERT_FALSE(list.vertices.empty());
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(list.vertices[0].color[c], light[c], 1e-5) << type;
  }
  // Without the chrome texture type 66 shows nothing at all.
  const MapObject o = object_at(66);
  Posed p(meshes_model(2), o);
  gfx::DrawList list;
  // True with an empty list means the type is still taken here, so a missing chrome texture does
  // not send it to the plain draw.
  EXPECT_TRUE(draw_map30_models(o, p.model, list, p.pose, p.draw, {}));
  EXPECT_TRUE(list.vertices.empty());
}

TEST(Map30, TheFrameNeverDrawsType66Plainly) {
  MapObject glow = object_at(66);
  // A tick would set type 66 to -2. Starting from -1 without a tick shows that the chrome pass
  // alone appears even then.
  glow.effect_state = -1;
  WorldObjects w = world_of(30, {{66, box_model()}}, {glow});
  w.chrome = model::TextureOverride{chrome_texture, false};
  Scene s;
  s.draw(w);
  EXPECT_EQ(batch_lines(s.list), (Lines{"77:2"}));
}

}  // namespace
}  // namespace zarn_3d::objects
