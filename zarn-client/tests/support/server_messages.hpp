#pragma once

// The server's writer of the messages the client reads: the body a server
// puts in a frame for each ServerMessage, so that the client's decoder gives
// that message back. Fields the decoder works out from others (a capped kind,
// a bar, a master flag, the pieces of an appearance code) are written from
// their sources; a record whose derived fields disagree with those sources
// cannot come back unchanged.

#include <cstddef>
#include <string_view>

#include <zarn_client/bytes.hpp>
#include <zarn_client/net/frame.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

#include <support/server_codec.hpp>

namespace support {

// One server body: C1/C2 start with the opcode, C3/C4 with the counter byte
// (written as 0) and then the opcode.
struct ServerBody {
  FrameKind kind = FrameKind::C1;
  Bytes body;
};

ServerBody encode_message(const zarn_client::proto::msg::ServerMessage& message);

// The whole frame of `message` as the server sends it.
Bytes message_frame(const ServerCodec& codec, const zarn_client::proto::msg::ServerMessage& message);

// The seven item bytes whose decoded gear piece is `piece` (the level must be
// one the appearance code can carry).
zarn_client::WireItem gear_change_wire(const zarn_client::proto::msg::GearChange& piece);

// A player list entry of seen_player_size bytes.
Bytes seen_player_entry(const zarn_client::proto::msg::SeenPlayer& player);

// The name of the message kind at a variant index, to label a test's cases
// by index; "" past the last.
std::string_view message_name(std::size_t index);

}  // namespace support
