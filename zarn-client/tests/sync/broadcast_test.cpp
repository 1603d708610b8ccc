/*
 * Checks two ways of handing values to several readers: a bounded broadcast, where each receiver
 * has its own place in the stream, and a cell that keeps just the latest value with a version
 * number. Reads are tried both by polling and from coroutines. The coroutine tests run the
 * io_context by hand, so a waiting reader moves on only when the test lets it.
 */
#include <zarn_client/sync/broadcast.hpp>
#include <zarn_client/sync/latest.hpp>

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include <support/run.hpp>

namespace zarn_client::sync {
namespace {

TEST(Broadcast, LaggingReceiverIsToldHowManyItLostThenGetsTheOldestKept) {
  Broadcast<int> tx(256);
  auto rx = tx.subscribe();
  for (int i = 0; i < 300; ++i) tx.send(i);
  // 300 sends into 256 places keep 44 to 299 and lose 0 to 43, which is 44 values. The loss is
  // reported once, as a read of its own, and the next read starts at 44.
  EXPECT_EQ(rx.try_receive(), (BroadcastRead<int>(Lagged{44})));
  EXPECT_EQ(rx.try_receive(), (BroadcastRead<int>(44)));
  int last = 44;
  for (;;) {
    auto r = rx.try_receive();
    if (!std::holds_alternative<int>(r)) {
      EXPECT_TRUE(std::holds_alternative<Empty>(r));
      break;
    }
    EXPECT_EQ(std::get<int>(r), last + 1);
    last = std::get<int>(r);
  }
  EXPECT_EQ(last, 299);
}

TEST(Broadcast, EveryReceiverSeesOnlyWhatCameAfterIt) {
  Broadcast<int> tx(4);
  tx.send(1);  // nobody listens: dropped
  auto a = tx.subscribe();
  tx.send(2);
  auto b = tx.subscribe();
  tx.send(3);
  // A receiver starts at the moment it subscribes: a came before 2, b only after it.
  EXPECT_EQ(a.try_receive(), (BroadcastRead<int>(2)));
  EXPECT_EQ(a.try_receive(), (BroadcastRead<int>(3)));
  EXPECT_EQ(b.try_receive(), (BroadcastRead<int>(3)));
  EXPECT_EQ(b.try_receive(), (BroadcastRead<int>(Empty{})));
}

TEST(Broadcast, ReceiverSeesClosedOnceEverySenderIsGoneAndAllIsRead) {
  std::optional<Broadcast<int>> tx(std::in_place, 4);
  auto rx = tx->subscribe();
  // A copy counts as a second sender. Resetting tx leaves the channel open, so the read after 5
  // gives Empty; Closed comes only once the copy is gone too.
  auto copy = *tx;
  tx->send(5);
  tx.reset();
  EXPECT_EQ(rx.try_receive(), (BroadcastRead<int>(5)));
  EXPECT_EQ(rx.try_receive(), (BroadcastRead<int>(Empty{})));
  { auto gone = std::move(copy); }
  EXPECT_EQ(rx.try_receive(), (BroadcastRead<int>(Closed{})));
}

// A coroutine receiving into `got` until it reads something other than a value.
template <class T>
asio::awaitable<void> receive_all(BroadcastReceiver<T>& rx, std::vector<BroadcastRead<T>>& got) {
  // Both arguments are held by reference across the waits, so the receiver and the vector must
  // outlive this coroutine.
  for (;;) {
    got.push_back(co_await rx.receive());
    if (!std::holds_alternative<T>(got.back())) co_return;
  }
}

TEST(Broadcast, AnAwaitedReceiveWaitsForTheNextValueAndEndsWithClosed) {
  asio::io_context io;
  std::optional<Broadcast<int>> tx(std::in_place, 4);
  auto rx = tx->subscribe();
  std::vector<BroadcastRead<int>> got;
  asio::co_spawn(io, receive_all(rx, got), asio::detached);
  // Runs the coroutine up to its first wait; otherwise the send below would not test waking a
  // suspended reader.
  support::run_ready(io);
  EXPECT_TRUE(got.empty()) << "nothing sent: it waits";
  tx->send(1);
  EXPECT_TRUE(got.empty()) << "woken on its own executor, not inside send";
  support::run_ready(io);
  // Two values before the next run: the reader wakes once and must still take both, in order.
  tx->send(2);
  tx->send(3);
  support::run_ready(io);
  EXPECT_EQ(got, (std::vector<BroadcastRead<int>>{1, 2, 3}));
  tx.reset();
  support::run_ready(io);
  EXPECT_EQ(got, (std::vector<BroadcastRead<int>>{1, 2, 3, Closed{}}));
}

TEST(Broadcast, AnAwaitedReceiveIsToldOfLossesAsPollingIs) {
  asio::io_context io;
  Broadcast<int> tx(2);
  auto rx = tx.subscribe();
  for (int i = 0; i < 5; ++i) tx.send(i);
  // Five sends into two places lose 0, 1 and 2 and keep 3 and 4.
  EXPECT_EQ(support::complete(io, rx.receive()), (BroadcastRead<int>(Lagged{3})));
  EXPECT_EQ(support::complete(io, rx.receive()), (BroadcastRead<int>(3)));
  EXPECT_EQ(support::complete(io, rx.receive()), (BroadcastRead<int>(4)));
}

TEST(Broadcast, DroppedWaitsEndWithEmptyAndLoseNothing) {
  asio::io_context io;
  Broadcast<int> tx(4);
  auto rx = tx.subscribe();
  std::optional<BroadcastRead<int>> got;
  asio::co_spawn(io, rx.receive(), [&](std::exception_ptr, BroadcastRead<int> r) { got = r; });
  support::run_ready(io);
  tx.drop_waiters();
  support::run_ready(io);
  EXPECT_EQ(got, (BroadcastRead<int>(Empty{})));

  // The value sent after the dropped wait is still there for the next read.
  tx.send(7);
  EXPECT_EQ(support::complete(io, rx.receive()), (BroadcastRead<int>(7)));
}

TEST(Latest, TwoReplacementsWithoutAReadLeaveOneNewValue) {
  Latest<int> cell(0);
  const auto seen = cell.version();
  // A replacement hands back the value it pushed out and raises the version by one, so a reader
  // can tell that it missed one.
  EXPECT_EQ(cell.replace(1), 0);
  EXPECT_EQ(cell.replace(2), 1);
  auto [version, value] = cell.read_versioned([](int v) { return v; });
  EXPECT_EQ(value, 2);
  EXPECT_EQ(version, seen + 2);
}

TEST(Latest, WaitersWakeOnTheNextReplacement) {
  asio::io_context io;
  Latest<int> cell(0);
  std::optional<std::uint64_t> woke;
  // The wait is given the version already seen and ends when the cell has moved past it, returning
  // the new version.
  asio::co_spawn(io, cell.changed(cell.version()), [&](std::exception_ptr, std::uint64_t v) { woke = v; });
  support::run_ready(io);
  EXPECT_FALSE(woke);
  cell.replace(9);
  support::run_ready(io);
  EXPECT_EQ(woke, 1u);
  // Already changed: at once.
  EXPECT_EQ(support::complete(io, cell.changed(0)), 1u);
}

TEST(Latest, AReadOnlyCellCanBeAwaited) {
  asio::io_context io;
  auto cell = std::make_shared<Latest<int>>(0);
  std::shared_ptr<const Latest<int>> reader = cell;
  std::optional<std::uint64_t> woke;
  asio::co_spawn(io, reader->changed(0), [&](std::exception_ptr, std::uint64_t v) { woke = v; });
  support::run_ready(io);
  EXPECT_FALSE(woke);
  cell->replace(3);
  support::run_ready(io);
  EXPECT_EQ(woke, 1u);
}

}  // namespace
}  // namespace zarn_client::sync
