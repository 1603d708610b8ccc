#pragma once

// The headless run of the whole client against a game server on loopback:
// the fixture checks for a headless GL context, fills the data with the
// world kit's files, plays the greeting, the login, the character list and
// the world entry, and runs the client with the world scene it made kept in
// `scene` while the run lasts. A test answers the rest of the frames in
// `answer_game` and adds what the entry sends in `entered`. The client's
// clock is the run's game time, so its deadlines pass only as the frames
// do and the run's clock holds them still while it waits.
//
//   class MyRoad : public zarn_3d::test::HeadlessRoad {
//     void answer_game(std::size_t conn, const support::ClientFrame& f) override { ... }
//   };
//   TEST_F(MyRoad, ...) {
//     GateClock clock(io, [this] { return in_world(); });
//     ASSERT_TRUE(run(logged_in(), headless, clock));
//   }

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>

#include <zarn_3d/app/headless.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/core/online/session.hpp>

#include <support/game_server.hpp>
#include <support/manual_clock.hpp>

#include <kit/app.hpp>
#include <kit/gl.hpp>
#include <kit/server_bodies.hpp>
#include <kit/world.hpp>

namespace zarn_3d::test {

// The run's wall clock, moved by its own sleeps: 20 ms a frame, held still
// while the client logs in and enters, and at each gate until it says the
// frames so far have seen what the test waits for, so every run sees the
// same frames. The game server runs between frames. The real-time bound
// only ends a hang: a run past it is marked timed out.
class GateClock final : public headless::WallClock {
 public:
  using Ready = std::function<bool()>;
  GateClock(asio::io_context& io, Ready entered) : io_(io), entered_(std::move(entered)) {}

  std::chrono::nanoseconds now() override { return now_; }
  void sleep_for(std::chrono::milliseconds span) override {
    io_.poll();
    const auto shut = [&] {
      return std::ranges::any_of(gates, [&](const Gate& g) { return now_ + span >= g.at && !g.open(); });
    };
    if (!entered_() || shut()) {
      if (std::chrono::steady_clock::now() > give_up_) {
        timed_out = true;
      } else if (entering && entering()) {
        // The server has sent the entry: the frames drawn while it is still
        // arriving would each take the scene's random draws, and how many
        // there are is the machine's speed. No frame runs until it is all in.
        while (!entered_() && std::chrono::steady_clock::now() <= give_up_) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          io_.poll();
        }
        timed_out = !entered_();
        return;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
      }
    }
    now_ += span;
  }

  // Game time stops short of `at` until `open` says yes; asked again each
  // frame past its time.
  struct Gate {
    std::chrono::nanoseconds at;
    Ready open;
  };
  std::vector<Gate> gates;
  // Says the server has answered the request to enter the world; from then
  // on the wait for the entry holds the frames, not only game time. Unset,
  // frames go on while game time waits.
  Ready entering;
  bool timed_out = false;

 private:
  asio::io_context& io_;
  Ready entered_;
  std::chrono::nanoseconds now_{0};
  std::chrono::steady_clock::time_point give_up_ = std::chrono::steady_clock::now() + std::chrono::seconds(60);
};

// The run's clock, moving the client's clock by each span the run's time
// moves. The game server answers only between frames, so a machine that
// stalls for seconds there must not let the client's deadlines (the
// greeting, the login, the entry) run out on the wall clock meanwhile.
class ClientFollows final : public headless::WallClock {
 public:
  ClientFollows(headless::WallClock& run, support::ManualClock& client) : run_(run), client_(client) {}

  std::chrono::nanoseconds now() override { return run_.now(); }
  void sleep_for(std::chrono::milliseconds span) override {
    const auto before = run_.now();
    run_.sleep_for(span);
    if (const auto moved = run_.now() - before; moved > std::chrono::nanoseconds::zero()) {
      client_.advance(std::chrono::duration_cast<support::Duration>(moved));
    }
  }

 private:
  headless::WallClock& run_;
  support::ManualClock& client_;
};

class HeadlessRoad : public testing::Test {
 protected:
  void SetUp() override {
    if (!gfx::Gfx::new_headless()) {
      if (env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context";
      GTEST_SKIP() << "no headless OpenGL context on this machine; the headless road is skipped";
    }
    env.working_dir = dir.path();
    for (auto& [path, bytes] : world_files()) data->add(path, bytes);
    server.emplace(io);
    server->on_accept([this](std::size_t conn) { server->send(conn, server->codec().c1(body::greeting(0x42))); });
    server->on_frame([this](std::size_t conn, const support::ClientFrame& f) {
      if (!answer_login(conn, f)) answer_game(conn, f);
    });
  }

  // The frames past the world entry.
  virtual void answer_game(std::size_t, const support::ClientFrame&) {}
  // What the server sends right after the world entry.
  virtual void entered(std::size_t) {}

  // The login's frames; false for any other.
  bool answer_login(std::size_t conn, const support::ClientFrame& f) {
    using zarn_client::proto::frame::FrameKind;
    const auto& b = f.body;
    if (f.kind == FrameKind::C3 && f.opcode() == 0xF1 && b.size() > 2 && b[2] == 0x01) {
      server->send(conn, server->codec().c1(body::login_result(1)));
    } else if (f.kind == FrameKind::C1 && f.opcode() == 0xF3 && b.size() > 1 && b[1] == 0x00) {
      server->send(conn, server->codec().c1(body::character_list(hero_name, hero_level, hero_class_byte)));
    } else if (f.kind == FrameKind::C1 && f.opcode() == 0xF3 && b.size() > 1 && b[1] == 0x03) {
      entering = true;
      server->send(conn, server->codec().c3(body::world_entered(start_map, start_x, start_y, 3)));
      entered(conn);
    } else {
      return false;
    }
    return true;
  }

  bool in_world() const {
    const auto v = view();
    return v && v->status.kind == client::ConnectionStatus::Kind::InWorld && v->hero;
  }
  std::optional<client::WorldView> view() const { return session ? session->world_view() : std::nullopt; }

  // Logged in with an account, a password and the hero, to this server.
  start::StartOptions logged_in() const {
    auto options = login_options(server->address());
    options.username = "demo";
    options.password = "secret";
    options.character = hero_name;
    return options;
  }

  // The whole run, `scene` and `session` set while it lasts.
  std::expected<void, std::string> run(start::StartOptions options, start::HeadlessOptions headless,
                                       headless::WallClock& clock) {
    auto owned = std::make_unique<session::Session>(client::ClientServices{client_clock, nullptr});
    session = owned.get();
    ClientFollows follows(clock, *client_clock);
    auto makers = scenes::world::with_world_scene(app::placeholder_scenes());
    makers.world = [this, inner = makers.world](Ctx& ctx, std::uint8_t map, const app::GameTables& tables) {
      auto s = inner(ctx, map, tables);
      scene = dynamic_cast<scenes::world::WorldScene*>(s.get());
      return s;
    };
    app::AppServices s{env, std::move(owned), lookups, std::move(makers), std::nullopt};
    auto done = headless::run_headless(data, std::move(options), std::move(headless),
                                       headless::HeadlessServices{std::move(s), &follows, [](std::string_view) {}});
    session = nullptr;
    scene = nullptr;
    return done;
  }

  std::string hero_name = "Traveller";
  std::uint16_t hero_level = 10;
  std::uint8_t hero_class_byte = 0x20;
  std::uint8_t start_map = 0, start_x = 100, start_y = 100;

  std::shared_ptr<data::MemorySource> data = app_data();
  support::game_data::TempFolder dir;
  paths::Env env;
  std::shared_ptr<ScriptedLookups> lookups = std::make_shared<ScriptedLookups>();
  // The client's time: TCP to the server, deadlines on game time.
  std::shared_ptr<support::ManualClock> client_clock = std::make_shared<support::ManualClock>();
  asio::io_context io;
  std::optional<support::GameServer> server;
  bool entering = false;
  session::Session* session = nullptr;
  scenes::world::WorldScene* scene = nullptr;
};

}  // namespace zarn_3d::test
