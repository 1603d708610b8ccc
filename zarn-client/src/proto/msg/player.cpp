/*
 * Unpacks the bytes that describe a seen player and a changed piece of gear. decode_seen_player
 * reads one entry in wire order, keeps the raw appearance code, and hands it to decode_appearance,
 * hands_of, wings_of and pet_of, which pick their bits from it independently of each other.
 * decode_gear_change stands apart and works on a single item.
 */
#include <zarn_client/proto/msg/player.hpp>

#include <zarn_client/forms.hpp>
#include <zarn_client/proto/msg/reader.hpp>

namespace zarn_client::proto::msg {

namespace {

std::uint8_t u8(unsigned v) { return static_cast<std::uint8_t>(v); }
bool bit(std::uint8_t byte, int n) { return ((byte >> n) & 1) != 0; }

// Class bytes 128 to 159 are those with 4 in the top three bits. For them s[12] = 0xA0 with s[1] =
// 5 is reported as group 13 instead of group 5.
bool left_hand_special(std::uint8_t class_byte, const AppearanceCode& s) {
  return class_byte >= 128 && class_byte <= 159 && (s[12] >> 5) == 5 && s[1] == 5;
}

std::uint8_t left_group(const AppearanceCode& s, std::uint8_t class_byte) {
  return left_hand_special(class_byte, s) ? 13 : u8(s[12] >> 5);
}

// An armour-like piece: a 9-bit index made of a nibble of one byte, one bit of
// s[8] and a nibble of another. The absence bit is part of the first nibble, so
// a present piece's index stays below 256.
GearPiece armour_piece(const AppearanceCode& s, std::uint8_t group, unsigned high3, int s8_bit,
                       unsigned low4, unsigned level_code, int marker) {
  GearPiece p;
  p.group = group;
  // With high3 = 2, the s[8] bit set and low4 = 3 the index is 64 + 16 + 3 = 83.
  p.index = u8((high3 << 5) | (static_cast<unsigned>(bit(s[8], s8_bit)) << 4) | low4);
  p.level = level_of_code(u8(level_code));
  p.marker_a = bit(s[9], marker);
  p.marker_b = bit(s[10], marker);
  return p;
}

}  // namespace

// A piece whose absence test fails to pass keeps its default value. Each piece has its own bit
// number for s[8], s[9] and s[10], so the arguments below must stay matched to their piece.
Appearance decode_appearance(const AppearanceCode& s, std::uint8_t class_byte) {
  Appearance a;
  a.flag = bit(s[10], 0);
  if (s[11] < 0xF0) {
    a.right_hand = GearPiece{bit(s[9], 2), bit(s[10], 2), u8(s[11] >> 5), s[0],
                             level_of_code(s[7] & 7)};
  }
  // Only the top nibble decides here, because the low nibble of s[12] belongs to the helm. Values
  // from 0xF0 up would otherwise read as group 7.
  if (s[12] < 0xF0) {
    a.left_hand = GearPiece{bit(s[9], 1), bit(s[10], 1), left_group(s, class_byte), s[1],
                            level_of_code((s[7] >> 3) & 7)};
  }
  // The helm's level code straddles two bytes: bit 0 of s[6] is its high bit and the top two bits
  // of s[7] are the rest, so s[6] = 1 and s[7] = 0x40 give 5.
  if (!bit(s[12], 3))
    a.helm = armour_piece(s, 7, s[12] & 15, 7, s[2] >> 4, ((s[6] & 1) << 2) | (s[7] >> 6), 7);
  if (!bit(s[13], 7))
    a.armour = armour_piece(s, 8, s[13] >> 4, 6, s[2] & 15, (s[6] >> 1) & 7, 6);
  if (!bit(s[13], 3))
    a.pants = armour_piece(s, 9, s[13] & 15, 5, s[3] >> 4, (s[6] >> 4) & 7, 5);
  // This level code straddles bytes too: s[5] = 2 and s[6] = 0x80 give 4 + 1 = 5.
  if (!bit(s[14], 7))
    a.gloves = armour_piece(s, 10, s[14] >> 4, 4, s[3] & 15, ((s[5] & 3) << 1) | (s[6] >> 7), 4);
  if (!bit(s[14], 3))
    a.boots = armour_piece(s, 11, s[14] & 15, 3, s[4] >> 4, (s[5] >> 2) & 7, 3);
  return a;
}

// Uses the same absence tests and left_group as decode_appearance, so both agree on which hand is
// filled; change them together.
Hands hands_of(const AppearanceCode& s, std::uint8_t class_byte) {
  Hands h;
  if (s[11] < 0xF0) h.right = GearCode{u8(s[11] >> 5), s[0]};
  if (s[12] < 0xF0) h.left = GearCode{left_group(s, class_byte), s[1]};
  return h;
}

// Three places are tried in order, and the first that names wings wins. s[4] = 0x0C holds 3,
// meaning look further, and s[8] = 2 then gives index 4.
std::optional<GearCode> wings_of(const AppearanceCode& s) {
  auto w = (s[4] >> 2) & 3;
  if (w < 3) return GearCode{12, u8(w)};
  // Tested on the low three bits, so that s[8] = 0 cannot wrap into a match.
  auto low = s[8] & 7;
  if (low >= 1 && low <= 4) return GearCode{12, u8(low + 2)};
  if (low == 5) return GearCode{13, 30};
  auto v = (s[15] >> 2) & 7;
  if (v >= 1 && v <= 4) return GearCode{12, u8(v + 35)};
  return std::nullopt;
}

// The mark in s[11] overrides the index with 4. Otherwise the low two bits of s[4] are the index,
// and a 3 there counts as a pet only when bit 0 of s[9] is set.
std::optional<GearCode> pet_of(const AppearanceCode& s) {
  bool marked = bit(s[11], 0);
  if (!marked && (s[4] & 3) == 3 && !bit(s[9], 0)) return std::nullopt;
  return GearCode{13, marked ? std::uint8_t{4} : u8(s[4] & 3)};
}

SeenPlayer decode_seen_player(ByteView entry) {
  Reader r(entry);
  SeenPlayer p;
  // The top bit is not part of the id: 0x8123 becomes 0x0123.
  p.id = r.u16_be() & 0x7FFF;
  p.x = r.u8();
  p.y = r.u8();
  p.class_byte = r.u8();
  switch (p.class_byte & 15) {
    case 2: p.pose = 0; break;
    case 3: p.pose = 1; break;
    case 4: p.pose = 2; break;
    default: p.pose = pose_none; break;
  }
  p.code = r.array<18>();
  // The class byte must be read before this, as it decides the group of the left hand.
  p.appearance = decode_appearance(p.code, p.class_byte);
  p.hands = hands_of(p.code, p.class_byte);
  p.wings = wings_of(p.code);
  p.pet = pet_of(p.code);
  // The reads above cover 23 bytes, so one byte is left unread before value.
  r.seek(24);
  p.value = r.u32_le();
  p.name = r.text(10);
  p.target_x = r.u8();
  p.target_y = r.u8();
  auto b40 = r.u8();
  p.low = b40 & 15;
  p.bits = (b40 >> 4) & 7;
  return p;
}

// An empty slot needs both marks, index 0xFF and group 15; one alone still counts as an item.
// Group and index are filled in either way, so present has to be checked first.
GearChange decode_gear_change(const WireItem& w) {
  GearChange g;
  g.slot = w[1] >> 4;
  g.present = !(w[0] == 0xFF && (w[5] >> 4) == 15);
  g.group = w[5] >> 4;
  g.index = w[0];
  // Bit 3 of w[1] forces level 0 whatever the low three bits hold.
  g.level = bit(w[1], 3) ? 0 : level_of_code(w[1] & 7);
  g.excellent = (w[3] & 0x3F) != 0;
  return g;
}

std::string debug_form(const SeenPlayer& v) {
  return debug::Struct("SeenPlayer")
      .field("id", v.id)
      .field("x", v.x)
      .field("y", v.y)
      .field("class_byte", v.class_byte)
      .field("pose", v.pose)
      .field("appearance", v.appearance)
      .field("hands", v.hands)
      .field("wings", v.wings)
      .field("pet", v.pet)
      .field("value", v.value)
      .field("name", v.name)
      .field("target_x", v.target_x)
      .field("target_y", v.target_y)
      .field("low", v.low)
      .field("bits", v.bits)
      .finish();
}

}  // namespace zarn_client::proto::msg
