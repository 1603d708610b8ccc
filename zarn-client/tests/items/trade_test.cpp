/*
 * Checks the trade rules one by one against a session whose trade state is set up directly. They
 * cover who may ask and answer, how an offer of money is limited and acknowledged, when
 * confirmations fall, and how the sums are settled at the end. Offered money leaves the hero only
 * on the server's acknowledgement, and the end of the trade either adds the partner's money or
 * returns ours. Local refusals are ready as soon as the command returns, while accepted offers
 * wait for a message or the clock.
 */
#include <gtest/gtest.h>

#include <zarn_client/client/events.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include "fixture.hpp"

namespace items_test {
namespace {

using namespace std::chrono_literals;
using zarn_client::proto::frame::FrameKind;
using zc::TradeError;
namespace command = zc::command;
namespace msg = zarn_client::proto::msg;

using Reply = std::expected<void, TradeError>;

class Trade : public InWorld {
 protected:
  // A trade open with "friend", our offer and money as given.
  void open_trade(std::uint32_t hero_zen, std::uint32_t offered) {
    // The trade is written into the builder, so a test calls this instead of start() and changes
    // the live trade through w() afterwards.
    world.state().zen = hero_zen;
    world.state().trade = zarn_client::TradeView("friend", 40);
    world.state().trade->our_zen = offered;
    start();
  }
  // Gives the reply that is there right after the command. The receiver is dropped on return, but
  // a sent offer stays pending in the session, so a second call meets it as Busy.
  Reply offer(std::uint32_t zen) {
    auto rx = h.command(command::TradeZen{.zen = zen, .reply = {}});
    auto a = rx.try_receive();
    return a ? *a : Reply(std::unexpected(TradeError::Stopped));  // Stopped: still waiting
  }
};

TEST_F(Trade, TheRaiseOverOurOfferMustBeHeld) {
  open_trade(100, 50);
  // Only the raise must be covered: from 50 to 151 is 101, more than the 100 held, while 150 needs
  // exactly 100 and passes.
  EXPECT_EQ(offer(151), Reply(std::unexpected(TradeError::Refused)));
  EXPECT_TRUE(h.written().empty());
  EXPECT_EQ(offer(50), Reply({}));  // the same amount: nothing to send
  EXPECT_TRUE(h.written().empty());
  EXPECT_EQ(offer(150), Reply(std::unexpected(TradeError::Stopped)));  // sent, waiting
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].kind, FrameKind::C1);
  EXPECT_EQ(frames[0].body, (Bytes{0x3A, 0x00, 0x00, 0x00, 0x00, 150}));
  EXPECT_EQ(offer(10), Reply(std::unexpected(TradeError::Busy)));
}

TEST_F(Trade, LoweringTheOfferPassesWithoutMoney) {
  open_trade(0, 50);
  // Going from 50 to 10 is no raise, so an empty purse does not matter. It still has to be
  // acknowledged by the server.
  EXPECT_EQ(offer(10), Reply(std::unexpected(TradeError::Stopped)));  // sent, waiting
  EXPECT_EQ(h.written().size(), 1u);
}

TEST_F(Trade, AnAcceptedOfferMovesTheMoney) {
  open_trade(1000, 200);
  // Both confirmations are set so that their reset can be seen: a changed sum voids what either
  // side had agreed to.
  w().trade->our_confirm = 1;
  w().trade->their_confirm = 1;
  auto rx = h.command(command::TradeZen{.zen = 500, .reply = {}});
  h.server.send_c1(body::trade_zen_accepted());
  h.settle();
  EXPECT_EQ(rx.try_receive(), Reply({}));
  const auto view = h.view->get();
  // Only the difference is paid: 1000 - (500 - 200) = 700.
  EXPECT_EQ(view.hero->zen, 700u);
  ASSERT_TRUE(view.trade);
  EXPECT_EQ(view.trade->our_zen, 500u);
  EXPECT_EQ(view.trade->our_confirm, 0);
  EXPECT_EQ(view.trade->their_confirm, 0);
}

TEST_F(Trade, AnOfferWithoutAcknowledgementGetsNoReplyAndAnEndedTradeNotOpen) {
  open_trade(1000, 0);
  auto first = h.command(command::TradeZen{.zen = 5, .reply = {}});
  h.advance(2s);
  EXPECT_EQ(first.try_receive(), Reply(std::unexpected(TradeError::NoReply)));
  // An offer that was never acknowledged costs nothing. Its timeout also frees the pending place,
  // so the second offer is sent and not Busy.
  EXPECT_EQ(w().zen, 1000u);
  auto second = h.command(command::TradeZen{.zen = 5, .reply = {}});
  // The end of the trade answers the waiting offer at once, without the clock reaching its limit.
  h.server.send_c1(body::trade_result(false));
  h.settle();
  EXPECT_EQ(second.try_receive(), Reply(std::unexpected(TradeError::NotOpen)));
}

TEST_F(Trade, OurConfirmationIsWithdrawnOnceAndOnlyAfterWeConfirmed) {
  open_trade(0, 0);
  zarn_client::log::Capture logs;
  h.server.send_c1(body::trade_item_added(0, wire(0, 1)));
  h.settle();
  EXPECT_TRUE(h.written().empty());  // we had not confirmed
  // Confirming is answered as soon as it is sent and sets our mark in the view, which arms the
  // withdrawal tested below.
  EXPECT_EQ(h.command(command::TradeConfirm{.confirm = true, .reply = {}}).try_receive(), Reply({}));
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(sent_body(frames[0], 3), (Bytes{0x00, 0x3C, 0x01}));
  EXPECT_EQ(h.view->get().trade->our_confirm, 1);

  // Three changes arrive together but one frame goes out: the first change clears our
  // confirmation, and the next two find nothing left to take back.
  h.server.send_c1(body::trade_item_added(1, wire(0, 2)));
  h.server.send_c1(body::trade_item_removed(0));
  h.server.send_c1(body::trade_zen(70));
  h.settle();
  frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].kind, FrameKind::C3);
  EXPECT_EQ(sent_body(frames[0], 3), (Bytes{0x00, 0x3C, 0x00}));
  const auto withdrawn = "the partner changed their offer: taking our 确认 back";
  int lines = 0;
  // The comparison binds before the addition, so each matching line adds one. The count shows that
  // the log line, like the frame, comes once.
  for (const auto& m : logs.messages("zarn_client::client::session")) lines += m == withdrawn;
  EXPECT_EQ(lines, 1);
  const auto view = h.view->get();
  // Slot 0 was removed again, which leaves the second item in slot 1.
  EXPECT_EQ(view.trade->theirs, (std::vector<SlotItem>{{1, item(0, 2)}}));
  EXPECT_EQ(view.trade->their_zen, 70u);
  EXPECT_EQ(view.trade->our_confirm, 0);
}

TEST_F(Trade, EveryChangeOfTheirsClearsTheirConfirmation) {
  open_trade(0, 0);
  // Slot 9 is empty in their box, yet its removal counts as a change as well.
  const std::vector<Bytes> changes = {body::trade_item_added(3, wire(0, 1)), body::trade_item_removed(9),
                                      body::trade_zen(1)};
  for (const auto& change : changes) {
    // Their confirmation is set anew for each change, so every kind of message has to clear it by
    // itself.
    h.server.send_c1(body::trade_confirmed(true));
    h.settle();
    EXPECT_EQ(w().trade->their_confirm, 1);
    h.server.send_c1(change);
    h.settle();
    EXPECT_EQ(w().trade->their_confirm, 0);
  }
}

TEST_F(Trade, TheEndOfATradeSettlesTheMoney) {
  struct Case {
    bool done;
    std::uint32_t hero, ours, theirs, after;
  };
  // Our offer has already left the hero's zen, so a completed trade adds only theirs: 100 + 50 =
  // 150. A cancel ignores theirs and returns ours: 100 + 30 = 130. Sums stop at 2,120,000,000. In
  // the last row 5,000,000,000 does not fit in 32 bits and would wrap to 705,032,704, so the
  // addition has to be capped without overflowing first.
  const std::vector<Case> cases = {
      {true, 500'000'000, 0, 2'000'000'000, 2'120'000'000},
      {true, 100, 30, 50, 150},
      {false, 100, 30, 50, 130},  // a cancel gives our offer back
      {false, 4'000'000'000, 1'000'000'000, 0, 2'120'000'000},
  };
  for (const auto& c : cases) {
    support::SessionHarness fresh;
    support::WorldBuilder b;
    b.state().zen = c.hero;
    b.state().trade = zarn_client::TradeView("friend", 1);
    b.state().trade->our_zen = c.ours;
    b.state().trade->their_zen = c.theirs;
    fresh.enter(b.build());
    fresh.start();
    (void)fresh.events();
    // Earlier events were discarded just above, so the single one expected below is the end of the
    // trade.
    fresh.server.send_c1(body::trade_result(c.done));
    fresh.settle();
    const auto view = fresh.view->get();
    EXPECT_EQ(view.hero->zen, c.after);
    EXPECT_FALSE(view.trade);
    const auto events = fresh.events();
    ASSERT_EQ(events.size(), 1u);
    // The code in the event is 0 for a completed trade and 1 for a cancelled one.
    EXPECT_EQ(events[0], zc::ClientEvent(zc::event::TradeEnded{"friend", static_cast<std::uint8_t>(c.done ? 0 : 1)}));
  }
}

TEST_F(Trade, AskingChecksDeathThenAnOpenTradeThenThePlayer) {
  add_player(1001, "other");
  world.state().alive = false;
  world.state().trade = zarn_client::TradeView("friend", 1);
  start();
  // Player 7 is unknown throughout, so all three reasons apply at first. Removing them one at a
  // time shows the order: Dead, then Busy, then Gone.
  EXPECT_EQ(h.command(command::TradeRequest{.player = 7, .reply = {}}).try_receive(), Reply(std::unexpected(TradeError::Dead)));
  w().alive = true;
  EXPECT_EQ(h.command(command::TradeRequest{.player = 7, .reply = {}}).try_receive(), Reply(std::unexpected(TradeError::Busy)));
  w().trade.reset();
  EXPECT_EQ(h.command(command::TradeRequest{.player = 7, .reply = {}}).try_receive(), Reply(std::unexpected(TradeError::Gone)));
  EXPECT_TRUE(h.written().empty());
  EXPECT_EQ(h.command(command::TradeRequest{.player = 1001, .reply = {}}).try_receive(), Reply({}));
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  // The player's id is sent high byte first: 0x03E9 is 1001.
  EXPECT_EQ(sent_body(frames[0], 4), (Bytes{0x00, 0x36, 0x03, 0xE9}));
  // The name is remembered when the request goes out; the reply above came before the partner had
  // agreed to anything.
  EXPECT_EQ(w().trade_target, "other");
}

TEST_F(Trade, WithoutAnOpenTradeTheTradeCommandsAreNotOpen) {
  start();
  EXPECT_EQ(h.command(command::TradeZen{.zen = 1, .reply = {}}).try_receive(), Reply(std::unexpected(TradeError::NotOpen)));
  EXPECT_EQ(h.command(command::TradeConfirm{.confirm = true, .reply = {}}).try_receive(),
            Reply(std::unexpected(TradeError::NotOpen)));
  EXPECT_EQ(h.command(command::TradeCancel{}).try_receive(), Reply(std::unexpected(TradeError::NotOpen)));
  // An answer needs a request from another player, and none has come in; this is reported as
  // NotOpen too.
  EXPECT_EQ(h.command(command::TradeAnswer{.accept = true, .reply = {}}).try_receive(),
            Reply(std::unexpected(TradeError::NotOpen)));
  EXPECT_TRUE(h.written().empty());
}

TEST_F(Trade, ARequestIsAnsweredOnce) {
  start();
  h.server.send_c3(body::trade_requested("asker"));
  h.settle();
  EXPECT_EQ(h.view->get().trade_asker, "asker");
  EXPECT_EQ(h.events(), std::vector<zc::ClientEvent>{zc::event::TradeRequested{"asker"}});
  // Answering uses up the stored asker, whether accepted or not. The second answer therefore finds
  // no request, and the refusal is the only frame sent.
  EXPECT_EQ(h.command(command::TradeAnswer{.accept = false, .reply = {}}).try_receive(), Reply({}));
  EXPECT_EQ(h.command(command::TradeAnswer{.accept = true, .reply = {}}).try_receive(),
            Reply(std::unexpected(TradeError::NotOpen)));
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, (Bytes{0x37, 0x00}));
  EXPECT_FALSE(h.view->get().trade_asker);
}

}  // namespace
}  // namespace items_test
