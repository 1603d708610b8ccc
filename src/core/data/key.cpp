/*
 * Turns a path as callers write it into the key used for lookups. Case and slashes are settled
 * first, because the prefix and extension tests expect lower case and '/'. For example,
 * "Data\World1\\Tree.JPG" becomes "data/world1//tree.jpg", then "world1//tree.ozj", and last
 * "world1/tree.ozj".
 */
#include <zarn_3d/core/data/key.hpp>

namespace zarn_3d::data {

std::string data_key(std::string_view path) {
  std::string text(path);
  for (char& c : text) {
    if (c == '\\') {
      c = '/';
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }

  std::string_view rest = text;
  while (rest.starts_with("data/")) rest.remove_prefix(5);

  // The last dot of the whole text counts, even when a slash follows it; such
  // an "extension" never matches and stays.
  std::string renamed(rest);
  if (auto dot = renamed.rfind('.'); dot != std::string::npos) {
    std::string_view ext = std::string_view(renamed).substr(dot + 1);
    std::string_view swapped = ext == "jpg" ? "ozj" : ext == "tga" ? "ozt" : ext == "bmp" ? "ozb" : ext;
    std::string out = renamed.substr(0, dot);
    // An empty extension loses its dot as well, so "readme." becomes "readme".
    if (!swapped.empty()) {
      out += '.';
      out += swapped;
    }
    renamed = std::move(out);
  }

  std::string key;
  key.reserve(renamed.size());
  std::size_t start = 0;
  while (start <= renamed.size()) {
    std::size_t end = renamed.find('/', start);
    if (end == std::string::npos) end = renamed.size();
    if (end > start) {
      if (!key.empty()) key += '/';
      key.append(renamed, start, end - start);
    }
    start = end + 1;
  }
  return key;
}

}  // namespace zarn_3d::data
