/*
 * Checks how command-line arguments, saved settings and the environment become the options a run
 * starts with. Apart from FindDataDir, the tests send an argument list through parse() and hand
 * the result to the function under test, so the real argument reader is exercised too. The data
 * path tests work on real folders made in a TempDir. The last test covers plan_hand_over, which
 * picks a window or a headless start and applies the same limits on the way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include <zarn_3d/core/config/start.hpp>

#include "../temp_dir.hpp"

namespace zarn_3d::start {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using zarn_3d::testing::TempDir;

// A refused argument list fails the test with the reader's message, yet an empty Args still comes
// back, so the caller can go on. EXPECT is needed because ASSERT only works in functions that
// return void.
args::Args parse(std::vector<std::string> argv) {
  auto a = args::read_args(argv);
  EXPECT_TRUE(a) << (a ? "" : a.error().text);
  return a ? *a : args::Args{};
}

TEST(BuildStartOptions, ServerAddressLookupAndServerList) {
  struct Case {
    std::vector<std::string> argv;
    bool packaged;
    std::string server;
    bool look_up;
    bool list;
  };
  // A blank -s counts as no address: an unpackaged run gets the local default and a packaged one
  // looks its address up. Its mere presence still turns the server list off. A real address keeps
  // its spaces. A login skips the list only when both -u and -p are given, and --offline needs no
  // lookup even when packaged.
  std::vector<Case> cases{
      {{}, false, "127.0.0.1:55901", false, true},
      {{}, true, "", true, true},
      {{"-s", "  "}, false, "127.0.0.1:55901", false, false},
      {{"-s", "  "}, true, "", true, false},
      {{"-s", " host:1 "}, true, " host:1 ", false, false},
      {{"-u", "a", "-p", "b"}, false, "127.0.0.1:55901", false, false},
      {{"-u", "a"}, false, "127.0.0.1:55901", false, true},
      {{"-p", "b"}, false, "127.0.0.1:55901", false, true},
      {{"--offline", "0,135,125"}, false, "127.0.0.1:55901", false, false},
      {{"--offline", "0,135,125"}, true, "127.0.0.1:55901", false, false},
  };
  for (const auto& c : cases) {
    auto o = build_start_options(parse(c.argv), settings::Settings{}, 1, {}, false, c.packaged);
    std::string what = c.argv.empty() ? "(none)" : c.argv[0] + (c.packaged ? " packaged" : "");
    EXPECT_EQ(o.server, c.server) << what;
    EXPECT_EQ(o.look_up_address, c.look_up) << what;
    EXPECT_EQ(o.server_list, c.list) << what;
  }
}

TEST(BuildStartOptions, CopiesOptionsAndTakesTheRestFromTheSettings) {
  settings::Settings s;
  s.sound = {false, false, 7, true};
  s.game.auto_attack = false;
  s.camera = {1200, true, 3};
  auto a = parse({"-u", "acc", "-p", "pw", "-c", "Hero", "--create", "New", "--font", "f.ttc#1", "--spawn", "3@1,2",
                  "--demo-guild", "--screenshot", "x.png"});
  auto o = build_start_options(a, s, 2.0f, {1280, 1024}, false, false);
  EXPECT_EQ(o.username, "acc");
  EXPECT_EQ(o.password, "pw");
  EXPECT_EQ(o.character, "Hero");
  EXPECT_EQ(o.create, "New");
  EXPECT_EQ(o.font, std::filesystem::path("f.ttc#1"));
  EXPECT_EQ(o.spawn.size(), 1u);
  EXPECT_TRUE(o.demo_guild);
  EXPECT_EQ(o.scale, 2.0f);
  EXPECT_EQ(o.screen_size, (ScreenSize{1280, 1024}));
  EXPECT_FALSE(o.save_settings);
  EXPECT_FALSE(o.effects);
  EXPECT_FALSE(o.music);
  EXPECT_TRUE(o.whisper);
  EXPECT_EQ(o.volume, 7);
  EXPECT_FALSE(o.auto_attack);
  EXPECT_TRUE(o.free_view);
  EXPECT_EQ(o.distance, 1200.0f);
  EXPECT_EQ(o.view_range, 3.0f);

  // The command line beats the saved volume of 7, and 0 counts as a given value, not as an absent
  // one.
  EXPECT_EQ(build_start_options(parse({"--volume", "0"}), s, 1, {}, false, false).volume, 0);
  // save_settings follows the fifth argument, false in the main call above and true here.
  EXPECT_TRUE(build_start_options(parse({}), s, 1, {}, true, false).save_settings);
}

TEST(StartOptionsDebugForm, NeverShowsThePassword) {
  auto o = build_start_options(parse({"-u", "acc", "-p", "hunter2-secret"}), settings::Settings{}, 1, {}, false, false);
  auto text = debug_form(o);
  EXPECT_THAT(text, Not(HasSubstr("hunter2-secret")));
  // The placeholder still tells a set password from an unset one, which prints as None.
  EXPECT_THAT(text, HasSubstr("password: Some(\"<hidden>\")"));
  EXPECT_THAT(text, HasSubstr("username: Some(\"acc\")"));
  o.password.reset();
  EXPECT_THAT(debug_form(o), HasSubstr("password: None"));
}

TEST(ScreenSize, CommandLineElseSettingsAtLeast800By600) {
  settings::Settings s;
  EXPECT_EQ(screen_size(parse({}), s), (ScreenSize{1024, 768}));
  EXPECT_EQ(screen_size(parse({"--screenshot", "a.png", "--width", "640", "--height", "480"}), s), (ScreenSize{800, 600}));
  // Each side is settled by itself: 801 comes from the command line, 768 from the default
  // settings. The lower bounds come last, which is why 640 by 480 gave 800 by 600.
  EXPECT_EQ(screen_size(parse({"--screenshot", "a.png", "--width", "801"}), s), (ScreenSize{801, 768}));
  s.window.width = 1600;
  s.window.height = 1200;
  EXPECT_EQ(screen_size(parse({"--screenshot", "a.png", "--height", "600"}), s), (ScreenSize{1600, 600}));
}

TEST(HeadlessOptions, OrderScaleEveryAndBench) {
  // The arguments are deliberately out of order: --rclick comes before --click and --whisper
  // before --type. The result is grouped by kind, left clicks before right ones, and typed text
  // before whispers before keys.
  auto a = parse({"--screenshot", "out/x.png", "--rclick", "1,1@1", "--click", "2,2@2", "--click", "3,3@3",
                  "--whisper", "a>b@1", "--keys", "12@3", "--type", "hi@2", "--press", "v@1", "--scale", "8", "--every", "0",
                  "--after", "2", "--alt", "--mouse", "5,6", "--lockstep", "--point", "7,8@1.5"});
  auto h = build_headless_options(a, {900, 700}, true);
  EXPECT_EQ(h.path, std::filesystem::path("out/x.png"));
  ASSERT_EQ(h.clicks.size(), 3u);
  EXPECT_EQ(h.clicks[0].x, 2.0f);
  EXPECT_FALSE(h.clicks[0].right);
  EXPECT_EQ(h.clicks[2].x, 1.0f);
  EXPECT_TRUE(h.clicks[2].right);
  ASSERT_EQ(h.lines.size(), 3u);
  EXPECT_EQ(h.lines[0].text, "hi");
  EXPECT_EQ(h.lines[1].whisper_to, "a");
  EXPECT_EQ(h.lines[2], (args::LineAt{"12", std::nullopt, 3, true}));
  EXPECT_EQ(h.presses.size(), 1u);
  // An --every of 0 leaves the option empty. The scale is held between 1 and 4, so 8 becomes 4 and
  // the 0.5 below becomes 1.
  EXPECT_FALSE(h.every);
  EXPECT_EQ(h.scale, 4.0f);
  EXPECT_EQ(h.after, 2.0f);
  EXPECT_TRUE(h.alt);
  EXPECT_TRUE(h.bench);
  EXPECT_TRUE(h.lockstep);
  EXPECT_EQ(h.mouse, (args::WindowPoint{5, 6}));
  ASSERT_EQ(h.points.size(), 1u);
  EXPECT_EQ(std::tuple(h.points[0].x, h.points[0].y, h.points[0].time), std::tuple(7.0f, 8.0f, 1.5f));
  EXPECT_EQ(h.screen_size, (ScreenSize{900, 700}));

  EXPECT_EQ(headless_scale(parse({"--scale", "0.5"})), 1.0f);
  EXPECT_EQ(build_headless_options(parse({"--screenshot", "a.png", "--every", "0.25"}), {}, false).every, 0.25f);
}

TEST(FindDataDir, FirstCandidateWithLogoOrLowerCaseLogo) {
  TempDir tmp;
  tmp.mkdir("a");             // no Logo: skipped
  tmp.mkdir("b/logo");        // lower case counts
  tmp.mkdir("c/Logo");
  tmp.write("d/Logo", "");    // a file named Logo does not count
  // List order decides: b and c both qualify and b stands first.
  std::vector<fs::path> c{tmp / "a", tmp / "d", tmp / "b", tmp / "c"};
  EXPECT_EQ(find_data_dir(c), tmp / "b");
  std::vector<fs::path> none{tmp / "a", tmp / "d", tmp / "missing"};
  EXPECT_FALSE(find_data_dir(none));
}

TEST(DataPath, CandidatesAndChoices) {
  TempDir tmp;
  paths::Env env;
  env.working_dir = tmp.mkdir("work");
  EXPECT_EQ(data_dir_candidates(env), std::vector<fs::path>{tmp / "work/data"});
  env.executable = tmp.write("game/bin/zarn-3d", "");
  // The last candidate lies two levels above game/bin. The folder between, game/data, is not
  // tried.
  EXPECT_EQ(data_dir_candidates(env),
            (std::vector<fs::path>{tmp / "work/data", tmp / "game/bin/data", tmp / "data"}));

  auto none = choose_data_path(parse({}), env, false);
  EXPECT_EQ(none, (std::expected<fs::path, std::string>(std::unexpected(std::string(kNoDataText)))));

  tmp.mkdir("data/Logo");  // two levels above the executable's folder
  EXPECT_EQ(choose_data_path(parse({}), env, false), tmp / "data");
  tmp.mkdir("work/data/logo");
  // Both folders now qualify, and the working directory wins because it comes first among the
  // candidates.
  EXPECT_EQ(choose_data_path(parse({}), env, false), tmp / "work/data");

  // --data-dir is used without the Logo test, file or folder alike.
  tmp.write("work/pack.data", "x");
  // A relative --data-dir is resolved against the working directory, while the error below repeats
  // the text as it was typed.
  EXPECT_EQ(choose_data_path(parse({"--data-dir", "pack.data"}), env, false), tmp / "work/pack.data");
  EXPECT_EQ(choose_data_path(parse({"--data-dir", "nowhere"}), env, false).error(), "no such file or folder: nowhere");
}

TEST(DataPath, PackagedRunsUseTheirPack) {
  TempDir tmp;
  paths::Env env;
  env.working_dir = tmp.mkdir("work");
  env.executable = tmp.write("Game.app/Contents/MacOS/zarn-3d", "");
  env.xdg_config_home = (tmp / "xdg").string();
  // canonical() fails on a path that does not exist, so the executable must be written first, and
  // Resources, not yet created, is appended afterwards.
  auto resources = fs::canonical(tmp / "Game.app/Contents") / "Resources";
  EXPECT_EQ(choose_data_path(parse({}), env, true).error(), (resources / "skyloom.data").string() + " is missing");
  tmp.write("Game.app/Contents/Resources/skyloom.data", "pack");
  EXPECT_EQ(choose_data_path(parse({}), env, true), resources / "skyloom.data");
  // --data-dir never reaches a packaged run: the lenient reading drops it.
  EXPECT_EQ(choose_data_path(args::read_lenient({"--data-dir", "/elsewhere", "-s", "h:1"}), env, true),
            resources / "skyloom.data");
}

TEST(HandOver, WindowOrHeadlessByScreenshot) {
  settings::Settings s;
  s.window.fullscreen = true;
  paths::Env env;
  env.bench = true;
  auto window = plan_hand_over(parse({"-u", "a"}), s, nullptr, env, false);
  ASSERT_TRUE(std::holds_alternative<WindowStart>(window));
  auto& w = std::get<WindowStart>(window);
  EXPECT_TRUE(w.fullscreen);
  EXPECT_EQ(w.screen, (ScreenSize{1024, 768}));
  auto first = w.start(2.0f);
  EXPECT_EQ(first.scale, 2.0f);
  EXPECT_TRUE(first.fullscreen);
  EXPECT_TRUE(first.save_settings);
  EXPECT_EQ(first.username, "a");
  EXPECT_EQ(w.start(1.5f).scale, 1.5f);  // each call builds afresh

  // The same settings ask for full screen, but a headless run turns that off and does not save
  // settings.
  auto headless = plan_hand_over(parse({"--screenshot", "x.png", "--scale", "0.5"}), s, nullptr, env, false);
  ASSERT_TRUE(std::holds_alternative<HeadlessStart>(headless));
  auto& h = std::get<HeadlessStart>(headless);
  EXPECT_FALSE(h.options.fullscreen);
  EXPECT_FALSE(h.options.save_settings);
  EXPECT_EQ(h.options.scale, 1.0f);
  EXPECT_TRUE(h.headless.bench);
}

}  // namespace
}  // namespace zarn_3d::start
