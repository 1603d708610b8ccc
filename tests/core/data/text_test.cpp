/*
 * Checks how game text is decoded to UTF-8, how it is encoded to GBK, and which bytes may appear
 * in a name. Decoding replaces what it cannot read, while encoding refuses the whole text.
 */
#include <gtest/gtest.h>

#include <zarn_client/gbk.hpp>

#include <zarn_3d/core/data/text.hpp>

namespace zarn_3d::data {
namespace {

using zarn_client::Bytes;

TEST(GameText, FollowsTheByteOrderMarkElseReadsGbk) {
  struct Case {
    Bytes bytes;
    std::string text;
  };
  // The same character appears as E4 B8 AD in UTF-8, 2D 4E in little-endian UTF-16 and D6 D0 in
  // GBK. The mark selects the decoder and is left out of the result.
  const Case cases[] = {
      {{0xEF, 0xBB, 0xBF}, ""},
      {{0xEF, 0xBB, 0xBF, 0xE4, 0xB8, 0xAD, 'a'}, "中a"},
      {{0xEF, 0xBB, 0xBF, 0xFF}, "\uFFFD"},
      {{0xFF, 0xFE, 0x41, 0x00}, "A"},
      {{0xFF, 0xFE, 0x2D, 0x4E, 0x41}, "中\uFFFD"},  // odd trailing byte
      {{0xFE, 0xFF, 0x00, 0x41}, "A"},
      {{0xFF, 0xFE}, ""},
      {{0xD6, 0xD0, 0xCE, 0xC4}, "中文"},
      {{'a', 0xFF, 'b'}, "a\uFFFDb"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_game_text(c.bytes), c.text);

  // Two bytes of a mark are no mark.
  const Bytes two{0xEF, 0xBB};
  EXPECT_EQ(decode_game_text(two), zarn_client::gbk::decode(two));
  EXPECT_EQ(decode_game_text(two).find("\xEF\xBB\xBF"), std::string::npos);
}

TEST(GameText, EncodesGbkWholeOrNotAtAll) {
  EXPECT_EQ(to_gbk("中文a"), (Bytes{0xD6, 0xD0, 0xCE, 0xC4, 'a'}));
  EXPECT_EQ(to_gbk(""), Bytes{});
  // The first character could be encoded, but the emoji has no GBK form, so no partial result
  // comes back.
  EXPECT_FALSE(to_gbk("中\U0001F600"));
}

TEST(GameText, NameCharactersArePrintableAsciiOrGb2312Hanzi) {
  struct Case {
    Bytes bytes;
    bool ok;
  };
  // The rows probe the range edges: single bytes 0x21 to 0x7E, then pairs with a lead of B0 to F7
  // and a second byte of A1 to FE. Row D7 stops early, at F9.
  const Case cases[] = {
      {{}, true},
      {{'a', 'Z', '0', '!', '~'}, true},
      {{'a', ' ', 'b'}, false},
      {{0x7F}, false},
      {{0x09}, false},
      {{0x80}, false},
      {{0xFF}, false},
      {{0xD6, 0xD0, 0xCE, 0xC4}, true},
      {{0xB0, 0xA1}, true},
      {{0xF7, 0xFE}, true},
      {{0xD7, 0xF9}, true},
      {{0xD7, 0xFA}, false},
      {{0xAF, 0xA1}, false},  // symbol rows
      {{0xF8, 0xA1}, false},
      {{0xB0, 0xA0}, false},
      {{0xB0, 0xFF}, false},
      {{0xB0, 'a'}, false},
      {{'a', 0xB0}, false},  // cut in half
  };
  for (const auto& c : cases) EXPECT_EQ(contains_gbk_name_chars(c.bytes), c.ok) << ::testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace zarn_3d::data
