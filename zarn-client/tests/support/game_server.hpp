#pragma once

// A scripted game server on loopback for tests that go through real TCP:
// it accepts connections, records every client frame (decoded with the
// server codec), and sends, delays, stays silent or closes as the test says.
// It runs on the test's io_context; drive that with run_until().
//
//   support::GameServer server(io);
//   ... Client::start(io.get_executor(), config_for(server.address())) ...
//   support::run_until(io, [&] { return server.connections() == 1; });
//   server.send(0, server.codec().c1({0xF1, 0x00, 0x01}));

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <support/server_codec.hpp>

namespace support {

// Runs handlers until `done` holds or `limit` of real time has passed (for
// real I/O only; deadlines of the client run on its own clock). True when
// `done` held.
bool run_until(asio::io_context& io, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

class GameServer {
 public:
  explicit GameServer(asio::io_context& io,
                      const zarn_client::zarndec::CipherKeys& keys = zarn_client::zarndec::CipherKeys::builtin());
  ~GameServer();

  std::uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  // Called on every accepted connection with its number (greet, stay silent...).
  void on_accept(std::function<void(std::size_t)> script) { on_accept_ = std::move(script); }

  std::size_t connections() const { return conns_.size(); }
  // Whole bytes to the client (build them with codec()).
  void send(std::size_t conn, Bytes bytes);
  void send_after(std::size_t conn, std::chrono::milliseconds delay, Bytes bytes);
  // Closes the connection; the client reads the end of the stream.
  void close(std::size_t conn);
  // Stops accepting (the port then refuses).
  void stop_listening();

  // What the client sent on a connection, frame by frame.
  const std::vector<ClientFrame>& received(std::size_t conn) const;
  // The client closed its side (or the connection broke).
  bool client_closed(std::size_t conn) const;
  // A frame the codec could not read.
  const std::string& error(std::size_t conn) const;

  const ServerCodec& codec() const { return codec_; }

 private:
  struct Conn;
  void accept();
  void read(std::shared_ptr<Conn> c);

  asio::io_context& io_;
  ServerCodec codec_;
  asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = 0;
  std::vector<std::shared_ptr<Conn>> conns_;
  std::function<void(std::size_t)> on_accept_;
};

// A port on loopback that refuses connections (nobody listens there).
std::uint16_t refusing_port(asio::io_context& io);

}  // namespace support
