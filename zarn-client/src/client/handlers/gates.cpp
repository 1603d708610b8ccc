// Gates and the teleport skill: sent once their checks pass, answered when
// the server moves the hero (or with NoReply when it does not in time).

#include <algorithm>
#include <mutex>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/data/terrain.hpp>

#include "world.hpp"

namespace zarn_client::client::handlers {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }
// The two waits differ: a gate entry may stay pending for 3 seconds, a teleport for 5.
constexpr auto gate_wait = std::chrono::seconds(3);
constexpr auto teleport_wait = std::chrono::seconds(5);
}  // namespace

asio::awaitable<Step> execute(GateContext& ctx, command::Gate& c, Handler) {
  auto* w = ctx.world;
  // Sends the error through the command's reply, so it may run once at most, and each use is
  // followed by a return.
  auto refuse = [&](GateError e) { c.reply.send(std::unexpected(e)); };
  if (!w) {
    refuse(GateError::NotInWorld);
    co_return std::nullopt;
  }
  if (!w->alive) {
    refuse(GateError::Dead);
    co_return std::nullopt;
  }
  if (w->walk) {
    refuse(GateError::Walking);
    co_return std::nullopt;
  }
  // Gate and teleport block each other, so just one of the two can be waiting for the server to
  // move the hero.
  if (w->pending.gate.busy() || w->pending.teleport.busy()) {
    refuse(GateError::Busy);
    co_return std::nullopt;
  }
  logger().info("entering gate {} at map {} ({},{})", c.gate, w->pos.map, w->pos.x, w->pos.y);
  // Registered before the send, with the gate number as tag, so the waiter is in place when the
  // server answers.
  w->pending.gate.set(c.gate, std::move(c.reply), ctx.clock.now(), gate_wait);
  co_return co_await ctx.out.c3(proto::msg::gate_move(c.gate));
}

asio::awaitable<Step> execute(GateContext& ctx, command::Teleport& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    c.reply.send(std::unexpected(TeleportError::NotInWorld));
    co_return std::nullopt;
  }
  std::optional<TerrainGrid> grid;
  {
    // The terrain cache is shared, so loading from it needs the mutex. The block ends the lock
    // before the checks and before the coroutine can suspend in the send.
    auto& shared = ctx.terrain;
    std::lock_guard lock(shared.mutex);
    grid = terrain::load(shared.cache, w->pos.map);
  }
  TeleportState state;
  state.hero = w->pos;
  state.alive = w->alive;
  // Skill number 6 has to be in the hero's list for the teleport to count as known.
  state.knows_teleport = std::find(w->skills.begin(), w->skills.end(), 6) != w->skills.end();
  state.mana = w->mana;
  // A walk under way counts as busy here, whereas the gate command reports it as Walking.
  state.busy = w->pending.teleport.busy() || w->pending.gate.busy() || w->walk.has_value();
  // The decision rests on this snapshot and the grid alone; a refusal goes straight to the caller
  // and nothing is sent.
  if (auto ok = check_teleport(state, grid, c.x, c.y); !ok) {
    c.reply.send(std::unexpected(ok.error()));
    co_return std::nullopt;
  }
  logger().info("瞬间移动 from ({},{}) to ({},{})", w->pos.x, w->pos.y, c.x, c.y);
  w->pending.teleport.set({}, std::move(c.reply), ctx.clock.now(), teleport_wait);
  co_return co_await ctx.out.c3(proto::msg::teleport(c.x, c.y));
}

}  // namespace zarn_client::client::handlers
