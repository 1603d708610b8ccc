/*
 * Builds ZIP archives in memory and, from them, enciphered packs that DataPack can open. write_zip
 * appends each entry's local header and data to the output while it collects the matching
 * directory record, then adds the directory and the end record. Entry specs and options can
 * override header fields, so an archive can be made whose headers disagree with its content.
 */
#include <zarn_3d/core/data/pack_writer.hpp>

#include <zlib.h>

#include <zarn_3d/core/data/key.hpp>

namespace zarn_3d::data {
namespace {

// Low byte first, and bits above 16 are dropped: 0x1234 is written as 34 12.
void put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void put(Bytes& out, zarn_client::ByteView bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
void put(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

Bytes deflate_raw(zarn_client::ByteView data) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);  // the bound makes one call enough
  // The bound is an upper estimate, so the buffer is trimmed to the bytes really written.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

Bytes write_zip(std::span<const ZipEntrySpec> entries, const ZipOptions& options) {
  Bytes out;
  Bytes directory;
  for (const auto& e : entries) {
    Bytes stored = e.deflate ? deflate_raw(e.data) : e.data;
    // An override changes only the method written in the headers. Whether the data is compressed
    // depends on the deflate flag alone.
    std::uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
    // The CRC covers the data before compression, which is what read_entry checks after inflating.
    std::uint32_t crc = e.crc32.value_or(static_cast<std::uint32_t>(crc32_z(0, e.data.data(), e.data.size())));
    auto size = e.size.value_or(static_cast<std::uint32_t>(e.data.size()));
    auto compressed = e.compressed_size.value_or(static_cast<std::uint32_t>(stored.size()));
    // Taken before the header is appended, so it is the position of this entry's local header.
    auto offset = static_cast<std::uint32_t>(out.size());

    put32(out, 0x04034b50);
    put16(out, 20);  // version needed
    put16(out, e.flags);
    put16(out, method);
    put32(out, 0);  // time and date
    put32(out, crc);
    put32(out, compressed);
    put32(out, size);
    put16(out, static_cast<std::uint32_t>(e.name.size()));
    // The extra field goes into the local header only, while the directory record gives its length
    // as 0. A reader must therefore place the data by the local lengths.
    put16(out, static_cast<std::uint32_t>(e.local_extra.size()));
    put(out, e.name);
    put(out, e.local_extra);
    put(out, stored);

    put32(directory, 0x02014b50);
    put16(directory, 20);  // version made by
    put16(directory, 20);  // version needed
    put16(directory, e.flags);
    put16(directory, method);
    put32(directory, 0);
    put32(directory, crc);
    put32(directory, compressed);
    put32(directory, size);
    put16(directory, static_cast<std::uint32_t>(e.name.size()));
    put16(directory, 0);  // extra
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    put(directory, e.name);
  }

  auto dir_offset = static_cast<std::uint32_t>(out.size());
  put(out, directory);
  Bytes end;
  auto count = static_cast<std::uint32_t>(entries.size());
  put32(end, 0x06054b50);
  put16(end, 0);
  put16(end, 0);
  put16(end, options.zip64_markers ? 0xFFFF : count);
  put16(end, options.zip64_markers ? 0xFFFF : count);
  put32(end, options.directory_size.value_or(static_cast<std::uint32_t>(directory.size())));
  put32(end, options.zip64_markers ? 0xFFFFFFFF : dir_offset);
  put16(end, static_cast<std::uint32_t>(options.comment.size()));
  put(end, options.comment);
  // Cutting the fixed part leaves the comment off too.
  std::size_t keep = options.cut_end_record ? 22 - std::min<std::size_t>(options.cut_end_record, 22) : end.size();
  out.insert(out.end(), end.begin(), end.begin() + static_cast<std::ptrdiff_t>(keep));
  return out;
}

Bytes write_data_pack(const std::map<std::string, Bytes>& files, const PackKey& key, bool deflate) {
  // Holds pointers into the caller's map, which outlives this call, so no file is copied yet.
  // Names with the same key collapse to one entry, and the later in map order wins.
  std::map<std::string, const Bytes*> by_key;
  for (const auto& [name, data] : files) by_key.insert_or_assign(data_key(name), &data);
  std::vector<ZipEntrySpec> specs;
  specs.reserve(by_key.size());
  for (const auto& [name, data] : by_key) {
    auto& entry_spec = specs.emplace_back();
    entry_spec.name = name;
    entry_spec.data = *data;
    entry_spec.deflate = deflate;
  }
  Bytes pack = write_zip(specs);
  // The cipher is its own inverse, so this call enciphers the plain archive. It must cover the
  // whole pack from offset 0, since readers derive the keystream from file positions.
  decipher_pack_bytes(pack, 0, key);
  return pack;
}

}  // namespace zarn_3d::data
