#include <gtest/gtest.h>

#include <zarn_3d/core/map/terrain.hpp>

#include <kit/terrain.hpp>

namespace zarn_3d::terrain {
namespace {

using test::square_volume;

void set(Terrain& t, std::size_t x, std::size_t y, TileAttr a) { t.attrs[index_of(x, y)] = a; }

TEST(TerrainHeight, HeightsBlendBetweenTheFourCorners) {
  Terrain t;
  t.heights[index_of(10, 20)] = 100;
  t.heights[index_of(11, 20)] = 200;
  t.heights[index_of(10, 21)] = 300;
  t.heights[index_of(11, 21)] = 600;
  EXPECT_FLOAT_EQ(t.height_at(1000, 2000), 100);  // exactly on a vertex
  EXPECT_FLOAT_EQ(t.height_at(1100, 2000), 200);
  EXPECT_FLOAT_EQ(t.height_at(1050, 2000), 150);
  EXPECT_FLOAT_EQ(t.height_at(1000, 2050), 200);
  EXPECT_FLOAT_EQ(t.height_at(1050, 2050), 300);  // (150 + 450) / 2
  EXPECT_FLOAT_EQ(t.height_at(-1, 50), 0);
  EXPECT_FLOAT_EQ(t.height_at(50, -0.5f), 0);
}

TEST(TerrainHeight, NoGroundAndPastTheEdgesIs1200) {
  Terrain t;
  set(t, 3, 4, tile_attr::no_ground);
  t.heights[index_of(0, 1)] = 77;  // the first tile of the next row
  EXPECT_FLOAT_EQ(t.height_at(350, 450), 1200);
  EXPECT_FLOAT_EQ(t.height_at(450, 450), 0);
  // Past the east edge the index would land on row 1; it is no ground.
  EXPECT_FLOAT_EQ(t.height_at(25'600, 50), 1200);
  EXPECT_FLOAT_EQ(t.height_at(1e30f, 50), 1200);
  EXPECT_FLOAT_EQ(t.height_at(50, 25'600), 1200);
  EXPECT_FLOAT_EQ(t.height_at(std::numeric_limits<float>::infinity(), 0), 1200);
  // The last column's east corners are column 0's.
  t.heights[index_of(0, 5)] = 40;
  EXPECT_FLOAT_EQ(t.height_at(25'550, 500), 20);
}

TEST(TerrainLight, LightBlendsInsideAndIsBlackOutside) {
  Terrain t;
  t.light[index_of(254, 3)] = {1, 0, 0};
  t.light[index_of(255, 3)] = {0, 1, 0};
  const Rgb mid = t.light_at(25'450, 300);
  EXPECT_FLOAT_EQ(mid[0], 0.5f);
  EXPECT_FLOAT_EQ(mid[1], 0.5f);
  EXPECT_GT(t.light_at(25'499, 300)[1], 0.98f);
  EXPECT_EQ(t.light_at(25'500, 300), (Rgb{0, 0, 0}));
  // Just west or north of the map is black, not tile 0 extrapolated.
  t.light[index_of(0, 3)] = {1, 1, 1};
  t.light[index_of(1, 3)] = {0, 0, 0};
  EXPECT_EQ(t.light_at(-50, 300), (Rgb{0, 0, 0}));
  EXPECT_EQ(t.light_at(50, -1), (Rgb{0, 0, 0}));
  EXPECT_FLOAT_EQ(t.light_at(50, 300)[0], 0.5f);
}

TEST(TerrainLine, ATileBlocksUnlessBelow4OrCarryingANeverBlockingBit) {
  const std::vector<std::pair<TileAttr, bool>> cases{
      {0x00, true}, {0x01, true}, {0x02, true},  {0x03, true},  {0x04, false}, {0x08, false},
      {0x10, false}, {0x24, true}, {0x44, true}, {0x84, true}, {0x0C, false}, {0x14, false},
  };
  for (const auto& [a, clear] : cases) {
    Terrain t;
    set(t, 15, 10, a);
    EXPECT_EQ(t.line_clear({10, 10}, {20, 10}), clear) << a;
    EXPECT_EQ(t.line_clear({15, 10}, {15, 10}), clear) << a;  // the one tile itself
    EXPECT_TRUE(t.line_clear({10, 11}, {20, 11})) << a;
  }
}

TEST(TerrainLine, TheLineWalksTheTilesBetweenItsEnds) {
  // From (10, 10) to (14, 12): y moves on the second and fourth steps.
  const std::vector<std::pair<Tile, bool>> probes{
      {{10, 10}, true}, {{11, 10}, true}, {{12, 11}, true}, {{13, 11}, true}, {{14, 12}, true},
      {{12, 10}, false}, {{11, 11}, false}, {{13, 12}, false}, {{15, 12}, false},
  };
  for (const auto& [tile, on_line] : probes) {
    Terrain t;
    set(t, tile.x, tile.y, tile_attr::no_walk);
    EXPECT_EQ(t.line_clear({10, 10}, {14, 12}), !on_line) << int(tile.x) << "," << int(tile.y);
  }
  // Steep lines swap the roles.
  Terrain t;
  set(t, 11, 12, tile_attr::no_walk);
  EXPECT_FALSE(t.line_clear({10, 10}, {12, 14}));
  EXPECT_TRUE(t.line_clear({10, 10}, {10, 14}));
}

TEST(TerrainView, BlocksAndTilesInsideTheQuadrilateral) {
  Terrain t;
  set(t, 5, 5, tile_attr::no_map);
  const auto tiles = t.visible_tiles(square_volume(2, 3, 7, 6));
  // Tiles 2..6 x 3..5 without (5, 5); block (0, 0) first, row by row, then
  // block (4, 0), then block (0, 4) and (4, 4).
  std::vector<Tile> expected;
  for (std::uint8_t y = 3; y < 4; ++y)
    for (std::uint8_t x = 2; x < 4; ++x) expected.push_back({x, y});
  for (std::uint8_t y = 3; y < 4; ++y)
    for (std::uint8_t x = 4; x < 7; ++x) expected.push_back({x, y});
  for (std::uint8_t y = 4; y < 6; ++y)
    for (std::uint8_t x = 2; x < 4; ++x) expected.push_back({x, y});
  for (std::uint8_t y = 4; y < 6; ++y)
    for (std::uint8_t x = 4; x < 7; ++x)
      if (!(x == 5 && y == 5)) expected.push_back({x, y});
  EXPECT_EQ(tiles, expected);
}

TEST(TerrainView, ABlockIsSkippedByItsCentreWithAMarginOf40) {
  // A thin quadrilateral through the tile centres x + 0.5 of column 10:
  // its edge values at block centres far away fall below -40.
  EXPECT_FALSE(block_in_view(square_volume(10, 0, 11, 256), 100, 100));
  EXPECT_TRUE(block_in_view(square_volume(10, 0, 11, 256), 8, 100));
  // Edge value at a point: twice the signed area, here 1 x 10 outside.
  const auto v = square_volume(0, 0, 10, 10);
  EXPECT_FLOAT_EQ(edge_value(v, 0, -1, 5), -10);
  EXPECT_FLOAT_EQ(edge_value(v, 0, 1, 5), 10);
}

TEST(TerrainView, TheBoxTestCullsBlocksOutsideTheCamera) {
  Terrain t;
  camera::Camera cam;
  cam.position = {1000, 1000, 2000};
  cam.angles = {0, 0, 0};  // straight down
  cam.view_distance = 3000;
  camera::ViewVolume v = square_volume(0, 0, 256, 256);
  v.box_test = true;
  v.view_projection = cam.view_projection(1);
  const auto tiles = t.visible_tiles(v);
  ASSERT_FALSE(tiles.empty());
  for (Tile tile : tiles) {
    EXPECT_LT(std::abs(int(tile.x) - 10), 16);
    EXPECT_LT(std::abs(int(tile.y) - 10), 16);
  }
  EXPECT_NE(std::ranges::find(tiles, Tile{10, 10}), tiles.end());
}

TEST(TerrainView, WaterTilesAndTheirSecondEntry) {
  Terrain t;
  t.map = 34;
  auto& m = t.mapping;
  m.layer1[index_of(2, 2)] = water_slot;                      // water, nothing over it
  m.layer1[index_of(3, 2)] = water_slot;                      // water under water that shows
  m.layer2[index_of(3, 2)] = water_slot;
  m.alpha[index_of(4, 2)] = 0.5f;                             // a corner of (3, 2)
  m.layer1[index_of(2, 3)] = water_slot;                      // wholly covered
  for (auto [x, y] : {std::pair{2, 3}, {3, 3}, {2, 4}, {3, 4}}) m.alpha[index_of(x, y)] = 1;
  m.layer1[index_of(3, 3)] = 2;                               // not water
  const auto volume = square_volume(2, 2, 4, 4);
  EXPECT_EQ(t.visible_water_tiles(volume), (std::vector<Tile>{{2, 2}, {3, 2}, {3, 2}}));
  t.map = 7;
  EXPECT_EQ(t.visible_water_tiles(volume), (std::vector<Tile>{{2, 2}, {3, 2}}));
}

pick::ViewRay down_at(float x, float y) { return {{x, y, 5000}, {x, y, -5000}}; }

TEST(TerrainPick, TheRayFindsItsTileFromAbove) {
  Terrain t;
  const auto volume = square_volume(0, 0, 20, 20);
  EXPECT_EQ(t.pick_tile(volume, down_at(1250, 780)), (Tile{12, 7}));
  // Both triangles of the tile count.
  EXPECT_EQ(t.pick_tile(volume, down_at(1290, 710)), (Tile{12, 7}));
  EXPECT_EQ(t.pick_tile(volume, down_at(1210, 790)), (Tile{12, 7}));
  // From below the ground is not met.
  EXPECT_EQ(t.pick_tile(volume, {{1250, 780, -5000}, {1250, 780, 5000}}), std::nullopt);
  // Tiles out of view or without map are not picked.
  EXPECT_EQ(t.pick_tile(volume, down_at(2550, 780)), std::nullopt);
  set(t, 12, 7, tile_attr::no_map);
  EXPECT_EQ(t.pick_tile(volume, down_at(1250, 780)), std::nullopt);
}

TEST(TerrainPick, OfTwoTilesOnTheRayTheNearerWins) {
  // A slanted ray over flat ground at 0 with a raised tile at (5, 5)
  // whose corners stand at 1200: the ray meets the raised tile first.
  Terrain t;
  for (auto [x, y] : {std::pair{5, 5}, {6, 5}, {6, 6}, {5, 6}}) set(t, std::size_t(x), std::size_t(y), tile_attr::no_ground);
  const auto volume = square_volume(0, 0, 20, 20);
  // From high over (0, 550) down to the ground at (1150, 550); it passes
  // under the far slope of the raised block, whose back it does not meet.
  const pick::ViewRay ray{{0, 550, 2400}, {1150, 550, 0}};
  EXPECT_EQ(t.pick_tile(volume, ray), (Tile{5, 5}));
  Terrain flat;
  EXPECT_EQ(flat.pick_tile(volume, ray), (Tile{11, 5}));
}

TEST(TerrainLight, FlatGroundTakesTheLightMapAtFactorOne) {
  for (std::uint8_t map : {0, 30}) {
    Terrain t;
    t.map = map;
    test::TerrainGrids g;
    g.fill_light({255, 255, 255}).vertex_light(10, 255, {255, 128, 0});
    ASSERT_TRUE(t.compute_light({g.light_rgba(), 256, 256}));
    EXPECT_EQ(t.normals[index_of(40, 40)], (Vec3{0, 0, 1}));
    EXPECT_EQ(t.base_light[index_of(40, 40)], (Rgb{1, 1, 1})) << int(map);  // 1.5 clamped on map 30
    EXPECT_FLOAT_EQ(t.base_light[index_of(10, 255)][1], 128 / 255.0f);
    EXPECT_EQ(t.light[index_of(40, 40)], (Rgb{0, 0, 0})) << "the working light is the loader's copy";
  }
}

TEST(TerrainLight, TheTopRowOfThePictureLightsTheLastRowOfVertices) {
  Terrain t;
  std::vector<std::uint8_t> rgba(grid_cells * 4, 0);
  rgba[(0 * 256 + 10) * 4 + 2] = 255;  // pixel (10, 0): blue
  ASSERT_TRUE(t.compute_light({rgba, 256, 256}));
  EXPECT_EQ(t.base_light[index_of(10, 255)], (Rgb{0, 0, 1}));
  EXPECT_EQ(t.base_light[index_of(10, 0)], (Rgb{0, 0, 0}));
}

TEST(TerrainLight, SlopesTurnTheNormalAndTheFactor) {
  Terrain t;
  // The ground rises toward +x by 100 per vertex around (50, 50).
  for (std::size_t y = 0; y < grid_side; ++y)
    for (std::size_t x = 40; x < 60; ++x) t.heights[index_of(x, y)] = float(x) * 100;
  std::vector<std::uint8_t> rgba(grid_cells * 4, 255);
  ASSERT_TRUE(t.compute_light({rgba, 256, 256}));
  const Vec3 n = t.normals[index_of(50, 50)];
  EXPECT_NEAR(n[0], -std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(n[1], 0, 1e-6);
  EXPECT_NEAR(n[2], std::sqrt(0.5f), 1e-6);
  // 0.5 x (-0.707) + 0.5 x 0.707 + 0.5
  EXPECT_NEAR(t.base_light[index_of(50, 50)][0], 0.5f, 1e-6);
}

TEST(TerrainLight, TheLightMapMustBe256Square) {
  Terrain t;
  std::vector<std::uint8_t> rgba(128 * 256 * 4, 255);
  EXPECT_EQ(t.compute_light({rgba, 128, 256}).error(), "the light map is not 256×256");
  EXPECT_EQ(t.compute_light({rgba, 256, 256}).error(), "the light map is not 256×256") << "too few pixels";
}

TEST(TerrainLight, AddLightFallsOffAndWrapsAroundTheEdges) {
  Terrain t;
  t.add_light(1000, 2000, {0.5f, 1, 2}, 1);
  EXPECT_EQ(t.light[index_of(10, 20)], (Rgb{0.5f, 1, 2}));
  EXPECT_EQ(t.light[index_of(11, 20)], (Rgb{0, 0, 0}));
  EXPECT_EQ(t.light[index_of(10, 19)], (Rgb{0, 0, 0}));

  // No upper clamp; a second light adds.
  t.add_light(1000, 2000, {1, 1, 1}, 1);
  EXPECT_EQ(t.light[index_of(10, 20)], (Rgb{1.5f, 2, 3}));

  // Radius 2 at (0, 0): the vertex one to the west is column 255.
  Terrain e;
  e.add_light(0, 0, {1, 1, 1}, 2);
  EXPECT_FLOAT_EQ(e.light[index_of(255, 0)][0], 0.5f);
  EXPECT_FLOAT_EQ(e.light[index_of(0, 255)][0], 0.5f);
  EXPECT_FLOAT_EQ(e.light[index_of(1, 0)][0], 0.5f);
  EXPECT_EQ(e.light[index_of(2, 0)], (Rgb{0, 0, 0}));

  // A negative colour darkens, never below 0.
  e.add_light(0, 0, {-2, -0.25f, 0}, 2);
  EXPECT_EQ(e.light[index_of(0, 0)], (Rgb{0, 0.75f, 1}));
  EXPECT_EQ(e.light[index_of(1, 0)], (Rgb{0, 0.375f, 0.5f}));

  // reset_light takes the base light back.
  e.base_light[index_of(0, 0)] = {0.1f, 0.2f, 0.3f};
  e.reset_light();
  EXPECT_EQ(e.light[index_of(0, 0)], (Rgb{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(e.light[index_of(1, 0)], (Rgb{0, 0, 0}));
}

TEST(TerrainLight, RadiiOfZeroOrLessAndWildPositionsDoNothingHarmful) {
  Terrain t;
  t.add_light(1000, 1000, {1, 1, 1}, 0);
  t.add_light(1000, 1000, {1, 1, 1}, -3);
  EXPECT_EQ(t.light[index_of(10, 10)], (Rgb{0, 0, 0}));
  t.add_light(std::numeric_limits<float>::quiet_NaN(), 1e30f, {1, 1, 1}, 2);
  t.add_light(-1e30f, std::numeric_limits<float>::infinity(), {1, 1, 1}, 2);
  SUCCEED();
}

}  // namespace
}  // namespace zarn_3d::terrain
