#pragma once

// Small maps from effect and model points to vertices in the world. Each takes
// one record; drawing code maps whole lists with them.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include <zarn_3d/gfx/render/draw_list.hpp>

namespace zarn_3d::gfx {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
// Three rows of four: a rotation in the first three columns, a translation in
// the fourth (a posed bone's matrix has this shape).
using Mat3x4 = std::array<std::array<float, 4>, 3>;
// Two rows (a, b, c) and (d, e, f) of a 2D transform.
using Mat2x3 = std::array<std::array<float, 3>, 2>;
using Mat2 = std::array<std::array<float, 2>, 2>;

struct PlanePoint {
  Vec2 xy{};
  Vec2 uv{};
};

// Where a flat effect's points lie: origin O, axes U and V, one colour.
struct Plane {
  std::optional<Mat2x3> transform;  // applied to (x, y) first; its third column is unused
  Vec3 origin{};
  Vec3 u_axis{};
  Vec3 v_axis{};
  std::array<float, 4> color{1, 1, 1, 1};
};

// O + x U + y V with the point's texture coordinate and the plane's colour.
Vertex plane_point_vertex(const PlanePoint& point, const Plane& plane);

// A point of a monster's visuals that follows its model.
struct AttachPoint {
  Vec3 pos{};
  std::uint32_t value = 0;
  float amount = 0;
  std::uint8_t flag = 0;
  friend bool operator==(const AttachPoint&, const AttachPoint&) = default;
};

// Moves the point by bone 4 of the pose, scales it and adds the model's
// position; a pose of fewer than five bones puts it at the model's position.
// The other fields are carried over.
AttachPoint attach_point_world(const AttachPoint& point, std::span<const Mat3x4> bones, float scale,
                               const Vec3& model_pos);

struct QuadCorner {
  Vec3 pos{};
  Vec2 uv{};
};

// Rotation rows of m times p plus t, white.
Vertex vertex_to_world(const QuadCorner& corner, const Mat3x4& m, const Vec3& t);
// The same with m's own fourth column plus offset as translation.
Vertex vertex_to_world_offset(const QuadCorner& corner, const Mat3x4& m, const Vec3& offset);
std::array<Vertex, 4> quad_to_world(const std::array<QuadCorner, 4>& quad, const Mat3x4& m, const Vec3& t);
std::array<Vertex, 4> quad_to_world_offset(const std::array<QuadCorner, 4>& quad, const Mat3x4& m,
                                           const Vec3& offset);

// (row0 . p, row1 . p, row2 . p) + offset, the fourth column unused.
Vec3 point_to_world(const Vec3& p, const Mat3x4& rows, const Vec3& offset);

// Turns a texture coordinate about the texture centre:
// a = (ou1 + ou2 + u) k - 0.5, b = (ov1 + ov2 + v) k - 0.5, then
// (f (m00 a + m01 b) + 0.5, m10 a + m11 b + 0.5).
struct UvRotation {
  float ou1 = 0, ou2 = 0, ov1 = 0, ov2 = 0;
  float scale = 1;
  Mat2 m{{{1, 0}, {0, 1}}};
  float factor = 1;
};
Vec2 uv_rotate(const Vec2& uv, const UvRotation& r);

}  // namespace zarn_3d::gfx
