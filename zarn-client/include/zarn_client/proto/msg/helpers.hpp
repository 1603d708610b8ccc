#pragma once

// Small game rules with built-in tables: the level brackets of the castle,
// square and fortress runs, gate areas, the one-byte heading of a vector and
// the event tickets.

#include <cstdint>
#include <optional>
#include <span>

namespace zarn_client::proto::msg {

struct LevelBracket {
  std::uint16_t least = 0;
  std::uint16_t greatest = 0;  // inclusive
};

enum class EventRun : std::uint8_t { Castle, Square, Fortress };

// The brackets of a run for a class byte (class number in the top three bits).
std::span<const LevelBracket> brackets(EventRun run, std::uint8_t class_byte);

// The first bracket holding the level, numbered from 1; none below the first.
std::optional<std::uint8_t> bracket_of(EventRun run, std::uint8_t class_byte, std::uint16_t level);

struct GateArea {
  std::uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint8_t gate = 0;
  std::uint8_t map = 0;
  std::uint8_t target_map = 0;
  friend bool operator==(const GateArea&, const GateArea&) = default;
};

std::span<const GateArea> gate_areas();
// The first area of that map holding the tile.
std::optional<GateArea> gate_area_at(std::uint8_t map, std::uint8_t x, std::uint8_t y);

// atan2(dx, -dy) in degrees, into 0..360, scaled to 256 steps and rounded; a
// full turn wraps to 0. None for the zero vector.
std::optional<std::uint8_t> heading_of(float dx, float dy);

// Castle ticket index 18..23 gives run 1..6; square ticket 11..17 gives 1..7.
std::optional<std::uint8_t> castle_ticket_run(std::uint8_t item_index);
std::optional<std::uint8_t> square_ticket_run(std::uint8_t item_index);

// Bytes from the lowest: 0x01, level, 0x00 (0x01 for level 7), 0x06.
std::uint32_t event_item_code(std::uint8_t level);

bool is_blank(char32_t c);  // space or tab

}  // namespace zarn_client::proto::msg
