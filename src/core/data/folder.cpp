/*
 * Serves files from a directory tree whose names may differ in ASCII case from the requested path.
 * A path is normalised by data_key, resolved one component at a time against lower-case directory
 * listings, and the real path found is read whole. Listings are filled on first use, shared by the
 * callers of one source under its mutex, and not refreshed here, so a file added to a listed
 * directory later is not found.
 */
#include <zarn_3d/core/data/folder.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <fmt/format.h>

#include <zarn_3d/core/data/key.hpp>

namespace zarn_3d::data {
namespace fs = std::filesystem;

namespace {

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

DataError os_error(const fs::path& path, int err) {
  return DataError::os(fmt::format("{}: {}", path.string(), std::system_category().message(err)));
}

// Closes the descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::expected<Bytes, DataError> read_whole_file(const fs::path& path) {
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return std::unexpected(os_error(path, errno));
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return std::unexpected(os_error(path, errno));
  // Opening a directory read-only succeeds, so it is turned away here with the matching system
  // error.
  if (S_ISDIR(st.st_mode)) return std::unexpected(os_error(path, EISDIR));

  Bytes out;
  // The size is only a hint for the allocation. The loop reads until end of file, so the result
  // holds what the reads gave.
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error(path, errno));
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return out;
}

std::optional<fs::path> resolve_in_folder(const FolderSource& folder, std::string_view key) {
  // The empty key would name the root folder itself, which is no data file.
  if (key.empty()) return std::nullopt;

  fs::path real = folder.root_;
  std::string dir_key;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('/', start);
    if (end == std::string_view::npos) end = key.size();
    std::string_view component = key.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;  // keys have none, but callers may pass anything

    std::lock_guard lock(folder.mutex_);
    // The map key is the path walked so far: for "world1/tree.ozj" it is "" and then "world1/".
    // The lock covers the scan too, so another thread cannot see a half-filled listing.
    auto [it, fresh] = folder.listings_.try_emplace(dir_key);
    if (fresh) {
      // Unreadable directories get an empty listing, kept like any other.
      std::error_code ec;
      for (fs::directory_iterator entries(real, ec), stop; !ec && entries != stop; entries.increment(ec)) {
        std::string name = entries->path().filename().string();
        // Names that differ only in ASCII case share one slot, and the one enumerated last wins.
        it->second.insert_or_assign(ascii_lower(name), name);
      }
    }
    // The component is compared as given, so it must already be lower case. Since
    // directory_iterator skips "." and "..", such components find nothing.
    auto found = it->second.find(std::string(component));
    if (found == it->second.end()) return std::nullopt;
    real /= found->second;
    dir_key.append(component);
    dir_key += '/';
  }
  return real;
}

std::size_t FolderSource::listed_directories() const {
  std::lock_guard lock(mutex_);
  return listings_.size();
}

std::expected<Bytes, DataError> FolderSource::read(std::string_view path) const {
  auto real = resolve_in_folder(*this, data_key(path));
  if (!real) return std::unexpected(no_such_data_file(path));
  return read_whole_file(*real);
}

bool FolderSource::exists(std::string_view path) const {
  auto real = resolve_in_folder(*this, data_key(path));
  std::error_code ec;
  return real && !fs::is_directory(*real, ec);
}

}  // namespace zarn_3d::data
