#pragma once

// The skill table of "Local\skill.bmd": one 60-byte row per skill number,
// read for names, mana costs, ranges and whether the hero may cast.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_client/bytes.hpp>

namespace zarn_3d::skills {

using zarn_client::Bytes;
using zarn_client::ByteView;

inline constexpr std::string_view skill_file = "Local\\skill.bmd";
inline constexpr std::size_t row_size = 60;

namespace row {
inline constexpr std::size_t name = 0;
inline constexpr std::size_t name_size = 32;
inline constexpr std::size_t req_base = 32;
inline constexpr std::size_t mana_cost = 34;  // u16
inline constexpr std::size_t range = 38;
inline constexpr std::size_t req_factor = 44;
inline constexpr std::size_t required_level = 46;  // u16
inline constexpr std::size_t kind = 49;
}  // namespace row

class SkillTable {
 public:
  SkillTable() = default;
  // The unscrambled bytes; a trailing partial row is dropped.
  explicit SkillTable(Bytes unscrambled);

  // Never fails: a missing or unreadable file gives an empty table.
  static SkillTable load(const data::DataSource& source);

  // Empty when the table does not reach the end of the row's name.
  std::string name(std::uint16_t skill) const;
  // Each byte of a value at or beyond the end of the table reads as 0.
  std::uint16_t mana_cost(std::uint16_t skill) const;
  std::uint16_t required_level(std::uint16_t skill) const;
  std::uint8_t range(std::uint16_t skill) const;
  std::uint8_t kind(std::uint16_t skill) const;

  // True when the hero may NOT use the skill: a level below the skill's
  // (level 0 skips that test) or the stat below the requirement.
  bool check_use(std::uint16_t skill, std::uint16_t value, std::uint16_t level) const;

  std::size_t size_bytes() const { return bytes_.size(); }

 private:
  // The byte of a row, or nothing beyond the table.
  const std::uint8_t* at(std::uint16_t skill, std::size_t offset) const;
  std::uint8_t byte(std::uint16_t skill, std::size_t offset) const;

  Bytes bytes_;
};

}  // namespace zarn_3d::skills
