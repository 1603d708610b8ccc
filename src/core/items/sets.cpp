/*
 * Loads two scrambled tables and answers which set an item belongs to and what that set is called.
 * load_tables cuts both files into records through read_records and fills an ItemSets; set_record
 * then turns an item number and its option byte into a record index, and set_name uses that index
 * to fetch the text.
 */
#include <zarn_3d/core/items/sets.hpp>

#include <algorithm>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/data/text.hpp>

namespace zarn_3d::items::sets {

// An unreadable file or a record size of 0 gives an empty list. Whole division drops a partial
// record at the end of the file.
std::vector<Bytes> read_records(const data::DataSource& source, std::string_view file, std::size_t record_size,
                                std::size_t max_count) {
  std::vector<Bytes> out;
  if (record_size == 0) return out;
  const auto bytes = data::read_data_file(source, file);
  if (!bytes) return out;
  const std::size_t count = std::min(bytes->size() / record_size, max_count);
  out.reserve(count);
  for (std::size_t r = 0; r < count; ++r) {
    const auto first = bytes->begin() + static_cast<std::ptrdiff_t>(r * record_size);
    Bytes record(first, first + static_cast<std::ptrdiff_t>(record_size));
    // Unscrambled record by record, so the XOR index starts again at each record's first byte.
    data::unscramble_xor3(record);
    out.push_back(std::move(record));
  }
  return out;
}

// Without a terminator the whole field is the name.
std::string decode_set_name(ByteView field) {
  field = field.first(std::min(field.size(), name_size));
  const bool utf16 = field.size() >= 2 && ((field[0] == 0xFF && field[1] == 0xFE) || (field[0] == 0xFE && field[1] == 0xFF));
  std::size_t end = field.size();
  if (utf16) {
    // A UTF-16 letter has a zero byte in it; only a whole zero unit ends the name.
    for (std::size_t k = 2; k + 1 < field.size(); k += 2) {
      if (field[k] == 0 && field[k + 1] == 0) {
        end = k;
        break;
      }
    }
  } else {
    end = static_cast<std::size_t>(std::ranges::find(field, std::uint8_t{0}) - field.begin());
  }
  return data::decode_game_text(field.first(end));
}

ItemSets load_tables(const data::DataSource& source) {
  ItemSets sets;
  for (const Bytes& r : read_records(source, type_file, type_record_size, type_records)) {
    sets.types.push_back({r[0], r[1], r[2]});
  }
  // Both lists grow together, so one record index fits names and piece_counts alike.
  for (const Bytes& r : read_records(source, option_file, option_record_size, option_records)) {
    sets.piece_counts.push_back(r[piece_count_at]);
    sets.names.push_back(decode_set_name(ByteView(r).first(name_size)));
  }
  return sets;
}

// The low two bits pick the column: option2 = 6 gives 6 & 3 = 2, the second byte. 0 there means no
// set, and so do table entries 0 and 255.
std::optional<std::uint8_t> set_record(const ItemSets& sets, std::uint32_t item_number, std::uint8_t option2) {
  const std::uint8_t type = option2 & 3;
  if (type == 0 || item_number >= sets.types.size()) return std::nullopt;
  const std::uint8_t entry = sets.types[item_number][type - 1u];
  if (entry == 0 || entry == 255) return std::nullopt;
  return entry;
}

std::optional<std::string_view> set_name(const ItemSets& sets, std::uint32_t item_number, std::uint8_t option2) {
  const auto record = set_record(sets, item_number, option2);
  // The entry is a raw byte from the other file, so it can point past a short name list.
  if (!record || *record >= sets.names.size()) return std::nullopt;
  return sets.names[*record];
}

}  // namespace zarn_3d::items::sets
