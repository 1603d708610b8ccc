// The 40 ms tick of a monster: walking (or floating), the death fade,
// explosions on the fortress maps, opacity, animation and what a finished
// action leads to, the attack's moment, dying and bursting, the sounds of a
// few types and the light of others.

#include <zarn_3d/core/creatures/monster.hpp>

#include <cmath>

#include "common.hpp"

namespace zarn_3d::monster {

using namespace detail;

namespace {

constexpr float deg_to_rad = 0.0174533f;

// Kind 0 of these types is a monster; any other kind-0 type is an NPC.
bool monster_type(std::uint16_t t) { return t >= 403 && t <= 542; }

constexpr std::array<std::uint16_t, 11> bones_burst{241, 242, 242, 242, 242, 242, 242, 242, 242, 242, 242};
constexpr std::array<std::uint16_t, 16> stones_burst{257, 258, 257, 258, 257, 258, 257, 258,
                                                     257, 258, 257, 258, 257, 258, 257, 258};

}  // namespace

std::size_t Monster::bone_count(const MonsterModelMap& models, const PlayerModels& players) const {
  const model::Model* m = animating_model(class_row, models, players);
  return m ? m->bmd.bones.size() : 0;
}

MonsterTick Monster::update(const MonsterModelMap& models, const PlayerModels& players,
                            const terrain::Terrain* terrain, SceneRandom& random) {
  MonsterTick out;
  const bool player_model = kind() == 1 || kind() == 2;
  const bool floating = kind() == 0 && model_type() == 405;
  const bool fortress = character::fortress_map(map);

  // 1. Movement.
  if (dying != 0) {
    if (floating && terrain) z = terrain->height_at(x, y);
  } else if (moving && !gone) {
    action.set(walk_action);
    if (player_model) {
      random.next();
      if (skeleton() && (random.state & 0xF0000) == 0) {
        sounds.push_back(123);
        queue_pair(sound_slot::idle, random);
      }
    } else if (model_type() == 430) {
      sounds.push_back(124);
    } else {
      random.next();
      if ((random.state & 0xF0000) == 0) queue_pair(sound_slot::idle, random);
    }
    if (path_step()) {
      moving = false;
      stand(random);
    }
    const float speed = fortress ? 15.0f : class_row.speed;
    const float h = heading * deg_to_rad;
    x += std::sin(h) * speed;
    y -= std::cos(h) * speed;
    if (terrain) z = terrain->height_at(x, y);
    if (floating) {
      z += 70 - 70 * std::sin(float_phase);
      float_phase += 0.15f;
    }
  }

  // 2. The death fade: from 50 ticks after the event the monster sinks
  // out of sight.
  if (dying != 0) {
    fade_time += 0.02f;
    if (fade_time >= 1) {
      alpha = 1 - (fade_time - 1);
      if (alpha >= 0.01f) {
        z -= 0.4f;
      } else {
        gone = true;
      }
    }
  }

  // 3. Explosions over a dying monster of the fortress maps.
  if (fortress && dying % 2 == 1 && dying >= 15 && dying <= 25) {
    const float a = static_cast<float>(random.next() % 160 - 80);
    const float b = static_cast<float>(random.next() % 160 - 80);
    const float c = static_cast<float>(random.next() % 160 - 80);
    out.explosion = Vec3{x + a, y + b, z + c + 50};
  }

  // 4. Opacity.
  const float target_alpha = class_row.target_alpha;
  if (alpha < target_alpha) {
    alpha = std::min(alpha + 0.05f, target_alpha);
  } else if (alpha > target_alpha) {
    alpha = std::max(alpha - 0.05f, target_alpha);
  }

  // 5. Animation, and what a completed action leads to.
  if (const model::Model* m = animating_model(class_row, models, players)) {
    if (const bmd::BmdAction* a = character::animated_action(*m, action.action)) {
      if (character::advance_action(action, *a, a->speed)) {
        const std::uint64_t done = action.action;
        if (player_model) {
          if (done == 197 || done == 198) {
            if (!death_seen) {
              death_seen = true;
              out.death = death::Completed{};
            }
          } else if (character::returns_to_stand(done)) {
            stand(random);
          }
        } else if (monster_type(model_type())) {
          if (done == 6) {
            if (!death_seen) {
              death_seen = true;
              out.death = death::Completed{};
            }
          } else if (done <= 11 && any_of(static_cast<std::uint16_t>(done), {1, 3, 4, 5, 8, 9, 11})) {
            action.set(0);
          }
        } else {
          // An NPC idles between its stand actions.
          random.next();
          if (model_type() == 547 || model_type() == 548) {
            if ((random.state & 0xC0000) == 0xC0000) {
              action.set(bit16(random) ? 2 : 1);
            } else {
              action.set(0);
            }
          } else {
            action.set((random.state >> 16) & 1);
          }
        }
      }
    }
  }

  // 6. The attack's moment.
  if (skill_counter != 0) {
    std::uint8_t value = skill_counter;
    if (player_model && character::skill_moment(skill, action.action, action.frame, skill_counter)) {
      value = 15;
    } else if (skill == 65) {
      value = 10;
    }
    const std::uint8_t before = skill_counter;
    skill_counter = value == 255 ? 255 : static_cast<std::uint8_t>(value + 1);
    out.attacking = true;
    out.counter = value;
    if (skill_counter >= 15) {
      skill_counter = 0;
      out.moment = true;
      out.skill_or_counter = skill;
    } else {
      out.skill_or_counter = before;
    }
  }

  // 7. Dying: from 15 ticks on the death action (or the burst) and its sound.
  if (dying != 0) {
    if (dying < 255) ++dying;
    if (dying >= 15) {
      const bool bones = skeleton() || (kind() == 0 && model_type() == 433);
      const bool stones = kind() == 0 && model_type() == 428;
      if (bones || stones) {
        out.death = death::Burst{bones ? std::span<const std::uint16_t>(bones_burst) : stones_burst};
        gone = true;
        sounds.push_back(124);
      } else {
        action.set(player_model ? 197 : 6);
      }
      if (action.frame == 0) {
        if (fortress) {
          sounds.push_back(bit16(random) ? 95 : 94);
        } else if (kind() == 0 || skeleton()) {
          queue_slot(sound_slot::death);
        } else {
          sounds.push_back(108);
        }
        action.frame = 0.001f;
      }
    }
  }

  // 8. Sounds of a few types.
  if (kind() == 0) {
    switch (model_type()) {
      case 463:
      case 464:
        if (action.action == 6 && !gone) {
          gone = true;
          sounds.push_back(135);
        }
        break;
      case 547:
        if (action.action == 0 && action.frame >= 5 && action.frame <= 10) sounds.push_back(160);
        break;
      case 552:
        random.next();
        if ((random.state & 0xFF0000) == 0) sounds.push_back(160);
        break;
      case 557:
        random.next();
        if ((random.state & 0x3F0000) == 0) sounds.push_back(161);
        break;
      default: break;
    }
    // 9. The glow some types light the ground with.
    switch (sound_type()) {
      case 503: out.light = Vec3{0.7f, 0.1f, 0.1f}; break;
      case 504: out.light = Vec3{0, 0, 0.7f}; break;
      case 508: out.light = Vec3{1.0f, 0, 0}; break;
      default: break;
    }
  }
  return out;
}

}  // namespace zarn_3d::monster
