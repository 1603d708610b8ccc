/*
 * Checks settings in both directions: reading TOML into Settings, where a bad value is corrected
 * or defaulted with a warning, and writing single values back into a file that people edit by
 * hand. Loading looks the file up through paths::Env, and the save functions change that same file
 * or create one if there is none. A save must leave comments, order and unknown entries alone, and
 * refuses an edit whose result would not load. The later tests call write_entries, set_value and
 * format_f32 directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_client/log.hpp>

#include <zarn_3d/core/config/settings.hpp>

#include "../temp_dir.hpp"

namespace zarn_3d::settings {
namespace {

using ::testing::HasSubstr;
using zarn_3d::testing::read_file;
using zarn_3d::testing::TempDir;
namespace log = zarn_client::log;

constexpr std::string_view kTarget = "zarn_3d::settings";

// Builds an expected value as the defaults plus one change, so a table row states only what
// differs.
Settings with(std::function<void(Settings&)> change) {
  Settings s;
  change(s);
  return s;
}

// A number outside its range moves to the nearest limit: distance 2000 becomes 1400 and view_range
// 0.5 becomes 1. NaN has no nearest limit, and 1e39 exceeds the float range and turns into inf, so
// both give the default of 1000. For the window size, blanks around the numbers, a capital X and
// the × sign are accepted like a plain x.
TEST(SettingsText, ValuesCorrectionsAndTheirWarnings) {
  struct Case {
    std::string text;
    Settings want;
    std::vector<std::string> warnings;
  };
  std::vector<Case> cases{
      {"", Settings{}, {}},
      {"[game]\nauto_attack = false\n", with([](Settings& s) { s.game.auto_attack = false; }), {}},
      {"[camera]\ndistance = 2000\n", with([](Settings& s) { s.camera.distance = 1400; }),
       {"[camera] distance 2000: 800 to 1400; 1400 is used"}},
      {"[camera]\ndistance = nan\n", Settings{}, {"[camera] distance NaN: 800 to 1400; 1000 is used"}},
      {"[camera]\ndistance = 1e39\n", Settings{}, {"[camera] distance inf: 800 to 1400; 1000 is used"}},
      {"[camera]\nview_range = 3\n", with([](Settings& s) { s.camera.view_range = 3; }), {}},
      {"[camera]\nview_range = 0.5\n", with([](Settings& s) { s.camera.view_range = 1; }),
       {"[camera] view_range 0.5: 1 to 4; 1 is used"}},
      {"[camera]\nview_range = 2.5\nfree_view = true\n", with([](Settings& s) {
         s.camera.view_range = 2.5f;
         s.camera.free_view = true;
       }),
       {}},
      {"[sound]\nvolume = 11\n", with([](Settings& s) { s.sound.volume = 10; }),
       {"[sound] volume 11: 0 to 10; 10 is used"}},
      {"[window]\nsize = \"1280x720\"\nfullscreen = true\n", with([](Settings& s) {
         s.window = {1280, 720, true};
       }),
       {}},
      {"[window]\nsize = \" 1280 X 720 \"\n", with([](Settings& s) { s.window.width = 1280, s.window.height = 720; }),
       {}},
      {"[window]\nsize = \"1280×720\"\n", with([](Settings& s) { s.window.width = 1280, s.window.height = 720; }), {}},
      {"sound = { music = false }\ngame = [false]\n", with([](Settings& s) {
         // A section may also be an inline table or an array. An array fills the fields by
         // position, so [false] sets auto_attack.
         s.sound.music = false;
         s.game.auto_attack = false;
       }),
       {}},
      {"[sound]\neffects = false\nmusic = true\nvolume = 3\nwhisper = true\n", with([](Settings& s) {
         s.sound = {false, true, 3, true};
       }),
       {}},
  };
  for (const auto& c : cases) {
    // A fresh capture for each row keeps earlier warnings out of the comparison, which is exact; a
    // row with an empty list therefore also demands silence.
    log::Capture cap;
    EXPECT_EQ(Settings::from_text(c.text, "s.toml"), c.want) << c.text;
    EXPECT_EQ(cap.messages(kTarget), c.warnings) << c.text;
  }
}

// One bad value costs only itself: the rest of the file is used and the bad
// one is named in a warning.
TEST(SettingsText, ABadValueKeepsEveryOtherSetting) {
  struct Case {
    std::string bad_line;
    std::string warning;
  };
  // A value of the wrong type or width is not clamped. 256 does not fit into 8 bits, so volume
  // falls back to its default, while 11 fits and is lowered to 10 in the test above. 5.0 is
  // refused as well, since a float is not converted to an integer.
  std::vector<Case> cases{
      {"[sound]\nvolume = 256", "s.toml: [sound] volume: invalid value: integer `256`, expected an unsigned 8-bit integer; the default is used"},
      {"[sound]\nvolume = -1", "invalid value: integer `-1`"},
      {"[sound]\nvolume = 5.0", "s.toml: [sound] volume: invalid type: floating point `5`, expected an unsigned 8-bit integer; the default is used"},
      {"[sound]\neffects = 1", "[sound] effects: invalid type: integer `1`, expected a boolean"},
      {"[sound]\nloud = true", "s.toml: [sound] unknown field `loud`, expected one of `effects`, `music`, `volume`, `whisper`; ignored"},
      {"[extra]\nx = 1", "s.toml: unknown field `extra`, expected one of `sound`, `game`, `camera`, `window`; ignored"},
      {"[window]\nsize = \"799x600\"", "s.toml: [window] size: `799x600`: expected WIDTHxHEIGHT, at least 800x600; the default is used"},
      {"[window]\nsize = [1280, 720]", "[window] size: invalid type: sequence, expected a string"},
      {"[window]\nsize = \"16385x600\"", "`16385x600`: expected WIDTHxHEIGHT, at most 16384x16384"},
  };
  // This follows each bad line. free_view is false by default, so finding it true proves that
  // reading went on past the bad value.
  const std::string rest = "\n[game]\nauto_attack = false\n[camera]\nfree_view = true\n";
  for (const auto& c : cases) {
    log::Capture cap;
    auto s = Settings::from_text(c.bad_line + rest, "s.toml");
    EXPECT_FALSE(s.game.auto_attack) << c.bad_line;
    EXPECT_TRUE(s.camera.free_view) << c.bad_line;
    EXPECT_EQ(s.sound, SoundSettings{}) << c.bad_line;
    EXPECT_EQ(s.window, WindowSettings{}) << c.bad_line;
    auto got = cap.messages(kTarget);
    // One bad value gives exactly one warning; a second would mean that it also disturbed
    // something else.
    ASSERT_EQ(got.size(), 1u) << c.bad_line;
    EXPECT_THAT(got[0], HasSubstr(c.warning));
  }
}

TEST(SettingsText, SyntaxErrorsAndNonTablesGiveDefaults) {
  log::Capture cap;
  // The unclosed header makes the text invalid TOML, so nothing is salvaged, not even the volume
  // on the next line.
  EXPECT_EQ(Settings::from_text("[sound\nvolume = 3", "s.toml"), Settings{});
  auto w = cap.messages(kTarget);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_TRUE(w[0].starts_with("s.toml: ") && w[0].ends_with("; default settings")) << w[0];
  // Without this, at(0) below would still find the syntax warning from the first text.
  cap.clear();
  // `sound = 5` is valid TOML of the wrong type, so it costs only the sound section and game is
  // still read.
  EXPECT_EQ(Settings::from_text("sound = 5\n[game]\nauto_attack = false\n", "s.toml").game.auto_attack, false);
  EXPECT_THAT(cap.messages(kTarget).at(0), HasSubstr("[sound] invalid type: integer `5`, expected SoundSettings"));
}

TEST(ParseSize, FormsAndErrors) {
  using R = std::expected<std::pair<std::uint32_t, std::uint32_t>, std::string>;
  // 800x600 and 16384x16384 are both allowed, so the limits are inclusive.
  EXPECT_EQ(parse_size("800x600"), (R{std::pair{800u, 600u}}));
  // Either number may carry a plus sign, while a minus sign is refused below.
  EXPECT_EQ(parse_size("+1024x+768"), (R{std::pair{1024u, 768u}}));
  EXPECT_EQ(parse_size("16384x16384"), (R{std::pair{16384u, 16384u}}));
  // 99999999999 does not fit into 32 bits and gets the same message as malformed text. A number
  // that fits but exceeds the limit, such as 16385, gets the `at most` message instead.
  for (std::string bad : {"799x600", "1280*720", "1280x", "x720", "1280x720x2", "-1280x720", "99999999999x600"}) {
    EXPECT_EQ(parse_size(bad), R(std::unexpected("`" + bad + "`: expected WIDTHxHEIGHT, at least 800x600"))) << bad;
  }
}

TEST(FindSettings, WorkingFolderFirstThenBesideTheExecutable) {
  TempDir tmp;
  paths::Env env;
  env.executable = tmp.write("bin/zarn-3d", "");
  env.working_dir = tmp.mkdir("work");
  EXPECT_FALSE(find_settings_file(env));
  // With no file found, this is the folder where a new one would be made.
  EXPECT_EQ(settings_dir(env), tmp / "work");

  tmp.write("bin/settings.toml", "[game]\nauto_attack = false\n");
  EXPECT_EQ(find_settings_file(env), tmp / "bin/settings.toml");
  EXPECT_EQ(settings_dir(env), tmp / "bin");

  // Now both folders hold a file, and the one in the working folder wins even though it is empty.
  tmp.write("work/settings.toml", "");
  EXPECT_EQ(find_settings_file(env), tmp / "work/settings.toml");

  fs::remove(tmp / "work/settings.toml");
  tmp.mkdir("work/settings.toml");  // a folder is no settings file
  EXPECT_EQ(find_settings_file(env), tmp / "bin/settings.toml");
}

TEST(FindSettings, APackagedRunLooksOnlyInItsConfigFolder) {
  TempDir tmp;
  paths::Env env;
  env.executable = tmp.write("packed/zarn-3d", "");
  tmp.write("packed/skyloom.data", "pack");
  env.xdg_config_home = (tmp / "xdg").string();
  env.working_dir = tmp.mkdir("work");
  // An unpackaged run would pick this file; a packaged one has to pass it over.
  tmp.write("work/settings.toml", "");
  EXPECT_FALSE(find_settings_file(env));
  // The folder is known before any settings file exists in it, so a first save has somewhere to
  // go.
  EXPECT_EQ(settings_dir(env), tmp / "xdg/Skyloom");
  tmp.write("xdg/Skyloom/settings.toml", "");
  EXPECT_EQ(find_settings_file(env), tmp / "xdg/Skyloom/settings.toml");
}

TEST(LoadSettings, MissingAndFoundFilesAreLogged) {
  TempDir tmp;
  paths::Env env;
  env.working_dir = tmp.path();
  log::Capture cap;
  EXPECT_EQ(Settings::load(env), Settings{});
  // A missing file is normal and is logged at info level, not as a warning.
  EXPECT_TRUE(cap.contains(log::Level::info, kTarget, "no settings.toml: default settings"));

  auto file = tmp.write("settings.toml", "[sound]\nvolume = 2\n");
  cap.clear();
  EXPECT_EQ(Settings::load(env).sound.volume, 2);
  EXPECT_TRUE(cap.contains(log::Level::info, kTarget, "settings from " + file.string()));
}

// Holds what a plain parse and rewrite could lose: comments, odd spacing, an unknown key, a
// section the program does not know and an array spread over two lines.
constexpr std::string_view kHandWritten =
    "# my settings\n"
    "[sound]   # the sound\n"
    "volume = 3   # quiet\n"
    "extra = \"kept\"\n"
    "\n"
    "[camera]\n"
    "distance = 900.0 # near\n"
    "# trailing comment\n"
    "\n"
    "[other]\n"
    "x = [1,\n"
    "  2]\n";

TEST(WriteSettings, SoundWriterKeepsEverythingElseByteForByte) {
  TempDir tmp;
  paths::Env env;
  env.working_dir = tmp.path();
  auto file = tmp.write("settings.toml", kHandWritten);
  // volume exists, so its value is replaced in place and keeps its comment. The other three keys
  // are missing and go behind `extra`, the last entry of [sound], ahead of the blank line that
  // closes the section.
  auto written = save_sound_settings(env, /*effects=*/false, /*music=*/true, /*volume=*/7, /*whisper=*/true);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(*written, file);
  EXPECT_EQ(read_file(file),
            "# my settings\n"
            "[sound]   # the sound\n"
            "volume = 7   # quiet\n"
            "extra = \"kept\"\n"
            "music = true\n"
            "effects = false\n"
            "whisper = true\n"
            "\n"
            "[camera]\n"
            "distance = 900.0 # near\n"
            "# trailing comment\n"
            "\n"
            "[other]\n"
            "x = [1,\n"
            "  2]\n");
  // The new text is first written to this sibling, which then takes the place of the real file, so
  // none may be left over.
  EXPECT_FALSE(fs::exists(tmp / "settings.toml.new"));
}

TEST(WriteSettings, ViewWriterAppendsMissingSectionsAndReadsBack) {
  TempDir tmp;
  paths::Env env;
  env.working_dir = tmp.path();
  auto file = tmp.write("settings.toml", kHandWritten);
  ASSERT_TRUE(save_view_settings(env, 1024, 768, 1000, 2, false, false));
  auto text = read_file(file);
  // New keys follow the last entry of [camera] and stay above the trailing comment. Whole numbers
  // are saved with .0, as in 1000.0, which keeps them floats in TOML.
  EXPECT_THAT(text, HasSubstr("[camera]\ndistance = 1000.0 # near\nfree_view = false\nview_range = 2.0\n# trailing comment\n"));
  // A missing section is added at the very end behind a blank line, leaving the two-line array
  // above it intact.
  EXPECT_TRUE(text.ends_with("  2]\n\n[window]\nsize = \"1024x768\"\nfullscreen = false\n")) << text;
  log::Capture cap;
  auto back = Settings::from_text(text, "s");
  // The saved values equal the defaults, so reading them back must give an unchanged
  // CameraSettings.
  EXPECT_EQ(back.camera, CameraSettings{});
  EXPECT_EQ(back.window, WindowSettings{});
  EXPECT_EQ(back.sound.volume, 3);

  // The save succeeds even with a distance of 0.1, far below the 800 that reading enforces.
  ASSERT_TRUE(save_view_settings(env, 1600, 1200, 0.1f, 3.5f, true, true));
  back = Settings::from_text(read_file(file), "s");
  EXPECT_EQ(back.window, (WindowSettings{1600, 1200, true}));
  EXPECT_EQ(back.camera.view_range, 3.5f);
}

TEST(WriteSettings, NoFileCreatesOneInTheWorkingFolder) {
  TempDir tmp;
  paths::Env env;
  env.working_dir = tmp.path();
  auto written = save_game_settings(env, false);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(*written, tmp / "settings.toml");
  // Only the section being saved is written; the other defaults are not spelled out in the new
  // file.
  EXPECT_EQ(read_file(tmp / "settings.toml"), "[game]\nauto_attack = false\n");
}

TEST(WriteSettings, InlineTablesTakeNewKeysInside) {
  TempDir tmp;
  paths::Env env;
  env.working_dir = tmp.path();
  // Here a new key has to go inside the braces, because TOML does not allow an inline table to be
  // extended from outside. The empty table checks that the first key gets no comma in front.
  auto file = tmp.write("settings.toml", "sound = { volume = 3 } # inline\ngame = {}\n");
  ASSERT_TRUE(save_sound_settings(env, true, false, 4, false));
  ASSERT_TRUE(save_game_settings(env, false));
  EXPECT_EQ(read_file(file),
            "sound = { volume = 4, music = false, effects = true, whisper = false } # inline\n"
            "game = { auto_attack = false }\n");
}

// A write that cannot be done cleanly leaves the file as it was and says
// why; nothing is reported written that would not load.
TEST(WriteSettings, RefusedWritesLeaveTheFileUntouched) {
  struct Case {
    std::string text;
    std::string error;
  };
  // `sound.volume = 3` is valid by itself, but the edited text would not load. That shows only
  // when the result is read back, which must happen before the file is touched. In the last row
  // `music` is already a table, so a boolean cannot replace it.
  std::vector<Case> cases{
      {"[sound\nvolume = 3\n", ""},
      {"sound = 5\n", "`sound` is not a table"},
      {"sound.volume = 3\n", "would not read back"},
      {"[sound]\n[sound.music]\nx = 1\n", "`music` in `sound` is a table of its own"},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    paths::Env env;
    env.working_dir = tmp.path();
    auto file = tmp.write("settings.toml", c.text);
    auto r = save_sound_settings(env, true, true, 5, false);
    ASSERT_FALSE(r) << c.text;
    EXPECT_THAT(r.error(), HasSubstr(c.error));
    // Comparing the whole text also catches an edit that was applied in part before the refusal.
    EXPECT_EQ(read_file(file), c.text);
    EXPECT_FALSE(fs::exists(tmp / "settings.toml.new"));
  }
}

TEST(WriteSettings, AFailedRenameIsReported) {
  TempDir tmp;
  // The target is a folder: the sibling is written but cannot replace it.
  auto target = tmp.mkdir("settings.toml");
  auto r = write_entries(tmp / "dir/settings.toml", {{"game", "auto_attack", true}});
  EXPECT_FALSE(r);  // the folder of the target does not exist
  r = write_entries(target, {{"game", "auto_attack", true}});
  EXPECT_FALSE(r);
}

TEST(SetValue, KeepsTheCommentBehindAReplacedValueAndQuotesOddKeys) {
  auto doc = Document::parse("[s]\nk = \"old, long\"   # why\n");
  ASSERT_TRUE(doc);
  // The old string contains a comma, which must not be taken for the end of the value. The new one
  // contains a quote, which has to be escaped, and the three spaces before the comment stay.
  ASSERT_TRUE(set_value(*doc, "s", "k", std::string("汉字\"")));
  // A TOML key with a space is valid only in quotes, so the writer has to add them.
  ASSERT_TRUE(set_value(*doc, "s", "odd key", std::int64_t{1}));
  // The exponent already marks 1e+20 as a float, so no .0 is added.
  ASSERT_TRUE(set_value(*doc, "s", "f", 1e20));
  EXPECT_EQ(doc->text(), "[s]\nk = \"汉字\\\"\"   # why\n\"odd key\" = 1\nf = 1e+20\n");
}

TEST(SetValue, FollowsTheFilesLineEndsAndAMissingLastNewline) {
  // The added line must end in CRLF like the others, or the file would have mixed line ends.
  auto crlf = Document::parse("[sound]\r\nvolume = 3\r\n\r\n[game]\r\n");
  ASSERT_TRUE(crlf);
  ASSERT_TRUE(set_value(*crlf, "sound", "music", true));
  EXPECT_EQ(crlf->text(), "[sound]\r\nvolume = 3\r\nmusic = true\r\n\r\n[game]\r\n");

  // The last line has no newline, so one has to be added first; otherwise the new key would run on
  // as `volume = 3music = true`.
  auto open_end = Document::parse("[sound]\nvolume = 3");
  ASSERT_TRUE(open_end);
  ASSERT_TRUE(set_value(*open_end, "sound", "music", true));
  // A new section after the key just added still gets its separating blank line.
  ASSERT_TRUE(set_value(*open_end, "game", "auto_attack", false));
  EXPECT_EQ(open_end->text(), "[sound]\nvolume = 3\nmusic = true\n\n[game]\nauto_attack = false\n");
}

TEST(FormatF32, ShortestFormWithoutFractionWhenWhole) {
  // This form is used in the warning texts and drops the fraction of a whole number, unlike saved
  // floats, which keep .0.
  EXPECT_EQ(format_f32(800), "800");
  EXPECT_EQ(format_f32(0.5f), "0.5");
  // Widened to double, 0.1f would print as 0.10000000149011612; the short form is the one that
  // still identifies the float.
  EXPECT_EQ(format_f32(0.1f), "0.1");
  // The spelling matters, as the warning for a NaN distance is compared word for word above.
  EXPECT_EQ(format_f32(std::nanf("")), "NaN");
  EXPECT_EQ(format_f32(-INFINITY), "-inf");
}

}  // namespace
}  // namespace zarn_3d::settings
