/*
 * Runs whole clients and checks how the runner connects, ends sessions, waits, reconnects and
 * stops. Most tests use one thread, a clock that moves by hand and a scripted connector, so each
 * step is: change something, let the ready work run, look at status, events and log. Others go
 * through real sockets on loopback, where the test has to poll until the state arrives, and a few
 * run the client on worker threads. A client ends by quit, by a final refusal or when its last
 * handle is dropped; other endings lead to a growing wait and a new attempt.
 */
#include <zarn_client/client/client.hpp>

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include <zarn_client/log.hpp>

#include <support/connectors.hpp>
#include <support/game_server.hpp>
#include <support/manual_clock.hpp>
#include <support/run.hpp>
#include <support/session_harness.hpp>

#include "client/runner.hpp"

namespace zarn_client::client {
namespace {

using namespace std::chrono_literals;
// Captured lines are filtered by these targets, so a text logged by another part of the client
// does not satisfy a test.
constexpr std::string_view runner_log = "zarn_client::client::runner";
constexpr std::string_view session_log = "zarn_client::client::session";

double secs(Duration d) { return std::chrono::duration<double>(d).count(); }

TEST(Backoff, DoublesFromOneSecondUpToAMinuteWithJitter) {
  std::mt19937_64 rng(42);
  std::uint64_t attempt = 0;
  const double bases[] = {1, 2, 4, 8, 16, 32, 60, 60, 60};
  for (double base : bases) {
    // attempt is passed by reference and goes up by one with each call, which is what moves the
    // base on.
    const double d = secs(runner::reconnect_delay(attempt, rng));
    EXPECT_GE(d, 0.8 * base);
    EXPECT_LT(d, 1.2 * base);
  }
  EXPECT_EQ(attempt, 9u);
}

// Without a time of entering the world the back-off goes on growing. With one, exactly 300 s is
// already enough and 299 s is not.
TEST(Backoff, StartsAgainOnlyAfterFiveMinutesInTheWorld) {
  // Starts well above the clock's zero, so that subtracting 301 s does not go below it.
  const Instant now = Instant{} + 10000s;
  EXPECT_FALSE(runner::backoff_resets(std::nullopt, now));
  EXPECT_FALSE(runner::backoff_resets(now - 299s, now));
  EXPECT_TRUE(runner::backoff_resets(now - 300s, now));
  EXPECT_TRUE(runner::backoff_resets(now - 301s, now));
}

// The longer of the two waits is used. Attempt 1 gives at most 2.4 s, so the kick's 10 s is
// returned exactly, without jitter on top.
TEST(Backoff, AKicksLeastWaitWinsOverTheBackoff) {
  std::mt19937_64 rng(1);
  std::uint64_t attempt = 1;  // about 2 s
  auto end = SessionEnd::retry("kicked", EndReason::KickedByGm, 10s);
  EXPECT_EQ(runner::retry_delay(end, attempt, rng), Duration(10s));
  // The attempt is counted although its own wait was not used, so repeated kicks still lengthen
  // the back-off.
  EXPECT_EQ(attempt, 2u);
  std::uint64_t late = 6;  // about 60 s beats 10 s
  // Attempt 6 has the base of 60 s, so the shortest possible wait is 48 s, well clear of both 40 s
  // and the kick's 10 s.
  EXPECT_GT(runner::retry_delay(end, late, rng), Duration(40s));
}

// A client on a manual clock with a scripted connector, all on one thread.
struct Rig {
  // Declared first and so destroyed last: the client handle and the event receiver go before the
  // context their client runs on.
  asio::io_context io;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  std::shared_ptr<support::ScriptedConnector> connector = std::make_shared<support::ScriptedConnector>();
  std::optional<Client> client;
  std::optional<EventReceiver> events;

  void start(ClientConfig config = support::test_config()) {
    auto c = Client::start(io.get_executor(), std::move(config), {clock, connector});
    ASSERT_TRUE(c.has_value());
    client.emplace(std::move(*c));
    // Subscribes before settle() lets the runner work, so the events of the very first attempt are
    // received too.
    events.emplace(client->subscribe());
    settle();
  }
  // Runs what is ready now and does not wait for time to pass. A change made by a test is visible
  // only after this.
  void settle() { support::run_ready(io); }
  // Moves the clock first and then runs what has become due. The whole step is one jump, so work
  // woken by it sees the time at the end of the step.
  void advance(Duration d) {
    clock->advance(d);
    settle();
  }
  ConnectionStatus::Kind status() const { return client->status().kind; }
  // Takes the events queued so far, which also clears the queue for the next check. A lag notice
  // is skipped and reading goes on; any other result that is no event ends the loop.
  std::vector<ClientEvent> drain() {
    std::vector<ClientEvent> out;
    for (;;) {
      auto r = events->try_receive();
      if (auto* e = std::get_if<ClientEvent>(&r)) out.push_back(*e);
      else if (!std::holds_alternative<sync::Lagged>(r)) return out;
    }
  }
};

// The result is empty if the request did not finish, so tests check the outer optional before they
// look at the reply.
template <class T>
std::optional<T> run_request(asio::io_context& io, asio::awaitable<T> task) {
  return support::complete(io, std::move(task));
}

// The deadline is hit from both sides: at 9.9 s the client is still starting, and the last 100 ms
// make it 10 s.
TEST(Runner, ASilentPeerTimesOutAfterTenSeconds) {
  log::Capture capture("info");
  Rig rig;
  rig.connector->script(support::ScriptedConnector::hangs());
  rig.start();
  EXPECT_TRUE(capture.contains(log::Level::info, runner_log, "client starting: server 127.0.0.1:55901 user tester step 330ms"));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "connecting to 127.0.0.1:55901"));
  rig.advance(9900ms);
  EXPECT_EQ(rig.status(), ConnectionStatus::Kind::Starting);
  rig.advance(100ms);
  EXPECT_EQ(rig.status(), ConnectionStatus::Kind::SessionEnded);
  auto lines = capture.messages(runner_log);
  // The first wait is a second with its jitter, shown to a tenth.
  constexpr std::string_view warn = "session ended: connect 127.0.0.1:55901: timed out; reconnecting in ";
  // The wait is at least 0.8 s and below 1.2 s, and rounding to a tenth can bring it up to 1.2.
  constexpr std::array<std::string_view, 5> waits{"0.8s", "0.9s", "1.0s", "1.1s", "1.2s"};
  EXPECT_TRUE(std::ranges::any_of(lines, [&](std::string_view l) {
    // The rest of the line must equal one of the waits, so nothing may follow it.
    return l.starts_with(warn) && std::ranges::find(waits, l.substr(warn.size())) != waits.end();
  }));
  auto events = rig.drain();
  // A failed connect gives a single event, the end of the session. Its text and kind must be the
  // same in the event and in the status.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], ClientEvent(event::SessionEnded{"connect 127.0.0.1:55901: timed out", EndReason::ConnectFailed}));
  EXPECT_EQ(rig.client->status().end,
            (EndInfo{"connect 127.0.0.1:55901: timed out", EndReason::ConnectFailed}));
}

// One failure for the first attempt and one for each of the three retries.
TEST(Runner, ConnectFailuresBackOffOneTwoFourSeconds) {
  log::Capture capture("info");
  Rig rig;
  for (int i = 0; i < 4; ++i) rig.connector->script(support::ScriptedConnector::fails("refused"));
  rig.start();
  // Each wait lies in [0.8, 1.2) of 1, 2, 4 s: the attempt after it comes by
  // 1.2 times the base and not before 0.8 times it.
  const double bases[] = {1, 2, 4};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.connector->attempts(), i + 1);
    // 0.79 of the base is just short of the earliest retry, and with the following 0.42 the total
    // of 1.21 is just past the latest. For the 2 s base that is 1.58 s and then 2.42 s. The next
    // wait starts at the new time, so the extra does not eat into it.
    rig.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(0.79 * bases[i])));
    EXPECT_EQ(rig.connector->attempts(), i + 1);
    rig.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(0.42 * bases[i])));
    EXPECT_EQ(rig.connector->attempts(), i + 2);
  }
  auto lines = capture.messages(runner_log);
  // Each of the four failed attempts logs its own end.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("session ended: connect 127.0.0.1:55901: refused; reconnecting in "); }),
            4);
}

TEST(Runner, CommandsWhileWaitingAreAnsweredAtOnceAndTheWaitGoesOn) {
  Rig rig;
  rig.connector->script(support::ScriptedConnector::fails("refused"));
  rig.start();
  ASSERT_EQ(rig.status(), ConnectionStatus::Kind::SessionEnded);
  // A request made during the wait is answered without moving the clock. The kinds below get the
  // same answers as from answer_not_connected.
  auto pick = run_request(rig.io, rig.client->request(command::PickUp{}));
  ASSERT_TRUE(pick);
  EXPECT_EQ(*pick, command::PickUp::Reply(std::unexpected(PickUpError::NotInWorld)));
  auto enter = run_request(rig.io, rig.client->request(command::EnterWorld{}));
  ASSERT_TRUE(enter);
  EXPECT_EQ(*enter, command::EnterWorld::Reply(std::unexpected(EnterError::NotChoosing)));
  auto build = run_request(rig.io, rig.client->request(command::QueryBuild{}));
  ASSERT_TRUE(build);
  EXPECT_EQ(*build, command::QueryBuild::Reply(std::unexpected(UpdateError(UpdateError::Kind::NotConnected))));
  auto stop = run_request(rig.io, rig.client->request(command::StopWalk{}));
  ASSERT_TRUE(stop && stop->has_value());
  // Answering four commands has not brought the next attempt forward.
  EXPECT_EQ(rig.connector->attempts(), 1u);
  // 1.2 s is past the longest first wait, so the second attempt must have been made, whatever the
  // jitter.
  rig.advance(1200ms);
  EXPECT_EQ(rig.connector->attempts(), 2u);
}

TEST(Runner, DroppingEveryHandleWhileWaitingStopsTheClient) {
  log::Capture capture("info");
  Rig rig;
  rig.connector->script(support::ScriptedConnector::fails("refused"));
  rig.start();
  // Throws away the event of the failed connect, so that the later comparison sees the stop alone.
  rig.drain();
  // The cell keeps the last view readable after the handles are gone, which is how the test can
  // still see the stop.
  auto cell = rig.client->view_cell();
  // A copy counts as a full handle: the client stops when the last copy goes, not when the first
  // one does.
  auto copy = std::make_optional(*rig.client);
  rig.client.reset();
  rig.settle();
  EXPECT_EQ(cell->get().status.kind, ConnectionStatus::Kind::SessionEnded);  // a copy is left
  copy.reset();
  rig.settle();
  EXPECT_EQ(cell->get().status, ConnectionStatus::stopped());
  EXPECT_EQ(rig.drain(), std::vector<ClientEvent>{ClientEvent(event::Stopped{})});
  EXPECT_TRUE(capture.contains(log::Level::info, runner_log, "client stopped after 0h00m00s"));
  // The longest wait is below 72 s, so a reconnect still pending would show within 120 s.
  rig.advance(120s);
  EXPECT_EQ(rig.connector->attempts(), 1u);
}

TEST(Runner, ARefusedPasswordGivesUpForGoodWithItsReason) {
  log::Capture capture("info");
  Rig rig;
  // With nothing scripted the connector makes a connection, and server(0) is the far end of the
  // first one.
  rig.start();
  ASSERT_EQ(rig.connector->connections(), 1u);
  rig.drain();
  auto& server = rig.connector->server(0);
  // The login result is sent after the greeting has been handled, hence a settle() after each
  // message.
  server.send_message(proto::msg::Greeting{0x42});
  rig.settle();
  server.send_message(proto::msg::LoginResult{0});
  rig.settle();

  const EndInfo why{"wrong password", EndReason::WrongPassword};
  EXPECT_EQ(rig.client->status(), ConnectionStatus::stopped(why));
  // The stop event carries the reason, and no SessionEnded comes before it, because no reconnect
  // will follow.
  EXPECT_EQ(rig.drain(), std::vector<ClientEvent>{ClientEvent(event::Stopped{why})});
  // The error line, then the stop line.
  std::vector<std::pair<log::Level, std::string>> lines;
  for (const auto& r : capture.records())
    if (r.target == runner_log) lines.emplace_back(r.level, r.message);
  // Gives the position of an exact line, or the number of lines if it is missing. The ASSERT_LT
  // checks therefore test presence before the two positions are compared.
  const auto at = [&](log::Level level, std::string_view text) {
    return std::ranges::find(lines, std::pair{level, std::string(text)}) - lines.begin();
  };
  const auto given_up = at(log::Level::err, "giving up: wrong password");
  const auto stopped = at(log::Level::info, "client stopped after 0h00m00s");
  ASSERT_LT(given_up, std::ssize(lines));
  ASSERT_LT(stopped, std::ssize(lines));
  EXPECT_LT(given_up, stopped);
  // Nothing reconnects, and commands fail at once.
  rig.advance(120s);
  EXPECT_EQ(rig.connector->attempts(), 1u);
  auto pick = run_request(rig.io, rig.client->request(command::PickUp{}));
  ASSERT_TRUE(pick);
  // Stopped and not NotInWorld: the caller learns that trying again later is pointless.
  EXPECT_EQ(*pick, command::PickUp::Reply(std::unexpected(PickUpError::Stopped)));
}

TEST(Runner, AQuitWhileWaitingStopsAtOnce) {
  Rig rig;
  rig.connector->script(support::ScriptedConnector::fails("refused"));
  rig.start();
  ASSERT_EQ(rig.status(), ConnectionStatus::Kind::SessionEnded);
  // The outer optional says that the call finished. The bool inside says whether the quit reached
  // a running client, and it is false for the second quit below.
  auto sent = support::complete(rig.io, rig.client->quit());
  ASSERT_TRUE(sent);
  rig.settle();
  // The clock has not moved, so the quit has ended the wait itself.
  EXPECT_EQ(rig.client->status(), ConnectionStatus::stopped());
  EXPECT_TRUE(support::complete(rig.io, rig.client->stopped()));
  // Every method now fails at once with its family's Stopped.
  auto pick = run_request(rig.io, rig.client->request(command::PickUp{}));
  ASSERT_TRUE(pick);
  EXPECT_EQ(*pick, command::PickUp::Reply(std::unexpected(PickUpError::Stopped)));
  auto quit_again = support::complete(rig.io, rig.client->quit());
  ASSERT_TRUE(quit_again);
  EXPECT_FALSE(*quit_again);
  rig.advance(120s);
  EXPECT_EQ(rig.connector->attempts(), 1u);
}

// The awaitable side of the handle: a coroutine waiting for the next
// status, view and event wakes when the runner moves on, and not before.
TEST(ClientWaits, TheNextStatusViewAndEventWakeAWaitingCoroutine) {
  Rig rig;
  rig.connector->script(support::ScriptedConnector::hangs());
  rig.start();
  ASSERT_EQ(rig.status(), ConnectionStatus::Kind::Starting);
  // Taken before anything changes; next_view() then waits for a version newer than this one.
  const std::uint64_t seen = rig.client->view_cell()->version();
  std::optional<ConnectionStatus> status;
  std::optional<VersionedView> view;
  std::optional<sync::BroadcastRead<ClientEvent>> event;
  // Waits until the status differs from the one passed in, which is the status the client has now.
  asio::co_spawn(rig.io, rig.client->next_status(ConnectionStatus::starting()),
                 [&](std::exception_ptr, ConnectionStatus s) { status = std::move(s); });
  asio::co_spawn(rig.io, rig.client->next_view(seen), [&](std::exception_ptr, VersionedView v) { view = std::move(v); });
  asio::co_spawn(
      rig.io, [&]() -> asio::awaitable<void> { event = co_await rig.events->receive(); }, asio::detached);
  rig.advance(9900ms);
  // Guards against a wait that finishes early with the old state.
  EXPECT_FALSE(status || view || event) << "nothing changed yet";

  rig.advance(100ms);
  const EndInfo timed_out{"connect 127.0.0.1:55901: timed out", EndReason::ConnectFailed};
  // One change wakes all three waiters, and they must agree on the reason and kind.
  EXPECT_EQ(status, ConnectionStatus::session_ended(timed_out));
  ASSERT_TRUE(view);
  EXPECT_GT(view->version, seen);
  EXPECT_EQ(view->view.status, ConnectionStatus::session_ended(timed_out));
  EXPECT_EQ(event, (sync::BroadcastRead<ClientEvent>(ClientEvent(event::SessionEnded{timed_out.reason, timed_out.kind}))));

  // Already different: at once.
  EXPECT_EQ(support::complete(rig.io, rig.client->next_status(ConnectionStatus::starting())), status);
  // The current version is newer than 0, so this returns the current view and does not wait for
  // the next change.
  auto again = support::complete(rig.io, rig.client->next_view(0));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->version, rig.client->view_cell()->version());
}

// After the stop no further change can come. The usual condition, a different status or a newer
// version, would never be met, so both calls return what there is.
TEST(ClientWaits, AStoppedClientAnswersAtOnceInsteadOfWaitingForever) {
  Rig rig;
  rig.connector->script(support::ScriptedConnector::fails("refused"));
  rig.start();
  ASSERT_TRUE(support::complete(rig.io, rig.client->quit()));
  rig.settle();
  ASSERT_EQ(rig.client->status(), ConnectionStatus::stopped());
  EXPECT_EQ(support::complete(rig.io, rig.client->next_status(ConnectionStatus::stopped())), ConnectionStatus::stopped());
  const auto version = rig.client->view_cell()->version();
  auto view = support::complete(rig.io, rig.client->next_view(version));
  ASSERT_TRUE(view);
  // The version is the one passed in, which shows that the stop itself lifted the wait and not
  // some late change.
  EXPECT_EQ(view->version, version);
  EXPECT_EQ(view->view.status, ConnectionStatus::stopped());
}

// The connection is open but no greeting has come, so the client has to close it without a single
// frame, not even a goodbye.
TEST(Runner, DroppingEveryHandleBeforeTheWorldStopsWithoutSendingAnything) {
  Rig rig;
  rig.start();
  ASSERT_EQ(rig.connector->connections(), 1u);
  EXPECT_EQ(rig.status(), ConnectionStatus::Kind::Connected);
  auto cell = rig.client->view_cell();
  rig.client.reset();
  rig.settle();
  EXPECT_EQ(cell->get().status, ConnectionStatus::stopped());
  auto frames = rig.connector->server(0).take_frames();
  // Checks that the frames could be read at all before checking that there are none.
  ASSERT_TRUE(frames);
  EXPECT_TRUE(frames->empty());
  EXPECT_TRUE(rig.connector->server(0).client_closed());
}

TEST(Runner, AGreetingTimeoutReconnectsAndCountsTheSessions) {
  log::Capture capture("info");
  Rig rig;
  rig.start();
  // A silent server has five seconds to greet, counted apart from the ten seconds for connecting.
  rig.advance(5s);
  auto lines = capture.messages(runner_log);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("session ended: timed out in AwaitGreeting; reconnecting in ");
  }));
  EXPECT_TRUE(rig.connector->server(0).client_closed());
  rig.advance(1200ms);
  // A second connection, not merely a second attempt: after the short wait the client is connected
  // again.
  EXPECT_EQ(rig.connector->connections(), 2u);
  EXPECT_EQ(rig.status(), ConnectionStatus::Kind::Connected);
}

// ---- through TCP on loopback ------------------------------------------------

TEST(RunnerTcp, ARefusedConnectIsRetriedWithItsText) {
  log::Capture capture("info");
  asio::io_context io;
  // Nothing accepts on this port, so the connect fails at once with a refusal.
  const auto port = support::refusing_port(io);
  auto clock = std::make_shared<support::ManualClock>();
  auto config = support::test_config();
  config.server = "127.0.0.1:" + std::to_string(port);
  // With a null connector the client opens real sockets, while its waits still follow the manual
  // clock.
  auto client = Client::start(io.get_executor(), config, {clock, nullptr});
  ASSERT_TRUE(client);
  const std::string prefix = "session ended: connect " + config.server + ": ";
  // The operating system takes real time to answer, so one pass over the ready work is not enough
  // and the context is run until the status shows the end.
  ASSERT_TRUE(support::run_until(io, [&] { return client->status().kind == ConnectionStatus::Kind::SessionEnded; }));
  auto end = client->status().end;
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, EndReason::ConnectFailed);
  // The wanted text comes from the standard library's error message and is not spelled out here.
  EXPECT_EQ(end->reason, "connect " + config.server + ": " + std::make_error_code(std::errc::connection_refused).message());
  auto lines = capture.messages(runner_log);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

TEST(RunnerTcp, AServerThatClosesEndsTheSessionAndTheClientComesBack) {
  log::Capture capture("info");
  asio::io_context io;
  support::GameServer server(io);
  auto clock = std::make_shared<support::ManualClock>();
  auto config = support::test_config();
  config.server = server.address();
  auto started = Client::start(io.get_executor(), config, {clock, nullptr});
  ASSERT_TRUE(started);
  // Held in an optional so that the handle can be dropped in the middle of the test.
  std::optional<Client> client(std::move(*started));
  ASSERT_TRUE(support::run_until(io, [&] { return server.connections() == 1; }));
  // The server may count the connection before the client has noticed it, so the client's own view
  // is awaited as well.
  ASSERT_TRUE(support::run_until(io, [&] { return client->status().kind == ConnectionStatus::Kind::Connected; }));
  server.close(0);
  ASSERT_TRUE(support::run_until(io, [&] { return client->status().kind == ConnectionStatus::Kind::SessionEnded; }));
  EXPECT_EQ(client->status().end->reason, "connection closed");
  clock->advance(1200ms);
  ASSERT_TRUE(support::run_until(io, [&] { return server.connections() == 2; }));
  // The second connection stays silent: the greeting deadline ends it.
  ASSERT_TRUE(support::run_until(io, [&] { return client->status().kind == ConnectionStatus::Kind::Connected; }));
  // The deadline starts with the session. Moving the clock before the client reports Connected
  // could spend the five seconds before the deadline is set, and the test would then wait for an
  // end that does not come.
  clock->advance(5s);
  ASSERT_TRUE(support::run_until(io, [&] { return client->status().kind == ConnectionStatus::Kind::SessionEnded; }));
  EXPECT_EQ(client->status().end->reason, "timed out in AwaitGreeting");
  // The client speaks only after a greeting, so the server has received nothing on this
  // connection.
  EXPECT_TRUE(server.received(1).empty());
  auto cell = client->view_cell();
  // Dropped while the client waits to reconnect, so it stops without another attempt.
  client.reset();
  ASSERT_TRUE(support::run_until(io, [&] { return cell->get().status.kind == ConnectionStatus::Kind::Stopped; }));
}

}  // namespace
}  // namespace zarn_client::client

#include <zarn_client/client/runtime.hpp>

namespace zarn_client::client {
namespace {

// The client runs on the runtime's workers while the test thread runs the server's own context.
// State crosses threads here, so the test polls the handle and the view cell instead of expecting
// a result after a fixed step.
TEST(RunnerThreads, AClientOnTheTwoWorkerRuntimeConnectsEndsAndStops) {
  asio::io_context server_io;
  support::GameServer server(server_io);
  auto clock = std::make_shared<support::ManualClock>();
  auto config = support::test_config();
  config.server = server.address();
  // Lives outside the block, so the view cell can outlast both the client and its runtime.
  std::shared_ptr<const ViewCell> cell;
  {
    // Declared before the client handle, so the handle goes first when the block ends.
    Runtime runtime(2);
    auto started = Client::start(runtime.executor(), config, {clock, nullptr});
    ASSERT_TRUE(started);
    std::optional<Client> client(std::move(*started));
    cell = client->view_cell();
    ASSERT_TRUE(support::run_until(server_io, [&] { return server.connections() == 1; }));
    ASSERT_TRUE(support::run_until(server_io, [&] { return client->status().kind == ConnectionStatus::Kind::Connected; }));
    server.close(0);
    ASSERT_TRUE(
        support::run_until(server_io, [&] { return client->status().kind == ConnectionStatus::Kind::SessionEnded; }));
    client.reset();
    ASSERT_TRUE(support::run_until(server_io, [&] { return cell->get().status.kind == ConnectionStatus::Kind::Stopped; }));
  }
  // The manual clock was never advanced, so the wait after the close cannot have ended in a second
  // connection.
  EXPECT_EQ(server.connections(), 1u);
}

}  // namespace
}  // namespace zarn_client::client

namespace zarn_client::client {
namespace {

// The configuration is checked before anything is started, and the caller gets the rule's own
// message wrapped as a config error.
TEST(ClientStart, ABadConfigurationStartsNothing) {
  asio::io_context io;
  auto config = support::test_config();
  config.packet_steps = 16;
  auto connector = std::make_shared<support::ScriptedConnector>();
  auto c = Client::start(io.get_executor(), config, {std::make_shared<support::ManualClock>(), connector});
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error(), ClientError::config("packet_steps 16 is outside 1..=15"));
  // Gives work that was started by mistake the chance to run; without this the count of 0 would
  // prove nothing.
  support::run_ready(io);
  EXPECT_EQ(connector->attempts(), 0u);
}

}  // namespace
}  // namespace zarn_client::client

namespace zarn_client::client {
namespace {

// A connect that does not listen to cancellation, as a name lookup may not.
struct StubbornConnector final : Connector {
  // Keeps both ends of one channel, so a test decides through release when the pending connect
  // returns.
  StubbornConnector() {
    auto [tx, rx] = sync::oneshot::make<int>();
    release = std::move(tx);
    gate = std::move(rx);
  }
  asio::awaitable<std::expected<Connection, std::string>> connect(std::string_view) override {
    co_await gate.async_receive();
    // Ends in a failure with a text of its own, which differs from the timeout text that the test
    // expects.
    co_return std::unexpected("late");
  }
  sync::oneshot::Sender<int> release;
  sync::oneshot::Receiver<int> gate;
};

// The runner must not wait for the connect to give in: the deadline alone ends the attempt,
// although the connect is still pending at that moment.
TEST(Runner, AConnectThatIgnoresCancellationStillTimesOutAfterTenSeconds) {
  asio::io_context io;
  auto clock = std::make_shared<support::ManualClock>();
  auto connector = std::make_shared<StubbornConnector>();
  auto c = Client::start(io.get_executor(), support::test_config(), {clock, connector});
  ASSERT_TRUE(c);
  support::run_ready(io);
  clock->advance(10s);
  support::run_ready(io);
  EXPECT_EQ(c->status().kind, ConnectionStatus::Kind::SessionEnded);
  EXPECT_EQ(c->status().end->reason, "connect 127.0.0.1:55901: timed out");
  // The connect returns now, after its attempt has been given up, and must not change the status.
  connector->release.send(1);  // the late answer is dropped
  support::run_ready(io);
  EXPECT_EQ(c->status().kind, ConnectionStatus::Kind::SessionEnded);
}

// A task waiting for the client to stop holds the client, and so its view;
// the view holds the task's wait. Torn down with its runtime before the
// client stopped (its connect still hanging), nothing of it may stay behind.
TEST(RunnerThreads, ATaskWaitingForTheStopGoesWithTheRuntime) {
  // On the system clock: a manual clock would keep the torn-down runner's
  // sleep, with its executor, past the runtime. Its ten seconds to connect
  // never matter: the test ends long before, and had they passed, the quit
  // would have stopped the client the ordinary way.
  auto connector = std::make_shared<support::ScriptedConnector>();
  // Keeps the client connecting for the whole test, so the runtime is torn down in the middle of
  // an attempt.
  connector->script(support::ScriptedConnector::hangs());
  // A weak pointer does not keep the cell alive and can tell at the end whether anything else
  // still does.
  std::weak_ptr<const ViewCell> cell;
  {
    Runtime runtime(2);
    auto started = Client::start(runtime.executor(), support::test_config(), {nullptr, connector});
    ASSERT_TRUE(started);
    auto view = started->view_cell();
    cell = view;
    // The client is a parameter and not a capture: parameters are kept in the coroutine's frame,
    // while captures would go with the temporary lambda. The task thus owns a handle of its own,
    // and the client does not stop when the test's handle goes.
    asio::co_spawn(
        runtime.executor(), [](Client c) -> asio::awaitable<void> { (void)co_await c.quit_and_wait(); }(*started),
        asio::detached);
    // Bounds the polling, so a client that never gets there fails the checks below and does not
    // hang the run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Both must have happened before the teardown: the connect is under way and the task is
    // registered as waiting. Otherwise the block could end before there is anything to clean up.
    while ((connector->attempts() == 0 || view->waiting() == 0) && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    ASSERT_EQ(connector->attempts(), 1u);
    ASSERT_EQ(view->waiting(), 1u) << "the task waits for the stop";
    // The handles go first, then the runtime with the client still connecting.
  }
  // Expired means that the circle of task, client, view and wait was broken, since one remaining
  // owner would keep the cell alive.
  EXPECT_TRUE(cell.expired());
}

}  // namespace
}  // namespace zarn_client::client
