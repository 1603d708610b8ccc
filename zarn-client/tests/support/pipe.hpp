#pragma once

// In-memory byte streams standing in for a TCP connection in tests.
//
//   asio::io_context io;
//   auto conn = support::memory_connection(io.get_executor());
//   co_spawn(io, read_frames(std::move(conn.client_read), keys, tx), detached);
//   conn.server.send_c1({0xF1, 0x00});   // the client's reader gets it
//   io.poll();
//
// A writer never waits (the pipe is unbounded), so a test can feed bytes from
// its own body between io.poll() calls: one byte at a time, in pieces, or all
// at once, then close() (the reader sees the end of the stream after what was
// fed) or fail() with an error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <system_error>

#include <asio/any_io_executor.hpp>

#include <zarn_client/bytes.hpp>
#include <zarn_client/net/stream.hpp>
#include <zarn_client/sync/channel.hpp>

namespace support {

using zarn_client::Bytes;
using zarn_client::ByteView;

namespace detail {
// Bytes, then optionally the error the reader gets after them.
struct PipeChunk {
  Bytes bytes;
  std::error_code error;
};
}  // namespace detail

// The writing end of one direction. Destroying it closes the pipe.
class PipeWriter final : public zarn_client::net::WriteStream {
 public:
  explicit PipeWriter(zarn_client::sync::Sender<detail::PipeChunk> tx) : tx_(std::move(tx)) {}

  // Never waits; broken_pipe once the reader is gone or after close().
  asio::awaitable<zarn_client::net::IoResult<void>> write_all(ByteView bytes) override;

  // The same, from a test's own body. False when the reader is gone.
  bool feed(ByteView bytes);
  // Bytes in pieces of `piece` bytes, each a separate write.
  bool feed_in_pieces(ByteView bytes, std::size_t piece);
  // The reader gets the end of the stream (eof) after what was fed.
  void close();
  // The reader gets `error` after what was fed.
  void fail(std::error_code error);
  bool reader_alive() const { return tx_.is_open(); }

 private:
  zarn_client::sync::Sender<detail::PipeChunk> tx_;
};

// The reading end of one direction.
class PipeReader final : public zarn_client::net::ReadStream {
 public:
  explicit PipeReader(zarn_client::sync::Receiver<detail::PipeChunk> rx) : rx_(std::move(rx)) {}

  asio::awaitable<zarn_client::net::IoResult<std::size_t>> read_some(std::span<std::uint8_t> buffer) override;

  // At most `n` bytes per read_some (0: no limit), to cut frames apart.
  void set_max_read(std::size_t n) { max_read_ = n; }
  // Every byte written so far and not yet read, taken at once (no waiting).
  Bytes take_available();
  // The writer has closed or failed and every byte has been read.
  bool at_end();
  // How many read_some calls have returned bytes.
  std::size_t reads() const { return reads_; }

 private:
  void take_chunk(detail::PipeChunk chunk);
  zarn_client::sync::Receiver<detail::PipeChunk> rx_;
  Bytes pending_;
  std::size_t offset_ = 0;
  std::error_code end_;  // set once the writer has closed or failed
  std::size_t max_read_ = 0;
  std::size_t reads_ = 0;
};

struct Pipe {
  std::unique_ptr<PipeWriter> writer;
  std::unique_ptr<PipeReader> reader;
};
Pipe make_pipe(asio::any_io_executor executor);

}  // namespace support
