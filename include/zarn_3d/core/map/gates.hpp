#pragma once

// The map's gates: tile rectangles that lead to another map. The table is
// "Data\Gate.bmd" (9-byte records, each unscrambled with the 3-byte XOR by
// its place in the file) with gate 3's rectangle corrected, padded to 256
// gates, and the twelve gates that link maps 0, 3 and 33 with maps 71 and
// 72 written over it. Built once per world scene, never changed.
//
// Log target zarn_3d::gates.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/core/map/minimap.hpp>
#include <zarn_client/bytes.hpp>

namespace zarn_3d::gates {

inline constexpr std::string_view gate_file = "Data\\Gate.bmd";
inline constexpr std::size_t record_size = 9;
inline constexpr std::size_t gate_count = 256;

namespace gate_flag {
inline constexpr std::uint8_t entrance = 1;
inline constexpr std::uint8_t exit = 2;
}  // namespace gate_flag

struct Gate {
  std::uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // tiles, both corners inside
  std::uint8_t flag = 0;
  std::uint8_t map = 0;
  std::uint16_t target = 0;  // the gate an entrance leads to
  std::uint8_t level = 0;    // asked of the hero by gate 28 only
  friend bool operator==(const Gate&, const Gate&) = default;
};

// The gates written over every loaded table, by gate number.
struct BuiltinGate {
  std::size_t number;
  Gate gate;
};
extern const std::array<BuiltinGate, 12> builtin_gates;

class GateTable {
 public:
  // "Data\Gate.bmd" through the data source; an unreadable file logs WARN
  // "Gate.bmd not read: {}" and gives an empty table, which finds no gate.
  static GateTable load(const data::DataSource& source);
  // The 256-gate table of the file's bytes as stored.
  static GateTable parse(zarn_client::ByteView file);

  // The first entrance gate of the map covering the tile. Gate 28 answers
  // only a hero of its level (two thirds of it, rounded down, for class
  // codes 3 and 4); otherwise the search goes on past it.
  std::optional<std::size_t> entrance_at(std::uint8_t map, std::uint8_t x, std::uint8_t y, std::uint8_t class_code,
                                         std::uint16_t level) const;
  // The map's entrance rectangles in gate order, for the minimap.
  std::vector<minimap::TileRect> entrance_rects(std::uint8_t map) const;

  const std::vector<Gate>& gates() const { return gates_; }

 private:
  std::vector<Gate> gates_;
};

}  // namespace zarn_3d::gates
