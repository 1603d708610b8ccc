/*
 * Answers questions about a loaded terrain: ground height and light at a point, clear lines
 * between tiles, which tiles a view shows and which one a ray hits. Points are divided by
 * tile_size to get a tile and the fractions for blending its four vertices. Light has two stages:
 * compute_light derives base_light from the heights and an image, reset_light copies it into
 * light, and add_light then adds to that copy, which light_at reads. The view queries pass a
 * callback to for_each_visible and differ in what they do per tile.
 */
#include <zarn_3d/core/map/terrain.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <zarn_3d/core/map/terrain/truncate.hpp>

namespace zarn_3d::terrain {
namespace {

// Works as a modulo because grid_side is a power of two: 256 becomes 0, so the last column or row
// borders on the first.
constexpr std::size_t wrap(std::size_t v) { return v & (grid_side - 1); }

// The bilinear blend of four vertex values at the fractions (fx, fy): first
// along y, then along x.
float blend(float v00, float v01, float v10, float v11, float fx, float fy) {
  const float left = v00 + (v01 - v00) * fy;
  const float right = v10 + (v11 - v10) * fy;
  return left + (right - left) * fx;
}

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Where the segment from p0 to p1 meets the triangle a, b, c from its front
// side: the segment parameter, or none.
std::optional<float> hit_triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p0, const Vec3& p1) {
  // The winding of a, b, c decides the front: the normal points towards the side from which they
  // run counter-clockwise.
  const Vec3 n = cross(sub(b, a), sub(c, a));
  const Vec3 dir = sub(p1, p0);
  const float d = dot(n, dir);
  // Besides segments from behind, this turns away parallel ones, triangles without area (n is
  // zero) and NaN, so the division below has a non-zero divisor.
  if (!(d < 0)) return std::nullopt;
  const float t = -(dot(n, p0) - dot(n, a)) / d;
  if (!(t >= 0 && t <= 1)) return std::nullopt;
  const Vec3 h{p0[0] + t * dir[0], p0[1] + t * dir[1], p0[2] + t * dir[2]};
  // The point is outside when it lies on the wrong side of one edge. Zero passes, so a hit exactly
  // on an edge shared by two triangles is not lost between them.
  if (dot(n, cross(sub(b, a), sub(h, a))) < 0) return std::nullopt;
  if (dot(n, cross(sub(c, b), sub(h, b))) < 0) return std::nullopt;
  if (dot(n, cross(sub(a, c), sub(h, c))) < 0) return std::nullopt;
  return t;
}

// A tile passes a walking test when its word is below no_walk or carries a
// bit that never blocks.
bool walkable(TileAttr a) { return a < tile_attr::no_walk || (a & tile_attr::never_blocks) != 0; }

}  // namespace

float Terrain::height_at(float x, float y) const {
  if (x < 0 || y < 0) return 0;
  const std::int32_t tx = truncate_i32(x / tile_size), ty = truncate_i32(y / tile_size);
  // Past the east or south edge there is no ground, as on a no-ground tile;
  // the index alone would reach into the next row.
  if (tx >= static_cast<std::int32_t>(grid_side) || ty >= static_cast<std::int32_t>(grid_side)) {
    return no_ground_height;
  }
  const auto ux = static_cast<std::size_t>(tx), uy = static_cast<std::size_t>(ty);
  // The bit of the tile under the point alone decides; its neighbours' bits do not affect the
  // blend.
  if ((attrs[index_of(ux, uy)] & tile_attr::no_ground) != 0) return no_ground_height;
  const float fx = x / tile_size - static_cast<float>(tx), fy = y / tile_size - static_cast<float>(ty);
  // In the last column or row the blend uses the vertices of the first one.
  const std::size_t x1 = wrap(ux + 1), y1 = wrap(uy + 1);
  return blend(heights[index_of(ux, uy)], heights[index_of(ux, y1)], heights[index_of(x1, uy)],
               heights[index_of(x1, y1)], fx, fy);
}

Rgb Terrain::light_at(float x, float y) const {
  // West or north of the map is black too, not an extrapolation of tile 0.
  if (!(x >= 0) || !(y >= 0)) return {0, 0, 0};
  const std::int32_t tx = truncate_i32(x / tile_size), ty = truncate_i32(y / tile_size);
  // Stops one tile before the edge, so the + 1 below reaches 255 at most and needs no wrap.
  if (tx > 254 || ty > 254) return {0, 0, 0};
  const auto ux = static_cast<std::size_t>(tx), uy = static_cast<std::size_t>(ty);
  const float fx = x / tile_size - static_cast<float>(tx), fy = y / tile_size - static_cast<float>(ty);
  const Rgb &v00 = light[index_of(ux, uy)], &v01 = light[index_of(ux, uy + 1)],
            &v10 = light[index_of(ux + 1, uy)], &v11 = light[index_of(ux + 1, uy + 1)];
  Rgb out{};
  for (std::size_t c = 0; c < 3; ++c) out[c] = blend(v00[c], v01[c], v10[c], v11[c], fx, fy);
  return out;
}

// Steps one tile along the longer axis and, when the error has grown enough, one along the shorter
// as well. Both end tiles are tested too. From (0,0) to (4,1) the error runs 0, 1, 2, -1, so it
// tests (0,0), (1,0), (2,0), (3,1) and (4,1). The reverse line tests (2,1) instead of (2,0), so
// the answer can depend on the direction.
bool Terrain::line_clear(Tile from, Tile to) const {
  const int dx = std::abs(int{to.x} - int{from.x}), dy = std::abs(int{to.y} - int{from.y});
  const int sx = to.x >= from.x ? 1 : -1, sy = to.y >= from.y ? 1 : -1;
  const int major = std::max(dx, dy), minor = std::min(dx, dy);
  int x = from.x, y = from.y, error = 0;
  for (int step = 0; step <= major; ++step) {
    if (!walkable(attrs[index_of(static_cast<std::size_t>(x), static_cast<std::size_t>(y))])) return false;
    const bool side_step = (major >> 1) < minor + error;
    error += side_step ? minor - major : minor;
    if (dx > dy) {
      x += sx;
      if (side_step) y += sy;
    } else {
      y += sy;
      if (side_step) x += sx;
    }
  }
  return true;
}

// Goes round the tile: its own vertex, east, south-east, south. Unlike height_at, each corner
// looks at the no_ground bit of its own grid cell, so one tile can mix real heights with
// no_ground_height.
std::array<float, 4> Terrain::corner_heights(Tile t) const {
  const std::size_t x = t.x, y = t.y, x1 = wrap(x + 1), y1 = wrap(y + 1);
  const std::array<std::size_t, 4> at{index_of(x, y), index_of(x1, y), index_of(x1, y1), index_of(x, y1)};
  std::array<float, 4> h{};
  for (std::size_t c = 0; c < 4; ++c) {
    h[c] = (attrs[at[c]] & tile_attr::no_ground) != 0 ? no_ground_height : heights[at[c]];
  }
  return h;
}

// Twice the signed area of the triangle made by the point and edge i of the view's ground quad, in
// tile units. The in-view tests take positive as the inner side. The value grows with the edge's
// length, so it is not a distance.
float edge_value(const camera::ViewVolume& v, std::size_t i, float px, float py) {
  const std::size_t j = (i + 1) % 4;
  const float ax = v.quad_x[j] - px, ay = v.quad_y[j] - py;
  const float bx = v.quad_x[i] - px, by = v.quad_y[i] - py;
  return ax * by - ay * bx;
}

// Coarse test for the 4 by 4 tiles starting at column and row. The centre may lie somewhat outside
// an edge, down to a value of -40, because part of the block can still be in view; the box test
// then covers heights from -100 to 1400.
bool block_in_view(const camera::ViewVolume& volume, std::size_t column, std::size_t row) {
  const float cx = static_cast<float>(column + 2), cy = static_cast<float>(row + 2);
  for (std::size_t i = 0; i < 4; ++i) {
    if (edge_value(volume, i, cx, cy) <= -40) return false;
  }
  const float x0 = static_cast<float>(column) * tile_size, y0 = static_cast<float>(row) * tile_size;
  return camera::Camera::box_visible(volume, {x0 + 4 * tile_size, y0 + 4 * tile_size, 1400}, {x0, y0, -100});
}

bool tile_centre_in_view(const camera::ViewVolume& volume, std::size_t x, std::size_t y) {
  const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
  for (std::size_t i = 0; i < 4; ++i) {
    // Written as a negated comparison so that NaN counts as outside, like a centre exactly on an
    // edge.
    if (!(edge_value(volume, i, cx, cy) > 0)) return false;
  }
  return true;
}

std::vector<Tile> Terrain::visible_tiles(const camera::ViewVolume& volume) const {
  std::vector<Tile> out;
  for_each_visible(volume, [&](Tile t) { out.push_back(t); });
  return out;
}

// A tile can appear twice in a row: once for water in layer1 and again when layer2 is water too
// and shows at some corner. A consumer must not take the entries as unique.
std::vector<Tile> Terrain::visible_water_tiles(const camera::ViewVolume& volume) const {
  std::vector<Tile> out;
  for_each_visible(volume, [&](Tile t) {
    const std::size_t x = t.x, y = t.y, x1 = wrap(x + 1), y1 = wrap(y + 1);
    const std::array<float, 4> a{mapping.alpha[index_of(x, y)], mapping.alpha[index_of(x1, y)],
                                 mapping.alpha[index_of(x1, y1)], mapping.alpha[index_of(x, y1)]};
    // With full alpha at the four corners layer2 hides layer1 completely.
    const bool covered = std::ranges::all_of(a, [](float v) { return v >= 1; });
    const std::size_t i = index_of(t);
    if (covered || mapping.layer1[i] != water_slot) return;
    out.push_back(t);
    const bool shows = std::ranges::any_of(a, [](float v) { return v > 0; });
    if (mapping.layer2[i] == water_slot && shows && map != 7) out.push_back(t);
  });
  return out;
}

std::optional<Tile> Terrain::pick_tile(const camera::ViewVolume& volume, const pick::ViewRay& ray) const {
  std::optional<Tile> best;
  float best_t = 0;
  for_each_visible(volume, [&](Tile t) {
    const std::array<float, 4> h = corner_heights(t);
    const float x0 = static_cast<float>(t.x) * tile_size, y0 = static_cast<float>(t.y) * tile_size;
    const float x1 = x0 + tile_size, y1 = y0 + tile_size;
    // Both triangles wind so that their normals point up, so the ground is hit from above and not
    // from below.
    const Vec3 tl{x0, y0, h[top_left]}, tr{x1, y0, h[top_right]}, br{x1, y1, h[bottom_right]},
        bl{x0, y1, h[bottom_left]};
    std::optional<float> hit = hit_triangle(tl, tr, br, ray.start, ray.end);
    if (!hit) hit = hit_triangle(tl, br, bl, ray.start, ray.end);
    // The segment parameter grows with the distance from ray.start, so the smallest one is the
    // nearest ground. On a tie the tile visited first stays.
    if (hit && (!best || *hit < best_t)) {
      best = t;
      best_t = *hit;
    }
  });
  return best;
}

// Needs the heights to be loaded. It fills normals and base_light and leaves light alone, so
// reset_light must follow before light_at shows the result.
std::expected<void, std::string> Terrain::compute_light(const LightImage& image) {
  if (image.width != grid_side || image.height != grid_side || image.rgba.size() < grid_cells * 4) {
    return std::unexpected("the light map is not 256×256");
  }
  // The slope's share: the light comes from the west and the south.
  const float a = map == 30 ? -1.0f : -0.5f, b = map == 30 ? 1.0f : 0.5f;
  for (std::size_t y = 0; y < grid_side; ++y) {
    for (std::size_t x = 0; x < grid_side; ++x) {
      const std::size_t x1 = wrap(x + 1), y1 = wrap(y + 1);
      const float h11 = heights[index_of(x1, y1)];
      // The height differences along the southern and eastern edges give the slope. The z part is
      // a positive constant, so the length is not zero even on flat ground.
      const Vec3 raw{tile_size * (heights[index_of(x, y1)] - h11), tile_size * (heights[index_of(x1, y)] - h11),
                     tile_size * tile_size};
      const float length = std::sqrt(dot(raw, raw));
      const Vec3 n{raw[0] / length, raw[1] / length, raw[2] / length};
      // On flat ground the normal is (0, 0, 1), giving 0.5 + 0.5 = 1, the image's full colour; on
      // map 30 it gives 1.5, clamped to 1.
      const float factor = std::clamp(0.5f * n[0] + a * n[1] + b * n[2] + 0.5f, 0.0f, 1.0f);
      // The image's rows run the other way: terrain row 0 reads pixel row 255.
      const std::size_t pixel = (index_of(x, grid_side - 1 - y)) * 4;
      const std::size_t i = index_of(x, y);
      normals[i] = n;
      base_light[i] = {static_cast<float>(image.rgba[pixel]) / 255.0f * factor,
                       static_cast<float>(image.rgba[pixel + 1]) / 255.0f * factor,
                       static_cast<float>(image.rgba[pixel + 2]) / 255.0f * factor};
    }
  }
  return {};
}

// Drops whatever add_light has put in; without it, added lights pile up from one round to the
// next.
void Terrain::reset_light() { std::ranges::copy(base_light, light.begin()); }

// Adds the colour with a linear fall-off, the radius counted in tiles: with radius 4, a vertex 1
// tile away gets 0.75 of it. Near the border the light carries on at the opposite side.
void Terrain::add_light(float x, float y, Rgb colour, std::int32_t radius) {
  if (radius <= 0) return;  // nothing lies within a radius of 0
  const float cx = x / tile_size, cy = y / tile_size;
  // 64-bit, so adding or subtracting a large radius cannot overflow.
  const std::int64_t tx = truncate_i32(cx), ty = truncate_i32(cy), r = radius;
  const float rf = static_cast<float>(radius);
  for (std::int64_t j = ty - r; j <= ty + r; ++j) {
    for (std::int64_t i = tx - r; i <= tx + r; ++i) {
      const float dx = cx - static_cast<float>(i), dy = cy - static_cast<float>(j);
      const float f = (rf - std::sqrt(dx * dx + dy * dy)) / rf;
      if (!(f > 0)) continue;
      // The two's complement low byte is the index modulo 256, also for
      // negative columns and rows.
      Rgb& v = light[index_of(static_cast<std::size_t>(i & 255), static_cast<std::size_t>(j & 255))];
      // A negative colour darkens, down to 0. There is no upper limit, so overlapping lights can
      // exceed 1.
      for (std::size_t c = 0; c < 3; ++c) v[c] = std::max(0.0f, v[c] + f * colour[c]);
    }
  }
}

}  // namespace zarn_3d::terrain
