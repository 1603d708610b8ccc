// Using an item, putting a jewel on an item, picking up from the ground and
// spending a stat point; and the server's inventory messages that answer
// them.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <zarn_client/values/values.hpp>
#include <zarn_client/data/items.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include "items.hpp"
#include "items_common.hpp"

namespace zarn_client::client::handlers {

using namespace items_detail;
namespace msg = proto::msg;

namespace {

// The wait given to the pending slots of use, jewel, pick-up and stat point alike, so changing it
// moves the four together.
constexpr auto use_timeout = std::chrono::seconds(2);
constexpr std::uint8_t use_refused_slot = 255;

// "12-05": the item as the use lines show it.
std::string use_form(const ItemData& item) { return to_string(client::ItemCode{item.group, item.index}); }

// The durability is held twice, as a field and in byte 2 of the wire form. Writing both here keeps
// readers of either one in agreement.
void set_durability(ItemData& item, std::uint8_t durability) {
  item.durability = durability;
  item.wire[2] = durability;
}

}  // namespace

// Stores the reply under the slot number and sends the request; ItemDurability or ItemRemoved
// brings the outcome later. A world must exist when this runs, since ctx.world is dereferenced at
// once, while the message handlers below return early on null.
asio::awaitable<Step> execute(ItemContext& ctx, command::UseItem& c, Handler) {
  auto& w = *ctx.world;
  std::optional<UseItemError> refused;
  auto it = w.inventory.find(c.slot);
  // The first match wins, so an empty slot reports Empty even when the hero is dead. Use and jewel
  // block each other because the server's refusal does not tell which of them it means.
  if (it == w.inventory.end()) refused = UseItemError::Empty;
  else if (!w.alive) refused = UseItemError::Dead;
  else if (w.pending.use_item.busy() || w.pending.jewel.busy()) refused = UseItemError::Busy;
  if (refused) {
    c.reply.send(std::unexpected(*refused));
    co_return std::nullopt;
  }
  logger().debug("using {} in slot {}", use_form(it->second), c.slot);
  // The reply is stored before the write is awaited, so an answer that comes in meanwhile finds
  // it. It is moved out of c here, so a refusal through c.reply has to come earlier.
  w.pending.use_item.set(c.slot, std::move(c.reply), now(ctx), use_timeout);
  co_return co_await ctx.out.c3(msg::use_item(c.slot));
}

asio::awaitable<Step> execute(ItemContext& ctx, command::JewelOnItem& c, Handler) {
  auto& w = *ctx.world;
  std::optional<UseItemError> refused;
  auto jewel = w.inventory.find(c.source);
  auto target = w.inventory.find(c.target);
  // Equal slots are refused as Empty, so taking the spent jewel out later cannot take the target
  // with it.
  if (!w.alive) refused = UseItemError::Dead;
  else if (w.pending.use_item.busy() || w.pending.jewel.busy()) refused = UseItemError::Busy;
  else if (c.source == c.target || jewel == w.inventory.end() || target == w.inventory.end())
    refused = UseItemError::Empty;
  if (refused) {
    c.reply.send(std::unexpected(*refused));
    co_return std::nullopt;
  }
  logger().debug("putting {} in slot {} on {} in slot {}", use_form(jewel->second), c.source, use_form(target->second),
                 c.target);
  w.pending.jewel.set(Pair8{c.source, c.target}, std::move(c.reply), now(ctx), use_timeout);
  co_return co_await ctx.out.c3(msg::item_on_item(c.source, c.target));
}

asio::awaitable<Step> execute(ItemContext& ctx, command::PickUp& c, Handler) {
  auto& w = *ctx.world;
  std::optional<PickUpError> refused;
  auto drop = w.ground.find(c.ground_id);
  if (!w.alive) refused = PickUpError::Dead;
  else if (w.walk) refused = PickUpError::Walking;
  else if (w.pending.pick_up.busy()) refused = PickUpError::Busy;
  else if (drop == w.ground.end()) refused = PickUpError::Gone;
  else {
    // The larger of dx and dy decides, so a diagonal step counts as one: from (10, 10) a drop at
    // (11, 9) gives 1 and passes, one at (12, 10) gives 2 and is TooFar.
    const auto& at = drop->second.pos;
    const int dx = std::abs(int{at.x} - int{w.pos.x});
    const int dy = std::abs(int{at.y} - int{w.pos.y});
    // Within reach: the hero's tile and the eight around it.
    if (at.map != w.pos.map || std::max(dx, dy) >= 2) refused = PickUpError::TooFar;
  }
  if (refused) {
    c.reply.send(std::unexpected(*refused));
    co_return std::nullopt;
  }
  w.pending.pick_up.set(c.ground_id, std::move(c.reply), now(ctx), use_timeout);
  co_return co_await ctx.out.c3(msg::pick_up(c.ground_id));
}

asio::awaitable<Step> execute(ItemContext& ctx, command::AddPoint& c, Handler) {
  auto& w = *ctx.world;
  std::optional<AddPointError> refused;
  // The points are read here, not reduced; the busy test keeps a second request from going out on
  // the same count while the first waits.
  if (w.points == 0) refused = AddPointError::NoPoints;
  else if (w.pending.add_point.busy()) refused = AddPointError::Busy;
  if (refused) {
    c.reply.send(std::unexpected(*refused));
    co_return std::nullopt;
  }
  w.pending.add_point.set(static_cast<std::uint8_t>(c.stat), std::move(c.reply), now(ctx), use_timeout);
  co_return co_await ctx.out.c1(msg::add_point(c.stat));
}

// ---- the server's inventory messages ----

asio::awaitable<Step> handle(ItemContext& ctx, msg::PickUpResult& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Names the drop to take off the ground. When empty, nobody asked for this result: it is still
  // applied and announced, but no drop is erased.
  const std::optional<std::uint16_t> waiting =
      w->pending.pick_up.tag() ? std::optional(*w->pending.pick_up.tag()) : std::nullopt;
  if (m.kind == msg::PickUpResult::Kind::Failed) {
    logger().debug("pickup refused");
    ctx.publish.view();
    w->pending.pick_up.answer(std::unexpected(PickUpError::Refused));
    co_return std::nullopt;
  }
  PickUpReport report;
  if (m.kind == msg::PickUpResult::Kind::Item) {
    const zarn_client::ItemCode code{m.item.item.group, m.item.item.index};
    logger().info("picked up {} into slot {}", ctx.item_attrs.label(code), m.item.slot);
    w->inventory[m.item.slot] = m.item.item;
    report = PickUpReport{PickUpReport::Kind::Item, m.item.slot, m.item.item, 0};
  } else {
    // The message carries the new total, so the gain is worked out: 500 before and 750 now gives
    // 250. A total that did not rise gives 0 instead of an unsigned wrap.
    const std::uint32_t gain = m.money > w->zen ? m.money - w->zen : 0;
    w->zen = m.money;
    if (waiting)
      logger().info("picked up {} zen, total {}", gain, m.money);
    else
      logger().info("zen now {}", m.money);
    report = PickUpReport{PickUpReport::Kind::Money, 0, {}, m.money};
  }
  if (waiting) w->ground.erase(*waiting);
  ctx.publish.view();
  ctx.events.send(event::PickedUp{report});
  w->pending.pick_up.answer(report);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::Inventory& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The new map replaces the old one whole: a slot the message does not list is gone afterwards,
  // and an empty list clears the inventory.
  std::map<std::uint8_t, ItemData> next;
  for (const auto& e : m.items) next[e.slot] = e.item;  // a later entry wins
  w->inventory = std::move(next);
  logger().info("inventory: {} item(s)", w->inventory.size());
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::ItemDurability& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  if (auto it = w->inventory.find(m.slot); it != w->inventory.end() && it->second.durability != m.durability) {
    set_durability(it->second, m.durability);
    ctx.publish.view();
  }
  // Stands outside the block above, so the caller is answered even when the durability is
  // unchanged or the slot is not in the inventory.
  if (const auto* slot = w->pending.use_item.tag(); slot && *slot == m.slot) w->pending.use_item.answer(m.durability);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::ItemRemoved& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  if (w->inventory.erase(m.slot) > 0) ctx.publish.view();
  // Both requests are answered because the message does not say which was refused; the shared busy
  // test lets at most one of them be waiting.
  if (m.slot == use_refused_slot) {
    w->pending.use_item.answer(std::unexpected(UseItemError::Refused));
    w->pending.jewel.answer(std::unexpected(UseItemError::Refused));
    co_return std::nullopt;
  }
  // Used up: nothing of the item is left.
  if (const auto* slot = w->pending.use_item.tag(); slot && *slot == m.slot)
    w->pending.use_item.answer(std::uint8_t{0});
  // The reply carries the target as the inventory holds it now, so the work of ItemChanged shows
  // in it if that message came first.
  if (const auto* pair = w->pending.jewel.tag(); pair && pair->first == m.slot) {
    auto it = w->inventory.find(pair->second);
    if (it != w->inventory.end())
      w->pending.jewel.answer(it->second);
    else
      w->pending.jewel.answer(std::unexpected(UseItemError::Empty));
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::ItemChanged& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  const auto& item = m.item.item;
  // The last value is computed from the wire bytes: low bits of 2 in wire[1] give 8, and 0x40 set
  // in wire[3] adds 16, making 24.
  logger().info("slot {} is now {} +{} 追{}", m.item.slot, code_form(item), item.level, extra_option(item));
  w->inventory[m.item.slot] = item;
  ctx.publish.view();
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
