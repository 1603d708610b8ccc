/*
 * Keeps a pool of ribbon trails, each a list of point pairs with the newest at index 0. add_blur
 * finds or claims a trail and pushes one pair, update_blurs ages and shortens it, and draw_blurs
 * turns neighbouring pairs into textured quads. A trail grows only while pushes outnumber ticks,
 * since a living one loses a pair per tick.
 */
#include <algorithm>

#include <zarn_3d/gfx/effects.hpp>

namespace zarn_3d::effects {

void Blur::push_points(const Vec3& a, const Vec3& b, const Vec3& colour, std::int32_t texture_selector) {
  texture = texture_selector;
  light = colour;
  if (point_count > 0) {
    // Copying from the back is needed because source and target overlap. At the cap of 29 pairs
    // this still writes index 29, so both arrays need room for 30.
    std::copy_backward(edge_a.begin(), edge_a.begin() + point_count, edge_a.begin() + point_count + 1);
    std::copy_backward(edge_b.begin(), edge_b.begin() + point_count, edge_b.begin() + point_count + 1);
  }
  edge_a[0] = a;
  edge_b[0] = b;
  point_count = std::min(point_count, 28) + 1;
}

void Effects::add_blur(std::uint16_t owner_key, std::uint16_t no_fade, const Vec3& a, const Vec3& b,
                       const Vec3& colour, std::int32_t texture, bool short_life, std::int32_t sub_key) {
  const auto mine = [&](const Blur& blur) {
    return blur.alive && blur.owner_key == owner_key && (sub_key <= 0 || blur.sub_key == sub_key);
  };
  // A match keeps its life and no_fade from the first call; only the points, colour and texture
  // change. A sub_key of zero or less matches any living trail of the owner.
  auto it = std::ranges::find_if(blurs_, mine);
  if (it == blurs_.end()) {
    it = std::ranges::find_if(blurs_, [](const Blur& blur) { return !blur.alive; });
    if (it == blurs_.end()) return;
    it->alive = true;
    it->owner_key = owner_key;
    it->no_fade = no_fade;
    it->point_count = 0;
    it->life = short_life ? 15 : 30;
    it->sub_key = sub_key;
  }
  it->push_points(a, b, colour, texture);
}

void Effects::update_blurs() {
  for (Blur& blur : blurs_) {
    if (!blur.alive) continue;
    const std::int32_t c = blur.point_count;
    blur.life -= 1;
    blur.point_count = c - 1;
    // The newest pair stays and is repeated at entry 1, so the strip loses
    // its oldest pair each tick.
    if (c - 1 > 0) {
      std::copy_backward(blur.edge_a.begin(), blur.edge_a.begin() + (c - 1), blur.edge_a.begin() + c);
      std::copy_backward(blur.edge_b.begin(), blur.edge_b.begin() + (c - 1), blur.edge_b.begin() + c);
    }
    // Once life runs out two pairs go per tick, so 7 becomes 5, then 3, and the slot is freed when
    // none are left.
    if (blur.life <= 0) {
      blur.point_count = c - 2;
      if (blur.point_count <= 0) blur.alive = false;
    }
  }
}

void Effects::draw_blurs(gfx::DrawList& list) const {
  for (const Blur& blur : blurs_) {
    const std::int32_t n = blur.point_count;
    if (!blur.alive || n < 2) continue;
    const EffectTexture* row = texture_row(blur.texture == 3 ? 2098 : 1972 + blur.texture);
    if (row == nullptr) continue;
    const bool fading = blur.no_fade == 0 && blur.texture < 4;
    const std::uint64_t state =
        gfx::RenderState{.alpha_test = false, .depth_test = true, .depth_write = false, .cull = false,
                         .blend = static_cast<std::uint8_t>(fading ? 2 : 3)}
            .pack();
    const float fn = static_cast<float>(n);
    for (std::int32_t j = 0; j + 1 < n; ++j) {
      const auto at = [&](std::int32_t k, bool edge_a) {
        // The tint falls towards the tail: with n = 4 the pairs get 1, 0.75, 0.5 and 0.25, never
        // quite black.
        const float fade = fading ? static_cast<float>(n - k) / fn : 1.0f;
        const Vec3& p = edge_a ? blur.edge_a[static_cast<std::size_t>(k)] : blur.edge_b[static_cast<std::size_t>(k)];
        return gfx::Vertex{{p[0], p[1], p[2]},
                           {static_cast<float>(k) / fn, edge_a ? 1.0f : 0.0f},
                           {blur.light[0] * fade, blur.light[1] * fade, blur.light[2] * fade, 1}};
      };
      const gfx::Vertex a0 = at(j, true), b0 = at(j, false), b1 = at(j + 1, false), a1 = at(j + 1, true);
      const std::array<gfx::Vertex, 6> quad{a0, b0, b1, a0, b1, a1};
      list.push(row->texture, state, quad);
    }
  }
}

}  // namespace zarn_3d::effects
