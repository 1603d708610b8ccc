// Walking: the path test, legs sent one by one with their walking time and
// the odd pause, a newer walk taking over the step in progress, the stop
// command, and the poses that need the hero standing.

#include <algorithm>
#include <limits>
#include <mutex>
#include <random>

#include <fmt/format.h>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/data/terrain.hpp>

#include "world.hpp"

namespace zarn_client::client::handlers {

namespace {
// Turns a requested path into walk packets and keeps the hero's position in step with what was
// sent. A walk command is tested against the world state and terrain, cut into legs and stored in
// the world's walk; next_leg then sends one leg per call, moves the position to that leg's end at
// once and sets next_at for the following call. A stop command only drops the unsent legs, so the
// walk still finishes through next_leg, while end_walk cuts it short with an error. Poses are
// refused as long as a walk is stored.
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }

// The tile one step away, or none when the step would leave the map.
std::optional<std::pair<std::uint8_t, std::uint8_t>> step_from(std::uint8_t x, std::uint8_t y, Direction d) {
  auto [dx, dy] = direction_offset(d);
  // Adding in int lets a step off the edge show as -1 or 256 instead of wrapping to the opposite
  // side of the map.
  const int nx = int(x) + dx;
  const int ny = int(y) + dy;
  if (nx < 0 || nx > 255 || ny < 0 || ny > 255) return std::nullopt;
  return std::pair{static_cast<std::uint8_t>(nx), static_cast<std::uint8_t>(ny)};
}

Duration step_time(std::uint64_t step_ms, Direction d) {
  return std::chrono::milliseconds(static_cast<std::int64_t>(view::step_duration_ms(step_ms, d)));
}

void answer(sync::oneshot::Sender<command::Walk::Reply>& reply, WalkError error) { reply.send(std::unexpected(error)); }
}  // namespace

// ---- the leg in flight --------------------------------------------------------

Duration leg_duration(const view::Walk& leg) {
  Duration total{};
  for (auto d : leg.steps) total += step_time(leg.step_ms, d);
  return total;
}

// Spends the elapsed time step by step. If each step took 500 ms, 700 ms after the start would
// give the second step's tile with 200 ms elapsed, and exactly 500 ms the second step with zero.
// Before the start and once the last step is over there is no result.
std::optional<LegStep> leg_position_at(const view::Walk& leg, Instant at) {
  if (at < leg.start) return std::nullopt;
  Duration elapsed = at - leg.start;
  std::uint8_t x = leg.start_x, y = leg.start_y;
  for (auto d : leg.steps) {
    auto next = step_from(x, y, d);
    if (!next) return std::nullopt;
    const auto t = step_time(leg.step_ms, d);
    if (elapsed < t) return LegStep{next->first, next->second, static_cast<Direction>(d & 7), elapsed};
    elapsed -= t;
    std::tie(x, y) = *next;
  }
  return std::nullopt;
}

// Ignores time: the start tile, tiles already left and tiles still ahead all count.
bool leg_passes(const view::Walk& leg, std::uint8_t x, std::uint8_t y) {
  std::uint8_t cx = leg.start_x, cy = leg.start_y;
  if (cx == x && cy == y) return true;
  for (auto d : leg.steps) {
    auto next = step_from(cx, cy, d);
    if (!next) return false;
    std::tie(cx, cy) = *next;
    if (cx == x && cy == y) return true;
  }
  return false;
}

// ---- checks and pauses ------------------------------------------------------------

std::expected<void, WalkError> check_walk(SharedTerrain& terrain, Pos start, std::span<const Direction> steps) {
  if (steps.empty()) return std::unexpected(WalkError(WalkError::Kind::Empty));
  std::optional<TerrainGrid> grid;
  {
    // The lock covers only the cache lookup; the path is tested on the local grid afterwards.
    std::lock_guard lock(terrain.mutex);
    grid = terrain::load(terrain.cache, start.map);
  }
  if (!grid) return std::unexpected(WalkError::no_terrain(start.map));
  std::uint8_t x = start.x, y = start.y;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    auto next = step_from(x, y, steps[i]);
    // A step off the map reports the last tile reached, while a blocked tile below reports itself,
    // because x and y have already moved on. The start tile's own attribute is not tested.
    if (!next) return std::unexpected(WalkError::blocked(i, x, y));
    std::tie(x, y) = *next;
    if (grid->at(x, y) >= 2) return std::unexpected(WalkError::blocked(i, x, y));
  }
  return {};
}

Duration walk_pause(const ClientConfig& cfg, std::mt19937_64& rng) {
  const std::uint32_t n = cfg.pause_one_in;
  if (n == 0 || cfg.pause_ms.empty()) return Duration{};
  if (n != 1) {
    // The generator draws evenly from 2^64 values, so a draw below 2^64 / n happens once in n: for
    // n = 4 the threshold is 2^62. With n = 1 every leg pauses and no draw is spent on the choice.
    const double limit = 18446744073709551616.0 / double(n);
    const std::uint64_t threshold = limit >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max()
                                                                     : static_cast<std::uint64_t>(limit);
    if (rng() >= threshold) return Duration{};
  }
  std::uniform_int_distribution<std::uint64_t> ms(cfg.pause_ms.start, cfg.pause_ms.end);
  return std::chrono::milliseconds(static_cast<std::int64_t>(ms(rng)));
}

// ---- the walk --------------------------------------------------------------------

void end_walk(WorldState& w, WalkError why) {
  if (!w.walk) return;
  // The walk leaves the world state before its reply is sent. The position is not touched and
  // stays at the end of the last leg sent.
  auto walk = std::move(*w.walk);
  w.walk.reset();
  if (walk.reply) answer(*walk.reply, why);
}

asio::awaitable<Step> execute(WalkContext& ctx, command::Walk& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    answer(c.reply, WalkError(WalkError::Kind::NotInWorld));
    co_return std::nullopt;
  }
  if (!w->alive) {
    answer(c.reply, WalkError(WalkError::Kind::Dead));
    co_return std::nullopt;
  }
  {
    std::lock_guard lock(ctx.hold.mutex);
    if (ctx.hold.held) {
      answer(c.reply, WalkError(WalkError::Kind::Held));
      co_return std::nullopt;
    }
  }
  if (w->pending.teleport.busy()) {
    answer(c.reply, WalkError::interrupted(Interruption::Relocated));
    co_return std::nullopt;
  }

  const Instant now = ctx.clock.now();
  std::vector<Direction> steps = std::move(c.steps);
  Pos start = w->pos;
  Duration carry{};
  // Without a from tile the path starts at the stored position, which is already the end of the
  // leg in flight.
  if (c.from) {
    const Tile from = *c.from;
    const view::Walk* leg = w->walk && w->walk->leg ? &*w->walk->leg : nullptr;
    if (!leg) {
      if (from != Tile{w->pos.x, w->pos.y}) {
        answer(c.reply, WalkError::interrupted(Interruption::Relocated));
        co_return std::nullopt;
      }
    } else if (auto p = leg_position_at(*leg, now); p && p->x == from.x && p->y == from.y) {
      // Take over the step in progress: the new walk begins on the tile it
      // left, with the time already spent in it.
      steps.insert(steps.begin(), p->dir);
      // Stepping back from the tile being entered gives the tile being left: from (100,50) with
      // offset (1,0), the start is (99,50).
      auto [dx, dy] = direction_offset(p->dir);
      start.x = static_cast<std::uint8_t>(int(from.x) - dx);
      start.y = static_cast<std::uint8_t>(int(from.y) - dy);
      carry = p->elapsed;
    } else if (leg_passes(*leg, from.x, from.y)) {
      // The tile lies on the leg but is not the one being entered now, so the walk starts there
      // with no time carried over.
      start.x = from.x;
      start.y = from.y;
    } else {
      answer(c.reply, WalkError::interrupted(Interruption::Relocated));
      co_return std::nullopt;
    }
  }

  // An empty path that starts where the hero's position already is skips the test, which would
  // refuse it as Empty; it becomes a walk without legs that next_leg completes at once.
  if (!(steps.empty() && c.from && start == w->pos)) {
    if (auto ok = check_walk(ctx.terrain, start, steps); !ok) {
      answer(c.reply, ok.error());
      co_return std::nullopt;
    }
  }

  // Comes after every check, so a refused command leaves the present walk running.
  end_walk(*w, WalkError(WalkError::Kind::Superseded));
  w->pos = start;

  WalkInProgress walk;
  // At least one step per leg, or the loop would never advance. Twelve steps at five per leg give
  // legs of 5, 5 and 2.
  const std::size_t per_leg = std::max<std::uint64_t>(ctx.config.packet_steps, 1);
  for (std::size_t i = 0; i < steps.size(); i += per_leg) {
    const auto end = std::min(steps.size(), i + per_leg);
    walk.legs.emplace_back(steps.begin() + static_cast<std::ptrdiff_t>(i),
                           steps.begin() + static_cast<std::ptrdiff_t>(end));
  }
  walk.next_at = now;
  walk.carry = carry;
  walk.reply = std::move(c.reply);
  walk.step_ms = c.step_ms.value_or(ctx.config.step_ms);
  w->walk = std::move(walk);
  co_return co_await next_leg(ctx);
}

asio::awaitable<Step> next_leg(WalkContext& ctx) {
  auto* w = ctx.world;
  if (!w || !w->walk) co_return std::nullopt;
  auto& walk = *w->walk;
  if (walk.legs.empty()) {
    // The local walk refers into the optional and is gone after the reset, so the replies are sent
    // from the moved copy.
    auto done = std::move(walk);
    w->walk.reset();
    ctx.publish.view();
    if (done.reply) {
      if (done.held) answer(*done.reply, WalkError(WalkError::Kind::Held));
      else done.reply->send(w->pos);
    }
    // Stop commands are answered only here, once the leg in flight has run out.
    for (auto& waiter : done.waiters) waiter.send({});
    co_return std::nullopt;
  }

  auto steps = std::move(walk.legs.front());
  walk.legs.pop_front();
  const Pos start = w->pos;
  auto body = proto::msg::walk(start.x, start.y, steps);

  auto [end_x, end_y] = zarn_client::walk_end(start.x, start.y, steps);
  // The position jumps to the leg's end when it is sent; the start kept in the leg lets
  // leg_position_at work out where the hero is meanwhile.
  w->pos.x = end_x;
  w->pos.y = end_y;
  w->dir = static_cast<std::uint8_t>(steps.back() & 7);

  walk.pause = walk_pause(ctx.config, ctx.rng);
  if (walk.pause != Duration{})
    logger().debug("stopping {} ms after this leg",
                   std::chrono::duration_cast<std::chrono::milliseconds>(walk.pause).count());

  const Instant now = ctx.clock.now();
  // Backdates the leg by the time already spent in the step taken over: with 200 ms carried, a 500
  // ms step has 300 ms left. The comparison keeps the start from falling before the clock's epoch.
  const Instant started = walk.carry <= now.time_since_epoch() ? now - walk.carry : now;
  walk.carry = Duration{};
  view::Walk leg{started, walk.step_ms, steps, start.x, start.y};
  // The pause follows the last leg too, so it also delays the walk's final answer.
  walk.next_at = started + leg_duration(leg) + walk.pause;
  walk.leg = std::move(leg);

  ctx.last_seen = LastSeen{w->name, w->pos};
  ctx.walk_packets += 1;
  logger().trace("walk {} -> ({},{}), {} steps", debug_form(start), end_x, end_y, steps.size());

  ctx.publish.view();
  co_return co_await ctx.out.c1(body);
}

asio::awaitable<Step> execute(WalkContext& ctx, command::StopWalk& c, Handler) {
  auto* w = ctx.world;
  if (!w || !w->walk) {
    c.reply.send({});
    co_return std::nullopt;
  }
  auto& walk = *w->walk;
  // Only a stop that drops unsent legs makes the walk end as Held; during the last leg it still
  // ends with the reached position.
  if (!walk.legs.empty()) walk.held = true;
  walk.legs.clear();
  // Takes the pause back out, so the walk ends when the leg does. Zeroing it afterwards keeps a
  // second stop from subtracting it again.
  if (walk.next_at) *walk.next_at -= walk.pause;
  walk.pause = Duration{};
  walk.waiters.push_back(std::move(c.reply));
  co_return std::nullopt;
}

// ---- turning and poses ------------------------------------------------------------

asio::awaitable<Step> execute(WalkContext& ctx, command::Pose& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    c.reply.send(std::unexpected(StandError::NotInWorld));
    co_return std::nullopt;
  }
  // A walk counts until next_leg removes it, so this also refuses during the pause after the last
  // leg.
  if (w->walk) {
    c.reply.send(std::unexpected(StandError::Walking));
    co_return std::nullopt;
  }
  const Direction facing = c.direction;
  w->dir = facing;
  Bytes body;
  switch (c.action.kind) {
    case PoseAction::Kind::Turn:
      logger().debug("turn to {}", facing);
      body = proto::msg::turn(facing);
      break;
    case PoseAction::Kind::Pose:
      logger().info("take pose {} facing {}", debug_form(c.action.pose), facing);
      body = proto::msg::pose(facing, static_cast<std::uint8_t>(c.action.pose));
      break;
    case PoseAction::Kind::StandAt:
      logger().debug("stand at ({},{}) facing {}", c.action.at.x, c.action.at.y, facing);
      body = proto::msg::stand_at(c.action.at.x, c.action.at.y, facing);
      break;
  }
  ctx.publish.view();
  // If sending ends the session, that end is passed on and no success is sent to the caller.
  if (auto end = co_await ctx.out.c1(body)) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
