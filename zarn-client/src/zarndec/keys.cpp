#include <zarn_client/zarndec/keys.hpp>

#include <fstream>

#include <zarn_client/zarndec/crypto.hpp>

namespace zarn_client::zarndec {

namespace {

// Two directions, each a pair of sets sharing moduli and XOR words, with
// multipliers inverse modulo each modulus. Moduli lie above 0xFFFF (so every
// 16-bit word survives the remainder) and at most 2^18 (so stored values fit
// 18 bits); enciphering multipliers stay below 2^16 and deciphering ones below
// 2^32 / modulus, so no product wraps. The key tests check all of it.
constexpr KeySet server_to_client_encrypt{
    {0x14171, 0x3CB78, 0x3880E, 0x1D127}, {0xA780, 0x3F01, 0x52DF, 0xE70B}, {0x935E, 0xD438, 0xBB13, 0x3B9D}};
constexpr KeySet server_to_client_decrypt{
    {0x14171, 0x3CB78, 0x3880E, 0x1D127}, {0xAD8C, 0x21E9, 0x3233, 0x871A}, {0x935E, 0xD438, 0xBB13, 0x3B9D}};
constexpr KeySet client_to_server_encrypt{
    {0x111D2, 0x24E8E, 0x3E98A, 0x3CAC2}, {0xFB6B, 0xC08B, 0x2A65, 0x4A77}, {0x4649, 0x1044, 0xC99F, 0x988D}};
constexpr KeySet client_to_server_decrypt{
    {0x111D2, 0x24E8E, 0x3E98A, 0x3CAC2}, {0x917B, 0x240D, 0x3DA5, 0x09C7}, {0x4649, 0x1044, 0xC99F, 0x988D}};

const CipherKeys builtin_keys{
    {0x20, 0xE5, 0x68, 0xDD, 0x46, 0x4F, 0x12, 0x83, 0x23, 0x72, 0x1B, 0xF4, 0x7A, 0x9F, 0xBC, 0x8A,
     0x38, 0x5D, 0x02, 0x5C, 0x3E, 0x82, 0x38, 0x51, 0x61, 0x1D, 0x2B, 0xD8, 0xC1, 0x32, 0x20, 0x21},
    {0x5AB86A1C, 0x0E80F062, 0xA3D571B5, 0xAB688972},
    server_to_client_decrypt,
    client_to_server_encrypt,
    client_to_server_decrypt,
    server_to_client_encrypt,
    {0x6A, 0x64, 0xC0},
};

}  // namespace

const CipherKeys& CipherKeys::builtin() { return builtin_keys; }

std::string to_string(const CipherError& e) {
  switch (e.kind) {
    case CipherError::Kind::InvalidLength:
      return fmt::format("Invalid data length: expected {}, got {}", e.expected, e.actual);
    case CipherError::Kind::InvalidKey: return "Invalid key data: " + e.message;
    case CipherError::Kind::DecryptionFailed: return "Decryption failed: " + e.message;
    case CipherError::Kind::EncryptionFailed: return "Encryption failed: " + e.message;
    case CipherError::Kind::BufferError: return "Buffer operation failed: " + e.message;
    case CipherError::Kind::IoError: return "IO error: " + e.io.message();
    case CipherError::Kind::Generic: return "Error: " + e.message;
  }
  return "Error: " + e.message;
}

std::string debug_form(const CipherError& e) {
  switch (e.kind) {
    case CipherError::Kind::InvalidLength:
      return debug::Struct("InvalidLength").field("expected", e.expected).field("actual", e.actual).finish();
    case CipherError::Kind::InvalidKey: return debug::Struct("InvalidKey").field("message", e.message).finish();
    case CipherError::Kind::DecryptionFailed:
      return debug::Struct("DecryptionFailed").field("message", e.message).finish();
    case CipherError::Kind::EncryptionFailed:
      return debug::Struct("EncryptionFailed").field("message", e.message).finish();
    case CipherError::Kind::BufferError: return debug::Struct("BufferError").field("message", e.message).finish();
    case CipherError::Kind::IoError: return debug::Tuple("IoError").field(e.io.message()).finish();
    case CipherError::Kind::Generic: return debug::Struct("Generic").field("message", e.message).finish();
  }
  return debug::Struct("Generic").field("message", e.message).finish();
}

}  // namespace zarn_client::zarndec

namespace zarn_client::zarndec::keys {

namespace {

constexpr std::uint32_t low16(std::uint32_t v) { return v & 0xFFFF; }

// A zero modulus never comes from the built-in sets; a hand-made set with one
// must not divide by zero.
constexpr std::uint32_t mod(std::uint32_t v, std::uint32_t m) { return m ? v % m : v; }

// The remainders by a key set's four moduli, by the division instruction.
struct Divide {
  const std::array<std::uint32_t, 4>& m;
  explicit Divide(const KeySet& ks) : m(ks.m) {}
  std::uint32_t operator()(std::size_t i, std::uint32_t v) const { return mod(v, m[i]); }
};

// The same by two multiplications each, with a reciprocal worked out once
// per call (Lemire, Kaser and Kurz, "Faster remainder by direct
// computation"): exact for every 32-bit value and modulus. Worth its four
// 64-bit divisions from a few blocks on.
struct Reciprocal {
  __extension__ using Wide = unsigned __int128;
  std::array<std::uint64_t, 4> inverse{};
  std::array<std::uint32_t, 4> m{};
  explicit Reciprocal(const KeySet& ks) : m(ks.m) {
    for (std::size_t i = 0; i < 4; ++i) inverse[i] = m[i] ? ~std::uint64_t{0} / m[i] + 1 : 0;
  }
  std::uint32_t operator()(std::size_t i, std::uint32_t v) const {
    if (m[i] == 0) return v;
    const std::uint64_t fraction = inverse[i] * v;
    return static_cast<std::uint32_t>((static_cast<Wide>(fraction) * m[i]) >> 64);
  }
};
constexpr std::size_t reciprocal_from_blocks = 4;

// Reads all 8 plain bytes before writing any output byte, so `out` may
// overlap `plain` the way encrypt_blocks_into allows.
template <class Mod>
void encrypt_block(const std::uint8_t* plain, std::uint8_t* out, const KeySet& ks, const Mod& rem) {
  std::uint32_t w[4];
  std::uint8_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    w[i] = plain[2 * i] | static_cast<std::uint32_t>(plain[2 * i + 1]) << 8;
    sum ^= plain[2 * i] ^ plain[2 * i + 1];
  }
  const std::uint32_t r0 = rem(0, (w[0] ^ ks.x[0]) * ks.k[0]);
  const std::uint32_t r1 = rem(1, (w[1] ^ ks.x[1] ^ low16(r0)) * ks.k[1]);
  const std::uint32_t r2 = rem(2, (w[2] ^ ks.x[2] ^ low16(r1)) * ks.k[2]);
  const std::uint32_t r3 = rem(3, (w[3] ^ ks.x[3] ^ low16(r2)) * ks.k[3]);
  pack_block_values(std::span<std::uint8_t, cipher_block>(out, cipher_block),
                    {r0 ^ low16(r1) ^ ks.x[0], r1 ^ low16(r2) ^ ks.x[1], r2 ^ low16(r3) ^ ks.x[2], r3});
  out[9] = static_cast<std::uint8_t>(sum ^ plain_block ^ 0xC5);
  out[10] = static_cast<std::uint8_t>(sum ^ 0xF8);
}

template <class Mod>
bool decrypt_block(const std::uint8_t* in, std::uint8_t* out, const KeySet& ks, const Mod& rem) {
  auto s = unpack_block_values(std::span<const std::uint8_t, cipher_block>(in, cipher_block));
  s[2] ^= low16(s[3]) ^ ks.x[2];
  s[1] ^= low16(s[2]) ^ ks.x[1];
  s[0] ^= low16(s[1]) ^ ks.x[0];
  const std::uint32_t o[4] = {
      rem(0, s[0] * ks.k[0]) ^ ks.x[0],
      rem(1, s[1] * ks.k[1]) ^ ks.x[1] ^ s[0],
      rem(2, s[2] * ks.k[2]) ^ ks.x[2] ^ s[1],
      rem(3, s[3] * ks.k[3]) ^ ks.x[3] ^ s[2],
  };
  std::uint8_t check = in[10];
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = static_cast<std::uint8_t>(o[i]);
    out[2 * i + 1] = static_cast<std::uint8_t>(o[i] >> 8);
    check ^= out[2 * i] ^ out[2 * i + 1];
  }
  return check == 0xF8;
}

template <class Mod>
void encrypt_all(ByteView plain, std::span<std::uint8_t> out, std::size_t blocks, const KeySet& ks) {
  const Mod rem(ks);
  for (std::size_t b = 0; b < blocks; ++b)
    encrypt_block(plain.data() + b * plain_block, out.data() + b * cipher_block, ks, rem);
}

// False at the first block whose check fails.
template <class Mod>
bool decrypt_all(ByteView ciphered, std::span<std::uint8_t> out, std::size_t blocks, const KeySet& ks) {
  const Mod rem(ks);
  for (std::size_t b = 0; b < blocks; ++b)
    if (!decrypt_block(ciphered.data() + b * cipher_block, out.data() + b * plain_block, ks, rem)) return false;
  return true;
}

}  // namespace

void encrypt_blocks_into(ByteView plain, std::span<std::uint8_t> out, const KeySet& keys) {
  const std::size_t blocks = std::min(plain.size() / plain_block, out.size() / cipher_block);
  if (blocks >= reciprocal_from_blocks) encrypt_all<Reciprocal>(plain, out, blocks, keys);
  else encrypt_all<Divide>(plain, out, blocks, keys);
}

Bytes encrypt_blocks(ByteView plain, const KeySet& keys) {
  Bytes out(ciphered_size(plain.size() / plain_block * plain_block));
  encrypt_blocks_into(plain, out, keys);
  return out;
}

std::expected<Bytes, CipherError> decrypt_blocks(ByteView ciphered, const KeySet& keys) {
  const std::size_t blocks = ciphered.size() / cipher_block;
  Bytes out(blocks * plain_block);
  const bool checked = blocks >= reciprocal_from_blocks ? decrypt_all<Reciprocal>(ciphered, out, blocks, keys)
                                                        : decrypt_all<Divide>(ciphered, out, blocks, keys);
  if (!checked) {
    return std::unexpected(
        CipherError::with_message(CipherError::Kind::DecryptionFailed, std::string(validation_failed)));
  }
  if (const std::size_t rest = ciphered.size() % cipher_block) {
    return std::unexpected(CipherError::invalid_length(cipher_block, rest));
  }
  return out;
}

std::expected<Bytes, CipherError> decrypt_from_server(const CipherKeys& keys, ByteView ciphered) {
  return decrypt_blocks(ciphered, keys.server_decrypt);
}
Bytes encrypt_to_server(const CipherKeys& keys, ByteView plain) { return encrypt_blocks(plain, keys.client_encrypt); }
std::expected<Bytes, CipherError> decrypt_from_client(const CipherKeys& keys, ByteView ciphered) {
  return decrypt_blocks(ciphered, keys.client_decrypt);
}
Bytes encrypt_to_client(const CipherKeys& keys, ByteView plain) { return encrypt_blocks(plain, keys.server_encrypt); }

std::expected<Bytes, CipherError> open_client_c3(const CipherKeys& keys, ByteView ciphered) {
  auto plain = decrypt_from_client(keys, ciphered);
  if (plain) crypto::xor_unchain(*plain, 2, 1, keys.xor_table);
  return plain;
}

std::expected<Bytes, CipherError> open_client_c4(const CipherKeys& keys, ByteView ciphered) {
  auto plain = decrypt_from_client(keys, ciphered);
  if (plain) crypto::xor_unchain(*plain, 2, 2, keys.xor_table);
  return plain;
}

Bytes seal_server_body(const CipherKeys& keys, ByteView body) {
  const std::size_t padded = padded_size(body.size());
  // Plain at the tail of the output, enciphered in place: one allocation.
  Bytes out(ciphered_size(padded));
  std::copy(body.begin(), body.end(), out.end() - static_cast<std::ptrdiff_t>(padded));
  encrypt_blocks_into(ByteView(out).last(padded), out, keys.server_encrypt);
  return out;
}

std::expected<void, CipherError> load_key_file(CipherKeys& keys, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(CipherError::io_error(std::make_error_code(std::errc::no_such_file_or_directory)));
  std::uint8_t raw[48] = {};
  in.read(reinterpret_cast<char*>(raw), sizeof raw);
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got < sizeof raw) return std::unexpected(CipherError::invalid_length(sizeof raw, got));
  std::array<std::uint32_t, 12> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::uint8_t* p = raw + 4 * i;
    words[i] = (p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
                static_cast<std::uint32_t>(p[3]) << 24) ^
               keys.mask[i % 4];
  }
  KeySet set;
  for (std::size_t i = 0; i < 4; ++i) {
    set.m[i] = words[i];
    set.k[i] = words[4 + i];
    set.x[i] = words[8 + i];
    if (set.m[i] == 0) {
      return std::unexpected(CipherError::with_message(CipherError::Kind::InvalidKey, "a modulus is zero"));
    }
  }
  const std::string name = path.filename().string();
  if (name.find("dec1") != std::string::npos) {
    keys.client_decrypt = set;
  } else if (name.find("dec2") != std::string::npos) {
    keys.server_decrypt = set;
  }
  return {};
}

}  // namespace zarn_client::zarndec::keys
