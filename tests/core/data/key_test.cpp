#include <gtest/gtest.h>

#include <zarn_3d/core/data/key.hpp>

namespace zarn_3d::data {
namespace {

TEST(DataKey, NormalisesGamePaths) {
  struct Case {
    const char* path;
    const char* key;
  };
  const Case cases[] = {
      {"Interface\\Menu01.JPG", "interface/menu01.ozj"},
      {"Data\\Player\\skin.tga", "player/skin.ozt"},
      {"Data\\Local\\Text.bmd", "local/text.bmd"},
      {"local/text.bmd", "local/text.bmd"},
      {"data/data/x.BMP", "x.ozb"},
      {"/data/x.bmp", "data/x.ozb"},  // the prefix goes only at the very start
      {"a//b\\c.TGA", "a/b/c.ozt"},
      {"World1\\EncTerrain1", "world1/encterrain1"},
      {"x.", "x"},
      {"x.jpeg", "x.jpeg"},
      {"x.ozj", "x.ozj"},
      {"dir.jpg/file", "dir.jpg/file"},  // the last dot counts even before a slash
      {"a.b/c", "a.b/c"},
      {"Data", "data"},
      {"data/", ""},
      {"", ""},
      {".", ""},
      {"..", "."},
      {"a/../b.bmp", "a/../b.ozb"},
      {"\xC4\xE3.JPG", "\xC4\xE3.ozj"},  // bytes above ASCII stay
  };
  for (const auto& c : cases) EXPECT_EQ(data_key(c.path), c.key) << c.path;
}

}  // namespace
}  // namespace zarn_3d::data
