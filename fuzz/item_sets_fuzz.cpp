// The item set tables on hostile files: the input is the set type file and
// the set option file as stored. Every item's set and name is asked for.
#include <cstddef>
#include <cstdint>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items/sets.hpp>

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  namespace sets = items::sets;
  zarn_fuzz::quiet();
  auto parts = zarn_fuzz::cut_parts(data, size, 2);
  data::MemorySource source;
  source.add(sets::type_file, std::move(parts[0]));
  source.add(sets::option_file, std::move(parts[1]));
  const auto tables = sets::load_tables(source);
  zarn_fuzz::check(tables.piece_counts.size() == tables.names.size());
  for (std::uint32_t item = 0; item < tables.types.size() + 2; ++item)
    for (std::uint8_t option2 = 0; option2 < 4; ++option2) {
      const auto record = sets::set_record(tables, item, option2);
      if (record) zarn_fuzz::check(*record != 0 && *record != 255);
      (void)sets::set_name(tables, item, option2);
    }
  return 0;
}
