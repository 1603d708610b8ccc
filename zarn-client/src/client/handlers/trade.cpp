// Trading with another player. The trade itself runs on the server; the
// world state mirrors both offers and confirmations for the view. Our own
// rule: when the partner changes the offer after we confirmed, we take our
// confirmation back, so we never confirm an offer we have not seen.

#include <algorithm>
#include <utility>

#include <zarn_client/proto/msg/build.hpp>

#include "items.hpp"
#include "items_common.hpp"

namespace zarn_client::client::handlers {

using namespace items_detail;
namespace msg = proto::msg;

namespace {

// The deadline handed over with a pending zen change, counted from the moment the change is
// registered.
constexpr auto trade_zen_timeout = std::chrono::seconds(2);
// Cap on the hero's zen once a trade has ended. It lies below the largest 32-bit value, so the
// saturated sum is cut down to it afterwards.
constexpr std::uint32_t zen_holding_limit = 2'120'000'000;

// The numeric values leave this file as the last field of event::TradeEnded, so renumbering them
// changes what listeners receive.
enum class Outcome : std::uint8_t { Done = 0, Cancelled = 1, Declined = 2 };
constexpr std::string_view outcome_name(Outcome o) {
  switch (o) {
    case Outcome::Done: return "Done";
    case Outcome::Cancelled: return "Cancelled";
    case Outcome::Declined: return "Declined";
  }
  return "Done";
}

// Sends the error and ends the step with no outcome, so the session carries on. The caller must
// co_return straight after it, as the reply has then been used.
template <class C>
asio::awaitable<Step> refuse(C& c, TradeError e) {
  c.reply.send(std::unexpected(e));
  co_return std::nullopt;
}

// After a change of the partner's offer: withdraws ours when it was given.
asio::awaitable<Step> partner_changed(ItemContext& ctx, std::uint8_t our_confirm_before) {
  // The view shows the new offer before the withdrawal is written. Our confirmation is passed in
  // as it stood before the change, because the change itself may already have cleared it, as the
  // zen handler does.
  ctx.publish.view();
  if (!our_confirm_before) co_return std::nullopt;
  logger().info("the partner changed their offer: taking our 确认 back");
  co_return co_await ctx.out.c3(msg::trade_confirm(false));
}

}  // namespace

// ---- commands ----

asio::awaitable<Step> execute(ItemContext& ctx, command::TradeRequest& c, Handler) {
  auto& w = *ctx.world;
  if (!w.alive) co_return co_await refuse(c, TradeError::Dead);
  if (w.trade) co_return co_await refuse(c, TradeError::Busy);
  auto it = w.players.find(c.player);
  if (it == w.players.end()) co_return co_await refuse(c, TradeError::Gone);
  logger().info("asking {} to trade", it->second.name);
  // The name is kept because a refusal may come back without one; the TradeDeclined handler then
  // takes it from here.
  w.trade_target = it->second.name;
  if (auto end = co_await ctx.out.c3(msg::trade_request(c.player))) co_return end;
  // Success means that the request was written, not that the other player agreed; that shows later
  // as TradeOpened or TradeDeclined.
  c.reply.send({});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(ItemContext& ctx, command::TradeAnswer& c, Handler) {
  auto& w = *ctx.world;
  // Taking the asker out makes each request answerable once: a second answer finds nothing and
  // gets NotOpen.
  auto asker = std::exchange(w.trade_asker, std::nullopt);
  if (!asker) co_return co_await refuse(c, TradeError::NotOpen);
  logger().info("{} {}'s request to trade", c.accept ? "accepting" : "declining", *asker);
  ctx.publish.view();
  if (auto end = co_await ctx.out.c1(msg::trade_answer(c.accept))) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(ItemContext& ctx, command::TradeZen& c, Handler) {
  auto& w = *ctx.world;
  if (!w.trade) co_return co_await refuse(c, TradeError::NotOpen);
  // One zen change at a time, since the server's acceptance is matched to the single pending
  // amount.
  if (w.pending.trade_zen.busy()) co_return co_await refuse(c, TradeError::Busy);
  const std::uint32_t offered = w.trade->our_zen;
  // c.zen is the new total offer, not an addition. Going from 300 to 500 needs 200 more from
  // w.zen, which no longer holds the 300; lowering the offer needs nothing.
  const std::uint32_t needed = c.zen > offered ? c.zen - offered : 0;
  if (w.zen < needed) co_return co_await refuse(c, TradeError::Refused);
  // An unchanged amount is answered at once, with no message and nothing left pending.
  if (c.zen == offered) {
    c.reply.send({});
    co_return std::nullopt;
  }
  // The reply moves into the pending slot before the message is written, so the server's
  // acceptance finds it there. w.zen and our_zen stay as they are until then.
  w.pending.trade_zen.set(c.zen, std::move(c.reply), now(ctx), trade_zen_timeout);
  co_return co_await ctx.out.c1(msg::trade_zen(c.zen));
}

asio::awaitable<Step> execute(ItemContext& ctx, command::TradeConfirm& c, Handler) {
  auto& w = *ctx.world;
  if (!w.trade) co_return co_await refuse(c, TradeError::NotOpen);
  // Our side is marked before the message goes out, so a change of the partner's offer that
  // arrives later sees the confirmation and withdraws it.
  w.trade->our_confirm = c.confirm ? 1 : 0;
  ctx.publish.view();
  if (auto end = co_await ctx.out.c3(msg::trade_confirm(c.confirm))) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(ItemContext& ctx, command::TradeCancel& c, Handler) {
  if (!ctx.world->trade) co_return co_await refuse(c, TradeError::NotOpen);
  // The trade stays open until the server's result closes it.
  if (auto end = co_await ctx.out.c3(msg::trade_cancel())) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

// ---- the server's messages ----

asio::awaitable<Step> handle(ItemContext& ctx, msg::TradeRequested& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().info("{} asks to trade", m.name);
  // The name is copied here and only moved into the event at the end. A further request replaces
  // the asker held before.
  w->trade_asker = m.name;
  ctx.publish.view();
  ctx.events.send(event::TradeRequested{std::move(m.name)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::TradeOpened& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().info("trading with {} (level {})", m.name, m.level);
  // An open trade settles any request in either direction, so both remembered names are dropped
  // with it.
  w->trade.emplace(m.name, m.level);
  w->trade_asker.reset();
  w->trade_target.reset();
  ctx.publish.view();
  ctx.events.send(event::TradeOpened{std::move(m.name)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::TradeItemAdded& m, Handler) {
  auto* w = ctx.world;
  if (!w || !w->trade) co_return std::nullopt;
  // Read before the offer is touched: partner_changed must know whether we had confirmed the old
  // one.
  const auto before = w->trade->our_confirm;
  w->trade->put_theirs(m.slot, m.item);
  co_return co_await partner_changed(ctx, before);
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::TradeItemRemoved& m, Handler) {
  auto* w = ctx.world;
  if (!w || !w->trade) co_return std::nullopt;
  const auto before = w->trade->our_confirm;
  w->trade->drop_theirs(m.slot);
  co_return co_await partner_changed(ctx, before);
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::TradeZen& m, Handler) {
  auto* w = ctx.world;
  if (!w || !w->trade) co_return std::nullopt;
  // This has to come before clear_confirmations, or our withdrawal would never be sent.
  const auto before = w->trade->our_confirm;
  w->trade->their_zen = m.money;
  w->trade->clear_confirmations();
  co_return co_await partner_changed(ctx, before);
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::TradeZenAccepted&, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // An acceptance with no change pending alters no amounts, as there is no amount to apply.
  if (w->trade && w->pending.trade_zen.busy()) {
    const std::uint32_t amount = *w->pending.trade_zen.tag();
    // The old offer is first put back and the new one then taken out. With 1000 zen, 300 offered
    // and 500 accepted, held is 1300, zen becomes 800 and our_zen 500. The test on the next line
    // keeps the unsigned result from wrapping below zero.
    const std::uint32_t held = add_saturating(w->zen, w->trade->our_zen);
    w->zen = held > amount ? held - amount : 0;
    w->trade->our_zen = amount;
    w->trade->clear_confirmations();
    logger().info("offered {} zen in the trade", amount);
    w->pending.trade_zen.answer({});
  }
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::TradeConfirmed& m, Handler) {
  auto* w = ctx.world;
  if (!w || !w->trade) co_return std::nullopt;
  w->trade->their_confirm = m.confirmed ? 1 : 0;
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::TradeDeclined& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  std::optional<std::string> decliner;
  if (m.name) {
    // A named refusal clears our remembered request only when the names match, so a request to
    // somebody else stays.
    if (w->trade_target == m.name) w->trade_target.reset();
    decliner = std::move(m.name);
  } else {
    // Without a name, the player we last asked is taken as the decliner; if nobody was asked, no
    // event is sent.
    decliner = std::exchange(w->trade_target, std::nullopt);
  }
  if (!decliner) co_return std::nullopt;
  logger().info("{} declined to trade", *decliner);
  ctx.events.send(event::TradeEnded{std::move(*decliner), static_cast<std::uint8_t>(Outcome::Declined)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::TradeResult& m, Handler) {
  auto* w = ctx.world;
  if (!w || !w->trade) co_return std::nullopt;
  // The trade is moved out and closed first, so the view published below no longer shows it while
  // its amounts and partner name are still at hand.
  auto trade = std::move(*w->trade);
  w->trade.reset();
  // Our offer already left w->zen when it was accepted, so a finished trade adds only the
  // partner's zen and a cancelled one gives ours back. With 800 held, 500 offered and 200 from the
  // partner, that makes 1000 or 1300.
  const std::uint32_t back = m.done ? trade.their_zen : trade.our_zen;
  w->zen = std::min(add_saturating(w->zen, back), zen_holding_limit);
  // A zen change still waiting for its acceptance gets NotOpen, since the trade it belonged to is
  // closed.
  w->pending.trade_zen.answer(std::unexpected(TradeError::NotOpen));
  const auto outcome = m.done ? Outcome::Done : Outcome::Cancelled;
  logger().info("trade with {}: {}", trade.partner, outcome_name(outcome));
  ctx.publish.view();
  ctx.events.send(event::TradeEnded{std::move(trade.partner), static_cast<std::uint8_t>(outcome)});
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
