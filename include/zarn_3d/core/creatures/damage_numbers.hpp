#pragma once

// The numbers that rise over a struck character or monster when the server
// reports damage (or a miss), shrinking and fading: a fixed pool of 100,
// drawn in 3D as camera-facing squares cut from a digit atlas. The hit
// events spawn them, the tick moves them and the world frame draws them.
//
// The pool and its tick are here, without GL; loading the atlas and
// drawing are defined in zarn_3d_gfx (src/gfx/creatures/damage_numbers/).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::damage_numbers {

using Vec3 = std::array<float, 3>;

// The marked glyph of a miss.
inline constexpr std::int32_t miss = -1;
// A number that keeps the scale it was given.
inline constexpr std::int32_t fixed_size = -2;

struct DamageNumber {
  std::int32_t value = 0;  // 0 or less (but -1) shows as 0
  float x = 0, y = 0, z = 0;
  Vec3 colour{};
  float rise_speed = 0;  // units a tick
  float scale = 0;       // the side of one digit square
  bool alive = false;
  bool rising = false;   // a number that does not rise still fades
};

// The camera's right and up axes in the world.
struct CameraAxes {
  Vec3 right{1, 0, 0};
  Vec3 up{0, 0, 1};
};
CameraAxes camera_axes(const camera::Camera& camera);

// The pass of the world frame that draws over the ripple water: only
// numbers higher than 300.
inline constexpr std::uint8_t above_water_pass = 2;

class DamageNumbers {
 public:
  static constexpr std::size_t count = 100;
  static constexpr const char* atlas_path = "Interface\\FontTest.tga";

  std::optional<gfx::TextureId> atlas;  // nothing: nothing is drawn
  std::array<DamageNumber, count> numbers{};

  // Shown 140 above the point; not at all while all 100 are alive.
  void spawn(float x, float y, float z, std::int32_t value, float r, float g, float b, float scale, bool rising);
  void update();

  // ---- (zarn_3d_gfx) ----
  // The pool with its atlas; without the file the pool draws nothing.
  static DamageNumbers load(texture::TextureContext ctx);
  void draw(gfx::DrawList& list, const CameraAxes& axes, std::uint8_t pass) const;
  void draw_all(gfx::DrawList& list, const CameraAxes& axes) const { draw(list, axes, 0); }
};

}  // namespace zarn_3d::damage_numbers
