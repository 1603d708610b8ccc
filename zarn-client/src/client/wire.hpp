#pragma once

// The session engine's meeting points with the message builders and the
// decoder: the few bodies the engine sends itself, and where a received
// frame is decoded and handed to its handler.

#include <cstdint>

#include <zarn_client/bytes.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::client::wire {

// C3: leave the server.
inline Bytes quit_body() { return proto::msg::quit(); }
// C3: the ping with the session's tick.
inline Bytes ping_body(std::uint32_t tick) { return proto::msg::ping(tick); }
// C1: face a direction (the in-world keepalive).
inline Bytes turn_body(Direction facing) { return proto::msg::turn(facing); }
// C1: ask for the level of a pet or raven item (kind 0 raven, 1 pet; place 0
// the inventory, 1 the warehouse list).
inline Bytes pet_info_body(std::uint8_t kind, std::uint8_t place, std::uint8_t slot) {
  return proto::msg::pet_info_request(kind, place, slot);
}

}  // namespace zarn_client::client::wire
