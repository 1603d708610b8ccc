#pragma once

// The game's numbered texts from "Local\Text.bmd": labels, messages and
// tooltips that the interface, the item windows and the word filter look up
// by number.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_client/bytes.hpp>

namespace zarn_3d::text_table {

inline constexpr std::string_view text_file = "Local\\Text.bmd";
// One text per record; the file has no header and no count.
inline constexpr std::size_t record_size = 300;

class TextTable {
 public:
  TextTable() = default;
  explicit TextTable(std::vector<std::string> texts) : texts_(std::move(texts)) {}

  // The empty text for a number past the end, so a missing or short file
  // gives blank labels rather than a failure.
  std::string_view get(std::size_t number) const;
  std::string_view operator[](std::size_t number) const { return get(number); }
  std::size_t size() const { return texts_.size(); }
  bool empty() const { return texts_.empty(); }

 private:
  std::vector<std::string> texts_;
};

// Never fails: an unreadable file gives an empty table without a message.
// Trailing bytes of an incomplete record are ignored.
TextTable load_text_table(const data::DataSource& source);

// The text of one record's bytes (any length up to a record): unscrambled,
// cut at the first zero byte, decoded.
std::string decode_record(zarn_client::ByteView record);

// The writer beside the reader, for fixtures and data tools: the text in GBK
// (characters without a GBK form as numeric references), cut to a record,
// zero-filled and scrambled.
zarn_client::Bytes encode_record(std::string_view text);
// Raw bytes placed in a record as they are (up to 300), then scrambled: for
// byte-order-marked or deliberately odd records.
zarn_client::Bytes encode_record_bytes(zarn_client::ByteView bytes);
zarn_client::Bytes write_text_table(const std::vector<std::string>& texts);

}  // namespace zarn_3d::text_table
