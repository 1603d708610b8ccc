#pragma once

// Between the 3D view's rectangle of the 640 x 480 interface space and the
// world: the ray under the mouse and the interface position of a world point.

#include <array>
#include <cstdint>
#include <optional>

#include <zarn_3d/core/camera.hpp>

namespace zarn_3d::pick {

using camera::Vec3;

struct ViewRay {
  Vec3 start{};  // the camera position
  Vec3 end{};    // the point at the view distance under the mouse
};

struct ScreenPos {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const ScreenPos&, const ScreenPos&) = default;
};

// viewport in 640 x 480 units; screen and mouse in logical-screen units.
// None when the mouse is outside the viewport.
std::optional<ViewRay> mouse_ray(const camera::Camera& cam, const gfx::Rect& viewport, std::array<float, 2> screen,
                                 std::array<float, 2> mouse);
// None when the point is not in front of the camera (or the screen is empty).
std::optional<ScreenPos> world_to_screen(const camera::Camera& cam, const gfx::Rect& viewport,
                                         std::array<float, 2> screen, const Vec3& point);

}  // namespace zarn_3d::pick
