#pragma once

// Video recording through the ffmpeg program. Frames go to the encoder at
// 25 a second of game time as raw RGBA on its standard input; the mixed
// sound is captured to a raw f32 file meanwhile; stopping hands everything
// to the thread "recording", which finishes the video and joins picture
// and sound with a second ffmpeg run while the game goes on.
//
//   auto rec = recording::start_recording(recording::recording_path(folder), w, h, clock, sound.start_capture());
//   ... each frame: if (auto r = recording::push_recording_frame(*rec, clock, w, h, gfx, list); !r) stop;
//   sound.stop_capture();
//   auto finishing = recording::stop_recording(std::move(*rec), clock);
//   ... once finishing.encoder.finished(): recording::finish_recording(std::move(finishing));
//
// The main thread never waits on the encoder: a frame is read back only
// when one is due and fewer than 8 are on their way, and a frame skipped is
// made up by repeating the next one, so the video keeps game-time length.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/gfx.hpp>
#include <zarn_3d/gfx/render/screenshot.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_3d/core/online/worker.hpp>

namespace zarn_3d::recording {

inline constexpr std::string_view log_target = "zarn_3d::recording";
inline constexpr std::uint32_t frames_per_second = 25;
inline constexpr float frame_ms = 40;
// Frames read back and not yet taken by the encoder; also the frame
// channel's room.
inline constexpr std::uint32_t most_in_flight = 8;

using Pixels = std::vector<std::uint8_t>;

// `count` times the picture; without pixels, the last picture again.
struct FrameMessage {
  std::optional<Pixels> pixels;
  std::uint64_t count = 0;
};

// The sender has gone: repeat the last picture `count` times more, then end.
struct FrameEnd {
  std::uint64_t count = 0;
};

namespace detail {
struct FrameQueue {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<FrameMessage> messages;
  std::size_t capacity = 0;
  std::optional<FrameEnd> end;
  bool receiver_gone = false;
};
}  // namespace detail

enum class Offer { Accepted, Full, Closed };

// The main thread's end of the frame channel. It never waits.
class FrameSender {
 public:
  FrameSender() = default;
  explicit FrameSender(std::shared_ptr<detail::FrameQueue> queue) : queue_(std::move(queue)) {}
  FrameSender(FrameSender&&) noexcept = default;
  FrameSender& operator=(FrameSender&& other) noexcept;
  ~FrameSender();

  // The message is taken only when accepted.
  Offer try_send(FrameMessage& message);
  // Ends the channel, handing over the last repeat count with its end;
  // false (and nothing handed over) when the receiver is gone.
  bool close(std::uint64_t tail);

 private:
  std::shared_ptr<detail::FrameQueue> queue_;
};

// The encoder thread's end.
class FrameReceiver {
 public:
  explicit FrameReceiver(std::shared_ptr<detail::FrameQueue> queue) : queue_(std::move(queue)) {}
  FrameReceiver(FrameReceiver&&) noexcept = default;
  FrameReceiver& operator=(FrameReceiver&&) = delete;
  ~FrameReceiver();

  // Waits for the next message; the end once the sender has gone and every
  // message was taken.
  std::variant<FrameMessage, FrameEnd> receive();

 private:
  std::shared_ptr<detail::FrameQueue> queue_;
};

std::pair<FrameSender, FrameReceiver> frame_channel(std::size_t capacity = most_in_flight);

// The thread "recording": success, or why the video was not saved.
using EncoderResult = std::expected<void, std::string>;
using Encoder = worker::Task<EncoderResult>;

struct Recording {
  FrameSender frames;
  std::filesystem::path path;
  Encoder encoder;
  std::shared_ptr<std::atomic<std::uint32_t>> in_flight = std::make_shared<std::atomic<std::uint32_t>>(0);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t frames_sent = 0;
  float start_ms = 0;
};

// A stopped recording whose encoder thread is still at work.
struct FinishingRecording {
  std::filesystem::path path;
  Encoder encoder;
};

// Where the encoder program is looked for: each folder of PATH in order,
// then the fixed folders; the first where "ffmpeg" is a file wins.
struct EncoderSearch {
  std::optional<std::string> path;
  std::vector<std::filesystem::path> fixed{"/opt/homebrew/bin", "/usr/local/bin"};

  // PATH of this process.
  static EncoderSearch from_process();
};
std::optional<std::filesystem::path> find_encoder(const EncoderSearch& search);

// The final file's parts while sound is recorded: "x.mp4" gives
// "x.part.video.mp4" and "x.part.audio.f32".
std::filesystem::path video_part(const std::filesystem::path& path);
std::filesystem::path sound_part(const std::filesystem::path& path);

// "vid-skyloom-{:04}-{:02}-{:02}-{:02}-{:02}-{:02}.mp4" in the folder (an
// empty folder: the working directory); when taken, "{name}-{n}.mp4" with
// the first free n from 1.
std::filesystem::path recording_path(const std::filesystem::path& folder, const screenshot::LocalTime& time);
std::filesystem::path recording_path(const std::filesystem::path& folder);

// The two ffmpeg runs' arguments.
std::vector<std::string> recording_args(std::uint32_t width, std::uint32_t height, const std::filesystem::path& output);
std::vector<std::string> joining_args(const std::filesystem::path& video, std::uint32_t sample_rate,
                                      std::uint16_t channels, const std::filesystem::path& sound,
                                      const std::filesystem::path& output);

// Starts the encoder writing `path` (its video part with a capture, whose
// receiver it takes) for pictures of width x height.
std::expected<Recording, std::string> start_recording(const std::filesystem::path& path, std::uint32_t width,
                                                      std::uint32_t height, float start_ms,
                                                      std::optional<sound::Capture> capture,
                                                      const EncoderSearch& search = EncoderSearch::from_process(),
                                                      const worker::Starter& starter = worker::system_starter());

// Offers this frame (width x height: the draw list's viewport) at the game
// clock; the picture is read back off screen only when it is taken. An
// error means the recording has ended: stop and finish it.
std::expected<void, std::string> push_recording_frame(Recording& rec, float clock_ms, std::uint32_t width,
                                                      std::uint32_t height, gfx::Gfx& gfx, const gfx::DrawList& list);
// The same rule with the picture from `read` (RGBA rows, top first).
std::expected<void, std::string> push_frame(Recording& rec, float clock_ms, std::uint32_t width, std::uint32_t height,
                                            const std::function<Pixels()>& read);

// Frames that should exist by the clock, the first at the start; and by a
// stop at the clock.
std::uint64_t frames_due(float start_ms, float clock_ms);
std::uint64_t frames_due_at_stop(float start_ms, float clock_ms);

// Ends the frame channel with the repeats the stop still owes (so the
// video lasts as long as the game time recorded) and never waits.
FinishingRecording stop_recording(Recording rec, float clock_ms);

// Waits for the encoder thread and logs the outcome; true when saved.
bool finish_recording(FinishingRecording finishing);

}  // namespace zarn_3d::recording
