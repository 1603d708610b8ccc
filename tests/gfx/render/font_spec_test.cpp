/*
 * Checks two small text helpers against tables: splitting a font argument into a file name and
 * face numbers, and turning a text size and a scale into a glyph's pixel size.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/render/text.hpp>

namespace zarn_3d::text {
namespace {

TEST(FontSpec, Forms) {
  struct Case {
    std::string text;
    std::optional<FontSpec> parsed;
  };
  // A number may carry one plus sign and must fit 32 bits, so 4294967295 parses and 4294967296
  // does not.
  const Case cases[] = {
      {"/f/a.ttc#2", FontSpec{"/f/a.ttc", 2, std::nullopt}},
      {"/f/a.ttc#0,1", FontSpec{"/f/a.ttc", 0, 1}},
      {"a.ttc#+3,+4", FontSpec{"a.ttc", 3, 4}},
      {"a.ttc#4294967295", FontSpec{"a.ttc", 4294967295u, std::nullopt}},
      {"dir#1/b.ttc#5", FontSpec{"dir#1/b.ttc", 5, std::nullopt}},  // the last "#" splits
      {"字体.ttc#1", FontSpec{"字体.ttc", 1, std::nullopt}},
      {"#0", FontSpec{"", 0, std::nullopt}},
      // Not the explicit form: the whole text is a file name.
      {"/f/a.ttc", std::nullopt},
      {"/f/a.ttc#", std::nullopt},
      {"a.ttc#x", std::nullopt},
      {"a.ttc#+", std::nullopt},
      {"a.ttc#++1", std::nullopt},
      {"a.ttc#-1", std::nullopt},
      {"a.ttc# 1", std::nullopt},
      {"a.ttc#1 ", std::nullopt},
      {"a.ttc#4294967296", std::nullopt},
      {"a.ttc#1,", std::nullopt},
      {"a.ttc#,1", std::nullopt},
      {"a.ttc#1,2,3", std::nullopt},
      {"a.ttc#1,x", std::nullopt},
      {"a.ttc#1#", std::nullopt},
      {"\xff.ttc#1", std::nullopt},  // not UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_font_spec(c.text), c.parsed) << c.text;
  }
}

TEST(FontSpec, PixelSizes) {
  struct Case {
    float size, scale;
    std::uint32_t px;
  };
  // The rows fit (size - 1) * scale with a floor of 4: 14 at 2 gives 26, while 5 at 0.5 gives 2
  // and is raised to 4.
  const Case cases[] = {
      {13, 1, 12}, {1, 1, 4}, {12, 1, 11}, {14, 2, 26}, {30, 4, 116}, {13, 1.25f, 15}, {5, 0.5f, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(pixel_size(c.size, c.scale), c.px) << c.size << " at " << c.scale;
}

}  // namespace
}  // namespace zarn_3d::text
