// What the world does with the chat's requests, the move command and the
// option changes.

#include <gtest/gtest.h>

#include <zarn_3d/scenes/world/interface_links.hpp>

namespace zarn_3d::scenes::world {
namespace {

namespace request = ui::interface::chat::request;

// Fills just the numbers these tests look up: 258 is the word for a trade, 264 and 265 the
// commands that refuse and accept whispers, 267 and 268 their replies, 478 the refusal to trade
// below level 6. The size of 600 makes 9999 a number past the table.
text_table::TextTable texts() {
  std::vector<std::string> t(600);
  t[258] = "交易";
  t[264] = "/拒绝密语";
  t[265] = "/接受密语";
  t[267] = "已拒绝密语";
  t[268] = "已接受密语";
  t[478] = "6级以下不能交易";
  return text_table::TextTable(std::move(t));
}

// An outcome that goes out to the server side and shows no text; move marks a command that also
// counts as a move.
ChatOutcome sends(ChatSend s, bool move = false) { return {std::move(s), move, std::nullopt, {}}; }
// The opposite of sends: nothing goes out, a numbered text is shown, and block switches whisper
// blocking on or off, or leaves it alone when empty.
ChatOutcome shows(std::uint64_t text, std::optional<bool> block = std::nullopt) {
  return {std::nullopt, false, block, {text}};
}
const ChatOutcome nothing{std::nullopt, false, std::nullopt, {}};

TEST(ChatOutcome, EachRequestByItsForm) {
  const auto t = texts();
  struct Case {
    std::string name;
    ui::interface::chat::ChatRequest request;
    ChatContext context;
    ChatOutcome outcome;
  };
  // The fields are the map, the hero's level and the id of a trade partner nearby, if there is
  // one.
  const ChatContext level_50{0, 50, std::nullopt};
  const ChatContext near_partner{0, 50, 7};
  // The order of the checks shows in the trade cases: level 5 with partner 7 is refused with text
  // 478 on map 0, but the same hero on map 20 gets no answer, so the map is looked at before the
  // level. The whisper commands are settled here and not sent, and a word after the command, as in
  // the unblock case, does not stop the match.
  const std::vector<Case> cases{
      {"say", request::Say{"你好"}, level_50, sends(chat_send::Say{"你好"})},
      {"whisper", request::Whisper{"甲", "在吗"}, level_50, sends(chat_send::Whisper{"甲", "在吗"})},
      {"command", request::Command{"/pk"}, level_50, sends(chat_send::Command{"/pk"})},
      {"move", request::Command{"/move 地下城"}, level_50, sends(chat_send::Command{"/move 地下城"}, true)},
      {"move in Chinese", request::Command{"/移动 翡翠湖"}, level_50, sends(chat_send::Command{"/移动 翡翠湖"}, true)},
      {"block", request::Command{"/拒绝密语"}, level_50, shows(267, true)},
      {"unblock", request::Command{"/接受密语 all"}, level_50, shows(268, false)},
      {"trade too low", request::Command{"/trade"}, {0, 5, 7}, shows(478)},
      {"trade nobody near", request::Command{"/trade"}, level_50, nothing},
      {"trade", request::Command{"/trade"}, near_partner, sends(chat_send::AskTrade{7})},
      {"trade word", request::Command{"交易"}, near_partner, sends(chat_send::AskTrade{7})},
      {"trade in a chaos run", request::Command{"/trade"}, {20, 5, 7}, nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chat_outcome(c.request, c.context, t), c.outcome);
  }
  // Without the block words in the table no command blocks whispers.
  EXPECT_EQ(chat_outcome(request::Command{"/pk"}, level_50, text_table::TextTable{}),
            sends(chat_send::Command{"/pk"}));
}

TEST(ChatOutcome, AppliedToTheInterfaceOffline) {
  const auto t = texts();
  ui::interface::Interface ui;
  std::optional<float> last_move;
  // The null pointer is the offline case: the outcome must still change the interface. Blocking is
  // no move, so last_move stays empty although a time of 100 is given.
  apply_chat_outcome(chat_outcome(request::Command{"/拒绝密语"}, {}, t), ui, t, nullptr, 100, last_move);
  EXPECT_EQ(ui.whispers_blocked, 1);
  EXPECT_EQ(ui.message_queue, (std::vector<ui::interface::QueuedMessage>{{"已拒绝密语", 1}}));
  EXPECT_FALSE(last_move);
  // "/yd" is one more spelling of the move command. The time is kept even with nobody to send to.
  apply_chat_outcome(chat_outcome(request::Command{"/yd 1"}, {}, t), ui, t, nullptr, 250, last_move);
  EXPECT_EQ(last_move, 250);
  // The move list's word is the table's, so its command is a move whatever it says.
  EXPECT_EQ(move_command_outcome("/前往 地下城3"), sends(chat_send::Command{"/前往 地下城3"}, true));
}

TEST(ChatOutcome, TheWorldsNumberedMessagesAreSystemLines) {
  const auto t = texts();
  // 478 is in the table and 9999 is past its 600 entries. Both become events, so the two lists
  // stay the same length, but only the first leaves a line in the chat.
  const std::vector<std::uint64_t> numbers{478, 9999};
  const auto events = system_events(numbers, t);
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
  ui::interface::InputResult r;
  // One result can carry a chat request, a move line and an option change together, and none may
  // push out another. Blocking is switched on first so that the unblock shows as a change from 1
  // to 0.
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

TEST(WhisperTarget, OnlyInASafeZoneOutsideTheChaosRun) {
  EXPECT_TRUE(may_set_whisper_target(0, true));
  EXPECT_FALSE(may_set_whisper_target(0, false));
  // On maps 18 and 23 a safe zone does not help, while 24 is allowed again, so the refused range
  // ends at 23.
  EXPECT_FALSE(may_set_whisper_target(18, true));
  EXPECT_FALSE(may_set_whisper_target(23, true));
  EXPECT_TRUE(may_set_whisper_target(24, true));
}

TEST(OptionLinks, TheRecordFromTheSettingsAndTheRequestsFromAnAnswer) {
  const app::WorldOptions o{app::ViewOptions{1280, 1024, 1200, 3, true, true}, app::SoundOptions{false, true, true, 7},
                            false};
  // The record lists sound before view, the other way round from WorldOptions, and many neighbours
  // share a type, so swapped fields would still compile. The differing numbers are there to show
  // it.
  EXPECT_EQ(options_record(o), (ui::interface::options::OptionsRecord{false, true, true, 7, 1280, 1024, 1200, 3, true,
                                                                       true, false}));
  ui::interface::InputResult r;
  app::SceneRequests q;
  // An input result without answers must ask for nothing, or an idle frame would already raise
  // requests.
  add_option_requests(r, q);
  EXPECT_TRUE(q.empty());
  r.sound = ui::interface::options::answer::Sound{true, false, true, 4};
  r.view = ui::interface::options::answer::View{800, 600, 900, 1, false, true};
  // 0 is an answer, not the lack of one: it has to arrive as false rather than as no request.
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
  // The order matters: the remembered skill must be in the interface before input, which restores
  // it, and the hand is read back only afterwards, or the link would get the choice from before
  // the restore.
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
  // The link remembers a skill by its number but hands back a place in the list: skill 40 in {17,
  // 26, 40} comes out as 2.
  f.link.restore_skill = 40;
  f.frame({});
  EXPECT_EQ(f.link.restore_skill, std::nullopt) << "the scene took it";
  EXPECT_EQ(f.link.skill_in_hand, std::nullopt) << "no list yet: nothing to keep";
  // The link's own memory is empty by now, so the interface must have carried the wish over from
  // the frame without a list.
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
    // Set before the frame, so a restore that goes wrong would overwrite it and show in the
    // result.
    f.ui.skill_bar.selected = c.selected;
    f.frame(c.skills);
    EXPECT_EQ(f.link.skill_in_hand, c.kept);
  }
}

}  // namespace
}  // namespace zarn_3d::scenes::world
