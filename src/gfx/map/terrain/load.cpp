/*
 * Builds a terrain that is ready to draw: it reads the map's data, computes the light from a
 * picture and then attaches textures. The steps whose failure ends the load come first and return
 * an error text. A missing texture only leaves its slot unset, which the drawing code covers with
 * white.
 */
#include <zarn_3d/gfx/map/terrain.hpp>

#include <fmt/format.h>

namespace zarn_3d::terrain {
namespace {

// linear and repeat share the value 1 but go to different arguments of load_texture, the filter
// before the wrap.
constexpr std::uint8_t nearest = 0, linear = 1, repeat = 1;
constexpr std::size_t water_frame_files = 32;

}  // namespace

std::optional<texture::TextureInfo> load_tile_texture(texture::TextureContext ctx, std::string_view folder,
                                                      std::string_view file) {
  const std::string path = fmt::format("{}\\{}", folder, file);
  if (!data::data_file_exists(ctx.data, path)) return std::nullopt;
  const texture::LoadResult r = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, path, nearest, repeat);
  if (!r.loaded) return std::nullopt;
  const gfx::TextureSlotInfo s = ctx.gfx.texture_info(r.id);
  return texture::TextureInfo{r.id, s.padded_width, s.padded_height, s.image_width, s.image_height, s.alpha};
}

std::expected<Terrain, std::string> load(texture::TextureContext ctx, std::uint8_t map) {
  auto t = read_terrain(ctx.data, map);
  if (!t) return t;
  const std::string folder = folder_name(map);

  const std::string light_path = fmt::format("{}\\TerrainLight.jpg", folder);
  const auto image = texture::decode_texture(ctx.data, light_path);
  if (!image) return std::unexpected(fmt::format("bad {}", light_path));
  if (auto lit = t->compute_light({image->pixels, image->width, image->height}); !lit) {
    return std::unexpected(std::move(lit.error()));
  }
  // The drawn light starts as a copy, so it can change later while base_light keeps the computed
  // values.
  t->light = t->base_light;

  // Only now, with nothing left to fail, are textures loaded.
  for (std::size_t slot = 0; slot < tile_slots + grass_slots; ++slot) {
    const auto info = load_tile_texture(ctx, folder, tile_texture_file(slot, map));
    if (!info) continue;
    if (slot < tile_slots) {
      t->tile_textures[slot] = info->id;
      t->tile_sizes[slot] = {static_cast<float>(info->padded_width), static_cast<float>(info->padded_height)};
    } else {
      t->grass_textures[slot - tile_slots] = info->id;
      // Grass stands twice as high as its padded texture: 64 pixels give a height of 128.
      t->grass_heights[slot - tile_slots] = static_cast<float>(info->padded_height) * 2;
    }
  }
  if (water_frames_on_map(map)) {
    for (std::size_t i = 0; i < water_frame_files; ++i) {
      const auto r = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, fmt::format("Object8\\wt{:02}.jpg", i),
                                           linear, repeat);
      // A frame that fails to load is left out and later ones move up: without wt05, wt06 sits at
      // index 5. water_frame therefore counts positions in this vector, not file numbers.
      if (!r.loaded) continue;
      const gfx::TextureSlotInfo s = ctx.gfx.texture_info(r.id);
      t->water_frames.push_back({r.id, static_cast<float>(s.padded_width), static_cast<float>(s.padded_height)});
    }
  }
  t->water_frame = 0;
  return t;
}

}  // namespace zarn_3d::terrain
