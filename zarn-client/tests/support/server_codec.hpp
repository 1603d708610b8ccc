#pragma once

// The server's half of the wire protocol, for tests: reads what the client
// sends (undoing its XOR chains and deciphering with the client-to-server
// set) and builds what a server sends (C1/C2 plain, C3/C4 enciphered with the
// server-to-client set, so the client's frame reader deciphers them).

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include <zarn_client/bytes.hpp>
#include <zarn_client/net/frame.hpp>
#include <zarn_client/zarndec/keys.hpp>

namespace support {

using zarn_client::Bytes;
using zarn_client::ByteView;
using zarn_client::proto::frame::FrameKind;

// A client frame as the server reads it.
// - C1: the body with the XOR step undone: opcode first.
// - C3: deciphered and unchained: placeholder byte 0, opcode, ..., zero padding.
// - C4: the same; byte 0 is the placeholder the client's sealer put in front.
// - C2 (never sent by the client): the body as it came.
struct ClientFrame {
  FrameKind kind = FrameKind::C1;
  Bytes body;
  // The opcode wherever the kind puts it (byte 0 of C1/C2, byte 1 of C3/C4).
  std::uint8_t opcode() const;
  friend bool operator==(const ClientFrame&, const ClientFrame&) = default;
};

class ServerCodec {
 public:
  explicit ServerCodec(const zarn_client::zarndec::CipherKeys& keys = zarn_client::zarndec::CipherKeys::builtin())
      : keys_(keys) {}

  // One whole client frame, exactly.
  std::expected<ClientFrame, std::string> open(ByteView frame) const;
  // Every frame of `bytes`, back to back; an error for a malformed or
  // incomplete one.
  std::expected<std::vector<ClientFrame>, std::string> open_all(ByteView bytes) const;
  // The size of the first whole frame of `bytes`: 0 while incomplete, an
  // error for a bad lead byte or size.
  std::expected<std::size_t, std::string> frame_size(ByteView bytes) const;

  // Server frames. A C3/C4 body is given as the client will see it after
  // deciphering (counter byte first, then the opcode) and padded with zeros
  // to a multiple of 8. Throws std::length_error when it does not fit.
  Bytes c1(ByteView body) const;
  Bytes c2(ByteView body) const;
  Bytes c3(ByteView body) const;
  Bytes c4(ByteView body) const;
  // The kind's frame of `body`.
  Bytes frame(FrameKind kind, ByteView body) const;

  const zarn_client::zarndec::CipherKeys& keys() const { return keys_; }

 private:
  zarn_client::zarndec::CipherKeys keys_;
};

}  // namespace support
