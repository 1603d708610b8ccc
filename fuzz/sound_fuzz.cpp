// The sound effects' reader on hostile files: the input is a WAV file. It is
// decoded in its own format and into the output's (as a device would ask),
// and the samples must be what the decoder says it made.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "sound/decode.hpp"

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d::sound;
  zarn_fuzz::quiet();
  const zarn_client::ByteView file(data, size);
  for (const auto target : {std::optional<OutputFormat>{}, std::optional<OutputFormat>{{48000, 2}},
                            std::optional<OutputFormat>{{11025, 1}}}) {
    auto decoded = decode_wav(file, target);
    if (!decoded) continue;
    const auto& s = decoded->samples;
    zarn_fuzz::check(std::isfinite(decoded->length_ms) && decoded->length_ms >= 0);
    if (target) zarn_fuzz::check(s.sample_rate == target->sample_rate && s.channels == target->channels);
    if (s.channels != 0) zarn_fuzz::check(s.data.size() % s.channels == 0);
  }
  return 0;
}
