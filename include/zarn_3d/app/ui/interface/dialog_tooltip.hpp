#pragma once

// Which item the interface's tooltip is for at a point: the open shop's,
// warehouse's or trade's grids before the inventory's bag and equipment.

#include <array>
#include <optional>
#include <span>

#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

namespace zarn_3d::ui::interface {

struct TooltipTarget {
  grid::ItemHit hit;
  const SlotItem* item = nullptr;  // in the dialog's list or the bag given
  // A shop's items show what they cost; the rest no price.
  items::tooltip::TooltipPrice price = items::tooltip::TooltipPrice::None;
  bool from_dialog = false;
};

std::optional<TooltipTarget> tooltip_target(const Interface& ui, std::array<float, 2> m,
                                            std::span<const SlotItem> bag, const items::ItemTable& table);

}  // namespace zarn_3d::ui::interface
