/*
 * Works out where a hero may roam on a 256 by 256 grid and how to walk there. Region::make floods
 * outward from a start tile and marks the tiles RegionRule admits. route_search looks for the
 * cheapest ways inside that mask and leaves step counts and parent links, which path_back turns
 * into directions. step judges a single move by the same edge rules as the search, so the two must
 * change together.
 */
#include <cstdlib>
#include <deque>
#include <functional>
#include <queue>
#include <tuple>

#include <zarn_client/region.hpp>
#include <zarn_client/rules.hpp>

namespace zarn_client {

namespace {

using terrain::tile_index;

// The neighbour of (x, y) in direction d, when it lies on the grid.
bool neighbour(std::uint8_t x, std::uint8_t y, Direction d, std::uint8_t& nx, std::uint8_t& ny) {
  // The sum is made in int so that -1 and 256 are caught; in a byte, x = 0 with dx = -1 would wrap
  // to 255.
  auto [dx, dy] = direction_offset(d);
  int tx = int(x) + dx, ty = int(y) + dy;
  if (tx < 0 || tx > 255 || ty < 0 || ty > 255) return false;
  nx = static_cast<std::uint8_t>(tx);
  ny = static_cast<std::uint8_t>(ty);
  return true;
}

// Relies on the numbering of direction_offset, where even directions are the diagonal ones.
bool is_diagonal(Direction d) { return (d & 1) == 0; }

// For a diagonal step from (x, y) to (nx, ny): the tile beside in x and the
// one beside in y are both walkable.
bool corners_clear(const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, std::uint8_t nx, std::uint8_t ny) {
  return grid.walkable(nx, y) && grid.walkable(x, ny);
}

}  // namespace

// SafeZone wants the byte to be exactly 1, so a tile with further bits set is refused even though
// its safe-zone flag is on. Radius takes 0 and 1.
bool RegionRule::admits(std::size_t index) const {
  std::uint8_t b = grid->at(index);
  switch (kind) {
    case RegionKind::SafeZone:
      return b == 1;
    case RegionKind::Radius: {
      // Undoes the row-by-row index: 515 is x = 3, y = 2. The radius bounds each axis separately,
      // so the area is a square, at most 25 by 25 for radius 12.
      int x = int(index % 256), y = int(index / 256);
      return b < 2 && std::abs(x - start_x) <= radius && std::abs(y - start_y) <= radius;
    }
    case RegionKind::Still:
      return false;
  }
  return false;
}

Region Region::make(const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, RegionKind kind, std::uint8_t radius) {
  // The safe-zone flag is bit 0x01: a hero on a blocked tile of a safe zone
  // still roams the zone.
  if (kind == RegionKind::SafeZone && (grid.at(x, y) & 0x01) == 0) {
    kind = RegionKind::Radius;
    radius = 12;
  }
  Region region;
  region.inside.assign(terrain::grid_size, 0);
  // Keeps the kind and radius really used, which differ from the arguments after the fallback
  // above.
  region.kind = kind;
  region.radius = radius;
  if (kind == RegionKind::Still) return region;

  RegionRule rule{&grid, kind, radius, x, y};
  std::deque<std::pair<std::uint8_t, std::uint8_t>> queue;
  // Tiles are marked when queued, not when taken out, so each one is queued and counted once.
  auto add = [&](std::uint8_t tx, std::uint8_t ty) {
    region.inside[tile_index(tx, ty)] = 1;
    ++region.size;
    queue.emplace_back(tx, ty);
  };
  if (grid.walkable(x, y)) {
    add(x, y);
  } else {
    // A blocked start stays outside the region, and its admitted neighbours seed the flood
    // instead. No corner test applies here, or a hero on a blocked tile could be left with no
    // region.
    for (Direction d = 0; d < 8; ++d) {
      std::uint8_t nx, ny;
      if (neighbour(x, y, d, nx, ny) && !region.inside[tile_index(nx, ny)] && rule.admits(tile_index(nx, ny)))
        add(nx, ny);
    }
  }
  while (!queue.empty()) {
    auto [cx, cy] = queue.front();
    queue.pop_front();
    for (Direction d = 0; d < 8; ++d) {
      std::uint8_t nx, ny;
      if (!neighbour(cx, cy, d, nx, ny)) continue;
      auto i = tile_index(nx, ny);
      if (region.inside[i] || !rule.admits(i)) continue;
      // Going from (5, 5) to (6, 6) needs (6, 5) and (5, 6) walkable. They need not be in the
      // region themselves.
      if (is_diagonal(d) && !corners_clear(grid, cx, cy, nx, ny)) continue;
      add(nx, ny);
    }
  }
  return region;
}

Region Region::make(const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, const client::RoamMode& mode) {
  // The cast needs both enums to give the same number to the same kind.
  return make(grid, x, y, static_cast<RegionKind>(mode.kind), mode.radius);
}

namespace region {

// Dijkstra's search from (x, y), ordered by cost but limited by number of steps. The start need
// not be inside the region; only the tiles stepped onto must be.
RouteSearch route_search(const Region& region, const TerrainGrid& grid, std::uint8_t x, std::uint8_t y,
                         std::uint16_t limit) {
  constexpr std::uint32_t infinite = 0xFFFFFFFF;
  std::vector<std::uint32_t> cost(terrain::grid_size, infinite);
  std::vector<std::uint16_t> steps(terrain::grid_size, 0);
  std::vector<std::uint8_t> closed(terrain::grid_size, 0);
  RouteSearch out{RouteMap{std::vector<std::uint16_t>(terrain::grid_size, unreached)},
                  ParentLinks(terrain::grid_size)};
  auto& links = out.links;

  using Entry = std::tuple<std::uint32_t, std::uint8_t, std::uint8_t>;
  // std::greater puts the lowest cost on top; equal costs come out by x and then y, which keeps
  // results repeatable.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
  auto start = tile_index(x, y);
  cost[start] = 0;
  heap.emplace(0, x, y);
  out.map.steps[start] = 0;

  while (!heap.empty()) {
    auto [c, cx, cy] = heap.top();
    heap.pop();
    auto ci = tile_index(cx, cy);
    // A tile is pushed again when its cost drops, so older entries for it can still surface and
    // are dropped here.
    if (closed[ci]) continue;
    closed[ci] = 1;
    if (ci != start) out.map.steps[ci] = steps[ci];
    // Tiles at the limit are recorded but not expanded. This also keeps the 16-bit step count from
    // overflowing.
    if (steps[ci] >= limit) continue;
    bool from_walkable = grid.walkable(cx, cy);
    for (Direction d = 0; d < 8; ++d) {
      std::uint8_t nx, ny;
      if (!neighbour(cx, cy, d, nx, ny)) continue;
      auto ni = tile_index(nx, ny);
      if (!region.inside[ni]) continue;
      bool diagonal = is_diagonal(d);
      // The corner rule is waived when leaving a blocked tile, so a hero standing on one can get
      // out in any direction.
      if (diagonal && from_walkable && !corners_clear(grid, cx, cy, nx, ny)) continue;
      if (closed[ni]) continue;
      std::uint32_t next = c + (diagonal ? diagonal_cost : straight_cost);
      // At equal cost the parent whose own step had the same direction wins, which favours
      // straight runs over needless turns.
      bool continues = links[ci].has_parent && links[ci].direction == d;
      if (next < cost[ni] || (next == cost[ni] && continues)) {
        cost[ni] = next;
        steps[ni] = static_cast<std::uint16_t>(steps[ci] + 1);
        links[ni] = ParentLink{1, static_cast<std::uint16_t>(ci), d};
        heap.emplace(next, nx, ny);
      }
    }
  }
  return out;
}

RouteMap route_map(const Region& region, const TerrainGrid& grid, std::uint8_t x, std::uint8_t y,
                   std::uint16_t limit) {
  return std::move(route_search(region, grid, x, y, limit).map);
}

// Follows the parents from (x, y) back to the search's start, then reverses the list into walking
// order. The start itself, an unreached tile and a links grid of the wrong size all give an empty
// path.
std::vector<Direction> path_back(const ParentLinks& links, std::uint8_t x, std::uint8_t y) {
  std::vector<Direction> path;
  if (links.size() != terrain::grid_size) return path;
  std::size_t at = tile_index(x, y);
  // A search never links a tile to itself through a loop; the bound keeps a
  // hand-made links grid from spinning forever.
  while (links[at].has_parent && path.size() < terrain::grid_size) {
    path.push_back(links[at].direction);
    at = links[at].parent;
  }
  return {path.rbegin(), path.rend()};
}

// A refused step still reports a tile: the current one when the move leaves the grid, otherwise
// the neighbour that was refused.
Step step(const Region& region, const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, Direction d) {
  std::uint8_t nx, ny;
  if (!neighbour(x, y, d, nx, ny)) return Step{false, x, y};
  if (!region.inside[tile_index(nx, ny)]) return Step{false, nx, ny};
  bool allowed = !is_diagonal(d) || !grid.walkable(x, y) || corners_clear(grid, x, y, nx, ny);
  return Step{allowed, nx, ny};
}

}  // namespace region

}  // namespace zarn_client
