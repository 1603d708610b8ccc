/*
 * Checks the quads that floating damage numbers add to a draw list. Each test spawns numbers into
 * a pool, draws them with fixed camera axes and turns the vertices back into squares with
 * squares(), which also checks every batch's texture and render state. The expected values then
 * cover digit cells, spacing, the miss glyph, the height limit of the water pass and the need for
 * an atlas.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_3d/core/creatures/damage_numbers.hpp>

#include <kit/terrain.hpp>

namespace zarn_3d::damage_numbers {
namespace {

constexpr gfx::TextureId atlas = 9;
// Looking along +y: right is +x, up is +z.
const CameraAxes facing{{1, 0, 0}, {0, 0, 1}};

// Extents are in world x and z, which are the screen's right and up for the camera axes used here.
struct Square {
  float left, right, bottom, top;
  float u0, u1, v0, v1;
  float alpha;
};

// Every six vertices: the square's extent in x and z and its texture cell.
std::vector<Square> squares(const gfx::DrawList& list) {
  std::vector<Square> out;
  for (const gfx::Batch& b : test::batches(list)) {
    EXPECT_EQ(b.texture, atlas);
    EXPECT_EQ(b.state, (gfx::RenderState{false, true, false, true, 1}));
    for (std::uint32_t i = b.first; i + 6 <= b.end; i += 6) {
      // Minimums start high and maximums low, so the first vertex replaces them all. Alpha comes
      // from the first vertex alone.
      Square s{1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f, list.vertices[i].color[3]};
      for (std::uint32_t k = i; k < i + 6; ++k) {
        const gfx::Vertex& v = list.vertices[k];
        s.left = std::min(s.left, v.pos[0]);
        s.right = std::max(s.right, v.pos[0]);
        s.bottom = std::min(s.bottom, v.pos[2]);
        s.top = std::max(s.top, v.pos[2]);
        s.u0 = std::min(s.u0, v.uv[0]);
        s.u1 = std::max(s.u1, v.uv[0]);
        s.v0 = std::min(s.v0, v.uv[1]);
        s.v1 = std::max(s.v1, v.uv[1]);
      }
      out.push_back(s);
    }
  }
  return out;
}

DamageNumbers with_atlas() {
  DamageNumbers pool;
  pool.atlas = atlas;
  return pool;
}

TEST(DamageNumberDraw, DigitsLeftToRightEachCutFromItsCell) {
  DamageNumbers pool = with_atlas();
  pool.spawn(1000, 2000, 0, 307, 1, 0.5f, 0, 20, true);
  gfx::DrawList list;
  pool.draw_all(list, facing);
  const auto s = squares(list);
  ASSERT_EQ(s.size(), 3u);
  // Digit d starts at d / 16 across the atlas, so 3 begins at 0.1875, 0 at 0 and 7 at 0.4375.
  const std::array<float, 3> digits{3, 0, 7};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(s[k].u0, digits[k] / 16) << k;
    EXPECT_FLOAT_EQ(s[k].u1, digits[k] / 16 + 1.0f / 16) << k;
    EXPECT_FLOAT_EQ(s[k].v0, 0);
    EXPECT_FLOAT_EQ(s[k].v1, 0.5f);
    EXPECT_FLOAT_EQ(s[k].right - s[k].left, 20);
    EXPECT_FLOAT_EQ(s[k].alpha, 4);  // 0.4 x the rise speed
  }
  // The first centre: x - 5 n - s n / 8; each next s / 2 further.
  EXPECT_FLOAT_EQ((s[0].left + s[0].right) / 2, 1000 - 15 - 7.5f);
  // With n = 3 and s = 20 the first centre is 977.5 and the second 987.5. Squares 20 wide at steps
  // of 10 overlap by half.
  EXPECT_FLOAT_EQ((s[1].left + s[1].right) / 2, 1000 - 15 - 7.5f + 10);
  // A number spawned at height 0 is centred at 140, the offset that also decides the water pass.
  EXPECT_FLOAT_EQ((s[0].bottom + s[0].top) / 2, 140);
}

TEST(DamageNumberDraw, AMissShowsTheMarkedGlyphAndNothingAboveIsZero) {
  struct Case {
    std::int32_t value;
    float width, height, u1, v0;
  };
  // A miss is one wide glyph from the lower part of the atlas, 45 by 20. Zero and negative values
  // both show a single digit 0.
  for (const Case& c : {Case{miss, 45, 20, 0.125f, 0.53125f}, Case{0, 20, 20, 1.0f / 16, 0},
                        Case{-7, 20, 20, 1.0f / 16, 0}}) {
    DamageNumbers pool = with_atlas();
    pool.spawn(0, 0, 0, c.value, 1, 1, 1, 20, true);
    gfx::DrawList list;
    pool.draw_all(list, facing);
    const auto s = squares(list);
    ASSERT_EQ(s.size(), 1u) << c.value;
    EXPECT_FLOAT_EQ(s[0].right - s[0].left, c.width) << c.value;
    EXPECT_FLOAT_EQ(s[0].top - s[0].bottom, c.height) << c.value;
    EXPECT_FLOAT_EQ(s[0].u0, 0);
    EXPECT_FLOAT_EQ(s[0].u1, c.u1) << c.value;
    EXPECT_FLOAT_EQ(s[0].v0, c.v0) << c.value;
  }
}

TEST(DamageNumberDraw, TheAboveWaterPassHidesNumbersUpToThreeHundred) {
  DamageNumbers pool = with_atlas();
  pool.spawn(0, 0, 160, 1, 1, 1, 1, 20, true);  // shown at 300
  pool.spawn(0, 0, 161, 2, 1, 1, 1, 20, true);  // at 301
  gfx::DrawList water, all;
  // A height of exactly 300 is still hidden, and 301 is the first that shows; a limit of 0 lets
  // both through.
  pool.draw(water, facing, above_water_pass);
  pool.draw(all, facing, 0);
  ASSERT_EQ(squares(water).size(), 1u);
  // The values 1 and 2 tell the numbers apart: a left edge at 2 / 16 proves that the higher one
  // remained.
  EXPECT_FLOAT_EQ(squares(water)[0].u0, 2.0f / 16);
  EXPECT_EQ(squares(all).size(), 2u);
}

TEST(DamageNumberDraw, NothingWithoutTheAtlas) {
  // Made without with_atlas(), so the pool holds a number but has no texture to draw it with.
  DamageNumbers pool;
  pool.spawn(0, 0, 0, 5, 1, 1, 1, 20, true);
  gfx::DrawList list;
  pool.draw_all(list, facing);
  EXPECT_TRUE(list.vertices.empty());
}

}  // namespace
}  // namespace zarn_3d::damage_numbers
