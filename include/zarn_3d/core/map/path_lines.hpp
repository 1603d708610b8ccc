#pragma once

// The straight walking line between two tiles, for when path search finds
// no way: diagonal steps first, straight ones to finish, at most a short
// stretch at a time.

#include <cstdint>

#include <zarn_3d/core/map/path.hpp>

namespace zarn_3d::path {

// The start and up to 14 steps toward the destination (15 tiles at most).
Path straight_tiles(std::uint8_t from_x, std::uint8_t from_y, std::uint8_t to_x, std::uint8_t to_y);

}  // namespace zarn_3d::path
