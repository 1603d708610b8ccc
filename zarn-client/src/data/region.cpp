#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>

#include <zarn_client/data/region.hpp>
#include <zarn_client/data/rules.hpp>

namespace zarn_client {

namespace {

using terrain::tile_index;

// The neighbour of (x, y) in direction d, when it lies on the grid.
bool neighbour(std::uint8_t x, std::uint8_t y, Direction d, std::uint8_t& nx, std::uint8_t& ny) {
  auto [dx, dy] = direction_offset(d);
  int tx = int(x) + dx, ty = int(y) + dy;
  if (tx < 0 || tx > 255 || ty < 0 || ty > 255) return false;
  nx = static_cast<std::uint8_t>(tx);
  ny = static_cast<std::uint8_t>(ty);
  return true;
}

bool is_diagonal(Direction d) { return (d & 1) == 0; }

// For a diagonal step from (x, y) to (nx, ny): the tile beside in x and the
// one beside in y are both walkable.
bool corners_clear(const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, std::uint8_t nx, std::uint8_t ny) {
  return grid.walkable(nx, y) && grid.walkable(x, ny);
}

}  // namespace

bool RegionRule::admits(std::size_t index) const {
  std::uint8_t b = grid->at(index);
  switch (kind) {
    case RegionKind::SafeZone:
      return b == 1;
    case RegionKind::Radius: {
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
  region.kind = kind;
  region.radius = radius;
  if (kind == RegionKind::Still) return region;

  RegionRule rule{&grid, kind, radius, x, y};
  std::deque<std::pair<std::uint8_t, std::uint8_t>> queue;
  auto add = [&](std::uint8_t tx, std::uint8_t ty) {
    region.inside[tile_index(tx, ty)] = 1;
    ++region.size;
    queue.emplace_back(tx, ty);
  };
  if (grid.walkable(x, y)) {
    add(x, y);
  } else {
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
      if (is_diagonal(d) && !corners_clear(grid, cx, cy, nx, ny)) continue;
      add(nx, ny);
    }
  }
  return region;
}

Region Region::make(const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, const client::RoamMode& mode) {
  return make(grid, x, y, static_cast<RegionKind>(mode.kind), mode.radius);
}

namespace region {

RouteSearch route_search(const Region& region, const TerrainGrid& grid, std::uint8_t x, std::uint8_t y,
                         std::uint16_t limit) {
  constexpr std::uint32_t infinite = 0xFFFFFFFF;
  // What a neighbour's check reads first is one byte per tile (inside the
  // region, taken already), so the tiles around the search front stay in
  // the nearest cache; costs and steps are read only for open tiles. Through
  // raw pointers: a store to a byte array may alias anything, which would
  // make the compiler reload every vector's pointer after each one.
  constexpr std::uint8_t inside = 1, closed = 2;
  std::vector<std::uint8_t> flags(region.inside.begin(), region.inside.end());
  std::vector<std::uint32_t> costs(terrain::grid_size, infinite);
  std::vector<std::uint16_t> step_counts(terrain::grid_size, 0);
  RouteSearch out{RouteMap{std::vector<std::uint16_t>(terrain::grid_size, unreached)},
                  ParentLinks(terrain::grid_size)};
  std::uint8_t* const flag = flags.data();
  std::uint32_t* const cost = costs.data();
  std::uint16_t* const steps = step_counts.data();
  ParentLink* const links = out.links.data();
  std::uint16_t* const reached = out.map.steps.data();
  const std::uint8_t* const bytes = grid.bytes().data();
  const auto walkable = [bytes](std::size_t i) { return bytes[i] < 2; };
  for (std::size_t i = 0; i < terrain::grid_size; ++i) flag[i] = flag[i] ? inside : 0;

  // The open tiles by cost. Every cost still waiting lies within one
  // diagonal step of the cost being taken, so a ring of lists, one per cost
  // modulo ring_size, holds them all, and a list is complete when its turn
  // comes (a step always costs more than nothing). Within one cost tiles are
  // taken by x, then y: the order of the (cost, x, y) heap this replaced, on
  // which the ties between equal paths depend. A tile is kept as x << 8 | y,
  // so that order is a sort of the list.
  constexpr std::size_t ring_size = 16;
  static_assert(diagonal_cost < ring_size && straight_cost > 0);
  std::array<std::vector<std::uint16_t>, ring_size> open;
  const auto key = [](std::uint8_t kx, std::uint8_t ky) { return static_cast<std::uint16_t>(kx << 8 | ky); };

  const auto start = tile_index(x, y);
  cost[start] = 0;
  open[0].push_back(key(x, y));
  std::size_t waiting = 1;
  reached[start] = 0;

  for (std::uint32_t c = 0; waiting > 0; ++c) {
    auto& bucket = open[c % ring_size];
    if (bucket.empty()) continue;
    std::sort(bucket.begin(), bucket.end());
    waiting -= bucket.size();
    for (const std::uint16_t k : bucket) {
      const auto cx = static_cast<std::uint8_t>(k >> 8), cy = static_cast<std::uint8_t>(k);
      const auto ci = tile_index(cx, cy);
      if (flag[ci] & closed) continue;
      flag[ci] |= closed;
      const std::uint16_t here_steps = steps[ci];
      if (ci != start) reached[ci] = here_steps;
      if (here_steps >= limit) continue;
      const bool from_walkable = walkable(ci);
      // The step that entered this tile, 8 for none: continuing it wins a tie.
      const int entered = links[ci].has_parent ? links[ci].direction : 8;
      for (Direction d = 0; d < 8; ++d) {
        const auto [dx, dy] = direction_offset(d);
        const int tx = int(cx) + dx, ty = int(cy) + dy;
        if (tx < 0 || tx > 255 || ty < 0 || ty > 255) continue;
        const auto nx = static_cast<std::uint8_t>(tx), ny = static_cast<std::uint8_t>(ty);
        const auto ni = tile_index(nx, ny);
        if (flag[ni] != inside) continue;
        const bool diagonal = is_diagonal(d);
        if (diagonal && from_walkable && !(walkable(tile_index(nx, cy)) && walkable(tile_index(cx, ny)))) continue;
        const std::uint32_t next = c + (diagonal ? diagonal_cost : straight_cost);
        if (next < cost[ni] || (next == cost[ni] && entered == d)) {
          cost[ni] = next;
          steps[ni] = static_cast<std::uint16_t>(here_steps + 1);
          links[ni] = ParentLink{1, static_cast<std::uint16_t>(ci), d};
          open[next % ring_size].push_back(key(nx, ny));
          ++waiting;
        }
      }
    }
    bucket.clear();
  }
  return out;
}

RouteMap route_map(const Region& region, const TerrainGrid& grid, std::uint8_t x, std::uint8_t y,
                   std::uint16_t limit) {
  return std::move(route_search(region, grid, x, y, limit).map);
}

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

Step step(const Region& region, const TerrainGrid& grid, std::uint8_t x, std::uint8_t y, Direction d) {
  std::uint8_t nx, ny;
  if (!neighbour(x, y, d, nx, ny)) return Step{false, x, y};
  if (!region.inside[tile_index(nx, ny)]) return Step{false, nx, ny};
  bool allowed = !is_diagonal(d) || !grid.walkable(x, y) || corners_clear(grid, x, y, nx, ny);
  return Step{allowed, nx, ny};
}

}  // namespace region

}  // namespace zarn_client
