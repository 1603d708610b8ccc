/*
 * Keeps the skill table as one buffer of unscrambled fixed-size rows, indexed by skill number, and
 * reads fields from it on demand. load reads and unscrambles the file, while the constructor
 * expects bytes that are already clear. A skill beyond the last row gives zeros or an empty name
 * instead of an error, and so does the empty table that load returns when the file cannot be read.
 */
#include <algorithm>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/data/text.hpp>
#include <zarn_3d/core/tables/skills.hpp>

namespace zarn_3d::skills {

SkillTable::SkillTable(Bytes unscrambled) : bytes_(std::move(unscrambled)) {
  // Dividing before multiplying drops a partial last row: with 60-byte rows, 130 bytes become 120.
  bytes_.resize(bytes_.size() / row_size * row_size);
}

SkillTable SkillTable::load(const data::DataSource& source) {
  auto read = data::read_data_file(source, skill_file);
  if (!read) return {};
  Bytes bytes = std::move(*read);
  bytes.resize(bytes.size() / row_size * row_size);
  // One buffer; 60 is a multiple of three, so each row starts at key byte 0.
  data::unscramble_xor3(bytes);
  return SkillTable(std::move(bytes));
}

const std::uint8_t* SkillTable::at(std::uint16_t skill, std::size_t offset) const {
  // Only the end of the buffer is checked. An offset of row_size or more would land in a following
  // row, so callers must stay inside the row.
  const std::size_t i = std::size_t{skill} * row_size + offset;
  return i < bytes_.size() ? bytes_.data() + i : nullptr;
}

std::uint8_t SkillTable::byte(std::uint16_t skill, std::size_t offset) const {
  const auto* p = at(skill, offset);
  return p ? *p : 0;
}

std::string SkillTable::name(std::uint16_t skill) const {
  const std::size_t start = std::size_t{skill} * row_size;
  if (start + row::name_size > bytes_.size()) return {};
  const auto field = ByteView(bytes_).subspan(start, row::name_size);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return data::decode_game_text(field.first(static_cast<std::size_t>(end - field.begin())));
}

std::uint16_t SkillTable::mana_cost(std::uint16_t skill) const {
  return static_cast<std::uint16_t>(byte(skill, row::mana_cost) | byte(skill, row::mana_cost + 1) << 8);
}

std::uint16_t SkillTable::required_level(std::uint16_t skill) const {
  return static_cast<std::uint16_t>(byte(skill, row::required_level) | byte(skill, row::required_level + 1) << 8);
}

std::uint8_t SkillTable::range(std::uint16_t skill) const { return byte(skill, row::range); }
std::uint8_t SkillTable::kind(std::uint16_t skill) const { return byte(skill, row::kind); }

// True means that a requirement is not met. A level of 0 skips the level test, and the level is
// tested before any exemption from the value test.
bool SkillTable::check_use(std::uint16_t skill, std::uint16_t value, std::uint16_t level) const {
  if (level != 0 && level < required_level(skill)) return true;
  const auto s = skill;
  if (s == 17 || s == 62 || (s >= 76 && s <= 79) || (s >= 120 && s <= 123)) return false;
  // Fixed energy steps; these skills skip the exemptions below.
  switch (s) {
    case 30: return value < 30;
    case 31: return value < 60;
    case 32: return value < 90;
    case 33: return value < 130;
    case 34: return value < 170;
    case 35: return value < 210;
    case 36: return value < 300;
    case 60: return value < 15;
    default: break;
  }
  const bool never = (s >= 18 && s <= 22) || s == 24 || (s >= 41 && s <= 43) || (s >= 47 && s <= 49) ||
                     s == 51 || s == 52 || (s >= 55 && s <= 57) || (s >= 67 && s <= 74);
  if (never || (s >= 44 && s <= 46)) return false;
  const auto* factor = at(skill, row::req_factor);
  // The product is formed before the integer division: base 30 and factor 10 give 300 / 25 + 20 =
  // 32. A skill outside the table needs 20.
  const unsigned requirement = factor ? unsigned{byte(skill, row::req_base)} * *factor / 25 + 20 : 20;
  return value < requirement;
}

}  // namespace zarn_3d::skills
