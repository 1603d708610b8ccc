// A monster's attacks and how it takes a hit.

#include <zarn_3d/core/creatures/monster.hpp>

#include <algorithm>
#include <initializer_list>

#include "common.hpp"

namespace zarn_3d::monster {

using namespace detail;

namespace {

// start_attack tests this list first, so a skill found here never reaches the weapon or
// fixed-action branches.
bool plain_attack(std::uint8_t s) {
  return (s >= 1 && s <= 4) || s == 7 || s == 11 || s == 16 || s == 17 || (s >= 26 && s <= 28) ||
         (s >= 30 && s <= 36) || s == 45;
}

// The action a player-model monster plays for a skill of its own.
std::optional<std::uint64_t> fixed_skill_action(std::uint8_t s) {
  // Four skills in a row give four actions in a row: 19 plays 56 and 22 plays 59.
  if (s >= 19 && s <= 22) return std::uint64_t{s} + 37;
  switch (s) {
    case 40: return 69;
    case 43: return 67;
    case 44: return 133;
    case 48: return 63;
    case 56: return 141;
    case 57: return 132;
    case 60:
    case 61: return 76;
    case 73: return 134;
    // No value lets start_attack go on to its last branch, which is how skill 58 gets there.
    default: return std::nullopt;
  }
}

}  // namespace

// The skill is stored before an action is chosen because attack_action reads it for some classes.
// A skill number that fits no branch changes nothing but skill and target.
void Monster::start_attack(std::uint8_t skill_number, std::uint16_t target_id, const items::ItemTable& items,
                           SceneRandom& random) {
  skill = skill_number;
  target = target_id;
  const bool player_model = kind() == 1 || kind() == 2;
  if (plain_attack(skill)) {
    if (player_model) {
      action.set(bit16(random) ? 143 : 142);
    } else {
      // From a counter of 0 the actions run 3, 4, 4 and then 3 again.
      action.set(attack_counter % 3 == 0 ? 3 : 4);
      ++attack_counter;
    }
    skill_counter = 1;
  } else if (skill == 23 || skill == 24 || skill == 51 || skill == 52 || skill == 54) {
    attack_action(items, random);
    skill_counter = 1;
  } else if (const auto fixed = fixed_skill_action(skill)) {
    // A monster with a model of its own keeps its present action here, but skill_counter is still
    // set.
    if (player_model) action.set(*fixed);
    skill_counter = 1;
  } else if (skill == 58) {
    if (player_model) action.set(68);
  }
}

// The skill left by an earlier start_attack stays in force, and attack_action may choose by it. A
// target_tag other than 1 clears the old target.
void Monster::start_attack_at(std::uint16_t target_tag, std::uint16_t target_id, const items::ItemTable& items,
                              SceneRandom& random) {
  target = target_tag == 1 ? std::optional<std::uint16_t>(target_id) : std::nullopt;
  attack_action(items, random);
  skill_counter = 1;
}

void Monster::attack_action(const items::ItemTable& items, SceneRandom& random) {
  if (kind() == 1 || kind() == 2) {
    action.set(character::weapon_attack_action(weapon_gear(), attack_counter, items, random));
  } else {
    const std::uint16_t c = class_row.class_number;
    // The map is the one choose_actions stored, so that call has to come before the attack. On
    // other maps these three classes fall through to the alternating branch.
    if ((map == 33 || map == 54) && any_of(c, {304, 305, 309})) {
      action.set(3);
    } else if (any_of(c, {147, 148, 177, 178, 185, 186, 193, 194, 263, 264, 271, 272})) {
      action.set(skill == 17 ? 4 : 3);
    } else if (any_of(c, {160, 161, 180, 181, 188, 189, 196, 197, 266, 267, 274, 275})) {
      action.set(bit16(random) ? 4 : 3);
    } else if (any_of(c, {145, 175, 183, 191, 261, 269})) {
      action.set(any_of(skill, {1, 17, 55, 200, 201, 202}) ? 4 : 3);
    } else if (any_of(c, {149, 179, 187, 195, 265, 273})) {
      // With a skill other than 1 or 17 these classes keep the action they were in.
      if (skill == 1) action.set(4);
      if (skill == 17) action.set(3);
    } else {
      action.set(attack_counter % 3 == 0 ? 3 : 4);
      ++attack_counter;
    }
  }
  if (action.frame == 0) {
    // A skeleton is kind 1, so it has to be tested before the weapon swing, which would otherwise
    // take it.
    if (kind() == 0) {
      queue_pair(sound_slot::attack, random);
    } else if (skeleton()) {
      sounds.push_back(bit16(random) ? 61 : 60);
      queue_pair(sound_slot::attack, random);
    } else if (const auto swing = character::swing_sound(weapon_gear(), random)) {
      sounds.push_back(*swing);
    }
  }
  ++attack_counter;
}

// Returns false when the hit is ignored: no damage, a dying monster, or action 62, 63 or 68. A
// monster in action 3, 4 or 5 keeps that action but still counts as hit.
bool Monster::hit_reaction(std::uint16_t hit, SceneRandom& random) {
  const std::uint64_t a = action.action;
  if (hit == 0 || dying != 0 || a == 62 || a == 63 || a == 68) return false;
  if (kind() == 1 || kind() == 2) {
    action.set(196);
    moving = false;
  } else if (a != 3 && a != 4 && a != 5) {
    action.set(5);
  }
  if (action.frame == 0) {
    if (skeleton()) {
      sounds.push_back(123);
    } else if (kind() == 1 || kind() == 2) {
      sounds.push_back(static_cast<std::uint16_t>(105 + random.next() % 3));
    } else if (model_type() != 417) {
      queue_pair(sound_slot::attack, random);
    }
  }
  return true;
}

}  // namespace zarn_3d::monster
