// A map's terrain grid asked of the Client handle: the one cache of the
// client behind its lock, reached from any thread.

#include <zarn_client/client/client.hpp>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <latch>
#include <map>
#include <thread>

#include <asio/io_context.hpp>

#include <support/connectors.hpp>
#include <support/game_data_writers.hpp>
#include <support/manual_clock.hpp>
#include <support/run.hpp>
#include <support/test_config.hpp>
#include <zarn_client/log.hpp>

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
  std::optional<Client> client;
  log::Capture capture;

  void start() {
    auto config = support::test_config();
    config.terrain_files = [provided = provided](std::uint8_t number) -> std::optional<ByteView> {
      ++provided->calls[number];
      auto it = provided->files.find(number);
      if (it == provided->files.end()) return std::nullopt;
      return ByteView(it->second);
    };
    auto c = Client::start(io.get_executor(), std::move(config),
                           {std::make_shared<support::ManualClock>(), std::make_shared<support::ScriptedConnector>()});
    ASSERT_TRUE(c);
    client.emplace(std::move(*c));
    support::run_ready(io);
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

}  // namespace
}  // namespace zarn_client::client
