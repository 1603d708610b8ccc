#pragma once

// Angle arithmetic of walking and looking, in degrees.

#include <cmath>

namespace zarn_3d::character::angles {

// Into 0..360.
inline float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360 : a;
}

// The shorter signed turn from a to b.
inline float short_difference(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace zarn_3d::character::angles
