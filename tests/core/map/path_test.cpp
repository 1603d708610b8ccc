#include <gtest/gtest.h>

#include <zarn_3d/core/map/path.hpp>

namespace zarn_3d::path {
namespace {

namespace ta = terrain::tile_attr;

struct Grid {
  std::vector<TileAttr> attrs = std::vector<TileAttr>(terrain::grid_cells);
  TileAttr& at(int x, int y) { return attrs[terrain::index_of(std::size_t(x), std::size_t(y))]; }
  Grid& fill(int x1, int y1, int x2, int y2, TileAttr a) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) at(x, y) = a;
    return *this;
  }
};

// Each step goes to one of the eight neighbours.
void expect_walk(const Path& p) {
  for (std::size_t i = 1; i < p.size(); ++i) {
    EXPECT_LE(std::abs(int(p[i].x) - int(p[i - 1].x)), 1) << i;
    EXPECT_LE(std::abs(int(p[i].y) - int(p[i - 1].y)), 1) << i;
    EXPECT_NE(p[i], p[i - 1]) << i;
  }
}

TEST(PathSearch, TheHeuristic) {
  EXPECT_EQ(heuristic({10, 10}, {10, 10}), 0);
  EXPECT_EQ(heuristic({10, 10}, {11, 10}), 4);   // (15 + 3) >> 2
  EXPECT_EQ(heuristic({10, 10}, {11, 11}), 4);   // a single diagonal counts as a straight step
  EXPECT_EQ(heuristic({10, 10}, {12, 12}), 11);  // (42 + 3) >> 2
  EXPECT_EQ(heuristic({10, 10}, {15, 12}), 22);  // (45 + 42 + 3) >> 2
}

TEST(PathSearch, ShortAnswers) {
  Grid g;
  PathFinder f;
  // The start alone is no path.
  EXPECT_EQ(f.search(g.attrs, {10, 10}, {10, 10}, true, 2), (Path{{10, 10}}));
  EXPECT_EQ(f.find(g.attrs, {10, 10}, {10, 10}), std::nullopt);
  EXPECT_EQ(f.find(g.attrs, {10, 10}, {11, 10}), (Path{{10, 10}, {11, 10}}));
  EXPECT_EQ(f.find(g.attrs, {10, 10}, {12, 12}), (Path{{10, 10}, {11, 11}, {12, 12}}));
  // Never from column 0 or row 0.
  EXPECT_EQ(f.find(g.attrs, {0, 10}, {1, 10}), std::nullopt);
  EXPECT_EQ(f.find(g.attrs, {10, 0}, {10, 1}), std::nullopt);
  // Only a whole grid.
  EXPECT_EQ(f.find(std::span(g.attrs).first(100), {10, 10}, {11, 10}), std::nullopt);
}

TEST(PathSearch, APathAroundAWall) {
  Grid g;
  g.fill(13, 5, 13, 15, ta::no_walk);
  PathFinder f;
  const auto p = f.search(g.attrs, {10, 10}, {16, 10}, true, 2);
  ASSERT_TRUE(p);
  expect_walk(*p);
  EXPECT_EQ(p->front(), (Tile{10, 10}));
  EXPECT_EQ(p->back(), (Tile{16, 10}));
  for (Tile t : *p) EXPECT_NE(g.at(t.x, t.y), ta::no_walk);
  EXPECT_EQ(p->size(), 13u) << "over the wall's end at row 4 and back";
  // find keeps the first 15 tiles of a longer way.
  const auto cut = f.find(g.attrs, {10, 10}, {30, 10});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), max_path_tiles);
}

TEST(PathSearch, GoalTests) {
  struct Case {
    TileAttr goal;
    bool strict_finds;      // the strict search reaches the goal
    bool find_reaches;      // find's path ends on the goal
  };
  const std::vector<Case> cases{
      {0x21, true, true},    // 0x20 passes the goal test; 0x21 & 0xFF1F is 1, a step
      {0x40, false, true},   // the whole word is compared; the fallback steps on it
      {0x24, false, false},  // passes the goal test but blocks as a step
      {0x04, false, false},
      {0x01, true, true},
  };
  for (const Case& c : cases) {
    Grid g;
    g.at(14, 10) = c.goal;
    PathFinder f;
    const auto strict = f.search(g.attrs, {10, 10}, {14, 10}, true, 2);
    EXPECT_EQ(strict.has_value(), c.strict_finds) << c.goal;
    const auto p = f.find(g.attrs, {10, 10}, {14, 10});
    ASSERT_TRUE(p) << c.goal;
    expect_walk(*p);
    EXPECT_EQ(p->back() == (Tile{14, 10}), c.find_reaches) << c.goal;
    if (!c.find_reaches) {
      EXPECT_EQ(heuristic(p->back(), {14, 10}), 4) << "a reached tile nearest the goal";
    }
  }
}

TEST(PathSearch, TheFallbackWidensOnlyFromOrIntoASafeZone) {
  // A wall across the map at column 12 with one gap of 0x02; the goal
  // beyond it.
  struct Case {
    TileAttr start, goal;
    Tile end;
  };
  const std::vector<Case> cases{
      {0x01, 0x00, {14, 10}},  // from a safe zone: threshold 4 lets the gap pass
      {0x00, 0x01, {14, 10}},  // into one
      {0x00, 0x00, {11, 10}},  // neither: the gap blocks
      {0x01, 0x03, {11, 10}},  // the goal's own 0x02 keeps the threshold at 2
  };
  for (const Case& c : cases) {
    Grid g;
    g.fill(12, 0, 12, 255, ta::no_walk);
    g.at(12, 10) = ta::no_path;
    g.at(10, 10) = c.start;
    g.at(14, 10) = c.goal;
    PathFinder f;
    const auto p = f.find(g.attrs, {10, 10}, {14, 10});
    if (c.end == Tile{11, 10}) {
      ASSERT_TRUE(p);
      EXPECT_EQ(*p, (Path{{10, 10}, {11, 10}}));
    } else {
      EXPECT_EQ(p, (Path{{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}));
    }
  }
}

TEST(PathSearch, ACorridorBeyondTheBudgetGivesAPartialPath) {
  // A winding corridor, one tile wide: row 10 east, down at column 250,
  // row 12 west, down at column 1, row 14 east to the goal.
  Grid g;
  g.fill(0, 0, 255, 255, ta::no_walk);
  g.fill(1, 10, 250, 10, 0).fill(250, 11, 250, 11, 0).fill(1, 12, 250, 12, 0).fill(1, 13, 1, 13, 0);
  g.fill(1, 14, 240, 14, 0);
  PathFinder f;
  EXPECT_EQ(f.search(g.attrs, {1, 10}, {240, 14}, true, 2), std::nullopt);
  const auto p = f.find(g.attrs, {1, 10}, {240, 14});
  ASSERT_TRUE(p);
  ASSERT_EQ(p->size(), max_path_tiles);
  for (std::size_t i = 0; i < p->size(); ++i) EXPECT_EQ((*p)[i], (Tile{std::uint8_t(1 + i), 10})) << i;
}

TEST(PathSearch, EachSearchStartsFromCleanMarks) {
  Grid g;
  g.fill(13, 5, 13, 15, ta::no_walk);
  PathFinder used;
  // A search over a wide range first, then one near the start of the grid.
  (void)used.find(g.attrs, {200, 200}, {10, 10});
  EXPECT_TRUE(used.dirty);
  EXPECT_LE(used.touched_min, terrain::index_of(10, 10));
  const auto again = used.find(g.attrs, {10, 10}, {16, 10});
  PathFinder fresh;
  EXPECT_EQ(again, fresh.find(g.attrs, {10, 10}, {16, 10}));
  // Nothing outside the last search's range is left marked.
  for (std::size_t i = 0; i < terrain::grid_cells; ++i) {
    if (i < used.touched_min || i > used.touched_max) {
      ASSERT_EQ(used.cells[i], 0) << i;
    }
  }
}

// find_view answers from the finder's own buffer, which every search
// reuses: a long way, then a short one, then none must not show what an
// earlier search left there.
TEST(PathSearch, TheKeptBufferShowsOnlyTheLastSearch) {
  Grid g;
  g.fill(13, 5, 13, 15, ta::no_walk);
  g.fill(40, 40, 40, 40, ta::no_walk);
  const std::pair<Tile, Tile> searches[] = {
      {{10, 10}, {30, 10}},  // cut at the most tiles
      {{10, 10}, {12, 12}},
      {{10, 10}, {10, 10}},  // the start alone
      {{10, 10}, {16, 10}},  // around the wall
      {{41, 40}, {40, 40}},  // into a wall: nothing strict, the nearest tile
      {{0, 10}, {1, 10}},    // never from column 0
      {{20, 20}, {21, 20}},
  };
  PathFinder kept;
  for (const auto& [from, to] : searches) {
    SCOPED_TRACE(testing::Message() << int(from.x) << "," << int(from.y) << " to " << int(to.x) << "," << int(to.y));
    PathFinder fresh;
    const auto want = fresh.find(g.attrs, from, to);
    const auto got = kept.find_view(g.attrs, from, to);
    ASSERT_EQ(got.has_value(), want.has_value());
    if (got) {
      EXPECT_EQ(Path(got->begin(), got->end()), *want);
    }
  }
}

TEST(PathSearch, RebuildFollowsTheParentLinks) {
  std::vector<Parent> parents(terrain::grid_cells);
  parents[terrain::index_of(12, 10)] = {11, 10};
  parents[terrain::index_of(11, 10)] = {10, 10};
  EXPECT_EQ(PathFinder::rebuild(parents, {10, 10}, {12, 10}), (Path{{10, 10}, {11, 10}, {12, 10}}));
  // A loop that never reaches the start ends after 500 tiles.
  parents[terrain::index_of(10, 10)] = {12, 10};
  EXPECT_EQ(PathFinder::rebuild(parents, {5, 5}, {12, 10}), std::nullopt);
  // Links off the grid are no way back.
  parents[terrain::index_of(12, 10)] = {300, 10};
  EXPECT_EQ(PathFinder::rebuild(parents, {10, 10}, {12, 10}), std::nullopt);
}

}  // namespace
}  // namespace zarn_3d::path
