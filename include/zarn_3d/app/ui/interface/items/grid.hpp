#pragma once

// Item grids: the windows that show items in 20-unit cells (warehouse,
// shop, chaos, trainer and harmony boxes, both trade boxes and the
// inventory's bag) on the 640 x 480 interface screen. A grid places the
// records of its list by slot number (row x cols + column); an item covers
// its size in cells from there, clipped at the grid's right and bottom
// edges. Every operation rebuilds its cell maps from the list: grids hold at
// most 120 cells and are asked once or twice a frame.
//
// Points are in interface units. Sizes come from the item table; an item
// whose row is missing counts as 1 x 1.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/items/carry.hpp>

namespace zarn_3d::ui::interface::item_models {
struct ItemModelDrawer;
}

namespace zarn_3d::ui::interface::grid {

using carry::CarriedView;
using carry::Carry;
using carry::GridClick;
using zarn_client::ItemData;
using zarn_client::SlotItem;

inline constexpr float cell_size = 20;

enum class CellState : std::uint8_t {
  Free = 0,     // nothing to show
  Fits = 2,     // the carried item fits here, or the item under the pointer
  Blocked = 3,  // the carried item does not fit here
  Merge = 4,    // a click here applies the carried jewel to the item under it
};
draw::Color cell_colour(CellState state);

struct CellSize {
  std::uint8_t width = 1, height = 1;
  friend bool operator==(const CellSize&, const CellSize&) = default;
};
// The row's width and height when both are set, else 1 x 1.
CellSize item_cell_size(const items::ItemTable& table, std::uint8_t group, std::uint8_t index);

// The jewels a click on the bag applies to the item under the pointer.
bool bag_jewel(std::uint8_t group, std::uint8_t index);

// The top-left cell an item of w x h cells goes to when held at the point
// over a grid whose cell (0, 0) is at the origin: the item's centre is taken
// at the point. Negative means outside; so does a cell from which the item
// runs past the grid (the caller's test).
struct Cell {
  std::int32_t col = 0, row = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};
Cell drop_cell(float px, float py, float origin_x, float origin_y, std::uint8_t w, std::uint8_t h);

// An item under the pointer: the horizontal centre and top edge it is
// anchored at for tooltips, its slot and its height in cells.
struct ItemHit {
  float anchor_x = 0, anchor_y = 0;
  std::uint8_t slot = 0;
  std::uint8_t height = 1;
  friend bool operator==(const ItemHit&, const ItemHit&) = default;
};

// One byte a cell, row by row: 1 where an item lies.
using Occupancy = std::vector<std::uint8_t>;
using CellStates = std::vector<CellState>;

// The two cell pictures every grid draws with (the inventory loads them).
struct CellTextures {
  std::optional<texture::TextureInfo> empty;   // "Interface\Item_box.jpg"
  std::optional<texture::TextureInfo> filled;  // "Interface\InventoryBox2.jpg"
};

struct ItemGrid {
  float x = 0, y = 0;  // top-left of cell (0, 0)
  std::uint8_t cols = 0, rows = 0;
  // The bag: a carried jewel is applied to the item under the pointer, so
  // the preview shows Merge there.
  bool takes_jewels = false;

  std::size_t cell_count() const { return std::size_t{cols} * rows; }
  // Whether an item of that size from that cell lies inside the grid.
  bool contains(Cell at, CellSize size) const {
    return at.col >= 0 && at.row >= 0 && std::int64_t{at.col} + size.width <= cols &&
           std::int64_t{at.row} + size.height <= rows;
  }
  // The slot of a cell inside the grid, as a byte.
  std::uint8_t slot_of(Cell at) const { return static_cast<std::uint8_t>(at.col + std::int64_t{at.row} * cols); }

  // The grid slots an item at `slot` covers, row by row, clipped to the
  // grid; none for a slot past the last row.
  static std::vector<std::size_t> item_cells(std::uint8_t cols, std::uint8_t rows, std::uint8_t slot,
                                             std::uint8_t group, std::uint8_t index, const items::ItemTable& table);
  Occupancy occupancy(std::span<const SlotItem> items, const items::ItemTable& table) const;
  // Whether w x h cells from the target slot lie inside and free; with
  // `exclude` the record at excluded_slot does not count (an item moved
  // within its own grid may overlap its old place).
  bool fits(std::uint8_t target, std::uint8_t w, std::uint8_t h, std::span<const SlotItem> items,
            const items::ItemTable& table, bool exclude, std::uint8_t excluded_slot) const;
  // The first record in list order covering the cell under the point.
  std::optional<ItemHit> item_at(float px, float py, std::span<const SlotItem> items,
                                 const items::ItemTable& table) const;
  // Where the carried item would go, and whether it fits there.
  CellStates drop_preview(float px, float py, const CarriedView& carried, std::span<const SlotItem> items,
                          const items::ItemTable& table) const;
  // The drop preview while an item is carried; else, with `hover`, the
  // cells of the item under the point lit as Fits.
  CellStates cell_states(float px, float py, std::span<const SlotItem> items, const items::ItemTable& table,
                         bool hover, const std::optional<CarriedView>& carried) const;
  // The same two into lists that keep their storage.
  void occupancy_into(std::span<const SlotItem> items, const items::ItemTable& table, Occupancy& out) const;
  void cell_states_into(float px, float py, std::span<const SlotItem> items, const items::ItemTable& table,
                        bool hover, const std::optional<CarriedView>& carried, CellStates& out) const;
  // What a window keeps for drawing its grid frame after frame.
  struct DrawScratch {
    Occupancy occupied;
    CellStates states;
  };
  // The cells (the items come after, in the item-model pass).
  void draw(gfx::DrawList& list, const CellTextures& textures, float px, float py, std::span<const SlotItem> items,
            const items::ItemTable& table, bool hover, const std::optional<CarriedView>& carried) const;
  void draw(gfx::DrawList& list, const CellTextures& textures, float px, float py, std::span<const SlotItem> items,
            const items::ItemTable& table, bool hover, const std::optional<CarriedView>& carried,
            DrawScratch& scratch) const;
  // Every record with cells in the grid, its model in its rectangle.
  void draw_items(item_models::ItemModelDrawer& drawer, gfx::DrawList& list, std::span<const SlotItem> items,
                  const items::ItemTable& table) const;
  // Picks up (copies) the item under the point when nothing is carried, or
  // puts the carried item down; `kind` is the source kind of this grid's
  // items. A refused put-down leaves the carry as it was.
  GridClick click(std::span<const SlotItem> items, std::uint8_t kind, Carry& carry, float px, float py,
                  const items::ItemTable& table) const;
};

inline constexpr ItemGrid warehouse_grid{275, 50, 8, 15};  // also the shop's
inline constexpr ItemGrid chaos_box{275, 110, 8, 4};
inline constexpr ItemGrid trainer_box{275, 110, 8, 4};
inline constexpr ItemGrid harmony_box{275, 112, 8, 4};
inline constexpr ItemGrid own_trade_box{275, 270, 8, 4};
inline constexpr ItemGrid partner_trade_box{275, 70, 8, 4};
// The inventory's bag; its slots are inventory slots less 12.
constexpr ItemGrid bag_grid(float inventory_x) { return ItemGrid{inventory_x + 15, 200, 8, 8, true}; }

// Each cell in its state's colour, with the filled picture where an item
// lies and the empty one elsewhere.
void draw_cells(gfx::DrawList& list, const ItemGrid& grid, const CellTextures& textures, const Occupancy& occupied,
                const CellStates& states);

}  // namespace zarn_3d::ui::interface::grid
