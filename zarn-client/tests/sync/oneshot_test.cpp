/*
 * Checks the channel that carries a single value from one sender to one receiver, or closes empty
 * when the sender goes first. Results are read by polling or by a coroutine that await_into starts
 * on an io_context; polling that context first parks the coroutine, so a test can choose whether
 * the value comes before or during the wait. The last two tests send from other threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <zarn_client/sync/oneshot.hpp>

namespace zarn_client::sync::oneshot {
namespace {

// Awaits the receiver in a coroutine on `io` and stores the outcome.
template <class T>
void await_into(asio::io_context& io, Receiver<T> rx, std::optional<std::optional<T>>& out) {
  asio::co_spawn(
      io,
      [rx = std::move(rx), &out]() mutable -> asio::awaitable<void> {
        // The outer optional stays empty while the coroutine waits; the inner one is empty when
        // the sender went without a value. The caller's variable is held by reference and must
        // outlive the wait.
        out = co_await rx.async_receive(asio::use_awaitable);
      },
      asio::detached);
}

TEST(Oneshot, ValueSentBeforeTheWaitArrives) {
  asio::io_context io;
  auto [tx, rx] = make<std::string>();
  EXPECT_TRUE(tx.send("hello"));
  std::optional<std::optional<std::string>> got;
  await_into(io, std::move(rx), got);
  io.run();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, "hello");
}

TEST(Oneshot, ValueSentWhileTheCoroutineWaits) {
  asio::io_context io;
  auto [tx, rx] = make<int>();
  std::optional<std::optional<int>> got;
  await_into(io, std::move(rx), got);
  io.poll();  // the coroutine is now suspended
  EXPECT_FALSE(got);
  EXPECT_TRUE(tx.send(7));
  EXPECT_FALSE(tx);        // used up
  EXPECT_FALSE(tx.send(8));
  io.run();
  EXPECT_EQ(*got, std::optional<int>(7));
}

TEST(Oneshot, DroppedSenderClosesWithoutAValue) {
  asio::io_context io;
  auto pair = make<int>();
  std::optional<std::optional<int>> got;
  await_into(io, std::move(pair.receiver), got);
  // Parks the coroutine first, so that dropping the sender has to wake it.
  io.poll();
  { auto dropped = std::move(pair.sender); }
  io.run();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, std::nullopt);
}

TEST(Oneshot, TryReceiveTellsPendingFromClosed) {
  auto [tx, rx] = make<int>();
  // An empty result alone is ambiguous: it means not yet here and, further down, gone for good.
  // closed() tells the two apart.
  EXPECT_EQ(rx.try_receive(), std::nullopt);
  EXPECT_FALSE(rx.closed());
  tx.send(3);
  EXPECT_EQ(rx.try_receive(), 3);
  // Taking the value finishes the channel, so it counts as closed from here on.
  EXPECT_TRUE(rx.closed());

  auto other = make<int>();
  { auto gone = std::move(other.sender); }
  EXPECT_TRUE(other.receiver.closed());
  EXPECT_EQ(other.receiver.try_receive(), std::nullopt);
}

TEST(Oneshot, SenderSeesTheReceiverGo) {
  // A move-only type, so the channel has to move its value and not copy it.
  auto pair = make<std::unique_ptr<int>>();
  EXPECT_FALSE(pair.sender.is_closed());
  { auto gone = std::move(pair.receiver); }
  EXPECT_TRUE(pair.sender.is_closed());
  EXPECT_FALSE(pair.sender.send(std::make_unique<int>(1)));
}

TEST(Oneshot, MovedInSenderClosesTheOldChannel) {
  auto a = make<int>();
  auto b = make<int>();
  a.sender = std::move(b.sender);  // a's channel loses its sender
  EXPECT_TRUE(a.receiver.closed());
  // After the move this sender belongs to b's channel, so the value arrives at b's receiver.
  a.sender.send(5);
  EXPECT_EQ(b.receiver.try_receive(), 5);
}

TEST(Oneshot, WaitKeepsTheIoContextRunning) {
  asio::io_context io;
  auto [tx, rx] = make<int>();
  std::optional<std::optional<int>> got;
  await_into(io, std::move(rx), got);
  // The pending wait has to count as work for io. If it did not, run could return before this
  // thread sends and got would still be empty.
  std::thread sender([tx = std::move(tx)]() mutable {
    std::this_thread::yield();
    tx.send(42);
  });
  io.run();  // returns only once the value arrived and the coroutine ended
  sender.join();
  EXPECT_EQ(*got, std::optional<int>(42));
}

TEST(Oneshot, ManyChannelsAcrossThreads) {
  constexpr int n = 200;
  asio::io_context io;
  std::vector<Sender<int>> senders;
  // Two threads run the same io_context, so coroutines of different channels may add to these
  // counters at the same time.
  std::atomic<int> sum = 0;
  std::atomic<int> closed = 0;
  for (int i = 0; i < n; ++i) {
    auto [tx, rx] = make<int>();
    senders.push_back(std::move(tx));
    asio::co_spawn(
        io,
        [rx = std::move(rx), &sum, &closed]() mutable -> asio::awaitable<void> {
          auto v = co_await rx.async_receive();
          if (v) {
            sum += *v;
          } else {
            ++closed;
          }
        },
        asio::detached);
  }
  std::vector<std::thread> runners;
  for (int i = 0; i < 2; ++i) runners.emplace_back([&io] { io.run(); });
  std::thread producer([&senders] {
    for (int i = 0; i < n; ++i) {
      if (i % 4 == 0) {
        // Moved into a local that dies at the end of this block, which closes the channel without
        // a value.
        auto dropped = std::move(senders[static_cast<std::size_t>(i)]);
      } else {
        senders[static_cast<std::size_t>(i)].send(i);
      }
    }
  });
  producer.join();
  for (auto& t : runners) t.join();
  int want = 0;
  for (int i = 0; i < n; ++i)
    if (i % 4 != 0) want += i;
  // Indices divisible by 4 are dropped, 50 of the 200. The rest add up to 19900 - 4900 = 15000.
  EXPECT_EQ(sum.load(), want);
  EXPECT_EQ(closed.load(), n / 4);
}

}  // namespace
}  // namespace zarn_client::sync::oneshot
