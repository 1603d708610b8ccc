#pragma once

// RGBA pictures as PNG files and their comparison with a small per-pixel
// tolerance: the pixel tests' goldens (gl.hpp) and the demo's screenshot
// check use the same rule.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <png.h>

namespace zarn_3d::test {

struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  std::array<int, 4> at(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = &rgba.at((static_cast<std::size_t>(y) * width + x) * 4);
    return {p[0], p[1], p[2], p[3]};
  }
};

inline bool write_png(const std::filesystem::path& path, const Picture& pic) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = pic.width;
  image.height = pic.height;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, pic.rgba.data(), 0, nullptr) != 0;
}

inline std::optional<Picture> read_png(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  Picture pic{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr)) return std::nullopt;
  return pic;
}

// The pixels tests and the demo check allow to differ, per channel.
inline constexpr int pixel_tolerance = 2;

// How far a picture is from its golden: the size differs, or the pixels
// with a channel off by more than the tolerance, and the first of them.
struct Difference {
  bool size = false;
  std::size_t pixels = 0;
  std::string first;
  bool none() const { return !size && pixels == 0; }
};

inline Difference compare_pictures(const Picture& expected, const Picture& actual, int tolerance = pixel_tolerance) {
  Difference d;
  if (expected.width != actual.width || expected.height != actual.height) {
    d.size = true;
    d.first = fmt::format("golden is {} x {}, actual {} x {}", expected.width, expected.height, actual.width,
                          actual.height);
    return d;
  }
  for (std::uint32_t y = 0; y < actual.height; ++y) {
    for (std::uint32_t x = 0; x < actual.width; ++x) {
      const auto a = actual.at(x, y);
      const auto e = expected.at(x, y);
      for (std::size_t c = 0; c < 4; ++c) {
        if (std::abs(a[c] - e[c]) > tolerance) {
          if (d.pixels++ == 0) {
            d.first = fmt::format("({}) at ({}, {}), golden ({})", fmt::join(a, ", "), x, y, fmt::join(e, ", "));
          }
          break;
        }
      }
    }
  }
  return d;
}

}  // namespace zarn_3d::test
