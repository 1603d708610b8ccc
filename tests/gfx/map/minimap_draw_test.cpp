/*
 * Checks the minimap from its uploaded tile picture to the pixels on screen. Most tests read the
 * draw list directly: the picture comes first, then the hero's marker and, if given, the outline,
 * with the pixel view set before them and the interface view restored after. The expected
 * positions follow from a diamond as wide as a quarter of the screen, placed at its left or right
 * edge. The last test uploads a map and compares a rendered frame with a stored picture.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/map/minimap.hpp>

#include <kit/gl.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::minimap {
namespace {

using test::batches;

// Gives the list equal target and viewport sizes, so positions can be read as pixels.
gfx::DrawList screen(std::uint32_t w, std::uint32_t h) { return gfx::DrawList::for_target(w, h, w, h); }

TEST(MinimapDraw, TheDiamondAndTheHeroOnAWideScreen) {
  const Minimap m{.texture = 9, .shown = true, .at_left = false};
  gfx::DrawList list = screen(1280, 960);
  draw(m, list, 640, {128, 128}, std::nullopt);
  ASSERT_EQ(list.commands.size(), 4u) << "pixel view, picture, marker, interface view";
  EXPECT_EQ(std::get<gfx::View>(list.commands.front()).matrix, gfx::text_matrix(1280, 960));
  EXPECT_EQ(std::get<gfx::View>(list.commands.back()).matrix, gfx::ui_matrix());
  const auto b = batches(list);
  EXPECT_EQ(b[0].texture, 9u);
  EXPECT_EQ(b[0].state.pack(), gfx::state::alpha_blend);
  float lo = 1e9f, hi = -1e9f;
  for (std::uint32_t i = b[0].first; i < b[0].end; ++i) {
    lo = std::min(lo, list.vertices[i].pos[0]);
    hi = std::max(hi, list.vertices[i].pos[0]);
  }
  // A quarter of 1280 is 320, so on the right side the picture spans 960 to 1280.
  EXPECT_FLOAT_EQ(lo, 960);
  EXPECT_FLOAT_EQ(hi, 1280);
  // The two marker squares centre on the diamond's middle.
  ASSERT_EQ(b[1].end - b[1].first, 12u);
  // The hero at tile 128 is in the middle of the diamond, at (1120, 160). The two squares start 2
  // and 1 pixels before that point, the smaller one on top.
  EXPECT_EQ(list.vertices[b[1].first].pos, (std::array<float, 3>{1118, 158, 0}));
  EXPECT_EQ(list.vertices[b[1].first + 6].pos, (std::array<float, 3>{1119, 159, 0}));
  EXPECT_EQ(list.vertices[b[1].first + 6].color, (std::array<float, 4>{72 / 255.0f, 120 / 255.0f, 216 / 255.0f, 1}));
}

TEST(MinimapDraw, TheHeroAtTheCornerTileIsAtTheLeftCorner) {
  const Minimap m{.texture = 9, .shown = true, .at_left = true};
  gfx::DrawList list = screen(640, 480);
  draw(m, list, 640, {0, 0}, std::nullopt);
  // D = 160, the left corner at (0, 80).
  EXPECT_EQ(list.vertices[6].pos, (std::array<float, 3>{-2, 78, 0}));
}

TEST(MinimapDraw, TheOutlineIsCutAtTheBorder) {
  const Minimap m{.texture = 9, .shown = true, .at_left = true};
  gfx::DrawList list = screen(640, 480);
  // One corner far outside the map to the west.
  draw(m, list, 640, {128, 128}, Outline{{{-5000, 100}, {150, 100}, {150, 150}, {100, 150}}});
  const auto b = batches(list);
  ASSERT_EQ(b.size(), 2u) << "the marker and the outline merge: both untextured";
  const Diamond d = diamond(m, 640, 640);
  // Skips the marker's two squares of six vertices each, which share this batch.
  const std::uint32_t outline_first = b[1].first + 12;
  // All four edges still show some part within the map, and each becomes one quad.
  EXPECT_EQ(b[1].end - outline_first, 4 * 6u);
  for (std::uint32_t i = outline_first; i < b[1].end; ++i) {
    const auto& p = list.vertices[i].pos;
    // The half pixel allows for the width of the line, whose quad reaches a little beyond the edge
    // it follows.
    EXPECT_GE(p[0], d.x0 - 0.5f) << i;
    EXPECT_EQ(list.vertices[i].color, (std::array<float, 4>{232 / 255.0f, 48 / 255.0f, 48 / 255.0f, 1}));
  }
  // The first edge runs from the map's west border at row 100.
  const auto start = d.to_screen(0, 100);
  EXPECT_NEAR(list.vertices[outline_first].pos[0], start[0], 0.5f);
  EXPECT_NEAR(list.vertices[outline_first].pos[1], start[1], 0.5f);

  // An outline wholly outside draws no edge.
  gfx::DrawList none = screen(640, 480);
  draw(m, none, 640, {128, 128}, Outline{{{-50, -50}, {-10, -50}, {-10, -10}, {-50, -10}}});
  // Just the marker's twelve vertices are left in the batch.
  EXPECT_EQ(batches(none)[1].end - batches(none)[1].first, 12u);
}

TEST(MinimapDraw, NothingWhenHiddenOrNotUploaded) {
  // Either condition alone must keep the list empty, without even a change of view.
  for (const Minimap& m : {Minimap{.texture = 9, .shown = false}, Minimap{.texture = std::nullopt, .shown = true}}) {
    gfx::DrawList list = screen(640, 480);
    draw(m, list, 640, {128, 128}, std::nullopt);
    EXPECT_TRUE(list.commands.empty());
  }
}

class MinimapRender : public test::HeadlessGl {};

TEST_F(MinimapRender, TheMapWithHeroAndOutline) {
  data::MemorySource source;
  texture::TextureCache cache;
  std::vector<TileAttr> attrs(terrain::grid_cells, 0x04);
  // Both ends of the ranges are included. Later calls overwrite earlier ones, so the small 0x05
  // block has to follow the larger 0x01 block that surrounds it.
  auto fill = [&](int x1, int y1, int x2, int y2, TileAttr a) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) attrs[terrain::index_of(std::size_t(x), std::size_t(y))] = a;
  };
  fill(20, 20, 235, 235, 0x00);
  fill(100, 100, 160, 150, 0x01);
  fill(120, 120, 130, 125, 0x05);
  fill(30, 180, 90, 220, 0x08);
  fill(200, 40, 210, 60, 0x04);
  const std::vector<TileRect> gates{{60, 60, 70, 66}, {205, 45, 215, 50}};
  Minimap m{.texture = upload({cache, *gl, source}, attrs, gates), .shown = true, .at_left = true};
  // The same name replaces the earlier upload.
  const gfx::TextureId first = *m.texture;
  // The id has to be taken from the second upload: it differs from the first, while the cache
  // still holds one entry.
  m.texture = upload({cache, *gl, source}, attrs, gates);
  EXPECT_NE(*m.texture, first);
  EXPECT_EQ(cache.size(), 1u);

  gfx::DrawList list = screen(800, 600);
  draw(m, list, 640, {130, 110}, Outline{{{110, 80}, {150, 80}, {170, 130}, {90, 130}}});
  const test::Picture pic{list.viewport_width, list.viewport_height, gl->render_offscreen(list)};
  // Off the diamond the screen stays black.
  EXPECT_EQ(pic.at(2, 2), (std::array<int, 4>{0, 0, 0, 255}));
  test::expect_golden("minimap", pic);
}

}  // namespace
}  // namespace zarn_3d::minimap
