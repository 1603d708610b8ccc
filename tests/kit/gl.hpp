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

#include <zarn_3d/gfx/render/gfx.hpp>

#include <kit/png.hpp>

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

// Compares with tests/gfx/golden/<name>.png, each channel within tolerance.
// On a mismatch the actual picture is kept in the build folder and its path
// printed.
inline void expect_golden(const std::string& name, const Picture& actual, int tolerance = pixel_tolerance) {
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
  const auto d = compare_pictures(*expected, actual, tolerance);
  if (d.size) {
    write_png(kept, actual);
    ADD_FAILURE() << name << ": " << d.first << "; actual picture in " << kept.string();
  } else if (d.pixels) {
    write_png(kept, actual);
    ADD_FAILURE() << name << ": " << d.pixels << " pixels differ, first " << d.first << "; actual picture in "
                  << kept.string();
  }
}

}  // namespace zarn_3d::test
