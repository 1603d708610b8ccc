/*
 * Draws the guild window and turns mouse input on it into result codes for the caller.
 * GuildWindow::draw paints the frame and then one of three tab bodies, while GuildWindow::click
 * updates the GuildView (tab, scroll, selection, button state) that the next draw reads. Both
 * functions carry their own literal coordinates, so a control that moves has to be changed in
 * each. A null GuildSnapshot reduces the window to three text lines and the close button. The mark
 * and line box helpers are also used by the guild master dialog.
 */
#include <zarn_3d/app/ui/interface/windows/guild.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <zarn_3d/app/ui/interface/msg_box.hpp>
#include <zarn_3d/app/ui/interface/items/tooltip.hpp>

namespace zarn_3d::ui::interface {
namespace {

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr draw::Color white{1, 1, 1, 1};

draw::Color bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return draw::rgba_from_bytes(r, g, b, 255); }
// The upper bound is excluded, so neighbouring ranges share an edge without overlapping: x = 517
// belongs to 517..569 and not to 465..517.
bool in(float v, float lo, float hi) { return v >= lo && v < hi; }
void quad(gfx::DrawList& list, float x0, float y0, float x1, float y1, draw::Color c) {
  draw::fill_rect(list, interface_state, {x0, y0, x1 - x0, y1 - y0}, c);
}

}  // namespace

// The position in this table is the value stored in a mark cell. Entries 0 and 1 are both black,
// but draw_guild_mark skips 0 as an empty cell, which leaves 1 as the black that can be seen.
// Reordering entries would recolour existing marks.
const std::array<draw::Color, 16> GUILD_PALETTE{
    bytes(0, 0, 0),     bytes(0, 0, 0),       bytes(128, 128, 128), bytes(255, 255, 255),
    bytes(255, 0, 0),   bytes(255, 128, 0),   bytes(255, 255, 0),   bytes(128, 255, 0),
    bytes(0, 255, 0),   bytes(0, 255, 128),   bytes(0, 255, 255),   bytes(0, 128, 255),
    bytes(0, 0, 255),   bytes(128, 0, 255),   bytes(255, 0, 255),   bytes(255, 0, 128),
};

// Each division drops its remainder before the sum: level 15 with command 15 gives 1 + 1 = 2, not
// 3. Command counts only when the flag is set, the result is capped at 80, and a level below 10
// adds nothing.
std::uint32_t guild_member_limit(std::uint16_t level, bool commands, std::uint16_t command) {
  std::uint32_t limit = level / 10u;
  if (commands) limit += command / 10u;
  return std::min<std::uint32_t>(limit, 80);
}

// The mark is stored row by row, eight cells to a row. At size 48 a cell is 6 units, so index 10
// lands in column 2, row 1, which is 12 right of and 6 below the origin. Empty cells are left
// unpainted and show whatever was drawn beneath.
void draw_guild_mark(gfx::DrawList& list, const GuildMark& mark, float x, float y, float size) {
  const float cell = size / 8;
  list.push_ui_view();
  for (std::size_t k = 0; k < mark.size(); ++k) {
    // An index past the palette is a broken mark byte: nothing to draw.
    if (mark[k] == 0 || mark[k] >= GUILD_PALETTE.size()) continue;
    draw::fill_rect(list, interface_state,
                    {x + static_cast<float>(k % 8) * cell, y + static_cast<float>(k / 8) * cell, cell, cell},
                    GUILD_PALETTE[mark[k]]);
  }
}

// The top and left lines lie inside the given rectangle, while the bottom and right ones start at
// its far edge and reach 2 units past it. A box at x = 519 with width 53 therefore has its right
// line at 572..574, so leave that room when placing neighbours. The bottom line is one unit longer
// to run into the right-hand corner.
void draw_line_box(gfx::DrawList& list, const std::optional<texture::TextureInfo>& horizontal,
                   const std::optional<texture::TextureInfo>& vertical, float x, float y, float w, float h) {
  list.push_ui_view();
  // Both rectangles are fractions of the texture and cut a thin strip out of a larger image. The
  // callers pass the window's upper background as the vertical texture, so these numbers are tied
  // to that artwork.
  const gfx::Rect across{0.0390625f, 0.3125f, 0.664062f, 0.125f}, down{0.00390625f, 0.3125f, 0.0078125f, 0.488281f};
  draw::push_rect(list, horizontal, interface_state, {x, y, w, 2}, across, white);
  draw::push_rect(list, horizontal, interface_state, {x, y + h, w + 1, 2}, across, white);
  draw::push_rect(list, vertical, interface_state, {x, y, 2, h}, down, white);
  draw::push_rect(list, vertical, interface_state, {x + w, y, 2, h}, down, white);
}

namespace guild {

// The textures are filled in by position, so this order has to follow the field order of
// GuildTextures.
GuildTextures GuildWindow::load(texture::TextureContext ctx) {
  return {texture::load_texture_info(ctx, "Interface\\Item_Back01.jpg"),
          texture::load_texture_info(ctx, "Interface\\Item_Back02.jpg"),
          texture::load_texture_info(ctx, "Interface\\Trading_line.jpg"),
          texture::load_texture_info(ctx, "Interface\\exit_01.jpg"),
          texture::load_texture_info(ctx, "Interface\\win_button.tga"),
          texture::load_texture_info(ctx, "Interface\\win_scrollbar.jpg")};
}

namespace {

// Left edges of the tabs. They are 54 apart and the buttons are 52 wide, which leaves a gap of 2
// between them.
constexpr std::array<float, 3> tab_x{465, 519, 573};

void draw_info_tab(const GuildTextures& t, gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                   const GuildView& view, const GuildSnapshot& g, float mx, float my) {
  draw_line_box(list, t.line, t.top, 519, 104, 53, 53);
  draw_guild_mark(list, g.mark, 522, 107, 48);
  draw_line_box(list, t.line, t.top, 475, 170, 140, 62);
  const std::uint64_t score = g.score, count = g.members.size(), limit = g.member_limit;
  draw::draw_bold_text(fonts, list, 480, 178, fmt::format("{} :", texts.get(1332)), white);
  draw::draw_bold_text(fonts, list, 480, 191, draw::fill_percent_args(texts.get(1256), {&score, 1}), white);
  // A master sees the member count together with the limit; other members get a different text
  // that takes the count alone. The values are widened to 64 bits because the placeholder filler
  // takes them in that form.
  const std::array<std::uint64_t, 2> count_limit{count, limit};
  const auto members = g.is_master ? draw::fill_percent_args(texts.get(1362), count_limit)
                                   : draw::fill_percent_args(texts.get(1310), {&count, 1});
  draw::draw_bold_text(fonts, list, 480, 204, members, white);
  draw::draw_bold_text(fonts, list, 480, 217, fmt::format("{} : {}", texts.get(1321), texts.get(1361)), white);
  draw::draw_bold_text(fonts, list, 480, 250, texts.get(1323), white);
  draw_line_box(list, t.line, t.top, 475, 246, 140, 95);
  // The rectangle covers x 520..570 and y 362..380, the same area that click tests. The label
  // follows is_master just as click chooses between disband and leave, so the two choices must
  // stay in step. A button_state of 0 means the button is held down.
  tooltip::draw_text_button(list, fonts, t.button, {520, 362, 50, 18}, texts.get(g.is_master ? 188 : 189),
                            view.button_state == 0 ? 1 : 2, {mx, my});
}

void draw_member_tab(const GuildTextures& t, gfx::DrawList& list, text::Fonts& fonts,
                     const text_table::TextTable& texts, const GuildView& view, const GuildSnapshot& g, float mx,
                     float my) {
  list.push_ui_view();
  quad(list, 465, 109, 623, 346, {0, 0, 0, 0.4f});
  // The arrows look pressed for as long as the button is held over them, whereas click scrolls
  // once per press.
  const bool on_arrow = view.left_held && in(mx, 611, 624);
  const bool up_held = on_arrow && in(my, 109, 122), down_held = on_arrow && in(my, 333, 346);
  // Negative extents read the texture backwards on both axes, which turns the picture by half a
  // turn. The held up arrow is thus the normal down arrow's image (0.5 to 0.90625) rotated, and
  // the held down arrow reuses the normal up arrow's image in the same way.
  draw::push_rect(list, t.scrollbar, interface_state, {611, 109, 13, 13},
                  up_held ? gfx::Rect{0.8125f, 0.90625f, -0.8125f, -0.40625f} : gfx::Rect{0, 0.09375f, 0.8125f, 0.40625f},
                  white);
  draw::push_rect(list, t.scrollbar, interface_state, {611, 333, 13, 13},
                  down_held ? gfx::Rect{0.8125f, 0.5f, -0.8125f, -0.40625f} : gfx::Rect{0, 0.5f, 0.8125f, 0.40625f},
                  white);
  quad(list, 611, 122, 612, 333, bytes(106, 97, 88));
  quad(list, 623, 122, 624, 333, bytes(106, 97, 88));
  draw::draw_text(fonts, list, 480, 98, texts.get(1389), white);
  draw::draw_text(fonts, list, 526, 98, texts.get(1307), white);
  draw::draw_text(fonts, list, 572, 98, texts.get(1022), white);
  // Both ends are clamped to the list size, because the snapshot can shrink while view.scroll
  // keeps its old value. A scroll past the end then gives an empty loop instead of a bad index.
  const auto first = std::min(view.scroll, g.members.size());
  const auto last = std::min(first + rows_shown, g.members.size());
  const auto pale = bytes(230, 220, 200);
  for (std::size_t i = first; i < last; ++i) {
    const auto& m = g.members[i];
    // Rows are 13 units high. The text of the first row sits at 113 and its band covers 110..123,
    // which is why click divides y - 110 by 13.
    const float ty = 113 + 13 * static_cast<float>(i - first);
    std::optional<std::array<float, 2>> backing;
    // Read only when backing is set, so the 0 is never looked up. Members with none of the three
    // titles get neither a band nor a title text.
    std::size_t title_text = 0;
    if (m.title == guild_title::master) {
      backing = {0.392157f, 0.196078f};
      title_text = 1300;
    } else if (m.title == guild_title::assistant) {
      backing = {0.588235f, 0.313725f};
      title_text = 1301;
    } else if (m.title == guild_title::battle_master) {
      backing = {0.784314f, 0.392157f};
      title_text = 1302;
    }
    list.push_ui_view();
    if (backing) quad(list, 466, ty - 3, 611, ty + 10, {1, (*backing)[0], (*backing)[1], 0.498039f});
    // The selection is an index into the whole member list, not a screen row, so the highlight
    // travels with its member when the list scrolls. It is painted after the title band and half
    // transparent, so the title colour still shows through.
    if (view.selected == i) quad(list, 466, ty - 3, 611, ty + 10, {1, 1, 1, 0.5f});
    draw::draw_text(fonts, list, 474, ty, m.name, pale);
    if (backing) draw::draw_text(fonts, list, 519, ty, texts.get(title_text), pale);
    // The stored server number counts from 0 and is shown counting from 1. Members that are not
    // online leave this column blank.
    if (m.online == 1) draw::draw_text(fonts, list, 593, ty, fmt::format("{}", m.server + 1), {1, 196.0f / 255, 0, 1});
  }
  if (!g.is_master) return;
  for (std::size_t k = 0; k < 3; ++k) {
    tooltip::draw_text_button(list, fonts, t.button, {468 + 52 * static_cast<float>(k), 350, 50, 18},
                              texts.get(1307 + k), 2, {mx, my});
  }
}

}  // namespace

// The order is also the layering: background first, then the title, the close button, the tabs and
// last the body of the selected tab. Nothing here changes the view; all changes happen in click.
void GuildWindow::draw(const GuildTextures& t, gfx::DrawList& list, text::Fonts& fonts,
                       const text_table::TextTable& texts, const GuildView& view, const GuildSnapshot* g, float mx,
                       float my) {
  list.push_ui_view();
  draw::push_rect(list, t.top, interface_state, {450, 0, 190, 256}, {0, 0, 190.0f / 256, 1}, white);
  draw::push_rect(list, t.bottom, interface_state, {450, 256, 190, 177}, {0, 0, 190.0f / 256, 177.0f / 256}, white);
  draw::draw_text_centered_in(fonts, list, 485, 12, 120, texts.get(180), bytes(220, 220, 220), draw::no_background,
                              true);
  // Shared by both paths below, so the window can be closed with or without a guild. It sets the
  // UI view itself and does not depend on what was drawn before.
  const auto close_button = [&] {
    list.push_ui_view();
    draw::push_rect(list, t.exit, interface_state, {475, 395, 24, 24}, {0, 0, 0.75f, 0.75f}, white);
    if (in(mx, 475, 499) && in(my, 395, 419)) draw::draw_framed_text(fonts, list, 475, 382, texts.get(221));
  };
  if (!g) {
    const auto c = bytes(230, 230, 230);
    draw::draw_text(fonts, list, 470, 50, texts.get(185), c);
    draw::draw_text(fonts, list, 470, 65, texts.get(186), c);
    draw::draw_text(fonts, list, 470, 80, texts.get(187), c);
    close_button();
    return;
  }
  draw::draw_text_centered_in(fonts, list, 485, 53, 120, fmt::format("{} ( Score:{} )", g->name, g->score),
                              bytes(200, 255, 100), draw::no_background, true);
  close_button();
  list.push_ui_view();
  for (std::uint8_t k = 0; k < 3; ++k) {
    // The current tab gets no line beneath it, so it appears joined to its page.
    if (k != view.tab) quad(list, tab_x[k], 91, tab_x[k] + 54, 92, bytes(146, 144, 141));
  }
  for (std::uint8_t k = 0; k < 3; ++k) {
    const bool current = k == view.tab;
    // The current tab starts 2 units higher and is 2 units taller, 73..91 instead of 75..91, so
    // the lower edges still line up.
    const float a = current ? 2 : 0;
    list.push_ui_view();
    draw::push_rect(list, t.button, interface_state, {tab_x[k], 75 - a, 52, 16 + a}, {0, 0, 0.75f, 0.9375f},
                    current ? white : draw::Color{0.6f, 0.6f, 0.6f, 1});
    static constexpr std::array<std::size_t, 3> labels{946, 1330, 1352};
    draw::draw_text_centered_in(fonts, list, tab_x[k], current ? 78 : 79, 52, texts.get(labels[k]), white,
                                draw::no_background, true);
  }
  if (view.tab == 0) {
    draw_info_tab(t, list, fonts, texts, view, *g, mx, my);
  } else if (view.tab == 1) {
    draw_member_tab(t, list, fonts, texts, view, *g, mx, my);
  } else {
    // The step from 166 to 191 is larger than the usual 15 and splits the lines into a group of
    // five and a group of six. Their texts are numbered consecutively from 1257 to 1267.
    static constexpr std::array<float, 11> ys{106, 121, 136, 151, 166, 191, 206, 221, 236, 251, 266};
    for (std::size_t k = 0; k < ys.size(); ++k) draw::draw_bold_text(fonts, list, 475, ys[k], texts.get(1257 + k), white);
  }
  list.push_ui_view();
}

// Tests run from the close button to the tabs to the current page, and the first one that acts
// returns. The close button is tested before the null check so that it works without a guild.
// Expect a call for frames without a press too, since releases and moves also change button_state.
std::uint8_t GuildWindow::click(GuildView& view, const FrameInput& input, float x, float y, const GuildSnapshot* g,
                                std::vector<std::uint32_t>& sounds) {
  const bool pressed = input.left_pressed, released = input.left_released, held = input.left_down;
  if (pressed && in(x, 475, 499) && in(y, 395, 419)) return result::close;
  if (!g) return result::not_here;
  // Tabs react to a held button, so dragging onto one switches to it. The comparison with the
  // current tab keeps a continued hold from reporting a change on each call.
  if (held && in(y, 75, 91)) {
    std::optional<std::uint8_t> tab;
    if (in(x, 465, 517)) tab = 0;
    else if (in(x, 517, 569)) tab = 1;
    else if (in(x, 569, 621)) tab = 2;
    if (tab && *tab != view.tab) {
      view.tab = *tab;
      return result::used;
    }
  }
  if (view.tab == 0) {
    if (in(x, 520, 570) && in(y, 362, 380)) {
      // A press arms the button by setting 0, and a release over it fires the action and returns
      // to the idle value 255. Sliding off while armed resets it, so a release elsewhere, or after
      // coming back, does nothing.
      if (pressed && view.button_state == 255) {
        view.button_state = 0;
      } else if (released && view.button_state == 0) {
        view.button_state = 255;
        sounds.push_back(25);
        return g->is_master ? result::disband : result::leave;
      }
    } else if (view.button_state == 0) {
      view.button_state = 255;
    }
    if (!pressed) return result::not_here;
  } else if (view.tab == 1) {
    if (!pressed) return result::not_here;
    if (in(x, 611, 624) && in(y, 109, 122)) {
      if (view.scroll > 0) --view.scroll;
    } else if (in(x, 611, 624) && in(y, 333, 346)) {
      // The subtraction is unsigned and would wrap to a huge value for a short list, hence the
      // size test. With three members more than rows_shown the largest scroll is 3; with
      // rows_shown or fewer it is 0.
      const auto most = g->members.size() > rows_shown ? g->members.size() - rows_shown : 0;
      view.scroll = std::min(view.scroll + 1, most);
    } else if (in(x, 466, 610) && in(y, 110, 345)) {
      // At y = 137 with scroll 5, 27 / 13 truncates to 2 and selects index 7. A press below the
      // last member leaves the selection as it was.
      const auto row = static_cast<std::size_t>(std::trunc((y - 110) / 13)) + view.scroll;
      if (row < g->members.size()) view.selected = row;
    }
  } else if (!pressed) {
    return result::not_here;
  }
  // Reached only with a press. One that hit no control still counts as used when it lies on the
  // window, so the caller can tell it from a press outside.
  return in(x, 450, 640) && in(y, 0, 433) ? result::used : result::not_here;
}

}  // namespace guild
}  // namespace zarn_3d::ui::interface
