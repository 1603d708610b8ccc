/*
 * Follows the remembered choices, a names flag and one skill number per server and character,
 * through loading, changing, saving and lookup. Servers are held under a digest of their address,
 * in memory and on disk, so a lookup must hash the address first. Setters save at once when a
 * value really changes, and loading drops what it cannot use and reports it in the log. Tests with
 * files work in a TempDir, and a log::Capture has to exist before the call whose messages it
 * should hold.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/core/config/kept.hpp>

#include "../temp_dir.hpp"

namespace zarn_3d::kept {
namespace {

using ::testing::HasSubstr;
using zarn_3d::testing::read_file;
using zarn_3d::testing::TempDir;
namespace log = zarn_client::log;

// Messages are asked for by this log target, so output from other modules does not disturb the
// counts.
constexpr std::string_view kTarget = "zarn_3d::kept";

TEST(KeptStateKey, IsFnv1a64InSixteenHexDigits) {
  // These digests are the keys of saved files, so a changed hash would leave entries from earlier
  // runs unreachable.
  EXPECT_EQ(kept_state_key(""), "cbf29ce484222325");
  EXPECT_EQ(kept_state_key("127.0.0.1:55901"), "55d400227b1d2b5e");
  EXPECT_EQ(kept_state_key("a"), "af63dc4c8601ec8c");
  EXPECT_TRUE(is_digest("55d400227b1d2b5e"));
  // A digest is exactly sixteen lowercase hex digits. Capitals fail, fifteen digits fail, and the
  // address below is padded with an x to sixteen characters so that it fails on its characters and
  // not on its length.
  EXPECT_FALSE(is_digest("55D400227B1D2B5E"));
  EXPECT_FALSE(is_digest("55d400227b1d2b5"));
  EXPECT_FALSE(is_digest("127.0.0.1:55901x"));
}

TEST(KeptState, RendersAndReadsBack) {
  State s;
  s.show_names = true;
  // 255 is the largest number the 8-bit value can hold, and a name with a space has to be quoted
  // to be a TOML key.
  s.skill_in_hand[kept_state_key("skyloom")] = {{"Hero", 4}, {"勇者 one", 255}};
  // A server without characters must survive the round trip as well, or the comparison of whole
  // states fails.
  s.skill_in_hand[kept_state_key("x")] = {};
  auto text = render_state(s);
  std::string error;
  auto back = parse_state(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->state, s);
  EXPECT_TRUE(back->problems.empty());
  EXPECT_THAT(text, HasSubstr("\"勇者 one\" = 255\n"));
}

TEST(KeptState, MissingFileStartsEmptyAndSilent) {
  TempDir tmp;
  log::Capture cap;
  // A missing file is treated as an ordinary first run: nothing is logged, and loading alone does
  // not create it.
  auto store = load_kept_state_from(tmp / "client-state.toml");
  EXPECT_EQ(store.path, tmp / "client-state.toml");
  EXPECT_EQ(store.state, State{});
  EXPECT_TRUE(cap.messages(kTarget).empty());
  EXPECT_FALSE(fs::exists(tmp / "client-state.toml"));
}

TEST(KeptState, OldAddressKeysBecomeDigestsOnLoad) {
  TempDir tmp;
  auto digest = kept_state_key("127.0.0.1:55901");
  // The first server appears twice, under its address with Hero 3 and under its digest with Hero
  // 7, so loading has to merge the two tables.
  auto file = tmp.write("client-state.toml",
                        "show_names = true\n"
                        "[skill_in_hand.\"127.0.0.1:55901\"]\nHero = 3\nOther = 9\n"
                        "[skill_in_hand." + digest + "]\nHero = 7\n"
                        "[skill_in_hand.55D400227B1D2B5E]\nUpper = 1\n"
                        "[skill_in_hand.\"empty:1\"]\n");
  log::Capture cap;
  auto store = load_kept_state_from(file);
  EXPECT_TRUE(store.state.show_names);
  // Where both tables name a character, the digest table wins, so Hero is 7. Other stands only
  // under the address and is carried over as 9.
  EXPECT_EQ(store.state.skill_in_hand.at(digest), (std::map<std::string, std::uint8_t>{{"Hero", 7}, {"Other", 9}}));
  // Capitals make this key fail is_digest, so it is taken for an address and hashed like one.
  EXPECT_EQ(store.state.skill_in_hand.at(kept_state_key("55D400227B1D2B5E")).at("Upper"), 1);
  EXPECT_TRUE(store.state.skill_in_hand.at(kept_state_key("empty:1")).empty());
  // Four tables become three, because the address and its digest fall together.
  EXPECT_EQ(store.state.skill_in_hand.size(), 3u);
  EXPECT_EQ(cap.count(kTarget, "server addresses in client-state.toml made digests"), 1u);
  EXPECT_TRUE(cap.contains(log::Level::info, kTarget, "kept state from " + file.string()));
  // Saved at once, in digest form.
  EXPECT_EQ(load_kept_state_from(file).state, store.state);
  // Loading again would convert a leftover address once more and hide it, so the text on disk is
  // checked directly.
  EXPECT_THAT(read_file(file), ::testing::Not(HasSubstr("127.0.0.1")));
}

// One unusable entry is dropped by itself; what else the file holds stays.
TEST(KeptState, ABadEntryCostsOnlyItself) {
  TempDir tmp;
  auto a = kept_state_key("a:1");
  auto b = kept_state_key("b:2");
  auto file = tmp.write("client-state.toml",
                        "show_names = \"yes\"\nfuture = 1\n"
                        "[skill_in_hand." + a + "]\nGood = 5\nTooBig = 300\nNegative = -1\n"
                        "[skill_in_hand]\n" + b + " = 4\n");
  log::Capture cap;
  auto store = load_kept_state_from(file);
  EXPECT_FALSE(store.state.show_names);
  EXPECT_EQ(store.state.skill_in_hand.at(a), (std::map<std::string, std::uint8_t>{{"Good", 5}}));
  // This key holds a number where a table of characters is expected, so no entry is made for it,
  // not even an empty one.
  EXPECT_FALSE(store.state.skill_in_hand.contains(b));
  auto warnings = cap.messages(kTarget);
  EXPECT_EQ(warnings.size(), 5u);  // four problems and the INFO line
  EXPECT_TRUE(cap.contains(log::Level::warn, kTarget,
                           file.string() + ": the skill of TooBig on " + a +
                               " is the integer 300, not a number from 0 to 255; dropped"));

  // The save rewrites the file from the loaded state, so Good has to come through both the faulty
  // load and the rewrite.
  set_show_names(store, true);
  auto again = load_kept_state_from(file).state;
  EXPECT_EQ(again.skill_in_hand.at(a).at("Good"), 5);
  EXPECT_TRUE(again.show_names);
}

TEST(KeptState, ASyntaxErrorStartsAfresh) {
  TempDir tmp;
  // TOML forbids defining a key twice, so the whole file is given up and neither value of
  // show_names is used.
  auto file = tmp.write("client-state.toml", "show_names = true\nshow_names = false\n");
  log::Capture cap;
  auto store = load_kept_state_from(file);
  EXPECT_EQ(store.state, State{});
  auto w = cap.messages(kTarget);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_TRUE(w[0].starts_with(file.string() + ": ") && w[0].ends_with("; started afresh")) << w[0];
}

TEST(KeptState, UnchangedValuesWriteNothing) {
  TempDir tmp;
  auto file = tmp / "client-state.toml";
  KeptStates store{file, {}, false};
  // The flag is already false in a default State, so this call changes nothing and no file may
  // appear.
  set_show_names(store, false);
  EXPECT_FALSE(fs::exists(file));

  set_skill_in_hand(store, "127.0.0.1:55901", "Hero", 4);
  ASSERT_TRUE(fs::exists(file));
  // Deleting the file makes a needless save visible: setting 4 again must not bring it back, while
  // the change to 5 must.
  fs::remove(file);
  set_skill_in_hand(store, "127.0.0.1:55901", "Hero", 4);
  EXPECT_FALSE(fs::exists(file));
  set_skill_in_hand(store, "127.0.0.1:55901", "Hero", 5);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(tmp / "client-state.toml.new"));
}

TEST(KeptState, ServersStayApartByDigest) {
  KeptStates store;  // no path: nothing is read or written
  set_skill_in_hand(store, "127.0.0.1:55901", "Hero", 4);
  set_skill_in_hand(store, "skyloom", "Hero", 9);
  EXPECT_EQ(state_for(store, "127.0.0.1:55901", "Hero"), (Remembered{true, 4}));
  EXPECT_EQ(state_for(store, "skyloom", "Hero"), (Remembered{true, 9}));
  // An unknown character on a known server and a wholly unknown server both give a default
  // Remembered.
  EXPECT_EQ(state_for(store, "skyloom", "Other"), Remembered{});
  EXPECT_EQ(state_for(store, "pserver 1", "Hero"), Remembered{});
  EXPECT_TRUE(store.state.skill_in_hand.contains(kept_state_key("skyloom")));
}

TEST(KeptState, AFailedSaveWarnsOnceUntilOneSucceeds) {
  TempDir tmp;
  // The parent folder does not exist and saving does not create it, so both changes below fail to
  // reach the disk.
  KeptStates store{tmp / "missing/client-state.toml", {}, false};
  log::Capture cap;
  set_show_names(store, true);
  set_show_names(store, false);
  auto w = cap.messages(kTarget);
  // Two failed saves give one warning, because write_warned silences the second.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_TRUE(w[0].starts_with((tmp / "missing/client-state.toml").string() + " not written: ")) << w[0];
  EXPECT_TRUE(store.write_warned);

  tmp.mkdir("missing");
  set_show_names(store, true);
  // A successful save clears the flag, so a later failure would be reported again.
  EXPECT_FALSE(store.write_warned);
  EXPECT_TRUE(load_kept_state_from(tmp / "missing/client-state.toml").state.show_names);
}

TEST(KeptState, LivesInTheSettingsFolder) {
  TempDir tmp;
  paths::Env env;
  env.executable = tmp.write("bin/zarn-3d", "");
  env.working_dir = tmp.mkdir("work");
  EXPECT_EQ(load_kept_state(env).path, tmp / "work/client-state.toml");
  // The state file goes where the settings file is. An empty settings.toml beside the executable
  // is enough to move the path from work to bin.
  tmp.write("bin/settings.toml", "");
  EXPECT_EQ(load_kept_state(env).path, tmp / "bin/client-state.toml");
}

}  // namespace
}  // namespace zarn_3d::kept
