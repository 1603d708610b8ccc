// The application's terrain reader on hostile grid files: the input is the
// map number and the attribute, mapping and height files as stored (cut as
// fuzz/input.hpp says). Whatever is refused must be an error; a terrain
// read must have whole grids, and its queries must stay on them.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include <kit/terrain.hpp>

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  zarn_fuzz::quiet();
  if (size < 1) return 0;
  const std::uint8_t map = data[0];
  auto parts = zarn_fuzz::cut_parts(data + 1, size - 1, 3);
  data::MemorySource source;
  source.add(test::attribute_path(map), std::move(parts[0]));
  source.add(test::mapping_path(map), std::move(parts[1]));
  source.add(test::height_path(map), std::move(parts[2]));
  auto read = terrain::read_terrain(source, map);
  if (!read) return 0;
  const terrain::Terrain& t = *read;
  zarn_fuzz::check(t.heights.size() == terrain::grid_cells && t.attrs.size() == terrain::grid_cells);
  for (float h : t.heights) zarn_fuzz::check(std::isfinite(h));
  // Points off the grid, on its edges and inside.
  for (const float x : {-1e9f, -1.0f, 0.0f, 1.0f, 12800.0f, 25599.0f, 25600.0f, 1e9f})
    for (const float y : {-5.0f, 0.0f, 6400.0f, 25600.0f, 3e9f}) {
      (void)t.height_at(x, y);
      (void)t.light_at(x, y);
    }
  (void)t.line_clear({0, 0}, {255, 255});
  (void)t.line_clear({255, 0}, {0, 255});
  (void)t.corner_heights({255, 255});
  return 0;
}
