#pragma once

// The shared context every loader and scene receives: the sound manager,
// the renderer, the texture cache and the game data. Built once per run by
// the window or the headless run, which own it and keep it beyond the
// application; main thread only.
//
// Code below the application takes the narrow part it needs
// (texture_context() for textures and models, sound_registry() for sound
// registrations) rather than the whole Ctx.

#include <expected>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/gfx/render/gfx.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d {

struct Ctx {
  sound::Sound sound;
  gfx::Gfx gfx;
  texture::TextureCache textures;
  data::SharedSource data;

  // A silent sound manager and an empty texture cache around the renderer.
  static Ctx create(data::SharedSource data, gfx::Gfx gfx);
  // The renderer without a window (EGL, RGBA8), then create.
  static std::expected<Ctx, gfx::GfxError> new_headless(data::SharedSource data);

  texture::TextureContext texture_context() { return {textures, gfx, *data}; }
  monster::table::SoundRegistry& sound_registry() { return sound; }
};

}  // namespace zarn_3d
