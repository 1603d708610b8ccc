// Loading the digit atlas and drawing the numbers as camera-facing
// squares.

#include <zarn_3d/core/creatures/damage_numbers.hpp>

#include <array>

namespace zarn_3d::damage_numbers {
namespace {

// Blended over the scene, depth-tested without writing, culled.
constexpr gfx::RenderState number_state{false, true, false, true, static_cast<std::uint8_t>(gfx::BlendMode::Alpha)};

struct Cell {
  float u0, v0, u1, v1;
};
constexpr Cell digit_cell(std::uint32_t d) {
  return {static_cast<float>(d) / 16, 0, static_cast<float>(d) / 16 + 1.0f / 16, 0.5f};
}
constexpr Cell miss_cell{0, 0.53125f, 0.125f, 1};

Vec3 offset(const Vec3& c, const Vec3& r, float kr, const Vec3& u, float ku) {
  return {c[0] + r[0] * kr + u[0] * ku, c[1] + r[1] * kr + u[1] * ku, c[2] + r[2] * kr + u[2] * ku};
}

// A square (or rectangle) of half sizes hr, hu about the centre, facing the
// camera, as two counter-clockwise triangles.
void push_square(gfx::DrawList& list, gfx::TextureId atlas, const CameraAxes& axes, const Vec3& centre, float hr,
                 float hu, const Cell& cell, const std::array<float, 4>& colour) {
  auto vertex = [&](float kr, float ku, float u, float v) {
    return gfx::Vertex{offset(centre, axes.right, kr, axes.up, ku), {u, v}, colour};
  };
  // Texture v grows downwards, so the lower corners take v1 and the upper ones v0; swapping them
  // would turn the digits upside down.
  const gfx::Vertex bottom_left = vertex(-hr, -hu, cell.u0, cell.v1);
  const gfx::Vertex bottom_right = vertex(hr, -hu, cell.u1, cell.v1);
  const gfx::Vertex top_right = vertex(hr, hu, cell.u1, cell.v0);
  const gfx::Vertex top_left = vertex(-hr, hu, cell.u0, cell.v0);
  const std::array<gfx::Vertex, 6> quad{bottom_left, bottom_right, top_right, bottom_left, top_right, top_left};
  list.push(atlas, number_state.pack(), quad);
}

}  // namespace

DamageNumbers DamageNumbers::load(texture::TextureContext ctx) {
  DamageNumbers pool;
  const auto t = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, atlas_path, 0, 0);
  // A failed load leaves the atlas empty, and draw then returns before touching the list.
  if (t.loaded) pool.atlas = t.id;
  return pool;
}

void DamageNumbers::draw(gfx::DrawList& list, const CameraAxes& axes, std::uint8_t pass) const {
  if (!atlas) return;
  for (const DamageNumber& n : numbers) {
    // The comparison is negated so that a NaN height is skipped in that pass too.
    if (!n.alive || (pass == above_water_pass && !(n.z > 300))) continue;
    // Opacity follows the rise speed: 2.5 gives 1.0, and a number at rest is fully transparent.
    const std::array<float, 4> colour{n.colour[0], n.colour[1], n.colour[2], 0.4f * n.rise_speed};
    if (n.value == miss) {
      push_square(list, *atlas, axes, {n.x, n.y, n.z}, 22.5f, 10, miss_cell, colour);
      continue;
    }
    // Ten places hold the largest 32-bit value. Digits are stored lowest first, so 105 becomes 5,
    // 0, 1; the do loop gives 0 one digit.
    std::array<std::uint32_t, 10> digits{};
    std::size_t count = 0;
    std::uint32_t v = n.value > 0 ? static_cast<std::uint32_t>(n.value) : 0;
    do {
      digits[count++] = v % 10;
      v /= 10;
    } while (v != 0);
    const float s = n.scale, k = static_cast<float>(count);
    // The start moves back with the digit count: three digits at scale 16 begin 21 lower in x and
    // 6 lower in y.
    Vec3 centre{n.x - 5 * k - s * k / 8, n.y - s * k / 8, n.z};
    // Walks from the highest digit down; testing before the decrement keeps the unsigned index
    // from wrapping at 0.
    for (std::size_t i = count; i-- > 0;) {
      push_square(list, *atlas, axes, centre, s / 2, s / 2, digit_cell(digits[i]), colour);
      centre[0] += s / 2;
      centre[1] += s / 2;
    }
  }
}

}  // namespace zarn_3d::damage_numbers
