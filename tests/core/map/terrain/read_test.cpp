/*
 * Builds a map's terrain files in memory or in a temporary folder, reads them back and compares
 * the decoded grids with what was put in. A TerrainGrids value holds the wanted cells, kit helpers
 * encode it to bytes, and either a single parser or read_terrain decodes them. Some tests go
 * straight to one parser to pin down exact lengths and scales, while others run the whole read to
 * check folder choice, warnings and the error that comes back when a file is absent.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/folder.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_client/log.hpp>

#include <kit/terrain.hpp>

#include "../../temp_dir.hpp"

namespace zarn_3d::terrain {
namespace {

using zarn_client::Bytes;
using zarn_client::log::Capture;
using zarn_client::log::Level;

constexpr std::string_view target = "zarn_3d::terrain";

// Pairs editable grids with the in-memory source encoded from them. The constructor encodes once,
// so a later change to grids reaches the source only through rewrite.
struct Files {
  test::TerrainGrids grids;
  test::MemorySource source;

  explicit Files(std::uint8_t map = 0) { test::add_terrain(source, map, grids); }
  // The map number is not remembered from the constructor. A test on another map must pass it
  // again, or the files are encoded for map 0 instead.
  Files& rewrite(std::uint8_t map = 0) {
    test::add_terrain(source, map, grids);
    return *this;
  }
};

// Both encodings come from the same grids, so the parsed words must match cell for cell. The
// filled rectangles include their last corner, which is why (10, 12) is set and (11, 12) is not.
TEST(TerrainRead, NarrowAndWideAttributeFilesGiveTheSameWords) {
  test::TerrainGrids g;
  g.fill_attrs(3, 4, 10, 12, 0x04).fill_attrs(0, 0, 0, 0, 0x21).fill_attrs(255, 255, 255, 255, 0x7f);
  const Bytes narrow = test::attribute_plain(g);
  g.wide_attributes = true;
  const Bytes wide = test::attribute_plain(g);
  // Four header bytes plus 65,536 cells make 65,540. With two bytes to a cell it is 4 + 131,072 =
  // 131,076.
  ASSERT_EQ(narrow.size(), 65'540u);
  ASSERT_EQ(wide.size(), 131'076u);

  auto a = parse_attributes(narrow), b = parse_attributes(wide);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ((*a)[index_of(3, 4)], 0x04);
  EXPECT_EQ((*a)[index_of(10, 12)], 0x04);
  EXPECT_EQ((*a)[index_of(11, 12)], 0);
  EXPECT_EQ((*a)[0], 0x21);
  EXPECT_EQ((*a)[65'535], 0x7f);
}

// The length alone tells the two forms apart, so it must match exactly: one byte over or under the
// narrow size, one under the wide size and an empty file all fail, with the size in the message.
TEST(TerrainRead, AttributeFilesOfAnyOtherLengthFail) {
  for (std::size_t size : {65'541u, 65'539u, 131'075u, 0u}) {
    EXPECT_EQ(parse_attributes(Bytes(size, 0)).error(), fmt::format("terrain attributes of {} bytes", size));
  }
}

TEST(TerrainRead, ASuspiciousHeaderOrHighValuesWarnButLoad) {
  Capture log;
  Files f;
  f.grids.header = {1, 0, 255, 255};
  // 0x80 is the lowest value that sets off the second warning. The read still succeeds and keeps
  // the value unchanged in attrs.
  f.grids.fill_attrs(5, 5, 6, 6, 0x80);
  f.rewrite();
  auto t = read_terrain(f.source, 0);
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ(t->attrs[index_of(5, 5)], 0x80);
  EXPECT_EQ(log.messages(target),
            (std::vector<std::string>{"terrain attribute header [1, 0, 255, 255] looks corrupt",
                                      "terrain attributes hold values >= 0x80, which the client refuses"}));
  EXPECT_TRUE(log.contains(Level::warn, target, "terrain attribute header [1, 0, 255, 255] looks corrupt"));

  // Byte 1 is not looked at.
  log.clear();
  f.grids.header = {0, 7, 255, 255};
  // The high values have to go as well, since the grids still hold 0x80 from the first half and
  // would warn again.
  f.grids.fill_attrs(5, 5, 6, 6, 0);
  f.rewrite();
  ASSERT_TRUE(read_terrain(f.source, 0));
  EXPECT_TRUE(log.messages(target).empty());
}

TEST(TerrainRead, TheMappingMustHoldAllThreeLayers) {
  test::TerrainGrids g;
  // Alpha is stored as a byte and read as a fraction of 255, so 255 becomes 1.0 and 51 becomes 51
  // / 255 = 0.2. Cell (8, 8) gets alpha but no second layer, to show that the two grids are
  // independent.
  g.fill_layer1(0, 0, 255, 255, 2).fill_layer2(7, 8, 7, 8, 9).fill_alpha(7, 8, 8, 8, 255).fill_alpha(0, 0, 0, 0, 51);
  Bytes plain = test::mapping_plain(g);
  // Two leading bytes and three grids of 65,536 bytes give 196,610; dropping a single byte from
  // the end already makes the file too short.
  ASSERT_EQ(plain.size(), 196'610u);
  auto m = parse_mapping(plain);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->layer1[index_of(200, 3)], 2);
  EXPECT_EQ(m->layer2[index_of(7, 8)], 9);
  EXPECT_EQ(m->layer2[index_of(8, 8)], no_layer);
  EXPECT_FLOAT_EQ(m->alpha[index_of(8, 8)], 1.0f);
  EXPECT_FLOAT_EQ(m->alpha[0], 0.2f);

  plain.pop_back();
  EXPECT_EQ(parse_mapping(plain).error(), "terrain mapping too short");
}

// The same stored byte 200 gives 200 x 1.5 = 300 on map 0 and 200 x 3 = 600 on map 55.
TEST(TerrainRead, HeightBytesAreOneAndAHalfUnitsAndThreeOnMap55) {
  test::TerrainGrids g;
  g.fill_heights(4, 4, 4, 4, 200);
  const Bytes file = test::height_file(g);
  EXPECT_FLOAT_EQ(parse_heights(file, 0)->at(index_of(4, 4)), 300);
  EXPECT_FLOAT_EQ(parse_heights(file, 55)->at(index_of(4, 4)), 600);
  EXPECT_FLOAT_EQ(parse_heights(file, 55)->at(index_of(5, 4)), 0);
  EXPECT_EQ(parse_heights(std::span(file).first(66'619), 0).error(), "terrain height too short");
}

// Goes through all the files at once on map 55, where the height byte 10 becomes 30. Light stays
// black and the texture slots stay empty, because reading the terrain fills neither.
TEST(TerrainRead, TheWholeReadThroughTheScrambledFiles) {
  Files f(55);
  f.grids.fill_attrs(1, 2, 1, 2, 0x40).fill_layer1(9, 9, 9, 9, 6).fill_heights(3, 3, 3, 3, 10);
  f.rewrite(55);
  auto t = read_terrain(f.source, 55);
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ(t->map, 55);
  EXPECT_TRUE(t->grass);
  EXPECT_EQ(t->attrs[index_of(1, 2)], 0x40);
  EXPECT_EQ(t->mapping.layer1[index_of(9, 9)], 6);
  EXPECT_FLOAT_EQ(t->heights[index_of(3, 3)], 30);
  EXPECT_EQ(t->light[0], (Rgb{0, 0, 0}));
  EXPECT_FALSE(t->tile_textures[0]);
}

// Does the same round trip through real files on disk, with height byte 40 read as 40 x 1.5 = 60.
// The folder source must also find names written with a backslash.
TEST(TerrainRead, AWrittenDataFolderReadsBack) {
  testing::TempDir dir;
  test::TerrainGrids g;
  g.fill_attrs(7, 7, 9, 9, 0x01).fill_heights(8, 8, 8, 8, 40);
  test::write_terrain_folder(dir.path(), 12, g);
  test::write_files(dir.path(), {test::tile_texture_entry(12, 0, 16, 16, {1, 2, 3}, {4, 5, 6})});
  const data::FolderSource folder(dir.path());
  auto t = read_terrain(folder, 12);
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ(t->attrs[index_of(9, 9)], 0x01);
  EXPECT_FLOAT_EQ(t->heights[index_of(8, 8)], 60);
  EXPECT_TRUE(folder.exists("World12\\TileGrass01.jpg"));
  EXPECT_TRUE(folder.exists("World12\\TerrainLight.jpg"));
}

// The source does hold files for map 42, so a read count of 0 proves that the refusal comes from
// the map number and not from a failed read.
TEST(TerrainRead, Map42IsRefusedBeforeAnyRead) {
  Files f(42);
  EXPECT_EQ(read_terrain(f.source, 42).error(), "map 42's 24-bit height map is not read");
  EXPECT_EQ(f.source.reads(), 0);
}

// A map's folder is usually its number plus one, but maps 11 and 17 share World12 and maps 24, 29
// and 36 share World25. The source is empty, so the error names the first file asked for, which is
// the attribute file.
TEST(TerrainRead, MapsReadTheirWorldFolders) {
  const std::vector<std::pair<int, std::string>> cases{
      {0, "World1\\EncTerrain1.att"},   {11, "World12\\EncTerrain12.att"}, {17, "World12\\EncTerrain12.att"},
      {18, "World19\\EncTerrain19.att"}, {24, "World25\\EncTerrain25.att"}, {29, "World25\\EncTerrain25.att"},
      {36, "World25\\EncTerrain25.att"}, {30, "World31\\EncTerrain31.att"}, {255, "World256\\EncTerrain256.att"},
  };
  for (const auto& [map, path] : cases) {
    test::MemorySource empty;
    EXPECT_EQ(read_terrain(empty, static_cast<std::uint8_t>(map)).error(), "no such data file: " + path) << map;
  }
}

// Leaves out one file at a time and keeps the rest, so the error must name exactly the absent one.
TEST(TerrainRead, MissingFilesGiveTheSourcesError) {
  for (const std::string& missing : {test::mapping_path(3), test::height_path(3)}) {
    test::MemorySource source;
    for (auto& [path, bytes] : test::terrain_files(3, test::TerrainGrids{})) {
      if (path != missing) source.add(path, bytes);
    }
    EXPECT_EQ(read_terrain(source, 3).error(), "no such data file: " + missing);
  }
}

// The expected offsets are the generator's value modulo 4, in quarters: 41 leaves 1 and gives
// 0.25, 18467 leaves 3 and gives 0.75, 26500 leaves 0.
TEST(TerrainRead, GrassOffsetsComeFromTheirOwnGenerator) {
  const std::vector<float> o = make_grass_offsets();
  ASSERT_EQ(o.size(), grid_cells);
  // The generator's values from state 1 are 41, 18467, 6334, 26500, 19169.
  EXPECT_EQ(std::vector<float>(o.begin(), o.begin() + 5), (std::vector<float>{0.25f, 0.75f, 0.5f, 0, 0.25f}));
  EXPECT_TRUE(std::ranges::all_of(o, [](float v) { return v == 0 || v == 0.25f || v == 0.5f || v == 0.75f; }));
}

TEST(TerrainRead, GrassAndTileTextureNames) {
  for (int map : {18, 23, 30}) EXPECT_FALSE(grass_on_map(std::uint8_t(map))) << map;
  for (int map : {0, 17, 24, 31}) EXPECT_TRUE(grass_on_map(std::uint8_t(map))) << map;
  // The same slot can change its file with the map, as slot 3 does on map 39. Slots 30 to 32 take
  // the .tga names, and slot 33 has no texture, which shows as an empty name.
  const std::vector<std::tuple<std::size_t, std::uint8_t, std::string>> names{
      {0, 0, "TileGrass01.jpg"}, {3, 0, "TileGround02.jpg"}, {3, 39, "AlphaTileGround02.Tga"},
      {5, 0, "TileWater01.jpg"}, {7, 0, "TileRock01.jpg"},   {13, 0, "TileRock07.jpg"},
      {14, 0, "ExtTile01.jpg"},  {29, 0, "ExtTile16.jpg"},   {30, 0, "TileGrass01.tga"},
      {32, 0, "TileGrass03.tga"}, {33, 0, ""},
  };
  for (const auto& [slot, map, name] : names) EXPECT_EQ(tile_texture_file(slot, map), name) << slot;
}

}  // namespace
}  // namespace zarn_3d::terrain
