#pragma once

// The software mouse cursor every scene draws: ten kinds from nine kept
// textures (kind 9, the swinging repair hammer, reuses kind 5's texture).
//
//   0 normal, 1 push, 2 attack, 3 get, 4 talk (2 x 2 animation sheet),
//   5 repair, 6 lean against, 7 sit down, 8 don't move, 9 repair swinging

#include <array>
#include <cstdint>
#include <optional>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::window {

struct CursorSet {
  std::array<std::optional<texture::TextureInfo>, 9> textures;
};

// Loads the nine textures kept, so they survive every scene change.
CursorSet load_cursor_textures(Ctx& ctx);

// Appends the cursor of `kind` at the mouse (logical-screen units) on the
// 640 x 480 interface view; nothing when its texture did not load or the
// kind is unknown.
void draw_cursor(const CursorSet& cursors, gfx::DrawList& list, std::uint8_t kind, float mouse_x, float mouse_y,
                 float clock_ms);

}  // namespace zarn_3d::window
