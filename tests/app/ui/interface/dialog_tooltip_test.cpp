// Which item a tooltip is for: the open shop's, warehouse's or trade's
// grids before the inventory, and the shop's items with their price.

#include <gtest/gtest.h>

#include <zarn_3d/app/ui/interface/dialog_tooltip.hpp>

#include "item_kit.hpp"

namespace zarn_3d::ui::interface {
namespace {

using item_kit::at;
using item_kit::item;
using items::tooltip::TooltipPrice;

enum class Open { None, Shop, Warehouse, Trade };

// Rows are filled by position. A row without a tooltip stops at slot and leaves the rest at the
// defaults, which are not checked then.
struct Case {
  const char* name;
  Open open;
  bool inventory_shown;
  std::array<float, 2> mouse;
  // none: no tooltip
  std::optional<std::uint8_t> slot;
  std::uint8_t group = 0;  // tells the partner's item from the own
  TooltipPrice price = TooltipPrice::None;
  bool from_dialog = false;
  std::array<float, 2> anchor{};
};

TEST(DialogTooltip, TheOpenDialogsGridsComeBeforeTheInventory) {
  const auto table = item_kit::item_table();
  // Every grid holds a one-cell item at slot 9 (second column, second row).
  const std::vector<SlotItem> grid_items{at(9, item(14, 0))};
  // Slot 12 instead of 9, so the slot alone tells whether the bag or a dialog's grid gave the
  // item.
  const std::vector<SlotItem> bag{at(12, item(14, 0))};
  // Slots count along rows of eight: 9 is 8 + 1, the second column of the second row, and 12 is 8
  // + 4, the fifth column of that row. The bag is passed in every row, so it is the inventory flag
  // that hides it in the last one.
  const Case cases[] = {
      {"a shop's item, with its price", Open::Shop, false, {300, 75}, 9, 14, TooltipPrice::Buy, true, {305, 70}},
      {"an empty shop cell", Open::Shop, false, {280, 55}, std::nullopt},
      {"the bag beside the shop, priced none", Open::Shop, true, {470, 205}, 12, 14, TooltipPrice::None, false,
       {475, 200}},
      {"a warehouse item", Open::Warehouse, true, {300, 75}, 9, 14, TooltipPrice::None, true, {305, 70}},
      {"the partner's offer", Open::Trade, false, {300, 95}, 9, 13, TooltipPrice::None, true, {305, 90}},
      {"the own offer", Open::Trade, false, {300, 295}, 9, 14, TooltipPrice::None, true, {305, 290}},
      {"between the two trade grids", Open::Trade, false, {300, 200}, std::nullopt},
      {"no dialog: the shop's place is empty", Open::None, false, {300, 75}, std::nullopt},
      {"the bag without a dialog", Open::None, true, {470, 205}, 12, 14, TooltipPrice::None, false, {475, 200}},
      {"the bag hidden", Open::None, false, {470, 205}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Interface ui;
    ui.flags.inventory = c.inventory_shown ? 1 : 0;
    switch (c.open) {
      case Open::None: break;
      case Open::Shop: ui.open_shop(grid_items, 7, 0); break;
      case Open::Warehouse: {
        dialog::Warehouse w;
        w.items = grid_items;
        ui.dialog = w;
        break;
      }
      case Open::Trade: {
        dialog::Trade t;
        t.own = grid_items;
        // The same slot as the own offer but group 13 instead of 14; without that the two trade
        // grids could be mixed up unnoticed.
        t.partner = {at(9, item(13, 8))};
        ui.dialog = t;
        break;
      }
    }
    // The interface is new for each row, so no dialog or flag is left from the row before.
    const auto target = tooltip_target(ui, c.mouse, bag, table);
    if (!c.slot) {
      EXPECT_FALSE(target);
      continue;
    }
    // ASSERT leaves the test when there is no target or no item, before the lines below would read
    // through them. The rows after it are then not run.
    ASSERT_TRUE(target);
    ASSERT_NE(target->item, nullptr);
    EXPECT_EQ(target->item->slot, *c.slot);
    EXPECT_EQ(target->item->item.group, c.group);
    EXPECT_EQ(target->price, c.price);
    EXPECT_EQ(target->from_dialog, c.from_dialog);
    EXPECT_EQ(target->hit.anchor_x, c.anchor[0]);
    EXPECT_EQ(target->hit.anchor_y, c.anchor[1]);
  }
}

}  // namespace
}  // namespace zarn_3d::ui::interface
