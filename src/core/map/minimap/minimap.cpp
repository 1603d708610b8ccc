/*
 * Paints tile attributes into an RGBA picture, and works out where that picture sits on screen as
 * a diamond and whether the mouse is over it. to_screen maps tiles to the screen and hit undoes
 * the same mapping, so the two must change together.
 */
#include <zarn_3d/core/map/minimap.hpp>

#include <cmath>

namespace zarn_3d::minimap {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba entrance{224, 188, 56, 255};
constexpr Rgba hidden{0, 0, 0, 0};
constexpr Rgba town{200, 180, 140, 255};
constexpr Rgba town_wall{122, 58, 44, 255};
constexpr Rgba open_ground{62, 122, 52, 255};
constexpr Rgba wall{42, 58, 36, 255};

bool inside(const TileRect& r, std::size_t x, std::size_t y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

Rgba colour_of(TileAttr a, bool at_entrance) {
  const bool no_walk = (a & terrain::tile_attr::no_walk) != 0, safe = (a & terrain::tile_attr::safe_zone) != 0;
  const bool no_map = (a & terrain::tile_attr::no_map) != 0;
  // The entrance colour shows only on walkable tiles that are not no_map. After that no_map wins
  // over the rest and is fully transparent.
  if (at_entrance && !no_walk && !no_map) return entrance;
  if (no_map) return hidden;
  if (safe) return no_walk ? town_wall : town;
  return no_walk ? wall : open_ground;
}

}  // namespace

void Minimap::cycle() {
  // The side flips only on hiding, so repeated calls give one side, hidden, the other side,
  // hidden.
  if (shown) at_left = !at_left;
  shown = !shown;
}

std::vector<std::uint8_t> build_image(std::span<const TileAttr> attrs, std::span<const TileRect> entrances) {
  std::vector<std::uint8_t> rgba(picture_side * picture_side * 4);
  for (std::size_t y = 0; y < picture_side; ++y) {
    for (std::size_t x = 0; x < picture_side; ++x) {
      const std::size_t i = y * picture_side + x;
      // Tiles past the end of attrs count as no_map and stay transparent.
      const TileAttr a = i < attrs.size() ? attrs[i] : terrain::tile_attr::no_map;
      bool at_entrance = false;
      for (const TileRect& r : entrances) at_entrance = at_entrance || inside(r, x, y);
      const Rgba c = colour_of(a, at_entrance);
      std::copy(c.begin(), c.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
    }
  }
  return rgba;
}

// Tile 128, 128 lands at (x0 + h, h), and tile 0, 0 at the left corner (x0, h).
std::array<float, 2> Diamond::to_screen(float tx, float ty) const {
  const float dx = tx - 128, dy = ty - 128;
  return {x0 + h + (dx + dy) * k, h + (dx - dy) * k};
}

Diamond diamond(const Minimap& m, float screen_width, float right_edge) {
  Diamond d;
  // A screen 1280 wide gives a width of 320, h 160 and k 0.625.
  d.width = std::ceil(160 * screen_width / 640);
  d.x0 = m.at_left ? 0 : std::ceil(right_edge * screen_width / 640) - d.width;
  d.h = d.width / 2;
  d.k = d.width / 512;
  return d;
}

bool hit(const Minimap& m, float screen_width, float right_edge, std::array<float, 2> mouse) {
  if (!m.shown || !m.texture) return false;
  const Diamond d = diamond(m, screen_width, right_edge);
  // Keeps a zero width from causing a division by zero below.
  if (!(d.k > 0)) return false;
  const float p = (mouse[0] - d.x0 - d.h) / d.k, q = (mouse[1] - d.h) / d.k;
  const float u = (p + q) / 2 + 128, v = (p - q) / 2 + 128;
  return u >= 0 && u < 256 && v >= 0 && v < 256;
}

}  // namespace zarn_3d::minimap
