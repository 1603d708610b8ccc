/*
 * The minimap is a square picture of the map's tiles, shown on screen as a diamond with the hero's
 * marker and an optional outline over it. `upload` builds the picture and hands back its texture,
 * and `draw` needs that texture set in the `Minimap`. Positions stay in tile units until the
 * diamond maps them to the screen, and later pushes lie over earlier ones.
 */
#include <zarn_3d/gfx/map/minimap.hpp>

#include <cmath>

namespace zarn_3d::minimap {
namespace {

using Point = std::array<float, 2>;
constexpr std::array<float, 4> white{1, 1, 1, 1};
constexpr std::array<float, 4> hero_blue{72 / 255.0f, 120 / 255.0f, 216 / 255.0f, 1};
constexpr std::array<float, 4> outline_red{232 / 255.0f, 48 / 255.0f, 48 / 255.0f, 1};
constexpr float side = static_cast<float>(picture_side);

// The part of the segment inside the square 0..256 of tile units, by the
// parametric clip against each side in turn; none when nothing is left.
std::optional<std::array<Point, 2>> clip(Point a, Point b) {
  // From (-64, 128) to (192, 128), dx is 256 and the left side gives r = 64 / 256, so t0 becomes
  // 0.25 and the part runs from (0, 128) to (192, 128).
  const float dx = b[0] - a[0], dy = b[1] - a[1];
  float t0 = 0, t1 = 1;
  const std::array<std::array<float, 2>, 4> sides{{{-dx, a[0]}, {dx, side - a[0]}, {-dy, a[1]}, {dy, side - a[1]}}};
  for (const auto& [p, q] : sides) {
    // The segment runs parallel to this side, so there is no crossing to divide for; it is either
    // wholly outside or not limited by it.
    if (p == 0) {
      if (q < 0) return std::nullopt;
      continue;
    }
    const float r = q / p;
    // A negative p means the segment enters across this side and can only raise t0; a positive one
    // means it leaves and can only lower t1.
    if (p < 0) {
      if (r > t1) return std::nullopt;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return std::nullopt;
      t1 = std::min(t1, r);
    }
  }
  return std::array<Point, 2>{Point{a[0] + t0 * dx, a[1] + t0 * dy}, Point{a[0] + t1 * dx, a[1] + t1 * dy}};
}

gfx::Vertex at(Point p, Point uv, const std::array<float, 4>& colour) { return {{p[0], p[1], 0}, uv, colour}; }

void square(gfx::DrawList& list, Point centre, float half, const std::array<float, 4>& colour) {
  list.push_quad(gfx::white_texture, gfx::state::alpha_blend,
                 {centre[0] - half, centre[1] - half, 2 * half, 2 * half}, {0, 0, 1, 1}, colour);
}

}  // namespace

gfx::TextureId upload(texture::TextureContext ctx, std::span<const TileAttr> attrs,
                      std::span<const TileRect> entrances) {
  const texture::DecodedImage image{build_image(attrs, entrances), picture_side, picture_side, true};
  return texture::upload_named_texture(ctx.cache, ctx.gfx, texture_name, image, 1, 0);
}

void draw(const Minimap& m, gfx::DrawList& list, float right_edge, std::array<float, 2> hero,
          const std::optional<Outline>& outline) {
  // This return comes before the view is switched, so the text view pushed below is followed by
  // the UI view on every path.
  if (!m.shown || !m.texture) return;
  const Diamond d = diamond(m, list.logical_width, right_edge);
  list.push_text_view();

  const Point left = d.to_screen(0, 0), bottom = d.to_screen(side, 0), right = d.to_screen(side, side),
              top = d.to_screen(0, side);
  const std::array<gfx::Vertex, 6> picture{at(left, {0, 0}, white),  at(bottom, {1, 0}, white),
                                           at(right, {1, 1}, white), at(left, {0, 0}, white),
                                           at(right, {1, 1}, white), at(top, {0, 1}, white)};
  list.push(*m.texture, gfx::state::alpha_blend, picture);

  const Point h = d.to_screen(hero[0], hero[1]);
  // Rounding up puts the marker on whole units. The blue square of 2 then sits inside the white
  // one of 4, leaving a rim of 1.
  const Point marker{std::ceil(h[0]), std::ceil(h[1])};
  square(list, marker, 2, white);
  square(list, marker, 1, hero_blue);

  if (outline) {
    for (std::size_t i = 0; i < 4; ++i) {
      // The remainder joins corner 3 back to corner 0. Clipping is done in tile units, where the
      // picture's sides run along the axes.
      const auto part = clip((*outline)[i], (*outline)[(i + 1) % 4]);
      if (!part) continue;
      const Point a = d.to_screen((*part)[0][0], (*part)[0][1]), b = d.to_screen((*part)[1][0], (*part)[1][1]);
      const float dx = b[0] - a[0], dy = b[1] - a[1], length = std::hypot(dx, dy);
      // Too short an edge has no usable direction to divide by. Written this way round, the test
      // also drops a length that is not a number.
      if (!(length >= 0.01f)) continue;
      // Half a pixel to each side of the edge.
      const float nx = -dy / length * 0.5f, ny = dx / length * 0.5f;
      list.push_quad_vertices(gfx::white_texture, gfx::state::alpha_blend, at({a[0] + nx, a[1] + ny}, {0, 0}, outline_red),
                              at({b[0] + nx, b[1] + ny}, {0, 0}, outline_red),
                              at({b[0] - nx, b[1] - ny}, {0, 0}, outline_red),
                              at({a[0] - nx, a[1] - ny}, {0, 0}, outline_red));
    }
  }
  list.push_ui_view();
}

}  // namespace zarn_3d::minimap
