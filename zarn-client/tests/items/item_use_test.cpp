/*
 * Drives the pick up, use and jewel commands through an in-world session and checks the reply, the
 * frames sent and the resulting world state. A test fills the world builder, calls start(), and
 * from then on changes the live state through w(). A command that fails a local check has its
 * refusal waiting at once and sends nothing. One that passes stays open until a scripted server
 * message is settled or the manual clock runs past its limit.
 */
#include <gtest/gtest.h>

#include <zarn_client/client/events.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include "fixture.hpp"

namespace items_test {
namespace {

using namespace std::chrono_literals;
using zc::PickUpError;
using zc::PickUpReport;
using zc::UseItemError;
namespace command = zc::command;
namespace msg = zarn_client::proto::msg;

class ItemUse : public InWorld {
 protected:
  // Has to run before start(), because it writes to the builder the session's world is made from.
  // The map key and ground_id are kept equal. Without zen the drop carries no sum, which is how
  // the item tests use it.
  void add_drop(std::uint16_t id, zarn_client::Pos pos, std::optional<std::uint32_t> zen = std::nullopt) {
    zc::GroundDrop d;
    d.ground_id = id;
    d.pos = pos;
    d.zen = zen;
    world.state().ground[id] = d;
  }
};

TEST_F(ItemUse, PickUpReachIsOneTile) {
  struct Case {
    zarn_client::Pos at;
    bool sent;
  };
  // Both axes count separately and may differ by one: from (130, 130) the diagonal (131, 131) is
  // in reach, while (132, 130) fails on x alone. The last row has the hero's own coordinates on
  // another map, so the map must match too.
  const std::vector<Case> cases = {
      {{0, 130, 130}, true}, {{0, 131, 131}, true}, {{0, 129, 131}, true},
      {{0, 132, 132}, false}, {{0, 132, 130}, false}, {{1, 130, 130}, false},
  };
  for (const auto& c : cases) {
    // Each row gets its own session, since a pick up that was sent stays waiting and would affect
    // the next row.
    support::SessionHarness fresh;
    support::WorldBuilder b;
    b.at({0, 130, 130});
    zc::GroundDrop d;
    d.ground_id = 9;
    d.pos = c.at;
    b.state().ground[9] = d;
    fresh.enter(b.build());
    fresh.start();
    auto rx = fresh.command(command::PickUp{.ground_id = 9, .reply = {}});
    auto frames = fresh.written();
    if (c.sent) {
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(sent_body(frames[0], 4), msg::pick_up(9));
      // Sending is not success: the reply stays open until the server answers.
      EXPECT_FALSE(rx.try_receive());
    } else {
      EXPECT_TRUE(frames.empty());
      EXPECT_EQ(rx.try_receive(), command::PickUp::Reply(std::unexpected(PickUpError::TooFar)));
    }
  }
}

TEST_F(ItemUse, PickUpWhileWalkingIsRefusedEvenUnderTheHero) {
  add_drop(9, {0, 130, 130});
  // An engaged walk is enough to count as walking; the drop and its position play no part in the
  // refusal.
  world.state().walk.emplace();
  start();
  EXPECT_EQ(h.command(command::PickUp{.ground_id = 9, .reply = {}}).try_receive(),
            command::PickUp::Reply(std::unexpected(PickUpError::Walking)));
  w().walk.reset();
  // Drop 8 was never added, so Gone shows that the walking check no longer stops the command.
  EXPECT_EQ(h.command(command::PickUp{.ground_id = 8, .reply = {}}).try_receive(),
            command::PickUp::Reply(std::unexpected(PickUpError::Gone)));
}

TEST_F(ItemUse, PickingUpMoneyAddsTheGainAndTakesTheDropOffTheGround) {
  add_drop(9, {0, 130, 130}, 500);
  world.state().zen = 1000;
  start();
  auto rx = h.command(command::PickUp{.ground_id = 9, .reply = {}});
  // The message carries the hero's new sum, not the gain: 1000 held plus 500 from the drop is
  // 1500. The report and the hero's zen both take that number as it is, so neither ends at 2500.
  h.server.send_c3(body::pick_up_money(1500));
  h.settle();
  const PickUpReport report{PickUpReport::Kind::Money, 0, {}, 1500};
  EXPECT_EQ(rx.try_receive(), command::PickUp::Reply(report));
  const auto view = h.view->get();
  EXPECT_EQ(view.hero->zen, 1500u);
  EXPECT_TRUE(view.ground.empty());
  const auto events = h.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], zc::ClientEvent(zc::event::PickedUp{report}));
}

TEST_F(ItemUse, PickingUpAnItemPutsItIntoItsSlot) {
  add_drop(9, {0, 131, 130});
  start();
  auto rx = h.command(command::PickUp{.ground_id = 9, .reply = {}});
  // The server chooses the slot, here 20. The reply, the inventory and the removal of the drop all
  // follow from this one message.
  h.server.send_c3(body::pick_up_item(20, wire(14, 13)));
  h.settle();
  EXPECT_EQ(rx.try_receive(), command::PickUp::Reply(PickUpReport{PickUpReport::Kind::Item, 20, item(14, 13), 0}));
  const auto view = h.view->get();
  EXPECT_EQ(view.inventory.at(20), item(14, 13));
  EXPECT_TRUE(view.ground.empty());
}

TEST_F(ItemUse, ARefusedPickUpChangesNothing) {
  add_drop(9, {0, 130, 130});
  start();
  auto rx = h.command(command::PickUp{.ground_id = 9, .reply = {}});
  h.server.send_c3(body::pick_up_refused());
  h.settle();
  EXPECT_EQ(rx.try_receive(), command::PickUp::Reply(std::unexpected(PickUpError::Refused)));
  // Only a successful pick up takes the drop away, so after a refusal it is still in the view.
  EXPECT_EQ(h.view->get().ground.size(), 1u);
}

TEST_F(ItemUse, AnUnansweredPickUpGetsNoReplyOnTheClock) {
  add_drop(9, {0, 130, 130});
  start();
  auto rx = h.command(command::PickUp{.ground_id = 9, .reply = {}});
  // Time moves only through advance(). At 1900 ms the request still waits, and at 2000 ms it is
  // answered with NoReply.
  h.advance(1900ms);
  EXPECT_FALSE(rx.try_receive());
  h.advance(100ms);
  EXPECT_EQ(rx.try_receive(), command::PickUp::Reply(std::unexpected(PickUpError::NoReply)));
}

TEST_F(ItemUse, EmptyComesBeforeDeadForUseButNotForJewels) {
  world.state().alive = false;
  world.item(12, item(14, 13));
  start();
  // For a use the slot is looked at first: empty slot 13 gives Empty although the hero is dead,
  // and filled slot 12 gets as far as Dead.
  EXPECT_EQ(h.command(command::UseItem{.slot = 13, .reply = {}}).try_receive(),
            command::UseItem::Reply(std::unexpected(UseItemError::Empty)));
  EXPECT_EQ(h.command(command::UseItem{.slot = 12, .reply = {}}).try_receive(),
            command::UseItem::Reply(std::unexpected(UseItemError::Dead)));
  // Both slots are empty here, yet the answer is Dead, so a jewel checks life before slots.
  EXPECT_EQ(h.command(command::JewelOnItem{.source = 13, .target = 14, .reply = {}}).try_receive(),
            command::JewelOnItem::Reply(std::unexpected(UseItemError::Dead)));
  w().alive = true;
  // Slot 12 does hold an item, but a jewel aimed at its own slot is answered with Empty as well.
  EXPECT_EQ(h.command(command::JewelOnItem{.source = 12, .target = 12, .reply = {}}).try_receive(),
            command::JewelOnItem::Reply(std::unexpected(UseItemError::Empty)));
  EXPECT_TRUE(h.written().empty());
}

TEST_F(ItemUse, SlotTwoFiftyFiveRefusesBothTheUseAndTheJewel) {
  world.item(12, item(14, 13)).item(20, item(0, 1)).item(21, item(14, 0));
  start();
  auto jewel = h.command(command::JewelOnItem{.source = 12, .target = 20, .reply = {}});
  // Use and jewel exclude each other.
  EXPECT_EQ(h.command(command::UseItem{.slot = 21, .reply = {}}).try_receive(),
            command::UseItem::Reply(std::unexpected(UseItemError::Busy)));
  // Both can wait only when set up directly.
  auto [tx, use] = zarn_client::sync::oneshot::make<command::UseItem::Reply>();
  w().pending.use_item.set(21, std::move(tx), h.clock->now(), 2s);
  // 255 names no slot to clear. It refuses whatever waits, so one message answers both requests
  // and all three items stay in the inventory.
  h.server.send_c1(body::item_removed(255));
  h.settle();
  EXPECT_EQ(use.try_receive(), command::UseItem::Reply(std::unexpected(UseItemError::Refused)));
  EXPECT_EQ(jewel.try_receive(), command::JewelOnItem::Reply(std::unexpected(UseItemError::Refused)));
  EXPECT_EQ(w().inventory.size(), 3u);
}

TEST_F(ItemUse, AJewelSucceedsWithTheTargetAsTheInventoryNowHoldsIt) {
  world.item(12, item(14, 13)).item(20, item(0, 1));
  start();
  auto jewel = h.command(command::JewelOnItem{.source = 12, .target = 20, .reply = {}});
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(sent_body(frames[0], 4), msg::item_on_item(12, 20));
  h.server.send_c1(body::item_removed(12));
  h.settle();
  // The removal of the jewel's slot is what confirms success. The reply is read from target slot
  // 20 at that moment; no update for it came in this test, so it is still item(0, 1).
  EXPECT_EQ(jewel.try_receive(), command::JewelOnItem::Reply(item(0, 1)));
  EXPECT_FALSE(h.view->get().inventory.contains(12));
}

}  // namespace
}  // namespace items_test
