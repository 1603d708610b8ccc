// The demo server's scripted players through the world frame: the
// application on the demo data, logged in to the scripted game on loopback,
// dresses Ash in the light helm, armour and pants and Birch in the plain
// armour the server's player list gives, from the first frame they are in.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include <zarn_3d/core/data/memory.hpp>

#include <kit/demo/demo_data.hpp>
#include <kit/headless_road.hpp>
#include <kit/png.hpp>

#include "demo_game.hpp"

namespace zarn_3d::test {
namespace {

namespace client = zarn_client::client;
using zarn_client::proto::msg::GearPiece;
using namespace std::chrono_literals;

constexpr std::uint16_t ash = 0x2001, birch = 0x2002;

class DemoPlayers : public HeadlessRoad {
 protected:
  void SetUp() override {
    HeadlessRoad::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    data = std::make_shared<data::MemorySource>();
    const auto files = demo::demo_files();
    for (const auto& [path, bytes] : files.files()) data->add(path, bytes);
    // The scripted game answers the login and the world entry; its players
    // keep still until the hero walks, so every run sees the same frame.
    ::demo::GameOptions o;
    o.tick = 0ms;
    game.emplace(*server, io, o, [this](std::string_view line) {
      if (line.find("enter the world as") != std::string_view::npos && line.find(": map ") != std::string_view::npos) {
        entry_sent = true;
      }
    });
  }
  void TearDown() override {
    if (game) game->stop();
  }

  // What a piece is, its markers aside.
  static std::optional<std::array<int, 3>> worn(const std::optional<GearPiece>& p) {
    if (!p) return std::nullopt;
    return std::array<int, 3>{p->group, p->index, p->level};
  }
  static const client::ViewPlayer* player(const client::WorldView& v, std::uint16_t id) {
    const auto p = std::ranges::find(v.players, id, &client::ViewPlayer::id);
    return p == v.players.end() ? nullptr : &*p;
  }

  std::optional<::demo::DemoGame> game;
  // The server's log says so once it has sent the world entry.
  bool entry_sent = false;
};

TEST_F(DemoPlayers, TheScriptedPlayersWearTheGearTheServersListGives) {
  auto options = logged_in();
  options.password = "demo";
  start::HeadlessOptions headless;
  headless.path = dir.path() / "players.png";
  headless.screen_size = {640, 480};
  headless.after = 0.6f;

  // Game time starts once the client holds the whole world entry: both
  // players and the eight monsters and NPCs the server lists after them.
  // The campfire's light flickers by a draw each frame, so no frame may run
  // while the entry is arriving.
  std::optional<client::WorldView> seen;
  GateClock clock(io, [&] {
    if (!in_world()) return false;
    auto v = view();
    if (!v || !player(*v, ash) || !player(*v, birch) || v->monsters.size() < 8) return false;
    seen = std::move(v);
    return true;
  });
  clock.entering = [this] { return entry_sent; };
  ASSERT_TRUE(run(options, headless, clock));
  EXPECT_FALSE(clock.timed_out);

  ASSERT_TRUE(seen);
  const auto& a = player(*seen, ash)->appearance;
  using Worn = std::optional<std::array<int, 3>>;
  EXPECT_EQ(worn(a.helm), (Worn{{7, 10, 0}}));
  EXPECT_EQ(worn(a.armour), (Worn{{8, 10, 0}}));
  EXPECT_EQ(worn(a.pants), (Worn{{9, 10, 0}}));
  EXPECT_EQ(worn(a.gloves), std::nullopt);
  const auto& b = player(*seen, birch)->appearance;
  EXPECT_EQ(worn(b.armour), (Worn{{8, 0, 0}}));
  EXPECT_EQ(worn(b.helm), std::nullopt);

  const auto picture = read_png(headless.path);
  ASSERT_TRUE(picture);
  expect_golden("demo_players", *picture);
}

}  // namespace
}  // namespace zarn_3d::test
