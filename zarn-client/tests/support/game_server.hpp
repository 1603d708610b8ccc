#pragma once

// A scripted game server on loopback for tests that go through real TCP:
// it accepts connections, records every client frame (decoded with the
// server codec), and sends, delays, stays silent or closes as the test says.
// It runs on the test's io_context; drive that with run_until().
//
//   support::GameServer server(io);
//   ... Client::start(io.get_executor(), config_for(server.address())) ...
//   support::run_until(io, [&] { return server.connections() == 1; });
//   auto socket = support::connect_to(io, server);   // or a bare TCP client
//   server.send(0, server.codec().c1({0xF1, 0x00, 0x01}));

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <support/server_codec.hpp>
#include <support/server_messages.hpp>

namespace support {

// Runs handlers until `done` holds or `limit` of real time has passed (for
// real I/O only; deadlines of the client run on its own clock). True when
// `done` held. The default limit only ends a hang: on a busy machine real
// I/O may take seconds.
bool run_until(asio::io_context& io, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(60000));

class GameServer {
 public:
  explicit GameServer(asio::io_context& io,
                      const zarn_client::zarndec::CipherKeys& keys = zarn_client::zarndec::CipherKeys::builtin());
  // On a chosen loopback port (0: any free one); throws std::system_error
  // when the port cannot be had.
  GameServer(asio::io_context& io, std::uint16_t port,
             const zarn_client::zarndec::CipherKeys& keys = zarn_client::zarndec::CipherKeys::builtin());
  ~GameServer();

  std::uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  // Called on every accepted connection with its number (greet, stay silent...).
  void on_accept(std::function<void(std::size_t)> script) { on_accept_ = std::move(script); }
  // Called with every client frame as it is read, after it was recorded, so
  // a script can answer as it goes.
  void on_frame(std::function<void(std::size_t, const ClientFrame&)> script) { on_frame_ = std::move(script); }
  // Called once when the client's side ends (closed or broken).
  void on_closed(std::function<void(std::size_t)> script) { on_closed_ = std::move(script); }
  // Called with the codec's text when bytes cannot be read as a frame; the
  // connection is closed then, since nothing after them can be cut.
  void on_bad_frame(std::function<void(std::size_t, const std::string&)> script) { on_bad_frame_ = std::move(script); }

  std::size_t connections() const { return conns_.size(); }
  // Whole bytes to the client (build them with codec()).
  void send(std::size_t conn, Bytes bytes);
  void send_after(std::size_t conn, std::chrono::milliseconds delay, Bytes bytes);
  // A message in the frame the server's writer puts it in.
  void send_message(std::size_t conn, const zarn_client::proto::msg::ServerMessage& message) {
    send(conn, message_frame(codec(), message));
  }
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
  std::function<void(std::size_t, const ClientFrame&)> on_frame_;
  std::function<void(std::size_t)> on_closed_;
  std::function<void(std::size_t, const std::string&)> on_bad_frame_;
};

// Walks one connection's frames in the order they came, so a test takes each
// frame once: take() answers the next frame with the opcode after the last
// one taken (skipping others), nullopt while none has come yet.
class FrameCursor {
 public:
  std::optional<ClientFrame> take(const GameServer& server, std::size_t conn, std::uint8_t opcode);

 private:
  std::size_t next_ = 0;
};

// A client socket connected to the server, once the server has taken the
// connection (its number is connections() - 1 then); nullopt when the
// connect failed or the server took nothing within run_until's limit.
std::optional<asio::ip::tcp::socket> connect_to(asio::io_context& io, GameServer& server);

// A port on loopback that refuses connections (nobody listens there).
std::uint16_t refusing_port(asio::io_context& io);

}  // namespace support
