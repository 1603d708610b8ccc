#pragma once

// Reading and replacing the program's own small text files. A file is never
// written in place: the whole text goes to a sibling whose extension "toml"
// becomes "toml.new", which is then renamed over the file.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace zarn_3d::text_file {

struct ReadError {
  bool missing = false;  // no such file: callers usually start from nothing
  std::string text;      // the operating system's error text
};

std::expected<std::string, ReadError> read(const std::filesystem::path& path);

// Writes `text` to the sibling and renames it over `target`; on failure the
// error is the operating system's text and a sibling may be left behind.
std::expected<void, std::string> replace(const std::filesystem::path& target, const std::string& text);

std::filesystem::path sibling_of(const std::filesystem::path& target);

// A TOML basic string with the escapes it needs, and a key: bare when it
// may be, else quoted.
std::string toml_string(std::string_view text);
std::string toml_key(std::string_view key);

}  // namespace zarn_3d::text_file
