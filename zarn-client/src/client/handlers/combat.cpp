// Casting and attacking: the precheck, the one queued swing behind the swing
// gate, the swing's messages and its answer by the server's hit; the charge
// of skill 40; the targets of area skills.

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/data/terrain.hpp>

#include "world.hpp"

namespace zarn_client::client::handlers {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }

// An Around cast must have its number here and also be found by area_skill; being in one of the
// two alone gives NoSkill.
constexpr std::array<std::uint8_t, 5> area_numbers{9, 10, 14, 40, 41};
bool is_area_skill(std::uint8_t s) { return std::find(area_numbers.begin(), area_numbers.end(), s) != area_numbers.end(); }

bool knows(const WorldState& w, std::uint8_t skill) {
  return std::find(w.skills.begin(), w.skills.end(), skill) != w.skills.end();
}

// "[3000, 3001]"
std::string id_list(const std::vector<std::uint16_t>& ids) { return fmt::format("[{}]", fmt::join(ids, ", ")); }

// A target id the action is aimed at, when any.
std::optional<std::uint16_t> aimed_id(const CastRequest& a) {
  switch (a.kind) {
    case CastRequest::Kind::Attack:
    case CastRequest::Kind::AtTarget:
    case CastRequest::Kind::Around:
      return a.target;
    case CastRequest::Kind::AtCell:
      break;
  }
  return std::nullopt;
}
}  // namespace

// ---- the precheck ----------------------------------------------------------------

std::expected<std::optional<Pos>, AttackError> check_cast(const WorldState& w, const CastRequest& a) {
  // The precheck has three outcomes: an error, a tile to face, or an empty optional for a valid
  // cast aimed at nothing. It runs when a cast is queued, again when the swing goes out, and for
  // the charge.
  if (!w.alive) return std::unexpected(AttackError::Dead);
  if (w.walk) return std::unexpected(AttackError::Walking);
  std::uint32_t reach = 0;
  switch (a.kind) {
    case CastRequest::Kind::Attack:
      // The top three bits of the class byte choose the reach of a plain attack: 0x40 to 0x5F give
      // 9, anything else 2. For example 0x48 & 0xE0 is 0x40, so 9, while 0x60 gives 2.
      reach = (w.class_byte & 0xE0) == 0x40 ? 9 : 2;
      break;
    case CastRequest::Kind::AtTarget: {
      const auto* info = skill_by_number(a.skill);
      if (!info || !knows(w, a.skill)) return std::unexpected(AttackError::NoSkill);
      if (w.mana < info->mana) return std::unexpected(AttackError::NoMana);
      reach = info->range;
      break;
    }
    case CastRequest::Kind::Around: {
      const auto* info = area_skill(a.skill);
      if (!info || !is_area_skill(a.skill) || !knows(w, a.skill)) return std::unexpected(AttackError::NoSkill);
      if (w.mana < info->mana) return std::unexpected(AttackError::NoMana);
      // g++ 12 warns wrongly that the empty optional's value may be used
      // uninitialized when the expected copies it (GCC bug 80635).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
      if (!a.target) return std::optional<Pos>{};
#pragma GCC diagnostic pop
      reach = info->range;
      break;
    }
    case CastRequest::Kind::AtCell: {
      const auto* info = castable_skill(a.skill);
      if (!info || !knows(w, a.skill)) return std::unexpected(AttackError::NoSkill);
      if (w.mana < info->mana) return std::unexpected(AttackError::NoMana);
      // The cell takes the hero's map, so a cell cast cannot fail on a map mismatch. Its distance
      // is tested just for kind 4; other kinds accept a cell at any distance.
      const Pos cell{w.pos.map, a.cell.x, a.cell.y};
      if (info->kind == 4 && !zarn_client::within_radius(w.pos, cell, info->range))
        return std::unexpected(AttackError::TooFar);
      return std::optional<Pos>{cell};
    }
  }
  // A request without a target is looked up as id 0, and ends as Gone when neither list has that
  // id.
  const std::uint16_t id = a.target.value_or(0);
  Pos at;
  if (auto m = w.monsters.find(id); m != w.monsters.end()) {
    // Monsters are searched before players. NPCs and monsters with an owner are both refused as
    // Npc; players pass without a comparable test.
    if (m->second.npc || m->second.owner) return std::unexpected(AttackError::Npc);
    at = m->second.pos;
  } else if (auto p = w.players.find(id); p != w.players.end()) {
    at = p->second.pos;
  } else {
    return std::unexpected(AttackError::Gone);
  }
  // Coordinates of different maps cannot be compared, so this comes before the distance.
  if (at.map != w.pos.map) return std::unexpected(AttackError::TooFar);
  const std::int64_t dx = int(at.x) - int(w.pos.x), dy = int(at.y) - int(w.pos.y);
  // Squares are compared to avoid a root, and the edge counts as in reach. With reach 2, an offset
  // of (1,1) gives 2 <= 4 and passes; (2,1) gives 5 > 4 and is TooFar.
  if (dx * dx + dy * dy > std::int64_t(reach) * reach) return std::unexpected(AttackError::TooFar);
  return std::optional<Pos>{at};
}

// ---- swing times -----------------------------------------------------------------

SwingProfile weapon_profile(const Inventory& inventory) {
  // Gives the item in a slot when it counts as a weapon: groups 0 to 5, except indexes 7 and 15 of
  // group 4. Slot 1 is consulted when slot 0 holds no such item, so with neither the bare rate of
  // 0.6 applies.
  auto weapon = [&](std::uint8_t slot) -> const ItemData* {
    auto it = inventory.find(slot);
    if (it == inventory.end()) return nullptr;
    const auto& i = it->second;
    if (i.group > 5 || (i.group == 4 && (i.index == 7 || i.index == 15))) return nullptr;
    return &i;
  };
  const ItemData* w = weapon(0);
  if (!w) w = weapon(1);
  const float rate = !w ? 0.6f : w->group == 4 ? 0.3f : 0.25f;
  return {false, 0, 0, rate, 0, 7};
}

// Skills without a case of their own fall through to the class test at the end. The result is
// combined with the hero's speeds by swing_interval.
SwingProfile swing_profile(std::uint8_t skill, std::uint8_t class_byte, const Inventory& inventory) {
  auto one = [](float rate, std::uint8_t source, std::uint8_t frames) {
    return SwingProfile{false, 0, 0, rate, source, frames};
  };
  switch (skill) {
    case 10: return one(0.5f, 1, 18);
    case 12:
    case 65: return one(0.4f, 1, 13);
    case 14: return one(0.6f, 1, 13);
    case 19: return one(0.3f, 0, 8);
    case 20:
    case 22: return one(0.3f, 0, 7);
    case 21: return one(0.27f, 0, 7);
    case 23: return one(0.24f, 0, 7);
    case 24: return one(weapon_profile(inventory).base_rate, 0, 7);
    // Speed source 3 matches no case in swing_interval, so neither speed shortens this swing: 7 /
    // 0.3 rounds up to 24 ticks, which is 960 ms.
    case 40: return one(0.3f, 3, 7);
    case 41: return one(0.24f, 0, 13);
    case 43:
    case 56: return one(0.25f, 0, 7);
    case 55: return {true, 3, 0.54f, 0.24f, 0, 13};
    case 60:
    case 61: {
      // An item of group 13 with index 2 to 4 in slot 8 changes the swing to 6 frames at rate 0.2.
      // At attack speed 0 that is 30 ticks instead of 28.
      auto it = inventory.find(8);
      const bool mount = it != inventory.end() && it->second.group == 13 && it->second.index >= 2 &&
                         it->second.index <= 4;
      return mount ? one(0.2f, 0, 6) : one(0.25f, 0, 7);
    }
    default: break;
  }
  if ((class_byte & 0xE0) == 0x40) return one(0.25f, 2, 6);
  return one(0.29f, 1, 6);
}

namespace {
std::uint64_t saturating_ceil(double v) {
  // Written as a negated comparison so that NaN gives 0 along with zero and negative values. An
  // infinite quotient, from a rate of zero, ends at the cap below, which still fits once
  // multiplied by 40.
  if (!(v > 0)) return 0;
  const double c = std::ceil(v);
  if (c >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint64_t>(c);
}
}  // namespace

// Frames divided by the rate per tick, rounded up to whole ticks of 40 ms. With 7 frames, rate
// 0.25 and attack speed 50 the rate becomes 0.45, so 15.6 rounds up to 16 ticks, or 640 ms.
Duration swing_interval(const SwingProfile& p, std::uint16_t attack_speed, std::uint16_t magic_speed) {
  double c = 0;
  switch (p.speed_source) {
    case 0: c = attack_speed * 0.004; break;
    case 1: c = magic_speed * 0.002; break;
    case 2: c = magic_speed * 0.004; break;
    default: break;
  }
  // Rates are single-precision table values; widen them as they are.
  const double d = double(p.base_rate) + c;
  std::uint64_t ticks = 0;
  if (!p.two_phase) {
    ticks = saturating_ceil(p.frames / d);
  } else {
    const std::uint64_t t1 = saturating_ceil(p.first_frames / d);
    // The first phase runs whole ticks at the base rate, and the frames left over run at the
    // second rate. For skill 55 at attack speed 0: 3 / 0.24 gives 13 ticks, 13 - 3.12 leaves 9.88
    // frames, 9.88 / 0.54 gives 19 more, so 32 ticks or 1280 ms. The clamp covers a first phase
    // that already used up the frames.
    const double rest = double(p.frames) - d * double(t1);
    ticks = t1 + saturating_ceil(std::max(rest, 0.0) / (c + double(p.second_rate)));
  }
  return std::chrono::milliseconds(static_cast<std::int64_t>(ticks * 40));
}

// ---- area skill targets ----------------------------------------------------------

namespace {
struct Candidate {
  std::uint16_t id;
  int dx, dy;  // from the hero
  Pos pos;
};

// Collects the monsters that may be hit: on the hero's map, neither NPC nor owned, inside a circle
// whose edge counts. A monster on the hero's own cell is included. Callers sort or compare ids
// themselves and do not lean on the order here.
std::vector<Candidate> candidates(const WorldState& w, std::uint32_t within) {
  std::vector<Candidate> out;
  for (const auto& [id, m] : w.monsters) {
    if (m.npc || m.owner || m.pos.map != w.pos.map) continue;
    const int dx = int(m.pos.x) - int(w.pos.x), dy = int(m.pos.y) - int(w.pos.y);
    if (std::int64_t(dx) * dx + std::int64_t(dy) * dy > std::int64_t(within) * within) continue;
    out.push_back({id, dx, dy, m.pos});
  }
  return out;
}

std::optional<Direction> code_toward(int dx, int dy) {
  if (dx == 0 && dy == 0) return std::nullopt;
  const int ax = std::abs(dx), ay = std::abs(dy);
  // An axis is ignored when it is less than 0.4 of the other, which splits the plane into eight
  // sectors. An offset of (1,3) has 5 < 6, so it counts as straight and gives code 5; (1,2) has 5
  // >= 4, so it is diagonal and gives code 4.
  const int sx = 5 * ax < 2 * ay ? 0 : (dx > 0) - (dx < 0);
  const int sy = 5 * ay < 2 * ax ? 0 : (dy > 0) - (dy < 0);
  static constexpr std::array<std::array<std::uint8_t, 3>, 3> codes{{{0, 7, 6}, {1, 255, 5}, {2, 3, 4}}};
  const auto c = codes[sx + 1][sy + 1];
  if (c == 255) return std::nullopt;
  return c;
}

// The aim byte as an angle in degrees, on the scale the aim is encoded with
// (a full turn is 256 steps).
double aim_degrees(std::uint8_t aim) { return double(aim) * 360.0 / 256.0; }
Direction aim_code(std::uint8_t aim) {
  // Adding 22.5 degrees rounds to the nearest eighth of a turn, and code 1 lies at aim 0. Aim 32
  // is 45 degrees, giving 2.5 and so code 2; aim 224 gives 8.5, which wraps to code 0. It undoes
  // fallback_aim in run_swing.
  const double v = (aim_degrees(aim) + 22.5) / 45.0 + 1.0;
  const auto i = static_cast<unsigned>(std::clamp(v, 0.0, 255.0));
  return static_cast<Direction>(i % 8);
}

int chebyshev(int dx, int dy) { return std::max(std::abs(dx), std::abs(dy)); }

// The first id counts against the limit. It must already be gone from the list, or it would appear
// twice; targets_in_reach removes it with drop_target beforehand.
std::vector<std::uint16_t> with_first(std::optional<std::uint16_t> first, const std::vector<Candidate>& list,
                                      std::size_t limit) {
  std::vector<std::uint16_t> out;
  if (first && out.size() < limit) out.push_back(*first);
  for (const auto& c : list) {
    if (out.size() >= limit) break;
    out.push_back(c.id);
  }
  return out;
}
}  // namespace

std::optional<std::vector<std::uint16_t>> targets_in_reach(const WorldState& w, const SkillInfo& skill, bool aimed,
                                                           std::uint16_t target, std::optional<Pos> target_tile,
                                                           std::uint8_t aim) {
  auto drop_target = [&](std::vector<Candidate>& list) {
    if (aimed) std::erase_if(list, [&](const Candidate& c) { return c.id == target; });
  };
  auto by_hero_distance = [](std::vector<Candidate>& list) {
    // Distance here is the larger of the two offsets, though candidates selects by a circle. Ties
    // go to the lower id, so the targets cut off by the limit do not depend on container order.
    std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
      const int da = chebyshev(a.dx, a.dy), db = chebyshev(b.dx, b.dy);
      return da != db ? da < db : a.id < b.id;
    });
  };
  switch (skill.kind) {
    case 1:
    case 2: {
      const auto code = aim_code(aim);
      auto list = candidates(w, skill.range);
      std::erase_if(list, [&](const Candidate& c) {
        // A monster on the hero's own cell has no direction and is dropped. The others stay when
        // their code is the aim's or a neighbour, counted round the circle: code 7 against aim 0
        // gives 15 % 8 = 7 and stays.
        auto d = code_toward(c.dx, c.dy);
        if (!d) return true;
        const int diff = (int(*d) - int(code) + 8) % 8;
        return !(diff == 0 || diff == 1 || diff == 7);
      });
      if (skill.kind == 2) {
        // For kind 2 the target is left out of the list instead of heading it, because run_swing
        // sends it in a separate cast_at_target before the swept ids.
        std::erase_if(list, [&](const Candidate& c) { return c.id == target; });
        by_hero_distance(list);
        return with_first(std::nullopt, list, 5);
      }
      drop_target(list);
      by_hero_distance(list);
      return with_first(aimed ? std::optional(target) : std::nullopt, list, 5);
    }
    case 3: {
      double base = 0;
      // A tile equal to the hero's gives no direction, so the aim byte decides then, as it does
      // without a tile or with one on another map. On that scale aim 0 points to falling y and aim
      // 64 to rising x.
      if (target_tile && target_tile->map == w.pos.map && !(target_tile->x == w.pos.x && target_tile->y == w.pos.y)) {
        base = std::atan2(double(int(target_tile->y) - int(w.pos.y)), double(int(target_tile->x) - int(w.pos.x)));
      } else {
        const double a = aim_degrees(aim) * 3.14159265358979323846 / 180.0;
        base = std::atan2(-std::cos(a), std::sin(a));
      }
      const auto list = candidates(w, skill.range);
      std::vector<std::uint16_t> out;
      // Three rays, the middle one and one 0.3 radians to each side, each take the nearest monster
      // within half a cell of the line. One monster may win several rays and is then listed again:
      // at offset (1,0) with base 0 it is 0.30 off both side rays.
      for (double offset : {0.0, -0.3, 0.3}) {
        if (out.size() >= 3) break;
        const double ang = base + offset, cs = std::cos(ang), sn = std::sin(ang);
        const Candidate* best = nullptr;
        double best_along = 0;
        for (const auto& c : list) {
          const double along = cs * c.dx + sn * c.dy;
          if (along < 0 || std::abs(cs * c.dy - sn * c.dx) > 0.5) continue;
          if (!best || along < best_along || (along == best_along && c.id < best->id)) {
            best = &c;
            best_along = along;
          }
        }
        if (best) out.push_back(best->id);
      }
      return out;
    }
    case 4: {
      // An empty optional says that no targets could be worked out, which differs from a list that
      // came out empty.
      if (!target_tile || target_tile->map != w.pos.map) return std::nullopt;
      // A monster inside the splash of a tile within range can stand at most range plus splash
      // from the hero, so this circle misses none of them. Range 6 and splash 2 search 8 cells.
      // The exact test around the tile follows.
      const std::uint32_t outer = std::min<std::uint32_t>(std::uint32_t(skill.range) + skill.splash, 255);
      auto list = candidates(w, outer);
      const Pos t = *target_tile;
      std::erase_if(list, [&](const Candidate& c) {
        const int dx = int(c.pos.x) - int(t.x), dy = int(c.pos.y) - int(t.y);
        return dx * dx + dy * dy > int(skill.splash) * int(skill.splash);
      });
      drop_target(list);
      std::sort(list.begin(), list.end(), [&](const Candidate& a, const Candidate& b) {
        const int da = chebyshev(int(a.pos.x) - int(t.x), int(a.pos.y) - int(t.y));
        const int db = chebyshev(int(b.pos.x) - int(t.x), int(b.pos.y) - int(t.y));
        return da != db ? da < db : a.id < b.id;
      });
      return with_first(aimed ? std::optional(target) : std::nullopt, list, 5);
    }
    case 5: {
      auto list = candidates(w, skill.range);
      drop_target(list);
      by_hero_distance(list);
      return with_first(aimed ? std::optional(target) : std::nullopt, list, 5);
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::vector<std::uint16_t>> area_cast_targets(WorldState& w, std::uint8_t skill, std::uint8_t aim,
                                                            Instant now) {
  // Each entry pairs a skill with the time it lapses. Lapsed ones go first, so an old cast cannot
  // swallow a later report from the server.
  std::erase_if(w.own_area_casts, [&](const auto& e) { return e.second <= now; });
  auto it = std::find_if(w.own_area_casts.begin(), w.own_area_casts.end(),
                         [&](const auto& e) { return e.first == skill; });
  if (it != w.own_area_casts.end()) {
    // run_swing noted this cast and sends its hits itself, so hits are not sent a second time. One
    // entry is used up per report, which lets two casts of the same skill absorb two reports.
    w.own_area_casts.erase(it);
    return std::nullopt;
  }
  const auto* info = area_skill(skill);
  if (!info) return std::nullopt;
  return targets_in_reach(w, *info, false, 0, std::nullopt, aim);
}

// ---- the cast command ----------------------------------------------------------

namespace {
// Takes the queued swing out; when it was already sent, the hit it asked
// for may still come and must not answer a newer swing at the same target.
std::optional<QueuedSwing> take_swing(WorldState& w) {
  if (!w.queued_swing) return std::nullopt;
  auto q = std::move(*w.queued_swing);
  w.queued_swing.reset();
  return q;
}
}  // namespace

// A cast of 40 at a target is not a release; it follows the ordinary path of run_swing.
bool releases_skill_40(const CastRequest& a) {
  return (a.kind == CastRequest::Kind::Around || a.kind == CastRequest::Kind::AtCell) && a.skill == 40;
}

asio::awaitable<Step> execute(CombatContext& ctx, command::Cast& c, Handler) {
  auto* w = ctx.world();
  if (!w) {
    c.reply.send(std::unexpected(AttackError::NotInWorld));
    co_return std::nullopt;
  }
  // Checked before the old swing is taken out, so a refused cast leaves the queued one untouched.
  if (auto r = check_cast(*w, c.cast); !r) {
    c.reply.send(std::unexpected(r.error()));
    co_return std::nullopt;
  }
  const Instant now = ctx.clock.now();
  if (auto old = take_swing(*w)) {
    if (old->sent)
      if (auto id = aimed_id(old->action); id && old->due) w->owed_hits.emplace_back(*id, *old->due);
    old->reply.send(std::unexpected(AttackError::Superseded));
  }
  const Instant due = std::max(now, w->next_swing_at);
  QueuedSwing q;
  q.due = due;
  q.reply = std::move(c.reply);
  q.action = c.cast;
  q.sent = false;
  w->queued_swing = std::move(q);
  // With the gate open the swing goes out within this call. Otherwise it stays queued with its due
  // time until run_swing is called for it.
  if (due <= now) co_return co_await run_swing(ctx);
  co_return std::nullopt;
}

// Handles both stages of the queued swing. The first call checks and sends it and leaves it in the
// slot to await its answer; a call that finds it still there and already sent ends it with
// NoReply.
asio::awaitable<Step> run_swing(CombatContext& ctx) {
  auto* w = ctx.world();
  if (!w || !w->queued_swing) co_return std::nullopt;
  auto& q = *w->queued_swing;
  if (q.sent) {
    auto done = take_swing(*w);
    done->reply.send(std::unexpected(AttackError::NoReply));
    co_return std::nullopt;
  }
  // Copied because q refers into the queue slot, which take_swing empties and which a newer cast
  // can refill while a write is suspended.
  const CastRequest action = q.action;
  const bool release = releases_skill_40(action);
  const bool was_charged = release && w->charging;
  // Any swing spends the charge, whichever skill it uses and even if the check below refuses it.
  // That is why was_charged is read first.
  w->charging = false;

  // The hero may have died, walked or lost mana, and the target may have moved or gone, since the
  // cast was queued.
  auto checked = check_cast(*w, action);
  if (!checked) {
    auto done = take_swing(*w);
    done->reply.send(std::unexpected(checked.error()));
    co_return std::nullopt;
  }
  const std::optional<Pos> tile = *checked;
  const Direction old_dir = w->dir;
  Direction dir = old_dir;
  // Turns a direction code into its aim byte, 32 steps per code with code 1 at 0. Code 3 gives 64;
  // code 0 gives -32, which the mask wraps to 224.
  auto fallback_aim = [](Direction d) { return static_cast<std::uint8_t>(((int(d) - 1) * 32) & 0xFF); };
  std::uint8_t aim = fallback_aim(old_dir);
  if (tile) {
    if (auto d = direction_to(w->pos, *tile)) dir = *d;
    aim = angle_byte_to(w->pos, *tile).value_or(fallback_aim(dir));
  }

  const SkillInfo* info = nullptr;
  switch (action.kind) {
    case CastRequest::Kind::Attack: break;
    case CastRequest::Kind::AtTarget: info = skill_by_number(action.skill); break;
    case CastRequest::Kind::Around: info = area_skill(action.skill); break;
    case CastRequest::Kind::AtCell: info = castable_skill(action.skill); break;
  }
  const bool at_player = action.kind == CastRequest::Kind::AtTarget && w->players.contains(action.target.value_or(0));
  std::optional<std::vector<std::uint16_t>> hits;
  if (info && !at_player) {
    const bool aimed = action.kind == CastRequest::Kind::AtTarget ||
                       (action.kind == CastRequest::Kind::Around && action.target.has_value());
    // Worked out before the first write, while w still points to a live world and the positions
    // match the precheck.
    hits = targets_in_reach(*w, *info, aimed, action.target.value_or(0), tile, aim);
  }
  const Pos centre = info && info->kind == 4 && tile ? *tile : w->pos;
  w->dir = dir;

  const Instant now = ctx.clock.now();
  const auto& cfg = ctx.config;
  Duration swing = std::chrono::milliseconds(static_cast<std::int64_t>(cfg.swing_ms));
  // Without item flags the configured swing_ms stands; with them the interval comes from the
  // hero's speeds and the weapon or skill profile.
  if (cfg.item_flags) {
    const bool drinking = w->drink_until && *w->drink_until > now;
    const auto speeds = session::attack_speed(w->class_byte, w->agility, w->inventory, *cfg.item_flags, drinking);
    const auto profile = action.kind == CastRequest::Kind::Attack
                             ? weapon_profile(w->inventory)
                             : swing_profile(action.skill, w->class_byte, w->inventory);
    swing = swing_interval(profile, speeds.attack, speeds.magic);
  }
  w->next_swing_at = now + swing;
  // The gate, the sent mark and the one-second answer deadline are set before any co_await.
  // Whatever runs during a write then sees this swing as sent, and neither q nor w is needed
  // afterwards.
  q.sent = true;
  q.due = now + std::chrono::seconds(1);
  ctx.swings += 1;

  if (dir != old_dir) {
    ctx.publish.view();
    if (auto end = co_await ctx.out.c1(proto::msg::turn(dir))) co_return end;
  }

  const std::uint16_t self = ctx.oid;
  const std::vector<std::uint16_t> list = hits.value_or(std::vector<std::uint16_t>{});
  if (action.kind == CastRequest::Kind::Attack) {
    ctx.events.send(event::AttackSent{action.target.value_or(0)});
    co_return co_await ctx.out.c1(proto::msg::attack(action.target.value_or(0), dir));
  }
  if (at_player) {
    logger().debug("casting skill {:02X} at {}", action.skill, action.target.value_or(0));
    co_return co_await ctx.out.c3(proto::msg::cast_at_target(action.skill, action.target.value_or(0)));
  }
  if (action.kind == CastRequest::Kind::AtTarget && hits && info && info->kind == 2) {
    logger().debug("casting skill {:02X} at {}, sweeping {}", action.skill, action.target.value_or(0), id_list(list));
    if (auto end = co_await ctx.out.c3(proto::msg::cast_at_target(action.skill, action.target.value_or(0))))
      co_return end;
    if (!list.empty())
      co_return co_await ctx.out.c3(proto::msg::area_hits(action.skill, centre.x, centre.y, list));
    co_return std::nullopt;
  }
  if (release) {
    logger().debug("letting off 星辰一怒, charged: {}", was_charged);
    // An earlier Charge already sent 58. Without one it is sent here, just before 40.
    if (!was_charged)
      if (auto end = co_await ctx.out.c3(proto::msg::cast_at_target(58, self))) co_return end;
    // Returns before an own_area_casts entry is made and without sending hits, so a server report
    // of this cast goes on to pick its targets in area_cast_targets.
    co_return co_await ctx.out.c3(proto::msg::cast_at_target(40, self));
  }
  logger().debug("casting skill {:02X} at ({},{}), hitting {}", action.skill, centre.x, centre.y, id_list(list));
  std::optional<std::uint16_t> aimed_at =
      action.kind == CastRequest::Kind::AtCell ? std::nullopt : action.target;
  if (auto end = co_await ctx.out.c3(proto::msg::cast_at_area(action.skill, centre.x, centre.y, aim, aimed_at)))
    co_return end;
  // The world is fetched again because the write may have outlived the old one. The entry lasts
  // three seconds and keeps the server's report of this cast from sending the hits twice.
  if (auto* now_world = ctx.world()) {
    const Instant t = ctx.clock.now();
    std::erase_if(now_world->own_area_casts, [&](const auto& e) { return e.second <= t; });
    now_world->own_area_casts.emplace_back(action.skill, t + std::chrono::seconds(3));
  }
  if (!list.empty())
    co_return co_await ctx.out.c3(proto::msg::area_hits(action.skill, centre.x, centre.y, list));
  co_return std::nullopt;
}

asio::awaitable<Step> execute(CombatContext& ctx, command::Charge& c, Handler) {
  auto* w = ctx.world();
  if (!w) {
    c.reply.send(std::unexpected(AttackError::NotInWorld));
    co_return std::nullopt;
  }
  // The charge passes the same precheck as a cast but leaves the queue slot and the swing gate
  // alone.
  if (auto r = check_cast(*w, CastRequest::around(40)); !r) {
    c.reply.send(std::unexpected(r.error()));
    co_return std::nullopt;
  }
  // Set before the write, so a release that runs while it is suspended already counts as charged.
  w->charging = true;
  logger().debug("charging 星辰一怒");
  if (auto end = co_await ctx.out.c3(proto::msg::cast_at_target(58, ctx.oid))) co_return end;
  c.reply.send({});
  co_return std::nullopt;
}

// ---- the server's area casts -------------------------------------------------------

asio::awaitable<Step> handle(CombatContext& ctx, proto::msg::AreaCastForUs& m, Handler) {
  auto* w = ctx.world();
  if (!w) co_return std::nullopt;
  std::optional<std::vector<std::uint16_t>> hits;
  if (m.caster != ctx.oid) {
    if (!w->players.contains(m.caster)) co_return std::nullopt;
  } else {
    // The report answers a sent Around or AtCell swing of the same skill, with 0 in place of a
    // hit's id. Swings of the other kinds stay queued and wait for their own answer.
    if (w->queued_swing && w->queued_swing->sent &&
        (w->queued_swing->action.kind == CastRequest::Kind::Around ||
         w->queued_swing->action.kind == CastRequest::Kind::AtCell) &&
        w->queued_swing->action.skill == m.skill) {
      auto done = take_swing(*w);
      done->reply.send(std::uint16_t{0});
    }
    hits = area_cast_targets(*w, m.skill, m.aim, ctx.clock.now());
  }
  event::SkillCast cast;
  cast.at_kind = 1;
  cast.x = m.x;
  cast.y = m.y;
  cast.aim = m.aim;
  cast.caster = m.caster;
  cast.skill = m.skill;
  ctx.events.send(cast);
  // Hits are set only for the hero's own casts, so another player's cast ends with the event.
  if (hits && !hits->empty()) {
    logger().debug("server cast {:02X} for us at ({},{}), hitting {}", m.skill, m.x, m.y, id_list(*hits));
    co_return co_await ctx.out.c3(proto::msg::area_hits(m.skill, m.x, m.y, *hits));
  }
  co_return std::nullopt;
}

}  // namespace zarn_client::client::handlers
