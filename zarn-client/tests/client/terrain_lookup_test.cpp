// A map's terrain grid asked of the Client handle: the one cache of the
// client behind its lock, reached from any thread, which its sessions
// change.

#include <zarn_client/client/client.hpp>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <latch>
#include <map>
#include <thread>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include <support/connectors.hpp>
#include <support/game_data_writers.hpp>
#include <support/manual_clock.hpp>
#include <support/run.hpp>
#include <support/test_config.hpp>
#include <zarn_client/log.hpp>

#include "../login/bodies.hpp"

namespace zarn_client::client {
namespace {

using support::game_data::TerrainFile;

// The built-in files the client is handed, and how often each number was
// asked for.
struct Provided {
  std::map<std::uint8_t, Bytes> files;
  std::array<std::atomic<int>, 256> calls{};
};

struct TerrainRig {
  asio::io_context io;
  std::shared_ptr<Provided> provided = std::make_shared<Provided>();
  std::shared_ptr<support::ScriptedConnector> connector = std::make_shared<support::ScriptedConnector>();
  std::optional<Client> client;
  log::Capture capture;

  void start() {
    auto config = support::test_config();
    config.character = "ann";
    config.pause_one_in = 0;
    config.ping_secs = 0;
    config.terrain_files = [provided = provided](std::uint8_t number) -> std::optional<ByteView> {
      ++provided->calls[number];
      auto it = provided->files.find(number);
      if (it == provided->files.end()) return std::nullopt;
      return ByteView(it->second);
    };
    auto c = Client::start(io.get_executor(), std::move(config), {std::make_shared<support::ManualClock>(), connector});
    ASSERT_TRUE(c);
    client.emplace(std::move(*c));
    support::run_ready(io);
  }

  support::ServerEnd& server() { return connector->server(0); }

  // The session logs in and its hero enters the world on the map.
  void enter_world(std::uint8_t map) {
    for (const auto& body : {login_test::greeting(1), login_test::login_result(1),
                             login_test::character_list({{"ann", 10, 0x20}})}) {
      server().send_c1(body);
      support::run_ready(io);
    }
    server().send_c3(login_test::world_entered(map, 30, 90, 3));
    support::run_ready(io);
    ASSERT_EQ(client->status().kind, ConnectionStatus::Kind::InWorld);
  }
};

TEST(ClientTerrain, AKnownMapAnswersItsGridAndAFaultyOneNoneAfterOneTry) {
  TerrainFile known;
  known.set(3, 4, 1).set(200, 9, 7);
  const Bytes whole = known.bytes();
  struct Case {
    const char* what;
    std::uint8_t map;
    std::uint8_t number;                     // its terrain file's
    std::optional<Bytes> file;               // what the provider answers
    std::optional<std::string_view> warning; // the one line it draws
  } cases[] = {
      {"a known map", 0, 1, whole, std::nullopt},
      {"a file that is not built in", 1, 2, std::nullopt, "terrain file Terrain2.att is not built in"},
      {"a file one byte too short", 2, 3, Bytes(whole.begin(), whole.end() - 1), "terrain file Terrain3.att is too short"},
  };
  TerrainRig rig;
  for (const auto& c : cases) {
    if (c.file) rig.provided->files[c.number] = *c.file;
  }
  rig.start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto first = rig.client->terrain(c.map);
    const auto second = rig.client->terrain(c.map);
    EXPECT_EQ(rig.provided->calls[c.number], 1) << "the second ask reads nothing";
    if (!c.warning) {
      ASSERT_TRUE(first && second);
      EXPECT_EQ(first->bytes(), known.grid());
      EXPECT_TRUE(second->same_bytes(*first)) << "the cached grid, not a second load";
    } else {
      EXPECT_FALSE(first);
      EXPECT_FALSE(second);
      EXPECT_EQ(rig.capture.count(terrain::log_target, *c.warning), 1u);
      EXPECT_TRUE(rig.capture.contains(log::Level::warn, terrain::log_target, *c.warning));
    }
  }
  EXPECT_EQ(rig.capture.messages(terrain::log_target).size(), 2u) << "one line for each faulty map, none else";
}

TEST(ClientTerrain, TwoThreadsAskingAtOnceGetTheSameGrid) {
  TerrainFile file;
  file.set(10, 20, 1);
  TerrainRig rig;
  rig.provided->files[1] = file.bytes();
  rig.start();
  const Client& client = *rig.client;
  std::array<std::optional<TerrainGrid>, 2> got;
  std::latch ready(2);
  {
    std::array<std::jthread, 2> askers;
    for (std::size_t i = 0; i < askers.size(); ++i) {
      askers[i] = std::jthread([&, i] {
        ready.arrive_and_wait();
        got[i] = client.terrain(0);
      });
    }
  }
  ASSERT_TRUE(got[0] && got[1]);
  EXPECT_EQ(got[0]->at(10, 20), 1);
  EXPECT_TRUE(got[0]->same_bytes(*got[1]));
  EXPECT_EQ(rig.provided->calls[1], 1);
  EXPECT_TRUE(rig.capture.messages(terrain::log_target).empty());
}

// What a session changes in a map's grid (a wall the server sets or
// clears, a fortress ring that falls) is what the handle answers next: the
// handle and the sessions share the one cache.
TEST(ClientTerrain, WhatTheSessionChangesInAGridIsWhatTheHandleAnswers) {
  namespace msg = proto::msg;
  TerrainRig rig;
  rig.provided->files[19] = TerrainFile().bytes();  // map 18, a fortress map: open ground
  rig.start();
  ASSERT_NO_FATAL_FAILURE(rig.enter_world(18));
  const auto before = rig.client->terrain(18);
  ASSERT_TRUE(before);
  struct Case {
    const char* what;
    msg::ServerMessage message;
    std::uint8_t x, y;
    int tile;  // what the handle answers there afterwards
  } cases[] = {
      {"a wall the server sets", msg::TerrainChange{false, 0x04, false, {{10, 20, 12, 21}}}, 11, 21, 0x04},
      {"the same wall cleared", msg::TerrainChange{false, 0x04, true, {{10, 20, 12, 21}}}, 11, 21, 0x00},
      {"the fortress's middle ring falls", msg::FortressState{1, {}}, 25, 77, 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rig.server().send_message(c.message);
    support::run_ready(rig.io);
    const auto grid = rig.client->terrain(18);
    ASSERT_TRUE(grid);
    EXPECT_EQ(int{grid->at(c.x, c.y)}, c.tile);
  }
  EXPECT_EQ(int{before->at(11, 21)}, 0) << "a grid answered earlier keeps its bytes";
  EXPECT_EQ(rig.provided->calls[19], 1) << "one load for the handle and the session";
  asio::co_spawn(rig.io, rig.client->quit_and_wait(), asio::detached);
  support::run_ready(rig.io);
  rig.server().close();
  support::run_ready(rig.io);
  EXPECT_EQ(rig.client->status().kind, ConnectionStatus::Kind::Stopped);
}

}  // namespace
}  // namespace zarn_client::client
