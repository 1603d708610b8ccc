/*
 * Covers the shop window: which items ask before a sale, and what a click does when buying,
 * repairing or selling. Most click tests call ShopWindow directly through ShopFrame, which holds
 * the state a click may change: the shop, the repair flag, the carried item and the message
 * number. The action returned tells three outcomes apart: a request to send, a click used up by
 * the window (no_action) and a click that is not its own (not_on_window). The last test repeats a
 * purchase and a refusal through the whole Interface.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/windows/shop.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface::shop {
namespace {

using item_kit::at;
using item_kit::item;

TEST(ShopSellConfirm, WhichItemsAskBeforeTheyAreSold) {
  struct Case {
    const char* what;
    zarn_client::ItemData item;
    bool asks;
  };
  // The third argument holds the level from bit 3 up, so 7 << 3 is +7, where a sword starts to
  // ask; the ring and the wing do not ask even at +9 and +15. The fourth is the excellent byte,
  // where bits 0 and 5 count and bit 6 does not. The fifth holds the set bits, where 1 and 2 ask
  // but 3 does not. Neighbours such as 12-6 and 12-7, or 14-44 and 14-45, mark where a range ends.
  const Case cases[] = {
      {"+7 sword", item(0, 1, 7 << 3), true},
      {"+6 sword", item(0, 1, 6 << 3), false},
      {"+9 ring of group 13", item(13, 8, 9 << 3), false},
      {"+15 wing of group 12 index 20", item(12, 20, 15 << 3), false},
      {"an excellent sword", item(0, 1, 0, 0x01), true},
      {"the sixth excellent bit", item(0, 1, 0, 0x20), true},
      {"bit 6 is no excellent option", item(0, 1, 0, 0x40), false},
      {"a set item (1)", item(8, 0, 0, 0, 1), true},
      {"a set item (2)", item(8, 0, 0, 0, 2), true},
      {"set bits 3", item(8, 0, 0, 0, 3), false},
      {"13-4", item(13, 4), true},
      {"12-0", item(12, 0), true},
      {"12-6", item(12, 6), true},
      {"12-7", item(12, 7), false},
      {"12-40", item(12, 40), true},
      {"14-13", item(14, 13), true},
      {"14-44", item(14, 44), true},
      {"14-45", item(14, 45), false},
      {"0-19", item(0, 19), true},
      {"13-53", item(13, 53), true},
      {"a potion", item(14, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(sale_needs_confirm(c.item), c.asks) << c.what;
}

struct ShopFrame {
  items::ItemTable table = item_kit::item_table();
  dialog::Shop shop;
  std::uint8_t repair = 0;
  carry::Carry carry;
  std::optional<std::uint64_t> message;

  ShopFrame() {
    // Slot 9 is 8 + 1, the second column of the second row in a grid eight wide. That is why the
    // tests reach it at 300, 75, one 20-unit cell right of and below the 280, 55 used for slot 0.
    shop.items = {at(0, item(0, 1)), at(9, item(14, 0))};
    shop.repair_allowed = true;
  }
  InterfaceAction click(float x, float y) {
    // Cleared before each click, so a message seen afterwards comes from that click.
    message.reset();
    return ShopWindow::click(shop, repair, carry, x, y, table, message);
  }
  void hold(std::uint8_t slot, const zarn_client::ItemData& d) { carry.take(carry::source::inventory, at(slot, d)); }
};

TEST(ShopClick, OneBuyUntilItIsAnswered) {
  ShopFrame f;
  EXPECT_EQ(f.click(300, 75), InterfaceAction::make(action::buy, 9));
  // The click itself marks the buy as pending, and until the mark is cleared a click on another
  // item is not taken. The test clears it by hand in place of the server's answer.
  EXPECT_TRUE(f.shop.buy_pending);
  EXPECT_EQ(f.click(280, 55), not_on_window);
  f.shop.buy_pending = false;
  EXPECT_EQ(f.click(280, 55), InterfaceAction::make(action::buy, 0));
  f.shop.buy_pending = false;
  EXPECT_EQ(f.click(400, 200), not_on_window);  // no item there
  // In repair mode a click on goods buys nothing and must not leave a pending mark, which would
  // block the next buy.
  f.repair = 1;
  EXPECT_EQ(f.click(300, 75), not_on_window);
  EXPECT_FALSE(f.shop.buy_pending);
}

TEST(ShopClick, ModeButtonsAndRepairAll) {
  ShopFrame f;
  EXPECT_EQ(f.click(285, 365), no_action);  // buy in buy mode: repairing
  EXPECT_EQ(f.shop.mode, 2);
  EXPECT_EQ(f.repair, 1);
  // The opposite corner of the same button, 23 units right and down; a second press switches back.
  // The mode and the repair flag have to change together, 2 with 1 and 0 with 0.
  EXPECT_EQ(f.click(308, 388), no_action);
  EXPECT_EQ(f.shop.mode, 0);
  EXPECT_EQ(f.repair, 0);
  EXPECT_EQ(f.click(345, 370), no_action);
  EXPECT_EQ(f.shop.mode, 2);
  EXPECT_EQ(f.repair, 1);
  EXPECT_EQ(f.click(380, 380), InterfaceAction::make(action::repair, 0, 0, 0));
  // The keys change the same mode as the buttons: the second flag leads from 2 back to 0, the
  // first from 0 to 2.
  ShopWindow::key(f.shop, f.repair, false, true);
  EXPECT_EQ(f.shop.mode, 0);
  ShopWindow::key(f.shop, f.repair, true, false);
  EXPECT_EQ(f.shop.mode, 2);
  EXPECT_EQ(f.repair, 1);
  // Without repairs the row is no button row: nothing under the sell
  // button, so the click is not the shop's.
  ShopFrame plain;
  plain.shop.repair_allowed = false;
  EXPECT_EQ(plain.click(285, 365), not_on_window);
  EXPECT_EQ(plain.shop.mode, 0);
  EXPECT_EQ(plain.click(380, 380), not_on_window);
}

TEST(ShopClick, SellingAsksRefusesOrSells) {
  ShopFrame f;
  f.hold(20, item(0, 1, 6 << 3));
  // A +6 sword is below the asking level, so it is sold at once by its inventory slot and the hand
  // is emptied.
  EXPECT_EQ(f.click(300, 100), InterfaceAction::make(action::sell, 20));
  EXPECT_FALSE(f.carry.carrying());

  f.hold(21, item(14, 11));  // no price
  EXPECT_EQ(f.click(300, 100), no_action);
  // A refused item stays in the hand, and the reason comes back as a text number.
  EXPECT_EQ(f.message, 668u);
  EXPECT_TRUE(f.carry.carrying());

  f.hold(22, item(0, 1, 7 << 3));
  EXPECT_EQ(f.click(300, 100), no_action);
  // The item stays carried while the question is open, since the later sale takes its slot, 22,
  // from the hand.
  EXPECT_TRUE(f.shop.confirm_sell);
  EXPECT_EQ(f.click(250, 150), no_action);  // elsewhere keeps the box
  EXPECT_EQ(f.click(320, 200), no_action);  // between the buttons too
  EXPECT_TRUE(f.shop.confirm_sell);
  EXPECT_EQ(f.click(234, 211), InterfaceAction::make(action::sell, 22));
  EXPECT_FALSE(f.shop.confirm_sell);
  EXPECT_FALSE(f.carry.carrying());

  f.hold(23, item(0, 1, 7 << 3));
  f.click(300, 100);
  EXPECT_EQ(f.click(403, 190), no_action);  // cancel drops it back
  EXPECT_FALSE(f.carry.carrying());
  EXPECT_FALSE(f.shop.confirm_sell);
}

TEST(ShopClick, TheSellAreaEndsAtTheDialogsEdge) {
  ShopFrame f;
  f.hold(20, item(14, 0));
  // The inventory begins at 450: a drop there is no sale.
  EXPECT_EQ(f.click(452, 100), not_on_window);
  // Here and at 300, 420 the dialog takes the click without selling, so the item stays in the
  // hand.
  EXPECT_EQ(f.click(265, 100), no_action);  // the dialog off the grid
  EXPECT_EQ(f.click(300, 420), no_action);
  EXPECT_TRUE(f.carry.carrying());
  // 449 is still a sale, while the inventory starts at 450.
  EXPECT_EQ(f.click(449, 369), InterfaceAction::make(action::sell, 20));
}

text_table::TextTable texts() {
  std::vector<std::string> t(700);
  t[668] = "这件物品不能出售";
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

// The answer that frees the next buy comes through the world's interface
// phase; its test is there.
TEST(ShopInterface, RefusalLineAndNoSecondBuyBeforeTheAnswer) {
  const auto t = texts();
  const auto table = item_kit::item_table();
  Interface ui;
  ui.open_shop({at(0, item(0, 1))}, 7, 0);
  std::vector<SlotItem> inventory{at(20, item(14, 11))};
  FrameInput in;
  in.left_pressed = in.left_down = true;
  const auto click = [&](float x, float y) {
    in.mouse = {x, y};
    return ui.click(in, {640, 480}, inventory, table, {}, t);
  };
  EXPECT_EQ(click(280, 55), InterfaceAction::make(action::buy, 0));
  // ShopWindow calls this not_on_window; through the interface it arrives as no_action.
  EXPECT_EQ(click(280, 55), no_action);  // nothing leaves the interface

  // The buy is still unanswered here, which does not stop the selling side from responding.
  ui.carry.take(carry::source::inventory, inventory[0]);
  EXPECT_EQ(click(300, 100), no_action);
  EXPECT_TRUE(ui.carry.carrying());
  ASSERT_EQ(ui.message_queue.size(), 1u);
  // The number 668 has become its text from the loaded table, queued as one line of kind 1.
  EXPECT_EQ(ui.message_queue[0].text, "这件物品不能出售");
  EXPECT_EQ(ui.message_queue[0].kind, 1);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::shop
