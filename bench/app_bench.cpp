// Headless frames of the application at the login window (its scene, the
// window's pictures and texts, the cursor, glyph uploads, render and
// read-back) against the bare clear and read-back of the same 1024 x 768
// target. The login frame's counter "vs_clear" is its time over the bare
// one's. Run with EGL_PLATFORM=surfaceless where there is no display.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include <zarn_3d/app/application.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>

#include <kit/login_assets.hpp>

namespace {

using namespace zarn_3d;

constexpr std::uint32_t width = 1024, height = 768;

std::shared_ptr<data::MemorySource> login_files() {
  auto d = std::make_shared<data::MemorySource>();
  d->add(text_table::text_file, text_table::write_text_table(test::login_window_texts()));
  test::add_login_window_pictures(*d);
  for (auto path : texture::cursor_paths) d->add(path, test::framed_tga(32, 32, {200, 255, 200, 255}, {0, 0, 0, 255}));
  return d;
}

// Seconds a frame of the bare clear and read-back, over `n` frames.
double bare_frame_seconds(gfx::Gfx& gfx, int n) {
  const auto list = gfx::DrawList::for_target(width, height, width, height);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(gfx.render_offscreen(list));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
}

void BM_LoginWindowFrame(benchmark::State& state) {
  auto ctx = Ctx::new_headless(login_files());
  if (!ctx) {
    state.SkipWithError("no headless OpenGL context");
    return;
  }
  paths::Env env;
  env.working_dir = std::filesystem::temp_directory_path();
  start::StartOptions options;
  options.server = "127.0.0.1:1";
  options.save_settings = false;
  auto app = app::App::create(*ctx, options, app::AppServices::system(env));
  FrameInput input;
  input.mouse = {500, 470};
  input.window_size = {width, height};
  const double bare = bare_frame_seconds(ctx->gfx, 100);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto list = gfx::DrawList::for_target(width, height, width, height);
    app.frame(input, list, 16);
    benchmark::DoNotOptimize(ctx->gfx.render_offscreen(list));
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                       static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["vs_clear"] = frame / bare;
}
BENCHMARK(BM_LoginWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClearAndReadBack(benchmark::State& state) {
  auto gfx = gfx::Gfx::new_headless();
  if (!gfx) {
    state.SkipWithError("no headless OpenGL context");
    return;
  }
  const auto list = gfx::DrawList::for_target(width, height, width, height);
  for (auto _ : state) benchmark::DoNotOptimize(gfx->render_offscreen(list));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
