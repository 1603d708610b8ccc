/*
 * Feeds recorded frames to an ffmpeg process, writes the captured sound to its own file and
 * finally joins the two into the finished video. The sound file is written apart from the picture,
 * and its thread is joined only after the video part is done. A failed video ends the job with an
 * error, whereas failed sound costs only the sound: the silent video is then put in place of the
 * joined one.
 */
#include "encoder.hpp"

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <system_error>

#include <pthread.h>

#include <fmt/format.h>

#include <zarn_client/unicode.hpp>

namespace zarn_3d::recording {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t most_error_text = 64 * 1024;

std::string os_error(int code) { return std::generic_category().message(code); }

std::expected<void, std::string> write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const auto n = ::write(fd, data, size);
    // A signal that interrupts the call has written nothing, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(os_error(errno));
    // A pipe may take only part of the data: if 4 of 10 bytes go through, the loop goes on with
    // the remaining 6.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

// A write into a pipe whose reader has gone fails with EPIPE instead of
// ending the process; the signal is asked for by this thread only.
void block_pipe_signal() {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
}

void remove_quietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

std::string trimmed(std::string_view text) { return std::string(zarn_client::unicode::trim(text)); }

// Steps 1 to 3: the frames into the encoder, then its end.
EncoderResult encode_video(EncoderJob& job) {
  if (!job.child.in) return std::unexpected(std::string("no pipe to ffmpeg"));
  std::optional<worker::Task<std::string>> errors;
  if (job.child.err) {
    // The error output is read on its own task while frames are written; otherwise ffmpeg could
    // block on a full error pipe and stop taking frames.
    auto started = worker::Task<std::string>::start(
        "", [err = std::move(job.child.err)]() mutable { return read_encoder_errors(std::move(err)); }, job.starter);
    if (started) errors = std::move(*started);
  }

  std::optional<std::string> write_error;
  {
    FrameReceiver frames = std::move(job.frames);
    std::optional<Pixels> last;
    auto write = [&](std::uint64_t count) {
      // Writes the latest picture as often as the count asks, so a message without pixels repeats
      // the one before. Until a first picture has come, nothing is written.
      for (std::uint64_t i = 0; last && i < count; ++i) {
        if (auto ok = write_all(job.child.in.get(), last->data(), last->size()); !ok) {
          write_error = fmt::format("writing to ffmpeg: {}", ok.error());
          return false;
        }
      }
      return true;
    };
    for (;;) {
      auto message = frames.receive();
      if (auto* end = std::get_if<FrameEnd>(&message)) {
        // The end carries a count too, which holds the last picture for that many more frames.
        write(end->count);
        break;
      }
      auto& frame = std::get<FrameMessage>(message);
      if (frame.pixels) {
        // Counted down as soon as the picture leaves the queue, before it is written, and only for
        // messages that carry one.
        job.in_flight->fetch_sub(1);
        last = std::move(frame.pixels);
      }
      if (!write(frame.count)) break;
    }
    // Leaving here drops the receiver, so a feeding main thread learns at
    // once that the encoder has stopped.
  }

  // Closing the pipe tells ffmpeg that no more frames follow. It has to come before the wait, or
  // each side would wait for the other.
  job.child.in.reset();
  auto status = job.child.wait();
  std::string error_text;
  if (errors) error_text = errors->join().value_or("");
  if (!status) return std::unexpected(fmt::format("ffmpeg: {}", status.error()));
  // Looked at before the write error, because a broken pipe often just follows from ffmpeg
  // stopping, and its own text says why.
  if (!status->success()) {
    return std::unexpected(fmt::format("ffmpeg {}: {}", process::to_string(*status), trimmed(error_text)));
  }
  if (write_error) return std::unexpected(*write_error);
  return {};
}

// Why the sound cannot be added, or nothing once it was.
std::optional<std::string> add_sound(const EncoderJob& job, SoundJob& sound, std::optional<SoundTask> thread) {
  if (!thread) return "no sound thread";
  auto written = thread->join();
  if (!written) return "the sound thread panicked";
  if (!*written) return written->error();
  // A track without samples is given up here, before ffmpeg is started to join it.
  if (**written == 0) return "no sound was played";
  const auto video = video_part(job.path);
  auto joined = process::run(job.encoder, joining_args(video, sound.sample_rate, sound.channels, sound.part, job.path));
  if (!joined) return fmt::format("{}: {}", job.encoder.string(), joined.error());
  if (!joined->status.success()) {
    return fmt::format("ffmpeg {}: {}", process::to_string(joined->status), trimmed(joined->err));
  }
  // The parts go only after the joining succeeded; on the earlier returns the caller still needs
  // the video part.
  remove_quietly(video);
  remove_quietly(sound.part);
  return std::nullopt;
}

}  // namespace

std::string read_encoder_errors(Fd err) { return process::read_all(err.get(), most_error_text); }

SoundResult write_sound(sound::SampleReceiver receiver, const fs::path& file) {
  auto failure = [&](int code) { return std::unexpected(fmt::format("{}: {}", file.string(), os_error(code))); };
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return failure(errno);
  std::setvbuf(out, nullptr, _IOFBF, 8192);
  std::uint64_t samples = 0;
  std::vector<std::uint8_t> bytes;
  while (auto block = receiver.receive()) {
    bytes.resize(block->size() * 4);
    for (std::size_t i = 0; i < block->size(); ++i) {
      const auto bits = std::bit_cast<std::uint32_t>((*block)[i]);
      // Stores each sample as four bytes, lowest first, whatever the machine's own order: 1.0 has
      // the bits 0x3F800000 and becomes 00 00 80 3F.
      for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
      // Kept before closing, since the close may overwrite errno.
      const int code = errno;
      std::fclose(out);
      return failure(code);
    }
    samples += block->size();
  }
  if (receiver.lost()) {
    // The track would have a hole and run out of step with the picture.
    std::fclose(out);
    return std::unexpected(std::string("the sound capture ran out of memory"));
  }
  // Buffered bytes can fail as late as this, so both the flush and the close are checked before
  // the count is returned as success.
  if (std::fflush(out) != 0) {
    const int code = errno;
    std::fclose(out);
    return failure(code);
  }
  if (std::fclose(out) != 0) return failure(errno);
  return samples;
}

EncoderResult run_encoder(EncoderJob job) {
  // Must run before the first write to ffmpeg, on the same thread that does the writing.
  block_pipe_signal();
  auto video = encode_video(job);
  if (!job.sound) return video;

  auto& sound = *job.sound;
  auto thread = sound.thread.get();
  if (!video) {
    // Waits for the sound thread first, so that it is no longer writing the file when that is
    // removed.
    if (thread) thread->join();
    remove_quietly(sound.part);
    return video;
  }
  auto reason = add_sound(job, sound, std::move(thread));
  if (!reason) return {};

  logger().warn("video saved without sound: {}", *reason);
  std::error_code ec;
  // Without sound, the video part becomes the final file under the requested path; only a failure
  // of this rename turns the missing sound into an error.
  fs::rename(video_part(job.path), job.path, ec);
  remove_quietly(sound.part);
  if (ec) return std::unexpected(fmt::format("{}: {}", job.path.string(), ec.message()));
  return {};
}

}  // namespace zarn_3d::recording
