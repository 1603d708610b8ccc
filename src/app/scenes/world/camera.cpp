// The world's camera: behind and above the focus at 45 degrees off the
// map's axes, tilted and turned by the free camera, with the view volume
// that drawing and picking share.

#include <cmath>
#include <numbers>

#include <zarn_3d/gfx/render/pick.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace {

// Turns the focus point into an eye position, a visible ground area and, for a cursor, a tile.
// tile_under_mouse chains the rest: aspect first, then update_camera, a ray through the cursor,
// and view_volume to bound the terrain search. The eye and the preset ground quads get the same
// camera_yaw rotation around focus, so a change to one must be made to the other.
constexpr float deg = std::numbers::pi_v<float> / 180;

bool turned(const WorldScene& s) { return s.camera_drag && (s.camera_yaw != 0 || s.camera_pitch.has_value()); }

}  // namespace

camera::Camera WorldScene::update_camera() const {
  const Vec3& t = focus;
  const float d = map == 30 ? 1100 : camera_distance;
  camera::Camera cam;
  // The constant is cos 45 degrees, so d is the horizontal distance: with d at 1000 the eye stands
  // 707 along +x, 707 along -y and 850 above the focus.
  cam.position = {t[0] + d * 0.70710677f, t[1] - d * 0.70710677f, t[2] + d - 150};
  cam.angles = {-48.5f, 0, -45};
  cam.fov = 35;
  cam.view_distance = 2000;
  if (camera_pitch) cam = cam.set_elevation(t, *camera_pitch);
  const float r = camera_yaw * deg;
  const float dx = cam.position[0] - t[0], dy = cam.position[1] - t[1];
  // The offsets were saved beforehand because x is overwritten before y needs it; a yaw of 90
  // takes an offset of (707, -707) to (707, 707).
  cam.position[0] = std::cos(r) * dx - std::sin(r) * dy + t[0];
  cam.position[1] = std::cos(r) * dy + std::sin(r) * dx + t[1];
  cam.angles[2] = -45 - camera_yaw;
  const auto& row = camera::camera_row(camera_target_distance);
  cam.view_distance = camera::Camera::view_distance_for(map, {t[0], t[1]}, row);
  if (turned(*this)) cam.view_distance *= view_range;
  cam.angles[0] += shake;
  return cam;
}

camera::ViewVolume WorldScene::view_volume(const camera::Camera& cam, float aspect_ratio) const {
  const Vec3& t = focus;
  camera::ViewVolume v;
  if (turned(*this)) {
    v = cam.ground_polygon(aspect_ratio, t[2] - 500, t[2] + 1500, 300);
  } else {
    const float w = static_cast<float>(world_width(interface));
    const auto& row = camera::camera_row(camera_target_distance);
    if (map == 30) {
      v = camera::map30_preset({t[0], t[1]}, w);
    } else if (map == 39 && camera::camera_row_index(camera_target_distance) == 0) {
      v = camera::map39_preset({t[0], t[1]}, w);
    } else {
      v = camera::table_preset({t[0], t[1]}, row, w);
    }
    // Turned with the camera around the focus.
    const float r = camera_yaw * deg, cx = t[0] / 100, cy = t[1] / 100;
    for (std::size_t k = 0; k < 4; ++k) {
      // Quad corners are in tiles of 100 world units, hence the focus divided by 100 as the pivot.
      const float dx = v.quad_x[k] - cx, dy = v.quad_y[k] - cy;
      v.quad_x[k] = std::cos(r) * dx - std::sin(r) * dy + cx;
      v.quad_y[k] = std::cos(r) * dy + std::sin(r) * dx + cy;
    }
  }
  v.view_projection = cam.view_projection(aspect_ratio);
  v.box_test = true;
  return v;
}

float WorldScene::aspect(std::array<float, 2> screen) const {
  // With a world width of 640, a 1280 by 960 screen gives 1280 / 864, about 1.48.
  const float w = static_cast<float>(world_width(interface)) * (screen[0] / 640);
  const float h = 432 * (screen[1] / 480);
  // An empty screen has no shape: the draw and the pick are skipped for it.
  if (w <= 0 || h <= 0) return 0;
  return w / h;
}

std::optional<Tile> WorldScene::tile_under_mouse(std::array<float, 2> screen, std::array<float, 2> mouse) const {
  const float a = aspect(screen);
  if (a <= 0 || !terrain) return std::nullopt;
  const camera::Camera cam = update_camera();
  const gfx::Rect viewport{0, 0, static_cast<float>(world_width(interface)), 432};
  const auto ray = pick::mouse_ray(cam, viewport, screen, mouse);
  if (!ray) return std::nullopt;
  return terrain->pick_tile(view_volume(cam, a), *ray);
}

}  // namespace zarn_3d::scenes::world
