#pragma once

// The animated water surface of maps 24 to 29 and 36: a height field of
// 256 x 256 cells of 50 world units on which drops spread as ripples, plus
// two travelling wave patterns near the hero. The simulation lives here
// without any graphics; loading its textures and drawing it are in
// <zarn_3d/gfx/map/water.hpp>.
//
// Cell (cx, cy) of world (x, y) is (x / 50, y / 50), index cy * 256 + cx.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::water {

using terrain::Tile;

inline constexpr std::size_t cells_side = 256;
inline constexpr std::size_t cell_count = cells_side * cells_side;
inline constexpr float cell_size = 50;
inline constexpr float surface_rest = 350;  // the drawn height of still water

// One cell's share of the surface: the ripple height and the two waves.
struct CellState {
  std::int32_t buffer = 0, wave_a = 0, wave_b = 0;
  friend bool operator==(const CellState&, const CellState&) = default;
};

struct RippleWater {
  std::array<std::vector<std::int32_t>, 2> buffers{std::vector<std::int32_t>(cell_count),
                                                   std::vector<std::int32_t>(cell_count)};
  std::vector<std::int32_t> wave_a = std::vector<std::int32_t>(cell_count);
  std::vector<std::int32_t> wave_b = std::vector<std::int32_t>(cell_count);
  std::optional<gfx::TextureId> surface_texture;
  std::optional<gfx::TextureId> glint_texture;
  std::uint64_t current = 0;  // which buffer holds the current step

  // Only these maps have one.
  static bool on_map(std::uint8_t map);

  // One simulation step at tick `tick` and game time `time` (ms): a random
  // drop in front of the hero every 40th tick, the ripple step, the waves
  // within 50 cells of the hero.
  void step(std::int32_t tick, Tile hero, float time, SceneRandom& random);
  // A drop at cell (x, y) over the ellipse of radii (rx, ry); a negative
  // coordinate is drawn at random. Cells keep to rows and columns 1 to 254.
  void add_drop(SceneRandom& random, std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry,
                std::int32_t strength);
  void add_drop_at_tile(SceneRandom& random, std::int32_t tile_x, std::int32_t tile_y, std::int32_t radius,
                        std::int32_t strength);

  // A quarter of the surface at the cell of the position, for things that
  // float: 175 on still water and past the grid's east or south edge;
  // negative coordinates count as 0.
  float height_at(float x, float y) const;
  // The cell's ripple (current buffer) and waves; none outside the grid.
  std::optional<CellState> cell(std::int32_t cx, std::int32_t cy) const;
  // The drawn height of a cell: 0.25 (wave_a + wave_b) + 0.5 buffer + 350.
  float surface_height(std::size_t index) const;

  const std::vector<std::int32_t>& current_buffer() const { return buffers[current]; }
};

}  // namespace zarn_3d::water
