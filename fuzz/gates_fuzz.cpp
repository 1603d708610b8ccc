// The gate table on hostile bytes, with the questions the world asks of it:
// which entrance the hero stands on, and the minimap's rectangles.
#include <cstddef>
#include <cstdint>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/map/gates.hpp>

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  zarn_fuzz::quiet();
  data::MemorySource source;
  source.add(gates::gate_file, zarn_client::Bytes(data, data + size));
  const auto table = gates::GateTable::load(source);
  zarn_fuzz::check(table.gates().size() <= gates::gate_count);
  // The input's last bytes pick the questions: a map, a tile, a level.
  const std::uint8_t map = size > 0 ? data[size - 1] % 4 : 0;
  const std::uint8_t x = size > 1 ? data[size - 2] : 130, y = size > 2 ? data[size - 3] : 120;
  for (const std::uint16_t level : {0, 65535}) {
    const auto gate = table.entrance_at(map, x, y, 3, level);
    if (gate) zarn_fuzz::check(*gate < table.gates().size());
  }
  (void)table.entrance_at(map, 255, 0, 1, 400);
  (void)table.entrance_rects(map);
  return 0;
}
