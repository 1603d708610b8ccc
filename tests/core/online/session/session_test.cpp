// The session bridge without a game server: operations without a client,
// the event drain, the failure lines of every operation (against a client
// whose connection attempts fail, so the library answers every command at
// once as not connected) and the queues across connections.

#include <zarn_3d/core/online/session.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include <zarn_client/log.hpp>

#include <asio/io_context.hpp>

#include <support/connectors.hpp>
#include <support/game_server.hpp>
#include <support/manual_clock.hpp>
#include <support/test_config.hpp>

namespace zarn_3d::session {
namespace {

using namespace std::chrono_literals;
using zarn_client::log::Capture;
using zarn_client::log::Level;
namespace event = client::event;
namespace nw = npc_window;
using Outcome = support::ScriptedConnector::Outcome;

constexpr std::string_view target = "zarn_3d::session";

// Waits (bounded, real time) until `done()` holds; for work on the
// runtime's threads.
template <class Done>
bool wait_until(Done done) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
  }
  return true;
}

// Takes from a queue until `n` records came (bounded, real time).
template <class Take>
auto collect(Take take, std::size_t n) {
  auto all = take();
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (all.size() < n && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
    for (auto& r : take()) all.push_back(std::move(r));
  }
  return all;
}

// Every operation once, with arguments the failure lines below name.
void every_operation(Session& s) {
  s.enter_world("bob");
  s.create_character("bob", zarn_client::CharacterClass::Dk);
  s.delete_character("bob", "0421977");
  s.leave_world();
  s.walk(130, 125, {3, 3}, 30);
  s.turn_to(5);
  s.stand_at(client::Tile{10, 11}, client::PoseKind::Sit, 2);
  s.stand_at(std::nullopt, client::PoseKind::Heal, 2);
  s.teleport(40, 41);
  s.gate(7);
  s.say("   ");
  s.say("hi");
  s.command("hi");
  s.whisper("  bob ", "hey");
  s.attack(77);
  s.cast_at_target(40, 77);
  s.cast_at_cell(40, 9, 10);
  s.cast_around(41);
  s.buff(16, 3);
  s.charge();
  s.summon(30);
  s.raven_stance(client::RavenStance::Target, 9);
  s.move_item(12, 20);
  s.store(13, 0);
  s.take(20, 5);
  s.shift(1, 2);
  s.chaos_put(14, 3);
  s.chaos_take(3, 15);
  s.chaos_shift(3, 4);
  s.trade_put(16, 0);
  s.trade_take(0, 17);
  s.pet_put(18, 1);
  s.pet_take(1, 19);
  s.pet_shift(1, 2);
  s.ask_fortress_time(3);
  s.enter_fortress_run(14);
  s.enter_castle_run(3, 15);
  s.enter_square_run(2, 16);
  s.talk_to(57);
  s.speak_to(58);
  s.open_warehouse(59);
  s.open_chaos_machine(60);
  s.open_pet_trainer(61);
  s.open_harmony_window(62);
  s.close_window(client::WindowKind::Shop);
  s.close_window(client::WindowKind::Quiet);
  s.close_window(client::WindowKind::Trade);
  s.buy(5);
  s.sell(6);
  s.repair(12, false);
  s.repair(std::nullopt, true);
  s.mix(3);
  s.revive(13);
  s.restore_pet(true);
  s.use_item(14);
  s.jewel_on_item(20, 21);
  s.pick_up(300);
  s.add_point(zarn_client::Stat::Energy);
  s.ask_to_trade(1001);
  s.answer_trade(true);
  s.confirm_trade(false);
  s.offer_zen(500);
  s.ask_into_party(1002);
  s.answer_party(false);
  s.ask_party();
  s.leave_party();
  s.kick_from_party("bob");
  s.make_guild("guild", {});
  s.begin_guild();
  s.leave_guild_master();
  s.answer_guild_request(true);
  s.ask_guild_list();
  s.ask_to_join_guild(1003);
}

// What every_operation logs against a client that is not connected; with
// the number of times each line comes.
const std::map<std::string, std::size_t>& failure_lines() {
  static const std::map<std::string, std::size_t> lines = {
      {"enter bob: NotChoosing", 1},
      {"create bob: NotChoosing", 1},
      {"delete bob: NotChoosing", 1},
      {"leave the world: NotInWorld", 1},
      {"walk from (130, 125): NotInWorld", 1},
      {"turn to 5: NotInWorld", 1},
      {"stand at (10,11): NotInWorld", 1},
      {"pose Heal: NotInWorld", 1},
      {"teleport to (40, 41): NotInWorld", 1},
      {"gate 7: NotInWorld", 1},
      {"say: nothing to say", 1},
      {"say: not in the world", 1},
      {"command: a command starts with '/'", 1},
      {"whisper to   bob : not in the world", 1},
      {"attack 77: NotInWorld", 1},
      {"cast 0x28 at 77: NotInWorld", 1},
      {"cast 0x28 at (9, 10): NotInWorld", 1},
      {"cast 0x29 around us: NotInWorld", 1},
      {"buff 0x10 on 3: NotInWorld", 1},
      {"charge 星辰一怒: NotInWorld", 1},
      {"summon 0x1e: NotInWorld", 1},
      {"raven stance Target at Some(9): NotInWorld", 1},
      {"move item 12 to 20: NotInWorld", 1},
      {"store 13 at 0: NotInWorld", 1},
      {"take 20 to 5: NotInWorld", 1},
      {"shift 1 to 2: NotInWorld", 1},
      {"chaos put 14 at 3: NotInWorld", 1},
      {"chaos take 3 to 15: NotInWorld", 1},
      {"chaos shift 3 to 4: NotInWorld", 1},
      {"trade put 16 at 0: NotInWorld", 1},
      {"trade take 0 to 17: NotInWorld", 1},
      {"pet put 18 at 1: NotInWorld", 1},
      {"pet take 1 to 19: NotInWorld", 1},
      {"pet shift 1 to 2: NotInWorld", 1},
      {"ask vude's time for level 3: NotInWorld", 1},
      {"enter vude with slot 14: NotInWorld", 1},
      {"enter castle 3 with slot 15: NotInWorld", 1},
      {"enter square 2 with slot 16: NotInWorld", 1},
      {"talk to 57: NotInWorld", 1},
      {"speak to 58: NotInWorld", 1},
      {"open the warehouse of 59: NotInWorld", 1},
      {"open the chaos machine of 60: NotInWorld", 1},
      {"open the pet trainer 61: NotInWorld", 1},
      {"open the 强化 window of 62: NotInWorld", 1},
      {"close Shop: NotInWorld", 1},
      {"cancel the trade: NotInWorld", 1},
      {"buy 5: NotInWorld", 1},
      {"sell 6: NotInWorld", 1},
      {"repair Some(12) (from the inventory: false): NotInWorld", 1},
      {"repair None (from the inventory: true): NotInWorld", 1},
      {"mix 3: NotInWorld", 1},
      {"revive 13: NotInWorld", 1},
      {"restore the pet (horse: true): NotInWorld", 1},
      {"close the pet trainer: NotInWorld", 1},
      {"use item 14: NotInWorld", 1},
      {"jewel 20 on 21: NotInWorld", 1},
      {"pick up 300: NotInWorld", 1},
      {"add point Energy: NotInWorld", 1},
      {"ask 1001 to trade: NotInWorld", 1},
      {"answer the trade (true): NotInWorld", 1},
      {"confirm the trade (false): NotInWorld", 1},
      {"offer 500 zen: NotInWorld", 1},
      {"ask 1002 into the party: NotInWorld", 1},
      {"answer the party (false): NotInWorld", 1},
      {"ask for the party: NotInWorld", 1},
      {"leave the party: NotInWorld", 1},
      {"put bob out of the party: NotInWorld", 1},
      {"make the guild guild: NotInWorld", 1},
      {"close the guild master's window: NotInWorld", 1},
      {"begin a guild: NotInWorld", 1},
      {"leave the guild master: NotInWorld", 1},
      {"answer the guild request (true): NotInWorld", 1},
      {"ask for the guild's list: NotInWorld", 1},
      {"ask 1003 to join the guild: NotInWorld", 1},
  };
  return lines;
}

// A session whose clients never connect: every connection attempt fails, so
// the library answers each command at once with its family's first error.
// The session is declared first so it goes last, after the test's own
// handles on the clock and the connector.
struct Unconnected {
  std::unique_ptr<Session> session;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  std::shared_ptr<support::ScriptedConnector> connector = std::make_shared<support::ScriptedConnector>();

  explicit Unconnected(std::vector<Outcome> script = {Outcome{Outcome::Kind::Fail, "refused"}}, bool connect = true) {
    for (auto& o : script) connector->script(o);
    session = std::make_unique<Session>(client::ClientServices{clock, connector});
    if (connect) {
      auto ok = session->connect(support::test_config());
      EXPECT_TRUE(ok);
    }
  }
  // Lets the clients stop before the session and its runtime go: a client
  // asleep on the manual clock would otherwise outlive the runtime. A count
  // of sleepers says nothing here: it drops to 0 for a moment between two
  // sleeps of a client still running (a retry wait that ends and the connect
  // that follows). What does hold is that every client's runner keeps a
  // handle on the clock until it has stopped, and the session and this
  // fixture keep the other two.
  ~Unconnected() {
    session->disconnect();
    EXPECT_TRUE(wait_until([&] { return clock.use_count() == 2; })) << clock.use_count() - 2 << " clients still run";
  }
};

TEST(SessionWithoutClient, EveryOperationDoesNothing) {
  Capture capture;
  Unconnected u({}, false);
  auto& s = *u.session;
  EXPECT_FALSE(s.connected());
  every_operation(s);
  s.quit();
  // And the same after a connection came and went.
  ASSERT_TRUE(s.connect(support::test_config()));
  s.disconnect();
  const auto started = s.tasks_started();
  every_operation(s);
  s.quit();
  EXPECT_EQ(started, 0u);
  EXPECT_EQ(s.tasks_started(), 0u);
  EXPECT_FALSE(s.world_view());
  EXPECT_TRUE(s.drain_events().empty());
  EXPECT_TRUE(s.take_item_moves().empty());
  EXPECT_TRUE(s.take_character_results().empty());
  EXPECT_TRUE(s.take_npc_windows().empty());
  EXPECT_TRUE(capture.messages(target).empty());
}

TEST(SessionConnect, RefusedConfigurationChangesNothing) {
  Capture capture;
  Unconnected u;
  auto bad = support::test_config();
  bad.packet_steps = 0;
  auto refused = u.session->connect(bad);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, client::ClientError::Kind::Config);
  EXPECT_TRUE(u.session->connected());
  EXPECT_TRUE(u.session->world_view());
}

TEST(SessionOperations, LogEveryFailureOnceWithItsText) {
  Capture capture("info");
  Unconnected u;
  every_operation(*u.session);
  std::size_t total = 0;
  for (const auto& [line, times] : failure_lines()) {
    EXPECT_TRUE(capture.wait_for(target, line)) << line;
    total += times;
  }
  for (const auto& [line, times] : failure_lines()) EXPECT_EQ(capture.count(target, line), times) << line;
  EXPECT_EQ(capture.messages(target).size(), total);
  for (const auto& r : capture.records()) {
    if (r.target == target) {
      EXPECT_EQ(r.level, Level::warn) << r.message;
    }
  }

  // Twelve moves, each one outcome; the jewel pushes nothing on a failure.
  auto moves = collect([&] { return u.session->take_item_moves(); }, 12);
  EXPECT_EQ(moves, std::vector<ItemMoveOutcome>(12, ItemMoveOutcome::Failed));
  // The enter reports its failure too, so the character scene answers again.
  auto characters = collect([&] { return u.session->take_character_results(); }, 3);
  ASSERT_EQ(characters.size(), 3u);
  EXPECT_TRUE(std::find(characters.begin(), characters.end(), CharacterResult(character_result::EnterFailed{})) !=
              characters.end());
  // The delete code is not in any line.
  for (const auto& r : capture.records()) EXPECT_EQ(r.message.find("0421977"), std::string::npos) << r.message;
  EXPECT_TRUE(std::find(characters.begin(), characters.end(), CharacterResult(character_result::Created{})) !=
              characters.end());
  EXPECT_TRUE(std::find(characters.begin(), characters.end(), CharacterResult(character_result::Deleted{false})) !=
              characters.end());
  // The opening requests, the shop and the mixes report their failure; the
  // entries, the time, the repair and the closes do not.
  auto windows = collect([&] { return u.session->take_npc_windows(); }, 10);
  std::multiset<std::size_t> kinds;
  for (const auto& w : windows) kinds.insert(w.index());
  EXPECT_EQ(kinds, (std::multiset<std::size_t>{3, 11, 12, 12, 12, 12, 12, 12, 14, 16}));
  for (std::uint16_t npc = 57; npc <= 62; ++npc)
    EXPECT_TRUE(std::find(windows.begin(), windows.end(), NpcWindowResult(nw::NpcFailed{npc})) != windows.end());
  EXPECT_TRUE(std::find(windows.begin(), windows.end(), NpcWindowResult(nw::MixDone{2})) != windows.end());
  EXPECT_TRUE(std::find(windows.begin(), windows.end(), NpcWindowResult(nw::ReviveDone{2})) != windows.end());
}

TEST(SessionQuit, StopsTheClientAndLogsNothing) {
  Capture capture("info");
  Unconnected u;
  u.session->quit();
  // Its last event says it has stopped; after that every drain is empty.
  bool stopped = false;
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!stopped && std::chrono::steady_clock::now() < until) {
    for (const auto& e : u.session->drain_events()) stopped = stopped || std::holds_alternative<event::Stopped>(e);
    if (!stopped) std::this_thread::yield();
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(u.session->world_view()->status.kind, client::ConnectionStatus::Kind::Stopped);
  EXPECT_TRUE(u.session->drain_events().empty());
  EXPECT_TRUE(u.session->drain_events().empty());
  EXPECT_TRUE(capture.messages(target).empty());
}

// The application's own set-up (system clock, TCP): dropping the session
// with a client trying to connect and tasks under way drops them cleanly.
TEST(SessionLifetime, GoesWithItsClientAndTasksStillRunning) {
  asio::io_context io;
  auto config = support::test_config();
  config.server = "127.0.0.1:" + std::to_string(support::refusing_port(io));
  auto s = std::make_unique<Session>();
  ASSERT_TRUE(s->connect(config));
  s->walk(100, 100, {3, 3}, 400);
  s->talk_to(57);
  s->quit();
  s.reset();
}

TEST(DrainEvents, AfterALagWarnsOnceAndGivesTheNewestInOrder) {
  Capture capture;
  auto tx = std::make_unique<client::EventSender>(client::event_capacity);
  auto rx = tx->subscribe();
  for (std::uint16_t i = 0; i < 300; ++i) tx->send(event::ServerCommand{i});
  auto drained = drain_events(rx);
  ASSERT_EQ(drained.size(), 256u);
  for (std::size_t i = 0; i < drained.size(); ++i)
    EXPECT_EQ(drained[i], client::ClientEvent(event::ServerCommand{static_cast<std::uint16_t>(44 + i)}));
  EXPECT_EQ(capture.messages(target), (std::vector<std::string>{"44 events missed"}));
  EXPECT_TRUE(capture.contains(Level::warn, target, "44 events missed"));

  tx->send(event::HeroDied{});
  EXPECT_EQ(drain_events(rx), (std::vector<client::ClientEvent>{event::HeroDied{}}));
  // Closed: nothing, and no line about it.
  tx.reset();
  EXPECT_TRUE(drain_events(rx).empty());
  EXPECT_TRUE(drain_events(rx).empty());
  EXPECT_EQ(capture.messages(target).size(), 1u);
}

// Waits (bounded, real time) for a line of the session's target.
bool logged(const Capture& capture, std::string_view line) { return capture.wait_for(target, line); }

TEST(SessionQueues, ResultsOfAnEarlierConnectionNeverReachTheNextOne) {
  Capture capture("info,zarn_3d::session=debug");
  // The first client's connect hangs, so its commands wait in its channel;
  // the second one's fails, so it answers at once. The two clients share the
  // scripted connector: the second may connect only once the first has taken
  // its outcome, else the second could be the one left hanging.
  Unconnected u({Outcome{Outcome::Kind::Hang, {}}, Outcome{Outcome::Kind::Fail, "refused"}});
  auto& s = *u.session;
  s.move_item(12, 20);
  s.talk_to(57);
  s.create_character("bob", zarn_client::CharacterClass::Dw);
  ASSERT_TRUE(wait_until([&] { return u.connector->attempts() == 1; }));
  // Back to the login, and in again with a new client.
  s.disconnect();
  ASSERT_TRUE(s.connect(support::test_config()));
  s.move_item(30, 31);
  ASSERT_TRUE(logged(capture, "move item 30 to 31: NotInWorld"));

  // The first client's connect times out; it answers its waiting commands.
  // Both clients must be asleep on the clock first (the first on its
  // connect deadline, the second before its retry), or a deadline taken
  // after the advance would never come.
  ASSERT_TRUE(wait_until([&] { return u.clock->sleepers() == 2; }));
  u.clock->advance(11s);
  ASSERT_TRUE(logged(capture, "move item 12 to 20: NotInWorld"));
  ASSERT_TRUE(logged(capture, "talk to 57: NotInWorld"));
  ASSERT_TRUE(logged(capture, "create bob: NotChoosing"));
  // Their tasks still log, but their results are the old login's.
  ASSERT_TRUE(logged(capture, "item move result of an earlier connection dropped"));
  ASSERT_TRUE(logged(capture, "NPC window result of an earlier connection dropped"));
  ASSERT_TRUE(logged(capture, "character result of an earlier connection dropped"));
  // The 30-to-31 task logs its line before it pushes its outcome.
  EXPECT_EQ(collect([&] { return s.take_item_moves(); }, 1), (std::vector<ItemMoveOutcome>{ItemMoveOutcome::Failed}));
  EXPECT_TRUE(s.take_npc_windows().empty());
  EXPECT_TRUE(s.take_character_results().empty());
}

}  // namespace
}  // namespace zarn_3d::session
