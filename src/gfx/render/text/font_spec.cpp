/*
 * Splits a font argument such as a.ttc#2,5 into the path a.ttc, regular face 2 and bold face 5;
 * without the comma there is no bold face, and a malformed text gives nothing.
 */
#include <charconv>
#include <cstdint>

#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_3d::text {

namespace {

// The whole text must be digits after one optional plus sign; a lone plus, a minus or a value
// above 32 bits is refused.
std::optional<std::uint32_t> parse_number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

bool valid_utf8(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    bool ok = true;
    zarn_client::unicode::next(s, pos, &ok);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::optional<FontSpec> parse_font_spec(std::string_view text) {
  if (!valid_utf8(text)) return std::nullopt;
  // The last # counts, so the path itself may contain others.
  auto hash = text.rfind('#');
  if (hash == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(hash + 1);
  FontSpec parsed{std::string(text.substr(0, hash)), 0, std::nullopt};
  auto comma = rest.find(',');
  auto regular = parse_number(rest.substr(0, comma));
  if (!regular) return std::nullopt;
  parsed.regular = *regular;
  if (comma != std::string_view::npos) {
    // A trailing comma, as in a.ttc#2, leaves an empty number and refuses the whole text.
    auto bold = parse_number(rest.substr(comma + 1));
    if (!bold) return std::nullopt;
    parsed.bold = *bold;
  }
  return parsed;
}

}  // namespace zarn_3d::text
