/*
 * Writes text tables in memory, loads them back and checks how records are numbered, cut and
 * decoded. The helper load passes the bytes through a memory source to load_text_table, while the
 * byte order mark cases call decode_record directly on one encoded record. Records have a fixed
 * size of 300 bytes, which the truncation and full-record tests rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

namespace zarn_3d::text_table {
namespace {

using zarn_client::Bytes;

TextTable load(Bytes file) {
  data::MemorySource source;
  source.add(text_file, std::move(file));
  return load_text_table(source);
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(TextTable, RecordsAreNumberedFromZero) {
  TextTable t = load(write_text_table({"确定", "", "Zarn %d"}));
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], "确定");
  EXPECT_EQ(t[1], "");  // an empty record still takes its number
  EXPECT_EQ(t[2], "Zarn %d");
}

TEST(TextTable, OutOfRangeNumberGivesTheEmptyText) {
  std::vector<std::string> texts(458, "x");
  TextTable t = load(write_text_table(texts));
  ASSERT_EQ(t.size(), 458u);
  EXPECT_EQ(t[457], "x");
  EXPECT_EQ(t[458], "");
  // The largest possible index: a bounds test that added one to it would wrap round to 0 and let
  // it through.
  EXPECT_EQ(t.get(static_cast<std::size_t>(-1)), "");
}

TEST(TextTable, TrailingIncompleteRecordIsIgnored) {
  Bytes file = concat({encode_record("一"), encode_record("二")});
  // Two records take 600 bytes, so 599 leaves the second one byte short and only the first counts.
  file.resize(599);
  TextTable t = load(file);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], "一");

  file.resize(299);
  EXPECT_TRUE(load(file).empty());
}

TEST(TextTable, RecordWithoutZeroByteKeepsAllItsBytes) {
  // Fills the record to its last byte, leaving no room for a terminator, so the reader must stop
  // at the record's end.
  std::string full(300, 'a');
  TextTable t = load(write_text_table({full, "b"}));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0], full);
  EXPECT_EQ(t[1], "b");  // the next record is not read into the first
}

TEST(TextTable, ByteOrderMarkedRecords) {
  struct Case {
    Bytes raw;
    std::string text;
  };
  const Case cases[] = {
      {{0xEF, 0xBB, 0xBF, 'O', 'K'}, "OK"},
      {{0xEF, 0xBB, 0xBF}, ""},
      // A UTF-16 record is cut at its first zero byte, like every record.
      {{0xFE, 0xFF, 0x4E, 0x01}, "丁"},
      {{0xC8, 0xB7, 0xB6, 0xA8}, "确定"},  // plain GBK
  };
  for (const auto& c : cases) {
    // The raw bytes are printed on failure because the cases have no names.
    EXPECT_EQ(decode_record(encode_record_bytes(c.raw)), c.text) << testing::PrintToString(c.raw);
  }
}

TEST(TextTable, MissingFileGivesAnEmptyTable) {
  data::MemorySource none;
  TextTable t = load_text_table(none);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t[0], "");
}

}  // namespace
}  // namespace zarn_3d::text_table
