// The capture tap on the audio thread and the channel of sample blocks.

#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/sound/sound.hpp>

#include "fake_output.hpp"

// Every blocking mutex lock of this program passes through here, so a test
// can count the ones a thread takes while it watches: the audio thread's
// part must take none. A thread sanitizer build keeps its own, which it
// needs to see the locks.
#if defined(__SANITIZE_THREAD__)
#define ZARN_WATCHES_LOCKS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZARN_WATCHES_LOCKS 0
#endif
#endif
#ifndef ZARN_WATCHES_LOCKS
#define ZARN_WATCHES_LOCKS 1
#endif

namespace {
thread_local int watched_locks = -1;  // -1: this thread is not watched
}  // namespace

#if ZARN_WATCHES_LOCKS
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
  using Lock = int (*)(pthread_mutex_t*);
  // Constant-initialised, so no guard (which could lock) is taken here.
  static std::atomic<Lock> real{nullptr};
  Lock lock = real.load(std::memory_order_acquire);
  if (!lock) {
    lock = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    real.store(lock, std::memory_order_release);
  }
  if (watched_locks >= 0) ++watched_locks;
  return lock(mutex);
}
#endif

namespace zarn_3d::test {
namespace {

// The blocking locks `f` takes on this thread.
template <class F>
int locks_taken(F&& f) {
  watched_locks = 0;
  f();
  const int n = watched_locks;
  watched_locks = -1;
  return n;
}

using sound::CaptureTap;
using sound::Sound;

std::vector<float> ramp(std::size_t n, float start = 0) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = start + static_cast<float>(i) * 1e-4f;
  return v;
}

class CaptureTest : public testing::Test {
 protected:
  std::shared_ptr<FakeLog> played = std::make_shared<FakeLog>();
  std::unique_ptr<FakeOutput> output = std::make_unique<FakeOutput>(played);
  std::shared_ptr<sound::CaptureState> state = output->capture_state();
  CaptureTap tap{state};
  Sound s = Sound::with_output(std::make_shared<data::MemorySource>(), std::move(output));
};

TEST_F(CaptureTest, NothingWithoutAnOutput) {
  Sound silent = Sound::create(std::make_shared<data::MemorySource>());
  EXPECT_EQ(silent.start_capture(), std::nullopt);
  silent.stop_capture();
}

TEST_F(CaptureTest, SendsWholeBlocksInOrderAndEndsAfterTheLastOne) {
  auto capture = s.start_capture();
  ASSERT_TRUE(capture);
  EXPECT_EQ(capture->sample_rate, 44100u);
  EXPECT_EQ(capture->channels, 2u);
  EXPECT_TRUE(state->active);

  const auto samples = ramp(2500);
  tap.feed(std::span(samples).first(1000));
  EXPECT_EQ(capture->receiver.try_receive(), std::nullopt);
  tap.feed(std::span(samples).subspan(1000));
  auto first = capture->receiver.try_receive();
  auto second = capture->receiver.try_receive();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, std::vector<float>(samples.begin(), samples.begin() + 1024));
  EXPECT_EQ(*second, std::vector<float>(samples.begin() + 1024, samples.begin() + 2048));
  EXPECT_EQ(tap.pending(), 2500u - 2048u);

  tap.feed(ramp(1024));
  s.stop_capture();
  EXPECT_FALSE(state->active);
  EXPECT_TRUE(capture->receiver.receive()) << "a block sent before the stop still arrives";
  EXPECT_EQ(capture->receiver.receive(), std::nullopt);
  EXPECT_TRUE(capture->receiver.closed());

  tap.feed(ramp(10));
  EXPECT_EQ(tap.pending(), 0u) << "an inactive tap holds nothing";
}

// The tap runs on the audio thread, which must never wait: handing a full
// block over takes no lock, whoever holds the receiving end.
TEST_F(CaptureTest, TheTapHandsBlocksOverWithoutALock) {
  if (!ZARN_WATCHES_LOCKS) GTEST_SKIP() << "the thread sanitizer keeps the locks to itself";
  std::mutex probe;
  ASSERT_EQ(locks_taken([&] { std::lock_guard held(probe); }), 1) << "the count sees a lock";
  auto capture = s.start_capture();
  const auto samples = ramp(3 * 1024);
  EXPECT_EQ(locks_taken([&] { tap.feed(samples); }), 0);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(capture->receiver.try_receive()) << k;
}

TEST_F(CaptureTest, SamplesAreClampedToTheUnitRange) {
  auto capture = s.start_capture();
  std::vector<float> loud(1024, 0.5f);
  loud[0] = 3.0f;
  loud[1] = -7.5f;
  loud[2] = 1.0f;
  tap.feed(loud);
  auto block = capture->receiver.try_receive();
  ASSERT_TRUE(block);
  EXPECT_EQ((*block)[0], 1.0f);
  EXPECT_EQ((*block)[1], -1.0f);
  EXPECT_EQ((*block)[2], 1.0f);
  EXPECT_EQ((*block)[3], 0.5f);
}

TEST_F(CaptureTest, BusyLockHoldsTheBlockBackWithoutWaiting) {
  auto capture = s.start_capture();
  {
    std::lock_guard held(state->lock);  // the main thread is installing a sender
    tap.feed(ramp(1500));               // would wait forever if the tap blocked
  }
  EXPECT_EQ(capture->receiver.try_receive(), std::nullopt);
  EXPECT_EQ(tap.pending(), 1500u);
  tap.feed(ramp(1, 0.9f));
  auto block = capture->receiver.try_receive();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->size(), 1501u) << "the held-back samples go with the next try";
  EXPECT_EQ(block->back(), 0.9f);
  EXPECT_EQ(tap.pending(), 0u);
}

TEST_F(CaptureTest, ActiveWithoutASenderDropsFullBlocks) {
  state->active = true;
  tap.feed(ramp(1030));
  EXPECT_EQ(tap.pending(), 6u);
}

TEST_F(CaptureTest, NewCaptureReplacesTheEarlierOne) {
  auto first = s.start_capture();
  auto second = s.start_capture();
  EXPECT_EQ(first->receiver.receive(), std::nullopt) << "the earlier sender was dropped";
  tap.feed(ramp(1024));
  EXPECT_TRUE(second->receiver.try_receive());
}

// A block the channel's queue cannot take in (its memory ran out) ends the
// stream there, while the capture still runs: the receiver gets what came
// before and then hears of the loss instead of waiting for an end that
// never comes.
TEST_F(CaptureTest, AFailedHandOverEndsTheStreamWhileTheCaptureRuns) {
  auto [sender, receiver] = sound::sample_channel();
  {
    std::lock_guard lock(state->lock);
    state->sender = std::move(sender);
  }
  state->active = true;
  // The queue takes in blocks while the memory it holds lasts; nothing
  // takes them out, so it soon asks for more and is refused. Each feed is
  // one whole block, so the last one fed is the one refused.
  sound::detail::RefusedSampleMemory refused;
  constexpr std::size_t most_blocks = 1024;
  const auto block_of = [](std::size_t k) { return ramp(1024, -0.9f + static_cast<float>(k) * 1e-3f); };
  std::size_t fed = 0;
  while (!receiver.lost() && fed < most_blocks) tap.feed(block_of(fed++));
  ASSERT_TRUE(receiver.lost()) << "the queue refused none of " << fed << " blocks";
  ASSERT_GT(fed, 1u) << "the queue took in no block before its memory ran out";
  for (std::size_t k = 0; k + 1 < fed; ++k) {
    auto block = receiver.try_receive();
    ASSERT_TRUE(block) << "block " << k << " of " << fed - 1 << " handed over";
    ASSERT_EQ(*block, block_of(k)) << k;
  }
  EXPECT_EQ(receiver.receive(), std::nullopt) << "the sender is still there";
  EXPECT_TRUE(receiver.closed());

  tap.feed(ramp(1024));
  EXPECT_EQ(receiver.try_receive(), std::nullopt) << "nothing after the hole";
  EXPECT_EQ(tap.pending(), 0u);
}

// Without the memory for its sender's part the channel takes in nothing:
// the stream is lost before its first block, and sending does no harm.
TEST(SampleChannel, AChannelMadeWithoutMemoryIsLostFromItsStart) {
  sound::detail::RefusedSampleMemory refused;
  auto [sender, receiver] = sound::sample_channel();
  sender.send(sound::SampleBlock{0.5f});
  EXPECT_EQ(receiver.receive(), std::nullopt) << "the sender is still there";
  EXPECT_TRUE(receiver.lost());
  EXPECT_TRUE(receiver.closed());
}

TEST(SampleChannel, ReceiverOnAnotherThreadGetsEveryBlockInOrderThenTheEnd) {
  auto [sender, receiver] = sound::sample_channel();
  std::vector<float> seen;
  std::thread reader([&seen, &receiver] {
    while (auto block = receiver.receive()) seen.push_back(block->front());
  });
  std::thread writer([sender = std::move(sender)]() mutable {
    for (int i = 0; i < 100; ++i) sender.send(sound::SampleBlock{static_cast<float>(i)});
  });
  writer.join();
  reader.join();
  ASSERT_EQ(seen.size(), 100u);
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<float>(i));
  EXPECT_TRUE(receiver.closed());
}

// The receiver may go while the sender still sends: what was queued and
// what comes after is let go, and the sender goes on without waiting.
TEST(SampleChannel, AReceiverGoneMidStreamLeavesTheSenderSending) {
  auto [sender, receiver] = sound::sample_channel();
  std::atomic<int> taken{0};
  std::thread reader([&taken, receiver = std::move(receiver)]() mutable {
    while (taken < 10 && receiver.receive()) ++taken;
    // The receiver goes with the thread, with blocks still coming.
  });
  std::thread writer([sender = std::move(sender)]() mutable {
    for (int i = 0; i < 2000; ++i) sender.send(sound::SampleBlock(64, static_cast<float>(i)));
  });
  writer.join();
  reader.join();
  EXPECT_EQ(taken, 10);
}

}  // namespace
}  // namespace zarn_3d::test
