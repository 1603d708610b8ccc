#pragma once

// How a client moves about on its own: "safe", "radius:N" or "still".

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <zarn_client/forms.hpp>

namespace zarn_client::client {

struct RoamMode {
  enum class Kind : std::uint8_t { Safe = 0, Radius = 1, Still = 2 };
  Kind kind = Kind::Safe;
  std::uint8_t radius = 0;  // Radius: tiles, 1 to 255

  static RoamMode safe() { return {Kind::Safe, 0}; }
  static RoamMode around(std::uint8_t radius) { return {Kind::Radius, radius}; }
  static RoamMode still() { return {Kind::Still, 0}; }

  static std::expected<RoamMode, std::string> parse(std::string_view text);
  friend bool operator==(const RoamMode&, const RoamMode&) = default;
};
std::string to_string(const RoamMode& m);  // "safe", "radius:12", "still"

}  // namespace zarn_client::client

namespace zarn_client {

// 0, 1 or 2 for the event NPC classes 368 to 370; 255 for any other class.
constexpr std::uint8_t event_npc_kind(std::uint16_t monster_class) {
  return monster_class >= 368 && monster_class <= 370 ? static_cast<std::uint8_t>(monster_class - 368) : 255;
}

}  // namespace zarn_client

ZARN_DISPLAY(zarn_client::client::RoamMode);
