/*
 * Cuts a byte stream into client frames and opens each one, and in the other direction wraps a
 * body into a server frame. Reading goes through frame_size(), which checks the header, then
 * open(), which undoes what the kind's encoding did; open_all() repeats the two until the bytes
 * run out. Read errors come back as text, while a body too long to frame throws.
 */
#include <support/server_codec.hpp>

#include <stdexcept>

#include <fmt/format.h>

#include <zarn_client/zarndec/crypto.hpp>

namespace support {

namespace frame = zarn_client::proto::frame;
namespace keys = zarn_client::zarndec::keys;

std::uint8_t ClientFrame::opcode() const {
  // A body too short to hold the opcode gives 0, the same value as a real opcode 0.
  const std::size_t at = kind == FrameKind::C3 || kind == FrameKind::C4 ? 1 : 0;
  return at < body.size() ? body[at] : 0;
}

std::expected<std::size_t, std::string> ServerCodec::frame_size(ByteView bytes) const {
  auto header = frame::read_header(bytes);
  if (!header) return std::unexpected(to_string(header.error()));
  // Zero means that more bytes are needed, be it for the header or for the rest of the frame.
  if (!*header || bytes.size() < (*header)->size) return 0;
  return (*header)->size;
}

std::expected<ClientFrame, std::string> ServerCodec::open(ByteView bytes) const {
  auto size = frame_size(bytes);
  if (!size) return std::unexpected(size.error());
  if (*size == 0) return std::unexpected(fmt::format("incomplete frame of {} bytes", bytes.size()));
  if (*size != bytes.size()) return std::unexpected(fmt::format("{} bytes after the frame", bytes.size() - *size));
  // The lead byte is known to be good here, since frame_size() has already read the header.
  const auto kind = *frame::kind_of_lead(bytes[0]);
  const auto body = bytes.subspan(frame::header_len(kind));
  switch (kind) {
    case FrameKind::C1: {
      Bytes whole(bytes.begin(), bytes.end());
      // The chain is undone over a copy of the whole frame, header included; the two header bytes
      // are dropped only afterwards.
      zarn_client::zarndec::crypto::xor_unchain(whole, 3, 0, keys_.xor_table);
      return ClientFrame{kind, Bytes(whole.begin() + 2, whole.end())};
    }
    case FrameKind::C2: return ClientFrame{kind, Bytes(body.begin(), body.end())};
    case FrameKind::C3:
    case FrameKind::C4: {
      auto plain = kind == FrameKind::C3 ? keys::open_client_c3(keys_, body) : keys::open_client_c4(keys_, body);
      if (!plain) return std::unexpected(debug_form(plain.error()));
      return ClientFrame{kind, std::move(*plain)};
    }
  }
  return std::unexpected(std::string("unknown kind"));
}

std::expected<std::vector<ClientFrame>, std::string> ServerCodec::open_all(ByteView bytes) const {
  std::vector<ClientFrame> out;
  while (!bytes.empty()) {
    auto size = frame_size(bytes);
    if (!size) return std::unexpected(size.error());
    if (*size == 0) return std::unexpected(fmt::format("incomplete frame of {} bytes at the end", bytes.size()));
    auto one = open(bytes.first(*size));
    if (!one) return std::unexpected(one.error());
    out.push_back(std::move(*one));
    bytes = bytes.subspan(*size);
  }
  return out;
}

Bytes ServerCodec::c1(ByteView body) const { return frame(FrameKind::C1, body); }
Bytes ServerCodec::c2(ByteView body) const { return frame(FrameKind::C2, body); }
Bytes ServerCodec::c3(ByteView body) const { return frame(FrameKind::C3, body); }
Bytes ServerCodec::c4(ByteView body) const { return frame(FrameKind::C4, body); }

Bytes ServerCodec::frame(FrameKind kind, ByteView body) const {
  const bool sealed = kind == FrameKind::C3 || kind == FrameKind::C4;
  Bytes payload = sealed ? keys::seal_server_body(keys_, body) : Bytes(body.begin(), body.end());
  const std::size_t header = frame::header_len(kind);
  const std::size_t size = header + payload.size();
  // The size counts the header too, so a C1 body can have at most 253 bytes and a C2 body 65532.
  // For C3 and C4 the sealed length counts, not that of the given body.
  if (size > (header == 2 ? 255u : 65535u)) {
    throw std::length_error(fmt::format("{} frame of {} bytes does not fit", to_string(kind), size));
  }
  Bytes out;
  out.reserve(size);
  out.push_back(frame::lead_byte(kind));
  // High byte first: a C2 frame of 300 bytes (0x012C) gets 01 2C.
  if (header == 3) out.push_back(static_cast<std::uint8_t>(size >> 8));
  out.push_back(static_cast<std::uint8_t>(size));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

}  // namespace support
