#pragma once

// Writers of the two item set files: the set type records by item number
// and the set option records with a name and a piece count, each record
// scrambled on its own as the reader expects.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/items/sets.hpp>

namespace zarn_3d::test {

using zarn_client::Bytes;

inline void append_record(Bytes& out, std::vector<std::uint8_t> record) {
  data::scramble_xor3(record);
  out.insert(out.end(), record.begin(), record.end());
}

// Entries by item number (zero records in between), up to the highest given.
inline Bytes write_set_types(const std::map<std::uint32_t, std::array<std::uint8_t, 3>>& entries) {
  Bytes out;
  const std::uint32_t count = entries.empty() ? 0 : entries.rbegin()->first + 1;
  for (std::uint32_t n = 0; n < count; ++n) {
    std::vector<std::uint8_t> record(items::sets::type_record_size, 0);
    // g++ 12 at -O3 warns wrongly here: it checks the vectorised and unrolled
    // versions of the copy loop (8 bytes at once, bytes past the fourth),
    // which a copy of 3 bytes into the 4-byte record never runs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
    if (const auto it = entries.find(n); it != entries.end()) std::ranges::copy(it->second, record.begin());
#pragma GCC diagnostic pop
    append_record(out, std::move(record));
  }
  return out;
}

struct SetOption {
  Bytes name;  // the raw name field, cut to 32 bytes
  std::uint8_t pieces = 0;
};

inline Bytes write_set_options(const std::vector<SetOption>& options) {
  Bytes out;
  for (const SetOption& o : options) {
    std::vector<std::uint8_t> record(items::sets::option_record_size, 0);
    std::copy_n(o.name.begin(), std::min(o.name.size(), items::sets::name_size), record.begin());
    record[items::sets::piece_count_at] = o.pieces;
    append_record(out, std::move(record));
  }
  return out;
}

}  // namespace zarn_3d::test
