#pragma once

// Small UTF-8 helpers. Texts inside the library are UTF-8 std::strings.

#include <cstddef>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>

namespace zarn_client::unicode {

inline constexpr char32_t replacement = U'\uFFFD';

// Decodes the code point at `pos` and advances `pos`; a malformed sequence
// gives U+FFFD and `ok` false, advancing one byte.
char32_t next(std::string_view text, std::size_t& pos, bool* ok = nullptr);

void append(std::string& out, char32_t cp);

// The Unicode White_Space property.
bool is_white_space(char32_t cp);

// Control characters (below U+0020, U+007F to U+009F), the space and every
// other White_Space character: what names may not contain.
bool is_space_or_control(char32_t cp);

std::string_view trim(std::string_view text);

std::string from_utf8_lossy(ByteView bytes);
std::string from_utf16_lossy(ByteView bytes, bool big_endian);

}  // namespace zarn_client::unicode
