#pragma once

// A map's ground: 256 x 256 tiles of 100 world units, with one attribute word
// per tile, two tile-texture layers and a blend factor, and a height, a light
// colour and a normal per grid vertex. This part holds the record, its
// readers and the queries the scenes ask many times a frame (heights, light,
// straight walkable lines, tiles in view, the tile under the mouse). Nothing
// here needs a graphics context; loading the textures and drawing live in
// <zarn_3d/gfx/map/terrain.hpp>.
//
// Grid conventions: arrays are indexed y * 256 + x; vertex (x, y) is the tile
// corner at world (100 x, 100 y); tile (x, y) spans the vertices (x, y) to
// (x + 1, y + 1). A query that needs the vertex right of column 255 or below
// row 255 takes column or row 0 (8-bit column and row arithmetic).
//
// Log target zarn_3d::terrain.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/render/pick.hpp>
#include <zarn_client/values/values.hpp>

namespace zarn_3d::terrain {

using camera::Vec3;
using gfx::TextureId;
using Tile = zarn_client::client::Tile;
using Rgb = std::array<float, 3>;

// A tile's attribute word. Files hold 0 to 255; the server's attribute
// events change bits over rectangles at run time.
using TileAttr = std::uint16_t;
namespace tile_attr {
// Town area; the fallback path search widens from or into it.
inline constexpr TileAttr safe_zone = 0x01;
// Blocks path search at the normal threshold, not straight lines.
inline constexpr TileAttr no_path = 0x02;
// No walking: blocks path search and straight lines.
inline constexpr TileAttr no_walk = 0x04;
// Not drawn, not picked, not listed as visible, transparent on the minimap.
inline constexpr TileAttr no_map = 0x08;
// Blocks like no_walk.
inline constexpr TileAttr blocked = 0x10;
// Lets a goal pass the strict path search's goal test.
inline constexpr TileAttr goal_open = 0x20;
// No ground: the tile's corners lie at no_ground_height.
inline constexpr TileAttr no_ground = 0x40;
// Not expected in files (the reader warns).
inline constexpr TileAttr high = 0x80;
// The bits that never block walking tests.
inline constexpr TileAttr never_blocks = goal_open | no_ground | high;
}  // namespace tile_attr

inline constexpr std::size_t grid_side = 256;
inline constexpr std::size_t grid_cells = grid_side * grid_side;
inline constexpr float tile_size = 100;
inline constexpr float no_ground_height = 1200;

inline constexpr std::size_t tile_slots = 30;   // slots 0 to 29
inline constexpr std::size_t grass_slots = 3;   // slots 30 to 32
inline constexpr std::uint8_t water_slot = 5;
inline constexpr std::uint8_t no_layer = 255;   // layer2: none

inline constexpr std::size_t index_of(std::size_t x, std::size_t y) { return y * grid_side + x; }
inline constexpr std::size_t index_of(Tile t) { return index_of(t.x, t.y); }

// Every grid starts at its full size, so a Terrain made by hand (tests, the
// offline world) is a flat, dark, valid one.
struct TerrainMapping {
  std::vector<std::uint8_t> layer1 = std::vector<std::uint8_t>(grid_cells);  // tile-texture slot per tile
  std::vector<std::uint8_t> layer2 = std::vector<std::uint8_t>(grid_cells, no_layer);
  std::vector<float> alpha = std::vector<float>(grid_cells);  // 0..1, how much layer2 covers the vertex
};

struct WaterFrame {
  TextureId texture = gfx::white_texture;
  float width = 0, height = 0;
  friend bool operator==(const WaterFrame&, const WaterFrame&) = default;
};

// The decoded light map: RGBA8 rows, top row first.
struct LightImage {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0, height = 0;
};

// The corners of a tile as drawing and picking see them: top-left (x, y),
// top-right (x + 1, y), bottom-right (x + 1, y + 1), bottom-left (x, y + 1).
enum Corner : std::size_t { top_left = 0, top_right = 1, bottom_right = 2, bottom_left = 3 };

constexpr std::array<std::array<float, 2>, tile_slots> unit_tile_sizes() {
  std::array<std::array<float, 2>, tile_slots> sizes{};
  for (auto& s : sizes) s = {1, 1};
  return sizes;
}

struct Terrain {
  // The grids keep their grid_cells entries; queries rely on it.
  std::vector<float> heights = std::vector<float>(grid_cells);     // world units, per vertex
  std::vector<Rgb> base_light = std::vector<Rgb>(grid_cells);      // from the light map and the slope
  std::vector<Rgb> light = std::vector<Rgb>(grid_cells);           // base_light plus this tick's lights
  std::vector<Vec3> normals = std::vector<Vec3>(grid_cells);       // per vertex
  TerrainMapping mapping;
  std::vector<float> grass_offsets = std::vector<float>(grid_cells);  // 0, 0.25, 0.5 or 0.75
  std::vector<TileAttr> attrs = std::vector<TileAttr>(grid_cells);
  std::vector<WaterFrame> water_frames;
  std::array<std::optional<TextureId>, tile_slots> tile_textures{};
  std::array<std::optional<TextureId>, grass_slots> grass_textures{};
  std::array<std::array<float, 2>, tile_slots> tile_sizes = unit_tile_sizes();  // (1, 1) without texture
  std::uint64_t water_frame = 0;
  std::array<float, grass_slots> grass_heights{};
  bool grass = true;
  std::uint8_t map = 0;
  // The draw's vertex lists per layer, kept between frames so a frame's
  // ground costs no allocation once they have grown.
  mutable std::vector<std::vector<gfx::Vertex>> draw_lists;

  // Ground height at a world position: 0 west or north of the map, 1200 on
  // a no-ground tile and past the east or south edge.
  float height_at(float x, float y) const;
  // The working light at a world position; black off the map and on the
  // last row and column.
  Rgb light_at(float x, float y) const;
  // Whether every tile of the straight tile line between the two (both
  // ends included) is walkable.
  bool line_clear(Tile from, Tile to) const;

  // The four vertex heights of a tile, each 1200 where that vertex's own
  // attribute word has no_ground (see Corner for the order).
  std::array<float, 4> corner_heights(Tile t) const;

  // The tiles in view, in the walk's order: 4 x 4 blocks by block row, then
  // block column, each block culled against the ground quadrilateral and the
  // box test, then its tiles row by row; no_map tiles left out.
  std::vector<Tile> visible_tiles(const camera::ViewVolume& volume) const;
  // Tiles in view on water (layer1 the water slot, not wholly covered by
  // layer2); listed twice where layer2 is water as well and shows (not on
  // map 7).
  std::vector<Tile> visible_water_tiles(const camera::ViewVolume& volume) const;
  // The tile in view whose ground the ray meets first; triangles seen from
  // below do not count.
  std::optional<Tile> pick_tile(const camera::ViewVolume& volume, const pick::ViewRay& ray) const;
  // Calls f(Tile) for every tile in view, in visible_tiles' order, without
  // building a list.
  template <class F>
  void for_each_visible(const camera::ViewVolume& volume, F&& f) const;

  // Fills normals and base_light from the heights and the light map (which
  // must be 256 x 256: "the light map is not 256×256").
  std::expected<void, std::string> compute_light(const LightImage& image);
  // light = base_light.
  void reset_light();
  // A point light of radius r tiles at world (x, y): each vertex within r
  // gets colour x (r - distance) / r, never below 0 and without an upper
  // limit. Columns and rows past an edge wrap to the far edge.
  void add_light(float x, float y, Rgb colour, std::int32_t radius);
};

// The edge value of a point against the quadrilateral's edge from corner i
// to corner i + 1 (tile units); positive inside.
float edge_value(const camera::ViewVolume& volume, std::size_t i, float px, float py);
// Whether the 4 x 4 block with its top-left tile at (column, row) may hold
// tiles in view (quadrilateral with the -40 margin, then the box test).
bool block_in_view(const camera::ViewVolume& volume, std::size_t column, std::size_t row);
// Whether the tile's centre lies inside all four edges.
bool tile_centre_in_view(const camera::ViewVolume& volume, std::size_t x, std::size_t y);

template <class F>
void Terrain::for_each_visible(const camera::ViewVolume& volume, F&& f) const {
  for (std::size_t row = 0; row < grid_side; row += 4) {
    for (std::size_t column = 0; column < grid_side; column += 4) {
      if (!block_in_view(volume, column, row)) continue;
      for (std::size_t y = row; y < row + 4; ++y) {
        for (std::size_t x = column; x < column + 4; ++x) {
          if ((attrs[index_of(x, y)] & tile_attr::no_map) != 0) continue;
          if (!tile_centre_in_view(volume, x, y)) continue;
          f(Tile{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)});
        }
      }
    }
  }
}

// ---- files ----

// The folder number of a map's files: 12 for maps 11 to 17, 25 for 24 to 29
// and 36, else map + 1; and its name, "World{}".
std::uint32_t world_folder(std::uint8_t map);
std::string folder_name(std::uint8_t map);
// The file of a tile-texture slot (0 to 32) in the map's folder; empty for a
// slot without one.
std::string tile_texture_file(std::size_t slot, std::uint8_t map);
// Grass is drawn everywhere but on maps 18 to 23 and 30.
bool grass_on_map(std::uint8_t map);
// Maps whose terrain has animated water frames: 7, 24 to 29 and 36.
bool water_frames_on_map(std::uint8_t map);

// The parsers of the three grid files, after their unscrambling.
std::expected<std::vector<TileAttr>, std::string> parse_attributes(std::span<const std::uint8_t> plain);
std::expected<TerrainMapping, std::string> parse_mapping(std::span<const std::uint8_t> plain);
std::expected<std::vector<float>, std::string> parse_heights(std::span<const std::uint8_t> file, std::uint8_t map);
// The grass texture offsets, from their own generator (state 1).
std::vector<float> make_grass_offsets();

// The grids of a map from its attribute, mapping and height files, with the
// light zero and no textures: everything of the load but the light map and
// the textures (terrain::load in <zarn_3d/gfx/map/terrain.hpp> adds those). Map
// 42 is refused before anything is read.
std::expected<Terrain, std::string> read_terrain(const data::DataSource& source, std::uint8_t map);

}  // namespace zarn_3d::terrain
