// A press that answers a box is the interface's for as long as the button
// is down, with the free camera as without it: the box's answer goes to the
// server, and neither that press, nor the button held after it, nor its
// release walks, attacks, casts or picks up once the box is gone. Each box
// is brought up (by the scripted server on loopback where it sends one) and
// answered by one click, by a press held for 0.6 s, and by a click made
// while the right button, pressed on the box, stays down for 0.6 s or comes
// up at once; a monster lies beneath the button, then a pile of money, so a
// press that reached the world would attack it or pick it up. The whole
// world frame runs after a 40 ms tick each time.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include <zarn_3d/app/ui/interface/windows/castle_run.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/proto/msg/text.hpp>

#include "box_press.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace ui_if = ui::interface;
namespace msg = zarn_client::proto::msg;

struct Row {
  const char* what;
  void (*show)(BoxPress&);
  // Where the answering button is, once the box is shown.
  std::array<float, 2> (*button)(BoxPress&);
  bool (*answered)(BoxPress&);
};

// Yes of the trade request and of the invitation.
std::array<float, 2> at_yes(BoxPress&) { return {260, 108}; }
// The first button of the question box, two units into it.
std::array<float, 2> question_yes(BoxPress& t) {
  const auto b = t.ui().question->box.button(0, 12);
  return {b.x + 2, b.y + 2};
}

ui_if::Question question_of(ui_if::QuestionPurpose purpose, std::uint8_t style) {
  return {{{"a", "b"}, style, ui_if::msg_box::held::none}, std::move(purpose)};
}

const Row rows[] = {
    {"party invitation",
     [](BoxPress& t) {
       t.send(msg::PartyAsked{0x2001});
       ASSERT_TRUE(t.step_until([&] { return t.ui().party_invitation.has_value(); }));
     },
     at_yes, [](BoxPress& t) { return t.answer_frame(0x41, msg::party_answer(true)); }},
    {"trade request",
     [](BoxPress& t) {
       t.send(msg::TradeRequested{"bob"});
       ASSERT_TRUE(t.step_until([&] { return t.ui().trade_request.has_value(); }));
     },
     at_yes, [](BoxPress& t) { return t.answer_frame(0x37, msg::trade_answer(true)); }},
    {"guild question",
     [](BoxPress& t) {
       t.send(msg::GuildJoinAsked{0x2001});
       ASSERT_TRUE(t.step_until([&] { return t.ui().question.has_value(); }));
     },
     question_yes, [](BoxPress& t) { return t.answer_frame(0x51, msg::guild_answer(true, 0x2001)); }},
    {"disband question", [](BoxPress& t) { t.ui().question = question_of(ui_if::question::Disband{}, 1); },
     question_yes,
     [](BoxPress& t) { return t.answer_frame(0x00, msg::chat("alice", *msg::encode_gbk("/解散战盟"))); }},
    {"notice question", [](BoxPress& t) { t.ui().question = question_of(ui_if::question::Notice{}, 0); },
     question_yes, [](BoxPress& t) { return !t.ui().question; }},
    {"result box",
     [](BoxPress& t) { t.ui().set_result_box(ui_if::chaos_result_of({})); },
     [](BoxPress&) { return std::array<float, 2>{300, 200}; }, [](BoxPress& t) { return !t.ui().result_box; }},
    {"run box",
     [](BoxPress& t) {
       t.send(msg::ServerCommand{1 | 3 << 8});
       ASSERT_TRUE(t.step_until([&] { return !std::holds_alternative<std::monostate>(t.ui().run_box); }));
     },
     [](BoxPress&) { return std::array<float, 2>{300, 210}; },
     [](BoxPress& t) { return std::holds_alternative<std::monostate>(t.ui().run_box); }},
    {"fortress answer", [](BoxPress& t) { t.ui().fortress_answer = ui_if::FortressAnswer{{"a"}, 14}; },
     [](BoxPress&) { return std::array<float, 2>{260, 230}; },
     [](BoxPress& t) {
       const bool sent = t.answer_frame(0xAF, msg::enter_fortress_run(0, 14));
       const bool closed = !t.ui().fortress_answer;
       // The server's refusal ends the entry, so the next may go once the
       // client has it: the scene shows so by closing the side windows.
       t.ui().flags.move_list = 1;
       t.send(msg::FortressEntryRefused{1});
       return sent && closed && t.step_until([&] { return t.ui().flags == ui_if::WindowFlags{}; });
     }},
    // Its main page's close row.
    {"options window", [](BoxPress& t) { t.ui().options_page = ui_if::options::page::main; },
     [](BoxPress&) { return std::array<float, 2>{300, 160}; },
     [](BoxPress& t) { return t.ui().options_page == ui_if::options::page::closed; }},
    // The row that only closes the menu.
    {"game menu", [](BoxPress& t) { t.ui().game_menu = 1; },
     [](BoxPress&) { return std::array<float, 2>{300, 190}; }, [](BoxPress& t) { return t.ui().game_menu == 0; }},
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

// The box's row, and the free camera on or off.
class BoxAnswer : public BoxPress, public testing::WithParamInterface<std::tuple<Row, bool>> {};

TEST_P(BoxAnswer, TheAnswerGoesOutAndThePressNeverReachesTheWorld) {
  const auto& [row, free_view] = GetParam();
  log_in(free_view);
  if (HasFatalFailure()) return;
  for (const auto beneath : {Beneath::Monster, Beneath::Money}) {
    SCOPED_TRACE(beneath_name(beneath));
    bool placed = false;
    for (const auto press : {Press::Click, Press::Held, Press::UnderRightButton, Press::UnderRightClick}) {
      SCOPED_TRACE(press_name(press));
      ASSERT_TRUE(step_until([&] { return standing(); }));
      row.show(*this);
      if (HasFatalFailure()) return;
      const auto button = row.button(*this);
      ASSERT_TRUE(walk_beneath(button));
      if (!std::exchange(placed, true)) {
        ASSERT_TRUE(put_beneath(button, beneath)) << "nothing for a press reaching the world to take";
      }
      answer(button, press);
      EXPECT_TRUE(row.answered(*this)) << "the box's answer";
      EXPECT_EQ(world_frames(), std::vector<std::string>{});
      EXPECT_FALSE(hero_moving());
    }
    ASSERT_TRUE(clear_beneath());
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxAnswer, testing::Combine(testing::ValuesIn(rows), testing::Bool()),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param).what;
                           for (auto& c : name)
                             if (c == ' ') c = '_';
                           return std::get<1>(info.param) ? name + "_free_view" : name;
                         });

// With the free camera, a right press over the world is still the camera's
// and the world's: moved, it turns the camera and casts nothing; let go at
// once, it casts the skill in hand, as a long press does once it has been
// held still for 250 ms.
struct WorldPress {
  const char* what;
  std::array<float, 2> to;  // where the mouse goes while the button is down
  int held;                 // frames of 40 ms
  std::vector<std::string> sent;
  bool turns;
};

void PrintTo(const WorldPress& row, std::ostream* out) { *out << row.what; }

class FreeView : public BoxPress, public testing::WithParamInterface<WorldPress> {};

TEST_P(FreeView, ARightPressOverTheWorld) {
  const WorldPress& row = GetParam();
  log_in(true);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(step_until([&] { return standing(); }));
  const std::array<float, 2> at{300, 200};
  ASSERT_TRUE(walk_beneath(at));
  right_press(at, row.to, row.held);
  EXPECT_EQ(world_frames(), row.sent);
  EXPECT_EQ(camera_yaw() != 0, row.turns) << camera_yaw();
}

INSTANTIATE_TEST_SUITE_P(Camera, FreeView,
                         testing::Values(WorldPress{"click", {300, 200}, 1, {"cast"}, false},
                                         WorldPress{"drag", {340, 200}, 5, {}, true},
                                         WorldPress{"long_press", {300, 200}, 10, {"cast"}, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zarn_3d::scenes::world::test
