/*
 * Records the window by piping raw RGBA frames into an ffmpeg process. start_recording spawns it,
 * hands it to the encoder thread and, given a capture, starts a second thread that writes the
 * sound to a part file. push_frame compares the clock with the frames already sent and offers a
 * frame when one is due; stop_recording closes the channel with the number still owed, and
 * finish_recording waits for the result. The video's length follows the clock, because a message
 * carries a count that also covers the frames missed before it.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "encoder.hpp"

namespace zarn_3d::recording {

namespace fs = std::filesystem;

EncoderSearch EncoderSearch::from_process() {
  EncoderSearch search;
  if (const char* path = std::getenv("PATH")) search.path = path;
  return search;
}

// Folders from PATH come first, in their order, then the fixed ones. The error_code overload makes
// a folder that cannot be read count as a miss instead of throwing.
std::optional<fs::path> find_encoder(const EncoderSearch& search) {
  std::vector<fs::path> folders;
  if (search.path) {
    std::string_view rest = *search.path;
    for (;;) {
      const auto colon = rest.find(':');
      // An empty entry would mean the working folder; a program is never
      // taken from there.
      if (auto folder = rest.substr(0, colon); !folder.empty()) folders.emplace_back(folder);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  folders.insert(folders.end(), search.fixed.begin(), search.fixed.end());
  for (const auto& folder : folders) {
    auto candidate = folder / "ffmpeg";
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

// "a.mp4" becomes "a.part.video.mp4". The name still ends in mp4 because ffmpeg picks the
// container from the output's extension.
fs::path video_part(const fs::path& path) { return fs::path(path).replace_extension("part.video.mp4"); }
fs::path sound_part(const fs::path& path) { return fs::path(path).replace_extension("part.audio.f32"); }

fs::path recording_path(const fs::path& folder, const screenshot::LocalTime& t) {
  const auto name = fmt::format("vid-skyloom-{:04}-{:02}-{:02}-{:02}-{:02}-{:02}", t.year, t.month, t.day, t.hour,
                                t.minute, t.second);
  auto path = folder / (name + ".mp4");
  std::error_code ec;
  // A second recording within the same second gets "-1" after its name, a third "-2". The encoder
  // runs with -y and would overwrite an existing file.
  for (unsigned n = 1; fs::exists(path, ec); ++n) path = folder / fmt::format("{}-{}.mp4", name, n);
  return path;
}

fs::path recording_path(const fs::path& folder) { return recording_path(folder, screenshot::local_time_now()); }

// Raw video has no header, so the size and rate given here must match the frames piped in. The
// crop rounds odd sizes down, 801x601 to 800x600, because yuv420p with libx264 needs even ones.
std::vector<std::string> recording_args(std::uint32_t width, std::uint32_t height, const fs::path& output) {
  return {"-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgba", "-video_size",
          fmt::format("{}x{}", width, height), "-framerate", "25", "-i", "pipe:0", "-vf",
          "crop=trunc(iw/2)*2:trunc(ih/2)*2", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "veryfast", "-crf",
          "20", "-movflags", "+faststart", "-y", output.string()};
}

// The options before the second -i describe the sound part, which is bare samples without a
// header. The video stream is copied, not encoded again.
std::vector<std::string> joining_args(const fs::path& video, std::uint32_t sample_rate, std::uint16_t channels,
                                      const fs::path& sound, const fs::path& output) {
  return {"-hide_banner", "-loglevel", "error", "-i", video.string(), "-f", "f32le", "-ar",
          std::to_string(sample_rate), "-ac", std::to_string(channels), "-i", sound.string(), "-map", "0:v",
          "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-y",
          output.string()};
}

std::expected<Recording, std::string> start_recording(const fs::path& path, std::uint32_t width, std::uint32_t height,
                                                      float start_ms, std::optional<sound::Capture> capture,
                                                      const EncoderSearch& search, const worker::Starter& starter) {
  const auto encoder = find_encoder(search);
  if (!encoder) return std::unexpected(std::string("ffmpeg not found on PATH or in /opt/homebrew/bin"));
  auto child = process::spawn(*encoder, recording_args(width, height, capture ? video_part(path) : path),
                              process::Stream::Pipe, process::Stream::Null, process::Stream::Pipe);
  if (!child) return std::unexpected(fmt::format("{}: {}", encoder->string(), child.error()));

  auto [sender, receiver] = frame_channel(most_in_flight);
  Recording rec;
  rec.path = path;
  rec.width = width;
  rec.height = height;
  rec.start_ms = start_ms;

  // The encoder thread takes the sound thread once it needs it, at the end,
  // so it can start first: a refused encoder thread leaves no sound thread
  // waiting on a capture.
  std::promise<std::optional<SoundTask>> sound_thread;
  EncoderJob job{std::move(*child), std::move(receiver), rec.in_flight, *encoder, path, std::nullopt, starter};
  if (capture) job.sound = SoundJob{sound_part(path), capture->sample_rate, capture->channels, sound_thread.get_future()};
  // From here the thread owns the child and the receiver. The future was taken from the promise
  // beforehand, so the sound thread can be handed over later.
  auto encoding = Encoder::start(
      "recording", [job = std::move(job)]() mutable { return run_encoder(std::move(job)); }, starter);
  if (!encoding) return std::unexpected(fmt::format("the encoder thread: {}", encoding.error()));

  std::string sound_text = ", no sound";
  if (capture) {
    sound_text = fmt::format(", sound {} ch {} Hz", capture->channels, capture->sample_rate);
    auto writing = SoundTask::start(
        "recording sound",
        [receiver = std::move(capture->receiver), part = sound_part(path)]() mutable {
          return write_sound(std::move(receiver), part);
        },
        starter);
    if (writing) {
      sound_thread.set_value(std::move(*writing));
    } else {
      logger().warn("no sound in the video: {}", writing.error());
      // The promise must be set on this path too, or the encoder thread would get a broken promise
      // when it asks for the sound thread.
      sound_thread.set_value(std::nullopt);
    }
  }
  rec.frames = std::move(sender);
  rec.encoder = std::move(*encoding);
  logger().info("recording {}x{} at {} fps{} to {}", width, height, frames_per_second, sound_text, path.string());
  return rec;
}

// The first frame is due at the start itself, hence the + 1. At 40 ms a frame, 100 ms after the
// start gives floor(2.5) + 1 = 3, for the frames at 0, 40 and 80. A clock before the start counts
// as 0, as a negative float must not be cast to unsigned.
std::uint64_t frames_due(float start_ms, float clock_ms) {
  return static_cast<std::uint64_t>(std::floor(std::max(clock_ms - start_ms, 0.0f) / frame_ms)) + 1;
}

// Rounds up instead, so a frame that would begin exactly at the stop is not owed: 80 ms gives 2
// where frames_due gives 3.
std::uint64_t frames_due_at_stop(float start_ms, float clock_ms) {
  return static_cast<std::uint64_t>(std::ceil(std::max(clock_ms - start_ms, 0.0f) / frame_ms));
}

std::expected<void, std::string> push_frame(Recording& rec, float clock_ms, std::uint32_t width, std::uint32_t height,
                                            const std::function<Pixels()>& read) {
  const auto due = frames_due(rec.start_ms, clock_ms);
  if (rec.frames_sent >= due) return {};
  if (width != rec.width || height != rec.height) {
    return std::unexpected(fmt::format("the window went from {}x{} to {}x{}", rec.width, rec.height, width, height));
  }
  // Not an error: frames_sent stays behind, and the next accepted frame makes up for it. With 10
  // sent and 13 due, its count is 3.
  if (rec.in_flight->load() >= most_in_flight) return {};
  // Counted before the send, as the encoder job shares this counter and may take the message as
  // soon as it is accepted. A refused send takes the count back.
  rec.in_flight->fetch_add(1);
  FrameMessage message{read(), due - rec.frames_sent};
  const auto count = message.count;
  switch (rec.frames.try_send(message)) {
    case Offer::Accepted: rec.frames_sent += count; return {};
    case Offer::Full: rec.in_flight->fetch_sub(1); return {};
    case Offer::Closed: rec.in_flight->fetch_sub(1); return std::unexpected(std::string("the encoder stopped"));
  }
  return {};
}

std::expected<void, std::string> push_recording_frame(Recording& rec, float clock_ms, std::uint32_t width,
                                                      std::uint32_t height, gfx::Gfx& gfx, const gfx::DrawList& list) {
  // The offscreen rendering runs only when push_frame calls read, that is when a frame is due and
  // there is room for it.
  return push_frame(rec, clock_ms, width, height, [&] { return gfx.render_offscreen(list); });
}

FinishingRecording stop_recording(Recording rec, float clock_ms) {
  const auto due = frames_due_at_stop(rec.start_ms, clock_ms);
  // frames_sent can be ahead of due, since push_frame counts the frame that begins at the current
  // instant; the unsigned subtraction would then wrap.
  const auto tail = rec.frames_sent < due ? due - rec.frames_sent : 0;
  if (rec.frames.close(tail)) rec.frames_sent += tail;
  logger().info("recording stopped: {} frames, {:.1f} s", rec.frames_sent,
                static_cast<double>(rec.frames_sent) / frames_per_second);
  return FinishingRecording{std::move(rec.path), std::move(rec.encoder)};
}

bool finish_recording(FinishingRecording finishing) {
  auto result = finishing.encoder.join();
  // join has two layers: an empty outer result means the thread gave none. It becomes an ordinary
  // error here, so the lines below can look inside it.
  if (!result) result = std::unexpected(std::string("the encoder thread panicked"));
  if (*result) {
    logger().info("video saved: {}", finishing.path.string());
    return true;
  }
  logger().warn("video not saved: {}: {}", finishing.path.string(), result->error());
  return false;
}

}  // namespace zarn_3d::recording
