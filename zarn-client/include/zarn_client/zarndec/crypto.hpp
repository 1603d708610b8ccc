#pragma once

// Bit packing and the XOR chains around the block cipher.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <zarn_client/bytes.hpp>

namespace zarn_client::zarndec::crypto {

// ORs `count` bits of `src`, from bit `src_bit` on, into `dst` from bit
// `dst_bit` on, and returns the destination bit after the copied range. Bits
// are numbered from the most significant bit of byte 0 (bit k is bit
// 7 - k % 8 of byte k / 8). The destination range must be zero beforehand.
// A range reaching past either buffer is a caller error: nothing is copied.
std::size_t copy_bits(std::span<std::uint8_t> dst, std::size_t dst_bit, ByteView src, std::size_t src_bit,
                      std::size_t count);

using XorTable = std::array<std::uint8_t, 32>;

// The XOR chain of sent bodies: for every index i from `first` to the end,
// data[i] ^= data[i - 1] ^ table[(i + shift) % 32], chaining on the value
// just changed. `first` must be at least 1. The client's C1 frames use
// (first 3, shift 0) over the whole frame, C3 bodies (2, 1), C4 bodies (2, 2).
void xor_chain(std::span<std::uint8_t> data, std::size_t first, std::size_t shift, const XorTable& table);

// Undoes xor_chain with the same arguments.
void xor_unchain(std::span<std::uint8_t> data, std::size_t first, std::size_t shift, const XorTable& table);

}  // namespace zarn_client::zarndec::crypto
