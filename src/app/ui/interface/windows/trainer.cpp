/*
 * Runs the pet trainer window: page 0 is a menu, page 1 restores a worn pet for money, and page 2
 * has a box whose contents are checked against two revive recipes. TrainerWindow::click changes
 * the page itself and returns each request packed in a 64-bit number, with the code in the low
 * byte and arguments above it. draw finds prices and recipes with the same helpers as click, so
 * what is shown and what is accepted follow one rule. The window's pets bytes hold presence and
 * level of the raven, then of the horse, and feed the restore price.
 */
#include <zarn_3d/app/ui/interface/windows/trainer.hpp>

#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include <zarn_3d/core/items/stats.hpp>
#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>
#include <zarn_client/data/items.hpp>

namespace zarn_3d::ui::interface::trainer {

namespace {

using draw::Color;

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr Color grey{0.784f, 0.784f, 0.784f, 1};
constexpr Color gold{0.875f, 0.749f, 0.404f, 1};
constexpr Color red{1, 0.2f, 0.098f, 1};
constexpr Color light{0.8627f, 0.8627f, 0.8627f, 1};

// Packs group and index into one number that can be compared and used as a case label. The numbers
// are distinct as long as the index stays below 512; 13/4 becomes 13 * 512 + 4 = 6660.
constexpr std::uint32_t item_code(std::uint32_t g, std::uint32_t i) { return g * 512 + i; }

bool in_half_open(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x < x1 && y >= y0 && y < y1;
}

// The argument takes bits 8 to 15, and click adds a target slot from bit 16 on. The shift binds
// tighter than the |, so no brackets are needed.
std::uint64_t with_arg(std::uint8_t c, std::uint8_t arg) { return std::uint64_t{c} | std::uint64_t{arg} << 8; }

// Replaces one occurrence, so a text with two placeholders needs two calls; without a match the
// text is unchanged.
std::string replace_first(std::string text, std::string_view what, std::string_view with) {
  if (const auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::uint32_t code_of(const SlotItem& s) { return item_code(s.item.group, s.item.index); }

// Centred on c as the window centres its texts.
void centred(text::Fonts& fonts, gfx::DrawList& list, float c, float y, std::string_view text, Color colour,
             bool bold, Color background = draw::no_background) {
  const auto size = static_cast<float>(draw::ui_text_size(list));
  // A width of 0 or less would divide by zero or push the text to the wrong side, so 640 takes its
  // place.
  const float lw = list.logical_width > 0 ? list.logical_width : 640;
  // Positions are in a layout 640 wide, so the measured width is scaled by 640 / lw. With lw 1280
  // a text measuring 101.6 goes to 101, 50.5 goes to 50, and half of that is 25: centred on 319 it
  // starts at 294. The floors keep the offset a whole number.
  const float left = c - std::floor(std::floor(std::floor(fonts.text_width(text, size)) * 640.0f / lw) * 0.5f);
  if (bold) draw::draw_bold_text(fonts, list, left, y, text, colour, background);
  else draw::draw_text(fonts, list, left, y, text, colour, background);
}

// Converting a double outside the int64 range is undefined in C++, so the ends are tested first.
// The upper bound is 2^63, one above the largest int64, hence >= and not >. NaN needs its own test
// because it fails both comparisons.
std::int64_t saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

}  // namespace

TrainerTextures TrainerTextures::load(texture::TextureContext ctx) {
  return {texture::load_interface_texture(ctx, "exit_01"), texture::load_interface_texture(ctx, "Trading_line"),
          texture::load_interface_texture(ctx, "mix_button1"), texture::load_interface_texture(ctx, "mix_button2")};
}

// Byte 0 ends up lowest. Each byte is widened to 32 unsigned bits before its shift; a bare uint8_t
// would become a signed int, and a value from 128 up shifted by 24 would reach the sign bit.
std::uint32_t pack_pets(const Pets& p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
// Inverse of pack_pets: the casts keep only the low 8 bits of each shifted value.
Pets unpack_pets(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

// A raven of level 12 without a horse gives 1 + 12 * 256 = 3073. An entry whose level is not set
// leaves both bytes 0, just like a missing entry.
std::uint32_t pets_from_levels(const zarn_client::client::PetLevels& raven,
                               const zarn_client::client::PetLevels& horse) {
  Pets p{};
  const auto worn = [&](const zarn_client::client::PetLevels& levels, std::uint8_t slot, std::size_t at) {
    const auto it = levels.find({0, slot});
    if (it == levels.end() || !it->second.level) return;
    p[at] = 1;
    p[at + 1] = *it->second.level;
  };
  // Slots 1 and 8 are also the ones pet_restore_cost looks in, and the last argument is the byte
  // pair it reads; these must stay in step.
  worn(raven, 1, 0);
  worn(horse, 8, 2);
  return pack_pets(p);
}

// An empty result means that the expected item is not in its slot; {true, 0} means it is there
// with nothing to restore. Otherwise the price grows with the lost share of durability and with
// the pet's level, which is taken from the window's pets bytes and not from the item.
RestoreCost pet_restore_cost(const TrainerWindow& w, std::uint8_t which, std::span<const SlotItem> inventory,
                             const items::ItemTable& table) {
  const bool horse = which == pet::horse;
  const std::uint8_t slot = horse ? 8 : 1;
  const auto it = std::ranges::find_if(inventory, [&](const SlotItem& s) { return s.slot == slot; });
  if (it == inventory.end() || code_of(*it) != (horse ? item_code(13, 4) : item_code(13, 5))) return {};
  const auto& d = it->item;
  const auto bits = items::OptionBits::of(d);
  const auto stats = items::item_stats(table, d.group, d.index, bits, 0);
  const std::uint16_t maximum = items::max_durability(stats.durability_base, code_of(*it), bits.option,
                                                      bits.excellent, bits.set);
  const std::uint8_t durability = d.durability;
  // This return also keeps a maximum of 0 away from the division below.
  if (durability >= maximum) return {true, 0};
  const std::size_t at = horse ? 2 : 0;
  // With the presence flag unset the level counts as 0, which leaves only the added 1 as the base
  // of the price.
  const double level = w.pets[at] == 1 ? w.pets[at + 1] : 0;
  // The cap matters only for the horse, above level 200; a raven's level fits in a byte, so its
  // value ends at 255,000,000.
  const double v = std::min(level * (horse ? 2000000.0 : 1000000.0), 400000000.0);
  const double f = 1.0 - static_cast<double>(durability) / static_cast<double>(maximum);
  double cost = 0;
  if (f > 0) {
    const double root = std::sqrt(v);
    // root * sqrt(root) is v to the power 3/4. A horse of level 50 at half durability has v =
    // 100,000,000 and root 10,000, so the product is 1,000,000 and the cost 0.5 * 3 * 1,000,000 +
    // 1 = 1,500,001 before rounding. The step through float is part of the result; dropping it
    // could shift the price slightly.
    cost = static_cast<double>(static_cast<float>(f)) * 3.0 * (root * std::sqrt(root)) + 1.0;
    if (durability == 0) cost *= static_cast<double>(1.4f);
  }
  std::int64_t c = saturate(cost);
  c = items::round_price(c);
  // A pet at durability 0 pays extra twice: times 1.4 before rounding and doubled after it. The
  // test against half the maximum keeps the doubling from overflowing.
  if (durability == 0) c = c > std::numeric_limits<std::int64_t>::max() / 2 ? std::numeric_limits<std::int64_t>::max() : c * 2;
  return {true, static_cast<std::uint64_t>(std::max<std::int64_t>(c, 0))};
}

// Returns 0 or 1 for the two recipes and 2 when the box matches neither. It counts box entries,
// whatever their durability, and the counts must match exactly: a sixth 14/13 spoils recipe 0.
// Unlisted items are ignored, which is how 14/53 can lie in the box as well.
std::uint8_t revive_kind(std::span<const SlotItem> box) {
  std::uint32_t i12_15 = 0, i14_22 = 0, i14_13 = 0, i14_14 = 0, spirit0 = 0, spirit1 = 0;
  for (const auto& s : box) {
    switch (code_of(s)) {
      case item_code(12, 15): ++i12_15; break;
      case item_code(14, 22): ++i14_22; break;
      case item_code(14, 13): ++i14_13; break;
      case item_code(14, 14): ++i14_14; break;
      case item_code(13, 31):
        // Only levels 0 and 1 of 13/31 count; a higher level is passed over like an unlisted item.
        if (s.item.level == 0) ++spirit0;
        else if (s.item.level == 1) ++spirit1;
        break;
      default: break;
    }
  }
  if (i12_15 != 1 || i14_22 != 1) return 2;
  if (spirit0 == 1 && spirit1 == 0 && i14_13 == 5 && i14_14 == 5) return 0;
  if (spirit0 == 0 && spirit1 == 1 && i14_13 == 2 && i14_14 == 2) return 1;
  return 2;
}

// Without a recipe the rate is 0. With one it starts at 60 and each 14/53 entry adds its
// durability value, so two entries of 5 give 70.
std::uint32_t revive_rate(std::span<const SlotItem> box) {
  if (revive_kind(box) == 2) return 0;
  std::uint32_t rate = 60;
  for (const auto& s : box)
    if (code_of(s) == item_code(14, 53)) rate += s.item.durability;
  return rate;
}

// Answers not_here for clicks outside the window and handled for those inside that need no
// request. A page change is reported as a code too, but page is already set by then.
std::uint64_t TrainerWindow::click(float x, float y, carry::Carry& carry, std::span<const SlotItem> inventory,
                                   std::uint32_t money, const items::ItemTable& table) {
  if (page == 0 && x >= 259 && x < 379) {
    if (y >= 180 && y < 202) {
      page = 1;
      return with_arg(code::page, 1);
    }
    if (y >= 210 && y < 232) {
      page = 2;
      return with_arg(code::page, 2);
    }
    if (y >= 240 && y < 262) return code::handled;
  }
  if (page == 1 && x >= 259 && x < 379) {
    std::optional<std::uint8_t> which;
    if (y >= 150 && y < 172) which = pet::horse;
    if (y >= 210 && y < 232) which = pet::raven;
    if (which) {
      // The price is worked out again at the click from the inventory passed in, by the helper
      // draw uses, so the money test does not rely on an amount shown earlier.
      const auto r = pet_restore_cost(*this, *which, inventory, table);
      return r.found && money >= r.cost ? with_arg(code::restore, *which) : code::handled;
    }
  }
  if (page != 2) {
    // The close button lies inside the panel, so it has to be tested before the panel's area takes
    // the click.
    if (in_half_open(x, y, 394, 265, 418, 289)) return code::close;
    if (in_half_open(x, y, 213, 90, 426, 290)) return code::handled;
    return code::not_here;
  }
  if (in_half_open(x, y, 335, 300, 379, 332)) {
    // Kinds 0 and 1 are sent as 13 and 14; without a complete recipe the click is taken but asks
    // for nothing.
    switch (revive_kind(box)) {
      case 0: return with_arg(code::revive, 13);
      case 1: return with_arg(code::revive, 14);
      default: return code::handled;
    }
  }
  if (in_half_open(x, y, 280, 395, 304, 419)) return code::close;
  if (!in_half_open(x, y, 260, 0, 450, 433)) return code::not_here;
  // Items carried from the inventory reach the grid only if is_jewel accepts them; otherwise the
  // click is taken and the item stays in hand.
  if (carry.source == carry::source::inventory && !zarn_client::items::is_jewel(carry.item.item)) return code::handled;
  const auto click = grid::trainer_box.click(box, carry::source::trainer, carry, x, y, table);
  // The source slot sits in bits 8 to 15 and the target from bit 16: moving 20 to 5 adds 20 * 256
  // + 5 * 65536 = 332800 to the code.
  if (const auto* put = std::get_if<carry::grid_click::PutFromInventory>(&click))
    return with_arg(code::put, put->from) | std::uint64_t{put->to} << 16;
  if (const auto* shift = std::get_if<carry::grid_click::Shift>(&click))
    return with_arg(code::shift, shift->from) | std::uint64_t{shift->to} << 16;
  return code::handled;
}

// Five tiles of 40 cover y 90 to 290, the area click treats as the panel. b1 is the top of the
// upper button, which differs by page, while the lower one stays at 210.
void draw_panel(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                const msg_box::BoxSet& boxes, float b1) {
  list.push_ui_view();
  constexpr gfx::Rect tile{0, 0, 0.83203125f, 0.625f};
  for (const float y : {90.0f, 130.0f, 170.0f, 210.0f, 250.0f})
    draw::push_rect(list, boxes.body, interface_state, {213, y, 213, 40}, tile, draw::white);
  draw::push_rect(list, boxes.strip, interface_state, {213, 90, 213, 5}, tile, draw::white);
  draw::push_rect(list, boxes.strip, interface_state, {213, 290, 213, 5}, tile, draw::white);
  for (const float y : {b1, 210.0f})
    draw::push_rect(list, boxes.box, interface_state, {259, y, 120, 22}, {0, 0, 0.83203125f, 1}, draw::white);
  draw::draw_text_centered_in(fonts, list, 218, 100, 203, texts.get(1227), {0, 0, 0, 1},
                              {0.784f, 0.784f, 0.784f, 0.784f}, true);
}

// The place comes from the caller and must equal the 24 by 24 area tested in click: 394, 265 on
// pages 0 and 1, and 280, 395 on page 2.
void draw_close_button(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                       const TrainerTextures& textures, float x, float y, std::array<float, 2> mouse) {
  list.push_ui_view();
  draw::push_rect(list, textures.exit, interface_state, {x, y, 24, 24}, {0, 0, 0.75f, 0.75f}, draw::white);
  if (in_half_open(mouse[0], mouse[1], x, y, x + 24, y + 24))
    draw::draw_framed_text(fonts, list, x, y - 13, texts.get(1002));
}

void draw(const TrainerWindow& w, gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
          const TrainerTextures& textures, const msg_box::BoxSet& boxes, const msg_box::WindowFrame& frame,
          const grid::CellTextures& cells, const items::ItemTable& table, const TrainerDraw& args) {
  const auto [mx, my] = args.mouse;
  // Uses the same columns as the button tests in click, so a text turns bold where a click would
  // count.
  const auto on = [&](float y0, float y1) { return mx >= 259 && mx < 379 && my >= y0 && my < y1; };
  if (w.page == 0) {
    draw_panel(list, fonts, texts, boxes, 180);
    centred(fonts, list, 319, 120, texts.get(1202), grey, false);
    centred(fonts, list, 319, 140, replace_first(std::string{texts.get(1203)}, "%s", args.hero_name), grey, false);
    centred(fonts, list, 319, 185, texts.get(1204), gold, on(180, 202));
    centred(fonts, list, 319, 215, texts.get(1205), gold, on(210, 232));
    draw_close_button(list, fonts, texts, textures, 394, 265, args.mouse);
    list.push_ui_view();
    return;
  }
  if (w.page == 1) {
    draw_panel(list, fonts, texts, boxes, 150);
    centred(fonts, list, 319, 120, texts.get(1228), grey, false);
    // The index doubles as the pet number, with row 0 at 150 and row 1 at 210. click ties the
    // horse to 150, so the two agree only if pet::horse is 0.
    for (std::uint8_t i = 0; i < 2; ++i) {
      const float r = 150.0f + 60.0f * i;
      const auto cost = pet_restore_cost(w, i, args.inventory, table);
      const Color colour = cost.found ? gold : red;
      centred(fonts, list, 319, r + 5, texts.get(i == 0 ? 1187 : 1214), colour, cost.found && on(r, r + 22));
      // The order of the cases matters: a missing pet has no meaningful cost, and a cost of 0 must
      // be caught before the money test, which it would pass as an ordinary price.
      if (!cost.found) {
        centred(fonts, list, 319, r + 30, texts.get(1229), colour, false);
      } else if (cost.cost == 0) {
        centred(fonts, list, 319, r + 30, texts.get(1230), colour, false);
      } else if (args.money < cost.cost) {
        centred(fonts, list, 319, r + 30,
                replace_first(std::string{texts.get(1231)}, "%s", items::tooltip::format_thousands(cost.cost)),
                draw::white, false, {1, 0, 0, 0.784f});
      } else {
        centred(fonts, list, 319, r + 30,
                replace_first(std::string{texts.get(1232)}, "%s", items::tooltip::format_thousands(cost.cost)),
                colour, false);
      }
    }
    draw_close_button(list, fonts, texts, textures, 394, 265, args.mouse);
    list.push_ui_view();
    return;
  }
  list.push_ui_view();
  draw::push_rect(list, frame.upper, interface_state, {260, 0, 190, 256}, {0, 0, 0.7421875f, 1}, draw::white);
  draw::push_rect(list, frame.lower, interface_state, {260, 256, 190, 177}, {0, 0, 0.7421875f, 0.69140625f},
                  draw::white);
  // args.box replaces the contents for drawing only; recipe, rate and price below still read
  // w.box.
  grid::trainer_box.draw(list, cells, mx, my, args.box ? *args.box : std::span<const SlotItem>{w.box}, table,
                         !args.carried, args.carried);
  for (const float y : {100.0f, 190.0f})
    draw::push_rect(list, textures.line, interface_state, {260, y, 190, 10}, {0, 0, 0.7421875f, 0.625f}, draw::white);
  draw::push_rect(list, textures.mix_button1, interface_state, {335, 300, 44, 32}, {0, 0, 0.6875f, 1}, draw::white);
  if (in_half_open(mx, my, 335, 300, 379, 332)) {
    if (args.left_held)
      draw::push_rect(list, textures.mix_button2, interface_state, {335, 300, 44, 32}, {0, 0, 0.6875f, 1},
                      draw::white);
    draw::draw_framed_text(fonts, list, 335, 287, texts.get(1212));
  }
  // The title lines sit as the chaos window's do.
  const std::array<std::uint64_t, 1> zero{0};
  draw::draw_text_centered_in(fonts, list, 295, 8, 120, texts.get(1205), light, {0.0784f, 0.0784f, 0.0784f, 1}, true);
  draw::draw_text_centered_in(fonts, list, 295, 20, 120, draw::fill_percent_args(texts.get(1623), zero), light,
                              {0.0784f, 0.0784f, 0.0784f, 1}, true);
  const auto kind = revive_kind(w.box);
  const std::string revive_word{texts.get(1212)};
  if (kind == 2) {
    centred(fonts, list, 355, 50, replace_first(std::string{texts.get(1213)}, "%s", revive_word),
            {1, 0.188f, 0.188f, 1}, true);
  } else {
    centred(fonts, list, 355, 50, fmt::format("{} {}", texts.get(kind == 0 ? 1187 : 1214), revive_word),
            {1, 0.8f, 0.098f, 1}, true);
  }
  {
    const std::array<std::uint64_t, 1> rate{revive_rate(w.box)};
    centred(fonts, list, 355, 65,
            draw::fill_percent_args(replace_first(std::string{texts.get(584)}, "%s", revive_word), rate), light, true);
  }
  // Kind 2 stands for no recipe, so revive_price is indexed only behind this test.
  if (kind != 2) {
    const auto price = items::tooltip::format_thousands(revive_price[kind]);
    // The inner call fills the first %s and the outer one the next, both with the same price.
    centred(fonts, list, 355, 80, replace_first(replace_first(std::string{texts.get(1622)}, "%s", price), "%s", price),
            light, true);
  }
  centred(fonts, list, 355, 215, replace_first(std::string{texts.get(586)}, "%s", revive_word), light, true);
  centred(fonts, list, 355, 230, replace_first(std::string{texts.get(587)}, "%s", revive_word), light, true);
  draw_close_button(list, fonts, texts, textures, 280, 395, args.mouse);
  list.push_ui_view();
}

void draw_box_items(const TrainerWindow& w, std::span<const SlotItem> items, item_models::ItemModelDrawer& drawer,
                    gfx::DrawList& list, const items::ItemTable& table) {
  // The box is part of page 2 alone, so on the other pages its items must not be drawn over the
  // panel.
  if (w.page == 2) grid::trainer_box.draw_items(drawer, list, items, table);
}

}  // namespace zarn_3d::ui::interface::trainer
