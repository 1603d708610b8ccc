#pragma once

// The interface's one answer form: a packed 64-bit value naming one item
// move or one request with its arguments. The windows' click functions
// answer in the same form, so the interface passes theirs on unchanged.

#include <cstdint>
#include <string>

namespace zarn_3d::ui::interface {

// ---- Actions ---------------------------------------------------------------

// Bits 0-7 the kind, 8-15 byte 1, 16-23 byte 2, 24-31 byte 3, 32-63 an amount.
struct InterfaceAction {
  std::uint64_t value = 255;

  static constexpr InterfaceAction make(std::uint8_t kind, std::uint8_t b1 = 0, std::uint8_t b2 = 0,
                                        std::uint8_t b3 = 0, std::uint32_t amount = 0) {
    return {std::uint64_t{kind} | (std::uint64_t{b1} << 8) | (std::uint64_t{b2} << 16) |
            (std::uint64_t{b3} << 24) | (std::uint64_t{amount} << 32)};
  }
  constexpr std::uint8_t kind() const { return static_cast<std::uint8_t>(value); }
  constexpr std::uint8_t byte1() const { return static_cast<std::uint8_t>(value >> 8); }
  constexpr std::uint8_t byte2() const { return static_cast<std::uint8_t>(value >> 16); }
  constexpr std::uint8_t byte3() const { return static_cast<std::uint8_t>(value >> 24); }
  constexpr std::uint32_t amount() const { return static_cast<std::uint32_t>(value >> 32); }
  friend constexpr bool operator==(InterfaceAction, InterfaceAction) = default;
};

namespace action {
inline constexpr std::uint8_t move_item = 0, jewel = 1, use_item = 2, add_point = 3, buy = 4, sell = 5;
inline constexpr std::uint8_t store = 6, take_warehouse = 7, shift_warehouse = 8;
inline constexpr std::uint8_t chaos_put = 9, chaos_take = 10, chaos_shift = 11, mix = 12;
inline constexpr std::uint8_t pet_put = 13, pet_take = 14, pet_shift = 15, revive_pet = 16, restore_pet = 17;
inline constexpr std::uint8_t repair = 18, close_window = 19, enter_square = 20, enter_castle = 21;
inline constexpr std::uint8_t ask_fortress_time = 22, enter_fortress = 23, answer_trade = 24;
inline constexpr std::uint8_t trade_put = 25, trade_take = 26, offer_zen = 27, confirm_trade = 28;
// Window click functions only: the caller tries the next window.
inline constexpr std::uint8_t not_here = 254;
inline constexpr std::uint8_t nothing = 255;
}  // namespace action
inline constexpr InterfaceAction no_action{255};
inline constexpr InterfaceAction not_on_window{254};

bool is_item_move(std::uint8_t kind);
std::string debug_form(InterfaceAction a);

}  // namespace zarn_3d::ui::interface
