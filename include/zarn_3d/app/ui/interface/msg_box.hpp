#pragma once

// The centred boxes of the in-game interface: the interface's question box
// with its button layout (shared by drawing and clicking, so both use the
// same rectangles), the simple box, the tall one-button frame, the text box
// of coloured lines and their answers, the long message, the trade request
// and the NPC dialog frame; plus the wrapping of message texts. All in the
// 640 x 480 interface screen, centred on x 320.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/core/ui_key.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::ui::interface::msg_box {

using draw::Color;
using draw::DrawList;
using draw::Fonts;
using texture::TextureInfo;
using Texture = std::optional<TextureInfo>;

// The box set: single-box background, body row, top and bottom strip, and the
// OK and Cancel buttons, normal and hovered.
struct BoxSet {
  Texture box, body, strip, ok, ok_hover, cancel, cancel_hover;
  static BoxSet load(texture::TextureContext ctx);
};
// The frame set of the question box.
struct FrameSet {
  Texture body, strip, button;
  static FrameSet load(texture::TextureContext ctx);
};
// The background of the NPC dialog windows.
struct WindowFrame {
  Texture upper, lower, separator;
  static WindowFrame load(texture::TextureContext ctx);
};

struct BoxButton {
  std::uint8_t id = 0;  // 0 the first or only button, 1 the second
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const BoxButton&, const BoxButton&) = default;
};

struct Area {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The drawn box: its right and bottom edges are the first units past it.
  bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  friend bool operator==(const Area&, const Area&) = default;
};

namespace held {
inline constexpr std::uint8_t none = 2;
}

// The interface's question box.
struct MessageBox {
  std::vector<std::string> lines;
  std::uint8_t style = 1;  // 1 two buttons (yes, no), 0 one button
  std::uint8_t held = held::none;

  // By the UI text size: the top of the box; it is sized for its non-empty
  // lines but prints them all.
  float top(std::uint32_t text_size) const;
  // The part of the screen the box takes: the drawn box, down past its
  // buttons' last row where they reach lower.
  Area area(std::uint32_t text_size) const;
  std::vector<BoxButton> button_layout(std::uint32_t text_size) const;
  // The layout one button at a time, for the frame's drawing and clicks.
  std::size_t button_count() const { return style == 1 ? 2 : 1; }
  BoxButton button(std::size_t index, std::uint32_t text_size) const;
  // The question box from the frame set, the held button pressed.
  void draw(const FrameSet& frames, DrawList& list, Fonts& fonts, const text_table::TextTable& texts,
            std::array<float, 2> mouse) const;
  // The guild master's name-check error: one line in the one-button box.
  static void draw_single(DrawList& list, Fonts& fonts, const text_table::TextTable& texts, const BoxSet& boxes,
                          std::uint8_t error, std::array<float, 2> mouse);

  friend bool operator==(const MessageBox&, const MessageBox&) = default;
};

struct BoxLine {
  std::string text;
  float y = 0;
  std::uint8_t large = 0;
};
struct QuestionLine {
  std::string text;
  Color colour{1, 1, 1, 1};
  float x = 320, y = 0;
  friend bool operator==(const QuestionLine&, const QuestionLine&) = default;
};
struct RunLine {
  std::string text;
  std::uint8_t has_x = 0;
  float x = 0;
  Color colour{1, 1, 1, 1};
  float y = 0;
  std::uint8_t bold = 0;
};

// The two text-box forms: 3 rows with buttons at y 190, 4 rows at y 220.
enum class TextBoxForm : std::uint8_t { Rows3, Rows4 };
inline constexpr float button_offset(TextBoxForm form) { return form == TextBoxForm::Rows3 ? 90.0f : 120.0f; }
inline constexpr std::uint32_t rows(TextBoxForm form) { return form == TextBoxForm::Rows3 ? 3 : 4; }

namespace answer {
inline constexpr std::uint8_t no = 0;
inline constexpr std::uint8_t yes = 1;
inline constexpr std::uint8_t neither = 2;
}  // namespace answer
// Bounds included.
std::uint8_t question_answer(TextBoxForm form, float x, float y);

// Simple box with 0, 1 or 2 buttons; the mouse in interface units.
void draw_simple(const BoxSet& set, DrawList& list, Fonts& fonts, std::span<const BoxLine> lines,
                 std::uint32_t buttons, std::array<float, 2> mouse);
void draw_simple(const BoxSet& set, DrawList& list, Fonts& fonts, const std::vector<BoxLine>& lines,
                 std::uint32_t buttons, std::array<float, 2> mouse);
// The tall frame with one OK button in `ok` (x, y, width, height).
void draw_frame(const BoxSet& set, DrawList& list, std::uint32_t rows, gfx::Rect ok, std::array<float, 2> mouse);
void draw_text_box(const BoxSet& set, DrawList& list, Fonts& fonts, const std::vector<QuestionLine>& lines,
                   std::array<float, 2> mouse, TextBoxForm form);
void draw_lines(const BoxSet& set, DrawList& list, Fonts& fonts, const std::vector<std::string_view>& lines,
                std::array<float, 2> mouse);
// The run result's three forms: 0 and 2 have 7 rows, 1 has 4; form 2's OK
// button sits at y 320, the others' at 190.
void draw_run_result(const BoxSet& set, DrawList& list, Fonts& fonts, std::uint8_t form,
                     const std::vector<RunLine>& lines, std::array<float, 2> mouse);
void draw_trade_request(const BoxSet& set, DrawList& list, Fonts& fonts, const text_table::TextTable& texts,
                        std::string_view name, std::array<float, 2> mouse);
// 190 x 433 at (x, y).
void draw_dialog_frame(const WindowFrame& frame, DrawList& list, float x, float y, bool separator);

// Lines as slices of the text; at most `limit` lines, the rest dropped.
std::vector<std::string_view> wrap_text(std::string_view text, std::size_t limit, std::uint32_t width);
// Each text wrapped (7 lines of 50 units), one orange line every 18 units
// from y 115.
std::vector<QuestionLine> center_message_lines(const std::vector<std::string>& texts);

}  // namespace zarn_3d::ui::interface::msg_box

namespace zarn_3d::draw {

// The texts of the inclusive range, empty past the table.
std::vector<std::string> game_texts(const text_table::TextTable& texts, std::size_t first, std::size_t last);
Color rgba_from_bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
// The payload of every digit key, in order.
std::vector<std::uint8_t> number_key_payloads(const std::vector<UiKey>& keys);

}  // namespace zarn_3d::draw
