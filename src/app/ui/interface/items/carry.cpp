/*
 * Turns the item held on the pointer into what the drop preview needs, or into a move when it is
 * put down in the bag, and gives grid clicks a readable form. A refused drop leaves the item held,
 * and only one that fits clears the carry.
 */
#include <zarn_3d/app/ui/interface/items/carry.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>

namespace zarn_3d::ui::interface::carry {

std::optional<CarriedView> Carry::view(std::uint8_t refused) const {
  if (!carrying()) return std::nullopt;
  return CarriedView{refused, item.item};
}

std::optional<BagMove> Carry::put_in_bag(float inventory_x, float px, float py, std::span<const SlotItem> inventory,
                                         const items::ItemTable& table) {
  if (!carrying()) return std::nullopt;
  const grid::ItemGrid bag = grid::bag_grid(inventory_x);
  const grid::CellSize size = grid::item_cell_size(table, item.item.group, item.item.index);
  const grid::Cell at = grid::drop_cell(px, py, bag.x, bag.y, size.width, size.height);
  if (!bag.contains(at, size)) return std::nullopt;
  const std::uint8_t cell = bag.slot_of(at);
  // No slot is left out of this test, so each item that bag_items returns blocks its cells.
  if (!bag.fits(cell, size.width, size.height, inventory::bag_items(inventory), table, false, 0)) return std::nullopt;
  // The move is built before clear(), since it reads the held slot. Cells count from 0, so the
  // first bag slot is added.
  const BagMove move{item.slot, static_cast<std::uint8_t>(inventory::first_bag_slot + cell)};
  clear();
  return move;
}

std::string debug_form(const GridClick& click) {
  namespace d = zarn_client::debug;
  return std::visit(
      [](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, grid_click::PutFromInventory>) {
          return d::Struct("PutFromInventory").field("from", c.from).field("to", c.to).finish();
        } else if constexpr (std::is_same_v<T, grid_click::Shift>) {
          return d::Struct("Shift").field("from", c.from).field("to", c.to).finish();
        } else {
          return "Nothing";
        }
      },
      click);
}

}  // namespace zarn_3d::ui::interface::carry
