#pragma once

// The terrain's GPU half: the whole load (the grids of <zarn_3d/core/map/terrain.hpp>
// plus the light map and the textures) and the drawing of the ground and of
// decals into the frame's DrawList.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::terrain {

// The render states of the ground.
namespace render_state {
inline constexpr std::uint64_t ground =
    gfx::RenderState{.depth_test = true, .depth_write = true, .cull = true, .blend = 0}.pack();
inline constexpr std::uint64_t blended_ground =
    gfx::RenderState{.alpha_test = true, .depth_test = true, .depth_write = true, .blend = 1}.pack();
inline constexpr std::uint64_t water_overlay = gfx::RenderState{.depth_test = true, .blend = 2}.pack();
}  // namespace render_state

// The terrain of a map: read_terrain, then "{folder}\TerrainLight.jpg"
// through the texture decoder ("bad {path}" when it does not decode) and
// compute_light, then the tile textures of the slots whose files exist and,
// on maps with water frames, "Object8\wt{:02}.jpg" 0 to 31. Errors are
// texts the caller logs ("map {} not loaded: {}").
std::expected<Terrain, std::string> load(texture::TextureContext ctx, std::uint8_t map);

// "{folder}\{file}" with nearest filtering and repeating addressing; none,
// without a message, when the file does not exist, and none with the
// cache's warning when it does not decode.
std::optional<texture::TextureInfo> load_tile_texture(texture::TextureContext ctx, std::string_view folder,
                                                      std::string_view file);

// The ground of the tiles in view at game time `time` (ms): one batch per
// texture and state (ground layer, blended layer, water overlay of map 7,
// grass).
void draw(const Terrain& terrain, gfx::DrawList& list, const camera::ViewVolume& volume, float time);

struct Decal {
  TextureId texture = gfx::white_texture;
  std::uint64_t state = 0;
  float x = 0, y = 0;            // centre, world units
  float size_a = 0, size_b = 0;  // half sizes in tiles along the turned u and v
  Rgb colour{1, 1, 1};
  float angle = 0;               // degrees
  float alpha = 1;
  float lift = 0;                // world units above the ground
};
// A turned textured square laid on the raw vertex heights, cut to the
// grid. Nothing for a size of 0 or less.
void draw_decal(const Terrain& terrain, gfx::DrawList& list, const Decal& decal);

}  // namespace zarn_3d::terrain
