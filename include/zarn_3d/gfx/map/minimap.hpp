#pragma once

// The minimap's upload and drawing (the picture and the geometry are in
// <zarn_3d/core/map/minimap.hpp>).

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/map/minimap.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::minimap {

inline constexpr std::string_view texture_name = "zarn-3d minimap";

// Builds the picture and uploads it under texture_name (linear, clamped),
// replacing the previous map's.
gfx::TextureId upload(texture::TextureContext ctx, std::span<const TileAttr> attrs,
                      std::span<const TileRect> entrances);

// Four corners in tile units, as the camera's view footprint.
using Outline = std::array<std::array<float, 2>, 4>;

// The diamond, the hero's marker at `hero` (tile units) and the outline
// when given, in logical-screen pixels; the list is back in the 640 x 480
// view afterwards. Nothing unless shown and uploaded.
void draw(const Minimap& m, gfx::DrawList& list, float right_edge, std::array<float, 2> hero,
          const std::optional<Outline>& outline);

}  // namespace zarn_3d::minimap
