/*
 * Decodes UTF-8 and UTF-16 and encodes UTF-8, putting a replacement where input is malformed. next
 * reads one code point and moves pos; trim and from_utf8_lossy loop over it. append does the
 * reverse and writes the output of both lossy converters. next moves at least one byte even on bad
 * input, so such loops end.
 */
#include <zarn_client/unicode.hpp>

namespace zarn_client::unicode {

// pos must be below s.size(). A failure skips one byte only, so E4 B8 41 gives two replacements
// and then the letter A.
char32_t next(std::string_view s, std::size_t& pos, bool* ok) {
  auto fail = [&] {
    ++pos;
    if (ok) *ok = false;
    return replacement;
  };
  if (ok) *ok = true;
  auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len;
  char32_t cp;
  // C0 and C1 could only start overlong forms, so they fail at once, as do stray continuation
  // bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return fail();
  }
  if (pos + len > s.size()) return fail();
  for (int i = 1; i < len; ++i) {
    auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return fail();
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return fail();
  pos += len;
  return cp;
}

// U+4E2D becomes E4 B8 AD. The value is not checked, so callers must pass a valid code point.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool is_space_or_control(char32_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || is_white_space(c);
}

// The text can only be walked forward, so end is moved after each non-space and trailing space
// never moves it: " a b " gives start 1 and end 4. The result is a view into the argument.
std::string_view trim(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t p = start;
    if (!is_white_space(next(text, p))) break;
    start = p;
  }
  std::size_t end = start;  // one past the last non-space code point
  std::size_t p = start;
  while (p < text.size()) {
    char32_t cp = next(text, p);
    if (!is_white_space(cp)) end = p;
  }
  return text.substr(start, end - start);
}

std::string from_utf8_lossy(ByteView bytes) {
  std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) append(out, next(s, pos));
  return out;
}

// A surrogate pair joins into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
std::string from_utf16_lossy(ByteView bytes, bool big_endian) {
  std::string out;
  auto unit = [&](std::size_t i) -> char32_t {
    return big_endian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i] | bytes[i + 1] << 8);
  };
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    char32_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        char32_t low = unit(i);
        // The second unit is consumed only when it completes the pair; otherwise the next turn
        // reads it on its own.
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
      }
      append(out, replacement);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      append(out, replacement);
    } else {
      append(out, u);
    }
  }
  if (i < bytes.size()) append(out, replacement);  // odd trailing byte
  return out;
}

}  // namespace zarn_client::unicode
