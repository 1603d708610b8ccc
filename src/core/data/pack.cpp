/*
 * Reads a ZIP archive that is enciphered as a whole with ChaCha20, from disk or from memory.
 * Opening deciphers the tail, finds the end record there and loads the central directory into a
 * map of entries by name. Reading an entry goes back to the file for its local header and data,
 * inflates the data if needed and checks size and CRC. DataPack::read_at deciphers by file offset,
 * so these pieces can be fetched in any order.
 */
#include <zarn_3d/core/data/pack.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <fmt/format.h>
#include <sodium.h>
#include <zlib.h>

#include <zarn_client/unicode.hpp>

#include <zarn_3d/core/data/key.hpp>

namespace zarn_3d::data {
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t end_record_signature = 0x06054b50;
constexpr std::uint32_t directory_signature = 0x02014b50;
constexpr std::uint32_t local_signature = 0x04034b50;
constexpr std::size_t end_record_size = 22;
constexpr std::size_t largest_end_record = end_record_size + 0xFFFF;  // with the longest comment
constexpr std::size_t directory_header_size = 46;
constexpr std::size_t local_header_size = 30;

// Little-endian, with no range check: the caller must know that at + 1 lies inside the view.
std::uint16_t u16(ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t u32(ByteView b, std::size_t at) {
  // Each byte is widened to 32 unsigned bits before its shift. As an int, a byte of 0x80 or more
  // shifted by 24 would reach the sign bit.
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

DataError broken_directory() { return DataError::invalid("a broken central directory"); }

// Inflates raw DEFLATE into at most `cap` bytes. The buffer grows with what
// the stream really gives, never from the size the header claims.
std::expected<Bytes, std::string> inflate_capped(ByteView in, std::uint64_t cap) {
  z_stream zs{};
  // Negative window bits select raw DEFLATE, since ZIP entries carry no zlib header or trailer.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return std::unexpected(std::string("inflate failed to start"));
  struct End {
    z_stream* zs;
    ~End() { inflateEnd(zs); }
  } end{&zs};

  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());  // entries are below 4 GiB
  Bytes out;
  // An entry of 1000 bytes that claims 100 MB reserves only 4000 bytes here.
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(cap, in.size() * 4)));
  std::uint8_t chunk[32 * 1024];
  while (out.size() < cap) {
    zs.next_out = chunk;
    // The last chunk is trimmed so that the output cannot pass the cap. With a cap of 40001, the
    // first pass offers 32768 bytes and, once those are filled, the next offers 7233.
    zs.avail_out = static_cast<uInt>(std::min<std::uint64_t>(sizeof chunk, cap - out.size()));
    int rc = inflate(&zs, Z_NO_FLUSH);
    // inflate leaves next_out just past the last byte it wrote, so this appends what this one call
    // produced.
    out.insert(out.end(), chunk, zs.next_out);
    if (rc == Z_STREAM_END) break;
    // A truncated stream can return Z_OK while it still has input to use. The next call then makes
    // no progress with output space left, which is the case caught here.
    if (rc == Z_BUF_ERROR && zs.avail_out > 0) return std::unexpected(std::string("unexpected end of deflate stream"));
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      return std::unexpected(std::string(zs.msg ? zs.msg : "corrupt deflate stream"));
    }
  }
  // Stopping at the cap leaves one byte past the claimed size, which tells the
  // caller the entry is too long.
  return out;
}

}  // namespace

// ---- key and keystream ----

const PackKey& PackKey::built_in() {
  // Ours alone; the pack tool that builds skyloom.data uses the same pair.
  static const PackKey key{
      {0xFD, 0x40, 0x48, 0x22, 0x1E, 0xB7, 0xA3, 0xDF, 0x53, 0xCE, 0x70, 0xBC, 0xCD, 0x47, 0xAB, 0x13,
       0x6B, 0x2D, 0xA5, 0x0A, 0x17, 0x86, 0x06, 0x41, 0xB4, 0x28, 0xF6, 0x18, 0xAA, 0xA8, 0xA7, 0x5A},
      {0x83, 0xFE, 0xEF, 0x6A, 0x63, 0x32, 0x6A, 0x16},
  };
  return key;
}

// Takes 80 hex digits in either case: the first 64 give the 32 key bytes and the last 16 the 8
// nonce bytes.
std::expected<PackKey, std::string> PackKey::from_hex(std::string_view text) {
  constexpr std::size_t digits = 2 * (32 + 8);
  if (text.size() != digits) {
    return std::unexpected(fmt::format("a pack key has {} hex digits, not {}", digits, text.size()));
  }
  PackKey out;
  for (std::size_t i = 0; i < digits / 2; ++i) {
    int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::unexpected(std::string("a pack key is hex digits only"));
    auto byte = static_cast<std::uint8_t>(hi << 4 | lo);
    if (i < 32) {
      out.key[i] = byte;
    } else {
      out.nonce[i - 32] = byte;
    }
  }
  return out;
}

// XORs the keystream over the buffer, so the same call enciphers and deciphers. The offset is the
// position of the buffer's first byte in the whole pack, and the result is right only if it
// matches. At offset 100 the block is 1 and the skip 36, so up to 28 bytes use the tail of block 1
// and the rest starts at block 2.
void decipher_pack_bytes(std::span<std::uint8_t> buffer, std::uint64_t offset, const PackKey& key) {
  // A function-local static runs its initialiser once, even with concurrent first callers, so
  // libsodium is set up before the first cipher call.
  [[maybe_unused]] static const int sodium = sodium_init();
  if (buffer.empty()) return;
  std::uint64_t block = offset / 64;
  std::size_t skip = static_cast<std::size_t>(offset % 64);
  std::size_t done = 0;
  if (skip) {
    // The read starts inside a block: take that one block's keystream and use
    // its tail; nothing before the block is generated.
    std::uint8_t stream[64] = {};
    // XOR over zero bytes leaves the bare keystream in the array.
    crypto_stream_chacha20_xor_ic(stream, stream, sizeof stream, key.nonce.data(), block, key.key.data());
    std::size_t n = std::min(buffer.size(), 64 - skip);
    for (std::size_t i = 0; i < n; ++i) buffer[i] ^= stream[skip + i];
    done = n;
    ++block;
  }
  if (done < buffer.size()) {
    crypto_stream_chacha20_xor_ic(buffer.data() + done, buffer.data() + done, buffer.size() - done,
                                  key.nonce.data(), block, key.key.data());
  }
}

// ---- central directory ----

std::expected<PackEntries, DataError> read_zip_directory(ByteView bytes, std::size_t count,
                                                         std::uint64_t directory_offset) {
  PackEntries entries;
  std::size_t at = 0;
  for (std::size_t n = 0; n < count; ++n) {
    // The step at the end of the loop clamps the position to the buffer size, so this subtraction
    // cannot wrap.
    if (bytes.size() - at < directory_header_size || u32(bytes, at) != directory_signature) {
      return std::unexpected(broken_directory());
    }
    std::uint16_t flags = u16(bytes, at + 8);
    std::uint16_t method = u16(bytes, at + 10);
    PackEntry entry{
        .offset = u32(bytes, at + 42),
        .compressed_size = u32(bytes, at + 20),
        .size = u32(bytes, at + 24),
        .crc32 = u32(bytes, at + 16),
        .method = method,
    };
    std::size_t name_len = u16(bytes, at + 28);
    // Name, extra field and comment follow the fixed header. A 10-byte name with neither of the
    // others gives a step of 46 + 10 = 56 bytes.
    std::size_t skip = directory_header_size + name_len + u16(bytes, at + 30) + u16(bytes, at + 32);
    if (bytes.size() - at - directory_header_size < name_len) return std::unexpected(broken_directory());
    // Only ASCII case is folded here. Separators, a "data/" prefix and extensions stay as stored,
    // so a name must otherwise already be in data_key form for the source to find it.
    std::string name =
        ascii_lower(zarn_client::unicode::from_utf8_lossy(bytes.subspan(at + directory_header_size, name_len)));

    // Bit 0 marks ZIP's own per-entry encryption, which is separate from the cipher over the whole
    // pack. One such entry fails the whole directory.
    if (flags & 1) return std::unexpected(DataError::invalid(fmt::format("{}: encrypted", name)));
    // A name ending in a slash is a folder record and gets no entry.
    if (!name.ends_with('/')) {
      if (method != 0 && method != 8) {
        return std::unexpected(DataError::invalid(fmt::format("{}: compression method {}", name, method)));
      }
      // A coarse test that leaves out the local header and name. read_entry checks the exact end
      // once it has read the local lengths.
      if (entry.offset + entry.compressed_size > directory_offset) {
        return std::unexpected(DataError::invalid(fmt::format("{}: past the end of the files", name)));
      }
      // For a repeated name, the later directory record replaces the earlier one.
      entries.insert_or_assign(std::move(name), entry);
    }
    // Past the end only matters if another header is to be read, and then
    // the length check above reports it.
    at = std::min(bytes.size(), at + skip);
  }
  return entries;
}

// ---- the pack file ----

class DataPack::File {
 public:
  virtual ~File() = default;
  virtual std::uint64_t size() const = 0;
  // Reads exactly len bytes at offset into out (the range lies in the file).
  virtual std::expected<void, DataError> read_at(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

namespace {

// pread keeps no file position, so concurrent reads of different entries
// need no lock around positioning and reading.
class DiskFile final : public DataPack::File {
 public:
  // Takes ownership of the descriptor, which the destructor closes. Copying is deleted because a
  // copy would close it a second time.
  DiskFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~DiskFile() override { ::close(fd_); }
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  std::uint64_t size() const override { return size_; }
  std::expected<void, DataError> read_at(std::uint64_t offset, std::span<std::uint8_t> out) const override {
    std::size_t done = 0;
    while (done < out.size()) {
      // pread may return fewer bytes than asked, so the loop goes on from where it stopped until
      // the span is full.
      ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return std::unexpected(DataError::os(std::system_category().message(errno)));
      }
      if (n == 0) return std::unexpected(DataError::invalid("unexpected end of file"));  // shrunk under us
      done += static_cast<std::size_t>(n);
    }
    return {};
  }

 private:
  int fd_;
  std::uint64_t size_;
};

class MemoryFile final : public DataPack::File {
 public:
  explicit MemoryFile(Bytes bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::expected<void, DataError> read_at(std::uint64_t offset, std::span<std::uint8_t> out) const override {
    // Relies on the range promise of the base class. open_file and read_entry compare their ranges
    // with size() before they read.
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return {};
  }

 private:
  Bytes bytes_;
};

}  // namespace

// The one offset serves as both file position and keystream position, which is why a piece can be
// deciphered without the bytes before it.
std::expected<Bytes, DataError> DataPack::read_at(std::uint64_t offset, std::size_t len) const {
  Bytes out(len);
  if (auto ok = file_->read_at(offset, out); !ok) return std::unexpected(std::move(ok.error()));
  decipher_pack_bytes(out, offset, key_);
  return out;
}

std::expected<DataPack, DataError> DataPack::open(const fs::path& path, const PackKey& key) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(DataError::os(std::system_category().message(errno)));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // close may change errno, so the cause is saved first.
    int err = errno;
    ::close(fd);
    return std::unexpected(DataError::os(std::system_category().message(err)));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::unexpected(DataError::os(std::system_category().message(EISDIR)));
  }
  // From here the DiskFile owns the descriptor, so a failure inside open_file closes it too.
  return open_file(std::make_shared<DiskFile>(fd, static_cast<std::uint64_t>(st.st_size)), key);
}

std::expected<DataPack, DataError> DataPack::from_bytes(Bytes enciphered, const PackKey& key) {
  return open_file(std::make_shared<MemoryFile>(std::move(enciphered)), key);
}

std::expected<DataPack, DataError> DataPack::open_file(std::shared_ptr<const File> file, const PackKey& key) {
  DataPack pack(std::move(file), key);
  const std::uint64_t size = pack.file_->size();

  // The end record is 22 bytes plus a comment of at most 65535, so the last 65557 bytes are enough
  // to find it. A shorter file is taken whole.
  std::size_t tail_len = static_cast<std::size_t>(std::min<std::uint64_t>(size, largest_end_record));
  std::uint64_t tail_at = size - tail_len;
  auto tail = pack.read_at(tail_at, tail_len);
  if (!tail) return std::unexpected(std::move(tail.error()));

  // The last signature in the file is taken, so a comment cannot hide it.
  std::optional<std::size_t> found;
  // The start is one past the last place where four bytes fit, because the condition decrements
  // before the body runs. A 22-byte tail starts at 19 and tests 18 down to 0; a tail under 4 bytes
  // tests nothing.
  for (std::size_t pos = tail_len >= 4 ? tail_len - 4 + 1 : 0; pos-- > 0;) {
    if (u32(*tail, pos) == end_record_signature) {
      found = pos;
      break;
    }
  }
  if (!found || tail_len - *found < end_record_size) return std::unexpected(DataError::invalid("not a zip archive"));

  ByteView end = ByteView(*tail).subspan(*found, end_record_size);
  std::uint16_t count = u16(end, 10);
  std::uint64_t dir_size = u32(end, 12);
  std::uint64_t dir_offset = u32(end, 16);
  // ZIP64 archives put these all-ones markers here and keep the real values in another record,
  // which is not read. A plain archive can therefore hold at most 65534 entries.
  if (count == 0xFFFF || dir_offset == 0xFFFFFFFF) return std::unexpected(DataError::invalid("a zip64 archive"));
  // Both values are held in 64 bits, so their sum cannot wrap before the comparison.
  if (dir_offset + dir_size > size) return std::unexpected(broken_directory());

  auto dir = pack.read_at(dir_offset, static_cast<std::size_t>(dir_size));
  if (!dir) return std::unexpected(std::move(dir.error()));
  auto entries = read_zip_directory(*dir, count, dir_offset);
  if (!entries) return std::unexpected(std::move(entries.error()));
  pack.entries_ = std::move(*entries);
  return pack;
}

std::expected<Bytes, DataError> DataPack::read_entry(std::string_view key) const {
  auto it = entries_.find(key);
  // PackSource::read tells an absent entry by this kind and puts its own message in its place.
  // Failures of an entry that is present pass through fail, which adds the key and keeps the kind.
  if (it == entries_.end()) return std::unexpected(DataError::not_found("absent"));
  const PackEntry& entry = it->second;
  auto fail = [&](DataError e) {
    e.message = fmt::format("{}: {}", key, e.message);
    return std::unexpected(std::move(e));
  };

  // Tested before anything is read, because read_at allocates the full compressed size up front.
  if (entry.size > max_entry_size || entry.compressed_size > max_entry_size) {
    return fail(DataError::invalid("too large"));
  }
  const std::uint64_t file_size = file_->size();
  if (entry.offset + local_header_size > file_size) return fail(DataError::invalid("no local header"));
  auto header = read_at(entry.offset, local_header_size);
  if (!header) return fail(std::move(header.error()));
  if (u32(*header, 0) != local_signature) return fail(DataError::invalid("no local header"));
  // The local header's own lengths place the data; the directory's may differ.
  std::uint64_t data_at = entry.offset + local_header_size + u16(*header, 26) + u16(*header, 28);
  if (data_at + entry.compressed_size > file_size) return fail(DataError::invalid("damaged"));
  auto stored = read_at(data_at, entry.compressed_size);
  if (!stored) return fail(std::move(stored.error()));

  Bytes content;
  if (entry.method == 8) {
    // An entry that claims 100 bytes gets a cap of 101. A longer stream stops at 101 and then
    // fails the size test below.
    auto inflated = inflate_capped(*stored, std::uint64_t(entry.size) + 1);
    if (!inflated) return fail(DataError::invalid(std::move(inflated.error())));
    content = std::move(*inflated);
  } else {
    content = std::move(*stored);
  }
  // Size and CRC describe the uncompressed content, so one test serves both methods. For a stored
  // entry it also requires the compressed size to equal the plain size.
  if (content.size() != entry.size || crc32_z(0, content.data(), content.size()) != entry.crc32) {
    return fail(DataError::invalid("damaged"));
  }
  return content;
}

// ---- the source ----

std::expected<Bytes, DataError> PackSource::read(std::string_view path) const {
  auto bytes = pack_.read_entry(data_key(path));
  if (!bytes && bytes.error().kind == DataError::Kind::NotFound) return std::unexpected(no_such_data_file(path));
  return bytes;
}

bool PackSource::exists(std::string_view path) const { return pack_.contains(data_key(path)); }

}  // namespace zarn_3d::data
