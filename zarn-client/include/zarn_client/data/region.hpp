#pragma once

// Where a client that moves about on its own may go: a region of the hero's
// map grown from a start tile over walkable ground, route maps (steps of the
// cheapest path from a start to every tile of a region) and the way back.

#include <cstdint>
#include <vector>

#include <zarn_client/values/roam.hpp>
#include <zarn_client/data/terrain.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client {

// The region kinds, as a roam mode's kind byte: safe, radius:N, still.
enum class RegionKind : std::uint8_t { SafeZone = 0, Radius = 1, Still = 2 };

// Which tiles a region under construction admits.
struct RegionRule {
  const TerrainGrid* grid = nullptr;
  RegionKind kind = RegionKind::Still;
  std::uint8_t radius = 0;
  std::uint8_t start_x = 0;
  std::uint8_t start_y = 0;

  // SafeZone: the byte is exactly 1. Radius: the byte is below 2 and the tile
  // lies within `radius` of the start in both x and y. Still: nothing.
  bool admits(std::size_t index) const;
};

struct Region {
  std::vector<std::uint8_t> inside;  // 65,536 bytes, 1 inside
  std::size_t size = 0;
  RegionKind kind = RegionKind::Still;
  std::uint8_t radius = 0;

  // The roam mode's kind and radius. A safe-zone region whose start is not
  // in a safe zone becomes a radius-12 region.
  static Region make(const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, RegionKind kind, std::uint8_t radius);
  static Region make(const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, const client::RoamMode& mode);

  bool contains(std::uint8_t x, std::uint8_t y) const { return inside[terrain::tile_index(x, y)] != 0; }
};

inline constexpr std::uint16_t unreached = 0xFFFF;

struct RouteMap {
  std::vector<std::uint16_t> steps;  // 65,536: 0 at the start, 0xFFFF where not reached

  std::uint16_t at(std::uint8_t x, std::uint8_t y) const { return steps[terrain::tile_index(x, y)]; }
  bool reachable(std::uint8_t x, std::uint8_t y) const { return at(x, y) != unreached; }
};

// One tile of a route search's working grid: how the search entered it.
struct ParentLink {
  std::uint8_t has_parent = 0;
  std::uint16_t parent = 0;  // tile index
  Direction direction = 0;   // the step that entered the tile
};
using ParentLinks = std::vector<ParentLink>;  // 65,536

struct RouteSearch {
  RouteMap map;
  ParentLinks links;
};

namespace region {

inline constexpr std::uint32_t straight_cost = 10;
inline constexpr std::uint32_t diagonal_cost = 14;

// Dijkstra over the region from the start; tiles more than `limit` steps away
// are not reached. A straight continuation wins a tie of equal cost.
RouteSearch route_search(const Region& region, const TerrainGrid& grid, std::uint8_t x, std::uint8_t y,
                         std::uint16_t limit);
RouteMap route_map(const Region& region, const TerrainGrid& grid, std::uint8_t x, std::uint8_t y,
                   std::uint16_t limit);

// The steps from the search's start to (x, y) in walking order; empty for
// the start or a tile the search did not enter.
std::vector<Direction> path_back(const ParentLinks& links, std::uint8_t x, std::uint8_t y);

struct Step {
  bool allowed = false;
  std::uint8_t x = 0;  // the neighbour (the current tile when the step leaves the grid)
  std::uint8_t y = 0;
  friend bool operator==(const Step&, const Step&) = default;
};

// One step of a walk inside a region: not off the grid, not out of the
// region, and a diagonal only between two walkable orthogonal neighbours
// (unless the walker stands on a blocked tile).
Step step(const Region& region, const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, Direction d);

}  // namespace region

}  // namespace zarn_client
