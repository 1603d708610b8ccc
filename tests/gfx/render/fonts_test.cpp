#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/unicode.hpp>

#include <kit/fonts.hpp>

namespace zarn_3d::text {
namespace {

using zarn_client::log::Capture;
using zarn_client::log::Level;
using test::fonts_without_gl;

constexpr std::string_view target = "zarn_3d::text";
constexpr Color white{1, 1, 1, 1};
constexpr std::string_view missing = "/nonexistent/zarn-3d/none.ttc";

gfx::DrawList text_list(std::uint32_t w, std::uint32_t h) {
  gfx::DrawList l = gfx::DrawList::for_target(w, h, w, h);
  l.push_text_view();
  return l;
}

std::size_t batch_vertices(const gfx::DrawList& l) {
  std::size_t n = 0;
  for (const auto& c : l.commands) {
    if (auto* b = std::get_if<gfx::Batch>(&c)) n += b->end - b->first;
  }
  return n;
}

TEST(LoadFaces, TakesTheFirstSystemFileWithChineseGlyphs) {
  ZARN_NEED_CJK_FONT(path);
  Capture log;
  Faces faces = load_faces(std::nullopt, std::vector<std::string_view>{missing, path});
  ASSERT_TRUE(faces.regular);
  EXPECT_TRUE(faces.regular->has_glyph(U'\u5E10'));
  EXPECT_FALSE(faces.bold);
  EXPECT_THAT(log.messages(target), testing::ElementsAre(fmt::format(
                                        "text font: {} ({}), bold: smeared regular", path, faces.regular->name())));
}

TEST(LoadFaces, ExplicitFaceIndexes) {
  ZARN_NEED_CJK_FONT(path);
  // The names of the collection's faces, in order, as the search sees them.
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < 16; ++i) {
    Faces f = load_faces(path + "#" + std::to_string(i), {});
    if (!f.regular) break;
    names.push_back(f.regular->name());
  }
  ASSERT_GE(names.size(), 2u) << "the test needs a font collection";

  Capture log;
  Faces second = load_faces(path + "#1", {});
  ASSERT_TRUE(second.regular);
  EXPECT_EQ(second.regular->name(), names[1]);
  EXPECT_FALSE(second.bold);

  Faces both = load_faces(path + "#0,1", {});
  ASSERT_TRUE(both.regular && both.bold);
  EXPECT_EQ(both.regular->name(), names[0]);
  EXPECT_EQ(both.bold->name(), names[1]);

  Faces none = load_faces(path + "#99", {});
  EXPECT_FALSE(none.regular);
  EXPECT_THAT(log.messages(target),
              testing::ElementsAre(fmt::format("text font: {} ({}), bold: smeared regular", path, names[1]),
                                   fmt::format("text font: {} ({}), bold: {}", path, names[0], names[1]),
                                   fmt::format("text font: {} (?), bold: smeared regular", path)));
}

TEST(LoadFaces, UnreadableExplicitFileTriesNoSystemFont) {
  ZARN_NEED_CJK_FONT(path);
  Capture log;
  Faces faces = load_faces(std::string(missing) + "#0", std::vector<std::string_view>{path});
  EXPECT_FALSE(faces.regular);
  EXPECT_FALSE(faces.bold);
  EXPECT_TRUE(log.contains(Level::warn, target, fmt::format("font file not readable: {}", missing)));
  EXPECT_EQ(log.messages(target).size(), 1u);
}

TEST(LoadFaces, RemainderThatIsNoNumberMakesTheWholeTextAFileName) {
  ZARN_NEED_CJK_FONT(path);
  Capture log;
  // Not a face index, so the text is searched as a file (absent) and the
  // system files follow.
  Faces faces = load_faces(std::string(missing) + "#bold", std::vector<std::string_view>{path});
  ASSERT_TRUE(faces.regular);
  ASSERT_EQ(log.messages(target).size(), 1u);
  EXPECT_THAT(log.messages(target)[0], testing::StartsWith(fmt::format("text font: {} (", path)));
}

TEST(LoadFaces, NoChineseFontWarnsOnce) {
  std::vector<std::string_view> files{missing};
  const char* latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (std::filesystem::exists(latin)) files.push_back(latin);  // faces without Chinese glyphs are passed over
  Capture log;
  Faces faces = load_faces(std::nullopt, files);
  EXPECT_FALSE(faces.regular);
  EXPECT_THAT(log.messages(target),
              testing::ElementsAre("no font with Chinese glyphs found; text will not show (pass --font FILE)"));

  Fonts fonts(std::move(faces), {1, 2}, 1);
  gfx::DrawList l = text_list(64, 64);
  EXPECT_EQ(fonts.text_width("确定", 14), 0);
  EXPECT_EQ(fonts.push_text(l, 0, 0, "确定", 14, white), 0);
  EXPECT_EQ(batch_vertices(l), 0u);
}

TEST(Fonts, MeasuredWidthEqualsDrawnWidth) {
  ZARN_NEED_CJK_FONT(path);
  const std::string texts[] = {"确定", "Zarn Online", "中文 and Latin 123", "a\nb", " ", "\xff\xfe", "帐号:"};
  for (float scale : {1.0f, 1.5f, 2.0f}) {
    Fonts fonts = fonts_without_gl(path, scale);
    for (float size : {12.0f, 13.0f, 15.0f, 30.0f}) {
      for (const auto& t : texts) {
        gfx::DrawList l = text_list(256, 64);
        const float before = fonts.text_width(t, size);
        const float drawn = fonts.push_text(l, 3.25f, 1, t, size, white);
        const float after = fonts.text_width(t, size);
        EXPECT_GT(before, 0) << t;
        EXPECT_FLOAT_EQ(before, drawn) << t << " at " << size << ", scale " << scale;
        EXPECT_FLOAT_EQ(after, drawn) << t;
        // The smeared bold is as wide again, plus one.
        EXPECT_FLOAT_EQ(fonts.push_bold_text(l, 0, 0, t, size, white), drawn + 1) << t;
      }
    }
  }
}

TEST(Fonts, QuadsSitInTheAtlasAndOnTheLine) {
  ZARN_NEED_CJK_FONT(path);
  Fonts fonts = fonts_without_gl(path, 2);
  gfx::DrawList l = text_list(256, 64);
  const float width = fonts.push_text(l, 10, 5, "中 A", 13, white);

  ASSERT_EQ(l.commands.size(), 2u);
  const auto& batch = std::get<gfx::Batch>(l.commands[1]);
  EXPECT_EQ(batch.texture, fonts.atlases()[0]);
  EXPECT_EQ(batch.state.pack(), gfx::state::alpha_blend);
  // Two glyphs with ink; the space advances without a quad.
  ASSERT_EQ(batch.end - batch.first, 12u);

  const std::uint32_t px = pixel_size(13, 2);
  auto slot = fonts.glyph({U'中', px, false});
  ASSERT_TRUE(slot);
  EXPECT_FALSE(fonts.glyph({U' ', px, false}).has_value() && fonts.glyph({U' ', px, false})->width != 0);
  const gfx::Vertex& tl = l.vertices[batch.first];
  const gfx::Vertex& br = l.vertices[batch.first + 2];
  EXPECT_FLOAT_EQ(tl.uv[0], static_cast<float>(slot->x) / atlas_size);
  EXPECT_FLOAT_EQ(tl.uv[1], static_cast<float>(slot->y) / atlas_size);
  EXPECT_FLOAT_EQ(br.uv[0], static_cast<float>(slot->x + slot->width) / atlas_size);
  EXPECT_FLOAT_EQ((br.pos[0] - tl.pos[0]) * 2, static_cast<float>(slot->width));
  EXPECT_FLOAT_EQ((br.pos[1] - tl.pos[1]) * 2, static_cast<float>(slot->height));
  // Inside the line box, which starts at the text's own position.
  EXPECT_GE(tl.pos[0], 10);
  EXPECT_GE(tl.pos[1], 5);
  EXPECT_LE(br.pos[1], 5 + 13);
  EXPECT_LT(l.vertices[batch.first + 6].pos[0], 10 + width);
  EXPECT_EQ(tl.color, white);

  // Both ink glyphs were rasterised once, white with coverage as alpha.
  ASSERT_EQ(fonts.pending().size(), 2u);
  const GlyphUpload& up = fonts.pending()[0];
  EXPECT_EQ(up.pixels.size(), std::size_t{up.width} * up.height * 4);
  EXPECT_EQ(up.pixels[0], 255);
  fonts.push_text(l, 0, 30, "中中", 13, white);
  EXPECT_EQ(fonts.pending().size(), 2u);
}

TEST(Fonts, EmptyTextPushesNothing) {
  ZARN_NEED_CJK_FONT(path);
  Fonts fonts = fonts_without_gl(path);
  gfx::DrawList l = text_list(64, 64);
  EXPECT_EQ(fonts.text_width("", 14), 0);
  EXPECT_EQ(fonts.push_text(l, 0, 0, "", 14, white), 0);
  EXPECT_EQ(l.commands.size(), 1u);
  // Bold with the bold flag but no bold face draws nothing.
  EXPECT_EQ(fonts.build_text_quads(l, 0, 0, "确定", 14, white, true), 0);
  EXPECT_EQ(l.commands.size(), 1u);
}

// Large glyphs (116 pixels) fill an atlas after about 290 distinct ones.
constexpr float big = 30;
constexpr float big_scale = 4;

struct Rect32 {
  std::uint8_t atlas;
  std::uint32_t x, y, w, h;
  bool overlaps(const Rect32& o) const {
    return atlas == o.atlas && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  friend bool operator==(const Rect32&, const Rect32&) = default;
};

struct Drawn {
  GlyphKey key;
  GlyphSlot slot;
  bool earlier_frame;  // placed before the last flush
};

// Every glyph quad drawn since the last flush must show its own pixels once
// the pending uploads are written in order: the last upload that touches its
// atlas rectangle is its own, or none for a glyph placed in an earlier frame.
void expect_frame_glyphs_intact(const Fonts& fonts, const std::vector<Drawn>& drawn) {
  for (const auto& d : drawn) {
    const Rect32 r{d.slot.atlas, d.slot.x, d.slot.y, d.slot.width, d.slot.height};
    std::optional<Rect32> last;
    for (const auto& up : fonts.pending()) {
      const Rect32 u{up.atlas, up.x, up.y, up.width, up.height};
      if (u.overlaps(r)) last = u;
    }
    const auto ch = static_cast<std::uint32_t>(d.key.ch);
    if (d.earlier_frame) {
      EXPECT_FALSE(last) << "U+" << std::hex << ch << " of an earlier frame is overwritten";
    } else {
      ASSERT_TRUE(last) << "the upload of U+" << std::hex << ch << " was dropped";
      EXPECT_EQ(*last, r) << "U+" << std::hex << ch << " is overwritten in the same frame";
    }
  }
}

TEST(Fonts, FullAtlasKeepsTheGlyphsAlreadyDrawnThisFrame) {
  ZARN_NEED_CJK_FONT(path);
  Fonts fonts = fonts_without_gl(path, big_scale);
  const std::uint32_t px = pixel_size(big, big_scale);
  auto end_frame = [&] { fonts.flush_glyph_uploads([](TextureId, const GlyphUpload&) {}); };
  gfx::DrawList l = text_list(4096, 256);
  std::vector<Drawn> drawn;
  // Gives whether the glyph was drawn.
  auto draw = [&](char32_t c) {
    std::string s;
    zarn_client::unicode::append(s, c);
    const GlyphKey key{c, px, false};
    const bool cached = fonts.glyph(key).has_value();
    const std::size_t before = l.vertices.size();
    const float width = fonts.push_text(l, 0, 0, s, big, white);
    EXPECT_FLOAT_EQ(width, fonts.text_width(s, big));
    auto slot = fonts.glyph(key);
    if (!slot) {
      EXPECT_EQ(l.vertices.size(), before);
      return false;
    }
    drawn.push_back({key, *slot, cached});
    return true;
  };

  // A glyph of an earlier frame, then this frame's first text.
  draw(U'丁');
  end_frame();
  drawn.clear();
  const std::u32string_view first = U"丁中文Zarn";
  for (char32_t c : first) draw(c);

  char32_t c = 0x4E00 + 0x100;
  while (fonts.current_atlas() == 0) ASSERT_TRUE(draw(c++));
  EXPECT_GT(c - (0x4E00 + 0x100), 200u);
  // This frame's first glyphs still point into the first atlas, unchanged,
  // and glyphs go on in the second one.
  for (char32_t k : first) {
    auto slot = fonts.glyph({k, px, false});
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->atlas, 0);
  }
  const GlyphSlot moved = *fonts.glyph({c - 1, px, false});
  EXPECT_EQ(moved.atlas, 1);
  EXPECT_EQ(moved.x, 1u);
  EXPECT_EQ(moved.y, 1u);
  expect_frame_glyphs_intact(fonts, drawn);

  // More glyphs than both atlases hold in one frame: the rest is left out of
  // this frame rather than drawn over glyphs already drawn.
  while (draw(c)) ++c;
  expect_frame_glyphs_intact(fonts, drawn);

  // The next frame has room again: the first atlas starts over.
  end_frame();
  drawn.clear();
  ASSERT_TRUE(draw(c));
  EXPECT_EQ(fonts.glyph({c, px, false})->atlas, 0);
  EXPECT_FALSE(fonts.glyph({U'中', px, false}));  // forgotten with its atlas; drawn again on next use
  ASSERT_TRUE(draw(U'中'));
  expect_frame_glyphs_intact(fonts, drawn);
}

}  // namespace
}  // namespace zarn_3d::text
