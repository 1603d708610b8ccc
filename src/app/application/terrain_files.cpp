// The library's terrain files, made from the game data's own attribute
// files: the library checks walks against one byte a tile, and without a
// file it refuses every walk on the map.

#include <map>
#include <mutex>

#include <fmt/format.h>

#include <zarn_client/data/terrain.hpp>

#include <zarn_3d/app/application.hpp>
#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::app {

std::optional<zarn_client::Bytes> terrain_file_bytes(const data::DataSource& source, std::uint8_t number) {
  auto att = data::read_data_file(source, fmt::format("World{0}\\EncTerrain{0}.att", number));
  if (!att) return std::nullopt;
  data::Bytes plain = data::unscramble_terrain_file(*att);
  data::unscramble_xor3(plain);
  const auto attrs = terrain::parse_attributes(plain);
  if (!attrs || attrs->size() < zarn_client::terrain::grid_size) return std::nullopt;
  zarn_client::Bytes out(zarn_client::terrain::file_size, 0);
  for (std::size_t k = 0; k < zarn_client::terrain::grid_size; ++k) {
    out[zarn_client::terrain::header_size + k] = static_cast<std::uint8_t>((*attrs)[k] & 0xff);
  }
  return out;
}

zarn_client::client::TerrainProvider data_terrain_files(data::SharedSource source) {
  struct Files {
    std::mutex mutex;
    std::map<std::uint8_t, std::optional<zarn_client::Bytes>> made;
  };
  auto files = std::make_shared<Files>();
  return [source = std::move(source), files](std::uint8_t number) -> std::optional<zarn_client::ByteView> {
    if (!source) return std::nullopt;
    std::lock_guard lock(files->mutex);
    auto it = files->made.find(number);
    if (it == files->made.end()) it = files->made.emplace(number, terrain_file_bytes(*source, number)).first;
    if (!it->second) return std::nullopt;
    return zarn_client::ByteView(*it->second);
  };
}

}  // namespace zarn_3d::app
