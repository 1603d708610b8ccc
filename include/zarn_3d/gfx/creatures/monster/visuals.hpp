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

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/creatures/monster.hpp>
#include <zarn_3d/core/scene_random.hpp>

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

// The model calls of the special passes, over the model effects' pass:
// the real one forwards to Model, tests record what they were asked.
class MonsterModelPass : public model_effects::EffectModelPass {
 public:
  // Every mesh but the hidden one, in `colour`.
  virtual void draw_lit(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                        const model::ModelDraw& draw, const Vec3& colour) = 0;
  // One mesh in the draw's own light; its texture_mesh picks the shine.
  virtual void draw_mesh(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose, std::size_t mesh,
                         const model::ModelDraw& draw) = 0;
  // One mesh in `colour` and the draw's alpha.
  virtual void draw_mesh_tinted(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                                std::size_t mesh, const model::ModelDraw& draw, const Vec3& colour) = 0;
  // Skins the posed bones again, `size` times the instance's size.
  virtual void transform_sized(const model::Model& model, model::ModelPose& pose, float size, float scale,
                               const Vec3& position, bool lit) = 0;
};
class DirectMonsterPass final : public MonsterModelPass {
 public:
  void animate(const model::Model& model, model::ModelPose& pose, const model::ActionState& action,
               const model::BoneMatrix& root) override;
  void transform(const model::Model& model, model::ModelPose& pose, float scale, const Vec3& position,
                 bool lit) override;
  void draw(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
            const model::ModelDraw& draw) override;
  void draw_lit(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose, const model::ModelDraw& draw,
                const Vec3& colour) override;
  void draw_mesh(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose, std::size_t mesh,
                 const model::ModelDraw& draw) override;
  void draw_mesh_tinted(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose, std::size_t mesh,
                        const model::ModelDraw& draw, const Vec3& colour) override;
  void transform_sized(const model::Model& model, model::ModelPose& pose, float size, float scale,
                       const Vec3& position, bool lit) override;
};

// What Monster::draw hands the special passes: the model it posed and
// skinned, the draw it would have made, the scene's textures and chrome,
// and, in the world frame, the pools the break-apart, dissolve and burst
// feed.
struct SpecialDraw {
  const model::Model& model;
  const MonsterModelMap& models;  // the extra textures by path
  const PlayerModels& players;    // the four chrome textures
  model::ModelPose& pose;
  gfx::DrawList& list;
  const model::ModelDraw& base;
  MonsterModelPass& pass;
  float time = 0;  // ms
  std::int32_t ticks_this_frame = 0;
  float scale = 1;
  Vec3 position{};  // where the model was set down
  bool lit = false;
  const terrain::Terrain* terrain = nullptr;
  const MonsterFrameContext* frame = nullptr;  // none outside the world frame
};

// The posed model once, all meshes, with `draw` and `light`.
void draw_with(MonsterModelPass& pass, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
               const model::ModelDraw& draw, const Vec3& light);

// A hook's model without its pose: the type test and the loaded model.
const model::Model* hook_model(const Monster& m, std::uint16_t first, std::uint16_t count,
                               const MonsterModelMap& models);

// A hook's pose made when a bone point is first asked for, so a type or
// action that reads no bone costs no animation, and made only up to the
// bones asked for (at least `first_bones`, the most the hook's type
// reads; a higher bone poses again up to it). The points are those of
// hook_pose: a bone only reads the bones before it.
class LazyBonePose {
 public:
  LazyBonePose(const Monster& m, const model::Model& model, model::ModelPose& scratch, std::size_t first_bones = 0)
      : m_(m), model_(model), scratch_(scratch), first_bones_(first_bones) {}
  // Every bone.
  const BonePose& get() { return up_to(model_.bmd.bones.size()); }
  Vec3 point(std::size_t bone, const Vec3& local) { return pose_point(up_to(bone + 1), bone, local); }
  Vec3 origin(std::size_t bone) { return point(bone, {0, 0, 0}); }

 private:
  const BonePose& up_to(std::size_t bones);

  const Monster& m_;
  const model::Model& model_;
  model::ModelPose& scratch_;
  std::size_t first_bones_;
  std::size_t posed_ = 0;
  std::optional<BonePose> pose_;
};

// Whether a random draw lets an effect through: an odd value skips it.
inline bool random_bit(SceneRandom& random) { return (random.next() & 1) == 0; }

// Type 467's stages (visual_counter): armed, attack steps, death steps.
namespace stage {
inline constexpr std::int32_t armed = 100;
inline constexpr std::int32_t first_death = 90;
inline constexpr std::int32_t second_death = 10;
}  // namespace stage

}  // namespace zarn_3d::monster
