// The server's answers about the hero's own items: what a purchase, a sale,
// a repair and a use answer their commands with, and the inventory
// messages that change items in place.

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include "fixture.hpp"

namespace items_test {
namespace {

using namespace std::chrono_literals;
using zc::NpcError;
using zc::UseItemError;
namespace command = zc::command;
namespace msg = zarn_client::proto::msg;

// The log target the captures look for; a line counts only with the right level, this target and
// the text.
constexpr std::string_view session_log = "zarn_client::client::session";

using ItemResults = InWorld;

// The reply carries the slot the server chose in the inventory, not the shop slot 3 that was asked
// for. A purchase into slot 12 overwrites the sword there, and a refusal leaves the bag as it was.
TEST_F(ItemResults, APurchaseAnswersWithTheSlotAndTheItemBought) {
  struct Case {
    const char* name;
    std::optional<SlotItem> bought;  // none: refused
  };
  const std::vector<Case> cases{
      {"into a free slot", SlotItem{20, item(14, 1, 0, 3)}},
      {"over what the slot held", SlotItem{12, item(14, 2, 0, 1)}},
      {"refused", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own session, so that no inventory, money or waiting reply carries over
    // from the row before.
    support::SessionHarness fresh;
    support::WorldBuilder b;
    b.at({0, 130, 130}).item(12, item(0, 1));
    b.state().shop_items = std::vector<SlotItem>{{3, item(14, 1)}};
    fresh.enter(b.build());
    fresh.start();
    auto rx = fresh.command(command::Buy{.slot = 3, .reply = {}});
    fresh.server.send_message(msg::BuyResult{c.bought});
    fresh.settle();
    const auto inventory = fresh.view->get().inventory;
    if (c.bought) {
      EXPECT_EQ(rx.try_receive(), command::Buy::Reply(*c.bought));
      EXPECT_EQ(inventory.at(c.bought->slot), c.bought->item);
    } else {
      EXPECT_EQ(rx.try_receive(), command::Buy::Reply(std::unexpected(NpcError::Refused)));
      EXPECT_EQ(inventory, (std::map<std::uint8_t, ItemData>{{12, item(0, 1)}}));
    }
  }
}

// The amount in the result is the hero's new total, not the price: 1000 becomes 5000, not 6000. A
// total of 0 is still a successful sale, which only the first field tells apart from a refusal.
TEST_F(ItemResults, ASaleAnswersWithTheMoneyAndTakesTheSoldItem) {
  struct Case {
    const char* name;
    msg::SellResult result;
    command::Sell::Reply reply;
    std::uint32_t zen;
    bool item_left;
  };
  const std::vector<Case> cases{
      {"sold", {1, 5000}, 5000u, 5000, false},
      {"sold for nothing", {1, 0}, 0u, 0, false},
      {"refused", {0, std::nullopt}, std::unexpected(NpcError::Refused), 1000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zarn_client::log::Capture logs;
    support::SessionHarness fresh;
    support::WorldBuilder b;
    b.at({0, 130, 130}).item(12, item(14, 1));
    b.state().zen = 1000;
    b.state().shop_items = std::vector<SlotItem>{};
    fresh.enter(b.build());
    fresh.start();
    auto rx = fresh.command(command::Sell{.slot = 12, .reply = {}});
    // Taken after the command, so the difference is what the answer alone published. Money and
    // item change together in one publication, and a refusal publishes nothing.
    const auto before = fresh.publications();
    fresh.server.send_message(c.result);
    fresh.settle();
    EXPECT_EQ(rx.try_receive(), c.reply);
    const auto view = fresh.view->get();
    EXPECT_EQ(view.hero->zen, c.zen);
    EXPECT_EQ(view.inventory.contains(12), c.item_left);
    EXPECT_EQ(fresh.publications(), before + (c.item_left ? 0 : 1));
    // "E-01" is group 14 as a hex digit and index 1 in two digits. For the refusal the same line,
    // with 1000, must be absent.
    EXPECT_EQ(logs.contains(zarn_client::log::Level::info, session_log, fmt::format("sold E-01, zen now {}", c.zen)),
              !c.item_left);
  }
}

// As with a sale, the server reports the money left and not the cost, so 8250 replaces 9000 and is
// also what the caller gets.
TEST_F(ItemResults, ARepairAnswersWithTheMoneyLeft) {
  zarn_client::log::Capture logs;
  world.item(12, item(0, 1));
  world.state().zen = 9000;
  start();
  auto rx = h.command(command::Repair{.slot = 12, .from_inventory = true, .reply = {}});
  h.server.send_message(msg::RepairResult{8250});
  h.settle();
  EXPECT_EQ(rx.try_receive(), command::Repair::Reply(8250u));
  EXPECT_EQ(h.view->get().hero->zen, 8250u);
  EXPECT_TRUE(logs.contains(zarn_client::log::Level::info, session_log, "repaired, zen now 8250"));
  // A second report without a waiting repair still sets the money.
  h.server.send_message(msg::RepairResult{100});
  h.settle();
  EXPECT_EQ(h.view->get().hero->zen, 100u);
}

// A use has no answer message of its own; it is settled by what happens to its slot. A new
// durability or the removal of slot 12 counts as success, a removal naming slot 255 as a refusal,
// and news about another slot leaves the command waiting.
TEST_F(ItemResults, AUseAnswersWithTheDurabilityLeft) {
  struct Case {
    const char* name;
    msg::ServerMessage answer;
    std::optional<command::UseItem::Reply> reply;  // none: still waiting
    std::optional<std::uint8_t> durability;        // of slot 12 afterwards; none: gone
  };
  // Durability 0 and removal both answer 0 but differ in the bag: the first keeps the item with
  // nothing left, the second takes it out.
  const std::vector<Case> cases{
      {"one use less", msg::ItemDurability{12, 2}, std::uint8_t{2}, 2},
      {"down to nothing", msg::ItemDurability{12, 0}, std::uint8_t{0}, 0},
      {"used up", msg::ItemRemoved{12}, std::uint8_t{0}, std::nullopt},
      {"another slot's durability", msg::ItemDurability{13, 5}, std::nullopt, 3},
      {"refused", msg::ItemRemoved{255}, command::UseItem::Reply(std::unexpected(UseItemError::Refused)), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::SessionHarness fresh;
    support::WorldBuilder b;
    // Slot 13 holds a real item, so the durability message for it is valid and still must not
    // settle the use of slot 12.
    b.at({0, 130, 130}).item(12, item(14, 0, 0, 3)).item(13, item(14, 1, 0, 9));
    fresh.enter(b.build());
    fresh.start();
    auto rx = fresh.command(command::UseItem{.slot = 12, .reply = {}});
    fresh.server.send_message(c.answer);
    fresh.settle();
    // Both sides are optionals, so this also covers the row where no reply has arrived yet.
    EXPECT_EQ(rx.try_receive(), c.reply);
    const auto inventory = fresh.view->get().inventory;
    if (c.durability) {
      ASSERT_TRUE(inventory.contains(12));
      EXPECT_EQ(inventory.at(12).durability, *c.durability);
    } else {
      EXPECT_FALSE(inventory.contains(12));
    }
  }
}

// Durability is kept twice, as a field and as byte 2 of the wire form. The row with the same value
// 9 and the one for empty slot 40 must neither change anything nor publish.
TEST_F(ItemResults, ADurabilityChangeWritesBothCopiesAndPublishesOnlyAChange) {
  struct Case {
    const char* name;
    msg::ItemDurability change;
    bool publishes;
  };
  const std::vector<Case> cases{
      {"lower", {12, 7}, true}, {"the same", {12, 9}, false}, {"an empty slot", {40, 7}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::SessionHarness fresh;
    support::WorldBuilder b;
    b.at({0, 130, 130}).item(12, item(0, 1, 0, 9));
    fresh.enter(b.build());
    fresh.start();
    const auto before = fresh.publications();
    fresh.server.send_message(c.change);
    fresh.settle();
    EXPECT_EQ(fresh.publications(), before + (c.publishes ? 1 : 0));
    const auto inventory = fresh.view->get().inventory;
    // Still one entry: a durability for an empty slot must not create an item there.
    EXPECT_EQ(inventory.size(), 1u);
    const auto& sword = inventory.at(12);
    EXPECT_EQ(sword.durability, c.publishes ? c.change.durability : 9);
    // Moves send the wire bytes, so if only the field were updated, the next move would carry the
    // old durability.
    EXPECT_EQ(sword.wire[2], sword.durability);
  }
}

TEST_F(ItemResults, AChangedItemReplacesItsSlotAndIsLoggedWithItsOption) {
  struct Case {
    const char* name;
    ItemData changed;
    std::string line;
  };
  // The logged option is built from two bytes. The low bits of byte 1 count in fours, so 2 gives
  // 8, and 0x40 in byte 3 adds 16, making 24. The level shares byte 1 but sits higher: 9 << 3 is
  // 72, with the option 74, and 74 >> 3 is still 9.
  ItemData plain = item(0, 3, 7);
  ItemData optioned = item(0, 3, 9);
  optioned.wire[1] |= 2;     // option 2: 8
  optioned.wire[3] |= 0x40;  // and 16 more
  const std::vector<Case> cases{
      {"a level", plain, "slot 12 is now 0-03 +7 追0"},
      {"the highest option", optioned, "slot 12 is now 0-03 +9 追24"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zarn_client::log::Capture logs;
    support::SessionHarness fresh;
    support::WorldBuilder b;
    b.at({0, 130, 130}).item(12, item(0, 3)).item(13, item(14, 1));
    fresh.enter(b.build());
    fresh.start();
    fresh.server.send_message(msg::ItemChanged{SlotItem{12, c.changed}});
    fresh.settle();
    const auto inventory = fresh.view->get().inventory;
    // The whole map is compared, which also shows that the neighbour in slot 13 was not touched.
    EXPECT_EQ(inventory, (std::map<std::uint8_t, ItemData>{{12, c.changed}, {13, item(14, 1)}}));
    EXPECT_TRUE(logs.contains(zarn_client::log::Level::info, session_log, c.line));
  }
}

// The list is a full replacement and not a merge, so slot 40 disappears. Slot 12 comes twice and
// the later item(0, 4) stays.
TEST_F(ItemResults, TheInventoryListReplacesTheWholeBagAndALaterSlotWins) {
  zarn_client::log::Capture logs;
  world.item(12, item(0, 1)).item(40, item(14, 1));
  start();
  h.server.send_message(msg::Inventory{{{12, item(0, 2)}, {20, item(6, 0)}, {12, item(0, 4)}}});
  h.settle();
  EXPECT_EQ(h.view->get().inventory, (std::map<std::uint8_t, ItemData>{{12, item(0, 4)}, {20, item(6, 0)}}));
  // Three entries arrived, but the log counts the two slots that are filled afterwards.
  EXPECT_TRUE(logs.contains(zarn_client::log::Level::info, session_log, "inventory: 2 item(s)"));
  // An empty list is a valid message that clears the bag; it must not be skipped as if it held no
  // news.
  h.server.send_message(msg::Inventory{});
  h.settle();
  EXPECT_TRUE(h.view->get().inventory.empty());
  EXPECT_TRUE(logs.contains(zarn_client::log::Level::info, session_log, "inventory: 0 item(s)"));
}

}  // namespace
}  // namespace items_test
