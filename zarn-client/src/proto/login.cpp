/*
 * Builds the login message body and wipes its bytes once they are no longer needed. The account
 * and password are masked with a three-byte key, and the tick, version and serial follow unmasked.
 * The printed form shows nothing of the contents.
 */
#include <zarn_client/proto/login.hpp>

#include <algorithm>

#include <zarn_client/zarndec/keys.hpp>

namespace zarn_client::proto::login {

LoginBody::~LoginBody() {
  // A volatile write the optimiser may not drop: the password leaves no copy.
  volatile std::uint8_t* p = bytes_.data();
  for (std::size_t i = 0; i < bytes_.size(); ++i) p[i] = 0;
}

std::string debug_form(const LoginBody&) { return "LoginBody(48 bytes withheld)"; }
// Goes through debug_form, so neither way of printing shows the bytes.
std::string to_string(const LoginBody& body) { return debug_form(body); }

namespace {
// Longer text is cut at field_width, and shorter text is filled with zeros before the XOR. The key
// starts afresh for each field.
void put_secret(std::array<std::uint8_t, body_size>& out, std::size_t at, std::string_view text,
                const std::array<std::uint8_t, 3>& key) {
  for (std::size_t j = 0; j < field_width; ++j) {
    auto byte = j < text.size() ? static_cast<std::uint8_t>(text[j]) : std::uint8_t{0};
    out[at + j] = static_cast<std::uint8_t>(byte ^ key[j % 3]);
  }
}
}  // namespace

LoginBody login_body(std::string_view account, std::string_view password,
                     const std::array<std::uint8_t, 3>& account_key,
                     const ClientIdentity& identity) {
  std::array<std::uint8_t, body_size> out{};
  out[0] = 0x00;
  out[1] = 0xF1;
  out[2] = 0x01;
  put_secret(out, 3, account, account_key);
  put_secret(out, 13, password, account_key);
  // Writes the tick with its low byte first: 0x01020304 becomes 04 03 02 01 at offsets 23 to 26.
  for (std::size_t i = 0; i < 4; ++i)
    out[23 + i] = static_cast<std::uint8_t>(identity.tick >> (8 * i));
  std::copy(identity.version.begin(), identity.version.end(), out.begin() + 27);
  std::copy(identity.serial.begin(), identity.serial.end(), out.begin() + 32);
  // The body must be made before the local array is wiped, since it takes its bytes from there.
  LoginBody body(out);
  volatile std::uint8_t* p = out.data();
  for (std::size_t i = 0; i < out.size(); ++i) p[i] = 0;
  return body;
}

LoginBody login_body(std::string_view account, std::string_view password,
                     const zarndec::CipherKeys& keys, const ClientIdentity& identity) {
  return login_body(account, password, keys.account_key, identity);
}

}  // namespace zarn_client::proto::login
