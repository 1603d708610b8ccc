/*
 * Holds the item table as one unscrambled buffer of fixed-size rows and finds fields by row number
 * and offset. load reads and unscrambles the file, and the constructor trims the buffer to whole
 * rows, which the lookups rely on. The rest turns a carried item into the form used for pricing
 * and supplies attributes taken from the row alone.
 */
#include <algorithm>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/data/text.hpp>
#include <zarn_3d/core/items.hpp>

namespace zarn_3d::items {

ItemTable::ItemTable(Bytes unscrambled) : bytes_(std::move(unscrambled)) {
  // Drops a partial last row, so a row that starts inside the buffer also ends inside it.
  bytes_.resize(bytes_.size() / row_size * row_size);
}

ItemTable ItemTable::load(const data::DataSource& source) {
  auto read = data::read_data_file(source, item_file);
  // A failed read gives an empty table, on which row() finds nothing and byte_at() gives 0.
  if (!read) return {};
  Bytes bytes = std::move(*read);
  bytes.resize(bytes.size() / row_size * row_size);
  // One buffer: the XOR index runs over the whole file, and 84 is a multiple
  // of three, so every row starts at table byte 0.
  data::unscramble_xor3(bytes);
  return ItemTable(std::move(bytes));
}

// The view points into the table's own buffer, so it must not outlive the table.
std::optional<ByteView> ItemTable::row(std::uint32_t number) const {
  const std::size_t start = std::size_t{number} * row_size;
  if (start + row_size > bytes_.size()) return std::nullopt;
  return ByteView(bytes_).subspan(start, row_size);
}

std::uint8_t ItemTable::byte_at(std::uint32_t number, std::size_t offset) const {
  const std::size_t at = std::size_t{number} * row_size + offset;
  return at < bytes_.size() ? bytes_[at] : 0;
}

std::string ItemTable::name(std::uint8_t group, std::uint8_t index) const {
  const auto r = row(group, index);
  if (!r) return {};
  const auto field = r->subspan(row::name, row::name_size);
  // A name that fills its field has no zero byte; the search then stops at the field's end.
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return data::decode_game_text(field.first(static_cast<std::size_t>(end - field.begin())));
}

std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t> ItemTable::byte43_by_code() const {
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t> out;
  const std::size_t rows = std::min<std::size_t>(row_count(), 131072);
  for (std::size_t n = 0; n < rows; ++n) {
    const std::uint8_t b = bytes_[n * row_size + row::speed];
    // Rows with 0 are left out, so a missing key stands for 0.
    if (b == 0) continue;
    out[{static_cast<std::uint8_t>(n / rows_per_group), static_cast<std::uint8_t>(n % rows_per_group)}] = b;
  }
  return out;
}

PricedItem PricedItem::from(const zarn_client::ItemData& item) {
  return PricedItem{
      .group = item.group,
      .index = item.index,
      .durability = item.durability,
      .option = item.wire[1],
      .excellent = item.wire[3],
      .extra = item.wire[4],
  };
}

// Group 5 keeps its durability in a different byte of the row. An unknown item gives empty
// attributes.
ItemAttributes row_attributes(const ItemTable& table, std::uint8_t group, std::uint8_t index) {
  const auto r = table.row(group, index);
  if (!r) return {};
  return ItemAttributes{.options = {}, .durability_base = (*r)[group == 5 ? row::durability_group5 : row::durability]};
}

// Ignores the option word and the last argument, so it lists no options; ItemStatsTable's method
// of the same name works them out.
ItemAttributes ItemStatsSource::item_stats(const ItemTable& table, std::uint8_t group, std::uint8_t index,
                                           std::uint32_t, std::uint16_t) const {
  return row_attributes(table, group, index);
}

}  // namespace zarn_3d::items
