// What a running video recording costs the main thread at 1280 x 720:
// push_recording_frame with a frame due every call (the game clock moves
// 40 ms each), into the real ffmpeg and into a stand-in that only drains
// its input, against the read-back alone and a call when no frame is due.
// Times are the main thread's; "taken" and "skipped" count the frames the
// encoder accepted and those left out while 8 were on their way.
// A paced run waits (untimed) for room before each call, so each one is a
// frame taken.
// Run with EGL_PLATFORM=surfaceless where there is no display.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include <zarn_3d/gfx/render/gfx.hpp>
#include <zarn_3d/recording/recording.hpp>

namespace {

using namespace zarn_3d;

constexpr std::uint32_t width = 1280, height = 720;

gfx::DrawList scene() {
  gfx::DrawList l = gfx::DrawList::for_target(width, height, width, height);
  l.push_text_view();
  for (int i = 0; i < 200; ++i) {
    const float x = static_cast<float>(i % 20) * 64, y = static_cast<float>(i / 20) * 72;
    l.push_quad(gfx::white_texture, gfx::state::alpha_blend, gfx::Rect{x, y, 60, 68}, gfx::Rect{0, 0, 1, 1},
                {static_cast<float>(i % 7) / 7, static_cast<float>(i % 5) / 5, 0.5f, 1});
  }
  return l;
}

class Folder {
 public:
  Folder() : path_(std::filesystem::temp_directory_path() / ("zarn3d-recording-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Paced: before each (timed) call, wait untimed until the encoder has room,
// so every frame is taken. Unpaced: as fast as the loop goes, frames are
// skipped while 8 are on their way.
void push_frames(benchmark::State& state, const recording::EncoderSearch& search, bool paced) {
  auto gfx = gfx::Gfx::new_headless();
  if (!gfx) {
    state.SkipWithError("no headless OpenGL context");
    return;
  }
  Folder folder;
  const auto list = scene();
  auto rec = recording::start_recording(folder.path() / "bench.mp4", width, height, 0, std::nullopt, search);
  if (!rec) {
    state.SkipWithError(rec.error().c_str());
    return;
  }
  // The encoder is running and has taken its first frame before timing
  // starts, so the figures are not its start-up.
  float clock = 0;
  if (!recording::push_recording_frame(*rec, clock, width, height, *gfx, list)) return;
  while (rec->in_flight->load() > 0) std::this_thread::yield();
  clock += recording::frame_ms;
  std::uint64_t taken = 0, skipped = 0;
  for (auto _ : state) {
    if (paced) {
      state.PauseTiming();
      while (rec->in_flight->load() >= recording::most_in_flight) std::this_thread::yield();
      state.ResumeTiming();
    }
    const auto before = rec->frames_sent;
    auto pushed = recording::push_recording_frame(*rec, clock, width, height, *gfx, list);
    if (!pushed) {
      state.SkipWithError(pushed.error().c_str());
      break;
    }
    (rec->frames_sent > before ? taken : skipped) += 1;
    clock += recording::frame_ms;
  }
  // After the loop: not timed.
  recording::finish_recording(recording::stop_recording(std::move(*rec), clock));
  state.counters["taken"] = static_cast<double>(taken);
  state.counters["skipped"] = static_cast<double>(skipped);
}

void BM_PushFrameIntoFfmpeg(benchmark::State& state) {
  push_frames(state, recording::EncoderSearch::from_process(), true);
}
BENCHMARK(BM_PushFrameIntoFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PushFrameIntoFfmpegUnpaced(benchmark::State& state) {
  push_frames(state, recording::EncoderSearch::from_process(), false);
}
BENCHMARK(BM_PushFrameIntoFfmpegUnpaced)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_PushFrameIntoADrain(benchmark::State& state) {
  Folder bin;
  const auto script = bin.path() / "ffmpeg";
  std::ofstream(script) << "#!/bin/sh\nexec cat > /dev/null\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  push_frames(state, recording::EncoderSearch{bin.path().string(), {}}, false);
}
BENCHMARK(BM_PushFrameIntoADrain)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_ReadBackAlone(benchmark::State& state) {
  auto gfx = gfx::Gfx::new_headless();
  if (!gfx) {
    state.SkipWithError("no headless OpenGL context");
    return;
  }
  const auto list = scene();
  for (auto _ : state) benchmark::DoNotOptimize(gfx->render_offscreen(list));
}
BENCHMARK(BM_ReadBackAlone)->Unit(benchmark::kMillisecond);

// A frame inside a 40 ms slot already sent: the common case at 60 fps.
void BM_PushWhenNoFrameIsDue(benchmark::State& state) {
  recording::Recording rec;
  auto [sender, receiver] = recording::frame_channel();
  rec.frames = std::move(sender);
  rec.width = width;
  rec.height = height;
  rec.frames_sent = 1;
  const std::function<recording::Pixels()> never = [] { return recording::Pixels{}; };
  for (auto _ : state) benchmark::DoNotOptimize(recording::push_frame(rec, 20, width, height, never));
}
BENCHMARK(BM_PushWhenNoFrameIsDue);

}  // namespace
