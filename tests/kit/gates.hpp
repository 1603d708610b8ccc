#pragma once

// The writer of "Data\Gate.bmd": 9-byte records (flag, map, x1, y1, x2, y2,
// target as 16 bits little-endian, level), scrambled with the 3-byte XOR
// from the file's first byte. Header-only, free of the test framework.

#include <cstdint>
#include <span>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/map/gates.hpp>

namespace zarn_3d::test {

inline zarn_client::Bytes gate_file(std::span<const gates::Gate> gates) {
  zarn_client::Bytes out;
  for (const gates::Gate& g : gates) {
    // g++ 12 inlines the insert and warns wrongly on its reallocating path: it
    // takes the copy of the elements after end() (there are none) for an access
    // past the new buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
    out.insert(out.end(), {g.flag, g.map, g.x1, g.y1, g.x2, g.y2, static_cast<std::uint8_t>(g.target & 0xff),
                           static_cast<std::uint8_t>(g.target >> 8), g.level});
#pragma GCC diagnostic pop
  }
  data::scramble_xor3(out);
  return out;
}

}  // namespace zarn_3d::test
