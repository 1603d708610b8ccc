#pragma once

// The library's built-in skill tables and the small fixed game rules the
// session and the application both consult. Constant data and pure
// functions: callable from any thread.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <zarn_client/proto/config.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client {

struct SkillInfo {
  std::string_view name;
  std::uint16_t first_value = 0;  // kept with the row, never read
  std::uint16_t mana = 0;
  std::uint8_t number = 0;
  std::uint8_t range = 0;  // tiles
  // 1 to 4: usable on a tile; 4: the tile must lie within `range`. 0, 5: no such use.
  std::uint8_t kind = 0;
  std::uint8_t splash = 0;  // tiles added to `range` when gathering area targets
};

struct SummonInfo {
  std::uint16_t skill = 0;
  std::string_view name;
  std::string_view monster_name;
  std::uint16_t monster_class = 0;
  std::uint16_t mana = 0;
  std::uint16_t second_value = 0;  // kept, never read
};

struct ClassSkill {
  std::string_view name;
  std::uint16_t mana = 0;
  std::uint8_t number = 0;
  std::uint8_t class_code = 0;  // class byte >> 5
};

// The skill table's row (1 to 65; gaps have none).
const SkillInfo* skill_by_number(std::uint8_t number);
// The area table's row: 9, 10, 14, 40, 41.
const SkillInfo* area_skill(std::uint8_t number);
// The skills usable on a tile: the area rows, and skill rows of kind 1 to 4.
const SkillInfo* castable_skill(std::uint8_t number);

const SummonInfo* summon_skill(std::uint8_t skill);
const SummonInfo* summon_by_class(std::uint16_t monster_class);
// Class code 2 only: the summon rows (skill order) whose number is known.
// Known skills are matched by their low byte.
std::vector<const SummonInfo*> known_summons(std::uint8_t class_byte, std::span<const std::uint16_t> known);

const ClassSkill* class_skill(std::uint8_t number, std::uint8_t class_byte);
std::vector<const ClassSkill*> known_class_skills(std::uint8_t class_byte, std::span<const std::uint16_t> known);

bool is_npc_class(std::uint16_t monster_class);

// (dx, dy) of a direction code (its low three bits).
inline constexpr std::array<std::pair<int, int>, 8> direction_offsets{
    {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};
constexpr std::pair<int, int> direction_offset(Direction d) { return direction_offsets[d & 7]; }

// The direction from one tile toward another: diagonal when neither offset
// is less than two fifths of the other. None for different maps or the same tile.
std::optional<Direction> direction_to(Pos from, Pos to);
// The heading as a byte: 0 toward smaller y, 64 toward larger x, 128, 192.
std::optional<std::uint8_t> angle_byte_to(Pos from, Pos to);
// max(|dx|, |dy|); none when the maps differ.
std::optional<std::uint16_t> tile_distance(Pos a, Pos b);

// A guild mark's 8 x 8 cells, two per byte (high nibble first); short input
// counts as zeros, bytes past 32 are ignored.
std::array<std::uint8_t, 64> guild_mark_cells(std::span<const std::uint8_t> bytes);

using Inventory = std::map<std::uint8_t, ItemData>;

}  // namespace zarn_client

namespace zarn_client::client::session {

struct Speeds {
  std::uint16_t attack = 0;
  std::uint16_t magic = 0;
  friend bool operator==(const Speeds&, const Speeds&) = default;
};

// The hero's attack and magic speed from class, agility, equipment and the
// drink buff. An item the speed table lacks has speed 0.
Speeds attack_speed(std::uint8_t class_byte, std::uint16_t agility, const Inventory& inventory,
                    const client::ItemSpeedTable& speeds, bool drinking);

}  // namespace zarn_client::client::session
