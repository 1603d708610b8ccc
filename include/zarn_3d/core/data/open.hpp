#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include <zarn_3d/core/data/pack.hpp>
#include <zarn_3d/core/data/source.hpp>

namespace zarn_3d::data {

// A data folder when the path names a directory (nothing is read yet), else
// the data pack at the path; a pack that does not open gives "{path}: {error}".
std::expected<SharedSource, std::string> open_data_source(const std::filesystem::path& path,
                                                          const PackKey& key = PackKey::built_in());

}  // namespace zarn_3d::data
