/*
 * Draws the warehouse window, works out the fee it shows and turns clicks inside it into item
 * moves. Drawing reads the dialog state and a record of mouse, level and carried item without
 * changing either. Clicks go through the same warehouse grid that draws the cells, so picture and
 * click area come from one object. The lock state feeds three things that must agree: the title,
 * the third button's pictures and the fee.
 */
#include <zarn_3d/app/ui/interface/windows/warehouse.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>

namespace zarn_3d::ui::interface::warehouse {
namespace {

using inventory::money_colour;

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr draw::Color white{1, 1, 1, 1};
constexpr draw::Color title_colour{0.8627f, 0.8627f, 0.8627f, 1}, title_box{0.0784f, 0.0784f, 0.0784f, 1};
constexpr draw::Color label_colour{1, 0.8627f, 0.5882f, 1}, money_box{0.1569f, 0.1569f, 0.1569f, 1};

// The upper edge is excluded, so a button at 286 with width 24 ends before 310. A NaN position is
// in no range.
bool in(float v, float lo, float hi) { return v >= lo && v < hi; }

}  // namespace

std::uint32_t warehouse_fee(std::uint16_t level, std::uint8_t lock_state) {
  // The single-precision 0.04 widened, as the fee has always been figured.
  double f = static_cast<double>(level) * static_cast<double>(level) * 0.03999999910593033;
  if (lock_state == 1) f += static_cast<double>(level) * 2;
  const auto whole = f >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
                         ? std::numeric_limits<std::int32_t>::max()
                         : static_cast<std::int32_t>(std::trunc(f));
  if (whole < 1) return 1;
  const auto fee = static_cast<std::uint32_t>(whole);
  if (fee > 999) return fee / 100 * 100;
  if (fee >= 100) return fee / 10 * 10;
  return fee;
}

WarehouseWindow WarehouseWindow::load(texture::TextureContext ctx) {
  const auto load = [&ctx](std::string_view name) {
    return texture::load_texture_info(ctx, fmt::format("Interface\\{}.jpg", name));
  };
  // The values fill the window's members by position, so this order has to follow their
  // declaration.
  return {load("lock_01"), load("lock_02"),  load("lock_03"),   load("lock_04"),
          load("Money_01"), load("Money_02"), load("Item_Money")};
}

void WarehouseWindow::draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                           const msg_box::WindowFrame& frame, const grid::CellTextures& cells,
                           const items::ItemTable& table, const dialog::Warehouse& state,
                           std::span<const zarn_client::SlotItem> items, const WarehouseDraw& a) const {
  const auto [mx, my] = a.mouse;
  msg_box::draw_dialog_frame(frame, list, 260, 0, false);
  grid::warehouse_grid.draw(list, cells, mx, my, items, table, !a.carried, a.carried);
  const auto title = fmt::format("{} ({})", texts.get(234), texts.get(240 + std::size_t{state.lock_state}));
  draw::draw_text_centered_in(fonts, list, 295, 12, 120, title, title_colour, title_box, false);
  list.push_ui_view();
  draw::push_rect(list, money, interface_state, {310, 352.7f, 113, 18}, {0, 0, 0.8828125f, 0.5625f}, white);
  draw::draw_bold_text(fonts, list, 280, 355, texts.get(224), label_colour, money_box);
  draw::draw_bold_text(fonts, list, 320, 355, items::tooltip::format_thousands(state.money), money_colour(state.money),
                       money_box);
  draw::draw_bold_text(fonts, list, 310, 374, texts.get(266), {1, 0, 0, 1}, money_box);
  draw::draw_bold_text(fonts, list, 380, 374, items::tooltip::format_thousands(warehouse_fee(a.level, state.lock_state)),
                       label_colour, money_box);
  list.push_ui_view();
  struct Shown {
    const std::optional<texture::TextureInfo>* plain;
    const std::optional<texture::TextureInfo>* lit;
    float x;
    std::size_t tip;
  };
  const bool locked = state.lock_state == 1;
  // The third button changes both its pictures with the lock state but keeps tip 242 either way.
  const std::array<Shown, 3> buttons{{{&money_button, &money_button_lit, 286, 235},
                                      {&money_button, &money_button_lit, 336, 236},
                                      {locked ? &this->locked : &lock, locked ? &locked_lit : &lock_lit, 386, 242}}};
  for (const auto& b : buttons) {
    // The lit picture needs the pointer over the button and the left button held; hovering alone
    // keeps the plain one.
    const bool over = in(mx, b.x, b.x + 24) && in(my, 390, 414);
    draw::push_rect(list, over && a.left_down ? *b.lit : *b.plain, interface_state, {b.x, 390, 24, 24},
                    {0, 0, 0.75f, 0.75f}, white);
  }
  // Tips come in a second pass so that a neighbouring button drawn later cannot cover them.
  for (const auto& b : buttons) {
    if (in(mx, b.x, b.x + 24) && in(my, 390, 414)) draw::draw_framed_text(fonts, list, b.x, 377, texts.get(b.tip));
  }
  list.push_ui_view();
}

InterfaceAction WarehouseWindow::click(const dialog::Warehouse& state, carry::Carry& carry, float x, float y,
                                       const items::ItemTable& table) {
  // A click outside the window's area returns not_on_window, which differs from the no_action
  // given for a click inside that moves nothing.
  if (!(in(x, 260, 450) && in(y, 0, 433))) return not_on_window;
  const auto hit = grid::warehouse_grid.click(state.items, carry::source::warehouse, carry, x, y, table);
  // An item coming from the inventory becomes a store action, one moved within the warehouse a
  // shift_warehouse action. Other grid results send nothing.
  if (const auto* put = std::get_if<carry::grid_click::PutFromInventory>(&hit))
    return InterfaceAction::make(action::store, put->from, put->to);
  if (const auto* shift = std::get_if<carry::grid_click::Shift>(&hit))
    return InterfaceAction::make(action::shift_warehouse, shift->from, shift->to);
  return no_action;
}

}  // namespace zarn_3d::ui::interface::warehouse
