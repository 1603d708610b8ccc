// FreeType behind Face: faces are read from a whole font file kept in memory
// (TrueType or a collection), one FT_Library per file.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <cstring>
#include <memory>

#include "face.hpp"

#include <zarn_client/unicode.hpp>

namespace zarn_3d::text {

namespace {

// Outlines only (no embedded bitmaps: those are one-bit in CJK fonts) and
// light hinting, which keeps advances unrounded.
constexpr FT_Int32 load_flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;

struct LibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};

}  // namespace

// FreeType reads glyphs straight from bytes without copying them, so the buffer must not move or
// change while a face is open. Every Face::Impl shares ownership, which keeps library and bytes
// alive until the last face is gone.
struct FontFile {
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library;
  std::vector<std::uint8_t> bytes;
};

// Const methods of Face change the size and glyph slot in here, so one face must not be used from
// two threads at once.
struct Face::Impl {
  std::shared_ptr<FontFile> file;
  FT_Face face = nullptr;
  std::string name;
  std::uint32_t px = 0;  // the size set on the face

  ~Impl() {
    // Runs before the file member is released, so the face closes while its library still exists.
    if (face) FT_Done_Face(face);
  }

  // Skips FreeType's costly resize when the size is unchanged. px starts at 0, so asking for size
  // 0 on a new face does nothing.
  void set_size(std::uint32_t size) {
    if (px == size) return;
    FT_Set_Pixel_Sizes(face, 0, size);
    px = size;
  }
};

namespace {

// Picks the full name by preference: the US English Microsoft record, the first other Unicode
// record, a Mac Roman one, and last the family and style names joined by a space, such as "Foo"
// and "Bold" to "Foo Bold".
std::string full_name(FT_Face face) {
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  std::optional<FT_SfntName> english, any_unicode, mac;
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n;
    if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != TT_NAME_ID_FULL_NAME) continue;
    bool utf16 = n.platform_id == TT_PLATFORM_APPLE_UNICODE ||
                 (n.platform_id == TT_PLATFORM_MICROSOFT &&
                  (n.encoding_id == TT_MS_ID_UNICODE_CS || n.encoding_id == TT_MS_ID_UCS_4));
    if (utf16) {
      if (n.platform_id == TT_PLATFORM_MICROSOFT && n.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES) {
        if (!english) english = n;
      } else if (!any_unicode) {
        any_unicode = n;
      }
    } else if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == TT_MAC_ID_ROMAN && !mac) {
      mac = n;
    }
  }
  namespace u = zarn_client::unicode;
  // Name records hold big-endian UTF-16 without a terminator, so the length is passed along.
  if (english) return u::from_utf16_lossy({english->string, english->string_len}, true);
  if (any_unicode) return u::from_utf16_lossy({any_unicode->string, any_unicode->string_len}, true);
  if (mac) return u::from_utf8_lossy({mac->string, mac->string_len});
  std::string name;
  if (face->family_name) name = face->family_name;
  if (face->style_name && *face->style_name) {
    if (!name.empty()) name += ' ';
    name += face->style_name;
  }
  return name;
}

}  // namespace

std::shared_ptr<FontFile> open_font_file(std::vector<std::uint8_t> bytes) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return nullptr;
  auto file = std::make_shared<FontFile>();
  file->library.reset(lib);
  // The bytes move into their final place before any face is opened on them.
  file->bytes = std::move(bytes);
  return file;
}

std::optional<Face> load_face(const std::shared_ptr<FontFile>& file, std::uint32_t index) {
  // FreeType reads the bits from 16 up as a variation instance, so a larger index would not mean a
  // plain face. A null file is accepted, so the result of open_font_file can be passed unchecked.
  if (!file || index > 0x7FFF) return std::nullopt;
  auto impl = std::make_shared<Face::Impl>();
  impl->file = file;
  if (FT_New_Memory_Face(file->library.get(), file->bytes.data(), static_cast<FT_Long>(file->bytes.size()),
                         static_cast<FT_Long>(index), &impl->face) != 0) {
    // Keeps the destructor from closing a face that never opened.
    impl->face = nullptr;
    return std::nullopt;
  }
  if (!FT_IS_SCALABLE(impl->face)) return std::nullopt;
  impl->name = full_name(impl->face);
  return Face(std::move(impl));
}

Face::Face(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

const std::string& Face::name() const { return impl_->name; }

bool Face::has_glyph(char32_t c) const { return FT_Get_Char_Index(impl_->face, c) != 0; }

// The linear advance is 16.16 fixed point and keeps fractions: 98304 is 1.5 pixels. A character
// the font lacks maps to glyph 0 and is measured as that glyph; a glyph that fails to load gives
// 0.
float Face::advance(char32_t c, std::uint32_t px) const {
  impl_->set_size(px);
  if (FT_Load_Glyph(impl_->face, FT_Get_Char_Index(impl_->face, c), load_flags) != 0) return 0;
  return static_cast<float>(impl_->face->glyph->linearHoriAdvance) / 65536.0f;
}

// An empty bitmap stands for a failed load, a glyph without ink such as a space, or one that is
// not 8-bit grey. left and top are pixels from the pen, with top counted upwards from the
// baseline.
Face::Bitmap Face::rasterise(char32_t c, std::uint32_t px) const {
  impl_->set_size(px);
  Bitmap out;
  if (FT_Load_Glyph(impl_->face, FT_Get_Char_Index(impl_->face, c), load_flags | FT_LOAD_RENDER) != 0) return out;
  FT_GlyphSlot g = impl_->face->glyph;
  const FT_Bitmap& b = g->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.width == 0 || b.rows == 0) return out;
  out.width = b.width;
  out.height = b.rows;
  out.left = g->bitmap_left;
  out.top = g->bitmap_top;
  out.coverage.resize(std::size_t{b.width} * b.rows);
  for (unsigned row = 0; row < b.rows; ++row) {
    // A negative pitch means the bottom row comes first in memory: with 3 rows and pitch -8, row 0
    // is read from offset 16. Copying width bytes per row drops any padding.
    const unsigned char* src = b.pitch >= 0 ? b.buffer + static_cast<std::ptrdiff_t>(row) * b.pitch
                                            : b.buffer + static_cast<std::ptrdiff_t>(b.rows - 1 - row) * -b.pitch;
    std::memcpy(out.coverage.data() + std::size_t{row} * b.width, src, b.width);
  }
  return out;
}

}  // namespace zarn_3d::text
