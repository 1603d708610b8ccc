#pragma once

// The one item the player drags between the item windows. Picking an item
// up only copies its record: the item stays in the server's list until the
// server confirms a move, so a refused or lost move loses nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include <zarn_3d/core/items.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::ui::interface::carry {

using zarn_client::ItemData;
using zarn_client::SlotItem;

// Where an item was picked up; also the kind of a grid's items.
namespace source {
inline constexpr std::uint8_t inventory = 0;  // equipment or bag
inline constexpr std::uint8_t warehouse = 1;
inline constexpr std::uint8_t chaos = 2;  // also the harmony box
inline constexpr std::uint8_t trainer = 3;
inline constexpr std::uint8_t trade = 4;  // the own trade box
inline constexpr std::uint8_t none = 255;
}  // namespace source

// The carried item as the drawing sees it: its bytes from the group on and
// whether the window under it refuses drops for now (a running mix).
struct CarriedView {
  std::uint8_t refused = 0;  // 1: no cell shows Fits
  ItemData item;
  friend bool operator==(const CarriedView&, const CarriedView&) = default;
};

// A move out of a window into the bag.
struct BagMove {
  std::uint8_t from = 0;  // the slot in the source's numbering
  std::uint8_t to = 0;    // the inventory slot, 12 to 75
  friend bool operator==(const BagMove&, const BagMove&) = default;
};

struct Carry {
  std::uint8_t source = source::none;
  SlotItem item;  // a copy; its slot is the one it was taken from, in the source's numbering

  bool carrying() const { return source != source::none; }
  void take(std::uint8_t from, const SlotItem& record) {
    source = from;
    item = record;
  }
  void clear() { source = source::none; }
  // None while nothing is carried.
  std::optional<CarriedView> view(std::uint8_t refused = 0) const;

  // Drops an item carried from a window on the bag of the inventory at
  // inventory_x, centred on the point (interface units): when it fits there
  // the carry empties and the move comes back; otherwise nothing changes.
  std::optional<BagMove> put_in_bag(float inventory_x, float px, float py, std::span<const SlotItem> inventory,
                                    const items::ItemTable& table);
};

namespace grid_click {
struct PutFromInventory {
  std::uint8_t from = 0;  // inventory slot
  std::uint8_t to = 0;    // grid slot
  friend bool operator==(const PutFromInventory&, const PutFromInventory&) = default;
};
struct Shift {
  std::uint8_t from = 0, to = 0;  // grid slots
  friend bool operator==(const Shift&, const Shift&) = default;
};
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};
}  // namespace grid_click
// A click on a grid; the index is the kind (2 for nothing to send).
using GridClick = std::variant<grid_click::PutFromInventory, grid_click::Shift, grid_click::Nothing>;
std::string debug_form(const GridClick& click);

}  // namespace zarn_3d::ui::interface::carry
