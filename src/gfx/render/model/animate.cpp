/*
 * Poses a skeleton and skins the model's meshes with it. The animate calls end in animate_impl,
 * which picks one key each from the previous and the current action, blends them per bone and
 * chains the result onto the parent, filling pose.bones. transform then takes bone matrices and
 * writes vertices, normals and light values into the pose, and mesh_triangles pairs those vertices
 * with a mesh's triangles. The pose carries the state between these steps, so they run in that
 * order.
 */
#include <zarn_3d/gfx/render/model.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zarn_3d::model {
namespace {

constexpr float deg_to_rad = 0.0174533f;

// Truncation toward zero, saturating at the ends of i64, NaN giving 0.
std::int64_t truncate_saturating(float v) {
  // Casting NaN or a float outside the range of int64 is undefined in C++, so those cases are
  // answered before the cast.
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Frames out of range fall back to key 0 rather than to the last key: with 8 keys, 7.9 gives 7,
// while 8.0 and -1 both give 0.
std::size_t key_index(float frame, std::uint32_t key_count) {
  const std::int64_t t = truncate_saturating(frame);
  if (t < 0 || static_cast<std::uint64_t>(t) >= key_count) return 0;
  return static_cast<std::size_t>(t);
}

float dot(const Quat& a, const Quat& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

constexpr Quat identity_quat{0, 0, 0, 1};

}  // namespace

// Turns about x first, then y, then z, with no translation. Angles {0, 0, 90} send the x axis to
// the y axis.
BoneMatrix rotation_from_angles(const Vec3& degrees) {
  const float x = degrees[0] * deg_to_rad, y = degrees[1] * deg_to_rad, z = degrees[2] * deg_to_rad;
  const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
              sz = std::sin(z);
  BoneMatrix b;
  b.m[0] = {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx, 0};
  b.m[1] = {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx, 0};
  b.m[2] = {-sy, cy * sx, cy * cx, 0};
  return b;
}

BoneMatrix matrix_from_quaternion(const Quat& q, const Vec3& t) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  BoneMatrix b;
  b.m[0] = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), t[0]};
  b.m[1] = {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), t[1]};
  b.m[2] = {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), t[2]};
  return b;
}

Vec3 transform_by_bone(const Vec3& p, const BoneMatrix& b) {
  Vec3 out;
  for (std::size_t r = 0; r < 3; ++r) out[r] = b.m[r][0] * p[0] + b.m[r][1] * p[1] + b.m[r][2] * p[2] + b.m[r][3];
  return out;
}

Vec3 rotate_by_bone(const Vec3& v, const BoneMatrix& b) {
  Vec3 out;
  for (std::size_t r = 0; r < 3; ++r) out[r] = b.m[r][0] * v[0] + b.m[r][1] * v[1] + b.m[r][2] * v[2];
  return out;
}

// Multiplies by the transpose, which undoes rotate_by_bone only while the matrix is a pure
// rotation.
Vec3 unrotate_by_bone(const Vec3& v, const BoneMatrix& b) {
  Vec3 out;
  for (std::size_t c = 0; c < 3; ++c) out[c] = b.m[0][c] * v[0] + b.m[1][c] * v[1] + b.m[2][c] * v[2];
  return out;
}

// The result applies b first and then a, so a parent goes on the left. Only the last column takes
// a's translation.
BoneMatrix compose_bones(const BoneMatrix& a, const BoneMatrix& b) {
  BoneMatrix out;
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 4; ++c) {
      float v = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
      if (c == 3) v += a.m[r][3];
      out.m[r][c] = v;
    }
  }
  return out;
}

// An index past the bones leaves that point at position itself. Otherwise a bone translation of 10
// with scale 2 and position 100 gives 120.
std::array<Vec3, 2> bone_points(std::array<std::size_t, 2> indices, std::span<const BoneMatrix> bones, float scale,
                                const Vec3& position) {
  std::array<Vec3, 2> out{position, position};
  for (std::size_t k = 0; k < 2; ++k) {
    if (indices[k] >= bones.size()) continue;
    const Vec3 t = bones[indices[k]].translation();
    for (std::size_t c = 0; c < 3; ++c) out[k][c] = t[c] * scale + position[c];
  }
  return out;
}

std::array<Vec3, 2> bone_points_offset(std::array<std::size_t, 2> indices, std::span<const BoneMatrix> bones,
                                       float scale, const Vec3& position) {
  std::array<Vec3, 2> out{position, position};
  for (std::size_t k = 0; k < 2; ++k) {
    if (indices[k] >= bones.size()) continue;
    // This is the point 5 units along the bone's own x axis, so it turns with the bone.
    const Vec3 p = transform_by_bone({5, 0, 0}, bones[indices[k]]);
    for (std::size_t c = 0; c < 3; ++c) out[k][c] = p[c] * scale + position[c];
  }
  return out;
}

Quat slerp(const Quat& a, const Quat& b_in, float f) {
  if (a == b_in) return a;
  Quat b = b_in;
  float diff = 0, sum = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    diff += (a[i] - b[i]) * (a[i] - b[i]);
    sum += (a[i] + b[i]) * (a[i] + b[i]);
  }
  // A quaternion and its negative are the same rotation. diff exceeds sum exactly when the dot
  // product is negative, and flipping b then makes the blend take the shorter way round.
  if (diff > sum) {
    for (float& v : b) v = -v;
  }
  const float d = dot(a, b);
  float wa = 1 - f, wb = f;
  if (1 - d > 1e-8f) {
    const float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
    const float s = std::sin(theta);
    if (s != 0) {
      wa = std::sin((1 - f) * theta) / s;
      wb = std::sin(f * theta) / s;
    }
  }
  return {wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2], wa * a[3] + wb * b[3]};
}

void Model::animate(ModelPose& pose, const ActionState& state, const BoneMatrix& root,
                    std::array<float, 2> head_angles, float z_offset) const {
  animate_impl(pose, state, root, head_angles, z_offset, bmd.bones.size());
}

void Model::animate_first_bones(ModelPose& pose, const ActionState& state, const BoneMatrix& root,
                                std::size_t count) const {
  animate_impl(pose, state, root, {0, 0}, 0, std::min(count, bmd.bones.size()));
}

void Model::animate_impl(ModelPose& pose, const ActionState& state, const BoneMatrix& root,
                         std::array<float, 2> head_angles, float z_offset, std::size_t limit) const {
  const std::size_t bone_count = bmd.bones.size();
  // Bones skipped below keep this identity, and their children still compose with it.
  pose.bones.assign(limit, BoneMatrix::identity());
  const std::size_t actions = bmd.actions.size();
  if (actions == 0) return;

  const std::size_t cur = state.action < actions ? static_cast<std::size_t>(state.action) : 0;
  const std::size_t prev = state.previous_action < actions ? static_cast<std::size_t>(state.previous_action) : 0;
  const bmd::BmdAction& cur_action = bmd.actions[cur];
  const bmd::BmdAction& prev_action = bmd.actions[prev];
  const std::size_t cur_key = key_index(state.frame, cur_action.key_count);
  const std::size_t prev_key = key_index(state.previous_frame, prev_action.key_count);
  // The current frame alone sets the blend: frame 4.25 with previous_frame 3 gives key 3 a share
  // of 0.75 and key 4 a share of 0.25. An infinite or NaN frame gives 0, which shows the previous
  // key.
  float f = state.frame - static_cast<float>(truncate_saturating(state.frame));
  if (!std::isfinite(f)) f = 0;
  const bool locked = cur_action.lock_position || prev_action.lock_position;
  const float hx = head_angles[0] * deg_to_rad, hz = head_angles[1] * deg_to_rad;

  for (std::size_t i = 0; i < limit; ++i) {
    const bmd::BmdBone& bone = bmd.bones[i];
    if (bone.dummy || bone.keys.size() <= std::max(cur, prev)) continue;
    const bmd::BoneActionKeys& pk = bone.keys[prev];
    const bmd::BoneActionKeys& ck = bone.keys[cur];

    Quat qa, qb;
    if (static_cast<std::int64_t>(i) == head_bone) {
      // The stored quaternions have no head turn in them, so the head bone's are rebuilt from its
      // rotation angles with the turn subtracted.
      auto head = [&](const bmd::BoneActionKeys& k, std::size_t key) {
        Vec3 r = key < k.rotations.size() ? k.rotations[key] : Vec3{};
        r[0] -= hx;
        r[2] -= hz;
        return bmd::bone_rotation_to_quaternion(r);
      };
      qa = head(pk, prev_key);
      qb = head(ck, cur_key);
    } else {
      qa = prev_key < pk.quaternions.size() ? pk.quaternions[prev_key] : identity_quat;
      qb = cur_key < ck.quaternions.size() ? ck.quaternions[cur_key] : identity_quat;
    }
    const Quat q = slerp(qa, qb, f);

    const Vec3 pa = prev_key < pk.positions.size() ? pk.positions[prev_key] : Vec3{};
    const Vec3 pb = cur_key < ck.positions.size() ? ck.positions[cur_key] : Vec3{};
    Vec3 p;
    // Bone 0 stays at the current action's first x and y, so the motion does not carry the model
    // along, while its height still blends. z_offset is applied in this branch only.
    if (i == 0 && locked) {
      const Vec3 first = ck.positions.empty() ? Vec3{} : ck.positions[0];
      p = {first[0], first[1], pa[2] * (1 - f) + pb[2] * f + z_offset};
    } else {
      for (std::size_t c = 0; c < 3; ++c) p[c] = pa[c] * (1 - f) + pb[c] * f;
    }

    const BoneMatrix local = matrix_from_quaternion(q, p);
    // Parent -1 hangs the bone under root; any other index outside the model leaves local alone,
    // without root. A parent has to come before its children in the list for its finished matrix
    // to reach them.
    if (bone.parent == -1) {
      pose.bones[i] = compose_bones(root, local);
    } else if (bone.parent < 0 || static_cast<std::size_t>(bone.parent) >= bone_count) {
      pose.bones[i] = local;
    } else if (static_cast<std::size_t>(bone.parent) >= limit) {
      // A parent listed after its child is still the identity here, as in
      // the full pose.
      pose.bones[i] = compose_bones(BoneMatrix::identity(), local);
    } else {
      pose.bones[i] = compose_bones(pose.bones[static_cast<std::size_t>(bone.parent)], local);
    }
  }
}

void Model::animate_rotated(ModelPose& pose, const ActionState& state, const Vec3& angles,
                            std::array<float, 2> head_angles, float z_offset) const {
  animate(pose, state, rotation_from_angles(angles), head_angles, z_offset);
}

void Model::transform(std::span<const BoneMatrix> bones, float bone_scale, float scale, const Vec3& position,
                      bool lit, ModelPose& pose) const {
  const std::size_t meshes = bmd.meshes.size();
  // Grown, never shrunk: a shorter list would free the inner lists another
  // model drawn through the same pose needs again next frame.
  if (pose.vertices.size() < meshes) pose.vertices.resize(meshes);
  if (pose.lights.size() < meshes) pose.lights.resize(meshes);
  if (pose.normals.size() < meshes) pose.normals.resize(meshes);

  Vec3 light_dir{};
  if (lit) light_dir = unrotate_by_bone({0, -1.5f, 0}, rotation_from_angles(base_angles));
  // A null result leaves the vertex or normal unrotated, which also happens for bones beyond a
  // pose cut short by animate_first_bones.
  auto bone_at = [&](std::int16_t index) -> const BoneMatrix* {
    return index >= 0 && static_cast<std::size_t>(index) < bones.size() ? &bones[static_cast<std::size_t>(index)]
                                                                         : nullptr;
  };

  for (std::size_t m = 0; m < meshes; ++m) {
    const bmd::BmdMesh& mesh = bmd.meshes[m];
    auto& verts = pose.vertices[m];
    verts.clear();
    for (const bmd::BmdVertex& v : mesh.vertices) {
      const BoneMatrix* b = bone_at(v.bone);
      Vec3 p = b ? rotate_by_bone(v.position, *b) : v.position;
      const Vec3 t = b ? b->translation() : Vec3{};
      // bone_scale sizes the mesh around each bone, scale the whole model. A rotated coordinate of
      // 2 with bone_scale 1.5, translation 10, scale 2 and position 100 gives (3 + 10) * 2 + 100 =
      // 126.
      for (std::size_t c = 0; c < 3; ++c) p[c] = (p[c] * bone_scale + t[c]) * scale + position[c];
      verts.push_back(p);
    }
    auto& norms = pose.normals[m];
    auto& lights = pose.lights[m];
    norms.clear();
    lights.clear();
    for (const bmd::BmdNormal& n : mesh.normals) {
      const BoneMatrix* b = bone_at(n.bone);
      const Vec3 r = b ? rotate_by_bone(n.normal, *b) : n.normal;
      norms.push_back(r);
      if (lit) {
        const float d = r[0] * light_dir[0] + r[1] * light_dir[1] + r[2] * light_dir[2];
        // light_dir has length 1.5, so for unit normals d runs from -1.5 to 1.5 and the light from
        // the floor of 0.2, reached at d = -0.25, up to 1.6.
        lights.push_back(std::max(0.8f * d + 0.4f, 0.2f));
      } else {
        lights.push_back(1.0f);
      }
    }
  }
}

MeshTriangles Model::mesh_triangles(const ModelPose& pose, std::size_t mesh) const {
  if (mesh >= bmd.meshes.size()) return {};
  MeshTriangles out{bmd.meshes[mesh].triangles, {}};
  // The vertices are those of the last transform on this pose, so it must have been this model's;
  // a pose never transformed gives triangles without vertices.
  if (mesh < pose.vertices.size()) out.vertices = pose.vertices[mesh];
  return out;
}

}  // namespace zarn_3d::model
