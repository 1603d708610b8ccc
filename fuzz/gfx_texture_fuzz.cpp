// Texture decoding on arbitrary bytes: the first byte picks the format (even
// a JPEG .ozj, odd a TGA .ozt), the rest is the file.
#include <cstddef>
#include <cstdint>

#include <zarn_3d/gfx/render/texture.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char* path = data[0] % 2 == 0 ? "Fuzz\\x.ozj" : "Fuzz\\x.ozt";
  auto image = zarn_3d::texture::decode_texture_bytes(path, zarn_client::ByteView(data + 1, size - 1));
  if (image && image->pixels.size() != std::size_t{image->width} * image->height * 4) __builtin_trap();
  return 0;
}
