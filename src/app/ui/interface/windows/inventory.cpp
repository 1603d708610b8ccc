/*
 * Works on a flat list of item records whose slot number alone says where an item lies: numbers
 * below first_bag_slot are outside the bag, later ones give the item's top-left bag cell, counted
 * row by row. The helpers turn such a slot into column and row, mark covered cells, and find what
 * is under a point or where an item fits. A click moves a record into the Carry, or turns the
 * carried one into a Move or Jewel for the caller; the list itself is never changed here. Flat
 * pictures and item models are drawn by two separate methods that refill the same bag_scratch.
 */
#include <algorithm>

#include <fmt/format.h>

#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/core/map/terrain/truncate.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>

namespace zarn_3d::ui::interface::inventory {
namespace {

using grid::CellSize;

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr draw::Color white{1, 1, 1, 1};

// The bag's area on the screen.
constexpr float bag_left = 15, bag_top = 200, bag_right = 175, bag_bottom = 360;

bool in_rect(float px, float py, float x, float y, float w, float h) {
  // The right and bottom edges are left out, so a point on the border of two touching rectangles
  // belongs to just one of them.
  return px >= x && px < x + w && py >= y && py < y + h;
}

// Returns a pointer into the caller's list, valid only as long as that storage is. With two
// records of the same slot the first wins; null means the slot is empty.
const SlotItem* first_with_slot(std::span<const SlotItem> inventory, std::uint8_t slot) {
  for (const SlotItem& r : inventory) {
    if (r.slot == slot) return &r;
  }
  return nullptr;
}

// Marks the cells of each bag record, clipped to the bag; `skip` leaves
// out the records of one inventory slot.
std::array<std::uint8_t, 64> bag_map(std::span<const SlotItem> inventory, const items::ItemTable& table,
                                     std::optional<std::uint8_t> skip) {
  // Starts with every cell at 0, meaning free. Overlapping records simply write 1 again.
  std::array<std::uint8_t, 64> map{};
  for (const SlotItem& r : inventory) {
    // This test must come before the subtraction below, which would wrap to a huge index for a
    // slot under first_bag_slot.
    if (r.slot < first_bag_slot || (skip && r.slot == *skip)) continue;
    const std::size_t b = r.slot - first_bag_slot;
    // A bag number splits into column by remainder and row by division: with 8 cells a side, 19 is
    // column 3, row 2.
    const std::size_t col0 = b % bag_side, row0 = b / bag_side;
    const CellSize size = grid::item_cell_size(table, r.item.group, r.item.index);
    // The upper limits keep the writes inside the array. An item reaching past the right or bottom
    // edge marks just its inner cells, and one whose first row is already past the bag marks
    // nothing.
    for (std::size_t row = row0; row < std::min<std::size_t>(row0 + size.height, bag_side); ++row) {
      for (std::size_t col = col0; col < std::min<std::size_t>(col0 + size.width, bag_side); ++col) {
        map[row * bag_side + col] = 1;
      }
    }
  }
  return map;
}

// Does no range check of its own: the caller must make sure that col0 + w and row0 + h stay within
// bag_side. find_free_slot does it through its start values, bag_fits through an explicit test.
bool area_free(const std::array<std::uint8_t, 64>& map, std::size_t col0, std::size_t row0, std::size_t w,
               std::size_t h) {
  for (std::size_t row = row0; row < row0 + h; ++row) {
    for (std::size_t col = col0; col < col0 + w; ++col) {
      if (map[row * bag_side + col]) return false;
    }
  }
  return true;
}

// The bag cell under the point as (col, row), when the point is in the bag
// area.
std::optional<std::array<std::uint8_t, 2>> bag_cell(float x, float px, float py) {
  if (!in_rect(px, py, x + bag_left, bag_top, bag_right - bag_left, bag_bottom - bag_top)) return std::nullopt;
  // Clamping to 0..255 before the cast keeps the value from wrapping in a byte, where 256 would
  // become cell 0.
  const auto clamp = [](float v) { return static_cast<std::uint8_t>(std::clamp(terrain::truncate_i32(v), 0, 255)); };
  return std::array{clamp((px - x - bag_left) / grid::cell_size), clamp((py - bag_top) / grid::cell_size)};
}

// The first bag record covering a bag cell.
const SlotItem* bag_record_at(std::span<const SlotItem> inventory, const items::ItemTable& table, std::uint8_t col,
                              std::uint8_t row) {
  // Callers may pass clamped cells far beyond the bag, so these are turned away before the records
  // are searched.
  if (col >= bag_side || row >= bag_side) return nullptr;
  for (const SlotItem& r : inventory) {
    if (r.slot < first_bag_slot) continue;
    const std::size_t b = r.slot - first_bag_slot;
    const std::size_t col0 = b % bag_side, row0 = b / bag_side;
    const CellSize size = grid::item_cell_size(table, r.item.group, r.item.index);
    // The whole rectangle counts, not just the cell stored in the slot. A 2 by 3 item at column 3,
    // row 2 is found from columns 3 to 4 and rows 2 to 4.
    if (col >= col0 && col < col0 + size.width && row >= row0 && row < row0 + size.height) return &r;
  }
  return nullptr;
}

}  // namespace

// Allocating form of bag_items_into, for callers that have no vector to reuse.
std::vector<SlotItem> bag_items(std::span<const SlotItem> inventory) {
  std::vector<SlotItem> out;
  bag_items_into(inventory, out);
  return out;
}

// Copies the bag records with their slots renumbered from 0, as the grid drawing takes them.
// Clearing keeps the vector's capacity, so a buffer refilled on each draw soon stops allocating.
// The output must not be the storage behind the input span, since it is cleared first.
void bag_items_into(std::span<const SlotItem> inventory, std::vector<SlotItem>& out) {
  out.clear();
  for (const SlotItem& r : inventory) {
    if (r.slot < first_bag_slot) continue;
    SlotItem b = r;
    b.slot = static_cast<std::uint8_t>(r.slot - first_bag_slot);
    out.push_back(b);
  }
}

std::array<std::uint8_t, 64> bag_occupancy(std::span<const SlotItem> inventory, const items::ItemTable& table) {
  return bag_map(inventory, table, std::nullopt);
}

// Searches from the bottom row upwards and from right to left within a row, and returns the
// inventory slot of the first area that is free. With 8 cells a side and a 2 by 2 item, the first
// area tried starts at column 6, row 6, and the last at column 0, row 0. Empty when the item fits
// nowhere.
std::optional<std::uint8_t> find_free_slot(std::span<const SlotItem> inventory, const items::ItemTable& table,
                                           std::uint8_t w, std::uint8_t h) {
  // A size of 0 would search from past the bag's last row.
  if (w < 1 || h < 1 || w > bag_side || h > bag_side) return std::nullopt;
  const auto map = bag_occupancy(inventory, table);
  // The index is unsigned, so the test compares first and decrements afterwards; a plain countdown
  // with row >= 0 would never end. Starting one above bag_side - h makes that the first row tried,
  // which keeps area_free in range.
  for (std::size_t row = bag_side - h + 1; row-- > 0;) {
    for (std::size_t col = bag_side - w + 1; col-- > 0;) {
      if (area_free(map, col, row, w, h)) return static_cast<std::uint8_t>(first_bag_slot + row * bag_side + col);
    }
  }
  return std::nullopt;
}

// Picks among the matching bag records the one furthest to the right, and within that column the
// lowest. The level is compared only when match_level is set; otherwise the level argument is
// ignored.
std::optional<std::uint8_t> find_slot_item(std::span<const SlotItem> inventory, std::uint8_t group,
                                           std::uint8_t index, bool match_level, std::uint8_t level) {
  std::optional<std::uint8_t> best;
  const auto key = [](std::uint8_t slot) {
    const std::uint8_t b = slot - first_bag_slot;
    // Column comes first in the pair, so it outweighs the row: with 8 cells a side, bag number 7
    // gives (7, 0) and beats 62, which gives (6, 7). Comparing the slots directly would choose 62.
    return std::pair(b % bag_side, b / bag_side);
  };
  for (const SlotItem& r : inventory) {
    if (r.slot < first_bag_slot || r.slot > last_bag_slot) continue;
    if (r.item.group != group || r.item.index != index || (match_level && r.item.level != level)) continue;
    if (!best || key(r.slot) > key(*best)) best = r.slot;
  }
  return best;
}

// Equipment rectangles are stored relative to the window, so inventory_x is added to their x but
// nothing to their y. The first rectangle holding the point wins.
std::optional<std::uint8_t> equipment_slot_at(float inventory_x, float px, float py) {
  for (const EquipmentSlot& s : equipment_slots) {
    if (in_rect(px, py, inventory_x + s.x, s.y, s.w, s.h)) return s.slot;
  }
  return std::nullopt;
}

// Checks the place first and the hero's needs second. It does not look at whether the slot is
// already taken; click tests that itself.
bool can_equip(const items::ItemTable& table, const ItemData& item, std::uint8_t slot, const HeroNeeds& hero) {
  const auto row = table.row(item.group, item.index);
  // An item without a table row has no known place to be worn, so it is refused everywhere.
  if (!row) return false;
  const std::uint8_t worn = (*row)[items::stats_row::slot];
  const bool one_handed = (*row)[items::row::flag] == 0;
  const bool second_hand = slot == 1 && worn == 0 && one_handed && (hero.hero_class == 1 || hero.hero_class == 3);
  // Apart from an exact match, two exceptions pass: slot 11 takes items whose table slot is 10,
  // and slot 1 takes items of slot 0 if their flag column is 0 and the hero class is 1 or 3.
  if (worn != slot && !(slot == 11 && worn == 10) && !second_hand) return false;
  return items::meets_needs(items::item_stats(table, item.group, item.index, items::OptionBits::of(item), hero.level),
                            hero);
}

// Tells whether the carried item can lie with its top-left cell at the target slot.
bool bag_fits(std::span<const SlotItem> inventory, const items::ItemTable& table, const Carry& carry,
              std::uint8_t target) {
  if (target < first_bag_slot) return false;
  const std::size_t b = target - first_bag_slot;
  const std::size_t col = b % bag_side, row = b / bag_side;
  const CellSize size = grid::item_cell_size(table, carry.item.item.group, carry.item.item.index);
  // Needed before area_free: an item too wide for its column would otherwise be tested against the
  // start of the next row, and one too tall would read past the map.
  if (col + size.width > bag_side || row + size.height > bag_side) return false;
  // The carried record is still in the inventory list, so its own cells are left out. That lets an
  // item move by one cell and overlap the place it came from.
  return area_free(bag_map(inventory, table, carry.item.slot), col, row, size.width, size.height);
}

std::string debug_form(const InventoryClick& click) {
  namespace d = zarn_client::debug;
  // Each alternative is resolved at compile time; whatever is neither Move nor Jewel ends in the
  // last branch.
  return std::visit(
      [](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, inventory_click::Move>) {
          return d::Struct("Move").field("from", c.from).field("to", c.to).finish();
        } else if constexpr (std::is_same_v<T, inventory_click::Jewel>) {
          return d::Struct("Jewel").field("jewel", c.jewel).field("target", c.target).finish();
        } else {
          return "Nothing";
        }
      },
      click);
}

// Empty when the pointer is on no equipment slot. Otherwise names the slot and whether the carried
// item may be worn there, which draw turns into the slot's tint.
std::optional<SlotHighlight> equipment_highlight(const items::ItemTable& table, float inventory_x, float px,
                                                 float py, const ItemData& carried, const HeroNeeds& hero) {
  const auto slot = equipment_slot_at(inventory_x, px, py);
  if (!slot) return std::nullopt;
  return SlotHighlight{*slot, can_equip(table, carried, *slot, hero) ? CellState::Fits : CellState::Blocked};
}

// Each limit belongs to the higher step: 99,999 still gets the first colour, 100,000 is green,
// 1,000,000 orange and 10,000,000 red.
draw::Color money_colour(std::uint64_t amount) {
  if (amount < 100'000) return {1.0f, 0.8627f, 0.5882f, 1};
  if (amount < 1'000'000) return {0.0f, 0.7882f, 0.0941f, 1};
  if (amount < 10'000'000) return {1.0f, 0.5882f, 0.0f, 1};
  return {1.0f, 0.0f, 0.0f, 1};
}

InventoryWindow InventoryWindow::load(texture::TextureContext ctx) {
  const auto load = [&ctx](std::string_view name) {
    return texture::load_texture_info(ctx, fmt::format("Interface\\{}.jpg", name));
  };
  InventoryWindow w;
  // The position in slot_texture_names is the number that EquipmentSlot::texture refers to in
  // draw, so the two tables must keep the same order.
  for (std::size_t k = 0; k < slot_texture_names.size(); ++k) w.textures.slots[k] = load(slot_texture_names[k]);
  w.textures.cells = {load("Item_box"), load("InventoryBox2")};
  w.textures.money = load("Item_Money");
  w.textures.close = load("exit_01");
  w.textures.repair_off = load("repair_01");
  w.textures.repair_on = load("repair_02");
  w.textures.personal_shop = load("btn_pshop");
  return w;
}

// Finds the item under the pointer and a point to anchor to it. An empty equipment slot is passed
// over, so a hit always stands for a real record.
std::optional<ItemHit> InventoryWindow::item_at(float x, float px, float py, std::span<const SlotItem> inventory,
                                                const items::ItemTable& table) {
  for (const EquipmentSlot& s : equipment_slots) {
    if (!in_rect(px, py, x + s.x, s.y, s.w, s.h) || !first_with_slot(inventory, s.slot)) continue;
    // Anchored at the middle of the slot's top edge; the height is given in cells, with a fraction
    // cut off.
    return ItemHit{x + s.x + s.w / 2, s.y, s.slot, static_cast<std::uint8_t>(s.h / grid::cell_size)};
  }
  // Points left of or above the bag must leave here, because the clamp below would turn their
  // negative cells into 0 and report the item in the first column or row. Points beyond the other
  // two edges are left to bag_record_at.
  if (px < x + bag_left || py < bag_top) return std::nullopt;
  const auto clamp = [](float v) { return static_cast<std::uint8_t>(std::clamp(terrain::truncate_i32(v), 0, 255)); };
  const std::uint8_t col = clamp((px - x - bag_left) / grid::cell_size), row = clamp((py - bag_top) / grid::cell_size);
  const SlotItem* r = bag_record_at(inventory, table, col, row);
  if (!r) return std::nullopt;
  const std::size_t b = r->slot - first_bag_slot;
  const CellSize size = grid::item_cell_size(table, r->item.group, r->item.index);
  return ItemHit{
      .anchor_x = x + bag_left + static_cast<float>(b % bag_side) * grid::cell_size + static_cast<float>(size.width) * 10,
      .anchor_y = bag_top + static_cast<float>(b / bag_side) * grid::cell_size,
      .slot = r->slot,
      .height = size.height,
  };
}

// Two-step handling: with nothing carried, a click picks up the record under the pointer and
// reports Nothing; with an inventory item carried, it tries to put it down. A refused drop leaves
// the carry as it was, so the player can try another place. The carry is cleared before a Move or
// Jewel is returned.
InventoryClick InventoryWindow::click(Carry& carry, float x, float px, float py, std::span<const SlotItem> inventory,
                                      const items::ItemTable& table, const HeroNeeds& hero) {
  const auto on_slot = equipment_slot_at(x, px, py);
  const auto cell = bag_cell(x, px, py);
  if (!carry.carrying()) {
    if (on_slot) {
      if (const SlotItem* r = first_with_slot(inventory, *on_slot)) carry.take(carry::source::inventory, *r);
    } else if (cell) {
      if (const SlotItem* r = bag_record_at(inventory, table, (*cell)[0], (*cell)[1])) {
        carry.take(carry::source::inventory, *r);
      }
    }
    return inventory_click::Nothing{};
  }
  // Items from the other windows go to the bag through Carry::put_in_bag.
  if (carry.source != carry::source::inventory) return inventory_click::Nothing{};
  const std::uint8_t from = carry.item.slot;
  // This is a reference into the carry, so it has to be read before carry.clear(); the slot above
  // is a copy and stays valid afterwards.
  const ItemData& item = carry.item.item;
  if (on_slot) {
    const std::uint8_t t = *on_slot;
    // Putting the item back on its own slot ends the carrying without a move. It is tested before
    // the occupancy check, which would find the item's own record and refuse.
    if (t == from) {
      carry.clear();
      return inventory_click::Nothing{};
    }
    // An occupied slot is refused; worn items are not swapped.
    if (first_with_slot(inventory, t) || !can_equip(table, item, t, hero)) return inventory_click::Nothing{};
    carry.clear();
    return inventory_click::Move{from, t};
  }
  if (!cell) return inventory_click::Nothing{};
  if (grid::bag_jewel(item.group, item.index)) {
    const SlotItem* target = bag_record_at(inventory, table, (*cell)[0], (*cell)[1]);
    // A jewel dropped on another item is applied to it. Over an empty cell or its own place it
    // falls through and is moved like any other item.
    if (target && target->slot != from) {
      carry.clear();
      return inventory_click::Jewel{from, target->slot};
    }
  }
  const grid::ItemGrid bag = grid::bag_grid(x);
  const CellSize size = grid::item_cell_size(table, item.group, item.index);
  // The cell under the pointer served to find a jewel's target; the drop itself uses a top-left
  // cell worked out from the pointer and the item's size.
  const grid::Cell at = grid::drop_cell(px, py, bag.x, bag.y, size.width, size.height);
  if (!bag.contains(at, size)) return inventory_click::Nothing{};
  const auto t = static_cast<std::uint8_t>(first_bag_slot + bag.slot_of(at));
  if (!bag_fits(inventory, table, carry, t)) return inventory_click::Nothing{};
  carry.clear();
  // Checked after clearing, so dropping the item where it came from ends the carrying but sends no
  // move.
  if (t == from) return inventory_click::Nothing{};
  return inventory_click::Move{from, t};
}

void InventoryWindow::draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                           const SideFrame& frame, const items::ItemTable& table, const InventoryDraw& a) const {
  const float x = a.x;
  const auto [mx, my] = a.mouse;
  list.push_ui_view();
  // The texture limits are the used part of a 256-wide picture: 0.7421875 is 190/256, and
  // 0.69140625 below is 177/256 for the lower part's height.
  draw::push_rect(list, frame.top, interface_state, {x, 0, window_width, 256}, {0, 0, 0.7421875f, 1}, white);
  draw::push_rect(list, frame.bottom, interface_state, {x, 256, window_width, 177}, {0, 0, 0.7421875f, 0.69140625f},
                  white);

  for (const EquipmentSlot& s : equipment_slots) {
    if (s.slot == 2 && a.hero_class == 3) continue;
    draw::Color tint = white;
    if (a.highlight && a.highlight->slot == s.slot) tint = grid::cell_colour(a.highlight->state);
    draw::push_rect(list, textures.slots[s.texture], interface_state, {x + s.x, s.y, s.w, s.h}, {0, 0, s.u, s.v}, tint);
  }

  const grid::ItemGrid bag = grid::bag_grid(x);
  // Refills the member buffer that in_bag refers to, so nothing may refill it again until the grid
  // is drawn.
  bag_items_into(a.inventory, bag_scratch);
  const std::vector<SlotItem>& in_bag = bag_scratch;
  bag.draw(list, textures.cells, mx, my, in_bag, table, true, a.carried, grid_scratch);

  draw::draw_text_centered_in(fonts, list, x + 35, 12, 120, texts.get(inventory_text::title), white,
                              {0.078f, 0.078f, 0.078f, 1}, true);
  draw::push_rect(list, textures.money, interface_state, {x + 50, 367.7f, 113, 18}, {0, 0, 0.8828125f, 0.5625f}, white);
  constexpr draw::Color money_box{0.157f, 0.157f, 0.157f, 1};
  draw::draw_text(fonts, list, x + 20, 370, texts.get(inventory_text::money), money_colour(0), money_box);
  draw::draw_text(fonts, list, x + 60, 370, items::tooltip::format_thousands(a.money), money_colour(a.money), money_box);

  struct Shown {
    const std::optional<TextureInfo>* texture;
    float x;
    std::size_t label;
    float label_y;
  };
  std::array<Shown, 3> buttons{};
  std::size_t count = 0;
  // Buttons are packed into the front of the array while each keeps its fixed x, so a hidden
  // button leaves a gap on the screen. Entries from count on hold null textures and must not be
  // drawn.
  if (!a.trade_open) buttons[count++] = {&textures.close, x + 20, inventory_text::close, 382};
  if (a.hero_level >= 50) {
    buttons[count++] = {a.repair_mode ? &textures.repair_on : &textures.repair_off, x + 48, inventory_text::repair, 383};
  }
  if (a.hero_level >= 6) buttons[count++] = {&textures.personal_shop, x + 76, inventory_text::personal_shop, 383};
  for (std::size_t k = 0; k < count; ++k) {
    draw::push_rect(list, *buttons[k].texture, interface_state, {buttons[k].x, 395, 24, 24}, {0, 0, 0.75f, 0.75f}, white);
  }
  // Labels get a loop of their own so that they are drawn after all the button pictures.
  for (std::size_t k = 0; k < count; ++k) {
    if (in_rect(mx, my, buttons[k].x, 395, 24, 24)) {
      draw::draw_framed_text(fonts, list, buttons[k].x, buttons[k].label_y, texts.get(buttons[k].label));
    }
  }
}

// Draws the item models of worn and bag items. It overwrites bag_scratch just as draw does, so the
// two must not run at the same time on one window.
void InventoryWindow::draw_equipment(item_models::ItemModelDrawer& drawer, gfx::DrawList& list, float x,
                                     std::span<const SlotItem> inventory, const items::ItemTable& table) const {
  for (const EquipmentSlot& s : equipment_slots) {
    if (const SlotItem* r = first_with_slot(inventory, s.slot)) {
      item_models::draw_item_in_rect(drawer, list, {x + s.x, s.y, s.w, s.h}, r->item, false);
    }
  }
  bag_items_into(inventory, bag_scratch);
  grid::bag_grid(x).draw_items(drawer, list, bag_scratch, table);
}

}  // namespace zarn_3d::ui::interface::inventory
