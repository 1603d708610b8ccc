// The demo's golden check as the CI step runs it: a real process over PNG
// files, with the pixel tests' tolerance.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <kit/png.hpp>
#include <kit/process.hpp>
#include <support/game_data_writers.hpp>

namespace zarn_3d {
namespace {

namespace fs = std::filesystem;
using test::Picture;

// Sets all four channels to v, alpha included, which is why the expected messages below show 100
// four times.
Picture grey(std::uint32_t w, std::uint32_t h, std::uint8_t v) {
  return Picture{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, v)};
}

struct Run {
  int code;
  std::string output;
};

// Runs the check program in its own process and returns its exit code with its output. The
// arguments are the golden folder, the picture folder and then the names of the pictures to
// compare.
Run check(const fs::path& goldens, const fs::path& pictures, std::vector<std::string> names, bool update = false) {
  // The test's own setting (a run that rewrites the goldens) must not leak in.
  std::vector<std::string> argv{"/usr/bin/env", "-u", "ZARN_UPDATE_GOLDENS"};
  // env reads its options first, then assignments, then the command, so this has to stand between
  // the -u option and the program's path.
  if (update) argv.push_back("ZARN_UPDATE_GOLDENS=1");
  argv.insert(argv.end(), {ZARN_DEMO_CHECK, goldens.string(), pictures.string()});
  argv.insert(argv.end(), names.begin(), names.end());
  test::Process p(argv);
  const int code = p.wait_exit();
  p.wait_for([](std::string_view) { return false; });  // to the end of its output
  return {code, p.output()};
}

// Keeps goldens and pictures in separate subfolders of one temporary folder, so each test starts
// with neither.
class DemoCheck : public testing::Test {
 protected:
  fs::path goldens() const { return dir.path() / "golden"; }
  fs::path pictures() const { return dir.path() / "shots"; }
  support::game_data::TempFolder dir;
};

TEST_F(DemoCheck, PassesWithinTheToleranceAndFailsBeyondIt) {
  struct Case {
    const char* name;
    Picture golden, picture;
    int code;
    const char* says;
  };
  auto off_by = [](int d) {
    auto p = grey(8, 8, 100);
    // Changes one channel of one pixel: pixel 9 in a picture 8 wide is (1, 1), and the + 1 picks
    // green. With d = 3 the pixel reads (100, 103, 100, 100), as the failure message expects.
    p.rgba[4 * 9 + 1] = static_cast<std::uint8_t>(100 + d);
    return p;
  };
  const Case cases[] = {
      {"same", grey(8, 8, 100), grey(8, 8, 100), 0, "demo-check: same.png matches its golden"},
      {"two off", grey(8, 8, 100), off_by(2), 0, "demo-check: two off.png matches its golden"},
      {"three off", grey(8, 8, 100), off_by(3), 1, "demo-check: three off.png: 1 pixels differ, first (100, 103, 100, 100) at (1, 1), golden (100, 100, 100, 100)"},
      {"resized", grey(8, 8, 100), grey(8, 4, 100), 1, "demo-check: resized.png: golden is 8 x 8, actual 8 x 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(c.name) + ".png";
    // A golden without a picture fails the run, so goldens of earlier cases must not stay behind
    // to affect this one.
    fs::remove_all(goldens());
    ASSERT_TRUE(test::write_png(goldens() / file, c.golden));
    ASSERT_TRUE(test::write_png(pictures() / file, c.picture));
    const auto run = check(goldens(), pictures(), {file});
    EXPECT_EQ(run.code, c.code) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(DemoCheck, APictureWithoutGoldenAndAGoldenWithoutPictureFail) {
  ASSERT_TRUE(test::write_png(pictures() / "new.png", grey(4, 4, 9)));
  auto run = check(goldens(), pictures(), {"new.png"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("no golden"), std::string::npos) << run.output;

  ASSERT_TRUE(test::write_png(goldens() / "old.png", grey(4, 4, 9)));
  // new.png now matches its golden, so old.png is the only reason left for the run to fail.
  ASSERT_TRUE(test::write_png(goldens() / "new.png", grey(4, 4, 9)));
  run = check(goldens(), pictures(), {"new.png"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("the golden old.png has no picture"), std::string::npos) << run.output;

  run = check(goldens(), pictures(), {"new.png", "gone.png"});
  // old.png is still among the goldens and would give code 1 by itself; the message below is what
  // proves that gone.png was noticed.
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("gone.png: no picture"), std::string::npos) << run.output;
}

TEST_F(DemoCheck, UpdatingMakesThePicturesTheGoldens) {
  ASSERT_TRUE(test::write_png(pictures() / "a.png", grey(4, 4, 50)));
  // The golden starts at 200 against the picture's 50, far beyond the tolerance, so a plain run
  // could not pass and the golden must really be replaced.
  ASSERT_TRUE(test::write_png(goldens() / "a.png", grey(4, 4, 200)));
  EXPECT_EQ(check(goldens(), pictures(), {"a.png"}, true).code, 0);
  const auto golden = test::read_png(goldens() / "a.png");
  ASSERT_TRUE(golden);
  EXPECT_EQ(golden->rgba, grey(4, 4, 50).rgba);
  // A second run without the update flag shows that the rewritten golden passes the normal
  // comparison.
  EXPECT_EQ(check(goldens(), pictures(), {"a.png"}).code, 0);
}

}  // namespace
}  // namespace zarn_3d
