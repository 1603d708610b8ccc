// Operations of item moves, event-run entries, NPC windows, the shop and
// item use: most of them hand their result to the scenes through a queue.

#include <string_view>
#include <type_traits>
#include <utility>

#include "tasks.hpp"

namespace zarn_3d::session {

namespace {

using client::ItemRequestError;
using client::NpcError;
namespace nw = npc_window;

// ---- item moves

using MoveReply = std::expected<void, ItemRequestError>;
using MoveMethod = asio::awaitable<MoveReply> (client::Client::*)(std::uint8_t, std::uint8_t) const;

// One of the twelve moves; `verb` and `joint` make its text ("take {} to {}").
struct MoveKind {
  MoveMethod method;
  std::string_view verb;
  std::string_view joint;
};

asio::awaitable<void> move_task(client::Client c, Ticket<ItemMoveOutcome> queue, MoveKind kind, std::uint8_t from,
                                std::uint8_t to) {
  auto reply = co_await (c.*kind.method)(from, to);
  const std::uint8_t code = reply ? 0xFF : client::error_code(reply.error());
  report_item_move(queue, code, fmt::format("{} {} {} {}", kind.verb, from, kind.joint, to));
}

// ---- event runs: the server's refusal is a result, the rest is logged

template <class Refusal>
std::uint8_t refusal_code(const Refusal& r) {
  // The named refusals are the server's codes 1 up; Other keeps its own.
  if (r.kind == Refusal::Kind::Other) return r.code;
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(r.kind) + 1);
}

template <class Answer, class Call, class Log>
asio::awaitable<void> entry_task(client::Client c, Ticket<NpcWindowResult> queue, Call call, Log log) {
  auto reply = co_await call(c);
  if (reply) {
    queue.push(Answer{std::nullopt, 0});
    co_return;
  }
  const auto& e = reply.error();
  if (e.kind == std::remove_cvref_t<decltype(e)>::Kind::Refused) {
    queue.push(Answer{e.refusal, refusal_code(e.refusal)});
    co_return;
  }
  log(e);
}

asio::awaitable<void> fortress_time_task(client::Client c, Ticket<NpcWindowResult> queue, std::uint8_t level) {
  auto reply = co_await c.ask_fortress_time(level);
  if (reply) queue.push(nw::FortressTimeAnswer{reply->seconds, reply->count});
  else logger().warn("ask vude's time for level {}: {}", level, debug_form(reply.error()));
}

// ---- NPC windows: success pushes what opened, failure NpcFailed

template <class Call, class Opened>
asio::awaitable<void> open_task(client::Client c, Ticket<NpcWindowResult> queue, std::uint16_t npc,
                                std::string_view text, Call call, Opened opened) {
  auto reply = co_await call(c);
  if (reply) {
    queue.push(opened(std::move(reply)));
    co_return;
  }
  logger().warn("{} {}: {}", text, npc, debug_form(reply.error()));
  queue.push(nw::NpcFailed{npc});
}

asio::awaitable<void> close_task(client::Client c, client::WindowKind kind) {
  using client::WindowKind;
  switch (kind) {
    case WindowKind::Quiet:
      co_return;
    case WindowKind::Trade: {
      auto reply = co_await c.cancel_trade();
      if (!reply) logger().warn("cancel the trade: {}", debug_form(reply.error()));
      co_return;
    }
    case WindowKind::GuildMaster: {
      auto reply = co_await c.answer_guild_master(false);
      if (!reply) logger().warn("close the guild master's window: {}", debug_form(reply.error()));
      co_return;
    }
    default:
      break;
  }
  std::expected<void, NpcError> reply;
  switch (kind) {
    case WindowKind::Shop: reply = co_await c.close_shop(); break;
    case WindowKind::Warehouse: reply = co_await c.close_warehouse(); break;
    case WindowKind::Chaos: reply = co_await c.close_chaos_machine(); break;
    default: reply = co_await c.close_trainer(); break;
  }
  if (!reply) logger().warn("close {}: {}", debug_form(kind), debug_form(reply.error()));
}

// ---- shop, repair, mix and pet trainer

std::uint8_t mix_outcome(const client::MixOutcome& m) { return m.kind == client::MixOutcome::Kind::Made ? 1 : 0; }

asio::awaitable<void> mix_task(client::Client c, Ticket<NpcWindowResult> queue, std::uint8_t code, bool revive) {
  client::command::Mix::Reply reply;
  if (revive) reply = co_await c.revive(code);
  else reply = co_await c.mix(code);
  std::uint8_t outcome = 2;
  if (reply) outcome = mix_outcome(*reply);
  else logger().warn("{} {}: {}", revive ? "revive" : "mix", code, debug_form(reply.error()));
  if (revive) queue.push(nw::ReviveDone{outcome});
  else queue.push(nw::MixDone{outcome});
}

asio::awaitable<void> restore_task(client::Client c, bool horse) {
  auto restored = co_await c.restore_pet(horse);
  if (!restored) logger().warn("restore the pet (horse: {}): {}", flag_text(horse), debug_form(restored.error()));
  // The dialog closes on our side whatever the server made of the restore.
  auto closed = co_await c.close_trainer();
  if (!closed) logger().warn("close the pet trainer: {}", debug_form(closed.error()));
}

asio::awaitable<void> jewel_task(client::Client c, Ticket<ItemMoveOutcome> queue, std::uint8_t source,
                                 std::uint8_t target) {
  auto reply = co_await c.jewel_on_item(source, target);
  if (reply) queue.push(ItemMoveOutcome::Jewel);
  else logger().warn("jewel {} on {}: {}", source, target, debug_form(reply.error()));
}

}  // namespace

// ---- item moves

#define ZARN_MOVE(name, method, verb, joint)                                                              \
  void Session::name(std::uint8_t from, std::uint8_t to) {                                                \
    if (!client_) return;                                                                                 \
    spawn(move_task(*client_, ticket(item_moves_), MoveKind{&client::Client::method, verb, joint}, from, to)); \
  }
ZARN_MOVE(move_item, move_item, "move item", "to")
ZARN_MOVE(store, store, "store", "at")
ZARN_MOVE(take, take, "take", "to")
ZARN_MOVE(shift, shift, "shift", "to")
ZARN_MOVE(chaos_put, chaos_put, "chaos put", "at")
ZARN_MOVE(chaos_take, chaos_take, "chaos take", "to")
ZARN_MOVE(chaos_shift, chaos_shift, "chaos shift", "to")
ZARN_MOVE(pet_put, pet_put, "pet put", "at")
ZARN_MOVE(pet_take, pet_take, "pet take", "to")
ZARN_MOVE(pet_shift, pet_shift, "pet shift", "to")
ZARN_MOVE(trade_put, trade_put, "trade put", "at")
ZARN_MOVE(trade_take, trade_take, "trade take", "to")
#undef ZARN_MOVE

// ---- event runs

void Session::ask_fortress_time(std::uint8_t level) {
  if (!client_) return;
  spawn(fortress_time_task(*client_, ticket(npc_windows_), level));
}

void Session::enter_fortress_run(std::uint8_t slot) {
  if (!client_) return;
  spawn(entry_task<nw::FortressEntryAnswer>(
      *client_, ticket(npc_windows_), [slot](const client::Client& c) { return c.enter_fortress_run(slot); },
      [slot](const client::FortressEntryError& e) {
        logger().warn("enter vude with slot {}: {}", slot, debug_form(e));
      }));
}

void Session::enter_castle_run(std::uint8_t run, std::uint8_t slot) {
  if (!client_) return;
  spawn(entry_task<nw::CastleEntryAnswer>(
      *client_, ticket(npc_windows_), [run, slot](const client::Client& c) { return c.enter_castle_run(run, slot); },
      [run, slot](const client::CastleEntryError& e) {
        logger().warn("enter castle {} with slot {}: {}", run, slot, debug_form(e));
      }));
}

void Session::enter_square_run(std::uint8_t run, std::uint8_t slot) {
  if (!client_) return;
  spawn(entry_task<nw::SquareEntryAnswer>(
      *client_, ticket(npc_windows_), [run, slot](const client::Client& c) { return c.enter_square_run(run, slot); },
      [run, slot](const client::SquareEntryError& e) {
        logger().warn("enter square {} with slot {}: {}", run, slot, debug_form(e));
      }));
}

// ---- NPC windows

void Session::talk_to(std::uint16_t npc) {
  if (!client_) return;
  spawn(open_task(
      *client_, ticket(npc_windows_), npc, "talk to", [npc](const client::Client& c) { return c.talk_to(npc); },
      [npc](client::command::TalkTo::Reply r) -> NpcWindowResult { return nw::ShopOpened{std::move(*r), npc}; }));
}

void Session::speak_to(std::uint16_t npc) {
  if (!client_) return;
  spawn(open_task(
      *client_, ticket(npc_windows_), npc, "speak to", [npc](const client::Client& c) { return c.speak_to(npc); },
      [npc](client::command::SpeakTo::Reply r) -> NpcWindowResult { return nw::NpcAnswered{npc, *r}; }));
}

void Session::open_warehouse(std::uint16_t npc) {
  if (!client_) return;
  // The interface reads the warehouse itself from the view.
  spawn(open_task(
      *client_, ticket(npc_windows_), npc, "open the warehouse of",
      [npc](const client::Client& c) { return c.open_warehouse(npc); },
      [npc](client::command::OpenWarehouse::Reply) -> NpcWindowResult { return nw::WarehouseOpened{npc}; }));
}

void Session::open_chaos_machine(std::uint16_t npc) {
  if (!client_) return;
  spawn(open_task(
      *client_, ticket(npc_windows_), npc, "open the chaos machine of",
      [npc](const client::Client& c) { return c.open_chaos_machine(npc); },
      [npc](client::command::OpenChaosMachine::Reply) -> NpcWindowResult { return nw::ChaosOpened{npc}; }));
}

void Session::open_pet_trainer(std::uint16_t npc) {
  if (!client_) return;
  spawn(open_task(
      *client_, ticket(npc_windows_), npc, "open the pet trainer",
      [npc](const client::Client& c) { return c.open_pet_trainer(npc); },
      [npc](client::command::OpenPetTrainer::Reply) -> NpcWindowResult { return nw::TrainerOpened{npc}; }));
}

void Session::open_harmony_window(std::uint16_t npc) {
  if (!client_) return;
  spawn(open_task(
      *client_, ticket(npc_windows_), npc, "open the 强化 window of",
      [npc](const client::Client& c) { return c.open_harmony_window(npc); },
      [npc](client::command::OpenHarmonyWindow::Reply r) -> NpcWindowResult {
        return nw::HarmonyOpened{npc, r->mode, r->bytes};
      }));
}

void Session::close_window(client::WindowKind kind) {
  if (!client_) return;
  spawn(close_task(*client_, kind));
}

// ---- shop, repair, mix and pet trainer

void Session::buy(std::uint8_t slot) {
  if (!client_) return;
  spawn([](client::Client c, Ticket<NpcWindowResult> queue, std::uint8_t slot) -> asio::awaitable<void> {
    auto reply = co_await c.buy(slot);
    if (reply) {
      queue.push(nw::Bought{});
    } else {
      logger().warn("buy {}: {}", slot, debug_form(reply.error()));
      queue.push(nw::BuyFailed{});
    }
  }(*client_, ticket(npc_windows_), slot));
}

void Session::sell(std::uint8_t slot) {
  if (!client_) return;
  spawn([](client::Client c, Ticket<NpcWindowResult> queue, std::uint8_t slot) -> asio::awaitable<void> {
    auto reply = co_await c.sell(slot);
    if (reply) {
      queue.push(nw::Sold{});
    } else {
      logger().warn("sell {}: {}", slot, debug_form(reply.error()));
      queue.push(nw::SellFailed{});
    }
  }(*client_, ticket(npc_windows_), slot));
}

void Session::repair(std::optional<std::uint8_t> slot, bool from_inventory) {
  if (!client_) return;
  spawn([](client::Client c, Ticket<NpcWindowResult> queue, std::optional<std::uint8_t> slot,
           bool from_inventory) -> asio::awaitable<void> {
    auto reply = co_await c.repair(slot, from_inventory);
    if (reply) {
      queue.push(nw::Repaired{*reply});
    } else {
      logger().warn("repair {} (from the inventory: {}): {}", zarn_client::debug::value(slot),
                    flag_text(from_inventory), debug_form(reply.error()));
    }
  }(*client_, ticket(npc_windows_), slot, from_inventory));
}

void Session::mix(std::uint8_t code) {
  if (!client_) return;
  spawn(mix_task(*client_, ticket(npc_windows_), code, false));
}

void Session::revive(std::uint8_t code) {
  if (!client_) return;
  spawn(mix_task(*client_, ticket(npc_windows_), code, true));
}

void Session::restore_pet(bool horse) {
  if (!client_) return;
  spawn(restore_task(*client_, horse));
}

// ---- item use, pick-up and stat points

void Session::use_item(std::uint8_t slot) {
  if (!client_) return;
  spawn(call_task(
      *client_, [slot](const client::Client& c) { return c.use_item(slot); },
      [slot](client::UseItemError e) { logger().warn("use item {}: {}", slot, debug_form(e)); }));
}

void Session::jewel_on_item(std::uint8_t source, std::uint8_t target) {
  if (!client_) return;
  spawn(jewel_task(*client_, ticket(item_moves_), source, target));
}

void Session::pick_up(std::uint16_t ground_id) {
  if (!client_) return;
  spawn(call_task(
      *client_, [ground_id](const client::Client& c) { return c.pick_up(ground_id); },
      [ground_id](client::PickUpError e) { logger().warn("pick up {}: {}", ground_id, debug_form(e)); }));
}

void Session::add_point(zarn_client::Stat stat) {
  if (!client_) return;
  spawn(call_task(
      *client_, [stat](const client::Client& c) { return c.add_point(stat); },
      [stat](client::AddPointError e) { logger().warn("add point {}: {}", debug_form(stat), debug_form(e)); }));
}

}  // namespace zarn_3d::session
