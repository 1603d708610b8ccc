#pragma once

// Turning an effect's (or a flyer's) angles toward a point, as trails,
// model effects and ravens steer.

#include <zarn_3d/gfx/effects.hpp>

namespace zarn_3d::effects {

// Turns angle z toward the heading from `from` to `to` and angle x toward
// the pitch, each by at most `step` degrees the shorter way; angle y is
// left alone. Gives the distance between the points.
float turn_toward(const Vec3& from, Vec3& angles, const Vec3& to, float step);

}  // namespace zarn_3d::effects
