#pragma once

// The data pack: one file in ZIP layout (stored or deflated entries, no
// zip64) whose byte at file offset N is XORed with byte N of a ChaCha20
// keystream (the original form: 64-bit nonce, 64-bit block counter). Any
// read deciphers on its own from the block that holds its first byte.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>

#include <zarn_3d/core/data/error.hpp>
#include <zarn_3d/core/data/source.hpp>

namespace zarn_3d::data {

using zarn_client::ByteView;

// The keystream's key and nonce. The pack tool and the program must agree on
// them; the built-in pair is the default everywhere, and a build or a setting
// may hand in another (from_hex) so that one key is not forced on every pack.
struct PackKey {
  std::array<std::uint8_t, 32> key{};
  std::array<std::uint8_t, 8> nonce{};

  static const PackKey& built_in();
  // 64 hex digits of key then 16 of nonce (80 in all, either case).
  static std::expected<PackKey, std::string> from_hex(std::string_view text);

  friend bool operator==(const PackKey&, const PackKey&) = default;
};

// XORs `buffer`, which sits at `offset` in the pack file, with the keystream;
// the same call enciphers.
void decipher_pack_bytes(std::span<std::uint8_t> buffer, std::uint64_t offset,
                         const PackKey& key = PackKey::built_in());

struct PackEntry {
  std::uint64_t offset = 0;  // of the local header
  std::uint32_t compressed_size = 0;
  std::uint32_t size = 0;
  std::uint32_t crc32 = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated

  friend bool operator==(const PackEntry&, const PackEntry&) = default;
};

// Entry name (ASCII lower case) -> entry.
using PackEntries = std::map<std::string, PackEntry, std::less<>>;

// Reads exactly `count` central directory headers from `bytes` (deciphered),
// which start at `directory_offset` in the file. A later header of the same
// name replaces an earlier one; folder entries are skipped.
std::expected<PackEntries, DataError> read_zip_directory(ByteView bytes, std::size_t count,
                                                         std::uint64_t directory_offset);

class DataPack {
 public:
  // No entry larger than this is inflated or read, whatever its header says.
  static constexpr std::uint32_t max_entry_size = 256u << 20;

  static std::expected<DataPack, DataError> open(const std::filesystem::path& path,
                                                 const PackKey& key = PackKey::built_in());
  // A pack already in memory (still enciphered).
  static std::expected<DataPack, DataError> from_bytes(Bytes enciphered, const PackKey& key = PackKey::built_in());

  // The entry's content, checked against its size and CRC-32. A key not in
  // the pack is NotFound "absent"; every other error is InvalidData (or Os)
  // "{key}: {what}".
  std::expected<Bytes, DataError> read_entry(std::string_view key) const;
  bool contains(std::string_view key) const { return entries_.contains(key); }
  const PackEntries& entries() const { return entries_; }

  class File;

 private:
  DataPack(std::shared_ptr<const File> file, const PackKey& key) : file_(std::move(file)), key_(key) {}
  static std::expected<DataPack, DataError> open_file(std::shared_ptr<const File> file, const PackKey& key);
  // Reads and deciphers `len` bytes at `offset`; the range must lie in the file.
  std::expected<Bytes, DataError> read_at(std::uint64_t offset, std::size_t len) const;

  std::shared_ptr<const File> file_;
  PackKey key_;
  PackEntries entries_;
};

class PackSource final : public DataSource {
 public:
  explicit PackSource(DataPack pack) : pack_(std::move(pack)) {}
  std::expected<Bytes, DataError> read(std::string_view path) const override;
  bool exists(std::string_view path) const override;
  const DataPack& pack() const { return pack_; }

 private:
  DataPack pack_;
};

}  // namespace zarn_3d::data
