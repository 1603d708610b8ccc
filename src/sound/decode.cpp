#include "decode.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include <SDL.h>

namespace zarn_3d::sound {

namespace {

struct WavBuffer {
  Uint8* data = nullptr;
  ~WavBuffer() { SDL_FreeWAV(data); }
};

std::uint32_t u32_at(const zarn_client::Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

void put_u32(zarn_client::Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// SDL's reader allocates each chunk's stated length before it reads: a
// hundred-byte file that says its data is 2.6 GB long asks for 2.6 GB. Every
// length is cut to the bytes the file still holds, so a short file reads as
// the samples it has (as when a writer never went back to fill them in).
// SDL also reads a file whose RIFF header is missing (it starts at "WAVE");
// anything else it refuses, and so does this.
std::optional<zarn_client::Bytes> with_lengths_in_the_file(zarn_client::ByteView file) {
  zarn_client::Bytes out(file.begin(), file.end());
  std::size_t first = 0;
  if (out.size() >= 12 && std::memcmp(out.data(), "RIFF", 4) == 0) {
    put_u32(out, 4, std::min<std::uint32_t>(u32_at(out, 4), static_cast<std::uint32_t>(out.size() - 8)));
    first = 12;
  } else if (out.size() >= 4 && std::memcmp(out.data(), "WAVE", 4) == 0) {
    first = 4;
  } else {
    return std::nullopt;
  }
  for (std::size_t at = first; at + 8 <= out.size();) {
    const std::size_t left = out.size() - (at + 8);
    const std::uint32_t length = std::min<std::uint32_t>(u32_at(out, at + 4), static_cast<std::uint32_t>(left));
    put_u32(out, at + 4, length);
    at += 8 + std::size_t{length} + (length & 1);
  }
  return out;
}

}  // namespace

std::expected<DecodedSound, std::string> decode_wav(zarn_client::ByteView file, std::optional<OutputFormat> target) {
  if (file.size() > static_cast<std::size_t>(INT_MAX)) return std::unexpected("the file is too large");
  const auto bounded = with_lengths_in_the_file(file);
  if (!bounded) return std::unexpected("not a WAV file");
  SDL_RWops* rw = SDL_RWFromConstMem(bounded->data(), static_cast<int>(bounded->size()));
  if (!rw) return std::unexpected(std::string(SDL_GetError()));
  SDL_AudioSpec format{};
  WavBuffer wav;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &format, &wav.data, &length)) return std::unexpected(std::string(SDL_GetError()));
  if (format.freq <= 0 || format.channels == 0) return std::unexpected("the file names no sample rate or no channels");

  const int sample_bytes = SDL_AUDIO_BITSIZE(format.format) / 8;
  const std::size_t total_samples = sample_bytes > 0 ? length / static_cast<std::size_t>(sample_bytes) : 0;
  DecodedSound out;
  out.length_ms =
      total_samples == 0 ? 0.0f
                         : static_cast<float>(total_samples) /
                               (static_cast<float>(format.freq) * static_cast<float>(format.channels) / 1000.0f);

  const bool convert = target && target->sample_rate > 0 && target->channels > 0;
  const int rate = convert ? static_cast<int>(target->sample_rate) : format.freq;
  const Uint8 channels = convert ? static_cast<Uint8>(target->channels) : format.channels;
  out.samples.sample_rate = static_cast<std::uint32_t>(rate);
  out.samples.channels = channels;
  const std::size_t frame_bytes = static_cast<std::size_t>(sample_bytes) * format.channels;
  const std::size_t whole = frame_bytes ? length / frame_bytes * frame_bytes : 0;
  if (whole == 0) return out;

  SDL_AudioCVT cvt{};
  const int built = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, channels, rate);
  if (built < 0) return std::unexpected(std::string(SDL_GetError()));
  const long long room = static_cast<long long>(whole) * (cvt.len_mult > 0 ? cvt.len_mult : 1);
  if (room > INT_MAX) return std::unexpected("the file is too large");
  std::vector<Uint8> buffer(static_cast<std::size_t>(room));
  std::memcpy(buffer.data(), wav.data, whole);
  std::size_t converted = whole;
  if (built > 0) {
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(whole);
    if (SDL_ConvertAudio(&cvt) < 0) return std::unexpected(std::string(SDL_GetError()));
    converted = static_cast<std::size_t>(cvt.len_cvt);
  }
  const std::size_t out_frame = sizeof(float) * channels;
  converted = converted / out_frame * out_frame;
  out.samples.data.resize(converted / sizeof(float));
  // Less than one frame of the output's is none, and an empty vector has no
  // storage to copy to.
  if (converted > 0) std::memcpy(out.samples.data.data(), buffer.data(), converted);
  return out;
}

}  // namespace zarn_3d::sound
