#pragma once

// The one tokenizer the library's plain-text tables share (ItemAttrs.txt,
// Monster.txt, the harmony text): lines, comments, white-space tokens and the
// strict number rule. A row either parses whole or is skipped; nothing here
// reports why, since a skipped row is the table format's own way of saying
// "not a row".

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace zarn_client::tables {

// Lines cut at each line feed, a carriage return just before it dropped; a
// last line without a line feed counts, an empty tail after the last line
// feed does not.
std::vector<std::string_view> lines(std::string_view text);

// The line up to its first "//".
std::string_view strip_comment(std::string_view line);

// Tokens between runs of Unicode white space (tab, space, NEL, no-break
// space, U+3000, ...). Never yields an empty token.
std::vector<std::string_view> tokens(std::string_view line);

// A number in the given base: an optional leading "+" then at least one digit
// (either case for base 16). A sign alone, "-", any other character or a
// value beyond T rejects the token.
template <class T>
  requires std::is_unsigned_v<T>
std::optional<T> parse_number(std::string_view token, int base = 10) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  for (char c : token) {
    bool digit = base == 16 ? (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')
                            : (c >= '0' && c <= '9');
    if (!digit) return std::nullopt;
  }
  unsigned long long value = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value, base);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  if (value > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(value);
}

// Exactly `count` comma-separated numbers with nothing else in the token.
template <class T>
std::optional<std::vector<T>> parse_list(std::string_view token, std::size_t count) {
  std::vector<T> out;
  out.reserve(count);
  for (;;) {
    auto comma = token.find(',');
    auto part = token.substr(0, comma);
    auto n = parse_number<T>(part);
    if (!n) return std::nullopt;
    out.push_back(*n);
    if (out.size() > count) return std::nullopt;
    if (comma == std::string_view::npos) break;
    token.remove_prefix(comma + 1);
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

}  // namespace zarn_client::tables

namespace zarn_client {

// "1.2.3": exactly three dot-separated decimal u16 numbers, each with an
// optional "+"; anything else gives none.
std::optional<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>> parse_version(std::string_view text);

}  // namespace zarn_client
