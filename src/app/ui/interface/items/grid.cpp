// Grid geometry, occupancy, fit tests, the drop preview and the cells'
// drawing. Cell arithmetic is done in 64 bits: a drop cell far off the grid
// saturates at the ends of i32, and adding an item's size to it must not
// wrap.

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/map/terrain/truncate.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>

namespace zarn_3d::ui::interface::grid {
namespace {

using i64 = std::int64_t;

// Calls each(cell) for the cells of an item at `slot`, row by row, clipped.
template <class F>
void for_each_cell(std::uint8_t cols, std::uint8_t rows, std::uint8_t slot, CellSize size, F&& each) {
  // Tested before the division by cols. On 8 by 8 cells, a 2 by 2 item at slot 15 starts at column
  // 7, row 1; its second column is cut off, leaving cells 15 and 23. A slot below the last row
  // gives no cells.
  if (cols == 0) return;
  const std::size_t col0 = slot % cols, row0 = slot / cols;
  const std::size_t row_end = std::min<std::size_t>(row0 + size.height, rows);
  const std::size_t col_end = std::min<std::size_t>(col0 + size.width, cols);
  for (std::size_t r = row0; r < row_end; ++r) {
    for (std::size_t c = col0; c < col_end; ++c) each(r * cols + c);
  }
}

CellSize size_of(const items::ItemTable& table, const ItemData& item) {
  return item_cell_size(table, item.group, item.index);
}

// Walks the same clipped cells as the occupancy map, so an item is hit exactly where it is marked
// as filled.
bool covers(const ItemGrid& g, const SlotItem& r, const items::ItemTable& table, std::size_t cell) {
  bool hit = false;
  for_each_cell(g.cols, g.rows, r.slot, size_of(table, r.item), [&](std::size_t c) { hit = hit || c == cell; });
  return hit;
}

const SlotItem* first_with_slot(std::span<const SlotItem> items, std::uint8_t slot) {
  for (const SlotItem& r : items) {
    if (r.slot == slot) return &r;
  }
  return nullptr;
}

// The cell under the point, when the point is on the grid.
std::optional<std::size_t> cell_under(const ItemGrid& g, float px, float py) {
  // Written as a negated "inside" test so that a NaN coordinate, for which each comparison is
  // false, counts as off the grid. The right and bottom edges lie outside.
  if (!(px >= g.x && px < g.x + g.cols * cell_size && py >= g.y && py < g.y + g.rows * cell_size)) return std::nullopt;
  const auto clamp = [](float v) { return std::clamp(terrain::truncate_i32(v), 0, 255); };
  const std::int32_t col = clamp((px - g.x) / cell_size), row = clamp((py - g.y) / cell_size);
  return static_cast<std::uint8_t>(row * g.cols + col);
}

}  // namespace

draw::Color cell_colour(CellState state) {
  switch (state) {
    case CellState::Fits: return {0.6f, 0.7f, 1.0f, 1};
    case CellState::Blocked: return {1.0f, 0.2f, 0.1f, 1};
    case CellState::Merge: return {0.5f, 1.0f, 0.6f, 1};
    default: return {1, 1, 1, 1};
  }
}

CellSize item_cell_size(const items::ItemTable& table, std::uint8_t group, std::uint8_t index) {
  const auto row = table.row(group, index);
  // An unknown item, or one with a zero side in the table, falls back to the default size, so a
  // bad row cannot give an item without width or height.
  if (!row) return {};
  const std::uint8_t w = (*row)[items::row::width], h = (*row)[items::row::height];
  if (w == 0 || h == 0) return {};
  return {w, h};
}

bool bag_jewel(std::uint8_t group, std::uint8_t index) {
  return group == 14 && (index == 13 || index == 14 || index == 16);
}

// Centres the item on the pointer and rounds to the nearest cell, with 0.05 as one over a cell of
// 20 units. At origin 0 and width 2, px 50 gives 2.5 - 1 + 0.5 = 2 and px 69 gives 2.95, also
// column 2: the item covers 40 to 80, and the pointer is within half a cell of its middle, 60.
Cell drop_cell(float px, float py, float origin_x, float origin_y, std::uint8_t w, std::uint8_t h) {
  const float col = (std::floor(px) - origin_x) * 0.05f - static_cast<float>(w) * 0.5f + 0.5f;
  const float row = (std::floor(py) - origin_y) * 0.05f - static_cast<float>(h) * 0.5f + 0.5f;
  return {terrain::truncate_i32(col), terrain::truncate_i32(row)};
}

std::vector<std::size_t> ItemGrid::item_cells(std::uint8_t cols, std::uint8_t rows, std::uint8_t slot,
                                              std::uint8_t group, std::uint8_t index, const items::ItemTable& table) {
  std::vector<std::size_t> out;
  for_each_cell(cols, rows, slot, item_cell_size(table, group, index), [&](std::size_t c) { out.push_back(c); });
  return out;
}

Occupancy ItemGrid::occupancy(std::span<const SlotItem> items, const items::ItemTable& table) const {
  Occupancy map;
  occupancy_into(items, table, map);
  return map;
}

void ItemGrid::occupancy_into(std::span<const SlotItem> items, const items::ItemTable& table, Occupancy& map) const {
  // assign both sizes and clears the map, so one buffer can serve frame after frame. The cells are
  // clipped to the grid, so each index is inside it.
  map.assign(cell_count(), 0);
  for (const SlotItem& r : items) {
    for_each_cell(cols, rows, r.slot, size_of(table, r.item), [&](std::size_t c) { map[c] = 1; });
  }
}

// True when the whole w by h area is on the grid and free. `exclude` leaves out the record at one
// slot, so an item being shifted does not block itself.
bool ItemGrid::fits(std::uint8_t target, std::uint8_t w, std::uint8_t h, std::span<const SlotItem> items,
                    const items::ItemTable& table, bool exclude, std::uint8_t excluded_slot) const {
  if (cols == 0) return false;
  const std::size_t col0 = target % cols, row0 = target / cols;
  // Nothing is clipped here, unlike in the cell walk: with 8 columns, target 15 and width 2 give 7
  // + 2 = 9 and the place is refused rather than cut off.
  if (col0 + w > cols || row0 + h > rows) return false;
  Occupancy map(cell_count(), 0);
  for (const SlotItem& r : items) {
    if (exclude && r.slot == excluded_slot) continue;
    for_each_cell(cols, rows, r.slot, size_of(table, r.item), [&](std::size_t c) { map[c] = 1; });
  }
  for (std::size_t r = row0; r < row0 + h; ++r) {
    for (std::size_t c = col0; c < col0 + w; ++c) {
      if (map[r * cols + c]) return false;
    }
  }
  return true;
}

std::optional<ItemHit> ItemGrid::item_at(float px, float py, std::span<const SlotItem> items,
                                         const items::ItemTable& table) const {
  const auto cell = cell_under(*this, px, py);
  if (!cell) return std::nullopt;
  // If two records overlap on a cell, the first in the list is the one hit.
  for (const SlotItem& r : items) {
    if (!covers(*this, r, table, *cell)) continue;
    const CellSize size = size_of(table, r.item);
    return ItemHit{
        .anchor_x = x + static_cast<float>(r.slot % cols) * cell_size + static_cast<float>(size.width) * 10.0f,
        .anchor_y = y + static_cast<float>(r.slot / cols) * cell_size,
        .slot = r.slot,
        .height = size.height,
    };
  }
  return std::nullopt;
}

CellStates ItemGrid::drop_preview(float px, float py, const CarriedView& carried, std::span<const SlotItem> items,
                                  const items::ItemTable& table) const {
  CellStates states(cell_count(), CellState::Free);
  const CellSize size = size_of(table, carried.item);
  const Cell at = drop_cell(px, py, x, y, size.width, size.height);
  // Left of or above the grid nothing is coloured. A drop cell too far right or down needs no
  // test, as the loops at the end then have no cells to visit.
  if (at.col < 0 || at.row < 0 || cols == 0) return states;
  // contains() comes before slot_of(), whose narrow slot number only makes sense for a cell on the
  // grid. A refused item is blocked even over free cells.
  const bool fit = carried.refused == 0 && contains(at, size) &&
                   fits(slot_of(at), size.width, size.height, items, table, false, 0);
  CellState state = fit ? CellState::Fits : CellState::Blocked;
  // Only the bag applies a jewel, and only to an item under the pointer
  // itself, before it tries to place it: the preview promises nothing the
  // click would not do.
  if (takes_jewels && bag_jewel(carried.item.group, carried.item.index) && item_at(px, py, items, table)) {
    state = CellState::Merge;
  }
  // Clipped to the grid, so an item hanging over the right or bottom edge still shows its blocked
  // colour on the cells that exist.
  const i64 row_end = std::min<i64>(i64{at.row} + size.height, rows);
  const i64 col_end = std::min<i64>(i64{at.col} + size.width, cols);
  for (i64 r = at.row; r < row_end; ++r) {
    for (i64 c = at.col; c < col_end; ++c) states[static_cast<std::size_t>(r * cols + c)] = state;
  }
  return states;
}

CellStates ItemGrid::cell_states(float px, float py, std::span<const SlotItem> items, const items::ItemTable& table,
                                 bool hover, const std::optional<CarriedView>& carried) const {
  CellStates states;
  cell_states_into(px, py, items, table, hover, carried, states);
  return states;
}

void ItemGrid::cell_states_into(float px, float py, std::span<const SlotItem> items, const items::ItemTable& table,
                                bool hover, const std::optional<CarriedView>& carried, CellStates& states) const {
  // A carried item replaces the hover look entirely: the preview shows where it would go, and the
  // item under the pointer is not lit.
  if (carried) {
    states = drop_preview(px, py, *carried, items, table);
    return;
  }
  states.assign(cell_count(), CellState::Free);
  if (!hover) return;
  const auto hit = item_at(px, py, items, table);
  if (!hit) return;
  // Never null here, because item_at took the slot from this same list.
  const SlotItem* r = first_with_slot(items, hit->slot);
  for_each_cell(cols, rows, r->slot, size_of(table, r->item), [&](std::size_t c) { states[c] = CellState::Fits; });
}

void draw_cells(gfx::DrawList& list, const ItemGrid& grid, const CellTextures& textures, const Occupancy& occupied,
                const CellStates& states) {
  if (grid.cols == 0) return;
  // The maps' own sizes bound the loop too, so maps made for a smaller grid draw fewer cells
  // instead of being read past their end.
  for (std::size_t i = 0; i < grid.cell_count() && i < occupied.size() && i < states.size(); ++i) {
    const gfx::Rect rect{grid.x + static_cast<float>(i % grid.cols) * cell_size,
                         grid.y + static_cast<float>(i / grid.cols) * cell_size, cell_size, cell_size};
    const draw::Color colour = cell_colour(states[i]);
    if (occupied[i]) {
      draw::push_rect(list, textures.filled, gfx::state::alpha_test_blend, rect, {0, 0, 0.625f, 0.6666667f}, colour);
    } else {
      draw::push_rect(list, textures.empty, gfx::state::alpha_test_blend, rect, {0, 0, 1, 1}, colour);
    }
  }
}

void ItemGrid::draw(gfx::DrawList& list, const CellTextures& textures, float px, float py,
                    std::span<const SlotItem> items, const items::ItemTable& table, bool hover,
                    const std::optional<CarriedView>& carried) const {
  // For callers that keep no buffers; the overload with a scratch reuses its two maps and avoids
  // allocating them for each drawing.
  DrawScratch scratch;
  draw(list, textures, px, py, items, table, hover, carried, scratch);
}

void ItemGrid::draw(gfx::DrawList& list, const CellTextures& textures, float px, float py,
                    std::span<const SlotItem> items, const items::ItemTable& table, bool hover,
                    const std::optional<CarriedView>& carried, DrawScratch& scratch) const {
  occupancy_into(items, table, scratch.occupied);
  cell_states_into(px, py, items, table, hover, carried, scratch.states);
  draw_cells(list, *this, textures, scratch.occupied, scratch.states);
}

void ItemGrid::draw_items(item_models::ItemModelDrawer& drawer, gfx::DrawList& list, std::span<const SlotItem> items,
                          const items::ItemTable& table) const {
  if (cols == 0) return;
  for (const SlotItem& r : items) {
    // A record past the last row has no cells: it is not drawn either.
    if (r.slot / cols >= rows) continue;
    const CellSize size = size_of(table, r.item);
    // The rectangle has the item's full size and is not clipped, unlike its cells.
    const gfx::Rect rect{x + static_cast<float>(r.slot % cols) * cell_size,
                         y + static_cast<float>(r.slot / cols) * cell_size,
                         static_cast<float>(size.width) * cell_size, static_cast<float>(size.height) * cell_size};
    item_models::draw_item_in_rect(drawer, list, rect, r.item, false);
  }
}

// The first click picks up an item and a later one puts it down. A refused drop returns Nothing
// with the item still held, so the player can try another place.
GridClick ItemGrid::click(std::span<const SlotItem> items, std::uint8_t kind, Carry& carry, float px, float py,
                          const items::ItemTable& table) const {
  if (!carry.carrying()) {
    if (const auto hit = item_at(px, py, items, table)) carry.take(kind, *first_with_slot(items, hit->slot));
    return carry::grid_click::Nothing{};
  }
  const std::uint8_t s = carry.source, from = carry.item.slot;
  // Only items from the inventory may come in from elsewhere; one taken from another grid can be
  // put down only in a grid of the same kind.
  if (s != carry::source::inventory && s != kind) return carry::grid_click::Nothing{};
  const CellSize size = size_of(table, carry.item.item);
  const Cell at = drop_cell(px, py, x, y, size.width, size.height);
  if (!contains(at, size)) return carry::grid_click::Nothing{};
  const std::uint8_t target = slot_of(at);
  // Within its own grid the item's old cells count as free, so it can be shifted by less than its
  // size. From the inventory, `from` numbers a slot of another grid and must not exclude anything
  // here.
  if (!fits(target, size.width, size.height, items, table, s == kind, from)) return carry::grid_click::Nothing{};
  carry.clear();
  if (s == carry::source::inventory) return carry::grid_click::PutFromInventory{from, target};
  // Put back where it was: the carry is already cleared, but there is no move to report. The
  // inventory case is settled before this, as equal numbers there mean different places.
  if (target == from) return carry::grid_click::Nothing{};
  return carry::grid_click::Shift{from, target};
}

}  // namespace zarn_3d::ui::interface::grid
