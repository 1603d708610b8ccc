// Support skills on players and summons, summoning, and the raven's stance:
// each is answered as soon as its message is written.

#include <algorithm>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include "world.hpp"

namespace zarn_client::client::handlers {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
// Each message in this file is logged under the session's logger rather than one of its own.
spdlog::logger& logger() { return log::get(target); }

bool knows(const WorldState& w, std::uint8_t skill) {
  return std::find(w.skills.begin(), w.skills.end(), skill) != w.skills.end();
}

// Within twelve tiles on the hero's map.
std::expected<void, AttackError> near(const WorldState& w, Pos p) {
  const int dx = int(p.x) - int(w.pos.x), dy = int(p.y) - int(w.pos.y);
  // The limit compares squared distances, so no root is needed: 12 tiles straight gives 144 and
  // passes, while 12 by 1 gives 145 and is TooFar. Coordinates on different maps can't be
  // compared, so the map must match as well.
  if (p.map != w.pos.map || dx * dx + dy * dy >= 145) return std::unexpected(AttackError::TooFar);
  return {};
}
}  // namespace

// Changes nothing, and the order of the tests decides which error a caller sees: a dead hero gets
// Dead even when the skill is also unknown. The row is tested for null before its mana is read.
std::expected<void, AttackError> check_buff(const WorldState& w, std::uint16_t hero, std::uint8_t skill,
                                            std::uint16_t to) {
  if (!w.alive) return std::unexpected(AttackError::Dead);
  const auto* row = class_skill(skill, w.class_byte);
  if (!row || !knows(w, skill)) return std::unexpected(AttackError::NoSkill);
  if (w.mana < row->mana) return std::unexpected(AttackError::NoMana);
  // The hero is not kept in w.players, so a cast on oneself has to pass before the lookups, which
  // would end in Gone.
  if (to == hero) return {};
  if (auto p = w.players.find(to); p != w.players.end()) return near(w, p->second.pos);
  auto m = w.monsters.find(to);
  // An ordinary monster with this id counts as Gone too; only summons can be supported.
  if (m == w.monsters.end() || !m->second.summoned) return std::unexpected(AttackError::Gone);
  return near(w, m->second.pos);
}

std::expected<void, AttackError> check_summon(const WorldState& w, std::uint8_t skill) {
  if (!w.alive) return std::unexpected(AttackError::Dead);
  // The hero's skills are widened to 16-bit ids, the form known_summons is given here.
  std::vector<std::uint16_t> known(w.skills.begin(), w.skills.end());
  const SummonInfo* row = nullptr;
  for (const auto* r : known_summons(w.class_byte, known))
    if (r->skill == skill) row = r;
  if (!row) return std::unexpected(AttackError::NoSkill);
  // When a gauge already carries this summon's class, the cast is allowed without looking at mana.
  if (std::any_of(w.gauges.begin(), w.gauges.end(), [&](const Gauge& g) { return g.extra == row->monster_class; }))
    return {};
  // With a percentage but no gauge there is no class to compare, so this case also skips the mana
  // test.
  if (w.gauges.empty() && w.gauge_percent) return {};
  if (w.mana < row->mana) return std::unexpected(AttackError::NoMana);
  return {};
}

asio::awaitable<Step> execute(HeroContext& ctx, command::Buff& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    c.reply.send(std::unexpected(AttackError::NotInWorld));
    co_return std::nullopt;
  }
  if (auto ok = check_buff(*w, ctx.oid, c.skill, c.target); !ok) {
    c.reply.send(std::unexpected(ok.error()));
    co_return std::nullopt;
  }
  logger().debug("casting support skill {:02X} at {}", c.skill, c.target);
  if (auto end = co_await ctx.out.c3(proto::msg::cast_at_target(c.skill, c.target))) co_return end;
  // The success reply only says that the cast was written; the server's result is not awaited, and
  // no mana is taken off here.
  c.reply.send({});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(HeroContext& ctx, command::Summon& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    c.reply.send(std::unexpected(AttackError::NotInWorld));
    co_return std::nullopt;
  }
  if (auto ok = check_summon(*w, c.skill); !ok) {
    c.reply.send(std::unexpected(ok.error()));
    co_return std::nullopt;
  }
  logger().debug("casting summon skill {:02X}", c.skill);
  // A summon has no target of its own, so the hero's id fills that field.
  if (auto end = co_await ctx.out.c3(proto::msg::cast_at_target(c.skill, ctx.oid))) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

asio::awaitable<Step> execute(HeroContext& ctx, command::Raven& c, Handler) {
  auto* w = ctx.world;
  if (!w) {
    c.reply.send(std::unexpected(RavenError::NotInWorld));
    co_return std::nullopt;
  }
  // The raven counts as present only when inventory slot 1 holds the item of group 13, index 5; an
  // empty slot gives NoRaven.
  auto left = w->inventory.find(1);
  if (left == w->inventory.end() || left->second.group != 13 || left->second.index != 5) {
    c.reply.send(std::unexpected(RavenError::NoRaven));
    co_return std::nullopt;
  }
  if (c.stance == RavenStance::Target && !c.target) {
    c.reply.send(std::unexpected(RavenError::NoTarget));
    co_return std::nullopt;
  }
  // A target given along with another stance is dropped, so it never reaches the message.
  const auto aimed = c.stance == RavenStance::Target ? c.target : std::nullopt;
  if (auto end = co_await ctx.out.c1(proto::msg::raven_command(static_cast<std::uint8_t>(c.stance), aimed)))
    co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
