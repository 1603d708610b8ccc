// Video recording as the application drives it: Shift+F3 starts and stops,
// every frame feeds the recording, finished videos become notices, a resize
// stops it, and the App finishes what runs when it goes.

#include <zarn_3d/app/application.hpp>

#include <gtest/gtest.h>

#include <cmath>

#include <zarn_client/log.hpp>

#include <kit/app.hpp>
#include <kit/video.hpp>

#include "../../sound/fake_output.hpp"

namespace zarn_3d::test {
namespace {

namespace fs = std::filesystem;
using zarn_client::log::Capture;
using zarn_client::log::Level;

constexpr std::string_view app_target = "zarn_3d::app";

FrameInput shift_f3() {
  auto in = keys_input({UiKey::of(UiKeyKind::F3)});
  in.shift = true;
  return in;
}

std::vector<fs::path> videos_in(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() == ".mp4") out.push_back(e.path());
  }
  return out;
}

std::vector<std::string> notices(const std::vector<client::ClientEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) {
    if (const auto* n = std::get_if<client::event::ServerNotice>(&e)) out.push_back(n->text);
  }
  return out;
}

class AppVideo : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    size = {320, 240};
  }
  // A frame as the window runs it: the frame, then the recording's turn.
  void video_frame(float dt_ms, const FrameInput& input = keys_input({})) {
    frame(dt_ms, input);
    app->record_frame(list);
  }
};

TEST_F(AppVideo, ShiftF3StartsAndStopsAndTheSavedVideoIsANotice) {
  start(login_options());
  Capture logs("info");
  video_frame(20, shift_f3());
  ASSERT_TRUE(app->recording());
  for (int i = 0; i < 24; ++i) video_frame(20);
  // F3 alone does nothing to it.
  video_frame(20, keys_input({UiKey::of(UiKeyKind::F3)}));
  EXPECT_TRUE(app->recording());
  video_frame(20, shift_f3());
  EXPECT_FALSE(app->recording());

  // The notice comes in the frame after the encoder is done; outside the
  // world it waits with the other events.
  ASSERT_TRUE(run_until([&] { return !notices(app->pending_events()).empty(); }, std::chrono::seconds(120)));
  const auto videos = videos_in(home.path());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(notices(app->pending_events()), (std::vector<std::string>{videos[0].string() + ":录像已储存"}));
  EXPECT_TRUE(logs.contains(Level::info, "zarn_3d::recording", "video saved: " + videos[0].string()));
  const auto streams = probe(videos[0]);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].width, 320);
  EXPECT_EQ(streams[0].frames, 13);  // 26 frames of 20 ms
}

// With an audio output the recording takes the mixed sound, and stopping
// ends the capture before the recording, so the video is joined with it.
TEST_F(AppVideo, TheSoundPlayedGoesIntoTheVideo) {
  auto output = std::make_unique<FakeOutput>(std::make_shared<FakeLog>());
  auto state = output->capture_state();
  ctx->sound = sound::Sound::with_output(data, std::move(output));
  sound::CaptureTap tap(state);
  start(login_options());
  video_frame(40, shift_f3());
  ASSERT_TRUE(app->recording());
  EXPECT_TRUE(state->active);
  std::vector<float> tone(44100 * 2);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f * std::sin(static_cast<float>(i / 2) * 0.06f);
  tap.feed(tone);
  for (int i = 0; i < 10; ++i) video_frame(40);
  video_frame(40, shift_f3());
  EXPECT_FALSE(state->active);
  app->finish_videos();
  const auto videos = videos_in(home.path());
  ASSERT_EQ(videos.size(), 1u);
  const auto streams = probe(videos[0]);
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[1].type, "audio");
  EXPECT_EQ(streams[1].codec, "aac");
}

TEST_F(AppVideo, WithoutTheEncoderNothingStartsAndThePlayerIsTold) {
  encoder = recording::EncoderSearch{(home.path() / "no-bin").string(), {}};
  start(login_options());
  Capture logs("info");
  frame(20, shift_f3());
  EXPECT_FALSE(app->recording());
  EXPECT_TRUE(logs.contains(Level::warn, app_target, "video not started: ffmpeg not found on PATH or in /opt/homebrew/bin"));
  EXPECT_EQ(notices(app->pending_events()), (std::vector<std::string>{"无法录像"}));
}

TEST_F(AppVideo, AResizeStopsTheRecordingAndWhatWasRecordedIsFinished) {
  start(login_options());
  Capture logs("info");
  video_frame(40, shift_f3());
  video_frame(40);
  size = {400, 240};
  video_frame(40);
  EXPECT_FALSE(app->recording());
  EXPECT_TRUE(logs.contains(Level::warn, app_target, "video stopped: the window went from 320x240 to 400x240"));
  app->finish_videos();
  const auto videos = videos_in(home.path());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(probe(videos[0]).at(0).frames, 2);
}

TEST_F(AppVideo, AFailedVideoIsANoticeToo) {
  // A stand-in that fails once its input ends.
  encoder = recording::EncoderSearch{
      test::write_encoder_script(home.path() / "bin", "#!/bin/sh\ncat > /dev/null\necho broken >&2\nexit 1\n")
          .string(),
      {}};
  start(login_options());
  video_frame(20, shift_f3());
  video_frame(20, shift_f3());
  ASSERT_TRUE(run_until([&] { return !notices(app->pending_events()).empty(); }, std::chrono::seconds(120)));
  EXPECT_EQ(notices(app->pending_events()), (std::vector<std::string>{"无法录像"}));
}

TEST_F(AppVideo, TheAppFinishesARunningRecordingWhenItGoes) {
  start(login_options());
  for (int i = 0; i < 5; ++i) video_frame(40, i == 0 ? shift_f3() : keys_input({}));
  ASSERT_TRUE(app->recording());
  app.reset();
  const auto videos = videos_in(home.path());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(probe(videos[0]).at(0).frames, 5);
}

}  // namespace
}  // namespace zarn_3d::test
