/*
 * Checks the commands that open, use and close NPC windows: talk, warehouse, chaos machine,
 * trainer, harmony, shop and repair. Openers share one rule, that a single waiting request makes
 * the others Busy, and a window's state appears only when the server's message arrives. The same
 * message can mean different things, so the session picks its receiver by which request is
 * waiting. Tests that need two requests at once therefore place one in the pending state by hand.
 * Closing works the other way round, with the answer given at once and the local box dropped.
 */
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include "fixture.hpp"

namespace items_test {
namespace {

using namespace std::chrono_literals;
using zarn_client::proto::frame::FrameKind;
using zc::NpcError;
namespace command = zc::command;
namespace msg = zarn_client::proto::msg;

using NpcWindows = InWorld;

TEST_F(NpcWindows, ReachIsThreeTilesEitherWayAndAnotherMapIsTooFar) {
  struct Case {
    zarn_client::Pos npc;
    bool sent;
  };
  // Each axis may differ by up to three tiles in either direction: 133 and 127 are both three from
  // 130 and pass, while 134 and 126 are four away and fail. The last row differs only in its map.
  const std::vector<Case> cases = {
      {{0, 133, 133}, true},  {{0, 127, 127}, true},  {{0, 134, 130}, false},
      {{0, 130, 126}, false}, {{1, 130, 130}, false},
  };
  for (const auto& c : cases) {
    support::SessionHarness fresh;
    support::WorldBuilder b;
    b.at({0, 130, 130});
    zc::ViewMonster m;
    m.id = 50;
    m.npc = true;
    m.pos = c.npc;
    b.state().monsters[50] = m;
    fresh.enter(b.build());
    fresh.start();
    auto rx = fresh.command(command::TalkTo{.npc = 50, .reply = {}});
    auto frames = fresh.written();
    if (c.sent) {
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0].kind, FrameKind::C3);
      // The last two bytes are the NPC's id, high byte first: 0x0032 is 50.
      EXPECT_EQ(sent_body(frames[0], 4), (Bytes{0x00, 0x30, 0x00, 0x32}));
      EXPECT_FALSE(rx.try_receive());
    } else {
      EXPECT_TRUE(frames.empty());
      EXPECT_EQ(rx.try_receive(), command::TalkTo::Reply(std::unexpected(NpcError::TooFar)));
    }
  }
}

TEST_F(NpcWindows, RefusalsComeInOrder) {
  start();
  EXPECT_EQ(h.command(command::TalkTo{.npc = 60, .reply = {}}).try_receive(),
            command::TalkTo::Reply(std::unexpected(NpcError::NotNpc)));
  // The two refusals differ in what is known of the id: 60 is present but no NPC, 77 is not in the
  // world at all.
  EXPECT_EQ(h.command(command::TalkTo{.npc = 77, .reply = {}}).try_receive(),
            command::TalkTo::Reply(std::unexpected(NpcError::Gone)));
  w().alive = false;
  // Dead comes before Gone.
  EXPECT_EQ(h.command(command::OpenWarehouse{.npc = 77, .reply = {}}).try_receive(),
            command::OpenWarehouse::Reply(std::unexpected(NpcError::Dead)));
  // All three refusals are decided locally, so the server hears of none of them.
  EXPECT_TRUE(h.written().empty());
}

TEST_F(NpcWindows, OneWaitingWindowMakesEveryOpenerAndTheShopBusy) {
  world.state().shop_items = std::vector<SlotItem>{{3, item(0, 1)}};
  world.item(12, item(0, 2));
  start();
  auto warehouse = h.command(command::OpenWarehouse{.npc = 50, .reply = {}});
  // written() also empties the record of sent frames. Taking the opener's frame here is what lets
  // the later check for no frames speak for the refused commands alone.
  ASSERT_EQ(h.written().size(), 1u);
  // The request alone opens nothing; the warehouse stays unset until its item list arrives.
  EXPECT_FALSE(w().warehouse);
  const auto busy = [](auto rx) { return rx.try_receive(); };
  EXPECT_EQ(busy(h.command(command::TalkTo{.npc = 50, .reply = {}})),
            command::TalkTo::Reply(std::unexpected(NpcError::Busy)));
  EXPECT_EQ(busy(h.command(command::SpeakTo{.npc = 50, .reply = {}})),
            command::SpeakTo::Reply(std::unexpected(NpcError::Busy)));
  EXPECT_EQ(busy(h.command(command::OpenChaosMachine{.npc = 50, .reply = {}})),
            command::OpenChaosMachine::Reply(std::unexpected(NpcError::Busy)));
  EXPECT_EQ(busy(h.command(command::OpenPetTrainer{.npc = 50, .reply = {}})),
            command::OpenPetTrainer::Reply(std::unexpected(NpcError::Busy)));
  EXPECT_EQ(busy(h.command(command::OpenHarmonyWindow{.npc = 50, .reply = {}})),
            command::OpenHarmonyWindow::Reply(std::unexpected(NpcError::Busy)));
  EXPECT_TRUE(h.written().empty());
  // A talk that waits holds the shop's buy and sell back.
  w().pending.warehouse.take();
  // With the warehouse request taken out by hand, the talk passes the Busy check and becomes the
  // waiting one.
  auto talk = h.command(command::TalkTo{.npc = 50, .reply = {}});
  (void)h.written();
  // The shop set up before start() is gone after these openers, and NotOpen is checked before
  // Busy. The list must be put back on the next line before a purchase can reach the Busy check.
  EXPECT_EQ(busy(h.command(command::Buy{.slot = 3, .reply = {}})), command::Buy::Reply(std::unexpected(NpcError::NotOpen)));
  w().shop_items = std::vector<SlotItem>{{3, item(0, 1)}};
  EXPECT_EQ(busy(h.command(command::Buy{.slot = 3, .reply = {}})), command::Buy::Reply(std::unexpected(NpcError::Busy)));
  // Slot 12 was filled at the start so that the sale has an item to offer and the waiting talk is
  // what holds it back.
  EXPECT_EQ(busy(h.command(command::Sell{.slot = 12, .reply = {}})), command::Sell::Reply(std::unexpected(NpcError::Busy)));
  EXPECT_TRUE(h.written().empty());
}

TEST_F(NpcWindows, AnItemListGoesToAWaitingWarehouseBeforeAWaitingTalk) {
  start();
  auto talk = h.command(command::TalkTo{.npc = 50, .reply = {}});
  // Both wait only when set up directly: the openers exclude each other.
  auto [tx, warehouse] = zarn_client::sync::oneshot::make<command::OpenWarehouse::Reply>();
  // The entry needs its deadline on the harness clock, as an ordinary request would have.
  w().pending.warehouse.set(50, std::move(tx), h.clock->now(), 2s);
  const std::vector<SlotItem> list{{0, item(7, 3)}, {9, item(14, 13)}};
  const auto before = h.publications();
  h.server.send_c2(body::npc_items(list));
  h.settle();
  EXPECT_EQ(warehouse.try_receive(), command::OpenWarehouse::Reply(list));
  ASSERT_TRUE(w().warehouse);
  EXPECT_EQ(w().warehouse->items, list);
  // The list carries no sum of money, so the warehouse opens with 0.
  EXPECT_EQ(h.view->get().warehouse, (zc::WarehouseView{list, 0}));
  // The view is compared above, and the count shows that it was published anew for this change.
  EXPECT_GT(h.publications(), before);
  // One list answers one request: the talk keeps waiting and is not told of the warehouse's items.
  EXPECT_FALSE(talk.try_receive());
  EXPECT_TRUE(w().pending.talk.busy());
  // The next list opens the shop.
  h.server.send_c2(body::npc_items(list));
  h.settle();
  // The very same bytes now mean a shop, because the talk is the only request left.
  EXPECT_EQ(talk.try_receive(), command::TalkTo::Reply(list));
  EXPECT_EQ(w().shop_items, list);
}

TEST_F(NpcWindows, AnOpenerWithoutAnswerGetsNoReplyAfterTwoSeconds) {
  start();
  auto rx = h.command(command::OpenChaosMachine{.npc = 50, .reply = {}});
  // The limit is exact to the millisecond: still waiting at 1999 ms, answered at 2000 ms. The box
  // stays unset, as no window was ever opened.
  h.advance(1999ms);
  EXPECT_FALSE(rx.try_receive());
  h.advance(1ms);
  EXPECT_EQ(rx.try_receive(), command::OpenChaosMachine::Reply(std::unexpected(NpcError::NoReply)));
  EXPECT_FALSE(w().mix_box);
}

TEST_F(NpcWindows, WindowKindsAnswerTheirOpenerElseTheSpeakRequest) {
  start();
  auto speak = h.command(command::SpeakTo{.npc = 50, .reply = {}});
  h.server.send_c3(body::npc_window(3));  // no chaos request waits
  h.settle();
  // Without a chaos request the window number is only passed on to the speaker as 3, and no mix
  // box is created.
  EXPECT_EQ(speak.try_receive(), command::SpeakTo::Reply(zc::SpeakAnswer{zc::SpeakAnswer::Kind::Window, 3, 0}));
  EXPECT_FALSE(w().mix_box);
  // This opener is accepted only because the speak request has been answered; otherwise it would
  // be Busy.
  auto chaos = h.command(command::OpenChaosMachine{.npc = 50, .reply = {}});
  // A value other than 255 is planted so that the reset made by the opening window can be seen.
  w().enhance_kind = 1;
  h.server.send_c3(body::npc_window(3));
  h.settle();
  EXPECT_EQ(chaos.try_receive(), command::OpenChaosMachine::Reply({}));
  // An open but empty box differs from no box: the comparison holds only if mix_box has a value
  // and that value is an empty list.
  EXPECT_EQ(w().mix_box, std::vector<SlotItem>{});
  EXPECT_EQ(w().enhance_kind, 255);
  EXPECT_EQ(h.view->get().mix_box, std::vector<SlotItem>{});
}

TEST_F(NpcWindows, TheHarmonyWindowsEmptyBoxIsInTheViewAtOnce) {
  start();
  auto harmony = h.command(command::OpenHarmonyWindow{.npc = 50, .reply = {}});
  h.server.send_c3(Bytes{0x00, 0x30, 0x12, 1, 2, 0, 0, 0, 0});
  h.settle();
  // Only the arrival of a reply is checked here; the box is compared below, in the session's state
  // and in the published view. No item list is sent, so the window message alone must create and
  // publish it.
  ASSERT_TRUE(harmony.try_receive());
  EXPECT_EQ(w().mix_box, std::vector<SlotItem>{});
  EXPECT_EQ(h.view->get().mix_box, std::vector<SlotItem>{});
}

TEST_F(NpcWindows, ClosersSendInAnyPhaseAndAnswerOk) {
  // Replaces the in-world phase, so none of the closers can rely on a hero, a world or an open
  // window.
  h.enter(zc::phase::ChoosingCharacter{});
  h.start();
  EXPECT_EQ(h.command(command::CloseShop{}).try_receive(), command::CloseShop::Reply({}));
  EXPECT_EQ(h.command(command::CloseWarehouse{}).try_receive(), command::CloseWarehouse::Reply({}));
  EXPECT_EQ(h.command(command::CloseChaosMachine{}).try_receive(), command::CloseChaosMachine::Reply({}));
  EXPECT_EQ(h.command(command::CloseTrainer{}).try_receive(), command::CloseTrainer::Reply({}));
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 4u);
  // The shop and the trainer are closed with the same byte 0x31, so the first and last frames are
  // equal.
  const std::vector<Bytes> bodies{{0x31}, {0x82}, {0x87}, {0x31}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(frames[i].kind, FrameKind::C1);
    EXPECT_EQ(frames[i].body, bodies[i]);
  }
}

TEST_F(NpcWindows, ClosingTheChaosMachineWithItemsWarns) {
  world.state().mix_box = std::vector<SlotItem>{{0, item(0, 1)}, {1, item(0, 2)}};
  world.state().pet_box = std::vector<SlotItem>{};
  start();
  // The capture starts after start(), so the records compared below come from the two closing
  // commands.
  zarn_client::log::Capture logs;
  EXPECT_EQ(h.command(command::CloseChaosMachine{}).try_receive(), command::CloseChaosMachine::Reply({}));
  EXPECT_EQ(h.command(command::CloseTrainer{}).try_receive(), command::CloseTrainer::Reply({}));
  EXPECT_FALSE(w().mix_box);
  EXPECT_FALSE(w().pet_box);
  std::vector<std::string> warnings;
  for (const auto& r : logs.records())
    if (r.level == zarn_client::log::Level::warn) warnings.push_back(r.message);
  // The 2 is the number of items in the mix box. The pet box was open but empty and adds no
  // warning, hence exactly one line. Both boxes are dropped even though one still held items.
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "closing the chaos machine with 2 item(s) in it; the server puts them in the bag"});
}

TEST_F(NpcWindows, WarehouseMoneyLimits) {
  struct Case {
    bool deposit;
    std::uint32_t amount, hero, stored;
    bool sent;
  };
  // Three limits apply. One transfer must be above 0 and below 100,000,000, whatever is held. The
  // paying side must hold the amount. The receiving side must stay below 2,120,000,000:
  // 2,100,000,000 plus 19,999,999 gives 2,119,999,999 and is sent, one more is refused. The last
  // row shows the same ceiling for the hero on a withdrawal.
  const std::vector<Case> cases = {
      {true, 99'999'999, 99'999'999, 0, true},
      {true, 100'000'000, 200'000'000, 0, false},
      {false, 100'000'000, 0, 200'000'000, false},
      {true, 0, 10, 0, false},
      {true, 11, 10, 0, false},                    // more than the hero holds
      {false, 11, 0, 10, false},                   // more than the warehouse holds
      {true, 20'000'000, 30'000'000, 2'100'000'000, false},  // reaches 2,120,000,000
      {true, 19'999'999, 30'000'000, 2'100'000'000, true},
      {false, 20'000'000, 2'100'000'000, 30'000'000, false},
  };
  for (const auto& c : cases) {
    support::SessionHarness fresh;
    support::WorldBuilder b;
    b.state().zen = c.hero;
    b.state().warehouse = zc::WarehouseView{{}, c.stored};
    fresh.enter(b.build());
    fresh.start();
    auto rx = fresh.command(command::WarehouseZen{.deposit = c.deposit, .amount = c.amount, .reply = {}});
    auto frames = fresh.written();
    if (c.sent) {
      // Success is reported without any message from the server. The amount is printed on failure
      // to tell which row broke.
      EXPECT_EQ(rx.try_receive(), command::WarehouseZen::Reply({})) << c.amount;
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0].body, msg::warehouse_zen(c.deposit, c.amount));
    } else {
      EXPECT_EQ(rx.try_receive(), command::WarehouseZen::Reply(std::unexpected(NpcError::Refused))) << c.amount;
      EXPECT_TRUE(frames.empty());
    }
  }
}

// A write half whose every write fails, as a broken connection's does.
class BrokenWriter final : public zarn_client::net::WriteStream {
 public:
  asio::awaitable<zarn_client::net::IoResult<void>> write_all(zarn_client::ByteView) override {
    // The failure is returned as a value rather than thrown, so the session meets it as an
    // ordinary write result.
    co_return std::unexpected(std::make_error_code(std::errc::broken_pipe));
  }
};

TEST_F(NpcWindows, WarehouseZenIsAnsweredOnlyAfterItsFrameWasWritten) {
  // A second session on the harness's shared state, since the harness's own writer works. It is
  // given its world through set_phase() and runs a single command, without the usual loop.
  zc::ClientSession broken(*h.shared, std::make_unique<BrokenWriter>(), 1);
  support::WorldBuilder b;
  b.state().zen = 500;
  b.state().warehouse = zc::WarehouseView{};
  broken.set_phase(b.build());
  auto [tx, rx] = zarn_client::sync::oneshot::make<command::WarehouseZen::Reply>();
  std::optional<zc::Step> step;
  // 100 out of 500 passes all the money checks, so only the failed write can hold the reply back.
  // The handler writes to a local by reference, which is why settle() must finish the coroutine
  // before the test reads step.
  asio::co_spawn(h.io, broken.execute(command::WarehouseZen{.deposit = true, .amount = 100, .reply = std::move(tx)}),
                 [&](std::exception_ptr, zc::Step s) { step = std::move(s); });
  h.settle();
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->has_value());  // the failed write ends the session
  EXPECT_FALSE(rx.try_receive());  // and nobody is told the money moved
}

TEST_F(NpcWindows, TheServersMoneyMessageSetsBothSums) {
  world.state().warehouse = zc::WarehouseView{};
  start();
  // The first number is the warehouse's sum, the second the hero's. No request is waiting, so the
  // message takes effect on its own.
  h.server.send_c1(body::warehouse_zen(1234, 99));
  h.settle();
  EXPECT_EQ(w().warehouse->zen, 1234u);
  EXPECT_EQ(w().zen, 99u);
  EXPECT_EQ(h.view->get().hero->zen, 99u);
}

TEST_F(NpcWindows, BuyingFromTheShopPutsTheItemIntoTheInventory) {
  world.state().shop_items = std::vector<SlotItem>{{3, item(14, 1)}};
  start();
  // The slot is looked up in the shop's list first, so slot 4 is refused without a frame and the
  // purchase of slot 3 is the only one sent.
  EXPECT_EQ(h.command(command::Buy{.slot = 4, .reply = {}}).try_receive(),
            command::Buy::Reply(std::unexpected(NpcError::NoSuchItem)));
  auto rx = h.command(command::Buy{.slot = 3, .reply = {}});
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(sent_body(frames[0], 3), msg::buy_item(3));
  // The server names the slot and the item. The last value 3 is not in the shop's entry, so the
  // reply and the inventory must come from this message and not from the list.
  h.server.send_c1(body::buy_result(20, wire(14, 1, 0, 3)));
  h.settle();
  EXPECT_EQ(rx.try_receive(), command::Buy::Reply(SlotItem{20, item(14, 1, 0, 3)}));
  EXPECT_EQ(h.view->get().inventory.at(20), item(14, 1, 0, 3));
}

TEST_F(NpcWindows, RepairWithoutASlotSendsEveryItem) {
  start();
  // Repairing through an NPC needs an open window, while repairing from the inventory passes
  // without one.
  EXPECT_EQ(h.command(command::Repair{.slot = std::nullopt, .from_inventory = false, .reply = {}}).try_receive(),
            command::Repair::Reply(std::unexpected(NpcError::NotOpen)));
  auto rx = h.command(command::Repair{.slot = std::nullopt, .from_inventory = true, .reply = {}});
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  // 0xFF takes the place of the slot when none is given, and 0x01 marks the repair as made from
  // the inventory.
  EXPECT_EQ(sent_body(frames[0], 4), (Bytes{0x00, 0x34, 0xFF, 0x01}));
  EXPECT_FALSE(rx.try_receive());
}

}  // namespace
}  // namespace items_test
