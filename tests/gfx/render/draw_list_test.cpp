/*
 * Checks how drawing is recorded and how points are placed. A DrawList holds one vertex array and
 * a command sequence of views and batches; a batch names a texture, an unpacked state and a
 * half-open vertex range, and grows while pushes match it. The tests read commands by index, so
 * their order and count are part of what is checked. The later tests cover letterboxing and the
 * functions that turn plane, bone and model coordinates into world positions.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/points.hpp>

namespace zarn_3d::gfx {
namespace {

Vertex at(float x) { return Vertex{{x, 0, 0}, {0, 0}, {1, 1, 1, 1}}; }

// The x positions count up from 0, which makes the vertices of one call distinguishable.
std::vector<Vertex> verts(int n) {
  std::vector<Vertex> v;
  for (int i = 0; i < n; ++i) v.push_back(at(static_cast<float>(i)));
  return v;
}

// A wrong index or a view in that place throws, which fails the test instead of reading the wrong
// command.
const Batch& batch(const DrawList& l, std::size_t i) { return std::get<Batch>(l.commands.at(i)); }

TEST(RenderState, PacksOneByteEachFromBitZero) {
  struct Case {
    std::uint64_t packed;
    RenderState state;
  };
  // Byte 0 holds the first flag, byte 3 the last, and byte 4 the blend value. 0x1'0001'0001 sets
  // bytes 0, 2 and 4: first and third flag on, blend 1. The flags here are 0 or 1, so packing
  // gives back the same number.
  const Case cases[] = {
      {0x1'0000'0000, {false, false, false, false, 1}},
      {0x1'0001'0001, {true, false, true, false, 1}},
      {0x101'0000, {false, false, true, true, 0}},
      {0x5'0101'0101, {true, true, true, true, 5}},
      {0x0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packed);
    EXPECT_EQ(RenderState::unpack(c.packed), c.state);
    EXPECT_EQ(c.state.pack(), c.packed);
  }
  // Flags are booleans: any non-zero byte is set and compares equal; the
  // blend byte is kept whole and bits above 39 are not part of the state.
  EXPECT_EQ(RenderState::unpack(0x7f01'0000'0002), RenderState::unpack(0x01'0000'0001));
  EXPECT_EQ(RenderState::unpack(0xff'0000'0000).blend, 0xff);
  // Nine floats (position 3, texture coordinates 2, colour 4) of 4 bytes each, with no padding.
  EXPECT_EQ(sizeof(Vertex), 36u);
}

// The first three pushes become one batch over vertices 0 to 12. A change of texture, of state or
// a view starts a new one, even when the next push equals an earlier batch. The empty push adds no
// command, which leaves two views and four batches.
TEST(DrawList, SameTextureAndStateMergeOnlyWhenAdjacent) {
  DrawList l;
  l.push_ui_view();
  l.push(3, state::alpha_blend, verts(3));
  l.push(3, state::alpha_blend, verts(6));  // merges
  l.push(3, state::alpha_blend, verts(3));
  l.push(4, state::alpha_blend, verts(3));       // other texture
  l.push(4, state::alpha_test_blend, verts(3));  // other state
  l.push(4, state::alpha_test_blend, {});        // nothing
  l.push_ui_view();
  l.push(4, state::alpha_test_blend, verts(3));  // a view in between splits
  ASSERT_EQ(l.commands.size(), 6u);
  EXPECT_EQ(batch(l, 1), (Batch{RenderState::unpack(state::alpha_blend), 3, 0, 12}));
  EXPECT_EQ(batch(l, 2), (Batch{RenderState::unpack(state::alpha_blend), 4, 12, 15}));
  EXPECT_EQ(batch(l, 3), (Batch{RenderState::unpack(state::alpha_test_blend), 4, 15, 18}));
  EXPECT_TRUE(std::holds_alternative<View>(l.commands[4]));
  EXPECT_EQ(batch(l, 5), (Batch{RenderState::unpack(state::alpha_test_blend), 4, 18, 21}));
  EXPECT_EQ(l.vertices.size(), 21u);
  EXPECT_EQ(l.view_count(), 2u);
}

TEST(DrawList, FlagBytesCompareAsBooleansBlendWhole) {
  DrawList l;
  l.push(1, 0x0000'0000'0001, verts(3));
  l.push(1, 0x0000'0000'00ff, verts(3));  // same: alpha_test set either way
  // The third push has 2 in byte 4, so it starts a second batch, while 01 and ff in byte 0 both
  // just mean set.
  l.push(1, 0x0002'0000'00ff, verts(3));  // blend differs
  ASSERT_EQ(l.commands.size(), 2u);
  EXPECT_EQ(batch(l, 0).end, 6u);
}

// Corners go in as top left, bottom left, bottom right, top right (a, b, c, d) and come out as the
// triangles a b c and a c d. Code that reads quads back relies on vertex 0 and vertex 2 being
// opposite corners.
TEST(DrawList, QuadCornersAndTriangleOrder) {
  DrawList l;
  const std::array<float, 4> c{0.5f, 0.25f, 1, 1};
  l.push_quad(7, state::alpha_blend, Rect{10, 20, 30, 40}, Rect{0.1f, 0.2f, 0.3f, 0.4f}, c);
  ASSERT_EQ(l.vertices.size(), 6u);
  const Vertex tl{{10, 20, 0}, {0.1f, 0.2f}, c};
  // The sum is written out because the comparison is exact: 0.2f + 0.4f need not equal 0.6f in
  // floating point.
  const Vertex bl{{10, 60, 0}, {0.1f, 0.2f + 0.4f}, c};
  const Vertex br{{40, 60, 0}, {0.1f + 0.3f, 0.2f + 0.4f}, c};
  const Vertex tr{{40, 20, 0}, {0.1f + 0.3f, 0.2f}, c};
  const std::vector<Vertex> expected{tl, bl, br, tl, br, tr};
  EXPECT_EQ(l.vertices, expected);
  EXPECT_EQ(batch(l, 0), (Batch{RenderState::unpack(state::alpha_blend), 7, 0, 6}));

  DrawList q;
  q.push_quad_vertices(0, 0, at(1), at(2), at(3), at(4));
  const std::vector<Vertex> abcacd{at(1), at(2), at(3), at(1), at(3), at(4)};
  EXPECT_EQ(q.vertices, abcacd);
}

// Resetting must leave nothing of the earlier target, yet keep the allocated capacity so that a
// reused list need not grow again. The clear colour is changed first to show that it is reset too.
TEST(DrawList, ResetForTargetIsANewListThatKeepsItsStorage) {
  DrawList l = DrawList::for_target(800, 600, 640, 480);
  l.push_ui_view();
  l.push(3, state::alpha_blend, verts(600));
  l.clear_color = {0.5f, 0.25f, 0, 1};
  const auto vertex_storage = l.vertices.capacity(), command_storage = l.commands.capacity();

  l.reset_for_target(1920, 1080, 1024, 768);
  const DrawList fresh = DrawList::for_target(1920, 1080, 1024, 768);
  EXPECT_TRUE(l.vertices.empty());
  EXPECT_TRUE(l.commands.empty());
  EXPECT_EQ(l.vertices.capacity(), vertex_storage);
  EXPECT_EQ(l.commands.capacity(), command_storage);
  EXPECT_EQ(l.clear_color, fresh.clear_color);
  EXPECT_EQ((std::array{l.origin_x, l.origin_y, l.target_width, l.target_height, l.viewport_width, l.viewport_height}),
            (std::array{fresh.origin_x, fresh.origin_y, fresh.target_width, fresh.target_height, fresh.viewport_width,
                        fresh.viewport_height}));
  EXPECT_EQ(l.logical_width, 1024.0f);
  EXPECT_EQ(l.logical_height, 768.0f);
}

TEST(DrawList, ViewsCoverTheLetterbox) {
  // The scale is the smaller of 1920 / 1024 = 1.875 and 1080 / 768 = 1.406. The width becomes 1024
  // * 1.406 = 1440, and half of the 480 pixels left over is the origin, 240.
  DrawList l = DrawList::for_target(1920, 1080, 1024, 768);
  EXPECT_EQ(l.viewport_width, 1440u);
  EXPECT_EQ(l.viewport_height, 1080u);
  EXPECT_EQ(l.origin_x, 240u);
  EXPECT_EQ(l.origin_y, 0u);
  EXPECT_EQ(l.target_width, 1920u);
  EXPECT_EQ(l.logical_width, 1024.0f);
  EXPECT_EQ(l.clear_color, (std::array<float, 4>{0, 0, 0, 1}));

  l.push_ui_view();
  l.push_text_view();
  Mat4 camera{};
  // A matrix unlike the built-in ones shows that push_view stores the caller's matrix unchanged.
  camera[0] = 42;
  l.push_view(Rect{320, 0, 320, 240}, camera);
  const auto& ui = std::get<View>(l.commands[0]);
  EXPECT_EQ(ui.rect, (Rect{0, 0, 1440, 1080}));
  EXPECT_EQ(ui.matrix, ui_matrix());
  const auto& text = std::get<View>(l.commands[1]);
  EXPECT_EQ(text.matrix, text_matrix(1024, 768));
  const auto& cam = std::get<View>(l.commands[2]);
  // View rectangles are given in the 640 x 480 interface and scaled by 1440 / 640 = 2.25. The
  // origin of 240 is not added here; it is kept apart in origin_x.
  EXPECT_EQ(cam.rect, (Rect{720, 0, 720, 540}));
  EXPECT_EQ(cam.matrix, camera);
}

TEST(DrawList, InterfaceMatrixMapsTheVirtualScreen) {
  // clip x = x / 320 - 1, clip y = 1 - y / 240, depth = 0.5 - z / 2.
  const Mat4 m = ui_matrix();
  auto apply = [&](float x, float y, float z) {
    std::array<float, 4> out{};
    const float in[4] = {x, y, z, 1};
    for (int r = 0; r < 4; ++r) {
      // Matrices are stored column by column, so row r of column c is at c * 4 + r.
      for (int c = 0; c < 4; ++c) out[r] += m[c * 4 + r] * in[c];
    }
    return out;
  };
  auto p = apply(640, 480, 0);
  EXPECT_FLOAT_EQ(p[0], 1);
  EXPECT_FLOAT_EQ(p[1], -1);
  EXPECT_FLOAT_EQ(p[2], 0.5f);
  EXPECT_FLOAT_EQ(p[3], 1);
  p = apply(160, 60, 1);
  EXPECT_FLOAT_EQ(p[0], -0.5f);
  EXPECT_FLOAT_EQ(p[1], 0.75f);
  EXPECT_FLOAT_EQ(p[2], 0);
}

TEST(FitViewport, LetterboxesTheVirtualScreen) {
  struct Case {
    std::uint32_t ww, wh, vw, vh;
    Viewport expected;
  };
  // For 800 x 1000 and 640 x 480 the width limits the scale to 1.25, giving 800 x 600 with (1000 -
  // 600) / 2 = 200 above. A virtual size of 0 takes the whole window, and no side becomes 0.
  const Case cases[] = {
      {1920, 1080, 1024, 768, {240, 0, 1440, 1080}},
      {1024, 768, 1024, 768, {0, 0, 1024, 768}},
      {800, 1000, 640, 480, {0, 200, 800, 600}},
      {0, 0, 1024, 768, {0, 0, 1, 1}},         // a window of size 0 counts as 1 x 1
      {1025, 768, 1024, 768, {0, 0, 1024, 768}},  // (1025 - 1024) / 2 rounds down
      {100, 100, 0, 0, {0, 0, 100, 100}},
      {3, 1000, 1024, 768, {0, 499, 3, 2}},     // 2.25 rounds to 2
      {1, 1000, 1024, 768, {0, 499, 1, 1}},     // 0.75 rounds to 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ww << "x" << c.wh << " for " << c.vw << "x" << c.vh);
    EXPECT_EQ(fit_viewport(c.ww, c.wh, c.vw, c.vh), c.expected) << debug_form(fit_viewport(c.ww, c.wh, c.vw, c.vh));
  }
}

TEST(Points, PlanePointWithAndWithoutTransform) {
  Plane plane;
  plane.origin = {100, 200, 300};
  plane.u_axis = {1, 0, 0};
  plane.v_axis = {0, 0, 2};
  plane.color = {0.5f, 0.5f, 0.5f, 1};
  // The position is origin + x * u_axis + y * v_axis, so z = 300 + 4 * 2 = 308. The colour comes
  // from the plane, the texture coordinates from the point.
  Vertex v = plane_point_vertex(PlanePoint{{3, 4}, {0.25f, 0.75f}}, plane);
  EXPECT_EQ(v, (Vertex{{103, 200, 308}, {0.25f, 0.75f}, {0.5f, 0.5f, 0.5f, 1}}));
  // Swap x and y; the third column does not enter.
  plane.transform = Mat2x3{{{0, 1, 99}, {1, 0, 99}}};
  v = plane_point_vertex(PlanePoint{{3, 4}, {0, 0}}, plane);
  EXPECT_EQ(v.pos, (Vec3{104, 200, 306}));
}

TEST(Points, AttachPointFollowsBoneFour) {
  std::vector<Mat3x4> bones(5, Mat3x4{});
  // Bone 4 turns x into y and moves by (1, 2, 3).
  bones[4] = Mat3x4{{{0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}}};
  AttachPoint p{{10, 0, 5}, 77, 0.5f, 9};
  // The bone maps (10, 0, 5) to (1, 12, 8), its own translation included. The scale 2 then applies
  // to the whole result, (2, 24, 16), before the model's position is added.
  AttachPoint w = attach_point_world(p, bones, 2, Vec3{1000, 2000, 3000});
  EXPECT_EQ(w, (AttachPoint{{1002, 2024, 3016}, 77, 0.5f, 9}));
  // Too few bones: at the model's position.
  w = attach_point_world(p, std::span(bones).first(4), 2, Vec3{1000, 2000, 3000});
  EXPECT_EQ(w.pos, (Vec3{1000, 2000, 3000}));
  EXPECT_EQ(w.value, 77u);
}

TEST(Points, ToWorldWithGivenOrOwnTranslation) {
  const Mat3x4 m{{{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}}};
  const std::array<QuadCorner, 4> quad{QuadCorner{{1, 0, 0}, {0, 0}}, QuadCorner{{0, 1, 0}, {0, 1}},
                                       QuadCorner{{0, 0, 1}, {1, 1}}, QuadCorner{{1, 1, 1}, {1, 0}}};
  // The given vector replaces the matrix's translation: (1, 0, 0) turns into (0, 1, 0) and ends at
  // (100, 101, 100).
  auto a = quad_to_world(quad, m, Vec3{100, 100, 100});
  EXPECT_EQ(a[0], (Vertex{{100, 101, 100}, {0, 0}, {1, 1, 1, 1}}));
  EXPECT_EQ(a[3].pos, (Vec3{99, 101, 101}));
  // This variant adds the vector to the matrix's translation: (0, 1, 0) turns into (-1, 0, 0),
  // then (10, 20, 30) and (1, 1, 1) give (10, 21, 31).
  auto b = quad_to_world_offset(quad, m, Vec3{1, 1, 1});
  EXPECT_EQ(b[1].pos, (Vec3{10, 21, 31}));
  EXPECT_EQ(b[1].uv, (Vec2{0, 1}));
  // As with quad_to_world, the matrix's own translation is left out: (-2, 1, 3) plus (0, 0, 1).
  EXPECT_EQ(point_to_world(Vec3{1, 2, 3}, m, Vec3{0, 0, 1}), (Vec3{-2, 1, 4}));
}

TEST(Points, UvRotateTurnsAboutTheCentre) {
  UvRotation r;
  r.m = Mat2{{{0, -1}, {1, 0}}};  // a quarter turn
  // Relative to the centre (0.5, 0.5) the point is (0.5, 0), which the quarter turn makes (0,
  // 0.5).
  Vec2 out = uv_rotate(Vec2{1, 0.5f}, r);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 1.0f);
  // Offsets and scale enter before the turn, the factor after.
  r.ou1 = 0.25f;
  r.ou2 = 0.25f;
  r.scale = 0.5f;
  r.factor = 2;
  out = uv_rotate(Vec2{0.5f, 1}, r);  // a = 0, b = 0
  // The centre is added back after the factor; otherwise a factor of 2 would give 1 here.
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
}

}  // namespace
}  // namespace zarn_3d::gfx
