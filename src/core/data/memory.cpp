/*
 * Keeps whole files in a map under their data_key form, so differently written paths reach the
 * same entry. Adding, removing and looking up take the mutex, and read returns a copy made while
 * it is held.
 */
#include <zarn_3d/core/data/memory.hpp>

#include <zarn_3d/core/data/key.hpp>

namespace zarn_3d::data {

MemorySource::MemorySource(const std::map<std::string, Bytes>& files) {
  // When two paths give the same key, the later one in map order wins.
  for (const auto& [path, bytes] : files) files_.insert_or_assign(data_key(path), bytes);
}

void MemorySource::add(std::string_view path, Bytes bytes) {
  std::lock_guard lock(mutex_);
  files_.insert_or_assign(data_key(path), std::move(bytes));
}

void MemorySource::add(std::string_view path, std::string_view text) { add(path, Bytes(text.begin(), text.end())); }

void MemorySource::remove(std::string_view path) {
  std::lock_guard lock(mutex_);
  files_.erase(data_key(path));
}

std::expected<Bytes, DataError> MemorySource::read(std::string_view path) const {
  std::lock_guard lock(mutex_);
  auto it = files_.find(data_key(path));
  if (it == files_.end()) return std::unexpected(no_such_data_file(path));
  return it->second;
}

bool MemorySource::exists(std::string_view path) const {
  std::lock_guard lock(mutex_);
  return files_.contains(data_key(path));
}

}  // namespace zarn_3d::data
