#pragma once

// The demo's screens before the world: the login scene's map 55 (a sandy
// plain under a dune ridge, no placed objects yet), the character scene's
// map 54 (a paved terrace the five places stand on) and the lord's mount
// and raven. The pictures, the logo and the lord's gear are the logo folder's,
// the logo model's and the demo items'.

#include <algorithm>
#include <cmath>

#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>
#include <kit/item_sets.hpp>
#include <kit/monsters.hpp>
#include <kit/objects.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::test::demo {

inline constexpr std::uint8_t login_map = 55;

inline TerrainGrids login_map_grids() {
  TerrainGrids g;
  // Low ground with a ridge behind the lord and the sand's light.
  for (std::size_t y = 0; y < TerrainGrids::side; ++y) {
    for (std::size_t x = 0; x < TerrainGrids::side; ++x) {
      const float ridge = std::max(0.0f, 60.0f - std::abs(static_cast<float>(y) - 160.0f) * 3.0f);
      g.heights[TerrainGrids::at(x, y)] = static_cast<std::uint8_t>(ridge + 20);
      const std::size_t row = (TerrainGrids::side - 1 - y) * TerrainGrids::side + x;
      g.light[row * 3 + 0] = 230;
      g.light[row * 3 + 1] = 200;
      g.light[row * 3 + 2] = 160;
    }
  }
  return g;
}

inline void add_login_map(DemoFiles& files) {
  for (auto& [path, bytes] : terrain_files(login_map, login_map_grids())) files.add(path, std::move(bytes));
  auto [tile_path, tile] = tile_texture_entry(login_map, 0, 64, 64, {150, 120, 80}, {170, 140, 95});
  files.add(tile_path, std::move(tile));
  auto [placed_path, placed] = placement_entry(login_map, {});
  files.add(placed_path, std::move(placed));
}

inline constexpr std::uint8_t character_map = 54;

// A paved terrace around the characters' five places (tiles 128..134 by
// 150..156), falling away to a darker ground before the camera.
inline TerrainGrids character_map_grids() {
  TerrainGrids g;
  for (std::size_t y = 0; y < TerrainGrids::side; ++y) {
    for (std::size_t x = 0; x < TerrainGrids::side; ++x) {
      const float dx = static_cast<float>(x) - 131, dy = static_cast<float>(y) - 153;
      const float off = std::max(0.0f, std::sqrt(dx * dx + dy * dy) - 6);
      g.heights[TerrainGrids::at(x, y)] = static_cast<std::uint8_t>(std::max(0.0f, 110 - off * 4));
      g.layer1[TerrainGrids::at(x, y)] = off > 0 ? 1 : 0;
      const std::size_t row = (TerrainGrids::side - 1 - y) * TerrainGrids::side + x;
      g.light[row * 3 + 0] = 200;
      g.light[row * 3 + 1] = 205;
      g.light[row * 3 + 2] = 225;
    }
  }
  return g;
}

inline void add_character_map(DemoFiles& files) {
  for (auto& [path, bytes] : terrain_files(character_map, character_map_grids())) files.add(path, std::move(bytes));
  auto [paving_path, paving] = tile_texture_entry(character_map, 0, 64, 64, {150, 150, 160}, {120, 122, 135});
  files.add(paving_path, std::move(paving));
  auto [ground_path, ground] = tile_texture_entry(character_map, 1, 64, 64, {60, 70, 55}, {45, 55, 42});
  files.add(ground_path, std::move(ground));
  auto [placed_path, placed] = placement_entry(character_map, {});
  files.add(placed_path, std::move(placed));
}

// The lord's dark horse and raven, from the monsters' kit.
inline void add_login_companions(DemoFiles& files) {
  for (auto& [path, bytes] : monster_files()) {
    if (path.starts_with("Skill\\DarkHorse") || path.starts_with("Skill\\horse_") ||
        path.starts_with("Skill\\DarkSpirit") || path.starts_with("Skill\\raven_") ||
        path.starts_with("Skill\\dkthreebody")) {
      files.add(path, bytes);
    }
  }
}

// The item effect textures the player models load with the scenes' figures.
inline void add_item_effect_textures(DemoFiles& files) {
  files.add("Effect\\bab2.jpg", Canvas(32, 32, Rgba{200, 120, 255}).jpg_file());
  files.add("Item\\msword01_r.jpg", Canvas(32, 32, Rgba{220, 230, 255}).jpg_file());
  files.add("Effect\\Chrome07.jpg", Canvas(32, 32, Rgba{180, 200, 240}).jpg_file());
  files.add("Effect\\energy01.jpg", Canvas(32, 32, Rgba{120, 200, 255}).jpg_file());
  files.add("Effect\\Lava.jpg", Canvas(32, 32, Rgba{255, 120, 40}).jpg_file());
}

// The effect textures of what the demo's scenes make: the town's bonfire
// (a strip of four flame cells, drawn additively over black) and its smoke.
inline void add_effect_textures(DemoFiles& files) {
  Canvas fire(128, 32, Rgba{0, 0, 0, 255});
  for (int cell = 0; cell < 4; ++cell) {
    const float cx = 16.0f + 32.0f * static_cast<float>(cell);
    fire.disc(cx, 18, 13.0f - 2.0f * static_cast<float>(cell), Rgba{200, 80, 10, 255});
    fire.disc(cx, 20, 8.0f - 1.5f * static_cast<float>(cell), Rgba{255, 200, 60, 255});
  }
  files.add("Effect\\Fire01.jpg", fire.jpg_file());
  files.add("Effect\\smoke01.jpg",
            Canvas(32, 32, Rgba{0, 0, 0, 255}).disc(16, 16, 14, Rgba{90, 90, 90, 255}).disc(16, 16, 8, Rgba{150, 150, 150, 255}).jpg_file());
}

// The item set tables the player models read: no item belongs to a set.
inline void add_item_set_tables(DemoFiles& files) {
  files.add(std::string(items::sets::type_file), write_set_types({}));
  files.add(std::string(items::sets::option_file), write_set_options({}));
}

}  // namespace zarn_3d::test::demo
