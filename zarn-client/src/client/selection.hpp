#pragma once

// The pure decisions of the way into the world: what a login result means,
// which character the automatic start enters or creates, whether it waits
// for the player's pick, and which notices mean the server threw us out.
// Peer text goes into log lines through printable.hpp.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_client/values/printable.hpp>
#include <zarn_client/client/view.hpp>

#include "client/session.hpp"

namespace zarn_client::client::session {

// An account holds at most this many characters.
inline constexpr std::size_t character_slots = 5;

// The end a login result code means; none for code 1 (logged in).
std::optional<SessionEnd> login_refusal(std::uint8_t code, std::string_view account);

namespace choice {
struct Enter {
  std::string name;
  friend bool operator==(const Enter&, const Enter&) = default;
};
struct Create {
  std::string name;
  friend bool operator==(const Create&, const Create&) = default;
};
struct Fail {
  std::string text;
  friend bool operator==(const Fail&, const Fail&) = default;
};
}  // namespace choice
using CharacterChoice = std::variant<choice::Enter, choice::Create, choice::Fail>;
std::string debug_form(const CharacterChoice& c);

// A number from 0 to 9999, uniform, from 32-bit draws of `rng`.
std::uint32_t draw_bot_number(std::mt19937_64& rng);

// What the automatic start does with the list. Names compare byte for byte.
CharacterChoice choose_character(const std::vector<CharacterEntry>& list, const std::optional<std::string>& wanted,
                                 bool create_allowed, const std::optional<std::string>& just_created,
                                 std::mt19937_64& rng);

// Whether the session may go on without the player's pick: true when the
// picked character is on the list. A picked character that is gone is
// logged once and forgotten.
bool picked_character_ready(const std::vector<CharacterEntry>& list, std::optional<std::string>& picked);

// The end a notice text means when it is one of the two kick texts (exact
// match); `wait` is the least wait before reconnecting.
std::optional<SessionEnd> kick_notice(std::string_view text, Duration wait);

}  // namespace zarn_client::client::session
