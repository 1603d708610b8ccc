/*
 * Turns what the server says on the way into the world into values for the caller to act on: a
 * SessionEnd to stop with, or a CharacterChoice to carry out. choose_character works from the
 * list, the wanted name and the name just created, and draws a bot name when none is wanted and
 * the list is empty. Nothing here sends or waits; what changes is the generator and the picked
 * name.
 */
#include "client/selection.hpp"

#include <algorithm>

#include <fmt/format.h>

#include <zarn_client/forms.hpp>
#include <zarn_client/log.hpp>

namespace zarn_client::client::session {

namespace {
constexpr std::string_view target = "zarn_client::client::session";
spdlog::logger& logger() { return log::get(target); }

bool listed(const std::vector<CharacterEntry>& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(), [&](const CharacterEntry& e) { return e.name == name; });
}
}  // namespace

std::optional<SessionEnd> login_refusal(std::uint8_t code, std::string_view account) {
  using std::chrono::seconds;
  switch (code) {
    case 0: return SessionEnd::give_up("wrong password", EndReason::WrongPassword);
    case 1: return std::nullopt;
    case 2: return SessionEnd::give_up(fmt::format("account {} does not exist", account), EndReason::NoSuchAccount);
    case 3: return SessionEnd::retry("account already connected", EndReason::AlreadyConnected, seconds(10));
    case 4: return SessionEnd::retry("server full", EndReason::ServerFull);
    case 5: return SessionEnd::give_up("account is blocked", EndReason::AccountBlocked);
    case 6:
      return SessionEnd::give_up("server requires a different client version (login version bytes)",
                                 EndReason::ClientVersion);
    // A code outside 0 to 6 ends the session with its value in hex, so 10 reads 0x0A.
    default: return SessionEnd::other(fmt::format("unknown login result 0x{:02X}", code));
  }
}

std::string debug_form(const CharacterChoice& c) {
  return std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, choice::Enter>) return debug::Tuple("Enter").field(v.name).finish();
        else if constexpr (std::is_same_v<T, choice::Create>) return debug::Tuple("Create").field(v.name).finish();
        else return debug::Tuple("Fail").field(v.text).finish();
      },
      c);
}

// Scales a 32-bit draw x to the range by taking the high half of x * 10000: x = 0x80000000 gives
// 5000. The low half is the fraction left over.
std::uint32_t draw_bot_number(std::mt19937_64& rng) {
  constexpr std::uint64_t range = 10000;
  const auto x = static_cast<std::uint32_t>(rng());
  const std::uint64_t m = std::uint64_t{x} * range;
  auto number = static_cast<std::uint32_t>(m >> 32);
  const auto low = static_cast<std::uint32_t>(m);
  // A second draw is needed just when the fraction is at least 2^32 - 9999, as it adds at most
  // 9999 and a smaller fraction cannot carry. The result stays below 10000: the largest x gives
  // 9999 with a fraction of 2^32 - 10000, one under the bound.
  if (low >= std::uint32_t(0) - static_cast<std::uint32_t>(range - 1)) {
    const auto y = static_cast<std::uint32_t>(rng());
    const std::uint64_t refine = (std::uint64_t{y} * range) >> 32;
    if (std::uint64_t{low} + refine > 0xFFFF'FFFFu) number += 1;
  }
  return number;
}

CharacterChoice choose_character(const std::vector<CharacterEntry>& list, const std::optional<std::string>& wanted,
                                 bool create_allowed, const std::optional<std::string>& just_created,
                                 std::mt19937_64& rng) {
  if (wanted) {
    if (listed(list, *wanted)) return choice::Enter{*wanted};
    // Checked before creating: a created name that the list still lacks would otherwise be created
    // again on each new list.
    if (just_created) return choice::Fail{fmt::format("created {} but the server does not list it", *just_created)};
    if (create_allowed) {
      if (list.size() < character_slots) return choice::Create{*wanted};
      return choice::Fail{fmt::format("character {} not on the account and all {} slots are taken", *wanted,
                                      character_slots)};
    }
    return choice::Fail{fmt::format("character {} not on the account and creating is off", *wanted)};
  }
  if (!list.empty()) return choice::Enter{list.front().name};
  // Drawn before the checks below, so the generator advances even when the result is Fail.
  const auto name = fmt::format("bot{:04}", draw_bot_number(rng));
  if (just_created) return choice::Fail{fmt::format("created {} but the server does not list it", *just_created)};
  if (create_allowed) return choice::Create{name};
  return choice::Fail{"account has no characters and creating is off"};
}

bool picked_character_ready(const std::vector<CharacterEntry>& list, std::optional<std::string>& picked) {
  if (!picked) return false;
  if (listed(list, *picked)) return true;
  logger().info("{} is no longer on the account", printable(*picked));
  // With the name forgotten, the next call returns false at its first test and logs nothing.
  picked.reset();
  return false;
}

std::optional<SessionEnd> kick_notice(std::string_view text, Duration wait) {
  if (text == "您的账号在别处登录，本次连接断开")
    return SessionEnd::retry("account logged in elsewhere", EndReason::LoggedInElsewhere, wait);
  if (text == "注意：您已被服务器踢出") return SessionEnd::retry("kicked by a GM", EndReason::KickedByGm, wait);
  return std::nullopt;
}

}  // namespace zarn_client::client::session
