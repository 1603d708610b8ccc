/*
 * Draws a red quad over a quarter of an 8 x 8 headless target and prints the rows as text to look
 * at.
 */
#include <gtest/gtest.h>
#include <zarn_3d/gfx/gfx.hpp>
using namespace zarn_3d::gfx;
TEST(Smoke, Quad) {
  auto gfx = Gfx::new_headless();
  ASSERT_TRUE(gfx) << debug_form(gfx.error());
  DrawList l = DrawList::for_target(8, 8, 640, 480);
  l.push_ui_view();
  l.push_quad(0, 0, Rect{0, 0, 320, 240}, Rect{0, 0, 1, 1}, {1, 0, 0, 1});
  auto px = gfx->render_offscreen(l);
  ASSERT_EQ(px.size(), l.viewport_width * l.viewport_height * 4);
  for (std::uint32_t y = 0; y < l.viewport_height; ++y) {
    std::string s;
    // Only the red byte decides the letter.
    for (std::uint32_t x = 0; x < l.viewport_width; ++x) s += px[(y * l.viewport_width + x) * 4] ? 'R' : '.';
    printf("%s\n", s.c_str());
  }
}
