// Screenshot names and numbers, the JPEG they are saved as, a rendered
// frame's screenshot, and the headless run's pictures by extension.

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <optional>

#include <jpeglib.h>

#include <kit/gl.hpp>
#include <zarn_3d/gfx/render/screenshot.hpp>
#include <zarn_client/log.hpp>

#include "../../core/temp_dir.hpp"

namespace zarn_3d::screenshot {
namespace {

namespace fs = std::filesystem;
using zarn_3d::testing::TempDir;
using zarn_client::log::Capture;
using zarn_client::log::Level;

// The rendering tests pick out captured messages by this log target.
constexpr std::string_view target = "zarn_3d::screenshot";

// A fixed time makes the names predictable. Month, day, minute and second are single digits, so a
// missing leading zero would show.
constexpr LocalTime noon{2024, 3, 7, 12, 5, 9};

// Creates the file or cuts an existing one down to one byte. The temporary stream closes at the
// end of the statement, so the file is complete before the next line. The folder must already
// exist.
void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// A file that cannot be opened gives an empty vector, which read_jpeg then turns into nullopt.
std::vector<std::uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a JPEG file says about itself, and its pixels as RGB.
struct JpegInfo {
  std::uint32_t width = 0, height = 0;
  int components = 0;
  bool jfif = false, progressive = false, app1 = false;
  bool full_resolution_chroma = false;  // every component 1 x 1
  bool quality_100 = false;             // every quantisation value 1
  std::vector<std::uint8_t> rgb;

  // Rows are packed from the top without padding, three bytes a pixel: in an 8 wide picture (7, 1)
  // starts at byte (1 * 8 + 7) * 3 = 45. The vector's own at() throws when the position is past
  // the end, but an x beyond the width lands in a later row.
  std::array<int, 3> at(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = &rgb.at((static_cast<std::size_t>(y) * width + x) * 3);
    return {p[0], p[1], p[2]};
  }
};

// The decoded colour at (x, y) is within tolerance of the expected one.
::testing::AssertionResult color_near(const JpegInfo& picture, std::uint32_t x, std::uint32_t y,
                                      std::array<int, 3> expected, int tolerance) {
  const auto got = picture.at(x, y);
  for (int i = 0; i < 3; ++i) {
    // The limit is inclusive and holds for each channel separately: with tolerance 8 a red of 247
    // still passes for 255.
    if (std::abs(got[i] - expected[i]) > tolerance) {
      return ::testing::AssertionFailure() << ::testing::PrintToString(got) << " at (" << x << ", " << y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// libjpeg hands its callbacks only a pointer to mgr, which error_exit casts back to the whole
// struct to reach jump. That works only while mgr is the first member.
struct JpegFailure {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

std::optional<JpegInfo> read_jpeg(const std::vector<std::uint8_t>& file) {
  jpeg_decompress_struct cinfo;
  JpegFailure failure;
  cinfo.err = jpeg_std_error(&failure.mgr);
  // libjpeg's default handler ends the process, and a replacement must not return to the library,
  // so this one jumps out to the setjmp below.
  failure.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFailure*>(c->err)->jump, 1); };
  // setjmp gives 0 on the normal way through and 1 when error_exit jumps here, so a file with a
  // bad header becomes nullopt and the caller's ASSERT_TRUE fails instead of the whole run.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  // Must come before jpeg_read_header, which walks the markers. APP1 is where EXIF data sits, and
  // it is the only marker kept, so a non-null marker_list later means that the file has one.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xffff);
  jpeg_read_header(&cinfo, TRUE);
  JpegInfo info;
  info.width = cinfo.image_width;
  info.height = cinfo.image_height;
  info.components = cinfo.num_components;
  info.jfif = cinfo.saw_JFIF_marker;
  info.progressive = cinfo.progressive_mode;
  info.app1 = cinfo.marker_list != nullptr;
  info.full_resolution_chroma = true;
  for (int i = 0; i < cinfo.num_components; ++i) {
    // One component with a factor other than 1 clears the flag for good. With the usual halved
    // chroma, for instance, luma has 2 x 2.
    info.full_resolution_chroma &= cinfo.comp_info[i].h_samp_factor == 1 && cinfo.comp_info[i].v_samp_factor == 1;
  }
  info.quality_100 = true;
  // The array has a fixed number of slots, and those the file defines no table for are null.
  // Divisors of 1 mean that coefficients lose nothing beyond rounding.
  for (auto* table : cinfo.quant_tbl_ptrs) {
    if (!table) continue;
    for (auto v : table->quantval) info.quality_100 &= v == 1;
  }
  // Reading the header sets a default output colour space, so the override belongs after it and
  // before decompression starts.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  info.rgb.resize(static_cast<std::size_t>(info.width) * info.height * 3);
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
  // row: row 2 of an 8 wide picture is written from byte 48. All rows must be read before
  // jpeg_finish_decompress.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = info.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * info.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return info;
}

// 8 x 4: left half red, right half blue, the bottom row green; alpha varies
// and must not matter.
std::vector<std::uint8_t> sample_rgba() {
  // Four bytes a pixel, top row first, 128 bytes in all.
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Tested before x, so that the green row runs under both halves and a picture saved upside
      // down is noticed.
      if (y == 3) {
        px.insert(px.end(), {0, 255, 0, 10});
      } else if (x < 4) {
        px.insert(px.end(), {255, 0, 0, 255});
      } else {
        px.insert(px.end(), {0, 0, 255, 0});
      }
    }
  }
  return px;
}

TEST(ScreenshotName, LocalTimeAndNumberInFixedWidths) {
  EXPECT_EQ(screenshot_name(noon, 0), "ss-skyloom-2024-03-07-12-05-09-0000.jpg");
  // A year below 1000 is padded to four digits, and second 60, a leap second, is printed as it is.
  EXPECT_EQ(screenshot_name({999, 12, 31, 23, 59, 60}, 42), "ss-skyloom-0999-12-31-23-59-60-0042.jpg");
  EXPECT_EQ(screenshot_name(noon, 12345), "ss-skyloom-2024-03-07-12-05-09-12345.jpg") << "at least four digits";
}

TEST(ScreenshotPath, NumbersFollowTheCounterAndSkipTakenNames) {
  struct Case {
    const char* name;
    std::uint32_t counter;
    std::vector<std::uint32_t> taken;
    std::uint32_t used;
    std::uint32_t next;
  };
  // The search starts at the counter, steps over names that exist and leaves the counter one past
  // the number used. In the last case 9999 and 0 are taken, so 1 is used and 2 comes next.
  const Case cases[] = {
      {"free", 0, {}, 0, 1},
      {"continues from the counter", 17, {}, 17, 18},
      {"taken name skipped", 0, {0}, 1, 2},
      {"several taken", 3, {3, 4, 5}, 6, 7},
      {"a lower taken number is no obstacle", 5, {0, 1}, 5, 6},
      {"wraps after 9999", 9999, {}, 9999, 0},
      {"skips across the wrap", 9999, {9999, 0}, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, or the files of one case would occupy numbers in the next.
    TempDir dir;
    for (auto n : c.taken) touch(dir.path() / screenshot_name(noon, n));
    std::uint32_t counter = c.counter;
    EXPECT_EQ(screenshot_path(counter, dir.path(), noon), dir.path() / screenshot_name(noon, c.used));
    EXPECT_EQ(counter, c.next);
  }
}

TEST(ScreenshotPath, TwoInOneSecondGetConsecutiveNumbers) {
  TempDir dir;
  std::uint32_t counter = 0;
  const fs::path first = screenshot_path(counter, dir.path(), noon);
  touch(first);
  const fs::path second = screenshot_path(counter, dir.path(), noon);
  EXPECT_EQ(first.filename(), screenshot_name(noon, 0));
  EXPECT_EQ(second.filename(), screenshot_name(noon, 1));
  EXPECT_EQ(counter, 2u);
}

TEST(ScreenshotPath, EveryNumberTakenUsesTheLastOneTried) {
  TempDir dir;
  for (std::uint32_t n = 0; n < screenshot_numbers; ++n) touch(dir.path() / screenshot_name(noon, n));
  // From 5 the search runs up, wraps to 0 and ends at 4. That path is returned although its file
  // exists, and the counter is back at 5.
  std::uint32_t counter = 5;
  EXPECT_EQ(screenshot_path(counter, dir.path(), noon).filename(), screenshot_name(noon, 4));
  EXPECT_EQ(counter, 5u);
}

TEST(ScreenshotPath, WithoutAFolderTheNameAloneLandsInTheWorkingDirectory) {
  std::uint32_t counter = 7;
  const fs::path p = screenshot_path(counter, fs::path{}, {1970, 1, 1, 0, 0, 0});
  EXPECT_EQ(p, fs::path(screenshot_name({1970, 1, 1, 0, 0, 0}, 7)));
  EXPECT_TRUE(p.parent_path().empty());
}

TEST(ScreenshotPath, WithoutATimeTakesTheLocalClock) {
  TempDir dir;
  std::uint32_t counter = 0;
  // The clock cannot be predicted, so only the fixed start, the number and the total length are
  // checked.
  const std::string name = screenshot_path(counter, dir.path()).filename().string();
  EXPECT_TRUE(name.starts_with("ss-skyloom-") && name.ends_with("-0000.jpg")) << name;
  EXPECT_EQ(name.size(), std::string("ss-skyloom-2024-03-07-12-05-09-0000.jpg").size()) << name;
}

TEST(ScreenshotJpeg, FullQualityWithoutSubsamplingOrExif) {
  TempDir dir;
  const fs::path path = dir.path() / "shot.jpg";
  touch(path);  // replaced
  const auto saved = save_screenshot_jpeg(path, sample_rgba(), 8, 4);
  ASSERT_TRUE(saved) << saved.error();
  const auto info = read_jpeg(read_bytes(path));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 8u);
  EXPECT_EQ(info->height, 4u);
  EXPECT_EQ(info->components, 3);
  EXPECT_TRUE(info->jfif);
  EXPECT_FALSE(info->progressive);
  EXPECT_FALSE(info->app1) << "no EXIF segment";
  EXPECT_TRUE(info->full_resolution_chroma);
  EXPECT_TRUE(info->quality_100);

  // The blue pixels have alpha 0 and the red ones 255, so blending by alpha would show here. (3,
  // 3) lies in the bottom row below the red half, which checks the row order.
  EXPECT_TRUE(color_near(*info, 0, 0, {255, 0, 0}, 8));
  EXPECT_TRUE(color_near(*info, 7, 1, {0, 0, 255}, 8));
  EXPECT_TRUE(color_near(*info, 3, 3, {0, 255, 0}, 8));
}

TEST(ScreenshotJpeg, ErrorsNameThePath) {
  TempDir dir;
  const fs::path path = dir.path() / "shot.jpg";
  const std::string p = path.string();
  const auto px = sample_rgba();
  struct Case {
    const char* name;
    fs::path path;
    std::uint32_t width, height;
    std::size_t bytes;
    std::string error;
  };
  // The first two cases pass all 128 bytes and fail on the size alone; 65536 is one more than the
  // 16-bit height field of a JPEG can hold. The third is one byte short of 8 * 4 * 4.
  const Case cases[] = {
      {"no width", path, 0, 4, px.size(), p + ": a picture of 0 x 4 pixels cannot be encoded"},
      {"too tall", path, 8, 65536, px.size(), p + ": a picture of 8 x 65536 pixels cannot be encoded"},
      {"too few pixels", path, 8, 4, px.size() - 1, p + ": 127 bytes of pixels for a picture of 8 x 4"},
      {"no folder", dir.path() / "none" / "x.jpg", 8, 4, px.size(),
       (dir.path() / "none" / "x.jpg").string() + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(save_screenshot_jpeg(c.path, std::span(px).first(c.bytes), c.width, c.height),
              std::unexpected(c.error));
  }
  EXPECT_FALSE(fs::exists(path)) << "a picture that cannot be encoded makes no file";
}

// A wide window around a 4:3 screen: the letterbox is 400 x 300 at x 200.
// The screen's left half is red, its right half green.
gfx::DrawList wide_frame() {
  // Height is the limit: 300 * 800 / 600 gives a width of 400, and half of the remaining 400 is
  // the bar on each side. The quads are in interface units of 640 x 480, so the colours meet at x
  // 320, which is pixel 200 of the letterbox.
  gfx::DrawList list = gfx::DrawList::for_target(800, 300, 800, 600);
  list.push_ui_view();
  list.push_quad(gfx::white_texture, 0, {0, 0, 320, 480}, {0, 0, 1, 1}, {1, 0, 0, 1});
  list.push_quad(gfx::white_texture, 0, {320, 0, 320, 480}, {0, 0, 1, 1}, {0, 1, 0, 1});
  return list;
}

class ScreenshotRender : public test::HeadlessGl {};

TEST_F(ScreenshotRender, SavedFileIsTheLetterbox) {
  TempDir dir;
  const fs::path path = dir.path() / "shot.jpg";
  const gfx::DrawList list = wide_frame();
  ASSERT_EQ(list.viewport_width, 400u);
  ASSERT_EQ(list.viewport_height, 300u);
  // Created before the call, since the log is where take_screenshot's outcome is checked.
  Capture logs;
  take_screenshot(*gl, list, path);
  EXPECT_TRUE(logs.contains(Level::info, target, "screenshot saved: " + path.string()));

  const auto shot = read_jpeg(read_bytes(path));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 400u);
  EXPECT_EQ(shot->height, 300u);
  // No black bar of the window's sides is in the picture.
  EXPECT_TRUE(color_near(*shot, 0, 150, {255, 0, 0}, 6));
  // Ten pixels either side of the colour edge at 200, clear of any blur there. The checks at 0 and
  // 399 are the outermost columns, where a shifted crop would bring in black.
  EXPECT_TRUE(color_near(*shot, 190, 10, {255, 0, 0}, 6));
  EXPECT_TRUE(color_near(*shot, 210, 290, {0, 255, 0}, 6));
  EXPECT_TRUE(color_near(*shot, 399, 150, {0, 255, 0}, 6));
}

TEST_F(ScreenshotRender, FileThatCannotBeWrittenIsOneWarning) {
  TempDir dir;
  const fs::path path = dir.path() / "none" / "shot.jpg";
  Capture logs;
  take_screenshot(*gl, wide_frame(), path);
  // Comparing the whole list also proves that nothing else was logged to this target, such as a
  // success message.
  EXPECT_EQ(logs.messages(target),
            std::vector<std::string>{"screenshot not saved: " + path.string() + ": No such file or directory"});
  EXPECT_TRUE(logs.contains(Level::warn, target, logs.messages(target).at(0)));
}

TEST_F(ScreenshotRender, PixelsOfAnSrgbSurfaceAreNotRead) {
  gl.reset();  // one context at a time
  // The frame is the same and the folder is writable, so the surface format is what causes the
  // refusal.
  auto srgb = gfx::Gfx::new_headless(gfx::SurfaceFormat::Rgba8UnormSrgb);
  ASSERT_TRUE(srgb);
  TempDir dir;
  const fs::path path = dir.path() / "shot.jpg";
  Capture logs;
  take_screenshot(*srgb, wide_frame(), path);
  EXPECT_EQ(logs.messages(target),
            std::vector<std::string>{"screenshot not saved: the window's pixels cannot be read"});
  EXPECT_FALSE(fs::exists(path));
}

TEST(Picture, FormatByExtension) {
  TempDir dir;
  const auto px = sample_rgba();
  for (const char* name : {"a.png", "b.PNG", "c.jpg", "d.JPEG", "e.tga", "f.bmp"}) {
    SCOPED_TRACE(name);
    const fs::path path = dir.path() / name;
    const auto written = write_picture(path, 8, 4, px);
    ASSERT_TRUE(written) << written.error();
    const auto bytes = read_bytes(path);
    // Guards the fixed header offsets read below, the highest of which is 23.
    ASSERT_GE(bytes.size(), 26u);
    std::string ext = path.extension().string();
    // The cast matters because tolower is undefined for negative char values.
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == ".png") {
      const auto back = test::read_png(path);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->width, 8u);
      EXPECT_EQ(back->rgba, px) << "PNG keeps every byte, alpha too";
    } else if (ext == ".jpg" || ext == ".jpeg") {
      const auto info = read_jpeg(bytes);
      ASSERT_TRUE(info);
      EXPECT_EQ(info->width, 8u);
      EXPECT_EQ(info->height, 4u);
      EXPECT_FALSE(info->quality_100) << "pictures are JPEG at 75, not screenshots";
    } else if (ext == ".tga") {
      // TGA stores width and height as little-endian 16-bit values at 12 and 14, and the bits per
      // pixel at 16; 32 means that alpha is kept.
      EXPECT_EQ(bytes[12] | bytes[13] << 8, 8);
      EXPECT_EQ(bytes[14] | bytes[15] << 8, 4);
      EXPECT_EQ(bytes[16], 32);
    } else {
      EXPECT_EQ(bytes[0], 'B');
      EXPECT_EQ(bytes[1], 'M');
      // The low halves of BMP's 32-bit width and height. A top-down BMP has a negative height and
      // would fail the second check.
      EXPECT_EQ(bytes[18] | bytes[19] << 8, 8);
      EXPECT_EQ(bytes[22] | bytes[23] << 8, 4);
    }
  }
}

TEST(Picture, ErrorsNameThePathAndWriteNothing) {
  TempDir dir;
  const auto px = sample_rgba();
  const auto in = [&](const char* name) { return dir.path() / name; };
  struct Case {
    fs::path path;
    std::string cause;
  };
  // For "shot." the path's extension is a lone dot, which is reported just like having none.
  const Case cases[] = {
      {in("shot.webp"), "unknown picture format \"webp\" (png, jpg, jpeg, tga or bmp)"},
      {in("shot"), "no extension to choose the picture format by (png, jpg, jpeg, tga or bmp)"},
      {in("shot."), "no extension to choose the picture format by (png, jpg, jpeg, tga or bmp)"},
      {in("none/shot.png"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(write_picture(c.path, 8, 4, px), std::unexpected(c.path.string() + ": " + c.cause));
    EXPECT_FALSE(fs::exists(c.path));
  }
  // 8 x 4 needs 128 bytes and gets one pixel.
  EXPECT_EQ(write_picture(in("short.png"), 8, 4, std::span(px).first(4)),
            std::unexpected(in("short.png").string() + ": 4 bytes of pixels for a picture of 8 x 4"));
  // Here there are more than enough bytes, so the size itself is what is refused.
  EXPECT_EQ(write_picture(in("empty.png"), 0, 0, px),
            std::unexpected(in("empty.png").string() + ": a picture of 0 x 0 pixels cannot be encoded"));
}

}  // namespace
}  // namespace zarn_3d::screenshot
