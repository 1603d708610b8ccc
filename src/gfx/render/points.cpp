/*
 * Turns points and quad corners given in model or plane coordinates into world positions and
 * finished vertices. A matrix is three rows of four floats: the left 3x3 part rotates and the
 * fourth column is a translation. rotate reads only the 3x3 part, so the functions built on it
 * decide whether the fourth column is added, replaced or joined with an offset. Nothing is kept
 * between calls.
 */
#include <zarn_3d/gfx/render/points.hpp>

namespace zarn_3d::gfx {

namespace {

float dot3(const std::array<float, 4>& row, const Vec3& p) { return row[0] * p[0] + row[1] * p[1] + row[2] * p[2]; }

Vec3 rotate(const Mat3x4& m, const Vec3& p) { return {dot3(m[0], p), dot3(m[1], p), dot3(m[2], p)}; }

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

Vertex white(const Vec3& pos, const Vec2& uv) { return Vertex{pos, uv, {1, 1, 1, 1}}; }

}  // namespace

// The optional 2x2 transform acts inside the plane, before the axes carry the point into space.
Vertex plane_point_vertex(const PlanePoint& point, const Plane& plane) {
  float x = point.xy[0];
  float y = point.xy[1];
  if (plane.transform) {
    const auto& t = *plane.transform;
    // Both products are taken before x is overwritten, since ty still needs the old x.
    float tx = t[0][0] * x + t[0][1] * y;
    float ty = t[1][0] * x + t[1][1] * y;
    x = tx;
    y = ty;
  }
  Vec3 pos;
  for (int i = 0; i < 3; ++i) pos[i] = plane.origin[i] + x * plane.u_axis[i] + y * plane.v_axis[i];
  return Vertex{pos, point.uv, plane.color};
}

AttachPoint attach_point_world(const AttachPoint& point, std::span<const Mat3x4> bones, float scale,
                               const Vec3& model_pos) {
  AttachPoint out = point;
  // Without bone 4 the point falls back to the model's position; its other fields stay as copied.
  if (bones.size() < 5) {
    out.pos = model_pos;
    return out;
  }
  const Mat3x4& m = bones[4];
  Vec3 local = rotate(m, point.pos);
  // The bone's translation is scaled along with the rotated point: 1 rotated, 2 translation, scale
  // 0.5 and model 10 give 11.5.
  for (int i = 0; i < 3; ++i) out.pos[i] = (local[i] + m[i][3]) * scale + model_pos[i];
  return out;
}

Vertex vertex_to_world(const QuadCorner& corner, const Mat3x4& m, const Vec3& t) {
  return white(add(rotate(m, corner.pos), t), corner.uv);
}

Vertex vertex_to_world_offset(const QuadCorner& corner, const Mat3x4& m, const Vec3& offset) {
  // vertex_to_world ignores the matrix's fourth column, so it is added here, exactly once.
  Vec3 t{m[0][3] + offset[0], m[1][3] + offset[1], m[2][3] + offset[2]};
  return vertex_to_world(corner, m, t);
}

std::array<Vertex, 4> quad_to_world(const std::array<QuadCorner, 4>& quad, const Mat3x4& m, const Vec3& t) {
  std::array<Vertex, 4> out;
  for (std::size_t i = 0; i < 4; ++i) out[i] = vertex_to_world(quad[i], m, t);
  return out;
}

std::array<Vertex, 4> quad_to_world_offset(const std::array<QuadCorner, 4>& quad, const Mat3x4& m,
                                           const Vec3& offset) {
  std::array<Vertex, 4> out;
  for (std::size_t i = 0; i < 4; ++i) out[i] = vertex_to_world_offset(quad[i], m, offset);
  return out;
}

Vec3 point_to_world(const Vec3& p, const Mat3x4& rows, const Vec3& offset) { return add(rotate(rows, p), offset); }

// Shifts and scales first, then turns about the centre 0.5; factor stretches u alone. With no
// shift, scale and factor 1 and rows (0, -1), (1, 0), uv (1, 0.5) gives a = 0.5, b = 0 and the
// result (0.5, 1).
Vec2 uv_rotate(const Vec2& uv, const UvRotation& r) {
  float a = (r.ou1 + r.ou2 + uv[0]) * r.scale - 0.5f;
  float b = (r.ov1 + r.ov2 + uv[1]) * r.scale - 0.5f;
  return {r.factor * (r.m[0][0] * a + r.m[0][1] * b) + 0.5f, r.m[1][0] * a + r.m[1][1] * b + 0.5f};
}

}  // namespace zarn_3d::gfx
