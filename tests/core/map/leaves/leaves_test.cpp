/*
 * Checks a map's drifting particles: which weather a map gets, how a slot is refilled, how a
 * particle moves until it dies, and where clouds and points land. The rules draw from a
 * SceneRandom passed by reference, so the number and order of draws are part of the tested result.
 * Tests copy the generator or seed a twin, run the rule, then compare states or recompute the
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/core/map/leaves.hpp>

namespace zarn_3d::effects::leaves {
namespace {

// The draws a rule made, from a copy of the generator it started from.
int draws_between(SceneRandom from, const SceneRandom& to) {
  // Works on a by-value copy, so the caller's generator stays put. Up to 99 draws can be counted;
  // a state not reached by then gives -1, which no expected count matches.
  for (int n = 0; n < 100; ++n) {
    if (from == to) return n;
    from.next();
  }
  return -1;
}

TEST(Weather, EachMapFamilyHasItsOwn) {
  EXPECT_EQ(weather_for(0, 0), (Weather{80, Refill::Leaf, Motion::Swirl, Look::Leaves}));
  EXPECT_EQ(weather_for(71, 0), (Weather{80, Refill::Leaf, Motion::Fall, Look::Leaves}));
  EXPECT_EQ(weather_for(9, 0)->slots, 200u);
  EXPECT_EQ(weather_for(20, 0), (Weather{80, Refill::SizedRain, Motion::RainOverVoid, Look::SizedRain}));
  // On map 34 the second argument picks the weather: 1 gives 60 rain slots, 2 gives 50 cloud
  // slots, 5 a weather without refill.
  EXPECT_EQ(weather_for(34, 1), (Weather{60, Refill::Rain, Motion::Rain, Look::RainDropsOnly}));
  EXPECT_EQ(weather_for(34, 2), (Weather{50, Refill::Cloud, Motion::Fall, Look::None}));
  EXPECT_EQ(weather_for(34, 5), (Weather{80, Refill::None, Motion::Fall, Look::None}));
  for (std::uint8_t map : {1, 4, 8, 24, 30, 33, 72}) EXPECT_FALSE(weather_for(map, 0)) << int(map);
}

TEST(Refills, ALeafTakesNineDrawsAroundTheReference) {
  SceneRandom random{1234};
  const SceneRandom start = random;
  Leaf leaf;
  spawn_leaf(leaf, random, {1000, 2000, 300}, 5000);
  EXPECT_EQ(draws_between(start, random), 9);
  EXPECT_EQ(leaf.kind, row::leaf);
  EXPECT_EQ(leaf.start, leaf.position);
  EXPECT_GE(leaf.position[0], 200);
  EXPECT_LT(leaf.position[0], 1800);
  EXPECT_GE(leaf.position[2], 350);
  EXPECT_LT(leaf.position[2], 650);
  EXPECT_GT(leaf.velocity[0], 3.2f) << "in front of the camera the leaves drift east";
  // A twin with the same seed replays the draws. The y offset runs from -500 to 899, so y lies
  // between 1500 and 2899 here.
  SceneRandom draws{1234};
  const float x = 1000 + static_cast<float>(draws.next() % 1600) - 800;
  const float y = 2000 + static_cast<float>(draws.next() % 1400) - 500;
  const float z = 300 + static_cast<float>(draws.next() % 300) + 50;
  EXPECT_EQ(leaf.position, (Vec3{x, y, z})) << "x, y and z take the first three draws";
  SceneRandom again{1234};
  Leaf behind;
  spawn_leaf(behind, again, {1000, 2000, 300}, -5000);
  EXPECT_LT(behind.velocity[0], 0) << "behind it, west";
}

TEST(Refills, RainDrawsSixAndMaps18To23OneMoreFirst) {
  SceneRandom a{77}, b{77};
  Leaf plain, sized;
  spawn_rain(plain, a, {0, 0, 0}, rain_params(0), false);
  spawn_rain(sized, b, {0, 0, 0}, rain_params(0), true);
  EXPECT_EQ(draws_between(SceneRandom{77}, a), 6);
  EXPECT_EQ(draws_between(SceneRandom{77}, b), 7);
  EXPECT_EQ(sized.width, 1);
  EXPECT_GE(sized.length, 30);
  EXPECT_LT(sized.length, 40);
  // The tilt t is stored negated in angles[0]. The velocity must lean by the same t degrees from
  // straight down, so drops travel along the line they are drawn on; at t = 20, velocity y is
  // about 0.36 of velocity z.
  const float t = -plain.angles[0];
  EXPECT_GE(t, 20);
  EXPECT_LT(t, 50);
  EXPECT_LT(plain.velocity[2], 0);
  EXPECT_NEAR(std::atan2(-plain.velocity[1], -plain.velocity[2]) * 180 / 3.14159265f, t, 1e-3);
}

TEST(Refills, TheRainsSpeedAndSlantOnlyMoveAtTheSinesEnds) {
  EXPECT_EQ(rain_params(0).a, 30);
  EXPECT_EQ(rain_params(0).b, 0);
  EXPECT_EQ(rain_params(12345).a, 30);
}

TEST(Motions, AMap0LeafNeverLandsAndGoesAfterAbout447Units) {
  SceneRandom random{99};
  Leaf leaf;
  spawn_leaf(leaf, random, {5000, 5000, -2000}, 0);
  leaf.alive = true;
  int ticks = 0;
  // The tick cap turns a leaf that never dies into a failed assertion instead of a hang. The limit
  // is a squared distance from the start: 447 squared is about 200000.
  while (leaf.alive && ticks < 100000) {
    swirl(leaf, random);
    ++ticks;
  }
  ASSERT_FALSE(leaf.alive);
  float d2 = 0;
  for (std::size_t c = 0; c < 3; ++c) d2 += (leaf.position[c] - leaf.start[c]) * (leaf.position[c] - leaf.start[c]);
  EXPECT_GE(d2, 200000);
  EXPECT_LT(leaf.position[2], 0) << "far below the ground, yet never stopped by it";
}

TEST(Motions, AFallenParticleFadesWithoutDrawing) {
  terrain::Terrain t;
  std::fill(t.heights.begin(), t.heights.end(), 50.0f);
  Leaf leaf;
  leaf.alive = true;
  leaf.light = {1, 1, 1};
  // Starts 10 below the flat ground at 50, so it counts as fallen from the first tick and is
  // lifted to 50. Light 1 lasting 20 ticks means 0.05 is lost per tick.
  leaf.position = {500, 500, 40};
  SceneRandom random;
  int ticks = 0;
  while (leaf.alive && ticks < 100) {
    fall(leaf, random, &t);
    ++ticks;
  }
  EXPECT_EQ(ticks, 20);
  EXPECT_EQ(leaf.position[2], 50);
  EXPECT_EQ(random, SceneRandom{});
}

TEST(Motions, RainOverAVoidTileKeepsFalling) {
  terrain::Terrain t;
  t.attrs[terrain::index_of(10, 10)] = terrain::tile_attr::no_map;
  Leaf leaf;
  leaf.alive = true;
  // Tiles are 100 units wide, so this is tile (10, 10), the void one. The step takes z from 5 to
  // -5, which would be a landing on an ordinary tile.
  leaf.position = {1050, 1050, 5};
  leaf.velocity = {0, 0, -10};
  SceneRandom random;
  EXPECT_FALSE(rain(leaf, random, &t, true));
  EXPECT_TRUE(leaf.alive);
  EXPECT_EQ(random, SceneRandom{});
  // One tile east the same drop does land: rain returns true, the particle dies and its height is
  // set to 10.
  leaf.position = {1150, 1050, 5};
  EXPECT_TRUE(rain(leaf, random, &t, true));
  EXPECT_FALSE(leaf.alive);
  EXPECT_EQ(leaf.position[2], 10);
}

TEST(Motions, ATileOffTheGridIsNoVoidTile) {
  // Tile (256, 9) would be read as (0, 10) of the next row.
  terrain::Terrain t;
  t.attrs[terrain::index_of(0, 10)] = terrain::tile_attr::no_map;
  for (Vec3 p : {Vec3{25650, 950, 5}, Vec3{-20000, 950, 5}, Vec3{950, 30000, 5}}) {
    Leaf leaf;
    leaf.alive = true;
    leaf.position = p;
    // The large downward speed brings the drop below the ground in one step, so the result depends
    // only on whether the tile is taken for a void.
    leaf.velocity = {0, 0, -2000};
    SceneRandom random;
    EXPECT_TRUE(rain(leaf, random, &t, true)) << p[0] << "," << p[1];
  }
}

TEST(Clouds, OneTimeIn15ASlotGivesACloudNearTheReference) {
  std::optional<Cloud> cloud;
  std::uint32_t seed = 1;
  Leaf leaf;
  Reference ref{{10000, 10000, 0}, 0, 1, true};
  for (; seed < 1000 && !cloud; ++seed) {
    SceneRandom random{seed};
    // Revived for each seed because a slot that yields a cloud is given up, as the check after the
    // loop shows.
    leaf.alive = true;
    cloud = cloud_trigger(leaf, random, 34, ref, nullptr);
  }
  ASSERT_TRUE(cloud);
  EXPECT_FALSE(leaf.alive);
  EXPECT_EQ(cloud->position[2], 400);
  EXPECT_EQ(cloud->light, (Vec3{0.07f, 0.07f, 0.07f}));
  // The clouds are centred 45 units below the reference in y, at (10000, 9955), hence the added
  // 45.
  const float d = std::hypot(cloud->position[0] - 10000, cloud->position[1] - 10000 + 45);
  EXPECT_LT(d, 700);
  EXPECT_TRUE(in_map31_cloud_area({6000, 7000, 0}));
  EXPECT_FALSE(in_map31_cloud_area({5449, 7000, 0}));
}

TEST(Points, FarPointsLieFartherThanNearOnes) {
  for (std::uint32_t seed = 1; seed < 200; ++seed) {
    SceneRandom a{seed}, b{seed};
    const auto far = far_point(a, 0, 0);
    const auto near = near_point(b, 0, 0);
    // Equal states afterwards prove both rules consume the same draws. Near and far are therefore
    // compared for the same random values, not across seeds.
    EXPECT_EQ(a, b) << "the same draws";
    EXPECT_GE(std::hypot(far[0], far[1]), 200);
    EXPECT_LT(std::hypot(near[0], near[1]), std::hypot(far[0], far[1]));
  }
}

}  // namespace
}  // namespace zarn_3d::effects::leaves
