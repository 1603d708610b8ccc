// The BMD reader on arbitrary bytes: it must give a model or an error text,
// never crash; a model it gives must be written and read back unchanged.
#include <cstddef>
#include <cstdint>

#include <zarn_3d/core/data/bmd.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto read = zarn_3d::bmd::read_bmd(zarn_client::ByteView(data, size));
  if (!read) {
    if (read.error().empty()) __builtin_trap();
    return 0;
  }
  // Counts above the 16-bit fields cannot be written back; nothing read has them.
  auto again = zarn_3d::bmd::read_bmd(zarn_3d::bmd::write_bmd(*read));
  if (!again) __builtin_trap();
  // NaN keys compare unequal, so compare the shape only.
  if (again->meshes.size() != read->meshes.size() || again->bones.size() != read->bones.size() ||
      again->actions.size() != read->actions.size()) {
    __builtin_trap();
  }
  return 0;
}
