// Terrain::draw of a full world view into a DrawList (no graphics context):
// the time, the batches it makes and the vertices it writes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <variant>

#include <zarn_3d/gfx/map/terrain.hpp>

namespace {

using namespace zarn_3d;

// Two ground layers blended in patches, water, grass, a rolling height.
terrain::Terrain varied_terrain() {
  terrain::Terrain t;
  for (std::size_t s = 0; s < terrain::tile_slots; ++s) t.tile_textures[s] = gfx::TextureId(1 + s);
  for (std::size_t g = 0; g < terrain::grass_slots; ++g) t.grass_textures[g] = gfx::TextureId(40 + g);
  t.grass_heights = {32, 32, 32};
  for (std::size_t y = 0; y < terrain::grid_side; ++y) {
    for (std::size_t x = 0; x < terrain::grid_side; ++x) {
      const std::size_t i = terrain::index_of(x, y);
      t.heights[i] = 150 + 100 * std::sin(float(x) * 0.1f) * std::cos(float(y) * 0.13f);
      t.light[i] = {0.9f, 0.8f, 0.7f};
      t.mapping.layer1[i] = static_cast<std::uint8_t>((x / 6 + y / 5) % 4);  // grass, grass, ground, ground
      if ((x / 9 + y / 7) % 5 == 0) t.mapping.layer1[i] = terrain::water_slot;
      t.mapping.layer2[i] = 7;
      t.mapping.alpha[i] = std::max(0.0f, std::sin(float(x) * 0.3f) * std::sin(float(y) * 0.2f));
    }
  }
  return t;
}

void terrain_draw(benchmark::State& state) {
  const terrain::Terrain t = varied_terrain();
  // The world camera at the largest view distance, 1,500 units from the
  // centre of the map.
  camera::Camera cam;
  const camera::Vec4 f = camera::mat4_apply(camera::mat4_inverse(cam.view_matrix()).value(), {0, 0, -1, 0});
  cam.position = {12'800 - f[0] * 1500, 12'800 - f[1] * 1500, 150 - f[2] * 1500};
  cam.view_distance = camera::camera_table[4].view_distance;
  const float aspect = 640.0f / 432;
  camera::ViewVolume v = cam.ground_polygon(aspect, 0, 1500, 300);
  v.box_test = true;
  v.view_projection = cam.view_projection(aspect);
  gfx::DrawList list;
  std::size_t batches = 0, vertices = 0;
  for (auto _ : state) {
    list.vertices.clear();
    list.commands.clear();
    terrain::draw(t, list, v, 12'345);
    batches = list.commands.size();
    vertices = list.vertices.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["batches"] = double(batches);
  state.counters["vertices"] = double(vertices);
  state.counters["tiles"] = double(t.visible_tiles(v).size());
}
BENCHMARK(terrain_draw);

}  // namespace
