/*
 * Builds, traces, writes and reads the C1 to C4 frames of the protocol. Outgoing bodies get a
 * header with the total size and are chained with the XOR table; C3 and C4 bodies are then
 * enciphered as well. Incoming bytes gather in one buffer, from which the reader cuts whole
 * frames, opens them and sends them on in order. The first error is sent on too and ends the
 * reading.
 */
#include <zarn_client/net/frame.hpp>

#include <algorithm>
#include <cstring>

#include <asio/error.hpp>

#include <zarn_client/log.hpp>
#include <zarn_client/zarndec/crypto.hpp>

namespace zarn_client::proto::frame {

namespace keys = zarndec::keys;

namespace {

// The one size byte counts the two header bytes as well, which leaves 253 for the body.
constexpr std::size_t c1_max_body = 255 - 2;
constexpr std::size_t short_max = 255;
constexpr std::size_t long_max = 65535;

// Pads the body into the tail of `frame` after `header` bytes, chains it and
// enciphers it in place. `lead_pad` bytes of placeholder go in front first.
std::expected<Bytes, FrameError> seal(const zarndec::CipherKeys& k, ByteView body, FrameKind kind,
                                      std::size_t lead_pad, std::size_t shift) {
  const std::size_t header = header_len(kind);
  const std::size_t max = kind == FrameKind::C3 ? short_max : long_max;
  if (body.empty()) return std::unexpected(FrameError::too_long(kind, 0));
  const std::size_t padded = keys::padded_size(body.size() + lead_pad);
  const std::size_t size = header + keys::ciphered_size(padded);
  if (size > max) return std::unexpected(FrameError::too_long(kind, size));

  Bytes frame(size);  // zeroed: the padding and the placeholder
  frame[0] = lead_byte(kind);
  if (header == 2) {
    frame[1] = static_cast<std::uint8_t>(size);
  } else {
    // High byte first: size 300 is written as 0x01 0x2C.
    frame[1] = static_cast<std::uint8_t>(size >> 8);
    frame[2] = static_cast<std::uint8_t>(size);
  }
  auto cipher = std::span(frame).subspan(header);
  // The plain text sits in the tail of the area the cipher text will fill, so no second buffer is
  // needed.
  auto plain = cipher.last(padded);
  std::copy(body.begin(), body.end(), plain.begin() + static_cast<std::ptrdiff_t>(lead_pad));
  // Chaining works on the plain text, so it must come before the enciphering.
  zarndec::crypto::xor_chain(plain, 2, shift, k.xor_table);
  keys::encrypt_blocks_into(plain, cipher, k.client_encrypt);
  return frame;
}

spdlog::logger& trace_logger() {
  // Loggers live for the whole program; looking it up once is enough.
  static spdlog::logger& logger = log::get(trace_target);
  return logger;
}

}  // namespace

std::optional<FrameKind> kind_of_lead(std::uint8_t lead) {
  if (lead < 0xC1 || lead > 0xC4) return std::nullopt;
  // Relies on the enumerators running from C1 to C4 without gaps, starting at 0.
  return static_cast<FrameKind>(lead - 0xC1);
}

std::expected<Bytes, FrameError> encode_c1(const zarndec::CipherKeys& keys, ByteView body) {
  if (body.empty() || body.size() > c1_max_body) {
    return std::unexpected(FrameError::too_long(FrameKind::C1, body.size() + 2));
  }
  Bytes frame(body.size() + 2);
  frame[0] = 0xC1;
  frame[1] = static_cast<std::uint8_t>(frame.size());
  std::copy(body.begin(), body.end(), frame.begin() + 2);
  zarndec::crypto::xor_chain(frame, 3, 0, keys.xor_table);
  return frame;
}

std::expected<Bytes, FrameError> encode_c3(const zarndec::CipherKeys& keys, ByteView body) {
  return seal(keys, body, FrameKind::C3, 0, 1);
}

std::expected<Bytes, FrameError> encode_c4(const zarndec::CipherKeys& keys, ByteView body) {
  return seal(keys, body, FrameKind::C4, 1, 2);
}

// A frame that is not open shows only its header: a ten-byte C1 frame reads "C1 0A <8 bytes
// withheld>". With an unknown lead just the first byte is shown.
std::string trace_text(ByteView frame, Secrecy secrecy) {
  if (secrecy == Secrecy::Open) return hex(frame);
  const auto kind = frame.empty() ? std::nullopt : kind_of_lead(frame[0]);
  const std::size_t header = std::min(frame.size(), kind ? header_len(*kind) : std::size_t{1});
  return fmt::format("{} <{} bytes withheld>", hex(frame.first(header)), frame.size() - header);
}

// The frame is only a view, so its bytes must stay alive until the write completes.
asio::awaitable<net::IoResult<void>> write_frame(net::WriteStream& stream, ByteView frame, bool trace,
                                                 Secrecy secrecy) {
  if (trace) {
    auto& logger = trace_logger();
    // Checked first so that the hex text is not built when nobody wants it.
    if (logger.should_log(spdlog::level::trace)) logger.trace("-> {}", trace_text(frame, secrecy));
  }
  co_return co_await stream.write_all(frame);
}

// An empty optional means more bytes are needed, which is not an error. The size must exceed the
// header, so an accepted frame has a body and cutting it always moves the reader forward.
std::expected<std::optional<FrameHeader>, FrameError> read_header(ByteView data) {
  if (data.empty()) return std::optional<FrameHeader>{};
  const auto kind = kind_of_lead(data[0]);
  if (!kind) return std::unexpected(FrameError::unknown_lead(data[0]));
  const std::size_t header = header_len(*kind);
  if (data.size() < header) return std::optional<FrameHeader>{};
  const std::size_t size = header == 2 ? data[1] : static_cast<std::size_t>(data[1]) << 8 | data[2];
  if (size <= header) return std::unexpected(FrameError::bad_size(*kind, size));
  return std::optional<FrameHeader>{FrameHeader{*kind, size, header}};
}

FrameResult open_frame(FrameKind kind, ByteView body, const zarndec::CipherKeys& k) {
  // Copied, because the body is a view of a buffer the reader will reuse.
  if (kind == FrameKind::C1 || kind == FrameKind::C2) return Frame{kind, Bytes(body.begin(), body.end())};
  auto plain = keys::decrypt_from_server(k, body);
  if (!plain) return std::unexpected(FrameError::decrypt(debug_form(plain.error())));
  return Frame{kind, std::move(*plain)};
}

// A default result means the frame is not complete yet. A frame that fails to decrypt still
// reports its size as consumed.
Cut cut_frame(ByteView data, const zarndec::CipherKeys& keys) {
  auto header = read_header(data);
  if (!header) return {0, std::unexpected(std::move(header.error()))};
  if (!*header || data.size() < (*header)->size) return {};
  const auto& h = **header;
  return {h.size, open_frame(h.kind, data.subspan(h.header, h.size - h.header), keys)};
}

asio::awaitable<void> read_frames(std::unique_ptr<net::ReadStream> stream,
                                  std::shared_ptr<const zarndec::CipherKeys> keys, sync::Sender<FrameResult> out) {
  // Room for the largest frame, so every frame is cut from this one buffer.
  Bytes buffer(long_max);
  std::size_t start = 0;
  std::size_t end = 0;
  for (;;) {
    // Cut what is buffered; read more only when a frame is incomplete.
    Cut cut = cut_frame(ByteView(buffer).subspan(start, end - start), *keys);
    if (!cut.frame) {
      // Moves the partial frame to the front to free the rest of the buffer. No frame is larger
      // than the buffer, so an incomplete one always leaves room to read into.
      if (start > 0) {
        std::memmove(buffer.data(), buffer.data() + start, end - start);
        end -= start;
        start = 0;
      }
      auto n = co_await stream->read_some(std::span(buffer).subspan(end));
      // A read of zero bytes is treated as the end of the stream.
      if (n && *n == 0) n = std::unexpected(make_error_code(asio::error::eof));
      if (!n) {
        co_await out.send(std::unexpected(FrameError::io_error(n.error())));
        co_return;
      }
      end += *n;
      continue;
    }
    start += cut.consumed;
    const bool failed = !cut.frame->has_value();
    // The result is sent before the stop, so the receiver sees the error that ended the reading.
    if (!co_await out.send(std::move(*cut.frame)) || failed) co_return;
  }
}

}  // namespace zarn_client::proto::frame
