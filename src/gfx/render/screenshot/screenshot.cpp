/*
 * Picks names for screenshots and saves rendered frames as JPEG. screenshot_path finds a file name
 * and moves the caller's counter on; take_screenshot then gets the finished path, renders the draw
 * list offscreen and passes the pixels to save_screenshot_jpeg. That function drops alpha and lets
 * encode_rgb drive libjpeg, whose errors come back by longjmp with their text in JpegErrors.
 * Errors travel up as strings until take_screenshot, which only logs them.
 */
#include <zarn_3d/gfx/render/screenshot.hpp>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <fmt/format.h>
#include <jpeglib.h>

#include <zarn_client/log.hpp>

namespace zarn_3d::screenshot {

namespace fs = std::filesystem;

namespace {

spdlog::logger& screenshot_log() { return zarn_client::log::get("zarn_3d::screenshot"); }

constexpr std::size_t write_buffer = 8192;
// JPEG stores each side in 16 bits. libjpeg may refuse slightly smaller sides as well, which then
// comes back as an encoder error.
constexpr std::uint32_t largest_side = 65535;

// libjpeg reports errors by calling error_exit, which must not return.
struct JpegErrors {
  // Must stay the first member: jpeg_fail gets a pointer to mgr and casts it to the whole struct.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_fail(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Replaces libjpeg's default, which prints its messages to stderr.
void jpeg_quiet(j_common_ptr) {}

// Only C frames lie between setjmp and a longjmp, so no destructor is
// skipped. Gives false with the encoder's message in errors.
bool encode_rgb(std::FILE* file, const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height,
                JpegErrors& errors) {
  jpeg_compress_struct cinfo;
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpeg_fail;
  errors.mgr.output_message = jpeg_quiet;
  errors.message[0] = '\0';
  // Set before the compressor is created, since any libjpeg call from there on may jump back here.
  // The jump makes setjmp return 1, and the encoder's memory is released on this path too.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs in_color_space set already, and resets the other parameters, so the quality, sampling
  // and coding choices have to follow it.
  jpeg_set_defaults(&cinfo);  // YCbCr, JFIF marker, the standard Huffman tables
  jpeg_set_quality(&cinfo, 100, TRUE);
  // The defaults store colour at half resolution in both directions; factors of 1 keep it full, so
  // thin coloured edges stay sharp.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  cinfo.optimize_coding = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's row type is not const, but the compressor only reads from it. jpeg_write_scanlines
    // advances next_scanline, which ends the loop.
    JSAMPROW line = const_cast<std::uint8_t*>(rgb + static_cast<std::size_t>(cinfo.next_scanline) * row);
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

std::string failure(const fs::path& path, std::string_view cause) { return fmt::format("{}: {}", path.string(), cause); }

}  // namespace

LocalTime local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Zero padding makes the names sort by time and then by number; number 7 is written as 0007.
std::string screenshot_name(const LocalTime& t, std::uint32_t number) {
  return fmt::format("ss-skyloom-{:04}-{:02}-{:02}-{:02}-{:02}-{:02}-{:04}.jpg", t.year, t.month, t.day, t.hour,
                     t.minute, t.second, number);
}

// Starts at the counter's number and skips taken names, wrapping around at screenshot_numbers.
// With counter 5 and only number 5 taken, it returns the name with 6 and leaves the counter at 7.
// If every number is taken, the last candidate is returned anyway and saving there replaces that
// file.
fs::path screenshot_path(std::uint32_t& counter, const fs::path& folder, const LocalTime& time) {
  fs::path path = folder / screenshot_name(time, counter);
  for (std::uint32_t tried = 1; tried < screenshot_numbers; ++tried) {
    // With an error_code the lookup does not throw; a name whose status cannot be read counts as
    // free.
    std::error_code ec;
    // A dangling link counts as taken too: writing through it would land elsewhere.
    if (!fs::exists(fs::symlink_status(path, ec))) break;
    counter = (counter + 1) % screenshot_numbers;
    path = folder / screenshot_name(time, counter);
  }
  counter = (counter + 1) % screenshot_numbers;
  return path;
}

fs::path screenshot_path(std::uint32_t& counter, const fs::path& folder) {
  return screenshot_path(counter, folder, local_time_now());
}

std::expected<void, std::string> save_screenshot_jpeg(const fs::path& path, std::span<const std::uint8_t> rgba,
                                                      std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > largest_side || height > largest_side) {
    return std::unexpected(failure(path, fmt::format("a picture of {} x {} pixels cannot be encoded", width, height)));
  }
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  if (rgba.size() < pixels * 4) {
    return std::unexpected(
        failure(path, fmt::format("{} bytes of pixels for a picture of {} x {}", rgba.size(), width, height)));
  }
  std::vector<std::uint8_t> rgb(pixels * 3);
  // Copies red, green and blue of each pixel and leaves the alpha byte behind.
  for (std::size_t i = 0; i < pixels; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::unexpected(failure(path, std::strerror(errno)));
  std::vector<char> buffer(write_buffer);
  // Must come before the first write, and buffer must live until fclose, because the stream writes
  // through it.
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
  JpegErrors errors;
  const bool encoded = encode_rgb(file, rgb.data(), width, height, errors);
  int error = 0;
  // A finished encode may still have bytes in the buffer, so they are flushed and the stream's
  // error flag is checked before success is reported.
  if (encoded && (std::fflush(file) != 0 || std::ferror(file))) error = errno ? errno : EIO;
  if (std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
  // The encoder's own message goes first, being closer to the cause than an error from closing.
  if (!encoded) return std::unexpected(failure(path, errors.message));
  if (error) return std::unexpected(failure(path, std::strerror(error)));
  return {};
}

void take_screenshot(gfx::Gfx& gfx, const gfx::DrawList& list, const fs::path& path) {
  const auto format = gfx.surface_format();
  if (format != gfx::SurfaceFormat::Rgba8Unorm && format != gfx::SurfaceFormat::Bgra8Unorm) {
    screenshot_log().warn("screenshot not saved: the window's pixels cannot be read");
    return;
  }
  const std::vector<std::uint8_t> pixels = gfx.render_offscreen(list);
  if (auto saved = save_screenshot_jpeg(path, pixels, list.viewport_width, list.viewport_height); saved) {
    screenshot_log().info("screenshot saved: {}", path.string());
  } else {
    screenshot_log().warn("screenshot not saved: {}", saved.error());
  }
}

}  // namespace zarn_3d::screenshot
