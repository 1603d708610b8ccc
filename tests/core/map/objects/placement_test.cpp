/*
 * Checks how a map's object placement file is found, unscrambled and split into records.
 * placement_path picks the name, read_placements fetches and decodes the bytes from a data source,
 * and parse_placements works on the plain bytes, where both the stored count and the actual length
 * limit the result.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/map/objects.hpp>

#include <kit/objects.hpp>

namespace zarn_3d::objects {
namespace {

using zarn_client::Bytes;

std::vector<ObjectPlacement> records(std::size_t n) {
  std::vector<ObjectPlacement> out;
  for (std::size_t k = 0; k < n; ++k) {
    // Type and x differ per record, so a swapped or skipped record shows up in the comparisons.
    out.push_back({static_cast<std::uint16_t>(k), {100.0f * k, 200, 5}, {0, 0, 45.5f}, 1.5f});
  }
  return out;
}

TEST(Placement, TheFileNamesTheMapsWorldFolderTwice) {
  EXPECT_EQ(placement_path(0), "World1\\EncTerrain1.obj");
  EXPECT_EQ(placement_path(13), "World12\\EncTerrain12.obj");
  // Map n normally uses folder n + 1, but map 36 reads folder 25.
  EXPECT_EQ(placement_path(36), "World25\\EncTerrain25.obj");
  EXPECT_EQ(placement_path(54), "World55\\EncTerrain55.obj");
}

TEST(Placement, RecordsReadBackThroughTheScramble) {
  const auto written = records(3);
  data::MemorySource source;
  source.add(placement_path(2), test::placement_file(written));
  const auto read = read_placements(source, 2);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, written);
}

TEST(Placement, TheStoredCountAndTheWholeRecordsBothLimit) {
  struct Case {
    const char* what;
    std::size_t written;
    std::optional<std::int16_t> count;
    std::size_t cut;  // bytes taken off the end
    std::size_t read;
  };
  const Case cases[] = {
      {"count above the records", 3, 7, 0, 3},
      {"count below the records", 5, 2, 0, 2},
      {"a cut last record", 4, std::nullopt, 1, 3},
      {"a count of 0", 3, 0, 0, 0},
      {"a negative count", 3, -1, 0, 0},
  };
  for (const Case& c : cases) {
    // The smaller of the stored count and the whole records left wins: four records less one byte
    // give three. The count is signed, so -1 means none and not 65535.
    Bytes plain = test::placement_plain(records(c.written), c.count);
    plain.resize(plain.size() - c.cut);
    const auto read = parse_placements(plain);
    ASSERT_EQ(read.size(), c.read) << c.what;
    for (std::size_t k = 0; k < read.size(); ++k) EXPECT_EQ(read[k], records(c.written)[k]) << c.what;
  }
  EXPECT_TRUE(parse_placements(Bytes{0, 0, 5}).empty()) << "shorter than its header";
}

TEST(Placement, AMissingFileIsTheSourcesError) {
  data::MemorySource source;
  EXPECT_FALSE(read_placements(source, 0));
}

}  // namespace
}  // namespace zarn_3d::objects
