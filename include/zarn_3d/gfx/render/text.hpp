#pragma once

// Text drawing: TrueType faces rasterised at run time (FreeType) into glyph
// atlases, measured and laid out in logical screen units but rasterised at
// the device pixel size so text stays sharp at any window size.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/gfx.hpp>

namespace zarn_3d::text {

using gfx::TextureId;
using Color = std::array<float, 4>;

inline constexpr std::uint32_t atlas_size = 2048;

// Tried in order when --font names no usable face. The macOS and Windows
// files first, then the Debian CJK fonts (fonts-noto-cjk, fonts-wqy-zenhei,
// fonts-wqy-microhei).
inline constexpr std::array<std::string_view, 9> system_font_files{
    "/System/Library/Fonts/Supplemental/Songti.ttc",
    "/System/Library/Fonts/STHeiti Light.ttc",
    "/System/Library/Fonts/PingFang.ttc",
    "C:\\Windows\\Fonts\\simsun.ttc",
    "C:\\Windows\\Fonts\\msyh.ttc",
    "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};

// "--font FILE#N" or "FILE#N,B": face N of FILE as the regular face, face B
// (when given) as the bold one.
struct FontSpec {
  std::string path;
  std::uint32_t regular = 0;
  std::optional<std::uint32_t> bold;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The explicit form, split at the last "#". Nothing when the text is not
// UTF-8, has no "#", or the remainder is not N or N,B (unsigned 32-bit
// decimal numbers, "+" allowed): the whole text is then a file name.
std::optional<FontSpec> parse_font_spec(std::string_view text);

// One face of a font file, sharing the file's bytes with its siblings.
class Face {
 public:
  struct Impl;
  explicit Face(std::shared_ptr<Impl> impl);

  // The face's full name, empty when the file gives none.
  const std::string& name() const;
  bool has_glyph(char32_t c) const;

  // Advance width in pixels at the pixel size; unrounded.
  float advance(char32_t c, std::uint32_t px) const;

  struct Bitmap {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> coverage;  // rows of width bytes, top row first
    int left = 0;                        // bitmap's left edge from the pen
    int top = 0;                         // bitmap's top edge above the baseline
  };
  // The face's missing-glyph shape for characters it does not map.
  Bitmap rasterise(char32_t c, std::uint32_t px) const;

 private:
  std::shared_ptr<Impl> impl_;
};

struct Faces {
  std::optional<Face> regular;
  std::optional<Face> bold;  // without one, bold text is smeared regular
};

// Finds the faces as the program does at start and logs which it took
// (target zarn_3d::text). `font` is the --font text.
Faces load_faces(std::optional<std::string_view> font,
                 std::span<const std::string_view> system_files = system_font_files);

struct GlyphKey {
  char32_t ch = 0;
  std::uint32_t px = 0;
  bool bold = false;
  friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const noexcept {
    return std::hash<std::uint64_t>{}(std::uint64_t{k.ch} << 33 | std::uint64_t{k.px} << 1 | std::uint64_t{k.bold});
  }
};

struct GlyphSlot {
  std::uint8_t atlas = 0;  // which of the two atlas textures
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  float x_offset = 0, y_offset = 0;  // pen on the baseline to the bitmap's top-left
  float advance = 0;                 // pixels
};

// White pixels with the coverage as alpha, RGBA8.
struct GlyphUpload {
  std::uint8_t atlas = 0;
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// Pixel size of a text size at a UI scale: max(4, round((size - 1) x scale)).
std::uint32_t pixel_size(float size, float scale);

class Fonts {
 public:
  // `atlases`: two zero-filled atlas_size x atlas_size RGBA8 textures.
  Fonts(Faces faces, std::array<TextureId, 2> atlases, float scale);
  Fonts(Fonts&&) noexcept = default;
  Fonts& operator=(Fonts&&) noexcept = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  bool has_text() const { return faces_.regular.has_value(); }
  bool has_bold_face() const { return faces_.bold.has_value(); }

  // Device pixels per logical unit; the application sets it when the display
  // scale changes.
  float scale() const { return scale_; }
  void set_scale(float scale) { scale_ = scale; }

  // Width in logical units, always with the regular face; 0 without one.
  float text_width(std::string_view text, float size);

  // Pushes the glyph quads of a line whose box starts at (x, y) (logical
  // units; the text view must be current) and gives the advance width in
  // logical units. With `bold` only the bold face draws (nothing without
  // one: use push_bold_text).
  float build_text_quads(gfx::DrawList& list, float x, float y, std::string_view text, float size, Color color,
                         bool bold);
  float push_text(gfx::DrawList& list, float x, float y, std::string_view text, float size, Color color) {
    return build_text_quads(list, x, y, text, size, color, false);
  }
  // The bold face, or the regular face drawn n + 1 times a fraction of a unit
  // apart; gives the width plus 1.
  float push_bold_text(gfx::DrawList& list, float x, float y, std::string_view text, float size, Color color);

  // Writes the glyphs placed since the last flush into the atlases. Once a
  // frame, after all of the frame's text and before it is rendered.
  void flush_glyph_uploads(gfx::Gfx& gfx);
  // The same with another writer of the atlas regions.
  void flush_glyph_uploads(const std::function<void(TextureId atlas, const GlyphUpload&)>& write);

  const std::vector<GlyphUpload>& pending() const { return pending_; }
  std::optional<GlyphSlot> glyph(const GlyphKey& key) const;
  std::array<TextureId, 2> atlases() const { return atlases_; }
  std::uint8_t current_atlas() const { return current_; }

 private:
  std::optional<GlyphSlot> place(const GlyphKey& key, const Face& face);
  bool switch_atlas();
  float advance_of(const Face& face, char32_t c, std::uint32_t px, bool bold);

  Faces faces_;
  std::array<TextureId, 2> atlases_{};
  float scale_ = 1;
  std::vector<GlyphUpload> pending_;
  std::unordered_map<GlyphKey, GlyphSlot, GlyphKeyHash> glyphs_;
  std::unordered_map<GlyphKey, float, GlyphKeyHash> advances_;
  std::uint8_t current_ = 0;
  std::uint32_t cursor_x_ = 1, cursor_y_ = 1, row_height_ = 0;
  std::array<bool, 2> used_this_frame_{};
  // A text's quads per atlas, kept so drawing text allocates nothing once
  // they have grown.
  std::array<std::vector<gfx::Vertex>, 2> quads_;
};

// The program's fonts: the faces of load_faces and two atlas textures
// created through the renderer (also when no face was found).
Fonts load_fonts(gfx::Gfx& gfx, std::optional<std::string_view> font, float scale);

}  // namespace zarn_3d::text
