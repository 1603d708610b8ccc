/*
 * Does the camera's mathematics with column-major 4 by 4 matrices and z as the height: projection,
 * view, and the four-cornered ground areas around what is seen. ground_polygon derives such an
 * area from the view itself, while ground_preset and the presets built on it lay a fixed shape
 * around a point; both divide world units by 100. The Camera methods leave the camera as it is and
 * return new values, so a caller has to keep the result of set_elevation.
 */
#include <zarn_3d/core/camera.hpp>

#include <algorithm>
#include <cmath>

namespace zarn_3d::camera {
namespace {

constexpr float deg_to_rad = 0.017453292f;
constexpr float rad_to_deg = 57.29578f;

// Row 1, column 3 is element 13. The matrix literals in these functions therefore list one column
// after another, not rows.
float& at(Mat4& m, int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
float at(const Mat4& m, int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }

// A positive angle turns y toward z; rot_y turns z toward x, and rot_z turns x toward y.
Mat4 rot_x(float deg) {
  const float c = std::cos(deg * deg_to_rad), s = std::sin(deg * deg_to_rad);
  return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}
Mat4 rot_y(float deg) {
  const float c = std::cos(deg * deg_to_rad), s = std::sin(deg * deg_to_rad);
  return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}
Mat4 rot_z(float deg) {
  const float c = std::cos(deg * deg_to_rad), s = std::sin(deg * deg_to_rad);
  return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Takes a point from clip space back to the world, including the division by w. With the
// projection used here, z 0 is the near plane and z 1 the far one.
Vec3 project_point(const Mat4& inverse, float x, float y, float z) {
  const Vec4 p = mat4_apply(inverse, {x, y, z, 1});
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

ViewVolume quad(const std::array<std::array<float, 2>, 4>& corners) {
  ViewVolume v;
  for (std::size_t i = 0; i < 4; ++i) {
    v.quad_x[i] = corners[i][0];
    v.quad_y[i] = corners[i][1];
  }
  return v;
}

}  // namespace

Mat4 mat4_identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Applied to a vector, the product works from the right: b first, then a.
Mat4 mat4_mul(const Mat4& a, const Mat4& b) {
  Mat4 out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += at(a, r, k) * at(b, k, c);
      at(out, r, c) = v;
    }
  }
  return out;
}

Vec4 mat4_apply(const Mat4& m, const Vec4& v) {
  Vec4 out{};
  for (int r = 0; r < 4; ++r) {
    out[static_cast<std::size_t>(r)] =
        at(m, r, 0) * v[0] + at(m, r, 1) * v[1] + at(m, r, 2) * v[2] + at(m, r, 3) * v[3];
  }
  return out;
}

std::optional<Mat4> mat4_inverse(const Mat4& m) {
  // Gauss-Jordan elimination with partial pivoting, in double.
  double a[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = at(m, r, c);
      // The right half starts as the identity. Row steps cover all 8 columns, so while the left
      // half turns into the identity, the right half turns into the inverse.
      a[r][c + 4] = r == c ? 1 : 0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
    }
    // No usable pivot is left, so the matrix counts as singular.
    if (std::abs(a[pivot][col]) < 1e-12) return std::nullopt;
    if (pivot != col) {
      for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
    }
    // Taken before the loop, which overwrites the pivot itself; f below is saved for the same
    // reason.
    const double inv = 1 / a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const double f = a[r][col];
      if (f == 0) continue;
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  Mat4 out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) at(out, r, c) = static_cast<float>(a[r][c + 4]);
  }
  return out;
}

// Picks the first row whose key is not below the distance: with keys 1000 and 1100, 1050 takes the
// second. This relies on keys in rising order. Distances past the last key take the last row.
std::size_t camera_row_index(float distance) {
  for (std::size_t i = 0; i < camera_table.size(); ++i) {
    if (!(camera_table[i].key < distance)) return i;
  }
  return camera_table.size() - 1;
}

// The field of view is vertical and in degrees; 90 gives f = 1. The far plane lies past the view
// distance, 2800 for 2000, and depth runs from 0 at the near plane to 1 at the far one.
Mat4 Camera::projection(float aspect) const {
  const float half = fov * deg_to_rad / 2;
  const float f = std::cos(half) / std::sin(half);
  const float far = 1.4f * view_distance;
  const float n = near_plane;
  return {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, far / (n - far), -1, 0, 0, n * far / (n - far), 0};
}

Mat4 Camera::view_matrix() const {
  Mat4 r = mat4_mul(mat4_mul(rot_y(angles[1]), rot_x(angles[0])), rot_z(angles[2]));
  // The translation is the rotated position negated, which brings the camera to the origin. In the
  // rotation, z is applied first, then x, then y.
  const Vec4 t = mat4_apply(r, {position[0], position[1], position[2], 0});
  at(r, 0, 3) = -t[0];
  at(r, 1, 3) = -t[1];
  at(r, 2, 3) = -t[2];
  return r;
}

Mat4 Camera::view_projection(float aspect) const { return mat4_mul(projection(aspect), view_matrix()); }

// Rejects a box only if all eight corners lie beyond the same side or behind the camera. A box
// outside without meeting that test still counts as visible, so the answer errs toward drawing.
bool Camera::box_visible(const ViewVolume& volume, const Vec3& high, const Vec3& low) {
  if (!volume.box_test) return true;
  bool all_left = true, all_right = true, all_below = true, all_above = true, all_behind = true;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: 5 takes high x, low y and high z.
    const Vec4 c = mat4_apply(volume.view_projection,
                              {i & 1 ? high[0] : low[0], i & 2 ? high[1] : low[1], i & 4 ? high[2] : low[2], 1});
    all_left = all_left && c[0] < -c[3];
    all_right = all_right && c[0] > c[3];
    all_below = all_below && c[1] < -c[3];
    all_above = all_above && c[1] > c[3];
    all_behind = all_behind && c[3] < 0;
  }
  return !(all_left || all_right || all_below || all_above || all_behind);
}

// Cuts the four edges of the view, from the eye to the far corners, with the layer between low and
// high. It then puts a rectangle along the horizontal view direction around the cuts and the eye,
// widened by margin.
ViewVolume Camera::ground_polygon(float aspect, float low, float high, float margin) const {
  const Mat4 view = view_matrix();
  const Mat4 vp = mat4_mul(projection(aspect), view);
  const Mat4 inv_view = mat4_inverse(view).value_or(mat4_identity());
  const Mat4 inv_vp = mat4_inverse(vp).value_or(mat4_identity());

  const Vec4 fwd = mat4_apply(inv_view, {0, 0, -1, 0});
  float len = std::hypot(fwd[0], fwd[1]);
  // Used when the camera looks straight down or up and has no horizontal direction.
  std::array<float, 2> d{0, 1};
  if (len > 0) d = {fwd[0] / len, fwd[1] / len};
  const std::array<float, 2> e{d[1], -d[0]};

  const Vec3 E = position;
  // Room for the eye and two points for each of the four edges.
  std::array<std::array<float, 2>, 9> points{};
  std::size_t count = 0;
  points[count++] = {E[0], E[1]};
  auto point_at = [&](const Vec3& c, float p) {
    return std::array<float, 2>{E[0] + p * (c[0] - E[0]), E[1] + p * (c[1] - E[1])};
  };
  for (const auto& [cx, cy] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
    const Vec3 c = project_point(inv_vp, cx, cy, 1);
    const float dz = c[2] - E[2];
    if (std::abs(dz) >= 0.001f) {
      // Fractions of the way from eye to corner. From height 1000 to -1000 with a layer of 0 to
      // 200, these are 0.5 and 0.4, so the part from 0.4 to 0.5 is kept. An edge that misses the
      // layer ends with lo above hi and adds nothing.
      const float p_low = (low - E[2]) / dz, p_high = (high - E[2]) / dz;
      const float lo = std::max(std::min(p_low, p_high), 0.0f);
      const float hi = std::min(std::max(p_low, p_high), 1.0f);
      if (lo <= hi) {
        points[count++] = point_at(c, lo);
        points[count++] = point_at(c, hi);
      }
    } else if (E[2] >= low && E[2] <= high) {
      // A nearly level edge would divide by almost zero; it stays within the layer as a whole or
      // not at all.
      points[count++] = point_at(c, 0);
      points[count++] = point_at(c, 1);
    }
  }
  float a_min = INFINITY, a_max = -INFINITY, b_min = INFINITY, b_max = -INFINITY;
  for (std::size_t i = 0; i < count; ++i) {
    const float a = points[i][0] * d[0] + points[i][1] * d[1];
    const float b = points[i][0] * e[0] + points[i][1] * e[1];
    a_min = std::min(a_min, a);
    a_max = std::max(a_max, a);
    b_min = std::min(b_min, b);
    b_max = std::max(b_max, b);
  }
  a_min -= margin;
  a_max += margin;
  b_min -= margin;
  b_max += margin;

  // The middle of the lower screen edge shows the nearest ground. If that ray goes down, the near
  // side moves from the eye up to where it meets low, less the margin, and the clamp keeps it
  // within the rectangle.
  const Vec3 bottom = project_point(inv_vp, 0, -1, 1);
  const float dz = bottom[2] - E[2];
  if (dz < 0) {
    const float p = std::clamp((low - E[2]) / dz, 0.0f, 1.0f);
    const auto g_point = point_at(bottom, p);
    const float g = g_point[0] * d[0] + g_point[1] * d[1];
    a_min = std::clamp(g - margin, a_min, a_max);
  }

  auto corner = [&](float a, float b) {
    return std::array<float, 2>{(a * d[0] + b * e[0]) / 100, (a * d[1] + b * e[1]) / 100};
  };
  // Far side first, then the near side, in the same turning order as ground_preset.
  return quad({corner(a_max, b_min), corner(a_max, b_max), corner(a_min, b_max), corner(a_min, b_min)});
}

// A trapezoid around h: heading 0 points along y, and 45 points halfway between y and negative x.
// A depth of 2300 reaches 1219 ahead and 644 behind.
ViewVolume Camera::ground_preset(std::array<float, 2> h, float heading, float depth, float far_half,
                                 float near_half) {
  const float t = heading * deg_to_rad;
  const std::array<float, 2> u{-std::sin(t), std::cos(t)};
  const std::array<float, 2> s{std::cos(t), std::sin(t)};
  const float A = 0.53f * depth, B = 0.28f * depth;
  auto corner = [&](float along, float side) {
    return std::array<float, 2>{(h[0] + along * u[0] + side * s[0]) / 100, (h[1] + along * u[1] + side * s[1]) / 100};
  };
  return quad({corner(A, -far_half), corner(A, far_half), corner(-B, near_half), corner(-B, -near_half)});
}

bool Camera::in_special_area(std::array<float, 2> p) {
  return p[0] >= 16100 && p[0] <= 19000 && p[1] >= 18900 && p[1] <= 21700;
}

// The order matters: the special area wins on any map, and map 39 has its own distance only with
// the first table row.
float Camera::view_distance_for(std::int32_t map, std::array<float, 2> hero, const CameraRow& row) {
  if (in_special_area(hero)) return 3000;
  if (map == 30) return 2500;
  if (map == 39 && row == camera_table[0]) return 2300;
  return row.view_distance;
}

// Moves the camera on an arc around the target, keeping distance and compass direction. From 100
// away, going from 30 to 60 degrees raises it from 50 to about 86.6 above the target. The pitch
// changes by the same 30, so the target keeps its place in the view.
Camera Camera::set_elevation(const Vec3& target, float angle) const {
  const float dx = position[0] - target[0], dy = position[1] - target[1], dz = position[2] - target[2];
  const float horizontal = std::hypot(dx, dy);
  const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float old = std::atan2(dz, horizontal) * rad_to_deg;
  // Straight above the target there is no horizontal direction to keep; the
  // camera then comes down on the negative y side.
  const float ux = horizontal > 0 ? dx / horizontal : 0, uy = horizontal > 0 ? dy / horizontal : -1;
  const float a = angle * deg_to_rad;
  Camera out = *this;
  out.position = {target[0] + ux * r * std::cos(a), target[1] + uy * r * std::cos(a), target[2] + r * std::sin(a)};
  out.angles[0] += angle - old;
  return out;
}

// In degrees, positive when from is higher; 100 across and 100 up give 45.
float Camera::elevation_angle(const Vec3& from, const Vec3& to) {
  const float horizontal = std::hypot(from[0] - to[0], from[1] - to[1]);
  return std::atan2(from[2] - to[2], horizontal) * rad_to_deg;
}

ViewVolume table_preset(std::array<float, 2> hero, const CameraRow& row, float width) {
  // Only the widths grow with the screen: 1280 gives 2 plus the row's addition, while the depth
  // stays.
  const float k = width / 640 + row.width_add;
  return Camera::ground_preset(hero, 45, row.depth, row.far_half_width * k, row.near_half_width * k);
}

ViewVolume map39_preset(std::array<float, 2> hero, float width) {
  const float s = width / 640 * 1.15f;
  return Camera::ground_preset(hero, 45, 2300, 1190 * s, 540 * s);
}

ViewVolume map30_preset(std::array<float, 2> hero, float width) {
  const float k = width / 640;
  // The wide shape serves the special area except its middle strip, x 17100 to 18300 inclusive,
  // which uses the smaller one below.
  if (Camera::in_special_area(hero) && !(hero[0] >= 17100 && hero[0] <= 18300)) {
    return Camera::ground_preset(hero, 45, 5100, 2250 * k, 540 * k);
  }
  return Camera::ground_preset(hero, 45, 3300, 1300 * k, 580 * k);
}

ViewVolume login_quad() {
  return quad({{{-1627.8109f, 478.1073f}, {336.15875f, 1905.0146f}, {965.28815f, -88.87051f}, {74.074959f, -736.37469f}}});
}

ViewVolume character_scene_quad() {
  ViewVolume v = quad(
      {{{29.475204f, 157.56978f}, {126.41022f, 254.50481f}, {179.11356f, 148.85378f}, {135.12624f, 104.86646f}}});
  // Turns on the corner test of box_visible, which goes by view_projection and not by these
  // corners.
  v.box_test = true;
  return v;
}

}  // namespace zarn_3d::camera
