// Text through the real renderer: glyphs rasterised into the atlas, uploaded
// and drawn. The checks look for ink where the glyphs are rather than compare
// every pixel, which would tie the tests to one font build.

#include <gtest/gtest.h>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_client/unicode.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>

namespace zarn_3d::text {
namespace {

using test::Picture;

struct Box {
  std::uint32_t x0, y0, x1, y1;  // pixels, end exclusive
};

// Pixels brighter than half in any colour channel.
std::size_t ink(const Picture& p, Box b) {
  std::size_t n = 0;
  for (std::uint32_t y = b.y0; y < std::min(b.y1, p.height); ++y) {
    for (std::uint32_t x = b.x0; x < std::min(b.x1, p.width); ++x) {
      auto px = p.at(x, y);
      if (std::max({px[0], px[1], px[2]}) > 128) ++n;
    }
  }
  return n;
}

class TextRender : public test::HeadlessGl {
 protected:
  Picture draw(const gfx::DrawList& l) { return Picture{l.viewport_width, l.viewport_height, gl->render_offscreen(l)}; }
};

TEST_F(TextRender, ChineseAndLatinTextShowsWhereItIsDrawn) {
  ZARN_NEED_CJK_FONT(path);
  Fonts fonts = load_fonts(*gl, path, 1);
  ASSERT_TRUE(fonts.has_text());
  // 800 x 600: interface text size 13, text space 1.25 x interface space.
  gfx::DrawList l = gfx::DrawList::for_target(800, 600, 800, 600);
  l.push_ui_view();
  const std::string chinese = "确定帐号", latin = "Zarn Login";
  const float cw = draw::draw_text(fonts, l, 40, 40, chinese, {1, 0, 0, 1});
  const float lw = draw::draw_text(fonts, l, 40, 200, latin, {0, 1, 0, 1});
  const float bw = draw::draw_bold_text(fonts, l, 40, 320, chinese, {1, 1, 1, 1});
  fonts.flush_glyph_uploads(*gl);
  EXPECT_TRUE(fonts.pending().empty());
  const Picture pic = draw(l);

  // Boxes in pixels: interface (40, y) is (50, 1.25 y); one line is 13 high.
  const Box c{50, 50, 50 + static_cast<std::uint32_t>(cw), 63};
  const Box t{50, 250, 50 + static_cast<std::uint32_t>(lw), 263};
  const Box b{50, 400, 50 + static_cast<std::uint32_t>(bw) + 1, 413};
  EXPECT_GT(cw, 40);
  EXPECT_GT(ink(pic, c), 60u);
  EXPECT_GT(ink(pic, t), 30u);
  EXPECT_GT(ink(pic, b), ink(pic, c));  // the smeared bold lays more ink
  // Each of the four Chinese glyphs has ink in its quarter of the line.
  const std::uint32_t quarter = (c.x1 - c.x0) / 4;
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_GT(ink(pic, {c.x0 + i * quarter, c.y0, c.x0 + (i + 1) * quarter, c.y1}), 8u) << "glyph " << i;
  }
  // In the colour it was drawn in: only its own channel is lit.
  auto lit_channels = [&](Box box) {
    std::array<bool, 3> lit{};
    for (std::uint32_t y = box.y0; y < box.y1; ++y) {
      for (std::uint32_t x = box.x0; x < box.x1; ++x) {
        auto px = pic.at(x, y);
        for (std::size_t i = 0; i < 3; ++i) lit[i] = lit[i] || px[i] > 0;
      }
    }
    return lit;
  };
  EXPECT_EQ(lit_channels(c), (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(lit_channels(t), (std::array<bool, 3>{false, true, false}));
  // Nowhere else.
  const std::size_t all = ink(pic, {0, 0, 800, 600});
  EXPECT_EQ(all, ink(pic, c) + ink(pic, t) + ink(pic, b));
}

// Renders one text's quads alone.
Picture text_picture(gfx::Gfx& gl, Fonts& fonts, const std::string& text, bool flush_first_frame = true) {
  gfx::DrawList l = gfx::DrawList::for_target(512, 128, 128, 32);
  l.push_text_view();
  fonts.push_text(l, 2, 0, text, 30, {1, 1, 1, 1});
  if (flush_first_frame) fonts.flush_glyph_uploads(gl);
  return Picture{l.viewport_width, l.viewport_height, gl.render_offscreen(l)};
}

TEST_F(TextRender, FullAtlasMidFrameKeepsTheFrameGlyphsRight) {
  ZARN_NEED_CJK_FONT(path);
  const std::string first = "中文Za", after = "丁七rn";
  // What the texts look like from a fresh atlas.
  Fonts reference = load_fonts(*gl, path, 4);
  const Picture want_first = text_picture(*gl, reference, first);
  const Picture want_after = text_picture(*gl, reference, after);
  ASSERT_GT(ink(want_first, {0, 0, 512, 128}), 1000u);

  // One frame: the first text, enough other glyphs (116 pixels each) to fill
  // the atlas, then text with new glyphs; flushed once, then rendered.
  Fonts fonts = load_fonts(*gl, path, 4);
  gfx::DrawList frame_first = gfx::DrawList::for_target(512, 128, 128, 32);
  frame_first.push_text_view();
  fonts.push_text(frame_first, 2, 0, first, 30, {1, 1, 1, 1});
  gfx::DrawList filler = gfx::DrawList::for_target(512, 128, 128, 32);
  filler.push_text_view();
  for (char32_t c = 0x4E10; fonts.current_atlas() == 0; ++c) {
    std::string s;
    zarn_client::unicode::append(s, c);
    fonts.push_text(filler, 0, 0, s, 30, {1, 1, 1, 1});
  }
  gfx::DrawList frame_after = gfx::DrawList::for_target(512, 128, 128, 32);
  frame_after.push_text_view();
  fonts.push_text(frame_after, 2, 0, after, 30, {1, 1, 1, 1});
  fonts.flush_glyph_uploads(*gl);

  const Picture got_first = draw(frame_first);
  const Picture got_after = draw(frame_after);
  EXPECT_EQ(got_first.rgba, want_first.rgba) << "glyphs drawn before the atlas filled came out wrong";
  EXPECT_EQ(got_after.rgba, want_after.rgba) << "glyphs drawn after the atlas filled came out wrong";
}

}  // namespace
}  // namespace zarn_3d::text
