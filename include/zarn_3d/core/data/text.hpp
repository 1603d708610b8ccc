#pragma once

// Texts of the game files: GBK unless a byte-order mark says otherwise.

#include <optional>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>

namespace zarn_3d::data {

// UTF-8 after EF BB BF, UTF-16LE after FF FE, UTF-16BE after FE FF, else GBK;
// malformed sequences become U+FFFD. Never fails.
std::string decode_game_text(zarn_client::ByteView bytes);

// Nothing when any character has no GBK form (no partial result).
std::optional<zarn_client::Bytes> to_gbk(std::string_view text);

// Whether every character of the GBK bytes may stand in a name: printable
// ASCII without space, or a GB2312 Chinese character (rows B0 to F7, the last
// cells of D7 excepted). An empty text passes.
bool contains_gbk_name_chars(zarn_client::ByteView bytes);

}  // namespace zarn_3d::data
