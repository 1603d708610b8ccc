// The build channel through the session loop: the two requests in every
// phase after the login, the server's answers read off real frames, and the
// deadline that ends a wait the server never answers.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <zarn_client/client/client.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include <support/game_server.hpp>
#include <support/manual_clock.hpp>
#include <support/session_harness.hpp>

#include "../login/bodies.hpp"
#include "client/handlers/world.hpp"

namespace zarn_client::client {
namespace {

using namespace std::chrono_literals;
using support::SessionHarness;
using QueryReply = command::QueryBuild::Reply;
using PartReply = command::RequestBuildPart::Reply;

phase::ChoosingCharacter char_list() { return {{CharacterEntry{"hero", 10, std::nullopt, 0, 1}}}; }

command::QueryBuild query(std::string text = "build") {
  command::QueryBuild q;
  q.version = {1, 2, 3};
  q.text = std::move(text);
  return q;
}
command::RequestBuildPart part(std::uint32_t first, std::uint32_t second) {
  command::RequestBuildPart p;
  p.first = first;
  p.second = second;
  return p;
}

// C2 FA 01: inner kind 0 and a version.
Bytes answer_body(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  return support::encode_message(proto::msg::BuildAnswer{0, {a, b, c}, std::nullopt}).body;
}
// C2 FA 02: kind, first u32 LE, second u32 BE, data.
Bytes part_body(std::uint8_t kind, std::uint32_t first, std::uint32_t second, Bytes data) {
  return support::encode_message(proto::msg::BuildPart{kind, first, second, std::move(data)}).body;
}

std::vector<Bytes> bodies(SessionHarness& h) {
  std::vector<Bytes> out;
  for (auto& f : h.written()) out.push_back(f.body);
  return out;
}

TEST(BuildChannel, BeforeTheLoginBothRequestsAreNotConnectedAndSendNothing) {
  for (bool greeted : {false, true}) {
    Phase p = greeted ? Phase(phase::AwaitAuth{}) : Phase(phase::AwaitGreeting{});
    SCOPED_TRACE(phase_name(p));
    SessionHarness h;
    h.enter(std::move(p));
    h.start();
    auto q = h.command(query());
    auto f = h.command(part(1, 2));
    EXPECT_EQ(q.try_receive(), QueryReply(std::unexpected(UpdateError(UpdateError::Kind::NotConnected))));
    EXPECT_EQ(f.try_receive(), PartReply(std::unexpected(UpdateError(UpdateError::Kind::NotConnected))));
    EXPECT_TRUE(h.written().empty());
  }
}

TEST(BuildChannel, AQueryAtTheCharacterListIsAnsweredByTheWholeAnswerAndANewerOneReplacesIt) {
  SessionHarness h;
  h.enter(char_list());
  h.start();
  auto first = h.command(query());
  auto second = h.command(query(std::string(80, 'x')));
  EXPECT_TRUE(first.closed());
  const Bytes text64(64, 'x');
  EXPECT_EQ(bodies(h), (std::vector<Bytes>{proto::msg::fa01_request({1, 2, 3}, Bytes{'b', 'u', 'i', 'l', 'd'}),
                                           proto::msg::fa01_request({1, 2, 3}, text64)}));
  EXPECT_EQ(proto::msg::fa01_request({1, 2, 3}, text64)[8], 64);
  h.server.send_c2(answer_body(4, 5, 6));
  h.settle();
  proto::msg::BuildAnswer expected;
  expected.version = {4, 5, 6};
  EXPECT_EQ(second.try_receive(), QueryReply(expected));
  EXPECT_FALSE(h.session->build_waiters().has_query());
}

TEST(BuildChannel, APartsAnswerKindDecidesItsResult) {
  struct Case {
    const char* name;
    std::uint8_t kind;
    Bytes data;
    PartReply expected;
  };
  using K = UpdateError::Kind;
  const std::vector<Case> cases{
      {"data", 0, {7, 8}, PartReply(Bytes{7, 8})},
      {"no data", 0, {}, PartReply(std::unexpected(UpdateError(K::BadRequest)))},
      {"gone", 1, {1, 2, 3}, PartReply(std::unexpected(UpdateError(K::Gone)))},
      {"busy for 500 ms", 2, {0x01, 0xF4}, PartReply(std::unexpected(UpdateError::busy(500ms)))},
      {"busy without a time", 2, {0x01}, PartReply(std::unexpected(UpdateError(K::BadRequest)))},
      {"unknown kind", 3, {1, 2}, PartReply(std::unexpected(UpdateError(K::BadRequest)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionHarness h;
    h.enter(char_list());
    h.start();
    auto r = h.command(part(0x01020304, 0x0A0B0C0D));
    EXPECT_EQ(bodies(h), std::vector<Bytes>{proto::msg::fa02_request(0x01020304, 0x0A0B0C0D)});
    h.server.send_c2(part_body(c.kind, 0x01020304, 0x0A0B0C0D, c.data));
    h.settle();
    EXPECT_EQ(r.try_receive(), c.expected);
  }
  EXPECT_EQ(to_string(UpdateError::busy(500ms)), "busy, retry in 500 ms");
}

TEST(BuildChannel, APartAnswersOnlyTheFetchOfBothItsNumbers) {
  SessionHarness h;
  h.enter(char_list());
  h.start();
  auto a = h.command(part(1, 2));
  auto b = h.command(part(1, 3));
  h.server.send_c2(part_body(0, 1, 3, {9}));
  h.server.send_c2(part_body(0, 2, 1, {9}));
  h.settle();
  EXPECT_FALSE(a.try_receive());
  EXPECT_EQ(b.try_receive(), PartReply(Bytes{9}));
  ASSERT_EQ(h.session->build_waiters().fetches().size(), 1u);
  EXPECT_EQ(h.session->build_waiters().fetches().front().second, 2u);
}

TEST(BuildChannel, AnUnansweredRequestGetsNoAnswerAfterItsWaitInAnyPhase) {
  for (bool in_world : {false, true}) {
    SCOPED_TRACE(in_world ? "in the world" : "at the character list");
    SessionHarness h;
    h.enter(in_world ? support::WorldBuilder().build() : Phase(char_list()));
    h.start();
    auto q = h.command(query());
    h.advance(4s);
    auto f = h.command(part(1, 2));
    h.advance(build_answer_wait - 4s - 1ms);
    EXPECT_FALSE(q.try_receive());
    h.advance(1ms);
    EXPECT_EQ(q.try_receive(), QueryReply(std::unexpected(UpdateError(UpdateError::Kind::NoReply))));
    EXPECT_EQ(to_string(UpdateError(UpdateError::Kind::NoReply)), "no answer");
    h.advance(4s - 1ms);
    EXPECT_FALSE(f.try_receive());
    h.advance(1ms);
    EXPECT_EQ(f.try_receive(), PartReply(std::unexpected(UpdateError(UpdateError::Kind::NoReply))));
    EXPECT_TRUE(h.session->build_waiters().fetches().empty());
    EXPECT_FALSE(h.session->build_waiters().next_deadline());
    // A late answer finds nobody waiting and changes nothing.
    h.server.send_c2(part_body(0, 1, 2, {9}));
    h.settle();
    EXPECT_FALSE(h.ended());
  }
}

TEST(BuildChannel, TheEndOfTheSessionClosesTheWaiters) {
  SessionHarness h;
  h.enter(char_list());
  h.start();
  auto q = h.command(query());
  auto f = h.command(part(1, 2));
  h.server.close();
  h.settle();
  ASSERT_TRUE(h.ended());
  h.session.reset();
  EXPECT_TRUE(q.closed());
  EXPECT_TRUE(f.closed());
}

// Starts a task over real I/O; the result lands in the optional.
template <class T>
std::shared_ptr<std::optional<T>> spawn(asio::io_context& io, asio::awaitable<T> task) {
  auto out = std::make_shared<std::optional<T>>();
  asio::co_spawn(io, std::move(task), [out](std::exception_ptr e, T v) {
    if (e) std::rethrow_exception(e);
    out->emplace(std::move(v));
  });
  return out;
}

TEST(BuildChannelTcp, TheClientsMethodsAskAtTheCharacterListAndASilentServerIsNoAnswer) {
  using namespace login_test;
  asio::io_context io;
  support::GameServer server(io);
  server.on_accept([&](std::size_t conn) { server.send_message(conn, proto::msg::Greeting{0x0042}); });
  auto clock = std::make_shared<support::ManualClock>();
  auto config = support::test_config();
  config.server = server.address();
  config.wait_for_pick = true;  // the client stays at the character list
  auto started = Client::start(io.get_executor(), config, {clock, nullptr});
  ASSERT_TRUE(started);
  Client client = *started;
  auto received = [&](std::size_t n) {
    return support::run_until(io, [&] { return server.connections() == 1 && server.received(0).size() >= n; });
  };
  ASSERT_TRUE(received(1));
  server.send_message(0, proto::msg::LoginResult{1});
  ASSERT_TRUE(received(2));
  server.send(0, server.codec().c1(character_list({{"bob", 50, 0x20}})));
  ASSERT_TRUE(support::run_until(
      io, [&] { return client.status().kind == ConnectionStatus::Kind::ChoosingCharacter; }));

  auto answer = spawn(io, client.query_build({1, 2, 3}, "x"));
  auto part = spawn(io, client.request_build_part(7, 8));
  auto lost = spawn(io, client.request_build_part(9, 9));
  ASSERT_TRUE(received(5));
  EXPECT_EQ(server.received(0)[2].body, proto::msg::fa01_request({1, 2, 3}, Bytes{'x'}));
  EXPECT_EQ(server.received(0)[3].body, proto::msg::fa02_request(7, 8));
  server.send(0, server.codec().c2(answer_body(1, 0, 0)));
  server.send(0, server.codec().c2(part_body(0, 7, 8, {5, 6})));
  ASSERT_TRUE(support::run_until(io, [&] { return answer->has_value() && part->has_value(); }));
  proto::msg::BuildAnswer expected;
  expected.version = {1, 0, 0};
  EXPECT_EQ(**answer, QueryReply(expected));
  EXPECT_EQ(**part, PartReply(Bytes{5, 6}));

  // The third request is never answered: after the wait it is "no answer".
  clock->advance(build_answer_wait - 1ms);
  support::run_until(io, [&] { return lost->has_value(); }, 100ms);
  EXPECT_FALSE(lost->has_value());
  clock->advance(1ms);
  ASSERT_TRUE(support::run_until(io, [&] { return lost->has_value(); }));
  EXPECT_EQ(**lost, PartReply(std::unexpected(UpdateError(UpdateError::Kind::NoReply))));
}

}  // namespace
}  // namespace zarn_client::client
