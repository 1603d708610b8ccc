/*
 * Reads whole files, quotes text for TOML and replaces a file by way of a new one beside it.
 * Failures come back as values carrying the system's message, and read also tells an absent file
 * from one that can't be read.
 */
#include <zarn_3d/core/config/text_file.hpp>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

namespace zarn_3d::text_file {

namespace fs = std::filesystem;

std::expected<std::string, ReadError> read(const fs::path& path) {
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (!fs::exists(status)) {
    // A failed query also counts as not existing, so the error code decides: a refused folder must
    // not be reported as an absent file.
    if (ec && ec != std::errc::no_such_file_or_directory) return std::unexpected(ReadError{false, ec.message()});
    return std::unexpected(ReadError{true, std::generic_category().message(ENOENT)});
  }
  // Checked before opening, because on some platforms a folder opens as a stream and fails only
  // when read.
  if (fs::is_directory(status)) return std::unexpected(ReadError{false, std::generic_category().message(EISDIR)});
  // Cleared so that an older error isn't reported; a stream that sets none falls back to EIO.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(ReadError{false, std::generic_category().message(errno ? errno : EIO)});
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::unexpected(ReadError{false, std::generic_category().message(EIO)});
  return std::move(out).str();
}

std::string toml_string(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{:04X}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string toml_key(std::string_view key) {
  // An empty key can't be bare in TOML and comes out as a pair of quotes.
  bool bare = !key.empty();
  for (char c : key) {
    bare = bare && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
  }
  return bare ? std::string(key) : toml_string(key);
}

fs::path sibling_of(const fs::path& target) {
  fs::path sibling = target;
  // Turns settings.toml into settings.toml.new in the same folder, so the rename stays within one
  // directory.
  sibling.replace_extension("toml.new");
  return sibling;
}

// The target is touched only by the final rename, so a failed write leaves the old contents in
// place. The inner block closes the stream before the rename.
std::expected<void, std::string> replace(const fs::path& target, const std::string& text) {
  auto sibling = sibling_of(target);
  {
    errno = 0;
    std::ofstream out(sibling, std::ios::binary | std::ios::trunc);
    if (!out) {
      return std::unexpected(fmt::format("{}: {}", sibling.string(), std::generic_category().message(errno ? errno : EIO)));
    }
    out << text;
    out.flush();
    if (!out) {
      return std::unexpected(fmt::format("{}: {}", sibling.string(), std::generic_category().message(errno ? errno : EIO)));
    }
  }
  std::error_code ec;
  fs::rename(sibling, target, ec);
  if (ec) return std::unexpected(ec.message());
  return {};
}

}  // namespace zarn_3d::text_file
