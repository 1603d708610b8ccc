// The offline world's driver: the command line's script of drops, deaths,
// swings, strolls, casts, poses, monster casts, raven swoops and castle
// steps, each fired once when the game clock passes its time.

#include <cmath>

#include <zarn_client/data/rules.hpp>

#include <zarn_3d/core/online/session/demo.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace event = zarn_client::client::event;

// Turns script entries that have come due into paths, events, casts and attacks on the scene's own
// players and monsters. WorldScene::offline_step runs its sections in a fixed order, and take_due
// and fire remove what they hand out, so nothing runs twice. Player casts go through skill_use and
// monster casts through monster_attack, both with the target packed into one integer. The helpers
// before it supply the tiles, angles and direction bytes for that packing.
Tile stroll_target(Tile from, std::int8_t dx, std::int8_t dy) {
  const auto add = [](std::uint8_t v, std::int8_t d) {
    return static_cast<std::uint8_t>(std::clamp(int{v} + int{d}, 0, 255));
  };
  return {add(from.x, dx), add(from.y, dy)};
}

// Walks one tile a step, diagonally while both axes differ: (10,10) to (12,11) gives (10,10),
// (11,11), (12,11). The start is part of the path, and 16 entries is the limit, so a goal more
// than 15 steps away is not reached.
std::vector<Tile> stroll_path(Tile from, Tile to) {
  std::vector<Tile> path{from};
  Tile at = from;
  const auto toward = [](std::uint8_t v, std::uint8_t goal) {
    return static_cast<std::uint8_t>(v < goal ? v + 1 : (v > goal ? v - 1 : v));
  };
  while ((at.x != to.x || at.y != to.y) && path.size() < 16) {
    at = {toward(at.x, to.x), toward(at.y, to.y)};
    path.push_back(at);
  }
  return path;
}

// Degrees with 0 toward smaller y, 90 toward larger x and 180 toward larger y. The two early
// returns handle the axes and keep the division away from a zero dx; equal points give 180. atan
// covers only half a turn, so a negative dx adds the other half: dx -1, dy 1 gives -45 + 90 + 180
// = 225.
float facing_angle(float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0, dy = y1 - y0;
  if (std::fabs(dx) < 0.0001f) return dy >= 0 ? 180 : 0;
  if (std::fabs(dy) < 0.0001f) return dx >= 0 ? 90 : 270;
  float a = std::atan(dy / dx) * 57.29578f + 90;
  if (dx < 0) a += 180;
  return a;
}

namespace {

// Takes the entries due by the clock out of the list, in their order.
template <class T>
std::vector<T> take_due(std::vector<Due<T>>& list, float clock) {
  std::vector<T> due;
  std::erase_if(list, [&](const Due<T>& d) {
    if (d.at_ms > clock) return false;
    due.push_back(d.value);
    return true;
  });
  return due;
}

// An empty time means never set or already fired; both stay silent.
bool fire(std::optional<float>& at, float clock) {
  if (!at || *at > clock) return false;
  at.reset();
  return true;
}

std::uint8_t heading_byte(float a) {
  float m = std::fmod(a, 360.0f);
  // fmod keeps the sign, so -90 has to be lifted to 270 before scaling, which gives 191.
  if (m < 0) m += 360;
  return static_cast<std::uint8_t>(std::clamp(std::round(255 * m / 360), 0.0f, 255.0f));
}

// Rounds to the nearest of eight 45 degree sectors, counted from 1 and wrapped: 0 gives 1, 90
// gives 3, 315 gives 8 and so 0. NaN leaves first because it has no valid integer conversion.
std::uint8_t direction_code(float heading) {
  if (std::isnan(heading)) return 0;
  const float v = std::trunc((heading + 22.5f) / 45 + 1);
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)) % 8);
}

float distance(const Vec3& a, const Vec3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The second word is category * 512 + number; zen travels as category 14, number 15, with its
// amount in the first word. For an item the first word holds the level in bits 3 to 6, flag_s in
// bit 7 and flag_e in bit 2: level 9 with flag_s is 72 + 128 = 200.
ground::ItemWords drop_item(const args::DropSpec& d) {
  if (const auto* zen = std::get_if<args::Zen>(&d.what)) return {zen->amount, 14 * 512 + 15};
  const auto& item = std::get<args::ItemSpec>(d.what);
  const std::uint32_t level =
      static_cast<std::uint32_t>((item.level & 15) << 3) | (item.flag_s ? 0x80u : 0u) | (item.flag_e ? 0x04u : 0u);
  return {level, static_cast<std::uint32_t>(item.category * 512u + item.number)};
}

// The skills an offline cast aims at the nearest monster: the targeted
// ones, a few more that strike one foe, and the class skills of class 0.
bool offline_aims_at_monster(std::uint8_t s) {
  constexpr std::array<std::uint8_t, 16> more{1, 2, 4, 7, 11, 16, 17, 24, 45, 46, 51, 52, 60, 61, 73, 74};
  return skill::is_targeted(s) || std::ranges::find(more, s) != more.end() || zarn_client::class_skill(s, 0);
}

}  // namespace

// When one frame passes several times, the sections decide the order, not the times: a cast due at
// 1000 still runs after a kill due at 2000, and finds those monsters dying.
void WorldScene::offline_step(Ctx& ctx, float clock) {
  const terrain::Terrain* ground = terrain ? &*terrain : nullptr;

  // 1. drops, on the first frame
  if (!offline.drops.empty()) {
    const auto drops = std::exchange(offline.drops, {});
    std::uint16_t n = 1;
    for (const auto& d : drops) {
      if (const auto sound = ground_items.insert(ctx.texture_context(), player_models, n++, drop_item(d), d.x, d.y,
                                                 true, ground, clock, random)) {
        sounds.push_back(*sound);
      }
    }
  }

  // 2. deaths
  if (fire(offline.kill_at, clock)) {
    for (auto& [id, m] : monsters) {
      // A monster already dying keeps its progress instead of starting over.
      if (m.dying != 0) continue;
      m.dying = 1;
      m.moving = false;
    }
  }

  // 3. swings
  if (fire(offline.swing_at, clock)) {
    for (auto& [id, p] : players) {
      if (player_models.player) {
        character::set_player_action_speeds(&*player_models.player, attack_speed_value, magic_speed_value);
      }
      p.attack_action(player_models.items, random);
      pending_attacks.erase(pack_key({entity_kind::player, id}));
    }
    std::vector<zarn_client::client::ClientEvent> events;
    for (const auto& [id, m] : monsters) {
      // The same code direction_code uses: heading 90 gives 3, 315 wraps to 0.
      const auto dir = static_cast<std::uint8_t>((static_cast<int>(std::lround(m.heading / 45)) + 1) % 8);
      events.emplace_back(event::MonsterAttacked{0, 0, dir, id, m.class_row.class_number});
    }
    apply_events(events, clock);
    events.clear();
    constexpr std::array<std::uint8_t, 7> kinds{0, 0, 1, 2, 3, 4, 5};
    std::size_t k = 0;
    for (const auto& [id, m] : monsters) {
      // Kinds repeat after seven monsters while the last value grows by 17: the first two hits
      // share kind 0 with 0 and 17, and the eighth is kind 0 again with 119.
      events.emplace_back(event::HitDealt{kinds[k % kinds.size()], 0, id, static_cast<std::uint16_t>(17 * k)});
      ++k;
    }
    apply_events(events, clock);
  }

  // 4. strolls
  for (const auto& [dx, dy] : take_due(offline.strolls, clock)) {
    // Each walker gets the same offset from its own tile, cut at the map's edge: x 254 with dx 5
    // ends at 255.
    for (auto& [id, p] : players) p.set_path(stroll_path(p.tile, stroll_target(p.tile, dx, dy)));
    for (auto& [id, m] : monsters) m.set_path(stroll_path(m.tile, stroll_target(m.tile, dx, dy)));
  }

  // 5. level-ups
  if (fire(offline.level_up_at, clock)) {
    if (hero) level_up_flourish({entity_kind::hero, 0});
    for (const auto& [id, p] : players) level_up_flourish({entity_kind::player, id});
  }

  // 6. casts
  for (const std::uint8_t s : take_due(offline.casts, clock)) {
    for (auto& [pid, p] : players) {
      const Vec3 at{p.x, p.y, p.z};
      const Monster* nearest = nullptr;
      std::uint16_t nearest_id = 0;
      float best = 0;
      for (const auto& [mid, m] : monsters) {
        if (m.dying != 0) continue;
        const float d = distance(at, {m.x, m.y, m.z});
        // On equal distance the monster met first in the map stays chosen.
        if (!nearest || d < best) {
          nearest = &m;
          nearest_id = mid;
          best = d;
        }
      }
      // Packs a point three tiles ahead as heading byte, tile y, tile x and a low 1, from the top
      // byte down. At tile (100,100) with heading 90 the byte is 64 and the point (103,100), so
      // the result is 0x40646701.
      const auto ahead = [&] {
        const std::uint8_t h = heading_byte(p.heading);
        const float a = static_cast<float>(h) * 360 / 255 * 0.017453292f;
        const auto tx = static_cast<std::uint8_t>(std::clamp(std::round(p.tile.x + 3 * std::sin(a)), 0.0f, 255.0f));
        const auto ty = static_cast<std::uint8_t>(std::clamp(std::round(p.tile.y - 3 * std::cos(a)), 0.0f, 255.0f));
        return std::uint32_t{h} << 24 | std::uint32_t{ty} << 16 | std::uint32_t{tx} << 8 | 1;
      };
      // These skills and 26 to 28 name the caster as their own target: his id in the upper half,
      // zero below.
      if (s == 40 || s == 48 || s == 58) {
        skill_use(pid, s, std::uint32_t{pid} << 16);
        if (s == 40) p.skill_charge = 6;
      } else if (s == 26 || s == 27 || s == 28) {
        skill_use(pid, s, std::uint32_t{pid} << 16);
        // What the server's impact report would mark.
        p.event_mark = true;
      } else if (!nearest) {
        skill_use(pid, s, ahead());
      } else if (const auto* row = zarn_client::skill_by_number(s); row && row->kind != 0) {
        // A tile is 100 world units wide, so x 12345 is tile 123.
        const auto tx = static_cast<std::uint8_t>(std::clamp(nearest->x / 100, 0.0f, 255.0f));
        const auto ty = static_cast<std::uint8_t>(std::clamp(nearest->y / 100, 0.0f, 255.0f));
        const std::uint8_t h = heading_byte(facing_angle(p.x, p.y, nearest->x, nearest->y));
        skill_use(pid, s, std::uint32_t{h} << 24 | std::uint32_t{ty} << 16 | std::uint32_t{tx} << 8 | 1);
      } else if (offline_aims_at_monster(s)) {
        skill_use(pid, s, std::uint32_t{nearest_id} << 16);
        p.event_mark = true;
      } else {
        skill_use(pid, s, ahead());
      }
    }
  }

  // 7. poses
  for (const std::uint8_t a : take_due(offline.acts, clock)) {
    for (auto& [id, p] : players) {
      const auto result = p.take_pose(direction_code(p.heading), a, player_models.items, random);
      if (const auto* s = std::get_if<character::PoseSound>(&result)) sounds.push_back(s->id);
    }
  }

  // 8. monster casts, each at its nearest player
  for (const std::uint8_t s : take_due(offline.monster_casts, clock)) {
    // The entry is spent even with no player there; the check also keeps players.begin() below
    // valid.
    if (players.empty()) continue;
    // Ids and positions are copied first, so no walk over the monsters is under way while
    // monster_attack changes them.
    std::vector<std::pair<std::uint16_t, Vec3>> living;
    for (const auto& [id, m] : monsters) {
      if (m.dying == 0) living.emplace_back(id, Vec3{m.x, m.y, m.z});
    }
    for (const auto& [mid, at] : living) {
      std::uint16_t target = players.begin()->first;
      float best = -1;
      for (const auto& [pid, p] : players) {
        const float d = distance(at, {p.x, p.y, p.z});
        if (best < 0 || d < best) {
          best = d;
          target = pid;
        }
      }
      monster_attack(mid, std::uint64_t{s} << 32 | std::uint64_t{target} << 16 | 2);
    }
  }

  // 9. raven swoops at each player's nearest monster
  for (const std::uint8_t k : take_due(offline.raven_attacks, clock)) {
    for (const auto& [pid, p] : players) {
      std::optional<std::uint16_t> target;
      float best = 0;
      for (const auto& [mid, m] : monsters) {
        if (m.dying != 0) continue;
        const float d = distance({p.x, p.y, p.z}, {m.x, m.y, m.z});
        if (!target || d < best) {
          target = mid;
          best = d;
        }
      }
      if (target) ravens.attack(1, pid, *target, k, random);
    }
  }

  // 10. castle steps
  for (const auto& [step, arg] : take_due(offline.castle_steps, clock)) {
    demo_run_step(ctx, session::make_demo_events(step, arg), clock);
  }
}

// Bits 0 to 15 hold the kind, 16 to 31 a word, 32 to 39 a byte. Kind 2 is a skill: the byte is its
// number and the word its target, so skill 5 at id 300 is 0x5012C0002. In other kinds the byte is
// a direction code. An unknown monster id changes nothing.
void WorldScene::monster_attack(std::uint16_t monster_id, std::uint64_t packed) {
  const auto kind = static_cast<std::uint16_t>(packed & 0xffff);
  const auto word = static_cast<std::uint16_t>(packed >> 16 & 0xffff);
  const auto byte = static_cast<std::uint8_t>(packed >> 32 & 0xff);
  const auto it = monsters.find(monster_id);
  const auto speeds = [&] {
    if (player_models.player) {
      character::set_player_action_speeds(&*player_models.player, attack_speed_value, magic_speed_value);
    }
  };
  if (kind != 2) {
    if (it == monsters.end()) return;
    Monster& m = it->second;
    // Undoes the direction code: 3 gives 90, and 0 gives -45, the same way as 315.
    m.heading = (static_cast<float>(byte) - 1) * 45;
    speeds();
    if (m.class_row.kind == 0 && m.class_row.model_type == 611) {
      m.target = (packed & 0xffff) == 1 ? std::optional<std::uint16_t>{word} : std::nullopt;
    } else {
      m.target = hero_id;
    }
    m.attack_action(player_models.items, random);
    m.skill_counter = 1;
    return;
  }
  std::optional<Vec3> target;
  bool hero_target = false;
  if (hero_id && *hero_id == word) {
    // The hero's id counts as a target even without his body; the attack then starts with the
    // heading left as it was.
    hero_target = true;
    if (hero) target = Vec3{hero->x, hero->y, hero->z};
  } else if (auto p = players.find(word); p != players.end()) {
    target = Vec3{p->second.x, p->second.y, p->second.z};
  } else if (auto t = monsters.find(word); t != monsters.end()) {
    target = Vec3{t->second.x, t->second.y, t->second.z};
  }
  if (!target && !hero_target) return;
  if (it == monsters.end()) return;
  Monster& m = it->second;
  if (target) m.heading = facing_angle(m.x, m.y, (*target)[0], (*target)[1]);
  speeds();
  m.start_attack(byte, word, player_models.items, random);
  if (const auto sound = skill::use_sound(byte)) sounds.push_back(*sound);
}

}  // namespace zarn_3d::scenes::world
