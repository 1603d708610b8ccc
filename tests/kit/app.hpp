#pragma once

// The application's test kit: an in-memory game data source with the files
// the login window and the cursors read, scenes that record what the
// application does with them, scripted lookups, and a fixture that runs the
// whole App on a headless context against a client on the manual clock
// (scripted connects or the loopback game server).
//
//   class MyTest : public zarn_3d::test::AppFixture {};
//   TEST_F(MyTest, ...) {
//     auto& app = start(login_options());
//     frame(1000);
//     EXPECT_EQ(scenes->ticks, 12);
//   }

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>

#include <zarn_client/client/events.hpp>

#include <zarn_3d/app/application.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/login_window.hpp>

#include <support/connectors.hpp>
#include <support/game_data_writers.hpp>
#include <support/game_server.hpp>
#include <support/manual_clock.hpp>

#include <kit/gl.hpp>
#include <kit/login_assets.hpp>
#include <kit/server_bodies.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::test {

namespace client = zarn_client::client;
namespace body = session_test::body;

// ---- game data

// The numbered texts the application and the login window read, in our own
// words; the rest of the table is empty.
inline std::vector<std::string> app_texts() {
  auto texts = login_window_texts();
  texts.resize(472);
  texts[459] = "Screenshot %s";
  texts[470] = "Connecting";
  texts[471] = "Please wait";
  return texts;
}

// The files the login window, the cursors and the item table read: every
// picture a framed block of its own colour, so a picture test sees where
// each went.
inline std::shared_ptr<data::MemorySource> app_data() {
  auto d = std::make_shared<data::MemorySource>();
  d->add(text_table::text_file, text_table::write_text_table(app_texts()));
  add_login_window_pictures(*d);
  for (std::size_t i = 0; i < texture::cursor_paths.size(); ++i) {
    const auto v = static_cast<std::uint8_t>(100 + 15 * i);
    d->add(texture::cursor_paths[i], framed_tga(32, 32, {v, 255, v, 255}, {0, 0, 0, 255}));
  }
  return d;
}

// ---- lookups

// Lookups whose answers the test pushes; every spawned lookup is kept.
class ScriptedLookups final : public app::Lookups {
 public:
  std::shared_ptr<app::Inbox<app::AddressAnswer>> spawn_address_lookup() override {
    return address.emplace_back(std::make_shared<app::Inbox<app::AddressAnswer>>());
  }
  std::shared_ptr<app::Inbox<app::AddressAnswer>> spawn_address_retry() override {
    return retries.emplace_back(std::make_shared<app::Inbox<app::AddressAnswer>>());
  }
  std::shared_ptr<app::Inbox<app::PserverAnswer>> spawn_pserver_lookup(std::string uuid) override {
    pserver_names.push_back(std::move(uuid));
    return pservers.emplace_back(std::make_shared<app::Inbox<app::PserverAnswer>>());
  }
  std::vector<std::string> read_uuid_list() override { return uuids; }

  std::vector<std::string> uuids;
  std::vector<std::shared_ptr<app::Inbox<app::AddressAnswer>>> address;
  std::vector<std::shared_ptr<app::Inbox<app::AddressAnswer>>> retries;
  std::vector<std::shared_ptr<app::Inbox<app::PserverAnswer>>> pservers;
  std::vector<std::string> pserver_names;
};

// ---- scenes

// What the application did with the recording scenes, all kinds together.
struct SceneLog {
  std::vector<app::Scene::Kind> made;
  std::vector<std::uint8_t> world_maps;  // the map of each world made
  int ticks = 0;
  int frames = 0;
  bool entering = false;
  // The events each world frame was given, frame by frame.
  std::vector<std::vector<client::ClientEvent>> world_events;
  std::optional<client::ConnectionStatus::Kind> last_status;
  // The requests the next frame of a scene leaves (then cleared).
  std::optional<app::SceneRequests> next_requests;
  // The character scene's shown names, as its frame saw them.
  std::vector<std::string> characters;
  std::uint8_t cursor_kind = 0;
  // A texture every scene loads as it is made (none: nothing loaded).
  std::optional<std::string> texture;
};

class RecordingScene final : public app::Scene {
 public:
  RecordingScene(std::shared_ptr<SceneLog> log, Kind kind, std::uint8_t map) : log_(std::move(log)), kind_(kind) {
    link_.map = map;
    log_->made.push_back(kind);
    if (kind == Kind::World) log_->world_maps.push_back(map);
  }
  Kind kind() const override { return kind_; }
  void tick(float) override { ++log_->ticks; }
  void frame(app::SceneFrame& f, app::SceneRequests& requests) override {
    ++log_->frames;
    if (f.view) log_->last_status = f.view->status.kind;
    if (kind_ == Kind::World) log_->world_events.emplace_back(f.events.begin(), f.events.end());
    if (kind_ == Kind::Character && f.view) {
      log_->characters.clear();
      for (const auto& c : f.view->status.characters) log_->characters.push_back(c.name);
    }
    if (log_->next_requests) {
      requests = std::move(*log_->next_requests);
      log_->next_requests.reset();
    }
  }
  std::uint8_t cursor_kind(const FrameInput&) const override { return log_->cursor_kind; }
  void set_entering() override { log_->entering = true; }
  app::WorldLink* world() override { return kind_ == Kind::World ? &link_ : nullptr; }

 private:
  std::shared_ptr<SceneLog> log_;
  Kind kind_;
  app::WorldLink link_;
};

inline app::SceneMakers recording_scenes(std::shared_ptr<SceneLog> log) {
  using Kind = app::Scene::Kind;
  return app::SceneMakers{
      .login_background = [log](Ctx&) { return std::make_unique<RecordingScene>(log, Kind::LoginBackground, 0); },
      .character = [log](Ctx&) { return std::make_unique<RecordingScene>(log, Kind::Character, 0); },
      .world =
          [log](Ctx& ctx, std::uint8_t map, const app::GameTables&) {
            if (log->texture) texture::load_texture(ctx.textures, ctx.gfx, *ctx.data, *log->texture, 0, 0);
            return std::make_unique<RecordingScene>(log, Kind::World, map);
          },
      .offline_world =
          [log](Ctx&, const start::StartOptions& o, const app::GameTables&) {
            return std::make_unique<RecordingScene>(log, Kind::World, o.offline ? o.offline->map : 0);
          },
  };
}

// ---- input

// One frame of input: keys and text, and the mouse with the left button.
inline FrameInput keys_input(std::vector<UiKey> keys, std::string text = {}) {
  FrameInput in;
  in.mouse = FrameInput::outside;
  in.keys = std::move(keys);
  in.text = std::move(text);
  return in;
}
inline FrameInput click_input(float x, float y) {
  FrameInput in;
  in.mouse = {x, y};
  in.left_pressed = true;
  in.left_released = true;
  return in;
}

// ---- the application

// Start options of a login start: the server list off, no account.
inline start::StartOptions login_options(std::string server = "127.0.0.1:1") {
  start::StartOptions o;
  o.server = std::move(server);
  o.save_settings = false;
  return o;
}

// The App on a headless context, with recording scenes, scripted lookups,
// a temporary home and a client on the manual clock. Connects go to the
// scripted connector, or over TCP to the loopback game server when
// use_game_server() was called before start().
class AppFixture : public testing::Test {
 protected:
  void SetUp() override {
    auto made = Ctx::new_headless(data);
    if (!made) {
      const std::string why = gfx::debug_form(made.error());
      if (env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << why;
      GTEST_SKIP() << "no headless OpenGL context on this machine (" << why << "); app tests skipped";
    }
    ctx.emplace(std::move(*made));
    env.home = (home.path() / "home").string();
    env.xdg_config_home = (home.path() / "xdg").string();
    env.working_dir = home.path();
  }

  void TearDown() override {
    if (!app) return;
    // The client stops before the session goes: no one may still sleep on
    // the manual clock when the runtime ends. A server closes on a quit;
    // without one the quit's wait runs out on the clock.
    app->session().quit();
    const auto stopped = [&] {
      auto v = app->session().world_view();
      return !v || v->status.kind == client::ConnectionStatus::Kind::Stopped;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stopped() && std::chrono::steady_clock::now() < until) {
      if (server) {
        for (std::size_t i = 0; i < server->connections(); ++i) server->close(i);
        io.poll();
      }
      clock->advance(std::chrono::seconds(1));
      std::this_thread::yield();
    }
    app->session().disconnect();
    while (clock->sleepers() > 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_EQ(clock->sleepers(), 0u);
    // The connections the connector made and the clock's sleepers belong to
    // the session's runtime: they go with the session's last user of them,
    // never after the runtime.
    connector.reset();
    clock.reset();
    app.reset();
  }

  // Connects go to a game server on loopback (call before start).
  void use_game_server() {
    server.emplace(io);
    server->on_accept([this](std::size_t conn) { server->send(conn, server->codec().c1(body::greeting(0x42))); });
  }

  app::App& start(start::StartOptions options) {
    if (server) options.server = server->address();
    client::ClientServices services{clock, server ? nullptr : connector};
    auto makers = recording_scenes(scenes);
    if (real_scenes) real_scenes(makers);
    app::AppServices s{env, std::make_unique<session::Session>(services), lookups, std::move(makers), encoder};
    app.emplace(app::App::create(*ctx, std::move(options), std::move(s)));
    return *app;
  }

  // The game time of each frame of run_until; 0 holds the game still (no
  // tick, so nothing that counts ticks moves) while the server's messages
  // are still taken and shown.
  float waiting_dt_ms = 20;

  // One frame of `dt_ms` on a fresh list of the logical size.
  void frame(float dt_ms, const FrameInput& input = keys_input({})) {
    list = gfx::DrawList::for_target(size[0], size[1], size[0], size[1]);
    app->frame(input, list, dt_ms);
  }

  // Frames of 20 ms (running the game server between them) until `done`
  // holds. The bound in real time only ends a hang: a busy machine may take
  // many seconds for what the test waits for.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds most = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (std::chrono::steady_clock::now() < until) {
      if (server) io.poll();
      frame(waiting_dt_ms);
      if (done()) return true;
      std::this_thread::yield();
    }
    return done();
  }

  Picture picture() {
    return Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }

  ui::LoginWindow& login() {
    auto* w = app->login_window();
    if (!w) throw std::logic_error("not in the login scene");
    return *w;
  }
  std::optional<client::ConnectionStatus::Kind> status() {
    auto v = app->session().world_view();
    if (!v) return std::nullopt;
    return v->status.kind;
  }
  app::Scene::Kind scene_kind() { return app->scene().kind(); }

  // The game server's side of a login on connection `conn`: the login's
  // answer and a character list of one (the client then waits for a pick).
  bool serve_character_list(std::size_t conn, std::string_view name) {
    if (!run_until([&] { return has_frame(conn, 0xF1); })) return false;
    server->send(conn, server->codec().c1(body::login_result(1)));
    if (!run_until([&] { return has_frame(conn, 0xF3); })) return false;
    server->send(conn, server->codec().c1(body::character_list(name, 10, 0x20)));
    return run_until([&] { return scene_kind() == app::Scene::Kind::Character; });
  }
  // After the pick: the world entry on `map`.
  bool serve_world(std::size_t conn, std::uint8_t map) {
    if (!run_until([&] { return frames_of(conn, 0xF3) >= 2; })) return false;
    server->send(conn, server->codec().c3(body::world_entered(map, 100, 100, 3)));
    return run_until([&] { return scene_kind() == app::Scene::Kind::World; });
  }
  std::size_t frames_of(std::size_t conn, std::uint8_t opcode) {
    if (!server || server->connections() <= conn) return 0;
    std::size_t n = 0;
    for (const auto& f : server->received(conn)) n += f.opcode() == opcode;
    return n;
  }
  bool has_frame(std::size_t conn, std::uint8_t opcode) { return frames_of(conn, opcode) > 0; }
  // The client said goodbye on `conn` (the quit body, C3 F1 02 00).
  bool sent_quit(std::size_t conn) {
    if (!server || server->connections() <= conn) return false;
    return std::ranges::any_of(server->received(conn), [](const support::ClientFrame& f) {
      return f.kind == zarn_client::proto::frame::FrameKind::C3 && f.body.size() >= 4 && f.body[1] == 0xF1 &&
             f.body[2] == 0x02 && f.body[3] == 0x00;
    });
  }
  // Runs frames until `done`, closing `conn` once the client has said
  // goodbye on it, as a server does.
  bool run_until_closing_on_quit(std::size_t conn, const std::function<bool()>& done) {
    bool closed = false;
    return run_until([&] {
      if (!closed && sent_quit(conn)) {
        server->close(conn);
        closed = true;
      }
      return done();
    });
  }

  std::shared_ptr<data::MemorySource> data = app_data();
  std::optional<Ctx> ctx;
  support::game_data::TempFolder home;
  paths::Env env;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  std::shared_ptr<support::ScriptedConnector> connector = std::make_shared<support::ScriptedConnector>();
  std::shared_ptr<ScriptedLookups> lookups = std::make_shared<ScriptedLookups>();
  std::shared_ptr<SceneLog> scenes = std::make_shared<SceneLog>();
  // Where a video recording looks for ffmpeg; none: the PATH.
  std::optional<recording::EncoderSearch> encoder;
  std::array<std::uint32_t, 2> size{1024, 768};
  // Puts real scenes in place of recording ones before start().
  std::function<void(app::SceneMakers&)> real_scenes;
  gfx::DrawList list;
  asio::io_context io;
  std::optional<support::GameServer> server;
  std::optional<app::App> app;  // last, so it goes first
};

}  // namespace zarn_3d::test
