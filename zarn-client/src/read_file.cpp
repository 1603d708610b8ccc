/*
 * Loads whole files into memory and returns a failed open or read as error text. read_utf8_file
 * builds on read_file and then checks the bytes one code point at a time.
 */
#include "read_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include <zarn_client/unicode.hpp>

namespace zarn_client::detail {

namespace {
std::string errno_text(int err) { return std::generic_category().message(err); }
}  // namespace

std::expected<Bytes, std::string> read_file(const std::filesystem::path& path, std::size_t limit) {
  std::error_code ec;
  // On some platforms fopen opens a directory and only the read fails, so directories are turned
  // away first.
  if (std::filesystem::is_directory(path, ec)) return std::unexpected(errno_text(EISDIR));
  // Cleared so that an old error is not reported; EIO stands in when a failure sets no errno.
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::unexpected(errno_text(errno ? errno : EIO));
  Bytes out;
  std::uint8_t buf[65536];
  while (out.size() < limit) {
    // A limit of 70000 reads 65536 bytes and then 4464.
    std::size_t want = std::min(sizeof buf, limit - out.size());
    std::size_t n = std::fread(buf, 1, want, f.get());
    out.insert(out.end(), buf, buf + n);
    // A short count means end of file or an error, and ferror tells them apart.
    if (n < want) {
      if (std::ferror(f.get())) return std::unexpected(errno_text(errno ? errno : EIO));
      break;
    }
  }
  return out;
}

std::expected<std::string, std::string> read_utf8_file(const std::filesystem::path& path) {
  auto bytes = read_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  std::string text(bytes->begin(), bytes->end());
  std::size_t pos = 0;
  while (pos < text.size()) {
    bool ok = true;
    unicode::next(text, pos, &ok);
    if (!ok) return std::unexpected(std::string("the file is not valid utf-8 text"));
  }
  return text;
}

}  // namespace zarn_client::detail
