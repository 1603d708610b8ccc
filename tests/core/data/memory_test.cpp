/*
 * Checks that the in-memory source files entries under a normalised key: letter case, slash
 * direction, a leading Data folder and .jpg against .ozj make no difference, while a failed read
 * names the path as the caller wrote it.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>

namespace zarn_3d::data {
namespace {

TEST(MemorySource, FilesUnderTheDataKeyLikeTheOtherSources) {
  MemorySource source({{"Data\\Local\\Text.bmd", Bytes{1, 2}}});
  source.add("Interface\\Menu01.jpg", "menu");
  EXPECT_EQ(source.read("local/TEXT.BMD"), (Bytes{1, 2}));
  EXPECT_EQ(source.read("interface/menu01.ozj"), (Bytes{'m', 'e', 'n', 'u'}));
  EXPECT_TRUE(source.exists("Interface\\MENU01.JPG"));
  source.remove("interface/menu01.ozj");
  EXPECT_FALSE(source.exists("Interface\\Menu01.jpg"));
  EXPECT_EQ(source.read("Interface\\Menu01.jpg").error(), DataError::not_found("no such data file: Interface\\Menu01.jpg"));
}

}  // namespace
}  // namespace zarn_3d::data
