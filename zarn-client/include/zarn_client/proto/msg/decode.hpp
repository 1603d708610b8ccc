#pragma once

// The server message decoder: one received frame in, one ServerMessage out.
// It keeps no state, never fails and never reads past the body: a body it
// cannot place, or one too short for its kind, becomes NotUnderstood with the
// frame kind and the opcode (0 when the body has none). Lists take as many
// entries as the count announces and the body wholly holds.

#include <zarn_client/bytes.hpp>
#include <zarn_client/net/frame.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

namespace zarn_client::proto::msg {

ServerMessage decode(const frame::Frame& frame);
ServerMessage decode(frame::FrameKind kind, ByteView body);

}  // namespace zarn_client::proto::msg
