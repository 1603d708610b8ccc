// The recording's feeding and stopping rules over a frame channel the test
// holds itself: no encoder, no GPU.

#include <zarn_3d/recording/recording.hpp>

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include "../core/temp_dir.hpp"

namespace zarn_3d {
namespace {

using recording::FrameEnd;
using recording::FrameMessage;
using recording::Recording;

// A frame falls due as its 40 ms slot opens, so the count is whole slots elapsed plus one: 980 ms
// is 24.5 slots and gives 25, while 1000 ms opens the 26th. At a stop, a slot counts only once
// some of it has passed, so 1000 ms gives 25 and 1000.5 ms gives 26. A clock before the start
// counts as no time elapsed.
TEST(RecordingRule, FramesDue) {
  struct Case {
    float start, clock;
    std::uint64_t due, at_stop;
  } cases[] = {
      {0, 0, 1, 0},         {0, 39.9f, 1, 1},    {0, 40, 2, 1},       {0, 980, 25, 25},
      {0, 1000, 26, 25},    {0, 1000.5f, 26, 26}, {500, 100, 1, 0},    {500, 1500, 26, 25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recording::frames_due(c.start, c.clock), c.due) << c.start << " " << c.clock;
    EXPECT_EQ(recording::frames_due_at_stop(c.start, c.clock), c.at_stop) << c.start << " " << c.clock;
  }
}

// Plays the encoder's side by hand: the recording holds the sending end, the fixture the receiving
// end, so a test decides when messages leave the queue and what the in-flight count says.
class RecordingFeed : public ::testing::Test {
 protected:
  RecordingFeed() {
    auto [sender, receiver] = recording::frame_channel();
    rec.frames = std::move(sender);
    frames.emplace(std::move(receiver));
    rec.width = 4;
    rec.height = 2;
  }

  // A picture whose first byte numbers the read-back.
  std::function<recording::Pixels()> reader() {
    // The counter goes up before it is stored, so the first picture is 1. It moves only when
    // push_frame calls the reader, which lets tests tell a read-back from a frame turned away
    // earlier. The size is 4x2 pixels of 4 bytes, matching the fixture's width and height.
    return [this] { return recording::Pixels(4 * 2 * 4, static_cast<std::uint8_t>(++reads)); };
  }

  // What the encoder would take now, without waiting: the messages queued.
  std::vector<std::pair<int, std::uint64_t>> take(std::size_t n) {
    // Each entry pairs the picture's number, or -1 for a message without pixels, with the frames
    // it stands for. An end message among the n makes std::get throw. The in-flight count is not
    // lowered here; a test that needs that does it itself.
    std::vector<std::pair<int, std::uint64_t>> out;
    for (std::size_t i = 0; i < n; ++i) {
      auto m = std::get<FrameMessage>(frames->receive());
      out.emplace_back(m.pixels ? (*m.pixels)[0] : -1, m.count);
    }
    return out;
  }

  Recording rec;
  // Optional so that a test can drop the receiving end and so play an encoder that has gone.
  std::optional<recording::FrameReceiver> frames;
  int reads = 0;
};

TEST_F(RecordingFeed, TheDueFrameRule) {
  // Each step: the clock, the frames in flight the encoder leaves (none:
  // as the feeding left them), then what must follow.
  struct Step {
    float clock;
    std::optional<std::uint32_t> in_flight;
    int reads;  // read-backs so far
    std::uint64_t sent;
  } steps[] = {
      {0, {}, 1, 1},     // the first frame at the start
      {20, {}, 1, 1},    // not due before the next 40 ms slot
      {39.9f, {}, 1, 1},
      {40, {}, 2, 2},
      {200, {}, 3, 6},   // one picture for the four slots since
      {240, 8, 3, 6},    // 8 in flight: nothing read back
      {280, 7, 4, 8},    // the gap is made up
      {281, 0, 4, 8},
  };
  for (const auto& s : steps) {
    // At 240 ms seven frames are due and six sent, but 8 in flight holds the picture back, and the
    // push still succeeds. At 280 ms, with 7 in flight, eight are due, so one picture goes out
    // with a count of 2.
    if (s.in_flight) rec.in_flight->store(*s.in_flight);
    ASSERT_TRUE(recording::push_frame(rec, s.clock, 4, 2, reader())) << s.clock;
    EXPECT_EQ(reads, s.reads) << s.clock;
    EXPECT_EQ(rec.frames_sent, s.sent) << s.clock;
  }
  EXPECT_EQ(take(4), (std::vector<std::pair<int, std::uint64_t>>{{1, 1}, {2, 1}, {3, 4}, {4, 2}}));
}

TEST_F(RecordingFeed, AFullChannelSkipsThePictureAndTheNextOneFillsTheGap) {
  float clock = 0;
  for (int i = 0; i < 8; ++i, clock += 40) {
    rec.in_flight->store(0);  // as if the encoder had taken them, but the queue stays full
    ASSERT_TRUE(recording::push_frame(rec, clock, 4, 2, reader()));
  }
  EXPECT_EQ(rec.frames_sent, 8u);
  // Starting from 0 lets the check below show that a picture the channel refuses leaves nothing on
  // the in-flight count.
  rec.in_flight->store(0);
  ASSERT_TRUE(recording::push_frame(rec, 320, 4, 2, reader()));
  EXPECT_EQ(reads, 9) << "read back, then refused by the full channel";
  EXPECT_EQ(rec.in_flight->load(), 0u);
  EXPECT_EQ(rec.frames_sent, 8u);

  take(1);
  // Ten frames are due at 360 ms and eight were sent, so the tenth read-back carries a count of 2.
  // It takes the one place freed above, which makes eight messages queued again.
  ASSERT_TRUE(recording::push_frame(rec, 360, 4, 2, reader()));
  EXPECT_EQ(rec.frames_sent, 10u);
  auto queued = take(8);
  EXPECT_EQ(queued.back(), (std::pair<int, std::uint64_t>{10, 2}));
}

TEST_F(RecordingFeed, ASizeChangeEndsTheRecordingWhenAFrameIsDue) {
  ASSERT_TRUE(recording::push_frame(rec, 0, 4, 2, reader()));
  // Not due: nothing is looked at.
  EXPECT_TRUE(recording::push_frame(rec, 10, 6, 2, reader()));
  // The new size is refused before any read-back, so the reader has still run only once.
  auto r = recording::push_frame(rec, 40, 6, 3, reader());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "the window went from 4x2 to 6x3");
  EXPECT_EQ(reads, 1);
}

TEST_F(RecordingFeed, AGoneEncoderEndsTheRecording) {
  ASSERT_TRUE(recording::push_frame(rec, 0, 4, 2, reader()));
  frames.reset();
  auto r = recording::push_frame(rec, 40, 4, 2, reader());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "the encoder stopped");
  EXPECT_EQ(rec.in_flight->load(), 1u) << "only the frame still queued when the encoder went";
}

TEST_F(RecordingFeed, StoppingHandsTheRepeatsOverWithTheEndAndNeverWaits) {
  zarn_client::log::Capture logs;
  // A full channel, as with an encoder that has stopped reading.
  for (int i = 0; i < 8; ++i) {
    rec.in_flight->store(0);
    ASSERT_TRUE(recording::push_frame(rec, static_cast<float>(i) * 40, 4, 2, reader()));
  }
  rec.path = "x.mp4";
  // Nothing reads the channel until this returns, so a stop that waited for room would hang here.
  auto finishing = recording::stop_recording(std::move(rec), 1000);
  EXPECT_EQ(finishing.path, "x.mp4");
  EXPECT_EQ(take(8).size(), 8u);
  auto end = frames->receive();
  ASSERT_TRUE(std::holds_alternative<FrameEnd>(end));
  // 25 frames are owed at 1000 ms and 8 were sent, which leaves 17 repeats for the end message to
  // carry.
  EXPECT_EQ(std::get<FrameEnd>(end).count, 17u);  // 25 frames in all
  EXPECT_TRUE(logs.contains(zarn_client::log::Level::info, recording::log_target,
                            "recording stopped: 25 frames, 1.0 s"));
}

TEST_F(RecordingFeed, AStopInsideTheLastSlotOwesNothing) {
  zarn_client::log::Capture logs;
  for (float clock = 0; clock < 1000; clock += 20) {
    ASSERT_TRUE(recording::push_frame(rec, clock, 4, 2, reader()));
    // Emptying the queue after each push keeps the in-flight limit from holding back a picture, so
    // the last push, at 980 ms, brings the total to 25. The stop at 1000 ms owes 25 as well, hence
    // an end count of 0.
    while (rec.in_flight->load() > 0) {
      take(1);
      rec.in_flight->fetch_sub(1);
    }
  }
  EXPECT_EQ(rec.frames_sent, 25u);
  recording::stop_recording(std::move(rec), 1000);
  EXPECT_EQ(std::get<FrameEnd>(frames->receive()).count, 0u);
  EXPECT_TRUE(logs.contains(zarn_client::log::Level::info, recording::log_target,
                            "recording stopped: 25 frames, 1.0 s"));
}

TEST(RecordingNames, TheFinalPath) {
  testing::TempDir dir;
  const screenshot::LocalTime t{2024, 3, 7, 9, 5, 2};
  EXPECT_EQ(recording::recording_path(dir.path(), t), dir / "vid-skyloom-2024-03-07-09-05-02.mp4");
  // With the plain name and the -1 name both taken, the next free number is 2.
  dir.write("vid-skyloom-2024-03-07-09-05-02.mp4", "");
  dir.write("vid-skyloom-2024-03-07-09-05-02-1.mp4", "");
  EXPECT_EQ(recording::recording_path(dir.path(), t), dir / "vid-skyloom-2024-03-07-09-05-02-2.mp4");
  // An empty folder gives the bare file name, with no separator in front.
  EXPECT_EQ(recording::recording_path("", t), "vid-skyloom-2024-03-07-09-05-02.mp4");
  EXPECT_EQ(recording::video_part("a/x.mp4"), "a/x.part.video.mp4");
  EXPECT_EQ(recording::sound_part("a/x.mp4"), "a/x.part.audio.f32");
}

TEST(RecordingNames, FindingTheEncoder) {
  testing::TempDir dir;
  dir.write("one/other", "");
  dir.mkdir("two/ffmpeg");  // a folder is not the program
  dir.write("three/ffmpeg", "");
  dir.write("four/ffmpeg", "");
  dir.write("fixed/ffmpeg", "");
  const auto p = [&](std::string_view rel) { return (dir / rel).string(); };
  // The colon-separated path is searched in order before the fixed folders, and the first regular
  // file wins: "one" has no ffmpeg, "two" has only a folder of that name, so "three" is found
  // ahead of "four". An unset path goes straight to the fixed folders, and an empty entry yields
  // nothing.
  struct Case {
    std::optional<std::string> path;
    std::vector<std::filesystem::path> fixed;
    std::optional<std::filesystem::path> found;
  } cases[] = {
      {p("one") + ":" + p("two") + ":" + p("three") + ":" + p("four"), {}, dir / "three/ffmpeg"},
      {p("four") + "::" + p("three"), {}, dir / "four/ffmpeg"},
      {p("one"), {dir / "fixed"}, dir / "fixed/ffmpeg"},
      {std::nullopt, {dir / "two", dir / "fixed"}, dir / "fixed/ffmpeg"},
      {p("one") + ":", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recording::find_encoder({c.path, c.fixed}), c.found) << c.path.value_or("(none)");
  }
}

}  // namespace
}  // namespace zarn_3d
