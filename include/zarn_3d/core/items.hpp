#pragma once

// The item table of "Local\item.bmd" (one 84-byte row per item kind, 512
// rows a group) and what is derived from it here: names, the attack-speed
// byte map for the client library, prices and maximum durability.
//
// Prices need an item's effective option list, which the item windows
// compute (item_stats). That computation reaches this code through the
// ItemStatsSource interface so the table does not depend on the windows; the
// default source knows no options and reads the durability base off the row.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_client/bytes.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::items {

using zarn_client::ByteView;
using zarn_client::Bytes;

inline constexpr std::string_view item_file = "Local\\item.bmd";
inline constexpr std::size_t row_size = 84;
inline constexpr std::uint32_t rows_per_group = 512;

// Row offsets read by this code and by its users.
namespace row {
inline constexpr std::size_t name = 0;
inline constexpr std::size_t name_size = 30;
inline constexpr std::size_t flag = 30;  // zero: four fifths of the formula price (groups 0 to 6)
inline constexpr std::size_t item_level = 32;  // u16
inline constexpr std::size_t width = 36;
inline constexpr std::size_t height = 37;
inline constexpr std::size_t speed = 43;  // handed to the client library
inline constexpr std::size_t durability = 45;
inline constexpr std::size_t durability_group5 = 46;
inline constexpr std::size_t price_factor = 60;
inline constexpr std::size_t price = 64;  // i32, 0 none
inline constexpr std::size_t classes = 69;  // five bytes
}  // namespace row

constexpr std::uint32_t item_number(std::uint8_t group, std::uint8_t index) {
  return std::uint32_t{group} * rows_per_group + index;
}

class ItemTable {
 public:
  ItemTable() = default;
  // The unscrambled bytes; a trailing partial row is dropped.
  explicit ItemTable(Bytes unscrambled);

  // Never fails: a missing or unreadable file gives an empty table.
  static ItemTable load(const data::DataSource& source);

  // Empty when the table does not reach the row's name.
  std::string name(std::uint8_t group, std::uint8_t index) const;
  // The whole row, or nothing beyond the table.
  std::optional<ByteView> row(std::uint32_t number) const;
  std::optional<ByteView> row(std::uint8_t group, std::uint8_t index) const {
    return row(item_number(group, index));
  }
  // A byte of a row; 0 beyond the table.
  std::uint8_t byte_at(std::uint32_t number, std::size_t offset) const;

  // Row byte 43 of every row where it is not 0, keyed by (group, index);
  // indexes 256 and up wrap onto the low byte and a later row wins.
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t> byte43_by_code() const;

  std::size_t row_count() const { return bytes_.size() / row_size; }
  ByteView bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// An item as priced: the parts of a SlotItem that prices read.
struct PricedItem {
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  std::uint8_t durability = 0;  // or the count of a stack
  std::uint8_t option = 0;      // level in bits 3 to 6
  std::uint8_t excellent = 0;
  std::uint8_t extra = 0;       // set bits in the two low bits

  std::uint8_t level() const { return static_cast<std::uint8_t>((option >> 3) & 15); }
  std::uint32_t number() const { return item_number(group, index); }
  // option byte, excellent byte << 8, extra byte << 16
  std::uint32_t option_word() const {
    return std::uint32_t{option} | std::uint32_t{excellent} << 8 | std::uint32_t{extra} << 16;
  }
  // From the wire bytes: option b1, durability b2, excellent b3, extra b4.
  static PricedItem from(const zarn_client::ItemData& item);
  static PricedItem from(const zarn_client::SlotItem& item) { return from(item.item); }
  friend bool operator==(const PricedItem&, const PricedItem&) = default;
};

struct ItemOption {
  std::uint8_t kind = 0;
  std::uint8_t value = 0;
  friend bool operator==(const ItemOption&, const ItemOption&) = default;
};

// What prices read of an item's computed attributes.
struct ItemAttributes {
  std::vector<ItemOption> options;
  std::uint8_t durability_base = 0;
};

// The item windows' attribute computation, seen from here.
class ItemStatsSource {
 public:
  virtual ~ItemStatsSource() = default;
  // An empty record for a row beyond the table.
  virtual ItemAttributes item_stats(const ItemTable& table, std::uint8_t group, std::uint8_t index,
                                    std::uint32_t option_word, std::uint16_t further) const;
};

// No options; the row's durability base (byte 45, byte 46 for group 5).
ItemAttributes row_attributes(const ItemTable& table, std::uint8_t group, std::uint8_t index);

enum class PriceMode : std::uint8_t {
  Buy = 0,
  Sell = 1,    // one third, less wear
  Repair = 2,  // one third, no wear
};

// R(x): above 999 down to hundreds, from 100 to 999 down to tens.
std::int64_t round_price(std::int64_t x);

// 0 for a row outside the table.
std::int64_t item_value(const ItemTable& table, const PricedItem& item, PriceMode mode,
                        const ItemStatsSource& stats);
std::int64_t item_value(const ItemTable& table, const PricedItem& item, PriceMode mode);

// False for the items that carry no price.
bool item_has_value(const PricedItem& item);

// The maximum durability from the durability base, the level, the
// excellent bits and the set bits.
std::uint16_t max_durability(std::uint8_t durability_base, std::uint32_t number, std::uint8_t option,
                             std::uint8_t excellent, std::uint8_t extra);

}  // namespace zarn_3d::items
