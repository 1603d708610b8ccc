/*
 * Turns a file of fixed-size scrambled records into strings looked up by position, and strings
 * back into such records. Loading decodes record by record, and writing runs the reverse steps in
 * the same order of texts, so a text keeps its number.
 */
#include <zarn_3d/core/tables/text_table.hpp>

#include <algorithm>
#include <cstdint>
#include <span>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/data/text.hpp>
#include <zarn_client/gbk.hpp>

namespace zarn_3d::text_table {

using zarn_client::Bytes;
using zarn_client::ByteView;

// The view points into the table, so it must not outlive it. A number past the end gives an empty
// view.
std::string_view TextTable::get(std::size_t number) const {
  if (number >= texts_.size()) return {};
  return texts_[number];
}

std::string decode_record(ByteView record) {
  Bytes copy(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(std::min(record.size(), record_size)));
  data::unscramble_xor3(copy);
  // The end can be searched for only after unscrambling. A full record without a zero is kept
  // whole.
  auto zero = std::find(copy.begin(), copy.end(), std::uint8_t{0});
  copy.erase(zero, copy.end());
  return data::decode_game_text(copy);
}

TextTable load_text_table(const data::DataSource& source) {
  auto file = source.read(text_file);
  if (!file) return {};
  const ByteView bytes(*file);
  std::vector<std::string> texts;
  texts.reserve(bytes.size() / record_size);
  // Bytes after the last whole record are ignored.
  for (std::size_t at = 0; at + record_size <= bytes.size(); at += record_size) {
    texts.push_back(decode_record(bytes.subspan(at, record_size)));
  }
  return TextTable(std::move(texts));
}

Bytes encode_record_bytes(ByteView bytes) {
  Bytes record(record_size, 0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), record_size), record.begin());
  data::scramble_xor3(record);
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
