// The server moving the hero (gates, teleports, respawns), terrain changes
// over the current map and the life gauges of objects.

#include <algorithm>
#include <limits>
#include <mutex>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <zarn_client/log.hpp>
#include <zarn_client/data/terrain.hpp>

#include "view_merge.hpp"
#include "world.hpp"

namespace zarn_client::client::handlers {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
// Shares its logger name with numbers.cpp, so hits, deaths and moves appear under one target.
spdlog::logger& logger() { return log::get(target); }
}  // namespace

// Maps 11 to 23, both ends included, are dropped from the shared cache on arrival, so rectangles
// that TerrainChange applied during an earlier stay do not carry over. Other maps keep their
// cached terrain.
void forget_event_map(SharedTerrain& terrain, std::uint8_t map) {
  if (map < 11 || map > 23) return;
  std::lock_guard lock(terrain.mutex);
  terrain.cache.forget(map);
}

std::string debug_form(RelocationKind k) { return k == RelocationKind::Respawn ? "Respawn" : "Teleport"; }

// Ends whatever depended on the old position: walk, open boxes, queued swing. A move within the
// same map keeps the objects in view and the state of event runs.
void relocate(RelocateContext& ctx, Pos pos, RelocationKind kind) {
  auto* w = ctx.world;
  if (!w) return;
  auto walk = std::exchange(w->walk, std::nullopt);
  w->shop_items.reset();
  w->warehouse.reset();
  w->mix_box.reset();
  w->pet_box.reset();
  if (w->queued_swing) {
    auto q = std::move(*w->queued_swing);
    w->queued_swing.reset();
    q.reply.send(std::unexpected(AttackError::Gone));
  }
  w->alive = true;
  // Has to be worked out before the position is overwritten below.
  const bool map_changed = pos.map != w->pos.map;
  if (map_changed) {
    view::clear(*w);
    w->castle_run.reset();
    w->square_run[0] = 0;
    w->fortress_run.state = 255;
    w->fortress_rings = {};
  }
  w->pos = pos;
  // Counts moves within a map too, and the new count travels in the event.
  ctx.relocations += 1;
  ctx.last_seen = LastSeen{w->name, pos};
  logger().info("{}: now map {} ({},{})", debug_form(kind), pos.map, pos.x, pos.y);
  if (map_changed) forget_event_map(ctx.terrain, pos.map);
  ctx.publish.view();
  ctx.events.send(event::Relocated{ctx.relocations, pos, static_cast<std::uint8_t>(kind)});
  // Answered last, so the walk's caller already finds the new position published.
  if (walk && walk->reply) walk->reply->send(std::unexpected(WalkError::interrupted(Interruption::Relocated)));
}

asio::awaitable<Step> handle(RelocateContext& ctx, proto::msg::Teleported& m, Handler) {
  relocate(ctx, m.pos, RelocationKind::Teleport);
  // The waiting gate or teleport command is answered after relocate, for the same reason.
  if (auto* w = ctx.world) {
    if (m.gate) w->pending.gate.answer(m.pos);
    else w->pending.teleport.answer(m.pos);
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(RelocateContext& ctx, proto::msg::Respawned& m, Handler) {
  // Written before relocate so that its one publish carries the new numbers together with the new
  // place. Without numbers the old values stay.
  if (auto* w = ctx.world; w && m.numbers) {
    w->life = m.numbers->life;
    w->mana = m.numbers->mana;
    w->exp = m.numbers->experience;
    w->zen = m.numbers->zen;
  }
  relocate(ctx, m.pos, RelocationKind::Respawn);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(RelocateContext& ctx, proto::msg::TerrainChange& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The rectangles are applied to the map the hero is on, so a TerrainChange handled before the
  // move to its map would alter the wrong one.
  const std::uint8_t map = w->pos.map;
  std::vector<terrain::TerrainRect> rects;
  std::vector<std::string> shown;
  rects.reserve(m.rects.size());
  for (const auto& r : m.rects) {
    rects.push_back({r.x1, r.y1, r.x2, r.y2});
    shown.push_back(terrain::debug_form(rects.back()));
  }
  logger().debug("terrain of map {}: attr {} {} over [{}]", map, m.attribute, m.clear ? "cleared" : "set",
                 fmt::join(shown, ", "));
  {
    auto& shared = ctx.terrain;
    // Held just for the cache update and released before the view and the event go out.
    std::lock_guard lock(shared.mutex);
    shared.cache.apply_rects(map, m.attribute, m.clear, rects);
  }
  ctx.publish.view();
  event::TerrainChanged changed;
  for (const auto& r : m.rects) changed.rects.push_back({r.x1, r.y1, r.x2, r.y2});
  changed.clear = static_cast<std::uint8_t>(m.clear);
  changed.extra = static_cast<std::uint8_t>(m.tiles);
  changed.map = map;
  changed.attribute = m.attribute;
  ctx.events.send(std::move(changed));
  co_return std::nullopt;
}

// Keeps one gauge per id. Zero percent removes it, and other values update or add it.
asio::awaitable<Step> handle(RelocateContext& ctx, proto::msg::PlayerFB02& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  const std::uint8_t percent = std::min<std::uint8_t>(m.percent, 100);
  const std::uint32_t value = m.value.value_or(0);
  // Works out the maximum from value and percent: 300 at 40 percent gives 750. The early returns
  // and the callers' checks for zero percent keep the division from dividing by zero.
  auto estimate = [&]() -> std::uint32_t {
    if (value == 0) return 0;
    if (m.percent >= 100) return value;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t(value) * 100 / percent, std::numeric_limits<std::uint32_t>::max()));
  };
  auto it = std::find_if(w->gauges.begin(), w->gauges.end(), [&](const Gauge& g) { return g.id == m.id; });
  bool changed = false;
  if (it != w->gauges.end()) {
    if (m.percent == 0) {
      w->gauges.erase(it);
      changed = true;
    } else {
      std::uint32_t max = it->max;
      if (value == 0 || m.percent >= 100) max = value;
      else if (value >= it->max) max = estimate();
      changed = it->value != value || it->percent != percent || it->max != max;
      it->value = value;
      it->percent = percent;
      it->max = max;
    }
  } else if (m.percent != 0) {
    changed = w->add_gauge(Gauge{value, estimate(), m.id, m.extra, percent});
  }
  if (changed) ctx.publish.view();
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
