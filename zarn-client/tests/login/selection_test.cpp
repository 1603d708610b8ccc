
/*
 * Checks the decisions a session takes around login and disconnection by calling the functions
 * directly, with no server or event loop. A login code or a kick text maps to a possible session
 * end, the character list and the settings map to a choice, and text is escaped for the log. Ends
 * and choices are compared as whole values, so the wording, reason and delay are all fixed here.
 * Random draws come from generators with fixed seeds, which keeps runs repeatable.
 */
#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include "client/selection.hpp"

namespace zarn_client::client::session {
namespace {

using namespace std::chrono_literals;

// Builds entries that differ only in name and position, the two things the choice tests depend on.
std::vector<CharacterEntry> chars(std::initializer_list<const char*> names) {
  std::vector<CharacterEntry> out;
  for (const char* n : names) out.push_back(CharacterEntry{n, 10, std::nullopt, 0, 0});
  return out;
}

TEST(LoginRefusal, EachCodeEndsAsItsReasonSays) {
  struct Case {
    std::uint8_t code;
    // Empty when the code doesn't end the session, as for the accepting code 1.
    std::optional<SessionEnd> end;
  };
  const Case cases[] = {
      {0, SessionEnd::give_up("wrong password", EndReason::WrongPassword)},
      {1, std::nullopt},
      {2, SessionEnd::give_up("account tester does not exist", EndReason::NoSuchAccount)},
      {3, SessionEnd::retry("account already connected", EndReason::AlreadyConnected, 10s)},
      {4, SessionEnd::retry("server full", EndReason::ServerFull)},
      {5, SessionEnd::give_up("account is blocked", EndReason::AccountBlocked)},
      {6, SessionEnd::give_up("server requires a different client version (login version bytes)",
                              EndReason::ClientVersion)},
      {7, SessionEnd::retry("unknown login result 0x07", EndReason::Other)},
      {0xAB, SessionEnd::retry("unknown login result 0xAB", EndReason::Other)},
  };
  for (const auto& c : cases) EXPECT_EQ(login_refusal(c.code, "tester"), c.end) << int(c.code);
}

TEST(ChooseCharacter, CoversEveryRule) {
  std::mt19937_64 rng(3);
  struct Case {
    const char* what;
    std::vector<CharacterEntry> list;
    std::optional<std::string> wanted;
    bool create;
    std::optional<std::string> just_created;
    CharacterChoice expect;
  };
  // The rows around the limit show that four listed characters leave room to create and five
  // don't. A name that was just created but is still absent fails even with creating on, instead
  // of asking for the same creation again.
  const std::vector<Case> cases = {
      {"wanted on the list", chars({"A", "B"}), "B", false, std::nullopt, choice::Enter{"B"}},
      {"names compare byte for byte", chars({"Bob"}), "bob", false, std::nullopt,
       choice::Fail{"character bob not on the account and creating is off"}},
      {"just created but not listed", chars({"A"}), "C", true, "C",
       choice::Fail{"created C but the server does not list it"}},
      {"wanted and four listed: create", chars({"A", "B", "C", "D"}), "E", true, std::nullopt, choice::Create{"E"}},
      {"wanted and five listed", chars({"A", "B", "C", "D", "F"}), "E", true, std::nullopt,
       choice::Fail{"character E not on the account and all 5 slots are taken"}},
      {"no name: the first", chars({"A", "B"}), std::nullopt, false, std::nullopt, choice::Enter{"A"}},
      {"no name, empty, creating off", {}, std::nullopt, false, std::nullopt,
       choice::Fail{"account has no characters and creating is off"}},
      {"no name, empty, just created", {}, std::nullopt, true, "bot0001",
       choice::Fail{"created bot0001 but the server does not list it"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(choose_character(c.list, c.wanted, c.create, c.just_created, rng), c.expect) << c.what;
}

TEST(ChooseCharacter, AnEmptyAccountCreatesABotName) {
  std::mt19937_64 rng(11);
  auto choice = choose_character({}, std::nullopt, true, std::nullopt, rng);
  auto* create = std::get_if<choice::Create>(&choice);
  ASSERT_NE(create, nullptr) << debug_form(choice);
  ASSERT_EQ(create->name.size(), 7u);
  EXPECT_TRUE(create->name.starts_with("bot"));
  EXPECT_EQ(create->name.find_first_not_of("0123456789", 3), std::string::npos);
}

TEST(BotNumber, StaysBelowTenThousandAndSpreads) {
  std::mt19937_64 rng(5);
  std::uint32_t low = 10000, high = 0;
  for (int i = 0; i < 20000; ++i) {
    const auto n = draw_bot_number(rng);
    ASSERT_LT(n, 10000u);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  // About 20 of the 20000 draws should fall on the ten lowest values, so missing them all would
  // point to a narrowed range.
  EXPECT_LT(low, 10u);
  EXPECT_GT(high, 9990u);
}

TEST(PickedCharacter, GoneFromTheListIsLoggedAndForgotten) {
  log::Capture capture("info");
  const auto list = chars({"A", "B"});
  std::optional<std::string> picked;
  EXPECT_FALSE(picked_character_ready(list, picked));
  picked = "B";
  EXPECT_TRUE(picked_character_ready(list, picked));
  EXPECT_EQ(picked, "B");
  picked = "Z";
  EXPECT_FALSE(picked_character_ready(list, picked));
  EXPECT_FALSE(picked);
  // Comparing the whole list also proves that the empty pick and the found one logged nothing
  // under this target.
  EXPECT_EQ(capture.messages("zarn_client::client::session"), std::vector<std::string>{"Z is no longer on the account"});
}

TEST(KickNotice, OnlyTheExactTextsEndTheSession) {
  EXPECT_EQ(kick_notice("您的账号在别处登录，本次连接断开", 300s),
            SessionEnd::retry("account logged in elsewhere", EndReason::LoggedInElsewhere, 300s));
  EXPECT_EQ(kick_notice("注意：您已被服务器踢出", 7s), SessionEnd::retry("kicked by a GM", EndReason::KickedByGm, 7s));
  // A trailing space here, and an ASCII comma in place of the full-width one below, are enough to
  // miss the match.
  EXPECT_EQ(kick_notice("注意：您已被服务器踢出 ", 7s), std::nullopt);
  EXPECT_EQ(kick_notice("您的账号在别处登录,本次连接断开", 7s), std::nullopt);
  EXPECT_EQ(kick_notice("", 7s), std::nullopt);
}

TEST(Printable, EscapesWhatCouldEndOrForgeALogLine) {
  EXPECT_EQ(printable("hello 你好"), "hello 你好");
  EXPECT_EQ(printable("a\nINFO forged\r\tb"), "a\\nINFO forged\\r\\tb");
  // The length is given because the text holds a zero byte, which would otherwise end it after the
  // x.
  EXPECT_EQ(printable(std::string_view("x\0y\x1b[31m\x7f", 9)), "x\\x00y\\x1B[31m\\x7F");
  // The bytes encode U+0085 and U+2028, which Unicode treats as line breaks; ordinary non-ASCII
  // text passes unchanged, as in the first check.
  EXPECT_EQ(printable("\xC2\x85next\xE2\x80\xA8"), "\\u{85}next\\u{2028}");
}

}  // namespace
}  // namespace zarn_client::client::session
