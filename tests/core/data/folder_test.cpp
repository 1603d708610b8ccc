/*
 * Checks how game paths are matched to real files below a folder. Each test writes a small tree
 * into a temporary directory, opens a FolderSource on it and asks by game path, with either slash,
 * any case and an optional Data prefix. Directories are listed on first use and the listing is
 * kept, so files must be written before their folder is first asked about.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/folder.hpp>

#include "temp_dir.hpp"

namespace zarn_3d::data {
namespace {

using testing::bytes_of;
using testing::TempDir;

TEST(FolderSource, FindsMixedCaseTreesByGamePath) {
  TempDir dir;
  dir.write("Local/Text.bmd", "text");
  dir.write("Interface/menu01.OZJ", "menu");
  dir.write("player/Skin.ozt", "skin");
  FolderSource folder(dir.path());

  EXPECT_EQ(folder.read("Local\\Text.bmd"), bytes_of("text"));
  EXPECT_EQ(folder.read("Data\\Local\\TEXT.BMD"), bytes_of("text"));
  // The .jpg in a game path finds a .OZJ file, and .tga finds .ozt in the next lookup but one.
  EXPECT_EQ(folder.read("Interface\\Menu01.jpg"), bytes_of("menu"));
  EXPECT_EQ(folder.read("Data/Player/skin.tga"), bytes_of("skin"));
  EXPECT_TRUE(folder.exists("local\\text.bmd"));
  EXPECT_EQ(resolve_in_folder(folder, "local/text.bmd"), dir.path() / "Local" / "Text.bmd");
}

TEST(FolderSource, MissingFilesGiveTheGamePathInTheError) {
  TempDir dir;
  dir.write("Local/Text.bmd", "text");
  FolderSource folder(dir.path());
  // The error repeats the path as the caller wrote it, with its case and backslashes, not the
  // normalised key.
  EXPECT_EQ(folder.read("Local\\Item.bmd").error(), DataError::not_found("no such data file: Local\\Item.bmd"));
  EXPECT_EQ(folder.read("Nowhere\\x.bmd").error(), DataError::not_found("no such data file: Nowhere\\x.bmd"));
  EXPECT_FALSE(folder.exists("Local\\Item.bmd"));
}

TEST(FolderSource, DotComponentsAndFoldersNeverResolveToFiles) {
  TempDir dir;
  dir.write("a/x.bmd", "x");
  dir.write("b/y.bmd", "y");
  FolderSource folder(dir.path());
  // Handed straight to the system, the first path would reach b/y.bmd. Lookup goes by listed names
  // instead, and no listing offers a dot component.
  for (const char* path : {"a/../b/y.bmd", "./a/x.bmd", "a/./x.bmd", "..", ".", "", "a/..", "data"}) {
    EXPECT_FALSE(folder.exists(path)) << path;
    EXPECT_FALSE(folder.read(path).has_value()) << path;
  }
  // A folder resolves as a path but is no data file.
  EXPECT_TRUE(resolve_in_folder(folder, "a").has_value());
  EXPECT_FALSE(folder.exists("A"));
  // The lookup succeeds for the folder, so the failure comes from reading it. That is why the kind
  // is Os and not the not-found error of a missing name.
  auto read = folder.read("A");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, DataError::Kind::Os) << read.error();
  EXPECT_NE(read.error().message.find("Is a directory"), std::string::npos) << read.error();
}

TEST(FolderSource, ListsEachDirectoryOnceAndOnlyWhenFirstNeeded) {
  TempDir dir;
  dir.write("Local/Text.bmd", "text");
  FolderSource folder(dir.path());
  EXPECT_EQ(folder.listed_directories(), 0u);

  // Added before anything under World1 was asked for: seen.
  dir.write("World1/EncTerrain1.att", "att");
  EXPECT_TRUE(folder.exists("World1\\EncTerrain1.att"));
  EXPECT_TRUE(folder.exists("Local\\Text.bmd"));
  EXPECT_EQ(folder.listed_directories(), 3u);  // root, world1/, local/

  // Added after its folder was listed: never seen, however often asked.
  dir.write("Local/Item.bmd", "item");
  // The root and local listings are kept from the lookups above. Asking twice shows that a miss
  // does not list the folder again, so the count stays at 3.
  EXPECT_FALSE(folder.exists("Local\\Item.bmd"));
  EXPECT_FALSE(folder.exists("Local\\Item.bmd"));
  EXPECT_EQ(folder.listed_directories(), 3u);
}

TEST(FolderSource, NamesDifferingOnlyInCaseResolveToOneOfThem) {
  TempDir dir;
  dir.write("Local/a.bmd", "upper");
  dir.write("LOCAL/a.bmd", "lower");
  FolderSource folder(dir.path());
  auto read = folder.read("local\\a.bmd");
  ASSERT_TRUE(read);
  // Which of the two wins is left open, so a test must not depend on one of them.
  EXPECT_TRUE(*read == bytes_of("upper") || *read == bytes_of("lower"));
}

TEST(FolderSource, AnUnlistableRootFindsNothing) {
  // A root that cannot be listed acts like an empty one: construction goes through and lookups
  // report not found, with no system error.
  FolderSource folder("/nonexistent/zarn3d/data");
  EXPECT_FALSE(folder.exists("Local\\Text.bmd"));
  EXPECT_EQ(folder.read("Local\\Text.bmd").error(), DataError::not_found("no such data file: Local\\Text.bmd"));
}

TEST(ReadWholeFile, GivesThePathAndTheSystemsReason) {
  auto read = read_whole_file("/nonexistent/zarn3d/file");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, DataError::Kind::Os);
  // Called directly, without a lookup, the same kind of missing path does give the system's
  // reason, after the path and a colon.
  EXPECT_EQ(read.error().message, "/nonexistent/zarn3d/file: No such file or directory");
}

}  // namespace
}  // namespace zarn_3d::data
