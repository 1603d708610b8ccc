/*
 * Joins a client and a test through two in-memory pipes and cuts the client's bytes back into
 * frames. What the client writes travels up one pipe into buffered_, where the codec measures and
 * opens frames at the front. take_frames() and next_frame() share that buffer, so a frame half
 * received in one call is completed in a later one, whichever of the two makes it.
 */
#include <support/memory_connection.hpp>

#include <fmt/format.h>

namespace support {

ServerEnd::ServerEnd(std::unique_ptr<PipeReader> from_client, std::unique_ptr<PipeWriter> to_client,
                     const zarn_client::zarndec::CipherKeys& keys)
    : from_client_(std::move(from_client)), to_client_(std::move(to_client)), codec_(keys) {}

std::expected<std::vector<ClientFrame>, std::string> ServerEnd::take_frames() {
  auto more = from_client_->take_available();
  buffered_.insert(buffered_.end(), more.begin(), more.end());
  std::vector<ClientFrame> out;
  for (;;) {
    // Size 0 means the buffer does not yet hold a whole frame, so its bytes stay.
    auto size = codec_.frame_size(buffered_);
    if (!size) return std::unexpected(size.error());
    if (*size == 0) return out;
    auto one = codec_.open(ByteView(buffered_).first(*size));
    if (!one) return std::unexpected(one.error());
    out.push_back(std::move(*one));
    buffered_.erase(buffered_.begin(), buffered_.begin() + static_cast<std::ptrdiff_t>(*size));
  }
}

asio::awaitable<std::expected<ClientFrame, std::string>> ServerEnd::next_frame() {
  for (;;) {
    auto size = codec_.frame_size(buffered_);
    if (!size) co_return std::unexpected(size.error());
    if (*size) {
      auto one = codec_.open(ByteView(buffered_).first(*size));
      // The frame leaves the buffer even when open() failed, so the next call starts at the bytes
      // behind it.
      buffered_.erase(buffered_.begin(), buffered_.begin() + static_cast<std::ptrdiff_t>(*size));
      co_return one;
    }
    std::uint8_t chunk[4096];
    auto n = co_await from_client_->read_some(chunk);
    if (!n) co_return std::unexpected(fmt::format("read: {}", n.error().message()));
    buffered_.insert(buffered_.end(), chunk, chunk + *n);
  }
}

MemoryConnection memory_connection(asio::any_io_executor executor, const zarn_client::zarndec::CipherKeys& keys) {
  // The ends cross over: the client gets down's reader and up's writer, the server end the other
  // two.
  auto up = make_pipe(executor);    // client -> server
  auto down = make_pipe(executor);  // server -> client
  return {std::move(down.reader), std::move(up.writer),
          ServerEnd(std::move(up.reader), std::move(down.writer), keys)};
}

}  // namespace support
