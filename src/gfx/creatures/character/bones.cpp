// Where a character's bones stand in the world, for effects that start at a
// hand, the body or the attachment bone.

#include <zarn_3d/gfx/creatures/character.hpp>

#include <cmath>

namespace zarn_3d::character {
namespace {

// An index into the posed bones, so it needs a size test before use: hand_matrix makes its own,
// while hand_point and hand_origin leave it to bone_point.
constexpr std::size_t hand_bone = 33;

// The pose is built around the figure's own origin, so a point is scaled first and moved second:
// with scale 2, x = 5 at 100 gives 110.
Vec3 world(const Vec3& p, float scale, const Vec3& at) {
  return {p[0] * scale + at[0], p[1] * scale + at[1], p[2] * scale + at[2]};
}

}  // namespace

// Turns about z without any translation, which leaves placing the figure in the world to the
// callers. At 90 degrees c is about 0 and s about 1, so the x axis lands on the y axis.
BoneMatrix heading_root(float heading) {
  const float h = heading * 0.0174533f;
  const float c = std::cos(h), s = std::sin(h);
  BoneMatrix m;
  m.m[0] = {c, -s, 0, 0};
  m.m[1] = {s, c, 0, 0};
  m.m[2] = {0, 0, 1, 0};
  return m;
}

// Overwrites buffer with the pose of the current action. On false nothing was written, so buffer
// may still hold the bones of another figure and must not be read.
bool Character::animate_skeleton(const PlayerModels& models, model::ModelPose& buffer) const {
  if (!models.player) return false;
  // The head bone turns about x by the pitch and about z by the yaw.
  models.player->animate(buffer, action, heading_root(heading), {head_pitch, head_yaw});
  return true;
}

std::optional<Vec3> Character::bone_point(const PlayerModels& models, model::ModelPose& buffer, std::size_t bone,
                                          const Vec3& local) const {
  // The pose comes before the size test because buffer.bones describes this figure only after
  // animate_skeleton has run.
  if (!animate_skeleton(models, buffer) || bone >= buffer.bones.size()) return std::nullopt;
  return world(model::transform_by_bone(local, buffer.bones[bone]), scale, {x, y, z});
}

std::optional<Vec3> Character::hand_point(const PlayerModels& models, model::ModelPose& buffer,
                                          const Vec3& local) const {
  return bone_point(models, buffer, hand_bone, local);
}

std::optional<Vec3> Character::hand_origin(const PlayerModels& models, model::ModelPose& buffer) const {
  return bone_point(models, buffer, hand_bone, {0, 0, 0});
}

// Hands out the bone as posed, with neither the character's scale nor its position in it, unlike
// attach_frame.
std::optional<BoneMatrix> Character::hand_matrix(const PlayerModels& models, model::ModelPose& buffer) const {
  if (!animate_skeleton(models, buffer) || hand_bone >= buffer.bones.size()) return std::nullopt;
  return buffer.bones[hand_bone];
}

std::optional<BoneMatrix> Character::attach_frame(const PlayerModels& models, model::ModelPose& buffer) const {
  // A negative attach_bone has to be turned away before the cast below, which would make it a huge
  // index.
  if (models.attach_bone < 0 || !animate_skeleton(models, buffer)) return std::nullopt;
  const auto bone = static_cast<std::size_t>(models.attach_bone);
  if (bone >= buffer.bones.size()) return std::nullopt;
  BoneMatrix m = buffer.bones[bone];
  const Vec3 at{x, y, z};
  for (std::size_t r = 0; r < 3; ++r) {
    // The turning part is scaled along with the translation, so the frame carries scale and
    // position itself and the caller adds neither again.
    for (std::size_t c = 0; c < 3; ++c) m.m[r][c] *= scale;
    m.m[r][3] = m.m[r][3] * scale + at[r];
  }
  return m;
}

std::vector<Vec3> Character::bone_points(const Vec3& local, std::span<const BoneMatrix> buffer,
                                         std::span<const bmd::BmdBone> bones, std::size_t first, std::size_t step,
                                         std::size_t count) const {
  std::vector<Vec3> out;
  // step is the number of bones passed over between two samples: first 0 with step 1 visits 0, 2,
  // 4 and so on. A dummy bone adds no point and does not use up count, so positions in the result
  // do not map back to bone numbers.
  for (std::size_t k = first; out.size() < count && k < buffer.size() && k < bones.size(); k += step + 1) {
    if (bones[k].dummy) continue;
    out.push_back(world(model::transform_by_bone(local, buffer[k]), scale, {x, y, z}));
  }
  return out;
}

std::vector<Vec3> Character::body_points(const PlayerModels& models, model::ModelPose& buffer,
                                         const Vec3& local) const {
  if (!animate_skeleton(models, buffer)) return {};
  // Samples every second bone from 0 and stops at 20 points or at the end of the shorter bone
  // list.
  return bone_points(local, buffer.bones, models.player->bmd.bones, 0, 1, 20);
}

}  // namespace zarn_3d::character
