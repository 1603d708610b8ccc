/*
 * Builds the context of sound, graphics, textures and data, around a given graphics device or a
 * headless one whose failure goes back to the caller.
 */
#include <zarn_3d/app/application/ctx.hpp>

namespace zarn_3d {

Ctx Ctx::create(data::SharedSource data, gfx::Gfx gfx) {
  // Braces are evaluated left to right, so the sound manager gets its copy of data before the last
  // member takes it.
  return Ctx{sound::Sound::create(data), std::move(gfx), texture::TextureCache{}, std::move(data)};
}

std::expected<Ctx, gfx::GfxError> Ctx::new_headless(data::SharedSource data) {
  auto gfx = gfx::Gfx::new_headless(gfx::SurfaceFormat::Rgba8Unorm);
  if (!gfx) return std::unexpected(gfx.error());
  return create(std::move(data), std::move(*gfx));
}

}  // namespace zarn_3d
