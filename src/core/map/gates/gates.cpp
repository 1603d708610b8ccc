/*
 * Builds the table of map gates and answers which entrance a tile lies in. Loading reads and
 * unscrambles fixed-size records, corrects one of them, pads the table to its full size and then
 * writes the built-in gates over their slots. A gate's number is its position in the table, so
 * that order of steps must hold. The lookups only read the finished table.
 */
#include <zarn_3d/core/map/gates.hpp>

#include <algorithm>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::gates {
namespace {

// The one gate for which entrance_at checks the level itself.
constexpr std::size_t level_gate = 28;
constexpr std::size_t corrected_gate = 3;

// The record's order differs from Gate's: the four box bytes come first here, then bytes 0 and 1,
// then a little-endian 16-bit number. The record must already be unscrambled.
Gate gate_of(std::span<const std::uint8_t, record_size> r) {
  return Gate{r[2], r[3], r[4], r[5], r[0], r[1], static_cast<std::uint16_t>(r[6] | r[7] << 8), r[8]};
}

// Class codes 3 and 4 need two thirds, rounded down: a gate level of 50 asks 33 of them.
bool level_allows(const Gate& g, std::uint8_t class_code, std::uint16_t level) {
  const std::uint32_t needed = class_code == 3 || class_code == 4 ? 2u * g.level / 3u : g.level;
  return level >= needed;
}

}  // namespace

const std::array<BuiltinGate, 12> builtin_gates{{
    {240, {24, 244, 26, 246, 1, 0, 241, 50}},
    {241, {140, 40, 141, 41, 2, 71, 0, 0}},
    {242, {137, 37, 139, 39, 1, 71, 243, 0}},
    {243, {24, 241, 26, 242, 2, 0, 0, 0}},
    {244, {10, 237, 12, 239, 1, 3, 245, 50}},
    {245, {133, 202, 134, 204, 2, 71, 0, 0}},
    {246, {129, 202, 131, 204, 1, 71, 247, 0}},
    {247, {14, 237, 15, 239, 2, 3, 0, 0}},
    {248, {144, 95, 146, 97, 1, 33, 249, 200}},
    {249, {108, 213, 109, 214, 2, 72, 0, 0}},
    {250, {111, 216, 113, 218, 1, 72, 251, 0}},
    {251, {144, 92, 146, 93, 2, 33, 0, 0}},
}};

// A failed read gives an empty table, without even the built-in gates, so both lookups find
// nothing.
GateTable GateTable::load(const data::DataSource& source) {
  auto file = data::read_data_file(source, gate_file);
  if (!file) {
    zarn_client::log::get("zarn_3d::gates").warn("Gate.bmd not read: {}", file.error());
    return {};
  }
  return parse(*file);
}

GateTable GateTable::parse(zarn_client::ByteView file) {
  GateTable table;
  // An incomplete record at the end is ignored, and so are records beyond the table's size.
  const std::size_t records = std::min(file.size() / record_size, gate_count);
  table.gates_.reserve(gate_count);
  for (std::size_t k = 0; k < records; ++k) {
    // Unscrambling works in place, so each record is copied out of the read-only view first.
    std::array<std::uint8_t, record_size> r{};
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(k * record_size), record_size, r.begin());
    // Records start at multiples of 9, so the XOR's place in the record is
    // its place in the file.
    data::unscramble_xor3(r);
    table.gates_.push_back(gate_of(r));
  }
  // The map test leaves a file alone whose gate 3 belongs elsewhere.
  if (records > corrected_gate && table.gates_[corrected_gate].map == 1) {
    Gate& g = table.gates_[corrected_gate];
    g.x1 = 108;
    g.y1 = 248;
    g.x2 = 109;
    g.y2 = 249;
  }
  // Must precede the built-in gates, which are written by index even when the file was short.
  table.gates_.resize(gate_count);
  for (const BuiltinGate& b : builtin_gates) table.gates_[b.number] = b.gate;
  return table;
}

// Box edges are inclusive, and where entrances overlap the lowest number wins.
std::optional<std::size_t> GateTable::entrance_at(std::uint8_t map, std::uint8_t x, std::uint8_t y,
                                                  std::uint8_t class_code, std::uint16_t level) const {
  for (std::size_t n = 0; n < gates_.size(); ++n) {
    const Gate& g = gates_[n];
    if (g.flag != gate_flag::entrance || g.map != map) continue;
    if (x < g.x1 || x > g.x2 || y < g.y1 || y > g.y2) continue;
    // Being refused here does not end the search; a later entrance over the same tile can still
    // match.
    if (n == level_gate && !level_allows(g, class_code, level)) continue;
    return n;
  }
  return std::nullopt;
}

std::vector<minimap::TileRect> GateTable::entrance_rects(std::uint8_t map) const {
  std::vector<minimap::TileRect> out;
  for (const Gate& g : gates_) {
    if (g.flag == gate_flag::entrance && g.map == map) out.push_back({g.x1, g.y1, g.x2, g.y2});
  }
  return out;
}

}  // namespace zarn_3d::gates
