// Item moves between the inventory and the other item places. Every move is
// one 13-byte message; the server's result says where the item went, and
// only then does the world state move it.

#include <utility>

#include <zarn_client/data/items.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include "items.hpp"
#include "items_common.hpp"

namespace zarn_client::client::handlers {

using namespace items_detail;
namespace msg = proto::msg;

namespace {

constexpr auto move_timeout = std::chrono::seconds(2);
constexpr std::uint8_t inventory_place = 0;
constexpr std::uint8_t trade_place = 1;
constexpr std::uint8_t warehouse_place = 2;
constexpr std::uint8_t pet_place = 5;
// Slots 0 to 11 are worn, and the bag starts at 12.
constexpr std::uint8_t last_worn_slot = 11;

using MoveReply = std::expected<void, ItemRequestError>;

// Registers the move and sends it; the checks have passed.
asio::awaitable<Step> send_move(ItemContext& ctx, sync::oneshot::Sender<MoveReply>& reply, const ItemData& item,
                                MoveTag tag) {
  // A tag reads from place, from slot, to place, to slot: storing bag slot 20 at warehouse slot 5
  // is {0, 20, 2, 5}. It is registered before the send because the result handler needs it to know
  // which item to move. The world must be present, and the reply is gone afterwards.
  ctx.world->pending.item_move.set(tag, std::move(reply), now(ctx), move_timeout);
  co_return co_await ctx.out.c3(msg::move_item(tag[0], tag[1], item.wire, tag[2], tag[3]));
}

// Returns a copy, so the item remains usable whatever happens to the slot; empty when nothing lies
// there.
std::optional<ItemData> inventory_item(const WorldState& w, std::uint8_t slot) {
  auto it = w.inventory.find(slot);
  if (it == w.inventory.end()) return std::nullopt;
  return it->second;
}

// What the mix box of the open window takes.
bool mix_box_takes(std::uint8_t enhance_kind, const ItemData& item) {
  // Kind 255 leaves the choice to the server. Kinds 1 and above split the items of groups 0 to 11
  // by wire[6]: 15 fits kind 1 if the level is at least 4, while 16 fits the later kinds at any
  // level.
  switch (enhance_kind) {
    case 255:
      return true;
    case 0:
      return item.group == 14 && item.index == 41;
    case 1:
      return item.group <= 11 && item.wire[6] < 16 && item.level >= 4;
    default:
      return item.group <= 11 && item.wire[6] >= 16;
  }
}

template <class C>
bool refuse(C& c, ItemRequestError e) {
  // Returning true lets callers chain it after a condition with &&: the reply is sent only if the
  // condition holds, and the same test then ends the coroutine.
  c.reply.send(std::unexpected(e));
  return true;
}

// The chaos box and the pet box share their moves.
template <class C>
asio::awaitable<Step> move_in_box(ItemContext& ctx, C& c, bool pet) {
  auto& w = *ctx.world;
  // The place number follows the open window: kind 255 gives 3, kind 0 gives 6, kind 1 gives 7.
  const std::uint8_t box_place =
      pet ? pet_place : (w.enhance_kind == 255 ? std::uint8_t{3} : static_cast<std::uint8_t>(w.enhance_kind + 6));
  const auto& box = pet ? w.pet_box : w.mix_box;
  std::optional<ItemData> item;
  // Put takes its item from the inventory; Take and Shift take it from the box. A closed box
  // leaves the item empty, which is sorted out by the checks below.
  if (c.kind == BoxMove::Put) item = inventory_item(w, c.from);
  else if (box) item = find_slot(*box, c.from);

  if (!w.alive && refuse(c, ItemRequestError::Dead)) co_return std::nullopt;
  if (w.pending.item_move.busy() && refuse(c, ItemRequestError::Busy)) co_return std::nullopt;
  // Tested before the empty item, since a closed box also yields no item and would otherwise be
  // reported as Empty.
  if (!box && refuse(c, ItemRequestError::NotOpen)) co_return std::nullopt;
  if (!item && refuse(c, ItemRequestError::Empty)) co_return std::nullopt;
  if (c.kind == BoxMove::Put) {
    // Only items going in are checked. Taking out or shifting concerns an item the box already
    // accepted.
    const bool takes = pet ? zarn_client::items::is_jewel(*item) : mix_box_takes(w.enhance_kind, *item);
    if (!takes && refuse(c, ItemRequestError::Refused)) co_return std::nullopt;
  }
  MoveTag tag{};
  // Shift names the same place on both sides; only the slots differ.
  switch (c.kind) {
    case BoxMove::Put: tag = {inventory_place, c.from, box_place, c.to}; break;
    case BoxMove::Take: tag = {box_place, c.from, inventory_place, c.to}; break;
    case BoxMove::Shift: tag = {box_place, c.from, box_place, c.to}; break;
  }
  logger().debug("moving {} from {} (place {}) to {} (place {})", code_form(*item), tag[1], tag[0], tag[3], tag[2]);
  co_return co_await send_move(ctx, c.reply, *item, tag);
}

}  // namespace

asio::awaitable<Step> execute(ItemContext& ctx, command::MoveItem& c, Handler) {
  auto& w = *ctx.world;
  // Looked up first, but a missing item is reported last of the three common errors, after Dead
  // and Busy. The item is dereferenced only past that check.
  const auto item = inventory_item(w, c.from);
  if (!w.alive && refuse(c, ItemRequestError::Dead)) co_return std::nullopt;
  if (w.pending.item_move.busy() && refuse(c, ItemRequestError::Busy)) co_return std::nullopt;
  if (!item && refuse(c, ItemRequestError::Empty)) co_return std::nullopt;
  // Worn slots hold one item; in the bag the server decides what fits.
  if (c.to <= last_worn_slot && w.inventory.contains(c.to) && refuse(c, ItemRequestError::Occupied))
    co_return std::nullopt;
  logger().debug("moving {} from slot {} to {}", code_form(*item), c.from, c.to);
  co_return co_await send_move(ctx, c.reply, *item, {inventory_place, c.from, inventory_place, c.to});
}

asio::awaitable<Step> execute(ItemContext& ctx, command::Store& c, Handler) {
  auto& w = *ctx.world;
  const auto item = inventory_item(w, c.from);
  if (!w.alive && refuse(c, ItemRequestError::Dead)) co_return std::nullopt;
  if (w.pending.item_move.busy() && refuse(c, ItemRequestError::Busy)) co_return std::nullopt;
  // The warehouse has to be open even though the item comes from the bag; with it closed, the
  // caller gets NotOpen whether or not the slot holds anything.
  if (!w.warehouse && refuse(c, ItemRequestError::NotOpen)) co_return std::nullopt;
  if (!item && refuse(c, ItemRequestError::Empty)) co_return std::nullopt;
  logger().debug("storing {} from slot {} at warehouse {}", code_form(*item), c.from, c.to);
  co_return co_await send_move(ctx, c.reply, *item, {inventory_place, c.from, warehouse_place, c.to});
}

asio::awaitable<Step> execute(ItemContext& ctx, command::FromWarehouse& c, Handler) {
  auto& w = *ctx.world;
  std::optional<ItemData> item;
  // Stays empty when the warehouse is closed, so the NotOpen test has to come before the Empty
  // one.
  if (w.warehouse) item = find_slot(w.warehouse->items, c.from);
  // Without to_inventory the item is moved to another slot of the warehouse itself.
  const std::uint8_t to_place = c.to_inventory ? inventory_place : warehouse_place;
  if (!w.alive && refuse(c, ItemRequestError::Dead)) co_return std::nullopt;
  if (w.pending.item_move.busy() && refuse(c, ItemRequestError::Busy)) co_return std::nullopt;
  if (!w.warehouse && refuse(c, ItemRequestError::NotOpen)) co_return std::nullopt;
  if (!item && refuse(c, ItemRequestError::Empty)) co_return std::nullopt;
  logger().debug("moving {} from warehouse {} to {} (place {})", code_form(*item), c.from, c.to, to_place);
  co_return co_await send_move(ctx, c.reply, *item, {warehouse_place, c.from, to_place, c.to});
}

asio::awaitable<Step> execute(ItemContext& ctx, command::ChaosMove& c, Handler) {
  co_return co_await move_in_box(ctx, c, false);
}

asio::awaitable<Step> execute(ItemContext& ctx, command::PetMove& c, Handler) {
  co_return co_await move_in_box(ctx, c, true);
}

asio::awaitable<Step> execute(ItemContext& ctx, command::TradeMove& c, Handler) {
  auto& w = *ctx.world;
  std::optional<ItemData> item;
  // Into the trade the item comes from the bag, out of it from our own side of the trade; the
  // partner's items are not searched.
  if (c.into) item = inventory_item(w, c.from);
  else if (w.trade) item = find_slot(w.trade->ours, c.from);
  if (!w.alive && refuse(c, ItemRequestError::Dead)) co_return std::nullopt;
  if (w.pending.item_move.busy() && refuse(c, ItemRequestError::Busy)) co_return std::nullopt;
  if (!w.trade && refuse(c, ItemRequestError::NotOpen)) co_return std::nullopt;
  if (!item && refuse(c, ItemRequestError::Empty)) co_return std::nullopt;
  // Items of level 10 and above cannot be traded.
  if (c.into && item->level >= 10 && refuse(c, ItemRequestError::Refused)) co_return std::nullopt;
  logger().debug("moving {} from {} to {} ({})", code_form(*item), c.from, c.to,
                 c.into ? "into the trade" : "out of the trade");
  // One side is the inventory in both directions, so an item cannot be shifted within the trade
  // box by this command.
  const MoveTag tag = c.into ? MoveTag{inventory_place, c.from, trade_place, c.to}
                             : MoveTag{trade_place, c.from, inventory_place, c.to};
  co_return co_await send_move(ctx, c.reply, *item, tag);
}

// ---- the server's result ----

namespace {

// The list a place names, or nothing for the inventory (and the places
// this client does not know, which it treats like the inventory).
std::vector<SlotItem>* place_list(WorldState& w, std::uint8_t place) {
  // The pointer leads into the world state and lasts only while that window's list exists. A
  // closed window also gives null, so a caller cannot tell it from the inventory without
  // is_list_place.
  if (is_mix_place(place)) return w.mix_box ? &*w.mix_box : nullptr;
  if (place == warehouse_place) return w.warehouse ? &w.warehouse->items : nullptr;
  if (place == pet_place) return w.pet_box ? &*w.pet_box : nullptr;
  return nullptr;
}

// Includes the trade, which place_list does not return: its items are reached through take_ours
// and put_ours instead.
bool is_list_place(std::uint8_t place) {
  return is_mix_place(place) || place == warehouse_place || place == pet_place || place == trade_place;
}

bool place_open(const WorldState& w, std::uint8_t place) {
  if (is_mix_place(place)) return w.mix_box.has_value();
  if (place == warehouse_place) return w.warehouse.has_value();
  if (place == pet_place) return w.pet_box.has_value();
  if (place == trade_place) return w.trade.has_value();
  // The inventory has no window to close, so it counts as open, and so does a place not named
  // above.
  return true;
}

std::optional<ItemData> take_from(WorldState& w, std::uint8_t place, std::uint8_t slot) {
  // Trade comes first because place_list has no list for it. An empty result means the slot or the
  // whole window is gone, and nothing was removed.
  if (place == trade_place) return w.trade ? w.trade->take_ours(slot) : std::nullopt;
  if (is_list_place(place)) {
    auto* list = place_list(w, place);
    return list ? take_slot(*list, slot) : std::nullopt;
  }
  auto it = w.inventory.find(slot);
  if (it == w.inventory.end()) return std::nullopt;
  // Copied before the erase, which destroys the stored item.
  auto item = it->second;
  w.inventory.erase(it);
  return item;
}

void put_at(WorldState& w, const MoveTag& t, const ItemData& item) {
  // The target's window must be open: the branches below use its list without a test, and the
  // result handler checks place_open beforehand. Both places are needed, the target to choose the
  // list and the source to word the log.
  const auto [from_place, from, to_place, to] = t;
  const auto code = code_form(item);
  if (to_place == warehouse_place) {
    if (from_place == warehouse_place)
      logger().info("moved {} in the warehouse from {} to {}", code, from, to);
    else
      logger().info("stored {} from slot {} at warehouse {}", code, from, to);
    // Lists are extended at the end and carry the slot in each entry, so their order says nothing
    // about position. The caller has already removed the item's old entry.
    w.warehouse->items.push_back(SlotItem{to, item});
  } else if (to_place == trade_place) {
    logger().info("offered {} from slot {} at trade box {}", code, from, to);
    w.trade->put_ours(to, item);
  } else if (to_place == pet_place) {
    logger().info("moved {} from {} (place {}) to the pet box at {}", code, from, from_place, to);
    w.pet_box->push_back(SlotItem{to, item});
  } else if (is_mix_place(to_place)) {
    if (from_place == to_place)
      logger().info("moved {} in the chaos box from {} to {}", code, from, to);
    else
      logger().info("put {} from slot {} in the chaos box at {}", code, from, to);
    w.mix_box->push_back(SlotItem{to, item});
  } else {
    if (is_mix_place(from_place))
      logger().info("took {} from the chaos box at {} to slot {}", code, from, to);
    else if (from_place == trade_place)
      logger().info("took {} back from trade box {} to slot {}", code, from, to);
    else if (from_place == warehouse_place)
      logger().info("took {} from warehouse {} to slot {}", code, from, to);
    else if (from_place == pet_place)
      logger().info("took {} from the pet box at {} to slot {}", code, from, to);
    else
      logger().info("moved {} from slot {} to {}", code, from, to);
    // Replaces whatever the view still had in that slot.
    w.inventory[to] = item;
  }
}

}  // namespace

asio::awaitable<Step> handle(ItemContext& ctx, msg::ItemMoveResult& m, Handler) {
  auto* w = ctx.world;
  // A result without a registered move has nothing to apply, since the source is known only from
  // the tag.
  if (!w || !w->pending.item_move.busy()) co_return std::nullopt;
  const MoveTag tag = *w->pending.item_move.tag();
  // The result names only a destination, so it is compared with the one asked for. For {0, 20, 2,
  // 5} place 2 and slot 5 mean done; any other pair counts as a refusal and the item stays where
  // it was.
  if (m.place != tag[2] || m.slot != tag[3]) {
    logger().info("move of {} (place {}) to {} (place {}) refused", tag[1], tag[0], tag[3], tag[2]);
    w->pending.item_move.answer(std::unexpected(ItemRequestError::Refused));
    co_return std::nullopt;
  }
  // A window closed while its move was on the way: the item would vanish
  // from every list the view shows, so it stays where the view has it and
  // the move is not reported as done.
  if (!place_open(*w, tag[2])) {
    logger().warn("move of {} (place {}) to {} (place {}) answered after its window closed", tag[1], tag[0], tag[3],
                  tag[2]);
    w->pending.item_move.answer(std::unexpected(ItemRequestError::NotOpen));
    co_return std::nullopt;
  }
  // Taking before putting leaves a single entry when an item moves within one list. If the source
  // slot is empty by now, nothing is put, yet the move still counts as done because the server
  // confirmed it.
  if (auto item = take_from(*w, tag[0], tag[1])) put_at(*w, tag, *item);
  // Published before the waiter is answered, so a caller that looks at the view after its reply
  // finds the item in its new place.
  ctx.publish.view();
  w->pending.item_move.answer({});
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
