/*
 * Checks the drawing helpers by reading back what they put into a DrawList. The helpers take
 * interface coordinates of 640 x 480, text is laid out in the logical size of the list, and the
 * mouse comes in logical units, so many expected numbers contain a scale. The quads function turns
 * batches back into rectangles, which lets the tests compare positions, texture parts, states and
 * colours. Text calls also switch views: text view first, then back to the interface view. The
 * last tests cover placeholder filling and hit testing, which need no list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zarn_3d/gfx/render/draw.hpp>

#include <kit/fonts.hpp>

namespace zarn_3d::draw {
namespace {

using gfx::Batch;
using gfx::View;

// The quads of a list as rectangles (top-left and bottom-right corners).
struct Quad {
  gfx::TextureId texture;
  std::uint64_t state;
  Rect rect, tex;
  Color color;
};

// Flattens the batches into quads in drawing order and skips views, so an index counts quads, not
// commands. It relies on six vertices per quad with the top left first and the bottom right third,
// and takes the colour from the top left vertex only.
std::vector<Quad> quads(const DrawList& l) {
  std::vector<Quad> out;
  for (const auto& c : l.commands) {
    const auto* b = std::get_if<Batch>(&c);
    if (!b) continue;
    // end is exclusive, so i + 6 may equal it; a remainder of fewer than six vertices is ignored.
    for (std::uint32_t i = b->first; i + 6 <= b->end; i += 6) {
      const auto& tl = l.vertices[i];
      const auto& br = l.vertices[i + 2];
      out.push_back({b->texture, b->state.pack(),
                     Rect{tl.pos[0], tl.pos[1], br.pos[0] - tl.pos[0], br.pos[1] - tl.pos[1]},
                     Rect{tl.uv[0], tl.uv[1], br.uv[0] - tl.uv[0], br.uv[1] - tl.uv[1]}, tl.color});
    }
  }
  return out;
}

// Target and logical size are equal, so there is no letterbox and only the step from interface to
// logical units remains.
DrawList list_for(std::uint32_t logical_width, std::uint32_t logical_height = 600) {
  return DrawList::for_target(logical_width, logical_height, logical_width, logical_height);
}

// With no faces text has width 0 and yields no glyphs, which leaves views, frames and backgrounds
// to be checked.
text::Fonts no_fonts() { return text::Fonts(text::Faces{}, {1, 2}, 1); }

constexpr TextureInfo digits_texture{7, 256, 32, 160, 32, true};

TEST(TextSizes, FollowTheLogicalWidth) {
  struct Case {
    std::uint32_t width, size;
  };
  // Pairs such as 719 and 720 sit on both sides of a step. The size stays at 15 from 1152 on,
  // however wide the target.
  const Case cases[] = {{640, 12}, {719, 12}, {720, 13}, {911, 13}, {912, 14}, {1024, 14}, {1151, 14}, {1152, 15}, {3840, 15}};
  for (const auto& c : cases) {
    DrawList l = list_for(c.width);
    EXPECT_EQ(ui_text_size(l), c.size) << c.width;
    EXPECT_EQ(large_text_size(l), c.size * 2) << c.width;
  }
  DrawList fractional = list_for(800);
  // The width is compared unrounded: 719.9 is still below 720 and gives 12.
  fractional.logical_width = 719.9f;
  EXPECT_EQ(ui_text_size(fractional), 12u);
}

TEST(Digits, PlacedWithOverlapAroundX) {
  DrawList l = list_for(800);
  const Color c{1, 0.5f, 0, 1};
  // Three digits 10 wide start at 100 - 3 * 10 / 2 = 85, but each advances the pen by only 7,
  // giving 85, 92 and 99. The return value is the pen after the last digit, 85 + 21 = 106,
  // although that digit is drawn up to 109.
  EXPECT_FLOAT_EQ(draw_digits(l, digits_texture, 100, 40, 205, 10, 16, c), 106);
  auto q = quads(l);
  ASSERT_EQ(q.size(), 3u);
  const float xs[] = {85, 92, 99};
  const float us[] = {2, 0, 5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(q[i].rect.x, xs[i]);
    EXPECT_FLOAT_EQ(q[i].rect.y, 40);
    EXPECT_FLOAT_EQ(q[i].rect.width, 10);
    EXPECT_FLOAT_EQ(q[i].rect.height, 16);
    // Digit n starts at texel 16 * n, and 16 / 256 is 1 / 16 of the padded width. The 16 rows used
    // are half of the height 32.
    EXPECT_FLOAT_EQ(q[i].tex.x, us[i] / 16);
    EXPECT_FLOAT_EQ(q[i].tex.width, 1.0f / 16);
    EXPECT_FLOAT_EQ(q[i].tex.y, 0);
    EXPECT_FLOAT_EQ(q[i].tex.height, 0.5f);
    EXPECT_EQ(q[i].texture, 7u);
    EXPECT_EQ(q[i].state, gfx::state::alpha_test_blend);
    EXPECT_EQ(q[i].color, c);
  }
}

TEST(Digits, ZeroAndNoTexture) {
  DrawList l = list_for(800);
  // Zero still counts as one digit: the pen starts at 50 - 5 = 45 and ends at 52.
  EXPECT_FLOAT_EQ(draw_digits(l, digits_texture, 50, 0, 0, 10, 16, white), 52);
  EXPECT_EQ(quads(l).size(), 1u);
  // Without a texture only the end position.
  DrawList none = list_for(800);
  EXPECT_FLOAT_EQ(draw_digits(none, std::nullopt, 100, 0, 205, 10, 16, white), 106);
  EXPECT_TRUE(none.commands.empty());
  // The largest 32-bit value has ten digits: start at -50, then 10 * 7 = 70.
  EXPECT_FLOAT_EQ(draw_digits(none, std::nullopt, 0, 0, 4294967295u, 10, 16, white), -50 + 70);
}

// A missing texture must leave no trace in the list. The two fills around it still merge into one
// batch of 12 vertices.
TEST(PushRect, WithoutATextureTheBatchGoesOn) {
  DrawList l = list_for(800);
  fill_rect(l, gfx::state::alpha_blend, {0, 0, 10, 10}, white);
  push_rect(l, std::nullopt, gfx::state::alpha_blend, {0, 0, 5, 5}, {0, 0, 1, 1}, white);
  fill_rect(l, gfx::state::alpha_blend, {10, 0, 10, 10}, white);
  ASSERT_EQ(l.commands.size(), 1u);
  EXPECT_EQ(std::get<Batch>(l.commands[0]).end, 12u);

  push_rect(l, digits_texture, 0, {1, 2, 3, 4}, {0.5f, 0, 0.25f, 1}, white);
  auto q = quads(l);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[2].texture, 7u);
  EXPECT_EQ(q[2].rect, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(q[2].tex, (Rect{0.5f, 0, 0.25f, 1}));
}

TEST(TextureRegion, TexelsOfThePaddedTexture) {
  DrawList l = list_for(800);
  // The region has the size of the target rectangle and starts at texel (64, 8). Division is by
  // the padded size: 64 / 256 = 0.25, 8 / 32 = 0.25, 32 / 256 = 0.125 and 16 / 32 = 0.5.
  draw_texture_region(l, digits_texture, {10, 20, 32, 16}, 64, 8);
  TextureInfo opaque = digits_texture;
  // The alpha flag of the texture alone picks the state: blended with an alpha test, or opaque and
  // culled.
  opaque.alpha = false;
  draw_texture_region(l, opaque, {0, 0, 16, 16}, 0, 0);
  auto q = quads(l);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].tex, (Rect{0.25f, 0.25f, 0.125f, 0.5f}));
  EXPECT_EQ(q[0].state, gfx::state::alpha_test_blend);
  EXPECT_EQ(q[1].state, gfx::state::opaque_culled);
  EXPECT_EQ(q[0].color, white);
}

TEST(FramedText, EmptyTextFrame) {
  text::Fonts fonts = no_fonts();
  DrawList l = list_for(800, 600);
  EXPECT_EQ(draw_framed_text(fonts, l, 100, 50, ""), 0);
  // At 800 x 600 the text size is 13; in interface units that is 13 * 480 / 600 = 10.4.
  const float lh = 13.0f * 480 / 600;
  auto q = quads(l);
  ASSERT_EQ(q.size(), 6u);  // four frame sides, the fill, the text's background
  const Color black{0, 0, 0, 1};
  // The text is 0 wide, so the frame is just its border, 4 wide from x - 2. The sides run from 47
  // to 47 + 14.4 = 61.4, where the bottom line (60.4 plus 1) also ends.
  const Rect frame[] = {
      {98, 47, 4, 1},           // top
      {98, 47, 1, lh + 4},      // left
      {101, 47, 1, lh + 4},     // right
      {98, 50 + lh, 4, 1},      // bottom
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(q[i].rect.x, frame[i].x) << i;
    EXPECT_FLOAT_EQ(q[i].rect.y, frame[i].y) << i;
    EXPECT_FLOAT_EQ(q[i].rect.width, frame[i].width) << i;
    EXPECT_FLOAT_EQ(q[i].rect.height, frame[i].height) << i;
    EXPECT_EQ(q[i].color, black);
    EXPECT_EQ(q[i].state, gfx::state::alpha_test_blend);
  }
  EXPECT_FLOAT_EQ(q[4].rect.x, 99);
  EXPECT_FLOAT_EQ(q[4].rect.height, lh + 2);
  EXPECT_FLOAT_EQ(q[4].color[3], 0.8f);
  // The frame is drawn in interface space, the text in text space after it.
  ASSERT_GE(l.commands.size(), 3u);
  EXPECT_EQ(std::get<View>(l.commands[0]).matrix, gfx::ui_matrix());
  // Command 1 is the single batch holding the frame and its fill, so the text view comes at index
  // 2. The interface view at the end lets the caller go on drawing in interface units.
  EXPECT_EQ(std::get<View>(l.commands[2]).matrix, gfx::text_matrix(800, 600));
  EXPECT_EQ(std::get<View>(l.commands.back()).matrix, gfx::ui_matrix());
}

TEST(DrawText, ViewsAndBackgroundWithoutFonts) {
  text::Fonts fonts = no_fonts();
  DrawList l = list_for(1024, 768);
  EXPECT_EQ(draw_text(fonts, l, 10, 10, "确定", white, {0, 0, 1, 0}), 0);  // no background at alpha 0
  // Bold text returns one more than the regular width, hence 1 even when nothing is drawn. Each
  // call leaves only its two views, which makes four commands.
  EXPECT_EQ(draw_bold_text(fonts, l, 10, 10, "确定", white), 1);
  ASSERT_EQ(l.commands.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<View>(l.commands[0]));
  EXPECT_EQ(std::get<View>(l.commands[1]).matrix, gfx::ui_matrix());
}

TEST(DrawText, BoxesAndCentring) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = test::fonts_without_gl(path);
  DrawList l = list_for(1024, 768);  // size 14; text space is 1.6 x interface space
  const std::string t = "登录 Login";
  const float w = std::floor(fonts.text_width(t, 14));
  ASSERT_GT(w, 20);

  EXPECT_EQ(draw_text(fonts, l, 100, 50, t, white, {0, 0, 0, 0.5f}), w);
  auto q = quads(l);
  ASSERT_GE(q.size(), 2u);
  EXPECT_EQ(q[0].texture, gfx::white_texture);
  // The position is scaled by 1.6 to (160, 80), but width and height are already in text units and
  // are not scaled.
  EXPECT_EQ(q[0].rect, (Rect{160, 80, w, 14}));
  EXPECT_EQ(q[0].state, gfx::state::alpha_blend);
  EXPECT_NE(q[1].texture, gfx::white_texture);

  // Centred: the left edge moves by half the width in interface units.
  DrawList c = list_for(1024, 768);
  EXPECT_EQ(draw_text_centered(fonts, c, 300, 50, t, white, {0, 0, 0, 1}), w);
  // The width is rounded down twice, once in interface units and once when halved. For w = 75:
  // 46.875 becomes 46, half is 23, and the left edge is 277.
  const float left = 300 - std::floor(std::floor(w * 640 / 1024) * 0.5f);
  EXPECT_FLOAT_EQ(quads(c)[0].rect.x, left * 1.6f);

  DrawList b = list_for(1024, 768);
  EXPECT_EQ(draw_bold_text(fonts, b, 100, 50, t, white, {0, 0, 0, 1}), w + 1);
  // The background keeps the regular width w although the call returns w + 1; large text below
  // does include the extra unit in its box.
  EXPECT_EQ(quads(b)[0].rect.width, w);

  DrawList large = list_for(1024, 768);
  draw_large_text(fonts, large, 100, 50, t, white, {0, 0, 0, 1});
  EXPECT_EQ(quads(large)[0].rect, (Rect{160, 80, std::floor(fonts.text_width(t, 28)) + 1, 28}));

  // Labels centre both faces on the regular face's width.
  DrawList label = list_for(1024, 768);
  EXPECT_EQ(draw_label(fonts, label, 300, 50, t, white, true), w + 1);
  EXPECT_EQ(draw_label(fonts, label, 300, 50, t, white, false), w);
  auto ql = quads(label);
  ASSERT_FALSE(ql.empty());
  // No background is passed, so the first quad is a glyph, whose bearing shifts it a little from
  // the pen; hence the tolerance.
  EXPECT_NEAR(ql.front().rect.x, left * 1.6f, 3);

  DrawList in = list_for(1024, 768);
  draw_text_centered_in(fonts, in, 100, 50, 200, t, white, {0, 0, 0, 1}, false);
  auto qi = quads(in);
  // The box fills the whole given width, 200 * 1.6 = 320, and only the glyphs are centred in it.
  EXPECT_EQ(qi[0].rect, (Rect{160, 80, 320, 14}));
  // The first glyph starts at the centred pen (plus its own bearing).
  EXPECT_NEAR(qi[1].rect.x, std::floor((320 - w) * 0.5f + 160), 3);
}

// The frame is 0 at rest, 1 under the mouse, 2 when also pressed, and 3 unless enabled is exactly
// 1, so the value 2 counts as disabled. Left and top edges are inside, the right edge 100 + 64 =
// 164 is outside.
TEST(Button, FramesAndStates) {
  DrawList l = list_for(800, 600);  // the mouse is in logical units: 1.25 x interface units
  Button b{.texture = 9, .texture_width = 128, .texture_height = 128, .blend = 1, .x = 100, .y = 100, .w = 64, .h = 24};
  struct Case {
    std::uint8_t enabled, pressed;
    std::array<float, 2> mouse;
    std::uint32_t frame;
  };
  const Case cases[] = {
      {1, 0, {100 * 1.25f, 100 * 1.25f}, 1},  // top-left corner is inside
      {1, 1, {120 * 1.25f, 110 * 1.25f}, 2},
      {1, 0, {164 * 1.25f, 110 * 1.25f}, 0},  // right edge is outside
      {1, 0, {-100, -100}, 0},
      {0, 0, {120 * 1.25f, 110 * 1.25f}, 3},
      {2, 1, {120 * 1.25f, 110 * 1.25f}, 3},
  };
  for (const auto& c : cases) {
    Button k = b;
    k.enabled = c.enabled;
    k.pressed = c.pressed;
    // The braces turn the bytes into ints; streamed as they are, they would print as characters.
    EXPECT_EQ(k.frame(l, c.mouse), c.frame) << int{c.enabled} << int{c.pressed} << " " << c.mouse[0];
  }

  b.pressed = 1;
  b.draw(l, {120 * 1.25f, 110 * 1.25f});
  auto q = quads(l);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].rect, (Rect{100, 100, 64, 24}));
  EXPECT_FLOAT_EQ(q[0].tex.x, 0);
  // Frames are stacked in the texture, one button height apart: frame 2 starts at 2 * 24 / 128 =
  // 0.375.
  EXPECT_FLOAT_EQ(q[0].tex.y, 2 * 24.0f / 128);
  EXPECT_FLOAT_EQ(q[0].tex.width, 0.5f);
  EXPECT_FLOAT_EQ(q[0].tex.height, 24.0f / 128);
  EXPECT_EQ(q[0].texture, 9u);
  EXPECT_EQ(q[0].state, 0x1'0001'0001u);  // alpha test, depth write, alpha blend

  DrawList o = list_for(800, 600);
  Button opaque = b;
  opaque.blend = 0;
  opaque.draw(o, {0, 0});
  EXPECT_EQ(quads(o)[0].state, 0x0101'0000u);  // depth write and cull, opaque

  DrawList hidden = list_for(800, 600);
  Button none = b;
  // Blend 1 draws blended and 0 opaque; with 2 nothing is drawn, not even an empty batch.
  none.blend = 2;
  none.draw(hidden, {0, 0});
  EXPECT_TRUE(hidden.commands.empty());
}

TEST(PercentArgs, Placeholders) {
  struct Case {
    std::string text;
    std::vector<std::uint64_t> args;
    std::string out;
  };
  // %d and %u take the next argument in order and print it unsigned, so the largest 64-bit value
  // is not shown as -1. A missing argument leaves nothing, and %% gives one percent sign that is
  // not read again. Unknown placeholders and a percent sign at the end stay as they are.
  const Case cases[] = {
      {"%d级 %d/%u%%", {3, 10, 30}, "3级 10/30%"},
      {"%d and %d", {7}, "7 and "},
      {"100%", {}, "100%"},
      {"%x %", {1}, "%x %"},
      {"%%d", {5}, "%d"},
      {"%中", {}, "%中"},
      {"%d", {18446744073709551615u, 2}, "18446744073709551615"},
      {"", {1}, ""},
      {"no args %u", {}, "no args "},
  };
  for (const auto& c : cases) EXPECT_EQ(fill_percent_args(c.text, c.args), c.out) << c.text;
}

TEST(ServerListHit, Boxes) {
  using Hit = ServerList::Hit;
  const ServerList shown{.second_column = true, .selected = 4, .count = 3};
  const ServerList hidden{.second_column = false, .selected = 4, .count = 3};
  struct Case {
    float x, y;
    Hit with_column, without;
  };
  // Rows are 30 apart from y = 120 and have gaps: 142 and 145 hit nothing. A point at 215 would be
  // row 3, but count is 3. The left edge 190 is inside, 310 is outside. The second column yields
  // the selected value, 4, and only while it is shown.
  const Case cases[] = {
      {200, 125, ServerList::Row{0}, ServerList::Row{0}},
      {200, 145, std::nullopt, std::nullopt},  // between rows
      {200, 185, ServerList::Row{2}, ServerList::Row{2}},
      {200, 215, std::nullopt, std::nullopt},  // no fourth server
      {200, 100, std::nullopt, std::nullopt},  // the header
      {190, 120, ServerList::Row{0}, ServerList::Row{0}},
      {310, 125, std::nullopt, std::nullopt},
      {200, 142, std::nullopt, std::nullopt},
      {340, 130, ServerList::Entry{4}, std::nullopt},
      {340, 100, std::nullopt, std::nullopt},
      {340, 150, std::nullopt, std::nullopt},
      {450, 130, std::nullopt, std::nullopt},
      {0, 0, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown.hit(c.x, c.y), c.with_column) << c.x << ", " << c.y;
    EXPECT_EQ(hidden.hit(c.x, c.y), c.without) << c.x << ", " << c.y;
  }
  // With no servers even the place of the first row hits nothing.
  EXPECT_EQ((ServerList{.second_column = true, .selected = 0, .count = 0}).hit(200, 125), std::nullopt);
}

}  // namespace
}  // namespace zarn_3d::draw
