#pragma once

// The checks a name or a line of text passes before it goes to the server,
// and the two small text parsers of the library. None touches the network.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>
#include <zarn_client/forms.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client::client {

inline constexpr std::size_t character_name_limit = 10;  // the name field's width
inline constexpr std::size_t guild_name_limit = 8;       // the guild name field's width
inline constexpr std::size_t chat_line_limit = 59;       // longest line the server takes

struct CharacterNameError {
  enum class Kind : std::uint8_t { Empty, TooLong, Unencodable, Whitespace, AllDigits };
  Kind kind = Kind::Empty;
  std::size_t bytes = 0;  // TooLong: the GBK length

  constexpr CharacterNameError(Kind k = Kind::Empty) : kind(k) {}
  static CharacterNameError too_long(std::size_t bytes) {
    CharacterNameError e(Kind::TooLong);
    e.bytes = bytes;
    return e;
  }
  friend bool operator==(const CharacterNameError&, const CharacterNameError&) = default;
};
std::string to_string(const CharacterNameError& e);
std::string debug_form(const CharacterNameError& e);

struct GuildNameError {
  enum class Kind : std::uint8_t { Empty, TooLong, Unencodable, Whitespace };
  Kind kind = Kind::Empty;
  std::size_t bytes = 0;  // TooLong: the GBK length

  constexpr GuildNameError(Kind k = Kind::Empty) : kind(k) {}
  static GuildNameError too_long(std::size_t bytes) {
    GuildNameError e(Kind::TooLong);
    e.bytes = bytes;
    return e;
  }
  friend bool operator==(const GuildNameError&, const GuildNameError&) = default;
};
std::string to_string(const GuildNameError& e);
std::string debug_form(const GuildNameError& e);

// Failure of a say, command or whisper request; the checks give Empty to
// NotName, the request itself NotInWorld and Stopped.
struct ChatError {
  enum class Kind : std::uint8_t {
    NotInWorld,
    Empty,
    TooLong,
    ServerCommand,
    NotCommand,
    Unencodable,
    NotName,
    Stopped,
  };
  Kind kind = Kind::NotInWorld;
  std::size_t bytes = 0;  // TooLong: the GBK length

  constexpr ChatError(Kind k = Kind::NotInWorld) : kind(k) {}
  static ChatError too_long(std::size_t bytes) {
    ChatError e(Kind::TooLong);
    e.bytes = bytes;
    return e;
  }
  friend bool operator==(const ChatError&, const ChatError&) = default;
};
std::string to_string(const ChatError& e);
std::string debug_form(const ChatError& e);

// Empty, unencodable, longer than 10 GBK bytes, white space or control
// characters anywhere (no trimming), only ASCII digits: first failure wins.
std::expected<void, CharacterNameError> check_character_name(std::string_view name);

// As a character name with the 8-byte limit; digits alone are allowed.
std::expected<void, GuildNameError> check_guild_name(std::string_view name);

// The line's GBK bytes, exactly as typed. `command` demands a line that starts
// with "/"; without it such a line is refused as a server command.
std::expected<Bytes, ChatError> encode_chat_line(std::string_view line, bool command);
std::expected<void, ChatError> check_chat_line(std::string_view line, bool command);

// The name trimmed of white space at both ends, when it is a character name.
std::expected<std::string, ChatError> check_whisper_name(std::string_view name);

// "dw", "dk", "elf", "mg", "dl" exactly.
std::expected<CharacterClass, std::string> parse_character_class(std::string_view text);

// "str", "agi", "vit", "ene", "cmd" exactly.
std::expected<Stat, std::string> parse_stat(std::string_view text);

}  // namespace zarn_client::client

ZARN_DISPLAY(zarn_client::client::CharacterNameError);
ZARN_DISPLAY(zarn_client::client::GuildNameError);
ZARN_DISPLAY(zarn_client::client::ChatError);
