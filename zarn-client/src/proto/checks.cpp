/*
 * Turns the kinds of name and chat failure into text, checks names and chat lines before they are
 * used, and parses the short words for classes and stats. Both name checks start with the same
 * shared field check and translate its error into their own type, and character names then get one
 * more rule. Chat goes through encode_chat_line, which checks and encodes in one pass, and
 * check_chat_line reuses it so that the two cannot disagree. For each error type, to_string gives
 * a phrase for people and debug_form gives the kind's name. Nothing here keeps state between
 * calls.
 */
#include <zarn_client/proto/checks.hpp>

#include <algorithm>

#include <fmt/format.h>

#include <zarn_client/values/name_error.hpp>
#include <zarn_client/proto/msg/text.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_client::client {

// Only TooLong reads e.bytes, which is a count of GBK bytes and not of characters: a name of six
// Chinese characters counts as 12. The switch has no default, so a compiler with switch warnings
// on can point out a kind added later; the empty string after it serves only a value outside the
// listed kinds.
std::string to_string(const CharacterNameError& e) {
  using K = CharacterNameError::Kind;
  switch (e.kind) {
    case K::Empty: return "empty";
    case K::TooLong: return fmt::format("{} GBK bytes, at most {}", e.bytes, character_name_limit);
    case K::Unencodable: return "has characters GBK cannot encode";
    case K::Whitespace: return "has whitespace";
    case K::AllDigits: return "is all digits";
  }
  return "";
}

std::string debug_form(const CharacterNameError& e) {
  using K = CharacterNameError::Kind;
  switch (e.kind) {
    case K::Empty: return "Empty";
    // TooLong is the one kind with data, so it is built as a struct with a bytes field while the
    // others are bare names.
    case K::TooLong: return debug::Struct("TooLong").field("bytes", e.bytes).finish();
    case K::Unencodable: return "Unencodable";
    case K::Whitespace: return "Whitespace";
    case K::AllDigits: return "AllDigits";
  }
  return "";
}

std::string to_string(const GuildNameError& e) {
  using K = GuildNameError::Kind;
  switch (e.kind) {
    case K::Empty: return "empty";
    // Guilds have a limit of their own, so this text must quote guild_name_limit and not the one
    // for characters.
    case K::TooLong: return fmt::format("{} GBK bytes, at most {}", e.bytes, guild_name_limit);
    case K::Unencodable: return "has characters GBK cannot encode";
    case K::Whitespace: return "has whitespace";
  }
  return "";
}

std::string debug_form(const GuildNameError& e) {
  using K = GuildNameError::Kind;
  switch (e.kind) {
    case K::Empty: return "Empty";
    case K::TooLong: return debug::Struct("TooLong").field("bytes", e.bytes).finish();
    case K::Unencodable: return "Unencodable";
    case K::Whitespace: return "Whitespace";
  }
  return "";
}

std::string to_string(const ChatError& e) {
  using K = ChatError::Kind;
  switch (e.kind) {
    case K::NotInWorld: return "not in the world";
    case K::Empty: return "nothing to say";
    // The size shown is that of the encoded line, as set by encode_chat_line, so it can differ
    // from the length of the string that was typed.
    case K::TooLong: return fmt::format("line is {} bytes, at most {}", e.bytes, chat_line_limit);
    case K::ServerCommand: return "line starts with '/', a server command";
    case K::NotCommand: return "a command starts with '/'";
    case K::Unencodable: return "line has characters GBK cannot encode";
    // check_whisper_name gives this one answer for whatever made the name unfit.
    case K::NotName: return "not a character name to whisper to";
    case K::Stopped: return "client stopped";
  }
  return "";
}

std::string debug_form(const ChatError& e) {
  using K = ChatError::Kind;
  switch (e.kind) {
    case K::NotInWorld: return "NotInWorld";
    case K::Empty: return "Empty";
    case K::TooLong: return debug::Struct("TooLong").field("bytes", e.bytes).finish();
    case K::ServerCommand: return "ServerCommand";
    case K::NotCommand: return "NotCommand";
    case K::Unencodable: return "Unencodable";
    case K::NotName: return "NotName";
    case K::Stopped: return "Stopped";
  }
  return "";
}

namespace {

// The shared part of both name rules: empty, unencodable, too long, white
// space, in this order.
std::expected<void, NameError> check_name_field(std::string_view name, std::size_t limit) {
  return proto::msg::check_name(name, limit);
}

// The test for empty is needed because all_of is true for an empty range. Comparing the bytes
// directly keeps the locale out of it and counts only '0' to '9': "123" passes, while "12a" or
// full-width digits do not.
bool all_ascii_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::expected<void, CharacterNameError> check_character_name(std::string_view name) {
  using K = CharacterNameError::Kind;
  // Each kind of NameError needs its own case here. A kind without one would drop out of the
  // switch, and the name would go on to the digits test as if the shared check had passed.
  if (auto r = check_name_field(name, character_name_limit); !r) {
    switch (r.error().kind) {
      case NameError::Kind::Empty: return std::unexpected(CharacterNameError(K::Empty));
      case NameError::Kind::TooLong: return std::unexpected(CharacterNameError::too_long(r.error().bytes));
      case NameError::Kind::Unencodable: return std::unexpected(CharacterNameError(K::Unencodable));
      case NameError::Kind::Whitespace: return std::unexpected(CharacterNameError(K::Whitespace));
    }
  }
  // Runs last, so a name of digits that is also too long is reported as TooLong and not as
  // AllDigits.
  if (all_ascii_digits(name)) return std::unexpected(CharacterNameError(K::AllDigits));
  return {};
}

// Applies the shared rules with the guild limit and nothing more, so a guild may be called "123"
// where a character may not.
std::expected<void, GuildNameError> check_guild_name(std::string_view name) {
  using K = GuildNameError::Kind;
  if (auto r = check_name_field(name, guild_name_limit); !r) {
    switch (r.error().kind) {
      case NameError::Kind::Empty: return std::unexpected(GuildNameError(K::Empty));
      case NameError::Kind::TooLong: return std::unexpected(GuildNameError::too_long(r.error().bytes));
      case NameError::Kind::Unencodable: return std::unexpected(GuildNameError(K::Unencodable));
      case NameError::Kind::Whitespace: return std::unexpected(GuildNameError(K::Whitespace));
    }
  }
  return {};
}

// Returns the GBK bytes of the line or the first rule it breaks, in the order blank, slash,
// encoding, length. The command flag says which sort of line the caller means to send, and the
// first character must agree with it: "/x" needs true and "hello" needs false.
std::expected<Bytes, ChatError> encode_chat_line(std::string_view line, bool command) {
  using K = ChatError::Kind;
  // The trimmed text serves this test alone. What gets encoded below is the line as given, with
  // its outer spaces, and the slash is looked for at its very first character.
  if (unicode::trim(line).empty()) return std::unexpected(ChatError(K::Empty));
  bool slash = line.starts_with('/');
  if (slash && !command) return std::unexpected(ChatError(K::ServerCommand));
  if (!slash && command) return std::unexpected(ChatError(K::NotCommand));
  auto bytes = proto::msg::encode_gbk(line);
  if (!bytes) return std::unexpected(ChatError(K::Unencodable));
  // The length can only be judged after encoding, since the limit is in GBK bytes.
  if (bytes->size() > chat_line_limit) return std::unexpected(ChatError::too_long(bytes->size()));
  return std::move(*bytes);
}

std::expected<void, ChatError> check_chat_line(std::string_view line, bool command) {
  // Encodes the line in full and drops the bytes, which costs an allocation but accepts exactly
  // the lines that encode_chat_line does.
  if (auto r = encode_chat_line(line, command); !r) return std::unexpected(r.error());
  return {};
}

std::expected<std::string, ChatError> check_whisper_name(std::string_view name) {
  // Trimming comes before the check, so spaces around the name are forgiven while white space
  // inside it still fails. The result is a trimmed copy that does not depend on the caller's
  // buffer, and callers should use it in place of their input.
  auto trimmed = unicode::trim(name);
  if (!check_character_name(trimmed)) return std::unexpected(ChatError(ChatError::Kind::NotName));
  return std::string(trimmed);
}

// Matches whole lower-case words without trimming, so "DW" and "dw " are both refused. The error
// repeats the text it was given, and its list of choices has to be kept in step with the lines
// above it.
std::expected<CharacterClass, std::string> parse_character_class(std::string_view text) {
  if (text == "dw") return CharacterClass::Dw;
  if (text == "dk") return CharacterClass::Dk;
  if (text == "elf") return CharacterClass::Elf;
  if (text == "mg") return CharacterClass::Mg;
  if (text == "dl") return CharacterClass::Dl;
  return std::unexpected(fmt::format("unknown class {}, want dw, dk, elf, mg or dl", text));
}

// Follows the same exact matching as parse_character_class, with an error text that lists the five
// accepted words.
std::expected<Stat, std::string> parse_stat(std::string_view text) {
  if (text == "str") return Stat::Strength;
  if (text == "agi") return Stat::Agility;
  if (text == "vit") return Stat::Vitality;
  if (text == "ene") return Stat::Energy;
  if (text == "cmd") return Stat::Command;
  return std::unexpected(fmt::format("unknown stat {}, want str, agi, vit, ene or cmd", text));
}

}  // namespace zarn_client::client
