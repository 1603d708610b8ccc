#pragma once

// The installed CJK font for the font tests. Without one the tests skip,
// unless ZARN_REQUIRE_FONTS=1 (CI), when they fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <zarn_3d/gfx/render/text.hpp>

#include <kit/gl.hpp>

namespace zarn_3d::test {

// The first of the Linux CJK font files that is installed.
inline std::optional<std::string> cjk_font_file() {
  for (auto f : text::system_font_files) {
    if (f.starts_with("/usr/") && std::filesystem::exists(f)) return std::string(f);
  }
  return std::nullopt;
}

#define ZARN_NEED_CJK_FONT(path_var)                                                                          \
  auto path_var##_found = ::zarn_3d::test::cjk_font_file();                                                   \
  if (!path_var##_found) {                                                                                    \
    if (::zarn_3d::test::env_on("ZARN_REQUIRE_FONTS")) FAIL() << "no CJK font installed (fonts-wqy-zenhei)"; \
    GTEST_SKIP() << "no CJK font installed (apt install fonts-wqy-zenhei); font tests skipped";              \
  }                                                                                                           \
  const std::string path_var = *path_var##_found

// Fonts over the installed font with stand-in atlas ids, for tests that need
// no renderer.
inline text::Fonts fonts_without_gl(const std::string& path, float scale = 1) {
  return text::Fonts(text::load_faces(path, {}), {1, 2}, scale);
}

}  // namespace zarn_3d::test
