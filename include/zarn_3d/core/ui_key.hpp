#pragma once

// A key press as the interface sees it: a 64-bit code with the kind in the
// low byte and a payload above it (a digit in the second byte, a letter's
// upper-case character code in the upper 32 bits).

#include <cstdint>

namespace zarn_3d {

enum class UiKeyKind : std::uint8_t {
  Enter = 0,
  Tab = 1,
  Backspace = 2,
  Escape = 3,
  Letter = 4,
  Space = 5,
  Digit = 6,
  PrintScreen = 7,
  F2 = 8,
  F3 = 9,
  ArrowUp = 10,
  ArrowDown = 11,
};

struct UiKey {
  std::uint64_t code = 0;

  static constexpr UiKey of(UiKeyKind kind) { return {static_cast<std::uint64_t>(kind)}; }
  static constexpr UiKey digit(std::uint8_t d) {
    return {static_cast<std::uint64_t>(UiKeyKind::Digit) | (std::uint64_t{d} << 8)};
  }
  // `upper` is the upper-case letter.
  static constexpr UiKey letter(char32_t upper) {
    return {static_cast<std::uint64_t>(UiKeyKind::Letter) | (std::uint64_t{upper} << 32)};
  }

  constexpr UiKeyKind kind() const { return static_cast<UiKeyKind>(code & 0xff); }
  constexpr std::uint8_t digit_value() const { return static_cast<std::uint8_t>((code >> 8) & 0xff); }
  constexpr char32_t letter_value() const { return static_cast<char32_t>(code >> 32); }

  friend constexpr bool operator==(UiKey, UiKey) = default;
};

}  // namespace zarn_3d
