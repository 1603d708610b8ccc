/*
 * Builds game data fixtures for tests: binary terrain grids and rows of text tables. TerrainFile
 * keeps a grid in memory, and set() and paint() return the object so edits can be chained; bytes()
 * puts the header before the grid and write() stores the result through write_file(). The row
 * functions only return text, without a line end, so the caller joins and saves the rows.
 */
#include <support/game_data_writers.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

#include <fmt/format.h>
#include <unistd.h>

namespace support::game_data {

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this check reports that too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_file(const std::filesystem::path& path, zarn_client::ByteView bytes) {
  write_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TerrainFile::TerrainFile(std::uint8_t fill) { grid_.fill(fill); }

TerrainFile& TerrainFile::set(std::uint8_t x, std::uint8_t y, std::uint8_t value) {
  grid_[zarn_client::terrain::tile_index(x, y)] = value;
  return *this;
}

TerrainFile& TerrainFile::paint(zarn_client::TerrainRect r, std::uint8_t value) {
  auto [x_lo, x_hi] = std::minmax(r.x1, r.x2);
  auto [y_lo, y_hi] = std::minmax(r.y1, r.y2);
  // The counters are wider than a byte because an 8-bit one would wrap from 255 to 0 and never
  // pass a bound of 255. Rows are 256 tiles long, so x 3, y 2 is index 515.
  for (unsigned y = y_lo; y <= y_hi; ++y)
    for (unsigned x = x_lo; x <= x_hi; ++x) grid_[y * 256 + x] = value;
  return *this;
}

std::uint8_t TerrainFile::at(std::uint8_t x, std::uint8_t y) const {
  return grid_[zarn_client::terrain::tile_index(x, y)];
}

zarn_client::Bytes TerrainFile::bytes(std::size_t trailing) const {
  zarn_client::Bytes out{0x00, 0xFF, 0xFF};
  // g++ 12 inlines the insert and warns wrongly on its reallocating path: it
  // takes the copy of the elements after end() (there are none) for an access
  // past the new buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  out.insert(out.end(), grid_.begin(), grid_.end());
#pragma GCC diagnostic pop
  // With trailing 2 the result is 3 + 65536 + 2 = 65541 bytes, the last two 0xEE; with 0 nothing
  // is added.
  out.resize(out.size() + trailing, 0xEE);
  return out;
}

void TerrainFile::write(const std::filesystem::path& maps_folder, std::uint8_t terrain_number) const {
  std::filesystem::create_directories(maps_folder);
  write_file(maps_folder / zarn_client::terrain::file_name(terrain_number), bytes());
}

std::string item_attr_row(std::string_view code, int width, int height, std::string_view name) {
  // Tabs part the fields, but the twelve zeros are parted by spaces inside a single tab field.
  return fmt::format("{}\t{}\t{}\t0 0 0 0 0 0 0 0 0 0 0 0\t{}", code, width, height, name);
}

std::string monster_row(std::string_view monster_class, std::string_view name, std::string_view level) {
  return fmt::format("{}\t{}\t{}\t0 0 0 0 0 0 0 0 0 0 0 0 0", monster_class, name, level);
}

std::string harmony_row(std::string_view pool, int number, int base_value, int base_cost, std::string_view name) {
  std::string values, costs;
  // Always 14 steps: base_value 5 and base_cost 100 give values 5 to 18 and costs 100 to 1400,
  // joined by commas without spaces.
  for (int i = 0; i < 14; ++i) {
    if (i) {
      values += ',';
      costs += ',';
    }
    values += std::to_string(base_value + i);
    costs += std::to_string(base_cost * (i + 1));
  }
  return fmt::format("opt {} {} {} {} {}", pool, number, values, costs, name);
}

}  // namespace support::game_data
