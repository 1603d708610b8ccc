#pragma once

// What the effect sources share: whole-number conversions that never
// overflow, and the small vector steps.

#include <cmath>
#include <cstdint>
#include <limits>

#include <zarn_3d/gfx/effects.hpp>

namespace zarn_3d::effects::detail {

constexpr float deg_to_rad = 0.0174533f;

inline float f(std::int32_t v) { return static_cast<float>(v); }

// A float to i32 the way the clock and sizes are taken whole: truncated,
// saturating at the ends, NaN as 0.
inline std::int32_t whole(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

inline void set_light(Vec3& light, float k) { light = {k, k, k}; }
inline void scale_light(Vec3& light, float k) {
  for (float& c : light) c *= k;
}
inline void divide_light(Vec3& light, float k) {
  for (float& c : light) c /= k;
}

}  // namespace zarn_3d::effects::detail
