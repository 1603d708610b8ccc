#pragma once

// The block cipher of C3 and C4 bodies: 8 plain bytes become 11.

#include <array>
#include <cstdint>
#include <expected>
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

  friend bool operator==(const CipherError&, const CipherError&) = default;
};
std::string to_string(const CipherError& e);
std::string debug_form(const CipherError& e);

}  // namespace zarn_client::zarndec

ZARN_DISPLAY(zarn_client::zarndec::CipherError);

namespace zarn_client::zarndec::keys {

// The plain length must be a multiple of 8.
Bytes encrypt_blocks(ByteView plain, const KeySet& keys);
std::expected<Bytes, CipherError> decrypt_blocks(ByteView ciphered, const KeySet& keys);

}  // namespace zarn_client::zarndec::keys
