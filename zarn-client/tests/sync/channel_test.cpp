/*
 * Checks the bounded channel between copyable senders and one receiver: order, waiting on a full
 * or empty buffer, closing from either side, and cancelling a wait. Most tests step a single
 * io_context by hand, so a suspended coroutine goes on only at run_ready and the test can look at
 * the state in between. The last test does the same work on a thread pool without such control.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

#include <support/run.hpp>
#include <zarn_client/sync/channel.hpp>

namespace zarn_client::sync {
namespace {

using support::complete;
using support::run_ready;

TEST(Channel, ClosesOnlyAfterTheLastBufferedValue) {
  asio::io_context io;
  auto [tx, rx] = channel<int>(io.get_executor(), 4);
  auto copy = tx;
  EXPECT_EQ(tx.try_send(1), TrySend::Sent);
  EXPECT_EQ(copy.try_send(2), TrySend::Sent);
  tx.close();
  // The outer optional comes from complete, the inner one from receive, where an empty value means
  // the channel has ended.
  EXPECT_EQ(complete(io, rx.receive()), std::optional<std::optional<int>>(1)) << "one sender is left";
  copy.close();
  // The end needs both: no sender left and nothing in the buffer.
  EXPECT_FALSE(rx.ended()) << "2 is still there";
  EXPECT_EQ(complete(io, rx.receive()), std::optional<std::optional<int>>(2));
  EXPECT_EQ(complete(io, rx.receive()), std::make_optional(std::optional<int>{}));
  EXPECT_TRUE(rx.ended());
}

TEST(Channel, ReceiverWaitsForAValueOrTheEnd) {
  asio::io_context io;
  auto [tx, rx] = channel<int>(io.get_executor(), 4);
  std::vector<std::optional<int>> got;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        // Two receives, one for the value and one for the end that close brings.
        for (int i = 0; i < 2; ++i) got.push_back(co_await rx.receive());
      },
      asio::detached);
  run_ready(io);
  EXPECT_TRUE(got.empty());
  tx.try_send(5);
  run_ready(io);
  ASSERT_EQ(got.size(), 1u);
  tx.close();
  run_ready(io);
  EXPECT_EQ(got, (std::vector<std::optional<int>>{5, std::nullopt}));
}

TEST(Channel, FullChannelHoldsSendersBackInOrder) {
  asio::io_context io;
  auto [tx, rx] = channel<int>(io.get_executor(), 2);
  std::vector<bool> sent;
  for (int i = 0; i < 5; ++i) {
    // Each coroutine owns a copy of the sender, so the channel stays open until the last of the
    // five has finished, although the test closes its own below.
    asio::co_spawn(
        io, [&, i, tx = tx]() mutable -> asio::awaitable<void> { sent.push_back(co_await tx.send(i)); },
        asio::detached);
  }
  tx.close();
  run_ready(io);
  EXPECT_EQ(sent.size(), 2u) << "three wait";
  EXPECT_EQ(rx.size(), 2u);
  std::vector<int> order;
  while (auto v = rx.try_receive()) {
    order.push_back(*v);
    // A waiting sender puts its value in only when the context runs. Without this step the loop
    // would find the buffer empty after 0 and 1 and stop early.
    run_ready(io);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(sent, std::vector<bool>(5, true));
  EXPECT_TRUE(rx.ended());
}

TEST(Channel, SendersStopWhenTheReceiverIsGone) {
  asio::io_context io;
  auto [tx, rx] = channel<int>(io.get_executor(), 1);
  EXPECT_EQ(tx.try_send(1), TrySend::Sent);
  EXPECT_EQ(tx.try_send(2), TrySend::Full);
  std::optional<bool> waiting;
  asio::co_spawn(
      io, [&, tx = tx]() mutable -> asio::awaitable<void> { waiting = co_await tx.send(3); }, asio::detached);
  run_ready(io);
  EXPECT_FALSE(waiting);
  // Closing the receiver must wake the sender suspended on the full buffer, which then gets false
  // instead of waiting for room that will not come.
  rx.close();
  run_ready(io);
  EXPECT_EQ(waiting, false);
  EXPECT_EQ(tx.try_send(4), TrySend::Closed);
  EXPECT_EQ(complete(io, tx.send(5)), false);
  EXPECT_FALSE(tx.is_open());
}

TEST(Channel, CancelledReceiveLosesNoValue) {
  asio::io_context io;
  auto [tx, rx] = channel<int>(io.get_executor(), 4);
  asio::cancellation_signal cancel;
  std::exception_ptr failure;
  bool finished = false;
  asio::co_spawn(io, rx.receive(),
                 asio::bind_cancellation_slot(cancel.slot(), [&](std::exception_ptr e, std::optional<int>) {
                   finished = true;
                   failure = e;
                 }));
  run_ready(io);
  EXPECT_FALSE(finished);
  // Cancelling ends the wait with operation_aborted as an exception, not with an empty value,
  // which would look like the end of the channel.
  cancel.emit(asio::cancellation_type::terminal);
  run_ready(io);
  ASSERT_TRUE(finished);
  ASSERT_TRUE(failure);
  try {
    std::rethrow_exception(failure);
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), asio::error::operation_aborted);
  }
  tx.try_send(9);
  // A wait for readiness reports the value without taking it, so try_receive still finds 9.
  EXPECT_EQ(complete(io, rx.ready()), true);
  EXPECT_EQ(rx.try_receive(), 9);
}

TEST(Channel, CancelledSenderPassesTheFreeSlotOn) {
  asio::io_context io;
  auto [tx, rx] = channel<int>(io.get_executor(), 1);
  // Fills the only slot, so both senders below have to wait, the cancellable one first in line.
  tx.try_send(0);
  asio::cancellation_signal cancel;
  bool first_failed = false;
  asio::co_spawn(io, [tx = tx]() mutable -> asio::awaitable<bool> { co_return co_await tx.send(1); },
                 asio::bind_cancellation_slot(cancel.slot(), [&](std::exception_ptr e, bool) { first_failed = !!e; }));
  std::optional<bool> second;
  asio::co_spawn(
      io, [&, tx = tx]() mutable -> asio::awaitable<void> { second = co_await tx.send(2); }, asio::detached);
  run_ready(io);
  EXPECT_EQ(rx.try_receive(), 0);  // frees the slot and nudges the first waiter ...
  cancel.emit(asio::cancellation_type::terminal);  // ... which is cancelled at once
  // The wake-up went to a sender that no longer wants the slot. It must be passed on, or the
  // second sender would wait beside a free slot.
  run_ready(io);
  EXPECT_TRUE(first_failed);
  EXPECT_EQ(second, true) << "the second sender got the slot";
  EXPECT_EQ(rx.try_receive(), 2);
}

TEST(Channel, ManyProducersOnManyThreads) {
  asio::thread_pool pool(4);
  constexpr int producers = 4;
  constexpr int each = 5000;
  // Eight places for 20000 values, so the producers have to wait for room again and again.
  auto [tx, rx] = channel<std::pair<int, int>>(pool.get_executor(), 8);
  for (int p = 0; p < producers; ++p) {
    asio::co_spawn(
        pool,
        [p, tx = tx]() mutable -> asio::awaitable<void> {
          for (int i = 0; i < each; ++i) co_await tx.send({p, i});
        },
        asio::detached);
  }
  // The producers hold their own copies. With this one left open the consumer would never see the
  // end and the wait on done would hang.
  tx.close();
  std::vector<int> next(producers, 0);
  bool in_order = true;
  int total = 0;
  std::promise<void> done;
  asio::co_spawn(
      pool,
      [&, rx = std::move(rx)]() mutable -> asio::awaitable<void> {
        while (auto v = co_await rx.receive()) {
          // Order is promised per producer only, so next holds the index expected from each one;
          // how the producers interleave does not matter.
          in_order = in_order && v->second == next[v->first]++;
          ++total;
        }
        done.set_value();
      },
      asio::detached);
  // The consumer writes total and in_order before it sets the promise, so reading them after this
  // wait is free of races.
  done.get_future().wait();
  pool.join();
  EXPECT_EQ(total, producers * each);
  EXPECT_TRUE(in_order);
}

}  // namespace
}  // namespace zarn_client::sync
