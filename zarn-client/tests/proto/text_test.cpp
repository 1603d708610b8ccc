/*
 * Checks the text layer between UTF-8 strings and the GBK bytes of messages. Writers fill fields
 * of fixed width, the reader guesses the encoding of a received field, and the checks refuse a
 * text before it is sent. Two ways of treating characters outside GBK run through the tests:
 * gbk::encode fails, while encode_replacing, put_name and gbk_len work with a numeric reference
 * such as &#128512; in their place.
 */
#include <gtest/gtest.h>

#include <zarn_client/gbk.hpp>
#include <zarn_client/proto/msg/text.hpp>

namespace zarn_client::proto::msg {
namespace {

using client::NameError;

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
  return b;
}
Bytes S(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(Gbk, RoundTripsChineseAndRefusesWhatItCannotEncode) {
  auto bytes = gbk::encode("中文");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, B({0xD6, 0xD0, 0xCE, 0xC4}));
  EXPECT_EQ(gbk::decode(*bytes), "中文");
  EXPECT_FALSE(gbk::encode("a\U0001F600"));
  EXPECT_FALSE(gbk::encode("\xff"));  // malformed UTF-8
  EXPECT_EQ(gbk::encode_replacing("a\U0001F600"), S("a&#128512;"));
}

TEST(Gbk, MalformedInputDecodesToReplacementCharacters) {
  EXPECT_EQ(gbk::decode(B({'a', 0xFF, 'b'})), "a\uFFFDb");
  EXPECT_EQ(gbk::decode(B({0xD6, ' ', 'x'})), "\uFFFD x");  // an ASCII trail byte is kept
  EXPECT_EQ(gbk::decode(B({0x80})), "\u20AC");
  EXPECT_EQ(gbk::decode(B({'a', 0xD6})), "a\uFFFD");    // cut at the end
}

// The width counts bytes, not characters. The buffer is emptied between cases so that each
// expectation covers one field alone.
TEST(NameField, CutsOrFillsToTenBytes) {
  Bytes out;
  put_name(out, "abcdefghijkl");
  EXPECT_EQ(out, S("abcdefghij"));
  out.clear();
  put_name(out, "abc");
  EXPECT_EQ(out, B({'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0}));
  out.clear();
  put_name(out, "\U0001F600");  // replaced, never refused
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 9), S("&#128512;"));
}

// Unlike put_name, put_fixed sends no replaced form: one character outside GBK turns the whole
// field into zeros, the same bytes as an empty text.
TEST(FixedField, GuildNameIsCutToEightAndAnUnencodableTextIsSentEmpty) {
  Bytes out;
  put_fixed(out, "abcdefghi", guild_name_width);
  EXPECT_EQ(out, S("abcdefgh"));
  out.clear();
  put_fixed(out, "", guild_name_width);
  EXPECT_EQ(out, Bytes(8, 0));
  out.clear();
  put_fixed(out, "a\U0001F600", guild_name_width);
  EXPECT_EQ(out, Bytes(8, 0));
  out.clear();
  put_fixed(out, "中文中文中", guild_name_width);  // 10 bytes, cut
  EXPECT_EQ(out.size(), 8u);
}

TEST(ReadTextField, Table) {
  struct Case {
    Bytes field;
    std::string text;
  };
  // A leading byte order mark picks UTF-8 or UTF-16, and without one the field is read as GBK.
  // That is how E4 B8 AD turns into one wrong character plus a replacement mark: E4 B8 is a valid
  // GBK pair and AD is left without a trail byte.
  const Case cases[] = {
      {S("abcdefghij"), "abcdefghij"},                        // no zero byte: all of it
      {B({'a', 'b', 0, 'c'}), "ab"},                          // cut at the first zero
      {B({0xEF, 0xBB, 0xBF, 0xE4, 0xB8, 0xAD, 0}), "中"},     // UTF-8 with its mark
      {B({0xD6, 0xD0, 0}), "中"},                             // GBK
      {B({' ', ' ', 0, 0, ' '}), ""},                         // blanks and zeros only
      {B({0xE4, 0xB8, 0xAD}), "涓\uFFFD"},                   // the same UTF-8 without the mark is GBK
      {B({0xFF, 0xFE, 'h'}), "\uFFFD"},                       // UTF-16 LE, odd byte left
      {B({0xFE, 0xFF}), ""},                                  // UTF-16 BE, nothing after
      {B({' ', 0xA1, 0xA1, 'x', ' '}), "x"},                  // GBK ideographic space trimmed
  };
  for (auto& c : cases) EXPECT_EQ(read_text_field(c.field), c.text);
}

TEST(TextChecks, FirstFailureWins) {
  struct Case {
    std::string text;
    std::size_t limit;
    bool name;
    std::optional<NameError> error;
  };
  // Order matters where a text breaks two rules. The six emoji are also far over 10 bytes, yet
  // they report unencodable, so that check comes before the length. Lengths are GBK bytes: six
  // Chinese characters make 12 and fail, five make 10 and pass.
  const Case cases[] = {
      {"", 10, true, NameError::empty()},
      {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", 10, true, NameError::unencodable()},
      {"中文中文中文", 10, true, NameError::too_long(12, 10)},
      {"中文中文中", 10, true, std::nullopt},
      {"a b", 10, true, NameError::whitespace()},
      {"a\u00A0b", 10, true, NameError::unencodable()},  // GBK has no no-break space
      {"a\u3000", 10, true, NameError::whitespace()},
      {"a\x7F", 10, true, NameError::whitespace()},
      {"a b", 31, false, std::nullopt},  // texts may have blanks
      {std::string(1001, 'x'), letter_text_limit, false, NameError::too_long(1001, 1000)},
  };
  for (auto& c : cases) {
    auto r = c.name ? check_name(c.text, c.limit) : check_text(c.text, c.limit);
    if (c.error) {
      ASSERT_FALSE(r) << c.text;
      EXPECT_EQ(r.error(), *c.error) << c.text;
    } else {
      EXPECT_TRUE(r) << c.text;
    }
  }
}

TEST(NameError, TextsAndDebugForms) {
  EXPECT_EQ(fmt::format("{}", NameError::too_long(12, 10)), "12 GBK bytes, at most 10");
  EXPECT_EQ(debug_form(NameError::too_long(12, 10)), "TooLong { bytes: 12, max: 10 }");
  EXPECT_EQ(to_string(NameError::unencodable()), "has characters GBK cannot encode");
  EXPECT_EQ(debug_form(NameError::whitespace()), "Whitespace");
}

// Two bytes for the Chinese character and one for the letter. The emoji counts as the nine bytes
// of &#128512;, so a length exists even for text that gbk::encode refuses.
TEST(GbkLen, CountsTheReplacedForm) {
  EXPECT_EQ(gbk_len("中a"), 3u);
  EXPECT_EQ(gbk_len("\U0001F600"), 9u);
}

}  // namespace
}  // namespace zarn_client::proto::msg
