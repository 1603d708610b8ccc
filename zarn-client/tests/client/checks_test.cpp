/*
 * Feeds the checks for names, chat lines and typed words with good and bad input and compares the
 * exact result. Lengths are counted in bytes of the GBK form, not in characters or UTF-8 bytes, so
 * the tables put one-byte and two-byte characters right at each limit. Where an input breaks
 * several rules at once, the expected error fixes which rule is looked at first. Rows do not
 * depend on each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zarn_client/proto/checks.hpp>

namespace zarn_client::client {
namespace {

using CK = CharacterNameError::Kind;

// A row may name just a kind, which converts to the full error. Only the length error is built by
// a function, since it also carries the measured byte count.
struct NameCase {
  std::string name;
  std::optional<CharacterNameError> error;  // nothing: passes
};

// U+1F600 has no GBK form and is reported even though the twelve letters after it are too long as
// well. Ten digits just fill the limit of 10 bytes and still fail, while a single letter among
// them is enough to pass.
TEST(CharacterName, FirstBrokenRuleWins) {
  const std::vector<NameCase> cases = {
      {"Hero", std::nullopt},
      {"", CK::Empty},
      {"天下无敌手", std::nullopt},                        // five characters, 10 bytes
      {"天下无敌手啊", CharacterNameError::too_long(12)},  // six characters
      {"ab\U0001F600", CK::Unencodable},
      {"\U0001F600abcdefghijkl", CK::Unencodable},         // before the length rule
      {"abcdefghijk", CharacterNameError::too_long(11)},
      {" Hero", CK::Whitespace},                           // not trimmed
      {"He ro", CK::Whitespace},
      {"Hero\t", CK::Whitespace},
      {"He\x7Fro", CK::Whitespace},
      {"He\u3000ro", CK::Whitespace},                     // ideographic space
      {"He\u00A0ro", CK::Unencodable},                    // no GBK form, so caught first
      {"0123456789", CK::AllDigits},
      {"012345678a", std::nullopt},
      {"１２３", std::nullopt},                            // full-width digits are no ASCII digits
  };
  for (const auto& c : cases) {
    auto r = check_character_name(c.name);
    if (c.error) {
      // ASSERT and not EXPECT: reading error() from a result that holds a value is undefined, so
      // the test has to end here.
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error(), *c.error) << c.name << ": " << debug_form(r.error());
    } else {
      // The streamed text is evaluated only when the expectation fails, so error() is not read on
      // a passing result.
      EXPECT_TRUE(r) << c.name << ": " << debug_form(r.error());
    }
  }
}

// Four Chinese characters make 4 x 2 = 8 bytes and pass; one letter more makes 9. The error
// reports the full length, not the part that would fit.
TEST(GuildName, UsesTheEightByteField) {
  using K = GuildNameError::Kind;
  struct Case {
    std::string name;
    std::optional<GuildNameError> error;
  };
  const std::vector<Case> cases = {
      {"Knights", std::nullopt},
      {"12345678", std::nullopt},  // digits alone are fine
      {"", K::Empty},
      {"abcdefghi", GuildNameError::too_long(9)},
      {"演示公会", std::nullopt},              // 8 bytes
      {"演示公会a", GuildNameError::too_long(9)},  // never half a character in the field
      {"a\U0001F600", K::Unencodable},
      {"Red Sun", K::Whitespace},
  };
  for (const auto& c : cases) {
    auto r = check_guild_name(c.name);
    if (c.error) {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error(), *c.error) << c.name;
    } else {
      EXPECT_TRUE(r) << c.name;
    }
  }
  EXPECT_EQ(to_string(GuildNameError::too_long(9)), "9 GBK bytes, at most 8");
}

// Blankness is judged before the command flag: a lone ideographic space sent as a command is
// Empty, not NotCommand. The flag turns the slash rule round, so "/move 3" is refused as chat and
// accepted as a command.
TEST(ChatLine, ChecksInOrderAndKeepsTheLineAsTyped) {
  using K = ChatError::Kind;
  struct Case {
    std::string line;
    bool command;
    std::optional<ChatError> error;
  };
  // 59 bytes is the longest line that passes. The two-byte character below reaches it with 57
  // letters and breaks it with 58.
  const std::string b59(59, 'a');
  const std::string b60(60, 'a');
  const std::vector<Case> cases = {
      {"hello", false, std::nullopt},
      {"   ", false, K::Empty},
      {"\u3000", true, K::Empty},
      {"/move 3", false, K::ServerCommand},
      {"/move 3", true, std::nullopt},
      {" /x", false, std::nullopt},  // a blank first: not a server command
      {" /x", true, K::NotCommand},
      {"hi", true, K::NotCommand},
      {"hi \U0001F600", false, K::Unencodable},
      {b59, false, std::nullopt},
      {b60, false, ChatError::too_long(60)},
      {"中" + std::string(57, 'a'), false, std::nullopt},      // 59 bytes
      {"中" + std::string(58, 'a'), false, ChatError::too_long(60)},
  };
  for (const auto& c : cases) {
    auto r = encode_chat_line(c.line, c.command);
    auto checked = check_chat_line(c.line, c.command);
    // The plain check must agree with the encoder on which lines pass; the error is compared on
    // the encoder's result.
    EXPECT_EQ(static_cast<bool>(r), static_cast<bool>(checked)) << c.line;
    if (c.error) {
      ASSERT_FALSE(r) << c.line;
      EXPECT_EQ(r.error(), *c.error) << c.line;
    } else {
      ASSERT_TRUE(r) << c.line << ": " << debug_form(r.error());
    }
  }
  auto sent = encode_chat_line(" /x ", false);
  ASSERT_TRUE(sent);
  EXPECT_EQ(*sent, Bytes({' ', '/', 'x', ' '}));
  EXPECT_EQ(*encode_chat_line("中", false), Bytes({0xD6, 0xD0}));
}

// Surrounding blanks are cut here, unlike in check_character_name, which refuses them. Whatever
// name rule is broken afterwards, the caller sees the one kind NotName.
TEST(WhisperName, TrimsAndHoldsToTheNameRule) {
  EXPECT_EQ(check_whisper_name("  Hero \t").value(), "Hero");
  EXPECT_EQ(check_whisper_name("").error(), ChatError(ChatError::Kind::NotName));
  EXPECT_EQ(check_whisper_name("Two words").error(), ChatError(ChatError::Kind::NotName));
  EXPECT_EQ(check_whisper_name("12345").error(), ChatError(ChatError::Kind::NotName));
  EXPECT_EQ(check_whisper_name("abcdefghijk").error(), ChatError(ChatError::Kind::NotName));
}

TEST(Parsers, TakeExactLowerCaseWords) {
  EXPECT_EQ(parse_character_class("dw").value(), CharacterClass::Dw);
  EXPECT_EQ(parse_character_class("dk").value(), CharacterClass::Dk);
  EXPECT_EQ(parse_character_class("elf").value(), CharacterClass::Elf);
  EXPECT_EQ(parse_character_class("mg").value(), CharacterClass::Mg);
  EXPECT_EQ(parse_character_class("dl").value(), CharacterClass::Dl);
  EXPECT_EQ(parse_character_class("DW").error(), "unknown class DW, want dw, dk, elf, mg or dl");
  EXPECT_EQ(parse_character_class("Elf").error(), "unknown class Elf, want dw, dk, elf, mg or dl");

  EXPECT_EQ(parse_stat("str").value(), Stat::Strength);
  EXPECT_EQ(parse_stat("agi").value(), Stat::Agility);
  EXPECT_EQ(parse_stat("vit").value(), Stat::Vitality);
  EXPECT_EQ(parse_stat("ene").value(), Stat::Energy);
  EXPECT_EQ(parse_stat("cmd").value(), Stat::Command);
  EXPECT_EQ(parse_stat("STR").error(), "unknown stat STR, want str, agi, vit, ene or cmd");
  // Round trip: the word printed for a stat must be the word the parser takes.
  for (auto s : {Stat::Strength, Stat::Agility, Stat::Vitality, Stat::Energy, Stat::Command})
    EXPECT_EQ(parse_stat(to_string(s)).value(), s);
}

}  // namespace
}  // namespace zarn_client::client
