#pragma once

// What an item is worth in play: damage, defence, requirements and the
// option list an item's level, option, excellent and set bits give its
// table row. The wearing rules, the tooltips, the shop's prices and the
// repair costs all read these numbers; prices reach them through the
// ItemStatsSource seam of <zarn_3d/core/items.hpp> (ItemStatsTable).

#include <array>
#include <cstdint>
#include <vector>

#include <zarn_3d/core/items.hpp>

namespace zarn_3d::items {

// What the requirement checks read of the hero, built from the hero's
// record each frame.
struct HeroNeeds {
  std::uint16_t level = 0;
  std::uint16_t strength = 0, agility = 0, vitality = 0, energy = 0;
  std::uint16_t command = 0;
  std::uint8_t hero_class = 0;  // CharacterClass: 0 Dw .. 4 Dl
  std::uint8_t stage = 1;       // the class stage, at least 1
  friend bool operator==(const HeroNeeds&, const HeroNeeds&) = default;
};

// The bytes of an item the attributes depend on.
struct OptionBits {
  std::uint8_t option = 0;     // bit 7 skill, bits 3..6 level, bit 2 luck, bits 0..1 additional option
  std::uint8_t excellent = 0;  // bits 0..5 excellent options, bit 6 the additional option's high bit
  std::uint8_t set = 0;        // a set item when the two low bits are 1 or 2

  std::uint8_t level() const { return static_cast<std::uint8_t>((option >> 3) & 15); }
  std::uint8_t excellent_bits() const { return excellent & 0x3F; }
  bool set_item() const { return (set & 3) == 1 || (set & 3) == 2; }
  // The additional option, 0 to 7.
  std::uint8_t additional() const {
    return static_cast<std::uint8_t>((option & 3) | ((excellent & 0x40) ? 4 : 0));
  }
  static OptionBits of(const zarn_client::ItemData& item) { return {item.wire[1], item.wire[3], item.wire[4]}; }
  friend bool operator==(const OptionBits&, const OptionBits&) = default;
};

struct ItemStats {
  std::vector<ItemOption> options;
  std::uint16_t need_strength = 0, need_agility = 0, need_energy = 0, need_vitality = 0;
  std::uint16_t need_command = 0;
  std::uint16_t need_level = 0;
  std::uint16_t damage_min = 0, damage_max = 0;
  std::uint16_t defence = 0;
  std::uint16_t magic_defence = 0;
  std::uint8_t two_handed = 0;
  std::uint8_t defence_rate = 0;
  std::uint8_t magic_power = 0;
  std::uint8_t attack_speed = 0, walk_speed = 0;
  std::array<std::uint8_t, 5> classes{};
  std::array<std::uint8_t, 7> resistances{};
  std::uint8_t durability_base = 0;
  friend bool operator==(const ItemStats&, const ItemStats&) = default;
};

// Row offsets the attributes read beyond those of <zarn_3d/core/items.hpp>.
namespace stats_row {
inline constexpr std::size_t slot = 34;
inline constexpr std::size_t skill = 35;
inline constexpr std::size_t damage_min = 38;
inline constexpr std::size_t damage_max = 39;
inline constexpr std::size_t defence_rate = 40;
inline constexpr std::size_t defence = 41;
inline constexpr std::size_t magic_defence = 42;
inline constexpr std::size_t attack_speed = 43;
inline constexpr std::size_t walk_speed = 44;
inline constexpr std::size_t magic_power = 47;
inline constexpr std::size_t need_strength = 48;  // u16 each from here
inline constexpr std::size_t need_agility = 50;
inline constexpr std::size_t need_energy = 52;
inline constexpr std::size_t need_vitality = 54;
inline constexpr std::size_t need_command = 56;
inline constexpr std::size_t need_level = 58;
inline constexpr std::size_t resistances = 74;  // seven bytes
}  // namespace stats_row

// The level bonus of damage and defence: 3 per level up to 9, then 4, 9,
// 15 and 22 more at levels 10 to 13 (27 at 14 and 15).
std::uint32_t level_bonus(std::uint8_t level);

// All zero with no options for a row beyond the table.
ItemStats item_stats(const ItemTable& table, std::uint8_t group, std::uint8_t index, OptionBits bits,
                     std::uint16_t hero_level);

// The attributes through the prices' seam: `option_word` is the option
// byte, the excellent byte << 8 and the set byte << 16; `further` is the
// hero's level.
class ItemStatsTable final : public ItemStatsSource {
 public:
  ItemAttributes item_stats(const ItemTable& table, std::uint8_t group, std::uint8_t index,
                            std::uint32_t option_word, std::uint16_t further) const override;
};

// The item may be worn by a hero with these values: usable by the hero's
// class at its stage, and every stat, the level and the command at least
// what the item needs (the equipment slot is the caller's to check).
bool meets_needs(const ItemStats& stats, const HeroNeeds& hero);

}  // namespace zarn_3d::items
