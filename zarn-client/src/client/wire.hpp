#pragma once

// The session engine's meeting points with the message builders and the
// decoder: the few bodies the engine sends itself, and where a received
// frame is decoded and handed to its handler.

#include <cstdint>

#include <zarn_client/bytes.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::client::wire {

// C3: leave the server.
inline Bytes quit_body() { return {0x00, 0xF1, 0x02, 0x00}; }
// C3: the ping with the session's tick, little-endian, then four 0xFF.
inline Bytes ping_body(std::uint32_t tick) {
  return {0x00,
          0x0E,
          0x00,
          static_cast<std::uint8_t>(tick),
          static_cast<std::uint8_t>(tick >> 8),
          static_cast<std::uint8_t>(tick >> 16),
          static_cast<std::uint8_t>(tick >> 24),
          0xFF,
          0xFF,
          0xFF,
          0xFF};
}
// C1: face a direction (the in-world keepalive).
inline Bytes turn_body(Direction facing) { return {0x18, static_cast<std::uint8_t>(facing & 7), 0x7A}; }

// C1: ask for the level of a pet or raven item (kind 0 raven, 1 pet; place 0
// the inventory, 1 the warehouse list).
inline Bytes pet_info_body(std::uint8_t kind, std::uint8_t place, std::uint8_t slot) {
  return {0xA9, kind, place, slot};
}

}  // namespace zarn_client::client::wire
