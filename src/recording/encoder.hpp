#pragma once

// The recording's worker threads: the encoder thread, the sound writer and
// the reader of the encoder's error output.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <zarn_client/log.hpp>

#include <zarn_3d/recording/recording.hpp>
#include <zarn_3d/recording/process.hpp>

namespace zarn_3d::recording {

inline spdlog::logger& logger() { return zarn_client::log::get(log_target); }

using SoundResult = std::expected<std::uint64_t, std::string>;
using SoundTask = worker::Task<SoundResult>;

struct SoundJob {
  std::filesystem::path part;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  // The thread "recording sound", handed over once the start has tried it
  // (nothing when it could not be started).
  std::future<std::optional<SoundTask>> thread;
};

struct EncoderJob {
  process::Child child;
  FrameReceiver frames;
  std::shared_ptr<std::atomic<std::uint32_t>> in_flight;
  std::filesystem::path encoder;  // the program, for the joining run
  std::filesystem::path path;     // the final file
  std::optional<SoundJob> sound;
  worker::Starter starter;
};

// The thread "recording".
EncoderResult run_encoder(EncoderJob job);
// The thread "recording sound": the sample count written.
SoundResult write_sound(sound::SampleReceiver receiver, const std::filesystem::path& file);
// Reads the encoder's error output to its end.
std::string read_encoder_errors(Fd err);

}  // namespace zarn_3d::recording
