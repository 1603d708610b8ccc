#pragma once

// The one way the terrain, water, path and minimap code turns a real number
// into an integer. A plain cast of a value outside the target's range, or of
// a NaN, is undefined; these clamp to the range's ends and give 0 for a NaN.

#include <cmath>
#include <cstdint>
#include <limits>

namespace zarn_3d::terrain {

// Toward zero, saturating at the ends of i32; NaN gives 0.
constexpr std::int32_t truncate_i32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace zarn_3d::terrain
