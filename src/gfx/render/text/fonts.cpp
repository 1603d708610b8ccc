/*
 * Chooses font faces and draws text from two glyph atlases. build_text_quads looks each character
 * up, rasterises new ones through place and pushes textured triangles, while the new pixels wait
 * in pending_. flush_glyph_uploads has to run after a frame's text is built and before its draw
 * list is rendered; it writes those pixels and starts the next frame's count of used atlases.
 * Callers give and get positions in units that scale_ turns into pixels; the pen, glyph slots and
 * atlas cursors are in pixels.
 */
#include <algorithm>
#include <cmath>
#include <fstream>

#include "face.hpp"

#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_3d::text {

namespace {

constexpr std::string_view log_target = "zarn_3d::text";
constexpr std::uint32_t atlas_limit = atlas_size - 1;  // cursors stay below 2047
constexpr std::uint32_t faces_per_file = 16;
// A face that has this one glyph counts as Chinese in search_file.
constexpr char32_t chinese_probe = U'\u5E10';

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
  // Opened at the end so that tellg gives the size; a read that comes up short gives nothing, not
  // partial bytes.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

std::string name_or_unknown(const std::optional<Face>& f) {
  return f && !f->name().empty() ? f->name() : std::string("?");
}

std::string bold_name(const std::optional<Face>& f) { return f ? f->name() : std::string("smeared regular"); }

void log_choice(std::string_view path, const Faces& faces) {
  zarn_client::log::get(log_target).info("text font: {} ({}), bold: {}", path, name_or_unknown(faces.regular), bold_name(faces.bold));
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

bool regular_name(std::string_view n) {
  return (contains(n, "Songti SC") && contains(n, "Bold")) || n == "SimSun" || n == "STSong" ||
         n == "宋體-簡 粗體";
}

bool bold_face_name(std::string_view n) {
  return (contains(n, "Songti SC") && contains(n, "Black")) || n == "宋體-簡 黑體";
}

// Slot 1 (a preferred regular face), 2 (its bold) and 3 (any face with
// Chinese glyphs) of one candidate file.
std::optional<Faces> search_file(const std::string& path) {
  auto bytes = read_file(path);
  if (!bytes) return std::nullopt;
  auto file = open_font_file(std::move(*bytes));
  std::array<std::optional<Face>, 3> slots;
  for (std::uint32_t i = 0; i < faces_per_file; ++i) {
    auto face = load_face(file, i);
    // The first index that gives no usable face ends the search of this file.
    if (!face) break;
    const std::string& n = face->name();
    // A face goes to the first free slot it fits, so a second face with a preferred name can still
    // serve as the Chinese fallback.
    if (!slots[0] && regular_name(n)) {
      slots[0] = std::move(face);
    } else if (!slots[1] && bold_face_name(n)) {
      slots[1] = std::move(face);
    } else if (!slots[2] && face->has_glyph(chinese_probe)) {
      slots[2] = std::move(face);
    }
  }
  // A bold face alone is not enough; the fallback stands in for the regular face only when no
  // preferred name was found.
  if (!slots[0] && !slots[2]) return std::nullopt;
  Faces faces;
  faces.regular = slots[0] ? std::move(slots[0]) : std::move(slots[2]);
  faces.bold = std::move(slots[1]);
  return faces;
}

}  // namespace

// One unit is taken off before scaling, so size 13 at scale 1.5 gives 18. The result stays within
// 4 to 65535.
std::uint32_t pixel_size(float size, float scale) {
  float px = std::round((size - 1) * scale);
  // Written as a negation because every comparison with NaN is false, and converting NaN to an
  // integer is undefined.
  if (!(px >= 4)) return 4;  // also NaN
  if (px > 65535) return 65535;
  return static_cast<std::uint32_t>(px);
}

// A font given as path#index is final: if the file or the face fails, no system file is tried and
// the regular face stays empty. Text that does not parse that way is taken as a plain path and
// searched before the system files, and the first file with a usable face wins.
Faces load_faces(std::optional<std::string_view> font, std::span<const std::string_view> system_files) {
  if (font) {
    if (auto parsed = parse_font_spec(*font)) {
      auto bytes = read_file(parsed->path);
      if (!bytes) {
        zarn_client::log::get(log_target).warn("font file not readable: {}", parsed->path);
        return {};
      }
      auto file = open_font_file(std::move(*bytes));
      Faces faces;
      faces.regular = load_face(file, parsed->regular);
      if (parsed->bold) faces.bold = load_face(file, *parsed->bold);
      log_choice(parsed->path, faces);
      return faces;
    }
  }
  std::vector<std::string> candidates;
  if (font) candidates.emplace_back(*font);
  for (auto f : system_files) candidates.emplace_back(f);
  for (const auto& path : candidates) {
    if (auto faces = search_file(path)) {
      log_choice(path, *faces);
      return std::move(*faces);
    }
  }
  zarn_client::log::get(log_target).warn("no font with Chinese glyphs found; text will not show (pass --font FILE)");
  return {};
}

Fonts::Fonts(Faces faces, std::array<TextureId, 2> atlases, float scale)
    : faces_(std::move(faces)), atlases_(atlases), scale_(scale) {}

std::optional<GlyphSlot> Fonts::glyph(const GlyphKey& key) const {
  auto it = glyphs_.find(key);
  if (it == glyphs_.end()) return std::nullopt;
  return it->second;
}

// The flag is part of the key because both faces share characters and sizes, so bold must match
// the face passed in. A failed advance is remembered as 0.
float Fonts::advance_of(const Face& face, char32_t c, std::uint32_t px, bool bold) {
  GlyphKey key{c, px, bold};
  auto it = advances_.find(key);
  if (it != advances_.end()) return it->second;
  float a = face.advance(c, px);
  advances_.emplace(key, a);
  return a;
}

// Measures with the regular face and without touching the atlases, so it can be called outside
// drawing.
float Fonts::text_width(std::string_view text, float size) {
  if (!faces_.regular || text.empty()) return 0;
  const std::uint32_t px = pixel_size(size, scale_);
  float sum = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    sum += advance_of(*faces_.regular, zarn_client::unicode::next(text, pos), px, false);
  }
  return sum / scale_;
}

// Glyphs drawn earlier in a frame point into their atlas until that frame is
// rendered, so a full atlas is never written over in the same frame: the
// glyphs move on to the other atlas, and the full one is forgotten (its
// uploads already pending stay and are written). Only when the other atlas
// was drawn from this frame as well (one frame of more glyphs than an atlas
// holds) is the glyph left out of this frame.
bool Fonts::switch_atlas() {
  const std::uint8_t other = current_ ^ 1;
  if (used_this_frame_[other]) return false;
  // The atlas being moved to is emptied: its slots are erased because new glyphs will cover them.
  // Slots in the full atlas stay valid and are still drawn from there.
  std::erase_if(glyphs_, [&](const auto& entry) { return entry.second.atlas == other; });
  std::erase_if(pending_, [&](const GlyphUpload& u) { return u.atlas == other; });
  current_ = other;
  // The margin of one pixel at the edge, like the gap between glyphs, keeps texture filtering from
  // picking up a neighbour.
  cursor_x_ = 1;
  cursor_y_ = 1;
  row_height_ = 0;
  return true;
}

// Packs glyphs left to right in rows as high as their tallest glyph. Gives nothing when the glyph
// is too large or neither atlas can take it in this frame.
std::optional<GlyphSlot> Fonts::place(const GlyphKey& key, const Face& face) {
  Face::Bitmap bmp = face.rasterise(key.ch, key.px);
  const std::uint32_t w = bmp.width, h = bmp.height;
  // Cursors start at 1, so with a limit of 2047 a side of 2046 just fits an empty atlas and 2047
  // does not.
  if (w >= atlas_limit || h >= atlas_limit) return std::nullopt;  // larger than any atlas row
  // With the cursor at 2040, a glyph 10 wide would end at 2050, past 2047, so it opens a new row
  // below the tallest glyph of this one.
  if (cursor_x_ + w > atlas_limit) {
    cursor_x_ = 1;
    cursor_y_ += row_height_ + 1;
    row_height_ = 0;
  }
  if (cursor_y_ + h > atlas_limit && !switch_atlas()) return std::nullopt;
  // Built only now, since switch_atlas may have changed the atlas and both cursors. The top offset
  // is negated because screen y grows downwards.
  GlyphSlot slot{current_,
                 cursor_x_,
                 cursor_y_,
                 w,
                 h,
                 static_cast<float>(bmp.left),
                 -static_cast<float>(bmp.top),
                 advance_of(face, key.ch, key.px, key.bold)};
  // A glyph without ink gets no upload but still a slot, so a space is not rasterised again.
  if (w != 0 && h != 0) {
    // White pixels with the coverage as alpha let the vertex colour tint the glyph.
    GlyphUpload up{current_, cursor_x_, cursor_y_, w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 255)};
    for (std::size_t i = 0; i < bmp.coverage.size(); ++i) up.pixels[i * 4 + 3] = bmp.coverage[i];
    pending_.push_back(std::move(up));
  }
  cursor_x_ += w + 1;
  row_height_ = std::max(row_height_, h);
  glyphs_.emplace(key, slot);
  return slot;
}

// Draws one line with its top at y and returns its width in the caller's units. Start and baseline
// are rounded to whole pixels to keep the glyphs crisp; the pen then collects fractional advances.
float Fonts::build_text_quads(gfx::DrawList& list, float x, float y, std::string_view text, float size,
                              Color color, bool bold) {
  const std::uint32_t px = pixel_size(size, scale_);
  const float start = std::round(x * scale_);
  // The baseline lies 0.859375 of the pixel size below y: 64 pixels at y 10 and scale 1 give 55 +
  // 10 = 65.
  const float baseline = std::round(0.859375f * static_cast<float>(px) + y * scale_);
  const std::optional<Face>& face = bold ? faces_.bold : faces_.regular;
  auto& quads = quads_;
  // The vectors are members reused between calls for their capacity, so the last text's vertices
  // must go first.
  for (auto& q : quads) q.clear();
  float pen = start;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = zarn_client::unicode::next(text, pos);
    if (!face) continue;
    const GlyphKey key{c, px, bold};
    std::optional<GlyphSlot> slot = glyph(key);
    if (!slot) slot = place(key, *face);
    if (!slot) {
      // A glyph that found no room leaves a gap of its own width, so the text after it does not
      // shift.
      pen += advance_of(*face, c, px, bold);
      continue;
    }
    if (slot->width != 0 && slot->height != 0) {
      const float left = (pen + slot->x_offset) / scale_;
      const float top = (baseline + slot->y_offset) / scale_;
      const float right = left + static_cast<float>(slot->width) / scale_;
      const float bottom = top + static_cast<float>(slot->height) / scale_;
      constexpr float a = static_cast<float>(atlas_size);
      const float u0 = static_cast<float>(slot->x) / a, v0 = static_cast<float>(slot->y) / a;
      const float u1 = static_cast<float>(slot->x + slot->width) / a;
      const float v1 = static_cast<float>(slot->y + slot->height) / a;
      auto corner = [&](float vx, float vy, float u, float v) { return gfx::Vertex{{vx, vy, 0}, {u, v}, color}; };
      const gfx::Vertex tl = corner(left, top, u0, v0), bl = corner(left, bottom, u0, v1),
                        br = corner(right, bottom, u1, v1), tr = corner(right, top, u1, v0);
      auto& out = quads[slot->atlas];
      // Two triangles sharing the diagonal from top left to bottom right, six vertices per glyph.
      out.insert(out.end(), {tl, bl, br, tl, br, tr});
      // From here until the next flush switch_atlas may not empty this atlas.
      used_this_frame_[slot->atlas] = true;
    }
    pen += slot->advance;
  }
  // An atlas switch can split one text over both textures, and each push takes a single texture.
  for (std::size_t i = 0; i < quads.size(); ++i) {
    list.push(atlases_[i], gfx::state::alpha_blend, quads[i]);
  }
  return (pen - start) / scale_;
}

// Without a bold face the regular one is drawn n + 1 times across one unit, about a pixel apart:
// scale 2 gives shifts of 0, 0.5 and 1. Both ways add 1 to the width.
float Fonts::push_bold_text(gfx::DrawList& list, float x, float y, std::string_view text, float size, Color color) {
  if (faces_.bold) return build_text_quads(list, x, y, text, size, color, true) + 1;
  const int n = std::max(1, static_cast<int>(std::round(scale_)));
  float width = 0;
  for (int i = 0; i <= n; ++i) {
    width = build_text_quads(list, x + static_cast<float>(i) / static_cast<float>(n), y, text, size, color, false);
  }
  return width + 1;
}

void Fonts::flush_glyph_uploads(gfx::Gfx& gfx) {
  flush_glyph_uploads([&](TextureId atlas, const GlyphUpload& up) {
    gfx.write_texture_region(atlas, up.x, up.y, up.width, up.height, up.pixels);
  });
}

void Fonts::flush_glyph_uploads(const std::function<void(TextureId atlas, const GlyphUpload&)>& write) {
  for (const auto& up : pending_) write(atlases_[up.atlas], up);
  pending_.clear();
  // Needed each frame even with nothing pending; otherwise both atlases would in time count as
  // used and new glyphs would be left out.
  used_this_frame_ = {};
}

Fonts load_fonts(gfx::Gfx& gfx, std::optional<std::string_view> font, float scale) {
  Faces faces = load_faces(font);
  // Starts the atlases fully transparent, so the gaps between glyphs draw nothing.
  const std::vector<std::uint8_t> zero(std::size_t{atlas_size} * atlas_size * 4, 0);
  std::array<TextureId, 2> atlases{};
  for (auto& id : atlases) id = gfx.create_texture(atlas_size, atlas_size, atlas_size, atlas_size, zero, true, 0, 0);
  return Fonts(std::move(faces), atlases, scale);
}

}  // namespace zarn_3d::text
