/*
 * Opens a folder and a pack through the same call, then checks which source type comes back, what
 * it reads and how a refusal is worded. Inputs are built in a temporary folder for each test.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/folder.hpp>
#include <zarn_3d/core/data/open.hpp>
#include <zarn_3d/core/data/pack_writer.hpp>

#include "temp_dir.hpp"

namespace zarn_3d::data {
namespace {

using testing::bytes_of;
using testing::TempDir;

TEST(OpenDataSource, ADirectoryIsAFolderAndAFileIsAPack) {
  TempDir dir;
  dir.write("data/Local/Text.bmd", "from the folder");
  auto pack_path = dir.write("skyloom.data", write_data_pack({{"Local\\Text.bmd", bytes_of("from the pack")}}));

  auto folder = open_data_source(dir.path() / "data");
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_NE(dynamic_cast<const FolderSource*>(folder->get()), nullptr);
  EXPECT_EQ(read_data_file(**folder, "Local\\Text.bmd"), bytes_of("from the folder"));

  auto pack = open_data_source(pack_path);
  ASSERT_TRUE(pack) << pack.error();
  EXPECT_NE(dynamic_cast<const PackSource*>(pack->get()), nullptr);
  EXPECT_EQ(read_data_file(**pack, "Local\\Text.bmd"), bytes_of("from the pack"));
  EXPECT_TRUE(data_file_exists(**pack, "local/TEXT.bmd"));
  EXPECT_FALSE(data_file_exists(**pack, "Local\\Item.bmd"));
}

TEST(OpenDataSource, AFolderIsTakenWithoutLookingInside) {
  TempDir dir;
  // The folder exists but is empty, so opening succeeds and the lack of a file shows up only at
  // the read.
  auto source = open_data_source(dir.path());
  ASSERT_TRUE(source) << source.error();
  EXPECT_EQ(read_data_file(**source, "Logo\\a.jpg").error(), DataError::not_found("no such data file: Logo\\a.jpg"));
}

TEST(OpenDataSource, GivesThePathWithTheReasonAPackDidNotOpen) {
  TempDir dir;
  auto missing = dir.path() / "missing.data";
  EXPECT_EQ(open_data_source(missing).error(), missing.string() + ": No such file or directory");
  auto junk = dir.write("junk.data", "this is no pack at all");
  EXPECT_EQ(open_data_source(junk).error(), junk.string() + ": not a zip archive");
  PackKey other = PackKey::built_in();
  // A single flipped key bit changes the whole keystream. Under the built-in key the archive then
  // deciphers to noise with no end record, hence the same error as for the junk file; the last
  // check proves the file itself is sound.
  other.key[31] ^= 0x40;
  auto foreign = dir.write("foreign.data", write_data_pack({{"a.bmd", bytes_of("a")}}, other));
  EXPECT_EQ(open_data_source(foreign).error(), foreign.string() + ": not a zip archive");
  EXPECT_TRUE(open_data_source(foreign, other));
}

}  // namespace
}  // namespace zarn_3d::data
