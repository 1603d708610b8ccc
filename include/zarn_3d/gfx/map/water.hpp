#pragma once

// The ripple water's textures and drawing (the simulation is in
// <zarn_3d/core/map/water.hpp>).

#include <cstdint>
#include <optional>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/core/map/water.hpp>

namespace zarn_3d::water {

inline constexpr std::uint64_t surface_state =
    gfx::RenderState{.alpha_test = true, .depth_test = true, .depth_write = true, .blend = 1}.pack();
inline constexpr std::uint64_t glint_state = gfx::RenderState{.depth_test = true, .blend = 2}.pack();

// A still surface with "Object25\water1.tga" (linear, repeat) and
// "Object25\water2.jpg" (nearest, clamped) on maps 24 to 29 and 36; none
// elsewhere. A texture that does not load stays empty (the cache warns).
std::optional<RippleWater> load(texture::TextureContext ctx, std::uint8_t map);

// The surface around the hero's tile: 42 x 42 points, a tinted pass with
// the surface texture and an additive glint pass.
void draw(const RippleWater& water, gfx::DrawList& list, Tile hero);

}  // namespace zarn_3d::water
