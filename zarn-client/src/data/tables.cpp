/*
 * Splits table text into lines and tokens for the parsers of the data files, and reads three-part
 * version numbers. The pieces are views into the caller's text, so that text must outlive them.
 */
#include <zarn_client/data/tables.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_client::tables {

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto lf = text.find('\n');
    auto line = text.substr(0, lf);
    // Only a carriage return right before a line feed is dropped; one at the end of an unfinished
    // last line stays.
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    // A final line feed adds no empty line after it, while blank lines in between are kept.
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return out;
}

std::string_view strip_comment(std::string_view line) {
  auto at = line.find("//");
  return at == std::string_view::npos ? line : line.substr(0, at);
}

std::vector<std::string_view> tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  std::size_t start = std::string_view::npos;
  while (pos < line.size()) {
    // Remembered before next moves pos on, so a token ends where the white space begins, even when
    // that character takes several bytes.
    std::size_t here = pos;
    char32_t cp = unicode::next(line, pos);
    if (unicode::is_white_space(cp)) {
      if (start != std::string_view::npos) out.push_back(line.substr(start, here - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = here;
    }
  }
  if (start != std::string_view::npos) out.push_back(line.substr(start));
  return out;
}

}  // namespace zarn_client::tables

namespace zarn_client {

std::optional<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>> parse_version(std::string_view text) {
  std::uint16_t parts[3];
  for (int i = 0; i < 3; ++i) {
    auto dot = text.find('.');
    if ((i < 2) != (dot != std::string_view::npos)) return std::nullopt;
    auto n = tables::parse_number<std::uint16_t>(text.substr(0, dot));
    if (!n) return std::nullopt;
    parts[i] = *n;
    if (dot != std::string_view::npos) text.remove_prefix(dot + 1);
  }
  return std::tuple{parts[0], parts[1], parts[2]};
}

}  // namespace zarn_client
