// The 40 ms tick of a character: walking, fading, animation frames of the
// body, wings and pet, the moment a skill takes effect, dying, the idle
// look about and the hero's footsteps.

#include <zarn_3d/core/creatures/character.hpp>

#include <algorithm>
#include <cmath>

#include "angles.hpp"

namespace zarn_3d::character {
namespace {

// Takes bit 16 of the generator's state after the step, not the value that next returns.
bool random_bit(SceneRandom& r) {
  r.next();
  return ((r.state >> 16) & 1) != 0;
}

// Toward the target by a fifth of the shorter way round.
float ease_angle(float from, float to) { return angles::wrap360(from + angles::short_difference(from, to) / 5); }

bool footstep_action(std::uint64_t a) { return (a >= 13 && a <= 33) || a == 75 || a == 139 || a == 140; }

void advance_item(const PlayerModels& models, const GearSlot& item, ActionState& state, float speed) {
  const model::Model* m = models.item_model(item.group, item.index);
  if (!m) return;
  if (const bmd::BmdAction* a = animated_action(*m, state.action)) advance_action(state, *a, speed);
}

}  // namespace

// Returns true when the action reaches its end. The previous action and frame change only when a
// whole key is passed: going from 2.9 to 3.2 stores 2, going from 3.2 to 3.5 stores nothing.
bool advance_action(ActionState& s, const bmd::BmdAction& a, float speed, float lead) {
  const float keys = static_cast<float>(a.key_count);
  const float f = s.frame;
  float next = f + speed;
  if (std::trunc(f) != std::trunc(next)) {
    s.previous_action = s.action;
    s.previous_frame = std::trunc(f);
  }
  if (next <= 0) next += keys - 1;
  if (a.play_once) {
    if (next >= keys) {
      // Stopping 0.01 short keeps the whole part on the last key, 9.99 for ten keys. Every later
      // tick with a positive speed reports the end again.
      s.frame = keys - 0.01f;
      return true;
    }
    s.frame = next;
    return false;
  }
  // The models keep no loop cut: a looping action wraps after its last key.
  const float k = keys;
  // The lead brings forward the report, not the wrap: with ten keys and a lead of 2, frame 8.3
  // returns true and stays 8.3, while 10.2 becomes 0.2.
  if (next + lead >= k) {
    const float whole = std::trunc(next);
    s.frame = std::fmod(whole, k) + (next - whole);
    return true;
  }
  s.frame = next;
  return false;
}

// Gives null for an action the model lacks and for one with fewer than two keys, so callers leave
// the frame of a still pose alone.
const bmd::BmdAction* animated_action(const model::Model& m, std::uint64_t action) {
  if (action >= m.bmd.actions.size()) return nullptr;
  const bmd::BmdAction& a = m.bmd.actions[action];
  return a.key_count >= 2 ? &a : nullptr;
}

bool returns_to_stand(std::uint64_t a) {
  if (a <= 12 || a == 84 || a == 85) return true;
  if (a < 34 || a > 196) return false;
  return !(a == 68 || a == 70 || a == 71 || a == 73 || a == 75 || (a >= 106 && a <= 117) || a == 139 || a == 140 ||
           a == 193);
}

bool holds_skill_52(std::uint8_t skill, std::uint64_t action, float frame) {
  return skill == 52 && action >= 34 && action <= 151 && frame >= 5;
}

// Some skills go by the frame of a certain action, others by the counter in ticks. Those listed as
// false take effect only through the limit of 15 in update.
bool skill_moment(std::uint8_t skill, std::uint64_t a, float frame, std::uint8_t counter) {
  switch (skill) {
    case 40: return a == 69 && frame >= 14;
    case 43: return counter >= 12;
    case 48: return counter >= 10 && a == 63;
    case 52: return counter >= 4 && counter <= 254;
    case 55: return a == 61 && frame >= 3;
    case 56: return a == 141;
    case 60:
    case 61: return (a == 76 || a == 78 || a == 88) && frame >= 3;
    case 65: return (a == 81 || a == 91 || a == 148) && frame >= 5.5f;
    case 44: case 47: case 49: case 53: case 57: case 62: case 63:
    case 67: case 68: case 69: case 70: case 71: case 72: case 73: case 74:
      return false;
    default: return (a == 62 && frame >= 1) || (frame >= 5 && a >= 34 && a <= 151);
  }
}

// The fortress map outranks the class. Only that branch draws from the generator, so the others
// leave the random sequence as it was.
std::uint16_t death_sound(std::uint8_t map, std::uint8_t class_byte, SceneRandom& random) {
  if (fortress_map(map)) return random_bit(random) ? 95 : 94;
  if (is_elf(class_byte)) return 110;
  return (class_byte & 0x80) ? 455 : 108;
}

// The order matters: tile flags before walking, walking before the animation, and the new frame
// before the skill and footstep checks that read it.
CharacterTickResult Character::update(const PlayerModels& models, const terrain::Terrain* terrain, bool is_hero,
                                      std::uint32_t boots_gloves, SceneRandom& random) {
  CharacterTickResult out;

  refresh_tile_flags(terrain);
  if (moving) move_along_path(models.items, terrain, is_hero, boots_gloves);

  if (is_hero && fade_state == 1) {
    // The easing below gives back 0.05 while the target is higher, so the hero's net fade is then
    // 0.05 a tick.
    alpha -= 0.1f;
    if (alpha < 0.1f) fade_state = 2;
  }

  // The counter is raised further down, so this sees the value of the previous tick; the odd
  // values 15 to 25 give six bubbles.
  if (fortress_map(map) && dying_counter % 2 == 1 && dying_counter >= 15 && dying_counter <= 25) {
    out.bubble = true;
    Vec3 offset{};
    for (float& r : offset) r = static_cast<float>(random.next() % 160 - 80);
    out.bubble_point = {x + offset[0], y + offset[1], z + offset[2] + 50};
  }

  if (alpha < target_alpha) {
    alpha = std::min(alpha + 0.05f, target_alpha);
  } else if (alpha > target_alpha) {
    alpha = std::max(alpha - 0.05f, target_alpha);
  }

  if (models.player) {
    if (const bmd::BmdAction* a = animated_action(*models.player, action.action)) {
      // A showcase character ends its loops two frames early.
      if (advance_action(action, *a, a->speed, showcase ? 2.0f : 0.0f)) {
        first_footstep = second_footstep = false;
        if (action.action == 197 || action.action == 198) {
          // A clamped dying action reports its end every tick; dead_shown lets only the first one
          // through.
          out.death_end = !dead_shown;
          dead_shown = true;
        } else if (!moving && returns_to_stand(action.action)) {
          run_up = 0;
          action.set(own_stand_action(models.items));
        }
      }
    }
  }

  if (skill_counter != 0) {
    // Pins the swing at frame 5 while the counter has not yet reached the 4 that skill_moment
    // wants for skill 52.
    if (holds_skill_52(skill, action.action, action.frame)) {
      action.previous_action = action.action;
      action.frame = 5;
      action.previous_frame = 4;
    }
    if (skill_moment(skill, action.action, action.frame, skill_counter)) {
      skill_counter = 0;
      out.skill_moment = true;
      out.skill = skill;
    } else if (skill == 65) {
      // Held until its cast reaches the moment.
      skill_counter = 11;
    } else {
      if (skill_counter < 255) ++skill_counter;
      // A skill whose moment has not come by count 15 takes effect anyway, so the counter cannot
      // stay set for good.
      if (skill_counter >= 15) {
        skill_counter = 0;
        out.skill_moment = true;
        out.skill = skill;
      }
    }
  }

  if (dying_counter != 0) {
    // Stops at 255, because wrapping to 0 would mean alive again. Starting from 1, the dying
    // action begins 14 ticks later.
    if (dying_counter < 255) ++dying_counter;
    if (dying_counter >= 15) {
      bool started = false;
      if (action.action != 197) {
        action.set(197);
        started = true;
      }
      // Frame 0 only at the start: the sound is made once.
      if (started || action.frame == 0) {
        sounds.push_back(death_sound(map, class_byte, random));
        action.frame = 0.001f;
      }
    }
  }

  if (!is_hero && dying_counter == 0) {
    random.next();
    // One tick in 32 on average, about every 1.3 seconds, picks a new point to look at.
    if (((random.state >> 16) & 0x1F) == 0) {
      const std::int32_t a = random.next() & 0x7F;
      const std::int32_t b = random.next() & 0x1F;
      // Spreads the yaw over -64 to 63 degrees, written within 0 to 360: 100 becomes 36, and 10
      // becomes 306, that is -54. The pitch does the same over -16 to 15.
      target_yaw = static_cast<float>(a >= 64 ? a - 64 : a + 296);
      target_pitch = static_cast<float>(b >= 16 ? b - 16 : b + 344);
    }
  }

  head_yaw = ease_angle(head_yaw, target_yaw);
  head_pitch = ease_angle(head_pitch, target_pitch);

  if (gear.wings().held()) {
    const bool flying = action.action == 30 || action.action == 31;
    const float speed = flying ? (gear.wings().is(12, 36) ? 0.5f : 1.0f) : 0.25f;
    advance_item(models, gear.wings(), wings_animation, speed);
  }
  if (gear.pet().is(13, 1)) advance_item(models, gear.pet(), pet_animation, 0.5f);

  if (is_hero && footstep_action(action.action)) {
    // Each loop makes a step at frame 1.5 and another at 4.5. The flags stop repeats until the end
    // of the action clears them.
    if (!first_footstep && action.frame >= 1.5f) {
      first_footstep = true;
      ++out.footsteps;
    }
    if (!second_footstep && action.frame >= 4.5f) {
      second_footstep = true;
      ++out.footsteps;
    }
  }
  return out;
}

}  // namespace zarn_3d::character
