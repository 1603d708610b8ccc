#pragma once

// Headless renderer fixture and golden-picture comparison for the pixel tests.
//
// Without an EGL context the GL tests skip, unless ZARN_REQUIRE_GL=1 (CI), when
// they fail: there they must really run. ZARN_UPDATE_GOLDENS=1 rewrites the
// goldens in tests/gfx/golden/ instead of comparing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <png.h>

#include <zarn_3d/gfx/gfx.hpp>

namespace zarn_3d::test {

inline bool env_on(const char* name) {
  const char* v = std::getenv(name);
  return v && std::string(v) == "1";
}

class HeadlessGl : public testing::Test {
 protected:
  void SetUp() override {
    auto made = gfx::Gfx::new_headless();
    if (!made) {
      std::string why = gfx::debug_form(made.error());
      if (env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << why;
      GTEST_SKIP() << "no headless OpenGL context on this machine (" << why << "); GL tests skipped";
    }
    gl.emplace(std::move(*made));
  }
  std::optional<gfx::Gfx> gl;
};

struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  std::array<int, 4> at(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = &rgba.at((static_cast<std::size_t>(y) * width + x) * 4);
    return {p[0], p[1], p[2], p[3]};
  }
};

inline bool write_png(const std::filesystem::path& path, const Picture& pic) {
  std::filesystem::create_directories(path.parent_path());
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

// Compares with tests/gfx/golden/<name>.png, each channel within tolerance.
// On a mismatch the actual picture is kept in the build folder and its path
// printed.
inline void expect_golden(const std::string& name, const Picture& actual, int tolerance = 2) {
  const std::filesystem::path golden = std::filesystem::path(ZARN_GOLDEN_DIR) / (name + ".png");
  const std::filesystem::path kept = std::filesystem::path(ZARN_ACTUAL_DIR) / (name + ".png");
  if (env_on("ZARN_UPDATE_GOLDENS")) {
    ASSERT_TRUE(write_png(golden, actual)) << "cannot write " << golden;
    std::cout << "golden written: " << golden.string() << "\n";
    return;
  }
  auto expected = read_png(golden);
  if (!expected) {
    write_png(kept, actual);
    ADD_FAILURE() << "no golden " << golden.string() << " (run with ZARN_UPDATE_GOLDENS=1); actual picture in "
                  << kept.string();
    return;
  }
  if (expected->width != actual.width || expected->height != actual.height) {
    write_png(kept, actual);
    ADD_FAILURE() << name << ": golden is " << expected->width << " x " << expected->height << ", actual "
                  << actual.width << " x " << actual.height << "; actual picture in " << kept.string();
    return;
  }
  std::size_t bad = 0;
  std::string first;
  for (std::uint32_t y = 0; y < actual.height; ++y) {
    for (std::uint32_t x = 0; x < actual.width; ++x) {
      auto a = actual.at(x, y);
      auto e = expected->at(x, y);
      for (std::size_t c = 0; c < 4; ++c) {
        if (std::abs(a[c] - e[c]) > tolerance) {
          if (bad++ == 0) {
            first = testing::PrintToString(a) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                    "), golden " + testing::PrintToString(e);
          }
          break;
        }
      }
    }
  }
  if (bad) {
    write_png(kept, actual);
    ADD_FAILURE() << name << ": " << bad << " pixels differ, first " << first << "; actual picture in "
                  << kept.string();
  }
}

}  // namespace zarn_3d::test
