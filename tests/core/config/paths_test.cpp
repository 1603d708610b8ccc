/*
 * Checks how the executable's location decides whether a run counts as packaged, and where its
 * data and settings folders then are. Two layouts qualify: an exact Name.app/Contents/MacOS chain,
 * and a regular data pack file beside the executable. Everything is passed in through Env, so each
 * test builds its own tree in a TempDir instead of changing the process environment. Without a
 * package, packaged_file and config_dir give nothing either.
 */
#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/core/config/paths.hpp>

#include "../temp_dir.hpp"

namespace zarn_3d::paths {
namespace {

using zarn_3d::testing::TempDir;

Env env_for(const fs::path& exe) {
  Env env;
  env.executable = exe;
  return env;
}

TEST(PackageDir, BundleIsJudgedByExactFolderNames) {
  TempDir tmp;
  auto exe = tmp.write("Game.app/Contents/MacOS/zarn-3d", "");
  auto pkg = package_dir(env_for(exe));
  ASSERT_TRUE(pkg);
  EXPECT_EQ(pkg->kind, PackageDir::Kind::Bundle);
  // The result has its links resolved, so the expected path needs fs::canonical too in case the
  // temporary folder itself lies behind a link.
  EXPECT_EQ(pkg->dir, fs::canonical(tmp / "Game.app/Contents"));
  EXPECT_EQ(packaged_file(env_for(exe), kDataPack), fs::canonical(tmp / "Game.app/Contents") / "Resources/skyloom.data");

  // Each path misses the layout in a single folder name, by case or by a suffix.
  for (auto near_miss : {"Game.APP/Contents/MacOS/zarn-3d", "Game.app.bak/Contents/MacOS/zarn-3d",
                         "Game.app/contents/MacOS/zarn-3d", "Game.app/Contents/macos/zarn-3d"}) {
    auto other = tmp.write(near_miss, "");
    EXPECT_FALSE(package_dir(env_for(other))) << near_miss;
    EXPECT_FALSE(is_packaged(env_for(other))) << near_miss;
  }
}

TEST(PackageDir, ALinkIsJudgedByItsTarget) {
  TempDir tmp;
  auto exe = tmp.write("Game.app/Contents/MacOS/zarn-3d", "");
  tmp.mkdir("bin");
  // Nothing in the link's own folder hints at a bundle, so the result can only come from following
  // the link.
  fs::create_symlink(exe, tmp / "bin/zarn-3d");
  auto pkg = package_dir(env_for(tmp / "bin/zarn-3d"));
  ASSERT_TRUE(pkg);
  EXPECT_EQ(pkg->kind, PackageDir::Kind::Bundle);
}

TEST(PackageDir, PackedNeedsARegularDataPackBeside) {
  TempDir tmp;
  auto exe = tmp.write("game/zarn-3d", "");
  tmp.mkdir("game/skyloom.data");
  EXPECT_FALSE(is_packaged(env_for(exe)));  // a folder of that name does not count

  auto exe2 = tmp.write("packed/zarn-3d", "");
  tmp.write("packed/skyloom.data", "pack");
  auto pkg = package_dir(env_for(exe2));
  ASSERT_TRUE(pkg);
  EXPECT_EQ(pkg->kind, PackageDir::Kind::Packed);
  // Here the pack lies directly beside the executable, whereas a bundle keeps it under Resources.
  EXPECT_EQ(packaged_file(env_for(exe2), kDataPack), fs::canonical(tmp / "packed") / "skyloom.data");
}

TEST(PackageDir, UnpackagedOrUnknownExecutableGivesNothing) {
  TempDir tmp;
  auto exe = tmp.write("build/zarn-3d", "");
  // Env{} stands for a run whose executable path is unknown.
  for (const auto& env : {env_for(exe), Env{}}) {
    EXPECT_FALSE(package_dir(env));
    EXPECT_FALSE(is_packaged(env));
    EXPECT_FALSE(packaged_file(env, kDataPack));
    EXPECT_FALSE(config_dir(env));
  }
}

#if !defined(__APPLE__)
TEST(ConfigDir, PackagedRunsFollowXdgAndCreateTheFolder) {
  TempDir tmp;
  auto exe = tmp.write("packed/zarn-3d", "");
  tmp.write("packed/skyloom.data", "pack");
  auto env = env_for(exe);

  env.home = (tmp / "home").string();
  EXPECT_EQ(config_dir(env), tmp / "home/.config/Skyloom");
  EXPECT_TRUE(fs::is_directory(tmp / "home/.config/Skyloom"));

  env.xdg_config_home = (tmp / "xdg").string();
  // An absolute XDG path takes precedence over the home folder, which is still set at this point.
  EXPECT_EQ(config_dir(env), tmp / "xdg/Skyloom");
  EXPECT_TRUE(fs::is_directory(tmp / "xdg/Skyloom"));

  env.xdg_config_home = "relative/xdg";  // not absolute: ignored
  EXPECT_EQ(config_dir(env), tmp / "home/.config/Skyloom");

  env.xdg_config_home.reset();
  env.home.reset();
  EXPECT_FALSE(config_dir(env));
}

TEST(ConfigDir, AFolderThatCannotBeMadeIsLoggedAndStillGiven) {
  TempDir tmp;
  auto exe = tmp.write("Game.app/Contents/MacOS/zarn-3d", "");
  auto env = env_for(exe);
  // With a regular file in the place of the home folder, nothing can be created below it.
  tmp.write("blocked", "a file where a folder should be");
  env.home = (tmp / "blocked").string();
  zarn_client::log::Capture cap;
  EXPECT_EQ(config_dir(env), tmp / "blocked/.config/Skyloom");
  auto warnings = cap.messages("zarn_3d::paths");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with((tmp / "blocked/.config/Skyloom").string() + ": ")) << warnings[0];
}
#endif

}  // namespace
}  // namespace zarn_3d::paths
