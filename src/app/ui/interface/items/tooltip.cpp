/*
 * Draws item tooltips, a bordered dark box with centred lines, and the textured button with a text
 * label. Boxes are placed in 640 by 480 interface units while fonts measure in screen pixels, so
 * each text width is converted before it is used for layout. The tooltip is sized from its lines
 * first, then moved to fit the screen's width, and only then drawn from back to front.
 */
#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/map/terrain/truncate.hpp>
#include <zarn_3d/app/ui/interface/items/tooltip.hpp>

namespace zarn_3d::ui::interface::tooltip {
namespace {

namespace it = items::tooltip;

constexpr auto interface_state = gfx::state::alpha_test_blend;

float screen_width(const gfx::DrawList& list) { return list.logical_width > 0 ? list.logical_width : 640.0f; }
float screen_height(const gfx::DrawList& list) { return list.logical_height > 0 ? list.logical_height : 480.0f; }

// A line's drawn width in interface units.
float line_width(text::Fonts& fonts, const gfx::DrawList& list, const TooltipLine& line) {
  // Text is measured in pixels and scaled back at the end: 100 pixels on a 1280 wide screen are 50
  // units. Bold text counts one pixel more.
  const auto size = static_cast<float>(draw::ui_text_size(list));
  const float px = fonts.text_width(line.text, size) + (line.bold ? 1.0f : 0.0f);
  return px / (screen_width(list) / 640.0f);
}

void box(gfx::DrawList& list, float x0, float x1, float y0, float y1, draw::Color colour) {
  draw::fill_rect(list, interface_state, {x0, y0, x1 - x0, y1 - y0}, colour);
}

}  // namespace

// Spacers add no width, and the 4 units are shared by both sides. Without any text line the result
// is 4.
float box_width(text::Fonts& fonts, const gfx::DrawList& list, std::span<const TooltipLine> lines) {
  float widest = 0;
  for (const TooltipLine& line : lines) {
    if (!it::is_spacer(line)) widest = std::max(widest, line_width(fonts, list, line));
  }
  return widest + 4;
}

void draw_tooltip_lines(text::Fonts& fonts, gfx::DrawList& list, std::span<const TooltipLine> lines, float x,
                        float y) {
  const float lw = screen_width(list), sh = screen_height(list);
  const float w = box_width(fonts, list, lines);
  // The left edge is clamped first and the right edge after it, so the right one decides when both
  // apply. With w = 100 and x = 620, left starts at 570, passes 640 and becomes 539.
  float left = std::max(0.0f, static_cast<float>(terrain::truncate_i32(x - w / 2)));
  if (left + w > 640) left = static_cast<float>(terrain::truncate_i32(640 - w - 1));
  const float h = it::box_height(lines, lw, sh);
  const float lh = it::line_height(lw, sh);

  list.push_ui_view();
  constexpr draw::Color black{0, 0, 0, 1};
  // The four border strips lie one unit outside the fill and together cover the corners; the
  // translucent fill stays within them.
  box(list, left - 1, left + w, y - 1, y, black);
  box(list, left - 1, left, y - 1, y + h, black);
  box(list, left + w, left + w + 1, y - 1, y + h + 1, black);
  box(list, left - 1, left + w + 1, y + h, y + h + 1, black);
  box(list, left, left + w, y, y + h, {0, 0, 0, 0.8f});

  float top = y;
  for (const TooltipLine& line : lines) {
    if (it::is_spacer(line)) {
      // A spacer moves down by 0.55 of a line height, half the step of a text line.
      top += lh * 0.5f * 1.1f;
      continue;
    }
    if (const auto bar = it::line_bar(line.colour)) box(list, left, left + w, top, top + lh * 1.1f, *bar);
    const float tx = left + (w - line_width(fonts, list, line)) / 2;
    const draw::Color colour = it::line_colour(line.colour);
    if (line.bold) {
      draw::draw_bold_text(fonts, list, tx, top, line.text, colour);
    } else {
      draw::draw_text(fonts, list, tx, top, line.text, colour);
    }
    top += lh * 1.1f;
  }
}

void draw_text_button(gfx::DrawList& list, text::Fonts& fonts, const std::optional<texture::TextureInfo>& texture,
                      gfx::Rect rect, std::string_view label, std::uint8_t state, std::array<float, 2> mouse) {
  const auto [mx, my] = mouse;
  const bool over = mx >= rect.x && mx < rect.x + rect.width && my >= rect.y;
  // A point below the button gets 0.8 here, the same grey as no hover, which completes the bounds
  // test that `over` leaves without a bottom edge. State 0 replaces this tint with red further
  // down.
  const float lit = my < rect.y + rect.height ? (state >= 2 ? 1.0f : 0.6f) : 0.8f;
  const float grey = over ? lit : 0.8f;
  draw::Color tint{grey, grey, grey, 1};
  gfx::Rect shown = rect;
  gfx::Rect tex{0, 0, 1.0f, 0.765625f};
  float pressed = 0;
  if (state == 0) {
    tint = {1.0f, 0.4f, 0.4f, 1};
  } else if (state == 1) {
    // The pressed picture loses a unit at the left and top, and the label shifts by one unit with
    // it.
    shown = {rect.x + 1, rect.y + 1, rect.width - 1, rect.height - 1};
    tex = {0, 0, 0.75f, 0.9375f};
    pressed = 1;
  }
  list.push_ui_view();
  draw::push_rect(list, texture, interface_state, shown, tex, tint);

  const auto size = static_cast<float>(draw::ui_text_size(list));
  const float tw = fonts.text_width(label, size);
  // The label is centred and rounded to whole units. With x = 100, width 60 and a 20 unit label
  // this is (60 - 20 + 0.5) * 0.5 + 100 = 120.25, so 120.
  const float lx = std::round((rect.width - tw * 640.0f / screen_width(list) + 0.5f) * 0.5f + rect.x + pressed);
  const float ly = std::round((rect.height - size * 480.0f / screen_height(list) + 0.5f) * 0.5f + rect.y + 1 + pressed);
  draw::draw_text(fonts, list, lx, ly, label, {0.902f, 0.863f, 0.784f, 1});
}

}  // namespace zarn_3d::ui::interface::tooltip
