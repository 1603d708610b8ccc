#pragma once

// The demo's maps.
//
// Today: the client library's attribute grid of map 0 ("maps\Terrain1.att";
// map m is terrain file m + 1), which the library checks walks against when
// the application hands it no built-in grids: every tile walkable but a
// ring along the edge.
//
// The world scene's map 0 (attributes, tile layers, heights, light map,
// tile and grass textures, object placements and a few object models) comes
// from the world kit; the login scene's map 55 and the character scene's
// map 54 are in kit/demo/scenes.hpp; the castle run's map 14 is map 0's
// field again. The demo server puts the hero at
// (130, 125) of map 0 and its players and monsters within six tiles of it,
// so map 0 wants walkable ground there.

#include <support/game_data_writers.hpp>

#include <kit/demo/files.hpp>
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

// The castle run's map 14, which the offline demo's castle steps show: the
// same field, so the run's windows stand over ground.
inline void add_terrain_map_14(DemoFiles& files) {
  for (auto& [path, bytes] : world_terrain_files(14)) files.add(path, std::move(bytes));
}

inline void add_maps(DemoFiles& files) {
  add_library_grids(files);
  add_terrain_map_0(files);
  add_terrain_map_14(files);
}

}  // namespace zarn_3d::test::demo
