// What the world does with the chat's requests, the move command and the
// option changes.

#include <gtest/gtest.h>

#include <zarn_3d/app/scenes/world/interface_links.hpp>

namespace zarn_3d::scenes::world {
namespace {

namespace request = ui::interface::chat::request;

// Sparse on purpose: 600 entries, with words just where a test needs them. Numbers 255, 257 and
// 1150 are expected in outcomes below although the first two are blank here and the last is past
// the end, because an outcome carries the text's number and the words are looked up when it is
// applied.
text_table::TextTable texts() {
  std::vector<std::string> t(600);
  t[254] = "/战盟";
  t[256] = "/组队";
  t[258] = "交易";
  t[264] = "/拒绝密语";
  t[265] = "/接受密语";
  t[267] = "已拒绝密语";
  t[268] = "已接受密语";
  t[477] = "已向%s发出邀请";
  t[478] = "6级以下不能交易";
  return text_table::TextTable(std::move(t));
}

// The move flag stands beside the line and not in place of it: a move command still goes out like
// other commands, and the flag tells the caller to note the time.
ChatOutcome sends(ChatSend s, bool move = false) {
  ChatOutcome o;
  o.send = std::move(s);
  o.move_command = move;
  return o;
}
// Leaves send unset, so comparing against this also checks that a refused request sends nothing.
ChatOutcome shows(std::uint64_t text, std::optional<bool> block = std::nullopt) {
  ChatOutcome o;
  o.block_whispers = block;
  o.system_texts = {text};
  return o;
}
// A whisper switch shows its line and still goes out.
ChatOutcome switches(std::string line, bool block, std::uint64_t text) {
  // Starts from the shown line and adds the command. The line is the player's whole text, so
  // "/接受密语 all" must go out with its extra word although the switch matches on the first.
  auto o = shows(text, block);
  o.send = chat_send::Command{std::move(line)};
  return o;
}
const ChatOutcome nothing{};

// Fields not set here keep their defaults. The trade partner is handed over as a value, while the
// party and guild tests below supply a find_partner callback instead.
ChatContext at(std::uint8_t map, std::uint16_t level, std::optional<std::uint16_t> trade_partner = std::nullopt) {
  ChatContext c;
  c.map = map;
  c.hero_level = level;
  c.trade_partner = trade_partner;
  return c;
}

TEST(ChatOutcome, EachRequestByItsForm) {
  const auto t = texts();
  struct Case {
    std::string name;
    ui::interface::chat::ChatRequest request;
    ChatContext context;
    ChatOutcome outcome;
  };
  const ChatContext level_50 = at(0, 50);
  const ChatContext near_partner = at(0, 50, 7);
  // The two refused trades fix the order of the checks. Map 20 with level 5 expects 1150, so the
  // map is judged before the level; map 0 with level 5 expects 478 even though partner 7 is there.
  // At level 50 with no partner the request ends silently, with neither a line nor a send.
  const std::vector<Case> cases{
      {"say", request::Say{"你好"}, level_50, sends(chat_send::Say{"你好"})},
      {"whisper", request::Whisper{"甲", "在吗"}, level_50, sends(chat_send::Whisper{"甲", "在吗"})},
      {"command", request::Command{"/pk"}, level_50, sends(chat_send::Command{"/pk"})},
      {"move", request::Command{"/move 地下城"}, level_50, sends(chat_send::Command{"/move 地下城"}, true)},
      {"move in Chinese", request::Command{"/移动 翡翠湖"}, level_50, sends(chat_send::Command{"/移动 翡翠湖"}, true)},
      {"block", request::Command{"/拒绝密语"}, level_50, switches("/拒绝密语", true, 267)},
      {"unblock", request::Command{"/接受密语 all"}, level_50, switches("/接受密语 all", false, 268)},
      {"trade too low", request::Command{"/trade"}, at(0, 5, 7), shows(478)},
      {"trade nobody near", request::Command{"/trade"}, level_50, nothing},
      {"trade", request::Command{"/trade"}, near_partner, sends(chat_send::AskTrade{7})},
      {"trade word", request::Command{"交易"}, near_partner, sends(chat_send::AskTrade{7})},
      {"trade in a chaos run", request::Command{"/trade"}, at(20, 5, 7), shows(1150)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chat_outcome(c.request, c.context, t), c.outcome);
  }
  // Without the block words in the table no command blocks whispers.
  EXPECT_EQ(chat_outcome(request::Command{"/pk"}, level_50, text_table::TextTable{}),
            sends(chat_send::Command{"/pk"}));
}

TEST(ChatOutcome, PartyAndGuildRequestsGoToThePartnerTheSceneFinds) {
  const auto t = texts();
  struct Case {
    std::string name, line;
    std::uint8_t map = 0;
    bool in_others_party = false;
    // Status 2 lets a guild request through and status 0 is refused with text 255, so the default
    // keeps the party cases clear of the guild rule.
    std::uint8_t guild_status = 2;
    std::optional<std::uint16_t> partner;
    ChatOutcome outcome;
  };
  // The invitation line travels as finished words in lines, not as a number in system_texts,
  // because the player's name has already been put in for the %s of text 477.
  auto joins = [](std::uint16_t player, std::vector<std::string> lines) {
    auto o = sends(chat_send::AskToJoinGuild{player});
    o.lines = std::move(lines);
    return o;
  };
  // The party word must be the whole line: "/组队" asks player 7, while "/组队 甲" falls through to a
  // plain command. For player 9, who has no name here, the guild request is still sent but without
  // the invitation line.
  const std::vector<Case> cases{
      {"party", "/PT", 0, false, 2, 7, sends(chat_send::AskIntoParty{7})},
      {"party by the table's whole line", "/组队", 0, false, 2, 7, sends(chat_send::AskIntoParty{7})},
      {"the table's party word with more is a command", "/组队 甲", 0, false, 2, 7,
       sends(chat_send::Command{"/组队 甲"})},
      {"party led by another", "/party", 0, true, 2, 7, shows(257)},
      {"party with nobody near", "/pt", 0, false, 2, std::nullopt, nothing},
      {"party in a chaos run", "/pt", 18, false, 2, 7, shows(1150)},
      {"guild names the player in view", "/Guild", 0, false, 2, 7, joins(7, {"已向甲发出邀请"})},
      {"guild with a player out of view", "/战盟", 0, false, 2, 9, joins(9, {})},
      {"guild while in one", "/guild", 0, false, 0, 7, shows(255)},
      {"guild in a chaos run", "/guild", 23, false, 2, 7, shows(1150)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto context = at(c.map, 50);
    context.in_others_party = c.in_others_party;
    context.guild_status = c.guild_status;
    // Captures the case by reference, which holds because the context is used and dropped within
    // the same turn of the loop. The trade partner stays unset, so a 7 in the outcome can come
    // from this callback alone.
    context.find_partner = [&] { return c.partner; };
    context.player_name = [](std::uint16_t id) -> std::optional<std::string> {
      return id == 7 ? std::optional<std::string>{"甲"} : std::nullopt;
    };
    EXPECT_EQ(chat_outcome(request::Command{c.line}, context, t), c.outcome);
  }
}

TEST(ChatOutcome, AppliedToTheInterfaceOffline) {
  const auto t = texts();
  ui::interface::Interface ui;
  std::optional<float> last_move;
  // The null argument is the offline case. The outcome still holds a command to send, yet the
  // whisper switch must change the interface and text 267 must be queued as its words.
  apply_chat_outcome(chat_outcome(request::Command{"/拒绝密语"}, {}, t), ui, t, nullptr, 100, last_move);
  EXPECT_EQ(ui.whispers_blocked, 1);
  EXPECT_EQ(ui.message_queue, (std::vector<ui::interface::QueuedMessage>{{"已拒绝密语", 1}}));
  ui.message_queue.clear();
  auto joined = sends(chat_send::AskToJoinGuild{7});
  joined.lines = {"已向甲发出邀请"};
  apply_chat_outcome(joined, ui, t, nullptr, 100, last_move);
  EXPECT_EQ(ui.message_queue, (std::vector<ui::interface::QueuedMessage>{{"已向甲发出邀请", 1}}));
  // Both outcomes so far were applied at time 100 and neither is a move, so the time must not have
  // been stored. The "/yd 1" that follows is a move and leaves its own time, 250.
  EXPECT_FALSE(last_move);
  apply_chat_outcome(chat_outcome(request::Command{"/yd 1"}, {}, t), ui, t, nullptr, 250, last_move);
  EXPECT_EQ(last_move, 250);
  // The move list's word is the table's, so its command is a move whatever it says.
  EXPECT_EQ(move_command_outcome("/前往 地下城3"), sends(chat_send::Command{"/前往 地下城3"}, true));
}

TEST(ChatOutcome, TheWorldsNumberedMessagesAreSystemLines) {
  const auto t = texts();
  // Number 478 has words and 9999 lies past the 600 entries. Both still become events, which is
  // why two are expected; the blank one drops out later, when the events are applied and the chat
  // history ends up with a single line.
  const std::vector<SystemMessage> messages{{478, {}}, {9999, {}}};
  const auto events = system_events(messages, t);
  ASSERT_EQ(events.size(), 2u);
  ui::interface::Interface ui;
  auto fonts = text::Fonts(text::Faces{}, {1, 2}, 1);
  ui.apply_chat_events(events, 1, fonts, 640);
  // A number past the table is an empty system line, which shows nothing.
  EXPECT_EQ(ui.chat, (ui::interface::chat::History{{"", "6级以下不能交易", ui::interface::ChatKind::System}}));
}

TEST(ChatOutcome, OneFramesResultInOneStep) {
  const auto t = texts();
  ui::interface::Interface ui;
  // Three unrelated results are set at once to show that none hides another. The chat command is
  // no move, so the 40 in last_move comes from command_line, and the whisper switch starts at 1 so
  // that the 0 afterwards proves a change.
  ui::interface::InputResult r;
  r.chat = request::Command{"/接受密语"};
  r.command_line = "/前往 地下城3";
  r.auto_attack = 1;
  ui.whispers_blocked = 1;
  std::optional<float> last_move;
  app::SceneRequests q;
  apply_input_links(r, {}, ui, t, nullptr, 40, last_move, q);
  EXPECT_EQ(ui.whispers_blocked, 0);
  EXPECT_EQ(last_move, 40);
  EXPECT_EQ(q.auto_attack, true);
}

// The chaos run's maps are tested at both ends: 18 and 23 refuse even in a safe zone, and 24 is
// the first past them that allows it again.
TEST(WhisperTarget, OnlyInASafeZoneOutsideTheChaosRun) {
  EXPECT_TRUE(may_set_whisper_target(0, true));
  EXPECT_FALSE(may_set_whisper_target(0, false));
  EXPECT_FALSE(may_set_whisper_target(18, true));
  EXPECT_FALSE(may_set_whisper_target(23, true));
  EXPECT_TRUE(may_set_whisper_target(24, true));
}

TEST(OptionLinks, TheRecordFromTheSettingsAndTheRequestsFromAnAnswer) {
  // The settings are grouped with the view first, while the flat record below lists sound, then
  // view, then auto attack. The differing numbers and flags would expose most mix-ups between
  // neighbouring fields.
  const app::WorldOptions o{app::ViewOptions{1280, 1024, 1200, 3, true, true}, app::SoundOptions{false, true, true, 7},
                            false};
  EXPECT_EQ(options_record(o), (ui::interface::options::OptionsRecord{false, true, true, 7, 1280, 1024, 1200, 3, true,
                                                                       true, false}));
  ui::interface::InputResult r;
  app::SceneRequests q;
  add_option_requests(r, q);
  // A result without answers must leave the requests empty, otherwise each frame would ask for an
  // option change.
  EXPECT_TRUE(q.empty());
  r.sound = ui::interface::options::answer::Sound{true, false, true, 4};
  r.view = ui::interface::options::answer::View{800, 600, 900, 1, false, true};
  // Zero is an answer as well: it has to arrive as false and not be taken for "nothing chosen".
  r.auto_attack = 0;
  add_option_requests(r, q);
  EXPECT_EQ(q.sound, (app::SoundOptions{true, false, true, 4}));
  EXPECT_EQ(q.view, (app::ViewOptions{800, 600, 900, 1, false, true}));
  EXPECT_EQ(q.auto_attack, false);
}

// One world frame as far as the skill in hand goes: the link handed in, the
// interface's input (where the skill bar restores), the link handed out.
struct SkillFrames {
  app::WorldLink link;
  ui::interface::Interface ui;
  // The order matters. The remembered skill must reach the interface before input, since input is
  // where the skill bar restores it, and the hand is read afterwards so that the link gets this
  // frame's choice and not the last one's.
  void frame(const std::vector<std::uint16_t>& skills) {
    take_remembered_skill(link, ui);
    ui::interface::HeroSkills hero;
    hero.skills = skills;
    ui.input(FrameInput{}, {640, 480}, hero, {}, {});
    give_skill_in_hand(link, ui, skills);
  }
};

TEST(SkillInHand, TheRememberedSkillComesBackOnceTheHeroKnowsIt) {
  SkillFrames f;
  // Skill number 40 is remembered, but skill_in_hand is a place in the hero's list. The first
  // frame takes the number off the link while the list is empty, so the interface has to hold it
  // until {17, 26, 40} arrives and the answer becomes place 2.
  f.link.restore_skill = 40;
  f.frame({});
  EXPECT_EQ(f.link.restore_skill, std::nullopt) << "the scene took it";
  EXPECT_EQ(f.link.skill_in_hand, std::nullopt) << "no list yet: nothing to keep";
  f.frame({17, 26, 40});
  EXPECT_EQ(f.link.skill_in_hand, std::optional<std::size_t>(2));
  f.ui.skill_bar.selected = 1;  // the player takes another
  f.frame({17, 26, 40});
  EXPECT_EQ(f.link.skill_in_hand, std::optional<std::size_t>(1)) << "restored once, not every frame";
}

TEST(SkillInHand, WhatGoesBackToTheLink) {
  const struct {
    const char* name;
    std::optional<std::uint8_t> remembered;
    std::uint64_t selected;
    std::vector<std::uint16_t> skills;
    std::optional<std::size_t> kept;
  } cases[] = {
      {"a remembered skill the hero lost: the hand stays", 99, 1, {17, 26}, 1},
      {"nothing remembered", std::nullopt, 0, {17, 26}, 0},
      {"a command in hand is no skill to keep", std::nullopt, 121, {17, 26}, std::nullopt},
      {"a hand past the list", std::nullopt, 5, {17, 26}, std::nullopt},
      {"an empty place in the list", std::nullopt, 1, {17, 0}, std::nullopt},
      {"no hero, no list", 40, 0, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkillFrames f;
    f.link.restore_skill = c.remembered;
    f.ui.skill_bar.selected = c.selected;
    f.frame(c.skills);
    EXPECT_EQ(f.link.skill_in_hand, c.kept);
  }
}

}  // namespace
}  // namespace zarn_3d::scenes::world
