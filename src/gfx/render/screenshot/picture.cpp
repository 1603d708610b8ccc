// The headless run's pictures, in the format the file's extension names.
// stb_image_write encodes into memory and the file is written here, so a
// failed write reports the system's reason.

#include <zarn_3d/gfx/render/screenshot.hpp>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <fmt/format.h>

// Its functions stay inside this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace zarn_3d::screenshot {

namespace fs = std::filesystem;

namespace {

constexpr int jpeg_quality = 75;

enum class Format { Png, Jpeg, Tga, Bmp };

// Takes the extension with its dot, as a copy it can lower in place. Only A to Z change, whatever
// the locale, so ".JPG" matches ".jpg"; an empty or unknown extension gives nothing.
std::optional<Format> format_of(std::string ext) {
  for (auto& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ext == ".png") return Format::Png;
  if (ext == ".jpg" || ext == ".jpeg") return Format::Jpeg;
  if (ext == ".tga") return Format::Tga;
  if (ext == ".bmp") return Format::Bmp;
  return std::nullopt;
}

// The encoder may call this many times for one picture, so each chunk goes behind the earlier
// ones. out is the vector handed over as the callback's context.
void append(void* out, void* data, int size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  static_cast<std::vector<std::uint8_t>*>(out)->insert(static_cast<std::vector<std::uint8_t>*>(out)->end(), bytes,
                                                        bytes + size);
}

std::string failure(const fs::path& path, std::string_view cause) { return fmt::format("{}: {}", path.string(), cause); }

}  // namespace

// Expects tightly packed RGBA rows, top row first; surplus bytes are ignored. All checks and the
// encoding come before the file is opened, so a refused picture leaves an existing file as it was.
// A failure while writing can leave a partial one.
std::expected<void, std::string> write_picture(const fs::path& path, std::uint32_t width, std::uint32_t height,
                                               std::span<const std::uint8_t> rgba) {
  const auto format = format_of(path.extension().string());
  if (!format) {
    const std::string ext = path.extension().string();
    // A path such as "shot" has an empty extension and "shot." has just the dot; both count as
    // none, and substr(1) below then always has something to show.
    if (ext.size() <= 1) {
      return std::unexpected(failure(path, "no extension to choose the picture format by (png, jpg, jpeg, tga or bmp)"));
    }
    return std::unexpected(
        failure(path, fmt::format("unknown picture format \"{}\" (png, jpg, jpeg, tga or bmp)", ext.substr(1))));
  }
  // stb works in int: the row stride must fit.
  if (width == 0 || height == 0 || width > INT_MAX / 4 || height > INT_MAX) {
    return std::unexpected(failure(path, fmt::format("a picture of {} x {} pixels cannot be encoded", width, height)));
  }
  // Widened before multiplying, because the byte count can pass 32 bits: 40000 x 40000 x 4 is 6.4
  // billion.
  const std::size_t needed = static_cast<std::size_t>(width) * height * 4;
  if (rgba.size() < needed) {
    return std::unexpected(
        failure(path, fmt::format("{} bytes of pixels for a picture of {} x {}", rgba.size(), width, height)));
  }
  std::vector<std::uint8_t> encoded;
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  const void* pixels = rgba.data();
  int ok = 0;
  switch (*format) {
    // Only the PNG writer takes a row stride; the others assume packed rows. JPEG has no alpha, so
    // the fourth byte is dropped there.
    case Format::Png: ok = stbi_write_png_to_func(append, &encoded, w, h, 4, pixels, w * 4); break;
    case Format::Jpeg: ok = stbi_write_jpg_to_func(append, &encoded, w, h, 4, pixels, jpeg_quality); break;
    case Format::Tga: ok = stbi_write_tga_to_func(append, &encoded, w, h, 4, pixels); break;
    case Format::Bmp: ok = stbi_write_bmp_to_func(append, &encoded, w, h, 4, pixels); break;
  }
  if (!ok) return std::unexpected(failure(path, "the picture could not be encoded"));

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::unexpected(failure(path, std::strerror(errno)));
  int error = 0;
  if (std::fwrite(encoded.data(), 1, encoded.size(), file) != encoded.size()) error = errno ? errno : EIO;
  // fclose pushes out what is still buffered, so a full disk may show only here. An earlier write
  // error is kept, being the first cause, and EIO stands in when errno is not set.
  if (std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
  if (error) return std::unexpected(failure(path, std::strerror(error)));
  return {};
}

}  // namespace zarn_3d::screenshot
