/*
 * Checks the minimap from picture to input: build_image turns tile attributes and entrance
 * rectangles into RGBA pixels, diamond places that picture on the screen, hit tests the pointer
 * against it, and cycle steps through its display states. The shown and at_left flags and the
 * optional texture in Minimap decide where it appears and whether it can be hit.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/map/minimap.hpp>

namespace zarn_3d::minimap {
namespace {

using Rgba = std::array<int, 4>;

// The image is row by row, four bytes a pixel. Widening to int lets a failure print numbers
// instead of characters.
Rgba pixel(const std::vector<std::uint8_t>& image, std::size_t x, std::size_t y) {
  const std::size_t i = (y * picture_side + x) * 4;
  return {image[i], image[i + 1], image[i + 2], image[i + 3]};
}

TEST(Minimap, ColoursByAttribute) {
  // Bit 0x08 wins over the others, so 0x0D is as transparent as 0x08. Bits 0x10 and 0x40 change
  // nothing: 0x10 looks like 0x00 and 0x41 like 0x01.
  const std::vector<std::pair<TileAttr, Rgba>> cases{
      {0x00, {62, 122, 52, 255}},  {0x01, {200, 180, 140, 255}}, {0x05, {122, 58, 44, 255}},
      {0x04, {42, 58, 36, 255}},   {0x08, {0, 0, 0, 0}},         {0x0D, {0, 0, 0, 0}},
      {0x10, {62, 122, 52, 255}},  {0x41, {200, 180, 140, 255}},
  };
  for (const auto& [a, colour] : cases) {
    std::vector<TileAttr> attrs(terrain::grid_cells);
    attrs[terrain::index_of(7, 9)] = a;
    EXPECT_EQ(pixel(build_image(attrs, {}), 7, 9), colour) << a;
  }
}

TEST(Minimap, EntrancesShineWhereTheGroundCanBeWalked) {
  std::vector<TileAttr> attrs(terrain::grid_cells);
  attrs[terrain::index_of(11, 20)] = 0x04;
  attrs[terrain::index_of(12, 20)] = 0x08;
  attrs[terrain::index_of(13, 20)] = 0x01;
  // The rectangle spans x 10 to 13 and y 20 to 21. Gold replaces plain and 0x01 ground, while 0x04
  // and 0x08 tiles keep their own colours.
  const std::vector<TileRect> gates{{10, 20, 13, 21}};
  const auto image = build_image(attrs, gates);
  const Rgba gold{224, 188, 56, 255};
  EXPECT_EQ(pixel(image, 10, 20), gold);
  EXPECT_EQ(pixel(image, 13, 21), gold);  // both corners included
  EXPECT_EQ(pixel(image, 13, 20), gold);
  EXPECT_EQ(pixel(image, 11, 20), (Rgba{42, 58, 36, 255}));
  EXPECT_EQ(pixel(image, 12, 20), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(pixel(image, 14, 20), (Rgba{62, 122, 52, 255}));
  EXPECT_EQ(pixel(image, 10, 22), (Rgba{62, 122, 52, 255}));
}

TEST(Minimap, TilesPastTheGridAreTransparent) {
  // Half the cells cover rows 0 to 127, so row 128 has no attribute to read and must stay
  // transparent.
  const std::vector<TileAttr> half(terrain::grid_cells / 2);
  const auto image = build_image(half, {});
  EXPECT_EQ(pixel(image, 5, 127), (Rgba{62, 122, 52, 255}));
  EXPECT_EQ(pixel(image, 5, 128), (Rgba{0, 0, 0, 0}));
}

TEST(Minimap, TheDiamondsPlaceOnTheScreen) {
  Minimap m;
  // The width is a quarter of the screen's. The last argument is the right edge on a 640-wide
  // scale: 640 means 1280 pixels here, and 450 means 900. Tile x + y moves a point right, x - y
  // moves it down.
  const Diamond right = diamond(m, 1280, 640);
  EXPECT_FLOAT_EQ(right.width, 320);
  EXPECT_FLOAT_EQ(right.x0, 960);
  EXPECT_FLOAT_EQ(right.to_screen(256, 256)[0], 1280);
  EXPECT_EQ(right.to_screen(128, 128), (std::array<float, 2>{1120, 160}));
  EXPECT_EQ(right.to_screen(0, 0), (std::array<float, 2>{960, 160}));
  EXPECT_EQ(right.to_screen(256, 0), (std::array<float, 2>{1120, 320}));
  EXPECT_EQ(right.to_screen(0, 256), (std::array<float, 2>{1120, 0}));
  // Beside a side panel, and at the left edge.
  EXPECT_FLOAT_EQ(diamond(m, 1280, 450).x0, 900 - 320);
  m.at_left = true;
  EXPECT_FLOAT_EQ(diamond(m, 1280, 450).x0, 0);
  // Sizes round up.
  EXPECT_FLOAT_EQ(diamond(m, 1000, 640).width, 250);
  EXPECT_FLOAT_EQ(diamond(m, 1001, 640).width, 251);
}

TEST(Minimap, HitsOnlyTheShownDiamond) {
  Minimap m{.texture = 7, .shown = true, .at_left = false};
  const float screen_width = 1280;
  EXPECT_TRUE(hit(m, screen_width, 640, {1120, 160}));
  EXPECT_TRUE(hit(m, screen_width, 640, {962, 160}));
  // These points lie inside the bounding box but outside the diamond: each is 158 of 160 pixels
  // from the centre on both axes, and the two fractions together must not exceed 1.
  for (auto corner : {std::array<float, 2>{962, 2}, {1278, 2}, {962, 318}, {1278, 318}}) {
    EXPECT_FALSE(hit(m, screen_width, 640, corner)) << corner[0] << "," << corner[1];
  }
  EXPECT_FALSE(hit(m, screen_width, 640, {900, 160}));
  m.shown = false;
  EXPECT_FALSE(hit(m, screen_width, 640, {1120, 160}));
  m.shown = true;
  m.texture.reset();
  EXPECT_FALSE(hit(m, screen_width, 640, {1120, 160}));
}

TEST(Minimap, TheNKeyCycle) {
  Minimap m;
  std::vector<std::pair<bool, bool>> seen;
  for (int i = 0; i < 4; ++i) {
    m.cycle();
    seen.push_back({m.shown, m.at_left});
  }
  // The pair counts like two bits, shown being the low one: right, hidden, left, hidden. at_left
  // already flips during the first hidden state.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, true}, {false, false}}));
}

}  // namespace
}  // namespace zarn_3d::minimap
