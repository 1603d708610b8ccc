/*
 * Drives the ripple simulation and checks its integer cells and the heights derived from them.
 * Drops add to the current one of two buffers; a step writes the other buffer from it and then
 * makes that one current, so a test must read through current_buffer after stepping. Randomness
 * comes from a SceneRandom passed in, which lets a test prove how many numbers were drawn by
 * comparing generators.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/core/map/water.hpp>

namespace zarn_3d::water {
namespace {

// Row-major index without a range check: x equal to cells_side would name the first cell of the
// next row.
std::size_t at(std::size_t x, std::size_t y) { return y * cells_side + x; }

TEST(RippleWater, OnlyTheAbyssMapsHaveOne) {
  for (int map = 0; map < 256; ++map) {
    EXPECT_EQ(RippleWater::on_map(std::uint8_t(map)), (map >= 24 && map <= 29) || map == 36) << map;
  }
}

// Positions outside the grid, however large or negative, give the same resting height as those
// inside. surface_height rests at 350, twice the 175 of height_at.
TEST(RippleWater, StillWaterIsFlat) {
  RippleWater w;
  for (auto [x, y] : {std::pair{0.0f, 0.0f}, {6400, 3210}, {12'799, 12'799}, {-500, 40}, {12'800, 0}, {1e30f, 1e30f}}) {
    EXPECT_FLOAT_EQ(w.height_at(x, y), 175) << x << "," << y;
  }
  EXPECT_FLOAT_EQ(w.surface_height(at(10, 10)), 350);
}

TEST(RippleWater, PastTheLastColumnIsStillWaterNotTheNextRow) {
  RippleWater w;
  // Cells are 50 units wide, so (25, 75) lies in cell (0, 1) and reads 175 + 400 x 0.25 = 275.
  // Unchecked, x = 12,800 would be column 256 of row 0, which has the same index as this raised
  // cell.
  w.buffers[w.current][at(0, 1)] = 400;
  EXPECT_FLOAT_EQ(w.height_at(25, 75), 275);
  EXPECT_FLOAT_EQ(w.height_at(12'800, 0), 175);
  EXPECT_FLOAT_EQ(w.height_at(12'825, 0), 175);
}

// A strength of 2000 raises a cell by about 2000 / 8 = 250.
TEST(RippleWater, ADropRaisesItsEllipseByAnEighthOfItsStrength) {
  RippleWater w;
  SceneRandom random;
  w.add_drop(random, 100, 100, 20, 2, 2000);
  EXPECT_EQ(random, SceneRandom{}) << "no draw for a given cell";
  const auto& b = w.current_buffer();
  std::size_t raised = 0;
  for (int y = 90; y < 110; ++y) {
    for (int x = 70; x < 130; ++x) {
      const int o = x - 100, i = y - 100;
      // The bound is on the squared distance, so row 100 reaches 6 cells each way (36 < 40) while
      // row 98 reaches only 5 (25 + 4 = 29).
      const bool inside = o >= -20 && o < 20 && i >= -2 && i < 2 && o * o + i * i < 40;
      const std::int32_t v = b[at(std::size_t(x), std::size_t(y))];
      if (inside) {
        EXPECT_TRUE(v == 249 || v == 250) << x << "," << y << ": " << v;
        ++raised;
      } else {
        EXPECT_EQ(v, 0) << x << "," << y;
      }
    }
  }
  EXPECT_GT(raised, 20u);
  EXPECT_FLOAT_EQ(w.height_at(5000, 5000), 175 + b[at(100, 100)] * 0.25f);
}

// To the right the drop reaches 3 + 19 = 22, since 19 x 19 = 361 is still under 400. To the left
// and upwards it is cut at 1, so border row and column 0 stay untouched.
TEST(RippleWater, ADropNearTheEdgeStaysInsideTheBorder) {
  RippleWater w;
  SceneRandom random;
  w.add_drop(random, 3, 3, 20, 20, 2000);
  const auto& b = w.current_buffer();
  int min_x = 999, max_x = -1, min_y = 999;
  for (std::size_t y = 0; y < cells_side; ++y) {
    for (std::size_t x = 0; x < cells_side; ++x) {
      if (b[at(x, y)] == 0) continue;
      min_x = std::min(min_x, int(x));
      max_x = std::max(max_x, int(x));
      min_y = std::min(min_y, int(y));
    }
  }
  EXPECT_EQ(min_x, 1);
  EXPECT_EQ(max_x, 22);
  EXPECT_EQ(min_y, 1);
}

TEST(RippleWater, ANegativeCellIsDrawn) {
  RippleWater w;
  SceneRandom random, copy;
  w.add_drop(random, -1, 50, 10, 1, 800);
  // The copy starts in the same state, so its next value is the one add_drop used. The column
  // falls between 11 and 245, which keeps a drop of half-width 10 off the border.
  const std::int32_t r = copy.next();
  EXPECT_EQ(random, copy) << "one draw";
  const std::size_t x = std::size_t(10 + r % (255 - 20) + 1);
  EXPECT_EQ(w.current_buffer()[at(x, 50)], 100);
  // A tile is two cells wide, so tile (20, 30) is cell (40, 60).
  w.add_drop_at_tile(random, 20, 30, 1, 800);
  EXPECT_EQ(w.current_buffer()[at(40, 60)], 100);
}

TEST(RippleWater, EveryFortiethTickDropsAStoneBeforeTheHero) {
  for (std::int32_t tick : {40, 80, 120, 41, 1}) {
    RippleWater w;
    SceneRandom random;
    w.step(tick, {100, 100}, 0, random);
    const bool drop = tick % 40 == 0;
    EXPECT_EQ(random != SceneRandom{}, drop) << tick;
    // The drop lands in row 2 x 100 + 25 and spreads in the step after.
    std::int64_t sum = 0;
    // Sums both buffers because the step has already swapped them.
    for (std::size_t i = 0; i < cell_count; ++i) sum += w.buffers[0][i] + w.buffers[1][i];
    EXPECT_EQ(sum != 0, drop) << tick;
  }
}

TEST(RippleWater, TheRippleStepSpreadsAndDamps) {
  RippleWater w;
  SceneRandom random;
  w.buffers[w.current][at(50, 50)] = 1000;
  w.step(1, {200, 200}, 0, random);
  EXPECT_EQ(w.current, 1u);
  const auto& b = w.current_buffer();
  // A cell takes half the sum of its neighbours less a sixteenth: 500 - 31 = 469. The struck cell
  // falls to 0, as its own value is not part of that sum.
  EXPECT_EQ(b[at(51, 50)], 469);  // 1000 >> 1 = 500, less 500 >> 4
  EXPECT_EQ(b[at(49, 50)], 469);
  EXPECT_EQ(b[at(50, 49)], 469);
  EXPECT_EQ(b[at(50, 50)], 0);
  EXPECT_EQ(b[at(51, 51)], 0);
  // The border column is read but never written.
  w.buffers[w.current][at(0, 5)] = 1000;
  w.step(2, {200, 200}, 0, random);
  EXPECT_EQ(w.current_buffer()[at(1, 5)], 469);
  EXPECT_EQ(w.current_buffer()[at(0, 5)], 0);
}

// The hero's tile 20 is cell 40, so the waves reach up to cell 89 and are cut at 0 on the low
// side. Tick 1 brings no drop, which is why the ripple buffer still reads 0.
TEST(RippleWater, WavesMoveOnlyNearTheHero) {
  RippleWater w;
  SceneRandom random;
  w.step(1, {20, 20}, 12'345, random);  // cells 40 +- 50
  EXPECT_NE(std::count(w.wave_a.begin(), w.wave_a.end(), 0), std::ptrdiff_t(cell_count));
  for (std::size_t y = 0; y < cells_side; ++y) {
    for (std::size_t x = 0; x < cells_side; ++x) {
      const bool near = x < 90 && y < 90;
      if (!near) {
        ASSERT_EQ(w.wave_a[at(x, y)], 0) << x << "," << y;
        ASSERT_EQ(w.wave_b[at(x, y)], 0) << x << "," << y;
      }
      ASSERT_LE(std::abs(w.wave_a[at(x, y)]), 100);
      ASSERT_LE(std::abs(w.wave_b[at(x, y)]), 50);
    }
  }
  const auto c = w.cell(10, 20);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->wave_a, w.wave_a[at(10, 20)]);
  EXPECT_EQ(c->wave_b, w.wave_b[at(10, 20)]);
  EXPECT_EQ(c->buffer, 0);
  EXPECT_EQ(w.cell(256, 0), std::nullopt);
  EXPECT_EQ(w.cell(0, -1), std::nullopt);
}

}  // namespace
}  // namespace zarn_3d::water
