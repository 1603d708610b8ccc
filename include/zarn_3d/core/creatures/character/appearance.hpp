#pragma once

// The worn items of a character-list entry: the server packs them into an
// 18-byte block of bit fields, which the character scene turns into the
// nine-slot Gear it dresses the shown character in. Pure; every bit pattern
// decodes to some gear.

#include <array>
#include <cstdint>

#include <zarn_3d/core/creatures/character/gear.hpp>

namespace zarn_3d::character {

using AppearanceBlock = std::array<std::uint8_t, 18>;

// An index of nine bits all set names no item.
inline constexpr std::uint16_t no_item_index = 511;

// The list entry's block with its class byte (bit 7 and a left-hand 5-5
// make the raven's 13-5). The pet slot is never filled; bytes 16 and 17
// are not read.
Gear decode_appearance(const AppearanceBlock& block, std::uint8_t class_byte);

}  // namespace zarn_3d::character
