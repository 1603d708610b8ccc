#pragma once

// What every per-type monster visual shares: the contexts the world tick
// and frame hand to the hooks, the posed bones a hook finds points on, and
// the common first steps of a hook (type test, model, pose).
//
// Hooks keep no state between calls: what lasts lives in the monster and
// in the scene (its pools, its random state, its shake value). Effects
// that belong to ticks are made in frame hooks in loops of
// ticks_this_frame passes, so their rate follows the 40 ms tick.

#include <cstdint>
#include <optional>
#include <span>

#include <zarn_3d/effects.hpp>
#include <zarn_3d/model.hpp>
#include <zarn_3d/model_effects.hpp>
#include <zarn_3d/monster.hpp>
#include <zarn_3d/scene_random.hpp>

namespace zarn_3d::terrain {
struct Terrain;
}

namespace zarn_3d::monster {

// A posed model as the bone-point functions read it: bones in model space
// turned by the heading, without the instance's place and scale.
struct BonePose {
  std::span<const BoneMatrix> bones;
  float scale = 1;
  Vec3 position{};
};

// position + scale x (M local + T); the pose's position itself for a bone
// past the list.
Vec3 pose_point(const BonePose& pose, std::size_t bone, const Vec3& local);
// pose_point of (0, 0, 0).
Vec3 pose_bone_origin(const BonePose& pose, std::size_t bone);

struct MonsterTickContext {
  effects::Effects& effects;
  model_effects::ModelEffects& model_effects;
  SceneRandom& random;
  const terrain::Terrain* terrain = nullptr;
  float time = 0;  // scene time, ms
};

struct MonsterFrameContext {
  effects::Effects& effects;
  model_effects::ModelEffects& model_effects;
  SceneRandom& random;
  float time = 0;                    // ms
  std::int32_t ticks_this_frame = 0;  // 40 ms ticks since the previous frame
  std::uint32_t tick_counter = 0;
  std::optional<std::uint16_t> owner;  // the monster's object id
};

// A hook's first steps: a kind-0 monster of model type first .. first +
// count - 1 that is not gone, whose model is loaded, posed by its heading
// and action into `scratch`. None when any of it fails.
std::optional<BonePose> hook_pose(const Monster& m, std::uint16_t first, std::uint16_t count,
                                  const MonsterModelMap& models, model::ModelPose& scratch);

// Whether a random draw lets an effect through: an odd value skips it.
inline bool random_bit(SceneRandom& random) { return (random.next() & 1) == 0; }

// Type 467's stages (visual_counter): armed, attack steps, death steps.
namespace stage {
inline constexpr std::int32_t armed = 100;
inline constexpr std::int32_t first_death = 90;
inline constexpr std::int32_t second_death = 10;
}  // namespace stage

}  // namespace zarn_3d::monster
