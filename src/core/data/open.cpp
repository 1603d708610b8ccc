/*
 * Picks the source by what the path is: a directory is served file by file, and anything else, a
 * missing path included, is tried as a pack.
 */
#include <zarn_3d/core/data/open.hpp>

#include <system_error>

#include <fmt/format.h>

#include <zarn_3d/core/data/folder.hpp>

namespace zarn_3d::data {

std::expected<SharedSource, std::string> open_data_source(const std::filesystem::path& path, const PackKey& key) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::make_shared<FolderSource>(path);
  auto pack = DataPack::open(path, key);
  if (!pack) return std::unexpected(fmt::format("{}: {}", path.string(), pack.error().message));
  return std::make_shared<PackSource>(std::move(*pack));
}

}  // namespace zarn_3d::data
