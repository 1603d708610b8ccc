#include <zarn_client/zarndec/crypto.hpp>

#include <algorithm>

namespace zarn_client::zarndec::crypto {

std::size_t copy_bits(std::span<std::uint8_t> dst, std::size_t dst_bit, ByteView src, std::size_t src_bit,
                      std::size_t count) {
  const std::size_t end = dst_bit + count;
  if (count == 0 || src_bit + count > src.size() * 8 || end > dst.size() * 8) return end;
  // One destination byte (or the part of it in the range) per step.
  std::size_t done = 0;
  while (done < count) {
    const std::size_t dpos = dst_bit + done;
    const std::size_t room = 8 - dpos % 8;
    const std::size_t take = std::min(room, count - done);
    const std::size_t spos = src_bit + done;
    const std::size_t sbyte = spos / 8;
    const unsigned pair = static_cast<unsigned>(src[sbyte]) << 8 | (sbyte + 1 < src.size() ? src[sbyte + 1] : 0u);
    const unsigned bits = (pair >> (16 - spos % 8 - take)) & ((1u << take) - 1);
    dst[dpos / 8] |= static_cast<std::uint8_t>(bits << (room - take));
    done += take;
  }
  return end;
}

void xor_chain(std::span<std::uint8_t> data, std::size_t first, std::size_t shift, const XorTable& table) {
  for (std::size_t i = std::max<std::size_t>(first, 1); i < data.size(); ++i) {
    data[i] ^= data[i - 1] ^ table[(i + shift) % 32];
  }
}

void xor_unchain(std::span<std::uint8_t> data, std::size_t first, std::size_t shift, const XorTable& table) {
  // Backwards, so data[i - 1] is still the chained value the sender used.
  first = std::max<std::size_t>(first, 1);
  for (std::size_t i = data.size(); i-- > first;) {
    data[i] ^= data[i - 1] ^ table[(i + shift) % 32];
  }
}

}  // namespace zarn_client::zarndec::crypto
