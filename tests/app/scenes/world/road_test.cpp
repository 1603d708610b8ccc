// The road of one request, headless: a game server on loopback plays the
// login, the character list and the world entry; the run logs in with an
// account, a password and a character and clicks the ground. The hero
// walks from the click's frame on, the server hears the walk, and a player
// the server moves walks too.

#include <gtest/gtest.h>

#include <thread>

#include <zarn_client/proto/msg/player.hpp>

#include <zarn_3d/app/headless.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/app/scenes/world/hero.hpp>
#include <zarn_3d/core/online/session.hpp>

#include <kit/app.hpp>
#include <kit/gl.hpp>
#include <kit/headless_road.hpp>
#include <kit/png.hpp>
#include <kit/server_bodies.hpp>
#include <kit/world.hpp>

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zarn_client::Bytes;
using zarn_3d::test::Picture;

constexpr std::uint16_t other_id = 0x2001;
constexpr std::uint8_t other_x = 97, other_y = 102, other_to_x = 102;

// C2: a player coming into view, standing, with nothing worn.
Bytes player_in_view(std::uint16_t id, std::uint8_t x, std::uint8_t y, std::string_view name) {
  namespace msg = zarn_client::proto::msg;
  msg::SeenPlayer p;
  p.id = id;
  p.x = p.target_x = x;
  p.y = p.target_y = y;
  p.class_byte = 0x20;
  p.code.fill(0xff);
  p.name = name;
  return session_test::body::of(msg::PlayersInView{{p}});
}

// C1: an object moved to a tile.
Bytes moved_to(std::uint16_t id, std::uint8_t x, std::uint8_t y, std::uint8_t direction) {
  return session_test::body::of(
      zarn_client::proto::msg::Walked{id, x, y, static_cast<zarn_client::Direction>(direction & 7)});
}

// The client's walk frame: start tile and step codes.
struct SentWalk {
  Tile from;
  std::vector<std::uint8_t> codes;
};
std::optional<SentWalk> read_walk(const support::ClientFrame& f) {
  if (f.kind != zarn_client::proto::frame::FrameKind::C1 || f.body.size() < 4 || f.body[0] != 0xD7) return std::nullopt;
  SentWalk w{{f.body[1], f.body[2]}, {}};
  const std::size_t n = f.body[3] & 15;
  for (std::size_t i = 0; i < n && 4 + i / 2 < f.body.size(); ++i) {
    const std::uint8_t b = f.body[4 + i / 2];
    w.codes.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? (b >> 4) & 7 : b & 7));
  }
  return w;
}

// The headless run's wall clock, moved by the run's own sleeps: 20 ms a
// frame, but held still while the client logs in (frames then take no game
// time), and waiting for the server at the point the test needs its answer,
// so every run sees the same frames. The game server runs between frames.
class RoadClock final : public headless::WallClock {
 public:
  using Ready = std::function<bool()>;
  RoadClock(asio::io_context& io, Ready entering, Ready world_complete) :
      io_(io), entering_(std::move(entering)), world_complete_(std::move(world_complete)) {}

  std::chrono::nanoseconds now() override { return now_; }
  void sleep_for(std::chrono::milliseconds span) override {
    // The test looks at the frame before the server runs again.
    if (after_frame) after_frame(now_);
    io_.poll();
    if (!started_) {
      // The login's frames take no game time. Once the server has the
      // request to enter, no frame runs until the client holds the whole
      // world entry: the world's first frame sees it all, every run.
      if (!entering_()) {
        std::this_thread::sleep_for(1ms);
        return;
      }
      started_ = wait(world_complete_);
      return;
    }
    if (hold && now_ + span >= hold->at && !hold->done) {
      hold->done = true;
      held = wait(hold->ready);
    }
    now_ += span;
  }

  struct Hold {
    std::chrono::nanoseconds at;
    Ready ready;
    bool done = false;
  };
  std::optional<Hold> hold;
  bool held = false;
  std::function<void(std::chrono::nanoseconds)> after_frame;

 private:
  bool wait(const Ready& ready) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!ready()) {
      if (std::chrono::steady_clock::now() > until) return false;
      io_.poll();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  asio::io_context& io_;
  Ready entering_, world_complete_;
  bool started_ = false;
  std::chrono::nanoseconds now_{0};
};

class Road : public zarn_3d::test::HeadlessRoad {
 protected:
  void entered(std::size_t conn) override {
    server->send(conn, server->codec().c2(player_in_view(other_id, other_x, other_y, "Ash")));
  }
  void answer_game(std::size_t, const support::ClientFrame& f) override {
    if (const auto walk = read_walk(f)) walks.push_back(*walk);
  }

  const client::ViewPlayer* other(const client::WorldView& v) const {
    const auto p = std::ranges::find(v.players, other_id, &client::ViewPlayer::id);
    return p == v.players.end() ? nullptr : &*p;
  }

  std::vector<SentWalk> walks;
};

TEST_F(Road, AClickWalksTheHeroAtOnceTheServerHearsItAndAPlayerItMovesWalks) {
  const auto options = logged_in();
  start::HeadlessOptions headless;
  headless.path = dir.path() / "road.png";
  headless.screen_size = {640, 480};
  headless.after = 1.4f;
  headless.every = 0.6f;
  headless.clicks.push_back({420, 150, 0.3f, 0.1f, false});

  const auto complete = [this] {
    const auto v = view();
    return v && v->status.kind == client::ConnectionStatus::Kind::InWorld && v->hero && other(*v);
  };
  RoadClock clock(io, [this] { return entering; }, complete);
  // Just after the click, once the walk is in, the server moves the other
  // player; game time waits until the client has it, so the world sees it
  // on the same frame every run.
  bool moved = false;
  clock.hold = RoadClock::Hold{400ms, [this, &moved] {
                                 if (walks.empty()) return false;
                                 if (!std::exchange(moved, true)) {
                                   server->send(0, server->codec().c1(moved_to(other_id, other_to_x, other_y, 3)));
                                 }
                                 const auto v = view();
                                 const auto* p = v ? other(*v) : nullptr;
                                 return p && p->pos.x == other_to_x;
                               }};
  struct Seen {
    bool moving = false;
    std::vector<Tile> path;
    std::size_t walks_heard = 0;
  };
  std::optional<Seen> at_click;
  std::optional<bool> other_walking;
  clock.after_frame = [&](std::chrono::nanoseconds now) {
    if (!scene || !scene->hero) return;
    // The click is taken on the first frame after a tick: at most 40 ms
    // after the click's own.
    if (!at_click && now >= 300ms && (scene->hero->moving || now >= 340ms)) {
      at_click = Seen{scene->hero->moving, scene->hero->path, walks.size()};
    }
    if (now >= 500ms && !other_walking) {
      if (auto p = scene->players.find(other_id); p != scene->players.end()) other_walking = p->second.moving;
    }
  };

  ASSERT_TRUE(run(options, headless, clock));
  EXPECT_TRUE(clock.held);

  // The hero set off on the click's own frame, before the server could answer.
  ASSERT_TRUE(at_click);
  EXPECT_TRUE(at_click->moving);
  EXPECT_EQ(at_click->walks_heard, 0u);
  ASSERT_GE(at_click->path.size(), 2u);
  EXPECT_EQ(at_click->path.front(), (Tile{start_x, start_y}));

  // The server heard a C1 walk from the scene's start tile with the path's codes.
  ASSERT_EQ(walks.size(), 1u);
  EXPECT_EQ(walks[0].from, (Tile{start_x, start_y}));
  EXPECT_EQ(walks[0].codes, hero::path_steps(at_click->path));

  // The player the server moved walks toward its tile.
  EXPECT_EQ(other_walking, std::optional<bool>{true});

  for (const auto& [file, golden] : {std::pair{"road-001.png", "road_hero_walks"}, std::pair{"road.png", "road_player_walks"}}) {
    const auto picture = zarn_3d::test::read_png(dir.path() / file);
    ASSERT_TRUE(picture) << file;
    zarn_3d::test::expect_golden(golden, *picture);
  }
}

TEST(TerrainFiles, TheLibrarysBytesAreTheAttributesLowBytesMadeOnce) {
  const data::MemorySource source(zarn_3d::test::world_files());
  const auto file = app::terrain_file_bytes(source, 1);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), 3u + 65536u);
  const auto at = [&](std::size_t x, std::size_t y) { return (*file)[3 + y * 256 + x]; };
  EXPECT_EQ(at(100, 100), 0);  // the field
  EXPECT_EQ(at(130, 130), 1);  // the town
  EXPECT_EQ(at(1, 100), 4);    // the edge
  EXPECT_FALSE(app::terrain_file_bytes(source, 9));

  const auto provider = app::data_terrain_files(std::make_shared<data::MemorySource>(zarn_3d::test::world_files()));
  const auto first = provider(1), again = provider(1);
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first->data(), again->data());
  EXPECT_FALSE(provider(9));
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
