#pragma once

// A session in the world on map 0 (a terrain file with every tile walkable
// unless a test paints it), the hero at (100,100) with object id 1, and a
// way to hand it decoded server messages as the loop would.

#include <memory>

#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

#include <support/game_data_writers.hpp>
#include <support/session_harness.hpp>

#include "client/handlers/world.hpp"

namespace world_kit {

namespace zc = zarn_client::client;
namespace msg = zarn_client::proto::msg;
using namespace std::chrono_literals;

inline constexpr std::uint16_t hero_id = 1;

struct Kit {
  support::TempFolder data;
  support::game_data::TerrainFile terrain;
  std::unique_ptr<support::SessionHarness> h;

  explicit Kit(zc::ClientConfig config = support::test_config()) {
    config.data_dir = data.path();
    config.pause_one_in = 0;
    config_ = std::move(config);
  }

  // Writes the terrain and starts the session with the world of `b`.
  void start() {
    support::WorldBuilder b;
    b.at({0, 100, 100}, 3);
    start(std::move(b));
  }
  void start(support::WorldBuilder b) {
    auto& w = b.state();
    w.class_byte = w.class_byte ? w.class_byte : 0x20;
    start_in(b.build());
  }
  // The same in another phase (waiting for the world entry, say).
  void start_in(zc::Phase phase) {
    terrain.write(data.path() / "maps", 1);
    h = std::make_unique<support::SessionHarness>(config_);
    h->session->set_oid(hero_id);
    h->enter(std::move(phase));
    h->start();
  }

  zc::WorldState& world() { return *h->session->world(); }

  zc::Step deliver(msg::ServerMessage m) { return h->deliver(std::move(m)); }

  // Bodies of the frames written since the last call.
  std::vector<zarn_client::Bytes> bodies() {
    std::vector<zarn_client::Bytes> out;
    for (auto& f : h->written()) out.push_back(f.body);
    return out;
  }

 private:
  zc::ClientConfig config_;
};

// A C3 body as the server reads it: filled with zeros to the cipher's
// eight-byte blocks.
inline zarn_client::Bytes padded(zarn_client::Bytes body) {
  body.resize((body.size() + 7) / 8 * 8, 0);
  return body;
}

inline zc::ViewMonster monster(std::uint16_t id, std::uint8_t x, std::uint8_t y, std::string name = "orc") {
  zc::ViewMonster m;
  m.id = id;
  m.name = std::move(name);
  m.monster_class = 7;
  m.pos = {0, x, y};
  return m;
}

}  // namespace world_kit
