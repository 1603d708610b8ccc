#pragma once

// Bounded A* over a map's attribute grid: a strict search of at most 500
// expansions and, when it finds nothing, a 50-expansion search that answers
// the way to the reached tile nearest the goal, so a click on an unreachable
// place still gives a path toward it. One PathFinder serves every search of
// a scene; its marks are cleared lazily over the range the previous search
// touched.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::path {

using terrain::Tile;
using terrain::TileAttr;

// Tiles from the start, the start first.
using Path = std::vector<Tile>;

struct Parent {
  std::uint32_t x = 0, y = 0;
  friend bool operator==(const Parent&, const Parent&) = default;
};

inline constexpr std::size_t max_path_tiles = 15;
inline constexpr std::size_t strict_budget = 500;
inline constexpr std::size_t fallback_budget = 50;
inline constexpr std::int32_t no_cost = 1'950'000'000;

namespace mark {
inline constexpr std::uint8_t opened = 0x01;
inline constexpr std::uint8_t closed = 0x02;
inline constexpr std::uint8_t goal = 0x04;
}  // namespace mark

// The heuristic between two tiles.
std::int32_t heuristic(Tile a, Tile b);

class PathFinder {
 public:
  bool dirty = false;
  std::uint64_t touched_min = 0, touched_max = 0;
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(terrain::grid_cells);
  std::vector<std::int32_t> costs = std::vector<std::int32_t>(terrain::grid_cells);
  std::vector<Parent> parents = std::vector<Parent>(terrain::grid_cells);

  // 2 to 15 tiles, or none: the strict search with threshold 2, else the
  // fallback with threshold 4 when the start or the goal lies in a safe zone
  // (and the goal has no no_path bit), else 2. None unless the grid has
  // 65,536 words.
  std::optional<Path> find(std::span<const TileAttr> attrs, Tile start, Tile goal);
  // The same path in the finder's own buffer, which the next search
  // overwrites: what walkers copy into their own path each tick, without
  // allocating.
  std::optional<std::span<const Tile>> find_view(std::span<const TileAttr> attrs, Tile start, Tile goal);
  // One search; a tile blocks when its word without the never-blocking bits
  // is `threshold` or more.
  std::optional<Path> search(std::span<const TileAttr> attrs, Tile start, Tile goal, bool strict,
                             TileAttr threshold);
  // The tiles from start to end along the parent links; none when the start
  // does not come up within 500 tiles.
  static std::optional<Path> rebuild(std::span<const Parent> parents, Tile start, Tile end);

 private:
  bool search_into(std::span<const TileAttr> attrs, Tile start, Tile goal, bool strict, TileAttr threshold,
                   Path& out);
  static bool rebuild_into(std::span<const Parent> parents, Tile start, Tile end, Path& out);

  struct Open {
    std::int32_t f;
    std::uint32_t seq;
    std::uint64_t index;
  };
  // Kept between searches so a search allocates only its result, and
  // find_view not even that.
  std::vector<Open> open_;
  Path result_;
};

}  // namespace zarn_3d::path
