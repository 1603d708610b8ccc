#pragma once

// Writer of the WAV files the sound tests read: PCM at 8 or 16 bits, or
// 32-bit float, any rate and channel count.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <zarn_client/bytes.hpp>

namespace zarn_3d::test {

struct WavFormat {
  std::uint32_t rate = 22050;
  std::uint16_t channels = 1;
  std::uint16_t bits = 16;  // 8 and 16 are PCM, 32 is float
};

namespace wav_detail {
inline void put_u16(zarn_client::Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_u32(zarn_client::Bytes& b, std::uint32_t v) {
  put_u16(b, v & 0xffff);
  put_u16(b, v >> 16);
}
// g++ 12 inlines the insert and warns wrongly on its reallocating path: it
// takes the copy of the elements after end() (there are none) for an access
// past the new buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
inline void put_tag(zarn_client::Bytes& b, std::string_view tag) { b.insert(b.end(), tag.begin(), tag.end()); }
#pragma GCC diagnostic pop
}  // namespace wav_detail

// samples: interleaved, -1..1, one value per channel per frame.
inline zarn_client::Bytes write_wav(WavFormat f, const std::vector<float>& samples) {
  using namespace wav_detail;
  zarn_client::Bytes data;
  for (float s : samples) {
    if (f.bits == 8) {
      data.push_back(static_cast<std::uint8_t>(128 + static_cast<int>(s * 127)));
    } else if (f.bits == 16) {
      put_u16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)));
    } else {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &s, 4);
      put_u32(data, bits);
    }
  }
  const std::uint16_t block = static_cast<std::uint16_t>(f.channels * f.bits / 8);
  zarn_client::Bytes file;
  put_tag(file, "RIFF");
  put_u32(file, static_cast<std::uint32_t>(36 + data.size()));
  put_tag(file, "WAVEfmt ");
  put_u32(file, 16);
  put_u16(file, f.bits == 32 ? 3 : 1);
  put_u16(file, f.channels);
  put_u32(file, f.rate);
  put_u32(file, f.rate * block);
  put_u16(file, block);
  put_u16(file, f.bits);
  put_tag(file, "data");
  put_u32(file, static_cast<std::uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// frames x channels samples of one value: a sound of a known length.
inline zarn_client::Bytes wav_of_frames(WavFormat f, std::size_t frames, float value = 0.25f) {
  return write_wav(f, std::vector<float>(frames * f.channels, value));
}

}  // namespace zarn_3d::test
