/*
 * Runs small generated image files through the texture decoders, then checks padding and cache
 * keys, all without a GL context. The path's extension picks the decoder, and input that cannot be
 * decoded gives an empty result, not an exception. Both decoders deliver RGBA rows from the top
 * down, four bytes a pixel, whatever the file stored.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <zarn_3d/gfx/render/texture.hpp>

#include <kit/textures.hpp>

namespace zarn_3d::texture {
namespace {

using test::write_jpeg;
using test::write_ozj;
using test::write_ozt;

// Stored rows P, Q (first after the header) and R, S.
std::vector<std::uint8_t> two_by_two() {
  // Bytes are stored blue, green, red, alpha. The tens tell the channel and the units the pixel,
  // so any mix-up shows in the numbers: 12, 22, 32, 42 is R and decodes to 32, 22, 12, 42.
  return {10, 20, 30, 40, 11, 21, 31, 41,   // P, Q
          12, 22, 32, 42, 13, 23, 33, 43};  // R, S
}

TEST(DecodeTga, TurnsRowsUpsideDownAndSwapsBlueAndRed) {
  auto image = decode_texture_bytes("Interface\\x.ozt", write_ozt(2, 2, two_by_two()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 2u);
  EXPECT_TRUE(image->alpha);
  const std::vector<std::uint8_t> expected{32, 22, 12, 42, 33, 23, 13, 43,   // R, S on top
                                           30, 20, 10, 40, 31, 21, 11, 41};  // P, Q below
  EXPECT_EQ(image->pixels, expected);
}

TEST(DecodeTga, RefusesWhatIsNotAWhole32BitImage) {
  const auto full = write_ozt(2, 2, two_by_two());
  // The cases below cut the file at 22 and 21 bytes, which only means what they say if the header
  // is exactly 22 long.
  ASSERT_EQ(full.size(), 22u + 16u);
  auto short_by_one = full;
  short_by_one.pop_back();
  struct Case {
    const char* what;
    std::string path;
    zarn_client::Bytes file;
    bool decodes;
  };
  // The 24-bit case still passes 16 bytes of pixels, more than the 12 it needs, so it is refused
  // for its depth and not for being short. Extra bytes at the end are allowed, missing ones are
  // not.
  const Case cases[] = {
      {"exact size", "a.ozt", full, true},
      {"trailing bytes", "a.ozt", [&] { auto f = full; f.push_back(0); return f; }(), true},
      {"one byte short", "a.ozt", short_by_one, false},
      {"24 bits", "a.ozt", write_ozt(2, 2, two_by_two(), 24), false},
      {"zero width", "a.ozt", write_ozt(0, 2, two_by_two()), false},
      {"zero height", "a.ozt", write_ozt(2, 0, two_by_two()), false},
      {"header only", "a.ozt", zarn_client::Bytes(full.begin(), full.begin() + 22), false},
      {"shorter than a header", "a.ozt", zarn_client::Bytes(full.begin(), full.begin() + 21), false},
      {"empty", "a.ozt", {}, false},
      {"tga spelling, any case", "Data\\A.TGA", full, true},
      {"unknown extension", "a.png", full, false},
      {"path shorter than an extension", "tga", full, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode_texture_bytes(c.path, c.file).has_value(), c.decodes);
  }
}

TEST(DecodeJpeg, ColourAfterThePrefix) {
  // Four 8 x 8 blocks: red, green / blue, white.
  const std::uint32_t w = 16, h = 16;
  std::vector<std::uint8_t> px;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      bool right = x >= 8, bottom = y >= 8;
      std::array<std::uint8_t, 3> c = !bottom ? (right ? std::array<std::uint8_t, 3>{0, 255, 0}
                                                       : std::array<std::uint8_t, 3>{255, 0, 0})
                                              : (right ? std::array<std::uint8_t, 3>{255, 255, 255}
                                                       : std::array<std::uint8_t, 3>{0, 0, 255});
      px.insert(px.end(), c.begin(), c.end());
    }
  }
  for (const char* path : {"Effect\\a.ozj", "Effect/A.JPG"}) {
    SCOPED_TRACE(path);
    auto image = decode_texture_bytes(path, write_ozj(write_jpeg(w, h, 3, px)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, w);
    EXPECT_EQ(image->height, h);
    EXPECT_FALSE(image->alpha);
    ASSERT_EQ(image->pixels.size(), w * h * 4);
    // Colours may be off by 3 because JPEG is lossy; alpha is filled in by the decoder and must be
    // exact. Pixel (12, 3) starts at byte (3 * 16 + 12) * 4 = 240.
    auto near = [&](std::uint32_t x, std::uint32_t y, std::array<int, 3> rgb) {
      const std::uint8_t* p = &image->pixels[(y * w + x) * 4];
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], rgb[static_cast<std::size_t>(i)], 3) << x << "," << y;
      EXPECT_EQ(p[3], 255);
    };
    near(3, 3, {255, 0, 0});
    near(12, 3, {0, 255, 0});
    near(3, 12, {0, 0, 255});
    near(12, 12, {255, 255, 255});
  }
}

TEST(DecodeJpeg, GreyBecomesOpaqueRgba) {
  std::vector<std::uint8_t> px(8 * 8, 100);
  auto image = decode_texture_bytes("a.jpg", write_ozj(write_jpeg(8, 8, 1, px)));
  ASSERT_TRUE(image);
  for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
    EXPECT_NEAR(image->pixels[i], 100, 1);
    // The single grey value is copied to all three channels, so they must match exactly even where
    // it is off by one from 100.
    EXPECT_EQ(image->pixels[i], image->pixels[i + 1]);
    EXPECT_EQ(image->pixels[i], image->pixels[i + 2]);
    EXPECT_EQ(image->pixels[i + 3], 255);
  }
}

TEST(DecodeJpeg, BrokenStreamsGiveNothing) {
  std::vector<std::uint8_t> px(8 * 8 * 3, 50);
  const auto jpeg = write_jpeg(8, 8, 3, px);
  struct Case {
    const char* what;
    zarn_client::Bytes file;
  };
  // The prefix is 24 bytes: 23 is one too few, and 24 leaves no stream. A bare JPEG fails because
  // its own first 24 bytes, start marker included, are taken for the prefix.
  const Case cases[] = {
      {"shorter than the prefix", zarn_client::Bytes(23, 0)},
      {"prefix only", zarn_client::Bytes(24, 0)},
      {"no prefix", jpeg},
      {"garbage", write_ozj(zarn_client::Bytes(200, 0x5a))},
      {"header cut off", write_ozj(zarn_client::Bytes(jpeg.begin(), jpeg.begin() + 40))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(decode_texture_bytes("a.ozj", c.file));
  }
}

TEST(DecodeJpeg, RefusesSizesNoTextureCanHave) {
  // A valid stream whose frame header claims 20000 x 8.
  std::vector<std::uint8_t> px(8 * 8 * 3, 50);
  auto jpeg = write_jpeg(8, 8, 3, px);
  // The width's high byte sits 7 bytes after the marker's first, so 20000 (0x4E20) goes in as
  // 0x4E, 0x20. The loop bound keeps both writes inside the stream.
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
      jpeg[i + 7] = 20000 >> 8;
      jpeg[i + 8] = 20000 & 0xff;
      break;
    }
  }
  EXPECT_FALSE(decode_texture_bytes("a.ozj", write_ozj(jpeg)));
}

TEST(DecodeTexture, ReadsThroughTheDataSource) {
  test::MemorySource source;
  source.add("Interface\\a.ozt", write_ozt(2, 2, two_by_two()));
  EXPECT_TRUE(decode_texture(source, "Interface\\a.ozt"));
  EXPECT_FALSE(decode_texture(source, "Interface\\missing.ozt"));
  // The failed lookup counts as a read too.
  EXPECT_EQ(source.reads(), 2);
}

TEST(PadToPowerOfTwo, ImageTopLeftZerosElsewhere) {
  DecodedImage image;
  image.width = 100;
  image.height = 60;
  image.pixels.assign(100 * 60 * 4, 0);
  // Values run from 1 to 251 and are never 0, so image bytes cannot pass for padding. A row is 400
  // bytes, no multiple of 251, so a copy with the wrong row length shows.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(1 + i % 251);
  PaddedImage padded = pad_to_power_of_two(image);
  ASSERT_EQ(padded.width, 128u);
  ASSERT_EQ(padded.height, 64u);
  ASSERT_EQ(padded.pixels.size(), 128u * 64 * 4);
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 128; ++x) {
      for (std::uint32_t c = 0; c < 4; ++c) {
        std::uint8_t got = padded.pixels[(y * 128 + x) * 4 + c];
        // The two buffers differ in row length: pixel (0, 1) is at byte 512 in the padded image
        // and at 400 in the source.
        std::uint8_t want = x < 100 && y < 60 ? image.pixels[(y * 100 + x) * 4 + c] : 0;
        // FAIL leaves the test at the first wrong byte, so one shift does not report thousands.
        if (got != want) FAIL() << "at " << x << "," << y;
      }
    }
  }
  DecodedImage square;
  square.width = square.height = 4;
  square.pixels.assign(64, 7);
  // Sides that are already powers of two add no padding.
  EXPECT_EQ(pad_to_power_of_two(square).pixels, square.pixels);
}

TEST(TextureKeys, SlashesAndAsciiCaseOnly) {
  EXPECT_EQ(normalize_path("Interface/Cursor.TGA"), "interface\\cursor.tga");
  // Bytes above 0x7F belong to non-ASCII file names and must pass unchanged; lower-casing by
  // locale could alter them.
  EXPECT_EQ(normalize_path("Data\\Object1/\xC4\xE3.JPG"), "data\\object1\\\xC4\xE3.jpg");
  // Names are lower-cased like paths but keep their slashes.
  EXPECT_EQ(normalize_name("zarn-3d Guild Mark 7/a"), "zarn-3d guild mark 7/a");
}

}  // namespace
}  // namespace zarn_3d::texture
