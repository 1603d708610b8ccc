/*
 * Feeds the login window one frame of input at a time through a LoginRig and checks the action
 * that comes back together with the state left in the window. The window has two modes, told apart
 * by box_shown: the account box and the server list. set_servers leads to the list and
 * set_server_label to the box, and once both have run, Escape or Cancel in the box returns to the
 * list instead of quitting. A message in front takes the input before either mode sees it. The
 * list is also drawn by itself, without a rig, to check its boxes and highlights.
 */
#include <gtest/gtest.h>

#include <zarn_3d/app/ui/login_window.hpp>
#include <zarn_client/log.hpp>

#include <kit/quads.hpp>

#include "login_kit.hpp"

namespace zarn_3d::ui {
namespace {

using namespace test_kit;
using login_action::Login;
using login_action::None;
using login_action::Quit;
using login_action::ServerChosen;

TEST(LoginWindow, StartsAsTheBoxWithEmptyFields) {
  const LoginWindow w;
  EXPECT_TRUE(w.box_shown);
  EXPECT_FALSE(w.can_go_back);
  EXPECT_EQ(w.focus, 0u);
  EXPECT_FALSE(w.message.shown());
  // The limits count UTF-8 bytes, not characters: 10 bytes hold three Chinese characters of three
  // bytes each.
  EXPECT_EQ(w.account.limit, 10u);
  EXPECT_FALSE(w.account.masked);
  EXPECT_EQ(w.password.limit, 20u);
  EXPECT_TRUE(w.password.masked);
  EXPECT_TRUE(w.server_list.servers.empty());
  EXPECT_FALSE(w.server_list.selected);
  EXPECT_EQ(w.buttons.ok.enabled, 1);
  EXPECT_EQ(w.buttons.ok.w, 54);
  EXPECT_EQ(w.buttons.ok.h, 30);
}

// Focus 0 is the account field and 1 the password field. An empty account leaves the focus at 0
// even when a password comes with it, and a named account moves it to 1 even when the password is
// empty. The second call also overwrites the first one's "secret" with an empty text.
TEST(LoginWindow, SetAccountMovesTheFocusOnlyForAnAccount) {
  LoginWindow w;
  w.set_account("", "secret");
  EXPECT_EQ(w.focus, 0u);
  w.set_account("player", "");
  EXPECT_EQ(w.focus, 1u);
  EXPECT_EQ(w.account.text, "player");
  EXPECT_EQ(w.password.text, "");
}

TEST(LoginWindow, TabFlipsTheFocusOncePerFrame) {
  LoginRig rig;
  // Two Tabs in one frame count as one flip; flipping per key would bring the focus back to 0.
  rig.run(keys({UiKeyKind::Tab, UiKeyKind::Tab}));
  EXPECT_EQ(rig.window.focus, 1u);
  rig.run(keys({UiKeyKind::Tab}));
  EXPECT_EQ(rig.window.focus, 0u);
  // The focused field takes the typing, after the flip.
  rig.run(keys({UiKeyKind::Tab}, "pw"));
  EXPECT_EQ(rig.window.password.text, "pw");
  EXPECT_EQ(rig.window.account.text, "");
}

// A press alone moves the focus, with no release needed. The two misses are tried with focus 0 at
// points near the password field, so a hit area reaching too far would show as focus 1.
TEST(LoginWindow, AClickOnAFieldFocusesIt) {
  LoginRig rig;
  rig.run(press(password_x, password_y));
  EXPECT_EQ(rig.window.focus, 1u);
  rig.run(press(account_x, account_y));
  EXPECT_EQ(rig.window.focus, 0u);
  rig.run(press(password_x, box_y + 130));  // between the two fields
  EXPECT_EQ(rig.window.focus, 0u);
  rig.run(press(box_x + 265, password_y));  // right of them
  EXPECT_EQ(rig.window.focus, 0u);
}

// Enter and a click on OK must give the same result: an empty account takes the focus first, then
// an empty password, and only with both filled does a Login come back. In the refused cases
// focus_before is the opposite of focus_after, so a focus left untouched cannot pass.
TEST(LoginWindow, SubmitNeedsBothFields) {
  struct Case {
    std::string account, password;
    std::uint64_t focus_before;
    LoginAction result;
    std::uint64_t focus_after;
  };
  const Case cases[] = {
      {"", "", 1, None{}, 0},
      {"", "secret", 1, None{}, 0},
      {"player", "", 0, None{}, 1},
      {"player", "secret", 0, Login{"player", "secret"}, 0},
  };
  for (const auto& c : cases) {
    for (bool by_click : {false, true}) {
      LoginRig rig;
      rig.window.account.text = c.account;
      rig.window.password.text = c.password;
      rig.window.focus = c.focus_before;
      const LoginAction got = by_click ? rig.click(ok_x, ok_y) : rig.run(keys({UiKeyKind::Enter}));
      EXPECT_EQ(got, c.result) << c.account << "/" << c.password << (by_click ? " by OK" : " by Enter");
      EXPECT_EQ(rig.window.focus, c.focus_after) << c.account << "/" << c.password;
    }
  }
}

// The press returns None because the action waits for the release. A release beside the button
// drops that press, and the full click after it still works, so a dropped press does not block the
// next one.
TEST(LoginWindow, OkActsOnlyOnAReleaseInside) {
  LoginRig rig;
  rig.window.set_account("player", "secret");
  EXPECT_EQ(rig.run(press(ok_x, ok_y)), LoginAction{None{}});
  EXPECT_EQ(rig.run(release(ok_x + 40, ok_y)), LoginAction{None{}});  // released beside it
  EXPECT_EQ(rig.click(ok_x, ok_y), LoginAction{(Login{"player", "secret"})});
}

TEST(LoginWindow, EscapeInTheBoxQuitsOrGoesBackToTheList) {
  LoginRig rig;
  // With no server list set there is nothing to go back to, so both Escape and Cancel quit.
  EXPECT_EQ(rig.run(keys({UiKeyKind::Escape})), LoginAction{Quit{}});
  EXPECT_EQ(rig.click(cancel_x, cancel_y), LoginAction{Quit{}});

  // Both fields are filled so that Enter alone would submit; with an empty field the next check
  // could not show which key wins.
  rig.window.set_account("player", "secret");
  // Quit wins over a submit in the same frame.
  EXPECT_EQ(rig.run(keys({UiKeyKind::Enter, UiKeyKind::Escape})), LoginAction{Quit{}});

  // set_servers switches to the list, and set_server_label then opens the box with a way back, so
  // the same Escape now returns None and shows the list.
  rig.window.set_servers({"天织"});
  EXPECT_FALSE(rig.window.box_shown);
  rig.window.set_server_label("chosen");
  EXPECT_TRUE(rig.window.box_shown);
  EXPECT_EQ(rig.run(keys({UiKeyKind::Escape})), LoginAction{None{}});
  EXPECT_FALSE(rig.window.box_shown);
  // In the list Escape quits.
  EXPECT_EQ(rig.run(keys({UiKeyKind::Escape})), LoginAction{Quit{}});

  rig.window.set_server_label("chosen");
  EXPECT_EQ(rig.click(cancel_x, cancel_y), LoginAction{None{}});
  EXPECT_FALSE(rig.window.box_shown);
}

// replace_label changes the caption and leaves the mode alone, in the box as well as in the list.
// set_server_label changes the caption and also opens the box.
TEST(LoginWindow, LabelsAndListSwitchTheMode) {
  LoginWindow w;
  w.replace_label("first");
  EXPECT_TRUE(w.box_shown);
  w.set_servers({"a"});
  w.replace_label("second");
  EXPECT_FALSE(w.box_shown);
  EXPECT_EQ(w.server_label, "second");
  w.set_server_label("third");
  EXPECT_TRUE(w.box_shown);
  EXPECT_TRUE(w.can_go_back);
}

TEST(ServerList, KeepsTenNamesAndClearsTheSelection) {
  zarn_client::log::Capture log;
  LoginWindow w;
  // An old selection is planted to see what set_servers resets. selected goes false while
  // selected_index keeps its 3, so the flag and not the index tells whether there is a selection.
  w.server_list.selected = true;
  w.server_list.selected_index = 3;
  std::vector<std::string> names{"天织"};
  // This makes twelve names, the Chinese one plus server-1 to server-11; keeping the first ten
  // leaves server-9 as the last.
  for (int i = 1; i < 12; ++i) names.push_back("server-" + std::to_string(i));
  w.set_servers(names);
  ASSERT_EQ(w.server_list.servers.size(), 10u);
  EXPECT_EQ(w.server_list.servers.front(), "天织");
  EXPECT_EQ(w.server_list.servers.back(), "server-9");
  EXPECT_FALSE(w.server_list.selected);
  EXPECT_EQ(w.server_list.selected_index, 3u);
  EXPECT_TRUE(log.contains(zarn_client::log::Level::info, "zarn_3d::ui", "server list shows 10 of 12 servers"));
}

// The list in the second column's state the application sets.
LoginRig list_rig(std::uint32_t width, std::uint32_t height, bool selected, std::uint64_t index) {
  LoginRig rig(width, height);
  rig.window.set_servers({"天织", "a1b2", "c3d4"});
  // Set after set_servers, which clears selected; in the other order the second column would not
  // be there.
  rig.window.server_list.selected = selected;
  rig.window.server_list.selected_index = index;
  return rig;
}

// A press is divided by the scale and floored to whole units before it is compared with the boxes.
// Rows are 120 by 22 units, start at (190, 120) and lie 30 units apart. So y 227 gives 227 / 1.6 =
// 141.9, unit 141, still in row 0, while 228 gives 142.5 and falls in the gap. The right edge is
// outside: 496 / 1.6 = 310 = 190 + 120.
TEST(ServerList, ClicksHitRowsInInterfaceUnits) {
  struct Case {
    std::uint32_t width, height;
    float x, y;  // logical pixels
    bool selected;
    // The list's selected_index. The right column's entry hands it back in ServerChosen, whereas
    // the left column reports the row that was pressed.
    std::uint64_t index;
    LoginAction result;
  };
  // 1024 x 768 is 1.6 pixels a unit; 800 x 600 is 1.25.
  const Case cases[] = {
      {1024, 768, 400, 200, false, 0, ServerChosen{0, 0}},   // (250, 125)
      {1024, 768, 400, 227, false, 0, ServerChosen{0, 0}},   // y 141: the row's last unit
      {1024, 768, 400, 228, false, 0, None{}},               // y 142: between rows
      {1024, 768, 400, 240, false, 0, ServerChosen{0, 1}},   // y 150
      {1024, 768, 400, 290, false, 0, ServerChosen{0, 2}},   // y 181
      {1024, 768, 400, 340, false, 0, None{}},               // y 212: no fourth server
      {1024, 768, 400, 150, false, 0, None{}},               // the title
      {1024, 768, 303, 200, false, 0, None{}},               // x 189
      {1024, 768, 496, 200, false, 0, None{}},               // x 310
      {1024, 768, 600, 200, false, 0, None{}},               // no right column
      {1024, 768, 600, 200, true, 2, ServerChosen{1, 2}},    // (375, 125): the entry
      {1024, 768, 600, 150, true, 2, None{}},                // the right title
      {1024, 768, 600, 200, true, 3, None{}},                // a selection past the list opens nothing
      {800, 600, 250, 150, false, 0, ServerChosen{0, 0}},    // (200, 120)
      {800, 600, 250, 187, false, 0, None{}},                // y 149.6 floors to 149: between rows
      {800, 600, 250, 188, false, 0, ServerChosen{0, 1}},    // (200, 150)
      {800, 600, 420, 155, true, 0, ServerChosen{1, 0}},     // (336, 124)
  };
  for (const auto& c : cases) {
    LoginRig rig = list_rig(c.width, c.height, c.selected, c.index);
    // The list acts on the press itself, unlike the OK button, so no release frame is run.
    EXPECT_EQ(rig.run(press(c.x, c.y)), c.result) << c.width << ": " << c.x << ", " << c.y;
  }
}

TEST(LoginWindow, WaitingMessageTakesEveryInput) {
  LoginRig rig;
  rig.window.show_waiting({"one moment", "please"});
  // In the box: no focus change, no typing, no submit, no quit.
  rig.window.account.text = "player";
  for (const auto& in : {keys({UiKeyKind::Tab}), typed("xyz"), keys({UiKeyKind::Enter}),
                         keys({UiKeyKind::Escape}), press(password_x, password_y)}) {
    EXPECT_EQ(rig.run(in), LoginAction{None{}});
  }
  EXPECT_EQ(rig.click(cancel_x, cancel_y), LoginAction{None{}});
  EXPECT_EQ(rig.window.focus, 0u);
  EXPECT_EQ(rig.window.account.text, "player");
  EXPECT_TRUE(rig.window.box_shown);
  EXPECT_EQ(rig.window.message.kind, LoginMessage::Kind::Waiting);

  // In the list: no server chosen, no quit.
  rig.window.set_servers({"天织", "a1b2"});
  // This press picks the first server once the message is cleared below, so None here is due to
  // the message and not to a miss.
  EXPECT_EQ(rig.run(press(400, 200)), LoginAction{None{}});
  EXPECT_EQ(rig.run(keys({UiKeyKind::Escape})), LoginAction{None{}});
  EXPECT_EQ(rig.window.message.kind, LoginMessage::Kind::Waiting);
  rig.window.clear_message();
  EXPECT_EQ(rig.run(press(400, 200)), LoginAction{(ServerChosen{0, 0})});
}

TEST(LoginWindow, NoticeClosesWithOkEnterOrEscapeOnly) {
  struct Case {
    const char* what;
    std::vector<FrameInput> frames;
    bool closed;
  };
  const Case cases[] = {
      {"Enter", {keys({UiKeyKind::Enter})}, true},
      {"Escape", {keys({UiKeyKind::Escape})}, true},
      {"OK", {press(message_ok_x, message_ok_y), release(message_ok_x, message_ok_y)}, true},
      {"OK released outside", {press(message_ok_x, message_ok_y), release(message_x + 10, message_y + 10)}, false},
      {"Tab", {keys({UiKeyKind::Tab})}, false},
  };
  for (const auto& c : cases) {
    LoginRig rig;
    // The state is chosen so that a key leaking past the notice would show: Escape would go back
    // to the list and clear box_shown, and Enter would return a Login.
    rig.window.set_servers({"天织"});
    rig.window.set_server_label("chosen");
    rig.window.set_account("player", "secret");
    rig.window.show_notice({"refused"});
    LoginAction last = None{};
    for (const auto& f : c.frames) last = rig.run(f);
    EXPECT_EQ(last, LoginAction{None{}}) << c.what;
    EXPECT_EQ(rig.window.message.shown(), !c.closed) << c.what;
    // The keys that closed the notice did not also act on the box.
    EXPECT_TRUE(rig.window.box_shown) << c.what;
  }
}

TEST(LoginWindow, ChosenServerCaption) {
  const auto texts = test::login_window_text_table();
  EXPECT_EQ(chosen_server_label(texts, "天织"), "天织 entry 1");
  EXPECT_EQ(chosen_server_label(texts, "100%d"), "100%d entry 1");  // the name is not read for placeholders
  // An empty table has no caption text, and the result is then empty too, not the bare name.
  EXPECT_EQ(chosen_server_label(text_table::TextTable{}, "天织"), "");
}

TEST(LoginWindow, DebugFormHidesThePassword) {
  // The account stays readable while the password is replaced as a whole, so neither its text nor
  // its length appears.
  const std::string form = debug_form(LoginAction{Login{"player", "hunter2"}});
  EXPECT_EQ(form, "Login { account: \"player\", password: <hidden> }");
  EXPECT_EQ(debug_form(LoginAction{ServerChosen{1, 4}}), "ServerChosen { column: 1, index: 4 }");
  EXPECT_EQ(debug_form(LoginAction{Quit{}}), "Quit");
}

TEST(ServerList, LightsTheHoveredClickableBoxAndTheSelectedRow) {
  // The box uses 213 of the picture's 256 columns, hence the texture width 213 / 256 = 0.83203125
  // expected below; all 32 rows are used, which gives 1.
  const TextureInfo box{5, 256, 32, 213, 32, false};
  struct Case {
    const char* what;
    std::array<float, 2> mouse;  // logical pixels at 1024 x 768
    bool selected;
    std::vector<gfx::Rect> lit;
  };
  const Case cases[] = {
      {"nothing under the pointer", {10, 10}, false, {}},
      {"a row", {400, 240}, false, {{190, 150, 120, 22}}},
      {"the title is not clickable", {400, 150}, false, {}},
      {"the selected row and the hovered entry", {600, 200}, true, {{190, 150, 120, 22}, {330, 120, 120, 22}}},
      {"the right title is not clickable", {600, 150}, true, {{190, 150, 120, 22}}},
  };
  for (const auto& c : cases) {
    ServerList list;
    list.set_servers({"天织", "a1b2"});
    list.box_texture = box;
    list.selected = c.selected;
    list.selected_index = 1;
    // Without faces the names add no quads, so every quad in the list must carry the box texture.
    text::Fonts fonts(text::Faces{}, {1, 2}, 1);
    gfx::DrawList l = gfx::DrawList::for_target(1024, 768, 1024, 768);
    list.draw(l, fonts, c.mouse);
    std::vector<gfx::Rect> lit;
    std::size_t boxes = 0;
    for (const auto& q : test::list_quads(l)) {
      ASSERT_EQ(q.texture, 5u);
      EXPECT_FLOAT_EQ(q.tex.width, 0.83203125f);
      EXPECT_FLOAT_EQ(q.tex.height, 1);
      const auto st = gfx::RenderState::unpack(q.state);
      // Blend 2 marks a highlight and blend 0 a plain box, which is how the two are told apart
      // here.
      if (st.blend == 2) {
        lit.push_back(q.rect);
        EXPECT_EQ(q.color, (draw::Color{0.8f, 0.6f, 0.4f, 1})) << c.what;
      } else {
        ++boxes;
        EXPECT_EQ(st.blend, 0) << c.what;
      }
    }
    // The order counts in this comparison: the selected row's highlight comes before the hovered
    // entry's.
    EXPECT_EQ(lit, c.lit) << c.what;
    // Two servers and the title make three plain boxes; a selection adds the right title and its
    // one entry.
    EXPECT_EQ(boxes, c.selected ? 5u : 3u) << c.what;
  }
}

TEST(LoginWindow, WithoutPicturesButtonsStillClick) {
  LoginRig rig;  // nothing loaded
  rig.window.set_account("player", "secret");
  // The click area comes from the button's own 54 by 30 size, which it has even without a texture.
  EXPECT_EQ(rig.click(ok_x, ok_y), LoginAction{(Login{"player", "secret"})});
  // Only text and the caret were drawn: no picture quads.
  for (const auto& q : test::list_quads(rig.list)) EXPECT_EQ(q.texture, gfx::white_texture);
}

}  // namespace
}  // namespace zarn_3d::ui
