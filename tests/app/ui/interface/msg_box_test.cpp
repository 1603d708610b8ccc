/*
 * Checks the layout arithmetic and text helpers behind the message boxes by comparing returned
 * values, with no font or renderer involved. Long text is cut into lines, lines fix where a box
 * and its buttons stand, and a mouse point is turned into an answer. The expected numbers sit on
 * the borders of each rule, so a shift by one column or one unit fails a test. Nothing is shared
 * between the tests; the game texts are written to and loaded from memory inside the one that
 * needs them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>

namespace zarn_3d::ui::interface::msg_box {
namespace {

// Counts copies of s, not bytes, so a multi-byte character is repeated whole.
std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Copies the views into owned strings to compare with the expected lists; the wrapped text must
// still be alive at the call.
std::vector<std::string> strings(const std::vector<std::string_view>& v) { return {v.begin(), v.end()}; }

struct WrapCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

TEST(WrapText, CutsAtTheWidthWithSpaceSlackAndALineLimit) {
  // A width of 50 leaves 49 columns, and a wide character takes two: 24 of them fill 48, so the
  // 25th starts a new line. A space at column 45 is near enough to cut after; one at column 31 is
  // not, and the line is filled with 18 more letters, 30 + 1 + 18 = 49.
  const std::vector<WrapCase> cases{
      {"49 letters fit", repeat("a", 49), {repeat("a", 49)}},
      {"50 letters spill one", repeat("a", 50), {repeat("a", 49), "a"}},
      {"25 wide characters", repeat("中", 25), {repeat("中", 24), "中"}},
      {"space near the cut", repeat("a", 44) + " " + repeat("b", 10), {repeat("a", 44) + " ", repeat("b", 10)}},
      {"space too far back", repeat("a", 30) + " " + repeat("b", 30),
       {repeat("a", 30) + " " + repeat("b", 18), repeat("b", 12)}},
      {"eighth line dropped", repeat("a", 49 * 8), std::vector<std::string>(7, repeat("a", 49))},
      {"empty", "", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(strings(wrap_text(c.text, 7, 50)), c.lines) << c.name;
}

TEST(WrapText, ACharacterWiderThanTheLineStillMovesOn) {
  EXPECT_EQ(strings(wrap_text("中中", 7, 1)), (std::vector<std::string>{"中", "中"}));
}

TEST(MessageBox, IsSizedForItsNonEmptyLinesButPrintsThemAll) {
  MessageBox box{{"a", "", "b"}, 1, held::none};
  EXPECT_EQ(box.top(12), 85);
  // The box ends at 176, its buttons' last row is 177: the area takes it.
  EXPECT_EQ(box.area(12), (Area{214, 85, 427, 178}));
  EXPECT_EQ(box.button_layout(12), (std::vector<BoxButton>{{0, 260, 159, 50, 18}, {1, 330, 159, 50, 18}}));
  // The single button is centred between the places of the pair: 295 + 25 = 320, midway between
  // 285 and 355.
  box.style = 0;
  EXPECT_EQ(box.button_layout(12), (std::vector<BoxButton>{{0, 295, 159, 50, 18}}));

  const MessageBox tall{std::vector<std::string>(20, "x"), 1, held::none};
  EXPECT_EQ(tall.top(12), 40);
}

TEST(TextBoxAnswer, EdgesAreIncluded) {
  struct Case {
    TextBoxForm form;
    float x, y;
    std::uint8_t answer;
  };
  // The answer rows of the two forms lie 30 units apart, so a height of 220 hits a button in Rows4
  // but none in Rows3.
  const std::vector<Case> cases{
      {TextBoxForm::Rows4, 304, 241, answer::yes},   {TextBoxForm::Rows4, 304.5f, 241, answer::neither},
      {TextBoxForm::Rows4, 234, 220, answer::yes},   {TextBoxForm::Rows4, 333, 220, answer::no},
      {TextBoxForm::Rows4, 403, 241, answer::no},    {TextBoxForm::Rows4, 300, 241.5f, answer::neither},
      {TextBoxForm::Rows4, 300, 200, answer::neither}, {TextBoxForm::Rows3, 300, 190, answer::yes},
      {TextBoxForm::Rows3, 340, 211, answer::no},    {TextBoxForm::Rows3, 300, 220, answer::neither},
  };
  for (const auto& c : cases)
    EXPECT_EQ(question_answer(c.form, c.x, c.y), c.answer) << c.x << ", " << c.y;
}

TEST(CenterMessageLines, CountsLinesAcrossTheWholeList) {
  // The second message wraps into 49 letters and one, giving three rows 18 apart: 115, 133, 151.
  const auto lines = center_message_lines({"one", repeat("a", 50)});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (QuestionLine{"one", {1.0f, 0.7f, 0.0f, 1.0f}, 320, 115}));
  EXPECT_EQ(lines[1].y, 133);
  EXPECT_EQ(lines[2].text, "a");
  EXPECT_EQ(lines[2].y, 151);
}

TEST(TextHelpers, WidthUnitsAndWrapping) {
  EXPECT_EQ(draw::width_units("a中b"), 4u);
  const auto text = repeat("a", 20);
  EXPECT_EQ(draw::wrap_by_width_units(text, 3, 10),
            (std::vector<std::string>{repeat("a", 9), repeat("a", 9), "aa"}));
  // With two lines allowed, the last two letters are lost.
  EXPECT_EQ(draw::wrap_by_width_units(text, 2, 10), (std::vector<std::string>{repeat("a", 9), repeat("a", 9)}));
  // Unlike wrap_text, which gives one empty line here, this gives none.
  EXPECT_TRUE(draw::wrap_by_width_units("", 3, 10).empty());
}

TEST(TextHelpers, ThousandsSeparators) {
  const std::vector<std::pair<std::uint32_t, std::string>> cases{
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {4294967295u, "4,294,967,295"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(items::tooltip::format_thousands(n), text);
}

TEST(TextHelpers, GameTextsPastTheTableAreEmpty) {
  data::MemorySource files;
  // The last valid index is 1364. The range asked for below includes both ends, so 1365 and 1366
  // come back as empty strings, and a reversed range gives no entries.
  std::vector<std::string> texts(1365);
  texts[1363] = "一";
  texts[1364] = "二";
  files.add(text_table::text_file, text_table::write_text_table(texts));
  const auto table = text_table::load_text_table(files);
  EXPECT_EQ(draw::game_texts(table, 1363, 1366), (std::vector<std::string>{"一", "二", "", ""}));
  EXPECT_TRUE(draw::game_texts(table, 5, 4).empty());
}

TEST(TextHelpers, NumberKeysAndColours) {
  // Letters are skipped and the digits keep their order.
  EXPECT_EQ(draw::number_key_payloads({UiKey::digit(3), UiKey::letter(U'Q'), UiKey::digit(0)}),
            (std::vector<std::uint8_t>{3, 0}));
  // Each byte is scaled by 255: 51 / 255 = 0.2.
  EXPECT_EQ(draw::rgba_from_bytes(255, 0, 51, 255), (draw::Color{1, 0, 0.2f, 1}));
}

}  // namespace
}  // namespace zarn_3d::ui::interface::msg_box
