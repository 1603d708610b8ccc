/*
 * Lays out and draws interface text, with optional backgrounds, centring and frames. Callers give
 * positions in 640 by 480 interface units, but glyphs are measured and placed in text space, whose
 * size is the list's logical size. The functions that push glyphs therefore switch the list to the
 * text view, convert the position, draw the background before the text, and switch back to the
 * interface view. Code that follows them can count on the interface view being current.
 */
#include <cmath>

#include <zarn_3d/gfx/render/draw.hpp>

namespace zarn_3d::draw {

namespace {

constexpr Rect whole_texture{0, 0, 1, 1};

float logical_width(const DrawList& list) { return list.logical_width > 0 ? list.logical_width : 640.0f; }
float logical_height(const DrawList& list) { return list.logical_height > 0 ? list.logical_height : 480.0f; }

// The corners are in text space, so the text view must be current. A background with zero alpha
// adds no quad.
void background_box(DrawList& list, float x0, float y0, float x1, float y1, Color background) {
  if (background[3] > 0) fill_rect(list, gfx::state::alpha_blend, Rect{x0, y0, x1 - x0, y1 - y0}, background);
}

// The left edge, in interface units, that centres the text on x. Measured
// with the regular face, also for bold text.
float centred_left(Fonts& fonts, const DrawList& list, float x, std::string_view text, float size) {
  float w = fonts.text_width(text, size);
  // The width is brought to interface units and floored at each step, so the offset is a whole
  // number. A text 101 wide at logical width 1280 gives 50, then 25, and starts at x - 25.
  return x - std::floor(std::floor(std::floor(w) * 640.0f / logical_width(list)) * 0.5f);
}

}  // namespace

std::uint32_t ui_text_size(const DrawList& list) {
  float lw = list.logical_width;
  // The cap keeps the float within the range of the integer cast; zero, negative and NaN widths
  // become 0 and so get size 12. A width of 800 gives 13 and 1280 gives 15.
  auto w = lw > 0 ? static_cast<std::uint32_t>(std::min(lw, 1e9f)) : 0u;
  if (w < 720) return 12;
  if (w < 912) return 13;
  if (w < 1152) return 14;
  return 15;
}

std::uint32_t large_text_size(const DrawList& list) { return ui_text_size(list) * 2; }

std::array<float, 2> to_text_space(const DrawList& list, float x, float y) {
  return {x * list.logical_width / 640.0f, y * list.logical_height / 480.0f};
}

void fill_rect(DrawList& list, std::uint64_t state, Rect rect, Color color) {
  list.push_quad(gfx::white_texture, state, rect, whole_texture, color);
}

// The returned width is in text space, not in interface units. A caller placing something after
// the text in interface units has to scale it by 640 over the logical width.
float draw_text(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                Color background) {
  const auto s = static_cast<float>(ui_text_size(list));
  const float w = std::floor(fonts.text_width(text, s));
  list.push_text_view();
  auto [tx, ty] = to_text_space(list, x, y);
  background_box(list, tx, ty, tx + w, ty + s, background);
  fonts.push_text(list, tx, ty, text, s, color);
  list.push_ui_view();
  return w;
}

float draw_text_centered(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                         Color background) {
  const auto s = static_cast<float>(ui_text_size(list));
  return draw_text(fonts, list, centred_left(fonts, list, x, text, s), y, text, color, background);
}

float draw_bold_text(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                     Color background) {
  const auto s = static_cast<float>(ui_text_size(list));
  const float w = std::floor(fonts.text_width(text, s));
  list.push_text_view();
  auto [tx, ty] = to_text_space(list, x, y);
  background_box(list, tx, ty, tx + w, ty + s, background);
  fonts.push_bold_text(list, tx, ty, text, s, color);
  list.push_ui_view();
  // The width was measured with text_width as for regular text; the bold result is one text unit
  // more.
  return w + 1;
}

void draw_target_name(Fonts& fonts, DrawList& list, std::string_view name) {
  const float width = list.logical_width, height = list.logical_height;
  // Written as a negated test so that NaN is turned away too, before width is used as a divisor.
  if (!(width >= 1)) return;
  const auto s = static_cast<float>(ui_text_size(list));
  const float w = std::floor(fonts.text_width(name, s));
  // Both the cast and the integer division drop fractions. A name 101 wide at width 1280 gives
  // 50.5, then 50, then 25, so the bar starts at interface x 295, which is 590 in text space.
  const auto half = static_cast<std::int64_t>(w * 640 / width) / 2;
  const float x = (320 - static_cast<float>(half)) * width / 640, y = 10 * height / 480;
  list.push_text_view();
  fill_rect(list, gfx::state::alpha_blend, {x, y, w, s}, {0.3922f, 0, 0, 1});
  fonts.push_text(list, x, y, name, s, {1.0f, 0.902f, 0.7843f, 1});
  list.push_ui_view();
}

float draw_label(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color, bool bold) {
  const auto s = static_cast<float>(ui_text_size(list));
  const float left = centred_left(fonts, list, x, text, s);
  return bold ? draw_bold_text(fonts, list, left, y, text, color) : draw_text(fonts, list, left, y, text, color);
}

void draw_large_text(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                     Color background) {
  const auto s = static_cast<float>(large_text_size(list));
  const float w = std::floor(fonts.text_width(text, s));
  list.push_text_view();
  auto [tx, ty] = to_text_space(list, x, y);
  // The box is one unit wider than the measured text, matching the extra unit draw_bold_text
  // reports.
  background_box(list, tx, ty, tx + w + 1, ty + s, background);
  fonts.push_bold_text(list, tx, ty, text, s, color);
  list.push_ui_view();
}

void draw_large_text_centered(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color) {
  const auto s = static_cast<float>(large_text_size(list));
  draw_large_text(fonts, list, centred_left(fonts, list, x, text, s), y, text, color);
}

// The size is given in text space units and does not follow ui_text_size, so the same value looks
// smaller as the logical size grows.
void draw_text_sized_centered(Fonts& fonts, DrawList& list, float x, float y, std::string_view text, Color color,
                              float size) {
  const float left = centred_left(fonts, list, x, text, size);
  list.push_text_view();
  auto [tx, ty] = to_text_space(list, left, y);
  fonts.push_text(list, tx, ty, text, size, color);
  list.push_ui_view();
}

void draw_text_centered_in(Fonts& fonts, DrawList& list, float x, float y, float width, std::string_view text,
                           Color color, Color background, bool bold) {
  const auto s = static_cast<float>(ui_text_size(list));
  const float w = std::floor(fonts.text_width(text, s));
  const float span = width * list.logical_width / 640.0f;
  auto [tx, ty] = to_text_space(list, x, y);
  list.push_text_view();
  background_box(list, tx, ty, tx + span, ty + s, background);
  // The background fills the whole span and the text is centred inside it. With tx 200, span 400
  // and a text 101 wide, it starts at 349. A text wider than the span starts left of the box and
  // sticks out on both sides.
  const float left = std::floor((span - w) * 0.5f + tx);
  if (bold) {
    fonts.push_bold_text(list, left, ty, text, s, color);
  } else {
    fonts.push_text(list, left, ty, text, s, color);
  }
  list.push_ui_view();
}

float draw_framed_text(Fonts& fonts, DrawList& list, float x, float y, std::string_view text) {
  const auto s = static_cast<float>(ui_text_size(list));
  const float w = std::floor(fonts.text_width(text, s));
  const float lw = w * 640.0f / logical_width(list);
  const float lh = s * 480.0f / logical_height(list);
  // The boxes are in interface units, so that view is made current whatever the caller left. The
  // text size was converted back to those units above for the same reason.
  list.push_ui_view();
  constexpr Color frame{0, 0, 0, 1};
  constexpr auto st = gfx::state::alpha_test_blend;
  auto box = [&](float x0, float x1, float y0, float y1, Color c) { fill_rect(list, st, {x0, y0, x1 - x0, y1 - y0}, c); };
  box(x - 2, x + lw + 2, y - 3, y - 2, frame);            // top
  box(x - 2, x - 1, y - 3, y + lh + 1, frame);            // left
  box(x + lw + 1, x + lw + 2, y - 3, y + lh + 1, frame);  // right
  box(x - 2, x + lw + 2, y + lh, y + lh + 1, frame);      // bottom
  // The inside stops where the four borders begin, so its translucent black does not overlap them.
  box(x - 1, x + lw + 1, y - 2, y + lh, Color{0, 0, 0, 0.8f});
  return draw_text(fonts, list, x, y, text, white, Color{0, 0, 0, 1});
}

}  // namespace zarn_3d::draw
