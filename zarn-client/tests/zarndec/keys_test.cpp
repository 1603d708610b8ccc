#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>

#include <zarn_client/zarndec/crypto.hpp>
#include <zarn_client/zarndec/keys.hpp>

namespace zarn_client::zarndec {
namespace {

const CipherKeys& K = CipherKeys::builtin();

Bytes iota_bytes(std::size_t n, std::uint8_t first = 0) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), first);
  return b;
}

// What makes deciphering undo enciphering, checked on the sets we ship.
TEST(CipherKeys, EachDirectionIsAnInvertiblePair) {
  struct Pair {
    const char* name;
    const KeySet& enc;
    const KeySet& dec;
  };
  for (const Pair& p : {Pair{"server to client", K.server_encrypt, K.server_decrypt},
                        Pair{"client to server", K.client_encrypt, K.client_decrypt}}) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.enc.m, p.dec.m);
    EXPECT_EQ(p.enc.x, p.dec.x);
    for (int i = 0; i < 4; ++i) {
      const std::uint64_t m = p.enc.m[i];
      ASSERT_NE(m, 0u);
      EXPECT_GT(m, 0xFFFFu) << "a 16-bit word must survive the remainder";
      EXPECT_LE(m, 1u << 18) << "stored values must fit 18 bits";
      EXPECT_LT(p.enc.x[i], 0x10000u);
      EXPECT_EQ(std::uint64_t{p.enc.k[i]} * p.dec.k[i] % m, 1u) << "multipliers inverse modulo M" << i;
      EXPECT_LT(std::uint64_t{0xFFFF} * p.enc.k[i], std::uint64_t{1} << 32) << "enciphering product wraps";
      EXPECT_LT((m - 1) * p.dec.k[i], std::uint64_t{1} << 32) << "deciphering product wraps";
    }
  }
  EXPECT_NE(K.server_encrypt.m, K.client_encrypt.m) << "the two directions should differ";
}

TEST(BlockCipher, RoundTripsRandomBlocksBothWays) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    Bytes plain(8 * (1 + round % 5));
    for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
    auto up = keys::encrypt_to_server(K, plain);
    ASSERT_EQ(up.size(), plain.size() / 8 * 11);
    EXPECT_EQ(keys::decrypt_from_client(K, up), plain);
    auto down = keys::encrypt_to_client(K, plain);
    EXPECT_EQ(keys::decrypt_from_server(K, down), plain);
  }
  // The extremes of every word.
  for (std::uint8_t fill : {0x00, 0xFF}) {
    Bytes plain(8, fill);
    EXPECT_EQ(keys::decrypt_blocks(keys::encrypt_blocks(plain, K.server_encrypt), K.server_decrypt), plain);
  }
}

// Fixed answers, worked out from the cipher's definition with pencil-and-
// paper arithmetic (not by running this library), so a fault made the same
// way in the enciphering and the deciphering code cannot hide behind a round
// trip. The plain block 01 02 .. 08 with the client-to-server enciphering set
// (M 111D2 24E8E 3E98A 3CAC2, K FB6B C08B 2A65 4A77, X 4649 1044 C99F 988D):
//   words (little-endian)  w = 0201 0403 0605 0807
//   r0 = (0201 ^ 4649) * FB6B mod 111D2 = 4448 * FB6B = 430F2218 mod 111D2 = F3E6
//   r1 = (0403 ^ 1044 ^ F3E6) * C08B = E7A1 * C08B = AE36846B mod 24E8E = 1AA5
//   r2 = (0605 ^ C99F ^ 1AA5) * 2A65 = D53F * 2A65 = 235077DB mod 3E98A = 3249F
//   r3 = (0807 ^ 988D ^ 249F) * 4A77 = B415 * 4A77 = 3461C7C3 mod 3CAC2 = 13023
//   stored s0 = F3E6 ^ 1AA5 ^ 4649 = 0AF0A, s1 = 1AA5 ^ 249F ^ 1044 = 02E7E,
//          s2 = 3249F ^ 3023 ^ C99F = 3DD23, s3 = 13023
//   each s as 8 bits of bits 7..0, 8 of bits 15..8, then the two bits 17
//   and 16 (written +b17b16), the four 18-bit fields one after the other from
//   the top bit of byte 0:
//     s0 = 0A AF +00 | s1 = 7E 2E +00 | s2 = 23 DD +11 | s3 = 23 30 +01
//     0A AF 1F 8B 82 3D DC 8C C1
//   tail: S = 01 ^ 02 ^ .. ^ 08 = 08; byte 9 = 08 ^ 8 ^ C5 = C5, byte 10 = 08 ^ F8 = F0.
// The other blocks follow the same steps. The deciphering sets get ciphered
// blocks of their own (bits 12 34 56 78 9A BC DE F0 11, byte 10 making the
// check hold): there s0 = 1E329 after the XOR steps, and 1E329 * AD8C =
// 1_478AEF6C wraps to 478AEF6C before the remainder 4F12; o0 = 4F12 ^ 935E = DC4C.
TEST(BlockCipher, FixedBlocksOfEveryKeySet) {
  struct Case {
    const char* set_name;
    const KeySet& set;
    Bytes plain;
    Bytes ciphered;
  };
  const Case enciphered[] = {
      {"client_encrypt", K.client_encrypt, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
       {0x0A, 0xAF, 0x1F, 0x8B, 0x82, 0x3D, 0xDC, 0x8C, 0xC1, 0xC5, 0xF0}},
      {"client_encrypt", K.client_encrypt, Bytes(8, 0x00),
       {0xCB, 0x92, 0x07, 0xE4, 0x81, 0x25, 0x26, 0x9C, 0xDA, 0xCD, 0xF8}},
      {"client_encrypt", K.client_encrypt, Bytes(8, 0xFF),
       {0xEC, 0xC7, 0x24, 0xBA, 0xD4, 0xFE, 0xDD, 0xA4, 0xCA, 0xCD, 0xF8}},
      {"server_encrypt", K.server_encrypt, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
       {0xBD, 0xEF, 0x19, 0x10, 0x63, 0x43, 0xC1, 0x60, 0x58, 0xC5, 0xF0}},
      {"server_encrypt", K.server_encrypt, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
       {0xE3, 0xA4, 0x30, 0x33, 0x00, 0x73, 0xA3, 0x61, 0x78, 0xCD, 0xF8}},
      {"server_encrypt", K.server_encrypt, Bytes(8, 0xFF),
       {0x41, 0x9B, 0x20, 0x0E, 0x6A, 0x28, 0x44, 0x0F, 0x68, 0xCD, 0xF8}},
  };
  for (const auto& c : enciphered) {
    SCOPED_TRACE(c.set_name);
    EXPECT_EQ(keys::encrypt_blocks(c.plain, c.set), c.ciphered);
  }
  // A long body takes another way to its remainders; each block is still its
  // own fixed answer.
  const auto in_one_call = [](const auto& cases, const KeySet& set, bool enciphering) {
    Bytes input, expected;
    for (int twice = 0; twice < 2; ++twice)
      for (const auto& c : cases) {
        if (&c.set != &set) continue;
        const Bytes& from = enciphering ? c.plain : c.ciphered;
        const Bytes& to = enciphering ? c.ciphered : c.plain;
        input.insert(input.end(), from.begin(), from.end());
        expected.insert(expected.end(), to.begin(), to.end());
      }
    EXPECT_EQ(enciphering ? keys::encrypt_blocks(input, set) : *keys::decrypt_blocks(input, set), expected);
  };
  in_one_call(enciphered, K.client_encrypt, true);
  in_one_call(enciphered, K.server_encrypt, true);
  const Case deciphered[] = {
      {"server_decrypt", K.server_decrypt, {0x4C, 0xDC, 0x6C, 0xC7, 0x58, 0x76, 0x5B, 0x72},
       {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x00, 0xC4}},
      {"server_decrypt", K.server_decrypt, {0xF0, 0xAC, 0x99, 0xE9, 0x9E, 0xFF, 0xD1, 0x26},
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x42}},
      {"server_decrypt", K.server_decrypt, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
       {0xBD, 0xEF, 0x19, 0x10, 0x63, 0x43, 0xC1, 0x60, 0x58, 0xC5, 0xF0}},
      {"client_decrypt", K.client_decrypt, {0x3F, 0x0F, 0x75, 0x01, 0x2C, 0x10, 0xE1, 0x94},
       {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x00, 0xF5}},
      {"client_decrypt", K.client_decrypt, {0x39, 0x37, 0x36, 0xB0, 0x14, 0xA3, 0x8B, 0x54},
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x18}},
      {"client_decrypt", K.client_decrypt, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
       {0x0A, 0xAF, 0x1F, 0x8B, 0x82, 0x3D, 0xDC, 0x8C, 0xC1, 0xC5, 0xF0}},
  };
  for (const auto& c : deciphered) {
    SCOPED_TRACE(c.set_name);
    EXPECT_EQ(keys::decrypt_blocks(c.ciphered, c.set), c.plain);
  }
  in_one_call(deciphered, K.server_decrypt, false);
  in_one_call(deciphered, K.client_decrypt, false);
}

// The general definition of a block's packing: each value's little-endian
// image (two bytes whole, then bits 17 and 16 at the top of the third),
// 18 bits of it copied bit by bit from bit 18 x i on.
Bytes pack_by_bits(const std::array<std::uint32_t, 4>& values) {
  Bytes block(keys::cipher_block, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint32_t v = values[i];
    const std::uint8_t image[3] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(((v >> 16) & 3) << 6)};
    crypto::copy_bits(block, 18 * i, image, 0, 18);
  }
  return block;
}

std::array<std::uint32_t, 4> unpack_by_bits(ByteView block) {
  std::array<std::uint32_t, 4> values{};
  for (std::size_t i = 0; i < 4; ++i) {
    std::uint8_t image[3] = {0, 0, 0};
    crypto::copy_bits(image, 0, block, 18 * i, 18);
    values[i] = image[0] | std::uint32_t{image[1]} << 8 | std::uint32_t{image[2]} >> 6 << 16;
  }
  return values;
}

TEST(BlockCipher, ShiftPackingMatchesTheBitCopier) {
  std::mt19937 rng(21);
  const auto word = [&] { return static_cast<std::uint32_t>(rng()); };
  for (int round = 0; round < 5000; ++round) {
    // Whole 32-bit values: the bits above 18 must be dropped, not leak.
    const std::array<std::uint32_t, 4> values{word(), word(), word(), word()};
    std::array<std::uint8_t, keys::cipher_block> block;
    block.fill(0xA5);
    keys::pack_block_values(block, values);
    const Bytes expected = pack_by_bits(values);
    ASSERT_TRUE(std::equal(block.begin(), block.begin() + 9, expected.begin())) << "round " << round;
    ASSERT_EQ(block[9], 0xA5) << "the tail bytes are not the packer's";
    ASSERT_EQ(block[10], 0xA5);

    std::array<std::uint8_t, keys::cipher_block> random;
    for (auto& b : random) b = static_cast<std::uint8_t>(rng());
    ASSERT_EQ(keys::unpack_block_values(random), unpack_by_bits(random)) << "round " << round;
  }
}

TEST(BlockCipher, EmptyInEmptyOut) {
  EXPECT_TRUE(keys::encrypt_blocks({}, K.client_encrypt).empty());
  auto out = keys::decrypt_blocks({}, K.server_decrypt);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->empty());
}

TEST(BlockCipher, TrailingPartialBlockIsInvalidLength) {
  auto ciphered = keys::encrypt_to_client(K, iota_bytes(16));
  ASSERT_EQ(ciphered.size(), 22u);
  EXPECT_EQ(keys::decrypt_from_server(K, ciphered)->size(), 16u);
  for (std::size_t extra : {1u, 10u}) {
    Bytes longer = ciphered;
    longer.resize(22 + extra, 0);
    auto out = keys::decrypt_from_server(K, longer);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), CipherError::invalid_length(11, extra));
  }
  Bytes odd = ciphered;
  odd.push_back(0);
  EXPECT_EQ(debug_form(keys::decrypt_from_server(K, odd).error()), "InvalidLength { expected: 11, actual: 1 }");
}

TEST(BlockCipher, EveryBitOfTheCheckByteCountsAndByteNineIsFree) {
  const auto ciphered = keys::encrypt_to_client(K, iota_bytes(8, 0x30));
  for (int bit = 0; bit < 8; ++bit) {
    Bytes c = ciphered;
    c[10] ^= static_cast<std::uint8_t>(1u << bit);
    auto out = keys::decrypt_from_server(K, c);
    ASSERT_FALSE(out) << "bit " << bit;
    EXPECT_EQ(debug_form(out.error()), R"(DecryptionFailed { message: "Validation failed during C3 decryption" })");
  }
  for (int v = 0; v < 256; ++v) {
    Bytes c = ciphered;
    c[9] = static_cast<std::uint8_t>(v);
    EXPECT_EQ(keys::decrypt_from_server(K, c), iota_bytes(8, 0x30));
  }
}

TEST(BlockCipher, AFailedBlockFailsTheWholeBody) {
  auto ciphered = keys::encrypt_to_client(K, iota_bytes(24));
  ciphered[2 * 11 + 10] ^= 1;  // the last block only
  EXPECT_FALSE(keys::decrypt_from_server(K, ciphered));
}

TEST(BlockCipher, InPlaceEncipheringMatches) {
  const Bytes plain = iota_bytes(40, 9);
  Bytes buffer(55);
  std::copy(plain.begin(), plain.end(), buffer.end() - 40);
  keys::encrypt_blocks_into(ByteView(buffer).last(40), buffer, K.client_encrypt);
  EXPECT_EQ(buffer, keys::encrypt_blocks(plain, K.client_encrypt));
}

TEST(BlockCipher, ServerSideWrappersUndoTheClientsChain) {
  Bytes body = {0x00, 0xF1, 0x01, 0x02, 0x03};
  Bytes padded = body;
  padded.resize(8);
  Bytes chained = padded;
  crypto::xor_chain(chained, 2, 1, K.xor_table);
  EXPECT_EQ(keys::open_client_c3(K, keys::encrypt_to_server(K, chained)), padded);
  Bytes c4 = padded;
  crypto::xor_chain(c4, 2, 2, K.xor_table);
  EXPECT_EQ(keys::open_client_c4(K, keys::encrypt_to_server(K, c4)), padded);

  auto sealed = keys::seal_server_body(K, Bytes{0x01, 0xF4, 0x06});
  ASSERT_EQ(sealed.size(), 11u);
  EXPECT_EQ(keys::decrypt_from_server(K, sealed), (Bytes{0x01, 0xF4, 0x06, 0, 0, 0, 0, 0}));
}

TEST(CipherError, TextsAndDebugForms) {
  struct Case {
    CipherError error;
    const char* text;
    const char* debug;
  };
  const Case cases[] = {
      {CipherError::invalid_length(11, 1), "Invalid data length: expected 11, got 1",
       "InvalidLength { expected: 11, actual: 1 }"},
      {CipherError::with_message(CipherError::Kind::DecryptionFailed, "Validation failed during C3 decryption"),
       "Decryption failed: Validation failed during C3 decryption",
       R"(DecryptionFailed { message: "Validation failed during C3 decryption" })"},
      {CipherError::with_message(CipherError::Kind::InvalidKey, "a modulus is zero"),
       "Invalid key data: a modulus is zero", R"(InvalidKey { message: "a modulus is zero" })"},
      {CipherError::with_message(CipherError::Kind::EncryptionFailed, "x"), "Encryption failed: x",
       R"(EncryptionFailed { message: "x" })"},
      {CipherError::with_message(CipherError::Kind::BufferError, "x"), "Buffer operation failed: x",
       R"(BufferError { message: "x" })"},
      {CipherError::with_message(CipherError::Kind::Generic, "x"), "Error: x", R"(Generic { message: "x" })"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_string(c.error), c.text);
    EXPECT_EQ(debug_form(c.error), c.debug);
  }
  auto io = CipherError::io_error(std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(to_string(io), "IO error: No such file or directory");
  EXPECT_EQ(debug_form(io), R"(IoError("No such file or directory"))");
}

TEST(CopyBits, CopiesRangesAcrossByteBoundaries) {
  struct Case {
    Bytes src;
    std::size_t src_bit, dst_bit, count;
    Bytes expected;  // a 3-byte destination
  };
  const Case cases[] = {
      {{0xFF}, 0, 0, 8, {0xFF, 0x00, 0x00}},
      {{0xFF}, 0, 3, 8, {0x1F, 0xE0, 0x00}},
      {{0b1010'1100}, 2, 0, 4, {0b1011'0000, 0, 0}},
      {{0x0F, 0xF0}, 4, 7, 8, {0x01, 0xFE, 0x00}},
      {{0xAB, 0xCD, 0xEF}, 0, 0, 24, {0xAB, 0xCD, 0xEF}},
      {{0xAB, 0xCD}, 5, 1, 3, {0b0011'0000, 0, 0}},
  };
  for (const auto& c : cases) {
    Bytes dst(3, 0);
    EXPECT_EQ(crypto::copy_bits(dst, c.dst_bit, c.src, c.src_bit, c.count), c.dst_bit + c.count);
    EXPECT_EQ(dst, c.expected) << c.src_bit << " " << c.dst_bit << " " << c.count;
  }
  // ORs into what is there, and a range past a buffer copies nothing.
  Bytes dst = {0x80, 0, 0};
  crypto::copy_bits(dst, 8, Bytes{0xFF}, 0, 8);
  EXPECT_EQ(dst, (Bytes{0x80, 0xFF, 0}));
  Bytes untouched(2, 0);
  crypto::copy_bits(untouched, 10, Bytes{0xFF}, 0, 8);
  crypto::copy_bits(untouched, 0, Bytes{0xFF}, 4, 8);
  EXPECT_EQ(untouched, Bytes(2, 0));
}

TEST(XorChain, UnchainUndoesChain) {
  const Bytes plain = iota_bytes(40, 0x41);
  for (auto [first, shift] : {std::pair{3u, 0u}, {2u, 1u}, {2u, 2u}}) {
    Bytes b = plain;
    crypto::xor_chain(b, first, shift, K.xor_table);
    EXPECT_NE(b, plain);
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + first, plain.begin())) << "bytes before the chain stay";
    crypto::xor_unchain(b, first, shift, K.xor_table);
    EXPECT_EQ(b, plain);
  }
}

}  // namespace
}  // namespace zarn_client::zarndec
