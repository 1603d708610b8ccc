#pragma once

// Where game files come from. Every loader reads through a DataSource by the
// game's Windows-style relative path ("Local\Text.bmd") and never sees which
// kind of source is behind it: a data folder, the data pack, or (in tests) an
// in-memory set of files.
//
// The sources: FolderSource (<zarn_3d/core/data/folder.hpp>), PackSource over the
// DataPack (<zarn_3d/core/data/pack.hpp>) and, for tests, MemorySource
// (<zarn_3d/core/data/memory.hpp>); open_data_source (<zarn_3d/core/data/open.hpp>)
// picks the folder or the pack. Each files a path under its data_key
// (<zarn_3d/core/data/key.hpp>).

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>

#include <zarn_3d/core/data/error.hpp>

namespace zarn_3d::data {

using zarn_client::Bytes;

// Thread-safe; shared read-only by every loader.
class DataSource {
 public:
  virtual ~DataSource() = default;
  // The file's bytes, or why not: NotFound ("no such data file: {}"), Os (the
  // file is there but could not be read) or InvalidData (the pack's copy is
  // damaged). The error's display text is the text loaders log.
  virtual std::expected<Bytes, DataError> read(std::string_view path) const = 0;
  virtual bool exists(std::string_view path) const = 0;
};

using SharedSource = std::shared_ptr<const DataSource>;

inline std::expected<Bytes, DataError> read_data_file(const DataSource& source, std::string_view path) {
  return source.read(path);
}

inline bool data_file_exists(const DataSource& source, std::string_view path) {
  return source.exists(path);
}

}  // namespace zarn_3d::data
