/*
 * Follows a map number through the terrain code: it is turned into a terrain number, the file
 * comes from a built-in provider or a maps folder, and the grid is cached. Failed loads are cached
 * as well, so they warn once until the map is forgotten. Wall changes go through the cache and
 * make a new grid, leaving grids already handed out as they were. The remaining tests cover the
 * rules on tiles: fortress walls, radius, walking and teleporting. Provider tests share one static
 * table, which the fixture clears.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <support/game_data_writers.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/data/terrain.hpp>

using namespace zarn_client;
using support::TempFolder;
using support::game_data::TerrainFile;
using support::game_data::write_file;

namespace {

// The built-in provider is a plain function, so the files it answers live in
// one test-local table that each test fills before use.
struct Provided {
  // Keyed by terrain number, not map number: the file for map 0 goes under 1.
  std::map<std::uint8_t, Bytes> files;
  // Counts requests per terrain number, which is how the tests tell a cached answer from a fresh
  // one.
  std::map<std::uint8_t, int> calls;
};
Provided& provided() {
  static Provided p;
  return p;
}

// The view points into the table's own bytes, so an entry must not be replaced or erased while a
// view of it is in use.
std::optional<ByteView> provider(std::uint8_t number) {
  auto& p = provided();
  // Counted before the lookup, so requests for absent files show up too.
  ++p.calls[number];
  auto it = p.files.find(number);
  if (it == p.files.end()) return std::nullopt;
  return ByteView(it->second);
}

class TerrainTest : public ::testing::Test {
 protected:
  // The table is static and outlives the fixture, so files and counts left by one test would
  // otherwise reach the next.
  void SetUp() override { provided() = {}; }
  void TearDown() override { provided() = {}; }
  TerrainCache builtin_cache() { return TerrainCache(TerrainSource::builtin(&provider)); }
  // A member, so it is in place before the test body runs and covers all loads in it.
  log::Capture capture;
};

}  // namespace

// Mostly the terrain number is the map number plus one, and a group of maps sharing a file uses
// the number of its first map: 11 to 17 all give 11 + 1 = 12. Map 6 is the exception and gives 6.
TEST(TerrainNumbers, MapToTerrainTable) {
  std::map<int, int> want;  // map -> terrain number; absent = none
  for (int m = 0; m <= 4; ++m) want[m] = m + 1;
  want[6] = 6;
  for (int m = 7; m <= 10; ++m) want[m] = m + 1;
  for (int m = 11; m <= 17; ++m) want[m] = 12;
  for (int m = 18; m <= 23; ++m) want[m] = 19;
  for (int m = 24; m <= 29; ++m) want[m] = 25;
  want[30] = 31;
  for (int m = 32; m <= 41; ++m) want[m] = m + 1;
  want[44] = 45;
  for (int m = 51; m <= 53; ++m) want[m] = m + 1;
  want[71] = 72;
  want[72] = 73;
  // The counter is an int because a std::uint8_t could not pass 255 and the loop would not end.
  for (int m = 0; m <= 255; ++m) {
    auto got = terrain::terrain_number(static_cast<std::uint8_t>(m));
    if (auto it = want.find(m); it != want.end()) {
      EXPECT_EQ(got, std::optional<std::uint8_t>(static_cast<std::uint8_t>(it->second))) << "map " << m;
    } else {
      EXPECT_EQ(got, std::nullopt) << "map " << m;
    }
  }
  EXPECT_EQ(terrain::file_name(12), "Terrain12.att");
}

TEST_F(TerrainTest, BuiltinFileIsReadPastItsHeaderAndCached) {
  TerrainFile file;
  file.set(0, 0, 1).set(255, 255, 4).set(7, 3, 2);
  // The extra bytes after the grid must be ignored, not treated as an error.
  provided().files[1] = file.bytes(/*trailing=*/10);
  auto cache = builtin_cache();
  auto grid = terrain::load(cache, 0);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->bytes(), file.grid());
  EXPECT_TRUE(grid->walkable(0, 0));
  EXPECT_FALSE(grid->walkable(7, 3));
  auto again = terrain::load(cache, 0);
  ASSERT_TRUE(again);
  // Both loads share the same storage, not merely equal content, and the provider was asked once.
  EXPECT_TRUE(again->same_bytes(*grid));
  EXPECT_EQ(provided().calls[1], 1);
  EXPECT_TRUE(capture.messages(terrain::log_target).empty());
}

TEST_F(TerrainTest, FileLengthBoundary) {
  TerrainFile file(0);
  auto bytes = file.bytes();
  // 65,539 is a 3-byte header plus 256 * 256 tiles of one byte, so a single missing byte makes the
  // grid incomplete.
  ASSERT_EQ(bytes.size(), 65539u);
  provided().files[1] = Bytes(bytes.begin(), bytes.end() - 1);  // 65,538 bytes
  provided().files[2] = bytes;                                   // 65,539 bytes
  auto cache = builtin_cache();
  EXPECT_FALSE(terrain::load(cache, 0));
  EXPECT_TRUE(terrain::load(cache, 1));
  EXPECT_EQ(capture.messages(terrain::log_target), std::vector<std::string>{"terrain file Terrain1.att is too short"});
  EXPECT_TRUE(capture.contains(log::Level::warn, terrain::log_target, "terrain file Terrain1.att is too short"));
}

// These maps have no terrain number, so the search stops before the provider is asked. The warning
// is kept to one per map, four in all for twelve loads.
TEST_F(TerrainTest, MapsWithoutAFileWarnOnceThenStaySilent) {
  auto cache = builtin_cache();
  for (std::uint8_t map : {5, 31, 42, 60}) {
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(terrain::load(cache, map));
    EXPECT_EQ(capture.count(terrain::log_target, fmt::format("no terrain file known for map {}", map)), 1u);
  }
  EXPECT_TRUE(provided().calls.empty());
  EXPECT_EQ(capture.messages(terrain::log_target).size(), 4u);
}

TEST_F(TerrainTest, AMissingBuiltinFileIsOneWarningAndACachedMiss) {
  auto cache = builtin_cache();
  EXPECT_FALSE(terrain::load(cache, 3));
  EXPECT_FALSE(terrain::load(cache, 3));
  EXPECT_EQ(provided().calls[4], 1);
  EXPECT_EQ(capture.messages(terrain::log_target), std::vector<std::string>{"terrain file Terrain4.att is not built in"});

  // Forgetting the miss tries again.
  provided().files[4] = TerrainFile().bytes();
  // Putting the file in place is not enough, since the cached miss would still be the answer.
  // forget takes the map number, 3, while the file is number 4.
  cache.forget(3);
  EXPECT_TRUE(terrain::load(cache, 3));
  EXPECT_EQ(provided().calls[4], 2);
}

// The bit cleared is 0x20: 0x21 becomes 0x01 and 0x2C becomes 0x0C. It happens on maps 11 to 17,
// which share terrain 12; map 10 uses terrain 11 and keeps 0x21, so that tile stays unwalkable.
TEST_F(TerrainTest, SafeZoneBitIsClearedOnTheSharedMapsOnly) {
  TerrainFile shared, own;
  shared.set(10, 10, 0x21).set(11, 10, 0x2C);
  own.set(10, 10, 0x21);
  provided().files[12] = shared.bytes();
  provided().files[11] = own.bytes();
  auto cache = builtin_cache();
  for (std::uint8_t map = 11; map <= 17; ++map) {
    auto grid = terrain::load(cache, map);
    ASSERT_TRUE(grid) << int(map);
    EXPECT_EQ(grid->at(10, 10), 1) << int(map);
    EXPECT_EQ(grid->at(11, 10), 0x0C) << int(map);
  }
  auto map10 = terrain::load(cache, 10);
  ASSERT_TRUE(map10);
  EXPECT_EQ(map10->at(10, 10), 0x21);
  EXPECT_FALSE(map10->walkable(10, 10));
}

TEST_F(TerrainTest, MapsFolderReadsAndWarnings) {
  TempFolder data;
  TerrainFile file;
  file.set(1, 2, 3).set(255, 255, 9);
  std::filesystem::create_directories(data.path() / "maps");
  write_file(data.path() / "maps" / "Terrain1.att", ByteView(file.bytes(/*trailing=*/100000)));
  // The view refers to a temporary that lives until the end of this statement, long enough for the
  // write.
  write_file(data.path() / "maps" / "Terrain2.att", ByteView(file.bytes()).first(100));

  // Takes the data folder and adds "maps" itself, so the maps folder must not be passed here.
  TerrainCache cache(TerrainSource::maps_folder(data.path()));
  ASSERT_NE(cache.source().folder(), nullptr);
  EXPECT_EQ(*cache.source().folder(), data.path() / "maps");
  auto grid = terrain::load(cache, 0);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->at(1, 2), 3);
  EXPECT_EQ(grid->at(255, 255), 9);
  EXPECT_FALSE(terrain::load(cache, 1));
  // Loaded twice on purpose: the missing file appears once in the log below.
  EXPECT_FALSE(terrain::load(cache, 2));
  EXPECT_FALSE(terrain::load(cache, 2));
  auto missing = (data.path() / "maps" / "Terrain3.att").string();
  EXPECT_EQ(capture.messages(terrain::log_target),
            (std::vector<std::string>{"terrain file Terrain2.att is too short",
                                      "cannot read terrain file " + missing + ": No such file or directory"}));
}

// The whole list of rectangles costs one copy of the grid, not one per wall. The third argument
// chooses between setting the bits (false) and clearing them (true).
TEST_F(TerrainTest, ApplyRectsCopiesOnWriteOncePerList) {
  provided().files[1] = TerrainFile(0).bytes();
  auto cache = builtin_cache();
  auto before = terrain::load(cache, 0);
  ASSERT_TRUE(before);
  auto walls = fortress_ring(FortressRing::Outer);
  cache.apply_rects(0, 0x08, false, walls);
  EXPECT_EQ(cache.grid_copies(), 1u);

  auto after = terrain::load(cache, 0);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->same_bytes(*before));
  // The old holder keeps reading the old bytes.
  EXPECT_EQ(before->at(23, 75), 0);
  EXPECT_EQ(after->at(23, 75), 0x08);
  // Every tile of the four walls, and nothing else.
  int set = 0;
  for (unsigned i = 0; i < terrain::grid_size; ++i) set += after->at(i) == 0x08;
  // Corners are inclusive and the walls do not overlap, so their areas simply add up: 44 + 64 + 40
  // + 60 = 208 tiles.
  EXPECT_EQ(set, 22 * 2 + 2 * 32 + 20 * 2 + 2 * 30);
  EXPECT_EQ(after->at(25, 77), 0);  // inside the ring
  EXPECT_EQ(after->at(44, 108), 0x08);
  EXPECT_EQ(after->at(45, 108), 0);

  // Clearing the same bits on the same walls gives the plain grid back.
  cache.apply_rects(0, 0x08, true, walls);
  EXPECT_EQ(cache.grid_copies(), 2u);
  EXPECT_EQ(terrain::load(cache, 0)->bytes(), before->bytes());
  EXPECT_EQ(provided().calls[1], 1);
}

// The bits are merged with what a tile already has: 0x10 with 0x04 set is 0x14. Both corner tiles
// belong to the rectangle, and (22, 75), one step outside, stays 0x10.
TEST_F(TerrainTest, ApplyRectsTakesEitherCornerOrder) {
  provided().files[1] = TerrainFile(0x10).bytes();
  auto one = builtin_cache();
  auto two = builtin_cache();
  const TerrainRect a[] = {{44, 76, 23, 75}};
  const TerrainRect b[] = {{23, 75, 44, 76}};
  one.apply_rects(0, 0x04, false, a);
  two.apply_rects(0, 0x04, false, b);
  auto ga = terrain::load(one, 0);
  auto gb = terrain::load(two, 0);
  ASSERT_TRUE(ga && gb);
  EXPECT_EQ(ga->bytes(), gb->bytes());
  EXPECT_EQ(ga->at(23, 75), 0x14);
  EXPECT_EQ(ga->at(44, 76), 0x14);
  EXPECT_EQ(ga->at(22, 75), 0x10);
  // Whole-grid corners do not wrap.
  const TerrainRect all[] = {{255, 255, 0, 0}};
  one.apply_rects(0, 0x10, true, all);
  EXPECT_EQ(terrain::load(one, 0)->at(0, 0), 0);
  EXPECT_EQ(terrain::load(one, 0)->at(255, 255), 0);
  // 0x14 without 0x10 leaves the 0x04 from the earlier change.
  EXPECT_EQ(terrain::load(one, 0)->at(23, 75), 0x04);
}

// apply_rects loads the grid by itself when needed and gives up quietly if there is none. That
// failed load is cached, so the load at the end does not ask the provider again.
TEST_F(TerrainTest, ApplyRectsOnAMapWithoutAGridDoesNothing) {
  auto cache = builtin_cache();
  const TerrainRect r[] = {{0, 0, 5, 5}};
  cache.apply_rects(5, 0x08, false, r);   // no terrain file for map 5
  cache.apply_rects(0, 0x08, false, r);   // Terrain1.att not built in
  EXPECT_EQ(cache.grid_copies(), 0u);
  EXPECT_FALSE(terrain::load(cache, 0));
  EXPECT_EQ(provided().calls[1], 1);
}

TEST_F(TerrainTest, ApplyRectsAfterForgetWorksOnFreshData) {
  TempFolder data;
  TerrainFile file;
  file.write(data.path() / "maps", 12);
  TerrainCache cache(TerrainSource::maps_folder(data.path()));
  ASSERT_TRUE(terrain::load(cache, 11));

  file.set(30, 80, 2);
  file.write(data.path() / "maps", 12);
  cache.forget(11);
  const TerrainRect r[] = {{30, 79, 30, 79}};
  // Nothing is loaded between forget and this call, so it has to read the rewritten file before
  // changing it.
  cache.apply_rects(11, 0x08, false, r);
  auto grid = terrain::load(cache, 11);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->at(30, 80), 2);     // the file's new byte
  EXPECT_EQ(grid->at(30, 79), 0x08);  // and the change
}

// A rectangle is x, y of one corner, then of the other. Walls are two tiles thick and each ring
// starts two tiles further in, so the rings touch without overlapping: the outer one spans x 23 to
// 44, the middle one 25 to 42, the inner one 27 to 40.
TEST(FortressRing, WallsOfEachRing) {
  using R = std::array<TerrainRect, 4>;
  EXPECT_EQ(fortress_ring(FortressRing::Outer), (R{{{23, 75, 44, 76}, {43, 77, 44, 108}, {23, 107, 42, 108}, {23, 77, 24, 106}}}));
  EXPECT_EQ(fortress_ring(FortressRing::Middle), (R{{{25, 77, 42, 78}, {41, 79, 42, 106}, {25, 105, 40, 106}, {25, 79, 26, 104}}}));
  EXPECT_EQ(fortress_ring(FortressRing::Inner), (R{{{27, 79, 40, 80}, {39, 81, 40, 104}, {27, 103, 38, 104}, {27, 81, 28, 102}}}));
}

// Compares squared distance with the squared radius, so 6 and 6 tiles give 72, over 64. Corner to
// corner is 2 * 65025 = 130050, which in 16 bits would wrap to 64514 and wrongly fall below 65025.
TEST(WithinRadius, Cases) {
  struct Case {
    Pos a, b;
    std::uint8_t r;
    bool want;
  };
  const Case cases[] = {
      {{0, 10, 10}, {1, 10, 10}, 8, false},  // different maps, distance 0
      {{0, 10, 10}, {0, 10, 10}, 0, true},   {{0, 10, 10}, {0, 11, 10}, 0, false},
      {{0, 10, 10}, {0, 18, 10}, 8, true},   // 64 <= 64
      {{0, 10, 10}, {0, 16, 4}, 8, false},   // 72
      {{0, 0, 0}, {0, 255, 255}, 255, false}, {{0, 0, 0}, {0, 255, 0}, 255, true},
  };
  for (auto& c : cases) EXPECT_EQ(within_radius(c.a, c.b, c.r), c.want) << debug_form(c.b) << " r " << int(c.r);
}

// Codes are the directions 0 to 7. A step that would leave the grid on one axis is dropped on
// both: from (0, 0), code 2 would go to x 1, y -1, and x stays 0 too. 0x0B & 7 is 3 and 0xF5 & 7
// is 5, so those two steps end at (11, 11).
TEST(WalkEnd, StepsLeavingTheGridAreSkippedWhole) {
  struct Case {
    std::uint8_t x, y;
    std::vector<std::uint8_t> codes;
    std::pair<std::uint8_t, std::uint8_t> want;
  };
  const Case cases[] = {
      {0, 10, {7, 3}, {1, 10}},          // the first step is skipped, the second made
      {10, 10, {}, {10, 10}},
      {10, 10, {0, 0, 4}, {9, 9}},
      {255, 255, {4, 3, 5, 1}, {255, 254}},
      {0, 0, {0, 1, 2, 6, 7}, {0, 0}},
      {0, 0, {0, 1, 2, 6, 7, 3}, {1, 0}},
      {10, 10, {0x0B, 0xF5}, {11, 11}},  // only the low three bits count
  };
  for (auto& c : cases) EXPECT_EQ(walk_end(c.x, c.y, c.codes), c.want);
}

// The checks run in the order dead, not held, mana, busy, safe zone, too far, blocked. Several
// rows break more than one rule at once, so that swapping two checks changes the error reported.
TEST(CheckTeleport, FirstFailingCheckDecides) {
  TerrainFile file;
  file.set(50, 50, 1);   // a safe-zone tile
  file.set(20, 15, 2);   // blocked
  // Tiles that carry bit 0x01 beside other bits: none of them is the byte 1.
  file.set(60, 50, 0x05);
  file.set(70, 50, 0x09);  // a safe-zone tile under an event run's wall
  file.set(80, 50, 0x21);
  file.set(82, 50, 0x04);
  file.set(90, 50, 0x03);
  auto grid = std::optional<TerrainGrid>(file.to_grid());
  // A hero that passes the checks on its own state, with 30 mana being just enough; the rows below
  // change what they need.
  TeleportState ok{{0, 20, 20}, true, true, 30, false};
  // Takes the state by value, so changing it for one row leaves ok untouched for the next.
  auto with = [](TeleportState s, auto change) {
    change(s);
    return s;
  };
  using enum client::TeleportError;
  struct Case {
    std::string_view what;
    TeleportState hero;
    bool has_grid;
    std::uint8_t x, y;
    std::expected<void, client::TeleportError> want;
  };
  // The safe-zone error needs the hero's tile to be exactly 1. On 0x09 the error is TooFar, which
  // comes later in the order, so the safe-zone check was passed. Reach is a radius of 8: 8 east is
  // 64 <= 64, while 6 east and 6 north is 72.
  std::vector<Case> cases = {
      {"plain", ok, true, 28, 20, {}},
      {"dead beats everything", with(ok, [](auto& s) { s.alive = false; s.mana = 0; }), true, 200, 200,
       std::unexpected(Dead)},
      {"skill not held", with(ok, [](auto& s) { s.knows_teleport = false; s.mana = 0; }), true, 21, 21,
       std::unexpected(NotHeld)},
      {"29 mana", with(ok, [](auto& s) { s.mana = 29; s.busy = true; }), true, 21, 21, std::unexpected(Mana)},
      {"busy", with(ok, [](auto& s) { s.busy = true; }), true, 21, 21, std::unexpected(Busy)},
      {"in a safe zone, target outside", with(ok, [](auto& s) { s.hero = {0, 50, 50}; }), true, 52, 50,
       std::unexpected(SafeZone)},
      {"on 0x05 the check goes on", with(ok, [](auto& s) { s.hero = {0, 60, 50}; }), true, 62, 50, {}},
      {"on 0x09, target too far", with(ok, [](auto& s) { s.hero = {0, 70, 50}; }), true, 79, 50,
       std::unexpected(TooFar)},
      {"on 0x21, target blocked", with(ok, [](auto& s) { s.hero = {0, 80, 50}; }), true, 82, 50,
       std::unexpected(Blocked)},
      {"on 0x03, target next door", with(ok, [](auto& s) { s.hero = {0, 90, 50}; }), true, 91, 50, {}},
      {"8 east is within reach", ok, true, 28, 20, {}},
      {"6 east 6 north is too far", ok, true, 26, 14, std::unexpected(TooFar)},
      {"too far beats blocked", ok, true, 20, 11, std::unexpected(TooFar)},
      {"blocked target", ok, true, 20, 15, std::unexpected(Blocked)},
      {"no grid, near", ok, false, 28, 20, std::unexpected(Blocked)},
      {"no grid, far", ok, false, 26, 14, std::unexpected(TooFar)},
  };
  for (auto& c : cases) {
    // Without a grid a near target counts as blocked, yet a far one is still reported as too far,
    // because the distance is checked first.
    auto got = check_teleport(c.hero, c.has_grid ? grid : std::nullopt, c.x, c.y);
    // Must be an ASSERT: if the two disagreed, error() below could be called on a result that
    // holds no error, which is undefined.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
    if (!got) {
      EXPECT_EQ(client::debug_form(got.error()), client::debug_form(c.want.error())) << c.what;
    }
  }
}

// Recognises the top of the tree by the client's CMakeLists.txt beside the folder. The data folder
// itself need not exist for this to pass.
TEST(DefaultDataFolder, IsTheDataFolderAtTheTopOfTheTree) {
  auto folder = default_data_folder();
  EXPECT_EQ(folder.filename(), "data");
  EXPECT_TRUE(std::filesystem::exists(folder.parent_path() / "zarn-client" / "CMakeLists.txt")) << folder;
}
