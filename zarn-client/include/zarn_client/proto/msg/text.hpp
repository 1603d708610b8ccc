#pragma once

// Text fields of message bodies: GBK on the wire, UTF-8 inside the library.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <zarn_client/bytes.hpp>
#include <zarn_client/values/name_error.hpp>

namespace zarn_client::proto::msg {

inline constexpr std::size_t name_width = 10;
inline constexpr std::size_t guild_name_width = 8;
inline constexpr std::size_t letter_subject_width = 32;

inline constexpr std::size_t name_limit = 10;
inline constexpr std::size_t letter_subject_limit = 31;
inline constexpr std::size_t letter_text_limit = 1000;

// The GBK bytes, or nothing when a character has no GBK form.
std::optional<Bytes> encode_gbk(std::string_view text);

// Length of the GBK form with unencodable characters replaced.
std::size_t gbk_len(std::string_view text);

// Appends a 10-byte name field: the replacing GBK form cut to 10 bytes or
// zero-filled. Never refuses; callers check names first.
void put_name(Bytes& out, std::string_view name);

// Appends a fixed field of `width` bytes from encode_gbk; a text that cannot
// be encoded is sent as zero bytes only. A double-byte character may be cut.
void put_fixed(Bytes& out, std::string_view text, std::size_t width);

// Cut at the first zero byte, decoded by its byte-order mark (UTF-8, UTF-16)
// or as GBK, malformed input as U+FFFD, trimmed of white space. Never fails.
std::string read_text_field(ByteView field);

// Empty, then unencodable, then longer than `limit` GBK bytes.
std::expected<void, client::NameError> check_text(std::string_view text, std::size_t limit);

// check_text, then no space or control character anywhere.
std::expected<void, client::NameError> check_name(std::string_view name,
                                                  std::size_t limit = name_limit);

}  // namespace zarn_client::proto::msg
