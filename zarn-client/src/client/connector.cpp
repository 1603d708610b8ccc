/*
 * Splits a host:port text, resolves the host, connects over TCP and returns the socket's two
 * halves. Each failure comes back as text in the expected.
 */
#include <zarn_client/client/connector.hpp>

#include <system_error>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace zarn_client::client {

asio::awaitable<std::expected<Connection, std::string>> TcpConnector::connect(std::string_view server) {
  auto executor = co_await asio::this_coro::executor;
  // The last colon is the one that counts, since an IPv6 host has colons of its own: [::1]:5000
  // gives host [::1] and port 5000, and the brackets are then stripped.
  const auto colon = server.rfind(':');
  if (colon == std::string_view::npos) co_return std::unexpected("no port in the address");
  std::string host(server.substr(0, colon));
  std::string port(server.substr(colon + 1));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

  std::error_code ec;
  asio::ip::tcp::resolver resolver(executor);
  auto endpoints = co_await resolver.async_resolve(host, port, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(ec.message());

  asio::ip::tcp::socket socket(executor);
  // Tries the resolved endpoints in turn until one accepts; ec is set only if none does.
  co_await asio::async_connect(socket, endpoints, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(ec.message());
  std::error_code ignored;
  // Turns off the delay for small packets. A failure is ignored because the connection works
  // without it.
  socket.set_option(asio::ip::tcp::no_delay(true), ignored);

  auto halves = net::split(std::move(socket));
  co_return Connection{std::move(halves.read), std::move(halves.write)};
}

}  // namespace zarn_client::client
