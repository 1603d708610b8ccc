// Where a monster's bones stand in the world, and the smoke of a hit
// type 464: the parts of the monster that pose its model or start effects.

#include <zarn_3d/core/creatures/monster.hpp>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/map/objects.hpp>

namespace zarn_3d::monster {
namespace {

// The model posed for the monster; none without it or its action (a pose
// left from another model would answer for the wrong figure).
const model::Model* posed(const Monster& m, const MonsterModelMap& models, const PlayerModels& players,
                          model::ModelPose& pose) {
  const model::Model* model = animating_model(m.class_row, models, players);
  if (!model || m.action.action >= model->bmd.actions.size()) return nullptr;
  model->animate(pose, m.action, character::heading_root(m.heading));
  return model;
}

}  // namespace

std::optional<Vec3> posed_bone_point(std::span<const BoneMatrix> bones, std::size_t bone, const Vec3& local,
                                     float scale, const Vec3& position) {
  return objects::bone_point(bones, scale, position, bone, local);
}

std::optional<Vec3> Monster::bone_point(const MonsterModelMap& models, const PlayerModels& players,
                                        model::ModelPose& pose, std::size_t bone, const Vec3& local) const {
  if (!posed(*this, models, players, pose)) return std::nullopt;
  return posed_bone_point(pose.bones, bone, local, scale, {x, y, z});
}

std::optional<Monster::BoneFrame> Monster::bone_matrix(const MonsterModelMap& models, const PlayerModels& players,
                                                       model::ModelPose& pose) const {
  if (!posed(*this, models, players, pose)) return std::nullopt;
  const std::int32_t reference = kind() == 0 ? 0 : players.attach_bone;
  if (reference < 0 || static_cast<std::size_t>(reference) >= pose.bones.size()) return std::nullopt;
  return BoneFrame{pose.bones[static_cast<std::size_t>(reference)], scale, {x, y, z}};
}

void Monster::emit_smoke(SceneRandom& random, effects::Effects& effects, float time) {
  if (kind() != 0 || model_type() != 464) return;
  for (int round = 0; round < 5; ++round) {
    random.next();
    if ((random.state & 0x10000) != 0) continue;
    const float dx = static_cast<float>(random.next() % 128 - 64);
    const float dz = static_cast<float>(200 + random.next() % 50);
    effects.create(random, time, 2028, {x + dx, y, z + dz}, {0, 0, heading}, light, 0, 1.0f);
  }
  sounds.push_back(134);
}

}  // namespace zarn_3d::monster
