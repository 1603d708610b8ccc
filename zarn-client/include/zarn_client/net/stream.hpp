#pragma once

// Byte streams as the wire protocol sees them: the read half and the write
// half of a connection, each owned by one task (the frame reader owns the read
// half, the session loop the write half). Tests put an in-memory pipe in their
// place (tests/support/pipe.hpp).
//
// Errors are values: asio's error codes, the end of the stream being
// asio::error::eof. A coroutine taking a stream by reference must be awaited
// while the stream lives.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <system_error>

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include <zarn_client/bytes.hpp>

namespace zarn_client::net {

template <class T>
using IoResult = std::expected<T, std::error_code>;

class ReadStream {
 public:
  virtual ~ReadStream() = default;
  // Reads at least one byte into a non-empty buffer, or fails (eof at the end).
  virtual asio::awaitable<IoResult<std::size_t>> read_some(std::span<std::uint8_t> buffer) = 0;
};

class WriteStream {
 public:
  virtual ~WriteStream() = default;
  // Writes every byte, retrying partial writes, or fails.
  virtual asio::awaitable<IoResult<void>> write_all(ByteView bytes) = 0;
};

// The two halves of one TCP socket, sharing it. Reading and writing may run at
// once from two tasks; when they run on different threads of one io_context,
// give the socket a strand as its executor. Destroying both halves closes the
// socket.
class TcpReadHalf final : public ReadStream {
 public:
  explicit TcpReadHalf(std::shared_ptr<asio::ip::tcp::socket> socket) : socket_(std::move(socket)) {}
  asio::awaitable<IoResult<std::size_t>> read_some(std::span<std::uint8_t> buffer) override;

 private:
  std::shared_ptr<asio::ip::tcp::socket> socket_;
};

class TcpWriteHalf final : public WriteStream {
 public:
  explicit TcpWriteHalf(std::shared_ptr<asio::ip::tcp::socket> socket) : socket_(std::move(socket)) {}
  asio::awaitable<IoResult<void>> write_all(ByteView bytes) override;

 private:
  std::shared_ptr<asio::ip::tcp::socket> socket_;
};

struct TcpHalves {
  std::unique_ptr<TcpReadHalf> read;
  std::unique_ptr<TcpWriteHalf> write;
};
TcpHalves split(asio::ip::tcp::socket socket);

}  // namespace zarn_client::net
