// demo-server: the demo's game server on 127.0.0.1. It plays one account
// with the scripted world of DemoGame, prints a line for every client frame
// and stops after its time limit, on SIGINT or on SIGTERM.

#include <csignal>
#include <cstdio>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <fmt/format.h>

#include <zarn_client/proto/checks.hpp>

#include <support/game_server.hpp>

#include "demo_game.hpp"

namespace {

// Every line goes out at once: the demo script and the tests wait for them
// on a pipe.
void print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Hands `code` back so that main can report and leave in one statement, `return fail(...)`. Main
// passes 2 for an option value it refuses and 1 when the port cannot be opened.
int fail(int code, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  return code;
}

// Gives nullopt unless the text is exactly three comma-separated numbers, each fitting the byte it
// is stored in.
std::optional<demo::Place> parse_place(const std::string& text) {
  unsigned map = 0, x = 0, y = 0;
  char end = 0;
  // The trailing %c catches leftovers: "0,130,125" converts 3 items and passes, "0,130,125x"
  // converts 4 and "0,130" only 2, so both are refused. A negative number wraps to a huge unsigned
  // one and fails the 255 limit, which also keeps the casts below lossless.
  if (std::sscanf(text.c_str(), "%u,%u,%u%c", &map, &x, &y, &end) != 3 || map > 255 || x > 255 || y > 255) {
    return std::nullopt;
  }
  return demo::Place{static_cast<std::uint8_t>(map), static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
}

}  // namespace

int main(int argc, char** argv) {
  demo::GameOptions options;
  unsigned port = 55901;
  unsigned limit = 600;
  unsigned tick = 1000;
  std::string cls = "dk";
  std::string at = "0,130,125";

  CLI::App app{"The zarn-3d demo's game server: one account, a small scripted world, on 127.0.0.1 only."};
  app.add_option("--port", port, "TCP port on 127.0.0.1 (0: any free port; the first line names it)")
      ->capture_default_str()->check(CLI::Range(0u, 65535u));
  app.add_option("--account", options.account, "the account name")->capture_default_str();
  app.add_option("--password", options.password, "the account's password (never printed)");
  app.add_option("--character", options.character, "the account's first character")->capture_default_str();
  app.add_option("--class", cls, "its class: dw, dk, elf, mg or dl")->capture_default_str();
  app.add_option("--level", options.level, "its level")->capture_default_str()->check(CLI::Range(1, 400));
  app.add_option("--at", at, "where the hero enters the world: map,x,y")->capture_default_str();
  app.add_option("--tick", tick,
                 "milliseconds between the scripted players' and monsters' steps (0: they step when the hero walks)")
      ->capture_default_str();
  app.add_flag("--lockstep", options.lockstep,
               "the rounds wait for a headless client in lockstep (zarn-3d --lockstep) and follow its game time");
  app.add_option("--limit", limit, "seconds until the server stops by itself (0: no limit)")->capture_default_str();
  // Returns from main on --help or a failed check, so the code below sees only values that passed
  // the checks above.
  CLI11_PARSE(app, argc, argv);

  const auto parsed_class = demo::parse_class(cls);
  const auto place = parse_place(at);
  if (!parsed_class) return fail(2, fmt::format("demo-server: --class {}: expected dw, dk, elf, mg or dl", cls));
  if (!place) return fail(2, fmt::format("demo-server: --at {}: expected map,x,y", at));
  if (auto checked = zarn_client::client::check_character_name(options.character); !checked) {
    return fail(2, fmt::format("demo-server: --character {}: {}", options.character, to_string(checked.error())));
  }
  // Lengths count bytes, not characters; an empty password passes, an empty account does not.
  if (options.account.empty() || options.account.size() > 10 || options.password.size() > 10) {
    return fail(2, "demo-server: the account takes 1 to 10 bytes and the password at most 10");
  }
  options.character_class = *parsed_class;
  options.start = *place;
  options.tick = std::chrono::milliseconds(tick);

  // Declared before the server, the game, the signal set and the timer, which use it, so it is
  // destroyed after them.
  asio::io_context io;
  // Optional so that the constructor can run inside the try while the server outlives that block.
  std::optional<support::GameServer> server;
  try {
    // The range check on --port keeps this cast lossless.
    server.emplace(io, static_cast<std::uint16_t>(port));
  } catch (const std::system_error& e) {
    return fail(1, fmt::format("demo-server: cannot listen on 127.0.0.1:{}: {}", port, e.code().message()));
  }
  demo::DemoGame game(*server, io, options, print);

  // Shared by the signal and time limit handlers. The game is stopped before the loop, since
  // io.stop() makes run() return without waiting for handlers still queued.
  const auto stop = [&](std::string_view why) {
    print(fmt::format("demo-server: stopping: {}", why));
    game.stop();
    io.stop();
  };
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](std::error_code ec, int signal) {
    // A cancelled wait also completes, with an error set, and must not count as a signal.
    if (!ec) stop(signal == SIGINT ? "SIGINT" : "SIGTERM");
  });
  asio::steady_timer deadline(io);
  // With limit 0 the timer is never armed; the pending signal wait alone still keeps run() from
  // running out of work.
  if (limit > 0) {
    deadline.expires_after(std::chrono::seconds(limit));
    deadline.async_wait([&](std::error_code ec) {
      if (!ec) stop(fmt::format("time limit of {} s reached", limit));
    });
  }

  // Prints the server's own address rather than `port`, which may be 0. The stop handlers run only
  // inside run(), so their line cannot come before this one.
  print(fmt::format("demo-server: listening on {}; account {}, character {} ({}); {}", server->address(),
                    options.account, options.character, zarn_client::debug_form(options.character_class),
                    limit > 0 ? fmt::format("stops after {} s", limit) : std::string("no time limit")));
  io.run();
  print("demo-server: stopped");
  return 0;
}
