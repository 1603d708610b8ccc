#pragma once

// The sound manager: effects by 16-bit id, one music track at a time, the
// player's switches and volume, the focus mute, and what was heard. Main
// thread only; the audio device pulls samples on its own thread.
//
// The header names no audio library. The manager talks to an `Output` (the
// real one wraps SDL_mixer; tests hand in a fake), so code that only asks
// for sounds does not see SDL, and the manager's rules are tested without a
// sound card.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/core/creatures/monster/table.hpp>

namespace zarn_3d::sound {

struct SoundFile {
  std::uint16_t id = 0;
  std::string_view path;
};

// The built-in effects, sorted by id. Registrations use the ids it leaves free.
extern const std::array<SoundFile, 162> SOUND_FILES;

// The ids a map registers for itself, forgotten at every map load.
inline constexpr std::uint16_t first_map_sound = 160;
inline constexpr std::uint16_t last_map_sound = 449;

// `heard` stops growing here.
inline constexpr std::size_t heard_capacity = 4096;

// One effect decoded whole: interleaved f32 samples. With an output the
// samples are already in its rate and channel count, so every player shares
// the one buffer.
struct Samples {
  std::vector<float> data;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
};
using SharedSamples = std::shared_ptr<const Samples>;

// ---------------------------------------------------------------------------
// Sample blocks from the audio thread to a video recording: an unbounded
// channel with one sender. The receiver gets every block sent before the
// sender went, then nothing. Sending takes no lock and never waits for the
// receiver; a block sent after the receiver went is dropped. A block that
// cannot be handed over (the memory ran out) ends the stream there: the
// receiver gets the blocks before it, then nothing, and lost() says so;
// the sender's later blocks are dropped.

using SampleBlock = std::vector<float>;

namespace detail {
struct SampleQueue;
}

class SampleSender {
 public:
  explicit SampleSender(std::shared_ptr<detail::SampleQueue> queue);
  SampleSender(SampleSender&&) noexcept = default;
  SampleSender& operator=(SampleSender&& other) noexcept;
  ~SampleSender();

  void send(SampleBlock block);

 private:
  void close();
  std::shared_ptr<detail::SampleQueue> queue_;
};

class SampleReceiver {
 public:
  explicit SampleReceiver(std::shared_ptr<detail::SampleQueue> queue);
  SampleReceiver(SampleReceiver&&) noexcept = default;
  SampleReceiver& operator=(SampleReceiver&& other) noexcept;
  ~SampleReceiver();

  // Waits for the next block; nothing once the sender is gone and every
  // block was taken.
  std::optional<SampleBlock> receive();
  // As receive, but gives up after the wait (nothing then, closed() false).
  std::optional<SampleBlock> receive_for(std::chrono::milliseconds wait);
  std::optional<SampleBlock> try_receive();
  // The stream is over (its sender gone, or a block lost) and every block
  // was taken.
  bool closed() const;
  // A block could not be handed over: the stream ended early.
  bool lost() const;

 private:
  void close();
  std::optional<SampleBlock> next();
  std::shared_ptr<detail::SampleQueue> queue_;
  std::uint64_t taken_ = 0;
  bool ended_ = false;  // the end was taken
};

std::pair<SampleSender, SampleReceiver> sample_channel();

namespace detail {
// For tests: while one lives, every sample channel's queue is refused the
// memory it asks for, as when the memory has run out. A queue takes in
// blocks while the memory it already holds lasts, then refuses one; a
// channel made meanwhile is lost before its first block.
class RefusedSampleMemory {
 public:
  RefusedSampleMemory();
  ~RefusedSampleMemory();
  RefusedSampleMemory(const RefusedSampleMemory&) = delete;
  RefusedSampleMemory& operator=(const RefusedSampleMemory&) = delete;
};
}  // namespace detail

// Shared by the main thread, which installs and drops the sender under the
// lock, and the audio thread, which only tries the lock and reads `active`.
struct CaptureState {
  std::mutex lock;
  std::optional<SampleSender> sender;
  std::atomic<bool> active{false};
};

// Sits between the mixer and the device on the audio thread: sees every
// mixed sample, collects blocks while a capture is active and hands whole
// blocks to the sender. It never waits for the lock: while the main thread
// holds it the block grows and goes after a later sample.
class CaptureTap {
 public:
  static constexpr std::size_t block_samples = 1024;

  explicit CaptureTap(std::shared_ptr<CaptureState> state);
  void feed(std::span<const float> samples);
  std::size_t pending() const { return block_.size(); }

 private:
  std::shared_ptr<CaptureState> state_;
  SampleBlock block_;
};

// ---------------------------------------------------------------------------
// The output seam.

// A playback queue with its own volume. Dropping a player stops it.
class Player {
 public:
  virtual ~Player() = default;
  virtual void set_volume(float volume) = 0;
  // Sounds still queued: 0 once it has played out or was stopped.
  virtual std::size_t queued() const = 0;
  virtual void stop() = 0;
};

struct OutputFormat {
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  friend bool operator==(const OutputFormat&, const OutputFormat&) = default;
};

class Output {
 public:
  virtual ~Output() = default;
  // Effects are decoded to this rate and channel count.
  virtual OutputFormat format() const = 0;
  // A player with the samples queued once, or without end when looped.
  virtual std::unique_ptr<Player> play_effect(SharedSamples samples, bool looped, float volume) = 0;
  // A player streaming the file (format by content) at full volume, or the
  // decoder's error text.
  virtual std::expected<std::unique_ptr<Player>, std::string> play_music(data::Bytes file) = 0;
  virtual CaptureState& capture() = 0;
};

// The default device through SDL_mixer, f32 samples, with the capture tap
// after the mix. Only one is open at a time in a process.
std::expected<std::unique_ptr<Output>, std::string> open_default_output();

// ---------------------------------------------------------------------------

enum class MusicState : std::uint8_t { NoTrack, Silent, Playing };

// What a video recording reads: the blocks and the device's format.
struct Capture {
  SampleReceiver receiver;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
};

class Sound final : public monster::table::SoundRegistry {
 public:
  // Without an output: effects are still read, decoded, timed and heard.
  static Sound create(data::SharedSource data);
  // create, then the default audio device; without one the manager stays
  // silent and logs WARN "no sound output: {}".
  static Sound open(data::SharedSource data);
  // create around the given output (tests pass a fake).
  static Sound with_output(data::SharedSource data, std::unique_ptr<Output> output);

  Sound(Sound&&) noexcept;
  Sound& operator=(Sound&&) noexcept;
  ~Sound() override;

  // At most one sounding copy per id: a request while the id's copy still
  // sounds (or loops) is dropped.
  void play_effect(std::uint16_t id, bool looped);
  void stop(std::uint16_t id);
  void stop_effects();
  // The first path registered for an id stays (built-in ids included).
  void register_sound(std::uint16_t id, std::string_view path) override;
  // stop, then the id is unknown and its decoded sound dropped; its name
  // stays for heard_text.
  void forget(std::uint16_t id);
  // forget for first_map_sound..last_map_sound.
  void forget_map_sounds();

  // Makes the path the current track; the same path again does nothing,
  // also when it could not be played.
  void play_music(std::string_view path);
  void stop_track(std::string_view path);
  void stop_music();

  // Once per frame with the game clock in milliseconds: ends finished
  // effects and starts an ended track again.
  void update(float clock_ms);

  // Volume and focus act on effects only; music plays at full volume.
  void set_volume(std::uint8_t level);
  void set_effects(bool on);
  void set_music(bool on);
  void set_focus(bool focused);
  void apply_volume();

  // Nothing without an output.
  std::optional<Capture> start_capture();
  void stop_capture();

  bool has_output() const;
  // "{name} ×{count}, ..." in the order first heard.
  std::string heard_text() const;

  // Read-only views for tests and diagnostics.
  float volume() const;
  bool is_playing(std::uint16_t id) const;
  std::size_t playing_count() const;
  // The id's path if it can be played now.
  std::optional<std::string> path(std::uint16_t id) const;
  MusicState music_state() const;
  // Meaningful while music_state() is not NoTrack.
  std::string music_path() const;
  std::size_t heard_count() const;

  struct Impl;

 private:
  explicit Sound(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zarn_3d::sound
