#pragma once

// The block cipher of C3 and C4 bodies: 8 plain bytes become 11.
//
// A block stores four 18-bit values (bits 0..71) and two check bytes: byte 9
// (not examined) and byte 10, which XORed with the 8 plain bytes gives 0xF8.
// Deciphering undoes enciphering when the two sets of one direction share
// their moduli and XOR words and their multipliers are inverse modulo each
// modulus; CipherKeys::builtin() holds such pairs.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include <zarn_client/bytes.hpp>
#include <zarn_client/forms.hpp>

namespace zarn_client::zarndec {

// Moduli, multipliers, XOR words. Every modulus is non-zero.
struct KeySet {
  std::array<std::uint32_t, 4> m{};
  std::array<std::uint32_t, 4> k{};
  std::array<std::uint32_t, 4> x{};
  friend bool operator==(const KeySet&, const KeySet&) = default;
};

// The library's built-in key record, shared read-only by the session and the
// frame reader.
struct CipherKeys {
  std::array<std::uint8_t, 32> xor_table{};
  std::array<std::uint32_t, 4> mask{};
  KeySet server_decrypt;  // server-to-client, deciphering (the frame reader)
  KeySet client_encrypt;  // client-to-server, enciphering (sealing C3/C4)
  KeySet client_decrypt;  // client-to-server, deciphering (the server's half)
  KeySet server_encrypt;  // server-to-client, enciphering (the server's half)
  std::array<std::uint8_t, 3> account_key{};

  // The values this client and its servers agree on; fixed for the run.
  static const CipherKeys& builtin();
};

struct CipherError {
  enum class Kind : std::uint8_t {
    InvalidLength,
    InvalidKey,
    DecryptionFailed,
    EncryptionFailed,
    BufferError,
    IoError,
    Generic
  };
  Kind kind = Kind::Generic;
  std::size_t expected = 0;  // InvalidLength
  std::size_t actual = 0;    // InvalidLength
  std::string message;       // the variants with a message
  std::error_code io;        // IoError

  static CipherError invalid_length(std::size_t expected, std::size_t actual) {
    return {Kind::InvalidLength, expected, actual, {}, {}};
  }
  static CipherError with_message(Kind kind, std::string message) { return {kind, 0, 0, std::move(message), {}}; }
  static CipherError io_error(std::error_code ec) { return {Kind::IoError, 0, 0, {}, ec}; }

  friend bool operator==(const CipherError&, const CipherError&) = default;
};
// "Invalid data length: expected 11, got 1", "Decryption failed: ...".
std::string to_string(const CipherError& e);
// InvalidLength { expected: 11, actual: 1 }, DecryptionFailed { message: "..." },
// IoError("...").
std::string debug_form(const CipherError& e);

// The message of a failed block check (the same for C3 and C4 bodies).
inline constexpr std::string_view validation_failed = "Validation failed during C3 decryption";

}  // namespace zarn_client::zarndec

ZARN_DISPLAY(zarn_client::zarndec::CipherError);

namespace zarn_client::zarndec::keys {

inline constexpr std::size_t plain_block = 8;
inline constexpr std::size_t cipher_block = 11;

// n rounded up to a multiple of 8.
constexpr std::size_t padded_size(std::size_t n) { return (n + plain_block - 1) / plain_block * plain_block; }
// The ciphered size of a padded plain length.
constexpr std::size_t ciphered_size(std::size_t padded) { return padded / plain_block * cipher_block; }

namespace packing {
// The 18 stored bits of a value: its two low bytes whole, then bits 17 and 16.
// As one 18-bit field of the block's bit stream, most significant bit first.
constexpr std::uint32_t field_of(std::uint32_t v) { return (v & 0xFF) << 10 | ((v >> 8) & 0xFF) << 2 | ((v >> 16) & 3); }
constexpr std::uint32_t value_of(std::uint32_t f) { return ((f >> 10) & 0xFF) | ((f >> 2) & 0xFF) << 8 | (f & 3) << 16; }
inline constexpr std::uint64_t field_mask = (1u << 18) - 1;
}  // namespace packing

// The four stored values of a block in its bits 0..71 (bytes 0 to 8, which
// pack_block_values overwrites), 18 bits each; higher bits are dropped. The
// first 64 bits are one big-endian word, the last 8 byte 8: copy_bits's
// layout (the general definition, which the key tests hold this against),
// done with shifts. The cipher packs every block with these; they are
// inline so its block loops keep them in line.
inline void pack_block_values(std::span<std::uint8_t, cipher_block> block, const std::array<std::uint32_t, 4>& s) {
  using namespace packing;
  const std::uint64_t f3 = field_of(s[3]);
  const std::uint64_t head = std::uint64_t{field_of(s[0])} << 46 | std::uint64_t{field_of(s[1])} << 28 |
                             std::uint64_t{field_of(s[2])} << 10 | f3 >> 8;
  std::uint8_t* out = block.data();
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(head >> (56 - 8 * i));
  out[8] = static_cast<std::uint8_t>(f3);
}

inline std::array<std::uint32_t, 4> unpack_block_values(std::span<const std::uint8_t, cipher_block> block) {
  using namespace packing;
  const std::uint8_t* in = block.data();
  std::uint64_t head = 0;
  for (int i = 0; i < 8; ++i) head = head << 8 | in[i];
  return {
      value_of(static_cast<std::uint32_t>(head >> 46 & field_mask)),
      value_of(static_cast<std::uint32_t>(head >> 28 & field_mask)),
      value_of(static_cast<std::uint32_t>(head >> 10 & field_mask)),
      value_of(static_cast<std::uint32_t>((head & 0x3FF) << 8 | in[8])),
  };
}

// The plain length must be a multiple of 8 (a trailing partial block is
// ignored); an empty input gives an empty output.
Bytes encrypt_blocks(ByteView plain, const KeySet& keys);

// Enciphers into `out` (ciphered_size(plain.size()) bytes). `plain` may be the
// last plain.size() bytes of `out` itself: each block is read before its
// output is written, which lets a sealer build a frame in one buffer.
void encrypt_blocks_into(ByteView plain, std::span<std::uint8_t> out, const KeySet& keys);

// InvalidLength { expected: 11, actual: the bytes after the whole blocks }
// for a trailing partial block; DecryptionFailed when a block's check fails.
// The first failing block ends the call. Padding is kept.
std::expected<Bytes, CipherError> decrypt_blocks(ByteView ciphered, const KeySet& keys);

// The four sets of the key record, by direction.
std::expected<Bytes, CipherError> decrypt_from_server(const CipherKeys& keys, ByteView ciphered);
Bytes encrypt_to_server(const CipherKeys& keys, ByteView plain);
std::expected<Bytes, CipherError> decrypt_from_client(const CipherKeys& keys, ByteView ciphered);
Bytes encrypt_to_client(const CipherKeys& keys, ByteView plain);

// The server's half, for tests and tools: deciphers a client C3 body and
// undoes its XOR chain (placeholder byte first, padding kept) ...
std::expected<Bytes, CipherError> open_client_c3(const CipherKeys& keys, ByteView ciphered);
// ... the same for a C4 body (the placeholder the sealer put in front is byte 0) ...
std::expected<Bytes, CipherError> open_client_c4(const CipherKeys& keys, ByteView ciphered);
// ... and pads a server body (counter byte first) with zeros to a multiple of 8
// and enciphers it for the client.
Bytes seal_server_body(const CipherKeys& keys, ByteView body);

// Reads twelve little-endian words from the start of a file, XORs word i with
// mask word i % 4 and stores them as one set: a name containing "dec1" fills
// client_decrypt, else one containing "dec2" fills server_decrypt. Nothing in
// the client calls it; the built-in sets are what it uses.
std::expected<void, CipherError> load_key_file(CipherKeys& keys, const std::filesystem::path& path);

}  // namespace zarn_client::zarndec::keys
