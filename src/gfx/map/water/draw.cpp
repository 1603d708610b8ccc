/*
 * Draws a patch of rippling water around the hero as two layers, a tinted surface and a glint over
 * it. draw samples a square of points from the water's heights, joins them into triangles,
 * averages the triangle normals at each point and derives texture coordinates and glint from those
 * normals. load only fetches the two textures, and a missing one is replaced by white when
 * drawing.
 */
#include <zarn_3d/gfx/map/water.hpp>

#include <cmath>
#include <vector>

namespace zarn_3d::water {
namespace {

// Points per side, so there are 41 by 41 cells and 41 * 41 * 6 = 10086 triangle corners in each
// layer.
constexpr std::size_t grid = 42;

using Vec3 = std::array<float, 3>;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Zero stays zero, and so does anything whose length is not finite.
Vec3 normalized(const Vec3& v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(length > 0) || !std::isfinite(length)) return {0, 0, 0};
  return {v[0] / length, v[1] / length, v[2] / length};
}

}  // namespace

std::optional<RippleWater> load(texture::TextureContext ctx, std::uint8_t map) {
  // No value means the map has no such water; a failed texture load is not treated that way.
  if (!RippleWater::on_map(map)) return std::nullopt;
  RippleWater w;
  if (auto r = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, "Object25\\water1.tga", 1, 1); r.loaded) {
    w.surface_texture = r.id;
  }
  if (auto r = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, "Object25\\water2.jpg", 0, 0); r.loaded) {
    w.glint_texture = r.id;
  }
  return w;
}

void draw(const RippleWater& water, gfx::DrawList& list, Tile hero) {
  std::vector<Vec3> points(grid * grid);
  for (std::size_t j = 0; j < grid; ++j) {
    for (std::size_t i = 0; i < grid; ++i) {
      // There are two water cells per tile. For a hero at x = 10 the columns run from 20 - 25 = -5
      // to 36, so the arithmetic has to be signed. Points outside the grid lie at the rest height,
      // which keeps the patch whole at the map's edge.
      const std::int64_t cx = 2 * std::int64_t{hero.x} - 25 + static_cast<std::int64_t>(i);
      const std::int64_t cy = 2 * std::int64_t{hero.y} - 15 + static_cast<std::int64_t>(j);
      const bool on_grid = cx >= 0 && cy >= 0 && cx < static_cast<std::int64_t>(cells_side) &&
                           cy < static_cast<std::int64_t>(cells_side);
      const float height = on_grid ? water.surface_height(static_cast<std::size_t>(cy) * cells_side +
                                                          static_cast<std::size_t>(cx))
                                   : surface_rest;
      points[j * grid + i] = {static_cast<float>(cx) * cell_size, static_cast<float>(cy) * cell_size, height};
    }
  }

  std::vector<std::size_t> corners;
  corners.reserve((grid - 1) * (grid - 1) * 6);
  for (std::size_t j = 0; j + 1 < grid; ++j) {
    for (std::size_t i = 0; i + 1 < grid; ++i) {
      const std::size_t p = j * grid + i;
      // The diagonal alternates from cell to cell, so the mesh has no common slant. Both cases
      // wind their triangles the same way; otherwise normals would cancel out in the sums below.
      if ((i + j) % 2 == 1) {
        corners.insert(corners.end(), {p, p + 1, p + grid, p + 1, p + grid + 1, p + grid});
      } else {
        corners.insert(corners.end(), {p, p + 1, p + grid + 1, p, p + grid + 1, p + grid});
      }
    }
  }

  std::vector<Vec3> sums(points.size());
  std::vector<std::uint32_t> counts(points.size());
  for (std::size_t t = 0; t < corners.size(); t += 3) {
    const Vec3& a = points[corners[t]];
    const Vec3 n = normalized(cross(sub(points[corners[t + 1]], a), sub(points[corners[t + 2]], a)));
    for (std::size_t k = 0; k < 3; ++k) {
      Vec3& s = sums[corners[t + k]];
      for (std::size_t c = 0; c < 3; ++c) s[c] += n[c];
      ++counts[corners[t + k]];
    }
  }
  std::vector<Vec3> normals(points.size());
  for (std::size_t p = 0; p < points.size(); ++p) {
    // Averages the unit normals, so triangles count alike whatever their area. A triangle without
    // a usable normal adds zero but is still counted; the final normalizing takes out that
    // difference in length.
    const float k = counts[p] ? 1.0f / static_cast<float>(counts[p]) : 0.0f;
    normals[p] = normalized({sums[p][0] * k, sums[p][1] * k, sums[p][2] * k});
  }

  std::vector<gfx::Vertex> surface, glint;
  surface.reserve(corners.size());
  glint.reserve(corners.size());
  for (std::size_t c : corners) {
    const Vec3& n = normals[c];
    // The texture is looked up by slope, not by place, so the picture moves with the ripples. Flat
    // water has the normal 0, 0, 1, which gives the coordinates 0.5 and 0.6 and a glint of 1 - 1 =
    // 0, that is black.
    const std::array<float, 2> uv{0.5f * n[1] + 0.5f, 0.5f * n[2] + 0.1f};
    const float g = 1 - (n[0] - n[1] + n[2]);
    surface.push_back({points[c], uv, {0.2f, 0.5f, 0.65f, 1.0f}});
    glint.push_back({points[c], uv, {g, 2.5f * g, 3 * g, 1}});
  }
  list.push(water.surface_texture.value_or(gfx::white_texture), surface_state, surface);
  list.push(water.glint_texture.value_or(gfx::white_texture), glint_state, glint);
}

}  // namespace zarn_3d::water
