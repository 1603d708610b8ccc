/*
 * Implements the harmony window, in which one of three steps (0 to 2) is applied to items placed
 * in a box. Clicks pass through click_box, which asks admits whether a carried item suits the
 * step, and execute checks the box again before it starts the mix. From then on the running flag
 * blocks new items and hides the texts and button. The result comes in through answer, and update
 * has to be called regularly because it expires messages and sets the selection that draw shows.
 */
#include <zarn_3d/app/ui/interface/windows/harmony.hpp>

#include <algorithm>

#include <zarn_3d/app/ui/interface/items/item_models.hpp>
#include <zarn_3d/app/ui/interface/items/tooltip.hpp>

namespace zarn_3d::ui::interface::harmony {

namespace {

using draw::Color;

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr Color orange{1, 0.690f, 0.286f, 1};
constexpr Color red{1, 0, 0, 1};
constexpr Color green{0.569f, 1, 0.380f, 1};
// Both values share the return type of click_box with packed actions. They cannot be mistaken for
// one, because the lowest byte of an action is its kind, here 9, 11 or 12. The first means the
// click was on the window without an effect, the second that it was elsewhere.
constexpr std::uint64_t nothing = 255, not_here = 254;
constexpr std::uint8_t action_chaos_put = 9, action_chaos_shift = 11, action_mix = 12;

bool in_half_open(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x < x1 && y >= y0 && y < y1;
}
// The kind goes in the lowest byte and the arguments in the next two: kind 9 from slot 12 to slot
// 3 gives 9 + 3072 + 196608 = 199689.
std::uint64_t pack_action(std::uint8_t kind, std::uint8_t b1 = 0, std::uint8_t b2 = 0) {
  return std::uint64_t{kind} | std::uint64_t{b1} << 8 | std::uint64_t{b2} << 16;
}
// Replaces one occurrence and returns the text unchanged if there is none. Callers rely on this to
// fill several "%s" marks in order, one call for each.
std::string replace_first(std::string text, std::string_view what, std::string_view with) {
  if (const auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}
std::string with_name(const text_table::TextTable& texts, std::size_t number, std::string_view name) {
  return replace_first(std::string{texts.get(number)}, "%s", name);
}

// Looks at the two lowest bits of the byte alone: 0x05 counts because they hold 1, while 0 and 3
// do not.
bool set_item(const ItemData& d) { return (d.wire[4] & 3) == 1 || (d.wire[4] & 3) == 2; }
bool is_stone(const ItemData& d) { return d.group == 14 && d.index == 41; }

// The record with the lowest slot, the first of equal ones.
const SlotItem* lowest(std::span<const SlotItem> list, bool (*wanted)(const ItemData&)) {
  // A null filter accepts each record. The result is null if nothing matches and otherwise points
  // into the given list, so it must not be kept across changes to that list.
  const SlotItem* best = nullptr;
  for (const auto& s : list)
    if ((!wanted || wanted(s.item)) && (!best || s.slot < best->slot)) best = &s;
  return best;
}

// Which items a step takes; unknown steps take none.
bool step_takes(std::uint8_t step, const ItemData& d) {
  switch (step) {
    case 0: return is_stone(d);
    case 1: return !has_harmony(d);
    case 2: return has_harmony(d);
    default: return false;
  }
}

}  // namespace

// At least 16 means that the upper four bits are not all zero: 0x0F does not count, 0x10 does.
// Groups above 11 are excluded whatever the byte holds.
bool has_harmony(const ItemData& d) { return d.group <= 11 && d.wire[6] >= 16; }

HarmonyTextures HarmonyTextures::load(texture::TextureContext ctx) {
  return {texture::load_texture_info(ctx, "Interface\\win_button.tga")};
}

std::string HarmonyWindow::step_name(const text_table::TextTable& texts) const {
  static constexpr std::array<std::size_t, 3> names{2063, 2061, 2062};
  return step < names.size() ? std::string{texts.get(names[step])} : std::string{};
}

// Repeating the message already shown does not restart its timer, so repeated refusals cannot keep
// it alive. A new kind also drops any stored result text, which would otherwise take precedence in
// message_text.
void HarmonyWindow::set_message(std::uint8_t kind, float clock) {
  if (kind == message_kind) return;
  message_kind = kind;
  message_since = clock;
  message.reset();
}

// Decides whether a carried item may enter the box, and also sets or clears the message on the
// way. A running mix, a set item or an unknown step is refused silently; a filled box or an
// unsuitable item is explained. The filled box is tested first, so that message wins when both
// apply.
bool HarmonyWindow::admits(const SlotItem& carried, float clock) {
  const auto& d = carried.item;
  if (running || set_item(d) || step > 2) return false;
  if (!box.empty()) {
    set_message(message::box_full, clock);
    return false;
  }
  if (!step_takes(step, d)) {
    // The step is added to wrong_stone, so the message values must follow one another in step
    // order: wrong stone, has option, lacks option. execute depends on the same order.
    set_message(static_cast<std::uint8_t>(message::wrong_stone + step), clock);
    return false;
  }
  message_kind = message::none;
  message_since = 0;
  message.reset();
  return true;
}

std::uint64_t HarmonyWindow::click_box(carry::Carry& carry, float x, float y, const items::ItemTable& table,
                                       float clock) {
  if (!in_half_open(x, y, 260, 0, 450, 433)) return not_here;
  const auto& grid = grid::harmony_box;
  if (carry.source == carry::source::inventory) {
    // The item's size is needed because the drop cell depends on it. Only a drop that lies within
    // the grid is put to admits, so releasing it elsewhere on the window raises no message.
    const auto size = grid::item_cell_size(table, carry.item.item.group, carry.item.item.index);
    const auto at = grid::drop_cell(x, y, grid.x, grid.y, size.width, size.height);
    if (grid.contains(at, size) && !admits(carry.item, clock)) return nothing;
  }
  // During a mix nothing can be dropped, whatever the source of the carried item. With empty hands
  // the click still goes on to the grid.
  if (carry.carrying() && running) return nothing;
  const auto click = grid.click(box, carry::source::chaos, carry, x, y, table);
  if (const auto* put = std::get_if<carry::grid_click::PutFromInventory>(&click))
    return pack_action(action_chaos_put, put->from, put->to);
  if (const auto* shift = std::get_if<carry::grid_click::Shift>(&click))
    return pack_action(action_chaos_shift, shift->from, shift->to);
  return nothing;
}

Execute HarmonyWindow::execute(const text_table::TextTable& texts, float clock) {
  Execute out;
  if (running || step > 2) return out;
  out.handled = true;
  std::optional<std::uint8_t> refused;
  // The empty box needs its own test, since all_of is true for an empty range and would let the
  // mix start with nothing in it.
  if (box.empty()) refused = message::box_empty;
  else if (!std::ranges::all_of(box, [&](const SlotItem& s) { return step_takes(step, s.item); }))
    refused = static_cast<std::uint8_t>(message::wrong_stone + step);
  if (refused) {
    set_message(*refused, clock);
    out.refusal = Line{message_text(texts), 2};
    return out;
  }
  running = true;
  // The second byte tells the steps apart: step 1 sends 34, so the packed value is 12 + 34 * 256 =
  // 8716.
  out.action = pack_action(action_mix, static_cast<std::uint8_t>(33 + step));
  return out;
}

// Code 0 gives one line of kind 2, the kind execute uses for refusals, and code 2 gives none. Any
// other code counts as success: its text is also stored as the window message, and answered keeps
// update from expiring it while the box holds something.
std::vector<Line> HarmonyWindow::answer(std::uint8_t a, const text_table::TextTable& texts) {
  const auto name = step_name(texts);
  if (a == 0) return {Line{with_name(texts, step == 0 ? 2112 : 2105, name), 2}};
  if (a == 2) return {};
  auto done = with_name(texts, step == 0 ? 2113 : 2106, name);
  message = done;
  answered = true;
  return {Line{std::move(done), 1}, Line{std::string{texts.get(2107)}, 1}};
}

void HarmonyWindow::update(float t) {
  if (!box.empty()) {
    const auto* first = lowest(box, nullptr);
    const auto& d = first->item;
    // Selects which of the two request bytes applies, judged by the item in the lowest slot. The
    // first is used for item 37 of group 13 or when the low six bits of byte 3 are zero.
    const bool plain = (d.group == 13 && d.index == 37) || (d.wire[3] & 0x3F) == 0;
    selection = plain ? request_bytes[0] : request_bytes[1];
    if (message_kind == message::box_empty) {
      message_kind = message::none;
      message_since = 0;
      message.reset();
    }
    if (answered) return;
  } else {
    answered = false;
  }
  // A message set at clock 10000 goes at the first update after 13000. An empty box then falls
  // back to the box_empty prompt, which has no time limit and disappears when an item arrives.
  if (message_kind != message::box_empty && t - message_since > 3000) {
    message_kind = box.empty() ? message::box_empty : message::none;
    message_since = 0;
    message.reset();
  }
}

// Stored text from answer wins over the message kind. Without either, the default case shows a
// general line that names the current step.
std::string HarmonyWindow::message_text(const text_table::TextTable& texts) const {
  if (message) return *message;
  switch (message_kind) {
    case message::wrong_stone: return std::string{texts.get(2089)};
    case message::has_option: return with_name(texts, 2091, texts.get(2083));
    case message::lacks_option: return with_name(texts, 2090, texts.get(2083));
    case message::box_full: return std::string{texts.get(2218)};
    case message::box_empty: return std::string{texts.get(2092)};
    default: return with_name(texts, 2075, step_name(texts));
  }
}

void draw(const HarmonyWindow& w, gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
          const HarmonyTextures& textures, const msg_box::WindowFrame& frame, const grid::CellTextures& cells,
          const items::ItemTable& table, const zarn_client::items::HarmonyTable& harmony, const HarmonyDraw& args) {
  const auto [mx, my] = args.mouse;
  const auto name = w.step_name(texts);
  list.push_ui_view();
  draw::push_rect(list, frame.upper, interface_state, {260, 0, 190, 256}, {0, 0, 0.7421875f, 1}, draw::white);
  draw::push_rect(list, frame.lower, interface_state, {260, 256, 190, 177}, {0, 0, 0.7421875f, 0.69140625f},
                  draw::white);
  draw::draw_text(fonts, list, 275, 12, with_name(texts, 2065, name), draw::white);
  if (!w.running) {
    draw::draw_text(fonts, list, 275, 62, with_name(texts, 2078, name), orange);
    std::string line;
    if (w.step == 2) {
      // Step 2 shows the cost for the lowest slotted item that has harmony, or 0 if the box
      // contains none.
      const auto* worn = lowest(w.box, has_harmony);
      const std::array<std::uint64_t, 1> cost{worn ? harmony.option_of(worn->item) : 0u};
      line = draw::fill_percent_args(texts.get(2094), cost);
    } else {
      const std::array<std::uint64_t, 1> number{w.step == 0 ? w.request_bytes[0] : w.selection};
      // The order matters: the step name takes the first "%s", text 2093 the next one, and the
      // number is filled in last.
      line = draw::fill_percent_args(replace_first(with_name(texts, 2080, name), "%s", texts.get(2093)), number);
    }
    draw::draw_text(fonts, list, 275, 77, line, orange);
    draw::draw_text(fonts, list, 275, 210, w.message_text(texts),
                    w.message_kind == message::wrong_stone ? red : green);
    std::vector<std::pair<std::string, Color>> lines;
    const auto plain = [&](std::size_t n) { lines.emplace_back(std::string{texts.get(n)}, draw::white); };
    if (w.step == 0) {
      for (const auto n : {2071, 2095, 2096}) plain(n);
    } else if (w.step == 2) {
      for (const auto n : {2102, 2103, 2104, 2088, 2100, 2101}) plain(n);
    } else if (w.step == 1) {
      plain(2220);
      plain(2221);
      lines.emplace_back(replace_first(with_name(texts, 2084, name), "%s", texts.get(2082)), draw::white);
      plain(2098);
      lines.emplace_back(std::string{texts.get(2222)}, red);
    }
    // Lines are 10 units apart from y = 240, so the longest list, six lines, starts its last one
    // at 290 and stays above the button at 320.
    for (std::size_t i = 0; i < lines.size(); ++i)
      draw::draw_text(fonts, list, 275, 240 + 10 * static_cast<float>(i), lines[i].first, lines[i].second);
  }
  // Works on a copy, so marking the carried item as refused during a mix affects this drawing
  // only.
  auto carried = args.carried;
  if (carried && w.running) carried->refused = 1;
  // A box passed in the arguments replaces the window's own contents for display.
  grid::harmony_box.draw(list, cells, mx, my, args.box ? *args.box : std::span<const SlotItem>{w.box}, table,
                         !args.carried, carried);
  if (!w.running) {
    const bool pressed = in_half_open(mx, my, 327, 320, 376, 336) && args.left_held;
    tooltip::draw_text_button(list, fonts, textures.button, {327, 320, 49, 16}, name, pressed ? 1 : 2, args.mouse);
  }
  list.push_ui_view();
}

// Slots run in rows of eight with cells of 20 units: slot 10 is column 2, row 1, and starts at
// (315, 130). An item two cells wide and three high fills 40 by 60 units from there.
void draw_box_items(std::span<const SlotItem> items, item_models::ItemModelDrawer& drawer, gfx::DrawList& list,
                    const items::ItemTable& table) {
  for (const auto& s : items) {
    const auto size = grid::item_cell_size(table, s.item.group, s.item.index);
    const gfx::Rect rect{275.0f + 20.0f * static_cast<float>(s.slot % 8),
                         110.0f + 20.0f * static_cast<float>(s.slot / 8), 20.0f * size.width,
                         20.0f * size.height};
    item_models::draw_item_in_rect(drawer, list, rect, s.item, false);
  }
}

}  // namespace zarn_3d::ui::interface::harmony
