/*
 * Walks towards the target one step per axis at a time, so diagonals come first: (1,1) to (4,2)
 * passes (2,2) and (3,2). Terrain is not consulted, and a long line stops short at max_path_tiles.
 */
#include <zarn_3d/core/map/path_lines.hpp>

namespace zarn_3d::path {
namespace {

std::uint8_t toward(std::uint8_t from, std::uint8_t to) {
  if (from < to) return static_cast<std::uint8_t>(from + 1);
  if (from > to) return static_cast<std::uint8_t>(from - 1);
  return from;
}

}  // namespace

Path straight_tiles(std::uint8_t from_x, std::uint8_t from_y, std::uint8_t to_x, std::uint8_t to_y) {
  Path out;
  out.reserve(max_path_tiles);
  out.push_back({from_x, from_y});
  while (out.size() < max_path_tiles && !(out.back().x == to_x && out.back().y == to_y)) {
    const Tile last = out.back();
    out.push_back({toward(last.x, to_x), toward(last.y, to_y)});
  }
  return out;
}

}  // namespace zarn_3d::path
