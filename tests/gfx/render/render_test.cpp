/*
 * Draws small lists of quads through a headless renderer and compares single pixels, counters and
 * error messages with values worked out by hand. Most tests follow one path: make a list for a
 * target size, give it a view, push quads with a packed state and a texture, then render off
 * screen and read the picture back. A view has to come first, since quads pushed before it are not
 * drawn. The later tests look at what the renderer keeps between draws, such as buffer sizes,
 * pipelines, samplers and the texture table, and at the misuse it refuses with a ProgrammingError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <zarn_3d/gfx/render/gfx.hpp>

#include <kit/gl.hpp>

namespace zarn_3d::gfx {
namespace {

using test::Picture;
using Color = std::array<float, 4>;
using Pixel = std::array<int, 4>;

constexpr Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
constexpr Pixel black_px{0, 0, 0, 255}, red_px{255, 0, 0, 255}, green_px{0, 255, 0, 255}, blue_px{0, 0, 255, 255};
// The state is one packed integer with a byte for each setting: the alpha test in the lowest, then
// depth test, depth write and culling, and the blend mode from bit 32 up. Values are combined with
// a bitwise or.
constexpr std::uint64_t opaque = 0;
constexpr std::uint64_t depth_test = 0x100, depth_write = 0x1'0000, cull = 0x100'0000;

// A list whose text view is in target pixels.
DrawList pixels(std::uint32_t w, std::uint32_t h) {
  // Target and screen have the same size, so there are no bars and picture pixels equal view
  // units.
  DrawList l = DrawList::for_target(w, h, w, h);
  l.push_text_view();
  return l;
}

void fill(DrawList& l, Rect r, Color c, std::uint64_t state = opaque, TextureId tex = white_texture) {
  l.push_quad(tex, state, r, Rect{0, 0, 1, 1}, c);
}

// At depth 0.5 - z / 2.
void fill_at(DrawList& l, Rect r, float z, Color c, std::uint64_t state) {
  auto v = [&](float x, float y) { return Vertex{{x, y, z}, {0, 0}, c}; };
  // The corners go top left, bottom left, bottom right, top right, which is counter-clockwise on
  // screen and so survives culling.
  l.push_quad_vertices(white_texture, state, v(r.x, r.y), v(r.x, r.y + r.height), v(r.x + r.width, r.y + r.height),
                       v(r.x + r.width, r.y));
}

MATCHER_P2(Near, expected, tolerance, "") {
  for (std::size_t i = 0; i < 4; ++i) {
    // A difference equal to the tolerance still passes; each of the four channels is held to it
    // separately.
    if (std::abs(arg[i] - expected[i]) > tolerance) return false;
  }
  return true;
}

class Render : public test::HeadlessGl {
 protected:
  Picture draw(const DrawList& l) { return Picture{l.viewport_width, l.viewport_height, gl->render_offscreen(l)}; }

  // Storage and image have the same size here, so there is no padding. Address 0 clamps and 1
  // repeats.
  TextureId texture(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> rgba, std::uint8_t address = 0) {
    return gl->create_texture(w, h, w, h, rgba, true, 0, address);
  }

  template <class F>
  void expect_programming_error(F&& f, const std::string& message) {
    try {
      f();
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test through the framework.
      ADD_FAILURE() << "no error, expected \"" << message << "\"";
    } catch (const ProgrammingError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
};

TEST_F(Render, BlendModes) {
  // Over (0.2, 0.4, 0.6, 1) draw (1, 0.5, 0, 0.5) with each mode, one column each.
  struct Case {
    BlendMode mode;
    Pixel expected;
  };
  // With s the drawn colour and d the one below: alpha is s · 0.5 + d · 0.5, additive s + d,
  // darken d · (1 - s), inverse additive s · (1 - s) + d, and multiply s · d, each cut off at 1.
  // Green under inverse additive is 0.5 · 0.5 + 0.4 = 0.65, or 166. The alpha channel goes through
  // the same formulas, hence 0.25 + 0.5 = 0.75, or 191, for alpha blending.
  const Case cases[] = {
      {BlendMode::Opaque, {255, 128, 0, 128}},
      {BlendMode::Alpha, {153, 115, 77, 191}},
      {BlendMode::Additive, {255, 230, 153, 255}},
      {BlendMode::Darken, {0, 51, 153, 128}},
      {BlendMode::InverseAdditive, {51, 166, 153, 255}},
      {BlendMode::Multiply, {51, 51, 0, 128}},
  };
  DrawList l = pixels(24, 4);
  fill(l, Rect{0, 0, 24, 4}, Color{0.2f, 0.4f, 0.6f, 1});
  for (const auto& c : cases) {
    // The mode's own number picks its column, here and when reading back, so the table may be in
    // any order. Six modes of 4 pixels need the numbers 0 to 5 to fit the width of 24.
    float x = static_cast<float>(c.mode) * 4;
    fill(l, Rect{x, 0, 4, 4}, Color{1, 0.5f, 0, 0.5f}, std::uint64_t{static_cast<std::uint8_t>(c.mode)} << 32);
  }
  Picture pic = draw(l);
  for (const auto& c : cases) {
    SCOPED_TRACE(to_string(c.mode));
    EXPECT_THAT(pic.at(static_cast<std::uint32_t>(c.mode) * 4 + 1, 1), Near(c.expected, 2));
  }
  test::expect_golden("blend_modes", pic);
}

TEST_F(Render, AlphaTestDiscardsAtAQuarterOrLess) {
  // Texel alphas 0, 63 (0.247) are discarded; 64 (0.251) and 255 are drawn.
  TextureId t = texture(4, 1, {0, 255, 0, 0, 0, 255, 0, 63, 0, 255, 0, 64, 0, 255, 0, 255});
  DrawList l = pixels(16, 4);
  fill(l, Rect{0, 0, 16, 4}, red);
  // Each of the four texels covers 4 columns, so columns 1, 5, 9 and 13 sample one texel each.
  fill(l, Rect{0, 0, 16, 2}, Color{1, 1, 1, 1}, 0x1, t);
  // The vertex alpha enters the product too.
  fill(l, Rect{0, 2, 8, 2}, Color{0, 0, 1, 0.24f}, 0x1);
  // An alpha of 0.26 is just over the limit and is stored as 66, while 0.24 above is just under it
  // and leaves the red.
  fill(l, Rect{8, 2, 8, 2}, Color{0, 0, 1, 0.26f}, 0x1);
  // Without the test nothing is discarded.
  fill(l, Rect{0, 3, 2, 1}, Color{0, 0, 1, 0.0f}, opaque);
  Picture pic = draw(l);
  EXPECT_EQ(pic.at(1, 0), red_px);
  EXPECT_EQ(pic.at(5, 0), red_px);
  // Blending is off, so a texel that passes replaces the red entirely and its alpha of 64 is read
  // back as it is.
  EXPECT_EQ(pic.at(9, 0), (Pixel{0, 255, 0, 64}));
  EXPECT_EQ(pic.at(13, 1), green_px);
  EXPECT_EQ(pic.at(4, 2), red_px);
  EXPECT_THAT(pic.at(12, 2), Near(Pixel{0, 0, 255, 66}, 1));
  EXPECT_EQ(pic.at(1, 3), (Pixel{0, 0, 255, 0}));
  test::expect_golden("alpha_test", pic);
}

TEST_F(Render, DepthTestLessOrEqualAndWritesOnlyWithTheTest) {
  DrawList l = pixels(16, 4);
  // Near is z = 0.5 (depth 0.25), far z = -0.5 (depth 0.75).
  fill_at(l, Rect{0, 0, 4, 4}, 0.5f, red, depth_test | depth_write);
  fill_at(l, Rect{0, 0, 4, 4}, -0.5f, green, depth_test);  // hidden
  fill_at(l, Rect{4, 0, 4, 4}, 0.5f, red, depth_write);    // writes nothing without the test
  fill_at(l, Rect{4, 0, 4, 4}, -0.5f, green, depth_test);  // so this shows
  fill_at(l, Rect{8, 0, 4, 4}, 0.5f, red, depth_test | depth_write);
  fill_at(l, Rect{8, 0, 4, 4}, -0.5f, green, opaque);  // no test: always drawn
  fill_at(l, Rect{12, 0, 4, 4}, 0, green, depth_test | depth_write);
  fill_at(l, Rect{12, 0, 4, 4}, 0, blue, depth_test);  // equal depth passes
  Picture pic = draw(l);
  EXPECT_EQ(pic.at(2, 2), red_px);
  EXPECT_EQ(pic.at(6, 2), green_px);
  EXPECT_EQ(pic.at(10, 2), green_px);
  EXPECT_EQ(pic.at(14, 2), blue_px);
  test::expect_golden("depth_test", pic);
}

TEST_F(Render, CullsClockwiseTriangles) {
  DrawList l = pixels(12, 4);
  auto v = [](float x, float y) { return Vertex{{x, y, 0}, {0, 0}, {0, 1, 0, 1}}; };
  // push_quad's order is counter-clockwise on screen: front.
  fill(l, Rect{0, 0, 4, 4}, green, cull);
  // The same corners the other way round.
  l.push_quad_vertices(white_texture, cull, v(4, 0), v(8, 0), v(8, 4), v(4, 4));
  l.push_quad_vertices(white_texture, opaque, v(8, 0), v(12, 0), v(12, 4), v(8, 4));
  Picture pic = draw(l);
  EXPECT_EQ(pic.at(2, 2), green_px);
  EXPECT_EQ(pic.at(6, 2), black_px);
  EXPECT_EQ(pic.at(10, 2), green_px);
}

TEST_F(Render, TexturedQuadModulatedByVertexColour) {
  // 2 x 2 texels stretched over 8 x 8 pixels.
  TextureId t = texture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  // A 3 x 3 image padded to 4 x 4: only the image's part is drawn.
  std::vector<std::uint8_t> padded(4 * 4 * 4, 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Rows are 4 texels apart although the image has 3 in each; the last column and row stay
      // zero and would show as black if they were sampled.
      std::uint8_t* p = &padded[static_cast<std::size_t>((y * 4 + x) * 4)];
      p[0] = static_cast<std::uint8_t>(x * 120), p[1] = static_cast<std::uint8_t>(y * 120), p[2] = 200, p[3] = 255;
    }
  }
  TextureId t3 = gl->create_texture(4, 4, 3, 3, padded, false, 0, 0);
  DrawList l = pixels(24, 8);
  fill(l, Rect{0, 0, 8, 8}, Color{1, 1, 1, 1}, opaque, t);
  fill(l, Rect{8, 0, 8, 8}, Color{0.5f, 1, 0.5f, 1}, opaque, t);
  // Three of four texels is 0.75 in texture coordinates. Over 6 pixels each texel covers 2, so
  // pixel (21, 5) shows texel (2, 2): 240, 240, 200.
  l.push_quad(t3, opaque, Rect{16, 0, 6, 6}, Rect{0, 0, 0.75f, 0.75f}, Color{1, 1, 1, 1});
  Picture pic = draw(l);
  EXPECT_EQ(pic.at(1, 1), red_px);
  EXPECT_EQ(pic.at(6, 1), green_px);
  EXPECT_EQ(pic.at(1, 6), blue_px);
  EXPECT_EQ(pic.at(6, 6), (Pixel{255, 255, 255, 255}));
  // The white texel times (0.5, 1, 0.5) gives half red, full green and half blue.
  EXPECT_THAT(pic.at(14, 6), Near(Pixel{128, 255, 128, 255}, 1));
  EXPECT_EQ(pic.at(21, 5), (Pixel{240, 240, 200, 255}));
  test::expect_golden("textured_quad", pic);
}

TEST_F(Render, AddressModeClampsOrRepeats) {
  const std::vector<std::uint8_t> two{255, 0, 0, 255, 0, 255, 0, 255};
  TextureId clamp = texture(2, 1, two, 0);
  TextureId repeat = texture(2, 1, two, 1);
  DrawList l = pixels(4, 2);
  // Coordinates run from 0 to 2 over 4 pixels, so the centres sample 0.25, 0.75, 1.25 and 1.75.
  // Past 1, clamping stays on the last texel, green, and repeating starts again at red.
  l.push_quad(clamp, opaque, Rect{0, 0, 4, 1}, Rect{0, 0, 2, 1}, Color{1, 1, 1, 1});
  l.push_quad(repeat, opaque, Rect{0, 1, 4, 1}, Rect{0, 0, 2, 1}, Color{1, 1, 1, 1});
  Picture pic = draw(l);
  EXPECT_EQ((std::vector<Pixel>{pic.at(0, 0), pic.at(1, 0), pic.at(2, 0), pic.at(3, 0)}),
            (std::vector<Pixel>{red_px, green_px, green_px, green_px}));
  EXPECT_EQ((std::vector<Pixel>{pic.at(0, 1), pic.at(1, 1), pic.at(2, 1), pic.at(3, 1)}),
            (std::vector<Pixel>{red_px, green_px, red_px, green_px}));
}

TEST_F(Render, NothingBeforeTheFirstView) {
  DrawList none = DrawList::for_target(4, 4, 4, 4);
  fill(none, Rect{0, 0, 4, 4}, red);
  Picture pic = draw(none);
  // The target is still cleared to opaque black when no batch is drawn.
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(pic.at(i % 4, i / 4), black_px);

  DrawList l = DrawList::for_target(4, 4, 4, 4);
  fill(l, Rect{0, 0, 4, 4}, red);
  l.push_text_view();
  fill(l, Rect{0, 0, 2, 4}, green);
  pic = draw(l);
  // The green covers only the left half, so red from the earlier quad would be seen on the right
  // if the new view had brought it back.
  EXPECT_EQ(pic.at(0, 0), green_px);
  EXPECT_EQ(pic.at(3, 3), black_px);
}

TEST_F(Render, ViewsAreClippedToTheLetterbox) {
  Mat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  struct Case {
    const char* what;
    Rect rect;
    std::uint32_t first, end;  // the columns drawn
  };
  // A start left of the letterbox moves to 0 and the width is kept: -5 with width 3 draws columns
  // 0 to 2, where an intersection would draw nothing.
  const Case cases[] = {
      {"reaching beyond the right edge", {6, 0, 100, 8}, 6, 8},
      {"zero width becomes one pixel", {2, 0, 0, 8}, 2, 3},
      {"left of the letterbox", {-5, 0, 3, 8}, 0, 3},
      {"the whole letterbox", {0, 0, 8, 8}, 0, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList l = DrawList::for_target(8, 8, 8, 8);
    l.commands.emplace_back(View{c.rect, identity});
    // Under the identity matrix this quad fills its view exactly, so the green columns are the
    // view's real extent.
    fill(l, Rect{-1, -1, 2, 2}, green);  // all of clip space
    Picture pic = draw(l);
    for (std::uint32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(pic.at(x, 4), x >= c.first && x < c.end ? green_px : black_px) << "column " << x;
    }
  }
}

TEST_F(Render, LetterboxInsideTheTarget) {
  // A 12 x 8 framebuffer showing an 8 x 8 screen: bars of two columns each side.
  GLuint fbo = 0, rb = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 12, 8);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);

  DrawList l = DrawList::for_target(12, 8, 8, 8);
  // The four spare columns are split evenly, (12 - 8) / 2 = 2. The pixel checks below rely on this
  // origin.
  ASSERT_EQ(l.origin_x, 2u);
  l.push_text_view();
  // View coordinates start at the letterbox, so x 0 lands in target column 2 and x 7 in column 9.
  fill(l, Rect{0, 0, 8, 4}, red);  // the top half
  gl->render(fbo, l, l.origin_x, l.origin_y, l.target_width, l.target_height);

  std::vector<std::uint8_t> rows(12 * 8 * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glReadPixels(0, 0, 12, 8, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &rb);
  auto at = [&](int x, int top_y) {
    // GL returns the bottom row first, so row 0 from the top is row 7 of the data.
    const std::uint8_t* p = &rows[static_cast<std::size_t>(((7 - top_y) * 12 + x) * 4)];
    return Pixel{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(1, 1), black_px);
  EXPECT_EQ(at(2, 1), red_px);
  EXPECT_EQ(at(9, 1), red_px);
  EXPECT_EQ(at(10, 1), black_px);
  EXPECT_EQ(at(5, 6), black_px);
}

TEST_F(Render, GrowsPast64ViewsAnd1MiBOfVertices) {
  EXPECT_EQ(gl->view_capacity(), 64u);
  EXPECT_EQ(gl->vertex_capacity(), 1048576u);
  // A view holds at least a 4 x 4 float matrix, which is 64 bytes.
  EXPECT_GE(gl->view_stride(), 64u);
  DrawList l = pixels(8, 8);
  // The list already has one view, so 63 more fill the 64 places exactly, and the buffer must not
  // grow yet.
  for (int i = 1; i < 64; ++i) l.push_text_view();
  fill(l, Rect{0, 0, 8, 8}, red);
  draw(l);
  EXPECT_EQ(gl->view_capacity(), 64u);

  // The 65th view counts in units of two pixels.
  l.commands.emplace_back(View{Rect{0, 0, 8, 8}, text_matrix(4, 4)});
  // Empty quads up to past 1 MiB, then one that shows.
  while (l.vertices.size() < 29124) fill(l, Rect{0, 0, 0, 0}, red);
  fill(l, Rect{1, 1, 1, 1}, blue);
  ASSERT_GT(l.vertices.size() * sizeof(Vertex), 1048576u);
  Picture pic = draw(l);
  // Both buffers grow by doubling, to 128 views and 2 MiB.
  EXPECT_EQ(gl->view_capacity(), 128u);
  EXPECT_EQ(gl->vertex_capacity(), 2097152u);
  // Unit 1 of the 65th view starts at pixel 2, so the blue covers pixels 2 and 3 while pixel 1
  // keeps the red from the 64th view. Drawn with another view's matrix, it would be at pixel 1.
  EXPECT_EQ(pic.at(3, 3), blue_px);
  EXPECT_EQ(pic.at(1, 1), red_px);

  // Buffers never shrink.
  draw(pixels(8, 8));
  EXPECT_EQ(gl->view_capacity(), 128u);
  EXPECT_EQ(gl->vertex_capacity(), 2097152u);
}

TEST_F(Render, ReadBackRowsAreTight) {
  DrawList l = pixels(1000, 2);
  // Lights the last pixel of the first row: with gaps between rows or a wrong row length, it would
  // turn up elsewhere or the size would not be 8000 bytes.
  fill(l, Rect{999, 0, 1, 1}, green);
  auto rgba = gl->render_offscreen(l);
  ASSERT_EQ(rgba.size(), 1000u * 2 * 4);
  Picture pic{1000, 2, rgba};
  EXPECT_EQ(pic.at(999, 0), green_px);
  EXPECT_EQ(pic.at(998, 0), black_px);
  EXPECT_EQ(pic.at(999, 1), black_px);
}

TEST_F(Render, BgraTargetsComeBackAsRgba) {
  auto bgra = Gfx::new_headless(SurfaceFormat::Bgra8Unorm);
  ASSERT_TRUE(bgra);
  DrawList l = pixels(2, 2);
  fill(l, Rect{0, 0, 2, 2}, red);
  Picture pic{2, 2, bgra->render_offscreen(l)};
  // Without swapping the first and third channels, red would come back as blue.
  EXPECT_EQ(pic.at(0, 0), red_px);
  // Two contexts on one thread: each Gfx makes its own current.
  EXPECT_EQ(draw(l).at(1, 1), red_px);
  // Such a renderer can be made; only reading its picture back is refused.
  auto srgb = Gfx::new_headless(SurfaceFormat::Rgba8UnormSrgb);
  ASSERT_TRUE(srgb);
  expect_programming_error([&] { srgb->render_offscreen(l); }, "no readback of Rgba8UnormSrgb");
}

TEST_F(Render, PipelinesAndSamplersAreMadeOncePerKey) {
  EXPECT_EQ(gl->sampler_count(), 1u);  // the white texture's
  texture(1, 1, {1, 2, 3, 4}, 0);
  texture(1, 1, {1, 2, 3, 4}, 0);
  // Two textures with equal sampling settings share one sampler, so the count goes up by one and
  // not by two.
  EXPECT_EQ(gl->sampler_count(), 2u);
  DrawList l = pixels(2, 2);
  fill(l, Rect{0, 0, 1, 1}, red, opaque);
  fill(l, Rect{0, 0, 1, 1}, red, 0x1);
  fill(l, Rect{0, 0, 1, 1}, red, opaque);
  fill(l, Rect{0, 0, 1, 1}, red, state::alpha_blend);
  draw(l);
  draw(l);
  // Four quads use three different states, and the second draw finds all three pipelines already
  // made.
  EXPECT_EQ(gl->pipeline_count(), 3u);
}

// Additive (or inverse additive) batches that write no depth come out the
// same in any order, so a run of them is drawn texture by texture; any
// other batch keeps its place, and a run ends at it.
TEST_F(Render, OrderFreeRunsDrawTextureByTexture) {
  constexpr std::uint64_t additive = 0x2'0000'0000, inverse_additive = 0x4'0000'0000;
  const TextureId reds = texture(1, 1, {255, 0, 0, 255});
  const TextureId greens = texture(1, 1, {0, 255, 0, 255});
  struct Case {
    const char* name;
    std::uint64_t state;
    std::size_t draw_calls;
  };
  const Case cases[] = {
      {"additive", additive, 2},
      {"additive with the depth test", additive | depth_test, 2},
      {"inverse additive", inverse_additive, 2},
      {"additive writing depth", additive | depth_test | depth_write, 4},
      {"alpha blending", state::alpha_blend, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList l = pixels(8, 2);
    // Half-bright quads of alternating textures over one another.
    for (int k = 0; k < 4; ++k) {
      // The textures alternate, so drawing in list order takes four calls. Grouping by texture
      // needs two: both reds, then both greens.
      fill(l, Rect{static_cast<float>(k), 0, 4, 2}, Color{0.5f, 0.5f, 0.5f, 0.5f}, c.state, k % 2 ? greens : reds);
    }
    const Picture pic = draw(l);
    // The batches of the list are counted before grouping, so this stays 4 whatever the number of
    // draw calls.
    EXPECT_EQ(gl->last_render_stats().batches, 4u);
    EXPECT_EQ(gl->last_render_stats().draw_calls, c.draw_calls);
    if (c.state == additive) {
      // Over opaque black: two reds and two greens at x 3, each adding half.
      EXPECT_THAT(pic.at(3, 1), Near(Pixel{255, 255, 0, 255}, 1));
      EXPECT_THAT(pic.at(0, 1), Near(Pixel{128, 0, 0, 255}, 1));
      EXPECT_THAT(pic.at(1, 1), Near(Pixel{128, 128, 0, 255}, 1));
    }
  }

  // An alpha-blended quad between two additive ones splits the run: the
  // last red still adds over the green.
  DrawList l = pixels(2, 2);
  fill(l, Rect{0, 0, 2, 2}, Color{0.5f, 0.5f, 0.5f, 1}, additive, reds);
  fill(l, Rect{0, 0, 2, 2}, Color{1, 1, 1, 1}, state::alpha_blend, greens);
  fill(l, Rect{0, 0, 2, 2}, Color{0.5f, 0.5f, 0.5f, 1}, additive, reds);
  // Drawing both reds before the green would leave (0, 255, 0), as the opaque green covers them,
  // and drawing both after it would give (255, 255, 0).
  EXPECT_THAT(draw(l).at(1, 1), Near(Pixel{128, 255, 0, 255}, 1));
  EXPECT_EQ(gl->last_render_stats().draw_calls, 3u);
  // The red texture is bound a second time after the green one, so three binds go with the three
  // calls.
  EXPECT_EQ(gl->last_render_stats().texture_binds, 3u);
}

TEST_F(Render, TextureTable) {
  // A new renderer already holds its white texture, one texel of 4 bytes.
  EXPECT_EQ(gl->texture_stats(), (TextureStats{1, 4}));
  EXPECT_EQ(gl->texture_info(white_texture), (TextureSlotInfo{1, 1, 1, 1, false}));
  std::vector<std::uint8_t> px(8 * 4 * 4, 255);
  TextureId t = gl->create_texture(8, 4, 5, 3, px, true, 1, 1);
  EXPECT_EQ(t, 1u);
  EXPECT_EQ(gl->texture_info(t), (TextureSlotInfo{8, 4, 5, 3, true}));
  // Memory is counted by the storage, 8 · 4 · 4 = 128 bytes, and not by the 5 x 3 image inside it.
  EXPECT_EQ(gl->texture_stats(), (TextureStats{2, 4 + 128}));
  EXPECT_EQ(gl->free_texture(t), 128u);
  // Freeing an id twice is allowed and reports no bytes, whereas using a freed id in the calls
  // below is an error.
  EXPECT_EQ(gl->free_texture(t), 0u);
  EXPECT_EQ(gl->texture_stats(), (TextureStats{1, 4}));
  // Ids are not reused.
  EXPECT_EQ(gl->create_texture(1, 1, 1, 1, std::vector<std::uint8_t>(4, 0), false, 0, 0),
            2u);

  expect_programming_error([&] { gl->free_texture(white_texture); }, "the white texture is never freed");
  expect_programming_error([&] { gl->texture_info(t); }, "texture 1 used after it was freed");
  expect_programming_error([&] { gl->write_texture_region(t, 0, 0, 1, 1, std::vector<std::uint8_t>(4)); },
                           "texture 1 used after it was freed");
  DrawList l = pixels(2, 2);
  fill(l, Rect{0, 0, 2, 2}, red, opaque, t);
  expect_programming_error([&] { draw(l); }, "texture 1 used after it was freed");
  // An id that was never handed out gets a message of its own, apart from the one for freed
  // textures.
  expect_programming_error([&] { gl->texture_info(99); }, "texture 99 is not in the table");
}

TEST_F(Render, BatchesOutsideTheVertexListAreRefused) {
  DrawList l = pixels(2, 2);
  fill(l, Rect{0, 0, 2, 2}, red);
  // The list has the 6 vertices of one quad. This batch starts inside them but runs past their
  // end, so checking its start alone would let it through.
  l.commands.emplace_back(Batch{RenderState{}, white_texture, 3, 12});
  expect_programming_error([&] { draw(l); }, "batch 3..12 beyond 6 vertices");
  // A 2 x 2 image needs 16 bytes, so this is one short.
  std::vector<std::uint8_t> short_pixels(15);
  expect_programming_error([&] { gl->create_texture(2, 2, 2, 2, short_pixels, false, 0, 0); },
                           "texture of 2 x 2 given 15 bytes");
}

TEST_F(Render, WriteTextureRegion) {
  TextureId t = texture(2, 2, {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255});
  // Replaces just the top right texel, which the three pixel checks tell apart from a write to a
  // wrong place or of a wrong size.
  gl->write_texture_region(t, 1, 0, 1, 1, std::vector<std::uint8_t>{0, 255, 0, 255});
  DrawList l = pixels(2, 2);
  fill(l, Rect{0, 0, 2, 2}, Color{1, 1, 1, 1}, opaque, t);
  Picture pic = draw(l);
  EXPECT_EQ(pic.at(0, 0), red_px);
  EXPECT_EQ(pic.at(1, 0), green_px);
  EXPECT_EQ(pic.at(1, 1), red_px);
  // Eight bytes are right for 2 x 1 texels; it is the place that is wrong, as x runs from 1 to 3
  // in a texture 2 wide.
  expect_programming_error([&] { gl->write_texture_region(t, 1, 1, 2, 1, std::vector<std::uint8_t>(8)); },
                           "region 2 x 1 at (1, 1) of texture 1 given 8 bytes");
}

}  // namespace
}  // namespace zarn_3d::gfx
