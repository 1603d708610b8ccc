#pragma once

// GBK, the game's text encoding, through the C library's iconv.

#include <optional>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>

namespace zarn_client::gbk {

// Nothing when any character has no GBK form (malformed UTF-8 counts as such).
std::optional<Bytes> encode(std::string_view text);

// Characters without a GBK form become decimal numeric character references
// ("&#128512;").
Bytes encode_replacing(std::string_view text);

// Malformed input becomes U+FFFD; never fails.
std::string decode(ByteView bytes);

}  // namespace zarn_client::gbk
