// Route maps over a whole map and terrain loads.

#include <benchmark/benchmark.h>

#include <array>
#include <optional>

#include <zarn_client/data/region.hpp>
#include <zarn_client/data/terrain.hpp>

using namespace zarn_client;

namespace {

// An open map with scattered walls so the search does real work around them.
terrain::GridBytes sample_grid() {
  terrain::GridBytes g{};
  for (unsigned y = 0; y < 256; ++y)
    for (unsigned x = 0; x < 256; ++x) {
      // Columns 8, 24, 40 and so on are walls with an 8-tile gap in every 32 rows: (8, 23) is
      // blocked and (8, 24) open. Rows 4, 20, 36 and so on add walls 13 tiles long, at x % 32 from
      // 7 to 19. The start tile (128, 130) used below stays open.
      bool wall = (x % 16 == 8 && y % 32 < 24) || (y % 16 == 4 && x % 32 > 6 && x % 32 < 20);
      g[y * 256 + x] = wall ? 4 : 0;
    }
  return g;
}

const std::array<std::uint8_t, terrain::file_size>& sample_file() {
  // Static because provider() hands out views into this array, which must outlive the caches that
  // read from it.
  static const auto file = [] {
    std::array<std::uint8_t, terrain::file_size> f{0x00, 0xFF, 0xFF};
    auto g = sample_grid();
    std::copy(g.begin(), g.end(), f.begin() + terrain::header_size);
    return f;
  }();
  return file;
}

// Ignores the map number, so maps 0 and 11 get identical bytes.
std::optional<ByteView> provider(std::uint8_t) { return ByteView(sample_file()); }

void BM_RouteMapFullGrid(benchmark::State& state) {
  auto grid = TerrainGrid::from_bytes(sample_grid());
  // Built once outside the loop, so only route_map is timed here; BM_RegionFullGrid times this
  // step. The radius of 255 exceeds the largest distance to an edge, 130 tiles.
  auto region = Region::make(grid, 128, 130, RegionKind::Radius, 255);
  for (auto _ : state) {
    auto map = region::route_map(region, grid, 128, 130, 0xFFFF);
    benchmark::DoNotOptimize(map.steps.data());
  }
  state.counters["region_tiles"] = static_cast<double>(region.size);
}
BENCHMARK(BM_RouteMapFullGrid)->Unit(benchmark::kMillisecond);

void BM_RegionFullGrid(benchmark::State& state) {
  auto grid = TerrainGrid::from_bytes(sample_grid());
  for (auto _ : state) {
    auto region = Region::make(grid, 128, 130, RegionKind::Radius, 255);
    benchmark::DoNotOptimize(region.inside.data());
  }
}
BENCHMARK(BM_RegionFullGrid)->Unit(benchmark::kMicrosecond);

void BM_TerrainLoadBuiltin(benchmark::State& state) {
  for (auto _ : state) {
    // A new cache each time forces a real load; a kept one could answer from the previous pass.
    TerrainCache cache(TerrainSource::builtin(&provider));
    auto grid = terrain::load(cache, 11);  // a shared map: the bit clearing pass runs too
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK(BM_TerrainLoadBuiltin)->Unit(benchmark::kMicrosecond);

void BM_TerrainCachedHit(benchmark::State& state) {
  TerrainCache cache(TerrainSource::builtin(&provider));
  // Fills the cache beforehand, so the loop repeats a request for a map already loaded.
  terrain::load(cache, 0);
  for (auto _ : state) {
    auto grid = terrain::load(cache, 0);
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK(BM_TerrainCachedHit);

void BM_ApplyFortressRing(benchmark::State& state) {
  TerrainCache cache(TerrainSource::builtin(&provider));
  auto walls = fortress_ring(FortressRing::Outer);
  for (auto _ : state) {
    cache.apply_rects(0, 0x08, false, walls);
    // apply_rects is called for its effect on the cache, with no result to hand to DoNotOptimize,
    // so this makes the compiler treat its memory writes as used.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ApplyFortressRing)->Unit(benchmark::kMicrosecond);

}  // namespace
