/*
 * Tests the enciphered zip pack from the keystream up to reads shared between threads. Most
 * archives are built in the plain by write_zip, damaged there if the test needs it, enciphered,
 * and handed to DataPack, which deciphers them and parses the directory. Faults in the directory
 * are refused at open, while faults in an entry's own data surface at read_entry. PackSource sits
 * on top and takes over the opened pack, turning game paths into entry keys.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include <zarn_3d/core/data/pack.hpp>
#include <zarn_3d/core/data/pack_writer.hpp>

#include "temp_dir.hpp"

namespace zarn_3d::data {
namespace {

using testing::bytes_of;
using testing::TempDir;

// Builds a stored entry unless deflate is asked for. The header fields not set here keep their
// defaults, so a test can overwrite a single one, such as crc32 or size, and make it disagree with
// the data.
ZipEntrySpec entry(std::string name, std::string_view data, bool deflate = false) {
  ZipEntrySpec e;
  e.name = std::move(name);
  e.data = bytes_of(data);
  e.deflate = deflate;
  return e;
}

// Applies the change to default options and returns them, so that a table row can state its one
// deviation inline.
template <class F>
ZipOptions opts(F change) {
  ZipOptions o;
  change(o);
  return o;
}

// Enciphers by calling the decipher function: the cipher XORs a keystream, so the same operation
// goes both ways. The offset is 0 because the buffer is the file from its first byte. The argument
// is taken by value, which leaves the caller's plain bytes as they were.
Bytes enciphered(Bytes zip, const PackKey& key = PackKey::built_in()) {
  decipher_pack_bytes(zip, 0, key);
  return zip;
}

std::expected<DataPack, DataError> open_zip(std::vector<ZipEntrySpec> entries, const ZipOptions& options = {}) {
  return DataPack::from_bytes(enciphered(write_zip(entries, options)));
}

// The seed fixes the sequence, and the standard defines the output of mt19937, so a failing case
// can be repeated exactly.
Bytes random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

// Text that deflates well but not trivially.
std::string game_like_text(std::size_t n) {
  // The row number runs from 0 to 96 and starts again, which gives long repeats with small
  // differences. The loop overshoots by up to one row, and resize cuts the text to exactly n
  // bytes.
  std::string out;
  for (std::size_t i = 0; out.size() < n; ++i) out += "row " + std::to_string(i % 97) + " sword of the fallen\n";
  out.resize(n);
  return out;
}

TEST(PackKeystream, IsTheOriginalChaCha20WithTheBlockCounterAtTheOffset) {
  PackKey zero;  // all-zero key and nonce: the cipher's published test vector
  // Deciphering zero bytes leaves the bare keystream in the buffer. A ChaCha20 block is 64 bytes,
  // so the second comparison, at byte 64, sees the first output of the next block and with it the
  // counter's step from 0 to 1.
  Bytes stream(128);
  decipher_pack_bytes(stream, 0, zero);
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 8), (Bytes{0x76, 0xB8, 0xE0, 0xAD, 0xA0, 0xF1, 0x3D, 0x90}));
  EXPECT_EQ(Bytes(stream.begin() + 64, stream.begin() + 72),
            (Bytes{0x9F, 0x07, 0xE7, 0xBE, 0x55, 0x51, 0x38, 0x7A}));
}

TEST(PackKeystream, AReadAtAnyOffsetDeciphersAsTheWholeFileDoes) {
  const PackKey& key = PackKey::built_in();
  const Bytes plain = random_bytes(1000, 7);
  Bytes whole = plain;
  decipher_pack_bytes(whole, 0, key);
  ASSERT_NE(whole, plain);

  // Offsets and lengths sit around the 64-byte block edges: 63+2 straddles one, 64+64 is exactly
  // one block, 65+200 starts inside a block and crosses several, 130+0 is empty and 999+1 is the
  // last byte.
  const std::pair<std::size_t, std::size_t> reads[] = {{0, 1},  {1, 62},  {5, 59},  {63, 1},  {63, 2},  {64, 64},
                                                       {65, 200}, {127, 1}, {130, 0}, {500, 500}, {999, 1}};
  for (auto [at, len] : reads) {
    Bytes part(plain.begin() + static_cast<std::ptrdiff_t>(at), plain.begin() + static_cast<std::ptrdiff_t>(at + len));
    decipher_pack_bytes(part, at, key);
    EXPECT_EQ(part, Bytes(whole.begin() + static_cast<std::ptrdiff_t>(at),
                          whole.begin() + static_cast<std::ptrdiff_t>(at + len)))
        << at << "+" << len;
    decipher_pack_bytes(part, at, key);  // and back
  }

  // Far into a large file the counter still follows the offset.
  const std::uint64_t far = (std::uint64_t{1} << 40) + 3;
  // The start, 2^40 + 3, lies 3 bytes into block 2^34, a number too large for 32 bits. The tail
  // begins 100 bytes later, 39 bytes into the following block. The check is that both runs agree,
  // not that they match a known value.
  Bytes big = random_bytes(300, 9), tail(big.begin() + 100, big.end());
  decipher_pack_bytes(big, far, key);
  decipher_pack_bytes(tail, far + 100, key);
  EXPECT_EQ(tail, Bytes(big.begin() + 100, big.end()));
}

// The text form is the key followed by the nonce, 40 bytes or 80 digits, and the loops write one
// half in upper case and the other in lower to show that both are read.
TEST(PackKey, ReadsHexAndRefusesWhatIsNotAKey) {
  std::string hex;
  for (auto b : PackKey::built_in().key) hex += fmt::format("{:02X}", b);
  for (auto b : PackKey::built_in().nonce) hex += fmt::format("{:02x}", b);
  EXPECT_EQ(PackKey::from_hex(hex), PackKey::built_in());
  // Dropping one byte leaves 78 digits and trips the length check. The next case keeps all 80
  // characters, so it reaches the digit check instead.
  EXPECT_EQ(PackKey::from_hex(hex.substr(2)).error(), "a pack key has 80 hex digits, not 78");
  hex[10] = 'g';
  EXPECT_EQ(PackKey::from_hex(hex).error(), "a pack key is hex digits only");
}

TEST(DataPack, ReadsBackStoredAndDeflatedEntriesFromDisk) {
  TempDir dir;
  const std::string text = game_like_text(5000);
  const Bytes binary = random_bytes(3000, 1);
  for (bool deflate : {false, true}) {
    auto path = dir.write(deflate ? "deflated.data" : "stored.data",
                          write_data_pack({{"Local\\Text.bmd", bytes_of(text)},
                                           {"Interface\\Menu01.jpg", binary},
                                           {"empty.txt", {}}},
                                          PackKey::built_in(), deflate));
    // Opening by path exercises the reader on a real file, where the other tests mostly hand over
    // bytes in memory.
    auto pack = DataPack::open(path);
    ASSERT_TRUE(pack) << pack.error();
    ASSERT_EQ(pack->entries().size(), 3u);
    const PackEntry& e = pack->entries().at("local/text.bmd");
    // In a zip header method 8 is deflate and 0 is stored. The sizes below must show the same
    // choice: only the deflated copy is smaller than its text.
    EXPECT_EQ(e.method, deflate ? 8 : 0);
    EXPECT_EQ(e.size, text.size());
    EXPECT_EQ(deflate, e.compressed_size < e.size);

    EXPECT_EQ(pack->read_entry("local/text.bmd"), bytes_of(text));
    // The entry was written as Menu01.jpg but is filed under the .ozj ending, so a caller using
    // raw keys must ask for that one. PackSource does the conversion itself.
    EXPECT_EQ(pack->read_entry("interface/menu01.ozj"), binary);
    EXPECT_EQ(pack->read_entry("empty.txt"), Bytes{});

    // The pack is moved into the source, so the direct reads have to come before this line.
    PackSource source(std::move(*pack));
    EXPECT_EQ(source.read("Data\\Interface\\MENU01.JPG"), binary);
    EXPECT_TRUE(source.exists("local\\text.bmd"));
    EXPECT_FALSE(source.exists("local\\item.bmd"));
    EXPECT_EQ(source.read("Local\\Item.bmd").error(), DataError::not_found("no such data file: Local\\Item.bmd"));
  }
}

TEST(DataPack, ReadsTheDataWhereTheLocalHeaderPutsIt) {
  auto moved = entry("a.bmd", "moved by the local extra field", true);
  // Zip keeps one extra-field length in the local header and another in the directory, and only
  // the local one tells where the data begins. Here that is 30 fixed bytes + 5 of name + 37 of
  // extra, or 72 bytes past the start of the header. Leaving out the extra would land 37 bytes
  // early.
  moved.local_extra = Bytes(37, 0xAB);
  auto pack = open_zip({entry("b.bmd", "before"), moved, entry("c.bmd", "after")});
  ASSERT_TRUE(pack) << pack.error();
  EXPECT_EQ(pack->read_entry("a.bmd"), bytes_of("moved by the local extra field"));
  EXPECT_EQ(pack->read_entry("c.bmd"), bytes_of("after"));
}

TEST(DataPack, FilesNamesInLowerCaseSkipsFoldersAndKeepsTheLaterOfTwoNames) {
  auto pack = open_zip({entry("Local/", ""), entry("Local/Text.BMD", "first"), entry("local/text.bmd", "second"),
                        entry("bad\xFFname", "x")});
  ASSERT_TRUE(pack) << pack.error();
  // Four entries give two keys: the folder is skipped and the two spellings of local/text.bmd fall
  // together. The byte 0xFF is not valid UTF-8 and becomes the replacement character in the key.
  EXPECT_EQ(pack->entries().size(), 2u);
  EXPECT_FALSE(pack->contains("local/"));
  EXPECT_EQ(pack->read_entry("local/text.bmd"), bytes_of("second"));
  EXPECT_TRUE(pack->contains("bad\uFFFDname"));
}

TEST(ZipDirectory, ReadsExactlyTheCountOfHeaders) {
  Bytes zip = write_zip(std::vector{entry("a.bmd", "a"), entry("b.bmd", "b")});
  // Each stored entry takes a 30-byte local header, 5 bytes of name and 1 of data, 36 in all, so
  // the directory starts at byte 72 and the second entry at 36.
  const std::size_t dir_at = 2 * (30 + 5 + 1);
  ByteView dir = ByteView(zip).subspan(dir_at);  // the end record trails it: ignored
  auto one = read_zip_directory(dir, 1, dir_at);
  ASSERT_TRUE(one) << one.error();
  EXPECT_EQ(one->size(), 1u);
  // The checksum is the CRC-32 of the single byte "a".
  EXPECT_EQ(one->at("a.bmd"), (PackEntry{.offset = 0, .compressed_size = 1, .size = 1, .crc32 = 0xE8B7BE43, .method = 0}));
  auto two = read_zip_directory(dir, 2, dir_at);
  ASSERT_TRUE(two) << two.error();
  EXPECT_EQ(two->at("b.bmd").offset, 36u);
  // After the two real headers come the bytes of the end record, which do not carry a directory
  // header's signature, so a count of 3 fails rather than returning two entries.
  EXPECT_EQ(read_zip_directory(dir, 3, dir_at).error(), DataError::invalid("a broken central directory"));
  EXPECT_TRUE(read_zip_directory({}, 0, 0)->empty());
  // The data of an entry may not reach into the directory.
  EXPECT_TRUE(read_zip_directory(dir, 2, 37));
  // The bound compares offset plus compressed size with the limit: 36 + 1 = 37 fits a limit of 37
  // but not 36. The local header's own length is not counted at this stage; otherwise 37 would
  // fail too.
  EXPECT_EQ(read_zip_directory(dir, 2, 36).error(), DataError::invalid("b.bmd: past the end of the files"));
}

TEST(DataPack, AnEmptyPackOpensAndHasNothing) {
  auto pack = open_zip({});
  ASSERT_TRUE(pack) << pack.error();
  // The pack itself answers with a bare "absent"; the source replaces it with a message holding
  // the path it was asked for.
  EXPECT_EQ(pack->read_entry("local/text.bmd").error(), DataError::not_found("absent"));
  PackSource source(std::move(*pack));
  EXPECT_EQ(source.read("Local\\Text.bmd").error(), DataError::not_found("no such data file: Local\\Text.bmd"));
}

TEST(DataPack, RefusesDamagedArchivesAtOpenWithTheirReason) {
  // Makes a one-entry archive in which the given change is the only thing wrong, so the expected
  // error can come from that change alone.
  auto with = [](auto change) {
    auto e = entry("x.bmd", "content");
    change(e);
    return std::vector{e};
  };
  auto bad_count = write_zip(std::vector{entry("x.bmd", "x")});
  // With no archive comment the end record is the last 22 bytes of the file. Its total count is at
  // byte 10 of the record, which is 12 bytes from the end.
  bad_count[bad_count.size() - 12] = 2;  // the end record's total count: a second header that is not there

  struct Case {
    const char* what;
    Bytes zip;
    const char* error;
  };
  // The cuts are chosen around fixed sizes. Of the 22-byte end record, removing 1 leaves 21 and
  // removing 18 leaves just the 4-byte signature. A directory header has 46 fixed bytes, so a
  // directory of 40 ends inside it, and one of 48 leaves room for 2 of the 5 name bytes.
  const Case cases[] = {
      {"empty file", {}, "not a zip archive"},
      {"no end record", random_bytes(500, 3), "not a zip archive"},
      {"end record 21 bytes", write_zip({}, opts([](auto& o) { o.cut_end_record = 1; })), "not a zip archive"},
      {"end record 4 bytes", write_zip(std::vector{entry("x.bmd", "x")}, opts([](auto& o) { o.cut_end_record = 18; })),
       "not a zip archive"},
      {"zip64", write_zip(std::vector{entry("x.bmd", "x")}, opts([](auto& o) { o.zip64_markers = true; })), "a zip64 archive"},
      {"directory past the end", write_zip(std::vector{entry("x.bmd", "x")}, opts([](auto& o) { o.directory_size = 0x7FFFFFFF; })),
       "a broken central directory"},
      {"directory cut short", write_zip(std::vector{entry("x.bmd", "x")}, opts([](auto& o) { o.directory_size = 40; })),
       "a broken central directory"},
      {"name overruns", write_zip(std::vector{entry("x.bmd", "x")}, opts([](auto& o) { o.directory_size = 48; })),
       "a broken central directory"},
      {"count past the headers", bad_count, "a broken central directory"},
      {"encrypted", write_zip(with([](auto& e) { e.flags = 1; })), "x.bmd: encrypted"},
      {"method", write_zip(with([](auto& e) { e.method = 12; })), "x.bmd: compression method 12"},
      {"past the files", write_zip(with([](auto& e) { e.compressed_size = 100; })),
       "x.bmd: past the end of the files"},
  };
  for (const auto& c : cases) {
    auto pack = DataPack::from_bytes(enciphered(c.zip));
    ASSERT_FALSE(pack) << c.what;
    EXPECT_EQ(pack.error(), DataError::invalid(c.error)) << c.what;
  }
}

TEST(DataPack, RefusesDamagedEntriesAtReadAndStaysUsable) {
  auto bad_crc = entry("crc.bmd", "content");
  // The data is intact and only the recorded checksum differs, so the fault is found after the
  // bytes have been read.
  bad_crc.crc32 = 1234;
  auto too_short = entry("short.bmd", game_like_text(400), true);
  too_short.size = 399;  // inflates to more than its size
  auto too_long = entry("long.bmd", "content");
  // A stored entry must have as many bytes as its size says; "content" has 7.
  too_long.size = 8;
  auto huge = entry("huge.bmd", "content", true);
  // The value stays below 0xFFFFFFFF, which zip uses to point to a zip64 field, so it counts as an
  // ordinary size and is refused when the entry is read, not at open.
  huge.size = 0xFFFFFFF0;  // must not be believed, let alone reserved
  auto claims_much = entry("claims.bmd", "content", true);
  claims_much.size = DataPack::max_entry_size;  // allowed, but the stream gives far less
  auto corrupt = entry("corrupt.bmd", "");
  // The low bits of the first byte announce a final block of the reserved type 3, which an
  // inflater has to reject. The method is set by hand so that the header says deflate over bytes
  // that were never compressed.
  corrupt.data = Bytes{0xFF, 0xFF, 0xFF, 0xFF};
  corrupt.method = 8;
  corrupt.deflate = false;
  auto cut = entry("cut.bmd", game_like_text(400), true);
  cut.compressed_size = 10;
  Bytes zip = write_zip(std::vector{entry("good.bmd", "fine"), bad_crc, too_short, too_long, huge, claims_much, corrupt, cut,
                                    entry("nolocal.bmd", "x")});
  // Spoil the last entry's local header signature.
  auto at = std::search(zip.begin(), zip.end(), std::begin("nolocal.bmd"), std::end("nolocal.bmd") - 1);
  // The first match is the name in the local header, because the directory comes after the
  // entries. That name follows 30 fixed bytes, so 30 back from it is the first byte of the
  // signature.
  ASSERT_NE(at, zip.end());
  *(at - 30) ^= 0xFF;

  auto pack = DataPack::from_bytes(enciphered(zip));
  // Opening succeeds with eight bad entries because it does not look at their data or local
  // headers. One damaged file must not cost the player the rest of the pack.
  ASSERT_TRUE(pack) << pack.error();
  const std::pair<const char*, const char*> cases[] = {
      {"crc.bmd", "crc.bmd: damaged"},     {"short.bmd", "short.bmd: damaged"},
      {"long.bmd", "long.bmd: damaged"},   {"huge.bmd", "huge.bmd: too large"},   {"claims.bmd", "claims.bmd: damaged"},
      {"nolocal.bmd", "nolocal.bmd: no local header"},
  };
  for (auto [key, error] : cases) EXPECT_EQ(pack->read_entry(key).error(), DataError::invalid(error)) << key;

  // For a broken or cut stream the test fixes just the kind and the entry name at the front of the
  // message, leaving the wording of the reason open.
  for (const char* key : {"corrupt.bmd", "cut.bmd"}) {
    auto read = pack->read_entry(key);
    ASSERT_FALSE(read) << key;
    EXPECT_EQ(read.error().kind, DataError::Kind::InvalidData);
    EXPECT_TRUE(read.error().message.starts_with(std::string(key) + ": ")) << read.error();
  }
  // Read last on purpose: the failed reads before it must not have left any state behind in the
  // pack.
  EXPECT_EQ(pack->read_entry("good.bmd"), bytes_of("fine"));

  // Through the source a damaged entry stays a damaged one, not a missing file.
  PackSource source(std::move(*pack));
  EXPECT_EQ(source.read("crc.bmd").error(), DataError::invalid("crc.bmd: damaged"));
  EXPECT_EQ(source.read("huge.bmd").error(), DataError::invalid("huge.bmd: too large"));
}

TEST(DataPack, APackUnderAnotherKeyOpensOnlyWithThatKey) {
  PackKey other = PackKey::built_in();
  // The nonce alone is changed here, which shows that it matters as much as the key bytes.
  other.nonce[0] ^= 1;
  Bytes pack = write_data_pack({{"a.bmd", bytes_of("a")}}, other);
  EXPECT_EQ(DataPack::from_bytes(pack).error(), DataError::invalid("not a zip archive"));
  auto opened = DataPack::from_bytes(pack, other);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(opened->read_entry("a.bmd"), bytes_of("a"));
}

TEST(DataPack, NoCutOrFlippedByteCrashesTheReader) {
  Bytes zip = write_zip(std::vector{entry("a.bmd", game_like_text(300), true), entry("b.bmd", "stored")});
  // Any outcome other than a crash is accepted, whether refusal at open, an error from a read or
  // even changed contents, so the results are thrown away.
  auto try_all = [](const Bytes& plain) {
    auto pack = DataPack::from_bytes(enciphered(plain));
    if (!pack) return;
    for (const auto& [key, _] : pack->entries()) (void)pack->read_entry(key);
  };
  // Every length from 0 up to one byte short of the whole is tried. The cut is made before
  // enciphering, so the reader meets exactly this shortened zip after deciphering.
  for (std::size_t len = 0; len < zip.size(); ++len) try_all(Bytes(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(len)));
  for (std::size_t i = 0; i < zip.size(); ++i) {
    // The three masks flip the lowest bit, the top bit and the whole byte, which moves lengths and
    // offsets by a little, by a lot and in full.
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      Bytes damaged = zip;
      damaged[i] ^= flip;
      try_all(damaged);
    }
  }
}

TEST(DataPack, ServesReadsFromManyThreadsAtOnce) {
  std::map<std::string, Bytes> files;
  // The names are already in lower case, so they serve both as file names and as the keys for
  // read_entry below. Lengths differ, from 2000 to 3500 bytes, so a mix-up between entries would
  // show.
  for (int i = 0; i < 16; ++i) files[fmt::format("f{}.bmd", i)] = bytes_of(game_like_text(2000 + 100 * i));
  TempDir dir;
  auto pack = DataPack::open(dir.write("skyloom.data", write_data_pack(files)));
  ASSERT_TRUE(pack) << pack.error();
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  // Four threads make 20 rounds over 16 files, 1280 reads of one shared pack. The file map is only
  // read meanwhile, and mismatches go to an atomic counter, checked once all threads have joined.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (const auto& [name, bytes] : files) {
          if (pack->read_entry(name) != bytes) ++wrong;
        }
      }
      (void)t;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace zarn_3d::data
