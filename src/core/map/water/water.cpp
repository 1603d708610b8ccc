/*
 * Simulates a water surface on a square grid of cells, two per tile along each axis. Ripples live
 * in two buffers that swap roles at each step, with current naming the newest; drops are added to
 * that one and spread from the next step on. Two sine waves, wave_a and wave_b, are computed from
 * the time around the hero. surface_height mixes the three for the height queries.
 */
#include <zarn_3d/core/map/water.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/map/terrain/truncate.hpp>

namespace zarn_3d::water {
namespace {

constexpr std::int64_t side = cells_side;
constexpr std::int64_t wave_reach = 50;

// Ripple sums wrap like the 32-bit words they are instead of overflowing.
constexpr std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Keeps the radius clear of the border: for radius 20 a non-negative draw gives 21 to 235. The
// divisor is odd, so it cannot be zero.
std::int32_t drawn_coordinate(SceneRandom& random, std::int64_t radius) {
  const std::int64_t r = random.next();
  return wrap32(radius + r % (255 - 2 * radius) + 1);
}

}  // namespace

// The same maps that share terrain folder 25.
bool RippleWater::on_map(std::uint8_t map) { return (map >= 24 && map <= 29) || map == 36; }

void RippleWater::step(std::int32_t tick, Tile hero, float time, SceneRandom& random) {
  const std::int32_t bx = 2 * std::int32_t{hero.x}, by = 2 * std::int32_t{hero.y};
  // The drop goes in before the swap, so it already spreads in this step. It lands 25 rows past
  // the hero and between 15 columns before and 14 after; a negative column is drawn anew by
  // add_drop.
  if (tick % 40 == 0) {
    const std::int32_t r = random.next();
    add_drop(random, r % 30 + bx - 15, by + 25, 20, 2, 2000);
  }

  current = 1 - current;
  // fresh still holds the state from two steps ago, which the formula needs. Overwriting it in
  // place works because the neighbours are read from old.
  std::vector<std::int32_t>& fresh = buffers[current];
  const std::vector<std::int32_t>& old = buffers[1 - current];
  for (std::size_t y = 1; y < cells_side - 1; ++y) {
    for (std::size_t x = 1; x < cells_side - 1; ++x) {
      const std::size_t i = y * cells_side + x;
      const std::int64_t sum = std::int64_t{old[i - cells_side]} + old[i + cells_side] + old[i + 1] + old[i - 1];
      const std::int32_t v = wrap32((sum >> 1) - fresh[i]);
      // Half the neighbours' sum minus the older value, then damped by a sixteenth: one neighbour
      // at 160 with the rest 0 gives 80, then 80 - 5 = 75. The border cells are not updated.
      fresh[i] = v - (v >> 4);
    }
  }

  const double t = time;
  // Cells outside this window keep the wave values they last had. The end is exclusive and cut to
  // the grid, so a window beyond the grid is empty.
  const std::int64_t row_end = std::min<std::int64_t>(by + wave_reach, side);
  const std::int64_t col_end = std::min<std::int64_t>(bx + wave_reach, side);
  for (std::int64_t j = std::max<std::int64_t>(by - wave_reach, 0); j < row_end; ++j) {
    for (std::int64_t k = std::max<std::int64_t>(bx - wave_reach, 0); k < col_end; ++k) {
      const double jd = static_cast<double>(j), kd = static_cast<double>(k);
      const auto i = static_cast<std::size_t>(j * side + k);
      // The first sine is truncated before the subtraction and the difference again after it;
      // merging the two changes results by one here and there.
      wave_a[i] = terrain::truncate_i32(terrain::truncate_i32(50 * std::sin(0.1 * jd + 0.005 * t + 0.1 * kd)) -
                                        50 * std::sin(0.1 * kd + 0.003 * t + 0.5 * jd));
      wave_b[i] = terrain::truncate_i32(terrain::truncate_i32(25 * std::sin(0.001 * t + 0.5 * jd + 0.5 * kd)) -
                                        25 * std::sin(kd + 0.002 * t + 0.3 * jd));
    }
  }
}

// A negative coordinate asks for a random one, x drawn before y, which affects later draws from
// the shared generator.
void RippleWater::add_drop(SceneRandom& random, std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry,
                           std::int32_t strength) {
  if (x < 0) x = drawn_coordinate(random, rx);
  if (y < 0) y = drawn_coordinate(random, ry);
  const std::int64_t X = x, Y = y, RX = rx, RY = ry;
  // Offsets limited so the cell keeps to rows and columns 1 to 254.
  const std::int64_t i_from = std::max(-RY, 1 - Y), i_to = std::min(RY - 1, side - 2 - Y);
  const std::int64_t o_from = std::max(-RX, 1 - X), o_to = std::min(RX - 1, side - 2 - X);
  std::vector<std::int32_t>& buffer = buffers[current];
  for (std::int64_t i = i_from; i <= i_to; ++i) {
    for (std::int64_t o = o_from; o <= o_to; ++o) {
      const std::int64_t d2 = o * o + i * i;
      // A round limit, not an ellipse: for radii 20 and 2 the squared distance must be below 40,
      // so the drop reaches 6 columns out within rows -2 to 1. It also skips a zero rx before the
      // division.
      if (d2 >= RX * RY) continue;
      const float wave = std::cos(std::sqrt(static_cast<float>(d2)) * 1024.0f / static_cast<float>(rx));
      // An arithmetic shift by 19: the floor of the division by 524,288.
      const std::int32_t add = terrain::truncate_i32((wave + 65535.0f) * static_cast<float>(strength)) >> 19;
      const auto at = static_cast<std::size_t>((Y + i) * side + X + o);
      buffer[at] = wrap32(std::int64_t{buffer[at]} + add);
    }
  }
}

void RippleWater::add_drop_at_tile(SceneRandom& random, std::int32_t tile_x, std::int32_t tile_y,
                                   std::int32_t radius, std::int32_t strength) {
  add_drop(random, wrap32(2 * std::int64_t{tile_x}), wrap32(2 * std::int64_t{tile_y}), radius, radius, strength);
}

// The waves weigh a quarter each and the ripple half. With the three at zero the result is
// surface_rest, and height_at halves it, matching its value for still water past the edge.
float RippleWater::surface_height(std::size_t index) const {
  return ((static_cast<float>(wave_a[index]) + surface_rest + static_cast<float>(wave_b[index]) + surface_rest) *
              0.5f +
          static_cast<float>(buffers[current][index]) + surface_rest) *
         0.5f;
}

// Negative coordinates are moved to the first column or row instead of counting as outside.
float RippleWater::height_at(float x, float y) const {
  const std::int32_t cx = terrain::truncate_i32(std::max(x, 0.0f) / cell_size);
  const std::int32_t cy = terrain::truncate_i32(std::max(y, 0.0f) / cell_size);
  // Past the last column or row the index would reach the next row's
  // cells: there the water is still.
  if (cx >= static_cast<std::int32_t>(cells_side) || cy >= static_cast<std::int32_t>(cells_side)) {
    return surface_rest / 2;
  }
  return surface_height(static_cast<std::size_t>(cy) * cells_side + static_cast<std::size_t>(cx)) * 0.5f;
}

std::optional<CellState> RippleWater::cell(std::int32_t cx, std::int32_t cy) const {
  if (cx < 0 || cy < 0 || cx >= static_cast<std::int32_t>(cells_side) || cy >= static_cast<std::int32_t>(cells_side)) {
    return std::nullopt;
  }
  const std::size_t i = static_cast<std::size_t>(cy) * cells_side + static_cast<std::size_t>(cx);
  return CellState{buffers[current][i], wave_a[i], wave_b[i]};
}

}  // namespace zarn_3d::water
