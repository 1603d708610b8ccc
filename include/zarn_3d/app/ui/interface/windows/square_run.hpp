#pragma once

// The event runs' entry dialogs (the square's six levels, the castle's
// seven) and the texts of the server's answers: to an entry request (the
// run box's text) and to a fortress-time question (the fortress answer
// box's lines). The clicks and draws themselves are `Interface` members.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zarn_3d/core/tables/text_table.hpp>

namespace zarn_3d::ui::interface {

struct LevelRange {
  std::uint16_t min = 0;
  std::uint32_t max = 0;
  bool holds(std::uint32_t level) const { return level >= min && level <= max; }
  friend bool operator==(const LevelRange&, const LevelRange&) = default;
};
// Classes 3 and 4 have their own table.
const std::array<LevelRange, 6>& square_levels(std::uint8_t hero_class);
const std::array<LevelRange, 7>& castle_levels(std::uint8_t hero_class);

namespace entry_click {
inline constexpr std::uint8_t enter = 0, message = 1, busy = 2, nothing = 255;
}
struct EntryClick {
  std::uint8_t kind = entry_click::nothing;
  std::uint8_t level = 0;  // 1..6 or 1..7
  std::uint8_t slot = 0;   // the ticket's inventory slot
  std::uint64_t text = 0;  // the message's game text number
  friend bool operator==(const EntryClick&, const EntryClick&) = default;
};

// The run box's text for an answer; none leaves the box as it was.
std::optional<std::string> square_entry_answer_lines(std::uint8_t code, std::uint8_t extra,
                                                     const text_table::TextTable& texts);
std::optional<std::string> castle_entry_answer_lines(std::uint8_t code, const text_table::TextTable& texts);
// The fortress answer box's lines: the time left, or at 0 seconds that the
// run is open and how many have entered.
std::vector<std::string> event_countdown_lines(std::uint16_t seconds, std::uint8_t count,
                                               const text_table::TextTable& texts);

}  // namespace zarn_3d::ui::interface
