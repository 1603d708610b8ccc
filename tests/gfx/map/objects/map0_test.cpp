/*
 * Checks the per-tick and per-draw behaviour of one map's objects: fires, flickering lamps, ground
 * light, scrolling water and waterspout smoke. Each test ticks an object in its own scene and then
 * looks at the spawned effects, the object's fields and the state of the random generator. The
 * generator is part of the contract: where a reference is needed, a second scene starting from the
 * same state does the expected work by hand, and both must end on the same state. Draw order and
 * draw count therefore matter as much as the visible result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/gfx/map/objects/map0.hpp>

#include "spawns.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// The position lies half a tile from the nearest terrain vertices, and the heading of 90 makes an
// offset that was not turned show up as a wrong position. The three light channels differ, so a
// swapped channel shows too.
MapObject placed(std::uint64_t type) {
  MapObject o = object_at(type, {12850, 12850, 100});
  o.angles = {0, 0, 90};
  o.light = {0.2f, 0.3f, 0.4f};
  return o;
}

struct Burn {
  std::uint8_t mode;
  Vec3 offset;
};

// The fires of the tick, against the same fires lit by hand from the same
// generator: same spawns in the same order, same ground light, same draws.
TEST(Map0Tick, FiresBurnAtTheirOffsetsInOrder) {
  struct Case {
    std::uint64_t type;
    std::vector<Burn> burns;
    std::int32_t effect_state;
  };
  // A type with two burns lists them in the order the tick must light them, since both draw from
  // one generator and swapping them would change the positions.
  const Case cases[] = {
      {50, {{0, {0, 0, 200}}}, -1},
      {51, {{0, {0, -30, 60}}}, -1},
      {55, {{0, {-150, -150, 140}}, {0, {150, -150, 140}}}, -1},
      {80, {{0, {90, -200, 30}}, {0, {90, 200, 30}}}, -1},
      {130, {{0, {0, 0, 0}}}, -2},
      {131, {{1, {0, 0, 0}}}, -2},
      {132, {{2, {0, 0, 0}}}, -2},
  };
  for (const Case& c : cases) {
    // Zero ticks proves that both scenes start out equal; three ticks shows that the fires burn
    // again on each tick and that the ground light builds up in step.
    for (std::uint32_t ticks : {0u, 1u, 3u}) {
      MapObject o = placed(c.type);
      Scene s, hand;
      terrain::Terrain ground, hand_ground;
      for (std::uint32_t k = 0; k < ticks; ++k) {
        tick_map0(o, 40.0f * k, s.random, &ground, s.effects);
        for (const Burn& b : c.burns) {
          hand.effects.emit_fire_smoke(hand.random, 40.0f * k, &hand_ground, b.mode,
                                       {o.position, o.angles, o.light}, b.offset);
        }
      }
      EXPECT_EQ(s.random, hand.random) << c.type;
      const auto got = spawned(s.effects), want = spawned(hand.effects);
      ASSERT_EQ(got.size(), want.size()) << c.type;
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].kind, want[k].kind);
        EXPECT_EQ(got[k].position, want[k].position) << c.type;
        EXPECT_EQ(got[k].sub_kind, want[k].sub_kind);
      }
      EXPECT_EQ(ground.light, hand_ground.light) << c.type;
      // The effect state is written by the tick itself, so there is nothing to compare when no
      // tick ran.
      if (ticks > 0) {
        EXPECT_EQ(o.effect_state, c.effect_state) << c.type;
      }
    }
  }
}

TEST(Map0Tick, AFireTurnsWithItsObject) {
  // Offset (0, -30, 60) on an object facing 90 degrees: the -30 along y
  // turns onto +x; the jitter keeps within 8.
  MapObject o = placed(51);
  Scene s;
  for (int k = 0; k < 50; ++k) tick_map0(o, 0, s.random, nullptr, s.effects);
  const auto fires = spawned(s.effects);
  ASSERT_FALSE(fires.empty());
  for (const auto& f : fires) {
    EXPECT_EQ(f.kind, 2002u);
    EXPECT_NEAR(f.position[0], 12850 + 30, 8.5f);
    EXPECT_NEAR(f.position[1], 12850, 8.5f);
    EXPECT_NEAR(f.position[2], 160, 8.5f);
  }
}

TEST(Map0Tick, FlickeringLampsStayInTheirRange) {
  struct Case {
    std::uint64_t type;
    float low, high;
  };
  for (const Case& c : {Case{52, 0.4f, 0.9f}, Case{117, 0.4f, 0.7f}, Case{122, 0.4f, 0.7f}}) {
    MapObject o = placed(c.type);
    Scene s;
    // Both start outside any expected value, so the first tick replaces them. With 400 ticks the
    // flicker has to reach both ends of its range exactly, not merely stay inside it.
    float low = 9, high = -9;
    for (int k = 0; k < 400; ++k) {
      tick_map0(o, 0, s.random, nullptr, s.effects);
      low = std::min(low, o.blend_light);
      high = std::max(high, o.blend_light);
    }
    EXPECT_FLOAT_EQ(low, c.low) << c.type;
    EXPECT_FLOAT_EQ(high, c.high) << c.type;
  }
}

TEST(Map0Tick, LampsLightTheGroundAndDrawAlsoWithoutIt) {
  struct Case {
    std::uint64_t type;
    Vec3 tint;
    float low, high;
  };
  for (const Case& c : {Case{90, {1, 0.8f, 0.6f}, 0.6f, 0.7f}, Case{150, {1, 0.6f, 0.2f}, 0.3f, 0.6f}}) {
    const MapObject o = placed(c.type);
    for (int k = 0; k < 20; ++k) {
      MapObject lit = o;
      Scene s;
      // Starting k draws further on gives each round another lamp brightness.
      s.random = after(static_cast<std::size_t>(k));
      const SceneRandom start = s.random;
      terrain::Terrain ground;
      tick_map0(lit, 0, s.random, &ground, s.effects);
      EXPECT_EQ(draws_between(start, s.random), 1u);
      const terrain::Rgb l = light_at_vertex(ground, o.position[0], o.position[1]);
      // The object stands half a tile off the vertex: (3 - 0.707) / 3 of it.
      const float g = l[0] / ((3 - std::sqrt(0.5f)) / 3);
      EXPECT_GE(g, c.low - 1e-4f);
      EXPECT_LE(g, c.high + 1e-4f);
      for (std::size_t ch = 0; ch < 3; ++ch) EXPECT_NEAR(l[ch], l[0] * c.tint[ch], 1e-5f);

      MapObject dark = o;
      Scene none;
      none.random = start;
      tick_map0(dark, 0, none.random, nullptr, none.effects);
      EXPECT_EQ(none.random, s.random) << "the same draw without a terrain";
    }
  }
}

TEST(Map0Tick, WaterScrollsWithTheWholeTime) {
  MapObject o = placed(118);
  Scene s;
  tick_map0(o, 12345.9f, s.random, nullptr, s.effects);
  // The fraction is dropped first: 12345.9 becomes 12345, whose remainder by 1000 is 345, giving
  // -0.345. Keeping the fraction would give -0.3459.
  EXPECT_FLOAT_EQ(o.scroll_v, -0.345f);
  EXPECT_EQ(s.random, SceneRandom{});
}

TEST(Maps71And72, TheFirstFourTypesTickAsMap0sOwn) {
  struct Case {
    std::uint64_t type, as;
  };
  // Types 0 to 3 are paired with the type they must behave like. Types 4 and 52 have no
  // counterpart: the reference is never ticked for them, so they must draw nothing, spawn nothing
  // and keep a blend light of 1.
  for (const Case& c : {Case{0, 52}, Case{1, 90}, Case{2, 97}, Case{3, 98}, Case{4, 4}, Case{52, 999}}) {
    MapObject o = placed(c.type), like = placed(c.as);
    Scene s, ref;
    terrain::Terrain ground, ref_ground;
    for (int k = 0; k < 3; ++k) {
      tick_maps71_72(o, 0, s.random, &ground, s.effects);
      if (c.type < 4) tick_map0(like, 0, ref.random, &ref_ground, ref.effects);
    }
    EXPECT_EQ(o.type, c.type) << "the stored type is kept";
    EXPECT_EQ(s.random, ref.random) << c.type;
    EXPECT_EQ(spawned(s.effects).size(), spawned(ref.effects).size()) << c.type;
    EXPECT_EQ(o.blend_light, c.type < 4 ? like.blend_light : 1.0f) << c.type;
    EXPECT_EQ(ground.light, ref_ground.light) << c.type;
  }
}

TEST(Map0Effects, TheWaterspoutSmokesAtBones1And4) {
  struct Case {
    std::size_t bones;  // 0: no pose
    bool odd_first;
    std::size_t draws, smokes;
  };
  // An odd first draw stops there, after 1 draw. An even one takes 5 draws whatever the bone
  // count, while a smoke appears only if its bone exists: 2 bones give just the one at bone 1, 5
  // bones also reach bone 4.
  const Case cases[] = {
      {6, true, 1, 0},  {6, false, 5, 2}, {2, false, 5, 1}, {5, false, 5, 2},
      {4, false, 5, 1}, {0, false, 5, 0}, {1, false, 5, 0},
  };
  for (const Case& c : cases) {
    MapObject o = placed(105);
    // With no rotation the local -20 stays on the y axis, which lets the y position be checked
    // exactly.
    o.angles = {};
    Scene s;
    s.random = seed_where([&](std::int32_t r) { return (r % 2 != 0) == c.odd_first; });
    const SceneRandom start = s.random;
    const MaybePosed posed(c.bones, o);
    draw_map0_effects(o, posed.get(), 2500, s.random, s.effects);
    EXPECT_EQ(draws_between(start, s.random), c.draws) << c.bones;
    const auto smokes = spawned(s.effects);
    ASSERT_EQ(smokes.size(), c.smokes) << c.bones;
    for (const auto& p : smokes) {
      EXPECT_EQ(p.kind, 2027u);
      EXPECT_EQ(p.sub_kind, 0u);
    }
    if (!smokes.empty()) {
      // Bone 1 stands 10 up the pose; its local (a, -20, b) stays within 16.
      EXPECT_NEAR(smokes[0].position[0], 12850, 16);
      EXPECT_NEAR(smokes[0].position[1], 12850 - 20, 1e-3f);
      EXPECT_NEAR(smokes[0].position[2], 100 + 10, 16);
    }
    EXPECT_EQ(o.blend_light, 1);
    // Time 2500 leaves 500 of a 1000 cycle, hence -0.5.
    EXPECT_FLOAT_EQ(o.scroll_v, -0.5f);
  }
}

}  // namespace
}  // namespace zarn_3d::objects
