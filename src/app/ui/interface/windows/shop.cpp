/*
 * Runs the shop dialog on state owned by the caller: dialog::Shop, the repair flag and the carry
 * are passed by reference, and the window itself holds just textures. A click is tried in a fixed
 * order, first an open sale question, then the buttons, then buying with empty hands or selling
 * the carried item, and comes back as an InterfaceAction. The sale question spans two clicks,
 * linked by confirm_sell and the item still in the carry.
 */
#include <zarn_3d/app/ui/interface/windows/shop.hpp>

#include <algorithm>

#include <fmt/format.h>

#include <zarn_3d/core/items/tooltip.hpp>

namespace zarn_3d::ui::interface::shop {
namespace {

using inventory::money_colour;

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr draw::Color white{1, 1, 1, 1};
constexpr draw::Color title_colour{0.8627f, 0.8627f, 0.8627f, 1}, title_box{0.0784f, 0.0784f, 0.0784f, 1};
constexpr draw::Color label_colour{1, 0.8627f, 0.5882f, 1}, money_box{0.1569f, 0.1569f, 0.1569f, 1};
constexpr draw::Color repair_tint{0.5f, 0.7f, 1, 1};
constexpr float row_top = 365, row_bottom = 389;

bool in(float v, float lo, float hi) { return v >= lo && v < hi; }
// Unlike in, this includes the upper bound; the sale question's buttons are tested with it.
bool between(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Folds group and index into one number for comparing: (13, 3) becomes 13 * 512 + 3 = 6659.
// Different pairs stay different as long as the index is below 512.
constexpr std::uint32_t code(std::uint32_t group, std::uint32_t index) { return group * 512 + index; }

// Decides by shop.mode, while repair_button decides by the repair flag. Both leave the pair at
// mode 0 with flag 0 or mode 2 with flag 1, and pressing this one in mode 0 switches to repairing.
void buy_button(dialog::Shop& shop, std::uint8_t& repair_mode) {
  if (shop.mode != 0) {
    shop.mode = 0;
    repair_mode = 0;
  } else {
    shop.mode = 2;
    repair_mode = 1;
  }
}

void repair_button(dialog::Shop& shop, std::uint8_t& repair_mode) {
  repair_mode = repair_mode ? 0 : 1;
  shop.mode = repair_mode ? 2 : 0;
}

}  // namespace

// True as soon as one rule matches: a listed code, a code range, or a property read from the
// item's wire bytes. It reads up to wire[4].
bool sale_needs_confirm(const zarn_client::ItemData& item) {
  const std::uint32_t c = code(item.group, item.index);
  static constexpr std::array<std::uint32_t, 14> valuable{
      code(13, 3), code(13, 4),  code(13, 5),  code(13, 30), code(12, 15), code(12, 30), code(12, 31),
      code(14, 13), code(14, 14), code(14, 16), code(14, 22), code(14, 31), code(12, 36), code(12, 37)};
  static constexpr std::array<std::uint32_t, 15> listed{
      code(0, 19),  code(2, 13),  code(4, 18),  code(5, 10),  code(13, 14), code(13, 15), code(13, 19), code(13, 31),
      code(13, 34), code(13, 35), code(13, 36), code(13, 37), code(13, 52), code(13, 53), code(14, 41)};
  if (std::ranges::find(valuable, c) != valuable.end() || std::ranges::find(listed, c) != listed.end()) return true;
  if (c >= code(12, 36) && c <= code(12, 40)) return true;
  if (item.group == 12 && item.index <= 6) return true;
  if (c >= code(14, 41) && c <= code(14, 44)) return true;
  // The lowest two bits count only as 1 or 2; a value of 3 does not ask for confirmation by this
  // rule.
  const auto set = item.wire[4] & 3;
  if (set == 1 || set == 2) return true;
  // The level sits in bits 3 to 6 of the byte, so 0x38 gives 7, the lowest level that needs
  // confirming in groups below 12.
  const auto level = (item.wire[1] >> 3) & 15;
  if (item.group < 12 && level >= 7) return true;
  return (item.wire[3] & 0x3F) != 0;
}

ShopWindow ShopWindow::load(texture::TextureContext ctx) {
  const auto load = [&ctx](std::string_view name) {
    return texture::load_texture_info(ctx, fmt::format("Interface\\{}.jpg", name));
  };
  // The list is matched by position, so its order must follow the order in which ShopWindow takes
  // its textures.
  return {load("buy_01"),    load("buy_02"),    load("sell_01"),   load("sell_02"),
          load("repair_01"), load("repair_02"), load("Item_Money")};
}

void ShopWindow::draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                      const msg_box::WindowFrame& frame, const grid::CellTextures& cells,
                      const items::ItemTable& table, const dialog::Shop& shop, const ShopDraw& a) const {
  const auto [mx, my] = a.mouse;
  msg_box::draw_dialog_frame(frame, list, 260, 0, false);
  grid::warehouse_grid.draw(list, cells, mx, my, shop.items, table, !a.carried, a.carried);
  draw::draw_text_centered_in(fonts, list, 295, 8, 120, texts.get(230), title_colour, title_box, false);
  // A negative rate is raised to 0 before the conversion, which would otherwise make it an
  // enormous unsigned number.
  const std::uint64_t rate = static_cast<std::uint64_t>(std::max(shop.rate, 0));
  draw::draw_text_centered_in(fonts, list, 295, 20, 120, draw::fill_percent_args(texts.get(1623), {&rate, 1}),
                              title_colour, title_box, false);
  list.push_ui_view();

  struct Shown {
    const std::optional<texture::TextureInfo>* picture;
    float x;
    std::size_t tip;
    draw::Color tint = white;
  };
  std::vector<Shown> shown{{shop.mode == 0 ? &buy_lit : &buy, 285, 231}, {&sell, 315, 232}};
  if (shop.repair_allowed) {
    shown.push_back({a.repair_mode ? &repair_lit : &repair, 345, 233});
    // Shares the picture of the repair switch and is told apart by its tint. Its x also identifies
    // it in the pressed test below and in click, so all three places must change together.
    shown.push_back({&repair, 375, 237, repair_tint});
  }
  for (const auto& b : shown) {
    draw::push_rect(list, *b.picture, interface_state, {b.x, row_top, 24, 24}, {0, 0, 0.75f, 0.75f}, b.tint);
    const bool over = in(mx, b.x, b.x + 24) && in(my, row_top, row_bottom);
    if (b.x == 375 && over && a.left_pressed)
      draw::push_rect(list, repair_lit, interface_state, {b.x, row_top, 24, 24}, {0, 0, 0.75f, 0.75f}, repair_tint);
  }
  // A second pass, so that a tip is drawn after every button picture.
  for (const auto& b : shown) {
    if (in(mx, b.x, b.x + 24) && in(my, row_top, row_bottom))
      draw::draw_framed_text(fonts, list, b.x, 353, texts.get(b.tip));
  }
  if (!shop.repair_allowed) return;
  list.push_ui_view();
  draw::push_rect(list, money, interface_state, {315, 395, 113, 18}, {0, 0, 0.8828125f, 0.5625f}, white);
  draw::draw_text(fonts, list, 280, 398, texts.get(239), label_colour, money_box);
  draw::draw_text(fonts, list, 325, 398, items::tooltip::format_thousands(a.repair_cost), money_colour(a.repair_cost),
                  money_box);
}

// Returns no_action for a click that is used up here and not_on_window for one that it leaves
// alone.
InterfaceAction ShopWindow::click(dialog::Shop& shop, std::uint8_t& repair_mode, carry::Carry& carry, float x,
                                  float y, const items::ItemTable& table, std::optional<std::uint64_t>& message) {
  if (shop.confirm_sell) {
    // With nothing carried any more there is nothing to sell, so the question is dropped and the
    // click goes with it.
    if (!carry.carrying()) {
      shop.confirm_sell = false;
      return no_action;
    }
    // While the question is open, clicks beside its two buttons are swallowed and change nothing.
    if (!between(y, 190, 211)) return no_action;
    const bool yes = between(x, 234, 304);
    if (!yes && !between(x, 333, 403)) return no_action;
    // Copied first, since the carry is cleared for both answers and the action still needs the
    // slot.
    const auto from = carry.item.slot;
    shop.confirm_sell = false;
    carry.clear();
    return yes ? InterfaceAction::make(action::sell, from) : no_action;
  }
  // Tested before the sell area, which reaches down to y 370 and so overlaps the top of this row
  // starting at 365.
  if (shop.repair_allowed && in(y, row_top, row_bottom)) {
    if (in(x, 285, 309)) {
      buy_button(shop, repair_mode);
      return no_action;
    }
    if (in(x, 345, 369)) {
      repair_button(shop, repair_mode);
      return no_action;
    }
    if (in(x, 375, 399)) return InterfaceAction::make(action::repair, 0, 0, 0);
  }
  if (!carry.carrying()) {
    if (shop.buy_pending || repair_mode) return not_on_window;
    const auto hit = grid::warehouse_grid.item_at(x, y, shop.items, table);
    if (!hit) return not_on_window;
    // Holds back further purchases for as long as the flag stays set.
    shop.buy_pending = true;
    return InterfaceAction::make(action::buy, hit->slot);
  }
  // The sell area ends at the dialog's edge: the inventory starts at 450.
  if (!(in(x, 275, 450) && in(y, 50, 370))) return in(x, 260, 450) && in(y, 0, 433) ? no_action : not_on_window;
  if (!items::item_has_value(items::PricedItem::from(carry.item.item))) {
    // The item stays in the carry; only the message number is handed back.
    message = 668;
    return no_action;
  }
  if (sale_needs_confirm(carry.item.item)) {
    // The item is kept in the carry, because the answer in a later click takes the slot from
    // there.
    shop.confirm_sell = true;
    return no_action;
  }
  const auto from = carry.item.slot;
  carry.clear();
  return InterfaceAction::make(action::sell, from);
}

void ShopWindow::key(dialog::Shop& shop, std::uint8_t& repair_mode, bool b, bool r) {
  // If both keys are down, b wins and r is ignored.
  if (b)
    buy_button(shop, repair_mode);
  else if (r)
    repair_button(shop, repair_mode);
}

}  // namespace zarn_3d::ui::interface::shop
