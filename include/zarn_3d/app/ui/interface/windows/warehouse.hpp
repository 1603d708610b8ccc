#pragma once

// The warehouse dialog: the stored items in the shared 8 x 15 grid, the
// stored money and the fee, two money buttons and the lock button. The
// buttons are drawn and light while pressed but have no action: a click on
// them is taken by the window and goes no further.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/action.hpp>
#include <zarn_3d/app/ui/interface/items/carry.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>

namespace zarn_3d::ui::interface {

namespace dialog {
struct Warehouse {
  std::vector<zarn_client::SlotItem> items;
  std::uint32_t money = 0;
  std::uint16_t npc = 0;
  std::uint8_t lock_state = 0;  // 1 locked; the lock button has no action, so it stays 0
};
}  // namespace dialog

namespace warehouse {

// The fee shown for a hero of that level.
std::uint32_t warehouse_fee(std::uint16_t level, std::uint8_t lock_state = 0);

struct WarehouseDraw {
  std::array<float, 2> mouse{};
  bool left_down = false;
  std::optional<carry::CarriedView> carried;
  std::uint16_t level = 1;
};

struct WarehouseWindow {
  std::optional<texture::TextureInfo> lock, lock_lit, locked, locked_lit, money_button, money_button_lit, money;

  static WarehouseWindow load(texture::TextureContext ctx);
  // `items` is the list to draw: the stored items less the one carried.
  void draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
            const msg_box::WindowFrame& frame, const grid::CellTextures& cells, const items::ItemTable& table,
            const dialog::Warehouse& state, std::span<const zarn_client::SlotItem> items,
            const WarehouseDraw& args) const;
  static InterfaceAction click(const dialog::Warehouse& state, carry::Carry& carry, float x, float y,
                               const items::ItemTable& table);
};

}  // namespace warehouse
}  // namespace zarn_3d::ui::interface
