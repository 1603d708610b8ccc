#pragma once

// Players on the wire: the 18-byte appearance code that packs worn items into
// nibbles and bits, the 44-byte entry of the player list, and the single gear
// piece of an appearance change.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <zarn_client/bytes.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::proto::msg {

// Level fields of the appearance code are 3-bit codes into this table.
inline constexpr std::array<std::uint8_t, 8> level_codes{0, 3, 5, 7, 9, 11, 12, 13};
constexpr std::uint8_t level_of_code(std::uint8_t code) { return level_codes[code & 7]; }

using AppearanceCode = std::array<std::uint8_t, 18>;

// An item's group and index.
struct GearCode {
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  ZARN_FIELDS(GearCode, group, index);
};

struct GearPiece {
  bool marker_a = false;
  bool marker_b = false;
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  std::uint8_t level = 0;
  ZARN_FIELDS(GearPiece, marker_a, marker_b, group, index, level);
};

struct Appearance {
  bool flag = false;  // s[10] bit 0
  std::optional<GearPiece> right_hand;
  std::optional<GearPiece> left_hand;
  std::optional<GearPiece> helm;
  std::optional<GearPiece> armour;
  std::optional<GearPiece> pants;
  std::optional<GearPiece> gloves;
  std::optional<GearPiece> boots;
  ZARN_FIELDS(Appearance, flag, right_hand, left_hand, helm, armour, pants, gloves, boots);
};

struct Hands {
  std::optional<GearCode> right;
  std::optional<GearCode> left;
  ZARN_FIELDS(Hands, right, left);
};

// The class byte of the entry matters for one left-hand case.
Appearance decode_appearance(const AppearanceCode& s, std::uint8_t class_byte);
Hands hands_of(const AppearanceCode& s, std::uint8_t class_byte);
std::optional<GearCode> wings_of(const AppearanceCode& s);
std::optional<GearCode> pet_of(const AppearanceCode& s);

inline constexpr std::uint8_t pose_none = 255;  // 0 Sit, 1 Lean, 2 Heal
inline constexpr std::size_t seen_player_size = 44;

struct SeenPlayer {
  std::uint16_t id = 0;  // top bit dropped
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::uint8_t class_byte = 0;
  std::uint8_t pose = pose_none;
  AppearanceCode code{};
  Appearance appearance;
  Hands hands;
  std::optional<GearCode> wings;
  std::optional<GearCode> pet;
  std::uint32_t value = 0;  // [24..28] u32 LE, passed on
  std::string name;
  std::uint8_t target_x = 0;
  std::uint8_t target_y = 0;
  std::uint8_t low = 0;   // [40] low half
  std::uint8_t bits = 0;  // [40] bits 4..6
  // Its debug form leaves out the raw code, shown decoded beside it.
  friend bool operator==(const SeenPlayer&, const SeenPlayer&) = default;
};

// A 44-byte entry; a shorter run reads as zero bytes past its end.
SeenPlayer decode_seen_player(ByteView entry);

// The one piece of an appearance change, from its seven item bytes.
struct GearChange {
  std::uint8_t slot = 0;  // gear slot, b1 >> 4
  bool present = false;
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  std::uint8_t level = 0;
  bool excellent = false;
  ZARN_FIELDS(GearChange, slot, present, group, index, level, excellent);
};
GearChange decode_gear_change(const WireItem& w);

std::string debug_form(const GearCode& v);
std::string debug_form(const GearPiece& v);
std::string debug_form(const Appearance& v);
std::string debug_form(const Hands& v);
std::string debug_form(const SeenPlayer& v);
std::string debug_form(const GearChange& v);

}  // namespace zarn_client::proto::msg
