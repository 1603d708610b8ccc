/*
 * Scrambles and restores data in three forms: a repeating three-byte XOR done in place, a chained
 * byte cipher for terrain files, and an address written as hex digits between two eight-byte ends.
 * The terrain and address functions come in pairs that undo one another, so a change to one side
 * must be mirrored in the other. The address pair shares its mask through address_mask.
 */
#include <zarn_3d/core/data/scramble.hpp>

namespace zarn_3d::data {
namespace {

std::uint8_t rotl8(std::uint8_t v, unsigned n) {
  n &= 7;
  // The shift works on an int, so bits pushed past bit 7 survive until the cast drops them: 0x81
  // turned by 1 gives 0x103, cut to 0x03.
  return static_cast<std::uint8_t>(n ? (v << n | v >> (8 - n)) : v);
}

std::uint8_t address_mask(std::string_view key, std::size_t i) {
  auto mask = static_cast<std::uint8_t>(address_multiplier * i);
  for (std::size_t k = 0; k < key.size(); ++k) {
    mask ^= rotl8(static_cast<std::uint8_t>(key[k]), static_cast<unsigned>((k + i) % 8));
  }
  return mask;
}

int hex_digit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_utf8_char(std::uint8_t b) { return (b & 0xC0) != 0x80; }

std::string fit8(std::string_view text) {
  std::string out(text.substr(0, 8));
  out.resize(8, '.');
  return out;
}

}  // namespace

void unscramble_xor3(std::span<std::uint8_t> buffer) {
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] ^= xor3_table[i % 3];
}

Bytes unscramble_terrain_file(ByteView bytes) {
  Bytes out(bytes.size());
  std::uint8_t term = terrain_start_term;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[i] = static_cast<std::uint8_t>((bytes[i] ^ terrain_table[i % 16]) - term);
    // The running term follows the scrambled byte, not the output.
    term = static_cast<std::uint8_t>(bytes[i] + terrain_addend);
  }
  return out;
}

Bytes scramble_terrain_file(ByteView bytes) {
  Bytes out(bytes.size());
  std::uint8_t term = terrain_start_term;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[i] = static_cast<std::uint8_t>((bytes[i] + term) ^ terrain_table[i % 16]);
    // Chains on the byte just written, because that is the byte the reader has in hand when it
    // works out its next term.
    term = static_cast<std::uint8_t>(out[i] + terrain_addend);
  }
  return out;
}

std::optional<Bytes> descramble_address(std::string_view key, ByteView line) {
  const std::size_t n = line.size();
  // The two ends take 16 bytes, so a line of exactly 16 is valid and gives an empty result.
  if (n < 16 || n % 2 != 0) return std::nullopt;
  // The ignored ends must be whole characters.
  if (!starts_utf8_char(line[8]) || !starts_utf8_char(line[n - 8])) return std::nullopt;
  ByteView middle = line.subspan(8, n - 16);
  Bytes out;
  out.reserve(middle.size() / 2);
  for (std::size_t i = 0; i < middle.size(); i += 2) {
    int hi = hex_digit(middle[i]), lo = hex_digit(middle[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    auto byte = static_cast<std::uint8_t>(hi << 4 | lo);
    // Before the push, out.size() is the index of this byte, the same i that scramble_address
    // feeds to the mask.
    out.push_back(byte ^ address_mask(key, out.size()));
  }
  return out;
}

std::string scramble_address(std::string_view key, ByteView bytes, std::string_view front, std::string_view back) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string line = fit8(front);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<std::uint8_t>(bytes[i] ^ address_mask(key, i));
    line += digits[b >> 4];
    line += digits[b & 15];
  }
  line += fit8(back);
  return line;
}

}  // namespace zarn_3d::data
