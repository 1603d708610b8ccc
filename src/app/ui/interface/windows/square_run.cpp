/*
 * Shows two entry dialogs, one with six numbered squares and one with seven numbered castles, and
 * turns a click on a row into an EntryClick that asks to enter, names a message, reports busy or
 * is empty. Drawing and clicking read the same level tables, chosen by hero class, so a row's
 * label states the band its click is checked against. Numeric answer codes are later turned into
 * text and put in run_box, after the dialog has been left. Rows are tested at the fixed
 * coordinates they are drawn at, so both must change together.
 */
#include <zarn_3d/app/ui/interface/windows/square_run.hpp>

#include <array>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

namespace zarn_3d::ui::interface {

namespace {

constexpr auto blended = gfx::state::alpha_test_blend;
// Levels arrive as 16-bit numbers, at most 65535, so a band that ends here has no upper limit in
// practice. The drawing code spots such a band by a maximum above 10000 and picks a label without
// an end.
constexpr std::uint32_t open_end = 99999;

// x of both dialogs' rows.
constexpr float row_left = 285, row_right = 425;
constexpr std::array<float, 6> square_row_top{187, 227, 267, 307, 347, 387};

// Replaces only the first %s; a text without one comes back unchanged.
std::string with_name(std::string_view text, std::string_view name) {
  std::string out{text};
  if (const auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, name);
  return out;
}

std::string with_numbers(std::string_view text, std::initializer_list<std::uint64_t> numbers) {
  const std::vector<std::uint64_t> args(numbers);
  return draw::fill_percent_args(text, args);
}

// Rows start 40 apart but are 35 high, so the strip between two rows belongs to neither: y 221 is
// still row 0, y 222 gives nullopt and y 227 is row 1. Left and top edges count as inside, right
// and bottom edges do not.
std::optional<std::size_t> square_row_at(std::array<float, 2> m) {
  if (m[0] < row_left || m[0] >= row_right) return std::nullopt;
  for (std::size_t i = 0; i < square_row_top.size(); ++i)
    if (m[1] >= square_row_top[i] && m[1] < square_row_top[i] + 35) return i;
  return std::nullopt;
}

// The pitch is 35, of which the upper 30 take clicks: row 3 starts at 275 and reaches up to 305.
float castle_row_top(std::size_t i) { return 170 + 35 * static_cast<float>(i); }

constexpr std::uint8_t bag_group_ticket = 14, square_ticket = 19, castle_group = 13, castle_ticket = 18;

}  // namespace

// Classes 3 and 4 have lower bands, starting 20 levels earlier from the second row on, so level
// 170 belongs to index 2 there and to index 1 for the other classes. The tables are static, so the
// returned reference stays valid after the call.
const std::array<LevelRange, 6>& square_levels(std::uint8_t hero_class) {
  static constexpr std::array<LevelRange, 6> late{
      {{15, 110}, {111, 160}, {161, 210}, {211, 260}, {261, 310}, {311, open_end}}};
  static constexpr std::array<LevelRange, 6> others{
      {{15, 130}, {131, 180}, {181, 230}, {231, 280}, {281, 330}, {331, open_end}}};
  return hero_class == 3 || hero_class == 4 ? late : others;
}

// Index i stands for castle i + 1. The bands join without gaps, so from level 10 upward exactly
// one row fits a hero.
const std::array<LevelRange, 7>& castle_levels(std::uint8_t hero_class) {
  static constexpr std::array<LevelRange, 7> late{
      {{10, 60}, {61, 110}, {111, 160}, {161, 210}, {211, 260}, {261, 310}, {311, open_end}}};
  static constexpr std::array<LevelRange, 7> others{
      {{15, 80}, {81, 130}, {131, 180}, {181, 230}, {231, 280}, {281, 330}, {331, open_end}}};
  return hero_class == 3 || hero_class == 4 ? late : others;
}

// The order of the tests decides which reply wins: a miss gives an empty result even with an item
// in hand, a carried item gives busy before the level is looked at, and a ticket is searched only
// once the level fits. For class 3 at level 120, row 0 (15 to 110) gives text 686, row 2 (161 to
// 210) gives 687, and row 1 goes on to the ticket search as square 2.
EntryClick Interface::click_square_entry(std::array<float, 2> mouse, bool carried, std::uint8_t hero_class,
                                         std::uint16_t level, std::span<const SlotItem> inventory) {
  const auto row = square_row_at(mouse);
  if (!row) return {};
  if (carried) return {entry_click::busy};
  const auto range = square_levels(hero_class)[*row];
  if (level > range.max) return {entry_click::message, 0, 0, 686};
  if (level < range.min) return {entry_click::message, 0, 0, 687};
  const auto square = static_cast<std::uint8_t>(*row + 1);
  // Three searches in falling preference: item 14/19 asked for with 0, then with the number of the
  // chosen square, then item 13/46, which is looked up the same way whatever the square.
  auto ticket = inventory::find_slot_item(inventory, bag_group_ticket, square_ticket, true, 0);
  if (!ticket) ticket = inventory::find_slot_item(inventory, bag_group_ticket, square_ticket, true, square);
  if (!ticket) ticket = inventory::find_slot_item(inventory, castle_group, 46, false, 0);
  if (!ticket) return {entry_click::message, 0, 0, 677};
  return {entry_click::enter, square, *ticket, 0};
}

// Unlike in the square dialog, a row outside the hero's band acts like a miss, so no message about
// levels comes from here. Class 3 at level 200 fits only row 3 (161 to 210), which gives castle 4.
EntryClick Interface::click_castle_entry(std::array<float, 2> mouse, bool carried, std::uint8_t hero_class,
                                         std::uint16_t level, std::span<const SlotItem> inventory) {
  if (mouse[0] < row_left || mouse[0] >= row_right) return {};
  const auto& table = castle_levels(hero_class);
  std::optional<std::uint8_t> castle;
  for (std::size_t i = 0; i < table.size() && !castle; ++i) {
    // The last row tests only its minimum, so it stays open upward whatever maximum its table
    // entry holds.
    const bool fits = i == 6 ? level >= table[i].min : table[i].holds(level);
    const float top = castle_row_top(i);
    if (fits && mouse[1] >= top && mouse[1] < top + 30) castle = static_cast<std::uint8_t>(i + 1);
  }
  if (!castle) return {};
  if (carried) return {entry_click::busy};
  auto ticket = inventory::find_slot_item(inventory, castle_group, castle_ticket, true, *castle);
  // Castle 7 also takes the ticket looked up for castle 6; the other castles ask just for their
  // own number before falling back to item 13/47.
  if (!ticket && *castle == 7) ticket = inventory::find_slot_item(inventory, castle_group, castle_ticket, true, 6);
  if (!ticket) ticket = inventory::find_slot_item(inventory, castle_group, 47, false, 0);
  if (!ticket) return {entry_click::message, 0, 0, 854};
  return {entry_click::enter, *castle, *ticket, 0};
}

namespace {

// The fractions are 190/256 and 177/256: they cut the two pictures to the part that fills a window
// 190 wide and 256 + 177 = 433 high.
void dialog_frame(gfx::DrawList& list, const msg_box::WindowFrame& frame) {
  list.push_ui_view();
  draw::push_rect(list, frame.upper, blended, {260, 0, 190, 256}, {0, 0, 0.742188f, 1}, draw::white);
  draw::push_rect(list, frame.lower, blended, {260, 256, 190, 177}, {0, 0, 0.742188f, 0.691406f}, draw::white);
}

void title(text::Fonts& fonts, gfx::DrawList& list, std::string_view text) {
  draw::draw_text_centered_in(fonts, list, 295, 12, 120, text, {0.862745f, 0.862745f, 0.862745f, 1},
                              {0.0784314f, 0.0784314f, 0.0784314f, 1}, true);
}

}  // namespace

void Interface::draw_square_entry(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                                  const msg_box::WindowFrame& frame, const std::optional<texture::TextureInfo>& row,
                                  std::array<float, 2> mouse, bool carried, std::uint8_t hero_class) {
  dialog_frame(list, frame);
  const auto& table = square_levels(hero_class);
  // With an item in hand no row lights up, in line with the click, which then answers busy. An
  // empty optional compares unequal to every index in the loop below.
  const auto hovered = carried ? std::nullopt : square_row_at(mouse);
  for (std::size_t i = 0; i < table.size(); ++i) {
    // These literals repeat square_row_top and the row size in square_row_at; moving one without
    // the others would shift the picture away from the area that reacts.
    const float y = 187 + 40 * static_cast<float>(i);
    const draw::Color tint = hovered == i ? draw::white : draw::Color{0.9f, 0.8f, 0.7f, 1};
    draw::push_rect(list, row, blended, {285, y, 140, 35}, {0, 0, 0.832031f, 1}, tint);
    const auto n = static_cast<std::uint64_t>(i + 1);
    // Text 646 gets two numbers and text 645 three, which keeps the 99999 of the open band off the
    // screen.
    const auto label = table[i].max > 10000 ? with_numbers(texts.get(646), {n, table[i].min})
                                            : with_numbers(texts.get(645), {n, table[i].min, table[i].max});
    draw::draw_text_centered_in(fonts, list, 297, y + 12, 116, label, {1, 0.196078f, 0.0784314f, 1},
                                draw::no_background, true);
  }
  title(fonts, list, texts.get(39));
  for (std::size_t j = 0; j < 6; ++j)
    draw::draw_text_centered_in(fonts, list, 290, 65 + 20 * static_cast<float>(j), 130, texts.get(670 + j),
                                draw::white, draw::no_background, false);
}

void Interface::draw_castle_entry(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                                  const msg_box::WindowFrame& frame, const std::optional<texture::TextureInfo>& row,
                                  std::array<float, 2> mouse, bool carried, std::uint8_t hero_class,
                                  std::uint16_t level) {
  dialog_frame(list, frame);
  const auto& table = castle_levels(hero_class);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const float y = castle_row_top(i);
    draw::Color tint{0.4f, 0.4f, 0.5f, 1};
    // A row that fits the hero's level is lighter, and turns white when the pointer is on it with
    // nothing carried; the others stay dark because a click on them does nothing.
    if (table[i].holds(level)) {
      const bool over = mouse[0] >= row_left && mouse[0] < row_right && mouse[1] >= y && mouse[1] < y + 30;
      tint = over && !carried ? draw::white : draw::Color{0.7f, 0.7f, 0.9f, 1};
    }
    draw::push_rect(list, row, blended, {285, y, 140, 30}, {0, 0, 0.832031f, 1}, tint);
    const auto n = static_cast<std::uint64_t>(i + 1);
    const auto label = table[i].max > 10000 ? with_numbers(texts.get(848), {n, table[i].min})
                                            : with_numbers(texts.get(847), {n, table[i].min, table[i].max});
    draw::draw_text_centered_in(fonts, list, 295, y + 12, 120, label, {0.745098f, 0.862745f, 1, 1},
                                draw::no_background, true);
  }
  title(fonts, list, texts.get(846));
  const auto lines = msg_box::wrap_text(texts.get(832), 7, 26);
  for (std::size_t j = 0; j < lines.size(); ++j)
    draw::draw_text_centered_in(fonts, list, 290, 64 + 20 * static_cast<float>(j), 130, lines[j], draw::white,
                                draw::no_background, false);
}

// An empty result means that no box is to be opened, while an unlisted code, 0 included, still
// gives text 854. Codes 2 and 3 use the same level texts that click_square_entry names, so both
// refusals read alike.
std::optional<std::string> square_entry_answer_lines(std::uint8_t code, std::uint8_t extra,
                                                     const text_table::TextTable& texts) {
  switch (code) {
    case 1: return with_name(texts.get(852), texts.get(1146));
    case 2: return std::string{texts.get(686)};
    case 3: return std::string{texts.get(687)};
    // The name goes in before the number, so fill_percent_args gets a text whose first %s is
    // already replaced.
    case 4: return with_numbers(with_name(texts.get(853), texts.get(1146)), {10});
    case 5: return with_numbers(texts.get(867), {6});
    // Extra 8 and 9 give the same texts as codes 1 and 4 of the castle answer; other values of
    // extra open no box.
    case 6:
      if (extra == 8) return with_name(texts.get(852), texts.get(1147));
      if (extra == 9) return with_numbers(with_name(texts.get(853), texts.get(1147)), {100});
      return std::nullopt;
    default: return std::string{texts.get(854)};
  }
}

std::optional<std::string> castle_entry_answer_lines(std::uint8_t code, const text_table::TextTable& texts) {
  switch (code) {
    case 1: return with_name(texts.get(852), texts.get(1147));
    case 2: return std::string{texts.get(686)};
    case 3: return std::string{texts.get(687)};
    case 4: return with_numbers(with_name(texts.get(853), texts.get(1147)), {100});
    case 5: return with_numbers(texts.get(867), {6});
    case 6: return std::string{texts.get(423)};
    // Without a text the caller leaves run_box as it was.
    case 7: return std::nullopt;
    default: return std::string{texts.get(854)};
  }
}

// With time left there is one line, minutes and seconds joined: 125 gives 2 and 5. At 0 there are
// two lines, the second showing count against 100.
std::vector<std::string> event_countdown_lines(std::uint16_t seconds, std::uint8_t count,
                                               const text_table::TextTable& texts) {
  const auto name = texts.get(1147);
  if (seconds > 0)
    return {with_numbers(texts.get(1164), {seconds / 60u}) +
            with_numbers(with_name(texts.get(851), name), {seconds % 60u})};
  return {with_name(texts.get(850), name), with_numbers(with_name(texts.get(1156), name), {count, 100})};
}

// ---- the answers handed in ----

void Interface::square_entry_answer(std::uint8_t code, std::uint8_t extra, const text_table::TextTable& texts) {
  // Runs before the code is looked at, so 255 and the codes without text also leave the dialog.
  leave_for_answer();
  if (code == 255) return;
  if (auto text = square_entry_answer_lines(code, extra, texts)) run_box = std::move(*text);
}

void Interface::castle_entry_answer(std::uint8_t code, const text_table::TextTable& texts) {
  leave_for_answer();
  if (code == 255) return;
  if (auto text = castle_entry_answer_lines(code, texts)) run_box = std::move(*text);
}

// An open trade keeps its dialog, flags and carried item, though the callers still put the answer
// text in run_box. Otherwise all three are cleared together, so no carried item outlives the
// dialog it came with.
void Interface::leave_for_answer() {
  if (trade_open()) return;
  drop_dialog();
  flags = {};
  carry.clear();
}

}  // namespace zarn_3d::ui::interface
