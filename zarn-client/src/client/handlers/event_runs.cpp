// Entering the castle, square and fortress runs, asking their times, and the
// server's entry answers, states, countdowns and results.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include <zarn_client/forms.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/data/terrain.hpp>

#include "social.hpp"
#include "social_common.hpp"

namespace zarn_client::client::handlers {

using social::logger;

namespace {

// How long each entry or time request in this file may stay pending; it is handed to the pending
// slot together with the current clock time.
constexpr auto entry_wait = seconds(3);

// E is spelled through C, so it is not deduced from the argument: a bare Kind value converts to
// the command's own error type. The reply is used up here, so the caller must return without
// registering it.
template <class C>
void fail(C& c, typename C::Error e) {
  c.reply.send(std::unexpected(std::move(e)));
}

// The item of the slot when it is the run's entry item.
const ItemData* entry_item(const WorldState& w, std::uint8_t slot, std::uint8_t group, std::uint8_t index) {
  // Null covers both an empty slot and a slot holding some other item. The pointer leads into the
  // inventory itself, so read what is needed before that entry can change.
  auto it = w.inventory.find(slot);
  if (it == w.inventory.end() || it->second.group != group || it->second.index != index) return nullptr;
  return &it->second;
}

// The first three checks every entry shares: in the world, alive, not
// already waiting. The error type's Kind names the same variants in all
// three families. Gives the world state when they pass.
template <class C, class SlotOf>
WorldState* entry_checks(SocialContext& ctx, C& c, SlotOf slot_of) {
  using Kind = typename C::Error::Kind;
  // The order decides which error a caller sees: a dead hero with an entry already waiting gets
  // Dead, not Busy. On any failure the reply has already been sent, so a null result means the
  // command just returns.
  auto* w = ctx.world;
  if (!w) {
    fail(c, Kind::NotInWorld);
    return nullptr;
  }
  if (!w->alive) {
    fail(c, Kind::Dead);
    return nullptr;
  }
  // Only this run's own slot is looked at, so a waiting castle entry does not block a square or
  // fortress entry.
  if (slot_of(*w).busy()) {
    fail(c, Kind::Busy);
    return nullptr;
  }
  return w;
}

// Server codes: 0 entered, 1 .. n the refusal in the enum's order, above
// that Other with the code.
template <class R>
std::optional<R> refusal_of(std::uint8_t code, std::uint8_t last_named) {
  // With last_named 6, code 1 gives the Kind of value 0, code 6 the Kind of value 5, and code 7
  // becomes other(7). An empty result means the server let the hero in. last_named must match the
  // number of named refusals in R, or the cast would make a Kind that has no name.
  if (code == 0) return std::nullopt;
  if (code > last_named) return R::other(code);
  return R(static_cast<typename R::Kind>(code - 1));
}

// Both ends count: maps 18 and 23 are inside, 17 and 24 are not.
bool in_fortress(const WorldState& w) { return w.pos.map >= 18 && w.pos.map <= 23; }

// Unchanged: same kind, numbers and optional values; the raw kind counts
// only for the kinds from 5 on, which share one kind.
bool same_castle_state(const msg::CastleState& a, const msg::CastleState& b) {
  if (a.state != b.state || a.values != b.values || a.target != b.target) return false;
  // For kinds below 5 a differing raw kind is ignored, so it does not cause a new view.
  if (a.state == 5 && a.state_raw != b.state_raw) return false;
  if (a.extra_flag != b.extra_flag) return false;
  // The extra value is compared only when both messages carry it; without the flag its content
  // does not matter.
  return !a.extra_flag || a.extra == b.extra;
}

}  // namespace

// ---- entry commands ---------------------------------------------------------

asio::awaitable<Step> execute(SocialContext& ctx, command::EnterCastleRun& c, Handler) {
  // The auto& return type matters: without it the lambda would return the pending slot by value
  // instead of referring to the one in the world state.
  auto* w = entry_checks(ctx, c, [](WorldState& w) -> auto& { return w.pending.castle_entry; });
  if (!w) co_return std::nullopt;
  if (!entry_item(*w, c.slot, 13, 18)) {
    fail(c, CastleEntryError::Kind::NoCloak);
    co_return std::nullopt;
  }
  logger().info("entering Ashen Keep {} with the cloak in slot {}", c.run, c.slot);
  // The waiter is registered before the send, so the server's answer finds it. The reply is moved
  // away here; from now on the answer handler or the wait's end has to settle it, not this
  // function.
  w->pending.castle_entry.set(c.run, std::move(c.reply), ctx.clock.now(), entry_wait);
  co_return co_await ctx.out.c1(msg::enter_castle_run(c.run, c.slot));
}

// The ticket is checked before the run number, so a run of 0 without a ticket is reported as
// NoTicket.
asio::awaitable<Step> execute(SocialContext& ctx, command::EnterSquareRun& c, Handler) {
  auto* w = entry_checks(ctx, c, [](WorldState& w) -> auto& { return w.pending.square_entry; });
  if (!w) co_return std::nullopt;
  if (!entry_item(*w, c.slot, 14, 19)) {
    fail(c, SquareEntryError::Kind::NoTicket);
    co_return std::nullopt;
  }
  // Squares count from 1 and travel as run - 1: a 0 would wrap to 255 and
  // ask for a square that is not there.
  if (c.run == 0) {
    fail(c, SquareEntryError::refused(SquareRefusal::Kind::NotOpen));
    co_return std::nullopt;
  }
  logger().info("entering Gloam Court {} with the ticket in slot {}", c.run, c.slot);
  w->pending.square_entry.set({}, std::move(c.reply), ctx.clock.now(), entry_wait);
  // Keeps the number as the caller counts it, while the message carries one less: run 3 stores {1,
  // 3} and sends 2. The leading 1 marks the entry as pending until the SquareEntry handler clears
  // it.
  w->square_pending = {1, c.run};
  co_return co_await ctx.out.c1(msg::enter_square_run(static_cast<std::uint8_t>(c.run - 1), c.slot));
}

asio::awaitable<Step> execute(SocialContext& ctx, command::EnterFortressRun& c, Handler) {
  auto* w = entry_checks(ctx, c, [](WorldState& w) -> auto& { return w.pending.fortress_entry; });
  if (!w) co_return std::nullopt;
  const auto* armour = entry_item(*w, c.slot, 13, 29);
  if (!armour) {
    fail(c, FortressEntryError::Kind::NoArmor);
    co_return std::nullopt;
  }
  // The request carries the armour's level as well as its slot, so the level is read from the
  // inventory item found above.
  const std::uint8_t level = armour->level;
  logger().info("entering 霜岭堡垒 with the 卫兵铠甲 +{} in slot {}", level, c.slot);
  w->pending.fortress_entry.set({}, std::move(c.reply), ctx.clock.now(), entry_wait);
  co_return co_await ctx.out.c1(msg::enter_fortress_run(level, c.slot));
}

asio::awaitable<Step> execute(SocialContext& ctx, command::AskEventTime& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, FortressTimeError::NotInWorld);
    co_return std::nullopt;
  }
  // One event time question may wait at a time, whatever its kind; a second one is refused rather
  // than queued.
  if (w->pending.event_time.busy()) {
    fail(c, FortressTimeError::Busy);
    co_return std::nullopt;
  }
  // The kind travels as kind + 1; 255 would wrap to 0, which the server
  // answers as an unknown kind anyway, so say so without asking.
  if (c.kind == 255) {
    fail(c, FortressTimeError::Unknown);
    co_return std::nullopt;
  }
  // The kind is kept unshifted as the slot's tag, and the EventTime handler compares it with the
  // answer's kind less the shift of one.
  w->pending.event_time.set(c.kind, std::move(c.reply), ctx.clock.now(), entry_wait);
  co_return co_await ctx.out.c1(msg::event_time_request(static_cast<std::uint8_t>(c.kind + 1), c.level));
}

asio::awaitable<Step> execute(SocialContext& ctx, command::AskFortressTime& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    fail(c, FortressTimeError::NotInWorld);
    co_return std::nullopt;
  }
  if (w->pending.fortress_time.busy()) {
    fail(c, FortressTimeError::Busy);
    co_return std::nullopt;
  }
  // No tag is kept, so the level asked for cannot be checked against the answer later.
  w->pending.fortress_time.set({}, std::move(c.reply), ctx.clock.now(), entry_wait);
  co_return co_await ctx.out.c1(msg::fortress_time_request(c.level));
}

// ---- entry and time answers -------------------------------------------------

asio::awaitable<Step> handle(SocialContext& ctx, msg::CastleEntryRefused& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Despite the message's name, code 0 is the success answer and completes the waiting entry
  // without an error.
  if (auto refusal = refusal_of<CastleRefusal>(m.code, 6)) {
    logger().info("Ashen Keep entry refused: {}", debug_form(*refusal));
    w->pending.castle_entry.answer(std::unexpected(CastleEntryError::refused(*refusal)));
  } else {
    w->pending.castle_entry.answer({});
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::SquareEntry& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Copied before the mark is cleared, so an accepted entry still gets the marked pair. After run
  // 3 is answered, square_pending is {0, 3} while remembered is {1, 3}.
  const auto remembered = w->square_pending;
  w->square_pending[0] = 0;
  if (auto refusal = refusal_of<SquareRefusal>(m.code, 6)) {
    logger().info("Gloam Court entry refused: {}", debug_form(*refusal));
    w->pending.square_entry.answer(std::unexpected(SquareEntryError::refused(*refusal)));
  } else {
    // The run is recorded only if the hero already stands on map 9 or 32 when the answer comes; on
    // another map square_run keeps its old value and the entry still succeeds.
    if (w->pos.map == 9 || w->pos.map == 32) w->square_run = remembered;
    w->pending.square_entry.answer({});
  }
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::FortressEntryRefused& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // This run has seven named refusals where the other two have six, so code 7 is a named one here
  // and 8 is the first to become other.
  if (auto refusal = refusal_of<FortressRefusal>(m.code, 7)) {
    logger().info("霜岭堡垒 entry refused: {}", debug_form(*refusal));
    w->pending.fortress_entry.answer(std::unexpected(FortressEntryError::refused(*refusal)));
  } else {
    w->pending.fortress_entry.answer({});
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::EventTime& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The kept kind tells which question is open. With none there is nothing to match, and the
  // answer is dropped.
  const auto* kept = w->pending.event_time.tag();
  if (!kept) co_return std::nullopt;
  // Kind 0 ends the wait whichever kind was asked, since it names none. Otherwise a question about
  // kind 4 accepts only an answer of kind 5, and any other leaves the waiter in place. The sum is
  // an int, so it cannot wrap.
  if (m.kind == 0) {
    w->pending.event_time.answer(std::unexpected(FortressTimeError::Unknown));
  } else if (m.kind == *kept + 1) {
    // A value of 0 reaches the caller as an empty optional, not as a time of zero.
    w->pending.event_time.answer(m.value == 0 ? std::optional<std::uint8_t>() : std::optional(m.value));
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::FortressTime& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  w->pending.fortress_time.answer(FortressTime{m.value, m.extra});
  co_return std::nullopt;
}

// ---- states, countdowns and results ---------------------------------------

asio::awaitable<Step> handle(SocialContext& ctx, msg::CastleState& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  switch (m.state) {
    // A begin is taken without comparing it to the stored state, so a repeated one publishes and
    // sends the event again.
    case 0:
      logger().info("Ashen Keep: the run begins");
      w->castle_run = m;
      ctx.publish.view();
      ctx.events.send(event::CastleRunBegins{});
      break;
    case 2:
      // With no run stored there is nothing to end, so a repeated end message sends no second
      // event.
      if (!w->castle_run) break;
      w->castle_run.reset();
      logger().info("Ashen Keep: the run is over");
      ctx.publish.view();
      ctx.events.send(event::CastleRunOver{});
      break;
    // The bridge is reported as an event only; the stored run state stays as it was.
    case 3:
      logger().info("Ashen Keep: the bridge lowers");
      ctx.events.send(event::CastleBridgeLowers{});
      break;
    default:
      // Repeats are dropped here, so the view is published only on a change. With no run stored,
      // any such state becomes the current run, but no begin event is sent.
      if (w->castle_run && same_castle_state(*w->castle_run, m)) break;
      w->castle_run = m;
      ctx.publish.view();
      break;
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::Countdown& m, Handler) {
  if (!ctx.world) co_return std::nullopt;
  logger().debug("countdown {}", msg::debug_form(m.phase));
  ctx.events.send(event::Countdown{static_cast<std::uint8_t>(m.phase), m.code});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::SquareCountdown& m, Handler) {
  if (!ctx.world) co_return std::nullopt;
  logger().debug("Gloam Court countdown {}", msg::debug_form(m.phase));
  ctx.events.send(event::SquareCountdown{static_cast<std::uint8_t>(m.phase)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::CastleResult& m, Handler) {
  if (!ctx.world) co_return std::nullopt;
  logger().info("Ashen Keep result: {} score {} exp {} zen {}", m.won ? "won" : "lost", m.score, m.experience,
                m.money);
  ctx.events.send(event::CastleResult(m));
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::SquareResult& m, Handler) {
  if (!ctx.world) co_return std::nullopt;
  // Rank 0 means no rank and is logged that way. The event is built from the whole message, so
  // this conversion serves the log alone.
  const auto rank = m.rank == 0 ? std::optional<std::uint8_t>() : std::optional(m.rank);
  logger().info("Gloam Court result: rank {}, score {}", debug::value(rank), m.own ? m.own->value : 0u);
  ctx.events.send(event::SquareResult(m));
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::FortressState& m, Handler) {
  auto* w = ctx.world;
  // The kinds below change the run and the map's terrain, so they count only while the hero is on
  // a fortress map.
  if (!w || !in_fortress(*w)) co_return std::nullopt;
  auto& run = w->fortress_run;
  switch (m.kind) {
    case 3:
      logger().info("霜岭堡垒: the run begins");
      run = FortressRun{m.values, 3};
      ctx.publish.view();
      ctx.events.send(event::FortressRunBegins{});
      break;
    case 4:
      // The same values in state 4 would give the same view, so a repeat is not published.
      if (run.state == 4 && run.values == m.values) break;
      run = FortressRun{m.values, 4};
      ctx.publish.view();
      break;
    case 5:
      // Sets the state to 255 and tests the old one in a single step. Going from 4 to 255 reports
      // the end; a second message finds 255 and stops. The values stay as they were.
      if (std::exchange(run.state, std::uint8_t{255}) == 255) break;
      logger().info("霜岭堡垒: the run is over for us");
      ctx.publish.view();
      ctx.events.send(event::FortressRunOver{});
      break;
    case 0:
    case 1:
    case 2: {
      // Kinds 0 to 2 double as the index of the ring. The mark makes a repeated message harmless:
      // the walls are changed and the events sent once per ring for as long as it stays set.
      auto& fallen = w->fortress_rings[m.kind];
      if (fallen) break;
      fallen = 1;
      const auto ring = static_cast<FortressRing>(m.kind);
      logger().info("霜岭堡垒: the {} ring falls", debug_form(ring));
      const auto walls = fortress_ring(ring);
      // Without terrain the cache step is skipped, but the view and both events still go out. The
      // lock covers the cache change alone and is released before anything is published.
      if (auto terrain = ctx.terrain) {
        std::lock_guard lock(terrain->mutex);
        terrain->cache.apply_rects(w->pos.map, 0x08, false, walls);
      }
      ctx.publish.view();
      event::TerrainChanged changed;
      // Listeners get the same rectangles and attribute as the cache, so a copy of the map kept
      // elsewhere can follow the change.
      for (const auto& r : walls) changed.rects.push_back({r.x1, r.y1, r.x2, r.y2});
      changed.clear = 0;
      changed.extra = 0;
      changed.map = w->pos.map;
      changed.attribute = 0x08;
      ctx.events.send(std::move(changed));
      ctx.events.send(event::FortressRingFalls{m.kind});
      break;
    }
    default:
      break;
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(SocialContext& ctx, msg::FortressResult& m, Handler) {
  auto* w = ctx.world;
  if (!w || !in_fortress(*w)) co_return std::nullopt;
  // For this run the log reads the score field as the monster count and the money field as the
  // player count.
  logger().info("霜岭堡垒 result: {} monsters {} players {} exp {}", m.won ? "won" : "lost", m.score, m.money,
                m.experience);
  ctx.events.send(event::FortressResult(m));
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
