/*
 * Writes gate files in memory, parses them into a GateTable and asks which entrance covers a tile
 * for a map, class code and level. Parsing brings the list to gate_count, moves one known gate and
 * lays the built-in gates over the file's own. A lookup then gives the lowest fitting gate number,
 * or nothing. Without a file the table stays empty.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/map/gates.hpp>
#include <zarn_client/log.hpp>

#include <kit/gates.hpp>

namespace zarn_3d::gates {
namespace {

Gate entrance(std::uint8_t map, std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
              std::uint8_t level = 0) {
  return {x1, y1, x2, y2, gate_flag::entrance, map, 7, level};
}

// A file of `n` gates, all exits on map 200 unless set.
std::vector<Gate> file_gates(std::size_t n) { return std::vector<Gate>(n, Gate{1, 1, 2, 2, gate_flag::exit, 200, 0, 0}); }

// Padding gates have zero corners on map 0, so tile 0,0 there would hit one if the flag were not
// tested. The 513 checks a field wider than a byte.
TEST(Gates, RecordsReadBackAndThePaddingNeverMatches) {
  auto gates = file_gates(3);
  gates[1] = {10, 20, 12, 22, gate_flag::entrance, 4, 513, 77};
  const GateTable t = GateTable::parse(test::gate_file(gates));
  ASSERT_EQ(t.gates().size(), gate_count);
  EXPECT_EQ(t.gates()[1], gates[1]);
  EXPECT_EQ(t.gates()[100], Gate{});
  EXPECT_EQ(t.entrance_at(0, 0, 0, 0, 1), std::nullopt) << "zero gates are neither entrance nor exit";
}

// Gates 2 and 5 share tile 12,22, where the lower number wins. Both corners count as inside, so x
// = 14 still hits gate 5 and x = 15 misses.
TEST(Gates, BordersAreInsideAndTheLowerGateWins) {
  auto gates = file_gates(6);
  gates[2] = entrance(4, 10, 20, 12, 22);
  gates[5] = entrance(4, 12, 22, 14, 24);
  const GateTable t = GateTable::parse(test::gate_file(gates));
  EXPECT_EQ(t.entrance_at(4, 12, 20, 0, 1), 2u) << "x = x2, y = y1";
  EXPECT_EQ(t.entrance_at(4, 12, 22, 0, 1), 2u) << "both gates cover it";
  EXPECT_EQ(t.entrance_at(4, 14, 24, 0, 1), 5u);
  EXPECT_EQ(t.entrance_at(4, 15, 24, 0, 1), std::nullopt);
  EXPECT_EQ(t.entrance_at(5, 12, 22, 0, 1), std::nullopt) << "another map";
  std::vector<minimap::TileRect> rects = t.entrance_rects(4);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], (minimap::TileRect{10, 20, 12, 22}));
}

// Gate 28 asks for level 150, and two thirds of that is 100, so at level 100 codes 3 and 4 enter
// it. Codes 0 to 2 fall through to gate 29 on the same tiles, whose own 250 is ignored.
TEST(Gates, Gate28AsksForItsLevelAndTwoThirdsOfItOfSomeClasses) {
  auto gates = file_gates(30);
  gates[28] = entrance(9, 50, 50, 52, 52, 150);
  gates[29] = entrance(9, 50, 50, 52, 52, 250);
  const GateTable t = GateTable::parse(test::gate_file(gates));
  for (std::uint8_t code = 0; code <= 4; ++code) {
    EXPECT_EQ(t.entrance_at(9, 51, 51, code, 100), code >= 3 ? 28u : 29u) << int(code);
  }
  EXPECT_EQ(t.entrance_at(9, 51, 51, 0, 150), 28u);
  EXPECT_EQ(t.entrance_at(9, 51, 51, 0, 1), 29u) << "no other gate asks for a level";
}

// Only the four corners change; the remaining fields keep the file's values. The same record on
// map 2 stays where it is.
TEST(Gates, Gate3OfMap1IsMovedOnceTheFileHoldsIt) {
  auto gates = file_gates(4);
  gates[3] = {1, 2, 3, 4, gate_flag::entrance, 1, 9, 5};
  const GateTable t = GateTable::parse(test::gate_file(gates));
  EXPECT_EQ(t.gates()[3], (Gate{108, 248, 109, 249, gate_flag::entrance, 1, 9, 5}));
  gates[3].map = 2;
  EXPECT_EQ(GateTable::parse(test::gate_file(gates)).gates()[3].x1, 1);
}

TEST(Gates, TheBuiltInGatesLieOverEveryFileShortOrLong) {
  for (std::size_t n : {0u, 5u, 256u, 300u}) {
    auto gates = file_gates(n);
    if (n > 240) gates[240] = entrance(0, 1, 1, 1, 1);
    zarn_client::Bytes file = test::gate_file(gates);
    // One byte is too little for a record and must not add or shift a gate, even when it is the
    // whole file.
    file.push_back(0x77);  // a cut record
    const GateTable t = GateTable::parse(file);
    ASSERT_EQ(t.gates().size(), gate_count) << n;
    EXPECT_EQ(t.entrance_at(0, 25, 245, 0, 1), 240u) << n;
    EXPECT_EQ(t.entrance_at(71, 138, 38, 0, 1), 242u) << n;
    EXPECT_EQ(t.gates()[251], (Gate{144, 92, 146, 93, gate_flag::exit, 33, 0, 0})) << n;
    // For the longer files, gate 240 had an entrance on this tile. Finding nothing shows that the
    // built-in gate replaced it entirely.
    EXPECT_EQ(t.entrance_at(0, 1, 1, 0, 1), std::nullopt) << n;
  }
}

TEST(Gates, NoFileNoGateNotEvenABuiltInOne) {
  zarn_client::log::Capture log;
  data::MemorySource source;
  const GateTable t = GateTable::load(source);
  EXPECT_TRUE(t.gates().empty());
  EXPECT_EQ(t.entrance_at(0, 25, 245, 0, 1), std::nullopt);
  EXPECT_TRUE(t.entrance_rects(0).empty());
  ASSERT_EQ(log.messages("zarn_3d::gates").size(), 1u);
  EXPECT_TRUE(log.messages("zarn_3d::gates")[0].starts_with("Gate.bmd not read: "));

  // Two gates in a readable file are enough to bring the built-in ones back.
  source.add("Data\\Gate.bmd", test::gate_file(file_gates(2)));
  EXPECT_EQ(GateTable::load(source).entrance_at(0, 25, 245, 0, 1), 240u);
}

}  // namespace
}  // namespace zarn_3d::gates
