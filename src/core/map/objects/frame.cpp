/*
 * Advances and tests placed objects: animation keys, fading, view tests, bone points and falling
 * debris. The functions keep no state of their own and change only what they are given. Debris
 * draws from a shared SceneRandom and can disturb the ripple water, so the order in which stones
 * are stepped matters.
 */
#include <zarn_3d/core/map/objects.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/core/map/terrain/truncate.hpp>

namespace zarn_3d::objects {
namespace {

constexpr float fade_step = 0.05f;
constexpr float deg_to_rad = 0.0174533f;

// R = Rz(z)·Ry(y)·Rx(x) applied to v, angles in degrees.
Vec3 rotate(const Vec3& angles, const Vec3& v) {
  const float x = angles[0] * deg_to_rad, y = angles[1] * deg_to_rad, z = angles[2] * deg_to_rad;
  const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
              sz = std::sin(z);
  return {(cz * cy) * v[0] + (cz * sy * sx - sz * cx) * v[1] + (cz * sy * cx + sz * sx) * v[2],
          (sz * cy) * v[0] + (sz * sy * sx + cz * cx) * v[1] + (sz * sy * cx - cz * sx) * v[2],
          -sy * v[0] + cy * sx * v[1] + cy * cx * v[2]};
}

// The ripple cell under a world coordinate: twice its tile, kept to i32.
std::int32_t water_cell(float v) {
  // Doubling in 64 bits avoids overflow before the clamp. A coordinate of 1250 lies in tile 12 and
  // gives cell 24.
  const std::int64_t cell = std::int64_t{terrain::truncate_i32(v * 0.01f)} * 2;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(cell, INT32_MIN, INT32_MAX));
}

}  // namespace

// An action outside the list, or one with fewer than two keys, leaves the state as it is. This
// also keeps loop at 1 or more for the fmod below.
void animation_step(ActionState& state, std::span<const bmd::BmdAction> actions, float speed) {
  if (state.action >= actions.size()) return;
  const bmd::BmdAction& action = actions[static_cast<std::size_t>(state.action)];
  if (action.key_count <= 1) return;
  const auto keys = static_cast<float>(action.key_count);
  const float old = state.frame;
  float next = old + speed;
  // The key being left is recorded only when the whole part changes, so steps within one key keep
  // the older record.
  if (std::trunc(next) != std::trunc(old)) {
    state.previous_action = state.action;
    state.previous_frame = std::trunc(old);
  }
  // With 10 keys, frame 0.2 at speed -0.5 gives -0.3 and wraps to 8.7. A result of exactly 0 moves
  // to 9 as well.
  if (next <= 0) next += keys - 1;
  if (action.play_once) {
    // Holds the action inside its last key: 10 keys stop at 9.99.
    if (next >= keys) next = keys - 0.01f;
  } else {
    // lock_position shortens the loop by one key. With 10 keys, 10.25 wraps to 0.25 without it,
    // and 9.25 does so with it.
    const float loop = action.lock_position ? keys - 1 : keys;
    if (next >= loop) {
      const float whole = std::trunc(next);
      next = std::fmod(whole, loop) + (next - whole);
    }
  }
  state.frame = next;
}

void fade(MapObject& o) {
  if (o.alpha < o.target_alpha) {
    o.alpha = std::min(o.alpha + fade_step, 1.0f);
  } else if (o.alpha > o.target_alpha) {
    o.alpha = std::max(o.alpha - fade_step, 0.0f);
  }
}

// Tests the centre of the 16 by 16 tile block that holds the position, so objects in one block
// share the answer. An x of 2000 falls in block 1, whose centre is tile 24.
bool block_in_view(const camera::ViewVolume& view, const Vec3& position) {
  const float bx = std::floor(position[0] / 1600) * 16 + 8;
  const float by = std::floor(position[1] / 1600) * 16 + 8;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!(terrain::edge_value(view, i, bx, by) > -180)) return false;
  }
  return true;
}

// The position is turned into tile units first, so margin is compared on that scale; a lower
// margin accepts more points.
bool point_in_view(const camera::ViewVolume& view, const Vec3& position, float margin) {
  const float qx = position[0] * 0.01f, qy = position[1] * 0.01f;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!(terrain::edge_value(view, i, qx, qy) > margin)) return false;
  }
  return true;
}

Vec3 transform_point(const BoneFrame& frame, const Vec3& v) {
  const auto& m = frame.bone.m;
  Vec3 out;
  for (std::size_t r = 0; r < 3; ++r) {
    // The scale also stretches the offset in the bone's fourth column, while the frame position is
    // added unscaled.
    out[r] = (m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3]) * frame.scale + frame.position[r];
  }
  return out;
}

std::optional<Vec3> bone_point(std::span<const BoneMatrix> bones, float scale, const Vec3& position,
                               std::size_t bone, const Vec3& local) {
  if (bone >= bones.size()) return std::nullopt;
  return transform_point({bones[bone], scale, position}, local);
}

std::int32_t whole_time(float time) { return terrain::truncate_i32(time); }

void abyss_effect_off(MapObject& o) {
  if (o.type >= 37 && o.type <= 40) o.effect_state = -2;
}

void spawn_debris(std::vector<Debris>& debris, const Vec3& point, SceneRandom& random) {
  // A full list returns before the draw, so the generator does not advance.
  if (debris.size() >= max_debris) return;
  const std::int32_t r = random.next();
  Debris d;
  d.object.type = 9;
  d.object.position = point;
  d.object.scale = 0.6f + static_cast<float>(r % 3) * 0.1f;
  d.object.light = {0.3f, 0.8f, 1.0f};
  d.speed = 10;
  d.direction = {-0.1f, -0.1f, -0.5f};
  d.life = 30;
  debris.push_back(d);
}

bool step_debris(Debris& stone, SceneRandom& random, water::RippleWater* water) {
  // The value is unused, but the draw moves the shared generator on; removing it would shift the
  // draws that follow.
  random.next();
  MapObject& o = stone.object;
  const float s = stone.speed;
  for (std::size_t c = 0; c < 3; ++c) o.position[c] += s * stone.direction[c];
  // The move above used the old speed, the spin below uses the new one. A first step at speed 10
  // moves by (-1, -1, -5), raises the speed to 13 and adds 65 degrees.
  stone.speed = s + 3;
  o.angles[0] += 5 * stone.speed;
  if (o.position[2] < 350 && !stone.splashed) {
    // Set even without water, so a stone splashes at most once.
    stone.splashed = true;
    if (water) {
      water->add_drop(random, water_cell(o.position[0]), water_cell(o.position[1]), 2, 2, -1000);
    }
  }
  const Vec3 turned = rotate(o.angles, stone.direction);
  for (std::size_t c = 0; c < 3; ++c) o.position[c] += turned[c];
  stone.life -= 1;
  return stone.life > 0;
}

void step_all_debris(std::vector<Debris>& debris, SceneRandom& random, water::RippleWater* water) {
  // In list order: each step draws from the scene's generator.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < debris.size(); ++i) {
    if (!step_debris(debris[i], random, water)) continue;
    // Survivors slide forward over removed stones and keep their order.
    if (kept != i) debris[kept] = debris[i];
    ++kept;
  }
  debris.resize(kept);
}

}  // namespace zarn_3d::objects
