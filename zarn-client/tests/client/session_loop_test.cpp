
/*
 * Drives a client session's loop against a scripted server and a clock that moves when a test
 * moves it, so deadlines and periods are checked without real waiting. The usual path is to put
 * the session into a phase, start the loop, then advance time, send bytes or issue commands.
 * Results are read back from the recorded end, the frames written to the server, the counters in
 * the shared client state and the captured log. Input queued before the start is there when the
 * loop first looks, which the ordering tests depend on.
 */
#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include <support/session_harness.hpp>

#include "client/session.hpp"

namespace zarn_client::client {
namespace {

using namespace std::chrono_literals;
using support::SessionHarness;
using support::WorldBuilder;

constexpr std::string_view session_log = "zarn_client::client::session";

phase::ChoosingCharacter char_list() { return {{CharacterEntry{"hero", 10, std::nullopt, 0, 1}}}; }

// Adds up the counts over their keys, so a test can check how many frames were counted without
// caring which kinds they were.
std::uint64_t frames_counted(const ClientShared& s) {
  std::uint64_t n = 0;
  for (const auto& [key, count] : s.in_counts) n += count;
  return n;
}

// Both the bad frame and the command are queued before the loop starts, so its first look finds
// the two ready together. The NotInWorld answer shows that the command was run; had the read error
// been handled first, the session would have ended with the reply still open.
TEST(SessionLoop, ACommandReadyWithAFrameRunsFirst) {
  SessionHarness h;
  h.server.send(Bytes{0xC5, 0x03, 0x00});  // the reader turns this into a read error
  h.settle();
  auto reply = h.command(command::PickUp{});
  h.start();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.end->reason, "read: unknown frame lead byte 0xC5");
  auto answer = reply.try_receive();
  ASSERT_TRUE(answer);  // answered before the frame ended the session
  EXPECT_EQ(*answer, command::PickUp::Reply(std::unexpected(PickUpError::NotInWorld)));
}

// The two steps add up to exactly 5000 ms: at 4900 the session still lives, and at 5000 it has
// ended, so the deadline counts as expired at the very instant it is reached.
TEST(SessionLoop, NoGreetingWithinFiveSecondsEndsTheSession) {
  SessionHarness h;
  h.enter(phase::AwaitGreeting{});
  h.start();
  h.advance(4900ms);
  EXPECT_FALSE(h.ended());
  h.advance(100ms);
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(*h.end, SessionEnd::other("timed out in AwaitGreeting"));
}

TEST(SessionLoop, AReadErrorEndsWithItsText) {
  SessionHarness h;
  h.start();
  h.server.to_client().fail(std::make_error_code(std::errc::connection_reset));
  h.settle();
  ASSERT_TRUE(h.ended());
  // The message is taken from the error code itself because its wording differs between standard
  // libraries.
  EXPECT_EQ(h.end->reason, "read: io: " + std::make_error_code(std::errc::connection_reset).message());
  EXPECT_EQ(h.end->kind, SessionEnd::Kind::Retry);
}

// The close follows right behind three frames. The count of 3 shows that what arrived before the
// end of the stream is still processed and not dropped with the connection.
TEST(SessionLoop, EndOfStreamEndsAfterEveryFrameSentBeforeIt) {
  SessionHarness h;
  h.start();
  for (int i = 0; i < 3; ++i) h.server.send_c1(Bytes{0x0D, 0x01});
  h.server.close();
  h.settle();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.end->reason, "connection closed");
  EXPECT_EQ(frames_counted(*h.shared), 3u);
}

// The run of expiries is counted in the shared state, not in the session, so it can outlast one
// session. The first case goes from 0 to 1 and ends as an ordinary timeout; the second is preset
// to 2, so its own expiry is the third and turns the end into a give-up.
TEST(SessionLoop, TheThirdEnterExpiryInARowGivesUp) {
  SessionHarness first;
  first.enter(phase::AwaitEnter{"hero", 10, 1});
  first.start();
  first.advance(15s);
  ASSERT_TRUE(first.ended());
  EXPECT_EQ(*first.end, SessionEnd::other("timed out in AwaitEnter"));
  EXPECT_EQ(first.shared->enter_timeouts, 1u);

  SessionHarness third;
  third.shared->enter_timeouts = 2;
  third.enter(phase::AwaitEnter{"hero", 10, 1});
  third.start();
  third.advance(15s);
  ASSERT_TRUE(third.ended());
  EXPECT_EQ(*third.end, SessionEnd::give_up("entering hero timed out 3 times in a row", EndReason::EnterTimedOut));
}

TEST(SessionLoop, AnEditingExpiryAnswersThePendingRequestNoReply) {
  SessionHarness h;
  h.enter(char_list());
  auto [tx, rx] = sync::oneshot::make<command::CreateCharacter::Reply>();
  // The sending half of the reply moves into the session, which must answer it when the edit
  // expires; the test keeps the receiving half.
  h.session->choose_then_edit({std::nullopt, CharacterClass::Elf, std::move(tx)});
  h.start();
  h.advance(10s);
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.end->reason, "timed out in Editing");
  EXPECT_EQ(rx.try_receive(), command::CreateCharacter::Reply(std::unexpected(CreateError(CreateError::Kind::NoReply))));
}

// After 9 s the phase is set again, and 9 s later the session still runs although 18 s have passed
// in total. One more second makes 10 s since the second setting, and the deadline fires. Setting
// an equal phase is also logged again, hence two lines.
TEST(SessionLoop, SettingTheSamePhaseRestartsItsDeadline) {
  log::Capture capture("debug");
  SessionHarness h;
  h.enter(phase::AwaitAuth{});
  h.start();
  h.advance(9s);
  h.enter(phase::AwaitAuth{});
  h.advance(9s);
  EXPECT_FALSE(h.ended());
  h.advance(1s);
  EXPECT_TRUE(h.ended());
  EXPECT_EQ(capture.count(session_log, "phase -> AwaitAuth"), 2u);
}

// The keepalive falls due at 20 s: nothing is written at 19 s, and one frame is written a second
// later.
TEST(SessionLoop, KeepaliveInTheWorldTurnsTheHeroWhereItFaces) {
  log::Capture capture("debug");
  SessionHarness h;
  h.enter(WorldBuilder().at({0, 130, 125}, 5).build());
  h.start();
  h.advance(19s);
  EXPECT_TRUE(h.written().empty());
  h.advance(1s);
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].kind, support::FrameKind::C1);
  EXPECT_EQ(frames[0].body, (Bytes{0x18, 0x05, 0x7A}));
  EXPECT_EQ(h.shared->keepalives, 1u);
  EXPECT_TRUE(capture.contains(log::Level::debug, session_log, "keepalive"));
}

TEST(SessionLoop, AtTheCharacterListKeepalivesArePings) {
  log::Capture capture("debug");
  SessionHarness h;
  h.enter(char_list());
  h.start();
  h.pass(60s, 1s);
  auto frames = h.written();
  // One keepalive every 20 s gives three in 60 s, at 20, 40 and 60.
  ASSERT_EQ(frames.size(), 3u);
  for (const auto& f : frames) {
    EXPECT_EQ(f.kind, support::FrameKind::C3);
    EXPECT_EQ(f.opcode(), 0x0E);
  }
  EXPECT_EQ(capture.count(session_log, "keepalive (ping)"), 3u);
  EXPECT_FALSE(h.ended());  // the character list has no deadline
}

TEST(SessionLoop, PingsGoOutAtOnceAtTheCharacterListAndThenOnTheirPeriod) {
  log::Capture capture("trace");
  auto config = support::test_config();
  config.ping_secs = 30;
  SessionHarness h(config);
  h.enter(char_list());
  h.start();
  EXPECT_EQ(h.written().size(), 1u);
  EXPECT_TRUE(h.shared->ping->state.sent_at.has_value());
  h.pass(30s, 1s);
  // A keepalive 20 s after the first ping, then the second ping at 30 s.
  EXPECT_EQ(h.written().size(), 2u);
  // The count matches whole messages: the "keepalive (ping)" line is not taken for a "ping" line,
  // or this would be 3.
  EXPECT_EQ(capture.count(session_log, "ping"), 2u);
  EXPECT_EQ(capture.count(session_log, "keepalive (ping)"), 1u);
}

// The 9 s stay inside the 10 s deadline of AwaitAuth. As the character list sends its first ping
// at once, silence here shows that the phase holds pings back.
TEST(SessionLoop, NoPingBeforeTheCharacterList) {
  auto config = support::test_config();
  config.ping_secs = 30;
  SessionHarness h(config);
  h.enter(phase::AwaitAuth{});
  h.start();
  h.advance(9s);
  EXPECT_TRUE(h.written().empty());
}

TEST(SessionLoop, StatusLineOutsideTheWorld) {
  log::Capture capture("info");
  auto config = support::test_config();
  config.status_secs = 1;
  SessionHarness h(config);
  // Starting 3724 s in the past and advancing 1 s gives 3725 s, which is 3600 + 2 * 60 + 5 and
  // prints as 1h02m05s.
  h.shared->client_started = h.clock->now() - 3724s;
  h.start();
  h.advance(1s);
  EXPECT_TRUE(capture.contains(log::Level::info, session_log,
                               "status state=AwaitGreeting walk_packets=0 swings=0 chat_lines=0 keepalives=0 "
                               "sessions=0 uptime=1h02m05s in=[]"));
}

TEST(SessionLoop, StatusLineInTheWorld) {
  log::Capture capture("info");
  auto config = support::test_config();
  config.status_secs = 60;
  SessionHarness h(config);
  WorldBuilder world;
  world.named("hero").at({2, 30, 40}).life(90, 100).players(2).monsters(3);
  world.state().level = 7;
  world.state().exp = 500;
  world.state().zen = 12;
  h.enter(world.build());
  h.start();
  // Keepalives fall due at 20, 40 and 60 s, and the status line at 60 s already reports three, so
  // the last one is counted before the line is written.
  h.pass(60s, 10s);
  auto lines = capture.messages(session_log);
  auto it = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("status "); });
  ASSERT_NE(it, lines.end());
  EXPECT_EQ(*it,
            "status state=InWorld char=hero lv=7 hp=90/100 exp=500 zen=12 map=2 pos=(30,40) walking=false "
            "players=2 monsters=3 walk_packets=0 swings=0 chat_lines=0 keepalives=3 sessions=0 uptime=0h01m00s "
            "in=[]");
}

// The clock is moved directly, so the deadline is already past when 1000 frames arrive in a single
// send. The loop may handle at most frames_before_timers of them before it must look at its
// timers; without that bound a busy server could postpone the timeout.
TEST(SessionLoop, AFloodOfFramesCannotHoldTheGreetingDeadlineBack) {
  SessionHarness h;
  h.enter(phase::AwaitGreeting{});
  h.start();
  h.clock->advance(5s);  // due, but the loop has not looked yet
  Bytes flood;
  for (int i = 0; i < 1000; ++i) {
    auto f = h.server.codec().c1(Bytes{0x0D, 0x00});
    flood.insert(flood.end(), f.begin(), f.end());
  }
  h.server.send(flood);
  h.settle();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.end->reason, "timed out in AwaitGreeting");
  EXPECT_LE(frames_counted(*h.shared), static_cast<std::uint64_t>(frames_before_timers));
}

TEST(SessionLoop, AWorldCommandAtTheCharacterListIsRefusedAndSendsNothing) {
  SessionHarness h;
  h.enter(char_list());
  h.start();
  auto chat = h.command(command::Chat{});
  auto close = h.command(command::CloseShop{});
  EXPECT_EQ(chat.try_receive(), command::Chat::Reply(std::unexpected(ChatError(ChatError::Kind::NotInWorld))));
  EXPECT_TRUE(close.try_receive().has_value());
  // Only the window closer goes out: closers run in every phase.
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, Bytes{0x31});
  EXPECT_FALSE(h.ended());
}

// Closing the command channel is what asks the session to quit. In the world it sends a request
// and stays up until the server closes, here after 2 s and so within the 5 s it is willing to
// wait. The end is then a quit, not "connection closed".
TEST(SessionLoop, QuitInTheWorldSendsTheRequestAndEndsWhenTheServerCloses) {
  log::Capture capture("debug");
  SessionHarness h;
  h.enter(WorldBuilder().build());
  h.start();
  h.close_commands();
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].kind, support::FrameKind::C3);
  // Just the first four bytes of the body are compared; what follows them is left open.
  EXPECT_EQ(Bytes(frames[0].body.begin(), frames[0].body.begin() + 4), (Bytes{0x00, 0xF1, 0x02, 0x00}));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "quitting"));
  EXPECT_FALSE(h.ended());
  h.advance(2s);
  h.server.close();
  h.settle();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(*h.end, SessionEnd::quit());
  EXPECT_EQ(capture.count(session_log, "the server did not close the connection; leaving anyway"), 0u);
}

TEST(SessionLoop, QuitLeavesAnywayAfterFiveSeconds) {
  log::Capture capture("debug");
  SessionHarness h;
  h.enter(WorldBuilder().build());
  h.start();
  h.close_commands();
  h.advance(4900ms);
  EXPECT_FALSE(h.ended());
  h.advance(100ms);
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(*h.end, SessionEnd::quit());
  EXPECT_TRUE(capture.contains(log::Level::debug, session_log,
                               "the server did not close the connection; leaving anyway"));
}

// No time is advanced after the commands close, so the end does not depend on the wait used in the
// world.
TEST(SessionLoop, QuitAtTheCharacterListSendsNothingAndEndsAtOnce) {
  SessionHarness h;
  h.enter(char_list());
  h.start();
  h.close_commands();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(*h.end, SessionEnd::quit());
  EXPECT_TRUE(h.written().empty());
}

// Fails each write with a broken pipe, so the write error path can be reached without a real
// connection.
struct BrokenWriter final : net::WriteStream {
  asio::awaitable<net::IoResult<void>> write_all(ByteView) override {
    co_return std::unexpected(std::make_error_code(std::errc::broken_pipe));
  }
};

// Builds its own session on the harness's shared state, because the writer is fixed at
// construction, and runs one keepalive directly instead of the loop. The step is wrapped twice,
// and both layers must hold a value before the end inside can be read.
TEST(SessionLoop, AFailedWriteIsTheSessionsEnd) {
  SessionHarness h;
  ClientSession session(*h.shared, std::make_unique<BrokenWriter>(), 1);
  session.set_phase(WorldBuilder().build());
  auto step = support::complete(h.io, session.keepalive());
  ASSERT_TRUE(step && *step);
  EXPECT_EQ(**step, SessionEnd::other("write: " + std::make_error_code(std::errc::broken_pipe).message()));
}

}  // namespace
}  // namespace zarn_client::client
