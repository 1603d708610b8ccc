#include <zarn_client/sync/broadcast.hpp>
#include <zarn_client/sync/latest.hpp>

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <support/run.hpp>

namespace zarn_client::sync {
namespace {

TEST(Broadcast, LaggingReceiverIsToldHowManyItLostThenGetsTheOldestKept) {
  Broadcast<int> tx(256);
  auto rx = tx.subscribe();
  for (int i = 0; i < 300; ++i) tx.send(i);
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
  EXPECT_EQ(a.try_receive(), (BroadcastRead<int>(2)));
  EXPECT_EQ(a.try_receive(), (BroadcastRead<int>(3)));
  EXPECT_EQ(b.try_receive(), (BroadcastRead<int>(3)));
  EXPECT_EQ(b.try_receive(), (BroadcastRead<int>(Empty{})));
}

TEST(Broadcast, ReceiverSeesClosedOnceEverySenderIsGoneAndAllIsRead) {
  std::optional<Broadcast<int>> tx(std::in_place, 4);
  auto rx = tx->subscribe();
  auto copy = *tx;
  tx->send(5);
  tx.reset();
  EXPECT_EQ(rx.try_receive(), (BroadcastRead<int>(5)));
  EXPECT_EQ(rx.try_receive(), (BroadcastRead<int>(Empty{})));
  { auto gone = std::move(copy); }
  EXPECT_EQ(rx.try_receive(), (BroadcastRead<int>(Closed{})));
}

TEST(Latest, TwoReplacementsWithoutAReadLeaveOneNewValue) {
  Latest<int> cell(0);
  const auto seen = cell.version();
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
  asio::co_spawn(io, cell.changed(cell.version()), [&](std::exception_ptr, std::uint64_t v) { woke = v; });
  support::run_ready(io);
  EXPECT_FALSE(woke);
  cell.replace(9);
  support::run_ready(io);
  EXPECT_EQ(woke, 1u);
  // Already changed: at once.
  EXPECT_EQ(support::complete(io, cell.changed(0)), 1u);
}

}  // namespace
}  // namespace zarn_client::sync
