/*
 * Puts items on grids of 20-unit cells and checks what the pointer then lights, picks up, moves or
 * draws. A slot turns into a column and row by the grid's eight columns, the item table gives the
 * size, and the two together give the covered cells. Preview, click and bag move share one drop
 * cell, chosen so that the carried item is centred on the pointer. Grid slots start at 0, while
 * inventory slots hold worn gear below 12 and the bag from 12 to 75, so the bag tests convert
 * between the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>

#include <kit/quads.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface {

namespace carry {
// Googletest finds PrintTo by argument-dependent lookup to print values of a failed comparison, so
// it stands in carry and not in the unnamed namespace below.
void PrintTo(const GridClick& c, std::ostream* os) { *os << debug_form(c); }
}  // namespace carry

namespace {

using namespace item_kit;
using carry::Carry;
using carry::CarriedView;
using carry::GridClick;
using grid::Cell;
using grid::CellState;
using grid::ItemGrid;
namespace click = carry::grid_click;

const items::ItemTable table = item_table();

// The centre of cell (col, row) of a grid.
std::array<float, 2> centre(const ItemGrid& g, int col, int row) {
  return {g.x + static_cast<float>(col) * 20 + 10, g.y + static_cast<float>(row) * 20 + 10};
}

// The states of the cells, as "col,row:state" for every cell not Free.
std::vector<std::string> lit(const ItemGrid& g, const grid::CellStates& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != CellState::Free) {
      // States run row by row: in an 8-column grid index 10 reads back as column 2, row 1. In the
      // expected strings 2 is Fits and 3 is Blocked.
      out.push_back(std::to_string(i % g.cols) + "," + std::to_string(i / g.cols) + ":" +
                    std::to_string(static_cast<int>(s[i])));
    }
  }
  return out;
}

TEST(ItemGrid, SizesCellsAndTheDropCell) {
  EXPECT_EQ(grid::item_cell_size(table, 0, 2), (grid::CellSize{2, 3}));
  // One missing dimension drops the whole size: width 2 without a height comes back as 1 x 1, not
  // 2 x 1.
  EXPECT_EQ(grid::item_cell_size(table, 5, 5), (grid::CellSize{1, 1})) << "a row with only a width";
  EXPECT_EQ(grid::item_cell_size(table, 9, 9), (grid::CellSize{1, 1})) << "a missing row";
  // A 2 x 3 item at slot 14 of an 8 x 4 box: clipped at the bottom edge.
  EXPECT_EQ(ItemGrid::item_cells(8, 4, 14, 0, 2, table), (std::vector<std::size_t>{14, 15, 22, 23, 30, 31}));
  // Slot 23 is cell (7, 2). The second column and third row fall outside, and column 8 does not
  // wrap into the next row, so 23 and 31 remain.
  EXPECT_EQ(ItemGrid::item_cells(8, 4, 23, 0, 2, table), (std::vector<std::size_t>{23, 31}));
  EXPECT_EQ(ItemGrid::item_cells(8, 4, 15, 0, 2, table), (std::vector<std::size_t>{15, 23, 31})) << "right edge";
  EXPECT_TRUE(ItemGrid::item_cells(8, 4, 32, 0, 1, table).empty()) << "past the last row";

  const ItemGrid box = grid::chaos_box;
  struct Case {
    const char* what;
    float px, py;
    std::uint8_t w, h;
    Cell want;
  };
  const auto [cx, cy] = centre(box, 3, 2);
  // Casting NaN or a float beyond the integer range is undefined in C++, so the last two cases pin
  // the results: 0 and the integer limits.
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The wanted cells agree with (offset - size x 10 + 10) / 20, cut towards zero. For the 2 x 3
  // item at offset (70, 50) that is 60 / 20 = 3 and 30 / 20 = 1.5, cut to 1. Left of the grid, -9
  // / 20 is cut to 0 and -25 / 20 to -1.
  const Case cases[] = {
      {"a 2 x 3 item at the centre of (3, 2)", cx, cy, 2, 3, {3, 1}},
      {"a 1 x 1 item", cx, cy, 1, 1, {3, 2}},
      {"half a cell left of the grid still column 0", box.x - 9, cy, 1, 1, {0, 2}},
      {"further left: negative", box.x - 25, cy, 1, 1, {-1, 2}},
      {"far off: saturated", 1e20f, -1e20f, 1, 1, {std::numeric_limits<std::int32_t>::max(),
                                                   std::numeric_limits<std::int32_t>::min()}},
      {"not a number", std::nanf(""), inf, 1, 1, {0, std::numeric_limits<std::int32_t>::max()}},
  };
  for (const auto& c : cases) EXPECT_EQ(grid::drop_cell(c.px, c.py, box.x, box.y, c.w, c.h), c.want) << c.what;
}

TEST(ItemGrid, TheDropPreview) {
  const ItemGrid box = grid::chaos_box;
  const std::vector<SlotItem> items{at(6, item(0, 1))};  // a sword over (6, 0) to (6, 2)
  const CarriedView big{0, item(0, 2)};
  const auto [cx, cy] = centre(box, 3, 2);
  EXPECT_EQ(lit(box, box.drop_preview(cx, cy, big, items, table)),
            (std::vector<std::string>{"3,1:2", "4,1:2", "3,2:2", "4,2:2", "3,3:2", "4,3:2"}));
  // The bottom row: three rows do not fit in the two left; the clipped cells show it.
  const auto [bx, by] = centre(box, 3, 3);
  // The drop row is (70 - 30 + 10) / 20, cut to 2, so the item would need row 4. One row too many
  // blocks the whole item, just as the two cells shared with the sword below block all six.
  EXPECT_EQ(lit(box, box.drop_preview(bx, by, big, items, table)),
            (std::vector<std::string>{"3,2:3", "4,2:3", "3,3:3", "4,3:3"}));
  // Over the sword.
  const auto [sx, sy] = centre(box, 6, 2);
  EXPECT_EQ(lit(box, box.drop_preview(sx, sy, big, items, table)),
            (std::vector<std::string>{"6,1:3", "7,1:3", "6,2:3", "7,2:3", "6,3:3", "7,3:3"}));
  // A window refusing drops shows no Fits; a point above the grid nothing.
  EXPECT_EQ(lit(box, box.drop_preview(cx, cy, CarriedView{1, item(0, 2)}, items, table)).front(), "3,1:3");
  // The drop row is (-30 - 30 + 10) / 20, cut to -2. The item would still reach row 0, yet no cell
  // is lit.
  EXPECT_TRUE(lit(box, box.drop_preview(cx, box.y - 30, big, items, table)).empty());
}

TEST(ItemGrid, MergeShowsOnlyWhereTheClickAppliesTheJewel) {
  const ItemGrid bag = grid::bag_grid(450);
  const std::vector<SlotItem> items{at(9, item(0, 1))};  // bag cell (1, 1)
  const auto [px, py] = centre(bag, 1, 2);
  struct Case {
    const char* what;
    ItemGrid grid;
    ItemData carried;
    CellState want;
  };
  ItemGrid warehouse_like = bag;
  warehouse_like.takes_jewels = false;
  // 14-14 and 14-16 have no row in the item table and count as 1 x 1. The pointer is on the middle
  // cell of the sword, so a grid that applies no jewel there has to answer Blocked.
  const Case cases[] = {
      {"14-13 over an item in the bag", bag, item(14, 13), CellState::Merge},
      {"14-14", bag, item(14, 14), CellState::Merge},
      {"14-16", bag, item(14, 16), CellState::Merge},
      {"a jewel the bag does not apply", bag, item(14, 22), CellState::Blocked},
      {"not a jewel", bag, item(14, 15), CellState::Blocked},
      {"another grid applies none", warehouse_like, item(14, 13), CellState::Blocked},
  };
  for (const auto& c : cases) {
    const auto s = c.grid.drop_preview(px, py, CarriedView{0, c.carried}, items, table);
    EXPECT_EQ(s[2 * 8 + 1], c.want) << c.what;
  }
  // Past the bag's right edge the drop cell is off the bag: nothing is lit.
  const auto off = bag.drop_preview(bag.x + 8 * 20 + 2, py, CarriedView{0, item(14, 13)}, items, table);
  EXPECT_EQ(lit(bag, off), (std::vector<std::string>{}));
  // 159.5 / 20 is cut to 7, the last column, where the free cell Fits; the point before gave 162 /
  // 20, column 8.
  const auto edge = bag.drop_preview(bag.x + 7 * 20 + 19.5f, py, CarriedView{0, item(14, 13)}, items, table);
  EXPECT_EQ(lit(bag, edge), (std::vector<std::string>{"7,2:2"}));
}

TEST(ItemGrid, HoverLightsTheFirstRecordOfTheSlotUnderThePointer) {
  const ItemGrid box = grid::warehouse_grid;
  // A stale list: two records share cell (0, 1).
  const std::vector<SlotItem> items{at(0, item(0, 1)), at(8, item(14, 0))};
  const auto [px, py] = centre(box, 0, 1);
  // Slot 8 is cell (0, 1), which the sword from slot 0 covers too. The first record in the list
  // wins, so list order decides the hit.
  const auto hit = box.item_at(px, py, items, table);
  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, (grid::ItemHit{275 + 10, 50, 0, 3}));
  EXPECT_EQ(lit(box, box.cell_states(px, py, items, table, true, std::nullopt)),
            (std::vector<std::string>{"0,0:2", "0,1:2", "0,2:2"}));
  EXPECT_TRUE(lit(box, box.cell_states(px, py, items, table, false, std::nullopt)).empty());
  // The right edge is exclusive: 160 from the left is already outside eight columns of 20.
  EXPECT_FALSE(box.item_at(box.x + 8 * 20, py, items, table)) << "right of the grid";
}

TEST(ItemGrid, ClicksPickUpAndPutDown) {
  const ItemGrid box = grid::warehouse_grid;
  const std::vector<SlotItem> items{at(0, item(0, 1)), at(3, item(0, 2))};
  // Undoes the drop-cell step by adding half the item, which leaves the point mid-cell. For a 2 x
  // 3 item at (4, 1) the x offset is 100, and (100 - 20 + 10) / 20 = 4.5 is cut to 4.
  const auto point = [&](int col, int row, std::uint8_t w, std::uint8_t h) {
    // The point whose drop cell is (col, row) for a w x h item.
    return std::array{box.x + static_cast<float>(col) * 20 + static_cast<float>(w) * 10,
                      box.y + static_cast<float>(row) * 20 + static_cast<float>(h) * 10};
  };
  struct Case {
    const char* what;
    Carry carry;
    std::array<float, 2> p;
    GridClick want;
    bool carry_kept;
  };
  const Carry nothing{};
  const Carry sword{carry::source::warehouse, at(0, item(0, 1))};
  const Carry big{carry::source::warehouse, at(3, item(0, 2))};
  const Carry from_bag{carry::source::inventory, at(20, item(0, 1))};
  const Carry from_chaos{carry::source::chaos, at(5, item(0, 1))};
  // Warehouse slots are row x 8 + column. The shift to slot 12 covers (4, 1) and (4, 2) of its old
  // place, which is allowed because the carried record does not block itself. Row 12 is the last
  // start for three cells in 15 rows and gives 12 x 8 + 7 = 103.
  const Case cases[] = {
      {"a pick-up sends nothing", nothing, centre(box, 0, 2), click::Nothing{}, false},
      {"put back on its own place", sword, point(0, 0, 1, 3), click::Nothing{}, false},
      {"a shift overlapping the old place", big, point(4, 1, 2, 3), click::Shift{3, 12}, false},
      {"onto another item", big, point(0, 0, 2, 3), click::Nothing{}, true},
      {"from the inventory", from_bag, point(7, 12, 1, 3), click::PutFromInventory{20, 103}, false},
      {"past the bottom", from_bag, point(7, 13, 1, 3), click::Nothing{}, true},
      {"from the chaos box into the warehouse", from_chaos, point(7, 5, 1, 3), click::Nothing{}, true},
  };
  for (const auto& c : cases) {
    // click changes the carry, so each case uses a copy and compares it with the original: a
    // refused drop leaves it whole, an accepted one empties it. The pick-up case starts empty and
    // is checked after the loop.
    Carry carry = c.carry;
    EXPECT_EQ(box.click(items, carry::source::warehouse, carry, c.p[0], c.p[1], table), c.want) << c.what;
    if (c.carry_kept) {
      EXPECT_EQ(carry.source, c.carry.source) << c.what;
      EXPECT_EQ(carry.item, c.carry.item) << c.what;
    } else if (c.carry.carrying()) {
      EXPECT_FALSE(carry.carrying()) << c.what;
    }
  }
  // Picking up only copies the first record under the pointer.
  Carry carry;
  box.click(items, carry::source::warehouse, carry, centre(box, 4, 2)[0], centre(box, 4, 2)[1], table);
  EXPECT_EQ(carry.source, carry::source::warehouse);
  EXPECT_EQ(carry.item, items[1]);
}

TEST(ItemGrid, PutInTheBag) {
  const std::vector<SlotItem> inventory{at(0, item(0, 1)), at(12, item(6, 0))};  // the shield on bag (0, 0)
  const ItemGrid bag = grid::bag_grid(260);
  Carry carry{carry::source::warehouse, at(40, item(0, 1))};
  // Over the shield: refused, nothing changes.
  EXPECT_EQ(carry.put_in_bag(260, bag.x + 10, bag.y + 30, inventory, table), std::nullopt);
  EXPECT_TRUE(carry.carrying());
  // Column (50 - 10 + 10) / 20 is cut to 2 and row (130 - 30 + 10) / 20 to 5, the last start for
  // three cells in eight rows. The move emptied the carry, so repeating the click sends nothing.
  EXPECT_EQ(carry.put_in_bag(260, bag.x + 50, bag.y + 130, inventory, table), (carry::BagMove{40, 12 + 2 + 5 * 8}));
  EXPECT_FALSE(carry.carrying());
  EXPECT_EQ(carry.put_in_bag(260, bag.x + 50, bag.y + 130, inventory, table), std::nullopt) << "nothing carried";
}

TEST(Bag, FindFreeSlotBottomMostThenRightMost) {
  using inventory::find_free_slot;
  // Answers are inventory slots of the item's top left cell, 12 + row x 8 + column: 75 is (7, 7),
  // 66 is (6, 6), and an 8 x 8 item can start only at 12.
  EXPECT_EQ(find_free_slot({}, table, 1, 1), 75);
  EXPECT_EQ(find_free_slot({}, table, 2, 2), 66);
  EXPECT_EQ(find_free_slot({}, table, 8, 8), 12);
  // Everything but bag cell (0, 0) taken by 1 x 1 potions.
  std::vector<SlotItem> full;
  for (std::uint8_t s = 13; s <= 75; ++s) full.push_back(at(s, item(14, 0)));
  EXPECT_EQ(find_free_slot(full, table, 1, 1), 12);
  EXPECT_EQ(find_free_slot(full, table, 1, 2), std::nullopt);
  // Equipment does not take bag cells; a sword stands three cells high.
  EXPECT_EQ(find_free_slot(std::vector{at(0, item(0, 2)), at(67, item(0, 1))}, table, 1, 1), 74);
  // Sizes outside 1 to 8 have no place.
  for (const auto& [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{9, 1}, std::pair{1, 9}}) {
    EXPECT_EQ(find_free_slot({}, table, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(h)), std::nullopt)
        << w << " x " << h;
  }
}

TEST(Bag, ItemsOccupancyAndTheRightMostTicket) {
  const std::vector<SlotItem> inventory{at(3, item(14, 13)), at(12, item(0, 2)), at(75, item(14, 13)),
                                        at(80, item(14, 13))};
  // Taking off 12 gives the grid slot, and the worn record is dropped. Slot 80 stays in this list
  // as 68, past the last cell 63; the occupancy below marks nothing for it, so 6 + 1 cells are
  // taken.
  EXPECT_EQ(inventory::bag_items(inventory), (std::vector<SlotItem>{at(0, item(0, 2)), at(63, item(14, 13)),
                                                                  at(68, item(14, 13))}));
  const auto occupied = inventory::bag_occupancy(inventory, table);
  EXPECT_EQ(std::count(occupied.begin(), occupied.end(), 1), 7);
  EXPECT_EQ(occupied[1 * 8 + 1], 1);
  EXPECT_EQ(occupied[63], 1);

  // Column before row: (7, 0) beats (6, 7); on one column the lower wins.
  const std::vector<SlotItem> tickets{at(12 + 7 * 8 + 6, item(14, 13, 1 << 3)), at(12 + 7, item(14, 13, 2 << 3)),
                                      at(12 + 2 * 8 + 7, item(14, 13, 1 << 3)), at(12 + 5, item(14, 14))};
  // With false the last argument is ignored and (7, 2), the lowest in column 7, wins. With true
  // only an option holding that number from bit 3 up matches: 2 << 3 leaves (7, 0).
  EXPECT_EQ(inventory::find_slot_item(tickets, 14, 13, false, 0), 12 + 2 * 8 + 7);
  EXPECT_EQ(inventory::find_slot_item(tickets, 14, 13, true, 2), 12 + 7);
  EXPECT_EQ(inventory::find_slot_item(tickets, 14, 13, true, 3), std::nullopt);
  EXPECT_EQ(inventory::find_slot_item(std::vector{at(2, item(14, 13))}, 14, 13, false, 0), std::nullopt) << "worn, not in the bag";
}

TEST(ItemGrid, CellsDrawFilledWhereItemsLieInTheStateColour) {
  const ItemGrid box = grid::warehouse_grid;
  const grid::CellTextures textures{texture::TextureInfo{7, 32, 32, 32, 32, false},
                                    texture::TextureInfo{8, 32, 32, 20, 21, false}};
  gfx::DrawList list;
  const std::vector<SlotItem> items{at(0, item(0, 1))};
  const auto [px, py] = centre(box, 0, 0);
  box.draw(list, textures, px, py, items, table, true, std::nullopt);
  const auto quads = test::list_quads(list);
  // One quad for each of the 8 x 15 cells, in cell order. Quads 0 and 8 lie in the sword's column
  // and take texture 8; quad 1 is an empty cell with texture 7, and quad 119 is cell (7, 14).
  ASSERT_EQ(quads.size(), 120u);
  EXPECT_EQ(quads[0].texture, 8u);
  EXPECT_EQ(quads[0].tex, (gfx::Rect{0, 0, 0.625f, 0.6666667f}));
  EXPECT_EQ(quads[0].color, grid::cell_colour(CellState::Fits));
  EXPECT_EQ(quads[8].texture, 8u);
  EXPECT_EQ(quads[1].texture, 7u);
  EXPECT_EQ(quads[1].color, grid::cell_colour(CellState::Free));
  EXPECT_EQ(quads[119].rect, (gfx::Rect{275 + 7 * 20, 50 + 14 * 20, 20, 20}));
  // Without textures nothing is drawn.
  gfx::DrawList bare;
  box.draw(bare, {}, px, py, items, table, true, std::nullopt);
  EXPECT_TRUE(bare.vertices.empty());
}

}  // namespace
}  // namespace zarn_3d::ui::interface
