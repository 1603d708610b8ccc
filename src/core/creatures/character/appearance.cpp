#include <zarn_3d/core/creatures/character/appearance.hpp>

#include <zarn_client/proto/msg/player.hpp>

namespace zarn_3d::character {

namespace {

using zarn_client::proto::msg::level_of_code;

constexpr std::uint8_t bit(std::uint8_t byte, int n) { return static_cast<std::uint8_t>((byte >> n) & 1); }

GearSlot piece(std::uint8_t group, std::uint16_t index, std::uint8_t level_code, std::uint8_t option1,
               std::uint8_t option2) {
  return GearSlot{1, group, static_cast<std::uint8_t>(index), level_of_code(level_code), option1, option2};
}

// The helm to boots: index from a nibble, one bit of A[8] and the high
// nibble's low part; present when that part is below 8 and the index is
// not 511.
GearSlot armour_piece(const AppearanceBlock& a, std::uint8_t group, std::uint8_t nibble, int a8_bit,
                      std::uint8_t high, std::uint8_t level_code, int option_bit) {
  const auto index = static_cast<std::uint16_t>(nibble + bit(a[8], a8_bit) * 16 + high * 32);
  if (high >= 8 || index == no_item_index) return {};
  return piece(group, index, level_code, bit(a[9], option_bit), bit(a[10], option_bit));
}

}  // namespace

Gear decode_appearance(const AppearanceBlock& a, std::uint8_t class_byte) {
  Gear g;
  auto& s = g.slots;
  if (!bit(a[11], 4)) s[slot::right_hand] = piece(a[11] >> 5, a[0], a[7] & 7, bit(a[9], 2), bit(a[10], 2));
  if (!bit(a[12], 4)) {
    std::uint8_t group = a[12] >> 5;
    // The raven sits in the left hand as 13-5 for the class that keeps one.
    if ((class_byte & 0x80) && group == 5 && a[1] == 5) group = 13;
    s[slot::left_hand] = piece(group, a[1], (a[7] >> 3) & 7, bit(a[9], 1), bit(a[10], 1));
  }
  s[slot::helm] = armour_piece(a, 7, a[2] >> 4, 7, a[12] & 0x0F,
                               static_cast<std::uint8_t>((a[7] >> 6) + (a[6] & 1) * 4), 7);
  // The armour's high part is the whole nibble: its bit 3 is the absence mark.
  s[slot::armour] = armour_piece(a, 8, a[2] & 0x0F, 6, a[13] >> 4, (a[6] >> 1) & 7, 6);
  s[slot::pants] = armour_piece(a, 9, a[3] >> 4, 5, a[13] & 0x0F, (a[6] >> 4) & 7, 5);
  s[slot::gloves] = armour_piece(a, 10, a[3] & 0x0F, 4, a[14] >> 4,
                                 static_cast<std::uint8_t>((a[6] >> 7) + (a[5] & 3) * 2), 4);
  s[slot::boots] = armour_piece(a, 11, a[4] >> 4, 3, a[14] & 0x0F, (a[5] >> 2) & 7, 3);

  std::optional<std::uint8_t> wings;
  std::uint8_t wings_group = 12;
  if (const int w = (a[4] >> 2) & 3; w < 3) {
    wings = static_cast<std::uint8_t>(w);
  } else if (const int low = a[8] & 7; low == 5) {
    wings_group = 13;
    wings = 30;
  } else if (low != 0) {
    wings = static_cast<std::uint8_t>(low + 2);
  }
  if (const int x = (a[15] >> 2) & 7; x != 0) {
    wings_group = 12;
    wings = static_cast<std::uint8_t>(x + 35);
  }
  if (wings) s[slot::wings] = GearSlot{1, wings_group, *wings, 0, 0, 0};
  return g;
}

}  // namespace zarn_3d::character
