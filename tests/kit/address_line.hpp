#pragma once

// The scrambled line the address lookups read back as the given text.

#include <cstdint>
#include <string>
#include <string_view>

#include <zarn_3d/core/data/scramble.hpp>

namespace zarn_3d::test {

inline std::string address_line(std::string_view text) {
  return data::scramble_address(data::address_key,
                                zarn_client::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace zarn_3d::test
