#pragma once

// A data source held in memory, for tests: files are filed under their data
// key, so "Local\Text.bmd" and "local/text.bmd" are the same file, as with
// the folder and the pack.

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <zarn_3d/core/data/source.hpp>

namespace zarn_3d::data {

class MemorySource final : public DataSource {
 public:
  MemorySource() = default;
  explicit MemorySource(const std::map<std::string, Bytes>& files);

  // Replaces a file of the same key.
  void add(std::string_view path, Bytes bytes);
  void add(std::string_view path, std::string_view text);
  void remove(std::string_view path);

  std::expected<Bytes, DataError> read(std::string_view path) const override;
  bool exists(std::string_view path) const override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Bytes, std::less<>> files_;
};

}  // namespace zarn_3d::data
