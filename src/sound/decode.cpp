#include "sound/decode.hpp"

#include <climits>
#include <cstring>
#include <memory>

#include <SDL.h>

namespace zarn_3d::sound {

namespace {

struct WavBuffer {
  Uint8* data = nullptr;
  ~WavBuffer() { SDL_FreeWAV(data); }
};

}  // namespace

std::expected<DecodedSound, std::string> decode_wav(zarn_client::ByteView file, std::optional<OutputFormat> target) {
  if (file.size() > static_cast<std::size_t>(INT_MAX)) return std::unexpected("the file is too large");
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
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
  std::memcpy(out.samples.data.data(), buffer.data(), converted);
  return out;
}

}  // namespace zarn_3d::sound
