/*
 * Runs the dialog for founding a guild: a start page, an editor for name and mark, and a
 * confirmation page. GuildMasterWindow::input moves dialog::GuildMaster between the pages and
 * tells the caller through its return value when to begin, create or close. The name, page, armed
 * button and error code live in the dialog state, while the mark and chosen colour live in the
 * window. An error code from check_name stays in the dialog state, blocks the pages until
 * dismissed, and is turned into message text by error_line.
 */
#include <zarn_3d/app/ui/interface/windows/guild_master.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <zarn_3d/core/data/text.hpp>
#include <zarn_3d/app/ui/interface/items/tooltip.hpp>

namespace zarn_3d::ui::interface::guild_master {
namespace {

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr draw::Color white{1, 1, 1, 1};

draw::Color bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return draw::rgba_from_bytes(r, g, b, 255); }
bool within(float v, float lo, float hi) { return v >= lo && v < hi; }

// The UTF-8 characters of a text with their code points; a broken byte is
// one character of its own that no GBK form has.
struct Char {
  std::string_view bytes;
  char32_t code = 0;
};
// Splits by lead byte only; following bytes are not checked for the continuation pattern. The
// returned views point into the given text, which must outlive them and stay unchanged while they
// are in use.
std::vector<Char> characters(std::string_view text) {
  std::vector<Char> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text falls back to a single byte, which keeps the reads
    // below inside the text.
    if (i + n > text.size()) n = 1;
    // The shift leaves just the payload bits of the lead byte, for example 0x0F for three bytes.
    // E4 BD A0 starts as 4, becomes 0x13D and ends as 0x4F60.
    char32_t code = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back({text.substr(i, n), code});
    i += n;
  }
  return out;
}

// Names are limited by their GBK size, not their UTF-8 size: two letters and one Chinese character
// count as 4. Text with no GBK form is counted as two bytes per character, so it still runs into
// the limit and is left for check_name to reject.
std::size_t gbk_length(std::string_view text) {
  if (const auto gbk = data::to_gbk(text)) return gbk->size();
  return characters(text).size() * 2;
}

// A button that acts on its release after a press on it; `id` is the
// dialog's pressed value for it.
bool button_released(dialog::GuildMaster& d, const FrameInput& in, bool over, std::uint8_t id) {
  if (over) {
    // Arming requires that no other button is armed, so at most one id is held in d.pressed at a
    // time.
    if (in.left_pressed && d.pressed == 255) {
      d.pressed = id;
    } else if (in.left_released && d.pressed == id) {
      d.pressed = 255;
      return true;
    }
  } else if (d.pressed == id) {
    // Leaving the button while it is armed cancels it, and moving back before the release does not
    // arm it again.
    d.pressed = 255;
  }
  return false;
}

// Adds the typed characters one by one, each only if the longer name stays within the limit. One
// that does not fit is skipped, not treated as the end, so a later one-byte character may still go
// in where a two-byte one did not.
void type_name(dialog::GuildMaster& d, const FrameInput& in) {
  for (const auto& c : characters(in.text)) {
    // Drops control characters, both those below 32 and the range 127 to 159. Stray bytes from
    // 0x80 to 0x9F carry their own value as code and are dropped here as well.
    if (c.code < 32 || (c.code >= 127 && c.code <= 159)) continue;
    std::string longer = d.name;
    longer += c.bytes;
    if (gbk_length(longer) <= name_limit) d.name = std::move(longer);
  }
  // Handled after the new text, so Backspace in the same frame removes what was just typed. It
  // takes off a whole character, up to four bytes, so the name is not cut in the middle of a
  // sequence.
  if (in.has_key(UiKeyKind::Backspace) && !d.name.empty()) {
    const auto chars = characters(d.name);
    d.name.resize(d.name.size() - chars.back().bytes.size());
  }
}

// Works on the held state instead of the press, so dragging draws a stroke. The left button alone
// paints the chosen colour; the right one, or both together, writes 0 and clears the cell.
void paint(GuildMasterWindow& w, const FrameInput& in, float x, float y) {
  if (!in.left_down && !in.right_down) return;
  // These bounds keep column and row within 0..7 and so protect the index below. At (537, 131)
  // both are 2, which gives cell 18.
  if (!within(x, 500, 620) || !within(y, 100, 220)) return;
  const auto c = static_cast<std::size_t>((x - 500) / 15), r = static_cast<std::size_t>((y - 100) / 15);
  w.mark[r * 8 + c] = in.left_down && !in.right_down ? w.colour : 0;
}

// The swatches form two rows of eight, each 20 units square. At (525, 285) the column is 3 and the
// second row adds 8, giving colour 11.
std::optional<std::uint8_t> swatch_at(float x, float y) {
  if (!within(x, 465, 625)) return std::nullopt;
  const auto k = static_cast<std::uint8_t>((x - 465) / 20);
  if (within(y, 260, 280)) return k;
  if (within(y, 280, 300)) return static_cast<std::uint8_t>(k + 8);
  return std::nullopt;
}

}  // namespace

// Pairs an error code with a text number and the y position of that text in the message box. Codes
// without an entry give nullopt, and MessageBox::draw_single then draws nothing.
std::optional<ErrorLine> error_line(std::uint8_t code) {
  switch (code) {
    case error::forbidden: return ErrorLine{392, 69};
    case error::bad_character: return ErrorLine{391, 75};
    case error::too_short: return ErrorLine{390, 75};
    case error::empty_mark: return ErrorLine{426, 75};
    default: return std::nullopt;
  }
}

GuildMasterWindow GuildMasterWindow::load(texture::TextureContext ctx) {
  GuildMasterWindow w;
  // The filter takes the name list first and the chat list second, each read with its own maximum
  // word count.
  w.words = filter::WordFilter(filter::WordFilter::load_list(ctx.data, filter::name_list_file, filter::max_name_words),
                               filter::WordFilter::load_list(ctx.data, filter::chat_list_file, filter::max_chat_words));
  const auto load = [&ctx](std::string_view path) { return texture::load_texture_info(ctx, path); };
  w.textures = {load("Interface\\Item_Back01.jpg"), load("Interface\\Item_Back02.jpg"),
                load("Interface\\Trading_line.jpg"), load("Interface\\Item_Money.jpg"),
                load("Interface\\InventoryBox2.jpg"), load("Interface\\exit_01.jpg"),
                load("Interface\\win_button.tga")};
  return w;
}

// Returns the first failure found, so the order of the tests decides which message the player
// sees. All byte tests work on the GBK form, not on the UTF-8 input.
std::uint8_t GuildMasterWindow::check_name(std::string_view name, const GuildMark& mark,
                                           const filter::WordFilter& words, const text_table::TextTable& texts) {
  const auto gbk = data::to_gbk(name);
  if (!gbk) return error::bad_character;
  const auto& b = *gbk;
  for (std::size_t i = 0; i < b.size();) {
    const auto lead = b[i];
    // Visible ASCII passes as a single byte. A space (0x20) is not included and is turned down by
    // the lead byte test below.
    if (lead >= 0x21 && lead <= 0x7E) {
      ++i;
      continue;
    }
    if (lead < 0x81 || lead > 0xFE || i + 1 >= b.size()) return error::bad_character;
    const auto trail = b[i + 1];
    // Narrows the two-byte codes to the Chinese character area of GB2312, so full-width
    // punctuation and other symbols are refused although GBK can encode them.
    if (lead < 0xB0 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return error::bad_character;
    // D7FA to D7FE are unassigned positions at the end of a GB2312 row.
    if (lead == 0xD7 && trail >= 0xFA) return error::bad_character;
    i += 2;
  }
  // After the character test: the filter's own words include the spaces,
  // which are characters outside the allowed set and report as such.
  if (words.contains_forbidden(b, texts)) return error::forbidden;
  // The minimum is in bytes: four letters pass, and so do two Chinese characters.
  if (b.size() < 4) return error::too_short;
  // A single cell with a non-zero value is enough for the mark to count as drawn.
  if (std::ranges::all_of(mark, [](std::uint8_t c) { return c == 0; })) return error::empty_mark;
  return error::passed;
}

GuildMasterInput GuildMasterWindow::input(dialog::GuildMaster& d, GuildMasterWindow& w, const FrameInput& in,
                                          bool text_allowed, float x, float y, const text_table::TextTable& texts,
                                          std::vector<std::uint32_t>& sounds) {
  // While an error is shown the pages below get no input, and 255 stands for no error. A press
  // outside the button area is reported as handled but leaves the message open.
  if (d.error != 255) {
    if (!in.left_pressed) return input::Ignored{};
    if (within(x, 284, 354) && within(y, 98, 119)) {
      d.error = 255;
      sounds.push_back(25);
    }
    return input::Handled{};
  }
  // Pages 1 and 2 share these two buttons and their ids, 2 for OK and 3 for back. draw uses the
  // same ids to show which one is held.
  const bool on_ok = within(x, 547, 597) && within(y, 360, 378), on_back = within(x, 495, 545) && within(y, 360, 378);
  if (d.page == 0) {
    if (button_released(d, in, within(x, 495, 595) && within(y, 90, 110), 0)) {
      sounds.push_back(25);
      d.naming = 1;
      d.page = 1;
      return input::Begin{};
    }
    // Unlike the other buttons of this dialog, this one acts on the press.
    if (in.left_pressed && within(x, 475, 499) && within(y, 395, 419)) {
      sounds.push_back(25);
      return input::Close{};
    }
    return input::Ignored{};
  }
  if (d.page == 1) {
    // Typing and painting come before the OK test, so changes made in the frame of the release are
    // part of what gets checked.
    if (text_allowed) type_name(d, in);
    paint(w, in, x, y);
    if (in.left_pressed) {
      // Swatch 0 can be chosen too; painting with it then clears cells, since 0 is the empty
      // value.
      if (const auto k = swatch_at(x, y)) {
        w.colour = *k;
        sounds.push_back(25);
        return input::Handled{};
      }
    }
    if (button_released(d, in, on_ok, 2)) {
      sounds.push_back(25);
      const auto code = check_name(d.name, w.mark, w.words, texts);
      if (code == error::passed)
        d.page = 2;
      else
        d.error = code;
      return input::Handled{};
    }
    if (button_released(d, in, on_back, 3)) {
      sounds.push_back(25);
      // Going back to the start page discards the name, but the mark and chosen colour stay in the
      // window.
      d.name.clear();
      d.page = 0;
      return input::Handled{};
    }
    return input::Ignored{};
  }
  // Last page. The name and mark cannot have changed since check_name passed them, because typing
  // and painting run only on page 1. The page is not changed here, and going back keeps the name
  // for further editing.
  if (button_released(d, in, on_ok, 2)) {
    sounds.push_back(25);
    return input::Create{d.name, w.mark};
  }
  if (button_released(d, in, on_back, 3)) {
    sounds.push_back(25);
    d.page = 1;
    return input::Handled{};
  }
  return input::Ignored{};
}

// The frame image reaches one unit beyond the cell on each side, so a cell of 13 fills a grid step
// of 15. The function serves both the editor grid and the swatches.
void draw_mark_cell(const GuildMasterWindow& w, gfx::DrawList& list, float x, float y, float s, std::uint8_t colour) {
  list.push_ui_view();
  draw::push_rect(list, w.textures.cell, interface_state, {x - 1, y - 1, s + 2, s + 2}, {0, 0, s / 32, s / 30}, white);
  if (colour > 0 && colour < GUILD_PALETTE.size()) {
    draw::fill_rect(list, interface_state, {x, y, s, s}, GUILD_PALETTE[colour]);
    return;
  }
  // Empty cells, and values outside the palette, are shown as black with a grey cross, so they can
  // be told apart from a cell painted black. Each pass sets one square on either diagonal: at i =
  // 2 these are columns 2 and 5.
  draw::fill_rect(list, interface_state, {x, y, s, s}, {0, 0, 0, 1});
  const float step = s / 8;
  for (int i = 0; i < 8; ++i) {
    const float fi = static_cast<float>(i);
    draw::fill_rect(list, interface_state, {x + fi * step, y + fi * step, step, step}, bytes(128, 128, 128));
    draw::fill_rect(list, interface_state, {x + (7 - fi) * step, y + fi * step, step, step}, bytes(128, 128, 128));
  }
}

void GuildMasterWindow::draw(const GuildMasterWindow& w, gfx::DrawList& list, text::Fonts& fonts,
                             const text_table::TextTable& texts, const dialog::GuildMaster& d, float mx, float my,
                             float clock) {
  const auto& t = w.textures;
  list.push_ui_view();
  draw::push_rect(list, t.top, interface_state, {450, 0, 190, 256}, {0, 0, 190.0f / 256, 1}, white);
  draw::push_rect(list, t.bottom, interface_state, {450, 256, 190, 177}, {0, 0, 190.0f / 256, 177.0f / 256}, white);
  static constexpr std::array<std::size_t, 3> titles{180, 1303, 228};
  // The clamp makes any page above 2 use the last title, in line with the final else branch, which
  // draws such pages as the confirmation.
  draw::draw_text_centered_in(fonts, list, 485, 12, 120, texts.get(titles[std::min<std::size_t>(d.page, 2)]),
                              bytes(220, 220, 220), bytes(20, 20, 20), true);
  const std::array<float, 2> mouse{mx, my};
  const auto page_buttons = [&] {
    tooltip::draw_text_button(list, fonts, t.button, {495, 360, 50, 18}, texts.get(1306), d.pressed == 3 ? 1 : 2, mouse);
    tooltip::draw_text_button(list, fonts, t.button, {547, 360, 50, 18}, texts.get(1305), d.pressed == 2 ? 1 : 2, mouse);
  };
  const auto pale = bytes(230, 230, 230);
  if (d.page == 0) {
    draw::draw_bold_text(fonts, list, 475, 60, texts.get(181), pale);
    tooltip::draw_text_button(list, fonts, t.button, {495, 90, 100, 20}, texts.get(1303), d.pressed == 0 ? 1 : 2, mouse);
    tooltip::draw_text_button(list, fonts, t.button, {495, 114, 100, 20}, texts.get(1304), 0, mouse);
    list.push_ui_view();
    draw::push_rect(list, t.exit, interface_state, {475, 395, 24, 24}, {0, 0, 0.75f, 0.75f}, white);
    if (within(mx, 475, 499) && within(my, 395, 419)) draw::draw_framed_text(fonts, list, 475, 382, texts.get(1002));
  } else if (d.page == 1) {
    draw::draw_bold_text(fonts, list, 475, 60, texts.get(182), pale);
    list.push_ui_view();
    draw::push_rect(list, t.name_field, interface_state, {508, 56, 110, 18}, {0, 0, 0.859375f, 0.5625f}, white);
    draw::draw_text(fonts, list, 513, 60, d.name, white);
    // The caret shows in even half periods of the clock: 1200 / 500 floors to 2 and is visible,
    // 1700 / 500 floors to 3 and is hidden. It is also hidden while an error is open, because
    // typing is blocked then.
    if (d.error == 255 && static_cast<std::int64_t>(std::floor(clock / 500)) % 2 == 0) {
      const float size = static_cast<float>(draw::ui_text_size(list));
      // Only the starting point is scaled from the 640 by 480 layout; the text width is measured
      // at the real text size and added as it is. At a logical width of 1280 the name starts at
      // 1026. The text view is set just for this rectangle and then switched back.
      const float cx = 513 * list.logical_width / 640 + fonts.text_width(d.name, size) + 1;
      const float cy = 60 * list.logical_height / 480;
      list.push_text_view();
      draw::fill_rect(list, interface_state, {cx, cy, 1, size}, white);
      list.push_ui_view();
    }
    // Cell k must appear where paint looks for it: its frame starts at 500 + 15 * column and 100 +
    // 15 * row, and the extra 1 is the frame's border.
    for (std::size_t k = 0; k < 64; ++k)
      draw_mark_cell(w, list, 501 + 15 * static_cast<float>(k % 8), 101 + 15 * static_cast<float>(k / 8), 13, w.mark[k]);
    for (std::uint8_t k = 0; k < 16; ++k)
      draw_mark_cell(w, list, 466 + 20 * static_cast<float>(k % 8), 261 + 20 * static_cast<float>(k / 8), 18, k);
    draw_mark_cell(w, list, 466, 231, 23, w.colour);
    draw::draw_text(fonts, list, 500, 230, texts.get(183), pale);
    draw::draw_text(fonts, list, 500, 245, texts.get(184), pale);
    page_buttons();
  } else {
    draw_line_box(list, t.line, t.top, 475, 65, 140, 20);
    draw::draw_text_centered_in(fonts, list, 475, 71, 140, fmt::format("{} : {}", texts.get(182), d.name), pale,
                                draw::no_background, false);
    draw_line_box(list, t.line, t.top, 519, 104, 53, 53);
    draw_guild_mark(list, w.mark, 522, 107, 48);
    page_buttons();
  }
  list.push_ui_view();
}

// Gives the point just below the end of the name where an input method can place its window, or
// nullopt when the name is not being edited or an error covers the page.
std::optional<std::array<float, 2>> ime_area(const dialog::GuildMaster& d, text::Fonts& fonts,
                                             std::array<float, 2> screen) {
  if (!d.name_focus() || d.error != 255) return std::nullopt;
  // The text size follows the screen width. At 1024 by 768 it is 14, so the point lies at 820.8
  // plus the width of the name, and at y = 96 + 14 = 110.
  const float w = screen[0], size = static_cast<float>(w < 720 ? 12 : w < 912 ? 13 : w < 1152 ? 14 : 15);
  return std::array<float, 2>{513 * w / 640 + fonts.text_width(d.name, size), 60 * screen[1] / 480 + size};
}

}  // namespace zarn_3d::ui::interface::guild_master

namespace zarn_3d::ui::interface::msg_box {

void MessageBox::draw_single(DrawList& list, Fonts& fonts, const text_table::TextTable& texts, const BoxSet& boxes,
                             std::uint8_t error, std::array<float, 2> mouse) {
  const auto line = guild_master::error_line(error);
  if (!line) return;
  draw_simple(boxes, list, fonts, {{std::string{texts.get(line->text)}, line->y, 0}}, 1, mouse);
}

}  // namespace zarn_3d::ui::interface::msg_box
