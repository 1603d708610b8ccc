#include <zarn_client/values/roam.hpp>

#include <optional>

#include <fmt/format.h>

namespace zarn_client::client {

namespace {
constexpr std::string_view radius_prefix = "radius:";

// A decimal number of u8 range with an optional leading "+".
std::optional<unsigned> parse_radius(std::string_view digits) {
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return std::nullopt;
  }
  return value;
}
}  // namespace

std::expected<RoamMode, std::string> RoamMode::parse(std::string_view text) {
  if (text == "safe") return safe();
  if (text == "still") return still();
  if (text.starts_with(radius_prefix)) {
    auto rest = text.substr(radius_prefix.size());
    auto value = parse_radius(rest);
    if (!value) return std::unexpected(fmt::format("bad radius {}, want 1..=255", rest));
    if (*value == 0) return std::unexpected(std::string("radius must be at least 1"));
    return around(static_cast<std::uint8_t>(*value));
  }
  return std::unexpected(fmt::format("unknown roam mode {}, want safe, radius:N or still", text));
}

std::string to_string(const RoamMode& m) {
  switch (m.kind) {
    case RoamMode::Kind::Safe: return "safe";
    case RoamMode::Kind::Radius: return fmt::format("radius:{}", m.radius);
    case RoamMode::Kind::Still: return "still";
  }
  return "safe";
}

}  // namespace zarn_client::client
