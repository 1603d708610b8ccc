/*
 * Puts generated map files into a memory source, loads them as a Terrain through a headless GL
 * context and checks the result or the error text. Folders are numbered one above the map, so map
 * 0 reads World1 and map 39 World40. Files have to be in the source before load is called, and the
 * failure test swaps one file between loads to go through its cases.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>
#include <zarn_client/log.hpp>

#include <kit/gl.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::terrain {
namespace {

using zarn_client::Bytes;
using zarn_client::log::Capture;

class TerrainLoad : public test::HeadlessGl {
 protected:
  // The cache outlives the context built here, so a test can look at it after load has returned.
  texture::TextureContext ctx() { return {cache, *gl, source}; }
  // Writes the grids as they stand, so they have to be filled before this call.
  void add(std::uint8_t map) { test::add_terrain(source, map, grids); }
  // Slots from 30 on are grass: slot 30 ends up in grass_textures[0].
  void add_texture(std::uint8_t map, std::size_t slot, std::uint32_t w, std::uint32_t h) {
    test::add_files(source, {test::tile_texture_entry(map, slot, w, h, {10, 200, 10}, {20, 120, 20})});
  }

  test::TerrainGrids grids;
  data::MemorySource source;
  texture::TextureCache cache;
};

TEST_F(TerrainLoad, TilesTexturesAndLight) {
  grids.fill_light({255, 128, 0}).fill_attrs(4, 4, 4, 4, 0x04);
  add(0);
  add_texture(0, 0, 32, 32);
  add_texture(0, 2, 48, 16);  // padded to 64 x 16
  add_texture(0, 30, 16, 8);  // grass
  // Three bytes are no picture. Slot 4 thus has a file that fails to decode, unlike slot 1, which
  // has none.
  source.add(test::tile_texture_path(0, 4), Bytes{1, 2, 3});

  // Has to be in place before load, whose messages are checked below.
  Capture log;
  auto t = load(ctx(), 0);
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ(t->map, 0);
  EXPECT_EQ(t->attrs[index_of(4, 4)], 0x04);
  EXPECT_TRUE(t->tile_textures[0]);
  EXPECT_TRUE(t->tile_textures[2]);
  EXPECT_FALSE(t->tile_textures[1]);
  EXPECT_FALSE(t->tile_textures[4]);
  EXPECT_TRUE(t->grass_textures[0]);
  EXPECT_FALSE(t->grass_textures[1]);
  EXPECT_EQ(t->tile_sizes[0], (std::array<float, 2>{32, 32}));
  EXPECT_EQ(t->tile_sizes[2], (std::array<float, 2>{64, 16}));
  // A slot without a texture keeps size 1 x 1 rather than 0, so dividing by its size stays finite.
  EXPECT_EQ(t->tile_sizes[1], (std::array<float, 2>{1, 1}));
  // Grass stands twice as high as its picture: 8 rows give 16.
  EXPECT_FLOAT_EQ(t->grass_heights[0], 16);
  EXPECT_FLOAT_EQ(t->grass_heights[1], 0);
  EXPECT_TRUE(t->water_frames.empty());
  // Missing files say nothing; the broken one has the cache's line.
  EXPECT_EQ(log.messages("zarn_3d::texture"), (std::vector<std::string>{"texture not loaded: World1\\TileGround03.jpg"}));

  // The light map through the decoder, flat ground at full factor, and the
  // working light a copy of it.
  const Rgb l = t->base_light[index_of(100, 100)];
  // JPEG is lossy, so the colours are compared with a tolerance.
  EXPECT_NEAR(l[0], 1.0f, 0.01f);
  EXPECT_NEAR(l[1], 128 / 255.0f, 0.01f);
  EXPECT_NEAR(l[2], 0.0f, 0.01f);
  EXPECT_EQ(t->light, t->base_light);
}

TEST_F(TerrainLoad, WaterFramesOnMap7AndTheAlphaTileOfMap39) {
  add(7);
  // The gap between 1 and 5 does not end the search; the three frames found are stored side by
  // side.
  for (int i : {0, 1, 5}) source.add(fmt::format("Object8\\wt{:02}.jpg", i), test::solid_ozj(32, 32, 0, 0, 200));
  auto t = load(ctx(), 7);
  ASSERT_TRUE(t) << t.error();
  ASSERT_EQ(t->water_frames.size(), 3u);
  EXPECT_FLOAT_EQ(t->water_frames[0].width, 32);
  EXPECT_EQ(t->water_frame, 0u);

  add(39);
  add_texture(39, 3, 16, 16);
  EXPECT_EQ(test::tile_texture_path(39, 3), "World40\\AlphaTileGround02.Tga");
  auto u = load(ctx(), 39);
  ASSERT_TRUE(u) << u.error();
  EXPECT_TRUE(u->tile_textures[3]);
  EXPECT_TRUE(u->water_frames.empty());
}

TEST_F(TerrainLoad, ABadLightMapFailsTheLoadAndLeavesNoTextures) {
  add(2);
  add_texture(2, 0, 8, 8);
  source.add(test::light_path(2), Bytes(100, 7));
  EXPECT_EQ(load(ctx(), 2).error(), "bad World3\\TerrainLight.jpg");
  // A missing light map gives the same error as an unreadable one.
  source.remove(test::light_path(2));
  EXPECT_EQ(load(ctx(), 2).error(), "bad World3\\TerrainLight.jpg");
  // This one decodes, so the load gets as far as the size check.
  source.add(test::light_path(2), test::solid_ozj(128, 256, 9, 9, 9));
  EXPECT_EQ(load(ctx(), 2).error(), "the light map is not 256×256");
  // The tile picture for slot 0 was valid, yet none of the three failed loads may leave it in the
  // cache.
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace zarn_3d::terrain
