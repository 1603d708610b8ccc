// Frames per second of the headless renderer at 1024 x 768: a list of 10,000
// quads in 200 batches against the bare clear and read-back of that target.
// Run with EGL_PLATFORM=surfaceless where there is no display.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <zarn_3d/gfx/render/gfx.hpp>

namespace {

using namespace zarn_3d::gfx;

constexpr std::uint32_t width = 1024, height = 768;

DrawList quads(const std::vector<TextureId>& textures) {
  DrawList l = DrawList::for_target(width, height, width, height);
  l.push_text_view();
  std::uint32_t seed = 1;
  auto next = [&] {
    seed = seed * 214013 + 2531011;
    return static_cast<float>((seed >> 16) & 0x7fff) / 32767.0f;
  };
  for (int batch = 0; batch < 200; ++batch) {
    // Neighbouring batches differ in texture, so none merge.
    TextureId t = textures[static_cast<std::size_t>(batch) % textures.size()];
    for (int q = 0; q < 50; ++q) {
      Rect r{next() * (width - 32), next() * (height - 32), 32, 32};
      l.push_quad(t, state::alpha_blend, r, Rect{0, 0, 1, 1}, {next(), next(), next(), 0.75f});
    }
  }
  return l;
}

void BM_TenThousandQuads(benchmark::State& state) {
  auto gfx = Gfx::new_headless();
  if (!gfx) {
    state.SkipWithError("no headless OpenGL context");
    return;
  }
  std::vector<std::uint8_t> px(64 * 64 * 4, 200);
  std::vector<TextureId> textures;
  for (int i = 0; i < 4; ++i) textures.push_back(gfx->create_texture(64, 64, 64, 64, px, true, 1, 0));
  DrawList l = quads(textures);
  for (auto _ : state) benchmark::DoNotOptimize(gfx->render_offscreen(l));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TenThousandQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClearAndReadBack(benchmark::State& state) {
  auto gfx = Gfx::new_headless();
  if (!gfx) {
    state.SkipWithError("no headless OpenGL context");
    return;
  }
  DrawList l = DrawList::for_target(width, height, width, height);
  for (auto _ : state) benchmark::DoNotOptimize(gfx->render_offscreen(l));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
