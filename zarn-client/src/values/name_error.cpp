/*
 * Turns a NameError into a readable phrase or a debug form. Only TooLong prints bytes and max.
 */
#include <zarn_client/values/name_error.hpp>

#include <fmt/format.h>

namespace zarn_client::client {

std::string to_string(const NameError& e) {
  switch (e.kind) {
    case NameError::Kind::Empty: return "empty";
    // 12 bytes against a limit of 10 reads "12 GBK bytes, at most 10".
    case NameError::Kind::TooLong: return fmt::format("{} GBK bytes, at most {}", e.bytes, e.max);
    case NameError::Kind::Unencodable: return "has characters GBK cannot encode";
    case NameError::Kind::Whitespace: return "has whitespace";
  }
  // Reached only by a kind that matches no case.
  return "";
}

std::string debug_form(const NameError& e) {
  switch (e.kind) {
    case NameError::Kind::Empty: return "Empty";
    case NameError::Kind::TooLong:
      return debug::Struct("TooLong").field("bytes", e.bytes).field("max", e.max).finish();
    case NameError::Kind::Unencodable: return "Unencodable";
    case NameError::Kind::Whitespace: return "Whitespace";
  }
  return "";
}

}  // namespace zarn_client::client
