/*
 * Checks the reading of the item set files and the lookups made on them. Raw records are split and
 * descrambled first, then load_tables builds the type rows, names and piece counts, and set_name
 * and set_record go from an item number and a set byte to a set. A last table covers the text
 * encodings a name field may use.
 */
#include <gtest/gtest.h>

#include <string>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items/sets.hpp>

#include <kit/item_sets.hpp>
#include <kit/tables.hpp>

namespace zarn_3d::items::sets {
namespace {

Bytes bytes(std::initializer_list<std::uint8_t> b) { return Bytes(b); }

TEST(ItemSetRecords, WholeRecordsOnlyEachDescrambled) {
  data::MemorySource source;
  Bytes file{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Each record is scrambled by a call of its own, so the reader has to start descrambling afresh
  // at each record boundary. The ten bytes hold two records of four; the two bytes left over are
  // dropped.
  data::scramble_xor3(std::span(file).first(4));
  data::scramble_xor3(std::span(file).subspan(4, 4));
  source.add(type_file, file);
  const auto records = read_records(source, type_file, 4, 8192);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], bytes({1, 2, 3, 4}));
  EXPECT_EQ(records[1], bytes({5, 6, 7, 8}));
  // The last argument caps the number of records, so a limit of 1 stops after the first although a
  // second whole one follows.
  EXPECT_EQ(read_records(source, type_file, 4, 1).size(), 1u);
  EXPECT_TRUE(read_records(source, "Local\\missing.bmd", 4, 10).empty());
}

TEST(ItemSetTables, LoadTypesNamesAndPieceCounts) {
  data::MemorySource source;
  source.add(type_file, test::write_set_types({{3, {1, 0, 255}}, {513, {0, 2, 0}}}));
  source.add(option_file, test::write_set_options({{test::gbk("无"), 0}, {test::gbk("青石"), 5}, {{'A', 'b'}, 4}}));
  const ItemSets sets = load_tables(source);
  // Rows are addressed by item number, so a highest entry of 513 needs 514 rows, with the unlisted
  // ones in between.
  ASSERT_EQ(sets.types.size(), 514u);
  EXPECT_EQ(sets.names, (std::vector<std::string>{"无", "青石", "Ab"}));
  EXPECT_EQ(sets.piece_counts, (std::vector<std::uint8_t>{0, 5, 4}));

  EXPECT_EQ(set_name(sets, 3, 1), std::optional<std::string_view>{"青石"});
  // The low two bits of the set byte pick an entry of the row, counted from 1. 0x06 & 3 = 2 picks
  // the second entry of row 513, which is 2, and names[2] is "Ab".
  EXPECT_EQ(set_name(sets, 513, 0x06), std::optional<std::string_view>{"Ab"});  // set type 2
  EXPECT_EQ(set_record(sets, 3, 3), std::nullopt);   // 255: no set
  EXPECT_EQ(set_record(sets, 3, 2), std::nullopt);   // 0: no set
  EXPECT_EQ(set_record(sets, 3, 0x04), std::nullopt);  // set type 0
  // An item number past the last row gives no set, so callers may ask about items the file does
  // not cover.
  EXPECT_EQ(set_record(sets, 9000, 1), std::nullopt);
}

TEST(ItemSetTables, MissingFilesGiveEmptyTables) {
  const ItemSets sets = load_tables(data::MemorySource{});
  EXPECT_TRUE(sets.types.empty());
  EXPECT_TRUE(sets.names.empty());
  EXPECT_EQ(set_name(sets, 0, 1), std::nullopt);
}

struct NameCase {
  std::string label;
  Bytes field;
  std::string expected;
};
class SetNames : public testing::TestWithParam<NameCase> {};
TEST_P(SetNames, DecodeByTheirMarker) { EXPECT_EQ(decode_set_name(GetParam().field), GetParam().expected); }

// Fills all 32 bytes without a terminator, so the decoder has to stop at the end of the field.
Bytes full_field() {
  Bytes b(32, 'x');
  b[0] = 'Z';
  return b;
}

// The leading bytes choose the decoding: EF BB BF for UTF-8, FF FE for little-endian UTF-16 and FE
// FF for big-endian; without a marker the field is read as GBK. The marker is not part of the
// name. UTF-16 ends at a zero pair of bytes, the other two at a single zero byte.
INSTANTIATE_TEST_SUITE_P(
    Table, SetNames,
    testing::Values(NameCase{"Gbk", test::gbk("青石"), "青石"},
                    NameCase{"GbkEndsAtZero", bytes({'A', 0, 'B'}), "A"},
                    NameCase{"ThirtyTwoBytesWithoutZero", full_field(), "Z" + std::string(31, 'x')},
                    NameCase{"Utf8", bytes({0xEF, 0xBB, 0xBF, 'O', 'k', 0, 'x'}), "Ok"},
                    // A zero byte inside a letter does not end the name.
                    NameCase{"Utf16Le", bytes({0xFF, 0xFE, 'A', 0, 'B', 0, 0, 0, 'C', 0}), "AB"},
                    NameCase{"Utf16Be", bytes({0xFE, 0xFF, 0, 'A', 0, 'B', 0, 0}), "AB"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace zarn_3d::items::sets
