/*
 * Checks what sprites, one-frame sprite requests and map smoke leave in a draw list: vertex
 * places, texture coordinates, colours and packed render state. Scene loads a few texture rows and
 * adds live sprites, whose records the tests alter before drawing. Requests and smoke work
 * differently: a test asks first, then the draw call serves the request and clears it, so asking
 * has to come before each draw. Each list starts empty, which lets the tests index commands and
 * vertices from zero, six vertices to a quad.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/map/objects.hpp>

namespace zarn_3d::effects {
namespace {

// An identity view: right is +x, up is +y.
constexpr gfx::Mat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

constexpr std::uint64_t packed(bool test, bool depth, bool write, std::uint8_t blend) {
  return gfx::RenderState{test, depth, write, false, blend}.pack();
}

// Returns a reference into the list, so the list has to outlive it. A failed size check does not
// stop the test; on an empty list at() throws instead.
const gfx::Batch& only_batch(const gfx::DrawList& list) {
  EXPECT_EQ(list.commands.size(), 1u);
  return std::get<gfx::Batch>(list.commands.at(0));
}

struct Scene {
  Effects fx;
  Scene() {
    // A row holds the kind, the texture, the width and height, and whether it blends additively.
    fx.set_texture_row({2041, 5, 64, 32, true});   // additive
    fx.set_texture_row({2013, 6, 32, 32, false});  // alpha
    fx.set_texture_row({2048, 7, 16, 16, true});
    fx.set_texture_row({2056, 8, 16, 16, true});
    fx.set_texture_row({2002, 9, 128, 32, true});
  }
  // Hands back the pool's own entry, so a field changed afterwards is what the draw sees. The
  // three light values differ so that a test can tell which one became the alpha.
  SpriteEffect& add(EffectKind kind, std::uint32_t sub = 0) {
    SpriteEffect s;
    s.alive = true;
    s.kind = kind;
    s.texture_kind = kind;
    s.sub_kind = sub;
    s.life = 10;
    s.light = {0.25f, 0.5f, 0.75f};
    return fx.sprites()[*fx.write_sprite(s)];
  }
  gfx::DrawList draw(std::uint8_t mode = 0, float time = 0) const {
    gfx::DrawList list;
    fx.draw(list, identity, time, mode);
    return list;
  }
};

TEST(DrawBillboard, CornersUnturnedAndAtNinetyDegrees) {
  for (const float rotation : {0.0f, 90.0f}) {
    gfx::DrawList list;
    // Size 4 by 2 gives half extents of 2 and 1. Unturned, corner 0 is (10 - 2, 20 - 1) = (8, 19);
    // at 90 degrees it is (10 + 1, 20 - 2) = (11, 18).
    draw_billboard(billboard_axes(identity), list, 3, true, 0, {10, 20, 30}, 4, 2, {1, 1, 1}, rotation,
                   {0, 0, 1, 1});
    ASSERT_EQ(list.vertices.size(), 6u);
    const auto& corner0 = list.vertices[0].pos;
    if (rotation == 0) {
      EXPECT_EQ(corner0, (std::array<float, 3>{8, 19, 30}));
      EXPECT_EQ(list.vertices[0].uv, (std::array<float, 2>{0, 1}));
      EXPECT_EQ(list.vertices[2].uv, (std::array<float, 2>{1, 0}));
    } else {
      // (-w, -h) becomes (h, -w).
      EXPECT_NEAR(corner0[0], 10 + 1, 1e-4f);
      EXPECT_NEAR(corner0[1], 20 - 2, 1e-4f);
    }
    // Corners 0, 1, 2 then 0, 2, 3.
    EXPECT_EQ(list.vertices[3].pos, list.vertices[0].pos);
    EXPECT_EQ(list.vertices[4].pos, list.vertices[2].pos);
  }
}

TEST(DrawSprites, TheBlendFollowsTheKindsRowTheAlphaTheTexturesRow) {
  Scene s;
  SpriteEffect& ring = s.add(2041);
  ring.texture_kind = 2013;  // an alpha texture on an additive behaviour
  ring.scale = 2;
  const gfx::DrawList list = s.draw();
  const gfx::Batch& b = only_batch(list);
  EXPECT_EQ(b.state.pack(), packed(false, true, false, 2));
  EXPECT_EQ(b.texture, 6u);
  EXPECT_EQ(list.vertices[0].color[3], 0.25f) << "the red component";
  // Row 2013 is 32 wide, times 2 is 64; row 2041 would have given 128.
  EXPECT_FLOAT_EQ(list.vertices[1].pos[0] - list.vertices[0].pos[0], 64) << "the drawn row's width x scale";
}

TEST(DrawSprites, AnAlphaRowDrawsAlphaTested) {
  Scene s;
  SpriteEffect& blood = s.add(2013);
  blood.frame = 3;
  const gfx::DrawList list = s.draw();
  EXPECT_EQ(only_batch(list).state.pack(), packed(true, true, false, 1));
  // Cell (1, 1) of the 2 x 2 sheet.
  EXPECT_EQ(list.vertices[0].uv, (std::array<float, 2>{0.5f, 1.0f}));
  EXPECT_EQ(list.vertices[2].uv, (std::array<float, 2>{1.0f, 0.5f}));
}

TEST(DrawSprites, ModeTwoDrawsOnlyWhatStandsAbove300) {
  // The limit itself is left out: in mode 2 a height of 300 draws nothing and 300.5 does, while
  // mode 0 draws both.
  for (const float z : {300.0f, 300.5f}) {
    Scene s;
    s.add(2041).position = {0, 0, z};
    EXPECT_EQ(s.draw(2).vertices.size(), z > 300 ? 6u : 0u) << z;
    EXPECT_EQ(s.draw(0).vertices.size(), 6u);
  }
}

TEST(DrawSprites, AFreshFlareWaitsAFrame) {
  for (const std::int32_t life : {60, 59}) {
    Scene s;
    s.add(2056, 0).life = life;
    EXPECT_EQ(s.draw().vertices.size(), life == 60 ? 0u : 6u) << life;
  }
  Scene s;
  s.add(2056, 4).life = 60;
  EXPECT_EQ(s.draw().vertices.size(), 6u) << "sub-kind 4 shows at once";
}

TEST(DrawSprites, SheetCells) {
  struct Case {
    EffectKind kind;
    std::int32_t frame;
    std::array<float, 4> uv;  // u0, v0 (corner 3) and u1, v1 (corner 1)
    float width;
  };
  // Kind 2048 has cells of a quarter by a quarter, drawn 0.005 inside their edges: column 1 runs
  // from 0.255 to 0.495. Kind 2002 has four columns of full height without that inset, and its
  // quad is a quarter of the row's width, 128 / 4 = 32.
  for (const Case& c : {Case{2048, 10, {0.255f, 0.005f, 0.495f, 0.245f}, 16},
                        Case{2048, -1, {0.755f - 0.25f, 0.505f, 0.745f, 0.745f}, 16},
                        Case{2002, 6, {0.5f, 0, 0.75f, 1}, 32}}) {
    Scene s;
    s.add(c.kind).frame = c.frame;
    const gfx::DrawList list = s.draw();
    // Corners come out as 0, 1, 2, 0, 2, 3, so vertex 5 is corner 3. The size is asserted first
    // because the indexes below would otherwise run past the end.
    ASSERT_EQ(list.vertices.size(), 6u);
    EXPECT_NEAR(list.vertices[5].uv[0], c.uv[0], 1e-6f) << c.kind << " " << c.frame;
    EXPECT_NEAR(list.vertices[5].uv[1], c.uv[1], 1e-6f) << c.kind << " " << c.frame;
    EXPECT_NEAR(list.vertices[1].uv[0], c.uv[2], 1e-6f) << c.kind << " " << c.frame;
    EXPECT_NEAR(list.vertices[1].uv[1], c.uv[3], 1e-6f) << c.kind << " " << c.frame;
    EXPECT_FLOAT_EQ(list.vertices[1].pos[0] - list.vertices[0].pos[0], c.width);
  }
}

TEST(DrawSprites, KindsTheTableDoesNotNameAreNotDrawn) {
  Scene s;
  s.fx.set_texture_row({1959, 4, 8, 8, true});
  s.add(1959);
  // Both sprites resolve to the row for 1959, so a missing row is not what leaves them out.
  s.add(1957, 0).texture_kind = 1959;
  EXPECT_TRUE(s.draw().vertices.empty());
}

TEST(SpriteRequests, BlendChoices) {
  struct Case {
    std::uint32_t blend;
    std::uint64_t state;
  };
  // Choice 2 alone tests alpha and writes depth. Choice 7 has no state of its own and gets that of
  // choice 0.
  for (const Case& c : {Case{0, packed(false, true, false, 2)}, Case{1, packed(false, true, false, 3)},
                        Case{2, packed(true, true, true, 1)}, Case{3, packed(false, true, false, 4)},
                        Case{7, packed(false, true, false, 2)}}) {
    Scene s;
    s.fx.push_sprite_request(2041, {0, 0, 0}, 1, {1, 1, 1}, 0, c.blend);
    gfx::DrawList list;
    s.fx.draw_sprite_requests(list, identity);
    EXPECT_EQ(only_batch(list).state.pack(), c.state) << c.blend;
  }
}

TEST(SpriteRequests, TheThousandAndFirstIsDroppedAndAllAreFreeAfterTheDraw) {
  Scene s;
  for (int k = 0; k < 1001; ++k) s.fx.push_sprite_request(2041, {0, 0, 0}, 1, {1, 1, 1}, 0, 0);
  EXPECT_FALSE(s.fx.request_sprite(2041, 0, 1, {}, {1, 1, 1}, 0));
  s.fx.push_sprite_request(4444, {0, 0, 0}, 1, {1, 1, 1}, 0, 0);  // no row: dropped with the rest
  gfx::DrawList list;
  s.fx.draw_sprite_requests(list, identity);
  EXPECT_EQ(list.vertices.size(), 1000u * 6);
  for (const auto& r : s.fx.sprite_requests()) EXPECT_FALSE(r.pending);
  gfx::DrawList next;
  s.fx.draw_sprite_requests(next, identity);
  EXPECT_TRUE(next.vertices.empty()) << "a request lives one frame";
  EXPECT_EQ(s.fx.request_sprite(2041, 0, 1, {}, {1, 1, 1}, 0), 0u) << "the first slot again";
  EXPECT_EQ(s.fx.request_sprite(2041, 0, 1, {}, {1, 1, 1}, 0), 1u);
}


TEST(MapSmoke, OnlyWhenAskedAndScrollingEvery100000Ms) {
  objects::WorldObjects w;
  w.smoke = objects::MapSmoke{3, 4};
  gfx::DrawList quiet;
  w.draw_map_smoke(quiet, 500);
  EXPECT_TRUE(quiet.commands.empty()) << "no view command unasked";

  struct Case {
    float time, u2, u1;
  };
  // The tiled layer moves 1 per 2000 ms and the close-up 1 per 5000 ms, so 50000 gives 25 and 10.
  // Time 100000.5 has to give 0 and not 0.5 / 2000 = 0.00025, and NaN gives 0 too.
  for (const Case& c : {Case{0, 0, 0}, Case{50000, 25, 10}, Case{100000, 0, 0}, Case{100000.5f, 0, 0},
                        Case{std::nanf(""), 0, 0}}) {
    w.smoke_request = true;
    gfx::DrawList list;
    // The viewport size reaches the view's rectangle but not the quads, which are laid out in ui
    // units and still end at x = 640.
    list.viewport_width = 320;
    list.viewport_height = 240;
    w.draw_map_smoke(list, c.time);
    EXPECT_FALSE(w.smoke_request) << "a request lasts one frame";
    ASSERT_EQ(list.commands.size(), 3u) << c.time;
    const auto& view = std::get<gfx::View>(list.commands[0]);
    EXPECT_EQ(view.rect, (gfx::Rect{0, 0, 320, 240}));
    EXPECT_EQ(view.matrix, gfx::ui_matrix());
    // The tiled layer first, alpha tested, then the close-up added on top.
    const auto& tiled = std::get<gfx::Batch>(list.commands[1]);
    const auto& close = std::get<gfx::Batch>(list.commands[2]);
    EXPECT_EQ(tiled.texture, 4u);
    EXPECT_EQ(tiled.state.pack(), packed(true, false, true, 1));
    EXPECT_EQ(close.texture, 3u);
    EXPECT_EQ(close.state.pack(), packed(false, false, false, 2));
    // Vertices 0 to 5 are the tiled quad, 6 to 11 the close-up.
    EXPECT_FLOAT_EQ(list.vertices[0].uv[0], c.u2) << c.time;
    EXPECT_FLOAT_EQ(list.vertices[6].uv[0], c.u1) << c.time;
    EXPECT_FLOAT_EQ(list.vertices[2].uv[0] - list.vertices[0].uv[0], 3);
    EXPECT_FLOAT_EQ(list.vertices[2].uv[1], 2);
    EXPECT_EQ(list.vertices[2].pos, (std::array<float, 3>{640, 435, 0})) << "the bottom 45 units stay clear";
  }
}

TEST(MapSmoke, AMissingLayerIsLeftOutAndNoSmokeDrawsNothing) {
  objects::WorldObjects w;
  // The first value is the close-up, the second the tiled layer. With one gone, the view and a
  // single batch remain.
  w.smoke = objects::MapSmoke{std::nullopt, 4};
  w.smoke_request = true;
  gfx::DrawList list;
  w.draw_map_smoke(list, 0);
  EXPECT_EQ(list.commands.size(), 2u);
  objects::WorldObjects none;
  // Without smoke even the view command is left out, yet the request is still cleared and cannot
  // linger into a later frame.
  none.smoke_request = true;
  gfx::DrawList nothing;
  none.draw_map_smoke(nothing, 0);
  EXPECT_TRUE(nothing.commands.empty());
  EXPECT_FALSE(none.smoke_request);
}

}  // namespace
}  // namespace zarn_3d::effects
