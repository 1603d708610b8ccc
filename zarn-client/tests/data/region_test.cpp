/*
 * Checks which tiles a region takes in and how routes are found inside it. Region::make spreads
 * from a start tile over the tiles its kind admits; route_search then explores that region up to a
 * step limit and gives each tile it enters a step count and a link to its parent. path_back turns
 * the links into directions, and step judges a single move by the same corner rule. The last test
 * holds route_search against a slow, plain search on random ground. Terrain is painted as bytes,
 * where 0 is open ground, 1 a safe tile and 2 a wall.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include <support/game_data_writers.hpp>
#include <zarn_client/data/region.hpp>
#include <zarn_client/data/rules.hpp>

using namespace zarn_client;
using support::game_data::TerrainFile;

namespace {

// Each entry of inside is 0 or 1, so the sum is the number of tiles. It is compared with size,
// which the region keeps separately.
std::size_t count_inside(const Region& r) {
  std::size_t n = 0;
  for (auto b : r.inside) n += b;
  return n;
}

}  // namespace

// The radius counts a diagonal neighbour as one away, so regions are squares: radius 1 gives 3 * 3
// tiles.
TEST(Region, RadiusOneOnOpenGroundIsThreeByThree) {
  auto grid = TerrainFile(0).to_grid();
  auto r = Region::make(grid, 100, 100, RegionKind::Radius, 1);
  EXPECT_EQ(r.size, 9u);
  EXPECT_EQ(count_inside(r), 9u);
  EXPECT_TRUE(r.contains(99, 99));
  EXPECT_TRUE(r.contains(101, 101));
  EXPECT_FALSE(r.contains(102, 100));
  EXPECT_EQ(r.kind, RegionKind::Radius);
}

TEST(Region, RadiusDoesNotWrapAtTheGridEdge) {
  auto grid = TerrainFile(0).to_grid();
  auto r = Region::make(grid, 0, 255, RegionKind::Radius, 2);
  EXPECT_EQ(r.size, 9u);  // x 0..2, y 253..255
  // (255,255) would be inside if x wrapped below 0, and (0,0) if y wrapped above 255.
  EXPECT_FALSE(r.contains(255, 255));
  EXPECT_FALSE(r.contains(0, 0));
}

TEST(Region, SafeModeOutsideASafeZoneIsRadiusTwelve) {
  TerrainFile file(0);
  file.paint({90, 90, 95, 95}, 1);      // a safe zone elsewhere
  // The wall has 11 tiles, y 95 to 105, and the start (100,100) is one of them. The region
  // therefore grows from the open neighbours, and its size is 625 - 11 = 614. The safe tiles
  // painted above lie within the radius and count as ordinary ground.
  file.paint({100, 95, 100, 105}, 2);   // a wall through the radius
  auto grid = file.to_grid();
  auto safe = Region::make(grid, 100, 100, RegionKind::SafeZone, 0);
  auto radius = Region::make(grid, 100, 100, RegionKind::Radius, 12);
  EXPECT_EQ(safe.kind, RegionKind::Radius);
  EXPECT_EQ(safe.radius, 12);
  EXPECT_EQ(safe.size, radius.size);
  EXPECT_EQ(safe.inside, radius.inside);
  EXPECT_EQ(safe.size, 25u * 25u - 11u);
}

TEST(Region, SafeModeInsideASafeZoneKeepsToTheZone) {
  TerrainFile file(0);
  // The corners are inclusive: x 10 to 14 and y 10 to 12 make 5 * 3 = 15 tiles.
  file.paint({10, 10, 14, 12}, 1);
  auto grid = file.to_grid();
  auto r = Region::make(grid, 12, 11, RegionKind::SafeZone, 0);
  EXPECT_EQ(r.kind, RegionKind::SafeZone);
  EXPECT_EQ(r.size, 15u);
  EXPECT_FALSE(r.contains(9, 11));
}

TEST(Region, BlockedStartInASafeZoneSeedsFromSafeNeighboursOnly) {
  TerrainFile file(0);
  file.paint({10, 10, 14, 12}, 1);
  file.set(12, 11, 0x05);  // the hero stands on a blocked tile of the zone
  auto grid = file.to_grid();
  auto r = Region::make(grid, 12, 11, RegionKind::SafeZone, 0);
  EXPECT_EQ(r.kind, RegionKind::SafeZone);
  // The 15 tiles of the zone less the blocked one under the hero. The region stays a safe zone
  // although its start is not part of it.
  EXPECT_EQ(r.size, 14u);
  EXPECT_FALSE(r.contains(12, 11));

  // With no safe neighbour the region is empty.
  TerrainFile lonely(0);
  lonely.set(50, 50, 0x03);
  auto lonely_grid = lonely.to_grid();
  // The start still counts as lying in a safe zone, so there is no fallback to radius twelve,
  // which would give 25 * 25 - 1 = 624 tiles here.
  auto empty = Region::make(lonely_grid, 50, 50, RegionKind::SafeZone, 0);
  EXPECT_EQ(empty.size, 0u);
  EXPECT_EQ(count_inside(empty), 0u);
}

TEST(Region, BlockedStartInRadiusModeSeedsFromWalkableNeighbours) {
  TerrainFile file(0);
  file.set(100, 100, 2);
  auto grid = file.to_grid();
  auto r = Region::make(grid, 100, 100, RegionKind::Radius, 1);
  EXPECT_EQ(r.size, 8u);
  EXPECT_FALSE(r.contains(100, 100));
}

TEST(Region, RoamModesGiveTheirKindAndRadius) {
  auto grid = TerrainFile(0).to_grid();
  auto around = Region::make(grid, 100, 100, client::RoamMode::around(2));
  EXPECT_EQ(around.kind, RegionKind::Radius);
  EXPECT_EQ(around.size, 25u);
  auto safe = Region::make(grid, 100, 100, client::RoamMode::safe());  // no safe zone here
  EXPECT_EQ(safe.kind, RegionKind::Radius);
  EXPECT_EQ(safe.radius, 12);
  EXPECT_EQ(Region::make(grid, 100, 100, client::RoamMode::still()).size, 0u);
}

TEST(Region, StillIsEmpty) {
  auto grid = TerrainFile(0).to_grid();
  // The radius 5 has no effect for this kind; not even the start tile is inside.
  auto r = Region::make(grid, 100, 100, RegionKind::Still, 5);
  EXPECT_EQ(r.size, 0u);
  EXPECT_EQ(count_inside(r), 0u);
}

TEST(Region, DiagonalNeedsBothCornersWalkable) {
  // . . #      the start S at (10,10); (11,10) is blocked; (11,11) can be
  // S # .      reached only through (10,11), never by the diagonal from S.
  // . T .      Radius 1 keeps the region to these nine tiles.
  TerrainFile file(2);
  // Opens a three by three patch in ground that is otherwise all wall. The two walls set next
  // leave 9 - 2 = 7 tiles.
  file.paint({9, 9, 11, 11}, 0);
  file.set(11, 9, 2).set(11, 10, 2);
  auto grid = file.to_grid();
  auto r = Region::make(grid, 10, 10, RegionKind::Radius, 1);
  EXPECT_EQ(r.size, 7u);
  EXPECT_TRUE(r.contains(11, 11));

  auto search = region::route_search(r, grid, 10, 10, 10);
  EXPECT_EQ(search.map.at(11, 11), 2);  // S -> (10,11) -> (11,11)
  EXPECT_EQ(region::path_back(search.links, 11, 11), (std::vector<Direction>{5, 3}));

  // The same rule for a single step.
  EXPECT_EQ(region::step(r, grid, 10, 10, 4), (region::Step{false, 11, 11}));
  EXPECT_EQ(region::step(r, grid, 10, 11, 3), (region::Step{true, 11, 11}));
  EXPECT_EQ(region::step(r, grid, 10, 10, 3), (region::Step{false, 11, 10}));  // outside the region

  // Mirrored: the tile beside in y blocked.
  TerrainFile mirrored(2);
  mirrored.paint({9, 9, 11, 11}, 0);
  mirrored.set(9, 11, 2).set(10, 11, 2);
  auto mgrid = mirrored.to_grid();
  auto m = Region::make(mgrid, 10, 10, RegionKind::Radius, 1);
  auto msearch = region::route_search(m, mgrid, 10, 10, 10);
  EXPECT_EQ(msearch.map.at(11, 11), 2);
  EXPECT_EQ(region::path_back(msearch.links, 11, 11), (std::vector<Direction>{3, 5}));
}

TEST(RouteMap, LimitsBoundTheSearch) {
  auto grid = TerrainFile(0).to_grid();
  auto r = Region::make(grid, 100, 100, RegionKind::Radius, 5);

  // The limit counts steps, not cost. With limit 0 the start itself is still reached, at 0 steps.
  auto zero = region::route_map(r, grid, 100, 100, 0);
  std::size_t reached = 0;
  for (auto s : zero.steps) reached += s != unreached;
  EXPECT_EQ(reached, 1u);
  EXPECT_EQ(zero.at(100, 100), 0);

  auto one = region::route_map(r, grid, 100, 100, 1);
  reached = 0;
  for (auto s : one.steps) reached += s != unreached;
  EXPECT_EQ(reached, 9u);
  EXPECT_EQ(one.at(101, 99), 1);
  EXPECT_FALSE(one.reachable(102, 100));

  auto three = region::route_map(r, grid, 100, 100, 3);
  // Three diagonal steps. (104,100) is inside the region but needs four, so it stays unreached.
  EXPECT_EQ(three.at(103, 97), 3);  // exactly at the limit
  EXPECT_FALSE(three.reachable(104, 100));
  EXPECT_FALSE(three.reachable(200, 200));  // outside the region
}

TEST(RouteMap, AStraightContinuationWinsATie) {
  // Start in the corner (0,0) with (1,1) blocked: (2,2) costs 40 both by
  // east-east-south-south and by south-south-east-east. The search meets
  // (1,0)'s and (0,1)'s branches with equal cost and keeps the one that goes
  // on in the direction it came.
  TerrainFile file(0);
  file.set(1, 1, 2);
  auto grid = file.to_grid();
  auto r = Region::make(grid, 0, 0, RegionKind::Radius, 5);
  auto search = region::route_search(r, grid, 0, 0, 20);
  EXPECT_EQ(search.map.at(2, 2), 4);
  // By the order of the plain search below, (1,2) closes first and offers (2,2) a cost of 40 going
  // east. Then (2,1), itself entered going south, offers 40 going south. That is a straight
  // continuation, so it replaces the first offer, and the route runs east, east, south, south.
  EXPECT_EQ(region::path_back(search.links, 2, 2), (std::vector<Direction>{3, 3, 5, 5}));
  // An empty path means either the start itself or a tile never entered. Only the route map tells
  // the two apart.
  EXPECT_TRUE(region::path_back(search.links, 0, 0).empty());
  EXPECT_TRUE(region::path_back(search.links, 9, 9).empty());  // never entered
}

TEST(RouteMap, PathBackWalksToTheTarget) {
  TerrainFile file(0);
  // The wall begins at the region's top row, y 90, so there is no way round it to the north. The
  // route goes 9 steps down, 2 straight east past the wall's end, where the corner rule forbids
  // diagonals, and 9 up: 20 steps.
  file.paint({105, 90, 105, 108}, 2);  // a wall east of the start with a gap at y 109
  auto grid = file.to_grid();
  auto r = Region::make(grid, 100, 100, RegionKind::Radius, 10);
  auto search = region::route_search(r, grid, 100, 100, 100);
  ASSERT_TRUE(search.map.reachable(108, 100));
  auto path = region::path_back(search.links, 108, 100);
  EXPECT_EQ(path.size(), search.map.at(108, 100));
  std::uint8_t x = 100, y = 100;
  for (auto d : path) {
    // Replays the path through step, so each move must also satisfy the single-step rules and not
    // just lead to the target.
    auto s = region::step(r, grid, x, y, d);
    ASSERT_TRUE(s.allowed) << int(x) << "," << int(y) << " dir " << int(d);
    x = s.x;
    y = s.y;
    EXPECT_TRUE(grid.walkable(x, y));
  }
  EXPECT_EQ(std::pair(x, y), (std::pair<std::uint8_t, std::uint8_t>{108, 100}));
}

TEST(RouteMap, PathBackOfABadLinksGridEnds) {
  // Makes (1,0) and (2,0) each other's parent. Following them would never end, so path_back stops
  // after as many steps as the grid has tiles. A links grid with no entries at all gives an empty
  // path.
  ParentLinks loop(terrain::grid_size);
  loop[terrain::tile_index(1, 0)] = {1, static_cast<std::uint16_t>(terrain::tile_index(2, 0)), 7};
  loop[terrain::tile_index(2, 0)] = {1, static_cast<std::uint16_t>(terrain::tile_index(1, 0)), 3};
  EXPECT_EQ(region::path_back(loop, 1, 0).size(), terrain::grid_size);
  EXPECT_TRUE(region::path_back(ParentLinks{}, 1, 0).empty());
}

TEST(RegionStep, Cases) {
  TerrainFile file(0);
  file.set(51, 50, 2);
  file.set(60, 60, 3);
  file.set(61, 60, 2);
  auto grid = file.to_grid();
  auto r = Region::make(grid, 50, 50, RegionKind::Radius, 20);
  auto corner = Region::make(grid, 0, 0, RegionKind::Radius, 3);
  // want holds whether the step is allowed and the tile aimed at. Off the grid there is no such
  // tile, and the starting tile is given instead. Only the target has to lie in the region: the
  // start (71,50) is already outside it.
  struct Case {
    const Region* region;
    std::uint8_t x, y;
    Direction d;
    region::Step want;
  };
  const Case cases[] = {
      {&r, 50, 50, 1, {true, 50, 49}},    // straight
      {&r, 50, 50, 2, {false, 51, 49}},   // diagonal past the blocked (51,50)
      {&r, 51, 51, 0, {false, 50, 50}},   // the tile beside in y, (51,50), is blocked
      {&r, 50, 50, 0, {true, 49, 49}},    // diagonal with both corners open
      {&r, 50, 50, 3, {false, 51, 50}},   // into a blocked tile: not in the region
      {&r, 60, 60, 4, {true, 61, 61}},    // from a blocked tile the corner rule does not hold
      {&r, 50, 50, 7, {true, 49, 50}},
      {&r, 71, 50, 3, {false, 72, 50}},   // out of the region
      {&corner, 0, 0, 7, {false, 0, 0}},  // off the grid
      {&corner, 0, 0, 0, {false, 0, 0}},
      {&corner, 0, 0, 4, {true, 1, 1}},
  };
  for (auto& c : cases)
    EXPECT_EQ(region::step(*c.region, grid, c.x, c.y, c.d), c.want)
        << int(c.x) << "," << int(c.y) << " dir " << int(c.d);
}

TEST(RegionRule, Admits) {
  TerrainFile file(0);
  file.set(5, 5, 1).set(6, 5, 2).set(7, 5, 0x11);
  auto grid = file.to_grid();
  // A rule points to the grid and does not own it, so the grid must outlive the rule. The rule
  // looks at one tile by itself and does not ask whether it can be reached from the centre.
  RegionRule safe{&grid, RegionKind::SafeZone, 0, 5, 5};
  EXPECT_TRUE(safe.admits(terrain::tile_index(5, 5)));
  EXPECT_FALSE(safe.admits(terrain::tile_index(4, 5)));
  EXPECT_FALSE(safe.admits(terrain::tile_index(7, 5)));  // exactly 1 only
  RegionRule radius{&grid, RegionKind::Radius, 2, 5, 5};
  // Two away in both x and y, so just within radius 2; (2,5) is three away. (6,5) is near enough
  // but is a wall.
  EXPECT_TRUE(radius.admits(terrain::tile_index(3, 7)));
  EXPECT_FALSE(radius.admits(terrain::tile_index(2, 5)));
  EXPECT_FALSE(radius.admits(terrain::tile_index(6, 5)));
  RegionRule still{&grid, RegionKind::Still, 9, 5, 5};
  EXPECT_FALSE(still.admits(terrain::tile_index(5, 5)));
}

namespace {

// The search as plainly as it can be written: over and over, take the open
// tile with the least (cost, x, y), close it, and offer its neighbours the
// cost through it (a straight continuation winning a tie). Quadratic, so for
// small regions only.
RouteSearch plain_route_search(const Region& region, const TerrainGrid& grid, std::uint8_t sx, std::uint8_t sy,
                               std::uint16_t limit) {
  constexpr std::uint32_t none = 0xFFFFFFFF;
  std::vector<std::uint32_t> cost(terrain::grid_size, none);
  std::vector<std::uint16_t> steps(terrain::grid_size, 0);
  std::vector<bool> closed(terrain::grid_size, false);
  RouteSearch out{RouteMap{std::vector<std::uint16_t>(terrain::grid_size, unreached)},
                  ParentLinks(terrain::grid_size)};
  // The start is opened without asking whether the region holds it, so a blocked start still gets
  // 0 steps and can be left.
  std::vector<std::size_t> open{terrain::tile_index(sx, sy)};
  cost[open[0]] = 0;
  // A tile's index is y * 256 + x. The cost is read anew at each comparison, so a tile whose cost
  // falls while it is open needs no reordering.
  const auto order = [&](std::size_t i) { return std::tuple(cost[i], i % 256, i / 256); };
  while (!open.empty()) {
    auto least = std::min_element(open.begin(), open.end(), [&](auto a, auto b) { return order(a) < order(b); });
    const std::size_t at = *least;
    open.erase(least);
    closed[at] = true;
    out.map.steps[at] = steps[at];
    // A tile at the limit keeps its step count but offers nothing to its neighbours.
    if (steps[at] >= limit) continue;
    const auto x = static_cast<std::uint8_t>(at % 256), y = static_cast<std::uint8_t>(at / 256);
    for (Direction d = 0; d < 8; ++d) {
      const auto [dx, dy] = direction_offset(d);
      const int nx = x + dx, ny = y + dy;
      // Must come before the casts below, where 256 would turn into 0 and join opposite edges of
      // the grid.
      if (nx < 0 || nx > 255 || ny < 0 || ny > 255) continue;
      const std::size_t next = terrain::tile_index(std::uint8_t(nx), std::uint8_t(ny));
      if (!region.inside[next] || closed[next]) continue;
      const bool diagonal = dx != 0 && dy != 0;
      // A diagonal needs both tiles beside it walkable, but only when it leaves a walkable tile.
      // From a blocked start the rule is waived.
      if (diagonal && grid.walkable(x, y) && !(grid.walkable(std::uint8_t(nx), y) && grid.walkable(x, std::uint8_t(ny))))
        continue;
      const std::uint32_t through = cost[at] + (diagonal ? region::diagonal_cost : region::straight_cost);
      // The start has no parent, so no direction counts as a continuation from it.
      const bool continues = out.links[at].has_parent && out.links[at].direction == d;
      if (through < cost[next] || (through == cost[next] && continues)) {
        // Must come before the cost is written: none marks a tile that was never offered, and so
        // each tile enters the open list once.
        if (cost[next] == none) open.push_back(next);
        cost[next] = through;
        // Counts the steps along the parent that was kept. This is the length of the cheapest
        // route, which need not be the one with the fewest steps.
        steps[next] = static_cast<std::uint16_t>(steps[at] + 1);
        out.links[next] = ParentLink{1, static_cast<std::uint16_t>(at), d};
      }
    }
  }
  return out;
}

}  // namespace

TEST(RouteMap, MatchesAPlainSearchOnRandomRegions) {
  // The fixed seed gives the same 300 rounds on each run, so the round number in a failure message
  // is enough to find the case again.
  std::mt19937 rng(165);
  for (int round = 0; round < 300; ++round) {
    // A patch of ground with walls, safe tiles and other blocked bytes,
    // sometimes against the grid's edge, and a start that may be blocked.
    terrain::GridBytes bytes{};
    // Everything outside the patch is 4, a blocked byte, so the region cannot leave the patch.
    // Inside it, rolls 0 to 5 give open ground, 6 and 7 a safe tile, 8 a wall and 9 another
    // blocked byte.
    bytes.fill(4);
    const auto left = static_cast<std::uint8_t>(round % 3 == 0 ? 0 : 20 + rng() % 200);
    const auto top = static_cast<std::uint8_t>(round % 5 == 0 ? 240 : 20 + rng() % 200);
    for (unsigned y = top; y < std::min(256u, top + 16u); ++y)
      for (unsigned x = left; x < std::min(256u, left + 16u); ++x) {
        const auto roll = rng() % 10;
        bytes[y * 256 + x] = roll < 6 ? 0 : roll < 8 ? 1 : roll < 9 ? 2 : 4;
      }
    const auto grid = TerrainGrid::from_bytes(bytes);
    const auto sx = static_cast<std::uint8_t>(std::min(255u, left + 4 + unsigned(rng() % 8)));
    const auto sy = static_cast<std::uint8_t>(std::min(255u, top + 4 + unsigned(rng() % 8)));
    // One round in four asks for a safe zone. Where the start is not in one, Region::make falls
    // back to radius twelve, so both kinds of region come up.
    const auto kind = round % 4 == 0 ? RegionKind::SafeZone : RegionKind::Radius;
    const auto region = Region::make(grid, sx, sy, kind, static_cast<std::uint8_t>(2 + rng() % 10));
    const std::uint16_t limits[] = {0, 1, 3, 7, 0xFFFF};
    const std::uint16_t limit = limits[rng() % 5];

    const auto got = region::route_search(region, grid, sx, sy, limit);
    const auto want = plain_route_search(region, grid, sx, sy, limit);
    ASSERT_EQ(got.map.steps, want.map.steps) << "round " << round;
    for (std::size_t i = 0; i < terrain::grid_size; ++i) {
      ASSERT_EQ(got.links[i].has_parent, want.links[i].has_parent) << "round " << round << " tile " << i;
      // Without a parent the other two fields carry no meaning and are not compared. Where there
      // is one, parent and direction must both match, which also checks the choice between routes
      // of equal cost.
      if (!want.links[i].has_parent) continue;
      ASSERT_EQ(got.links[i].parent, want.links[i].parent) << "round " << round << " tile " << i;
      ASSERT_EQ(got.links[i].direction, want.links[i].direction) << "round " << round << " tile " << i;
    }
  }
}
