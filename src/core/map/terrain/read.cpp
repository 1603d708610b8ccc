/*
 * Loads a map's terrain from three data files: attributes, texture mapping and heights.
 * read_terrain picks the folder, reads and unscrambles the files, hands the bytes to the parse
 * functions and assembles a Terrain once the three have succeeded; the first error ends the load.
 * The parsers check sizes before they index, so they also work on bytes from elsewhere. Light is
 * not filled in here but computed later from the heights.
 */
#include <zarn_3d/core/map/terrain.hpp>

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::terrain {
namespace {

constexpr std::size_t attr_header = 4;
constexpr std::size_t attr_narrow_size = attr_header + grid_cells;       // 65,540
constexpr std::size_t attr_wide_size = attr_header + 2 * grid_cells;     // 131,076
constexpr std::size_t mapping_layer1 = 2;
constexpr std::size_t mapping_layer2 = mapping_layer1 + grid_cells;
constexpr std::size_t mapping_alpha = mapping_layer2 + grid_cells;
constexpr std::size_t mapping_size = mapping_alpha + grid_cells;         // 196,610
constexpr std::size_t height_pixels = 1084;                             // bitmap headers and palette
constexpr std::size_t height_size = height_pixels + grid_cells;         // 66,620

spdlog::logger& terrain_log() { return zarn_client::log::get("zarn_3d::terrain"); }

}  // namespace

// Several maps share one folder: 11 to 17 use 12, and 24 to 29 with 36 use 25. The others use
// their number plus one, widened first so that 255 gives 256.
std::uint32_t world_folder(std::uint8_t map) {
  if (map >= 11 && map <= 17) return 12;
  if ((map >= 24 && map <= 29) || map == 36) return 25;
  return std::uint32_t{map} + 1;
}

std::string folder_name(std::uint8_t map) { return fmt::format("World{}", world_folder(map)); }

// The slot ranges follow one another: 14 named files, numbered extra tiles up to tile_slots, then
// grass. The tests must stay in this order, as each subtraction relies on the earlier ones; slot
// 14 gives ExtTile01.jpg. A slot past the grass gives an empty name.
std::string tile_texture_file(std::size_t slot, std::uint8_t map) {
  static constexpr std::array<std::string_view, 14> named{
      "TileGrass01", "TileGrass02", "TileGround01", "TileGround02", "TileGround03", "TileWater01", "TileWood01",
      "TileRock01",  "TileRock02",  "TileRock03",   "TileRock04",   "TileRock05",   "TileRock06",  "TileRock07"};
  if (slot == 3 && map == 39) return "AlphaTileGround02.Tga";
  if (slot < named.size()) return fmt::format("{}.jpg", named[slot]);
  if (slot < tile_slots) return fmt::format("ExtTile{:02}.jpg", slot - named.size() + 1);
  if (slot < tile_slots + grass_slots) return fmt::format("TileGrass{:02}.tga", slot - tile_slots + 1);
  return {};
}

bool grass_on_map(std::uint8_t map) { return !(map >= 18 && map <= 23) && map != 30; }

bool water_frames_on_map(std::uint8_t map) { return map == 7 || (map >= 24 && map <= 29) || map == 36; }

// The size must match one of two layouts exactly, and it alone tells them apart. An odd header or
// high values are logged, but the attributes are still returned.
std::expected<std::vector<TileAttr>, std::string> parse_attributes(std::span<const std::uint8_t> plain) {
  std::size_t stride = 0;
  if (plain.size() == attr_narrow_size) {
    stride = 1;
  } else if (plain.size() == attr_wide_size) {
    stride = 2;  // the first byte of each pair is the attribute
  } else {
    return std::unexpected(fmt::format("terrain attributes of {} bytes", plain.size()));
  }
  if (plain[0] != 0 || plain[2] != 255 || plain[3] != 255) {
    terrain_log().warn("terrain attribute header {} looks corrupt", fmt::format("[{}]", fmt::join(plain.first(4), ", ")));
  }
  std::vector<TileAttr> attrs(grid_cells);
  bool high = false;
  for (std::size_t i = 0; i < grid_cells; ++i) {
    // In the wide layout entry 1 is read at byte 4 + 2 * 1 = 6, and the second byte of the pair is
    // dropped.
    attrs[i] = plain[attr_header + stride * i];
    high = high || attrs[i] >= tile_attr::high;
  }
  if (high) terrain_log().warn("terrain attributes hold values >= 0x80, which the client refuses");
  return attrs;
}

std::expected<TerrainMapping, std::string> parse_mapping(std::span<const std::uint8_t> plain) {
  if (plain.size() < mapping_size) return std::unexpected("terrain mapping too short");
  TerrainMapping m;
  std::copy_n(plain.begin() + mapping_layer1, grid_cells, m.layer1.begin());
  std::copy_n(plain.begin() + mapping_layer2, grid_cells, m.layer2.begin());
  // 255 becomes exactly 1, which the water query relies on when it tests alpha >= 1 for full
  // cover.
  for (std::size_t i = 0; i < grid_cells; ++i) m.alpha[i] = static_cast<float>(plain[mapping_alpha + i]) / 255.0f;
  return m;
}

// Takes the pixel rows in file order, with no flip as for the light image. A byte of 200 becomes
// 300, or 600 on map 55.
std::expected<std::vector<float>, std::string> parse_heights(std::span<const std::uint8_t> file, std::uint8_t map) {
  if (file.size() < height_size) return std::unexpected("terrain height too short");
  const float scale = map == 55 ? 3.0f : 1.5f;
  std::vector<float> heights(grid_cells);
  for (std::size_t i = 0; i < grid_cells; ++i) heights[i] = static_cast<float>(file[height_pixels + i]) * scale;
  return heights;
}

// The fixed seed gives the same offsets on each load and for each map. The low two bits turn into
// 0, 0.25, 0.5 or 0.75.
std::vector<float> make_grass_offsets() {
  std::vector<float> offsets(grid_cells);
  SceneRandom random{1};
  for (float& o : offsets) o = static_cast<float>(random.next() & 3) * 0.25f;
  return offsets;
}

std::expected<Terrain, std::string> read_terrain(const data::DataSource& source, std::uint8_t map) {
  if (map == 42) return std::unexpected("map 42's 24-bit height map is not read");
  const std::string folder = folder_name(map);
  // The shared folder's number is also in the file names, so map 13 reads EncTerrain12 from
  // World12. The map number itself still decides the height scale and the grass.
  const std::uint32_t w = world_folder(map);

  auto att = data::read_data_file(source, fmt::format("{}\\EncTerrain{}.att", folder, w));
  if (!att) return std::unexpected(to_string(att.error()));
  data::Bytes plain = data::unscramble_terrain_file(*att);
  // Attributes carry a second layer that must come off after the first one; the mapping has the
  // first alone, and the height file has neither.
  data::unscramble_xor3(plain);
  auto attrs = parse_attributes(plain);
  if (!attrs) return std::unexpected(std::move(attrs.error()));

  auto map_file = data::read_data_file(source, fmt::format("{}\\EncTerrain{}.map", folder, w));
  if (!map_file) return std::unexpected(to_string(map_file.error()));
  auto mapping = parse_mapping(data::unscramble_terrain_file(*map_file));
  if (!mapping) return std::unexpected(std::move(mapping.error()));

  auto height_file = data::read_data_file(source, fmt::format("{}\\TerrainHeight.bmp", folder));
  if (!height_file) return std::unexpected(to_string(height_file.error()));
  auto heights = parse_heights(*height_file, map);
  if (!heights) return std::unexpected(std::move(heights.error()));

  Terrain t;
  t.heights = std::move(*heights);
  t.mapping = std::move(*mapping);
  t.attrs = std::move(*attrs);
  t.grass_offsets = make_grass_offsets();
  t.grass = grass_on_map(map);
  t.map = map;
  return t;
}

}  // namespace zarn_3d::terrain
