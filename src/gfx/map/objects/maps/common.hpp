#pragma once

// Small pieces the map routines of this folder share.

#include <cmath>
#include <optional>

#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects::maps {

inline constexpr Vec3 white{1, 1, 1};
inline constexpr Vec3 origin{0, 0, 0};

// The world point of a local point on a bone of the posed model; none
// without a pose or past its bones.
inline std::optional<Vec3> on_bone(const PosedModel* posed, std::size_t bone, const Vec3& local = origin) {
  if (!posed) return std::nullopt;
  return bone_point(posed->bones, posed->scale, posed->position, bone, local);
}

inline std::size_t bone_count(const PosedModel* posed) { return posed ? posed->bones.size() : 0; }

// The distance in x and y.
inline float ground_distance(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

inline Vec3 plus(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

inline float f(std::int32_t v) { return static_cast<float>(v); }

// The turning angle of the glows that spin both ways: a tenth of the game
// time in whole degrees.
inline float spin_angle(float time) { return f(whole_time(time * 0.1f) % 360); }

}  // namespace zarn_3d::objects::maps
