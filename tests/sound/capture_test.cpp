// The capture tap on the audio thread and the channel of sample blocks.

#include <gtest/gtest.h>

#include <thread>

#include <zarn_3d/data/memory.hpp>
#include <zarn_3d/sound.hpp>

#include "fake_output.hpp"

namespace zarn_3d::test {
namespace {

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

}  // namespace
}  // namespace zarn_3d::test
