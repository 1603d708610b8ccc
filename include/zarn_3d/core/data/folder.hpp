#pragma once

// A data folder on disk. Game paths are matched without regard to case: each
// directory is listed once, on first use, and the listing is kept for the
// life of the source (files added later are not seen).

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <zarn_3d/core/data/error.hpp>
#include <zarn_3d/core/data/source.hpp>

namespace zarn_3d::data {

class FolderSource final : public DataSource {
 public:
  explicit FolderSource(std::filesystem::path root) : root_(std::move(root)) {}

  std::expected<Bytes, DataError> read(std::string_view path) const override;
  // True only for a file; a folder of that name does not count.
  bool exists(std::string_view path) const override;

  const std::filesystem::path& root() const { return root_; }
  // How many directories have been listed so far.
  std::size_t listed_directories() const;

 private:
  friend std::optional<std::filesystem::path> resolve_in_folder(const FolderSource&, std::string_view);
  // Lower-cased entry name -> the name as stored.
  using Listing = std::unordered_map<std::string, std::string>;

  std::filesystem::path root_;
  mutable std::mutex mutex_;
  // Directory key ("" for the root, else "a/b/") -> its listing.
  mutable std::unordered_map<std::string, Listing> listings_;
};

// The path on disk of a data key (see data_key), or nothing. The empty key
// names no file, and "." and ".." never resolve (listings hold neither).
std::optional<std::filesystem::path> resolve_in_folder(const FolderSource& folder, std::string_view key);

// A whole file from disk; the error carries the path and the system's text.
std::expected<Bytes, DataError> read_whole_file(const std::filesystem::path& path);

}  // namespace zarn_3d::data
