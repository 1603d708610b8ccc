// The real output on SDL's dummy audio driver, which mixes on its own
// thread like a sound card but plays nothing: what the fake cannot show.

#include <gtest/gtest.h>

#include <cstdlib>

#include <kit/wav.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::test {
namespace {

using namespace std::chrono_literals;
using sound::MusicState;
using sound::Sound;
using zarn_client::log::Capture;
using zarn_client::log::Level;

constexpr std::string_view target = "zarn_3d::sound";
// A bound for the device thread to show up, not a pace the test relies on.
constexpr auto patience = 10s;

class SdlOutputTest : public testing::Test {
 protected:
  // The driver name must be in the environment before a test calls Sound::open, because SDL reads
  // it when its audio starts.
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // 2205 frames at 22050 Hz last 100 ms, the length behind the 99 and 100 passed to update in
    // the test without a device.
    files->add("Data\\Sound\\iButtonClick.wav", wav_of_frames({22050, 1, 16}, 2205));
    files->add("data\\music\\track.wav", wav_of_frames({22050, 2, 16}, 22050));
    files->add("data\\music\\bad.mp3", std::string_view("not a stream of sound"));
  }
  std::shared_ptr<data::MemorySource> files = std::make_shared<data::MemorySource>();
};

TEST_F(SdlOutputTest, CaptureTapDeliversMixedBlocksUntilStopped) {
  Sound s = Sound::open(files);
  ASSERT_TRUE(s.has_output());
  // Looped, so the effect cannot run out while the test waits for a block.
  s.play_effect(25, true);
  auto capture = s.start_capture();
  ASSERT_TRUE(capture);
  EXPECT_GT(capture->sample_rate, 0u);
  EXPECT_GT(capture->channels, 0u);

  auto block = capture->receiver.receive_for(patience);
  ASSERT_TRUE(block) << "no block from the audio thread";
  EXPECT_GE(block->size(), sound::CaptureTap::block_samples);
  for (float v : *block) ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << v;

  s.stop_capture();
  // Drains the blocks queued before the stop. The loop ends on an empty result, which a timeout
  // gives as well, so the closed() check below tells the two apart.
  int more = 0;
  while (capture->receiver.receive_for(patience)) ++more;
  EXPECT_TRUE(capture->receiver.closed()) << "the stream ends after the stop (" << more << " blocks came after)";
}

TEST_F(SdlOutputTest, LoopKeepsSoundingAndMusicStreams) {
  Capture logs;
  Sound s = Sound::open(files);
  ASSERT_TRUE(s.has_output());
  s.play_effect(25, true);
  s.update(1e6f);
  EXPECT_TRUE(s.is_playing(25)) << "a looped channel is never empty";
  s.stop(25);
  EXPECT_FALSE(s.is_playing(25));

  s.play_music("data\\music\\bad.mp3");
  EXPECT_EQ(s.music_state(), MusicState::Silent);
  // Taken before the good track starts, since that one logs a line of its own.
  const auto lines = logs.messages(target);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("music data\\music\\bad.mp3 not decoded: ")) << lines[0];

  s.play_music("data\\music\\track.wav");
  EXPECT_EQ(s.music_state(), MusicState::Playing);
  EXPECT_TRUE(logs.contains(Level::info, target, "music: data\\music\\track.wav"));
  s.update(1);
  EXPECT_EQ(s.music_state(), MusicState::Playing);
}

TEST_F(SdlOutputTest, SecondDeviceAtOnceRunsSilent) {
  Capture logs;
  Sound first = Sound::open(files);
  ASSERT_TRUE(first.has_output());
  Sound second = Sound::open(files);
  EXPECT_FALSE(second.has_output());
  EXPECT_TRUE(logs.contains(Level::warn, target, "no sound output: the audio output is open already"));
  { Sound gone = std::move(first); }
  // The block above moved the first manager into an object that died at its closing brace, so the
  // device was released before this call.
  Sound third = Sound::open(files);
  EXPECT_TRUE(third.has_output()) << "the device is free again once its manager is gone";
}

TEST_F(SdlOutputTest, WithoutADeviceTheRunIsSilentButStillTimesEffects) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Capture logs;
  Sound s = Sound::open(files);
  EXPECT_FALSE(s.has_output());
  const auto lines = logs.messages(target);
  ASSERT_EQ(lines.size(), 1u);
  // The prefix is 17 characters long, so a longer line shows that a reason follows it.
  EXPECT_TRUE(lines[0].starts_with("no sound output: ") && lines[0].size() > 17) << lines[0];
  EXPECT_TRUE(logs.contains(Level::warn, target, lines[0]));

  s.play_effect(25, false);
  // Comes while the first copy is still being timed, so it is dropped; that is why the heard text
  // below counts the click once.
  s.play_effect(25, false);
  s.update(99);
  EXPECT_TRUE(s.is_playing(25));
  s.update(100);
  EXPECT_FALSE(s.is_playing(25));
  s.play_music("data\\music\\track.wav");
  EXPECT_EQ(s.music_state(), MusicState::Silent);
  // The track counts as heard although its state is Silent: the list follows what was asked for,
  // not what reached a device.
  EXPECT_EQ(s.heard_text(), "iButtonClick \u00d71, track.wav \u00d71");
}

}  // namespace
}  // namespace zarn_3d::test
