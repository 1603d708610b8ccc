#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <zarn_client/forms.hpp>

namespace zarn_client::client {

// Why a text was refused before sending; the limit travels with TooLong.
struct NameError {
  enum class Kind : std::uint8_t { Empty, TooLong, Unencodable, Whitespace };
  Kind kind = Kind::Empty;
  std::size_t bytes = 0;  // TooLong: the GBK length
  std::size_t max = 0;    // TooLong: the limit that was broken

  static NameError empty() { return {Kind::Empty}; }
  static NameError too_long(std::size_t bytes, std::size_t max) { return {Kind::TooLong, bytes, max}; }
  static NameError unencodable() { return {Kind::Unencodable}; }
  static NameError whitespace() { return {Kind::Whitespace}; }

  friend bool operator==(const NameError&, const NameError&) = default;
};

std::string to_string(const NameError& e);
std::string debug_form(const NameError& e);

}  // namespace zarn_client::client

ZARN_DISPLAY(zarn_client::client::NameError);
