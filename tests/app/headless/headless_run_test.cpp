// The whole headless run on a headless context: its frame count, numbered
// copies, the bench line, the wall clock, picture errors and the login
// window's pictures against goldens.

#include <zarn_3d/app/headless.hpp>

#include <gtest/gtest.h>

#include <regex>

#include <zarn_client/log.hpp>

#include <kit/app.hpp>
#include <kit/fonts.hpp>
#include <kit/video.hpp>

namespace zarn_3d::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Frame counts and copy times of fixed steps, without a renderer.
TEST(HeadlessTime, TenSecondsAre501FramesAndCopiesComeOnTheFirstFramePastTheirTime) {
  std::uint32_t frames = 0;
  while (headless::fixed_step_time(frames) < 10) ++frames;
  EXPECT_EQ(frames + 1, 501u);  // t = 0, 0.02, ..., 10

  std::vector<float> copies;
  for (std::uint32_t f = 0, n = 0;; ++f) {
    const float t = headless::fixed_step_time(f);
    if (headless::copy_due(n, 0.25f, t, 1)) {
      copies.push_back(t);
      ++n;
    }
    if (t >= 1) break;
  }
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_FLOAT_EQ(copies[0], 0.26f);
  EXPECT_FLOAT_EQ(copies[1], 0.5f);
  EXPECT_FLOAT_EQ(copies[2], 0.76f);
}

// A clock that moves only when slept on, or by what each reading adds.
class StepClock final : public headless::WallClock {
 public:
  explicit StepClock(std::chrono::nanoseconds per_read = 0ns) : per_read_(per_read) {}
  std::chrono::nanoseconds now() override { return now_ += per_read_; }
  void sleep_for(std::chrono::milliseconds span) override {
    now_ += span;
    ++sleeps;
  }
  int sleeps = 0;

 private:
  std::chrono::nanoseconds per_read_;
  std::chrono::nanoseconds now_{1'000'000'000};
};

class HeadlessRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!gfx::Gfx::new_headless()) {
      if (env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context";
      GTEST_SKIP() << "no headless OpenGL context on this machine; headless runs skipped";
    }
    env.working_dir = dir.path();
    options = login_options();
    headless.path = dir.path() / "shot.png";
    headless.screen_size = {800, 600};
  }

  std::expected<void, std::string> run() {
    app::AppServices s{env, std::make_unique<session::Session>(), lookups, app::placeholder_scenes(), std::nullopt};
    return headless::run_headless(data, options, headless,
                                  headless::HeadlessServices{std::move(s), &clock,
                                                             [this](std::string_view t) { printed += t; }});
  }

  std::shared_ptr<data::MemorySource> data = app_data();
  support::game_data::TempFolder dir;
  paths::Env env;
  std::shared_ptr<ScriptedLookups> lookups = std::make_shared<ScriptedLookups>();
  start::StartOptions options;
  start::HeadlessOptions headless;
  StepClock clock{1ms};
  std::string printed;
  asio::io_context io;
};

TEST_F(HeadlessRun, TenSecondsOfFixedStepsBenchAs501Frames) {
  headless.after = 10;
  headless.bench = true;
  ASSERT_TRUE(run());
  EXPECT_TRUE(std::regex_match(printed, std::regex(R"(501 frames in \d+\.\d\d s: \d+\.\d\d ms a frame\n)")))
      << printed;
  EXPECT_TRUE(fs::exists(headless.path));
  EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(HeadlessRun, CopiesAreWrittenBesideThePictureUntilItIsDue) {
  headless.after = 1;
  headless.every = 0.25f;
  ASSERT_TRUE(run());
  for (const char* name : {"shot-001.png", "shot-002.png", "shot-003.png", "shot.png"}) {
    EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "shot-004.png"));
  EXPECT_TRUE(printed.empty());
}

TEST_F(HeadlessRun, APathWithoutExtensionWritesPngCopiesAndFailsOnThePicture) {
  headless.path = dir.path() / "shot";
  headless.after = 0.3f;
  headless.every = 0.25f;
  auto done = run();
  ASSERT_FALSE(done);
  EXPECT_TRUE(done.error().starts_with(headless.path.string() + ": ")) << done.error();
  EXPECT_TRUE(fs::exists(dir.path() / "shot-001.png"));
  EXPECT_FALSE(fs::exists(headless.path));
}

TEST_F(HeadlessRun, WithAccountAndPasswordTimeIsTheWallClock) {
  options.username = "acc";
  options.password = "pw";
  options.server = "127.0.0.1:" + std::to_string(support::refusing_port(io));
  headless.after = 0.1f;
  ASSERT_TRUE(run());
  // 20 ms asleep after every frame until a tenth of a second has passed.
  EXPECT_GE(clock.sleeps, 4);
  EXPECT_LE(clock.sleeps, 6);
}

TEST_F(HeadlessRun, ZeroSecondsIsOneFrame) {
  headless.after = 0;
  headless.bench = true;
  ASSERT_TRUE(run());
  EXPECT_TRUE(printed.starts_with("1 frames in ")) << printed;
}

TEST_F(HeadlessRun, TwoShiftF3PressesLeaveAVideo) {
  headless.screen_size = {800, 600};
  headless.presses = {args::parse_press("shift+f3@0.1").value(), args::parse_press("shift+f3@0.5").value()};
  headless.after = 0.6f;
  ASSERT_TRUE(run());
  // Run to its end, the run has waited for the video to be finished.
  std::vector<fs::path> videos;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (e.path().extension() == ".mp4") videos.push_back(e.path());
  }
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_TRUE(videos[0].filename().string().starts_with("vid-skyloom-"));
  const auto streams = probe(videos[0]);
  ASSERT_EQ(streams.size(), 1u);
  // 400 ms of game clock between the presses, at 25 frames a second.
  EXPECT_EQ(streams[0].frames, 10);
  EXPECT_EQ(streams[0].width, 800);
  EXPECT_EQ(streams[0].height, 600);
}

// ---- the login window's pictures

struct GoldenCase {
  const char* name;
  std::uint32_t width, height;
};

class LoginPictures : public HeadlessRun, public testing::WithParamInterface<GoldenCase> {};

TEST_P(LoginPictures, MatchTheGolden) {
  ZARN_NEED_CJK_FONT(font);
  const auto& c = GetParam();
  headless.screen_size = {c.width, c.height};
  headless.after = 0;
  ASSERT_TRUE(run());
  auto pic = read_png(headless.path);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, c.width);
  expect_golden(c.name, *pic);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoginPictures,
                         testing::Values(GoldenCase{"login_1024x768", 1024, 768},
                                         GoldenCase{"login_1600x1200", 1600, 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessRun, ATypedAccountAndAMaskedPasswordShowInThePicture) {
  ZARN_NEED_CJK_FONT(font);
  // The address is still being looked up: the login waits and says so.
  options.server.clear();
  options.look_up_address = true;
  headless.screen_size = {1024, 768};
  // Enter focuses the empty account, the text fills it, Enter moves on to
  // the password; then the same for the password.
  headless.lines = {{"zarn01", std::nullopt, 0.1f}, {"secret", std::nullopt, 0.2f}};
  headless.after = 0.4f;
  ASSERT_TRUE(run());
  auto pic = read_png(headless.path);
  ASSERT_TRUE(pic);
  expect_golden("login_typed", *pic);
}

}  // namespace
}  // namespace zarn_3d::test
