#pragma once

// The 3D scenes' camera: position, three angles and a lens, the matrices the
// renderer takes, box visibility, and the ground area in view as a
// quadrilateral of tile coordinates (the ViewVolume that culling and picking
// walk). Pure computations.

#include <array>
#include <cstdint>
#include <optional>

#include <zarn_3d/gfx/render/draw_list.hpp>

namespace zarn_3d::camera {

using gfx::Mat4;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

Mat4 mat4_identity();
Mat4 mat4_mul(const Mat4& a, const Mat4& b);
Vec4 mat4_apply(const Mat4& m, const Vec4& v);
// None for a singular matrix.
std::optional<Mat4> mat4_inverse(const Mat4& m);

inline constexpr float near_plane = 20;

struct ViewVolume {
  bool box_test = false;
  Mat4 view_projection{};
  std::array<float, 4> quad_x{};  // tile units, corners 0 to 3
  std::array<float, 4> quad_y{};
};

// A row of the camera table, chosen by the configured camera distance.
struct CameraRow {
  float key = 0, view_distance = 0, depth = 0, far_half_width = 0, near_half_width = 0, width_add = 0;
  friend bool operator==(const CameraRow&, const CameraRow&) = default;
};
inline constexpr std::array<CameraRow, 5> camera_table{{
    {1000, 2000, 2400, 1190, 540, 0},
    {1100, 2500, 2700, 1200, 540, 0.1f},
    {1200, 2600, 3000, 1300, 540, 0.1f},
    {1300, 2950, 3300, 1500, 580, 0.1f},
    {1400, 3200, 3400, 1600, 660, 0.1f},
}};
// The first row whose key is not below the distance, else the last.
std::size_t camera_row_index(float distance);
inline const CameraRow& camera_row(float distance) { return camera_table[camera_row_index(distance)]; }

struct Camera {
  Vec3 position{};
  Vec3 angles{-48.5f, 0, -45};  // degrees about x, y and z
  float fov = 35;               // vertical, degrees
  float view_distance = 2000;   // the far plane lies at 1.4 times this

  Mat4 projection(float aspect) const;
  Mat4 view_matrix() const;
  Mat4 view_projection(float aspect) const;

  static bool box_visible(const ViewVolume& volume, const Vec3& high, const Vec3& low);

  // The ground between the heights low and high in view, widened by margin
  // (world units), as tile-unit corners; box_test off, no matrix.
  ViewVolume ground_polygon(float aspect, float low, float high, float margin) const;

  // A quadrilateral ahead of and behind the centre (world units) along the
  // heading (degrees), in tile units.
  static ViewVolume ground_preset(std::array<float, 2> centre, float heading, float depth, float far_half_width,
                                  float near_half_width);

  static bool in_special_area(std::array<float, 2> position);
  static float view_distance_for(std::int32_t map, std::array<float, 2> hero, const CameraRow& row);

  // The camera moved on the sphere around target to the elevation angle
  // (degrees), its x angle turned by the change.
  Camera set_elevation(const Vec3& target, float angle) const;
  // The elevation in degrees of from as seen from to.
  static float elevation_angle(const Vec3& from, const Vec3& to);
};

// The presets of the world, login and character scenes. width is the view's
// width in 640 units (640, 450 or 260 by the open side panels).
ViewVolume table_preset(std::array<float, 2> hero, const CameraRow& row, float width);
ViewVolume map39_preset(std::array<float, 2> hero, float width);
ViewVolume map30_preset(std::array<float, 2> hero, float width);
ViewVolume login_quad();
ViewVolume character_scene_quad();

}  // namespace zarn_3d::camera
