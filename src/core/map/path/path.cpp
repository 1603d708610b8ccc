/*
 * Finds a walking route over the terrain grid with an A*-like search that runs at most twice per
 * request. find_view first tries a strict search that must reach the goal, then a looser one that
 * may end at the closest tile it met. search_into does the work of both, and rebuild_into turns
 * the parent links into a tile list from start to end. The searches share the marks, costs,
 * parents and open heap held by PathFinder, so one finder can run one search at a time, and old
 * marks are wiped as the next search begins.
 */
#include <zarn_3d/core/map/path.hpp>

#include <algorithm>
#include <cstdlib>

namespace zarn_3d::path {
namespace {

constexpr std::size_t rebuild_limit = 500;
constexpr std::int32_t straight_cost = 5, diagonal_cost = 7;
constexpr TileAttr strict_threshold = 2, wide_threshold = 4;

struct Neighbour {
  int dx, dy;
  std::int32_t cost;
};
// The order decides ties: among equal costs the earlier neighbour stays the
// parent, among equal f the earlier push comes out first.
constexpr std::array<Neighbour, 8> neighbours{{{-1, -1, diagonal_cost},
                                               {0, -1, straight_cost},
                                               {1, -1, diagonal_cost},
                                               {-1, 0, straight_cost},
                                               {1, 0, straight_cost},
                                               {-1, 1, diagonal_cost},
                                               {0, 1, straight_cost},
                                               {1, 1, diagonal_cost}}};

// The never_blocks bits are masked out first, so only the remainder counts: a remainder of 3
// blocks at threshold 2 but passes at 4.
bool blocks(TileAttr a, TileAttr threshold) {
  return static_cast<TileAttr>(a & ~terrain::tile_attr::never_blocks) >= threshold;
}

// Inverse of the row-by-row index: with 256 columns, 517 becomes x 5, y 2.
Tile tile_at(std::size_t index) {
  return Tile{static_cast<std::uint8_t>(index % terrain::grid_side), static_cast<std::uint8_t>(index / terrain::grid_side)};
}

}  // namespace

// Estimates about three quarters of the real step costs, rounded up: 15/4 against 5 and 21/4
// against 7. For dx 3 and dy 1 that is (2 * 15 + 21 + 3) >> 2 = 13, against a real 17.
std::int32_t heuristic(Tile a, Tile b) {
  const std::int32_t dx = std::abs(std::int32_t{a.x} - b.x);
  std::int32_t dy = std::abs(std::int32_t{a.y} - b.y);
  // A single diagonal step counts like a straight one: 18 >> 2 = 4 instead of 24 >> 2 = 6.
  if (dx == 1 && dy == 1) dy = 0;
  return (std::abs(dx - dy) * 15 + std::min(dx, dy) * 21 + 3) >> 2;
}

std::optional<Path> PathFinder::find(std::span<const TileAttr> attrs, Tile start, Tile goal) {
  const auto found = find_view(attrs, start, goal);
  if (!found) return std::nullopt;
  return Path(found->begin(), found->end());
}

// The span points into result_, so a later find or find_view may overwrite it; find copies the
// tiles out.
std::optional<std::span<const Tile>> PathFinder::find_view(std::span<const TileAttr> attrs, Tile start, Tile goal) {
  if (attrs.size() != terrain::grid_cells) return std::nullopt;
  bool found = search_into(attrs, start, goal, true, strict_threshold, result_);
  if (!found) {
    const TileAttr s = attrs[terrain::index_of(start)], g = attrs[terrain::index_of(goal)];
    // One end in the safe zone is enough for the wider threshold, but a no_path bit on the goal
    // keeps the strict one.
    const bool safe = ((s | g) & terrain::tile_attr::safe_zone) != 0;
    const bool wide = safe && (g & terrain::tile_attr::no_path) == 0;
    found = search_into(attrs, start, goal, false, wide ? wide_threshold : strict_threshold, result_);
  }
  // A lone tile means the route ends where it starts, so there is nothing to walk. A longer route
  // loses its far end beyond max_path_tiles.
  if (!found || result_.size() < 2) return std::nullopt;
  return std::span<const Tile>(result_).first(std::min(result_.size(), max_path_tiles));
}

std::optional<Path> PathFinder::search(std::span<const TileAttr> attrs, Tile start, Tile goal, bool strict,
                                       TileAttr threshold) {
  Path out;
  if (!search_into(attrs, start, goal, strict, threshold, out)) return std::nullopt;
  return out;
}

bool PathFinder::search_into(std::span<const TileAttr> attrs, Tile start, Tile goal, bool strict, TileAttr threshold,
                             Path& out) {
  if (attrs.size() != terrain::grid_cells) return false;
  if (dirty) {
    // Clears just the range the last search marked, both ends included. The costs array keeps old
    // values, which is why it is read only behind a closed mark.
    std::fill(cells.begin() + static_cast<std::ptrdiff_t>(touched_min),
              cells.begin() + static_cast<std::ptrdiff_t>(touched_max) + 1, std::uint8_t{0});
    dirty = false;
  }
  if (start.x == 0 || start.y == 0) return false;
  const std::size_t goal_index = terrain::index_of(goal), start_index = terrain::index_of(start);
  if (strict && !(attrs[goal_index] < threshold || (attrs[goal_index] & terrain::tile_attr::goal_open) != 0)) {
    return false;
  }

  const auto touch = [&](std::size_t i) {
    touched_min = std::min<std::uint64_t>(touched_min, i);
    touched_max = std::max<std::uint64_t>(touched_max, i);
  };
  // The standard heap keeps its greatest element in front, so the comparison is reversed to bring
  // the lowest f there.
  const auto later = [](const Open& a, const Open& b) {
    if (a.f != b.f) return a.f > b.f;
    if (a.seq != b.seq) return a.seq > b.seq;
    return a.index > b.index;
  };
  open_.clear();
  std::uint32_t seq = 0;
  cells[goal_index] = mark::goal;
  open_.push_back({0, seq++, start_index});
  // Or-ed in so that the goal mark survives when start and goal are the same tile.
  cells[start_index] |= mark::opened;
  dirty = true;
  // Set afresh, because touch only widens the range and would carry the last search's bounds
  // along.
  touched_min = std::min(goal_index, start_index);
  touched_max = std::max(goal_index, start_index);

  const std::size_t budget = strict ? strict_budget : fallback_budget;
  Tile best = start;
  std::int32_t best_h = no_cost;
  for (std::size_t pops = 0; pops < budget && !open_.empty(); ++pops) {
    std::ranges::pop_heap(open_, later);
    const Open top = open_.back();
    open_.pop_back();
    const std::size_t i = top.index;
    const Tile t = tile_at(i);

    // The cost is settled at the pop: the cheapest closed neighbour.
    if (pops == 0) {
      costs[i] = 0;
    } else {
      // The tile that opened this one is closed by now, so there is a candidate. Parents chosen
      // here were popped earlier, so the links lead back to the start without a loop.
      std::int32_t cost = no_cost;
      for (const Neighbour& n : neighbours) {
        const int nx = t.x + n.dx, ny = t.y + n.dy;
        if (nx < 0 || ny < 0 || nx > 255 || ny > 255) continue;
        const std::size_t ni = terrain::index_of(static_cast<std::size_t>(nx), static_cast<std::size_t>(ny));
        if ((cells[ni] & mark::closed) == 0 || costs[ni] + n.cost >= cost) continue;
        cost = costs[ni] + n.cost;
        parents[i] = {static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny)};
      }
      costs[i] = cost;
    }
    cells[i] |= mark::closed;
    if ((cells[i] & mark::goal) != 0) return rebuild_into(parents, start, t, out);

    for (const Neighbour& n : neighbours) {
      const int nx = t.x + n.dx, ny = t.y + n.dy;
      if (nx < 0 || ny < 0 || nx > 255 || ny > 255) continue;
      const std::size_t ni = terrain::index_of(static_cast<std::size_t>(nx), static_cast<std::size_t>(ny));
      if ((cells[ni] & mark::opened) != 0 || blocks(attrs[ni], threshold)) continue;
      const Tile nt = tile_at(ni);
      // f uses the cost of the tile being expanded without the step to the neighbour, whose own
      // cost is settled when it is popped. The opened mark keeps a tile from entering the heap
      // twice.
      open_.push_back({costs[i] + heuristic(nt, goal), seq++, ni});
      std::ranges::push_heap(open_, later);
      cells[ni] |= mark::opened;
      parents[ni] = {t.x, t.y};
      touch(ni);
    }
    if (!strict) {
      const std::int32_t h = heuristic(t, goal);
      // Strictly less, so among equally close tiles the first one popped stays.
      if (h < best_h) {
        best = t;
        best_h = h;
      }
    }
  }
  if (strict) return false;
  return rebuild_into(parents, start, best, out);
}

std::optional<Path> PathFinder::rebuild(std::span<const Parent> parents, Tile start, Tile end) {
  Path out;
  if (!rebuild_into(parents, start, end, out)) return std::nullopt;
  return out;
}

// A chain of 500 tiles, both ends counted, still passes; a longer one or a loop fails and leaves
// out untouched. In find_view a strict route that is too long therefore leads to the fallback
// search.
bool PathFinder::rebuild_into(std::span<const Parent> parents, Tile start, Tile end, Path& out) {
  if (parents.size() != terrain::grid_cells) return false;
  // The chain is walked twice, first to count it, so the result is sized
  // once (and, in a kept buffer, not at all once it is long enough).
  std::size_t length = 1;
  for (Tile at = end; at != start; ++length) {
    if (length >= rebuild_limit) return false;
    const Parent p = parents[terrain::index_of(at)];
    if (p.x >= terrain::grid_side || p.y >= terrain::grid_side) return false;
    at = Tile{static_cast<std::uint8_t>(p.x), static_cast<std::uint8_t>(p.y)};
  }
  out.resize(length);
  Tile at = end;
  for (std::size_t i = length; i-- > 0;) {
    out[i] = at;
    const Parent p = parents[terrain::index_of(at)];
    at = Tile{static_cast<std::uint8_t>(p.x), static_cast<std::uint8_t>(p.y)};
  }
  return true;
}

}  // namespace zarn_3d::path
