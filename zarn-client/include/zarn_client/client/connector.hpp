#pragma once

// How the runner opens a connection: TCP with name resolution in the
// program, an in-memory one (or one that never answers) in tests. The time
// limit over the whole attempt is the runner's.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <asio/awaitable.hpp>

#include <zarn_client/net/stream.hpp>

namespace zarn_client::client {

// The two halves of one connection: the frame reader takes the read half,
// the session loop the write half.
struct Connection {
  std::unique_ptr<net::ReadStream> read;
  std::unique_ptr<net::WriteStream> write;
};

class Connector {
 public:
  virtual ~Connector() = default;
  // The connection, or the error's text. Cancellable through asio's
  // per-operation cancellation.
  virtual asio::awaitable<std::expected<Connection, std::string>> connect(std::string_view server) = 0;
};

// Resolves "host:port" and connects to the first address that answers; turns
// the no-delay option on (a failure of that is ignored). The socket lives on
// the calling coroutine's executor, so both halves must be used from tasks
// of that executor (a strand on a multi-thread runtime).
class TcpConnector final : public Connector {
 public:
  asio::awaitable<std::expected<Connection, std::string>> connect(std::string_view server) override;
};

}  // namespace zarn_client::client
