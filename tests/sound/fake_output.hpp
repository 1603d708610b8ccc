/*
 * Stands in for an audio device behind sound::Output: each play call that succeeds records a
 * FakePlayer in a shared FakeLog and returns a Handle that writes volume changes, stops and its
 * own destruction into that same record. The test holds the log and the caller owns the handle, so
 * a record can still be read after its handle is gone. Control also runs the other way: a test
 * that sets queued to 0 makes the handle report an empty queue.
 */
#pragma once

// An output that plays nothing and remembers every player it made, so tests
// see volumes, stops and what was queued, and can let a player run dry.

#include <memory>
#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/sound/sound.hpp>

namespace zarn_3d::test {

struct FakePlayer {
  bool music = false;
  bool looped = false;
  float volume = -1;  // -1: never set
  // Starts at 1 so a new player counts as still sounding; only a stop, the handle's destructor or
  // a test brings it to 0.
  std::size_t queued = 1;
  bool stopped = false;
  bool dropped = false;
  sound::SharedSamples samples;
  zarn_client::Bytes file;
};

struct FakeLog {
  std::vector<std::shared_ptr<FakePlayer>> effects;
  std::vector<std::shared_ptr<FakePlayer>> music;
};

class FakeOutput final : public sound::Output {
 public:
  static constexpr sound::OutputFormat fake_format{44100, 2};

  explicit FakeOutput(std::shared_ptr<FakeLog> log) : log_(std::move(log)) {}

  sound::OutputFormat format() const override { return fake_format; }

  std::unique_ptr<sound::Player> play_effect(sound::SharedSamples samples, bool looped, float volume) override {
    auto p = std::make_shared<FakePlayer>();
    p->looped = looped;
    p->volume = volume;
    p->samples = std::move(samples);
    log_->effects.push_back(p);
    return std::make_unique<Handle>(p);
  }

  // Files starting with "bad" do not decode.
  std::expected<std::unique_ptr<sound::Player>, std::string> play_music(zarn_client::Bytes file) override {
    if (file.size() >= 3 && std::string(file.begin(), file.begin() + 3) == "bad") {
      return std::unexpected("no decoder for this stream");
    }
    auto p = std::make_shared<FakePlayer>();
    p->music = true;
    p->file = std::move(file);
    log_->music.push_back(p);
    return std::make_unique<Handle>(p);
  }

  sound::CaptureState& capture() override { return *capture_; }
  std::shared_ptr<sound::CaptureState> capture_state() const { return capture_; }

 private:
  struct Handle final : sound::Player {
    explicit Handle(std::shared_ptr<FakePlayer> p) : p(std::move(p)) {}
    // Sets dropped but not stopped, so a test can tell a player that was let go from one that was
    // stopped first.
    ~Handle() override {
      p->dropped = true;
      p->queued = 0;
    }
    void set_volume(float volume) override { p->volume = volume; }
    std::size_t queued() const override { return p->queued; }
    void stop() override {
      p->stopped = true;
      p->queued = 0;
    }
    std::shared_ptr<FakePlayer> p;
  };

  std::shared_ptr<FakeLog> log_;
  std::shared_ptr<sound::CaptureState> capture_ = std::make_shared<sound::CaptureState>();
};

}  // namespace zarn_3d::test
