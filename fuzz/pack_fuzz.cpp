// The data pack reader over hostile archives. The input is the plain ZIP
// layout; it is enciphered here so that mutations reach the directory and
// entry parsing instead of scrambling the keystream. Every outcome must be a
// value or an error: no crash, no read out of bounds, no allocation beyond
// what the input can back.
#include <cstddef>
#include <cstdint>

#include <zarn_3d/core/data/pack.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d::data;
  Bytes bytes(data, data + size);
  decipher_pack_bytes(bytes, 0);
  auto pack = DataPack::from_bytes(std::move(bytes));
  if (!pack) return 0;
  int reads = 0;
  for (const auto& [key, entry] : pack->entries()) {
    if (++reads > 64) break;
    (void)pack->read_entry(key);
  }
  (void)pack->read_entry("absent/entry");
  return 0;
}
