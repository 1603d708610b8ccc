#pragma once

// Writes ZIP archives and data packs, for the pack tool and for tests. The
// knobs of ZipEntrySpec and ZipOptions make the damaged archives the reader
// must refuse.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include <zarn_client/bytes.hpp>

#include <zarn_3d/core/data/pack.hpp>

namespace zarn_3d::data {

struct ZipEntrySpec {
  std::string name;
  Bytes data;
  bool deflate = false;
  // Written in place of the true values when set.
  std::optional<std::uint32_t> crc32;
  std::optional<std::uint32_t> size;
  std::optional<std::uint32_t> compressed_size;
  std::optional<std::uint16_t> method;
  std::uint16_t flags = 0;  // bit 0: encrypted
  // Extra field bytes of the local header (they move the data, not the
  // central directory's view of it).
  Bytes local_extra;
};

struct ZipOptions {
  // Entry count 0xFFFF and directory offset 0xFFFFFFFF, as a zip64 archive has.
  bool zip64_markers = false;
  // Bytes cut from the end of the end-of-central-directory record.
  std::size_t cut_end_record = 0;
  // Written in place of the true directory size when set.
  std::optional<std::uint32_t> directory_size;
  std::string comment;
};

// A plain (not enciphered) ZIP archive.
Bytes write_zip(std::span<const ZipEntrySpec> entries, const ZipOptions& options = {});

// An enciphered pack of the files, each filed under the data key of its path.
Bytes write_data_pack(const std::map<std::string, Bytes>& files, const PackKey& key = PackKey::built_in(),
                      bool deflate = true);

// Raw DEFLATE (no zlib header), as ZIP stores it.
Bytes deflate_raw(zarn_client::ByteView data);

}  // namespace zarn_3d::data
