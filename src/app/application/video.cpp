// Video recording from the application: Shift+F3 in any scene starts a
// recording in the configuration folder at the draw list's viewport size
// and the game clock, and stops it when pressed again; finished videos
// become notices.

#include <fmt/format.h>

#include "impl.hpp"

namespace zarn_3d::app {

namespace {

client::ClientEvent video_notice(std::string text) { return client::event::ServerNotice{std::move(text)}; }

}  // namespace

void App::Impl::video_key(const FrameInput& input, const gfx::DrawList& list,
                          std::vector<client::ClientEvent>& events) {
  if (!input.shift || !input.has_key(UiKeyKind::F3)) return;
  if (recording) {
    finish_video();
  } else {
    start_video(list, events);
  }
}

void App::Impl::start_video(const gfx::DrawList& list, std::vector<client::ClientEvent>& events) {
  auto started = recording::start_recording(recording::recording_path(config_dir), list.viewport_width,
                                            list.viewport_height, clock_ms, ctx.sound.start_capture(), encoder);
  if (started) {
    recording = std::move(*started);
    return;
  }
  // The capture would otherwise go on collecting for no one.
  ctx.sound.stop_capture();
  logger().warn("video not started: {}", started.error());
  events.push_back(video_notice("无法录像"));
}

void App::Impl::record_frame(const gfx::DrawList& list) {
  if (!recording) return;
  auto pushed =
      recording::push_recording_frame(*recording, clock_ms, list.viewport_width, list.viewport_height, ctx.gfx, list);
  if (pushed) return;
  logger().warn("video stopped: {}", pushed.error());
  finish_video();
}

void App::Impl::finish_video() {
  if (!recording) return;
  auto rec = std::move(*recording);
  recording.reset();
  if (ctx.sound.has_output()) ctx.sound.stop_capture();
  video_results.push_back(recording::stop_recording(std::move(rec), clock_ms));
}

void App::Impl::finish_videos() {
  finish_video();
  for (auto& f : video_results) recording::finish_recording(std::move(f));
  video_results.clear();
}

void App::Impl::finished_videos(std::vector<client::ClientEvent>& events) {
  for (auto it = video_results.begin(); it != video_results.end();) {
    if (!it->encoder.finished()) {
      ++it;
      continue;
    }
    const auto path = it->path.string();
    const bool saved = recording::finish_recording(std::move(*it));
    it = video_results.erase(it);
    events.push_back(video_notice(saved ? fmt::format("{}:{}", path, "录像已储存") : std::string("无法录像")));
  }
}

}  // namespace zarn_3d::app
