// The object placement list of a map on hostile bytes: the input is the map
// number and the file as stored. What is read is set up as the world's load
// does it; no count, type or float may take that past its bounds.
#include <cstddef>
#include <cstdint>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/map/objects.hpp>

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  zarn_fuzz::quiet();
  if (size < 1) return 0;
  const std::uint8_t map = data[0];
  data::MemorySource source;
  source.add(objects::placement_path(map), zarn_client::Bytes(data + 1, data + size));
  auto read = objects::read_placements(source, map);
  if (!read) return 0;
  zarn_fuzz::check(read->size() <= (size - 1) / objects::placement_record);
  auto placed = objects::place_objects(map, *read);
  zarn_fuzz::check(placed.objects.size() <= read->size() + 5);
  return 0;
}
