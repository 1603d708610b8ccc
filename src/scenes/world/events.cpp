// What the client library's events change in the world, one event after
// the other in the order they came: hits and their numbers, level-ups,
// deaths, attacks and skills of others, charges, marks, ravens and the end
// of states. An event about an object the scene does not hold does nothing.

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

namespace {

// A teleport or a move command counts for five whole seconds.
constexpr float recent_ms = 5000;

// Without a stamp nothing is recent, and an age of exactly 5000 ms is already too old.
bool recent(const std::optional<float>& at, float clock) { return at && clock - *at < recent_ms; }

// The effect flags a state's end clears; 201 and 202 reach monsters only.
std::uint32_t ended_bits(std::uint8_t code) {
  // Codes without a flag give 0, so clearing with the result changes nothing. That includes 201
  // and 202, which apply_events handles on its own.
  switch (code) {
    case 1: case 38: return 0x01;
    case 7: case 39: return 0x02;
    case 28: return 0x04;
    case 27: return 0x08;
    case 16: return 0x100;
    default: return 0;
  }
}

}  // namespace

std::array<float, 4> taken_number_style(std::uint8_t kind, std::uint16_t damage) {
  // Tested before the kind, so a hit of kind 0 without damage is white and not red.
  if (damage == 0) return {1, 1, 1, 15};
  if (kind == 0) return {1.0f, 0.0f, 0.0f, 15};
  return dealt_number_style(kind, damage);
}

void WorldScene::arrival_effect(std::uint64_t stamp) {
  // One relocation count shows the effect once, even when two events carry it. Without a hero the
  // stamp is not stored, so a later event with the same count can still show it.
  if (!hero || (arrival_stamp && *arrival_stamp == stamp)) return;
  arrival_stamp = stamp;
  model_effects::ModelEffectRequest req;
  req.position = {hero->x, hero->y, hero->z};
  req.angle = {0, 0, hero->heading};
  req.light = hero->light;
  req.target = hero_id.value_or(0);
  req.kind = 2072;
  model_effects.create(random, terrain ? &*terrain : nullptr, &effects, req);
}

// Looks at the hero and the players, not at monsters. Callers must expect nullptr, as events can
// name objects the scene does not hold.
Character* WorldScene::character_by_id(std::uint16_t id) {
  if (hero && hero_id && *hero_id == id) return &*hero;
  if (auto p = players.find(id); p != players.end()) return &p->second;
  return nullptr;
}

void WorldScene::apply_events(std::span<const client::ClientEvent> events, float clock) {
  for (const auto& e : events) {
    if (const auto* entered = std::get_if<event::EnteredWorld>(&e)) {
      arrival_effect(entered->hero.relocations);
    } else if (const auto* moved = std::get_if<event::Relocated>(&e)) {
      if (moved->kind == 0) {
        arrival_effect(moved->relocations);
        continue;
      }
      // Both stamps are cleared as they are read, even when too old, so one command accounts for
      // at most one relocation. If both are recent, the move command wins. Relocations of kind 0
      // leave before this point and use up neither.
      const bool moved_by_command = recent(std::exchange(move_command_sent, std::nullopt), clock);
      const bool teleported = recent(std::exchange(teleport_sent, std::nullopt), clock) && !moved_by_command;
      if (moved_by_command) {
        camera_yaw = 0;
        camera_pitch.reset();
        camera_returning = false;
      }
      if (!hero) continue;
      // A hero whose target_alpha is 0 gets the teleport visual even without a recent teleport.
      if (hero_id && (teleported || hero->target_alpha == 0)) {
        teleport_visual(*hero_id, true);
      } else {
        arrival_effect(moved->relocations);
      }
    } else if (const auto* hit = std::get_if<event::HitDealt>(&e)) {
      Vec3 at{};
      if (auto p = players.find(hit->id); p != players.end()) {
        random.next();
        // Bit 16 of the fresh random state decides whether the player flinches: 0x2FFFF has it
        // clear and gives a reaction, 0x30000 does not. The number appears either way.
        if ((random.state & 0x10000) == 0) p->second.hit_reaction(hit->damage != 0 ? 1 : 0, random);
        at = {p->second.x, p->second.y, p->second.z};
      } else if (auto m = monsters.find(hit->id); m != monsters.end()) {
        // Monsters of class 275 do not react and draw no random number, but their damage is still
        // shown.
        if (m->second.class_row.class_number != 275) {
          random.next();
          if ((random.state & 0x10000) == 0 && m->second.hit_reaction(hit->damage, random)) {
            m->second.emit_smoke(random, effects, clock);
          }
        }
        at = {m->second.x, m->second.y, m->second.z};
      } else {
        continue;
      }
      const auto style = dealt_number_style(hit->a, hit->damage);
      // No damage is passed on as -1 instead of 0.
      const std::int32_t value = hit->damage == 0 ? -1 : hit->damage;
      damage_numbers.spawn(at[0], at[1], at[2], value, style[0], style[1], style[2], style[3], true);
    } else if (const auto* taken = std::get_if<event::HitTaken>(&e)) {
      if (!hero) continue;
      random.next();
      if ((random.state & 0x10000) == 0) hero->hit_reaction(taken->damage != 0 ? 1 : 0, random);
      const auto style = taken_number_style(taken->a, taken->damage);
      const std::int32_t value = taken->damage == 0 ? -1 : taken->damage;
      damage_numbers.spawn(hero->x, hero->y, hero->z, value, style[0], style[1], style[2], style[3], true);
    } else if (std::holds_alternative<event::LevelUp>(e)) {
      level_up_flourish({entity_kind::hero, 0});
    } else if (const auto* up = std::get_if<event::PlayerLevelUp>(&e)) {
      level_up_flourish({entity_kind::player, up->id});
    } else if (std::holds_alternative<event::HeroDied>(e)) {
      // Whatever the hero meant to do on arrival is dropped, so a walk cut short by death triggers
      // nothing later.
      attack_on_arrival.reset();
      pick_up_on_arrival.reset();
      talk_on_arrival.reset();
      seat_on_arrival.reset();
      charging = false;
      // The counter starts only from 0, so a repeated event does not restart a death in progress.
      if (hero && hero->dying_counter == 0) {
        hero->dying_counter = 1;
        hero->moving = false;
      }
    } else if (const auto* skill = std::get_if<event::MonsterAttacked>(&e)) {
      // Packs three fields into one number: how from bit 0, target from bit 16, detail from bit
      // 32. How 2, target 5 and detail 1 give 0x100050002. Each is widened before its shift,
      // because a 32-bit value cannot be shifted by 32.
      monster_attack(skill->monster, std::uint64_t{skill->how} | std::uint64_t{skill->target} << 16 |
                                          std::uint64_t{skill->detail} << 32);
    } else if (const auto* attack = std::get_if<event::PlayerAttacked>(&e)) {
      auto p = players.find(attack->id);
      if (p == players.end()) continue;
      // Direction 1 is 0 degrees, 3 is 90 and 8 is 315.
      p->second.heading = static_cast<float>((static_cast<int>(attack->direction) - 1) * 45);
      if (player_models.player) {
        // The speeds go into the player model before attack_action starts the movement.
        character::set_player_action_speeds(&*player_models.player, attack_speed_value, magic_speed_value);
      }
      p->second.attack_action(player_models.items, random);
      pending_attacks.erase(pack_key({entity_kind::player, attack->id}));
    } else if (const auto* cast = std::get_if<event::SkillCast>(&e)) {
      // The low byte tells the two forms apart. A cast at a place has 1 there, then x, y and aim a
      // byte each: 10, 20 and 3 give 0x03140A01. Otherwise it is 0 and the target sits in the
      // upper half, so target 5 gives 0x00050000.
      const std::uint32_t aim = cast->at_kind == 1
                                    ? 1u | std::uint32_t{cast->x} << 8 | std::uint32_t{cast->y} << 16 |
                                          std::uint32_t{cast->aim} << 24
                                    : std::uint32_t{cast->target} << 16;
      skill_use(cast->caster, cast->skill, aim);
    } else if (const auto* charge = std::get_if<event::ObjectEvent40>(&e)) {
      if (Character* c = character_by_id(charge->id)) c->skill_charge = charge->value;
    } else if (const auto* flagged = std::get_if<event::SkillFlagged>(&e)) {
      if (Character* c = character_by_id(flagged->caster)) c->event_mark = true;
    } else if (const auto* raven = std::get_if<event::RavenAttack>(&e)) {
      const bool hero_owns = hero_id && *hero_id == raven->first;
      // 0 marks the hero's raven and 1 another's, as in the draw calls of draw_world.
      ravens.attack(hero_owns ? 0 : 1, raven->first, raven->second, raven->flag, random);
    } else if (const auto* ended = std::get_if<event::SkillEnded>(&e)) {
      if (Character* c = character_by_id(ended->id)) {
        // The trails a state leaves end with the effect pools' own updates.
        c->effect_flags &= ~ended_bits(ended->skill);
      } else if (auto m = monsters.find(ended->id); m != monsters.end()) {
        Monster& mon = m->second;
        mon.status_flags &= ~ended_bits(ended->skill);
        if (mon.class_row.kind == 0) {
          // These bits belong to states other than the one just ended, whose bits are already
          // cleared. One goes per event, 0x100 first: with flags 0x108, the end of code 1 sets
          // status_end to 33 and leaves 0x08, and the next such event sets 34 and leaves 0.
          if ((mon.status_flags & 0x100) != 0) {
            mon.status_end = 33;
            mon.status_flags &= ~0x100u;
          } else if ((mon.status_flags & 0x08) != 0) {
            mon.status_end = 34;
            mon.status_flags &= ~0x108u;
          }
        }
        if (ended->skill == 201) mon.status_flags &= ~0x08u;
        if (ended->skill == 202) mon.status_flags &= ~0x100u;
      }
    }
  }
}

}  // namespace zarn_3d::scenes::world
