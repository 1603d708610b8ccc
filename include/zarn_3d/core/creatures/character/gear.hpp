#pragma once

// What a character wears: nine six-byte slots in the layout of the server's
// appearance record, the item code ranges the character rules compare, and
// the small item tables of drawing and shooting (which body part comes from
// which model, what is carried on the back and how, which arrow a bow
// shoots). Plain data, no GL.

#include <array>
#include <cstdint>
#include <optional>

namespace zarn_3d::character {

// An item code: 634 + group x 512 + index, the item model's kind too.
constexpr std::uint32_t item_code(std::uint8_t group, std::uint8_t index) {
  return 634 + std::uint32_t{group} * 512 + index;
}

struct GearSlot {
  std::uint8_t present = 0;  // 0 or 1
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  std::uint8_t level = 0;
  std::uint8_t option1 = 0;  // handed to the item draw as the level word's second byte
  std::uint8_t option2 = 0;  // low two bits: the item's set type

  constexpr bool held() const { return present != 0; }
  // Present and that item.
  constexpr bool is(std::uint8_t g, std::uint8_t i) const { return held() && group == g && index == i; }
  // Present, in group g with an index from first to last.
  constexpr bool in(std::uint8_t g, std::uint16_t first, std::uint16_t last) const {
    return held() && group == g && index >= first && index <= last;
  }
  constexpr std::uint16_t number() const { return static_cast<std::uint16_t>(group * 512u + index); }
  constexpr std::uint32_t code() const { return item_code(group, index); }
  friend bool operator==(const GearSlot&, const GearSlot&) = default;
};

// Both absent, or both present with the same five bytes.
bool same_slot(const GearSlot& a, const GearSlot& b);

namespace slot {
inline constexpr std::size_t right_hand = 0;
inline constexpr std::size_t left_hand = 1;
inline constexpr std::size_t helm = 2;
inline constexpr std::size_t armour = 3;
inline constexpr std::size_t pants = 4;
inline constexpr std::size_t gloves = 5;
inline constexpr std::size_t boots = 6;
inline constexpr std::size_t wings = 7;
inline constexpr std::size_t pet = 8;  // pet or mount
}  // namespace slot

inline constexpr std::size_t gear_slots = 9;

struct Gear {
  std::array<GearSlot, gear_slots> slots{};

  const GearSlot& right() const { return slots[slot::right_hand]; }
  const GearSlot& left() const { return slots[slot::left_hand]; }
  const GearSlot& wings() const { return slots[slot::wings]; }
  const GearSlot& pet() const { return slots[slot::pet]; }

  friend bool operator==(const Gear&, const Gear&) = default;
};

// Slot by slot as same_slot: absent slots compare equal whatever their bytes.
bool same_gear(const Gear& a, const Gear& b);

// ---- item ranges the rules compare ----

// Bows: 4-0 to 4-6, 4-17, 4-20 to 4-22.
bool is_bow(const GearSlot& s);
// Crossbows: 4-8 to 4-14, 4-16, 4-18 and up.
bool is_crossbow(const GearSlot& s);
// The four great swords with their own stand, walk, run and attack actions.
bool is_great_sword(const GearSlot& s);
// Groups 0 to 2: swords, axes, maces.
bool is_blade(const GearSlot& s);
// Slot 8 holds 13-2 or 13-3 (the mounts) / 13-4 (the dark horse).
bool holds_mount(const Gear& g);
bool holds_dark_horse(const Gear& g);

// ---- equipment slots for the set test ----

struct EquipmentSlot {
  std::uint16_t present = 0;
  // Bits 0 to 15 the item number, 16 to 23 option byte 2; only meaningful
  // when present.
  std::uint32_t packed = 0;
  friend bool operator==(const EquipmentSlot&, const EquipmentSlot&) = default;
};

namespace gear {
// Right hand, left hand, helm, armour, pants, gloves and boots fill slots 0
// to 6; 7 to 11 stay absent.
std::array<EquipmentSlot, 12> slots_from_appearance(const Gear& g);
}  // namespace gear

// A worn-item record of the character list: {first, second, group, index,
// level}; a first byte of 2 means no item.
using ItemRecord = std::array<std::uint8_t, 5>;
// Helm, armour, pants, gloves and boots from their records.
std::array<GearSlot, 5> gear_from_items(const std::array<std::optional<ItemRecord>, 5>& records);

// ---- drawing tables ----

// Weapons are put on the back in a safe zone off the maps 11 to 23.
bool back_mode(bool safe, std::uint8_t map);

struct BackItem {
  std::size_t slot = 0;  // slot::right_hand or slot::left_hand
  bool from_right = false;
  friend bool operator==(const BackItem&, const BackItem&) = default;
};
// What is shown on the back; nothing for an absent slot or an item of group
// 7 and up.
std::optional<BackItem> back_item(const GearSlot& right, const GearSlot& left, bool put_away);

struct BackPlacement {
  std::array<float, 3> angles{};  // degrees: roll about x, pitch about y, yaw about z
  std::array<float, 3> offset{};
  friend bool operator==(const BackPlacement&, const BackPlacement&) = default;
};
BackPlacement back_placement(std::uint32_t item_code);

struct ArrowKinds {
  std::optional<std::uint16_t> right;  // the right hand's crossbow bolt
  std::optional<std::uint16_t> left;   // the left hand's arrow
  friend bool operator==(const ArrowKinds&, const ArrowKinds&) = default;
};
ArrowKinds arrow_kinds(std::uint32_t right_code, std::uint32_t left_code);

// One of the six body pieces drawn for a character: extra head, helm or
// head, armour, pants, gloves, boots.
struct BodyPart {
  enum Kind : std::uint8_t { ClassPart = 0, Item = 1, Nothing = 2 };
  Kind kind = Nothing;
  std::uint8_t group = 0, index = 0, level = 0, option1 = 0, option2 = 0;
  std::uint8_t class_part = 0;  // 0 head, 1 armour, 2 pants, 3 gloves, 4 boots
  friend bool operator==(const BodyPart&, const BodyPart&) = default;
};
std::array<BodyPart, 6> body_part_models(const Gear& g);

}  // namespace zarn_3d::character
