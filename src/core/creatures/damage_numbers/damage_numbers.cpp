// Spawning and rising damage numbers.

#include <zarn_3d/core/creatures/damage_numbers.hpp>

#include <algorithm>

namespace zarn_3d::damage_numbers {

CameraAxes camera_axes(const camera::Camera& camera) {
  // The view matrix turns the world into the camera's frame; its rows are
  // the camera's axes in the world.
  const camera::Mat4 v = camera.view_matrix();
  return {{v[0], v[4], v[8]}, {v[1], v[5], v[9]}};
}

void DamageNumbers::spawn(float x, float y, float z, std::int32_t value, float r, float g, float b, float scale,
                          bool rising) {
  const auto free = std::ranges::find_if(numbers, [](const DamageNumber& n) { return !n.alive; });
  if (free == numbers.end()) return;
  *free = DamageNumber{value, x, y, z + 140, {r, g, b}, 10, scale, true, rising};
}

void DamageNumbers::update() {
  for (DamageNumber& n : numbers) {
    if (!n.alive) continue;
    if (n.rising) n.z += n.rise_speed;
    n.rise_speed -= 0.3f;
    if (n.rise_speed <= 0) n.alive = false;
    if (n.value != fixed_size) n.scale = std::max(n.scale - 5, 15.0f);
  }
}

}  // namespace zarn_3d::damage_numbers
