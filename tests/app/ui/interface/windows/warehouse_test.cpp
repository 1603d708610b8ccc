/*
 * Pins down the warehouse window of the interface: its fee, its click handling, its button drawing
 * and what becomes of a carried item. The fee and the window are first tried alone, with a click
 * passing the stored state and the carry through one function and coming back as an action. The
 * remaining tests go through the whole interface, where a first press fills the carry and a second
 * one at another point decides where the item goes. A returned no_action means the click was taken
 * without a request, while not_on_window leaves it to others.
 */
#include <gtest/gtest.h>

#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/windows/warehouse.hpp>

#include <kit/quads.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface::warehouse {
namespace {

using item_kit::at;
using item_kit::item;

// The expected fees are whole units below 100, multiples of ten up to 390 and multiples of a
// hundred from 1000 on. Levels 50 and 51 sit on the two sides of the first step, and 65535 is the
// largest level its type can hold. In the locked form level 50 gives about 99 + 2 * 50 = 199, cut
// to 190.
TEST(WarehouseFee, RoundedByItsSize) {
  struct Case {
    std::uint16_t level;
    std::uint32_t fee;
  };
  for (const auto& c : {Case{1, 1}, Case{50, 99}, Case{51, 100}, Case{100, 390}, Case{160, 1000}, Case{400, 6300},
                        Case{65535, 171793400}})
    EXPECT_EQ(warehouse_fee(c.level), c.fee) << c.level;
  // The locked form adds twice the level before the rounding.
  EXPECT_EQ(warehouse_fee(50, 1), 190u);
}

// A warehouse with items in slots 0 and 3 and an empty hand. The carry lives here, so that a
// pick-up by one click is seen by the next; a check that needs a free hand takes a new Store.
struct Store {
  items::ItemTable table = item_kit::item_table();
  dialog::Warehouse state{{at(0, item(0, 1)), at(3, item(6, 0))}, 1234, 9};
  carry::Carry carry;
  InterfaceAction click(float x, float y) { return WarehouseWindow::click(state, carry, x, y, table); }
};

// The last points inside are x 449 and y 432 here; one row lower the click already belongs to
// something else.
TEST(WarehouseClick, OnlyTheDialogsColumnIsTheWindows) {
  Store s;
  EXPECT_EQ(s.click(455, 100), not_on_window);
  EXPECT_EQ(s.click(259, 100), not_on_window);
  EXPECT_EQ(s.click(449, 432), no_action);
  EXPECT_EQ(s.click(300, 433), not_on_window);
}

TEST(WarehouseClick, StoreShiftAndTheInertButtons) {
  Store s;
  s.carry.take(carry::source::inventory, at(30, item(14, 0)));
  // The grid starts at 275, 50 with cells of 20 and eight to a row, so column 5 of row 10 is slot
  // 10 * 8 + 5 = 85. The 30 is the bag slot the item came from.
  EXPECT_EQ(s.click(275 + 5 * 20 + 10, 50 + 10 * 20 + 10), InterfaceAction::make(action::store, 30, 85));

  Store t;
  EXPECT_EQ(t.click(285, 60), no_action);  // picked up
  ASSERT_TRUE(t.carry.carrying());
  EXPECT_EQ(t.carry.source, carry::source::warehouse);
  // The pointer is in column 7 of row 2, but the target is 1 * 8 + 7 = 15: for this item the slot
  // lies one row above the cell pointed at.
  EXPECT_EQ(t.click(275 + 7 * 20 + 10, 50 + 20 + 20 + 10), InterfaceAction::make(action::shift_warehouse, 0, 15));

  // The money and lock buttons take the click and do nothing.
  Store u;
  for (const float x : {290.0f, 340.0f, 390.0f}) EXPECT_EQ(u.click(x, 400), no_action);
  // A pick-up also returns no_action, so the hand and the state have to be checked as well.
  EXPECT_FALSE(u.carry.carrying());
  EXPECT_EQ(u.state.money, 1234u);
  EXPECT_EQ(u.state.lock_state, 0);
}

TEST(WarehouseInterface, TakingOutGoesToTheBag) {
  const auto table = item_kit::item_table();
  const text_table::TextTable texts;
  Interface ui;
  ui.open_warehouse(9);
  ui.set_warehouse_items(std::vector<SlotItem>{at(0, item(14, 0))}, 500);
  FrameInput in;
  in.left_pressed = in.left_down = true;
  in.mouse = {280, 55};
  EXPECT_EQ(ui.click(in, {640, 480}, {}, table, {}, texts), no_action);
  EXPECT_EQ(ui.carry.source, carry::source::warehouse);
  // The bag's grid starts at 465, 200 and its first cell is slot 12, hence the 12 in the action.
  in.mouse = {450 + 15 + 10, 200 + 10};
  EXPECT_EQ(ui.click(in, {640, 480}, {}, table, {}, texts), InterfaceAction::make(action::take_warehouse, 0, 12));
  // Until the warehouse's list drops it the item stays in the hand.
  EXPECT_TRUE(ui.carry.carrying());
  EXPECT_EQ(ui.carry_check, carry_check::pending);
}

TEST(WarehouseDraw, ButtonsLightWhilePressed) {
  text::Fonts fonts(text::Faces{}, {1, 2}, 1);
  WarehouseWindow w;
  w.money_button = texture::TextureInfo{3, 32, 32, 32, 32};
  w.money_button_lit = texture::TextureInfo{4, 32, 32, 32, 32};
  w.lock = texture::TextureInfo{5, 32, 32, 32, 32};
  w.lock_lit = texture::TextureInfo{6, 32, 32, 32, 32};
  const dialog::Warehouse state;
  // Collects the ids of the drawn button pictures in draw order. Ids 3 to 6 belong to the buttons
  // alone here, which keeps other quads out of the comparison.
  const auto textures = [&](std::array<float, 2> mouse, bool down) {
    gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
    w.draw(list, fonts, {}, {}, {}, item_kit::item_table(), state, state.items, {mouse, down, std::nullopt, 10});
    std::vector<gfx::TextureId> ids;
    for (const auto& q : test::list_quads(list))
      if (q.texture >= 3 && q.texture <= 6) ids.push_back(q.texture);
    return ids;
  };
  // Pointing alone lights nothing; the button must be held down too. The last two checks put the
  // lock's lower edge between 413 and 414.
  EXPECT_EQ(textures({340, 395}, false), (std::vector<gfx::TextureId>{3, 3, 5}));
  EXPECT_EQ(textures({340, 395}, true), (std::vector<gfx::TextureId>{3, 4, 5}));
  EXPECT_EQ(textures({386, 413}, true), (std::vector<gfx::TextureId>{3, 3, 6}));
  EXPECT_EQ(textures({386, 414}, true), (std::vector<gfx::TextureId>{3, 3, 5}));
}

}  // namespace
}  // namespace zarn_3d::ui::interface::warehouse

namespace zarn_3d::ui::interface::warehouse {
namespace {

TEST(WarehouseInterface, ADropOffEveryGridStaysInTheHandOrGoesBack) {
  const auto table = item_kit::item_table();
  const text_table::TextTable texts;
  const std::vector<SlotItem> inventory{at(20, item(14, 0))};
  struct Case {
    const char* where;
    bool trade;
    float x, y;
    bool still_carried;
  };
  const Case cases[] = {{"the warehouse below its grid", false, 300, 420, true},
                        {"the trade between its boxes", true, 300, 250, true},
                        {"the world", false, 100, 100, false},
                        {"the world beside a trade", true, 100, 100, false}};
  for (const auto& c : cases) {
    Interface ui;
    zarn_client::TradeView v{"乙", 10};
    if (c.trade)
      ui.sync_trade(&v, std::nullopt);
    else
      ui.open_warehouse(1);
    ui.set_warehouse_items(std::vector<SlotItem>{}, 0);
    ui.carry.take(carry::source::inventory, inventory[0]);
    // Opening a window may leave sounds behind, and the check below must see only those of the
    // click.
    ui.sounds.clear();
    FrameInput in;
    in.left_pressed = in.left_down = true;
    in.mouse = {c.x, c.y};
    EXPECT_EQ(ui.click(in, {640, 480}, inventory, table, {}, texts), no_action) << c.where;
    EXPECT_EQ(ui.carry.carrying(), c.still_carried) << c.where;
    // An item that goes back to its slot plays sound 29, and one that stays in the hand is silent.
    EXPECT_EQ(ui.sounds, c.still_carried ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{29}) << c.where;
  }
}

}  // namespace
}  // namespace zarn_3d::ui::interface::warehouse
