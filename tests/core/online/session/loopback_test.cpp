// A whole game session through the Session against the scripted game server
// on loopback: login, walks, a fight, an NPC's shop, an item move, a trade, a
// letter, a map change, a kick and the reconnect, and the quit. Every step
// is checked as the application sees it: the WorldView, the drained events
// and the result queues. Time runs on the manual clock; waits are bounded
// polls for a condition.

#include <zarn_3d/core/online/session.hpp>

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include <support/game_data_writers.hpp>
#include <support/game_server.hpp>
#include <support/manual_clock.hpp>
#include <support/test_config.hpp>

#include <kit/server_bodies.hpp>

namespace zarn_3d::session {
namespace {

using namespace std::chrono_literals;
using zarn_client::Pos;
using zarn_client::log::Capture;
namespace event = client::event;
namespace msg = zarn_client::proto::msg;
namespace body = session_test::body;
using client::ClientEvent;
using client::ConnectionStatus;

constexpr std::uint16_t hero_id = 0x0042;
constexpr std::string_view target = "zarn_3d::session";

// group = b5 >> 4, index = b0.
zarn_client::WireItem wire(std::uint8_t group, std::uint8_t index) {
  return {index, 0, 1, 0, 0, static_cast<std::uint8_t>(group << 4), 0};
}

std::uint8_t c1_opcode(const zarn_client::Bytes& b) { return b[0]; }
std::uint8_t c3_opcode(const zarn_client::Bytes& b) { return b[1]; }

class SessionLoopback : public ::testing::Test {
 protected:
  SessionLoopback() : server(io) {
    support::game_data::TerrainFile().write(data.path() / "maps", 1);  // map 0, every tile walkable
    server.on_accept([this](std::size_t conn) { server.send(conn, server.codec().c1(body::greeting(hero_id))); });
    session = std::make_unique<Session>(client::ClientServices{clock, nullptr});
  }
  ~SessionLoopback() override {
    // Whatever the test left: the client stops before the session goes.
    if (session->connected()) {
      session->quit();
      advance_until([&] { return stopped(); }, 1s, 10s);
    }
  }

  client::ClientConfig config() {
    auto c = support::play_config(server.address(), data.path());
    c.kick_pause_secs = 2;
    return c;
  }

  // Runs the server until `done` holds (bounded, real time).
  bool until(const std::function<bool()>& done) { return support::run_until(io, done, 60000ms); }  // a hang guard only
  // Lets the client's time pass in steps until `done` holds.
  bool advance_until(const std::function<bool()>& done, std::chrono::milliseconds step = 100ms,
                     std::chrono::milliseconds most = 30s) {
    for (auto passed = 0ms; passed <= most; passed += step) {
      if (support::run_until(io, done, 20ms)) return true;
      clock->advance(step);
    }
    return done();
  }

  client::WorldView view() { return session->world_view().value_or(client::WorldView{}); }
  bool in_world() { return view().status.kind == ConnectionStatus::Kind::InWorld; }
  bool stopped() { return view().status.kind == ConnectionStatus::Kind::Stopped; }

  // The next frame of `conn` with this opcode, after the last one taken.
  std::optional<support::ClientFrame> frame(std::size_t conn, std::uint8_t opcode) {
    if (cursor.size() <= conn) cursor.resize(conn + 1, 0);
    std::optional<support::ClientFrame> found;
    until([&] {
      if (server.connections() <= conn) return false;
      const auto& all = server.received(conn);
      for (std::size_t i = cursor[conn]; i < all.size(); ++i) {
        if (all[i].opcode() == opcode) {
          found = all[i];
          cursor[conn] = i + 1;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  void c1(std::size_t conn, const zarn_client::Bytes& b) { server.send(conn, server.codec().c1(b)); }
  void c2(std::size_t conn, const zarn_client::Bytes& b) { server.send(conn, server.codec().c2(b)); }
  void c3(std::size_t conn, const zarn_client::Bytes& b) { server.send(conn, server.codec().c3(b)); }
  void c4(std::size_t conn, const zarn_client::Bytes& b) { server.send(conn, server.codec().c4(b)); }

  // Drains the session's events into `seen`; true once one after `mark`
  // satisfies `p`.
  bool saw(const std::function<bool(const ClientEvent&)>& p) {
    return until([&] {
      for (auto& e : session->drain_events()) seen.push_back(std::move(e));
      for (std::size_t i = mark; i < seen.size(); ++i) {
        if (p(seen[i])) {
          mark = i + 1;
          return true;
        }
      }
      return false;
    });
  }
  template <class E>
  bool saw_event(const E& wanted) {
    return saw([&](const ClientEvent& e) {
      const auto* got = std::get_if<E>(&e);
      return got && *got == wanted;
    });
  }

  template <class Take>
  auto taken(Take take, std::size_t n) {
    decltype(take()) all;
    until([&] {
      for (auto& r : take()) all.push_back(std::move(r));
      return all.size() >= n;
    });
    return all;
  }

  // Greeting (sent on accept) to the world: login, character list, entry.
  void log_in(std::size_t conn, std::uint8_t x, std::uint8_t y) {
    ASSERT_TRUE(frame(conn, 0xF1));  // the login body
    c1(conn, body::login_result(1));
    ASSERT_TRUE(frame(conn, 0xF3));  // the character list request
    c1(conn, body::character_list("alice", 33, 0x20));
    auto enter = frame(conn, 0xF3);
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->body, msg::enter_world("alice"));
    c3(conn, body::world_entered(0, x, y, 3));
    ASSERT_TRUE(until([&] { return in_world(); }));
  }

  std::unique_ptr<Session> session;  // first, so it goes last
  asio::io_context io;
  support::GameServer server;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  support::game_data::TempFolder data;
  std::vector<std::size_t> cursor;
  std::vector<ClientEvent> seen;
  std::size_t mark = 0;
};

// The square run's entry through the Session: the server's refusal code
// reaches the interface as its refusal, with the code beside it.
TEST_F(SessionLoopback, ASquareRefusalReachesTheInterfaceWithItsCode) {
  using Kind = client::SquareRefusal::Kind;
  struct Case {
    std::uint8_t code;
    std::optional<client::SquareRefusal> refusal;
  };
  const std::vector<Case> cases{
      {0, std::nullopt},
      {4, client::SquareRefusal(Kind::TooLow)},
      {9, client::SquareRefusal::other(9)},
  };
  ASSERT_TRUE(session->connect(config()));
  log_in(0, 100, 100);
  // The ticket (14-19) in bag slot 20.
  const auto ticket = zarn_client::ItemData::from_wire(wire(14, 19));
  server.send_message(0, msg::Inventory{{{20, ticket}}});
  ASSERT_TRUE(until([&] { return view().inventory.contains(20); }));
  const std::uint8_t entry_op = c1_opcode(msg::enter_square_run(0, 20));
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    session->enter_square_run(2, 20);
    auto sent = frame(0, entry_op);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->body, msg::enter_square_run(1, 20));
    server.send_message(0, msg::SquareEntry{c.code});
    const auto answers = taken([&] { return session->take_npc_windows(); }, 1);
    ASSERT_EQ(answers.size(), 1u);
    const auto* answer = std::get_if<npc_window::SquareEntryAnswer>(&answers[0]);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->refusal, c.refusal);
    EXPECT_EQ(answer->code, c.code);
  }
  session->quit();
  ASSERT_TRUE(frame(0, c3_opcode(msg::quit())));
  server.close(0);
  ASSERT_TRUE(until([&] { return stopped(); }));
  session->disconnect();
}

TEST_F(SessionLoopback, PlaysAWholeSessionAsTheApplicationSeesIt) {
  Capture capture("info");
  ASSERT_TRUE(session->connect(config()));

  // ---- login
  log_in(0, 100, 100);
  auto hero = view().hero;
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->name, "alice");
  EXPECT_EQ(hero->pos, (Pos{0, 100, 100}));
  EXPECT_EQ(hero->life, 90);
  EXPECT_TRUE(saw([](const ClientEvent& e) {
    const auto* w = std::get_if<event::EnteredWorld>(&e);
    return w && w->hero.name == "alice" && w->hero.object_id == hero_id;
  }));

  // ---- walks: the second replaces the first, which ends without a line
  const std::uint8_t walk_op = c1_opcode(msg::walk(0, 0, {}));
  session->walk(100, 100, {3, 3, 3, 3, 3, 3}, 400);
  ASSERT_TRUE(frame(0, walk_op));
  session->walk(100, 100, {5, 5}, 30);
  // The newer walk goes out from its own start; the older one ends replaced.
  auto second = frame(0, walk_op);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body[1], 100);
  EXPECT_EQ(second->body[2], 100);
  ASSERT_TRUE(advance_until([&] {
    auto h = view().hero;
    return h && !h->walking && h->pos == Pos{0, 100, 102};
  }));

  // ---- a fight
  c2(0, body::monsters({{500, 7, 101, 103}}));
  ASSERT_TRUE(until([&] {
    auto v = view();
    return !v.monsters.empty() && v.monsters[0].id == 500;
  }));
  session->attack(500);
  bool attacked = false;
  ASSERT_TRUE(advance_until([&] {
    const auto& all = server.received(0);
    attacked = attacked || std::any_of(all.begin() + static_cast<std::ptrdiff_t>(cursor[0]), all.end(),
                                       [&](const auto& f) { return f.opcode() == c1_opcode(msg::attack(500, 0)); });
    return attacked;
  }));
  c1(0, body::hit(500, 35));
  EXPECT_TRUE(saw([](const ClientEvent& e) {
    const auto* h = std::get_if<event::HitDealt>(&e);
    return h && h->id == 500 && h->damage == 35;
  }));
  c1(0, body::hit(hero_id, 10));
  EXPECT_TRUE(saw([](const ClientEvent& e) {
    const auto* h = std::get_if<event::HitTaken>(&e);
    return h && h->damage == 10;
  }));
  EXPECT_TRUE(until([&] { return view().hero->life == 80; }));
  c1(0, body::died(500));
  EXPECT_TRUE(saw_event(event::MonsterDied{500, 7}));
  EXPECT_TRUE(until([&] { return view().monsters.empty(); }));

  // ---- an NPC's shop, through the NPC-window queue
  c2(0, body::monsters({{600, 251, 101, 101}}));
  ASSERT_TRUE(until([&] { return view().monsters.size() == 1; }));
  session->talk_to(600);
  ASSERT_TRUE(frame(0, c3_opcode(msg::talk_to_npc(600))));
  c2(0, body::npc_items(0, wire(14, 1)));
  auto windows = taken([&] { return session->take_npc_windows(); }, 1);
  ASSERT_EQ(windows.size(), 1u);
  const auto* shop = std::get_if<npc_window::ShopOpened>(&windows[0]);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->npc, 600);
  ASSERT_EQ(shop->items.size(), 1u);
  EXPECT_EQ(shop->items[0].item.group, 14);
  session->close_window(client::WindowKind::Shop);
  ASSERT_TRUE(frame(0, c1_opcode(msg::close_shop())));

  // ---- an item move, through the item-move queue
  c4(0, body::inventory(12, wire(0, 3)));
  ASSERT_TRUE(until([&] { return view().inventory.contains(12); }));
  session->move_item(12, 20);
  ASSERT_TRUE(frame(0, 0x24));
  c3(0, body::item_move_result(0, 20));
  EXPECT_EQ(taken([&] { return session->take_item_moves(); }, 1),
            (std::vector<ItemMoveOutcome>{ItemMoveOutcome::Settled}));
  EXPECT_TRUE(view().inventory.contains(20));
  EXPECT_FALSE(view().inventory.contains(12));

  // ---- a trade
  c3(0, body::trade_requested("bob"));
  EXPECT_TRUE(saw_event(event::TradeRequested{"bob"}));
  session->answer_trade(true);
  auto answer = frame(0, c1_opcode(msg::trade_answer(true)));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, msg::trade_answer(true));
  c1(0, body::trade_opened("bob", 40));
  EXPECT_TRUE(saw_event(event::TradeOpened{"bob"}));
  EXPECT_TRUE(until([&] {
    auto v = view();
    return v.trade && v.trade->partner == "bob" && v.trade->partner_level == 40;
  }));
  session->confirm_trade(true);
  ASSERT_TRUE(frame(0, c3_opcode(msg::trade_confirm(true))));
  EXPECT_TRUE(until([&] { return view().trade && view().trade->our_confirm == 1; }));
  c1(0, body::trade_result(true));
  EXPECT_TRUE(saw_event(event::TradeEnded{"bob", 0}));
  EXPECT_TRUE(until([&] { return !view().trade; }));

  // ---- a letter
  c1(0, body::letter_notice(7, "carol", "hello"));
  EXPECT_TRUE(saw_event(event::LetterReceived{"carol", "hello"}));
  EXPECT_EQ(view().letter_count, 1);

  // ---- a map change through a gate
  session->gate(12);
  auto gate = frame(0, c3_opcode(msg::gate_move(12)));
  ASSERT_TRUE(gate);
  c3(0, body::moved(true, 3, 170, 120));
  EXPECT_TRUE(saw([](const ClientEvent& e) {
    const auto* r = std::get_if<event::Relocated>(&e);
    return r && r->pos == Pos{3, 170, 120};
  }));
  EXPECT_EQ(view().hero->pos, (Pos{3, 170, 120}));
  EXPECT_TRUE(view().monsters.empty());

  // ---- the kick: the session ends, and an action meanwhile fails and says so
  c1(0, body::notice("注意：您已被服务器踢出"));
  EXPECT_TRUE(saw_event(event::ServerNotice{"注意：您已被服务器踢出"}));
  EXPECT_TRUE(saw([](const ClientEvent& e) {
    const auto* s = std::get_if<event::SessionEnded>(&e);
    return s && s->kind == client::EndReason::KickedByGm;
  }));
  EXPECT_TRUE(until([&] { return server.client_closed(0); }));
  EXPECT_EQ(view().status.kind, ConnectionStatus::Kind::SessionEnded);
  session->gate(1);
  EXPECT_TRUE(capture.wait_for(target, "gate 1: NotInWorld"));

  // ---- the reconnect after the kick's pause, and in again
  ASSERT_TRUE(advance_until([&] { return server.connections() == 2; }, 500ms, 10s));
  log_in(1, 130, 125);
  EXPECT_EQ(view().hero->pos, (Pos{0, 130, 125}));
  EXPECT_TRUE(saw([](const ClientEvent& e) { return std::holds_alternative<event::EnteredWorld>(e); }));

  // ---- the quit: the server closes, the client stops
  session->quit();
  auto quit = frame(1, c3_opcode(msg::quit()));
  ASSERT_TRUE(quit);
  server.close(1);
  ASSERT_TRUE(until([&] { return stopped(); }));
  EXPECT_TRUE(saw([](const ClientEvent& e) { return std::holds_alternative<event::Stopped>(e); }));
  session->disconnect();
  EXPECT_FALSE(session->world_view());
  EXPECT_TRUE(session->drain_events().empty());

  // Nothing failed but the gate while kicked; the replaced walk said nothing.
  EXPECT_EQ(capture.messages(target), (std::vector<std::string>{"gate 1: NotInWorld"}));
}

}  // namespace
}  // namespace zarn_3d::session
