// The world's interface phase on a recording stand-in of the session: what
// each interface action sends, the typed commands, the party and guild
// hand-ins, the guild marks, the offline bag and the two result queues.

#include <algorithm>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/render/pick.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace ui_if = ui::interface;
using ui_if::InterfaceAction;

// Every request as one line, in the order asked.
class Recorder final : public Requests {
 public:
  // Tests compare the whole list, so an extra request or a changed order fails as surely as a
  // missing one. Clear it before the step under test when earlier frames may have sent something.
  std::vector<std::string> sent;
  // Answers the test wants the next frame to find. Like windows below, they are handed over once.
  std::vector<session::ItemMoveOutcome> moves;
  std::vector<session::NpcWindowResult> windows;

  void say(std::string l) override { note("say {}", l); }
  void whisper(std::string n, std::string l) override { note("whisper {} {}", n, l); }
  void command(std::string l) override { note("command {}", l); }
  void close_window(client::WindowKind k) override { note("close_window {}", static_cast<int>(k)); }
  void move_item(std::uint8_t a, std::uint8_t b) override { note("move_item {} {}", a, b); }
  void jewel_on_item(std::uint8_t a, std::uint8_t b) override { note("jewel_on_item {} {}", a, b); }
  void use_item(std::uint8_t a) override { note("use_item {}", a); }
  void add_point(zarn_client::Stat s) override { note("add_point {}", static_cast<int>(s)); }
  void buy(std::uint8_t a) override { note("buy {}", a); }
  void sell(std::uint8_t a) override { note("sell {}", a); }
  void store(std::uint8_t a, std::uint8_t b) override { note("store {} {}", a, b); }
  void take(std::uint8_t a, std::uint8_t b) override { note("take {} {}", a, b); }
  void shift(std::uint8_t a, std::uint8_t b) override { note("shift {} {}", a, b); }
  void chaos_put(std::uint8_t a, std::uint8_t b) override { note("chaos_put {} {}", a, b); }
  void chaos_take(std::uint8_t a, std::uint8_t b) override { note("chaos_take {} {}", a, b); }
  void chaos_shift(std::uint8_t a, std::uint8_t b) override { note("chaos_shift {} {}", a, b); }
  void mix(std::uint8_t a) override { note("mix {}", a); }
  void pet_put(std::uint8_t a, std::uint8_t b) override { note("pet_put {} {}", a, b); }
  void pet_take(std::uint8_t a, std::uint8_t b) override { note("pet_take {} {}", a, b); }
  void pet_shift(std::uint8_t a, std::uint8_t b) override { note("pet_shift {} {}", a, b); }
  void revive(std::uint8_t a) override { note("revive {}", a); }
  void restore_pet(bool h) override { note("restore_pet {}", h); }
  // An absent slot is written as "all", which keeps it apart from slot 0.
  void repair(std::optional<std::uint8_t> s, bool inv) override {
    note("repair {} {}", s ? std::to_string(*s) : std::string{"all"}, inv);
  }
  void enter_square_run(std::uint8_t a, std::uint8_t b) override { note("enter_square_run {} {}", a, b); }
  void enter_castle_run(std::uint8_t a, std::uint8_t b) override { note("enter_castle_run {} {}", a, b); }
  void ask_fortress_time(std::uint8_t a) override { note("ask_fortress_time {}", a); }
  void enter_fortress_run(std::uint8_t a) override { note("enter_fortress_run {}", a); }
  void answer_trade(bool a) override { note("answer_trade {}", a); }
  void trade_put(std::uint8_t a, std::uint8_t b) override { note("trade_put {} {}", a, b); }
  void trade_take(std::uint8_t a, std::uint8_t b) override { note("trade_take {} {}", a, b); }
  void offer_zen(std::uint32_t z) override { note("offer_zen {}", z); }
  void confirm_trade(bool c) override { note("confirm_trade {}", c); }
  void ask_to_trade(std::uint16_t p) override { note("ask_to_trade {}", p); }
  void ask_into_party(std::uint16_t p) override { note("ask_into_party {}", p); }
  void answer_party(bool a) override { note("answer_party {}", a); }
  void ask_party() override { note("ask_party"); }
  void leave_party() override { note("leave_party"); }
  void kick_from_party(std::string n) override { note("kick_from_party {}", n); }
  void begin_guild() override { note("begin_guild"); }
  void leave_guild_master() override { note("leave_guild_master"); }
  // The 64 mark bytes are left out of the note, so a test on the sent lines sees the guild's name
  // but not its mark.
  void make_guild(std::string n, std::array<std::uint8_t, 64>) override { note("make_guild {}", n); }
  void ask_guild_list() override { note("ask_guild_list"); }
  void answer_guild_request(bool a) override { note("answer_guild_request {}", a); }
  void ask_to_join_guild(std::uint16_t p) override { note("ask_to_join_guild {}", p); }
  // The exchange returns the queue and leaves an empty one behind, so a following frame does not
  // handle the same outcomes again. Fill the queue anew for each frame that should see an answer.
  std::vector<session::ItemMoveOutcome> take_item_moves() override { return std::exchange(moves, {}); }
  std::vector<session::NpcWindowResult> take_npc_windows() override { return std::exchange(windows, {}); }

 private:
  template <class... A>
  void note(fmt::format_string<A...> f, A&&... a) {
    // fmt writes a bool as true or false and a std::uint8_t as a number, not as a character. The
    // expected strings throughout these tests depend on both.
    sent.push_back(fmt::format(f, std::forward<A>(a)...));
  }
};

// Here the table has 1300 entries, so text 1150 has words and can be checked as a queued message.
// The whisper words are this table's own; the commands are recognised by whatever stands at 264
// and 265.
text_table::TextTable texts() {
  std::vector<std::string> t(1300);
  t[254] = "/战盟";
  t[255] = "已在战盟中";
  t[256] = "/组队";
  t[257] = "不是队长";
  t[264] = "/关闭密语";
  t[265] = "/打开密语";
  t[267] = "已关闭密语";
  t[268] = "已打开密语";
  t[477] = "已向%s发出邀请";
  t[478] = "6级以下不能交易";
  t[1150] = "此地不能";
  // The table is written to a file in memory and loaded back, so the tests look words up in what
  // the loader made and not in the vector above.
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(t));
  return text_table::load_text_table(files);
}

// The default level 10 is above the trade limit of 6, so tests that are not about levels do not
// run into it. Party, guild and inventory are left for the test to fill.
client::WorldView view_with_hero(std::uint16_t level = 10, std::uint8_t class_byte = 0) {
  client::WorldView v;
  client::HeroState h;
  h.name = "Hero";
  h.level = level;
  h.class_byte = class_byte;
  v.hero = h;
  return v;
}

struct PhaseFixture : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before a scene is built on what the base should have prepared.
    if (IsSkipped() || HasFatalFailure()) return;
    s = scene(0);
    // The scene reads the fixture's now, so time stands still between frames unless a test moves
    // it. A test that replaces the scene and needs this clock has to set it again.
    s->clock = [this] { return now; };
  }
  // One phase with nothing pressed.
  void frame(const client::WorldView* view, FrameInput in = {}) {
    gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
    const FrameArgs args{*ctx, in, list, nullptr, nullptr, view, {}, clock_ms, &t};
    s->run_interface_phase(args, &net);
  }
  // As the player does it: Enter opens the chat bar, then the line is typed
  // and Enter sends it.
  void type_line(const client::WorldView* view, const std::string& line) {
    // Two frames are needed, since the bar must be open before text can go into it. In the second
    // frame the text and the closing Enter come together, and the tests rely on the text being
    // taken before the key sends the line.
    const auto enter = UiKey::of(UiKeyKind::Enter);
    FrameInput open;
    open.keys = {enter};
    frame(view, open);
    FrameInput typed;
    typed.text = line;
    typed.keys = {enter};
    frame(view, typed);
  }
  // Counts entries in the queue of text numbers. Answers to typed commands go to message_queue as
  // finished words instead, so this does not see them.
  std::size_t queued(std::uint64_t text) const { return std::ranges::count(s->interface.text_queue, text); }

  std::unique_ptr<WorldScene> s;
  Recorder net;
  text_table::TextTable t = texts();
  // Read through the scene's clock. It is separate from clock_ms, which is passed in with the
  // frame's arguments.
  Instant now = Instant{} + std::chrono::seconds(5);
  float clock_ms = 0;  // the frame's game time
};

// ---- the action table

TEST_F(PhaseFixture, EachInterfaceActionBecomesItsRequest) {
  using A = InterfaceAction;
  // The first number picks the action and the rest are its operands. For 18 the first operand says
  // whether the slot counts: (1, 5, 1) repairs slot 5, while (0, 5, 0) ignores the 5 and repairs
  // all. For 17 a 3 gives true and a 2 gives false. The zen offer uses the last operand, which
  // must carry the full 32 bits.
  const struct {
    InterfaceAction action;
    const char* sent;  // "" for nothing
  } cases[] = {
      {A::make(0, 12, 30), "move_item 12 30"},
      {A::make(1, 20, 4), "jewel_on_item 20 4"},
      {A::make(2, 14), "use_item 14"},
      {A::make(3, 4), "add_point 4"},
      {A::make(3, 5), ""},  // no sixth stat
      {A::make(4, 7), "buy 7"},
      {A::make(5, 13), "sell 13"},
      {A::make(6, 12, 0), "store 12 0"},
      {A::make(7, 0, 12), "take 0 12"},
      {A::make(8, 1, 2), "shift 1 2"},
      {A::make(9, 12, 3), "chaos_put 12 3"},
      {A::make(10, 3, 12), "chaos_take 3 12"},
      {A::make(11, 3, 4), "chaos_shift 3 4"},
      {A::make(12, 2), "mix 2"},
      {A::make(13, 12, 0), "pet_put 12 0"},
      {A::make(14, 0, 12), "pet_take 0 12"},
      {A::make(15, 0, 1), "pet_shift 0 1"},
      {A::make(16, 3), "revive 3"},
      {A::make(17, 3), "restore_pet true"},
      {A::make(17, 2), "restore_pet false"},
      {A::make(18, 1, 5, 1), "repair 5 true"},
      {A::make(18, 0, 5, 0), "repair all false"},
      {A::make(19, 5), "close_window 5"},
      {A::make(19, 255), ""},  // a refused close names no window
      {A::make(20, 1, 2), "enter_square_run 1 2"},
      {A::make(21, 3, 4), "enter_castle_run 3 4"},
      {A::make(22, 2), "ask_fortress_time 2"},
      {A::make(23, 6), "enter_fortress_run 6"},
      {A::make(24, 3), "answer_trade true"},
      {A::make(25, 12, 1), "trade_put 12 1"},
      {A::make(26, 1, 12), "trade_take 1 12"},
      {A::make(27, 0, 0, 0, 4294967295u), "offer_zen 4294967295"},
      {A::make(28, 0), "confirm_trade false"},
      {ui_if::no_action, ""},
      {ui_if::not_on_window, ""},
  };
  for (const auto& c : cases) {
    net.sent.clear();
    s->send_action(net, c.action);
    // The empty string stands for an empty list, not for a list holding one blank line; without
    // this step the cases that send nothing could not match.
    const std::vector<std::string> want = *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{};
    EXPECT_EQ(net.sent, want) << ui_if::debug_form(c.action);
  }
}

TEST_F(PhaseFixture, OfflineTheBagTakesMovesJewelsAndUsesAndNothingIsSent) {
  // The count is kept twice, as durability and in wire[2]. Using a potion offline must lower both,
  // or the item's two forms would disagree.
  auto potion = [](std::uint8_t slot, std::uint8_t count) {
    zarn_client::SlotItem s{slot, {}};
    s.item.group = 14;
    s.item.durability = count;
    s.item.wire[2] = count;
    return s;
  };
  // Using slot 12 removes its single potion, slot 13 goes from 5 to 4, and the item in 20 moves to
  // 40. Two entries remain, 13 and then 40. The jewel action afterwards uses up the item in 40,
  // leaving one.
  s->offline_inventory = {potion(12, 1), potion(13, 5), potion(20, 1)};
  s->offline_action(InterfaceAction::make(2, 12), t);
  s->offline_action(InterfaceAction::make(2, 13), t);
  s->offline_action(InterfaceAction::make(0, 20, 40), t);
  ASSERT_EQ(s->offline_inventory.size(), 2u);
  EXPECT_EQ(s->offline_inventory[0].slot, 13);
  EXPECT_EQ(s->offline_inventory[0].item.durability, 4);
  EXPECT_EQ(s->offline_inventory[0].item.wire[2], 4);
  EXPECT_EQ(s->offline_inventory[1].slot, 40);
  s->offline_action(InterfaceAction::make(1, 40, 13), t);
  EXPECT_EQ(s->offline_inventory.size(), 1u);

  // Without a view the phase drops every request it would make.
  FrameInput quick;
  quick.keys = {UiKey::letter(U'q')};
  s->offline_inventory = {potion(12, 3)};
  s->offline_inventory[0].item.index = 0;
  // The same rule through a whole frame: with a null view the Q key takes the count from 3 to 2 in
  // the offline bag, and the recorder stays empty.
  frame(nullptr, quick);
  EXPECT_TRUE(net.sent.empty());
  EXPECT_EQ(s->offline_inventory[0].item.durability, 2) << "Q used the potion offline";
}

// ---- typed commands

TEST_F(PhaseFixture, AMoveCommandInAnyCaseIsNotedAndStillSent) {
  const auto v = view_with_hero();
  // The time noted for a move command is the frame's game time, so this value must come back in
  // move_command_sent.
  clock_ms = 5000;
  type_line(&v, "/MoVe town");
  EXPECT_EQ(s->move_command_sent, 5000.0f);
  EXPECT_EQ(net.sent, (std::vector<std::string>{"command /MoVe town"}));

  // Without the reset the value from the first command would still be there, and "/moved" could
  // not be shown to leave it alone.
  s->move_command_sent.reset();
  type_line(&v, "/moved");
  EXPECT_FALSE(s->move_command_sent) << "only the whole word counts";
  // The short and the Chinese word count as moves too, and the slash is part of the word: a plain
  // "move" is ordinary speech.
  EXPECT_TRUE(ui_if::chat::is_move_command("/yd 1"));
  EXPECT_TRUE(ui_if::chat::is_move_command("/移动 x"));
  EXPECT_FALSE(ui_if::chat::is_move_command("move"));
}

TEST_F(PhaseFixture, TradePartyAndGuildCommandsAnswerWithMessagesOrTheirRequest) {
  const struct {
    const char* what;
    const char* line;
    std::uint8_t map;
    std::uint16_t level;
    std::uint8_t guild_role;
    bool led_by_other;
    std::optional<std::uint64_t> text;
    std::vector<std::string> sent;
  } cases[] = {
      {"trade on an event map", "/trade", 19, 50, 2, false, 1150, {}},
      {"trade below level 6", "/Trade", 0, 5, 2, false, 478, {}},
      {"trade in capitals with no one hovered", "/TRADE", 0, 50, 2, false, std::nullopt, {}},
      {"party on an event map", "/pt", 20, 50, 2, false, 1150, {}},
      {"party led by another", "/PARTY", 0, 50, 2, true, 257, {}},
      {"party by its text", "/组队", 0, 50, 2, false, std::nullopt, {"ask_into_party 7"}},
      {"guild while in one", "/guild", 0, 50, 0, false, 255, {}},
      {"guild while in none", "/战盟", 0, 50, 2, false, std::nullopt, {"ask_to_join_guild 7"}},
      {"any other line goes out", "/where", 0, 50, 2, false, std::nullopt, {"command /where"}},
  };
  for (const auto& c : cases) {
    // A scene of its own: the party of one case would leave the next.
    s = scene(0);
    s->clock = [this] { return now; };
    // Player 7 is found for party and guild requests. A trade goes by the hovered player instead,
    // so the trade case at level 50 stays silent even though this would return 7.
    s->seams.find_partner = [](const WorldScene&) -> std::optional<std::uint16_t> { return 7; };
    auto v = view_with_hero(c.level);
    v.guild_role = c.guild_role;
    // The first row is the leader's. With the hero second, the party request is refused with text
    // 257.
    if (c.led_by_other) v.party = {{"Leader"}, {"Hero"}};
    s->map = c.map;
    net.sent.clear();
    type_line(&v, c.line);
    EXPECT_EQ(net.sent, c.sent) << c.what;
    // The answers are system lines.
    if (c.text) {
      EXPECT_EQ(s->interface.message_queue, (std::vector<ui_if::QueuedMessage>{{std::string{t.get(*c.text)}, 1}}))
          << c.what;
    } else {
      // This also covers the guild request to player 7: the view holds no player of that id to
      // name, so the request goes out without an invitation line.
      EXPECT_TRUE(s->interface.message_queue.empty()) << c.what;
    }
    EXPECT_TRUE(s->interface.text_queue.empty()) << c.what;
  }
}

TEST_F(PhaseFixture, TheWhisperTextsBlockAndOpenWhispers) {
  // Each switch does three things: it sets the flag, queues its own line and still sends the
  // command. Both lines are checked at the end, in the order typed, so the second switch must not
  // drop the first one's message.
  const auto v = view_with_hero();
  type_line(&v, "/关闭密语");
  EXPECT_TRUE(s->interface.whispers_blocked);
  type_line(&v, "/打开密语");
  EXPECT_FALSE(s->interface.whispers_blocked);
  EXPECT_EQ(s->interface.message_queue,
            (std::vector<ui_if::QueuedMessage>{{"已关闭密语", 1}, {"已打开密语", 1}}));
  EXPECT_EQ(net.sent, (std::vector<std::string>{"command /关闭密语", "command /打开密语"}))
      << "both lines still go out";
}

TEST_F(PhaseFixture, TheChatBarTheGuildNameAndTheMoneyFieldTakeTheKeyboardFromTheWorld) {
  // The naming flag alone is not enough. Both values have it set, but the name field takes the
  // keyboard on page 1 and not on page 0.
  ui_if::dialog::GuildMaster naming;
  naming.naming = 1;
  naming.page = 1;
  ui_if::dialog::GuildMaster introduction = naming;
  introduction.page = 0;
  ui_if::dialog::Trade paying;
  // Assigning the entry is what opens the money field; the last case leaves it unset in a plain
  // Trade and expects no focus.
  paying.money_entry = "";
  const struct {
    const char* what;
    bool chat_open;
    ui_if::DialogKind dialog;
    bool focus;
  } cases[] = {
      {"nothing open", false, std::monostate{}, false},
      {"the chat bar", true, std::monostate{}, true},
      {"the guild's name field", false, naming, true},
      {"the guild master's first page", false, introduction, false},
      {"the trade's money field", false, paying, true},
      {"a trade without it", false, ui_if::dialog::Trade{}, false},
  };
  for (const auto& c : cases) {
    // Both are set in each case, since the scene is shared and an open chat bar or a dialog left
    // from the case before would decide the focus.
    s->interface.chat_bar.open = c.chat_open;
    s->interface.dialog = c.dialog;
    frame(nullptr);
    EXPECT_EQ(s->text_field_focus, c.focus) << c.what;
  }
}

// ---- party and guild

TEST_F(PhaseFixture, APartyThatEmptiesQueuesText502Once) {
  auto v = view_with_hero();
  v.party = {{"Hero"}, {"Ann"}, {"Bo"}};
  frame(&v);
  EXPECT_EQ(s->party_size, 3u);
  EXPECT_EQ(s->interface.party.size(), 3u);
  // The text belongs to the change from three members to none. The first empty frame sees that
  // change and stores size 0; the second compares 0 with 0 and must queue nothing more.
  v.party.clear();
  frame(&v);
  frame(&v);
  EXPECT_EQ(queued(502), 1u);
  EXPECT_EQ(s->party_size, 0u);
}

// The gauges go over the members whose characters stand in the scene, the
// hero's own row among them, and above each head: a member out of sight or
// not yet in the scene gets none.
TEST_F(PhaseFixture, PartyGaugesStandOverTheHeadsOfTheMembersInTheScene) {
  auto v = view_with_hero();
  v.hero->object_id = 100;
  v.hero->pos = {0, 60, 60};
  v.hero->relocations = 1;
  // The last number of a row is the tenths its gauge shows: 8 for the hero and 3 for Ann. Bo has a
  // row but no character, so his 10 must not appear among the markers.
  v.party = {{"Hero", 80, 100, {}, 8}, {"Ann", 30, 100, {}, 3}, {"Bo", 100, 100, {}, 10}};
  client::ViewPlayer ann;
  ann.id = 0x4001;
  ann.name = "Ann";
  ann.start_x = 61;
  ann.start_y = 60;
  ann.pos = {0, 61, 60};
  v.players = {ann};
  gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
  // A whole frame is run and not just the interface phase, because the gauges need the hero and
  // Ann placed in the scene first.
  s->run_frame({*ctx, FrameInput{}, list, nullptr, nullptr, &v, {}, 0, &t});
  ASSERT_TRUE(s->hero);
  ASSERT_EQ(s->players.size(), 1u);
  ASSERT_EQ(s->interface.party.size(), 3u);
  const auto& markers = s->interface.overhead;
  ASSERT_EQ(markers.size(), 2u) << "Bo is not in the scene";
  // Projects the hero's ground position with the scene's camera and the part of the screen the
  // world fills, giving a height to compare with. Screen y grows downwards, so a gauge above the
  // head has the smaller y.
  const auto feet = pick::world_to_screen(s->update_camera(), {0, 0, static_cast<float>(world_width(s->interface)), 432},
                                          {640, 480}, {s->hero->x, s->hero->y, s->hero->z});
  ASSERT_TRUE(feet);
  for (const auto& m : markers) {
    EXPECT_LT(m.y, feet->y) << "over the head, not at the feet";
    EXPECT_GE(m.x, 0);
    EXPECT_LT(m.x, 640);
  }
  std::vector<std::uint8_t> tenths;
  for (const auto& m : markers) tenths.push_back(m.life_tenths);
  // Sorted because the test is about which gauges exist, not the order in which the markers are
  // listed.
  std::ranges::sort(tenths);
  EXPECT_EQ(tenths, (std::vector<std::uint8_t>{3, 8}));

  // Ann walks out of the scene: her gauge goes with her.
  v.players.clear();
  s->run_frame({*ctx, FrameInput{}, list, nullptr, nullptr, &v, {}, 0, &t});
  ASSERT_EQ(s->interface.overhead.size(), 1u);
  EXPECT_EQ(s->interface.overhead[0].life_tenths, 8);
}

TEST_F(PhaseFixture, TheMemberLimitIsATenthOfTheLevelAndForClass4AddsCommandUpTo80) {
  // Level 400 gives 40 and command 500 adds 50, and the 90 is cut to 80. Without the command bonus
  // it stays 40. Level 200 with command 150 gives 20 + 15 = 35, and level 9 gives 0 because the
  // tenth is rounded down.
  EXPECT_EQ(ui::interface::guild_member_limit(400, true, 500), 80u);
  EXPECT_EQ(ui::interface::guild_member_limit(400, false, 500), 40u);
  EXPECT_EQ(ui::interface::guild_member_limit(200, true, 150), 35u);
  EXPECT_EQ(ui::interface::guild_member_limit(9, false, 0), 0u);

  // At level 400 the plain limit would be 40, so the 80 in the snapshot shows that class byte 0x80
  // is read as the class whose command counts.
  auto v = view_with_hero(400, 0x80);
  v.hero->command = 500;
  v.guild = client::GuildView{};
  v.guild_role = 0;
  frame(&v);
  ASSERT_TRUE(s->guild_snapshot);
  EXPECT_EQ(s->guild_snapshot->member_limit, 80u);
}

TEST_F(PhaseFixture, AMarkUploadsOnceAndAgainOnlyWhenItChanges) {
  auto v = view_with_hero();
  v.guild_number = 3;
  v.guild_role = 0;
  v.guild_marks[3] = {"Stars", {}};
  v.guild_marks[3].mark[9] = 4;
  // Ties player 0x4001 to guild 3. The character is put into the scene by hand under the same id,
  // so the phase can go from player to guild to mark and set the texture on the character.
  s->guild_members[0x4001] = {3, 1};
  s->players.emplace(0x4001, Character::create(0, 10, 10, 0, 0, nullptr));
  frame(&v);
  ASSERT_TRUE(s->guild_marks.contains(3));
  const auto first = s->guild_marks.at(3).texture;
  const auto* entry = ctx->textures.find("zarn-3d guild mark 3");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->id, first);
  EXPECT_EQ(s->players.at(0x4001).guild_mark, first);

  frame(&v);
  EXPECT_EQ(s->guild_marks.at(3).texture, first) << "an unchanged mark uploads nothing";
  // One changed byte is enough for a new texture. The stored mark must follow as well, since it is
  // what the next frame compares with; left stale, it would cause an upload on each frame.
  v.guild_marks[3].mark[10] = 5;
  frame(&v);
  EXPECT_NE(s->guild_marks.at(3).texture, first);
  EXPECT_EQ(s->guild_marks.at(3).mark, v.guild_marks[3].mark);
}

TEST(GuildMarkPicture, ZeroBytesAreClearAndTheLowBitsPickTheColour) {
  std::array<std::uint8_t, 64> mark{};
  mark[1] = 0x14;  // high bits ignored: colour 4
  mark[2] = 16;    // colour 0, yet not transparent
  const auto image = guild_mark_picture(mark);
  // 64 mark bytes make an 8 by 8 picture with four bytes for each pixel, which is 256.
  ASSERT_EQ(image.pixels.size(), 256u);
  EXPECT_EQ(image.width, 8u);
  const auto px = [&](std::size_t i) {
    return std::array<std::uint8_t, 4>{image.pixels[i * 4], image.pixels[i * 4 + 1], image.pixels[i * 4 + 2],
                                       image.pixels[i * 4 + 3]};
  };
  // Clearness is decided on the whole byte and the colour on its low four bits. 0 is clear; 0x14
  // keeps 4, which is opaque red; 16 keeps 0 but, being a non-zero byte, is drawn as opaque black.
  EXPECT_EQ(px(0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(px(1), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(px(2), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(guild_mark_texture_name(12), "zarn-3d guild mark 12");
}

// ---- result queues

TEST_F(PhaseFixture, FinishedMovesReleaseTheCarriedItemSettledOnesSoundAndAJewelRings) {
  // An item carried out of the open bag, its move sent and not yet answered.
  auto v = view_with_hero();
  zarn_client::ItemData sword;
  sword.index = 1;
  v.inventory[12] = sword;
  s->interface.flags.inventory = 1;
  const struct {
    session::ItemMoveOutcome outcome;
    std::vector<std::uint16_t> sounds;
  } cases[] = {{session::ItemMoveOutcome::Settled, {29}},
               {session::ItemMoveOutcome::Jewel, {69}},
               {session::ItemMoveOutcome::Failed, {}}};
  for (const auto& c : cases) {
    // The item is taken up again for each case because the frame before released it. Whatever the
    // outcome, failure included, a pending check must end as drop, or the item would stay stuck to
    // the pointer; the outcomes differ in their sound.
    s->interface.carry.take(ui_if::carry::source::inventory, {12, sword});
    s->interface.carry_check = ui_if::carry_check::pending;
    s->sounds.clear();
    net.moves = {c.outcome};
    frame(&v);
    EXPECT_EQ(s->interface.carry_check, ui_if::carry_check::drop);
    EXPECT_EQ(s->sounds, c.sounds) << static_cast<int>(c.outcome);
  }
}

TEST_F(PhaseFixture, AClickThatClosesTheFortressAnswerStartsTheHeldRepeatOver) {
  // Yes enters the run, no only closes: both close the box, and the same
  // press must not walk the hero as well.
  for (const float x : {240.0f, 340.0f}) {
    auto v = view_with_hero();
    s->interface.fortress_answer = ui_if::FortressAnswer{{"a"}, 12};
    // Both counters start away from the values expected afterwards, so the 0 ticks and the wait of
    // 6 can only come from this frame. They are set again on each turn because the scene is
    // shared.
    s->repeat_ticks = 40;
    s->action_wait = 0;
    FrameInput in;
    in.mouse = {x, 230};
    in.left_down = in.left_pressed = true;
    frame(&v, in);
    EXPECT_FALSE(s->interface.fortress_answer) << x;
    EXPECT_EQ(s->interface.box_closed, 0) << "read once";
    EXPECT_EQ(s->repeat_ticks, 0u) << x;
    EXPECT_EQ(s->action_wait, 6u) << x;
  }
  // The recorder is not cleared between the two clicks, so the single line shows that one button
  // entered the run with the answer's 12 and the other sent nothing.
  EXPECT_EQ(net.sent, (std::vector<std::string>{"enter_fortress_run 12"}));
}

TEST_F(PhaseFixture, NpcWindowRecordsOpenAndAnswerTheDialogs) {
  namespace nw = session::npc_window;
  const auto v = view_with_hero();
  net.windows = {nw::ShopOpened{{}, 3}};
  frame(&v);
  ASSERT_TRUE(std::holds_alternative<ui_if::dialog::Shop>(s->interface.dialog));
  EXPECT_EQ(s->interface.flags.inventory, 1);
  // Set by hand to stand for a buy on its way, so that the Bought record below has something to
  // release.
  std::get<ui_if::dialog::Shop>(s->interface.dialog).buy_pending = true;
  s->sounds.clear();
  // Three records are handled in one frame, but two sounds come out: a record does not always
  // bring a sound of its own.
  net.windows = {nw::Bought{}, nw::Repaired{0}, nw::Repaired{50}};
  frame(&v);
  EXPECT_FALSE(std::get<ui_if::dialog::Shop>(s->interface.dialog).buy_pending);
  EXPECT_EQ(s->sounds, (std::vector<std::uint16_t>{29, 37}));

  // The trainer takes the place of the shop without the shop being closed first. All window flags
  // are back at their defaults, so the bag the shop had opened is closed too.
  net.windows = {nw::TrainerOpened{9}};
  frame(&v);
  EXPECT_TRUE(std::holds_alternative<ui_if::dialog::Trainer>(s->interface.dialog));
  EXPECT_EQ(s->interface.flags, ui_if::WindowFlags{});
  net.windows = {nw::NpcAnswered{4, {client::SpeakAnswer::Kind::Window, 4, 0}}};
  frame(&v);
  EXPECT_TRUE(std::holds_alternative<ui_if::dialog::SquareEntry>(s->interface.dialog));
  net.windows = {nw::NpcAnswered{4, {client::SpeakAnswer::Kind::GuildMaster, 0, 0}}};
  frame(&v);
  EXPECT_TRUE(std::holds_alternative<ui_if::dialog::GuildMaster>(s->interface.dialog));
}

// Only three kinds of NPC repair, and the shop asks the scene which kind
// stands under the shop's id: an NPC the scene has not placed repairs
// nothing, whatever the view says of it.
TEST_F(PhaseFixture, TheShopRepairsByItsNpcsClassInTheScene) {
  namespace nw = session::npc_window;
  constexpr std::uint16_t npc = 3;
  // The fourth and fifth cases set scene and view against each other. Class 240 in the scene
  // refuses repair even when the view says 243, and a 243 known to the view alone counts for
  // nothing.
  const struct {
    const char* what;
    std::optional<std::uint16_t> in_scene, in_view;
    bool repairs;
  } cases[] = {
      {"a 243", 243, std::nullopt, true},
      {"a 246", 246, std::nullopt, true},
      {"a 251", 251, std::nullopt, true},
      {"another NPC", 240, std::nullopt, false},
      {"another NPC the view calls a 243", 240, 243, false},
      {"an NPC only the view has", std::nullopt, 243, false},
  };
  for (const auto& c : cases) {
    s = scene(0);
    if (c.in_scene) {
      s->add_monster(*ctx, npc, *c.in_scene, 60, 60, "");
      ASSERT_TRUE(s->monsters.contains(npc)) << c.what << ": the scene must place it";
    }
    auto v = view_with_hero();
    if (c.in_view) {
      client::ViewMonster m;
      m.id = npc;
      m.monster_class = *c.in_view;
      m.npc = true;
      v.monsters.push_back(m);
    }
    // The shop names its NPC by this id, the same one used for the scene's monster and the view's,
    // so each case differs in where the id can be found and with which class.
    net.windows = {nw::ShopOpened{{}, npc}};
    frame(&v);
    const auto* shop = std::get_if<ui_if::dialog::Shop>(&s->interface.dialog);
    ASSERT_NE(shop, nullptr) << c.what;
    EXPECT_EQ(shop->repair_allowed, c.repairs) << c.what;
  }
}

// One buy at a time: the next goes once the server answered, or once the
// buy failed on the way; a sale's answer frees nothing.
TEST_F(PhaseFixture, ABuyWaitsForItsAnswerOrItsFailure) {
  namespace nw = session::npc_window;
  zarn_client::ItemData sword;
  sword.index = 1;
  const struct {
    const char* what;
    session::NpcWindowResult answer;
    bool next_goes;
  } cases[] = {
      {"bought", nw::Bought{}, true},
      {"failed on the way", nw::BuyFailed{}, true},
      {"a sale's answer", nw::Sold{}, false},
  };
  FrameInput on_the_goods;
  // This point lies on the first place of the shop's goods, where the sword is offered, so a click
  // there asks for "buy 0".
  on_the_goods.mouse = {280, 55};
  on_the_goods.left_down = on_the_goods.left_pressed = true;
  for (const auto& c : cases) {
    s = scene(0);
    const auto v = view_with_hero();
    net.windows = {nw::ShopOpened{{{0, sword}}, 3}};
    frame(&v);
    net.sent.clear();
    frame(&v, on_the_goods);
    EXPECT_EQ(net.sent, (std::vector<std::string>{"buy 0"})) << c.what;
    // The same click again while the first buy is open must add nothing. The answer then arrives
    // in a frame without a click, so the attempt after it tests the released state and not the
    // order of work within one frame.
    frame(&v, on_the_goods);
    EXPECT_EQ(net.sent.size(), 1u) << c.what << ": a second buy before the answer";
    net.windows = {c.answer};
    frame(&v);
    net.sent.clear();
    frame(&v, on_the_goods);
    EXPECT_EQ(net.sent, c.next_goes ? std::vector<std::string>{"buy 0"} : std::vector<std::string>{}) << c.what;
  }
}

TEST_F(PhaseFixture, AWarehouseTheViewNoLongerHoldsCloses) {
  auto v = view_with_hero();
  // The window is opened directly, and the view then fills it: the money shown is the view's 120.
  // Once the view's warehouse is reset the dialog must go, since nothing would be left behind it.
  s->interface.open_warehouse(2);
  v.warehouse = client::WarehouseView{{{0, {}}}, 120};
  frame(&v);
  ASSERT_TRUE(std::holds_alternative<ui_if::dialog::Warehouse>(s->interface.dialog));
  EXPECT_EQ(std::get<ui_if::dialog::Warehouse>(s->interface.dialog).money, 120u);
  v.warehouse.reset();
  frame(&v);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(s->interface.dialog));
}

TEST_F(PhaseFixture, TheTrainerTakesTheWornRavenAndHorseLevelsFromTheView) {
  // The restore page's prices rest on these levels.
  auto v = view_with_hero();
  s->interface.open_trainer(9);
  const auto pet = [](std::uint8_t index) {
    zarn_client::ItemData d;
    d.group = 13;
    d.index = index;
    return d;
  };
  v.pet_box = std::vector<zarn_client::SlotItem>{};
  // The raven's level 5 and the horse's level 9 come from two different tables of the view. The
  // window keeps them as pairs of a worn mark and a level, the raven's first, which gives {1, 5,
  // 1, 9}.
  v.raven.levels[{0, 1}] = {pet(5), 5};
  v.pet_levels[{0, 8}] = {pet(4), 9};
  frame(&v);
  ASSERT_TRUE(std::holds_alternative<ui_if::trainer::TrainerWindow>(s->interface.dialog));
  EXPECT_EQ(std::get<ui_if::trainer::TrainerWindow>(s->interface.dialog).pets, (ui_if::trainer::Pets{1, 5, 1, 9}));
}

// ---- the frame

TEST_F(PhaseFixture, TheBarsSkillsAndDigitKeysComeFromTheViewsHeroElseTheOfflineHero) {
  auto online = view_with_hero(30, 32);
  online.hero->skills = {19, 22};
  // A digit key stores the skill's number, not its place in the list. Key 3 names the second skill
  // in both heroes, but the numbers differ, so the result tells whose keys were used.
  online.hero->skill_keys[3] = 22;
  online.hero->energy = 40;
  client::HeroState stand_in;
  stand_in.level = 12;
  stand_in.skills = {41, 48};
  stand_in.skill_keys[3] = 48;
  struct Case {
    std::string_view what;
    const client::WorldView* view;
    bool stand_in;
    std::vector<std::uint16_t> skills;
    std::uint16_t level;
    std::optional<std::uint16_t> after_digit_3;
  };
  // The first case has both heroes and must take everything from the view. The last has neither:
  // the list is empty, the level falls back to 1 and digit 3 leaves no skill in hand.
  const Case cases[] = {{"the view's hero over the stand-in", &online, true, {19, 22}, 30, 22},
                        {"offline, the stand-in", nullptr, true, {41, 48}, 12, 48},
                        {"offline without one", nullptr, false, {}, 1, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s = scene(0);
    if (c.stand_in) s->offline_hero = stand_in;
    const auto bar = s->build_hero_skills(c.view);
    EXPECT_EQ(bar.skills, c.skills);
    EXPECT_EQ(bar.level, c.level);
    EXPECT_EQ(bar.hotkeys[3], c.skills.empty() ? 0 : c.skills[1]);
    FrameInput in;
    in.keys = {UiKey::digit(3)};
    frame(c.view, in);
    EXPECT_EQ(s->interface.skill_in_hand(bar.skills), c.after_digit_3);
  }
  EXPECT_EQ(scene(0)->build_hero_skills(&online).energy, 40u) << "what greys an icon out comes along";
}

// The bar's three quick slots take a right press in y [452, 472) and x
// [208, 228), [239, 259), [270, 290): each edge just inside and just
// outside, the slot's potion in bag slots 12, 13 and 14.
TEST_F(PhaseFixture, AQuickSlotTakesARightPressOnlyInsideItsCell) {
  auto v = view_with_hero();
  const auto potion = [](std::uint8_t index) {
    zarn_client::ItemData item;
    item.group = 14;
    item.index = index;
    item.durability = 3;
    return item;
  };
  // The view is not changed between the cases and the recorder gives no answer, so the three
  // potions are still there for each press.
  v.inventory = {{12, potion(0)}, {13, potion(4)}, {14, potion(8)}};
  const struct {
    float x, y;
    const char* sent;  // "" for nothing
  } cases[] = {
      {207, 460, ""},           {208, 460, "use_item 12"}, {227, 460, "use_item 12"}, {228, 460, ""},
      {238, 460, ""},           {239, 460, "use_item 13"}, {258, 460, "use_item 13"}, {259, 460, ""},
      {269, 460, ""},           {270, 460, "use_item 14"}, {289, 460, "use_item 14"}, {290, 460, ""},
      {218, 451, ""},           {218, 452, "use_item 12"}, {218, 471, "use_item 12"}, {218, 472, ""},
  };
  for (const auto& c : cases) {
    net.sent.clear();
    FrameInput in;
    in.mouse = {c.x, c.y};
    in.right_down = in.right_pressed = true;
    frame(&v, in);
    const std::vector<std::string> want = *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{};
    EXPECT_EQ(net.sent, want) << "(" << c.x << ", " << c.y << ")";
  }
}

TEST_F(PhaseFixture, TheFrameHandsKeysToTheInterfaceAndItsWidthToTheWorld) {
  // No view is given in this test, so the camera is placed by hand.
  s->free_camera = std::array<float, 2>{130, 130};
  gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
  FrameInput in;
  in.keys = {UiKey::letter(U'i')};
  in.mouse = {100, 100};
  s->run_frame({*ctx, in, list, nullptr, nullptr, nullptr, {}, 0, &t});
  EXPECT_EQ(s->interface.flags.inventory, 1);
  // With the bag open the world keeps 450 of the 640 units of width. The pointer moved to x = 500
  // is therefore over the bag, and the second frame must report it as on the interface.
  EXPECT_EQ(world_width(s->interface), 450u);
  EXPECT_TRUE(s->interface.sounds.empty()) << "the frame played them";
  in.mouse = {500, 100};
  // Drops the I, so that the second frame is about the pointer alone and the bag stays open.
  in.keys.clear();
  s->run_frame({*ctx, in, list, nullptr, nullptr, nullptr, {}, 0, &t});
  EXPECT_TRUE(s->mouse_on_interface);
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
