#pragma once

// The 48-byte login body, sent as C3 in answer to the server's greeting. It
// carries the password: it is never logged, its debug form withholds the
// bytes, and its storage is wiped when it goes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>
#include <zarn_client/forms.hpp>

namespace zarn_client::zarndec {
struct CipherKeys;
}

namespace zarn_client::proto::login {

inline constexpr std::size_t body_size = 48;
inline constexpr std::size_t field_width = 10;

// What the client tells the server about itself besides the account.
struct ClientIdentity {
  std::uint32_t tick = 0x0001'E240;                         // sent in place of a tick count
  std::array<char, 5> version{'4', '6', '1', '0', '0'};
  std::array<char, 16> serial{'Z', 'a', 'r', 'n', '3', 'D', 'C', 'l',
                              'i', 'e', 'n', 't', '0', '0', '0', '1'};
};

class LoginBody {
 public:
  LoginBody() = default;
  explicit LoginBody(const std::array<std::uint8_t, body_size>& bytes) : bytes_(bytes) {}
  LoginBody(const LoginBody&) = default;
  LoginBody& operator=(const LoginBody&) = default;
  ~LoginBody();

  ByteView bytes() const { return bytes_; }
  Bytes to_bytes() const { return Bytes(bytes_.begin(), bytes_.end()); }
  friend bool operator==(const LoginBody&, const LoginBody&) = default;

 private:
  std::array<std::uint8_t, body_size> bytes_{};
};

// "LoginBody(48 bytes withheld)": never the bytes themselves.
std::string debug_form(const LoginBody& body);
std::string to_string(const LoginBody& body);

// Account and password are taken as their bytes, cut to 10, zero-filled and
// XORed (fill included) with the 3-byte account key.
LoginBody login_body(std::string_view account, std::string_view password,
                     const std::array<std::uint8_t, 3>& account_key,
                     const ClientIdentity& identity = {});
LoginBody login_body(std::string_view account, std::string_view password,
                     const zarndec::CipherKeys& keys, const ClientIdentity& identity = {});

}  // namespace zarn_client::proto::login

ZARN_DISPLAY(zarn_client::proto::login::LoginBody);
