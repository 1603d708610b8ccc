#pragma once

// The minimap: a picture of the attribute grid, one pixel per tile, drawn in
// a corner as a diamond (the grid turned by 45 degrees like the 3D view),
// with the map's entrance gates highlighted. The picture, the diamond's
// geometry and the hit test live here without graphics; the upload and the
// drawing are in <zarn_3d/gfx/map/minimap.hpp>.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::minimap {

using terrain::TileAttr;

inline constexpr std::size_t picture_side = 256;

// A rectangle of tiles, both corners included.
struct TileRect {
  std::uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const TileRect&, const TileRect&) = default;
};

struct Minimap {
  std::optional<gfx::TextureId> texture;
  bool shown = false;
  bool at_left = false;  // else at the right edge of the 3D view

  // The N key's cycle: a hidden map is shown; a shown one is hidden and
  // changes side.
  void cycle();
};

// 256 x 256 RGBA8, row-major, pixel (x, y) for tile (x, y); tiles past the
// end of `attrs` are transparent. `entrances` are this map's entrance gates.
std::vector<std::uint8_t> build_image(std::span<const TileAttr> attrs, std::span<const TileRect> entrances);

// The diamond in screen pixels of a logical screen `screen_width` wide, for
// the 3D view's right edge in 640 units.
struct Diamond {
  float x0 = 0;  // left corner
  float h = 0;   // half the width: the top lies at y 0, the left corner at y h
  float k = 0;   // pixels per tile along either picture axis
  float width = 0;
  std::array<float, 2> to_screen(float tx, float ty) const;
};
Diamond diamond(const Minimap& m, float screen_width, float right_edge);

// Whether the mouse (screen pixels) lies on the shown diamond of a logical
// screen `screen_width` wide; never without a picture.
bool hit(const Minimap& m, float screen_width, float right_edge, std::array<float, 2> mouse);

}  // namespace zarn_3d::minimap
