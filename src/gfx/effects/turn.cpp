/*
 * Turns the yaw in angles[2] and then the pitch in angles[0] toward the target with the same step,
 * edits both in place and returns the straight-line distance between the two points.
 */
#include <zarn_3d/gfx/effects/turn.hpp>

#include <cmath>

#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/core/creatures/raven.hpp>

namespace zarn_3d::effects {

float turn_toward(const Vec3& from, Vec3& angles, const Vec3& to, float step) {
  const float dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
  angles[2] = raven::turn_toward(angles[2], character::heading_to(dx, dy), step);
  const float ground = std::sqrt(dx * dx + dy * dy);
  float pitch = 360 - character::heading_to(dz, -ground);
  if (pitch < 0) pitch += 360;
  angles[0] = raven::turn_toward(angles[0], pitch, step);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace zarn_3d::effects
