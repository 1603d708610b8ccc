/*
 * Drives the trade window's rules without drawing: typed frames go into the money field, clicks at
 * 640 x 480 positions return an action for the server and a mark for what was hit, and a view of
 * the trade is synced into the dialog. The dialog holds all the state between the steps, so the
 * clicks within a test build on each other and their order matters. The first tests call
 * TradeWindow directly; the last one goes through Interface, which adds the sounds and the routing
 * of keys and clicks.
 */
#include <gtest/gtest.h>

#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/windows/trade.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface::trade {
namespace {

using item_kit::at;
using item_kit::item;

// Text and keys arrive together in one frame, and the text is taken in before the keys: "501" with
// Enter offers 501, not an empty field.
FrameInput typed(std::string text, std::vector<UiKey> keys = {}) {
  FrameInput in;
  in.text = std::move(text);
  in.keys = std::move(keys);
  return in;
}
const UiKey enter = UiKey::of(UiKeyKind::Enter), escape = UiKey::of(UiKeyKind::Escape),
            backspace = UiKey::of(UiKeyKind::Backspace);

TEST(TradeMoney, DigitsLimitsAndRefusals) {
  struct Case {
    const char* what;
    std::vector<FrameInput> frames;
    std::uint32_t held, offered;
    InterfaceAction want;
    std::uint64_t notice;  // 0 none
  };
  // The limit is 100'000'000 itself: of "1000000009" nine digits stay, which is just allowed,
  // while 100000001 brings notice 424. Notice 423 means more than the hero can offer, and that is
  // what he holds plus what he has already offered: 500 + 300 allows 800. In the last case
  // 4'294'967'295 + 1 would wrap to 0 in 32 bits and refuse the 50.
  const Case cases[] = {
      {"ten digits keep nine", {typed("1000000009"), typed("", {enter})}, 2'000'000'000, 0,
       InterfaceAction::make(action::offer_zen, 0, 0, 0, 100'000'000), 0},
      {"nine digits above the limit", {typed("200000000", {enter})}, 2'000'000'000, 0, no_action, 424},
      {"one above the limit", {typed("100000001", {enter})}, 2'000'000'000, 0, no_action, 424},
      {"more than held", {typed("501", {enter})}, 500, 0, no_action, 423},
      {"the offer made comes back", {typed("800", {enter})}, 500, 300,
       InterfaceAction::make(action::offer_zen, 0, 0, 0, 800), 0},
      {"nothing typed offers 0", {typed("", {enter})}, 0, 0, InterfaceAction::make(action::offer_zen), 0},
      {"letters are dropped", {typed("1a2-3", {enter})}, 500, 0, InterfaceAction::make(action::offer_zen, 0, 0, 0, 123),
       0},
      {"one backspace a frame", {typed("456", {backspace, backspace, enter})}, 500, 0,
       InterfaceAction::make(action::offer_zen, 0, 0, 0, 45), 0},
      {"the sum does not wrap", {typed("50", {enter})}, 4'294'967'295u, 1, InterfaceAction::make(action::offer_zen, 0, 0, 0, 50),
       0},
  };
  for (const auto& c : cases) {
    dialog::Trade t;
    t.own_money = c.offered;
    // An empty string opens the field; an optional without a value would mean that it is closed.
    t.money_entry = std::string{};
    InterfaceAction last = no_action;
    // Only the last frame's action is kept, as the earlier ones merely type.
    for (const auto& f : c.frames) last = TradeWindow::money_input(t, f, c.held);
    EXPECT_EQ(last, c.want) << c.what;
    EXPECT_EQ(t.notice, c.notice ? 1 : 0) << c.what;
    EXPECT_EQ(t.notice_text, c.notice) << c.what;
    // The field closes after a refusal too, so a new amount means opening it again.
    EXPECT_FALSE(t.money_entry) << c.what;
  }
  dialog::Trade t;
  t.money_entry = std::string{"12"};
  // Escape wins over the digit typed in the same frame: the entry is dropped, with no offer and no
  // notice.
  EXPECT_EQ(TradeWindow::money_input(t, typed("3", {escape}), 100), no_action);
  EXPECT_FALSE(t.money_entry);
  EXPECT_EQ(t.notice, 0);
}

TEST(TradeMoney, ReplacingAnOfferClosesTheAcceptForAWhile) {
  dialog::Trade t;
  t.money_entry = std::string{};
  TradeWindow::money_input(t, typed("5", {enter}), 100);
  EXPECT_EQ(t.cooldown, 0u);
  // Set by hand in place of the sync, which copies the view's own amount here. A first offer has
  // nothing to replace and leaves the cooldown at 0.
  t.own_money = 5;
  t.money_entry = std::string{};
  TradeWindow::money_input(t, typed("6", {enter}), 100);
  EXPECT_EQ(t.cooldown, offer_cooldown);
}

struct TradeFrame {
  items::ItemTable table = item_kit::item_table();
  dialog::Trade t;
  carry::Carry carry;
  std::pair<InterfaceAction, std::uint8_t> click(float x, float y) {
    return TradeWindow::click(t, carry, x, y, table);
  }
};

TEST(TradeClick, AcceptTwiceAsksAndTheConfirmBoxSends) {
  TradeFrame f;
  // accept_sent notes what was sent, own_accept what the server has reported. Between the two, a
  // further click on accept must ask first.
  EXPECT_EQ(f.click(357, 390), std::pair(InterfaceAction::make(action::confirm_trade, 1), mark::button));
  EXPECT_TRUE(f.t.accept_sent);
  // The server has not answered yet: ask instead of sending again.
  EXPECT_EQ(f.click(360, 400), std::pair(no_action, mark::button));
  EXPECT_TRUE(f.t.confirm_box);
  EXPECT_EQ(f.click(300, 300), std::pair(no_action, mark::window));  // the box swallows the rest
  // This button of the box closes it without sending. The next click opens it again, and the one
  // at (304, 190) sends and closes it, or the last click below would be swallowed.
  EXPECT_EQ(f.click(333, 211), std::pair(no_action, mark::button));
  EXPECT_FALSE(f.t.confirm_box);
  f.click(360, 400);
  EXPECT_EQ(f.click(304, 190), std::pair(InterfaceAction::make(action::confirm_trade, 1), mark::button));
  // Once the server reports the accept, the box withdraws it.
  f.t.own_accept = true;
  EXPECT_EQ(f.click(360, 400), std::pair(InterfaceAction::make(action::confirm_trade, 0), mark::button));
}

TEST(TradeClick, CooldownAndACarriedItemCloseTheAcceptBox) {
  TradeFrame f;
  f.t.cooldown = 3;
  // A blocked accept still counts as a click on the window, so it does not fall through to what
  // lies behind.
  EXPECT_EQ(f.click(360, 400), std::pair(no_action, mark::window));
  f.t.cooldown = 0;
  f.carry.take(carry::source::inventory, at(20, item(14, 0)));
  EXPECT_EQ(f.click(360, 400), std::pair(no_action, mark::window));
  EXPECT_FALSE(f.t.accept_sent);
}

TEST(TradeClick, ExitSendsOnceAndTheMoneyButtonOpensTheField) {
  TradeFrame f;
  f.t.accept_sent = true;
  EXPECT_EQ(f.click(397, 390), std::pair(InterfaceAction::make(action::close_window, 5), mark::button));
  EXPECT_FALSE(f.t.accept_sent);
  // Another point of the same exit button: it is still hit, but the close has already been sent
  // and is not sent again.
  EXPECT_EQ(f.click(420, 413), std::pair(no_action, mark::button));
  EXPECT_EQ(f.click(286, 390), std::pair(no_action, mark::button));
  EXPECT_EQ(f.t.money_entry, std::string{});
  EXPECT_EQ(f.click(300, 100), std::pair(no_action, mark::window));  // keys go to the field
  f.t.money_entry.reset();
  EXPECT_EQ(f.click(460, 100), std::pair(no_action, mark::elsewhere));
}

TEST(TradeClick, ANoticeTakesEveryClickUntilItsButton) {
  TradeFrame f;
  f.t.notice = 1;
  f.t.notice_text = 423;
  // This point is the accept button, which the notice covers too.
  EXPECT_EQ(f.click(357, 390), std::pair(no_action, mark::window));
  EXPECT_EQ(f.click(354, 98), std::pair(no_action, mark::window));
  EXPECT_EQ(f.click(284, 118), std::pair(no_action, mark::button));
  EXPECT_EQ(f.t.notice, 0);
}

TEST(TradeClick, PutPickUpAndWithdraw) {
  TradeFrame f;
  f.carry.take(carry::source::inventory, at(20, item(14, 0)));
  // The own box starts at (275, 270) with cells of 20: (285, 280) is cell 0. The action carries
  // the source slot 20 and then the target cell 0.
  EXPECT_EQ(f.click(275 + 10, 270 + 10), std::pair(InterfaceAction::make(action::trade_put, 20, 0), mark::window));
  EXPECT_EQ(f.t.cooldown, offer_cooldown);

  TradeFrame g;
  // The click at x = 275 + 60 + 5 = 340 falls into cell 3. Withdrawing the accept leaves the
  // cooldown at 0, whereas the pick-up without an accept, further down, starts it.
  g.t.own = {at(3, item(14, 0))};
  g.t.own_accept = true;
  // A pick-up after accepting withdraws the accept.
  EXPECT_EQ(g.click(275 + 3 * 20 + 5, 275), std::pair(InterfaceAction::make(action::confirm_trade, 0), mark::window));
  EXPECT_EQ(g.carry.source, carry::source::trade);
  EXPECT_EQ(g.t.cooldown, 0u);
  // Put back in its own box: nothing to send.
  EXPECT_EQ(g.click(275 + 3 * 20 + 5, 275), std::pair(no_action, mark::window));

  TradeFrame h;
  h.t.own = {at(3, item(14, 0))};
  EXPECT_EQ(h.click(275 + 3 * 20 + 5, 275), std::pair(no_action, mark::window));
  EXPECT_EQ(h.t.cooldown, offer_cooldown);
  EXPECT_EQ(h.click(300, 100), std::pair(no_action, mark::window));  // elsewhere in the dialog
}

TEST(TradeSync, ChangesOfThePartnersSide) {
  dialog::Trade t;
  zarn_client::TradeView v{"乙", 120};
  // The first sync fills in the name and level but reports no change. Of the two flags, the first
  // stands for the partner's items and the second for his accept being newly set.
  EXPECT_EQ(TradeWindow::sync(t, v), (SyncChange{false, false}));
  EXPECT_EQ(t.partner_name, "乙");
  EXPECT_EQ(t.partner_level, 120);
  v.put_theirs(4, item(14, 0));
  v.our_zen = 7;
  EXPECT_EQ(TradeWindow::sync(t, v), (SyncChange{true, false}));
  EXPECT_EQ(t.own_money, 7u);
  v.their_confirm = 1;
  EXPECT_EQ(TradeWindow::sync(t, v), (SyncChange{false, true}));
  // Item, slot and count stay the same here, so the comparison must cover the whole record to
  // notice it.
  v.theirs[0].item.wire[6] = 1;  // one byte of the record
  EXPECT_EQ(TradeWindow::sync(t, v), (SyncChange{true, false}));
}

// The number is the lowest level of the band: 199 still belongs to 100, and 200 starts the next.
// Everything tested below 50 gives 10.
TEST(TradeLevelBand, Bands) {
  EXPECT_EQ(level_band(49).number, 10u);
  EXPECT_EQ(level_band(50).number, 50u);
  EXPECT_EQ(level_band(199).number, 100u);
  EXPECT_EQ(level_band(200).number, 200u);
  EXPECT_EQ(level_band(300).number, 300u);
}

TEST(TradeInterface, TheSnapshotOpensSyncsWithSoundsAndTheExitSendsOnce) {
  const auto table = item_kit::item_table();
  const text_table::TextTable texts;
  Interface ui;
  zarn_client::TradeView v{"乙", 60};
  ui.sync_trade(&v, std::nullopt);
  ASSERT_TRUE(ui.trade_open());
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25, 28}));
  // Sounds pile up in the queue in the order they were raised, so it is emptied before each step
  // that is checked.
  ui.sounds.clear();
  v.put_theirs(0, item(14, 0));
  v.their_confirm = 1;
  ui.sync_trade(&v, std::nullopt);
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{29, 25}));
  EXPECT_EQ(ui.trade_items().size(), 1u);
  ui.sounds.clear();
  FrameInput in;
  in.left_pressed = in.left_down = true;
  in.mouse = {400, 395};
  EXPECT_EQ(ui.click(in, {640, 480}, {}, table, {}, texts), InterfaceAction::make(action::close_window, 5));
  EXPECT_EQ(ui.sounds, (std::vector<std::uint32_t>{25}));
  // The close was already sent by the click, and both ways out share that memory, so nothing more
  // is sent until the view goes away and the dialog with it.
  EXPECT_EQ(ui.close_dialog(), window_kind::none);  // Escape's close is the same one
  EXPECT_EQ(ui.click(in, {640, 480}, {}, table, {}, texts), no_action);
  ui.sync_trade(nullptr, std::nullopt);
  EXPECT_FALSE(ui.trade_open());

  // The money field takes the frame's keys in the click.
  ui.sync_trade(&v, std::nullopt);
  in.mouse = {290, 395};
  ui.click(in, {640, 480}, {}, table, {}, texts);
  // The amount held must be known before the Enter, or the 250 would be refused as more than the
  // hero has. The key frame has no mouse press, yet ui.click still hands it to the field.
  ui.hero_money = 1000;
  FrameInput keys = typed("250", {enter});
  EXPECT_EQ(ui.click(keys, {640, 480}, {}, table, {}, texts), InterfaceAction::make(action::offer_zen, 0, 0, 0, 250));
}

}  // namespace
}  // namespace zarn_3d::ui::interface::trade
