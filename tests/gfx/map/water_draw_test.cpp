/*
 * Checks the ripple water's vertices in a draw list, then its look after a short simulation.
 * Drawing lays a grid of points around the hero's tile and sends it twice, first as the surface
 * and then as the glint. Heights come from the current one of the water's buffers, which drops and
 * steps change. The last test therefore adds a drop and steps the water before it draws.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/map/water.hpp>

#include <kit/gl.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::water {
namespace {

using test::batches;

TEST(RippleWaterDraw, StillWaterIsAFlatGridAroundTheHero) {
  RippleWater w;
  w.surface_texture = 11;
  gfx::DrawList list;
  draw(w, list, {100, 100});
  const auto b = batches(list);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].texture, 11u);
  EXPECT_EQ(b[0].state.pack(), surface_state);
  EXPECT_EQ(b[1].texture, gfx::white_texture) << "no glint texture";
  EXPECT_EQ(b[1].state.pack(), glint_state);
  // That is 41 x 41 cells of six vertices.
  EXPECT_EQ(b[0].end - b[0].first, 10'086u);
  EXPECT_EQ(b[1].end - b[1].first, 10'086u);
  float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
  for (std::uint32_t i = b[0].first; i < b[0].end; ++i) {
    const gfx::Vertex& v = list.vertices[i];
    EXPECT_FLOAT_EQ(v.pos[2], 350);
    // A flat surface's normal is straight up.
    EXPECT_FLOAT_EQ(v.uv[0], 0.5f);
    EXPECT_FLOAT_EQ(v.uv[1], 0.6f);
    EXPECT_EQ(v.color, (std::array<float, 4>{0.2f, 0.5f, 0.65f, 1}));
    min_x = std::min(min_x, v.pos[0]), max_x = std::max(max_x, v.pos[0]);
    min_y = std::min(min_y, v.pos[1]), max_y = std::max(max_y, v.pos[1]);
  }
  // Tile 100 is water point 200, as points lie 50 units apart, two to a tile. The grid is not
  // centred on the hero: it reaches 25 points back and 16 forward in x, but 15 and 26 in y.
  EXPECT_FLOAT_EQ(min_x, (200 - 25) * 50);
  EXPECT_FLOAT_EQ(max_x, (200 + 16) * 50);
  EXPECT_FLOAT_EQ(min_y, (200 - 15) * 50);
  EXPECT_FLOAT_EQ(max_y, (200 + 26) * 50);
  // g = 1 - (0 - 0 + 1) = 0: the glint pass adds nothing on still water.
  EXPECT_EQ(list.vertices[b[1].first].color, (std::array<float, 4>{0, 0, 0, 1}));
}

TEST(RippleWaterDraw, PointsOffTheGridStayAtRest) {
  RippleWater w;
  // Drawing adds half the stored value to the rest height, so 400 lifts a point from 350 to 550.
  for (auto& v : w.buffers[w.current]) v = 400;
  gfx::DrawList list;
  // From tile (0, 0) the grid starts at point -25, where the buffers hold no value.
  draw(w, list, {0, 0});
  std::size_t off = 0, on = 0;
  for (const gfx::Vertex& v : list.vertices) {
    // Points at exactly 0 belong to the grid and must be lifted.
    if (v.pos[0] < 0 || v.pos[1] < 0) {
      EXPECT_FLOAT_EQ(v.pos[2], 350);
      ++off;
    } else {
      EXPECT_FLOAT_EQ(v.pos[2], 550);
      ++on;
    }
  }
  EXPECT_GT(off, 0u);
  EXPECT_GT(on, 0u);
}

class RippleWaterRender : public test::HeadlessGl {};

TEST_F(RippleWaterRender, ADropSpreadsIntoRings) {
  data::MemorySource source;
  texture::TextureCache cache;
  std::vector<std::uint8_t> stored;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const auto v = static_cast<std::uint8_t>(120 + 8 * ((x + y) % 8));
      // Gives diagonal stripes from 120 to 176, so a shift of the surface texture shows in the
      // picture.
      stored.insert(stored.end(), {v, static_cast<std::uint8_t>(v / 2), 40, 200});  // blue, green, red, alpha
    }
  }
  source.add("Object25\\water1.tga", test::write_ozt(16, 16, stored));
  source.add("Object25\\water2.jpg", test::solid_ozj(8, 8, 40, 60, 80));
  // Map 23 has no ripple water; map 24 does and reads its textures from Object25.
  EXPECT_EQ(load({cache, *gl, source}, 23), std::nullopt);
  auto w = load({cache, *gl, source}, 24);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->surface_texture && w->glint_texture);

  SceneRandom random;
  const terrain::Tile hero{64, 64};
  // The drop comes before the steps, which then have something to spread. The same random source
  // serves both, so changing the order or number of draws can change the golden picture.
  w->add_drop_at_tile(random, 64, 64, 4, 4000);
  for (std::int32_t tick = 1; tick <= 12; ++tick) w->step(tick, hero, 1000.0f + 40.0f * float(tick), random);

  constexpr std::uint32_t side = 160;
  // Looks at the centre of the waves: 6400 is tile 64 and 350 the height of still water.
  const camera::Camera cam = test::world_camera_at({6400, 6400, 350}, 1100);
  gfx::DrawList list = gfx::DrawList::for_target(side, side, side, side);
  list.push_view({0, 0, 640, 480}, cam.view_projection(1));
  draw(*w, list, hero);
  const test::Picture pic{list.viewport_width, list.viewport_height, gl->render_offscreen(list)};
  test::expect_golden("ripple_water", pic);
}

}  // namespace
}  // namespace zarn_3d::water
