// hostile-server: a game server on 127.0.0.1 that lets any account into the
// world as "Traveller" and then sends, a batch every tick, every message kind
// with every value at one bound (all 0, all at their most, one past where a
// field has a range), then a crowd: a thousand players and a thousand
// monsters in view, and last the kinds of the way in (which may take the
// client back to its character list; a pick there gets the world again).
// It prints one line per step;
// the last is "hostile-server: done, N messages sent", then it stays up
// (answering nothing more) until the client leaves or the time limit.

#include <csignal>
#include <cstdio>
#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <fmt/format.h>

#include <zarn_client/proto/msg/server_message.hpp>

#include <kit/server_bodies.hpp>
#include <support/game_server.hpp>
#include <support/random_messages.hpp>

namespace {

namespace msg = zarn_client::proto::msg;
namespace body = session_test::body;
using Bound = support::MessageRng::Bound;

void print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Kinds of the way in (up to the trip back to the character list): in the
// world they come last, since the client may leave for the list on them.
bool way_in(std::size_t index) { return index <= msg::ServerMessage(msg::BackToCharacterList{}).index(); }

// The script: each kind of the world at each bound, the crowd in view, then
// the kinds of the way in at each bound.
// An empty step is a pause of a second.
std::deque<std::optional<msg::ServerMessage>> script() {
  std::deque<std::optional<msg::ServerMessage>> out;
  const auto each_kind = [&](bool of_the_way_in) {
    for (const Bound bound : {Bound::Zero, Bound::Most, Bound::OnePast}) {
      for (std::size_t index = 0; index < msg::server_message_count; ++index) {
        if (way_in(index) != of_the_way_in) continue;
        auto r = support::MessageRng::at(bound);
        out.push_back(support::random_message(index, r));
      }
    }
  };
  each_kind(false);
  // Back to the demo town (the bounds took the hero to map 255), for the
  // crowd to stand on ground.
  out.push_back(msg::WorldEntered{{0, 130, 125}, 3, std::nullopt});
  // A thousand of each, in messages of at most 250 (the count is a byte).
  for (std::uint16_t first = 0; first < 1000; first += 250) {
    msg::PlayersInView players;
    msg::MonstersInView monsters;
    for (std::uint16_t i = first; i < first + 250; ++i) {
      msg::SeenPlayer p;
      p.id = static_cast<std::uint16_t>(0x100 + i);
      p.x = static_cast<std::uint8_t>(100 + i % 60);
      p.y = static_cast<std::uint8_t>(100 + i / 60 % 60);
      p.class_byte = 0x20;
      p.pose = msg::pose_none;
      p.name = fmt::format("p{}", i);
      p.target_x = p.x;
      p.target_y = p.y;
      players.players.push_back(p);
      monsters.monsters.push_back(msg::SeenMonster{static_cast<std::uint16_t>(0x1000 + i),
                                                   static_cast<std::uint16_t>(i % 300),
                                                   static_cast<std::uint8_t>(100 + i % 60),
                                                   static_cast<std::uint8_t>(160 - i / 60 % 60)});
    }
    out.push_back(std::move(players));
    out.push_back(std::move(monsters));
  }
  // The crowd stands a while, drawn.
  out.push_back(std::nullopt);
  out.push_back(std::nullopt);
  each_kind(true);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned port = 0;
  unsigned limit = 120;
  unsigned tick = 50;
  unsigned batch = 8;
  CLI::App app{"A hostile game server for zarn-3d on 127.0.0.1: every message kind at its bounds."};
  app.add_option("--port", port, "TCP port on 127.0.0.1 (0: any free port; the first line names it)")
      ->capture_default_str()->check(CLI::Range(0u, 65535u));
  app.add_option("--limit", limit, "seconds until the server stops by itself")->capture_default_str();
  app.add_option("--tick", tick, "milliseconds between batches")->capture_default_str();
  app.add_option("--batch", batch, "messages a batch")->capture_default_str()->check(CLI::Range(1u, 1000u));
  CLI11_PARSE(app, argc, argv);

  asio::io_context io;
  std::optional<support::GameServer> server;
  try {
    server.emplace(io, static_cast<std::uint16_t>(port));
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "hostile-server: cannot listen on 127.0.0.1:%u: %s\n", port, e.code().message().c_str());
    return 1;
  }

  auto left = script();
  const auto total = static_cast<std::size_t>(std::ranges::count_if(left, [](const auto& m) { return m.has_value(); }));
  std::size_t sent = 0;
  bool in_world = false;
  bool done = false;
  std::optional<std::size_t> conn;
  asio::steady_timer timer(io);
  std::function<void()> send_batch = [&] {
    if (!conn || !in_world || done) return;
    auto wait = std::chrono::milliseconds(tick);
    for (unsigned i = 0; i < batch && !left.empty(); ++i) {
      const auto step = std::move(left.front());
      left.pop_front();
      if (!step) {
        wait = std::chrono::seconds(1);
        break;
      }
      server->send_message(*conn, *step);
      ++sent;
    }
    if (left.empty()) {
      done = true;
      print(fmt::format("hostile-server: done, {} messages sent", total));
      return;
    }
    timer.expires_after(wait);
    timer.async_wait([&](std::error_code ec) {
      if (!ec) send_batch();
    });
  };

  server->on_accept([&](std::size_t n) {
    conn = n;
    print(fmt::format("hostile-server: connection {}", n));
    server->send(n, server->codec().c1(body::greeting(0x42)));
  });
  server->on_frame([&](std::size_t n, const support::ClientFrame& f) {
    if (conn != n) return;
    const auto op = f.opcode();
    // The byte after the opcode: C3 and C4 bodies lead with their counter.
    using zarn_client::proto::frame::FrameKind;
    const std::size_t at = f.kind == FrameKind::C1 || f.kind == FrameKind::C2 ? 1 : 2;
    const std::uint8_t sub = f.body.size() > at ? f.body[at] : 0;
    if (op == 0xF1 && sub == 0x01) {
      server->send(n, server->codec().c1(body::login_result(1)));
    } else if (op == 0xF3 && sub == 0x00) {
      server->send(n, server->codec().c1(body::character_list("Traveller", 10, 0x20)));
    } else if (op == 0xF3 && sub == 0x03) {
      server->send(n, server->codec().c3(body::world_entered(0, 130, 125, 3)));
      if (!in_world) {
        in_world = true;
        print("hostile-server: in the world; the script starts");
        send_batch();
      }
    }
  });
  server->on_closed([&](std::size_t n) {
    if (conn != n) return;
    print(fmt::format("hostile-server: the client left ({} of {} messages sent)", sent, total));
    io.stop();
  });

  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](std::error_code ec, int) {
    if (!ec) io.stop();
  });
  asio::steady_timer deadline(io);
  deadline.expires_after(std::chrono::seconds(limit));
  deadline.async_wait([&](std::error_code ec) {
    if (!ec) {
      print("hostile-server: time limit reached");
      io.stop();
    }
  });
  print(fmt::format("hostile-server: listening on {}; {} messages to send", server->address(), total));
  io.run();
  return 0;
}
