#pragma once

// The inventory window: the hero's twelve equipment slots, the 8 x 8 bag,
// the money and three buttons in a 190 x 433 column of the interface
// screen, at x 450, or 260 while the party or character window is open.
// Inventory slots 0 to 11 are the equipment, 12 + row x 8 + column the bag.
//
// The window keeps nothing but its pictures: each frame it reads the
// inventory list, the hero and the carried item it is handed. Points are in
// interface units.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/items/stats.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/items/carry.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>

namespace zarn_3d::ui::interface::item_models {
struct ItemModelDrawer;
}

namespace zarn_3d::ui::interface::inventory {

using carry::Carry;
using carry::CarriedView;
using grid::CellState;
using grid::ItemHit;
using items::HeroNeeds;
using texture::TextureInfo;
using zarn_client::ItemData;
using zarn_client::SlotItem;

inline constexpr float window_width = 190, window_height = 433;
inline constexpr float default_x = 450, beside_panel_x = 260;
inline constexpr std::uint8_t first_bag_slot = 12, last_bag_slot = 75;
inline constexpr std::uint8_t bag_side = 8;

// ---- the bag ----

// The bag records, each with its bag slot (inventory slot less 12).
std::vector<SlotItem> bag_items(std::span<const SlotItem> inventory);
// The same into `out`, which keeps its storage.
void bag_items_into(std::span<const SlotItem> inventory, std::vector<SlotItem>& out);
// 64 bytes, row by row: 1 where a bag item lies, clipped to the bag.
std::array<std::uint8_t, 64> bag_occupancy(std::span<const SlotItem> inventory, const items::ItemTable& table);
// Where a w x h item goes: the bottom-most, then right-most free place, as
// an inventory slot. None when nothing is free or the size is not 1 to 8.
std::optional<std::uint8_t> find_free_slot(std::span<const SlotItem> inventory, const items::ItemTable& table,
                                           std::uint8_t w, std::uint8_t h);
// Of the bag records of that item (and, with match_level, that level) the
// one furthest right, then furthest down: its inventory slot.
std::optional<std::uint8_t> find_slot_item(std::span<const SlotItem> inventory, std::uint8_t group,
                                           std::uint8_t index, bool match_level, std::uint8_t level);

// ---- equipment ----

// The slot backgrounds, in their load order.
inline constexpr std::array<std::string_view, 11> slot_texture_names{
    "Item_Cap",      "Item_Upper", "Item_Lower", "Item_Weapon01", "Item_Gloves", "Item_Boots",
    "Item_NeckLace", "Item_Ring",  "Item_Wing",  "Item_Fairy",    "Item_Weapon02",
};

struct EquipmentSlot {
  std::uint8_t slot = 0;
  std::uint8_t texture = 0;  // into slot_texture_names
  float x = 0, y = 0, w = 0, h = 0;  // x from the window's left edge
  float u = 0, v = 0;                // the background's texture rectangle (0, 0, u, v)
};
// In hit order: where two rectangles overlap the earlier slot wins.
inline constexpr std::array<EquipmentSlot, 12> equipment_slots{{
    {8, 9, 15, 46, 40, 40, 0.625f, 0.625f},
    {7, 8, 115, 46, 60, 40, 0.9375f, 0.625f},
    {2, 0, 75, 46, 40, 40, 0.625f, 0.625f},
    {3, 1, 75, 89, 40, 60, 0.625f, 0.9375f},
    {4, 2, 75, 152, 40, 40, 0.625f, 0.625f},
    {0, 3, 15, 89, 40, 60, 0.625f, 0.9375f},
    {1, 10, 134, 89, 40, 60, 0.625f, 0.9375f},
    {5, 4, 15, 152, 40, 40, 0.625f, 0.625f},
    {6, 5, 134, 152, 40, 40, 0.625f, 0.625f},
    {9, 6, 55, 89, 20, 20, 0.625f, 0.625f},
    {10, 7, 55, 152, 20, 20, 0.625f, 0.625f},
    {11, 7, 115, 152, 20, 20, 0.625f, 0.625f},
}};

// The equipment slot under the point, for the window at inventory_x.
std::optional<std::uint8_t> equipment_slot_at(float inventory_x, float px, float py);

// Whether the hero may wear the item in slot `slot`: its row names that
// slot (slot 11 takes rings of slot 10; a Dk's or Mg's left hand takes a
// one-handed right-hand weapon), its class may use it and the hero meets
// every need.
bool can_equip(const items::ItemTable& table, const ItemData& item, std::uint8_t slot, const HeroNeeds& hero);

// Whether the carried item fits the bag at inventory slot `target`, its own
// old place not counting.
bool bag_fits(std::span<const SlotItem> inventory, const items::ItemTable& table, const Carry& carry,
              std::uint8_t target);

namespace inventory_click {
struct Move {
  std::uint8_t from = 0, to = 0;  // inventory slots
  friend bool operator==(const Move&, const Move&) = default;
};
struct Jewel {
  std::uint8_t jewel = 0, target = 0;  // inventory slots
  friend bool operator==(const Jewel&, const Jewel&) = default;
};
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};
}  // namespace inventory_click
using InventoryClick = std::variant<inventory_click::Move, inventory_click::Jewel, inventory_click::Nothing>;
std::string debug_form(const InventoryClick& click);

// The slot lit while an item is carried over the equipment.
struct SlotHighlight {
  std::uint8_t slot = 0;
  CellState state = CellState::Fits;  // Fits or Blocked
  friend bool operator==(const SlotHighlight&, const SlotHighlight&) = default;
};
// Fits on the equipment slot under the point when the carried item may be
// worn there, else Blocked, whether or not the slot is taken.
std::optional<SlotHighlight> equipment_highlight(const items::ItemTable& table, float inventory_x, float px,
                                                 float py, const ItemData& carried, const HeroNeeds& hero);

// The side windows' frame (the interface owns it): a 256-unit top and the
// 177 units below it.
struct SideFrame {
  std::optional<TextureInfo> top, bottom;
};

struct InventoryTextures {
  std::array<std::optional<TextureInfo>, 11> slots{};  // slot_texture_names order
  grid::CellTextures cells;                            // shared by every item grid
  std::optional<TextureInfo> money, close, repair_off, repair_on, personal_shop;
};

// The window's text numbers.
namespace inventory_text {
inline constexpr std::size_t title = 223;
inline constexpr std::size_t money = 224;
inline constexpr std::size_t close = 225;
inline constexpr std::size_t repair = 233;
inline constexpr std::size_t personal_shop = 1125;
}  // namespace inventory_text

// The colour money is drawn in by its amount.
draw::Color money_colour(std::uint64_t amount);

struct InventoryDraw {
  float x = default_x;
  std::array<float, 2> mouse{-1, -1};  // interface units
  std::span<const SlotItem> inventory;  // without the record being carried
  std::uint32_t money = 0;
  std::uint16_t hero_level = 0;
  std::uint8_t hero_class = 0;
  bool trade_open = false;
  bool repair_mode = false;
  std::optional<CarriedView> carried;
  std::optional<SlotHighlight> highlight;
};

struct InventoryWindow {
  InventoryTextures textures;
  // The bag's records and cell maps of the last drawing, reused by the next.
  mutable std::vector<SlotItem> bag_scratch;
  mutable grid::ItemGrid::DrawScratch grid_scratch;

  // Every picture from "Interface\"; a missing one is left out and its part
  // of the window is not drawn.
  static InventoryWindow load(texture::TextureContext ctx);

  // The item under the point for tooltips: an equipment slot holding an
  // item, then the bag.
  static std::optional<ItemHit> item_at(float inventory_x, float px, float py, std::span<const SlotItem> inventory,
                                        const items::ItemTable& table);
  // Picks up, wears, moves or applies a jewel; a click that cannot be
  // carried out leaves the carry as it was.
  static InventoryClick click(Carry& carry, float inventory_x, float px, float py,
                              std::span<const SlotItem> inventory, const items::ItemTable& table,
                              const HeroNeeds& hero);

  // The frame, slot backgrounds, bag cells, title, money and buttons.
  void draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts, const SideFrame& frame,
            const items::ItemTable& table, const InventoryDraw& args) const;
  // The worn and bag items' models, in the item-model pass.
  void draw_equipment(item_models::ItemModelDrawer& drawer, gfx::DrawList& list, float inventory_x,
                      std::span<const SlotItem> inventory, const items::ItemTable& table) const;
};

}  // namespace zarn_3d::ui::interface::inventory
