/*
 * Builds recipe files in memory, loads them and compares the lists that come back. A file is a
 * 32-byte header with one signed 32-bit count for each of eight kinds, then fixed-size records in
 * kind order. The header and each record are scrambled separately with a repeating three-byte key.
 * Odd counts and cut files must give shorter lists without a log line, while a missing file and an
 * unsendable mix code must be logged.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/items/mix.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::mix {
namespace {

using zarn_client::log::Capture;
using zarn_client::log::Level;

constexpr std::string_view target = "zarn_3d::mix";

MixRecipes load(Bytes file) {
  data::MemorySource source;
  source.add(mix_file, std::move(file));
  return load_mix_recipes(source);
}

// Number and mix code are both n, so numbered(256) also has a code that cannot be sent.
MixRecipe numbered(std::int32_t n) {
  MixRecipe m;
  m.number = n;
  m.mix_code = n;
  return m;
}

std::vector<std::int32_t> numbers(const std::vector<MixRecipe>& list) {
  std::vector<std::int32_t> out;
  for (const auto& m : list) out.push_back(m.number);
  return out;
}

// The recipe mixes -1, 0x7FFF, a fraction and unused zeros, and kinds 2 and 7 are filled with
// empty kinds around them, so a shifted field or a miscounted kind breaks the comparison at the
// end.
TEST(MixFile, EveryFieldComesBackFromTheWriter) {
  MixRecipe m;
  m.number = 7;
  m.mix_code = 19;
  m.name_texts = {735, 736, 0};
  m.match_notes = {870, -1, 0};
  m.hint_notes = {871, 0, 2};
  m.result_width = 2;
  m.result_height = 3;
  m.min_level = 150;
  m.money_kind = 'B';
  m.money = 10000;
  m.formula = {{token::open, 0}, {token::total, 0}, {token::divide, 0}, {token::number, 20000.5f}, {token::close, 0}};
  m.max_rate = 60;
  m.mark = 0xEE;
  m.rate_mode = 'A';
  m.rules = {{6159, 6159, 0, 255, 0, 255, 0, 255, 1, 1, required::excellent | required::set_item},
             {-1, 0x7FFF, 4, 9, 1, 3, 10, 20, 0, 5, 0}};
  MixRecipes all;
  all.kinds[2] = {m, numbered(8)};
  all.kinds[7] = {numbered(9)};
  EXPECT_EQ(load(write_mix_recipes(all)), all);
}

// Written here byte by byte rather than by the writer: the header and the
// record are each scrambled from their own first byte, so a reader that
// unscrambled the file as one buffer (32 is not a multiple of 3) reads
// nonsense.
TEST(MixFile, HeaderAndRecordAreUnscrambledEachFromItsOwnStart) {
  Bytes file(header_size + record_size, 0);
  file[4] = 1;             // kind 1: one record
  file[32 + 0] = 0x2A;     // number 42
  file[32 + 4] = 0x05;     // mix code 5
  file[32 + 324] = 60;     // max rate 60
  // The plain bytes have to be in place before this step, since a byte set afterwards would come
  // out wrong when unscrambled. The index restarts at 0 for the record: 32 % 3 is 2, so counting
  // on from the header would begin with the wrong key byte.
  for (std::size_t p = 0; p < header_size; ++p) file[p] ^= data::xor3_table[p % 3];
  for (std::size_t p = 0; p < record_size; ++p) file[32 + p] ^= data::xor3_table[p % 3];
  const auto r = load(file);
  ASSERT_EQ(r.kinds[1].size(), 1u);
  EXPECT_EQ(r.kinds[1][0].number, 42);
  EXPECT_EQ(r.kinds[1][0].mix_code, 5);
  EXPECT_EQ(r.kinds[1][0].max_rate, 60);
  EXPECT_TRUE(r.kinds[1][0].formula.empty());
  EXPECT_TRUE(r.kinds[1][0].rules.empty());
}

// 31 bytes is one short of the header. A readable but short file counts as empty, unlike the
// missing file tested below, which warns.
TEST(MixFile, AFileShorterThanTheHeaderIsEmptyAndSaysNothing) {
  Capture capture;
  const auto r = load(Bytes(31, 0));
  EXPECT_EQ(r, MixRecipes{});
  EXPECT_TRUE(capture.messages(target).empty());
}

// The -1 must act as 0. Used as it stands, it could move the start of kind 1 away from the first
// record.
TEST(MixFile, ANegativeCountReadsNoRecordAndTheNextKindStartsAtTheFirstRecord) {
  const std::vector<Record> records{plain_record(numbered(1)), plain_record(numbered(2))};
  const auto r = load(write_mix_file({-1, 2, 0, 0, 0, 0, 0, 0}, records));
  EXPECT_TRUE(r.kinds[0].empty());
  EXPECT_EQ(numbers(r.kinds[1]), (std::vector<std::int32_t>{1, 2}));
}

// The counts hand record 1 to kind 0, record 2 to kind 1 and records 3 to 5 to kind 2. The file is
// cut to four whole records and 100 bytes, so record 5 is dropped and the kinds after it stay
// empty.
TEST(MixFile, ACutRecordEndsTheLoadSilentlyKeepingTheWholeOnesBefore) {
  std::vector<Record> records;
  for (std::int32_t n = 1; n <= 7; ++n) records.push_back(plain_record(numbered(n)));
  Bytes file = write_mix_file({1, 1, 3, 2, 0, 0, 0, 0}, records);
  // 100 bytes into the third record of kind 2.
  file.resize(header_size + 4 * record_size + 100);
  Capture capture;
  const auto r = load(file);
  EXPECT_EQ(numbers(r.kinds[0]), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(numbers(r.kinds[1]), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(numbers(r.kinds[2]), (std::vector<std::int32_t>{3, 4}));
  for (std::size_t k = 3; k < kind_count; ++k) EXPECT_TRUE(r.kinds[k].empty()) << k;
  EXPECT_TRUE(capture.messages(target).empty());
}

// A count above the limit falls to 32 tokens or 8 rules and a negative one rises to 0, so 40 reads
// as 32 and -3 as 0.
TEST(MixFile, TokenAndRuleCountsAreClamped) {
  struct Case {
    std::int32_t formula_len, rule_count;
    std::size_t tokens, rules;
  };
  MixRecipe full = numbered(1);
  // Each token's value is its own index, so the last one read shows where reading stopped: with 3
  // tokens it is 2.
  for (std::int32_t k = 0; k < 32; ++k) full.formula.push_back({token::number, static_cast<float>(k)});
  full.rules.assign(8, IngredientRule{14 * 512 + 13, 14 * 512 + 13, 0, 0, 0, 0, 0, 0, 1, 1, 0});
  for (const Case c : {Case{40, -3, 32, 0}, Case{-1, 9, 0, 8}, Case{3, 2, 3, 2}}) {
    Record rec = plain_record(full);
    // The counts are patched in the plain record because a list's size can't be -3 or 40 here.
    // They are written lowest byte first, so -3 becomes FD FF FF FF.
    for (std::size_t k = 0; k < 4; ++k) {
      rec[field::formula_len + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.formula_len) >> (8 * k));
      rec[field::rule_count + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.rule_count) >> (8 * k));
    }
    const auto r = load(write_mix_file({1, 0, 0, 0, 0, 0, 0, 0}, std::vector<Record>{rec}));
    ASSERT_EQ(r.kinds[0].size(), 1u);
    EXPECT_EQ(r.kinds[0][0].formula.size(), c.tokens) << c.formula_len;
    EXPECT_EQ(r.kinds[0][0].rules.size(), c.rules) << c.rule_count;
    // Calling back() on an empty list is undefined, so the case with no tokens skips this check.
    if (c.tokens > 0) {
      EXPECT_EQ(r.kinds[0][0].formula.back().value, static_cast<float>(c.tokens - 1));
    }
  }
}

// The file stores item numbers in 16 bits. 0xFFFF has to become -1; widened without its sign it
// would be 65535, above the upper end of 32767, and the range would hold nothing.
TEST(MixFile, RuleItemNumbersAreWidenedWithTheirSign) {
  MixRecipe m = numbered(1);
  m.rules = {{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}};
  Record rec = plain_record(m);
  rec[field::rules] = rec[field::rules + 1] = 0xFF;      // item_min 0xFFFF
  rec[field::rules + 2] = 0xFF, rec[field::rules + 3] = 0x7F;  // item_max 0x7FFF
  const auto r = load(write_mix_file({1, 0, 0, 0, 0, 0, 0, 0}, std::vector<Record>{rec}));
  ASSERT_EQ(r.kinds[0].at(0).rules.size(), 1u);
  EXPECT_EQ(r.kinds[0][0].rules[0].item_min, -1);
  EXPECT_EQ(r.kinds[0][0].rules[0].item_max, 32767);
}

TEST(MixFile, AnUnreadableFileWarnsWithTheReadErrorAndGivesEmptyLists) {
  Capture capture;
  data::MemorySource empty;
  EXPECT_EQ(load_mix_recipes(empty), MixRecipes{});
  const auto lines = capture.messages(target);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(capture.contains(Level::warn, target, "Local\\Mix.bmd: no such data file: Local\\Mix.bmd"))
      << lines[0];
}

// 255 is the highest code here that passes. 256 and -1 each give one line, yet all three recipes
// stay in the list.
TEST(MixFile, ARecipeWhoseCodeCannotBeSentIsLoggedOnceAndKept) {
  MixRecipes all;
  all.kinds[0] = {numbered(255), numbered(256), numbered(-1)};
  // The numbers are changed so that they differ from the mix codes; otherwise the messages could
  // mix the two up unnoticed.
  all.kinds[0][1].number = 31;
  all.kinds[0][2].number = 32;
  Capture capture;
  const auto r = load(write_mix_recipes(all));
  EXPECT_EQ(r.kinds[0].size(), 3u);
  EXPECT_EQ(capture.messages(target),
            (std::vector<std::string>{"recipe 31 of mix kind 0 has mix code 256, which cannot be sent",
                                      "recipe 32 of mix kind 0 has mix code -1, which cannot be sent"}));
}

}  // namespace
}  // namespace zarn_3d::mix
