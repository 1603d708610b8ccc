/*
 * Follows item moves between the inventory, warehouse, trade and mix boxes through a running
 * session. A command enters through the harness; local checks either answer it at once with an
 * error or let one C3 frame out, and the reply then stays open until the server's result or a
 * timeout settles it. The world has to be filled before start(), which builds the session's state
 * from it, and later changes go through w(). The session tracks a single pending move, so a test
 * sending several must clear it in between.
 */
#include <gtest/gtest.h>

#include <zarn_client/proto/msg/build.hpp>

#include "fixture.hpp"

namespace items_test {
namespace {

using namespace std::chrono_literals;
using zarn_client::proto::frame::FrameKind;
using zc::BoxMove;
using zc::ItemRequestError;
namespace command = zc::command;
namespace msg = zarn_client::proto::msg;

using Reply = std::expected<void, ItemRequestError>;

class ItemMoves : public InWorld {
 protected:
  // The one frame written since the last call, as the 13-byte move body.
  Bytes move_sent() {
    auto frames = h.written();
    EXPECT_EQ(frames.size(), 1u);
    // EXPECT_EQ does not end the test, so this return keeps frames[0] from being read when nothing
    // was written.
    if (frames.size() != 1) return {};
    EXPECT_EQ(frames[0].kind, FrameKind::C3);
    return sent_body(frames[0], 13);
  }
};

// Slots 3 and 40 both hold an item. The move to 3 is refused locally and writes nothing, but the
// move to 40 is sent and left to the server.
TEST_F(ItemMoves, OnlyWornSlotsAreOccupied) {
  world.item(12, item(0, 5)).item(3, item(7, 1)).item(40, item(0, 6));
  start();
  EXPECT_EQ(h.command(command::MoveItem{.from = 12, .to = 3, .reply = {}}).try_receive(),
            Reply(std::unexpected(ItemRequestError::Occupied)));
  EXPECT_TRUE(h.written().empty());
  auto rx = h.command(command::MoveItem{.from = 12, .to = 40, .reply = {}});
  // From the third byte on: place 0, slot 12, the item's seven bytes (index 5, level byte 0,
  // durability 1, then zeros), and last the target, place 0, slot 40.
  EXPECT_EQ(move_sent(), (Bytes{0x00, 0x24, 0x00, 12, 5, 0, 1, 0, 0, 0x00, 0, 0x00, 40}));
  // No result has come from the server, so the reply must still be open.
  EXPECT_FALSE(rx.try_receive());
}

TEST_F(ItemMoves, EveryMoveSendsItsPlacesAndTheItemsSevenBytes) {
  const auto sword = wire(0, 5, 2, 30, 0);
  world.item(12, ItemData::from_wire(sword));
  world.state().warehouse = zc::WarehouseView{{{7, ItemData::from_wire(sword)}}, 0};
  world.state().mix_box = std::vector<SlotItem>{{4, ItemData::from_wire(sword)}};
  world.state().trade = zarn_client::TradeView("friend", 10);
  world.state().trade->put_ours(2, ItemData::from_wire(sword));
  start();
  // The array holds source place, source slot, target place and target slot. The sword has a level
  // and a durability of its own, so a frame that dropped either of them would not compare equal.
  const auto expect = [&](zc::ClientCommand c, std::array<std::uint8_t, 4> places) {
    h.commands_tx.try_send(std::move(c));
    h.settle();
    EXPECT_EQ(move_sent(), msg::move_item(places[0], places[1], sword, places[2], places[3]));
    // Nothing answers these moves, so the pending one is taken out by hand; otherwise the next
    // command would be refused as Busy.
    w().pending.item_move.take();
  };
  expect(command::Store{.from = 12, .to = 9, .reply = {}}, {0, 12, 2, 9});
  expect(command::FromWarehouse{.from = 7, .to = 20, .to_inventory = true, .reply = {}}, {2, 7, 0, 20});
  expect(command::FromWarehouse{.from = 7, .to = 8, .to_inventory = false, .reply = {}}, {2, 7, 2, 8});
  expect(command::ChaosMove{.from = 12, .to = 1, .kind = BoxMove::Put, .reply = {}}, {0, 12, 3, 1});
  expect(command::ChaosMove{.from = 4, .to = 30, .kind = BoxMove::Take, .reply = {}}, {3, 4, 0, 30});
  expect(command::ChaosMove{.from = 4, .to = 5, .kind = BoxMove::Shift, .reply = {}}, {3, 4, 3, 5});
  expect(command::TradeMove{.from = 12, .to = 6, .into = true, .reply = {}}, {0, 12, 1, 6});
  expect(command::TradeMove{.from = 2, .to = 33, .into = false, .reply = {}}, {1, 2, 0, 33});
  w().enhance_kind = 2;  // a Restore window's box is place 8
  expect(command::ChaosMove{.from = 4, .to = 0, .kind = BoxMove::Shift, .reply = {}}, {8, 4, 8, 0});
}

// The accepted and refused rows sit close together to mark the limits. With enhance_kind 1 an item
// of level 4 and last byte 15 passes, while level 3 or last byte 16 fails; with enhance_kind 2 it
// is last byte 16 that passes and 15 that fails. Group 12 is refused by both.
TEST_F(ItemMoves, WhatTheBoxesTake) {
  struct Case {
    bool pet;
    std::uint8_t enhance_kind;
    ItemData item;
    bool sent;
  };
  const std::vector<Case> cases = {
      {true, 255, item(14, 13), true},       {true, 255, item(12, 15), true},
      {true, 255, item(0, 1), false},        {false, 255, item(0, 1), true},
      {false, 0, item(14, 41), true},        {false, 0, item(14, 42), false},
      {false, 1, item(5, 1, 4, 1, 15), true}, {false, 1, item(5, 1, 3, 1, 15), false},
      {false, 1, item(5, 1, 4, 1, 16), false}, {false, 1, item(12, 1, 9, 1, 0), false},
      {false, 2, item(11, 1, 0, 1, 16), true}, {false, 2, item(11, 1, 0, 1, 15), false},
      {false, 2, item(12, 1, 0, 1, 16), false},
  };
  for (const auto& c : cases) {
    // A new session for each case, because an accepted move stays pending and would make the next
    // one Busy.
    support::SessionHarness fresh;
    support::WorldBuilder b;
    b.item(12, c.item);
    b.state().enhance_kind = c.enhance_kind;
    // Both boxes are open and empty, so a refusal can only be about the item and not about a
    // closed window.
    b.state().mix_box = std::vector<SlotItem>{};
    b.state().pet_box = std::vector<SlotItem>{};
    fresh.enter(b.build());
    fresh.start();
    auto rx = c.pet ? std::move(fresh.command(command::PetMove{.from = 12, .to = 0, .kind = BoxMove::Put, .reply = {}}))
                    : std::move(fresh.command(command::ChaosMove{.from = 12, .to = 0, .kind = BoxMove::Put, .reply = {}}));
    const auto frames = fresh.written();
    EXPECT_EQ(frames.size(), c.sent ? 1u : 0u) << int{c.item.group} << "-" << int{c.item.index};
    if (c.sent) {
      // The pet box is place 5 and the plain mix box, with enhance_kind 255, place 3. The kinds 0,
      // 1 and 2 give places 6, 7 and 8.
      const std::uint8_t place = c.pet ? 5 : (c.enhance_kind == 255 ? 3 : c.enhance_kind + 6);
      EXPECT_EQ(sent_body(frames[0], 13), msg::move_item(0, 12, c.item.wire, place, 0));
      EXPECT_FALSE(rx.try_receive());
    } else {
      EXPECT_EQ(rx.try_receive(), Reply(std::unexpected(ItemRequestError::Refused)));
    }
  }
}

// Where a command breaks two rules at once, the error shows which check runs first. Slot 13 is
// empty, yet Store and TradeMove answer NotOpen; MoveItem needs no window and so reaches Empty.
TEST_F(ItemMoves, RefusalsComeInOrder) {
  world.item(12, item(0, 1, 10));
  start();
  // The box is checked before the item.
  EXPECT_EQ(h.command(command::Store{.from = 13, .to = 0, .reply = {}}).try_receive(),
            Reply(std::unexpected(ItemRequestError::NotOpen)));
  EXPECT_EQ(h.command(command::TradeMove{.from = 13, .to = 0, .into = true, .reply = {}}).try_receive(),
            Reply(std::unexpected(ItemRequestError::NotOpen)));
  EXPECT_EQ(h.command(command::MoveItem{.from = 13, .to = 20, .reply = {}}).try_receive(),
            Reply(std::unexpected(ItemRequestError::Empty)));
  w().trade = zarn_client::TradeView("friend", 1);
  EXPECT_EQ(h.command(command::TradeMove{.from = 12, .to = 0, .into = true, .reply = {}}).try_receive(),
            Reply(std::unexpected(ItemRequestError::Refused)));  // +10 is not traded
  // Left unanswered, so it is the pending move that the next command runs into.
  auto first = h.command(command::MoveItem{.from = 12, .to = 20, .reply = {}});
  EXPECT_EQ(h.command(command::MoveItem{.from = 12, .to = 21, .reply = {}}).try_receive(),
            Reply(std::unexpected(ItemRequestError::Busy)));
  // The first move is still pending, so getting Dead instead of Busy proves that the hero's life
  // is checked earlier.
  w().alive = false;
  EXPECT_EQ(h.command(command::MoveItem{.from = 12, .to = 21, .reply = {}}).try_receive(),
            Reply(std::unexpected(ItemRequestError::Dead)));
  // Of all these commands only the first valid move reached the wire.
  EXPECT_EQ(h.written().size(), 1u);
}

TEST_F(ItemMoves, TheServersResultMovesTheItem) {
  world.item(12, item(0, 1));
  world.state().mix_box = std::vector<SlotItem>{{3, item(14, 13)}, {4, item(14, 14)}};
  start();
  auto rx = h.command(command::MoveItem{.from = 12, .to = 30, .reply = {}});
  h.server.send_c3(body::item_move_result(0, 30));
  h.settle();
  EXPECT_EQ(rx.try_receive(), Reply({}));
  const auto view = h.view->get();
  EXPECT_FALSE(view.inventory.contains(12));
  EXPECT_EQ(view.inventory.at(30), item(0, 1));
  // Within the mix box the item leaves its place and joins the end.
  auto shift = h.command(command::ChaosMove{.from = 3, .to = 5, .kind = BoxMove::Shift, .reply = {}});
  // The item from place 3, slot 3 now carries slot 5 and stands behind slot 4, so the order of the
  // vector matters in the comparison.
  h.server.send_c3(body::item_move_result(3, 5));
  h.settle();
  EXPECT_EQ(shift.try_receive(), Reply({}));
  EXPECT_EQ(h.view->get().mix_box, (std::vector<SlotItem>{{4, item(14, 14)}, {5, item(14, 13)}}));
}

TEST_F(ItemMoves, AnotherTargetIsRefusedAndChangesNothing) {
  world.item(12, item(0, 1));
  start();
  auto rx = h.command(command::MoveItem{.from = 12, .to = 30, .reply = {}});
  // Counted after the command, so that only a publication caused by the server's result could
  // change it.
  const auto before = h.publications();
  h.server.send_c3(body::item_move_result(0, 31));
  h.settle();
  EXPECT_EQ(rx.try_receive(), Reply(std::unexpected(ItemRequestError::Refused)));
  EXPECT_EQ(w().inventory.at(12), item(0, 1));
  EXPECT_EQ(h.publications(), before);
}

// Closing the machine takes the box away while the move is under way. The late result names a
// place that no longer exists, so the item stays in slot 12 and the caller gets NotOpen, although
// the server reported the target asked for.
TEST_F(ItemMoves, AResultForAWindowClosedMeanwhileKeepsTheItemAndIsNoSuccess) {
  world.item(12, item(0, 1));
  world.state().mix_box = std::vector<SlotItem>{};
  start();
  auto rx = h.command(command::ChaosMove{.from = 12, .to = 0, .kind = BoxMove::Put, .reply = {}});
  EXPECT_EQ(h.command(command::CloseChaosMachine{}).try_receive(), command::CloseChaosMachine::Reply({}));
  h.server.send_c3(body::item_move_result(3, 0));
  h.settle();
  EXPECT_EQ(rx.try_receive(), Reply(std::unexpected(ItemRequestError::NotOpen)));
  EXPECT_EQ(h.view->get().inventory.at(12), item(0, 1));
}

TEST_F(ItemMoves, AMoveWithoutAnswerGetsNoReply) {
  world.item(12, item(0, 1));
  start();
  auto rx = h.command(command::MoveItem{.from = 12, .to = 30, .reply = {}});
  h.advance(2s);
  EXPECT_EQ(rx.try_receive(), Reply(std::unexpected(ItemRequestError::NoReply)));
  // The timeout must also free the pending move, or every later move would be answered Busy.
  EXPECT_FALSE(w().pending.item_move.busy());
}

}  // namespace
}  // namespace items_test
