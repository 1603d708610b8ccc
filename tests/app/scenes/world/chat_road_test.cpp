// The interface's road, headless: a game server on loopback plays the login
// and the world entry; the run types, presses and clicks as a player would.
// A typed line and a whisper reach the server byte for byte and the chat
// shows its answers; a place picked in the move list is sent as its
// command; an option picked in the options window reaches the application,
// which rewrites only that option's section of the settings file.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <zarn_3d/app/headless.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/core/online/session.hpp>

#include <zarn_3d/core/tables/move_places.hpp>
#include <zarn_3d/core/config/settings.hpp>
#include <zarn_3d/core/config/text_file.hpp>

#include <kit/app.hpp>
#include <kit/demo/chat.hpp>
#include <kit/gl.hpp>
#include <kit/headless_road.hpp>
#include <kit/server_bodies.hpp>
#include <kit/world.hpp>

namespace zarn_3d::scenes::world::test {
namespace {

using namespace std::chrono_literals;
using zarn_client::Bytes;
using ui::interface::ChatKind;
using ui::interface::chat::ChatLine;

// C1: the client's line of chat (0x00) or whisper (0x02) with a name and its text.
Bytes text_line(std::uint8_t opcode, std::string_view name, std::string_view text) {
  Bytes out{opcode};
  zarn_client::proto::msg::put_name(out, name);
  const auto t = session_test::body::gbk(text);
  out.insert(out.end(), t.begin(), t.end());
  out.push_back(0);
  return out;
}

using zarn_3d::test::GateClock;

class ChatRoad : public zarn_3d::test::HeadlessRoad {
 protected:
  void answer_game(std::size_t conn, const support::ClientFrame& f) override {
    using zarn_client::proto::frame::FrameKind;
    const auto& b = f.body;
    if (f.kind == FrameKind::C1 && !b.empty() && (b[0] == 0x00 || b[0] == 0x02)) {
      heard.push_back(b);
      if (b[0] == 0x00) {
        // The line comes back to everyone near, the speaker too.
        server->send(conn, server->codec().c1(session_test::body::chat(hero_name, "你好")));
      } else {
        server->send(conn, server->codec().c1(session_test::body::of(zarn_client::proto::msg::Whisper{"Ash", "收到"})));
        server->send(conn, server->codec().c1(session_test::body::notice("城堡之战开始", 0)));
        server->send(conn, server->codec().c1(session_test::body::notice("服务器将重启", 1)));
      }
    }
    // The way back to the character list: the server lets the hero go.
    if (f.kind == FrameKind::C3 && f.opcode() == 0xF1 && b.size() > 3 && b[2] == 0x02 && b[3] == 0x01) {
      ++leaves;
      server->send(conn, server->codec().c3(session_test::body::back_to_list()));
    }
  }

  std::expected<void, std::string> run(start::HeadlessOptions headless, GateClock& clock,
                                       const std::function<void(start::StartOptions&)>& adjust = {}) {
    auto options = logged_in();
    if (adjust) adjust(options);
    return HeadlessRoad::run(std::move(options), std::move(headless), clock);
  }

  std::vector<Bytes> heard;
  int leaves = 0;
};

TEST_F(ChatRoad, TheServerHearsALineAndAWhisperAndTheChatShowsWhatItSends) {
  start::HeadlessOptions headless;
  headless.path = dir.path() / "chat.png";
  headless.screen_size = {640, 480};
  headless.after = 1.0f;
  headless.lines.push_back({"你好", std::nullopt, 0.2f});
  headless.lines.push_back({"在吗", std::string{"Ash"}, 0.4f});

  GateClock clock(io, [this] { return in_world(); });
  const std::vector<ChatLine> want{
      {std::string{hero_name}, "你好", ChatKind::Normal},
      {std::string{hero_name}, "在吗", ChatKind::Whisper},
      {"Ash", "收到", ChatKind::Whisper},
      {"", "服务器将重启", ChatKind::System},
  };
  const auto shown = [&] {
    if (!scene) return std::vector<ChatLine>{};
    return std::vector<ChatLine>(scene->interface.chat.begin(), scene->interface.chat.end());
  };
  std::vector<ChatLine> history;
  std::vector<std::string> notices;
  std::optional<std::string> whisper_name;
  // The echo shows before the whisper is typed; game time stops short of
  // the end until the frames have shown the server's answers.
  clock.gates.push_back({380ms, [&] { return !shown().empty(); }});
  clock.gates.push_back({800ms, [&] {
                           if (shown().size() < want.size()) return false;
                           history = shown();
                           notices.clear();
                           for (const auto& n : scene->interface.notices.lines)
                             if (!n.empty()) notices.push_back(n);
                           whisper_name = scene->interface.chat_bar.whisper_name;
                           return !notices.empty();
                         }});

  ASSERT_TRUE(run(headless, clock));
  ASSERT_FALSE(clock.timed_out) << "the chat never showed the server's answers";

  // Byte for byte, in the order typed: the line with the hero's name, the
  // whisper with the name typed into the bar.
  EXPECT_EQ(heard, (std::vector<Bytes>{text_line(0x00, hero_name, "你好"), text_line(0x02, "Ash", "在吗")}));
  EXPECT_EQ(history, want);
  EXPECT_EQ(notices, (std::vector<std::string>{"城堡之战开始"}));
  EXPECT_EQ(whisper_name, "Ash") << "the bar keeps the name it whispered to";
}

// The move list on a 640-wide screen: rows 12 units high, the first from
// y 38, the place names in x 3..188.
TEST_F(ChatRoad, APlacePickedInTheMoveListIsSentAsItsCommandAPlaceOutOfReachIsNot) {
  auto texts = zarn_3d::test::app_texts();
  texts[260] = "/move";
  data->add(text_table::text_file, text_table::write_text_table(texts));
  // The hero is level 10 with 98765 zen: the first place is open to him,
  // the second asks level 40.
  data->add(move_places::file, move_places::write_move_places(zarn_3d::test::demo::demo_places()));

  start::HeadlessOptions headless;
  headless.path = dir.path() / "move.png";
  headless.screen_size = {640, 480};
  headless.after = 1.0f;
  headless.presses.push_back({UiKey::letter(U'M'), 0.1f});
  headless.clicks.push_back({45, 56, 0.2f});  // 地下城3, level 40
  std::optional<bool> open_after_refusal;
  headless.clicks.push_back({45, 44, 0.4f});  // 地下城, level 1
  bool shut_after_pick = false;

  GateClock clock(io, [this] { return in_world(); });
  // Gates are asked again each frame past their time: the first answer is
  // the one taken before the pick.
  clock.gates.push_back({360ms, [&] {
                           if (!open_after_refusal) open_after_refusal = scene && scene->interface.flags.move_list;
                           return true;
                         }});
  clock.gates.push_back({800ms, [&] {
                           if (heard.empty()) return false;
                           shut_after_pick = scene && !scene->interface.flags.move_list;
                           return true;
                         }});

  ASSERT_TRUE(run(headless, clock));
  ASSERT_FALSE(clock.timed_out) << "the server never heard the move";
  EXPECT_EQ(open_after_refusal, true) << "a row out of reach keeps the list open";
  EXPECT_TRUE(shut_after_pick);
  EXPECT_EQ(heard, (std::vector<Bytes>{text_line(0x00, hero_name, "/move 地下城")}))
      << "one command, for the place picked, and none for the place out of reach";
}

// The options window from the game menu: Escape, the menu's options row,
// the sound page, then the music switch.
TEST_F(ChatRoad, AnOptionPickedInTheWindowRewritesOnlyItsOwnSectionOfTheSettings) {
  const auto file = dir.path() / std::string{settings::kFileName};
  const std::string before =
      "# kept as the player wrote it\n"
      "[window]\n"
      "size = \"800x600\"  # small\n"
      "fullscreen = false\n"
      "\n"
      "[sound]\n"
      "music = true   # loud\n"
      "effects = true\n"
      "volume = 6\n"
      "whisper = false\n"
      "\n"
      "[camera]\n"
      "distance = 1300.0\n"
      "\n"
      "[game]\n"
      "auto_attack = false\n";
  ASSERT_TRUE(text_file::replace(file, before));

  start::HeadlessOptions headless;
  headless.path = dir.path() / "options.png";
  headless.screen_size = {640, 480};
  headless.after = 1.0f;
  headless.presses.push_back({UiKey::of(UiKeyKind::Escape), 0.1f});
  headless.clicks.push_back({300, 160, 0.2f});  // the menu's options row
  headless.clicks.push_back({300, 100, 0.4f});  // the sound page
  headless.clicks.push_back({300, 70, 0.6f});   // music

  GateClock clock(io, [this] { return in_world(); });
  bool music_shown_off = false;
  clock.gates.push_back({800ms, [&] {
                           music_shown_off = scene && !scene->interface.options.music;
                           return true;
                         }});
  ASSERT_TRUE(run(headless, clock, [](start::StartOptions& o) {
    o.save_settings = true;
    o.music = true;
    o.effects = true;
    o.volume = 6;
    o.whisper = false;
    o.auto_attack = false;
    o.distance = 1300;
  }));
  ASSERT_FALSE(clock.timed_out);
  EXPECT_TRUE(music_shown_off);

  // Only the music line differs: the other sections, the comments and the
  // untouched sound values stand as they were.
  auto after = text_file::read(file);
  ASSERT_TRUE(after);
  std::string want = before;
  const std::string on = "music = true ";
  want.replace(want.find(on), on.size(), "music = false ");
  EXPECT_EQ(*after, want);
}

// Escape opens the game menu over the world; its character-list row asks
// the server to leave the world, and the client goes back to the list.
TEST_F(ChatRoad, TheGameMenusCharacterListRowLeavesTheWorldForTheList) {
  start::HeadlessOptions headless;
  headless.path = dir.path() / "menu.png";
  headless.screen_size = {640, 480};
  headless.after = 1.0f;
  headless.presses.push_back({UiKey::of(UiKeyKind::Escape), 0.1f});
  headless.clicks.push_back({300, 130, 0.3f});  // the third row, 120 to below 142

  GateClock clock(io, [this] { return in_world() || leaves > 0; });
  using Kind = zarn_client::client::ConnectionStatus::Kind;
  std::optional<bool> menu_open;
  std::optional<Kind> status_after;
  // Asked again each frame past its time: only the first answer, taken
  // before the pick (the world scene goes with the leave).
  clock.gates.push_back({250ms, [&] {
                           if (!menu_open) menu_open = scene && scene->interface.game_menu == 1;
                           return true;
                         }});
  // On its way the client is in the world until the request is written,
  // then connected while it waits for the server and for the list: the
  // first status past those is where the leave ends.
  clock.gates.push_back({700ms, [&] {
                           if (leaves == 0) return false;
                           const auto v = view();
                           if (!v || v->status.kind == Kind::InWorld || v->status.kind == Kind::Connected) return false;
                           status_after = v->status.kind;
                           return true;
                         }});
  const auto lists_asked = [&] {
    std::size_t n = 0;
    for (const auto& f : server->received(0)) n += f.opcode() == 0xF3 && f.body.size() > 1 && f.body[1] == 0x00;
    return n;
  };
  ASSERT_TRUE(run(headless, clock));
  ASSERT_FALSE(clock.timed_out) << "the client never got past leaving the world";
  EXPECT_EQ(menu_open, true) << "Escape with nothing open shows the game menu";
  EXPECT_EQ(leaves, 1) << "one leave request for the one row picked";
  EXPECT_EQ(status_after, Kind::ChoosingCharacter);
  EXPECT_EQ(lists_asked(), 2u) << "the character list is asked for again after the leave";
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
