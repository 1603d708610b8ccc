#pragma once

// Frames on the game server's connection: a lead byte naming the kind, a size
// counting the whole frame, and a body (C3/C4 bodies block-enciphered).

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <asio/awaitable.hpp>

#include <zarn_client/bytes.hpp>
#include <zarn_client/forms.hpp>
#include <zarn_client/net/stream.hpp>
#include <zarn_client/sync/channel.hpp>
#include <zarn_client/zarndec/keys.hpp>

namespace zarn_client::proto::frame {

enum class FrameKind : std::uint8_t { C1 = 0, C2 = 1, C3 = 2, C4 = 3 };
std::string to_string(FrameKind kind);  // "C1" .. "C4"
std::string debug_form(FrameKind kind);  // the same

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

  static FrameError io_error(std::error_code ec) { return {Kind::Io, ec, 0, FrameKind::C1, 0, {}}; }
  static FrameError unknown_lead(std::uint8_t lead) { return {Kind::UnknownLead, {}, lead, FrameKind::C1, 0, {}}; }
  static FrameError bad_size(FrameKind kind, std::size_t size) { return {Kind::BadSize, {}, 0, kind, size, {}}; }
  static FrameError too_long(FrameKind kind, std::size_t size) { return {Kind::TooLong, {}, 0, kind, size, {}}; }
  static FrameError decrypt(std::string text) { return {Kind::Decrypt, {}, 0, FrameKind::C1, 0, std::move(text)}; }
  static FrameError encrypt(std::string text) { return {Kind::Encrypt, {}, 0, FrameKind::C1, 0, std::move(text)}; }

  friend bool operator==(const FrameError&, const FrameError&) = default;
};
// "io: {}", "unknown frame lead byte 0xC5", "C1 frame with bad size 2",
// "decrypt failed: {}", "encrypt failed: {}", "C3 frame too long: 266 bytes".
std::string to_string(const FrameError& e);

// Two upper-case hexadecimal digits per byte, separated by single blanks.
std::string hex(ByteView bytes);

using FrameResult = std::expected<Frame, FrameError>;

inline constexpr std::uint8_t lead_byte(FrameKind kind) { return static_cast<std::uint8_t>(0xC1 + static_cast<int>(kind)); }
// 2 for C1/C3 (one size byte), 3 for C2/C4 (two, big-endian).
inline constexpr std::size_t header_len(FrameKind kind) {
  return kind == FrameKind::C1 || kind == FrameKind::C3 ? 2 : 3;
}
std::optional<FrameKind> kind_of_lead(std::uint8_t lead);

// The capacity of the channel between the frame reader and the session loop.
inline constexpr std::size_t frame_channel_capacity = 256;

// The log target of the traces of the frames sent; the session traces the
// frames it receives under its own.
inline constexpr std::string_view trace_target = "zarn_client::proto::frame";

// --- Sending -------------------------------------------------------------

// [C1, size, body] with the C1 XOR step applied (a one-byte body is sent
// unchanged). The body holds 1 to 253 bytes; otherwise TooLong (C1, body + 2).
std::expected<Bytes, FrameError> encode_c1(const zarndec::CipherKeys& keys, ByteView body);

// Pads the body (placeholder byte and opcode first) with zeros to a multiple
// of 8, XOR-chains and enciphers it with the client-to-server set. At most 184
// bytes after padding; TooLong (C3, 0) for an empty body, (C3, frame size)
// for a long one.
std::expected<Bytes, FrameError> encode_c3(const zarndec::CipherKeys& keys, ByteView body);

// Puts a placeholder byte 0 in front of the body (opcode first), then pads,
// chains and enciphers as C3 with the table shifted by one. TooLong (C4, 0)
// for an empty body, (C4, frame size) past 65,535 bytes.
std::expected<Bytes, FrameError> encode_c4(const zarndec::CipherKeys& keys, ByteView body);

// Whether a frame may be traced byte for byte. A Secret frame (the login body
// with account and password) is traced as its header and size only:
//   "-> C3 44 <66 bytes withheld>"
// that is the lead byte and size field in hex, then the count of body bytes.
enum class Secrecy : std::uint8_t { Open, Secret };

// The text after "-> " of a sent frame's trace.
std::string trace_text(ByteView frame, Secrecy secrecy);

// Writes a finished frame whole. When `trace` (ClientConfig::trace_frames) is
// on and TRACE is enabled for trace_target, first logs TRACE "-> {}" with the
// hex of the whole frame (or the withheld form of a Secret frame); the text is
// built only then. Await it while `frame` lives.
asio::awaitable<net::IoResult<void>> write_frame(net::WriteStream& stream, ByteView frame, bool trace,
                                                 Secrecy secrecy = Secrecy::Open);

// --- Receiving -----------------------------------------------------------

struct FrameHeader {
  FrameKind kind = FrameKind::C1;
  std::size_t size = 0;  // the whole frame
  std::size_t header = 0;
  friend bool operator==(const FrameHeader&, const FrameHeader&) = default;
};

// The header at the front of `data`: nullopt while more bytes are needed,
// UnknownLead after the first byte, BadSize when the size leaves no body.
std::expected<std::optional<FrameHeader>, FrameError> read_header(ByteView data);

// A received frame from its kind and body bytes: C1/C2 bodies copied, C3/C4
// deciphered with the server-to-client set (Decrypt carrying the cipher
// error's debug form).
FrameResult open_frame(FrameKind kind, ByteView body, const zarndec::CipherKeys& keys);

// One frame cut from the front of a buffer, as the reader does it.
struct Cut {
  std::size_t consumed = 0;          // bytes the frame took (0 while more are needed)
  std::optional<FrameResult> frame;  // nullopt: more bytes needed
};
Cut cut_frame(ByteView data, const zarndec::CipherKeys& keys);

// The frame reader task of one connection: cuts frames from the read half
// and sends one FrameResult per frame, waiting while the channel is full (a
// slow receiver holds reading back; nothing is dropped). After the first
// error (Io at the end of the stream included) has been sent it ends, as it
// does when the receiver is gone. It never skips bytes to find a frame.
asio::awaitable<void> read_frames(std::unique_ptr<net::ReadStream> stream,
                                  std::shared_ptr<const zarndec::CipherKeys> keys, sync::Sender<FrameResult> out);

}  // namespace zarn_client::proto::frame

ZARN_DISPLAY(zarn_client::proto::frame::FrameKind);
ZARN_DISPLAY(zarn_client::proto::frame::FrameError);
