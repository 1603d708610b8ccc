#pragma once

// The headless run (--screenshot): the same application as a windowed run,
// driven without a window for a set time while a script of clicks, typed
// lines, whispers and key presses plays, then what the screen shows written
// to a picture file (by its extension: PNG, JPEG, TGA or BMP), with
// numbered copies along the way when asked.
//
// Time runs in fixed 20 ms steps, or by the wall clock when both account
// and password are given (a real login needs real time); the wall clock is
// handed in so tests never wait on it.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/app/application.hpp>
#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/app/application/frame_input.hpp>
#include <zarn_3d/core/config/start.hpp>

namespace zarn_3d::headless {

inline constexpr std::string_view log_target = "zarn_3d::headless";
inline constexpr float step_seconds = 0.02f;

// A monotonic clock and a sleep; the run by the wall clock reads nothing else.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::chrono::nanoseconds now() = 0;
  virtual void sleep_for(std::chrono::milliseconds span) = 0;
};

// The platform's steady clock and sleep.
WallClock& system_clock();

// The scripted input: which click, line or press a frame at time t gets.
// Clicks and presses start at most one a frame, each the first in list
// order that is due; a line becomes prepared frames (3 for a typed line, 7
// for a whisper, 1 for bare keys) that go before any press.
class Script {
 public:
  explicit Script(const start::HeadlessOptions& options);

  // Sets this frame's scripted part of the input for time t (seconds):
  // pointer and buttons, typed text, keys and Shift.
  void prepare(FrameInput& input, float t);

  std::size_t prepared_frames() const { return queue_.size(); }

 private:
  struct Prepared {
    std::string text;
    std::vector<UiKey> keys;
  };
  std::vector<args::ClickAt> clicks_;
  std::vector<args::ClickAt> points_;
  std::vector<args::LineAt> lines_;
  std::vector<args::KeyAt> presses_;
  std::vector<Prepared> queue_;  // first in, first out
  float release_at_ = 0;
};

// The game time of a frame in fixed steps, seconds (in float arithmetic, so
// --after 10 runs 501 frames).
inline float fixed_step_time(std::uint32_t frames) { return static_cast<float>(frames) * step_seconds; }
// Whether the frame at t writes the next numbered copy: its time has come
// and the picture is not yet due.
inline bool copy_due(std::uint32_t copies, float every, float t, float after) {
  return static_cast<float>(copies + 1) * every <= t && t < after;
}

// "{stem}-{number:03}.{extension}" beside the path; "png" without one.
std::filesystem::path copy_path(const std::filesystem::path& path, std::uint32_t number);

struct HeadlessServices {
  app::AppServices app;
  WallClock* clock = nullptr;                    // none: system_clock()
  std::function<void(std::string_view)> print;  // standard output when empty
};

// The whole run; an error text for main to print ("{path}: {cause}" when a
// picture cannot be written, the renderer's text without a GPU).
std::expected<void, std::string> run_headless(data::SharedSource data, start::StartOptions options,
                                              start::HeadlessOptions headless, HeadlessServices services);

}  // namespace zarn_3d::headless
