/*
 * Loads a generated map and renders it off-screen under a world camera, then checks the picture in
 * two ways. Rough colour counts show that both ground textures are visible, and a golden image
 * pins the rest. The grids must be complete before they are written to the source, and the source
 * before the load.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>

#include <kit/gl.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::terrain {
namespace {

constexpr std::uint32_t width = 200, height = 150;

class TerrainRender : public test::HeadlessGl {
 protected:
  // The view is pushed before draw so that the terrain's vertices fall under it. The aspect 200 /
  // 150 equals that of the 640 x 480 view rectangle, so nothing is stretched.
  test::Picture render(const Terrain& t, const camera::Camera& cam, float time) {
    gfx::DrawList list = gfx::DrawList::for_target(width, height, width, height);
    list.push_view({0, 0, 640, 480}, cam.view_projection(float(width) / float(height)));
    draw(t, list, test::picture_volume(cam, width, height), time);
    return test::Picture{list.viewport_width, list.viewport_height, gl->render_offscreen(list)};
  }

  data::MemorySource source;
  texture::TextureCache cache;
};

TEST_F(TerrainRender, AGeneratedMapUnderTheWorldCamera) {
  // Grass everywhere, a band of ground blended in with soft edges, a hill,
  // and a light map that darkens toward the south.
  test::TerrainGrids g;
  // Alpha is 255 on columns 130 to 132 and 128 on 129 and 133, which gives the band its soft
  // edges.
  g.fill_layer2(0, 0, 255, 255, 2).fill_alpha(130, 0, 132, 255, 255).fill_alpha(129, 0, 129, 255, 128);
  g.fill_alpha(133, 0, 133, 255, 128);
  g.hill(125, 125, 5, 220);
  for (std::size_t y = 0; y < 256; ++y) {
    // Full light up to row 120, then 12 less per row down to a floor of 90: row 130 gets 135, and
    // row 134 is the first at the floor.
    const auto k = static_cast<std::uint8_t>(std::clamp<int>(255 - std::max(0, int(y) - 120) * 12, 90, 255));
    for (std::size_t x = 0; x < 256; ++x) g.vertex_light(x, y, {255, k, static_cast<std::uint8_t>(k * 4 / 5)});
  }
  g.fill_attrs(120, 131, 121, 132, tile_attr::no_map);
  test::add_terrain(source, 0, g);
  test::add_files(source, {test::tile_texture_entry(0, 0, 64, 64, {60, 170, 60}, {40, 130, 40}, 32),
                           test::tile_texture_entry(0, 2, 64, 64, {190, 140, 90}, {150, 100, 60}, 32)});
  auto t = load({cache, *gl, source}, 0);
  ASSERT_TRUE(t) << t.error();

  const camera::Camera cam = test::world_camera_at({12'800, 12'800, 0}, 1500);
  const test::Picture pic = render(*t, cam, 0);
  // Something of both textures shows, and the no-map hole stays black.
  std::size_t greenish = 0, brownish = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto p = pic.at(x, y);
      // Black pixels pass neither test, so background and hole add to neither count.
      greenish += p[1] > p[0] + 30 ? 1 : 0;
      brownish += p[0] > p[1] + 20 ? 1 : 0;
    }
  }
  EXPECT_GT(greenish, 1000u);
  EXPECT_GT(brownish, 500u);
  test::expect_golden("terrain_world", pic);
}

}  // namespace
}  // namespace zarn_3d::terrain
