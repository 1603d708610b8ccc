#pragma once

// Frames on the game server's connection: a lead byte naming the kind, a size
// counting the whole frame, and a body (C3/C4 bodies block-enciphered).

#include <cstdint>
#include <string>
#include <system_error>

#include <zarn_client/bytes.hpp>
#include <zarn_client/forms.hpp>

namespace zarn_client::proto::frame {

enum class FrameKind : std::uint8_t { C1 = 0, C2 = 1, C3 = 2, C4 = 3 };
std::string to_string(FrameKind kind);  // "C1" .. "C4"

// A received frame. C3/C4 bodies are deciphered (a multiple of 8 bytes,
// padding kept; byte 0 is a counter, the opcode is byte 1). In C1/C2 bodies
// the opcode is byte 0.
struct Frame {
  FrameKind kind = FrameKind::C1;
  Bytes body;
  friend bool operator==(const Frame&, const Frame&) = default;
};

struct FrameError {
  enum class Kind : std::uint8_t { Io, UnknownLead, BadSize, Decrypt, Encrypt, TooLong };
  Kind kind = Kind::Io;
  std::error_code io;                   // Io
  std::uint8_t lead = 0;                // UnknownLead
  FrameKind frame_kind = FrameKind::C1; // BadSize, TooLong
  std::size_t size = 0;                 // BadSize, TooLong
  std::string text;                     // Decrypt, Encrypt: the cipher error's debug form

  friend bool operator==(const FrameError&, const FrameError&) = default;
};
std::string to_string(const FrameError& e);

// Two upper-case hexadecimal digits per byte, separated by single blanks.
std::string hex(ByteView bytes);

}  // namespace zarn_client::proto::frame

ZARN_DISPLAY(zarn_client::proto::frame::FrameKind);
ZARN_DISPLAY(zarn_client::proto::frame::FrameError);
