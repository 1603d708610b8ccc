/*
 * Checks three byte scramblers against hand-computed values and by round trips. The Xor3 pair
 * works in place, whereas the terrain and address functions return new data. The address form can
 * also refuse its input, so its result is tested for presence before use.
 */
#include <gtest/gtest.h>

#include <random>

#include <zarn_3d/core/data/scramble.hpp>

namespace zarn_3d::data {
namespace {

Bytes random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

// Borrows the characters without copying, so the text must outlive the view.
ByteView view(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

TEST(Xor3, CountsFromTheStartOfWhatTheCallerPasses) {
  Bytes empty;
  unscramble_xor3(empty);
  EXPECT_TRUE(empty.empty());

  Bytes one{0x00};
  unscramble_xor3(one);
  EXPECT_EQ(one, Bytes{xor3_table[0]});

  // Two 20-byte word-list records, each unscrambled on its own.
  Bytes records(40, 0);
  unscramble_xor3(std::span(records).first(20));
  unscramble_xor3(std::span(records).subspan(20));
  EXPECT_EQ(records[0], xor3_table[0]);
  EXPECT_EQ(records[19], xor3_table[19 % 3]);
  // The count restarts with each call. Had it run on from the first record, byte 20 would use
  // table entry 20 % 3 = 2 instead of 0.
  EXPECT_EQ(records[20], xor3_table[0]);

  Bytes data = random_bytes(100, 1), copy = data;
  scramble_xor3(copy);
  EXPECT_NE(copy, data);
  unscramble_xor3(copy);
  EXPECT_EQ(copy, data);
}

TEST(TerrainScramble, RunsItsTermOnTheScrambledBytes) {
  EXPECT_EQ(unscramble_terrain_file(Bytes{0x00}),
            Bytes{static_cast<std::uint8_t>((0x00 ^ terrain_table[0]) - terrain_start_term)});
  // Each byte is XORed with the table and then reduced by a term. The first term is fixed; later
  // ones are the previous scrambled byte plus the addend, so 0xF0 uses 0x10 and 0x42 uses 0xF0.
  // The casts keep the subtraction modulo 256.
  const Bytes in{0x10, 0xF0, 0x42};
  const Bytes want{
      static_cast<std::uint8_t>((0x10 ^ terrain_table[0]) - terrain_start_term),
      static_cast<std::uint8_t>((0xF0 ^ terrain_table[1]) - (0x10 + terrain_addend)),
      static_cast<std::uint8_t>((0x42 ^ terrain_table[2]) - (0xF0 + terrain_addend)),
  };
  EXPECT_EQ(unscramble_terrain_file(in), want);
  EXPECT_TRUE(unscramble_terrain_file({}).empty());

  const Bytes plain = random_bytes(1000, 2);
  EXPECT_EQ(unscramble_terrain_file(scramble_terrain_file(plain)), plain);
}

TEST(AddressLine, ReadsBackWhatTheWriterScrambled) {
  const std::string_view address = "203.0.113.7:55901";
  std::string line = scramble_address(address_key, view(address));
  // Each address byte becomes two hex digits between two ends of 8 characters: 17 bytes give 16 +
  // 34 = 50.
  EXPECT_EQ(line.size(), 16 + 2 * address.size());
  auto back = descramble_address(address_key, line);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back->begin(), back->end()), address);

  // Hex digits in either case; the ignored ends may be anything whole.
  for (std::size_t i = 8; i + 8 < line.size(); ++i) line[i] = static_cast<char>(std::toupper(line[i]));
  // Two characters of 3 bytes and two dots make 8 bytes, so the line keeps its length and the hex
  // digits stay in place.
  line.replace(0, 8, "\xE4\xB8\xAD\xE6\x96\x87..");  // two Chinese characters and two dots
  EXPECT_EQ(descramble_address(address_key, line), back);

  // The wrong key gives other bytes, not nothing.
  auto wrong = descramble_address("another key", line);
  ASSERT_TRUE(wrong);
  EXPECT_NE(wrong, back);
}

TEST(AddressLine, MasksWithTheMultiplierAloneUnderAnEmptyKey) {
  auto bytes = descramble_address("", "........000000ff........");
  ASSERT_TRUE(bytes);
  // The mask for byte i is i times the multiplier, cut to 8 bits: 0, 1, 2 and 3 times here. The
  // zero bytes show the mask itself.
  EXPECT_EQ(*bytes, (Bytes{0x00, address_multiplier, static_cast<std::uint8_t>(2 * address_multiplier),
                           static_cast<std::uint8_t>(0xFF ^ (3 * address_multiplier))}));
}

TEST(AddressLine, RefusesLinesItCannotRead) {
  // The shortest accepted line is the two ends alone, which yields an empty address and not a
  // failure.
  EXPECT_EQ(descramble_address(address_key, "0123456789abcdef"), Bytes{});  // 16 characters: empty
  const char* bad[] = {
      "0123456789abcdefg",          // odd length
      "0123456",                    // short
      "",                           //
      "01234567zz89abcdef",         // not hex
      "01234567 a89abcdef",         //
      "1234567\xC3\xA9" "ab" "xyz12345",  // byte 8 inside a character
      "12345678" "ab" "xyz1234\xC3\xA9",  // the last eight not whole
  };
  for (const char* line : bad) EXPECT_FALSE(descramble_address(address_key, line)) << line;
}

}  // namespace
}  // namespace zarn_3d::data
