/*
 * Checks a word filter that searches GBK text for words from a name list, a chat list, lines of
 * the game's text table and a built-in set. Most tests encode word lists into a memory source or
 * start from a filter with no lists, then query it with UTF-8 literals converted to GBK. The cases
 * cover where a list ends, its caps, commands, spaces and matching on character boundaries.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/filter.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/tables.hpp>

namespace zarn_3d::filter {
namespace {

using test::gbk;

// Stands in for the game's text table.
struct Texts {
  std::map<std::size_t, std::string> lines;
  std::string_view get(std::size_t n) const {
    const auto it = lines.find(n);
    // An absent line reads as an empty view; a view of a present line points into the map, so it
    // lasts only as long as this object.
    return it == lines.end() ? std::string_view{} : std::string_view(it->second);
  }
};

WordFilter filter_with(const WordList& names, const WordList& chat) {
  data::MemorySource source;
  source.add(name_list_file, test::write_word_list(names));
  source.add(chat_list_file, test::write_word_list(chat));
  // The source dies on return, so the filter has to hold the words itself.
  return WordFilter(source);
}

bool forbidden(const WordFilter& f, std::string_view utf8, const Texts& texts = {}) {
  return f.contains_forbidden(gbk(utf8), texts);
}

TEST(WordFilter, LoadsBothListsRecordByRecord) {
  // The twenty letters fill a whole record with no zero after them, and must still come back at
  // full length.
  const auto f = filter_with({gbk("管理员"), gbk("GM")}, {gbk("外挂"), Bytes(20, 'z')});
  EXPECT_EQ(f.names(), (WordList{gbk("管理员"), gbk("GM")}));
  EXPECT_EQ(f.chat(), (WordList{gbk("外挂"), Bytes(20, 'z')}));
}

TEST(WordFilter, AZeroFirstByteEndsTheListAndCountsAreCapped) {
  data::MemorySource source;
  source.add("Local\\a.bmd", test::write_word_list({Bytes(20, 0), gbk("later")}));
  EXPECT_TRUE(WordFilter::load_list(source, "Local\\a.bmd", 10).empty());

  // 10,000 words exceed both limits, so loading stops at 500 names and at 1000 chat words.
  WordList many(10'000, gbk("w"));
  source.add(name_list_file, test::write_word_list(many));
  source.add(chat_list_file, test::write_word_list(many));
  const WordFilter f(source);
  EXPECT_EQ(f.names().size(), 500u);
  EXPECT_EQ(f.chat().size(), 1000u);

  Bytes cut = test::write_word_list({gbk("one"), gbk("two")});
  // Records take 20 bytes, so 39 leave one whole record and 19 bytes of the next, which is
  // dropped.
  cut.resize(39);  // the second record is incomplete
  source.add("Local\\b.bmd", cut);
  EXPECT_EQ(WordFilter::load_list(source, "Local\\b.bmd", 10), (WordList{gbk("one")}));
  EXPECT_TRUE(WordFilter::load_list(source, "Local\\missing.bmd", 10).empty());
}

TEST(WordFilter, NameAndChatWordsAreFoundWithSpacesRemoved) {
  const auto f = filter_with({gbk("GM")}, {gbk("外挂")});
  EXPECT_FALSE(forbidden(f, "勇士"));
  EXPECT_TRUE(forbidden(f, "大GM"));
  EXPECT_TRUE(forbidden(f, "卖外挂"));
  // A command skips the chat list but not the name list.
  EXPECT_FALSE(forbidden(f, "/外挂"));
  EXPECT_TRUE(forbidden(f, "/GM"));
  EXPECT_FALSE(forbidden(f, ""));
}

TEST(WordFilter, SpacesAndBuiltInWordsAreForbiddenEverywhere) {
  const WordFilter f;
  EXPECT_TRUE(forbidden(f, "a b"));  // the space is a built-in word
  EXPECT_TRUE(forbidden(f, "甲\u3000乙"));
  EXPECT_TRUE(forbidden(f, "x.y"));
  EXPECT_TRUE(forbidden(f, "小·明"));
  EXPECT_TRUE(forbidden(f, "TalVexFan"));
  EXPECT_FALSE(forbidden(f, "Talvek"));
  // A word split by spaces is found, since the lists are searched without them.
  const auto g = filter_with({gbk("GM")}, {});
  EXPECT_TRUE(g.contains_forbidden(gbk("G M"), std::string_view{}, std::string_view{}));
}

TEST(WordFilter, TheTwoTextLinesCountWhenPresent) {
  const WordFilter f;
  const Texts texts{{{457, "官方"}, {458, ""}}};
  EXPECT_TRUE(forbidden(f, "我是官方", texts));
  EXPECT_FALSE(forbidden(f, "我是玩家", texts));
  EXPECT_FALSE(forbidden(f, "我是官方", Texts{}));
}

TEST(WordFilter, ReadsTheLinesOfTheGameTextTable) {
  // 459 entries make 458 the last valid index, and 457 stays blank.
  std::vector<std::string> lines(459);
  lines[458] = "客服";
  const text_table::TextTable texts(std::move(lines));
  const WordFilter f;
  EXPECT_TRUE(f.contains_forbidden(gbk("找客服"), texts));
  EXPECT_FALSE(f.contains_forbidden(gbk("找人"), texts));
  EXPECT_FALSE(f.contains_forbidden(gbk("找客服"), text_table::TextTable{}));
}

TEST(WordFilter, AMatchNeverStartsOnASecondByte) {
  // 0xB0A1 0xB2C3: the bytes A1 B2 straddle the two characters.
  const Bytes text{0xB0, 0xA1, 0xB2, 0xC3};
  const Bytes straddling{0xA1, 0xB2};
  // The search steps from offset 0 to 2, so the pair at offset 1 is passed over while B2 C3 at
  // offset 2 is found.
  EXPECT_FALSE(contains_gbk(text, straddling));
  EXPECT_TRUE(contains_gbk(text, Bytes{0xB2, 0xC3}));
  const WordFilter f({straddling}, {straddling});
  EXPECT_FALSE(f.contains_forbidden(text, std::string_view{}, std::string_view{}));
  // After an ASCII byte the next position is one further on.
  EXPECT_TRUE(contains_gbk(Bytes{'a', 0xB0, 0xA1}, Bytes{0xB0, 0xA1}));
  EXPECT_FALSE(contains_gbk(Bytes{'a'}, Bytes{}));
}

}  // namespace
}  // namespace zarn_3d::filter
