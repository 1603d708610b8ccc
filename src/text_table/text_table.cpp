/*
 * Reads and writes a table of fixed-size, scrambled text records. load_text_table cuts the file
 * into blocks of record_size bytes, and decode_record undoes the XOR, cuts at the first zero and
 * decodes the rest. encode_record and write_text_table go the other way, producing GBK. A text's
 * position in the file is the number that get looks up.
 */
#include <zarn_3d/text_table.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include <zarn_client/gbk.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_3d::text_table {

using zarn_client::Bytes;
using zarn_client::ByteView;

namespace {

// The game files' 3-byte XOR and text decoding. These are the one place the
// table touches them, so they can be pointed at the shared data helpers.
constexpr std::array<std::uint8_t, 3> xor3_table{0x5A, 0xC3, 0x2E};

void unscramble_xor3(std::span<std::uint8_t> buffer) {
  // The key starts over with each buffer, so a buffer must begin at a record's start. Byte 4, for
  // example, is mixed with entry 4 % 3 = 1, which is 0xC3.
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] ^= xor3_table[i % 3];
}

std::string decode_game_text(ByteView bytes) {
  namespace u = zarn_client::unicode;
  // A byte order mark picks the decoder and is cut off; bytes without one are read as GBK.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    return u::from_utf8_lossy(bytes.subspan(3));
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return u::from_utf16_lossy(bytes.subspan(2), false);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return u::from_utf16_lossy(bytes.subspan(2), true);
  return zarn_client::gbk::decode(bytes);
}

}  // namespace

std::string_view TextTable::get(std::size_t number) const {
  // A number past the end gives an empty text, so callers need no range check.
  if (number >= texts_.size()) return {};
  return texts_[number];
}

std::string decode_record(ByteView record) {
  Bytes copy(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(std::min(record.size(), record_size)));
  unscramble_xor3(copy);
  // The search must follow the XOR, because scrambled bytes can be zero anywhere. A record without
  // a zero keeps its full length.
  auto zero = std::find(copy.begin(), copy.end(), std::uint8_t{0});
  copy.erase(zero, copy.end());
  return decode_game_text(copy);
}

TextTable load_text_table(const data::DataSource& source) {
  auto file = source.read(text_file);
  if (!file) return {};
  const ByteView bytes(*file);
  std::vector<std::string> texts;
  texts.reserve(bytes.size() / record_size);
  // A tail shorter than one record is skipped.
  for (std::size_t at = 0; at + record_size <= bytes.size(); at += record_size) {
    texts.push_back(decode_record(bytes.subspan(at, record_size)));
  }
  return TextTable(std::move(texts));
}

Bytes encode_record_bytes(ByteView bytes) {
  Bytes record(record_size, 0);
  // Longer text is cut at record_size, and text that fills the record gets no closing zero.
  std::copy_n(bytes.begin(), std::min(bytes.size(), record_size), record.begin());
  unscramble_xor3(record);  // its own inverse
  return record;
}

Bytes encode_record(std::string_view text) { return encode_record_bytes(zarn_client::gbk::encode_replacing(text)); }

Bytes write_text_table(const std::vector<std::string>& texts) {
  Bytes out;
  out.reserve(texts.size() * record_size);
  for (const auto& t : texts) {
    Bytes r = encode_record(t);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

}  // namespace zarn_3d::text_table
