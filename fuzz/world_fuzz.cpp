// The world under random server messages. The fuzzer's bytes feed the
// server-side writer's random filler (support::MessageRng::from_bytes), which
// makes messages of any kind with any value the decoder accepts; they go as
// frames through the library's client, its session loop and view (started
// on an io_context polled here, on the manual clock, so a run is the same
// every time) into a world scene on the demo data, which runs its ticks and
// frames as the application does, into a draw list on a headless context.
// A map change makes the next map's scene, as the application does.
//
// A fault is a crash or a sanitizer report, a frame or tick over a second
// of CPU time (a hang), or a list of the world that does not follow the view.
#include <chrono>
#include <ctime>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <asio/io_context.hpp>

#include <zarn_client/client/client.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

#include <zarn_3d/app/application.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/demo/demo_data.hpp>
#include <kit/server_bodies.hpp>
#include <support/connectors.hpp>
#include <support/manual_clock.hpp>
#include <support/random_messages.hpp>
#include <support/run.hpp>
#include <support/test_config.hpp>

#include "input.hpp"

namespace {

namespace client = zarn_client::client;
namespace body = session_test::body;
using namespace zarn_3d;

// What every input shares: the demo data, the headless context (its texture
// cache fills once), the fonts and texts, a session with no client, for the
// scene's actions to go nowhere, and each map's scene as its loading leaves
// it. An input's scene starts as a copy of that one: the terrain, models and
// tables are read once per map instead of once per input, and nothing an
// input does reaches the next. (The map sounds registered in the context
// stay those of the last map loaded; the headless context plays none.)
struct Shared {
  std::shared_ptr<data::MemorySource> source;
  std::optional<Ctx> ctx;
  std::optional<text::Fonts> fonts;
  text_table::TextTable texts;
  session::Session idle;
  struct Loaded {
    std::unique_ptr<scenes::world::WorldScene> scene;
    std::uint64_t last_use = 0;
  };
  std::map<std::uint8_t, Loaded> loaded;
  std::uint64_t uses = 0;
};

// A server may send the hero to any of 256 maps, and each kept scene holds
// its effect pools (megabytes): keeping every map met would grow a long run
// past the fuzzer's memory limit. The maps met most recently stay; the demo
// town, where every input starts, is always among them.
constexpr std::size_t kept_maps = 8;

Shared* shared() {
  static Shared* s = [] {
    auto* made = new Shared;
    made->source = std::make_shared<data::MemorySource>(test::demo::demo_files().files());
    auto ctx = Ctx::new_headless(made->source);
    if (!ctx) {
      // 77: the corpus test counts as skipped (CI, which has GL, requires it).
      std::fprintf(stderr, "world_fuzz: no headless OpenGL context: %s\n", gfx::debug_form(ctx.error()).c_str());
      std::exit(77);
    }
    made->ctx.emplace(std::move(*ctx));
    made->fonts.emplace(text::load_fonts(made->ctx->gfx, std::nullopt, 1));
    made->texts = text_table::load_text_table(*made->source);
    return made;
  }();
  return s;
}

// The thread's own CPU time: a busy machine stretches the wall clock, not
// this.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void bounded(double start, double most, const char* what) {
  if (cpu_seconds() - start > most) {
    std::fprintf(stderr, "world_fuzz: %s took over %.0f s\n", what, most);
    __builtin_trap();
  }
}

// A fresh scene of the map: a copy of the map's loaded scene, loaded the
// first time a map is met (or met again after it was dropped).
std::unique_ptr<scenes::world::WorldScene> fresh_scene(Shared& sh, std::uint8_t map) {
  auto found = sh.loaded.find(map);
  if (found == sh.loaded.end()) {
    if (sh.loaded.size() >= kept_maps) {
      auto oldest = sh.loaded.begin();
      for (auto i = sh.loaded.begin(); i != sh.loaded.end(); ++i) {
        if (i->second.last_use < oldest->second.last_use) oldest = i;
      }
      sh.loaded.erase(oldest);
    }
    const double t0 = cpu_seconds();
    auto made = scenes::world::WorldScene::create(*sh.ctx, map);
    bounded(t0, 5, "a world scene's creation");
    found = sh.loaded.emplace(map, Shared::Loaded{std::move(made), 0}).first;
  }
  found->second.last_use = ++sh.uses;
  return std::make_unique<scenes::world::WorldScene>(*found->second.scene);
}

// The effect pools are fixed arrays; what grows with the server's messages
// is the world's own lists, which must follow the view (the hero and the
// dressed stand-ins aside) and not pile up. A dying monster stays after it
// left the view until its fall and fade are over, some hundred ticks.
void check_growth(const scenes::world::WorldScene& s, const client::WorldView& view) {
  zarn_fuzz::check(s.players.size() <= view.players.size() + 1);
  std::size_t dying = 0;
  for (const auto& [id, m] : s.monsters) dying += m.dying != 0 ? 1 : 0;
  zarn_fuzz::check(s.monsters.size() - dying <= view.monsters.size());
  zarn_fuzz::check(dying <= 4096);
  zarn_fuzz::check(s.pending_attacks.size() <= 4096);
  zarn_fuzz::check(s.fresh_drops.size() <= view.ground.size() + 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zarn_fuzz::quiet();
  Shared& sh = *shared();
  Ctx& ctx = *sh.ctx;

  asio::io_context io;
  auto clock = std::make_shared<support::ManualClock>();
  auto connector = std::make_shared<support::ScriptedConnector>();
  auto config = support::test_config();
  config.step_ms = 333;
  config.packet_steps = 15;
  config.pause_one_in = 0;
  config.ping_secs = 0;
  auto started = client::Client::start(io.get_executor(), config, {clock, connector});
  if (!started) __builtin_trap();
  std::optional<client::Client> c(std::move(*started));
  auto events_rx = c->subscribe();
  support::run_ready(io);
  auto& server = connector->server(0);
  // The way in: greeting, login, a character list of one, the world on the
  // demo town's square.
  server.send_c1(body::greeting(1));
  support::run_ready(io);
  server.send_c1(body::login_result(1));
  support::run_ready(io);
  server.send_c1(body::character_list("Traveller", 10, 0x20));
  support::run_ready(io);
  server.send_c3(body::world_entered(0, 130, 125, 3));
  support::run_ready(io);
  if (c->status().kind != client::ConnectionStatus::Kind::InWorld) __builtin_trap();

  std::unique_ptr<scenes::world::WorldScene> scene;
  std::uint8_t scene_map = 0;
  float now = 0;
  std::vector<client::ClientEvent> events;
  const auto take_events = [&] {
    for (;;) {
      auto read = events_rx.try_receive();
      if (auto* e = std::get_if<client::ClientEvent>(&read)) {
        events.push_back(std::move(*e));
        continue;
      }
      if (std::holds_alternative<zarn_client::sync::Lagged>(read)) continue;
      break;
    }
  };
  // One step of the application: the scene of the hero's map, a tick, a frame.
  const auto step = [&] {
    take_events();
    const auto view = c->world_view();
    const std::uint8_t map = view.hero ? view.hero->pos.map : 0;
    if (!scene || map != scene_map) {
      std::optional<app::KeptInterface> carried;
      if (scene) carried = scene->take_kept_interface();
      scene = fresh_scene(sh, map);
      scene_map = map;
      scene->link.map = map;
      if (carried) scene->restore_kept_interface(std::move(*carried));
    }
    now += 40;
    double t0 = cpu_seconds();
    scene->tick(now);
    bounded(t0, 1, "a tick");
    FrameInput input;
    input.mouse = FrameInput::outside;
    gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
    app::SceneFrame frame{ctx, input, list, *sh.fonts, sh.texts, sh.idle, now, &view, events, {}};
    app::SceneRequests requests;
    t0 = cpu_seconds();
    scene->frame(frame, requests);
    bounded(t0, 1, "a frame");
    events.clear();
    check_growth(*scene, view);
  };
  step();

  // Up to 48 messages, a step after every fourth, until the input runs out.
  auto rng = support::MessageRng::from_bytes(zarn_client::ByteView(data, size));
  for (int n = 0; n < 48 && rng.remaining() > 0; ++n) {
    const auto index = rng.pick(zarn_client::proto::msg::server_message_count);
    server.send_message(support::random_message(index, rng));
    support::run_ready(io);
    if (n % 4 == 3) step();
    if (c->status().kind != client::ConnectionStatus::Kind::InWorld) break;
  }
  step();
  clock->advance(std::chrono::seconds(2));
  support::run_ready(io);
  step();

  // The server goes; the client stops before the io_context ends.
  server.close();
  support::run_ready(io);
  scene.reset();
  c.reset();
  support::run_ready(io);
  return 0;
}
