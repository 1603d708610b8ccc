#include "appearance.hpp"

namespace demo {
namespace {

using zarn_client::proto::msg::AppearanceCode;
using zarn_client::proto::msg::level_codes;

std::uint8_t byte(unsigned v) { return static_cast<std::uint8_t>(v); }

std::uint8_t level_code(std::uint8_t level) {
  std::uint8_t code = 0;
  for (std::uint8_t c = 0; c < level_codes.size(); ++c) {
    if (level_codes[c] <= level) code = c;
  }
  return code;
}

void set_bit(std::uint8_t& b, int n, bool on) { b = byte(on ? b | (1u << n) : b & ~(1u << n)); }

// An armour-like piece spreads its index over a three-bit part (the nibble's
// fourth bit is the absence flag, cleared here), one bit of s[8] and a low
// nibble.
struct Spread {
  std::uint8_t high3, bit, low4;
};
Spread spread(std::uint8_t index) { return {byte(index >> 5), byte((index >> 4) & 1), byte(index & 15)}; }

}  // namespace

AppearanceCode encode_appearance(const Outfit& o) {
  AppearanceCode s{};
  // Everything absent: the hands' bytes at 0xF0 and above, the pieces'
  // absence bits set, no wings (s[4] bits 2-3 at 3), no pet (s[4] bits 0-1 at 3).
  s[11] = 0xF0;
  s[12] = 0xF8;
  s[13] = 0x88;
  s[14] = 0x88;
  s[4] = 0x0F;

  if (o.right_hand && o.right_hand->group < 7) {
    s[0] = o.right_hand->index;
    s[11] = byte(o.right_hand->group << 5);
    s[7] = byte((s[7] & ~7u) | level_code(o.right_hand->level));
  }
  if (o.left_hand && o.left_hand->group < 7) {
    s[1] = o.left_hand->index;
    s[12] = byte((s[12] & 0x0F) | (o.left_hand->group << 5));
    s[7] = byte((s[7] & ~0x38u) | (level_code(o.left_hand->level) << 3));
  }
  if (o.helm) {
    const auto p = spread(o.helm->index);
    const auto lc = level_code(o.helm->level);
    s[12] = byte((s[12] & 0xF0) | p.high3);
    set_bit(s[8], 7, p.bit);
    s[2] = byte((s[2] & 0x0F) | (p.low4 << 4));
    s[6] = byte((s[6] & ~1u) | (lc >> 2));
    s[7] = byte((s[7] & 0x3F) | ((lc & 3) << 6));
  }
  if (o.armour) {
    const auto p = spread(o.armour->index);
    s[13] = byte((s[13] & 0x0F) | (p.high3 << 4));
    set_bit(s[8], 6, p.bit);
    s[2] = byte((s[2] & 0xF0) | p.low4);
    s[6] = byte((s[6] & ~0x0Eu) | (level_code(o.armour->level) << 1));
  }
  if (o.pants) {
    const auto p = spread(o.pants->index);
    s[13] = byte((s[13] & 0xF0) | p.high3);
    set_bit(s[8], 5, p.bit);
    s[3] = byte((s[3] & 0x0F) | (p.low4 << 4));
    s[6] = byte((s[6] & ~0x70u) | (level_code(o.pants->level) << 4));
  }
  if (o.gloves) {
    const auto p = spread(o.gloves->index);
    const auto lc = level_code(o.gloves->level);
    s[14] = byte((s[14] & 0x0F) | (p.high3 << 4));
    set_bit(s[8], 4, p.bit);
    s[3] = byte((s[3] & 0xF0) | p.low4);
    s[5] = byte((s[5] & ~3u) | (lc >> 1));
    set_bit(s[6], 7, lc & 1);
  }
  if (o.boots) {
    const auto p = spread(o.boots->index);
    s[14] = byte((s[14] & 0xF0) | p.high3);
    set_bit(s[8], 3, p.bit);
    s[4] = byte((s[4] & 0x0F) | (p.low4 << 4));
    s[5] = byte((s[5] & ~0x1Cu) | (level_code(o.boots->level) << 2));
  }
  return s;
}

}  // namespace demo
