#pragma once

// The item set tables: which set each item belongs to for each of its three
// set types ("Local\ItemSetType.bmd"), and per set its name and how many
// worn pieces complete it ("Local\ItemSetOption.bmd"). Both files are
// fixed-size records, each descrambled on its own with the 3-byte XOR.
// Missing files give empty tables: then no item has a set.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_client/bytes.hpp>

namespace zarn_3d::items::sets {

using zarn_client::ByteView;
using zarn_client::Bytes;

inline constexpr std::string_view type_file = "Local\\ItemSetType.bmd";
inline constexpr std::string_view option_file = "Local\\ItemSetOption.bmd";
inline constexpr std::size_t type_record_size = 4;
inline constexpr std::size_t type_records = 8192;  // 16 groups of 512
inline constexpr std::size_t option_record_size = 108;
inline constexpr std::size_t option_records = 64;
inline constexpr std::size_t name_size = 32;
inline constexpr std::size_t piece_count_at = 92;

struct ItemSets {
  // By item number: for set type k + 1 the option record of the item's
  // set; 0 and 255 mean none.
  std::vector<std::array<std::uint8_t, 3>> types;
  std::vector<std::uint8_t> piece_counts;  // by option record
  std::vector<std::string> names;          // by option record, UTF-8
};

// Whole records from the start, at most max_count, each descrambled; a
// shorter tail is dropped, a missing file gives none.
std::vector<Bytes> read_records(const data::DataSource& source, std::string_view file, std::size_t record_size,
                                std::size_t max_count);

ItemSets load_tables(const data::DataSource& source);

// A set name field: decoded by its leading marker (UTF-8, UTF-16 either
// way, else GBK), ending at the first zero byte, or after a UTF-16 marker
// at the first zero 16-bit unit.
std::string decode_set_name(ByteView field);

// The option record of the item's set for set type (option2 & 3): none for
// set type 0, an item number past the types list, or a 0 or 255 entry.
std::optional<std::uint8_t> set_record(const ItemSets& sets, std::uint32_t item_number, std::uint8_t option2);
// That set's name; none also when the record has no name.
std::optional<std::string_view> set_name(const ItemSets& sets, std::uint32_t item_number, std::uint8_t option2);

}  // namespace zarn_3d::items::sets
