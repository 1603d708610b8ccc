// The terrain's per-frame and per-click costs without a graphics context:
// path search on an open map and through a maze, the ripple water's step,
// and the queries the scenes ask hundreds of times a frame, with the heap
// allocations each makes (counted by this program's operator new).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <zarn_3d/core/map/path.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/core/map/water.hpp>

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// g++ 12 pairs operator new with the library's delete even when this
// program replaces both, and warns wrongly when the free of the replacement
// delete meets a pointer that came from the replacement new (malloc).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace zarn_3d;
using terrain::Tile;

// Rolling ground with a light map's worth of colour, a few walls and
// no-ground tiles.
terrain::Terrain rolling_terrain() {
  terrain::Terrain t;
  for (std::size_t y = 0; y < terrain::grid_side; ++y) {
    for (std::size_t x = 0; x < terrain::grid_side; ++x) {
      const std::size_t i = terrain::index_of(x, y);
      t.heights[i] = 150 + 100 * std::sin(float(x) * 0.1f) * std::cos(float(y) * 0.13f);
      t.light[i] = {0.5f + 0.5f * std::sin(float(x)), 0.8f, 0.6f};
      if ((x * 7 + y * 3) % 97 == 0) t.attrs[i] = terrain::tile_attr::no_walk;
      if ((x * 5 + y * 11) % 211 == 0) t.attrs[i] = terrain::tile_attr::no_ground;
    }
  }
  return t;
}

// Per-iteration counters of the allocations made inside the timed loop.
struct AllocationCount {
  benchmark::State& state;
  std::uint64_t start = allocations.load();
  ~AllocationCount() {
    state.counters["allocs/call"] = benchmark::Counter(double(allocations.load() - start),
                                                       benchmark::Counter::kAvgIterations);
  }
};

void height_at(benchmark::State& state) {
  const terrain::Terrain t = rolling_terrain();
  float x = 0, sum = 0;
  AllocationCount count{state};
  for (auto _ : state) {
    x = x > 25'000 ? 37 : x + 97.3f;
    sum += t.height_at(x, 25'600 - x);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(height_at);

void light_at(benchmark::State& state) {
  const terrain::Terrain t = rolling_terrain();
  float x = 0;
  AllocationCount count{state};
  for (auto _ : state) {
    x = x > 25'000 ? 37 : x + 97.3f;
    terrain::Rgb c = t.light_at(x, 25'600 - x);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(light_at);

// A line of state.range(0) tiles over open ground.
void line_clear(benchmark::State& state) {
  terrain::Terrain t;
  const auto length = static_cast<std::uint8_t>(state.range(0) - 1);
  AllocationCount count{state};
  for (auto _ : state) {
    bool clear = t.line_clear({0, 10}, {length, static_cast<std::uint8_t>(10 + length / 3)});
    benchmark::DoNotOptimize(clear);
  }
}
BENCHMARK(line_clear)->Arg(16)->Arg(256);

void add_light(benchmark::State& state) {
  terrain::Terrain t = rolling_terrain();
  AllocationCount count{state};
  for (auto _ : state) {
    t.add_light(12'850, 12'850, {0.3f, 0.2f, 0.1f}, 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(add_light);

void reset_light(benchmark::State& state) {
  terrain::Terrain t = rolling_terrain();
  for (auto _ : state) {
    t.reset_light();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(reset_light);

std::vector<terrain::TileAttr> open_map() { return std::vector<terrain::TileAttr>(terrain::grid_cells); }

// A winding corridor: rows 10, 12, 14 ... joined at alternate ends; the
// strict search runs out of pops, the fallback answers.
std::vector<terrain::TileAttr> maze() {
  std::vector<terrain::TileAttr> g(terrain::grid_cells, terrain::tile_attr::no_walk);
  for (std::size_t row = 10; row < 60; row += 2) {
    for (std::size_t x = 1; x < 251; ++x) g[terrain::index_of(x, row)] = 0;
    const std::size_t joint = (row / 2) % 2 == 1 ? 250 : 1;
    g[terrain::index_of(joint, row + 1)] = 0;
  }
  return g;
}

void find(benchmark::State& state, std::vector<terrain::TileAttr> grid, Tile from, Tile to) {
  path::PathFinder finder;
  std::size_t tiles = 0;
  AllocationCount count{state};
  for (auto _ : state) {
    auto p = finder.find(grid, from, to);
    tiles = p ? p->size() : 0;
    benchmark::DoNotOptimize(p);
  }
  state.counters["tiles"] = double(tiles);
}
BENCHMARK_CAPTURE(find, open_near, open_map(), Tile{100, 100}, Tile{110, 104});
BENCHMARK_CAPTURE(find, open_far, open_map(), Tile{20, 20}, Tile{200, 150});
BENCHMARK_CAPTURE(find, maze, maze(), Tile{1, 10}, Tile{240, 58});

void ripple_step(benchmark::State& state) {
  water::RippleWater w;
  SceneRandom random;
  std::int32_t tick = 0;
  AllocationCount count{state};
  for (auto _ : state) {
    ++tick;
    w.step(tick, {64, 64}, float(tick) * 40, random);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ripple_step);

void pick_tile(benchmark::State& state) {
  const terrain::Terrain t = rolling_terrain();
  camera::ViewVolume v;
  v.quad_x = {112, 112, 144, 144};
  v.quad_y = {112, 144, 144, 112};
  const pick::ViewRay ray{{12'000, 12'000, 1500}, {13'500, 13'200, -200}};
  AllocationCount count{state};
  for (auto _ : state) {
    auto tile = t.pick_tile(v, ray);
    benchmark::DoNotOptimize(tile);
  }
}
BENCHMARK(pick_tile);

}  // namespace
