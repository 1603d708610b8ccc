#pragma once

// The demo's maps.
//
// Today: the client library's attribute grid of map 0 ("maps\Terrain1.att";
// map m is terrain file m + 1), which the library checks walks against when
// the application hands it no built-in grids: every tile walkable but a
// ring along the edge.
//
// The world scene's map 0 (attributes, tile layers, heights, light map,
// tile and grass textures) and its town's object models come from the world
// kit; the objects stand where the demo server's people leave room for them,
// and the gate list holds one gate at the town's east edge. The login
// scene's map 55 and the character scene's
// map 54 are in kit/demo/scenes.hpp; the castle run's map 14 is map 0's
// field again. The demo server puts the hero at
// (130, 125) of map 0 and its players and monsters within six tiles of it,
// so map 0 wants walkable ground there.

#include <support/game_data_writers.hpp>

#include <zarn_3d/core/map/gates.hpp>

#include <kit/demo/files.hpp>
#include <kit/gates.hpp>
#include <kit/objects.hpp>
#include <kit/world.hpp>

namespace zarn_3d::test::demo {

inline void add_library_grids(DemoFiles& files) {
  support::game_data::TerrainFile grid(0);
  grid.paint({0, 0, 255, 3}, 4).paint({0, 252, 255, 255}, 4).paint({0, 0, 3, 255}, 4).paint({252, 0, 255, 255}, 4);
  files.add("maps\\Terrain1.att", grid.bytes());
}

// The world scene's map 0: the world kit's field with the town square
// around the hero's start (kit/world.hpp).
inline void add_terrain_map_0(DemoFiles& files) {
  for (auto& [path, bytes] : world_terrain_files(0)) files.add(path, std::move(bytes));
}

// The town's objects round the hero's start (130, 125), clear of the demo
// server's NPC row (y 128), its warehouse keeper and guild master (y 122) and
// its players' and monsters' rounds: a bonfire and two street lights at the
// square's corners, trees beyond them, two houses and a fence behind the
// NPCs. Positions in world units, 100 a tile.
inline std::vector<objects::ObjectPlacement> demo_town_placements() {
  namespace t = map0_type;
  return {
      {t::bonfire, {12350, 12550, 0}, {0, 0, 0}, 1},      {t::street_light, {12550, 12050, 0}, {0, 0, 0}, 1},
      {t::street_light, {13550, 12050, 0}, {0, 0, 0}, 1}, {t::tree, {12150, 12250, 0}, {0, 0, 0}, 1.1f},
      {t::tree, {13750, 12650, 0}, {0, 0, 40}, 0.9f},     {t::tree, {12250, 12950, 0}, {0, 0, 70}, 1},
      {t::house, {12550, 13250, 0}, {0, 0, 0}, 1},        {t::house, {13450, 13250, 0}, {0, 0, 90}, 1},
      {t::fence, {13000, 13150, 0}, {0, 0, 0}, 1},
  };
}

// The gate from the town's east edge to map 14 and the one it comes out of.
inline std::vector<gates::Gate> demo_gates() {
  std::vector<gates::Gate> g(3);
  g[1] = {.x1 = 140, .y1 = 124, .x2 = 141, .y2 = 126, .flag = gates::gate_flag::entrance, .map = 0, .target = 2};
  g[2] = {.x1 = 128, .y1 = 128, .x2 = 130, .y2 = 130, .flag = gates::gate_flag::exit, .map = 14};
  return g;
}

inline void add_town(DemoFiles& files) {
  for (auto& [path, bytes] : town_files()) {
    if (path.starts_with("Object1\\")) files.add(path, std::move(bytes));
  }
  auto [path, bytes] = placement_entry(0, demo_town_placements());
  files.add(path, std::move(bytes));
  files.add(std::string(gates::gate_file), gate_file(demo_gates()));
}

// The castle run's map 14, which the offline demo's castle steps show: the
// same field, so the run's windows stand over ground.
inline void add_terrain_map_14(DemoFiles& files) {
  for (auto& [path, bytes] : world_terrain_files(14)) files.add(path, std::move(bytes));
  auto [path, bytes] = placement_entry(14, {});
  files.add(path, std::move(bytes));
}

inline void add_maps(DemoFiles& files) {
  add_library_grids(files);
  add_terrain_map_0(files);
  add_terrain_map_14(files);
  add_town(files);
}

}  // namespace zarn_3d::test::demo
