/*
 * Draws small pictures in memory and encodes them as texture files. A Canvas holds one Rgba per
 * pixel; shapes, letters and pasted canvases all reach the pixels through plot, which clips and
 * blends, while speckle and crop touch the pixel store directly. The drawing calls change the
 * canvas and return it, so they chain, and jpg_file or tga_file ends the chain with the encoded
 * bytes. Equal calls give equal pixels, since even the speckle comes from a seed.
 */
#pragma once

// Pictures drawn by code for the demo's data folder: an RGBA canvas with
// fills, gradients, checkers, discs, frames, speckle and block letters, and
// its forms as the game's ".jpg" (.ozj) and ".tga" (.ozt) texture files.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include <kit/textures.hpp>

namespace zarn_3d::test::demo {

// Alpha defaults to 255, so a colour given as three numbers is opaque and replaces what it is
// drawn on.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// a + (b - a) * t, channel by channel.
inline Rgba mix(Rgba a, Rgba b, float t) {
  // Clamping t keeps the result between x and y, so the cast back to a byte cannot overflow. From
  // 200 to 100 at 0.25 gives 175.
  const auto one = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (static_cast<float>(y) - x) * std::clamp(t, 0.0f, 1.0f)));
  };
  return {one(a.r, b.r), one(a.g, b.g), one(a.b, b.b), one(a.a, b.a)};
}

// 5 x 7 block letters, one row a byte (bit 4 the leftmost column).
inline const std::array<std::uint8_t, 7>* glyph(char c) {
  struct G {
    char c;
    std::array<std::uint8_t, 7> rows;
  };
  // Static, because glyph returns a pointer into this table that must outlive the call. A row of
  // 0x0E is 01110 in binary, which sets the three middle columns.
  static constexpr G glyphs[] = {
      {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
      {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
      {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
      {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
      {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
      {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
      {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
      {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
      {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
      {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
      {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
      {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
      {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
      {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
      {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
      {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
      {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
      {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
      {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
      {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& g : glyphs) {
    if (g.c == c) return &g.rows;
  }
  // Lower-case letters and signs outside the table end here; callers must test for null.
  return nullptr;
}

class Canvas {
 public:
  // The sizes must not be negative, as the cast to size_t would turn them into huge ones. The
  // default ground is opaque black, not clear.
  Canvas(int w, int h, Rgba fill = {0, 0, 0, 255})
      : w_(w), h_(h), px_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  int width() const { return w_; }
  int height() const { return h_; }
  // Unchecked: x and y must lie inside the canvas.
  Rgba at(int x, int y) const { return px_[index(x, y)]; }

  // Opaque colours replace, translucent ones blend over what is there.
  Canvas& plot(int x, int y, Rgba c) {
    // Shapes may hang over any edge because of this test; the part outside is dropped.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return *this;
    auto& p = px_[index(x, y)];
    if (c.a == 255) {
      p = c;
    } else {
      const auto over = mix(p, c, c.a / 255.0f);
      // Alpha becomes the larger of the two and does not add up. Red with alpha 128 over clear
      // black gives {128, 0, 0, 128}, and a colour with alpha 0 changes nothing.
      p = Rgba{over.r, over.g, over.b, std::max(p.a, c.a)};
    }
    return *this;
  }
  Canvas& fill_rect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) plot(i, j, c);
    return *this;
  }
  // A border `thickness` wide just inside the rectangle.
  Canvas& frame(int x, int y, int w, int h, int thickness, Rgba c) {
    fill_rect(x, y, w, thickness, c);
    fill_rect(x, y + h - thickness, w, thickness, c);
    fill_rect(x, y, thickness, h, c);
    fill_rect(x + w - thickness, y, thickness, h, c);
    return *this;
  }
  Canvas& vertical_gradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
    for (int j = 0; j < h; ++j) {
      // Dividing by h - 1 makes the last row exactly `bottom`: with 16 rows, row 15 gives 1. A
      // single row would divide by zero, so it takes `top`.
      const auto c = mix(top, bottom, h > 1 ? static_cast<float>(j) / static_cast<float>(h - 1) : 0.0f);
      fill_rect(x, y + j, w, 1, c);
    }
    return *this;
  }
  Canvas& horizontal_gradient(int x, int y, int w, int h, Rgba left, Rgba right) {
    for (int i = 0; i < w; ++i) {
      const auto c = mix(left, right, w > 1 ? static_cast<float>(i) / static_cast<float>(w - 1) : 0.0f);
      fill_rect(x + i, y, 1, h, c);
    }
    return *this;
  }
  Canvas& checker(int cell, Rgba a, Rgba b) {
    // The cell at the top left is `a`, and cells whose column and row add up to an odd number are
    // `b`. `cell` must not be zero.
    for (int j = 0; j < h_; ++j)
      for (int i = 0; i < w_; ++i) plot(i, j, ((i / cell) + (j / cell)) % 2 ? b : a);
    return *this;
  }
  Canvas& disc(float cx, float cy, float r, Rgba c) {
    // The casts cut off fractions, so the box is one pixel wider on each side to miss none of the
    // disc.
    for (int j = static_cast<int>(cy - r) - 1; j <= static_cast<int>(cy + r) + 1; ++j) {
      for (int i = static_cast<int>(cx - r) - 1; i <= static_cast<int>(cx + r) + 1; ++i) {
        // Distance is measured from the pixel's middle, so a centre of 16 lies between pixels 15
        // and 16 and the disc is even on both sides. With radius 3, pixel 18 on row 16 is in (2.5
        // across) and 19 is out (3.5).
        const float dx = static_cast<float>(i) + 0.5f - cx, dy = static_cast<float>(j) + 0.5f - cy;
        if (dx * dx + dy * dy <= r * r) plot(i, j, c);
      }
    }
    return *this;
  }
  // Points of `c` over a fraction `amount` of the pixels, from a fixed seed.
  Canvas& speckle(std::uint32_t seed, float amount, Rgba c) {
    // Seed 0 is replaced by 1, so both give the same points.
    std::uint32_t s = seed ? seed : 1;
    for (auto& p : px_) {
      s = s * 1664525u + 1013904223u;
      // The top 24 bits make a fraction from 0 up to but not including 1: amount 0 marks no pixel
      // and 1 marks all. Each pixel takes one step of the sequence whether hit or not, so a larger
      // amount with the same seed keeps the old points and adds more.
      if (static_cast<float>(s >> 8) / static_cast<float>(1u << 24) < amount) p = mix(p, c, c.a / 255.0f);
    }
    return *this;
  }
  // Block letters, each 5 x 7 cells of `scale` pixels with one cell between.
  Canvas& text(int x, int y, int scale, std::string_view s, Rgba c) {
    for (const char ch : s) {
      if (const auto* rows = glyph(ch)) {
        for (int r = 0; r < 7; ++r)
          for (int col = 0; col < 5; ++col)
            if ((*rows)[static_cast<std::size_t>(r)] & (0x10 >> col)) fill_rect(x + col * scale, y + r * scale, scale, scale, c);
      }
      // Outside the glyph test on purpose: an unknown character leaves a gap, which keeps the
      // width equal to what text_width counts.
      x += 6 * scale;
    }
    return *this;
  }
  // The gap after the last letter is taken off: "MENU" at scale 2 is (4 * 6 - 1) * 2 = 46 pixels.
  static int text_width(std::string_view s, int scale) { return s.empty() ? 0 : (static_cast<int>(s.size()) * 6 - 1) * scale; }
  // The text centred in the rectangle.
  Canvas& centred_text(int x, int y, int w, int h, int scale, std::string_view s, Rgba c) {
    // "MENU" at scale 2 in 213 x 26 starts 83 pixels in and 6 down. Text larger than the rectangle
    // runs over its edges, as only the canvas clips.
    return text(x + (w - text_width(s, scale)) / 2, y + (h - 7 * scale) / 2, scale, s, c);
  }
  Canvas& paste(const Canvas& other, int x, int y) {
    // Going through plot lets the clear parts of `other` show what lies beneath.
    for (int j = 0; j < other.h_; ++j)
      for (int i = 0; i < other.w_; ++i) plot(x + i, y + j, other.at(i, j));
    return *this;
  }
  Canvas crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) out.px_[out.index(i, j)] = at(std::clamp(x + i, 0, w_ - 1), std::clamp(y + j, 0, h_ - 1));
    return out;
  }

  // ".jpg": the colours without alpha.
  Bytes jpg_file() const {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(px_.size() * 3);
    // A clear pixel is written with whatever colour it holds, so the ground colour shows in a jpg
    // even where alpha is 0.
    for (const auto& p : px_) rgb.insert(rgb.end(), {p.r, p.g, p.b});
    return write_ozj(write_jpeg(static_cast<std::uint32_t>(w_), static_cast<std::uint32_t>(h_), 3, rgb, 95));
  }
  // ".tga": 32 bits, stored bottom row first as blue, green, red, alpha.
  Bytes tga_file() const {
    std::vector<std::uint8_t> stored;
    stored.reserve(px_.size() * 4);
    for (int j = h_ - 1; j >= 0; --j)
      for (int i = 0; i < w_; ++i) {
        const auto p = at(i, j);
        stored.insert(stored.end(), {p.b, p.g, p.r, p.a});
      }
    // The sizes are cut to 16 bits, so neither side may exceed 65535.
    return write_ozt(static_cast<std::uint16_t>(w_), static_cast<std::uint16_t>(h_), stored);
  }

 private:
  // Rows lie one after another from the top: at width 64, (3, 2) is 131. There is no range check,
  // so callers clip or clamp first.
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x); }
  int w_, h_;
  std::vector<Rgba> px_;
};

}  // namespace zarn_3d::test::demo
