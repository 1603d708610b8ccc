// Ground item labels, the tooltip box and the labelled buttons, read back as
// quads (the CJK font measures the texts; without one they skip).

#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/app/ui/interface/items/tooltip.hpp>
#include <zarn_3d/app/ui/item_name.hpp>

#include <kit/fonts.hpp>
#include <kit/item_windows.hpp>
#include <kit/quads.hpp>

#include "interface/item_kit.hpp"

namespace zarn_3d::ui {

namespace item_name {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ItemLabel. Moved into the unnamed namespace below, it would no longer be picked up and failed
// checks would print the label less readably.
void PrintTo(const ItemLabel& l, std::ostream* os) { *os << debug_form(l); }
}  // namespace item_name

namespace {

using namespace item_kit;
using item_name::ItemLabel;

// Within float rounding of the box arithmetic.
void expect_rect(const gfx::Rect& got, const gfx::Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// Each case fixes the name's text, its three colour parts and the bold flag. Several cases satisfy
// more than one rule, so they also fix the order: the excellent sword at +9 is green although its
// level alone would make it gold, while 12-5 stays gold with the same values.
TEST(ItemLabel, TextAndColourByTheFirstRuleThatHolds) {
  data::MemorySource files;
  files.add(items::item_file, test::write_item_file({
                                  {code(0, 1), test::ItemRow{}.name("练习剑")},
                                  {code(12, 5), test::ItemRow{}.name("练习翅膀")},
                                  {code(13, 3), test::ItemRow{}.name("练习坐骑")},
                                  {code(14, 13), test::ItemRow{}.name("练习宝石")},
                                  {code(14, 15), test::ItemRow{}.name("金币")},
                                  {code(14, 17), test::ItemRow{}.name("练习之眼")},
                                  {code(2, 13), test::ItemRow{}.name("练习权杖")},
                              }));
  const auto table = items::ItemTable::load(files);
  const auto texts = test::item_window_text_table();
  constexpr float grey = 0.7f, pale = 0.9f;
  struct Case {
    const char* what;
    // The item's group and index packed by code().
    std::uint32_t number;
    // For ordinary items the level sits from bit 3 up, 0x80 is the skill, 0x04 the luck and the
    // low bits the additional option. So 0x80 | 0x04 | 0x01 | 2 << 3 reads as +2 with all three
    // words. For money the whole value is the amount, as in 123456.
    std::uint32_t option;
    // Low bits such as 0x01 and 0x02 make an item excellent. 0x40 does not: it only extends the
    // additional option, which is why that case adds the word and stays grey.
    std::uint8_t excellent;
    ItemLabel want;
  };
  const Case cases[] = {
      {"+0 without options: grey", code(0, 1), 0, 0, {"练习剑", grey, grey, grey, false}},
      {"+1", code(0, 1), 1 << 3, 0, {"练习剑 +1", pale, pale, pale, false}},
      {"+3: orange", code(0, 1), 3 << 3, 0, {"练习剑 +3", 1, 0.5f, 0.2f, false}},
      {"+5: light blue", code(0, 1), 5 << 3, 0, {"练习剑 +5", 0.4f, 0.7f, 1, false}},
      {"+7: gold", code(0, 1), 7 << 3, 0, {"练习剑 +7", 1, 0.8f, 0.1f, false}},
      {"+2 with every option word", code(0, 1), 0x80 | 0x04 | 0x01 | 2 << 3, 0,
       {"练习剑 +2 +技能 +追加 +幸运", 0.4f, 0.7f, 1, false}},
      {"the additional option's high bit", code(0, 1), 0, 0x40, {"练习剑 +追加", grey, grey, grey, false}},
      {"an excellent +9 sword: green", code(0, 1), 9 << 3, 0x01, {"练习剑 +9", 0.1f, 1, 0.5f, false}},
      {"an excellent 12-5 at +9: gold", code(12, 5), 9 << 3, 0x01, {"练习翅膀 +9", 1, 0.8f, 0.1f, false}},
      {"an excellent purple item", code(2, 13), 0, 0x02, {"练习权杖", 1, 0.1f, 1, false}},
      {"the purple item plain", code(2, 13), 0, 0, {"练习权杖", 1, 0.1f, 1, false}},
      {"13-3's skill word", code(13, 3), 0x80, 0, {"练习坐骑 +召唤", 0.4f, 0.7f, 1, false}},
      {"a jewel: gold and bold, name only", code(14, 13), 0x80 | 3 << 3, 0, {"练习宝石", 1, 0.8f, 0.1f, true}},
      {"money with its amount, never bold", code(14, 15), 123'456, 0, {"金币 123456", 1, 0.8f, 0.1f, false}},
      {"14-17 with its level, bold", code(14, 17), 2 << 3, 0, {"练习之眼 +2", 1, 0.8f, 0.1f, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(item_name::name_and_colour(c.number, c.option, c.excellent, table, texts), c.want) << c.what;
  }
}

TEST(ItemLabel, ABoxCentredAboveThePointInLogicalPixels) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = test::fonts_without_gl(path);
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
  const ItemLabel label{"练习剑 +7", 1, 0.8f, 0.1f, false};
  item_name::draw_names(fonts, list, label, 320, 200);
  // The width is cut to whole pixels first, since the box is placed and sized by whole numbers.
  const auto t = static_cast<std::int32_t>(std::floor(fonts.text_width(label.text, 13)));
  ASSERT_GT(t, 0);
  // The halving and scaling are integer steps taken from left to right, and another order could
  // shift the box. With t = 55 it goes 27, 17280, 21, so the left edge is (320 - 21) * 1.25 =
  // 373.75 pixels.
  const float x0 = (320.0f - static_cast<float>(t / 2 * 640 / 800)) * 800.0f / 640.0f;
  const auto quads = test::list_quads(list);
  ASSERT_GT(quads.size(), 1u);
  // The point's 200 is in 480 logical rows and the quad in 600 pixel rows: (200 - 15) * 1.25 =
  // 231.25. The height of 13 is already in pixels and is not scaled.
  EXPECT_EQ(quads[0].rect, (gfx::Rect{x0, 231.25f, static_cast<float>(t), 13}));
  EXPECT_EQ(quads[0].color, (std::array<float, 4>{0, 0, 0, 1}));
  EXPECT_EQ(quads[1].color, (std::array<float, 4>{1, 0.8f, 0.1f, 1}));
  // The text view for the label, the interface view after it.
  ASSERT_GE(list.commands.size(), 3u);
  // Labels are drawn in pixels, other interface parts in logical units. The view has to be set
  // back at the end, or whatever is drawn next into the list would be scaled wrongly.
  EXPECT_EQ(std::get<gfx::View>(list.commands.front()).matrix, gfx::text_matrix(800, 600));
  EXPECT_EQ(std::get<gfx::View>(list.commands.back()).matrix, gfx::ui_matrix());

  gfx::DrawList bold = gfx::DrawList::for_target(800, 600, 800, 600);
  item_name::draw_names(fonts, bold, ItemLabel{"练习宝石", 1, 0.8f, 0.1f, true}, 320, 200);
  const auto t2 = std::floor(fonts.text_width("练习宝石", 13));
  EXPECT_EQ(test::list_quads(bold)[0].rect.width, t2 + 1) << "a pixel wider for bold labels";
  // A list made without a target has no size to scale by, so not even a view change may be
  // recorded.
  gfx::DrawList none;
  item_name::draw_names(fonts, none, label, 320, 200);
  EXPECT_TRUE(none.commands.empty()) << "no screen";
}

TEST(TooltipBox, BorderBackgroundAndSidewaysClamp) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = test::fonts_without_gl(path);
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
  using items::tooltip::TooltipLine;
  // A line holding just a line break is a spacer. The last number is the colour, and the one
  // before it set to 1 makes the text a pixel wider.
  const std::vector<TooltipLine> lines{{"\n", 0, 0}, {"练习剑 +7", 1, 3}, {"\n", 0, 0}, {"需要力量: 213", 0, 5}};
  const float w = interface::tooltip::box_width(fonts, list, lines);
  const float widest = std::max(fonts.text_width("练习剑 +7", 13) + 1, fonts.text_width("需要力量: 213", 13));
  // Text is measured in pixels, and 800 / 640 = 1.25 of them make one logical unit. The 4 is the
  // box's margin on top of the widest line.
  EXPECT_FLOAT_EQ(w, widest / 1.25f + 4);
  const float h = items::tooltip::box_height(lines, 800, 600);
  // A text line is 13 / 1.25 = 10.4 units high and a spacer half of that, 5.2. Two of each make
  // 31.2, and the factor 1.1 brings the box to 34.32.
  EXPECT_FLOAT_EQ(h, (2 * 10.4f + 2 * 5.2f) * 1.1f);

  // Draws the same lines into a fresh list at the given centre, so the quad indexes below start at
  // zero for each position. The borders come first and the background is quad 4.
  const auto box_at = [&](float x) {
    gfx::DrawList l = gfx::DrawList::for_target(800, 600, 800, 600);
    interface::tooltip::draw_tooltip_lines(fonts, l, lines, x, 100);
    return test::list_quads(l);
  };
  const auto mid = box_at(300);
  ASSERT_GE(mid.size(), 6u);
  // The left edge is cut to a whole unit: a width of 101 would give 249.5 and so 249. The top
  // border starts one unit further left and one higher, outside the background.
  const float left = static_cast<float>(static_cast<int>(300 - w / 2));
  expect_rect(mid[0].rect, {left - 1, 99, w + 1, 1}, "top border");
  EXPECT_NEAR(mid[3].rect.y, 100 + h, 1e-3f) << "bottom border";
  expect_rect(mid[4].rect, {left, 100, w, h}, "background");
  EXPECT_EQ(mid[4].color, (std::array<float, 4>{0, 0, 0, 0.8f}));
  // The red bar of the colour-5 line spans the box.
  const auto bar = std::ranges::find_if(mid, [](const test::Quad& q) { return q.color[0] == 0.627f; });
  ASSERT_NE(bar, mid.end());
  EXPECT_EQ(bar->rect.x, left);
  EXPECT_NEAR(bar->rect.width, w, 1e-3f);
  // Centred on 2 the box would begin left of the screen, so it is held at 0. On the right one unit
  // is kept free beside the box: a width of 101 gives 640 - 101 - 1 = 538.
  EXPECT_EQ(box_at(2)[4].rect.x, 0) << "kept on the left";
  EXPECT_EQ(box_at(638)[4].rect.x, static_cast<float>(static_cast<int>(640 - w - 1))) << "and on the right";
}

// State 0 is tinted red even under the pointer, state 2 brightens from 0.8 to 1 when pointed at,
// and state 1 is darkened to 0.6.
TEST(TextButton, TintsByStateAndPointer) {
  // Without a font face the label adds no glyphs, and the button's picture is read as the first
  // quad.
  text::Fonts fonts(text::Faces{}, {1, 2}, 1);
  const texture::TextureInfo tex{9, 64, 32, 60, 24, false};
  const gfx::Rect r{100, 200, 60, 24};
  const auto button = [&](std::uint8_t state, std::array<float, 2> mouse) {
    gfx::DrawList l = gfx::DrawList::for_target(640, 480, 640, 480);
    interface::tooltip::draw_text_button(l, fonts, tex, r, "x", state, mouse);
    return test::list_quads(l).at(0);
  };
  // The button covers y 200 to 224, so 230 misses it although x is within its width.
  const std::array<float, 2> on{110, 210}, off{10, 10}, below{110, 230};
  EXPECT_EQ(button(0, on).color, (std::array<float, 4>{1, 0.4f, 0.4f, 1}));
  EXPECT_EQ(button(2, off).color, (std::array<float, 4>{0.8f, 0.8f, 0.8f, 1}));
  EXPECT_EQ(button(2, on).color, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(button(2, below).color, (std::array<float, 4>{0.8f, 0.8f, 0.8f, 1}));
  EXPECT_EQ(button(2, on).tex, (gfx::Rect{0, 0, 1, 0.765625f}));
  EXPECT_EQ(button(1, on).color, (std::array<float, 4>{0.6f, 0.6f, 0.6f, 1}));
  // The picture moves one unit right and down and loses one unit in each size, which leaves its
  // right and bottom edges at 160 and 224.
  EXPECT_EQ(button(1, on).rect, (gfx::Rect{101, 201, 59, 23}));
  EXPECT_EQ(button(1, on).tex, (gfx::Rect{0, 0, 0.75f, 0.9375f}));
}

}  // namespace
}  // namespace zarn_3d::ui
