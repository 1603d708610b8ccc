/*
 * Pins down the inventory window's geometry and rules with plain values: what a point hits, who
 * may wear an item, what a click does to the carried item and what gets drawn. Slots 0 to 11 are
 * worn; the bag begins at slot 12 with eight cells to a row, so cell (col, row) is slot 12 + row *
 * 8 + col. The window can stand at different x positions, and points are therefore written
 * relative to x. Clicking and item lookup need no window object, since their state comes in as
 * arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/app/ui/interface/windows/inventory.hpp>

#include <kit/quads.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface::inventory {

// GoogleTest calls PrintTo to show a value in a failed comparison and finds it through the
// argument's type, so it is kept out of the unnamed namespace below.
void PrintTo(const InventoryClick& c, std::ostream* os) { *os << debug_form(c); }

namespace {

using namespace item_kit;
using carry::Carry;
namespace click = inventory_click;

const items::ItemTable table = item_table();

// The centre of bag cell (col, row) of the window at x.
std::array<float, 2> bag_centre(float x, int col, int row) {
  // The bag starts 15 right of the window's edge and at y 200, with cells 20 wide and high. For x
  // = 450 and cell (3, 2) this gives 450 + 15 + 60 + 10 = 535 and 200 + 40 + 10 = 250.
  return {x + 15 + static_cast<float>(col) * 20 + 10, 200 + static_cast<float>(row) * 20 + 10};
}

TEST(Inventory, EquipmentSlotsInHitOrderMoveWithTheWindow) {
  for (const float x : {450.0f, 260.0f}) {
    EXPECT_EQ(equipment_slot_at(x, x + 16, 47), 8) << x;
    EXPECT_EQ(equipment_slot_at(x, x + 174.5f, 85.9f), 7) << x;
    EXPECT_EQ(equipment_slot_at(x, x + 20, 100), 0) << x;
    EXPECT_EQ(equipment_slot_at(x, x + 60, 95), 9) << x;
    // Boots and the right ring share a column: the boots come first.
    EXPECT_EQ(equipment_slot_at(x, x + 134.5f, 160), 6) << x;
    // One unit further left the point has left the boots' area, and the ring beneath is found.
    EXPECT_EQ(equipment_slot_at(x, x + 133.5f, 160), 11) << x;
    EXPECT_EQ(equipment_slot_at(x, x + 5, 100), std::nullopt) << x;
  }
}

TEST(Inventory, WhoMayWearWhat) {
  struct Case {
    const char* what;
    ItemData item;
    std::uint8_t slot;
    items::HeroNeeds hero;
    bool want;
  };
  items::HeroNeeds weak = strong_hero();
  // Only the strength differs from strong_hero, so the refused armour below can be blamed on
  // nothing else.
  weak.strength = 60;
  const Case cases[] = {
      {"a ring in the right ring slot", item(13, 8), 11, strong_hero(), true},
      {"and in its own", item(13, 8), 10, strong_hero(), true},
      {"not on the neck", item(13, 8), 9, strong_hero(), false},
      {"a Dk's one-hander in the left hand", item(0, 1), 1, strong_hero(1), true},
      {"an Mg's too", item(0, 1), 1, strong_hero(3), true},
      {"an Elf's not", item(0, 1), 1, strong_hero(2), false},
      {"nor a two-hander", item(0, 2), 1, strong_hero(1), false},
      {"the right hand takes it", item(0, 1), 0, strong_hero(2), true},
      {"a bow only for its class", item(0, 3), 0, strong_hero(1), false},
      {"armour short of strength", item(8, 0), 3, weak, false},
      {"armour with enough", item(8, 0), 3, strong_hero(), true},
      {"no row: never worn", item(9, 9), 4, strong_hero(), false},
  };
  // Both the slot and the hero must allow the item. The same one-hander is refused to class 2 in
  // slot 1 but accepted in slot 0, and an item without a table row is refused whatever the hero's
  // strength.
  for (const auto& c : cases) EXPECT_EQ(can_equip(table, c.item, c.slot, c.hero), c.want) << c.what;
}

TEST(Inventory, ClickCaseTable) {
  const float x = 450;
  // The bag entries work out to slots 12 + 16 + 3 = 31, 12 + 56 = 68 and 12 + 56 + 7 = 75. These
  // are the numbers the expected moves below use.
  const std::vector<SlotItem> inventory{
      at(0, item(0, 1)),                  // the sword worn
      at(12 + 2 * 8 + 3, item(0, 1)),     // a sword in the bag at (3, 2)
      at(12 + 7 * 8 + 0, item(14, 13)),   // 14-13 at (0, 7)
      at(12 + 7 * 8 + 7, item(14, 15)),   // a stone at (7, 7)
      at(10, item(13, 8)),                // a ring worn
  };
  const Carry nothing{};
  // A carried item is still listed in the inventory while it is in the hand. The click therefore
  // has to treat its own old place as free, or the item could not be put back.
  const Carry jewel{carry::source::inventory, inventory[2]};
  const Carry stone{carry::source::inventory, inventory[3]};
  const Carry ring{carry::source::inventory, inventory[4]};
  const Carry bag_sword{carry::source::inventory, inventory[1]};
  const Carry from_warehouse{carry::source::warehouse, at(5, item(14, 0))};
  struct Case {
    const char* what;
    Carry carry;
    std::array<float, 2> p;
    InventoryClick want;
    bool emptied;
  };
  // The item is held around the pointer, not by its top cell: the sword dropped with the pointer
  // on (4, 3) lands at (4, 2), slot 32. A result of Nothing has two meanings, which the last
  // column separates: true means the item was put back and the hand is empty, false means the drop
  // was refused and the item stays held.
  const Case cases[] = {
      {"the worn sword is picked up", nothing, {x + 30, 100}, click::Nothing{}, false},
      {"the bag sword too, from any of its cells", nothing, bag_centre(x, 3, 4), click::Nothing{}, false},
      {"the ring to the other ring slot", ring, {x + 120, 160}, click::Move{10, 11}, true},
      {"the ring back on its own slot", ring, {x + 60, 160}, click::Nothing{}, true},
      {"the bag sword onto the worn one", bag_sword, {x + 30, 100}, click::Nothing{}, false},
      {"14-13 on the bag sword", jewel, bag_centre(x, 3, 3), click::Jewel{68, 31}, true},
      {"14-13 on an empty cell moves it", jewel, bag_centre(x, 5, 0), click::Move{68, 17}, true},
      {"14-13 dropped on its own place", jewel, bag_centre(x, 0, 7), click::Nothing{}, true},
      {"a stone on the sword is only a drop", stone, bag_centre(x, 3, 3), click::Nothing{}, false},
      {"the bag sword a column on, over its old place", bag_sword, bag_centre(x, 4, 3), click::Move{31, 32}, true},
      {"the bag sword on its own place", bag_sword, bag_centre(x, 3, 3), click::Nothing{}, true},
      {"the bag sword past the bottom", bag_sword, bag_centre(x, 3, 7), click::Nothing{}, false},
      {"outside the window's parts", bag_sword, {x + 100, 380}, click::Nothing{}, false},
      {"an item from a window goes through the bag put", from_warehouse, bag_centre(x, 5, 0), click::Nothing{}, false},
  };
  for (const auto& c : cases) {
    // click changes the carry it is given, so it works on a copy and the row's own carry stays as
    // the value to compare with.
    Carry carry = c.carry;
    EXPECT_EQ(InventoryWindow::click(carry, x, c.p[0], c.p[1], inventory, table, strong_hero()), c.want) << c.what;
    // Rows that start with an empty hand pick something up; what they took is checked after the
    // loop.
    if (!c.carry.carrying()) continue;
    if (c.emptied) {
      EXPECT_FALSE(carry.carrying()) << c.what;
    } else {
      EXPECT_EQ(carry.source, c.carry.source) << c.what;
      EXPECT_EQ(carry.item, c.carry.item) << c.what;
    }
  }
  Carry carry;
  InventoryWindow::click(carry, x, bag_centre(x, 3, 4)[0], bag_centre(x, 3, 4)[1], inventory, table, strong_hero());
  EXPECT_EQ(carry.source, carry::source::inventory);
  EXPECT_EQ(carry.item, inventory[1]);
  // The hand is emptied first; otherwise this click would try to drop the bag sword on the worn
  // one instead of picking that up.
  carry = {};
  InventoryWindow::click(carry, x, x + 30, 100, inventory, table, strong_hero());
  EXPECT_EQ(carry.item, inventory[0]);
}

TEST(Inventory, BagFitsLeavesTheCarriedPlaceOut) {
  // At slot 13 the big item would cover columns 1 and 2 of rows 0 to 2. Column 1 is its own old
  // place and the potion in column 0 is clear, so it fits. From column 7 it would need a ninth
  // column, and from row 6 it would need rows 6 to 8 of a bag that ends at row 7.
  const std::vector<SlotItem> inventory{at(12, item(0, 2)), at(20, item(14, 0))};  // 2 x 3 at (0, 0); potion (0, 1)
  const Carry big{carry::source::inventory, inventory[0]};
  EXPECT_FALSE(bag_fits(inventory, table, big, 12)) << "the potion lies under (0, 1)";
  EXPECT_TRUE(bag_fits(inventory, table, big, 13));
  EXPECT_FALSE(bag_fits(inventory, table, big, 11)) << "an equipment slot";
  EXPECT_FALSE(bag_fits(inventory, table, big, 12 + 7)) << "past the right edge";
  EXPECT_FALSE(bag_fits(inventory, table, big, 12 + 6 * 8)) << "past the bottom";
  // The bag ends at slot 12 + 63 = 75, so 200 names no cell at all and must be refused, not looked
  // up.
  EXPECT_FALSE(bag_fits(inventory, table, big, 200));
}

TEST(Inventory, ItemUnderThePointerForTooltips) {
  const float x = 260;
  const std::vector<SlotItem> inventory{at(11, item(13, 8)), at(3, item(8, 0)), at(12 + 9, item(0, 2))};
  // The empty boots slot does not stop the search: the ring under it is found.
  EXPECT_EQ(InventoryWindow::item_at(x, x + 134.5f, 160, inventory, table), (grid::ItemHit{x + 125, 152, 11, 1}));
  EXPECT_EQ(InventoryWindow::item_at(x, x + 80, 100, inventory, table), (grid::ItemHit{x + 95, 89, 3, 3}));
  // Slot 21 is cell (1, 1), and a 2 x 3 item there reaches to cell (2, 3), the one pointed at. The
  // hit reports the item's top middle, not the pointer: x + 15 + 20 for its left edge plus 20 for
  // half its width, and y 200 + 20.
  const auto [bx, by] = bag_centre(x, 2, 3);
  EXPECT_EQ(InventoryWindow::item_at(x, bx, by, inventory, table), (grid::ItemHit{x + 15 + 20 + 20, 220, 21, 3}));
  EXPECT_EQ(InventoryWindow::item_at(x, bag_centre(x, 5, 5)[0], bag_centre(x, 5, 5)[1], inventory, table),
            std::nullopt);
  // Eight cells of 20 after the margin of 15 end at x + 175.
  EXPECT_EQ(InventoryWindow::item_at(x, x + 176, 210, inventory, table), std::nullopt) << "right of the bag";
}

TEST(Inventory, EquipmentHighlightAndMoneyColours) {
  items::HeroNeeds weak = strong_hero();
  weak.strength = 10;
  // Three outcomes: the right slot for a strong hero, the same slot short of strength, and a slot
  // that armour does not go into. Over the bag there is no equipment highlight at all.
  EXPECT_EQ(equipment_highlight(table, 450, 450 + 80, 100, item(8, 0), strong_hero()),
            (SlotHighlight{3, grid::CellState::Fits}));
  EXPECT_EQ(equipment_highlight(table, 450, 450 + 80, 100, item(8, 0), weak),
            (SlotHighlight{3, grid::CellState::Blocked}));
  EXPECT_EQ(equipment_highlight(table, 450, 450 + 20, 100, item(8, 0), strong_hero()),
            (SlotHighlight{0, grid::CellState::Blocked}));
  EXPECT_EQ(equipment_highlight(table, 450, 450 + 100, 300, item(8, 0), strong_hero()), std::nullopt);
  // The first three amounts are the last of their colour band, and ten million is the first of the
  // top one.
  EXPECT_EQ(money_colour(99'999), (draw::Color{1.0f, 0.8627f, 0.5882f, 1}));
  EXPECT_EQ(money_colour(999'999), (draw::Color{0.0f, 0.7882f, 0.0941f, 1}));
  EXPECT_EQ(money_colour(9'999'999), (draw::Color{1.0f, 0.5882f, 0.0f, 1}));
  EXPECT_EQ(money_colour(10'000'000), (draw::Color{1.0f, 0.0f, 0.0f, 1}));
}

// The textures of every quad the window drew, in order.
std::vector<gfx::TextureId> drawn_textures(const InventoryWindow& w, const InventoryDraw& args) {
  text::Fonts fonts(text::Faces{}, {1, 2}, 1);  // no face: texts draw nothing
  // The list only records quads, so this runs without a graphics context and the texture numbers
  // can be made up.
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
  w.draw(list, fonts, text_table::TextTable{}, SideFrame{}, table, args);
  std::vector<gfx::TextureId> out;
  for (const auto& q : test::list_quads(list)) out.push_back(q.texture);
  return out;
}

TEST(Inventory, ButtonsByLevelAndTrade) {
  InventoryWindow w;
  const auto tex = [](gfx::TextureId id) { return texture::TextureInfo{id, 32, 32, 24, 24, false}; };
  w.textures.close = tex(101);
  w.textures.repair_off = tex(102);
  w.textures.repair_on = tex(103);
  w.textures.personal_shop = tex(104);
  w.textures.slots[0] = tex(110);  // the helm's background
  // Counting, rather than looking for one match, also catches a button drawn twice.
  const auto has = [](const std::vector<gfx::TextureId>& t, gfx::TextureId id) { return std::ranges::count(t, id); };
  struct Case {
    const char* what;
    std::uint16_t level;
    bool trade, repair;
    std::uint8_t hero_class;
    std::array<long, 5> want;  // close, repair off, repair on, shop, helm
  };
  // The level opens buttons and never closes one: the shop is there at 6 but not at 5, and repair
  // is there at 50. Repair mode swaps one picture for the other, and a trade takes away only the
  // close button.
  const Case cases[] = {
      {"level 5: close only", 5, false, false, 0, {1, 0, 0, 0, 1}},
      {"level 6: and the personal shop", 6, false, false, 0, {1, 0, 0, 1, 1}},
      {"level 50: and repair", 50, false, false, 0, {1, 1, 0, 1, 1}},
      {"repair mode on", 50, false, true, 0, {1, 0, 1, 1, 1}},
      {"a trade hides close", 50, true, false, 0, {0, 1, 0, 1, 1}},
      {"an Mg shows no helm slot", 5, false, false, 3, {1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    InventoryDraw args;
    args.hero_level = c.level;
    args.trade_open = c.trade;
    args.repair_mode = c.repair;
    args.hero_class = c.hero_class;
    const auto t = drawn_textures(w, args);
    EXPECT_EQ((std::array{has(t, 101), has(t, 102), has(t, 103), has(t, 104), has(t, 110)}), c.want) << c.what;
  }
}

}  // namespace
}  // namespace zarn_3d::ui::interface::inventory
