// The NPC windows: talking to an NPC opens its window, whose kind the
// server's answer tells; the shop, warehouse and mixing boxes live in the
// world state while their window is open.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <zarn_client/proto/msg/build.hpp>

#include "items.hpp"
#include "items_common.hpp"

namespace zarn_client::client::handlers {

using namespace items_detail;
namespace msg = proto::msg;

namespace {

// How long a command waits in its pending slot for the server's answer; mixing and reviving get a
// second more than the NPC and shop commands.
constexpr auto npc_timeout = std::chrono::seconds(2);
constexpr auto mix_timeout = std::chrono::seconds(3);
// Both limits are exclusive: one move carries at most 99,999,999, and the receiving side may hold
// at most 2,119,999,999 after it.
constexpr std::uint32_t zen_per_move_limit = 100'000'000;
constexpr std::uint32_t zen_holding_limit = 2'120'000'000;

// The shared precheck of every window opener.
std::expected<void, NpcError> check_npc(const WorldState& w, std::uint16_t npc) {
  // The order decides which error the caller sees: a dead hero hears Dead even when the NPC is
  // gone as well.
  if (!w.alive) return std::unexpected(NpcError::Dead);
  const auto& p = w.pending;
  // The server's answers do not say which NPC they come from; the handlers below match them to
  // whichever slot is busy. Hence only one opener may wait at a time, and none while a purchase is
  // pending.
  if (p.talk.busy() || p.speak.busy() || p.warehouse.busy() || p.buy.busy() || p.chaos_open.busy() ||
      p.trainer_open.busy() || p.harmony_open.busy())
    return std::unexpected(NpcError::Busy);
  auto it = w.monsters.find(npc);
  if (it == w.monsters.end()) return std::unexpected(NpcError::Gone);
  if (!it->second.npc) return std::unexpected(NpcError::NotNpc);
  const auto& at = it->second.pos;
  if (at.map != w.pos.map) return std::unexpected(NpcError::TooFar);
  const int dx = std::abs(int{at.x} - int{w.pos.x});
  const int dy = std::abs(int{at.y} - int{w.pos.y});
  // The larger of the two distances counts, so diagonal steps cost nothing extra: 3 and 3 is near
  // enough, 4 and 0 is too far.
  if (std::max(dx, dy) >= 4) return std::unexpected(NpcError::TooFar);
  return {};
}

// Checks, drops the list the window refills, takes the slot and sends the
// talk body: the same for every opener.
template <class C, class Slot, class Drop>
asio::awaitable<Step> open_window(ItemContext& ctx, C& c, Slot PendingSlots::*slot, Drop drop) {
  // slot names the pending slot that takes the reply, and drop clears what the opener will refill.
  // The reply is answered later, by the handler of the server's message.
  auto& w = *ctx.world;
  if (auto ok = check_npc(w, c.npc); !ok) {
    c.reply.send(std::unexpected(ok.error()));
    co_return std::nullopt;
  }
  // Runs only after the checks, so a refused opener leaves an open window alone. From here until
  // the answer the window counts as closed, and commands such as Buy get NotOpen.
  drop(w);
  (w.pending.*slot).set(c.npc, std::move(c.reply), now(ctx), npc_timeout);
  // Sent last, so the slot is already busy when the answer arrives; an answer that finds no busy
  // slot would be ignored.
  co_return co_await ctx.out.c3(msg::talk_to_npc(c.npc));
}

// The closers run in any phase; the world's list goes only while in it.
template <class C>
asio::awaitable<Step> close_window(ItemContext& ctx, C& c, Bytes body) {
  // If the write fails, the session end is returned and no success is reported. No answer from the
  // server is awaited: a written frame is enough.
  if (auto end = co_await ctx.out.c1(body)) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

}  // namespace

// ---- openers ----

asio::awaitable<Step> execute(ItemContext& ctx, command::TalkTo& c, Handler) {
  // Answered by NpcItems, which fills shop_items again.
  co_return co_await open_window(ctx, c, &PendingSlots::talk, [](WorldState& w) { w.shop_items.reset(); });
}

asio::awaitable<Step> execute(ItemContext& ctx, command::SpeakTo& c, Handler) {
  // Nothing to drop, as this opener fills no list. It is answered by an NpcWindow, or by a
  // ServerCommand in notices.cpp.
  co_return co_await open_window(ctx, c, &PendingSlots::speak, [](WorldState&) {});
}

asio::awaitable<Step> execute(ItemContext& ctx, command::OpenWarehouse& c, Handler) {
  // Answered by NpcItems as well, which tells it from a shop by the busy slot.
  co_return co_await open_window(ctx, c, &PendingSlots::warehouse, [](WorldState& w) { w.warehouse.reset(); });
}

asio::awaitable<Step> execute(ItemContext& ctx, command::OpenChaosMachine& c, Handler) {
  // Answered by an NpcWindow of kind 3, which creates an empty box.
  co_return co_await open_window(ctx, c, &PendingSlots::chaos_open, [](WorldState& w) { w.mix_box.reset(); });
}

asio::awaitable<Step> execute(ItemContext& ctx, command::OpenPetTrainer& c, Handler) {
  // Answered by an NpcWindow of kind 7.
  co_return co_await open_window(ctx, c, &PendingSlots::trainer_open, [](WorldState& w) { w.pet_box.reset(); });
}

asio::awaitable<Step> execute(ItemContext& ctx, command::OpenHarmonyWindow& c, Handler) {
  // Shares mix_box with the chaos machine, so opening one drops the box of the other; enhance_kind
  // tells them apart afterwards. Answered by EnhanceWindow.
  co_return co_await open_window(ctx, c, &PendingSlots::harmony_open, [](WorldState& w) { w.mix_box.reset(); });
}

// ---- the shop ----

asio::awaitable<Step> execute(ItemContext& ctx, command::Buy& c, Handler) {
  auto& w = *ctx.world;
  std::optional<NpcError> refused;
  // Must come first, because find_slot below reads the list through the optional.
  if (!w.shop_items) refused = NpcError::NotOpen;
  else if (w.pending.talk.busy() || w.pending.buy.busy()) refused = NpcError::Busy;
  else if (!find_slot(*w.shop_items, c.slot)) refused = NpcError::NoSuchItem;
  if (refused) {
    c.reply.send(std::unexpected(*refused));
    co_return std::nullopt;
  }
  // The reply waits here for BuyResult, which also puts the item into the inventory; nothing
  // changes in the bag yet.
  w.pending.buy.set(c.slot, std::move(c.reply), now(ctx), npc_timeout);
  co_return co_await ctx.out.c3(msg::buy_item(c.slot));
}

asio::awaitable<Step> execute(ItemContext& ctx, command::Sell& c, Handler) {
  auto& w = *ctx.world;
  std::optional<NpcError> refused;
  if (!w.shop_items) refused = NpcError::NotOpen;
  else if (w.pending.sell.busy() || w.pending.talk.busy() || w.pending.buy.busy()) refused = NpcError::Busy;
  else if (!w.inventory.contains(c.slot)) refused = NpcError::NoSuchItem;
  if (refused) {
    c.reply.send(std::unexpected(*refused));
    co_return std::nullopt;
  }
  // The slot is kept as the tag because SellResult brings only the money; its handler reads the
  // tag to know which item to remove.
  w.pending.sell.set(c.slot, std::move(c.reply), now(ctx), npc_timeout);
  co_return co_await ctx.out.c3(msg::sell_item(c.slot));
}

asio::awaitable<Step> execute(ItemContext& ctx, command::Repair& c, Handler) {
  auto& w = *ctx.world;
  std::optional<NpcError> refused;
  // A repair from the inventory needs no open shop, but the hero must be alive and a named slot
  // must hold an item.
  if (!w.alive) refused = NpcError::Dead;
  else if (!c.from_inventory && !w.shop_items) refused = NpcError::NotOpen;
  else if (w.pending.repair.busy()) refused = NpcError::Busy;
  else if (c.slot && !w.inventory.contains(*c.slot)) refused = NpcError::NoSuchItem;
  if (refused) {
    c.reply.send(std::unexpected(*refused));
    co_return std::nullopt;
  }
  // Without a slot 0xFF goes out. The first number of the tag tells a missing slot from a given
  // one: none gives {0, 255}, slot 12 gives {1, 12}.
  const std::uint8_t slot = c.slot.value_or(0xFF);
  w.pending.repair.set(Pair8{c.slot.has_value() ? 1 : 0, slot}, std::move(c.reply), now(ctx), npc_timeout);
  co_return co_await ctx.out.c3(msg::repair_item(slot, c.from_inventory ? 1 : 0));
}

// ---- the pet trainer and the chaos machine ----

asio::awaitable<Step> execute(ItemContext& ctx, command::RestorePet& c, Handler) {
  if (!ctx.world->pet_box) {
    c.reply.send(std::unexpected(NpcError::NotOpen));
    co_return std::nullopt;
  }
  logger().debug(c.horse ? "restoring the dark horse" : "restoring the raven");
  if (auto end = co_await ctx.out.c3(c.horse ? msg::restore_dark_horse() : msg::restore_raven())) co_return end;
  // No pending slot is used here: success says only that the request was written, not that the pet
  // is back.
  c.reply.send({});
  co_return std::nullopt;
}

namespace {
template <class C, class Slot>
asio::awaitable<Step> mix_like(ItemContext& ctx, C& c, const std::optional<std::vector<SlotItem>>& box,
                               Slot PendingSlots::*slot, std::string_view verb) {
  // Mix and Revive differ only in the box that must be open, the slot that takes the reply and the
  // word in the log; both send the same mix request with their code.
  auto& w = *ctx.world;
  std::optional<NpcError> refused;
  if (!w.alive) refused = NpcError::Dead;
  else if (!box) refused = NpcError::NotOpen;
  else if ((w.pending.*slot).busy()) refused = NpcError::Busy;
  if (refused) {
    c.reply.send(std::unexpected(*refused));
    co_return std::nullopt;
  }
  logger().debug("{} (code {:#04x})", verb, c.code);
  (w.pending.*slot).set(c.code, std::move(c.reply), now(ctx), mix_timeout);
  co_return co_await ctx.out.c1(msg::mix(c.code));
}
}  // namespace

asio::awaitable<Step> execute(ItemContext& ctx, command::Mix& c, Handler) {
  // The result comes as MixResult or, with the items left over, as MixFailedBox.
  co_return co_await mix_like(ctx, c, ctx.world->mix_box, &PendingSlots::mix, "mixing");
}

asio::awaitable<Step> execute(ItemContext& ctx, command::Revive& c, Handler) {
  // While this slot is busy, the MixResult handler takes its message for a revival and not for a
  // mix.
  co_return co_await mix_like(ctx, c, ctx.world->pet_box, &PendingSlots::revive, "reviving");
}

// ---- the warehouse's money ----

asio::awaitable<Step> execute(ItemContext& ctx, command::WarehouseZen& c, Handler) {
  auto& w = *ctx.world;
  if (!w.warehouse) {
    c.reply.send(std::unexpected(NpcError::NotOpen));
    co_return std::nullopt;
  }
  // source is the side that pays and target the side that receives, so one set of checks serves
  // both directions.
  const std::uint32_t source = c.deposit ? w.zen : w.warehouse->zen;
  const std::uint32_t target = c.deposit ? w.warehouse->zen : w.zen;
  // The sum is taken in 64 bits so that it cannot wrap. A hero with 2,070,000,000 may withdraw
  // 49,999,999; with 50,000,000 the total reaches the limit and the move is refused.
  if (c.amount == 0 || c.amount >= zen_per_move_limit || c.amount > source ||
      std::uint64_t{target} + c.amount >= zen_holding_limit) {
    c.reply.send(std::unexpected(NpcError::Refused));
    co_return std::nullopt;
  }
  logger().debug("{} {} zen", c.deposit ? "depositing" : "withdrawing", c.amount);
  // Success only once the frame is out: a write that fails ends the session
  // and the caller sees the reply dropped, not a move that never happened.
  if (auto end = co_await ctx.out.c1(msg::warehouse_zen(c.deposit, c.amount))) co_return end;
  // The balances are not touched here; the server's WarehouseZen message sets both.
  c.reply.send({});
  co_return std::nullopt;
}

// ---- closers ----

asio::awaitable<Step> execute(ItemContext& ctx, command::CloseShop& c, Handler) {
  // The list goes before the write, so the shop counts as closed even if the frame cannot be sent.
  if (auto* w = ctx.world) w->shop_items.reset();
  co_return co_await close_window(ctx, c, msg::close_shop());
}

asio::awaitable<Step> execute(ItemContext& ctx, command::CloseWarehouse& c, Handler) {
  if (auto* w = ctx.world) w->warehouse.reset();
  co_return co_await close_window(ctx, c, msg::close_warehouse());
}

asio::awaitable<Step> execute(ItemContext& ctx, command::CloseChaosMachine& c, Handler) {
  if (auto* w = ctx.world) {
    // Empties the box in the world and keeps the old content for the warning below.
    auto box = std::exchange(w->mix_box, std::nullopt);
    if (box && !box->empty())
      logger().warn("closing the chaos machine with {} item(s) in it; the server puts them in the bag",
                    box->size());
  }
  co_return co_await close_window(ctx, c, msg::close_chaos_machine());
}

asio::awaitable<Step> execute(ItemContext& ctx, command::CloseTrainer& c, Handler) {
  if (auto* w = ctx.world) {
    auto box = std::exchange(w->pet_box, std::nullopt);
    if (box && !box->empty())
      logger().warn("closing the pet menu with {} item(s) in its box; the server puts them in the bag",
                    box->size());
  }
  // The pet menu is closed with the same message as a shop.
  co_return co_await close_window(ctx, c, msg::close_shop());
}

// ---- the server's answers ----

asio::awaitable<Step> handle(ItemContext& ctx, msg::NpcItems& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Shop and warehouse use the same message, so the waiting opener decides what the items are.
  // With neither waiting, the message changes nothing.
  if (w->pending.warehouse.busy()) {
    logger().info("warehouse open: {} item(s)", m.items.size());
    // The items are copied here and moved into the reply afterwards, so this order must stay. The
    // money starts at 0 until a WarehouseZen message sets it.
    w->warehouse = WarehouseView{m.items, 0};
    ctx.publish.view();
    w->pending.warehouse.answer(std::move(m.items));
  } else if (w->pending.talk.busy()) {
    logger().info("shop open: {} item(s)", m.items.size());
    // A copy again, for the same reason; Buy and Sell take the presence of this list as the open
    // shop.
    w->shop_items = m.items;
    w->pending.talk.answer(std::move(m.items));
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::MixFailedBox& m, Handler) {
  auto* w = ctx.world;
  // Without an open box there is no window to refill, and the message is dropped.
  if (!w || !w->mix_box) co_return std::nullopt;
  logger().info("mix failed; the box holds {} item(s)", m.items.size());
  w->mix_box = m.items;
  ctx.publish.view();
  // A failed mix is a result with the remaining items, not an error; the error Refused comes from
  // MixResult.
  w->pending.mix.answer(MixOutcome{MixOutcome::Kind::Failed, std::move(m.items), {}});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::ReviveFailedBox& m, Handler) {
  auto* w = ctx.world;
  if (!w || !w->pet_box) co_return std::nullopt;
  logger().info("复活 failed; the box holds {} item(s)", m.items.size());
  // The box takes what the server says is left, replacing its old content.
  w->pet_box = m.items;
  ctx.publish.view();
  w->pending.revive.answer(MixOutcome{MixOutcome::Kind::Failed, std::move(m.items), {}});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::NpcWindow& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Kind and waiting opener must both fit. A kind 3 or 7 that only a SpeakTo waits for falls
  // through to the last branch, which reports the kind to the caller.
  if (m.kind == 3 && w->pending.chaos_open.busy()) {
    logger().info("chaos machine open");
    // An empty box, not a missing one: from now on Mix finds the window open.
    w->mix_box.emplace();
    // Overwrites the kind left by an earlier enhance window; a leftover 2 would make the MixResult
    // handler choose the wrong slot.
    w->enhance_kind = 255;
    ctx.publish.view();
    w->pending.chaos_open.answer({});
  } else if (m.kind == 7 && w->pending.trainer_open.busy()) {
    logger().info("pet menu open");
    w->pet_box.emplace();
    ctx.publish.view();
    w->pending.trainer_open.answer({});
  } else if (w->pending.speak.busy()) {
    logger().debug("npc window {} open", m.kind);
    w->pending.speak.answer(SpeakAnswer{SpeakAnswer::Kind::Window, m.kind, 0});
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::EnhanceWindow& m, Handler) {
  auto* w = ctx.world;
  if (!w || !w->pending.harmony_open.busy()) co_return std::nullopt;
  logger().info("强化 window open: {}, [{}]", msg::debug_form(m.kind), fmt::join(m.bytes, ", "));
  w->mix_box.emplace();
  // Remembered for MixResult, which places the finished item by it.
  w->enhance_kind = static_cast<std::uint8_t>(m.kind);
  // The window shows its box from the view: an unpublished box would leave
  // the opened window without one until some other change.
  ctx.publish.view();
  w->pending.harmony_open.answer(HarmonyOpen{static_cast<HarmonyMode>(m.kind), m.bytes});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::MixResult& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // One message answers both mixing and reviving. A busy revive slot claims it, with a success
  // code of its own: 100 there, 1 for a mix.
  if (!w->pending.revive.busy()) {
    // Success needs the code, an item and an open box; if one is missing, the caller gets Refused
    // and the box stays as it was.
    if (m.result == 1 && m.item && w->mix_box) {
      const auto& item = *m.item;
      logger().info("mixed {} +{} 追{}", code_form(item), item.level, extra_option(item));
      std::uint8_t slot = 0;
      // The finished item goes to slot 0, except for kind 2 with a single item in the box, which
      // keeps its place: from slot 5 it returns to slot 5. This must be read before the box is
      // replaced below.
      if (w->enhance_kind == 2 && w->mix_box->size() == 1) slot = w->mix_box->front().slot;
      w->mix_box = std::vector<SlotItem>{SlotItem{slot, item}};
      ctx.publish.view();
      w->pending.mix.answer(MixOutcome{MixOutcome::Kind::Made, {}, item});
    } else {
      logger().info("mix answered {}", m.result);
      w->pending.mix.answer(std::unexpected(NpcError::Refused));
    }
    co_return std::nullopt;
  }
  if (m.result == 100 && m.item) {
    logger().info("revived {}", code_form(*m.item));
    // The revived pet becomes the only content of the box, in slot 0.
    w->pet_box = std::vector<SlotItem>{SlotItem{0, *m.item}};
    ctx.publish.view();
    w->pending.revive.answer(MixOutcome{MixOutcome::Kind::Made, {}, *m.item});
  } else {
    logger().info("复活 answered {}", m.result);
    w->pending.revive.answer(std::unexpected(NpcError::Refused));
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::BuyResult& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // No bought item means a refusal, and the inventory stays untouched.
  if (!m.bought) {
    logger().info("purchase refused");
    w->pending.buy.answer(std::unexpected(NpcError::Refused));
    co_return std::nullopt;
  }
  const auto& b = *m.bought;
  logger().info("bought {} ({} uses) into slot {}", code_form(b.item), b.item.durability, b.slot);
  // The server chooses the slot; whatever our inventory held under that number is overwritten.
  w->inventory[b.slot] = b.item;
  ctx.publish.view();
  w->pending.buy.answer(SlotItem{b.slot, b.item});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::SellResult& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // No money in the message means that the sale was refused; the item stays in the inventory.
  if (!m.money) {
    w->pending.sell.answer(std::unexpected(NpcError::Refused));
    co_return std::nullopt;
  }
  // The message carries the new total and not the price, so it replaces our number.
  w->zen = *m.money;
  // The tag is the slot stored by Sell. With no sale pending there is no tag: the money is still
  // taken over, but no item is removed.
  if (const auto* slot = w->pending.sell.tag()) {
    if (auto it = w->inventory.find(*slot); it != w->inventory.end()) {
      logger().info("sold {}, zen now {}", code_form(it->second), w->zen);
      w->inventory.erase(it);
    }
  }
  ctx.publish.view();
  w->pending.sell.answer(*m.money);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::RepairResult& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  logger().info("repaired, zen now {}", m.money);
  // Like a sale, a repair reports the new total, which also goes to the caller.
  w->zen = m.money;
  ctx.publish.view();
  w->pending.repair.answer(m.money);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ItemContext& ctx, msg::WarehouseZen& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The message can come without an open warehouse; then only the hero's money is updated, and the
  // warehouse's figure is left out.
  w->zen = m.hero;
  if (w->warehouse) w->warehouse->zen = m.warehouse;
  ctx.publish.view();
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
