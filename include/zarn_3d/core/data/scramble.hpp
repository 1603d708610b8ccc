#pragma once

// The game files' own light scrambling, on top of whatever the data source
// does. Each scrambler has its writer beside it so fixtures and data tools
// can produce the files.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>

namespace zarn_3d::data {

using zarn_client::Bytes;
using zarn_client::ByteView;

// The 3-byte XOR of the item, skill, text and word-list tables and the
// terrain attribute files.
inline constexpr std::array<std::uint8_t, 3> xor3_table{0x5A, 0xC3, 0x2E};

// Byte i is XORed with table byte i mod 3, i counting from the buffer's start
// (callers pass a whole file or one record). Its own inverse.
void unscramble_xor3(std::span<std::uint8_t> buffer);
inline void scramble_xor3(std::span<std::uint8_t> buffer) { unscramble_xor3(buffer); }

// The 16-byte table scramble of terrain files and of version 0x0C BMD bodies:
// out[i] = (in[i] ^ T[i mod 16]) - s(i), s(0) the start term and s(i) the
// scrambled byte before i plus the addend (all mod 256).
inline constexpr std::array<std::uint8_t, 16> terrain_table{0x3C, 0x91, 0x07, 0xE4, 0x6B, 0xD2, 0x18, 0xA5,
                                                            0x7F, 0x20, 0xC9, 0x56, 0xBE, 0x43, 0x8D, 0xF1};
inline constexpr std::uint8_t terrain_start_term = 0x5E;
inline constexpr std::uint8_t terrain_addend = 0x3D;

Bytes unscramble_terrain_file(ByteView bytes);
Bytes scramble_terrain_file(ByteView bytes);

// The key and multiplier of the published server-address lines.
inline constexpr std::string_view address_key = "skyloom-zarn-3d-address!!";
inline constexpr std::uint8_t address_multiplier = 0x9B;
static_assert(address_key.size() == 25);

// An address line: 8 ignored characters, the scrambled bytes as hex pairs, 8
// ignored characters. Nothing when the line is short, of odd length, or not
// hex in between.
std::optional<Bytes> descramble_address(std::string_view key, ByteView line);
inline std::optional<Bytes> descramble_address(std::string_view key, std::string_view line) {
  return descramble_address(key, ByteView(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

// The line descramble_address reads back; `front` and `back` are the ignored
// characters, cut or filled with '.' to 8 each.
std::string scramble_address(std::string_view key, ByteView bytes, std::string_view front = "zarn-3d:",
                             std::string_view back = ":skyloom");

}  // namespace zarn_3d::data
