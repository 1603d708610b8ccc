/*
 * Gives classes and stats their printed names and unpacks an item from its wire bytes. A value
 * outside an enum falls through its switch and gets the first name.
 */
#include <zarn_client/types.hpp>

namespace zarn_client {

std::string debug_form(CharacterClass c) {
  switch (c) {
    case CharacterClass::Dw: return "Dw";
    case CharacterClass::Dk: return "Dk";
    case CharacterClass::Elf: return "Elf";
    case CharacterClass::Mg: return "Mg";
    case CharacterClass::Dl: return "Dl";
  }
  return "Dw";
}

std::string to_string(Stat s) {
  switch (s) {
    case Stat::Strength: return "str";
    case Stat::Agility: return "agi";
    case Stat::Vitality: return "vit";
    case Stat::Energy: return "ene";
    case Stat::Command: return "cmd";
  }
  return "str";
}

std::string debug_form(Stat s) {
  switch (s) {
    case Stat::Strength: return "Strength";
    case Stat::Agility: return "Agility";
    case Stat::Vitality: return "Vitality";
    case Stat::Energy: return "Energy";
    case Stat::Command: return "Command";
  }
  return "Strength";
}

// The group is the top nibble of w[5], and the third value is bits 3 to 6 of w[1], so w[1] = 0x58
// gives 11. The raw bytes are kept alongside.
ItemData ItemData::from_wire(const WireItem& w) {
  return ItemData{static_cast<std::uint8_t>(w[5] >> 4), w[0],
                  static_cast<std::uint8_t>((w[1] >> 3) & 15), w[2], w};
}

}  // namespace zarn_client
