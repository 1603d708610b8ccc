/*
 * Turns frame kinds, frame errors and raw bytes into text for logs and messages.
 */
#include <zarn_client/net/frame.hpp>

#include <fmt/format.h>

namespace zarn_client::proto::frame {

std::string to_string(FrameKind kind) {
  switch (kind) {
    case FrameKind::C1: return "C1";
    case FrameKind::C2: return "C2";
    case FrameKind::C3: return "C3";
    case FrameKind::C4: return "C4";
  }
  // Reached only by a value outside the enumerators.
  return "C1";
}

std::string debug_form(FrameKind kind) { return to_string(kind); }

// The error kind decides which other fields are read: a bad size uses the frame kind and size, a
// failed decrypt only the text.
std::string to_string(const FrameError& e) {
  switch (e.kind) {
    case FrameError::Kind::Io: return fmt::format("io: {}", e.io.message());
    // Two upper-case hex digits, whatever width the byte would print at.
    case FrameError::Kind::UnknownLead: return fmt::format("unknown frame lead byte 0x{:02X}", e.lead);
    case FrameError::Kind::BadSize: return fmt::format("{} frame with bad size {}", e.frame_kind, e.size);
    case FrameError::Kind::Decrypt: return fmt::format("decrypt failed: {}", e.text);
    case FrameError::Kind::Encrypt: return fmt::format("encrypt failed: {}", e.text);
    case FrameError::Kind::TooLong: return fmt::format("{} frame too long: {} bytes", e.frame_kind, e.size);
  }
  return "";
}

std::string hex(ByteView bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  // Must come before the reserve, where 0 * 3 - 1 would wrap to a huge size.
  if (bytes.empty()) return out;
  // Two digits per byte with a space between bytes: three bytes take 8 characters.
  out.reserve(bytes.size() * 3 - 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace zarn_client::proto::frame
