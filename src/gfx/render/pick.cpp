/*
 * Converts between mouse or screen positions and the 3D world, with viewports and returned
 * positions on a 640 by 480 grid whatever the real screen size. One function turns a mouse
 * position into a ray from the camera, the other projects a world point to the grid. Both give
 * nothing when no sensible answer exists.
 */
#include <zarn_3d/gfx/render/pick.hpp>

#include <cmath>

namespace zarn_3d::pick {
namespace {

struct ScreenViewport {
  float x, y, width, height;
};

ScreenViewport in_screen_units(const gfx::Rect& v, std::array<float, 2> screen) {
  return {v.x * screen[0] / 640, v.y * screen[1] / 480, v.width * screen[0] / 640, v.height * screen[1] / 480};
}

}  // namespace

std::optional<ViewRay> mouse_ray(const camera::Camera& cam, const gfx::Rect& viewport, std::array<float, 2> screen,
                                 std::array<float, 2> mouse) {
  // The negated comparison also rejects NaN sizes.
  if (!(screen[0] > 0) || !(screen[1] > 0)) return std::nullopt;
  const float px = std::floor(mouse[0] * 640 / screen[0]);
  const float py = std::floor(mouse[1] * 480 / screen[1]);
  if (!(px >= viewport.x && px < viewport.x + viewport.width && py >= viewport.y &&
        py < viewport.y + viewport.height)) {
    return std::nullopt;
  }
  // Going to grid units and back snaps the mouse to the grid: on a 1280 wide screen, 801 becomes
  // 400 and then 800.
  const float qx = std::floor(px * screen[0] / 640);
  const float qy = std::floor(py * screen[1] / 480);
  const ScreenViewport sv = in_screen_units(viewport, screen);
  const float nx = 2 * (qx - sv.x) / sv.width - 1;
  // Screen y grows downwards and clip y upwards, hence the flip.
  const float ny = 1 - 2 * (qy - sv.y) / sv.height;

  const auto inv_proj = camera::mat4_inverse(cam.projection(sv.width / sv.height));
  const auto inv_view = camera::mat4_inverse(cam.view_matrix());
  if (!inv_proj || !inv_view) return std::nullopt;
  camera::Vec4 p = camera::mat4_apply(*inv_proj, {nx, ny, 1, 1});
  // The fourth component is divided last, so the others still see its original value.
  for (float& c : p) c /= p[3];
  // Scaled so the point lies at the view distance along the view axis.
  const float k = cam.view_distance / -p[2];
  const camera::Vec4 world = camera::mat4_apply(*inv_view, {p[0] * k, p[1] * k, p[2] * k, 1});
  return ViewRay{cam.position, {world[0], world[1], world[2]}};
}

std::optional<ScreenPos> world_to_screen(const camera::Camera& cam, const gfx::Rect& viewport,
                                         std::array<float, 2> screen, const Vec3& point) {
  const auto W = static_cast<std::int64_t>(screen[0]);
  const auto H = static_cast<std::int64_t>(screen[1]);
  if (W <= 0 || H <= 0) return std::nullopt;
  const ScreenViewport sv = in_screen_units(viewport, screen);
  const camera::Vec4 c =
      camera::mat4_apply(cam.view_projection(sv.width / sv.height), {point[0], point[1], point[2], 1});
  // Points level with or behind the camera have no valid projection.
  if (!(c[3] > 0)) return std::nullopt;
  const float sx = sv.x + (c[0] / c[3] + 1) * 0.5f * sv.width;
  const float sy = (1 - c[1] / c[3]) * 0.5f * sv.height + sv.y;
  // The bound keeps the integer products below from overflowing: 1e15 * 640 is 6.4e17, well inside
  // 64 bits. Points outside the viewport are still returned.
  if (!std::isfinite(sx) || !std::isfinite(sy) || std::abs(sx) > 1e15f || std::abs(sy) > 1e15f) return std::nullopt;
  const auto ix = static_cast<std::int64_t>(sx), iy = static_cast<std::int64_t>(sy);
  return ScreenPos{static_cast<std::int32_t>(ix * 640 / W), static_cast<std::int32_t>(iy * 480 / H)};
}

}  // namespace zarn_3d::pick
