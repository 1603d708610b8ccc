#pragma once

// Writers for the library's game data files, so tests build the small
// fixtures they need: terrain attribute files, ItemAttrs.txt, Monster.txt
// and harmony text.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>
#include <zarn_client/data/terrain.hpp>

#include <support/temp_folder.hpp>

namespace support::game_data {

// The one temporary folder, under the name the game-data fixtures use.
using TempFolder = support::TempFolder;

void write_file(const std::filesystem::path& path, std::string_view bytes);
void write_file(const std::filesystem::path& path, zarn_client::ByteView bytes);

// A terrain attribute file: header 00 FF FF, then the 65,536 tile bytes.
class TerrainFile {
 public:
  explicit TerrainFile(std::uint8_t fill = 0);

  TerrainFile& set(std::uint8_t x, std::uint8_t y, std::uint8_t value);
  // Every tile of the rectangle (corners in either order, ends included).
  TerrainFile& paint(zarn_client::TerrainRect rect, std::uint8_t value);

  std::uint8_t at(std::uint8_t x, std::uint8_t y) const;
  const zarn_client::terrain::GridBytes& grid() const { return grid_; }
  zarn_client::TerrainGrid to_grid() const { return zarn_client::TerrainGrid::from_bytes(grid_); }

  // The file's bytes, optionally with `trailing` extra bytes after the grid.
  zarn_client::Bytes bytes(std::size_t trailing = 0) const;
  // maps_folder / "Terrain{number}.att"; creates the folder.
  void write(const std::filesystem::path& maps_folder, std::uint8_t terrain_number) const;

 private:
  zarn_client::terrain::GridBytes grid_;
};

// One row of ItemAttrs.txt: code, width, height, twelve zero columns, name.
std::string item_attr_row(std::string_view code, int width, int height, std::string_view name);
// One row of Monster.txt: class, name, level, thirteen zero columns.
std::string monster_row(std::string_view monster_class, std::string_view name, std::string_view level);
// An "opt" row; values[i] = base_value + i, costs[i] = base_cost * (i + 1).
std::string harmony_row(std::string_view pool, int number, int base_value, int base_cost, std::string_view name);

}  // namespace support::game_data
