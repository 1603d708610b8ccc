#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <zarn_client/forms.hpp>

namespace zarn_client {

// An item's (group, index), the key of the item tables.
struct ItemCode {
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  friend bool operator==(const ItemCode&, const ItemCode&) = default;
  friend auto operator<=>(const ItemCode&, const ItemCode&) = default;
};

// Group in upper-case hex without leading zeros, "-", index as at least two
// upper-case hex digits: 0-0A, 7-1F, E-53.
std::string to_string(const ItemCode& code);
std::string debug_form(const ItemCode& code);  // ItemCode(E-0D)

}  // namespace zarn_client

ZARN_DISPLAY(zarn_client::ItemCode);

template <>
struct std::hash<zarn_client::ItemCode> {
  std::size_t operator()(const zarn_client::ItemCode& c) const noexcept {
    return (static_cast<std::size_t>(c.group) << 8) | c.index;
  }
};
