// Combat and the hero's numbers: hits dealt and taken, experience, level-ups,
// spent points, the hero's death, the drink's timed effect and the skill keys.

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include <zarn_client/log.hpp>

#include "world.hpp"

namespace zarn_client::client::handlers {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }

// A record of the last attacker counts for this long. The test in apply_hit is strict: a record
// 499 ms old still names the attacker, one exactly 500 ms old does not.
constexpr auto attacker_memory = std::chrono::milliseconds(500);

// Tells whether a hit on this object can settle the request. AtCell carries no match against an
// object, so it falls through to false whatever was hit.
bool answers_hit_on(const CastRequest& a, std::uint16_t id) {
  switch (a.kind) {
    case CastRequest::Kind::Attack:
    case CastRequest::Kind::AtTarget:
    case CastRequest::Kind::Around:
      return a.target == id;
    case CastRequest::Kind::AtCell:
      break;
  }
  return false;
}
}  // namespace

// A hit on the hero lowers life and goes out as HitTaken; a hit on anything else may settle the
// queued swing and goes out as HitDealt. Reaching zero life here does not clear the alive flag,
// which is the work of hero_died.
void apply_hit(HeroContext& ctx, const proto::msg::Hit& m) {
  auto* w = ctx.world;
  if (!w) return;
  const Instant now = ctx.clock.now();
  if (m.target == ctx.oid) {
    // The comparison comes before the subtraction because the result is stored unsigned: with life
    // 30 and damage 45 a plain subtraction would leave 65521 instead of 0.
    w->life = m.damage >= w->life ? 0 : static_cast<std::uint16_t>(w->life - m.damage);
    // Taking the record out lets it explain a single hit. A second hit with no new record in
    // between is logged as coming from "?".
    const auto record = std::exchange(w->last_attacker, std::nullopt);
    const bool known = record && now - record->second < attacker_memory;
    std::string name = "?";
    if (known) name = view::name_of(*w, record->first).value_or("?");
    if (m.damage != 0) logger().info("{} hit us for {}, hp {}/{}", name, m.damage, w->life, w->max_life);
    else logger().info("{} missed us", name);
    ctx.publish.hero();
    // The leading 1 or 0 says whether the attacker was known. The id beside it is sent either way,
    // so it has to be read together with that flag.
    ctx.events.send(event::HitTaken{static_cast<std::uint16_t>(known ? 1 : 0),
                                                          w->last_attacker_id, m.kind, m.kind_raw, m.damage});
    return;
  }
  // A hit owed to a swing that a newer one replaced after it was sent is
  // that swing's, not the newer one's.
  std::erase_if(w->owed_hits, [&](const auto& e) { return e.second <= now; });
  // Expired debts are already gone, so an old entry cannot swallow this hit. One hit pays one
  // entry: with two owed on object 7, the third hit on 7 is the first that can answer the queued
  // swing.
  auto owed = std::find_if(w->owed_hits.begin(), w->owed_hits.end(), [&](const auto& e) { return e.first == m.target; });
  if (owed != w->owed_hits.end()) {
    w->owed_hits.erase(owed);
  } else if (w->queued_swing && w->queued_swing->sent && answers_hit_on(w->queued_swing->action, m.target)) {
    // The swing leaves the world before its reply is sent, so the slot is free again once the
    // caller learns the result. A miss answers too, with damage 0.
    auto q = std::move(*w->queued_swing);
    w->queued_swing.reset();
    q.reply.send(m.damage);
  }
  std::string name = view::name_of(*w, m.target)
                         .or_else([&]() -> std::optional<std::string> {
                           if (auto p = w->players.find(m.target); p != w->players.end()) return p->second.name;
                           return std::nullopt;
                         })
                         .value_or("?");
  if (m.damage != 0) logger().info("hit {} ({}) for {}", name, m.target, m.damage);
  else logger().info("missed {} ({})", name, m.target);
  ctx.events.send(event::HitDealt{m.kind, m.kind_raw, m.target, m.damage});
}

// Does nothing when the hero is already dead, so a repeated death neither answers callers twice
// nor sends a second HeroDied.
void hero_died(WorldState* w, const Publisher& publish, EventSender& events) {
  if (!w || !w->alive) return;
  w->alive = false;
  w->life = 0;
  if (w->queued_swing) {
    auto q = std::move(*w->queued_swing);
    w->queued_swing.reset();
    q.reply.send(std::unexpected(AttackError::Dead));
  }
  // The walk is taken out now but answered last, after the view and the event, so its caller finds
  // the death already published.
  auto walk = std::exchange(w->walk, std::nullopt);
  logger().warn("died at map {} ({},{})", w->pos.map, w->pos.x, w->pos.y);
  publish.view();
  events.send(event::HeroDied{});
  if (walk && walk->reply) walk->reply->send(std::unexpected(WalkError(WalkError::Kind::Dead)));
}

asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::Hit& m, Handler) {
  apply_hit(ctx, m);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::Experience& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The sum is made in 64 bits and then capped: 4294967000 plus 500 is stored as 4294967295 rather
  // than wrapping round to a small number.
  const std::uint64_t total = std::uint64_t(w->exp) + m.amount;
  w->exp = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
  if (auto name = view::name_of(*w, m.id)) logger().info("+{} exp for {}, total {}", m.amount, *name, w->exp);
  else logger().info("+{} exp, total {}", m.amount, w->exp);
  ctx.publish.view();
  ctx.events.send(event::ExpGained{m.id, m.amount});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::LevelUp& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Read before the level is overwritten, since the check below needs to know whether the level
  // really rose.
  const auto old = w->level;
  w->level = m.level;
  w->points = m.points;
  w->max_life = m.max_life;
  w->max_mana = m.max_mana;
  // Without a rise, the message just corrects points and maxima. Life and mana are not refilled
  // and no LevelUp event goes out.
  if (old >= m.level) {
    ctx.publish.view();
    co_return std::nullopt;
  }
  w->life = w->max_life;
  w->mana = w->max_mana;
  ctx.publish.view();
  logger().info("level up: {} -> {}, {} point(s) to spend", old, m.level, m.points);
  ctx.events.send(event::LevelUp{m.level, m.points});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::StatAdded& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  if (w->points > 0) w->points -= 1;
  switch (m.stat) {
    case Stat::Strength: w->strength = m.value; break;
    case Stat::Agility: w->agility = m.value; break;
    case Stat::Command: w->command = m.value; break;
    // For vitality and energy the value is the new maximum of life or mana, not the stat itself,
    // so the stat is counted up by one here.
    case Stat::Vitality:
      w->vitality += 1;
      w->max_life = m.value;
      break;
    case Stat::Energy:
      w->energy += 1;
      w->max_mana = m.value;
      break;
  }
  logger().debug("+1 {} ({}), {} point(s) left", to_string(m.stat), m.value, w->points);
  // The tag holds the stat the caller asked for. An answer about strength leaves a caller waiting
  // for agility in place.
  if (const auto* tag = w->pending.add_point.tag(); tag && *tag == static_cast<std::uint8_t>(m.stat))
    w->pending.add_point.answer(m.value);
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::DrinkBuff& m, Handler) {
  auto* w = ctx.world;
  if (!w || m.flag != 0) co_return std::nullopt;
  // Multiplied in 32 bits before narrowing. A value of 100 becomes 2400 ticks of 40 ms, so the
  // effect ends 96 seconds from now.
  const auto ticks = static_cast<std::uint16_t>(std::uint32_t(m.ticks) * 24);
  logger().info("酒 for {} ticks", ticks);
  w->drink_until = ctx.clock.now() + std::chrono::milliseconds(std::int64_t(ticks) * 40);
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::SkillKeys& m, Handler) {
  auto* w = ctx.world;
  if (!w || m.keys == w->skill_keys) co_return std::nullopt;
  logger().info("skill keys: {}", session::format_skills(std::vector<std::uint8_t>(m.keys.begin(), m.keys.end())));
  w->skill_keys = m.keys;
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::PetInfo& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  bool changed = false;
  // Durability is copied to the item only for place 0 and only when the message carries one; the
  // pet's level below is handled for other places as well.
  if (m.place == 0 && m.durability) {
    if (auto it = w->inventory.find(m.slot); it != w->inventory.end() && it->second.durability != *m.durability) {
      it->second.durability = *m.durability;
      // The item's raw bytes repeat the durability, so both copies must change together.
      it->second.wire[2] = *m.durability;
      changed = true;
    }
  }
  auto& levels = m.pet_kind == 0 ? w->raven.levels : w->pet_levels;
  // Updates a known entry and never adds one. A match counts as a change even if the level is the
  // same.
  if (auto it = levels.find({m.place, m.slot}); it != levels.end()) {
    it->second.level = m.level;
    changed = true;
  }
  if (!changed) co_return std::nullopt;
  logger().debug("pet {} at {}/{} is level {}", m.pet_kind, m.place, m.slot, m.level);
  ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(HeroContext& ctx, proto::msg::RavenStance& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  const auto stance = static_cast<client::RavenStance>(m.stance);
  logger().debug("天鹰 stance {} target {}", debug_form(stance),
                 m.target ? fmt::format("Some({})", *m.target) : std::string("None"));
  // An absent target overwrites the old one, so a stance without a target clears it.
  w->raven.target = m.target;
  w->raven.stance = static_cast<std::uint8_t>(m.stance);
  ctx.publish.view();
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
