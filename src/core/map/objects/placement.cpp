/*
 * Loads the object placements of a map: the path is built from the map number, the file is read
 * and unscrambled, and the plain bytes are decoded into records. Only a failed read gives an
 * error; bytes too short for the header give an empty list.
 */
#include <zarn_3d/core/map/objects.hpp>

#include <bit>
#include <cstring>

#include <fmt/format.h>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::objects {
namespace {

// Low byte first: 0x34, 0x12 gives 0x1234. Bounds are left to the caller.
std::uint16_t u16_at(zarn_client::ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

float f32_at(zarn_client::ByteView b, std::size_t at) {
  const std::uint32_t bits = static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                             static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
  return std::bit_cast<float>(bits);
}

Vec3 vec3_at(zarn_client::ByteView b, std::size_t at) {
  return {f32_at(b, at), f32_at(b, at + 4), f32_at(b, at + 8)};
}

}  // namespace

std::string placement_path(std::uint8_t map) {
  const std::uint32_t w = terrain::world_folder(map);
  return fmt::format("World{}\\EncTerrain{}.obj", w, w);
}

std::vector<ObjectPlacement> parse_placements(zarn_client::ByteView plain) {
  std::vector<ObjectPlacement> out;
  if (plain.size() < placement_header) return out;
  // The count is a signed 16-bit value at offset 2, so a stored 0xFFFF is -1 and yields no
  // placements.
  const auto stored = static_cast<std::int16_t>(u16_at(plain, 2));
  if (stored <= 0) return out;
  const std::size_t whole = (plain.size() - placement_header) / placement_record;
  // The smaller of the stored count and the whole records present is used, so a cut-off file loses
  // its partial tail and reads stay in bounds.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(stored), whole);
  out.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t at = placement_header + k * placement_record;
    // The fields start at 0, 2, 14 and 26 and end at byte 30, which placement_record must cover.
    out.push_back({u16_at(plain, at), vec3_at(plain, at + 2), vec3_at(plain, at + 14), f32_at(plain, at + 26)});
  }
  return out;
}

std::expected<std::vector<ObjectPlacement>, std::string> read_placements(const data::DataSource& source,
                                                                         std::uint8_t map) {
  auto file = data::read_data_file(source, placement_path(map));
  if (!file) return std::unexpected(to_string(file.error()));
  return parse_placements(data::unscramble_terrain_file(*file));
}

}  // namespace zarn_3d::objects
