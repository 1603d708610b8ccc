// The moments of characters' attacks and skills within a tick: the blow's
// sound, the arrows and what the skill shows at the caster and the target,
// and what a running skill keeps making. Each character's blow sounds by
// its own hands; two bows or crossbows sound other than a sword. Then the
// skill uses the server reports and their visuals.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

// Plays what blows and skills show and sound like, in two stages. use_skill stores one aim per
// character in pending_attacks; attack_moments later walks the tick's skill moments, finds that
// aim and plays the cast part at the caster, then the impact part at the target. Sounds are queued
// in sounds, and random draws come from one shared generator, so adding or reordering a draw
// changes the later ones. Where a seam is set for starting or ending joints, for teleports or for
// skill uses, it replaces the built-in work.
std::uint16_t hit_sound_base(const Gear& gear) {
  const auto& r = gear.right();
  const auto& l = gear.left();
  // Callers add a random 0 to 3 to this base, so the two groups of sounds are 70 to 73 and 75 to
  // 78 and do not overlap.
  return r.held() && l.held() && r.group == 4 && l.group == 4 ? 75 : 70;
}

void WorldScene::attack_moments() {
  // Shared by all moments of this call: a skill whose target is gone still passes on the tile
  // bytes left by an earlier moment, with the valid bit cleared.
  std::uint32_t last_tile = 0;
  for (const SkillMoment& moment : skill_moments) {
    if (moment.key.kind == entity_kind::monster) continue;
    if (moment.skill != 0) {
      skill_moment(moment, last_tile);
      continue;
    }
    const Character* c = nullptr;
    if (moment.key.kind == entity_kind::hero) {
      if (!hero) continue;
      // The hero's blow lands only on what it aimed at and what is still there.
      const auto aim = pending_attacks.find(pack_key(moment.key));
      // Kind 0 means the aim holds an entity id in value, so a hero aiming at the ground makes no
      // plain blow here. Other players' blows skip this check and sound even with no stored aim.
      if (aim == pending_attacks.end() || aim->second.kind != 0 || !entity_pose(aim->second.value)) continue;
      c = &*hero;
    } else if (auto p = players.find(moment.key.id); p != players.end()) {
      c = &p->second;
    } else {
      continue;
    }
    ranged_attack_visuals(moment.key, 0);
    random.next();
    // Bits 16 and 17 of the generator's state pick one of four variants. The state is read after
    // the step above, so the two lines belong together.
    sounds.push_back(static_cast<std::uint16_t>(hit_sound_base(c->gear) + ((random.state >> 16) & 3)));
  }
}

namespace {

// The bow and crossbow actions.
bool shoots_by_action(std::uint64_t a) {
  return in_range(static_cast<unsigned>(a), 46, 49) || a == 54 || a == 55 || a == 94 || a == 97;
}

// Skills whose strike makes no blow sound of its own.
bool silent_strike(std::uint8_t s) {
  return s == 16 || in_range(s, 26, 28) || in_range(s, 30, 36) || s == 40 || s == 43 || s == 47 || s == 48 ||
         s == 53 || s == 63 || s == 64 || in_range(s, 67, 70) || s == 72 || s == 75;
}

}  // namespace

// Gives null for monsters, an absent hero and unknown players. The pointer leads into hero or the
// players map itself, so writes through it change the live character, and it must not be kept past
// that entry's removal.
Character* WorldScene::character_of(EntityKey key) {
  if (key.kind == entity_kind::hero) return hero ? &*hero : nullptr;
  if (key.kind != entity_kind::player) return nullptr;
  const auto p = players.find(key.id);
  return p == players.end() ? nullptr : &p->second;
}

void WorldScene::shoot_arrows(EntityKey key, bool flag, std::uint8_t skill_number) {
  Character* c = character_of(key);
  if (!c) return;
  // Unlike the joint and teleport seams, this one does not replace the code below: it is called
  // first and the arrows are still made.
  if (seams.shoot_arrows) seams.shoot_arrows(*this, key, flag, skill_number);
  // An empty hand becomes 0xffffffff, which cannot pass for the 2701 tested further down.
  const auto code = [](const character::GearSlot& g) { return g.held() ? std::uint32_t{g.code()} : 0xffffffffu; };
  model_effects::ArrowShot shot;
  // The arrows know their shooter by its own id.
  shot.target = key.kind == entity_kind::hero ? hero_id : std::optional<std::uint16_t>{key.id};
  shot.position = {c->x, c->y, c->z};
  shot.heading = c->heading;
  shot.light = c->light;
  shot.first_hand = code(c->gear.right());
  shot.second_hand = code(c->gear.left());
  // The call returns a heading that is written back, so shooting may turn the character. Whatever
  // reads c->heading after this point sees the new value.
  c->heading = model_effects.create_arrows(random, terrain ? &*terrain : nullptr, &effects, shot, flag, skill_number);
  // Skills 46, 51 and 52 all leave before the string sparks; 51 and 52 queue a sound of their own
  // first, 46 queues none.
  if (skill_number == 46) return;
  if (skill_number == 51) {
    sounds.push_back(130);
    return;
  }
  if (skill_number == 52) {
    sounds.push_back(85);
    return;
  }
  // The crossbow that sparks at its string as it shoots.
  if (shot.first_hand != 2701) return;
  const auto at = c->hand_point(player_models, scratch.pose, {0, 10, -130});
  if (!at) return;
  const float now = static_cast<float>(ticks) * 40;
  for (int k = 0; k < 15; ++k) {
    const auto g = static_cast<float>(random.next() % 360);
    random.next();
    // The second draw decides by one bit whether this round also gets a joint, so about half of
    // the fifteen do. The effect below is made in every round.
    if ((random.state & 0x10000) == 0) {
      start_joint({2064, *at, *at, {g, 0, 0}, 3, {effects::EffectTarget::None, 0}, 10});
    }
    effects.create(random, now, 1982, *at, {g, 0, 0}, {1, 1, 1}, 0, 1.0f);
  }
}

void WorldScene::ranged_attack_visuals(EntityKey key, std::uint8_t skill_number) {
  const Character* c = character_of(key);
  if (!c) return;
  // This test and the skill test below are independent. Skill 24 during action 46 calls
  // shoot_arrows three times: for the action, then with the flag set and skill 0, then with skill
  // 24.
  if (shoots_by_action(c->action.action)) shoot_arrows(key, false, skill_number);
  if (skill_number == 51 || skill_number == 52) {
    shoot_arrows(key, false, skill_number);
  } else if (skill_number == 24) {
    shoot_arrows(key, true, 0);
    shoot_arrows(key, false, 24);
  }
}

// Plays one skill moment from the stored aim: cast effects first, then, if the target still
// exists, arrows, impact and the blow's sound. last_tile is both read and written, as
// attack_moments carries it to the next moment.
void WorldScene::skill_moment(const SkillMoment& moment, std::uint32_t& last_tile) {
  const auto aim = pending_attacks.find(pack_key(moment.key));
  Character* c = character_of(moment.key);
  if (!c) return;
  const float now = static_cast<float>(ticks) * 40;
  // This part comes before the aim is checked, so the strike of skill 55 shows even when no aim is
  // stored.
  if (moment.skill == 55 && c->action.action == 61 && c->action.frame >= 3) {
    model_effect(1975, {c->x, c->y, c->z}, {0, 0, c->heading}, c->light, 0, {1, moment_object(moment.key)});
    // The rest of the strike plays at the hero's attack speed.
    if (player_models.player && player_models.player->bmd.actions.size() > 61) {
      // The speed is written into the player model that the characters share, not into this one
      // character. An attack speed of 50 gives 0.54 + 0.2 = 0.74.
      player_models.player->bmd.actions[61].speed = 0.54f + 0.004f * static_cast<float>(attack_speed_value);
    }
  }
  if (aim == pending_attacks.end()) return;
  // A copy, so nothing below depends on the map entry staying in place.
  const PendingAttack p = aim->second;
  const CasterRecord at{{c->x, c->y, c->z}, c->heading, c->light};
  // Effects follow the hero by its server id, not by the id in its key; 0 stands in while that id
  // is unknown.
  const EntityKey caster = moment.key.kind == entity_kind::hero ? EntityKey{entity_kind::hero, hero_id.value_or(0)}
                                                                : EntityKey{entity_kind::player, moment.key.id};
  const auto& right = c->gear.right();
  // Packs the right hand into one word: bit 0 says held, then group, index and level follow from
  // bits 8, 16 and 24. Group 4, index 5, level 7 gives 0x07050401; an empty hand gives 0, so bit 0
  // tells it apart from an item made of zeros.
  const std::uint32_t weapon = right.held() ? 1u | std::uint32_t{right.group} << 8 | std::uint32_t{right.index} << 16 |
                                                  std::uint32_t{right.level} << 24
                                            : 0u;
  if (p.kind == 1) {
    // For a ground aim, x is the tile's x and the low byte of value its y. Tile (120, 85) becomes
    // 0x557801, with bit 0 marking it valid. The high byte of value is the heading and is dropped
    // here.
    last_tile = 1u | std::uint32_t{p.x} << 8 | std::uint32_t{static_cast<std::uint8_t>(p.value)} << 16;
    skill_cast_effects(moment.skill, caster, at, weapon, last_tile, now);
    if (shoots_by_action(c->action.action)) shoot_arrows(moment.key, moment.skill == 24, moment.skill);
    return;
  }
  const auto target = entity_pose(p.value);
  if (target) {
    // World units to a tile number, 100 units to a tile: 12350 becomes 123. The clamp keeps a
    // position off the map from spilling into the neighbouring byte of the word.
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v / 100, 0.0f, 255.0f)); };
    last_tile = 1u | byte(target->position[0]) << 8 | byte(target->position[1]) << 16;
  } else {
    // A lost target keeps the last tile, marked as none.
    last_tile &= ~1u;
  }
  skill_cast_effects(moment.skill, caster, at, weapon, last_tile, now);
  // With the target gone the cast effects have already played, but there are no arrows, no impact
  // and no blow sound.
  if (!target) return;
  ranged_attack_visuals(moment.key, moment.skill);
  // Laid out as skill_impact_effects unpacks it: model type 626 from bit 32 and the event mark at
  // bit 48. The low half stays zero, which there reads as not a monster, class 0.
  const std::uint64_t attacker = std::uint64_t{626} << 32 | std::uint64_t{c->event_mark ? 1u : 0u} << 48;
  skill_impact_effects(moment.skill, p.value, at, attacker, *target, now);
  if (!silent_strike(moment.skill)) {
    random.next();
    sounds.push_back(static_cast<std::uint16_t>(hit_sound_base(c->gear) + ((random.state >> 16) & 3)));
  }
  if (moment.skill == 61) lightning_bolts(*c, p.value);
}

// The reach by the target's model type: 150 for a monster type not listed, 120 when there is no
// monster or its kind is not 0.
float bolt_reach(const Monster* target) {
  if (!target || target->kind() != 0) return 120;
  switch (target->model_type()) {
    case 405: case 409: case 412: case 420: case 422: case 423: return 80;
    case 414: case 434: case 442: case 445: case 447: return 250;
    case 463: return 200;
    case 464: return 300;
    case 473: case 474: case 475: case 626: return 120;
    default: return 150;
  }
}

void WorldScene::lightning_bolts(const Character& c, std::uint16_t object) {
  const auto at = c.bone_point(player_models, scratch.pose, 0, {80, 0, 20});
  if (!at) return;
  // Only monsters are looked up, so a player as target gives a null pointer and with it the reach
  // of 120.
  const auto m = monsters.find(object);
  const float r = bolt_reach(m == monsters.end() ? nullptr : &m->second);
  const float h = c.heading;
  // For this kind the light argument carries a reach in its third component instead of a colour.
  // The bolt at +90 degrees gets the full reach, the other two half: 150, 75 and 75 for an
  // unlisted monster.
  model_effect(307, *at, {0, 0, h + 90}, {0, 0, r}, 0, {1, object});
  model_effect(307, *at, {0, 0, h}, {0, 0, r / 2}, 0, {1, object});
  model_effect(307, *at, {0, 0, h - 90}, {0, 0, r / 2}, 0, {1, object});
  model_effect(308, *at, {0, 0, h}, {1.0f, 0.6f, 0.3f}, 0, {0, 0});
  model_effect(308, *at, {0, 0, h}, {1.0f, 0.6f, 0.3f}, 1, {0, 0});
}

// Makes what a running skill shows at the current step of skill_counter. Each numbered part tests
// the skill and its own range of steps, so a call outside those ranges makes nothing.
void WorldScene::ongoing_skill_effects(EntityKey key, float now) {
  Character* found = character_of(key);
  if (!found) return;
  Character& c = *found;
  const std::optional<std::uint16_t> id = key.kind == entity_kind::hero ? hero_id : std::optional{key.id};
  const effects::EffectTarget follows = id ? effects::EffectTarget{effects::EffectTarget::Entity, *id}
                                           : effects::EffectTarget{effects::EffectTarget::None, 0};
  const Vec3 at{c.x, c.y, c.z};
  const float h = c.heading;
  const float rad = h * std::numbers::pi_v<float> / 180;
  // In this file's turn, (sn, -cs) is the direction of the heading: 0 degrees points to -y and 90
  // degrees to +x.
  const float sn = std::sin(rad), cs = std::cos(rad);
  const std::uint8_t n = c.skill_counter;
  // 1. the hand's storm: strikes from far ahead, then the glow moving out
  if (c.skill == 43 && n != 0 && player_models.player) {
    if (const auto hand = c.hand_origin(player_models, scratch.pose)) {
      const Vec3& H = *hand;
      // Steps 2 to 8 each start three strikes. effect_point is set from step 1 and keeps its last
      // value once the counter passes 8.
      if (n < 9) {
        if (n >= 2) {
          for (int k = 0; k < 3; ++k) {
            const auto off = [&] { return static_cast<float>(random.next() % 601 - 300); };
            const float rx = off(), ry = off(), rz = off();
            // The offset of 1400 has the opposite signs to effect_point's 300, so strikes start on
            // the other side of the hand from it: at heading 0, near y + 1400 against y - 300.
            const Vec3 p{H[0] + rx - 1400 * sn, H[1] + ry + 1400 * cs, H[2] + 120 + rz};
            start_joint({300, p, p, {0, 0, h}, 2, follows, 40});
          }
        }
        c.effect_point = {H[0] + 300 * sn, H[1] - 300 * cs, H[2]};
      }
      if (n >= 6 && n <= 12) {
        // The distance from the hand grows by 10 a step: (6 - 8) * 10 + 100 = 80 at step 6, and
        // 140 at step 12.
        const float d = static_cast<float>((n - 8) * 10 + 100);
        for (int k = 0; k < 2; ++k) {
          model_effect(2170, {H[0] + sn * d, H[1] - cs * d, H[2]}, {0, 0, h}, {1, 1, 1}, 1, key);
        }
      }
    }
  }
  // 2, 3.
  if (c.skill == 52 && n == 3) model_effect(2074, at, {0, 0, h}, c.light, 0, key);
  if (c.skill == 55 && (n == 1 || n == 2) && c.action.action == 61) model_effect(2074, at, {0, 0, h}, c.light, 1, key);
  // 4. a fan of five
  if (c.skill == 56 && n != 0 && c.action.action == 141) {
    for (const float d : {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f}) model_effect(224, at, {0, 0, h + d}, c.light, 2, key);
  }
  // 5. thunder from the hand to what it aims at
  const auto aim = pending_attacks.find(pack_key(key));
  if (aim != pending_attacks.end() && aim->second.kind == 0 && n != 0 && c.skill == 3 && player_models.player) {
    const std::uint16_t object = aim->second.value;
    const auto hand = c.hand_origin(player_models, scratch.pose);
    // The target's position is looked up only when the hand was found, so the single test below
    // covers both points and makes it right to read *hand.
    const auto there = hand ? entity_position(object) : std::nullopt;
    if (there) {
      const effects::EffectTarget on{effects::EffectTarget::Entity, object};
      // The same path twice, at widths 50 and 10, so a thin bolt lies within a wide one.
      start_joint({2061, *hand, *there, {-60, 0, h}, 0, on, 50});
      start_joint({2061, *hand, *there, {-60, 0, h}, 0, on, 10});
      effects.create(random, now, 1987, *hand, {0, 0, h}, {1, 1, 1}, 0, 1.0f);
    }
  }
}

// Throws sparks from the given body points, then starts three joints around the character.
// skill_charge raises both number and size: a charge of 5 makes six sparks at each point, with a
// last argument of 1.3 + 0.4 = 1.7. The work grows with points times charge.
void WorldScene::body_spark_storm(const Character& c, EntityKey key, std::span<const Vec3> points, float now) {
  const std::uint8_t n = c.skill_charge;
  for (const Vec3& p : points) {
    for (int k = 0; k <= n; ++k) {
      effects.create(random, now, 1957, p, {0, 0, c.heading}, {0.3f, 0.3f, 1.0f}, 6,
                     1.3f + 0.08f * static_cast<float>(n));
    }
  }
  const std::optional<std::uint16_t> id = key.kind == entity_kind::hero ? hero_id : std::optional{key.id};
  const effects::EffectTarget follows = (key.kind & 1) != 0 && id
                                            ? effects::EffectTarget{effects::EffectTarget::Entity, *id}
                                            : effects::EffectTarget{effects::EffectTarget::None, 0};
  const Vec3 at{c.x, c.y, c.z};
  for (int k = 0; k < 3; ++k) {
    const auto a = static_cast<float>(random.next() % 90);
    const auto b = static_cast<float>(random.next() % 360);
    const Vec3 angle{a, 0, b};
    const Vec3 v = effects::rotate(effects::rotation_from_angles(angle), {0, 500, 0});
    // The start is found by going back along the random direction from the body, 500 units out and
    // then 120 up, while the joint's target position is the body itself.
    const Vec3 head{at[0] - v[0], at[1] - v[1], at[2] - v[2] + 120};
    start_joint({2066, head, at, angle, 8, follows, 10});
  }
}

std::uint16_t WorldScene::moment_object(EntityKey key) const {
  return key.kind == entity_kind::hero ? hero_id.value_or(0) : key.id;
}

}  // namespace zarn_3d::scenes::world

// ---- skill uses and their visuals ----

namespace zarn_3d::scenes::world {

namespace skill {

// The sound of a skill used on an entity; use_skill does not ask for one on a ground use. An empty
// result means silence, which is not the same as sound 0.
std::optional<std::uint16_t> use_sound(std::uint8_t s) {
  switch (s) {
    case 3: return 80;
    case 15: return 131;
    case 19: case 60: return 112;
    case 20: case 57: return 113;
    case 21: return 114;
    case 22: case 23: case 56: return 115;
    case 26: case 27: case 28: return 111;
    case 58: return 146;
    case 61: case 74: return 457;
    default: return in_range(s, 30, 36) ? std::optional<std::uint16_t>{111} : std::nullopt;
  }
}

bool is_targeted(std::uint8_t s) {
  switch (s) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 11: case 15: case 16: case 17: case 43: case 44:
    case 51: case 52: case 54: case 56: case 57: case 60: case 61: case 73:
      return true;
    default:
      return in_range(s, 19, 24) || in_range(s, 26, 28) || in_range(s, 30, 36);
  }
}

}  // namespace skill

namespace {

// The top byte of a ground use's word is the heading, with 255 standing for the full 360 degrees:
// 64 gives about 90.4.
float use_heading(std::uint32_t word) { return static_cast<float>(word >> 24) * 360.0f / 255.0f; }

}  // namespace

void WorldScene::start_joint(const JointRequest& request) {
  if (seams.joint) {
    seams.joint(*this, request);
    return;
  }
  effects.create_joint(random, request.kind, request.head, request.target_position, request.angle, request.sub_kind,
                       request.target, request.width);
}

void WorldScene::end_joints(effects::EffectKind kind, std::optional<std::uint32_t> sub_kind, std::uint16_t follows) {
  if (seams.end_joints) {
    seams.end_joints(*this, kind, sub_kind, follows);
    return;
  }
  // The flag says whether sub_kind counts at all. Without it a missing sub kind would look like
  // sub kind 0, which is a real one that skill 16 uses.
  effects.retire_joints(kind, {effects::EffectTarget::Entity, follows}, sub_kind.has_value(), sub_kind.value_or(0));
}

// True while at least one live joint of this kind, with one of the given sub kinds, is tied to the
// entity. Dead joints still in the list are passed over.
bool WorldScene::joint_follows(effects::EffectKind kind, std::span<const std::uint32_t> sub_kinds,
                               std::uint16_t id) const {
  return std::ranges::any_of(effects.joints(), [&](const effects::Joint& j) {
    return j.alive && j.kind == kind && j.target.tag == effects::EffectTarget::Entity && j.target.id == id &&
           std::ranges::find(sub_kinds, j.sub_kind) != sub_kinds.end();
  });
}

// The common way to make a model effect from this scene. It turns an entity key into the id the
// effect follows, and the result is dropped, so code that needs the new slot must call
// model_effects::create itself, as skill 13 does.
void WorldScene::model_effect(model_effects::ModelKind kind, const Vec3& at, const Vec3& angle, const Vec3& light,
                              std::uint32_t sub_kind, EntityKey target, std::uint32_t word, bool with_effects) {
  model_effects::ModelEffectRequest req;
  req.kind = kind;
  req.position = at;
  req.angle = angle;
  req.light = light;
  req.sub_kind = static_cast<std::int32_t>(sub_kind);
  // Kind 0 asks for no target here; the hero's key is followed by its id.
  if (target.kind == entity_kind::hero) {
    req.target = hero_id;
  } else if (target.kind != 0) {
    req.target = target.id;
  }
  // Only the low 16 bits of word get through. Of the packed weapon word those are the held bit and
  // the group.
  req.extra = static_cast<std::int16_t>(word);
  // with_effects decides whether the new model gets the effects pool to add to; it is null
  // otherwise.
  model_effects.create(random, terrain ? &*terrain : nullptr, with_effects ? &effects : nullptr, req);
}

// Fades a character out or in and shows the same model and sound for both. An id that matches no
// character ends the call before anything is shown or heard.
void WorldScene::teleport_visual(std::uint16_t id, bool appear) {
  if (seams.teleport_visual) {
    seams.teleport_visual(*this, id, appear);
    return;
  }
  Character* c = character_by_id(id);
  if (!c) return;
  if (player_models.player) {
    character::set_player_action_speeds(&*player_models.player, attack_speed_value, magic_speed_value);
  }
  // Set only when it is not already running, so a second call does not start the action anew.
  if (c->action.action != 147) c->action.set(147);
  if (appear) {
    c->action.frame = 5;
    // 3 rather than 1, so a fade-out under way stops.
    c->fade_state = 3;
    c->target_alpha = 1;
  } else {
    c->fade_state = 1;
    c->target_alpha = 0;
  }
  model_effect(1983, {c->x, c->y, c->z}, {0, 0, c->heading}, c->light, 0, {0, 0});
  sounds.push_back(118);
}

// Bits are only added here, not cleared. Characters are tried before monsters, and an id found in
// neither is ignored.
void WorldScene::set_effect_bits(std::uint16_t id, std::uint32_t bits) {
  if (Character* c = character_by_id(id)) {
    c->effect_flags |= bits;
  } else if (auto m = monsters.find(id); m != monsters.end()) {
    m->second.status_flags |= bits;
  }
}

void WorldScene::start_ring_trails(std::uint16_t id, const Vec3& at, const Vec3& angle) {
  std::uint32_t* flags = nullptr;
  if (Character* c = character_by_id(id)) {
    flags = &c->effect_flags;
  } else if (auto m = monsters.find(id); m != monsters.end()) {
    flags = &m->second.status_flags;
  }
  // Bit 0x08 alone does not stop new trails. It must be set and a ring joint still alive, so a
  // target whose trails have ended gets five more, while a repeat hit during them adds nothing. An
  // id found in neither map has no flags to test and gets trails each time.
  if (flags && (*flags & 0x08) != 0) {
    constexpr std::array<std::uint32_t, 2> ring{4, 9};
    if (joint_follows(300, ring, id)) return;
  } else if (flags) {
    *flags |= 0x08;
  }
  for (int k = 0; k < 5; ++k) start_joint({300, at, at, angle, 4, {effects::EffectTarget::Entity, id}, 20});
}

// Takes one skill use apart and stores its aim for skill_moment. In word, the low byte is the
// kind, with bit 0 for a ground use, and the next byte is x. The upper half is a target id, or on
// the ground y and then the heading: 0x40557801 is tile (120, 85) with heading byte 64.
void WorldScene::use_skill(std::uint16_t caster, std::uint8_t skill_number, std::uint32_t word) {
  const bool on_ground = (word & 1) != 0;
  const bool by_hero = hero_id && *hero_id == caster;
  const std::uint16_t target = static_cast<std::uint16_t>(word >> 16);
  // 1. the sound
  if (!on_ground) {
    if (const auto s = skill::use_sound(skill_number)) sounds.push_back(*s);
  } else if (skill_number == 62 && !by_hero) {
    sounds.push_back(462);
  }
  // 2. the skills that only move characters out of sight and back (a
  // ground use of 62 is neither, and looks up no target)
  if (skill_number == 6) {
    teleport_visual(caster, false);
    return;
  }
  if (skill_number == 15) {
    if (!on_ground) teleport_visual(target, false);
    teleport_visual(caster, true);
    return;
  }
  // 3.
  const std::optional<Vec3> target_at = on_ground ? std::nullopt : entity_position(target);
  // The word's fields are kept unconverted, so for a ground use value holds y and heading rather
  // than an id. Readers must check kind first.
  const PendingAttack aim{static_cast<std::uint8_t>(word & 0xff), static_cast<std::uint8_t>(word >> 8), target};
  const auto action_speeds = [&] {
    if (player_models.player) {
      character::set_player_action_speeds(&*player_models.player, attack_speed_value, magic_speed_value);
    }
  };
  // 4. the hero
  if (by_hero) {
    if (hero) {
      // Cleared for each new use, because skill_moment later reads it as the mark that decides
      // effects such as the status bits.
      hero->event_mark = false;
      if (on_ground) hero->heading = use_heading(word);
      hero->skill = skill_number;
      // The hero's other skills already play from its own cast.
      if (skill_number == 58 || skill_number == 40) {
        action_speeds();
        hero->play_skill(skill_number, false, player_models.items, random);
      }
    }
    // Stored even while no hero is present, under id 0 and not the server id. Lookups for the hero
    // must build their key the same way. A new use overwrites the aim before it.
    pending_attacks[pack_key({entity_kind::hero, 0})] = aim;
    return;
  }
  // 5. another player
  auto p = players.find(caster);
  if (p == players.end()) return;
  Character& c = p->second;
  c.event_mark = false;
  if (on_ground) {
    c.heading = use_heading(word);
  } else if (target_at && target != caster) {
    c.heading = heading_toward((*target_at)[0] - c.x, (*target_at)[1] - c.y);
  }
  // The speeds must be in place before play_skill starts the action. They are set in the shared
  // player model from the hero's own speed values.
  action_speeds();
  c.play_skill(skill_number, on_ground, player_models.items, random);
  pending_attacks[pack_key({entity_kind::player, caster})] = aim;
}

void WorldScene::skill_use(std::uint16_t caster, std::uint8_t skill_number, std::uint32_t target) {
  if (seams.skill_use) {
    seams.skill_use(*this, caster, skill_number, target);
    return;
  }
  use_skill(caster, skill_number, target);
}

// Plays the caster's side of a skill, before it is known whether the target still exists. Skills
// without a case, other than the 30 to 36 group, show nothing here. Bit 0 of tile says whether its
// x and y bytes are valid.
void WorldScene::skill_cast_effects(std::uint8_t s, EntityKey caster, const CasterRecord& at, std::uint32_t weapon,
                                    std::uint32_t tile, float clock) {
  const float u = at.heading;
  const Vec3 turn{0, 0, u};
  const Vec3 white{1, 1, 1};
  const Vec3 above{at.position[0], at.position[1], at.position[2] + 100};
  const effects::EffectTarget follows = (caster.kind & 1) != 0
                                            ? effects::EffectTarget{effects::EffectTarget::Entity, caster.id}
                                            : effects::EffectTarget{effects::EffectTarget::None, 0};
  const auto tile_centre = [&]() -> std::optional<Vec3> {
    // With no valid tile, skill 5 still sounds but shows no model, and skill 13 does nothing.
    if ((tile & 1) == 0) return std::nullopt;
    // The half puts the point in the middle of the tile: tile 120 gives 12050.
    const float x = (static_cast<float>((tile >> 8) & 0xff) + 0.5f) * 100;
    const float y = (static_cast<float>((tile >> 16) & 0xff) + 0.5f) * 100;
    return Vec3{x, y, terrain ? terrain->height_at(x, y) : 0};
  };
  // The caster's position plus a point turned by its heading.
  const auto beside = [&](float dx, float dy, float dz) {
    const float r = u * 3.1415927f / 180;
    // A plain rotation by the heading. With (0, -90) the point lies 90 units in front: -y at
    // heading 0, +x at heading 90.
    return Vec3{at.position[0] + dx * std::cos(r) - dy * std::sin(r),
                at.position[1] + dx * std::sin(r) + dy * std::cos(r), at.position[2] + dz};
  };
  const auto sound = [&](std::uint16_t id) { sounds.push_back(id); };
  switch (s) {
    case 5:
      sound(121);
      if (const auto c = tile_centre()) model_effect(2007, *c, turn, at.light, 0, {0, 0});
      break;
    case 8: sound(116); model_effect(225, at.position, turn, white, 0, {0, 0}); break;
    case 9:
      sound(117);
      for (const float a : {0.0f, 90.0f, 180.0f, 270.0f}) {
        // Four directions, each with a wide and a thin joint of different sub kinds, eight joints
        // in all, coming down from 100 above the caster.
        start_joint({2060, above, at.position, {0, 0, a}, 0, follows, 80});
        start_joint({2060, above, at.position, {0, 0, a}, 1, follows, 20});
      }
      break;
    case 10:
      sound(119);
      model_effect(221, at.position, turn, at.light, 0, {0, 0});
      model_effect(222, at.position, turn, at.light, 0, {0, 0});
      if (objects.water) {
        // The drop's coordinates are twice the tile number, with the division cut to a whole tile
        // first: 12350 gives 246, not 247.
        objects.water->add_drop(random, 2 * static_cast<std::int32_t>(at.position[0] / 100),
                                2 * static_cast<std::int32_t>(at.position[1] / 100), 2, 2, -1500);
      }
      break;
    case 12: sound(122); model_effect(2017, beside(-20, -90, 100), turn, white, 0, {0, 0}); break;
    case 13:
      if (const auto c = tile_centre()) {
        for (int k = 0; k < 2; ++k) {
          model_effects::ModelEffectRequest req;
          req.kind = 273;
          req.position = *c;
          req.angle = turn;
          req.light = at.light;
          const auto made = model_effects.create(random, terrain ? &*terrain : nullptr, nullptr, req);
          // The joint follows the new model by its slot, so it is started only when the model was
          // really made.
          if (made.created) {
            start_joint({2065, *c, *c, {0, 20, 0}, 5,
                         {effects::EffectTarget::ModelEffect, 0, made.slot}, 100});
          }
        }
      }
      break;
    case 14:
      model_effects.create_stone_ring(random, clock, terrain ? &*terrain : nullptr, effects, at.position);
      model_effect(274, at.position, turn, at.light, 0, {0, 0});
      break;
    case 38: sound(142); break;
    case 39: sound(144); break;
    case 40:
      sound(147);
      model_effect(221, at.position, turn, at.light, 1, caster);
      // 146 is the sound that use_sound gives for skill 58, so using 40 cuts that one off.
      sound_stops.push_back(146);
      break;
    case 41: sound(115); model_effect(271, at.position, turn, at.light, 0, caster, weapon); break;
    case 42: sound(149); model_effect(279, at.position, turn, at.light, 0, caster, weapon); break;
    case 48:
      sound(127);
      // Thirty-six joints 10 degrees apart close a full circle. The model effect joins in at 0 and
      // at 200 degrees only.
      for (int i = 0; i < 36; ++i) {
        const Vec3 angle{-10, 10, 10.0f * static_cast<float>(i)};
        start_joint({2060, above, above, angle, 2, follows, 60});
        if (i == 0 || i == 20) model_effect(2071, at.position, angle, at.light, 4, caster);
      }
      break;
    case 49: sound(114); break;
    case 53: sound(127); break;
    case 63: sound(459); break;
    case 64: sound(463); break;
    case 65: sound(461); model_effect(2085, beside(0, -90, -50), turn, at.light, 0, caster, 0, true); break;
    default:
      if (in_range(s, 30, 36)) model_effect(2071, at.position, turn, at.light, 3, caster);
      break;
  }
}

// Plays the target's side of a skill. The attacker word holds the monster bit at 0, the class from
// bit 16, the model type from bit 32 and the mark from bit 48; skill_moment packs the same layout
// for characters.
void WorldScene::skill_impact_effects(std::uint8_t s, std::uint16_t target_id, const CasterRecord& at,
                                      std::uint64_t attacker, const Pose& target, float clock) {
  const bool by_monster = (attacker & 1) != 0;
  const auto monster_class = static_cast<std::uint16_t>(attacker >> 16);
  const auto model_type = static_cast<std::uint16_t>(attacker >> 32);
  const bool marked = ((attacker >> 48) & 0xff) != 0;
  constexpr std::array<std::uint16_t, 31> quiet{37,  46,  61,  66,  69,  70,  73,  75,  77,  87,  89,
                                                93,  95,  99,  112, 116, 118, 122, 124, 128, 130, 141,
                                                143, 163, 165, 167, 169, 171, 173, 293, 303};
  // 1.
  if (s == 17 && by_monster && std::ranges::find(quiet, monster_class) != quiet.end()) return;
  // 2.
  const float u = at.heading, v = target.heading;
  // Three headings are in play below: u is the caster's, v the target's, and t the direction from
  // caster to target, which need not equal u.
  const float t = heading_toward(target.position[0] - at.position[0], target.position[1] - at.position[1]);
  const EntityKey on_target{1, target_id};
  // For this model type, 243 replaces the usual model of skill 17, and the return skips its sound.
  if (s == 17 && model_type == 415) {
    model_effect(243, at.position, {0, 0, t}, at.light, 0, on_target);
    return;
  }
  const auto sound = [&](std::uint16_t id) { sounds.push_back(id); };
  switch (s) {
    case 1:
      sound(34);
      // 626 is the model type skill_moment gives for characters, so their hits show this extra
      // model.
      if (model_type == 626) model_effect(213, target.position, {0, 0, u}, at.light, 0, {0, 0});
      for (int k = 0; k < 10; ++k) {
        effects.create(random, clock, 2027, target.position, {0, 0, u}, {0.4f, 0.6f, 1.0f}, 1, 1.0f);
      }
      if (marked) set_effect_bits(target_id, 1);
      break;
    case 2: sound(66); model_effect(212, target.position, {0, 0, v}, at.light, 0, {0, 0}); break;
    case 4: sound(66); model_effect(212, at.position, {0, 0, t}, at.light, 1, on_target); break;
    case 7:
      sound(120);
      model_effect(211, target.position, {0, 0, u}, {1, 1, 1}, 0, {0, 0});
      for (int k = 0; k < 5; ++k) model_effect(220, target.position, {0, 0, u}, at.light, 0, {0, 0});
      if (marked) set_effect_bits(target_id, 2);
      break;
    case 11:
      sound(118);
      if (model_type == 421) {
        // A fan of three, 10 degrees to each side of the line to the target; other model types
        // send one straight along it.
        for (const float d : {10.0f, -10.0f, 0.0f}) model_effect(224, at.position, {0, 0, t + d}, at.light, 0, {0, 0});
      } else {
        model_effect(224, at.position, {0, 0, t}, at.light, 0, {0, 0});
      }
      break;
    case 16:
      if (model_type == 458) break;
      set_effect_bits(target_id, 256);
      sound(132);
      // Old trails of sub kind 0 are ended before five new ones start, so repeated hits do not
      // pile them up. Ring trails, sub kinds 4 and 9, are the same kind of joint but are left
      // running.
      end_joints(300, 0, target_id);
      for (int k = 0; k < 5; ++k) {
        start_joint({300, target.position, target.position, {0, 0, v}, 0,
                     {effects::EffectTarget::Entity, target_id}, 20});
      }
      break;
    case 17: sound(118); model_effect(1987, at.position, {0, 0, t}, at.light, 0, on_target); break;
    case 26: case 27: case 28:
      // An unmarked hit of 27 shows nothing at all, while an unmarked 28 still gets its model and
      // only misses the status bit.
      if (s == 27 && !marked) break;
      // The sub kind follows the skill number: 26, 27 and 28 give 1, 2 and 3.
      model_effect(2071, target.position, {0, 0, v}, at.light, static_cast<std::uint32_t>(s - 25), on_target);
      if (s == 27) start_ring_trails(target_id, target.position, {0, 0, v});
      if (s == 28 && marked) set_effect_bits(target_id, 4);
      break;
    case 60:
      sound(456);
      model_effect(305, at.position, {0, 0, u}, at.light, 1, {0, 0}, 0, true);
      model_effect(305, at.position, {0, 0, u}, at.light, 1, {0, 0}, 0, true);
      model_effect(306, at.position, {0, 0, u}, at.light, 0, {0, 0});
      break;
    default: break;
  }
}

}  // namespace zarn_3d::scenes::world
