#pragma once

// The 18-byte appearance code the character list and the player entries
// carry, written from the worn items, so the demo's players show their gear.
// The client's decode_appearance reads it back.

#include <cstdint>
#include <optional>

#include <zarn_client/proto/msg/player.hpp>

namespace demo {

struct Worn {
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  std::uint8_t level = 0;  // shown as the highest level code not above it
};

struct Outfit {
  std::optional<Worn> right_hand = std::nullopt;  // groups 0 to 6
  std::optional<Worn> left_hand = std::nullopt;   // groups 0 to 6
  // Indexes below 256 of groups 7 to 11.
  std::optional<Worn> helm = std::nullopt, armour = std::nullopt, pants = std::nullopt, gloves = std::nullopt,
                      boots = std::nullopt;
};

// No wings and no pet; items the code cannot carry are left out.
zarn_client::proto::msg::AppearanceCode encode_appearance(const Outfit& outfit);

}  // namespace demo
