// Recordings through the real ffmpeg program, and through stand-in scripts
// for the failures. Every wait here is for a process to end or for a line
// a script writes: nothing depends on how fast the machine encodes.

#include <zarn_3d/recording/recording.hpp>

#include <chrono>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include <kit/video.hpp>

#include "../core/temp_dir.hpp"

namespace zarn_3d {
namespace {

using recording::EncoderSearch;
using recording::Recording;
using test::probe;
using test::ProbedStream;
using testing::TempDir;
using Level = zarn_client::log::Level;

// A picture of one colour that changes with n.
recording::Pixels picture(std::uint32_t width, std::uint32_t height, int n) {
  recording::Pixels p(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < p.size(); i += 4) {
    p[i] = static_cast<std::uint8_t>(n * 10);
    p[i + 1] = static_cast<std::uint8_t>(255 - n * 10);
    p[i + 2] = static_cast<std::uint8_t>(i / 4 % 256);
    p[i + 3] = 255;
  }
  return p;
}

std::expected<void, std::string> feed(Recording& rec, float clock, int n) {
  return recording::push_frame(rec, clock, rec.width, rec.height, [&] { return picture(rec.width, rec.height, n); });
}

// Only the given folder, so neither the system's ffmpeg nor the fixed
// folders are found.
EncoderSearch only(const std::filesystem::path& folder) { return EncoderSearch{folder.string(), {}}; }

class RealEncoder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(recording::find_encoder(EncoderSearch::from_process()))
        << "ffmpeg not found (scripts/setup installs it)";
  }
  std::filesystem::path path() const { return dir / "clip.mp4"; }

  TempDir dir;
  zarn_client::log::Capture logs{"info"};
};

const ProbedStream* stream(const std::vector<ProbedStream>& streams, std::string_view type) {
  for (const auto& s : streams) {
    if (s.type == type) return &s;
  }
  return nullptr;
}

TEST_F(RealEncoder, ASecondOfGameClockIs25FramesHoweverItWasFed) {
  struct Case {
    const char* name;
    float every_ms;  // 0: fed only at the start
  } cases[] = {{"every 20 ms", 20}, {"at its start only", 0}};
  for (const auto& c : cases) {
    logs.clear();
    auto rec = recording::start_recording(path(), 64, 48, 500, std::nullopt);
    ASSERT_TRUE(rec) << rec.error();
    int n = 0;
    for (float clock = 500; clock < 1500; clock += c.every_ms) {
      ASSERT_TRUE(feed(*rec, clock, n++));
      if (c.every_ms == 0) break;
    }
    EXPECT_TRUE(recording::finish_recording(recording::stop_recording(std::move(*rec), 1500))) << c.name;
    const auto streams = probe(path());
    ASSERT_EQ(streams.size(), 1u) << c.name;
    EXPECT_EQ(streams[0].codec, "h264");
    EXPECT_EQ(streams[0].pix_fmt, "yuv420p");
    EXPECT_EQ(streams[0].frames, 25) << c.name;
    EXPECT_EQ(logs.messages(recording::log_target),
              (std::vector<std::string>{fmt::format("recording 64x48 at 25 fps, no sound to {}", path().string()),
                                        "recording stopped: 25 frames, 1.0 s",
                                        fmt::format("video saved: {}", path().string())}));
  }
}

TEST_F(RealEncoder, AnOddSizeComesOutEven) {
  auto rec = recording::start_recording(path(), 65, 49, 0, std::nullopt);
  ASSERT_TRUE(rec) << rec.error();
  ASSERT_TRUE(feed(*rec, 0, 0));
  EXPECT_TRUE(recording::finish_recording(recording::stop_recording(std::move(*rec), 200)));
  const auto streams = probe(path());
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].width, 64);
  EXPECT_EQ(streams[0].height, 48);
  EXPECT_EQ(streams[0].frames, 5);
}

// A capture whose blocks the test sends itself.
struct TestCapture {
  sound::Capture capture;
  std::optional<sound::SampleSender> sender;
};
TestCapture test_capture(std::uint32_t rate = 48000, std::uint16_t channels = 2) {
  auto [sender, receiver] = sound::sample_channel();
  return TestCapture{sound::Capture{std::move(receiver), rate, channels}, std::move(sender)};
}

void send_tone(sound::SampleSender& sender, std::uint32_t rate, std::uint16_t channels, float seconds) {
  const auto frames = static_cast<std::size_t>(rate * seconds);
  sound::SampleBlock block;
  for (std::size_t i = 0; i < frames; ++i) {
    const float v = 0.25f * std::sin(2 * 3.14159265f * 440.0f * static_cast<float>(i) / static_cast<float>(rate));
    for (std::uint16_t ch = 0; ch < channels; ++ch) block.push_back(v);
    if (block.size() >= 1024) sender.send(std::exchange(block, {}));
  }
  if (!block.empty()) sender.send(std::move(block));
}

TEST_F(RealEncoder, CapturedSoundBecomesAnAacTrack) {
  auto tc = test_capture();
  auto rec = recording::start_recording(path(), 64, 48, 0, std::move(tc.capture));
  ASSERT_TRUE(rec) << rec.error();
  EXPECT_TRUE(logs.contains(Level::info, recording::log_target,
                            fmt::format("recording 64x48 at 25 fps, sound 2 ch 48000 Hz to {}", path().string())));
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(feed(*rec, static_cast<float>(i) * 40, i));
  send_tone(*tc.sender, 48000, 2, 1.0f);
  tc.sender.reset();  // what stopping the capture does
  EXPECT_TRUE(recording::finish_recording(recording::stop_recording(std::move(*rec), 1000)));

  const auto streams = probe(path());
  ASSERT_EQ(streams.size(), 2u);
  ASSERT_TRUE(stream(streams, "video"));
  EXPECT_EQ(stream(streams, "video")->frames, 25);
  ASSERT_TRUE(stream(streams, "audio"));
  EXPECT_EQ(stream(streams, "audio")->codec, "aac");
  EXPECT_FALSE(std::filesystem::exists(dir / "clip.part.video.mp4"));
  EXPECT_FALSE(std::filesystem::exists(dir / "clip.part.audio.f32"));
}

TEST_F(RealEncoder, NoSoundPlayedGivesTheVideoAlone) {
  auto tc = test_capture();
  auto rec = recording::start_recording(path(), 64, 48, 0, std::move(tc.capture));
  ASSERT_TRUE(rec) << rec.error();
  ASSERT_TRUE(feed(*rec, 0, 0));
  tc.sender.reset();
  EXPECT_TRUE(recording::finish_recording(recording::stop_recording(std::move(*rec), 400)));
  EXPECT_TRUE(logs.contains(Level::warn, recording::log_target, "video saved without sound: no sound was played"));
  const auto streams = probe(path());
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].type, "video");
  EXPECT_EQ(streams[0].frames, 10);
  EXPECT_FALSE(std::filesystem::exists(dir / "clip.part.video.mp4"));
  EXPECT_FALSE(std::filesystem::exists(dir / "clip.part.audio.f32"));
}

TEST_F(RealEncoder, AResizeStopsTheRecordingAndWhatWasRecordedIsFinished) {
  auto rec = recording::start_recording(path(), 64, 48, 0, std::nullopt);
  ASSERT_TRUE(rec) << rec.error();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(feed(*rec, static_cast<float>(i) * 40, i));
  auto resized = recording::push_frame(*rec, 200, 80, 48, [] { return picture(80, 48, 0); });
  ASSERT_FALSE(resized);
  EXPECT_EQ(resized.error(), "the window went from 64x48 to 80x48");
  EXPECT_TRUE(recording::finish_recording(recording::stop_recording(std::move(*rec), 200)));
  const auto streams = probe(path());
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].frames, 5);
}

// ---- stand-in encoders

// A stand-in that copies the frames to its output as they come and runs
// `on_join` when it is asked to join picture and sound.
std::string copying_stand_in(std::string_view on_join = "exit 1") {
  return fmt::format(
      "#!/bin/sh\nfor last; do :; done\ncase \" $* \" in\n"
      "  *\" rawvideo \"*) exec cat > \"$last\" ;;\n"
      "  *) {} ;;\nesac\n",
      on_join);
}

class ScriptedEncoder : public ::testing::Test {
 protected:
  std::filesystem::path path() const { return dir / "clip.mp4"; }
  EncoderSearch script(std::string_view text) { return only(test::write_encoder_script(dir / "bin", text)); }

  TempDir dir;
  zarn_client::log::Capture logs{"info"};
};

TEST_F(ScriptedEncoder, NoEncoderAnywhere) {
  auto rec = recording::start_recording(path(), 64, 48, 0, std::nullopt, only(dir.mkdir("empty")));
  ASSERT_FALSE(rec);
  EXPECT_EQ(rec.error(), "ffmpeg not found on PATH or in /opt/homebrew/bin");
}

TEST_F(ScriptedEncoder, AnEncoderThatCannotBeStarted) {
  dir.write("bin/ffmpeg", "not a program");  // no execute permission
  auto rec = recording::start_recording(path(), 64, 48, 0, std::nullopt, only(dir / "bin"));
  ASSERT_FALSE(rec);
  EXPECT_EQ(rec.error(), fmt::format("{}: Permission denied", (dir / "bin/ffmpeg").string()));
}

// Videos the encoder does not save: the reason comes from its status and
// error output, or from the write that failed.
TEST_F(ScriptedEncoder, VideosNotSaved) {
  const auto said = dir / "said";
  ASSERT_EQ(::mkfifo(said.c_str(), 0600), 0);
  struct Case {
    std::string script;
    bool says_closed;  // the stand-in says when its input is closed
    std::string reason;
  } cases[] = {
      {"#!/bin/sh\nprintf '  no such codec here \\n\\n' >&2\nexit 1\n", false, "ffmpeg 1: no such codec here"},
      {"#!/bin/sh\nkill -9 $$\n", false, "ffmpeg signal 9: "},
      {fmt::format("#!/bin/sh\nexec 0<&-\necho closed > '{}'\nexit 0\n", said.string()), true,
       "writing to ffmpeg: Broken pipe"},
  };
  for (const auto& c : cases) {
    logs.clear();
    auto rec = recording::start_recording(path(), 64, 48, 0, std::nullopt, script(c.script));
    ASSERT_TRUE(rec) << rec.error();
    if (c.says_closed) {
      std::ifstream line(said);
      std::string word;
      std::getline(line, word);
      ASSERT_EQ(word, "closed");
    }
    ASSERT_TRUE(feed(*rec, 0, 0));
    EXPECT_FALSE(recording::finish_recording(recording::stop_recording(std::move(*rec), 100))) << c.reason;
    EXPECT_TRUE(logs.contains(Level::warn, recording::log_target,
                              fmt::format("video not saved: {}: {}", path().string(), c.reason)))
        << c.reason;
  }
}

// The encoder stands still until the test opens its gate, then copies its
// input to the output file: a stop while it stands still must not wait,
// and the video must still get every frame the game time owes.
TEST_F(ScriptedEncoder, StoppingWhileTheEncoderStandsStillNeverWaits) {
  const auto gate = dir / "gate";
  ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
  const auto search =
      script(fmt::format("#!/bin/sh\nfor last; do :; done\nread word < '{}'\nexec cat > \"$last\"\n", gate.string()));
  // A picture larger than a pipe holds: the encoder thread takes one and
  // stays in its write until the gate opens.
  constexpr std::uint32_t w = 256, h = 256;
  auto rec = recording::start_recording(path(), w, h, 0, std::nullopt, search);
  ASSERT_TRUE(rec) << rec.error();
  // The first picture goes alone. The game clock waits for the encoder
  // thread to take it: a clock that ran on meanwhile would owe the video as
  // many frames as the machine was slow, each written out at the stop.
  ASSERT_TRUE(feed(*rec, 0, 0));
  ASSERT_EQ(rec->frames_sent, 1u);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (rec->in_flight->load() != 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the encoder thread never took the first picture";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // It stays in its write of that one until the gate opens; eight more, one
  // a frame, fill the channel.
  float clock = recording::frame_ms;
  for (std::uint32_t k = 0; k < recording::most_in_flight; ++k, clock += recording::frame_ms) {
    ASSERT_TRUE(feed(*rec, clock, 0));
    ASSERT_EQ(rec->frames_sent, k + 2);
  }
  EXPECT_EQ(rec->in_flight->load(), recording::most_in_flight);
  auto finishing = recording::stop_recording(std::move(*rec), clock + 1000);
  std::ofstream(gate) << "go\n";
  EXPECT_TRUE(recording::finish_recording(std::move(finishing)));
  const auto frames = recording::frames_due_at_stop(0, clock + 1000);
  EXPECT_EQ(std::filesystem::file_size(path()), frames * w * h * 4);
}

TEST_F(ScriptedEncoder, AJoinThatFailsKeepsTheVideoWithoutSound) {
  const auto search = script(copying_stand_in("echo ' cannot join ' >&2; exit 3"));
  auto tc = test_capture(8000, 1);
  auto rec = recording::start_recording(path(), 4, 2, 0, std::move(tc.capture), search);
  ASSERT_TRUE(rec) << rec.error();
  ASSERT_TRUE(feed(*rec, 0, 0));
  send_tone(*tc.sender, 8000, 1, 0.1f);
  tc.sender.reset();
  EXPECT_TRUE(recording::finish_recording(recording::stop_recording(std::move(*rec), 80)));
  EXPECT_TRUE(logs.contains(Level::warn, recording::log_target, "video saved without sound: ffmpeg 3: cannot join"));
  EXPECT_EQ(std::filesystem::file_size(path()), 2u * 4 * 2 * 4);  // the raw frames the stand-in copied
  EXPECT_FALSE(std::filesystem::exists(dir / "clip.part.video.mp4"));
  EXPECT_FALSE(std::filesystem::exists(dir / "clip.part.audio.f32"));
}

// A sound block the capture could not hand over ends the sound thread at
// once, with the capture still running: the video is saved without sound,
// and nothing waits for a stop that the test never makes.
TEST_F(ScriptedEncoder, ASoundBlockLostOnItsWayKeepsTheVideoWithoutSound) {
  const auto search = script(copying_stand_in());
  auto tc = test_capture(8000, 1);
  {
    // Sent before the recording takes the receiver, so nothing takes a
    // block out: the queue soon asks for memory and is refused.
    sound::detail::RefusedSampleMemory refused;
    constexpr int most_blocks = 1024;
    int sent = 0;
    for (; !tc.capture.receiver.lost() && sent < most_blocks; ++sent) tc.sender->send(sound::SampleBlock(1024, 0.25f));
    ASSERT_TRUE(tc.capture.receiver.lost()) << "the queue refused none of " << sent << " blocks";
  }
  auto rec = recording::start_recording(path(), 4, 2, 0, std::move(tc.capture), search);
  ASSERT_TRUE(rec) << rec.error();
  ASSERT_TRUE(feed(*rec, 0, 0));
  EXPECT_TRUE(recording::finish_recording(recording::stop_recording(std::move(*rec), 80)));
  EXPECT_EQ(logs.count(recording::log_target, "video saved without sound: the sound capture ran out of memory"), 1u);
  EXPECT_TRUE(logs.contains(Level::warn, recording::log_target,
                            "video saved without sound: the sound capture ran out of memory"));
  EXPECT_EQ(std::filesystem::file_size(path()), 2u * 4 * 2 * 4);
  EXPECT_FALSE(std::filesystem::exists(dir / "clip.part.video.mp4"));
  EXPECT_FALSE(std::filesystem::exists(dir / "clip.part.audio.f32"));
  tc.sender.reset();
}

TEST_F(ScriptedEncoder, TheSoundPartIsLittleEndianFloats) {
  // The join prints what it was given and copies the sound part aside.
  const auto copy = dir / "sound.copy";
  const auto search = script(copying_stand_in(fmt::format("cp \"${{13}}\" '{}'; echo \"$*\" >&2; exit 1", copy.string())));
  auto tc = test_capture(22050, 1);
  auto rec = recording::start_recording(path(), 4, 2, 0, std::move(tc.capture), search);
  ASSERT_TRUE(rec) << rec.error();
  ASSERT_TRUE(feed(*rec, 0, 0));
  tc.sender->send({0.5f, -1.0f});
  tc.sender->send({0.25f});
  tc.sender.reset();
  recording::finish_recording(recording::stop_recording(std::move(*rec), 40));
  EXPECT_EQ(testing::read_file(copy), std::string("\x00\x00\x00\x3f\x00\x00\x80\xbf\x00\x00\x80\x3e", 12));
  EXPECT_TRUE(logs.contains(
      Level::warn, recording::log_target,
      fmt::format("video saved without sound: ffmpeg 1: -hide_banner -loglevel error -i {} -f f32le -ar 22050 -ac 1 "
                  "-i {} -map 0:v -map 1:a -c:v copy -c:a aac -b:a 192k -movflags +faststart -y {}",
                  (dir / "clip.part.video.mp4").string(), (dir / "clip.part.audio.f32").string(), path().string())));
}

TEST_F(ScriptedEncoder, ThreadsThatCannotBeStarted) {
  const auto search = script(copying_stand_in());
  // The encoder thread starts its error reader while the start goes on.
  std::mutex mutex;
  std::multiset<std::string> asked;
  auto refusing = [&](std::string refused) -> worker::Starter {
    return [&, refused](std::string_view name, worker::Body body) -> std::expected<std::jthread, std::string> {
      {
        std::lock_guard lock(mutex);
        asked.emplace(name);
      }
      if (name == refused) return std::unexpected(std::string("no threads left"));
      return worker::start_thread(name, std::move(body));
    };
  };

  auto tc = test_capture();
  auto rec = recording::start_recording(path(), 4, 2, 0, std::move(tc.capture), search, refusing("recording"));
  ASSERT_FALSE(rec);
  EXPECT_EQ(rec.error(), "the encoder thread: no threads left");
  EXPECT_EQ(asked, (std::multiset<std::string>{"recording"}));

  asked.clear();
  auto tc2 = test_capture();
  rec = recording::start_recording(path(), 4, 2, 0, std::move(tc2.capture), search, refusing("recording sound"));
  ASSERT_TRUE(rec) << rec.error();
  EXPECT_TRUE(logs.contains(Level::warn, recording::log_target, "no sound in the video: no threads left"));
  ASSERT_TRUE(feed(*rec, 0, 0));
  tc2.sender.reset();
  EXPECT_TRUE(recording::finish_recording(recording::stop_recording(std::move(*rec), 40)));
  EXPECT_TRUE(logs.contains(Level::warn, recording::log_target, "video saved without sound: no sound thread"));
  EXPECT_EQ(std::filesystem::file_size(path()), 4u * 2 * 4);
  // The encoder, the sound writer, and the encoder's error reader, unnamed.
  EXPECT_EQ(asked, (std::multiset<std::string>{"recording", "recording sound", ""}));
}

}  // namespace
}  // namespace zarn_3d
