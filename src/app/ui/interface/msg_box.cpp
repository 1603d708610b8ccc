/*
 * Draws the message, question and dialog boxes, tells which button a point hits, and breaks long
 * text into lines. MessageBox derives its position, area and buttons from its lines and the text
 * size, so drawing and hit tests agree as long as both get the same size. The other boxes are free
 * functions that build on draw_frame, push_rows and push_button with the textures of a BoxSet.
 * wrap_text feeds center_message_lines, which makes lines ready for the text box. Coordinates are
 * in interface units, with x = 320 as the centre line.
 */
#include <zarn_3d/app/ui/interface/msg_box.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/items/tooltip.hpp>

namespace zarn_3d::ui::interface::msg_box {

namespace {

constexpr auto box_state = gfx::state::alpha_test_blend;
constexpr Color white{1, 1, 1, 1};
constexpr float box_x = 213, box_width = 213;
constexpr float strip_u = 0.83203125f, strip_v = 0.625f;

using draw::char_width_units;
using draw::utf8_char_length;

// Unlike a half-open test, this one counts points on all four edges as inside.
bool inside(std::array<float, 2> m, gfx::Rect r) {
  return m[0] >= r.x && m[0] <= r.x + r.width && m[1] >= r.y && m[1] <= r.y + r.height;
}

void push_button(DrawList& list, const Texture& normal, const Texture& hover, gfx::Rect r, bool hovered) {
  draw::push_rect(list, hovered ? hover : normal, box_state, r, {0, 0, 0.546875f, 0.65625f}, white);
}

// Top strip, `rows` body rows of 40 and the bottom strip, from y.
void push_rows(const BoxSet& set, DrawList& list, float y, std::uint32_t rows) {
  draw::push_rect(list, set.strip, box_state, {box_x, y, box_width, 5}, {0, 0, strip_u, strip_v}, white);
  for (std::uint32_t k = 0; k < rows; ++k)
    draw::push_rect(list, set.body, box_state, {box_x, y + 5 + 40.0f * static_cast<float>(k), box_width, 40},
                    {0, 0, strip_u, strip_v}, white);
  // The bottom strip follows the last body row, so the whole box is 40 * rows + 10 high; zero rows
  // leave just the two strips.
  draw::push_rect(list, set.strip, box_state, {box_x, y + 5 + 40.0f * static_cast<float>(rows), box_width, 5},
                  {0, 0, strip_u, strip_v}, white);
}

}  // namespace

BoxSet BoxSet::load(texture::TextureContext ctx) {
  auto l = [&](std::string_view n) { return texture::load_interface_texture(ctx, n); };
  BoxSet s;
  s.box = l("Message_box");
  s.body = l("Message_box1");
  s.strip = l("Message_box2");
  s.ok = l("ok");
  s.ok_hover = l("ok2");
  s.cancel = l("cancel");
  s.cancel_hover = l("cancel2");
  return s;
}

// The values fill the members in order, so this list has to follow the order in which the struct
// declares them. The same holds for WindowFrame below.
FrameSet FrameSet::load(texture::TextureContext ctx) {
  return {texture::load_texture_info(ctx, "Interface\\Message_box1.jpg"),
          texture::load_texture_info(ctx, "Interface\\Message_box2.jpg"),
          texture::load_texture_info(ctx, "Interface\\win_button.tga")};
}

WindowFrame WindowFrame::load(texture::TextureContext ctx) {
  return {texture::load_texture_info(ctx, "Interface\\Item_Back01.jpg"),
          texture::load_texture_info(ctx, "Interface\\Item_Back02.jpg"),
          texture::load_texture_info(ctx, "Interface\\Trading_line.jpg")};
}

namespace {
// Empty lines don't count towards the box height, although draw still leaves space for them.
std::uint32_t non_empty(const std::vector<std::string>& lines) {
  return static_cast<std::uint32_t>(std::ranges::count_if(lines, [](const auto& l) { return !l.empty(); }));
}
}  // namespace

// The box is centred on y = 130 but never starts above 40. With text size 12 and two lines the
// height is 14 * 2 + 63 = 91, its half rounds down to 45, and the top is 85.
float MessageBox::top(std::uint32_t text_size) const {
  const float lh = static_cast<float>(text_size + 2);
  const float half = std::floor((lh * static_cast<float>(non_empty(lines)) + 63) * 0.5f);
  return std::max(130 - half, 40.0f);
}

Area MessageBox::area(std::uint32_t text_size) const {
  const float t = top(text_size);
  // The 63 is the 53 that draw adds to the body plus two strips of 5.
  float bottom = t + static_cast<float>(text_size + 2) * static_cast<float>(non_empty(lines)) + 63;
  // The box is sized for its non-empty lines, its buttons sit below all of
  // them and take their bottom row too: the area reaches past every button,
  // so no press on one is the world's as well.
  for (std::size_t i = 0; i < button_count(); ++i) {
    const auto b = button(i, text_size);
    bottom = std::max(bottom, b.y + b.height + 1);
  }
  // These are corners rather than a size: 427 is the left edge 214 plus the width 213.
  return {214, t, 427, bottom};
}

// Each line counts 15 here, empty ones too, because draw moves down by 15 for each of them. Two
// lines at text size 12 give 2 * 15 + 85 + 29 = 144. Style 1 has two buttons, with ids 0 and 1;
// other styles have a single one centred on 320.
BoxButton MessageBox::button(std::size_t index, std::uint32_t text_size) const {
  const float y = std::floor(static_cast<float>(lines.size()) * 15 + top(text_size) + 29);
  if (style != 1) return {0, 295, y, 50, 18};
  return index == 0 ? BoxButton{0, 260, y, 50, 18} : BoxButton{1, 330, y, 50, 18};
}

// Lists the buttons at the places that draw uses, provided the text size is the same.
std::vector<BoxButton> MessageBox::button_layout(std::uint32_t text_size) const {
  std::vector<BoxButton> out;
  for (std::size_t i = 0; i < button_count(); ++i) out.push_back(button(i, text_size));
  return out;
}

void MessageBox::draw(const FrameSet& frames, DrawList& list, Fonts& fonts, const text_table::TextTable& texts,
                      std::array<float, 2> mouse) const {
  (void)mouse;
  list.push_ui_view();
  const auto size = draw::ui_text_size(list);
  const float lh = static_cast<float>(size + 2);
  const float t = top(size);
  const float h = std::floor(lh * static_cast<float>(non_empty(lines)) + 53);
  const gfx::Rect part{0, 0, strip_u, strip_v};
  draw::push_rect(list, frames.strip, box_state, {214, t, 213, 5}, part, white);
  // The body is tiled in pieces of 40 and the last one is cut to what is left: a height of 81
  // gives 40, 40 and 1. Its texture height is cut by the same share, so the picture isn't
  // squeezed.
  for (float done = 0; done < h; done += 40) {
    const float piece = std::min(40.0f, h - done);
    draw::push_rect(list, frames.body, box_state, {214, t + 5 + done, 213, piece},
                    {0, 0, strip_u, strip_v * piece / 40}, white);
  }
  draw::push_rect(list, frames.strip, box_state, {214, t + 5 + h, 213, 5}, part, white);
  float y = t + 20;
  for (const auto& line : lines) {
    draw::draw_text_centered(fonts, list, 320, y, line, white);
    y += 15;
  }
  for (std::size_t i = 0; i < button_count(); ++i) {
    const auto b = button(i, size);
    // The button picture holds the normal state in its upper half and the
    // pressed one below.
    const float v0 = b.id == held ? 0.5f : 0.0f;
    draw::push_rect(list, frames.button, box_state, {b.x, b.y, b.width, b.height}, {0, v0, 1, 0.5f}, white);
    // Style 1 takes its label by button id, other styles share one text.
    const auto label = style == 1 ? texts.get(b.id == 0 ? 1037 : 1038) : texts.get(228);
    draw::draw_text_centered(fonts, list, b.x + b.width / 2, b.y + 3, label, white);
  }
  list.push_ui_view();
}

// Tells which button of a text box lies at a point, edges included. draw_text_box uses this same
// test for its hover pictures, so a button that looks lit is the one that would answer. The x
// ranges must match the 70 wide buttons drawn there at 234 and 333.
std::uint8_t question_answer(TextBoxForm form, float x, float y) {
  const float top = 100 + button_offset(form);
  if (y < top || y > top + 21) return answer::neither;
  if (x >= 234 && x <= 304) return answer::yes;
  if (x >= 333 && x <= 403) return answer::no;
  return answer::neither;
}

// The box has a fixed size and doesn't grow with its lines, whose y values come from the caller.
// One button is centred, two stand side by side, and any other count draws none.
void draw_simple(const BoxSet& set, DrawList& list, Fonts& fonts, std::span<const BoxLine> lines,
                 std::uint32_t buttons, std::array<float, 2> mouse) {
  list.push_ui_view();
  draw::push_rect(list, set.box, box_state, {213, 60, 213, 64}, {0, 0, strip_u, 1}, white);
  // Hovered while x is below the right edge (exclusive), unlike the text box.
  auto hovered = [&](float x) { return mouse[0] >= x && mouse[0] < x + 70 && mouse[1] >= 98 && mouse[1] < 119; };
  if (buttons == 1) push_button(list, set.ok, set.ok_hover, {284, 98, 70, 21}, hovered(284));
  if (buttons == 2) {
    push_button(list, set.ok, set.ok_hover, {234, 98, 70, 21}, hovered(234));
    push_button(list, set.cancel, set.cancel_hover, {334, 98, 70, 21}, hovered(334));
  }
  for (const auto& line : lines) {
    if (line.large)
      draw::draw_large_text_centered(fonts, list, 320, line.y, line.text, white);
    else
      draw::draw_text_centered(fonts, list, 320, line.y, line.text, white);
  }
}

void draw_frame(const BoxSet& set, DrawList& list, std::uint32_t rows, gfx::Rect ok, std::array<float, 2> mouse) {
  list.push_ui_view();
  push_rows(set, list, 60, rows);
  // Dividing by 128 and 32 gives a 70 by 21 button the same texture part that push_button uses,
  // 0.546875 by 0.65625.
  draw::push_rect(list, inside(mouse, ok) ? set.ok_hover : set.ok, box_state, ok,
                  {0, 0, ok.width / 128, ok.height / 32}, white);
}

// The button row is placed by the form's offset from 100, as in question_answer. The lines bring
// their own positions and colours, so they have to be laid out beforehand, for example by
// center_message_lines.
void draw_text_box(const BoxSet& set, DrawList& list, Fonts& fonts, const std::vector<QuestionLine>& lines,
                   std::array<float, 2> mouse, TextBoxForm form) {
  list.push_ui_view();
  push_rows(set, list, 100, rows(form));
  const float by = button_offset(form) + 100;
  const auto a = question_answer(form, mouse[0], mouse[1]);
  push_button(list, set.ok, set.ok_hover, {234, by, 70, 21}, a == answer::yes);
  push_button(list, set.cancel, set.cancel_hover, {333, by, 70, 21}, a == answer::no);
  for (const auto& line : lines) draw::draw_label(fonts, list, line.x, line.y, line.text, line.colour, true);
}

void draw_lines(const BoxSet& set, DrawList& list, Fonts& fonts, const std::vector<std::string_view>& lines,
                std::array<float, 2> mouse) {
  const auto n = static_cast<std::uint32_t>(lines.size());
  const std::uint32_t h = 18 * n + 49;
  // There are 4 to 9 body rows. Three lines give 18 * 3 + 49 = 103 and so the minimum of 4; nine
  // lines give 211 / 40 = 5. The button stays at y = 200 whatever the count.
  const std::uint32_t rows = h < 160 ? 4 : std::min(h / 40, 9u);
  draw_frame(set, list, rows, {284, 200, 70, 21}, mouse);
  // The lines are 18 apart and the block is centred on 139: two lines start at 121 and 139, and
  // the block ends at 157.
  for (std::uint32_t k = 0; k < n; ++k)
    draw::draw_text_centered(fonts, list, 320, 139 - 9.0f * static_cast<float>(n) + 18.0f * static_cast<float>(k),
                             lines[k], white);
}

// Form 1 has the short box of 4 rows, other forms have 7. Only form 2 moves the button down to
// 320.
void draw_run_result(const BoxSet& set, DrawList& list, Fonts& fonts, std::uint8_t form,
                     const std::vector<RunLine>& lines, std::array<float, 2> mouse) {
  draw_frame(set, list, form == 1 ? 4 : 7, {284, form == 2 ? 320.0f : 190.0f, 70, 21}, mouse);
  for (const auto& line : lines) {
    if (line.has_x) {
      if (line.bold)
        draw::draw_bold_text(fonts, list, line.x, line.y, line.text, line.colour);
      else
        draw::draw_text(fonts, list, line.x, line.y, line.text, line.colour);
    } else {
      // A line without an x of its own is centred on the box.
      draw::draw_label(fonts, list, 320, line.y, line.text, line.colour, line.bold != 0);
    }
  }
}

void draw_trade_request(const BoxSet& set, DrawList& list, Fonts& fonts, const text_table::TextTable& texts,
                        std::string_view name, std::array<float, 2> mouse) {
  std::string first{texts.get(418)};
  // Only the first "%s" is replaced, and the name goes in as plain text, so a percent sign in it
  // has no effect. A text without the mark is shown unchanged.
  if (const auto at = first.find("%s"); at != std::string::npos) first.replace(at, 2, name);
  const std::array<BoxLine, 2> lines{{{std::move(first), 64, 1}, {std::string{texts.get(419)}, 86, 0}}};
  draw_simple(set, list, fonts, lines, 2, mouse);
}

void draw_simple(const BoxSet& set, DrawList& list, Fonts& fonts, const std::vector<BoxLine>& lines,
                 std::uint32_t buttons, std::array<float, 2> mouse) {
  // The explicit span selects the overload above; passing the vector itself would call this
  // function again without end.
  draw_simple(set, list, fonts, std::span<const BoxLine>{lines}, buttons, mouse);
}

// The two pictures meet at y + 256 and make a window of 190 by 433. The separator is drawn last,
// over the upper one.
void draw_dialog_frame(const WindowFrame& frame, DrawList& list, float x, float y, bool separator) {
  list.push_ui_view();
  draw::push_rect(list, frame.upper, box_state, {x, y, 190, 256}, {0, 0, 0.7421875f, 1}, white);
  draw::push_rect(list, frame.lower, box_state, {x, y + 256, 190, 177}, {0, 0, 0.7421875f, 0.69140625f}, white);
  if (separator)
    draw::push_rect(list, frame.separator, box_state, {x, y + 225, 190, 10}, {0, 0, 0.7421875f, 0.625f}, white);
}

// Breaks text into lines narrower than `width` units. The lines are views into `text`, which must
// outlive them. Once `limit` lines are filled the rest of the text is dropped. `e` is the start of
// the current line and `l` the character being looked at; both move by whole UTF-8 characters, so
// a break doesn't split one.
std::vector<std::string_view> wrap_text(std::string_view text, std::size_t limit, std::uint32_t width) {
  std::vector<std::string_view> out;
  const std::uint32_t slack = std::min(width / 2, 10u);
  std::size_t e = 0, l = 0;
  std::uint32_t units = 0;  // of e..l-1
  std::optional<std::size_t> space;
  while (l < text.size()) {
    const auto n = utf8_char_length(text, l);
    const auto u = char_width_units(text, l);
    // The test l > e makes sure a line holds at least one character before it breaks; without it a
    // character as wide as the line would loop forever.
    if (units + u >= width && l > e) {
      std::size_t end = l, next = l;
      if (space) {
        std::uint32_t tail = 0;
        for (std::size_t i = *space; i < l; i += utf8_char_length(text, i)) tail += char_width_units(text, i);
        // The line breaks after its last space only when little would move down, otherwise inside
        // the word. At width 50 the slack is 10: a space followed by four one-unit characters
        // makes a tail of 5, so those four start the next line. A tail of 10 or more is cut at
        // `l`.
        if (tail < slack) end = next = *space + 1;
      }
      out.push_back(text.substr(e, end - e));
      if (out.size() >= limit) return out;
      e = next;
      units = 0;
      // After a break at a space, `l` stays where it was, so the characters between the new start
      // and `l` have to be counted again.
      for (std::size_t i = e; i < l; i += utf8_char_length(text, i)) units += char_width_units(text, i);
      space.reset();
      continue;
    }
    // A character wider than the whole line still goes on a line of its own.
    if (text[l] == ' ') space = l;
    units += u;
    l += n;
  }
  // The remainder becomes the last line. Empty text yields one empty line, and a limit of 0 acts
  // like 1.
  if (out.size() < std::max<std::size_t>(limit, 1)) out.push_back(text.substr(e));
  return out;
}

// Each text wraps to at most 7 lines of under 50 units. The y position counts all lines gathered
// so far, so a second text continues below the first: the lines stand at 115, 133, 151 and so on.
std::vector<QuestionLine> center_message_lines(const std::vector<std::string>& texts) {
  std::vector<QuestionLine> out;
  for (const auto& t : texts)
    for (auto line : wrap_text(t, 7, 50))
      out.push_back({std::string{line}, {1.0f, 0.7f, 0.0f, 1.0f}, 320, 115 + 18.0f * static_cast<float>(out.size())});
  return out;
}

}  // namespace zarn_3d::ui::interface::msg_box

namespace zarn_3d::draw {

// Both ends are included, so 5 to 7 gives three texts. A first number above the last gives an
// empty list.
std::vector<std::string> game_texts(const text_table::TextTable& texts, std::size_t first, std::size_t last) {
  std::vector<std::string> out;
  for (std::size_t n = first; n <= last && first <= last; ++n) out.emplace_back(texts.get(n));
  return out;
}

// Dividing by a float maps 0..255 to 0..1 without integer rounding: 51 becomes 0.2.
Color rgba_from_bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Keeps the digit keys in the order given, repeats included, and skips other keys.
std::vector<std::uint8_t> number_key_payloads(const std::vector<UiKey>& keys) {
  std::vector<std::uint8_t> out;
  for (const auto k : keys)
    if (k.kind() == UiKeyKind::Digit) out.push_back(k.digit_value());
  return out;
}

}  // namespace zarn_3d::draw
