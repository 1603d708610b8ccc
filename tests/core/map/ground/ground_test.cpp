/*
 * Checks how an item lying on the ground looks, sounds and moves. An item's number and level
 * select a model, the model selects a pose from a sorted table, and make_item places the result,
 * which tick_item then moves until it rests. Coin piles are separate: an amount gives a number of
 * coins, and a shared scatter table gives their offsets. Random draws come from a SceneRandom the
 * caller passes in, so tests can count them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/map/ground.hpp>

namespace zarn_3d::ground {
namespace {

// The first word carries the level from bit 3 up. The second holds the item number in its low 16
// bits and `further` above them, so item(14, 21, 2, 9) is {16, 7189 | 9 << 16}.
ItemWords item(std::uint32_t group, std::uint32_t index, std::uint32_t level = 0, std::uint32_t further = 0) {
  return {level << 3, (group * 512 + index) | further << 16};
}

TEST(DisplayTable, HoldsItsRowsInOrder) {
  const auto rows = display_table();
  EXPECT_EQ(rows.size(), 519u);
  EXPECT_TRUE(std::ranges::is_sorted(rows, std::ranges::less{}, &GroundPose::model));
  // Equal models would be neighbours in a sorted table, so this one search rules out duplicates
  // anywhere.
  EXPECT_EQ(std::ranges::adjacent_find(rows, {}, &GroundPose::model), rows.end()) << "one row a model";
}

// Item models start at 634 with 512 to a group, so 1658 is 2-0 and 2682 + 17 is 4-17. The latter
// lies differently from 4-8 in the same group, which makes it one of the exceptions.
TEST(DisplayTable, ItemsLieByGroupWithTheListedExceptions) {
  struct Case {
    std::int32_t model;
    std::optional<float> scale;
    Vec3 angles;
  };
  const Case cases[] = {
      {634, std::nullopt, {60, 0, -45}},      {653, 0.7f, {60, 0, -45}},       {665, std::nullopt, {60, 0, -45}},
      {1658, std::nullopt, {0, 270, -45}},    {2682 + 17, std::nullopt, {0, 270, -45}},
      {2682 + 8, std::nullopt, {90, 0, -45}}, {3706, std::nullopt, {0, 270, 225}}, {4730, std::nullopt, {270, 0, -45}},
      {6778, std::nullopt, {270, 0, 45}},     {6810, 0.3f, {0, 0, 90}},        {7306, 0.48f, {-45, -5, 18}},
      {7874, 0.5f, {0, 0, 90}},               {7884, 0.5f, {0, 0, 90}},        {7845, 1.0f, {270, 0, -15}},
      {8937, 0.4f, {115, 75, 8}},             {8944, std::nullopt, {0, 0, -45}},
  };
  for (const Case& c : cases) EXPECT_EQ(display_pose(c.model), (GroundPose{c.scale, c.model, c.angles})) << c.model;
}

// The models tried include 633, just below the first item, and gaps inside groups such as 634 +
// 26. Each gets the same fallback pose.
TEST(DisplayTable, AModelWithoutARowLiesFlatWithoutAScale) {
  for (std::int32_t m : {0, 633, 634 + 26, 4218 + 15, 7296, 7829, 8925, 8945, 9400}) {
    EXPECT_EQ(display_pose(m), (GroundPose{std::nullopt, m, {0, 0, -45}})) << m;
  }
}

// A level without a special model falls back to 634 + group * 512 + index, as 13-11 does at level
// 2.
TEST(GroundModels, SomeItemsShowAnotherModelByLevel) {
  struct Case {
    ItemWords item;
    std::int32_t model;
  };
  const Case cases[] = {
      {item(0, 0), 634},          {item(13, 11, 1), 8944},   {item(13, 11, 2), 634 + 13 * 512 + 11},
      {item(13, 19, 0), 3204},    {item(13, 19, 2), 2700},   {item(13, 19, 3), 634 + 13 * 512 + 19},
      {item(13, 20, 3), 8940},    {item(14, 11, 5), 8934},   {item(14, 11, 13), 8932},
      {item(14, 11, 10), 8936},   {item(14, 11, 7), 634 + 14 * 512 + 11}, {item(14, 20, 5), 7813},
      {item(14, 33, 1), 14 * 512 + 33 + 1747}, {item(14, 21, 2, 9), 8937},
  };
  for (const Case& c : cases) EXPECT_EQ(ground_model(c.item), c.model) << c.item.number << "/" << c.item.option;
  // At level 1 the shown item loses its level bits, while at level 3 it keeps them.
  EXPECT_EQ(shown_item(item(13, 19, 1)).option, 0u);
  EXPECT_EQ(shown_item(item(13, 19, 3)).option, 3u << 3);
}

TEST(GroundModels, DropSounds) {
  EXPECT_EQ(drop_sound(item(14, 15)), 31);
  for (auto [g, i] : {std::pair{14, 13}, {14, 14}, {14, 16}, {12, 15}, {14, 22}, {14, 31}}) {
    EXPECT_EQ(drop_sound(item(g, i)), 69) << g << "/" << i;
  }
  EXPECT_EQ(drop_sound(item(14, 41)), 721);
  EXPECT_EQ(drop_sound(item(0, 0)), 30);
}

// Tile 10 maps to 10 * 100 + 50 = 1050. The toss starts 180 above the ground at speed 20 and loses
// 6 a tick, so the six steps add up to 30 and lift it from 280 to 310.
TEST(GroundItemTick, ADroppedItemIsTossedThenFallsAndSnapsToItsPose) {
  terrain::Terrain t;
  std::fill(t.heights.begin(), t.heights.end(), 100.0f);
  SceneRandom random;
  GroundItem g = make_item(item(7, 2), 10, 20, true, &t, 0, random);
  EXPECT_EQ(g.position, (Vec3{1050, 2050, 280}));
  const float steps[] = {20, 14, 8, 2, -4, -10};
  float z = g.position[2];
  for (float s : steps) {
    tick_item(g, &t);
    z += s;
    EXPECT_FLOAT_EQ(g.position[2], z);
  }
  EXPECT_NE(g.angles, display_pose(g.model).angles) << "it spins while it falls";
  // The loop stops after about 50 ticks, so an item that never lands fails the test instead of
  // hanging it.
  int ticks = 0;
  while (g.position[2] > 130 && ticks++ < 50) tick_item(g, &t);
  EXPECT_EQ(g.position[2], 130) << "rests 30 above the ground";
  EXPECT_EQ(g.angles, display_pose(g.model).angles);
}

// Without terrain the ground counts as 0, so the height is the resting offset itself. An item that
// is not tossed rests after one tick.
TEST(GroundItemTick, WeaponsRest70UpOthers30) {
  SceneRandom random;
  for (auto [group, rest] : {std::pair{0u, 70.0f}, {5u, 70.0f}, {6u, 30.0f}, {14u, 30.0f}}) {
    GroundItem g = make_item(item(group, 1), 3, 3, false, nullptr, 0, random);
    tick_item(g, nullptr);
    EXPECT_EQ(g.position[2], rest) << group;
  }
}

TEST(GroundItemTick, TheLowTossStartsThreeUpWith50) {
  SceneRandom random;
  GroundItem g = make_item(item(14, 11, 5), 0, 0, true, nullptr, 0, random);
  EXPECT_EQ(g.model, 8934);
  EXPECT_EQ(g.position[2], 3);
  EXPECT_EQ(g.fall_speed, 50);
  EXPECT_EQ(g.scale, 0.8f) << "the light settings' scale without a row scale";
}

// Both generators start from the same seed. One draw from `mirror` makes them equal again, so
// make_item took exactly one.
TEST(GroundItem, TakesTheItemModelsLightAndItsDraws) {
  // 0-14 (model 648) flickers: one draw of the scene's random an item.
  SceneRandom random{99}, mirror{99};
  const GroundItem g = make_item(item(0, 14), 1, 1, false, nullptr, 250, random);
  EXPECT_EQ(g.model, 648);
  const std::int32_t drawn = mirror.next();
  EXPECT_EQ(random, mirror);
  EXPECT_EQ(g.blend_mesh, 1);
  // At time 250 the sine's argument is 1.0, and the formula keeps the light between 0.4 and 1.0.
  EXPECT_FLOAT_EQ(g.blend_light, std::sin(1.0f) * 0.3f + 0.7f);
  EXPECT_FLOAT_EQ(g.scroll_u, static_cast<float>(drawn % 10) * 0.1f);
  // 0-5 (639) gets its pass and leaves the random alone.
  const GroundItem plain = make_item(item(0, 5), 1, 1, false, nullptr, 250, random);
  EXPECT_EQ(plain.blend_mesh, 1);
  // `mirror` has not moved since the last comparison, so equality here means the second item drew
  // nothing.
  EXPECT_EQ(random, mirror);
}

TEST(GroundItemTick, ItSparklesEvery48Ticks) {
  SceneRandom random;
  GroundItem g = make_item(item(0, 0), 0, 0, false, nullptr, 0, random);
  std::vector<std::uint32_t> sparkles;
  for (std::uint32_t k = 1; k <= 100; ++k) {
    if (tick_item(g, nullptr)) sparkles.push_back(k);
  }
  EXPECT_EQ(sparkles, (std::vector<std::uint32_t>{48, 96}));
}

// The count is half the square root, held between 3 and 80: 10,000 gives 100 / 2 = 50, 64 gives 4,
// 20 is raised to 3, and 4,000,000,000 is cut to 80.
TEST(CoinPiles, CoinsGrowWithTheRootOfTheAmount) {
  EXPECT_EQ(pile_coins(10000), 50u);
  EXPECT_EQ(pile_coins(20), 3u);
  EXPECT_EQ(pile_coins(1), 3u);
  EXPECT_EQ(pile_coins(35), 3u);
  EXPECT_EQ(pile_coins(36), 3u);
  EXPECT_EQ(pile_coins(64), 4u);
  EXPECT_EQ(pile_coins(4'000'000'000u), 80u);
}

// Any id from 1000 up shares the offsets of id 0, while 999 still has its own. The table holds
// angles of 0 to 359 drawn in order from a fresh generator, so each build repeats the same
// scatter.
TEST(CoinPiles, IdsFrom1000OnScatterAsId0) {
  const auto scatter = make_scatter();
  SceneRandom own;
  for (std::int32_t v : scatter) EXPECT_EQ(v, own.next() % 360);
  for (std::uint32_t c = 1; c < 50; ++c) {
    EXPECT_EQ(coin_offset(scatter, 1000, c, 50), coin_offset(scatter, 0, c, 50));
    EXPECT_EQ(coin_offset(scatter, 65535, c, 50), coin_offset(scatter, 0, c, 50));
  }
  EXPECT_NE(coin_offset(scatter, 999, 1, 50), coin_offset(scatter, 0, 1, 50));
  const auto o = coin_offset(scatter, 7, 3, 50);
  EXPECT_LT(std::hypot(o[0], o[1]), 70.0f) << "within the pile's radius";
}

}  // namespace
}  // namespace zarn_3d::ground
