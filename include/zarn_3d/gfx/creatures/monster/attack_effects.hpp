#pragma once

// The visible side of monster attacks: per attack step of each monster,
// the class's model effects, sprites, trails, ground smash and sounds, and
// when an attack ends the attack skill's cast and impact effects and a hit
// sound. Stateless: it writes the world's pools, random state and sound
// queue, and two fields of the reporting monster (attack_counter when a
// path ends the attack early, status bits 0x100 and 8).
//
// It reads and writes the world through AttackWorld, a small interface
// the world scene implements and tests fake.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/creatures/monster.hpp>
#include <zarn_3d/core/scene_random.hpp>

namespace zarn_3d::monster {

// One monster's attack step of a tick: running = attacking, step =
// counter, completed = moment, skill = skill_or_counter.
using AttackStepRecord = MonsterAttackMoment;

// What the skill effects are told of the attacking monster.
struct Attacker {
  Vec3 position{};
  float heading = 0;
  Vec3 light{};
};

struct HandPoints {
  std::optional<Vec3> first, second;
};

struct Placed {
  Vec3 position{};
  float heading = 0;
};

class AttackWorld {
 public:
  virtual ~AttackWorld() = default;
  virtual effects::Effects& effects() = 0;
  virtual SceneRandom& random() = 0;
  virtual std::uint8_t map() const = 0;
  virtual Monster* monster(std::uint16_t id) = 0;
  // The hero, another player or a monster by object id.
  virtual std::optional<Placed> character_position(std::uint16_t id) = 0;
  virtual std::optional<Vec3> hero_position() = 0;
  virtual std::optional<Vec3> camera_focus() = 0;
  // Both hand slots of the hero's gear hold an item of group 4.
  virtual bool hero_dual_group_4() = 0;
  // A monster's bone in the world; none when its model is not loaded or
  // lacks the bone.
  virtual std::optional<Vec3> bone_point(const Monster& m, std::size_t bone, const Vec3& local) = 0;
  // Into the world's sound queue.
  virtual void play_sound(std::uint16_t id) = 0;
  // A model effect; `extra` and `flag_a` as the kind reads them; false
  // when the pool was full.
  virtual bool create_model(const model_effects::ModelEffectRequest& request, std::int32_t extra, std::uint8_t flag_a,
                            bool with_effects) = 0;
  virtual void create_stone_ring(const Vec3& centre, float time) = 0;
  // A trail; a life of none keeps the kind's own.
  virtual void create_joint(effects::EffectKind kind, std::uint32_t sub_kind, const Vec3& head, const Vec3& target,
                            const Vec3& angle, effects::EffectTarget follow, float width,
                            std::optional<std::int32_t> life) = 0;
  virtual void skill_cast_effects(std::uint8_t skill, std::uint16_t caster, const Attacker& attacker,
                                  std::optional<Tile> tile, float time) = 0;
  virtual void skill_impact_effects(std::uint8_t skill, std::uint16_t target, const Attacker& attacker,
                                    std::uint64_t attacker_word, const Placed& at, float time) = 0;
};

void spawn_attack_effects(AttackWorld& world, std::span<const AttackStepRecord> records, float time);

// The models of a class's attack on maps 33 and 54: none for a class
// without a list, an empty list for another step or action.
std::optional<std::vector<std::pair<model_effects::ModelKind, std::int32_t>>> map_attack_models(
    std::uint16_t class_number, std::uint8_t step, std::uint64_t action);

// The world places of two bones of a monster, each bone's own origin (the
// local point (0, 0, 0) of `AttackWorld::bone_point`); none for a bone the
// monster's pose lacks.
std::array<std::optional<Vec3>, 2> bone_positions(AttackWorld& world, const Monster& m,
                                                  std::array<std::size_t, 2> bones);

// None when no monster has that id.
std::optional<HandPoints> hand_points(AttackWorld& world, std::uint16_t monster_id);

// The tile of a target position: hundredths, clamped to 0..255.
Tile target_tile(const Vec3& position);

}  // namespace zarn_3d::monster
