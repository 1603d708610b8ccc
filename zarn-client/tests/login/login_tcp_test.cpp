// A whole login through the scripted game server on loopback, then the quit.

#include <zarn_client/client/client.hpp>

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <fstream>

#include <zarn_client/data/items.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/data/monsters.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/zarndec/keys.hpp>

#include <support/game_data_writers.hpp>
#include <support/game_server.hpp>
#include <support/manual_clock.hpp>
#include <support/run.hpp>
#include <support/session_harness.hpp>

#include "bodies.hpp"

namespace zarn_client::client {
namespace {

using namespace std::chrono_literals;
using namespace login_test;
constexpr std::string_view session_log = "zarn_client::client::session";

// Undoes the login body's keying for one ten-byte field that starts at byte at. A result of zero
// is dropped, so padding vanishes: for "tester" positions 6 to 9 hold bare key bytes, XOR to zero
// and add nothing. The body must reach at + 10, because the indexing is unchecked.
std::string unkey(const Bytes& body, std::size_t at) {
  const auto& key = zarndec::CipherKeys::builtin().account_key;
  std::string out;
  // The key index counts from the start of the field, so the password at byte 13 begins again with
  // key[0] instead of carrying on from the account.
  for (std::size_t j = 0; j < 10; ++j)
    if (auto c = static_cast<char>(body[at + j] ^ key[j % 3])) out += c;
  return out;
}

// Runs a task over real I/O until it completes.
template <class T>
std::optional<T> finish(asio::io_context& io, asio::awaitable<T> task) {
  // The result is shared with the completion handler, which may still be pending if the wait below
  // gives up; a plain local would then be written after this function had returned.
  auto out = std::make_shared<std::optional<T>>();
  asio::co_spawn(io, std::move(task), [out](std::exception_ptr e, T v) {
    // An exception from the task leaves through the running io_context, so it surfaces in the test
    // instead of looking like a task that hung.
    if (e) std::rethrow_exception(e);
    out->emplace(std::move(v));
  });
  support::run_until(io, [&] { return out->has_value(); });
  // Empty when the task didn't complete in time, so callers check this optional before the task's
  // own result.
  return std::move(*out);
}

// After the greeting, each server message waits for the client frame it answers, so the frames
// keep fixed indices: 0 login, 1 list request, 2 enter, 3 chat, 4 whisper, 5 quit. A request added
// to the flow shifts the indices and counts after it.
TEST(LoginTcp, AScriptedServerTakesTheClientIntoTheWorldAndTheQuitEndsIt) {
  log::Capture capture("info");
  asio::io_context io;
  support::GameServer server(io);
  server.on_accept([&](std::size_t conn) { server.send_message(conn, proto::msg::Greeting{0x0042}); });
  auto clock = std::make_shared<support::ManualClock>();
  auto config = support::test_config();
  config.server = server.address();
  config.character = "alice";
  auto started = Client::start(io.get_executor(), config, {clock, nullptr});
  ASSERT_TRUE(started);
  Client client = *started;
  auto events = client.subscribe();
  // Waits until at least n frames in total have arrived. Requiring exactly one connection makes a
  // reconnect fail the wait, and it is checked first so that connection 0 exists before it is
  // read.
  auto received = [&](std::size_t n) {
    return support::run_until(io, [&] { return server.connections() == 1 && server.received(0).size() >= n; });
  };

  // The login body, deciphered and unkeyed by the server.
  ASSERT_TRUE(received(1));
  const auto& login = server.received(0)[0];
  ASSERT_EQ(login.kind, support::FrameKind::C3);
  // Has to stop the test on failure, since unkey reads up to byte 22 without a bounds check.
  ASSERT_GE(login.body.size(), 48u);
  EXPECT_EQ(login.body[1], 0xF1);
  EXPECT_EQ(login.body[2], 0x01);
  EXPECT_EQ(unkey(login.body, 3), "tester");
  EXPECT_EQ(unkey(login.body, 13), "secret");

  server.send_message(0, proto::msg::LoginResult{1});
  ASSERT_TRUE(received(2));
  EXPECT_EQ(server.received(0)[1].body, (Bytes{0xF3, 0x00}));

  // The wanted character is second and has a different level from the first, so entering with the
  // wrong entry shows up in the name and level checks.
  server.send(0, server.codec().c1(character_list({{"bob", 50, 0x20}, {"alice", 33, 0x40}})));
  ASSERT_TRUE(received(3));
  EXPECT_EQ(server.received(0)[2].body, proto::msg::enter_world("alice"));

  server.send(0, server.codec().c3(world_entered(0, 130, 125, 3, true)));
  ASSERT_TRUE(support::run_until(io, [&] { return client.status().kind == ConnectionStatus::Kind::InWorld; }));
  auto hero = client.hero();
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->name, "alice");
  EXPECT_EQ(hero->level, 33);
  EXPECT_EQ(hero->object_id, 0x0042);
  EXPECT_EQ(hero->pos, (Pos{0, 130, 125}));
  bool entered = false;
  // Drains what is queued without waiting. A lagged notice means that events were missed, not that
  // the queue is empty, so the loop goes on; anything else that isn't an event ends it.
  for (;;) {
    auto r = events.try_receive();
    if (auto* e = std::get_if<ClientEvent>(&r)) {
      if (auto* w = std::get_if<event::EnteredWorld>(e)) entered = w->hero.name == "alice";
      continue;
    }
    if (!std::holds_alternative<sync::Lagged>(r)) break;
  }
  EXPECT_TRUE(entered);
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "logged in as tester"));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "2 character(s) on the account: [\"bob\", \"alice\"]"));
  for (const auto& r : capture.records()) EXPECT_EQ(r.message.find("secret"), std::string::npos) << r.message;

  // Chat through the Client methods: the whisper's name goes out trimmed.
  auto said = finish(io, client.say("hello there"));
  ASSERT_TRUE(said);
  EXPECT_TRUE(said->has_value());
  auto whispered = finish(io, client.whisper("  bob ", "psst"));
  ASSERT_TRUE(whispered);
  EXPECT_TRUE(whispered->has_value());
  ASSERT_TRUE(received(5));
  EXPECT_EQ(server.received(0)[3].body, proto::msg::chat("alice", gbk("hello there")));
  EXPECT_EQ(server.received(0)[4].body, proto::msg::whisper("bob", gbk("psst")));

  // The quit: the request goes out, and with a server that never closes the
  // client stops after five seconds on its own clock.
  std::optional<std::optional<WorldView>> last;
  // The outer optional of last says whether the quit has finished, the inner one is what it
  // returned.
  asio::co_spawn(io, client.quit_and_wait(), [&](std::exception_ptr e, std::optional<WorldView> v) {
    if (e) std::rethrow_exception(e);
    last = std::move(v);
  });
  ASSERT_TRUE(received(6));
  const auto& quit = server.received(0)[5];
  EXPECT_EQ(quit.kind, support::FrameKind::C3);
  EXPECT_EQ(Bytes(quit.body.begin(), quit.body.begin() + 4), (Bytes{0x00, 0xF1, 0x02, 0x00}));
  // The quit's five seconds start with its line, which may come after the
  // server has read the request: wait for the line before the clock moves.
  ASSERT_TRUE(support::run_until(io, [&] { return capture.contains(log::Level::info, session_log, "quitting"); }));
  // Stops 100 ms short of the limit; the second advance brings the total to exactly 5000 ms.
  clock->advance(4900ms);
  // The condition is expected to stay false, so the return value is ignored and a short limit
  // keeps the wait brief.
  support::run_until(io, [&] { return last.has_value(); }, 200ms);
  EXPECT_FALSE(last);
  clock->advance(100ms);
  ASSERT_TRUE(support::run_until(io, [&] { return last.has_value(); }));
  ASSERT_TRUE(*last);
  EXPECT_EQ((*last)->status.kind, ConnectionStatus::Kind::Stopped);
  EXPECT_TRUE(support::run_until(io, [&] { return server.client_closed(0); }));
}


// The tables a running client reads, through the real start: what the
// configuration hands in, else its data folder's files.
TEST(TablesTcp, AMonsterAndADropInViewAreNamedFromTheTablesTheClientTook) {
  namespace data = support::game_data;
  struct Case {
    const char* name;
    bool configured;  // the configuration carries tables (the folder's files say otherwise)
    std::string monster_line, drop_line;
  };
  // The two sources disagree on names and on the monster's level, 6 against 9, so the logged lines
  // show which table was used. The 256 in parentheses is the object id 0x0100.
  const std::vector<Case> cases{
      {"the data folder's, with no table configured", false, "monster 演示兽 lv6 (256) in view at (131,125)",
       "短剑 (0-01) on the ground at (132,125)"},
      {"the configuration's over the folder's", true, "monster 练习兽 lv9 (256) in view at (131,125)",
       "长剑 (0-01) on the ground at (132,125)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log::Capture capture("info");
    data::TempFolder folder;
    // Each stream is a temporary that ends with its statement, so the file is flushed and closed
    // before the client starts.
    std::ofstream(folder.path() / "Monster.txt") << data::monster_row("3", "演示兽", "6") << "\n";
    std::ofstream(folder.path() / "ItemAttrs.txt") << data::item_attr_row("0-01", 1, 3, "短剑") << "\n";
    asio::io_context io;
    support::GameServer server(io);
    server.on_accept([&](std::size_t conn) { server.send_message(conn, proto::msg::Greeting{0x0042}); });
    auto clock = std::make_shared<support::ManualClock>();
    auto config = support::test_config();
    config.server = server.address();
    config.character = "alice";
    config.data_dir = folder.path();
    config.monsters = c.configured ? std::make_shared<const monsters::MonsterTable>(
                                         monsters::parse(data::monster_row("3", "练习兽", "9")))
                                   : nullptr;
    config.item_attrs = c.configured ? std::make_shared<const items::ItemAttrTable>(
                                           items::parse_item_attrs(data::item_attr_row("0-01", 1, 4, "长剑")))
                                     : nullptr;
    const auto handed_monsters = config.monsters;
    const auto handed_items = config.item_attrs;
    auto started = Client::start(io.get_executor(), config, {clock, nullptr});
    ASSERT_TRUE(started);
    // Held in an optional so the handle can be dropped while the test goes on, and moved because
    // started lives to the end of the round and a copy would leave a second handle there.
    std::optional<Client> client(std::move(*started));
    if (c.configured) {
      // Compares pointers, so the client must hold the very table it was handed, not an equal
      // copy.
      EXPECT_EQ(client->monsters(), handed_monsters);
      EXPECT_EQ(client->item_attrs(), handed_items);
    }
    ASSERT_TRUE(client->monsters() && client->item_attrs());
    EXPECT_EQ(client->monsters()->len(), 1u);
    auto received = [&](std::size_t n) {
      return support::run_until(io, [&] { return server.connections() == 1 && server.received(0).size() >= n; });
    };
    ASSERT_TRUE(received(1));
    server.send_message(0, proto::msg::LoginResult{1});
    ASSERT_TRUE(received(2));
    server.send(0, server.codec().c1(character_list({{"alice", 33, 0x40}})));
    ASSERT_TRUE(received(3));
    server.send(0, server.codec().c3(world_entered(0, 130, 125, 3, true)));
    ASSERT_TRUE(support::run_until(io, [&] { return client->status().kind == ConnectionStatus::Kind::InWorld; }));

    server.send_message(0, proto::msg::MonstersInView{{{0x0100, 3, 131, 125}}});
    proto::msg::GroundEntry drop;
    drop.id = 7;
    drop.x = 132;
    drop.y = 125;
    drop.item = ItemData::from_wire({1, 0, 1, 0, 0, 0x00, 0});
    server.send_message(0, proto::msg::GroundItemsInView{{drop}});
    ASSERT_TRUE(support::run_until(io, [&] {
      const auto v = client->world_view();
      return v.monsters.size() == 1 && v.ground.size() == 1;
    }));
    EXPECT_TRUE(capture.contains(log::Level::info, "zarn_client::client::view", c.monster_line));
    EXPECT_TRUE(capture.contains(log::Level::info, "zarn_client::client::view", c.drop_line));
    const auto monster = client->world_view().monsters.at(0);
    EXPECT_EQ(monster.name, c.configured ? "练习兽" : "演示兽");
    EXPECT_EQ(monster.level, std::optional<std::uint16_t>(c.configured ? 9 : 6));

    // Every handle gone: the quit goes out, the server closes, the client stops.
    auto cell = client->view_cell();
    const auto sent = server.received(0).size();
    client.reset();
    ASSERT_TRUE(received(sent + 1));
    // The server's close is what ends the client here: the manual clock is not advanced in this
    // test, so the quit's five seconds can't run out.
    server.close(0);
    ASSERT_TRUE(support::run_until(io, [&] { return cell->get().status.kind == ConnectionStatus::Kind::Stopped; }));
  }
}

}  // namespace
}  // namespace zarn_client::client
