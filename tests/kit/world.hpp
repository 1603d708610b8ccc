#pragma once

// The files a world scene of map 0 reads, made by code: a green field with
// a hill and a town square (safe zone) around tile (130, 130) with the
// town's objects, the dressed player's files and the monsters' kit. Header-only without gtest, for the
// tests and the demo data.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <kit/monsters.hpp>
#include <kit/objects.hpp>
#include <kit/players.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::test {

// The square (120..140, 120..140) is the town; the ring along the map's
// edge does not walk.
inline TerrainGrids world_grids() {
  TerrainGrids g;
  g.fill_attrs(120, 120, 140, 140, 0x01);
  g.fill_attrs(0, 0, 255, 3, 0x04).fill_attrs(0, 252, 255, 255, 0x04);
  g.fill_attrs(0, 0, 3, 255, 0x04).fill_attrs(252, 0, 255, 255, 0x04);
  g.fill_layer1(0, 0, 255, 255, 0).fill_layer1(126, 126, 134, 134, 2);
  g.hill(138, 138, 6, 60);
  g.fill_light({200, 210, 190});
  return g;
}

inline std::vector<std::pair<std::string, Bytes>> world_terrain_files(std::uint8_t map = 0) {
  auto files = terrain_files(map, world_grids());
  files.push_back(tile_texture_entry(map, 0, 64, 64, {70, 120, 50}, {60, 110, 45}));
  files.push_back(tile_texture_entry(map, 2, 64, 64, {150, 140, 120}, {130, 120, 100}));
  return files;
}

// Everything a world scene of map 0 draws: the players' and monsters'
// kits, the town's objects and the coin, and the terrain.
inline DataFiles world_files() {
  DataFiles files = dressed_player_files();
  for (auto& [path, bytes] : monster_files()) files[path] = bytes;
  for (auto& [path, bytes] : town_files()) files[path] = bytes;
  for (auto& [path, bytes] : world_terrain_files()) files[path] = bytes;
  return files;
}

}  // namespace zarn_3d::test
