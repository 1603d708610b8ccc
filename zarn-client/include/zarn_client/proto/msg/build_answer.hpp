#pragma once

// The build channel's answers (C2 FA 01 and C2 FA 02); the session hands the
// whole decoded message to the waiting request.

#include <array>
#include <cstdint>
#include <optional>

#include <zarn_client/bytes.hpp>
#include <zarn_client/forms.hpp>

namespace zarn_client::proto::msg {

// The extra fields of inner kind 1, in wire order.
struct BuildDetails {
  std::uint32_t word_le = 0;             // [9] u32 LE
  std::uint32_t word_be = 0;             // [13] u32 BE
  std::array<std::uint8_t, 32> block_a{};  // [17..49]
  std::uint32_t length_be = 0;           // [49] u32 BE
  std::array<std::uint8_t, 32> block_b{};  // [53..85]
  std::uint16_t short_be = 0;            // [85] u16 BE
  std::uint32_t second_le = 0;           // [87] u32 LE
  std::array<std::uint8_t, 32> block_c{};  // [91..123]
  std::array<std::uint8_t, 28> tail{};     // [123..151]
  ZARN_FIELDS(BuildDetails, word_le, word_be, block_a, length_be, block_b, short_be, second_le, block_c, tail);
};

struct BuildAnswer {
  std::uint8_t kind = 0;                  // inner kind 0 to 3
  std::array<std::uint16_t, 3> version{};  // three u16 BE
  std::optional<BuildDetails> details;    // kind 1 only
  ZARN_FIELDS(BuildAnswer, kind, version, details);
};

struct BuildPart {
  std::uint8_t kind = 0;
  std::uint32_t first = 0;   // [3] u32 LE
  std::uint32_t second = 0;  // [7] u32 BE
  Bytes data;                // every byte from [11]
  ZARN_FIELDS(BuildPart, kind, first, second, data);
};

}  // namespace zarn_client::proto::msg
