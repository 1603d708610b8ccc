/*
 * Carries bytes from writer to reader as chunks in a channel. The reader gathers chunks in
 * pending_ and hands them out from offset_, so read sizes need not match write sizes. The end of
 * the stream is kept in end_ and reported only once pending_ is used up.
 */
#include <support/pipe.hpp>

#include <algorithm>
#include <limits>

#include <asio/error.hpp>

namespace support {

using zarn_client::net::IoResult;

asio::awaitable<IoResult<void>> PipeWriter::write_all(ByteView bytes) {
  if (!feed(bytes)) co_return std::unexpected(make_error_code(asio::error::broken_pipe));
  co_return IoResult<void>{};
}

bool PipeWriter::feed(ByteView bytes) {
  // An empty write queues no chunk and only tells whether the channel is open.
  if (bytes.empty()) return tx_.is_open();
  return tx_.try_send(detail::PipeChunk{Bytes(bytes.begin(), bytes.end()), {}}) ==
         zarn_client::sync::TrySend::Sent;
}

bool PipeWriter::feed_in_pieces(ByteView bytes, std::size_t piece) {
  // A piece of 0 would never move the loop on. Ten bytes in pieces of 4 go out as 4, 4 and 2.
  piece = std::max<std::size_t>(piece, 1);
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    if (!feed(bytes.subspan(at, std::min(piece, bytes.size() - at)))) return false;
  }
  return true;
}

void PipeWriter::close() { tx_.close(); }

void PipeWriter::fail(std::error_code error) {
  // The error has to be queued before the close, as a closed channel takes no more chunks.
  tx_.try_send(detail::PipeChunk{{}, error});
  tx_.close();
}

void PipeReader::take_chunk(detail::PipeChunk chunk) {
  // Bytes already read are dropped only when none are left unread, so offset_ stays right
  // otherwise.
  if (offset_ == pending_.size()) {
    pending_.clear();
    offset_ = 0;
  }
  pending_.insert(pending_.end(), chunk.bytes.begin(), chunk.bytes.end());
  if (chunk.error) end_ = chunk.error;
}

asio::awaitable<IoResult<std::size_t>> PipeReader::read_some(std::span<std::uint8_t> buffer) {
  if (buffer.empty()) co_return 0;
  // A loop, since a chunk may carry only an error: the next round then finds end_ set.
  while (offset_ == pending_.size()) {
    if (end_) co_return std::unexpected(end_);
    auto chunk = co_await rx_.receive();
    if (!chunk) {
      end_ = make_error_code(asio::error::eof);
    } else {
      take_chunk(std::move(*chunk));
    }
  }
  std::size_t n = std::min(buffer.size(), pending_.size() - offset_);
  if (max_read_) n = std::min(n, max_read_);
  std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(offset_), n, buffer.begin());
  offset_ += n;
  ++reads_;
  co_return n;
}

Bytes PipeReader::take_available() {
  while (auto chunk = rx_.try_receive()) take_chunk(std::move(*chunk));
  Bytes out(pending_.begin() + static_cast<std::ptrdiff_t>(offset_), pending_.end());
  pending_.clear();
  offset_ = 0;
  return out;
}

bool PipeReader::at_end() {
  while (auto chunk = rx_.try_receive()) take_chunk(std::move(*chunk));
  // An error from fail() is already in end_ and is not replaced by eof.
  if (!end_ && rx_.ended()) end_ = make_error_code(asio::error::eof);
  return end_ && offset_ == pending_.size();
}

Pipe make_pipe(asio::any_io_executor executor) {
  // Unbounded: a test's writes never wait.
  auto [tx, rx] = zarn_client::sync::channel<detail::PipeChunk>(std::move(executor),
                                                                std::numeric_limits<std::size_t>::max());
  return {std::make_unique<PipeWriter>(std::move(tx)), std::make_unique<PipeReader>(std::move(rx))};
}

}  // namespace support
