#pragma once

// The shop dialog: the shop's items in the shared 8 x 15 grid, the buy,
// sell and repair buttons, the repair-all button with the total cost, and
// the rule of which items ask before they are sold. An item is sold by
// putting it down on the shop; one buy waits for its answer before the next
// is sent.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/action.hpp>
#include <zarn_3d/app/ui/interface/items/carry.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>

namespace zarn_3d::ui::interface {

using zarn_client::SlotItem;

namespace dialog {
struct Shop {
  std::vector<SlotItem> items;
  std::int32_t rate = 0;
  std::uint16_t npc = 0;
  bool repair_allowed = false, buy_pending = false, confirm_sell = false;
  std::uint8_t mode = 0;  // 0 buying, 2 repairing
};
}  // namespace dialog

namespace shop {

// Whether selling the item asks first: valuable codes, set items, high
// levels below group 12 and excellent items.
bool sale_needs_confirm(const zarn_client::ItemData& item);

struct ShopDraw {
  std::array<float, 2> mouse{};
  std::optional<carry::CarriedView> carried;
  bool repair_mode = false;
  std::uint32_t repair_cost = 0;
  bool left_pressed = false;
};

struct ShopWindow {
  std::optional<texture::TextureInfo> buy, buy_lit, sell, sell_lit, repair, repair_lit, money;

  static ShopWindow load(texture::TextureContext ctx);
  void draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
            const msg_box::WindowFrame& frame, const grid::CellTextures& cells, const items::ItemTable& table,
            const dialog::Shop& shop, const ShopDraw& args) const;
  // `repair_mode` is the interface's byte; the buttons flip it. A refused
  // sale names the text number of its message.
  static InterfaceAction click(dialog::Shop& shop, std::uint8_t& repair_mode, carry::Carry& carry, float x, float y,
                               const items::ItemTable& table, std::optional<std::uint64_t>& message);
  // The letter keys: B as the buy button, R as the repair one.
  static void key(dialog::Shop& shop, std::uint8_t& repair_mode, bool b, bool r);
};

}  // namespace shop
}  // namespace zarn_3d::ui::interface
