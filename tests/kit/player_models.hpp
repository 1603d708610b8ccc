#pragma once

// PlayerModels made straight from the kit's models, with a texture id per
// model instead of loaded textures, so draw lists are built and read
// without GL (tests and benchmarks).

#include <zarn_3d/gfx/creatures/character.hpp>

#include <kit/players.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::test {

using character::ItemModelEntry;
using character::PlayerModels;

// Texture ids standing in for each model's textures.
namespace tex {
inline constexpr gfx::TextureId part = 100;  // + part number
inline constexpr gfx::TextureId shadow = 110;
inline constexpr gfx::TextureId angel = 111;
inline constexpr gfx::TextureId sword = 120;
inline constexpr gfx::TextureId shield = 121;
inline constexpr gfx::TextureId wings = 122;
inline constexpr gfx::TextureId pet = 123;
inline constexpr gfx::TextureId skin = 130;  // + override index
inline constexpr gfx::TextureId chrome = 140;  // + chrome number
inline constexpr gfx::TextureId guild_mark = 150;
}  // namespace tex

inline model::Model textured(bmd::Bmd b, gfx::TextureId id) {
  model::Model m = model::Model::from_bmd(std::move(b));
  for (std::size_t i = 0; i < m.textures.size(); ++i) {
    m.textures[i] = id;
    m.texture_class[i] = model::texture_class(model::resolve_texture_name(m.bmd.meshes[i].texture_name));
  }
  return m;
}

inline void add_item(PlayerModels& m, std::uint8_t group, std::uint8_t index, bmd::Bmd b, gfx::TextureId id) {
  m.item_models[{group, index}] = ItemModelEntry{textured(std::move(b), id), {}};
}

inline PlayerModels dressed_models(std::size_t bones = player_bone_count) {
  PlayerModels m;
  m.player = model::Model::from_bmd(player_skeleton(212, 2, bones));
  character::set_up_player_model(*m.player);
  for (std::uint8_t c = 0; c < character::class_count; ++c) {
    for (std::uint8_t p = 0; p < character::part_kinds; ++p) {
      m.body_parts.emplace(std::pair{p, c}, textured(class_part(p), tex::part + p));
    }
  }
  m.shadow = textured(shadow_body(), tex::shadow);
  m.angel = textured(angel_body(), tex::angel);
  for (std::size_t k = 0; k < 9; ++k) {
    if (k != 7) m.skin_textures[k] = tex::skin + static_cast<gfx::TextureId>(k);
  }
  for (std::size_t k = 0; k < 4; ++k) m.chrome[k] = tex::chrome + static_cast<gfx::TextureId>(k);
  add_item(m, 0, 0, sword_model(), tex::sword);
  add_item(m, 6, 0, shield_model(), tex::shield);
  add_item(m, 12, 0, wings_model(), tex::wings);
  add_item(m, 13, 1, pet_model(), tex::pet);
  return m;
}

// Vertices drawn with a texture.
inline std::size_t vertices_with(const gfx::DrawList& list, gfx::TextureId texture) {
  std::size_t n = 0;
  for (const gfx::Batch& b : batches(list)) n += b.texture == texture ? b.end - b.first : 0;
  return n;
}

// Black vertices of the white texture: ground shadows.
inline std::size_t shadow_vertices(const gfx::DrawList& list) {
  std::size_t n = 0;
  for (const gfx::Batch& b : batches(list)) {
    if (b.texture != gfx::white_texture) continue;
    for (std::uint32_t v = b.first; v < b.end; ++v) {
      const auto& col = list.vertices[v].color;
      n += col[0] == 0 && col[1] == 0 && col[2] == 0;
    }
  }
  return n;
}

// Vertices drawn with a blend mode.
inline std::size_t vertices_blended(const gfx::DrawList& list, gfx::BlendMode mode) {
  std::size_t n = 0;
  for (const gfx::Batch& b : batches(list)) {
    if (b.state.blend == static_cast<std::uint8_t>(mode)) n += b.end - b.first;
  }
  return n;
}

}  // namespace zarn_3d::test
