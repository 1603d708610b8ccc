/*
 * Runs a TCP server on loopback whose behaviour is set by callbacks. Each accepted socket gets a
 * Conn, whose read loop gathers bytes, cuts them into frames, records them and then calls the
 * test's script. Everything happens in handlers on the caller's io_context, so nothing is
 * accepted, read or sent unless that context is run, which run_until() does. Connections are
 * numbered from 0 in the order accepted and are never removed, so a number stays valid and its
 * frames stay readable after the close.
 */
#include <support/game_server.hpp>

#include <array>

#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

namespace support {

bool run_until(asio::io_context& io, const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  io.restart();
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    // An io_context that ran out of work stays stopped and would run nothing more until restarted.
    // The 10 ms slice lets done() and the limit be checked again even when no handler runs.
    io.restart();
    io.run_one_for(std::chrono::milliseconds(10));
  }
  io.restart();
  // Also runs the handlers that are already ready, so state may move on past the moment done()
  // first held.
  io.poll();
  return true;
}

// Shared between the server's list and the pending handlers, so the socket and the chunk being
// read into outlive each operation.
struct GameServer::Conn {
  Conn(asio::ip::tcp::socket s, std::size_t n) : socket(std::move(s)), number(n) {}
  asio::ip::tcp::socket socket;
  std::size_t number;
  std::array<std::uint8_t, 4096> chunk{};
  Bytes buffered;
  std::vector<ClientFrame> frames;
  std::string error;
  bool closed = false;
};

GameServer::GameServer(asio::io_context& io, const zarn_client::zarndec::CipherKeys& keys) : GameServer(io, 0, keys) {}

GameServer::GameServer(asio::io_context& io, std::uint16_t port, const zarn_client::zarndec::CipherKeys& keys)
    : io_(io), codec_(keys), acceptor_(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)) {
  // Read back from the socket, since a requested port of 0 is replaced by the one the system
  // picked.
  port_ = acceptor_.local_endpoint().port();
  accept();
}

GameServer::~GameServer() {
  std::error_code ignored;
  acceptor_.close(ignored);
  for (auto& c : conns_) c->socket.close(ignored);
}

void GameServer::accept() {
  acceptor_.async_accept([this](std::error_code ec, asio::ip::tcp::socket s) {
    if (ec) return;
    auto c = std::make_shared<Conn>(std::move(s), conns_.size());
    conns_.push_back(c);
    read(c);
    // The connection is already stored and being read here, so the script may send to it at once.
    if (on_accept_) on_accept_(conns_.size() - 1);
    accept();
  });
}

void GameServer::read(std::shared_ptr<Conn> c) {
  c->socket.async_read_some(asio::buffer(c->chunk), [this, c](std::error_code ec, std::size_t n) {
    if (ec) {
      const bool first = !c->closed;
      c->closed = true;
      if (first && on_closed_) on_closed_(c->number);
      return;
    }
    // TCP keeps no frame borders: one read may bring part of a frame or several, so bytes gather
    // here and the loop cuts off whole frames until the size comes back as 0.
    c->buffered.insert(c->buffered.end(), c->chunk.begin(), c->chunk.begin() + static_cast<std::ptrdiff_t>(n));
    for (;;) {
      auto size = codec_.frame_size(c->buffered);
      if (!size) {
        c->error = size.error();
        // The closing depends on a script being set; without one the text is recorded and reading
        // goes on. After this close no read is pending, so on_closed is not called.
        if (on_bad_frame_) {
          on_bad_frame_(c->number, c->error);
          close(c->number);
          return;
        }
        break;
      }
      if (*size == 0) break;
      auto one = codec_.open(ByteView(c->buffered).first(*size));
      // Removed before the result is checked, so a frame that fails to open is skipped and the
      // loop goes on with the next one.
      c->buffered.erase(c->buffered.begin(), c->buffered.begin() + static_cast<std::ptrdiff_t>(*size));
      if (!one) {
        c->error = one.error();
        if (on_bad_frame_) on_bad_frame_(c->number, c->error);
        continue;
      }
      c->frames.push_back(std::move(*one));
      if (on_frame_) on_frame_(c->number, c->frames.back());
    }
    read(c);
  });
}

void GameServer::send(std::size_t conn, Bytes bytes) {
  auto c = conns_.at(conn);
  // The write runs after this function returns, so the handler holds the bytes until it completes.
  // Write errors are dropped.
  auto data = std::make_shared<Bytes>(std::move(bytes));
  asio::async_write(c->socket, asio::buffer(*data), [c, data](std::error_code, std::size_t) {});
}

void GameServer::send_after(std::size_t conn, std::chrono::milliseconds delay, Bytes bytes) {
  // The handler's own copy of the pointer is what keeps the timer alive until it fires.
  auto timer = std::make_shared<asio::steady_timer>(io_, delay);
  timer->async_wait([this, timer, conn, bytes = std::move(bytes)](std::error_code ec) mutable {
    if (!ec) send(conn, std::move(bytes));
  });
}

void GameServer::close(std::size_t conn) {
  std::error_code ignored;
  conns_.at(conn)->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  // A read still pending ends with an error, which marks the connection closed and calls on_closed
  // later, from the io_context.
  conns_.at(conn)->socket.close(ignored);
}

void GameServer::stop_listening() {
  std::error_code ignored;
  acceptor_.close(ignored);
}

const std::vector<ClientFrame>& GameServer::received(std::size_t conn) const { return conns_.at(conn)->frames; }
bool GameServer::client_closed(std::size_t conn) const { return conns_.at(conn)->closed; }
const std::string& GameServer::error(std::size_t conn) const { return conns_.at(conn)->error; }

std::optional<ClientFrame> FrameCursor::take(const GameServer& server, std::size_t conn, std::uint8_t opcode) {
  if (conn >= server.connections()) return std::nullopt;
  const auto& all = server.received(conn);
  // With opcodes 1, 2, 1, taking 2 moves next_ to 2, so taking 1 then gives the last frame; the
  // first is passed for good. A miss leaves next_ alone, so the call can be repeated. Use one
  // cursor per connection, as next_ is not kept by conn.
  for (std::size_t i = next_; i < all.size(); ++i) {
    if (all[i].opcode() == opcode) {
      next_ = i + 1;
      return all[i];
    }
  }
  return std::nullopt;
}

std::optional<asio::ip::tcp::socket> connect_to(asio::io_context& io, GameServer& server) {
  const std::size_t before = server.connections();
  asio::ip::tcp::socket socket(io);
  std::error_code ec;
  socket.connect({asio::ip::make_address("127.0.0.1"), server.port()}, ec);
  if (ec) return std::nullopt;
  // The blocking connect can succeed before the accept handler has run, so the context is driven
  // until the count grows.
  if (!run_until(io, [&] { return server.connections() > before; })) return std::nullopt;
  return socket;
}

std::uint16_t refusing_port(asio::io_context& io) {
  asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  const auto port = a.local_endpoint().port();
  a.close();
  return port;
}

}  // namespace support
