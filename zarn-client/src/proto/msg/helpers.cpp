/*
 * Shared lookups and conversions for message code: level brackets of the event runs, gate
 * rectangles, a one-byte heading made from a vector, and item codes. The tables are compile-time
 * constants and nothing here keeps state, so calls can come in any order. A lookup that finds no
 * match answers with nullopt or an empty span, not with a default number.
 */
#include <zarn_client/proto/msg/helpers.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zarn_client::proto::msg {

namespace {

constexpr LevelBracket castle_magic[] = {{10, 60}, {61, 110}, {111, 160}, {161, 210}, {211, 260}, {261, 65535}};
constexpr LevelBracket castle_other[] = {{15, 80}, {81, 130}, {131, 180}, {181, 230}, {231, 280}, {281, 65535}};
constexpr LevelBracket square_magic[] = {{10, 60},   {61, 110},  {111, 160}, {161, 210},
                                         {211, 260}, {261, 310}, {311, 65535}};
constexpr LevelBracket square_other[] = {{15, 80},   {81, 130},  {131, 180}, {181, 230},
                                         {231, 280}, {281, 330}, {331, 65535}};
constexpr LevelBracket fortress_magic[] = {{15, 110}, {111, 160}, {161, 210}, {211, 260}, {261, 310}, {311, 65535}};
constexpr LevelBracket fortress_other[] = {{15, 130}, {131, 180}, {181, 230}, {231, 280}, {281, 330}, {331, 65535}};

// Only the rows the client knows for sure; the lookup takes the first match.
constexpr GateArea gate_table[] = {
    {121, 232, 123, 233, 1, 0, 1},
    {108, 248, 109, 249, 3, 1, 0},
    {5, 38, 6, 41, 18, 0, 2},
    {24, 244, 26, 246, 240, 0, 71},
    {111, 216, 113, 218, 250, 72, 33},
};

}  // namespace

// The class sits in the top three bits, so 0x60 gives 3 and 0x80 gives 4, while the low five bits
// make no difference. The spans point at static tables and never dangle.
std::span<const LevelBracket> brackets(EventRun run, std::uint8_t class_byte) {
  auto cls = class_byte >> 5;
  bool magic = cls == 3 || cls == 4;  // Mg and Dl
  switch (run) {
    case EventRun::Castle: return magic ? std::span(castle_magic) : std::span(castle_other);
    case EventRun::Square: return magic ? std::span(square_magic) : std::span(square_other);
    case EventRun::Fortress: return magic ? std::span(fortress_magic) : std::span(fortress_other);
  }
  // A run value that matches no case ends here, and the empty span makes bracket_of return
  // nullopt.
  return {};
}

// Brackets count from 1. For Castle with class byte 0x60, level 115 falls in the third row, 111 to
// 160, and gives 3; level 9 lies below the first row and gives nullopt.
std::optional<std::uint8_t> bracket_of(EventRun run, std::uint8_t class_byte, std::uint16_t level) {
  auto table = brackets(run, class_byte);
  for (std::size_t i = 0; i < table.size(); ++i)
    if (level >= table[i].least && level <= table[i].greatest) return static_cast<std::uint8_t>(i + 1);
  return std::nullopt;
}

std::span<const GateArea> gate_areas() { return gate_table; }

std::optional<GateArea> gate_area_at(std::uint8_t map, std::uint8_t x, std::uint8_t y) {
  for (const auto& g : gate_table)
    if (g.map == map && x >= g.x1 && x <= g.x2 && y >= g.y1 && y <= g.y2) return g;
  return std::nullopt;
}

// Heading 0 points to negative y and grows toward positive x: (0, -1) gives 0, (1, 0) gives 64,
// (0, 1) gives 128 and (-1, 0) gives 192.
std::optional<std::uint8_t> heading_of(float dx, float dy) {
  if (dx == 0.0f && dy == 0.0f) return std::nullopt;
  // NaN and infinity must stop here, since lround has no defined result for NaN.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
  double degrees = std::atan2(static_cast<double>(dx), -static_cast<double>(dy)) * 180.0 / std::numbers::pi;
  degrees = std::fmod(degrees, 360.0);
  // atan2 answers between -180 and 180, so the negative half is moved up before the cast to
  // unsigned.
  if (degrees < 0) degrees += 360.0;
  auto steps = static_cast<unsigned>(std::lround(degrees * 256.0 / 360.0));
  return static_cast<std::uint8_t>(steps & 0xFF);  // 256 is a full turn: 0
}

// Indices 18 to 23 become 1 to 6, the same numbering bracket_of gives for the six castle rows.
std::optional<std::uint8_t> castle_ticket_run(std::uint8_t item_index) {
  if (item_index >= 18 && item_index <= 23) return static_cast<std::uint8_t>(item_index - 17);
  return std::nullopt;
}

// Indices 11 to 17 become 1 to 7, matching the seven square rows.
std::optional<std::uint8_t> square_ticket_run(std::uint8_t item_index) {
  if (item_index >= 11 && item_index <= 17) return static_cast<std::uint8_t>(item_index - 10);
  return std::nullopt;
}

// The level goes in the second byte, and level 7 alone also sets the third: level 3 gives
// 0x06000301, level 7 gives 0x06010701.
std::uint32_t event_item_code(std::uint8_t level) {
  std::uint32_t third = level == 7 ? 0x01 : 0x00;
  return 0x01u | (std::uint32_t{level} << 8) | (third << 16) | (0x06u << 24);
}

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace zarn_client::proto::msg
