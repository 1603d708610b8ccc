/*
 * Checks the text tables from the bottom up: splitting into lines and tokens, strict numbers, then
 * the item, monster and harmony parsers built for such text, and the loaders that read a data
 * folder. A bad row is dropped by itself while its neighbours are kept, and a later row replaces
 * an earlier one with the same key. A file that cannot be read as text gives one warning and an
 * empty table, which still answers lookups with fallbacks. The tests spot wrongly kept rows by
 * checking the table length as well as single keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <support/game_data_writers.hpp>
#include <zarn_client/item_code.hpp>
#include <zarn_client/data/items.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/data/monsters.hpp>
#include <zarn_client/data/tables.hpp>

using namespace zarn_client;
using support::game_data::harmony_row;
using support::game_data::item_attr_row;
using support::game_data::monster_row;
using support::TempFolder;
using support::game_data::write_file;

namespace {

// The line ending also follows the last row, so text made here ends with a line feed. Tests that
// need an unfinished last line pass a bare row instead.
std::string join(const std::vector<std::string>& rows, std::string_view eol = "\n") {
  std::string out;
  for (auto& r : rows) {
    out += r;
    out += eol;
  }
  return out;
}

}  // namespace

// A carriage return is dropped just before a line feed and kept elsewhere, as in "c\rd". A final
// line feed ends the last line without starting an empty one, whereas an empty line in the middle
// is kept.
TEST(Tokenizer, LinesDropCarriageReturnsAndKeepALastLineWithoutFeed) {
  auto l = tables::lines("a\r\nb\n\r\nc\rd\nlast");
  EXPECT_EQ(l, (std::vector<std::string_view>{"a", "b", "", "c\rd", "last"}));
  EXPECT_EQ(tables::lines("one\n"), std::vector<std::string_view>{"one"});
  EXPECT_TRUE(tables::lines("").empty());
}

// The literals are split after \x0b and \x0c because a hex escape takes in as many hex digits as
// follow it: "\x0bb" would be one escape, not a vertical tab and the letter b.
TEST(Tokenizer, TokensSplitAtEveryUnicodeWhiteSpace) {
  // tab, vertical tab, form feed, NEL, no-break space, ideographic space.
  auto t = tables::tokens("\ta\x0b" "b\x0c" "c\u0085d\u00a0e\u3000\u3000f  ");
  EXPECT_EQ(t, (std::vector<std::string_view>{"a", "b", "c", "d", "e", "f"}));
  EXPECT_TRUE(tables::tokens(" \u3000 ").empty());
  EXPECT_EQ(tables::tokens("短剑\t1"), (std::vector<std::string_view>{"短剑", "1"}));
}

// One leading plus is allowed, then the whole token must be digits of the base and the value must
// fit the target type. Leading zeros are fine; a minus sign, spaces and a 0x prefix are not.
TEST(Tokenizer, NumbersAreStrict) {
  struct Case {
    std::string_view token;
    int base;
    std::optional<std::uint8_t> want;
  };
  const Case cases[] = {
      {"0", 10, 0},       {"+7", 10, 7},     {"255", 10, 255},  {"256", 10, std::nullopt},
      {"+", 10, {}},      {"-", 10, {}},     {"-1", 10, {}},    {"", 10, {}},
      {"1a", 10, {}},     {" 1", 10, {}},    {"++1", 10, {}},   {"0007", 10, 7},
      {"\u0663", 10, {}},  // an Arabic-Indic digit is not a decimal digit here
      {"e", 16, 14},      {"1F", 16, 31},    {"1f", 16, 31},    {"+ff", 16, 255},
      {"100", 16, {}},    {"g", 16, {}},     {"0x1", 16, {}},
  };
  for (auto& c : cases)
    EXPECT_EQ(tables::parse_number<std::uint8_t>(c.token, c.base), c.want) << "token '" << c.token << "'";
  EXPECT_EQ(tables::parse_number<std::uint32_t>("4294967295"), 4294967295u);
  EXPECT_EQ(tables::parse_number<std::uint32_t>("4294967296"), std::nullopt);
  // This number is too large even for 64 bits, so overflow has to be noticed while the digits are
  // read, not by a range check on a value that may already have wrapped.
  EXPECT_EQ(tables::parse_number<std::uint16_t>("99999999999999999999999"), std::nullopt);
}

// There must be exactly three parts, each a strict 16-bit number, so a plus sign passes while an
// empty part, a space or a fourth part makes the whole text fail.
TEST(Tokenizer, ParseVersion) {
  using V = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>;
  struct Case {
    std::string_view text;
    std::optional<V> want;
  };
  const Case cases[] = {
      {"1.2.3", V{1, 2, 3}},       {"+1.+2.+3", V{1, 2, 3}},   {"65535.0.0", V{65535, 0, 0}},
      {"65536.0.0", {}},           {"1.2", {}},                {"1.2.3.4", {}},
      {"1..3", {}},                {"1.2.", {}},               {".1.2", {}},
      {" 1.2.3", {}},              {"1.2.3 ", {}},             {"1.-2.3", {}},
      {"a.b.c", {}},               {"", {}},
  };
  for (auto& c : cases) EXPECT_EQ(parse_version(c.text), c.want) << "text '" << c.text << "'";
}

// Both halves are upper-case hex and only the index is padded: group 14 is E and index 83 is 0x53,
// giving "E-53".
TEST(ItemCodeText, GroupWithoutZerosIndexWithTwoDigits) {
  struct Case {
    ItemCode code;
    std::string_view want;
  };
  const Case cases[] = {
      {{14, 13}, "E-0D"}, {{0, 10}, "0-0A"}, {{7, 31}, "7-1F"}, {{14, 83}, "E-53"},
      {{0, 1}, "0-01"},   {{255, 255}, "FF-FF"}, {{16, 0}, "10-00"},
  };
  for (auto& c : cases) EXPECT_EQ(fmt::format("{}", c.code), c.want);
  EXPECT_EQ(debug_form(ItemCode{14, 13}), "ItemCode(E-0D)");
}

// A row holds a code, width, height, further numbers and a one-word name, and its token count must
// be exact. The comment is cut off before counting, so 1-08 survives its trailing note while 1-07
// loses its name and is dropped. White space inside a name adds a token and fails the row too.
TEST(ItemAttrs, RowsAreKeptAndSkippedByTheTableRules) {
  std::vector<std::string> rows = {
      "// a full-line comment",
      "",
      item_attr_row("0-01", 1, 3, "短剑"),
      item_attr_row("e-1f", 2, 2, "lower"),           // lower-case code digits
      item_attr_row("0-100", 1, 1, "index256"),       // index out of range
      item_attr_row("-05", 1, 1, "nogroup"),          // empty group
      item_attr_row("5-", 1, 1, "noindex"),           // empty index
      item_attr_row("5", 1, 1, "nodash"),
      item_attr_row("1-02", 256, 1, "wide"),          // width beyond u8
      item_attr_row("1-03", -1, 1, "negative"),
      item_attr_row("1-04", 1, 1, "two words"),       // 17 tokens
      "1-05 1 1 0 0 0 0 0 0 0 0 0 0 0",               // 14 tokens
      "1-06 1 1 0 0 0 0 0 0 0 0 0 0 0 0",             // 15 tokens
      "1-07 1 1 0 0 0 0 0 0 0 0 0 0 0 0 // 名字",     // the name is cut off by the comment
      item_attr_row("1-08", 2, 4, "盾") + " // a trailing note",
      "1-09\u30001\u30002 0 0 0 0 0 0 0 0 0 0 0 0\u3000全角",
      item_attr_row("+2-+0a", 1, 2, "signs"),
      item_attr_row("0-01", 1, 4, "短剑二"),          // a duplicate: the later row wins
  };
  auto table = items::parse_item_attrs(join(rows));
  // The keys left are 0-01, E-1F, 1-08, 1-09 and 2-0A; the two rows for 0-01 count once. The
  // length also catches rows that are not looked up by key below, such as 0-100 being wrapped to
  // index 0.
  EXPECT_EQ(table.len(), 5u);
  EXPECT_EQ(table.name(0, 1), "短剑二");
  EXPECT_EQ(table.size(0, 1), (std::pair<std::uint8_t, std::uint8_t>{1, 4}));
  EXPECT_EQ(table.name(14, 31), "lower");
  EXPECT_EQ(table.size(1, 8), (std::pair<std::uint8_t, std::uint8_t>{2, 4}));
  EXPECT_EQ(table.name(1, 9), "全角");
  EXPECT_EQ(table.name(2, 10), "signs");
  for (std::uint8_t i : {2, 3, 4, 5, 6, 7}) EXPECT_EQ(table.name(1, i), std::nullopt) << int(i);
  // The row "-05" must not be taken as group 0 just because its group is empty.
  EXPECT_EQ(table.name(0, 5), std::nullopt);
}

TEST(ItemAttrs, CrlfTextParsesLikeLfText) {
  std::vector<std::string> rows = {item_attr_row("0-01", 1, 3, "短剑"), item_attr_row("7-1F", 2, 2, "盔")};
  auto lf = items::parse_item_attrs(join(rows, "\n"));
  auto crlf = items::parse_item_attrs(join(rows, "\r\n"));
  ASSERT_EQ(crlf.len(), 2u);
  for (auto code : {ItemCode{0, 1}, ItemCode{7, 31}}) {
    // Compares whole records, so a carriage return left in any compared field would show.
    EXPECT_EQ(*lf.get(code), *crlf.get(code));
  }
  // And the last line without a line feed counts.
  auto no_tail = items::parse_item_attrs(item_attr_row("0-01", 1, 3, "短剑"));
  EXPECT_EQ(no_tail.name(0, 1), "短剑");
}

// For an unknown item the label falls back to the bare code and the size to one by one, so callers
// get usable values without checking first.
TEST(ItemAttrs, LabelAndSizeOfKnownAndUnknownItems) {
  auto table = items::parse_item_attrs(item_attr_row("0-01", 1, 3, "短剑"));
  EXPECT_EQ(table.label({0, 1}), "短剑 (0-01)");
  EXPECT_EQ(table.label({14, 13}), "E-0D");
  EXPECT_EQ(table.size(14, 13), (std::pair<std::uint8_t, std::uint8_t>{1, 1}));
}

TEST(ItemAttrs, LoadReadsTheDataFolder) {
  TempFolder dir;
  write_file(dir.path() / "ItemAttrs.txt", join({item_attr_row("0-01", 1, 3, "短剑")}, "\r\n"));
  // Has to exist before the load, or a warning given during it would not be recorded.
  log::Capture capture;
  auto table = items::load_item_attrs(dir.path());
  EXPECT_EQ(table.name(0, 1), "短剑");
  EXPECT_TRUE(capture.messages(items::log_target).empty());
}

TEST(ItemAttrs, MissingFileWarnsOnceAndGivesAnEmptyTable) {
  TempFolder dir;
  log::Capture capture;
  auto table = items::load_item_attrs(dir.path());
  auto path = (dir.path() / "ItemAttrs.txt").string();
  auto msgs = capture.messages(items::log_target);
  ASSERT_EQ(msgs.size(), 1u);
  // The path is the full path of the file, and the ending is the system's own text for a missing
  // file, as POSIX systems word it.
  EXPECT_EQ(msgs[0], "cannot read " + path + ": No such file or directory");
  EXPECT_TRUE(capture.contains(log::Level::warn, items::log_target, msgs[0]));
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.size(0, 1), (std::pair<std::uint8_t, std::uint8_t>{1, 1}));
  EXPECT_EQ(table.label({0, 1}), "0-01");
}

// 0xB6 cannot start a character in UTF-8, so the text check fails on the name. The whole file is
// refused with a warning, unlike a malformed row, which is skipped.
TEST(ItemAttrs, FileThatIsNotUtf8WarnsAndGivesAnEmptyTable) {
  TempFolder dir;
  // GBK bytes of a name: not UTF-8.
  write_file(dir.path() / "ItemAttrs.txt", std::string("0-01 1 3 0 0 0 0 0 0 0 0 0 0 0 0 \xb6\xcc\xbd\xa3\n"));
  log::Capture capture;
  auto table = items::load_item_attrs(dir.path());
  EXPECT_TRUE(table.empty());
  auto path = (dir.path() / "ItemAttrs.txt").string();
  EXPECT_TRUE(capture.contains(log::Level::warn, items::log_target,
                               "cannot read " + path + ": the file is not valid utf-8 text"));
}

// Class and level are both 16-bit: 65535 is kept in either place, 65536 as a class and 70000 as a
// level are not. The kept classes are 0, 3 and 65535, and class 0 takes its name and level from
// the later row.
TEST(Monsters, RowsAreKeptAndSkippedByTheTableRules) {
  std::vector<std::string> rows = {
      monster_row("0", "演示兽", "6"),
      monster_row("+3", "练习兽", "+2"),
      monster_row("65535", "last", "65535"),
      monster_row("65536", "toobig", "1"),
      monster_row("7", "badlevel", "70000"),
      monster_row("8", "两个 词", "1"),                      // a name with a space
      "9 short 1 0 0 0 0 0 0 0 0 0 0 0",                      // 15 tokens
      "10 name 1 0 0 0 0 0 0 0 0 0 0 0 // 0",                  // cut by the comment
      monster_row("0", "演示兽王", "9"),                        // duplicate class
  };
  auto table = monsters::parse(join(rows, "\r\n"));
  EXPECT_EQ(table.len(), 3u);
  ASSERT_NE(table.get(0), nullptr);
  EXPECT_EQ(*table.get(0), (monsters::MonsterRow{"演示兽王", 9}));
  EXPECT_EQ(*table.get(3), (monsters::MonsterRow{"练习兽", 2}));
  EXPECT_EQ(table.get(65535)->level, 65535);
  for (std::uint16_t c : {7, 8, 9, 10}) EXPECT_EQ(table.get(c), nullptr) << c;
}

TEST(Monsters, LoadAndMissingFile) {
  TempFolder dir;
  {
    // Lives in its own block, so the messages compared are those of the load without a file.
    log::Capture capture;
    auto table = monsters::load(dir.path());
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(capture.messages(monsters::log_target),
              std::vector<std::string>{"cannot read " + (dir.path() / "Monster.txt").string() +
                                       ": No such file or directory"});
  }
  write_file(dir.path() / "Monster.txt", monster_row("26", "哥布林", "3"));
  // The file appears after the first load failed, and a second load sees it: this loader does not
  // remember the miss.
  EXPECT_EQ(monsters::load(dir.path()).get(26)->name, "哥布林");
}

namespace {

// Byte 6 of the wire form packs two numbers, the option in the high half and the harmony level in
// the low half, so 0x3B is option 3 at level 11.
ItemData harmony_item(std::uint8_t group, std::uint8_t level, std::uint8_t harmony_byte) {
  ItemData item;
  item.group = group;
  item.level = level;
  item.durability = 20;
  item.wire[6] = harmony_byte;
  return item;
}

}  // namespace

// A row is "opt", a pool, an option number, 14 values, 14 costs and a name. The name is the rest
// of the line, so unlike in the item table it may hold spaces and "//". Keyword and pool are
// matched exactly, which drops "OPT" and "magic". Pools are looked up by number: physical is 0,
// wizardry 1, defense 2.
TEST(Harmony, RowsAreKeptAndSkipped) {
  // One value short of the 14 needed. Putting "70000," in front makes the count right again, so
  // that row can fail only because the number is too large for 16 bits.
  std::string values13 = "1,2,3,4,5,6,7,8,9,10,11,12,13";
  std::string costs14 = "1,2,3,4,5,6,7,8,9,10,11,12,13,14";
  std::vector<std::string> rows = {
      "// comment line",
      "smelt physical 1 1,2 3,4 name",
      harmony_row("physical", 1, 10, 100, "攻击力 提升"),
      harmony_row("wizardry", 3, 30, 1000, "魔法 // 攻击力"),       // "//" is part of the name
      harmony_row("defense", 7, 5, 50, "防御成功率"),
      "opt physical 2 " + values13 + " " + costs14 + " thirteen",        // 13 values
      "opt physical 3 70000," + values13 + " " + costs14 + " big",        // a value beyond u16
      "opt physical 4 " + costs14 + " " + costs14,                        // no name
      "opt physical 5 " + costs14 + " " + costs14 + ", trailing",        // an empty 15th cost
      "opt physical 6 " + costs14 + "," + " " + costs14 + " comma",       // an empty 15th value
      "opt physical 10 " + costs14 + " " + costs14 + " ,,",                // a name of commas is a name
      "opt magic 1 " + costs14 + " " + costs14 + " pool",                 // unknown pool
      "opt physical 8 " + costs14 + " 4294967296" + costs14.substr(1) + " big-cost",
      "OPT physical 9 " + costs14 + " " + costs14 + " upper",
  };
  auto table = items::HarmonyTable::parse(join(rows, "\r\n"));
  EXPECT_EQ(table.len(), 4u);
  ASSERT_NE(table.get(0, 10), nullptr);
  EXPECT_EQ(table.get(0, 10)->name, ",,");
  ASSERT_NE(table.get(0, 1), nullptr);
  EXPECT_EQ(table.get(0, 1)->name, "攻击力 提升");
  // The written values rise by one per level from the first, so the last of the 14 is 10 + 13 =
  // 23.
  EXPECT_EQ(table.get(0, 1)->values[13], 23);
  EXPECT_EQ(table.get(0, 1)->costs[0], 100u);
  EXPECT_EQ(table.get(1, 3)->name, "魔法 // 攻击力");
  for (std::uint8_t n : {2, 3, 4, 5, 6, 8, 9}) EXPECT_EQ(table.get(0, n), nullptr) << int(n);
}

// option_of gives the cost at the item's harmony level, and describe gives the text plus whether
// the item's own level reaches the harmony level. For 0x3B in group 5, option 3 of pool 1 starts
// at value 30 and cost 1000, so level 11 gives 30 + 11 = 41 and 1000 * 12 = 12000.
TEST(Harmony, OptionCostAndLine) {
  auto table = items::HarmonyTable::parse(join({
      harmony_row("wizardry", 3, 30, 1000, "魔法攻击力"),
      harmony_row("defense", 7, 5, 50, "防御成功率"),
      harmony_row("defense", 6, 5, 50, "防御力"),
  }));
  struct Case {
    std::string_view what;
    ItemData item;
    std::uint32_t cost;
    std::optional<items::HarmonyLine> line;
  };
  // Levels 14 and 15 lie past the 14 entries: the value stays at the last one, 30 + 13 = 43, and
  // the cost is 0. A missing row still yields a line, naming pool, option and level, whereas
  // option number 0 or a group without harmony yields none.
  const Case cases[] = {
      {"group 5, 0x3B: pool 1, option 3, level 11", harmony_item(5, 11, 0x3B), 12000,
       items::HarmonyLine{"魔法攻击力 +41", true}},
      {"item level below the harmony level", harmony_item(5, 10, 0x3B), 12000,
       items::HarmonyLine{"魔法攻击力 +41", false}},
      {"harmony level 15: no cost, the value at 13", harmony_item(5, 15, 0x3F), 0,
       items::HarmonyLine{"魔法攻击力 +43", true}},
      {"harmony level 14", harmony_item(5, 13, 0x3E), 0, items::HarmonyLine{"魔法攻击力 +43", false}},
      {"pool 2 option 7 shows a percent", harmony_item(6, 0, 0x70), 50, items::HarmonyLine{"防御成功率 +5%", true}},
      {"pool 2 option 6 does not", harmony_item(11, 2, 0x62), 150, items::HarmonyLine{"防御力 +7", true}},
      {"option number 0", harmony_item(5, 0, 0x0B), 0, std::nullopt},
      {"group 12 has no harmony", harmony_item(12, 0, 0x3B), 0, std::nullopt},
      {"no row for the key", harmony_item(0, 5, 0x3B), 0, items::HarmonyLine{"强化属性错误 : 0 3 11", false}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(table.option_of(c.item), c.cost) << c.what;
    EXPECT_EQ(table.describe(c.item), c.line) << c.what;
  }
}

// The level is 9 for the jewels and 0 for the others, so a check that wrongly looked at the level
// would fail. 14-15 sits between two jewels and rules out a plain range test.
TEST(Jewels, MembershipByGroupAndIndexOnly) {
  auto item = [](std::uint8_t g, std::uint8_t i, std::uint8_t level) {
    ItemData d;
    d.group = g;
    d.index = i;
    d.level = level;
    return d;
  };
  for (auto [g, i] : {std::pair{12, 15}, {13, 31}, {14, 13}, {14, 14}, {14, 16}, {14, 22}, {14, 53}})
    EXPECT_TRUE(items::is_jewel(item(g, i, 9))) << g << "-" << i;
  for (auto [g, i] : {std::pair{12, 14}, {14, 15}, {13, 13}, {0, 0}, {14, 54}})
    EXPECT_FALSE(items::is_jewel(item(g, i, 0))) << g << "-" << i;
}
