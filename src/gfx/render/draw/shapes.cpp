/*
 * Turns sprites, digits and buttons into quads on a DrawList, measures and wraps UTF-8 text, fills
 * percent placeholders and maps a point to a list row. Button coordinates are in 640 by 480
 * interface units, so the mouse is scaled to them before the hit test. The width helpers share
 * utf8_char_length, which sets how far their loops step.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_3d::draw {

void push_rect(DrawList& list, const std::optional<TextureInfo>& texture, std::uint64_t state, Rect rect,
               Rect tex_rect, Color color) {
  if (!texture) return;
  list.push_quad(texture->id, state, rect, tex_rect, color);
}

// The size of rect also sets how many texels are sampled, so one unit covers one texel: 32 units
// of a texture padded to 128 take 0.25 of its width.
void draw_texture_region(DrawList& list, const TextureInfo& texture, Rect rect, float source_x, float source_y) {
  const auto pw = static_cast<float>(std::max(texture.padded_width, 1u));
  const auto ph = static_cast<float>(std::max(texture.padded_height, 1u));
  const Rect tex{source_x / pw, source_y / ph, rect.width / pw, rect.height / ph};
  const std::uint64_t state = texture.alpha ? gfx::state::alpha_test_blend : gfx::state::opaque_culled;
  list.push_quad(texture.id, state, rect, tex, white);
}

float draw_digits(DrawList& list, const std::optional<TextureInfo>& texture, float x, float y, std::uint32_t number,
                  float digit_width, float digit_height, Color color) {
  const std::string digits = std::to_string(number);
  const auto k = static_cast<float>(digits.size());
  // The shift uses full digit widths, while the pen advances by 0.7 of one. For 42 at x 100 with
  // width 10, quads start at 90 and 97 and the result is 104, with or without a texture.
  float pen = x - k * digit_width * 0.5f;
  const float step = 0.7f * digit_width;
  if (!texture) return pen + k * step;
  for (char ch : digits) {
    const auto d = static_cast<float>(ch - '0');
    list.push_quad(texture->id, gfx::state::alpha_test_blend, Rect{pen, y, digit_width, digit_height},
                   Rect{d / 16.0f, 0, 1.0f / 16.0f, 0.5f}, color);
    pen += step;
  }
  return pen;
}

std::uint32_t Button::frame(const DrawList& list, std::array<float, 2> mouse) const {
  if (enabled != 1) return 3;
  const float lw = list.logical_width > 0 ? list.logical_width : 640.0f;
  const float lh = list.logical_height > 0 ? list.logical_height : 480.0f;
  // At logical width 1280, mouse x 641 gives 320.5, floored to 320.
  const float mx = std::floor(mouse[0] * 640.0f / lw);
  const float my = std::floor(mouse[1] * 480.0f / lh);
  const bool over = mx >= x && mx < x + w && my >= y && my < y + h;
  if (!over) return 0;
  return pressed ? 2 : 1;
}

void Button::draw(DrawList& list, std::array<float, 2> mouse) const {
  if (blend == 2) return;
  const auto f = static_cast<float>(frame(list, mouse));
  const float tw = texture_width ? static_cast<float>(texture_width) : 1.0f;
  const float th = texture_height ? static_cast<float>(texture_height) : 1.0f;
  // Frames are stacked downwards, h texels each, so frame 2 of a button 20 high starts at texel
  // 40.
  const Rect tex{0, f * h / th, w / tw, h / th};
  const gfx::RenderState st{.alpha_test = blend != 0,
                            .depth_test = false,
                            .depth_write = true,
                            .cull = (blend ^ 1) != 0,
                            .blend = blend};
  list.push_quad(texture, st.pack(), Rect{x, y, w, h}, tex, white);
}

std::size_t utf8_char_length(std::string_view text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
  // A character cut off by the end of text is clamped to the bytes left, and a stray byte counts
  // as 1, so callers' loops advance without overrunning. The caller must keep at below
  // text.size().
  return std::min(n, text.size() - at);
}

std::uint32_t char_width_units(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : 2;
}

std::uint32_t width_units(std::string_view text) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += utf8_char_length(text, i)) n += char_width_units(text, i);
  return n;
}

std::vector<std::string> wrap_by_width_units(std::string_view text, std::size_t limit, std::uint32_t width) {
  std::vector<std::string> lines(1);
  std::uint32_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto len = utf8_char_length(text, i);
    const auto u = char_width_units(text, i);
    // Reaching width already breaks the line: with width 5, "abcdef" becomes "abcd" and "ef". Once
    // limit lines exist, the rest of the text is dropped.
    if (units + u >= width) {
      if (lines.size() >= limit) break;
      lines.emplace_back();
      units = 0;
    }
    lines.back().append(text.substr(i, len));
    units += u;
    i += len;
  }
  // The first line stays empty when text is empty or its first character alone reaches width.
  std::erase_if(lines, [](const std::string& l) { return l.empty(); });
  return lines;
}

std::string fill_percent_args(std::string_view text, std::span<const std::uint64_t> args) {
  std::string out;
  out.reserve(text.size());
  std::size_t next_arg = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = zarn_client::unicode::next(text, pos);
    if (c != U'%' || pos >= text.size()) {
      out.append(text.substr(start, pos - start));
      continue;
    }
    const char after = text[pos];
    if (after == 'd' || after == 'u') {
      ++pos;
      // A placeholder with no argument left vanishes: "%d of %u" given only 3 becomes "3 of ".
      if (next_arg < args.size()) out += std::to_string(args[next_arg++]);
    } else if (after == '%') {
      ++pos;
      out += '%';
    } else {
      out += '%';  // the next character is copied on its own
    }
  }
  return out;
}

ServerList::Hit ServerList::hit(float x, float y) const {
  auto in = [](float v, float lo, float hi) { return v >= lo && v < hi; };
  if (in(x, 190, 310)) {
    if (in(y, 90, 112)) return std::nullopt;
    // Rows of 22 units every 30 from y 120.
    if (count > 0 && y >= 120) {
      // At y 155 this gives row 1 with 5 units over, a hit; y 145 gives row 0 with 25 over, in the
      // gap below it.
      const float row = std::floor((y - 120) / 30);
      if (row < static_cast<float>(count) && in(y - 120 - row * 30, 0, 22)) {
        return Row{static_cast<std::uint32_t>(row)};
      }
    }
  }
  if (!second_column) return std::nullopt;
  if (in(x, 330, 450)) {
    if (in(y, 90, 112)) return std::nullopt;
    if (in(y, 120, 142)) return Entry{selected};
  }
  return std::nullopt;
}

}  // namespace zarn_3d::draw
