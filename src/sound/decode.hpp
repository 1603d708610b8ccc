#pragma once

// Effects are WAV files, decoded whole with SDL's WAV reader, which works on
// memory and needs no audio device: a silent run decodes and times them too.

#include <expected>
#include <optional>
#include <string>

#include <zarn_3d/sound/sound.hpp>

namespace zarn_3d::sound {

struct DecodedSound {
  Samples samples;
  float length_ms = 0;  // from the file's own samples, the same with or without an output
};

// To f32 in the target's rate and channels, or in the file's own without one.
std::expected<DecodedSound, std::string> decode_wav(zarn_client::ByteView file, std::optional<OutputFormat> target);

}  // namespace zarn_3d::sound
