#pragma once

// Small value types shared by the protocol, the session and the API.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <zarn_client/forms.hpp>

namespace zarn_client {

// A position: map number and tile on the 256 x 256 grid.
struct Pos {
  std::uint8_t map = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  ZARN_FIELDS(Pos, map, x, y);
};
std::string debug_form(const Pos& p);  // Pos { map: 0, x: 130, y: 125 }

// Step code 0 to 7 between neighbouring tiles:
// 0 (-1,-1), 1 (0,-1), 2 (+1,-1), 3 (+1,0), 4 (+1,+1), 5 (0,+1), 6 (-1,+1), 7 (-1,0).
using Direction = std::uint8_t;

// The five base classes; the number is the class code of the wire format,
// held in the top three bits of a character's class byte.
enum class CharacterClass : std::uint8_t { Dw = 0, Dk = 1, Elf = 2, Mg = 3, Dl = 4 };
std::string debug_form(CharacterClass c);  // "Dw", "Dk", ...

// The class code in the top three bits of a character's class byte, 0 to 7.
// Lists and the hero keep the byte; its low bits carry other things.
constexpr std::uint8_t class_code_of(std::uint8_t class_byte) { return static_cast<std::uint8_t>(class_byte >> 5); }
// The base class a class byte names; none for the codes 5 to 7, which name
// none of the five.
constexpr std::optional<CharacterClass> character_class_of(std::uint8_t class_byte) {
  const std::uint8_t code = class_code_of(class_byte);
  if (code > static_cast<std::uint8_t>(CharacterClass::Dl)) return std::nullopt;
  return static_cast<CharacterClass>(code);
}

enum class Stat : std::uint8_t { Strength = 0, Agility = 1, Vitality = 2, Energy = 3, Command = 4 };
std::string to_string(Stat s);  // "str", "agi", "vit", "ene", "cmd"
std::string debug_form(Stat s);

// The seven item bytes as on the wire; requests naming an item send them back
// exactly as received.
using WireItem = std::array<std::uint8_t, 7>;

// An item as the library keeps it: the decoded group, index, level and
// durability, then the seven wire bytes unchanged.
struct ItemData {
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  std::uint8_t level = 0;
  std::uint8_t durability = 0;
  WireItem wire{};

  // group = b5 >> 4, index = b0, level = (b1 >> 3) & 15, durability = b2.
  static ItemData from_wire(const WireItem& w);
  ZARN_FIELDS(ItemData, group, index, level, durability, wire);
};
std::string debug_form(const ItemData& item);

struct SlotItem {
  std::uint8_t slot = 0;
  ItemData item;
  ZARN_FIELDS(SlotItem, slot, item);
};
std::string debug_form(const SlotItem& s);

}  // namespace zarn_client

ZARN_DISPLAY(zarn_client::Stat);
