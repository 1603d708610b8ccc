#pragma once

// Whole-file reads for the library's loaders. The error is the short
// lower-case text the loaders quote in their WARN line.

#include <expected>
#include <filesystem>
#include <string>

#include <zarn_client/bytes.hpp>

namespace zarn_client::detail {

// At most `limit` bytes from the start of the file.
std::expected<Bytes, std::string> read_file(const std::filesystem::path& path,
                                            std::size_t limit = static_cast<std::size_t>(-1));

// The file as UTF-8 text; malformed UTF-8 is an error, not replaced.
std::expected<std::string, std::string> read_utf8_file(const std::filesystem::path& path);

}  // namespace zarn_client::detail
