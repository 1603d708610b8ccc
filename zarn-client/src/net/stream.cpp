/*
 * Wraps an Asio TCP socket as separate read and write halves that return errors as values instead
 * of throwing.
 */
#include <zarn_client/net/stream.hpp>

#include <asio/buffer.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

namespace zarn_client::net {

// May return fewer bytes than the buffer holds; a closed connection arrives as an error.
asio::awaitable<IoResult<std::size_t>> TcpReadHalf::read_some(std::span<std::uint8_t> buffer) {
  std::error_code ec;
  const std::size_t n =
      co_await socket_->async_read_some(asio::buffer(buffer.data(), buffer.size()), asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(ec);
  co_return n;
}

asio::awaitable<IoResult<void>> TcpWriteHalf::write_all(ByteView bytes) {
  std::error_code ec;
  co_await asio::async_write(*socket_, asio::buffer(bytes.data(), bytes.size()),
                             asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(ec);
  co_return IoResult<void>{};
}

// Both halves share ownership, so the socket lives until the last of them is gone.
TcpHalves split(asio::ip::tcp::socket socket) {
  auto shared = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
  return {std::make_unique<TcpReadHalf>(shared), std::make_unique<TcpWriteHalf>(shared)};
}

}  // namespace zarn_client::net
