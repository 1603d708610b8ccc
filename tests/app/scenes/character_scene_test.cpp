/*
 * Checks how the character scene turns a list of characters, keys, clicks and session results into
 * actions and windows, and then tests those windows on their own. A typical scene test fills
 * rig.list, runs once so that the choices exist, sets the selection or hover by hand, and reads
 * the action that the next run or click returns. Session results go in as the second argument of
 * run. The window tests call input directly, with press and release as separate frames. Time is a
 * number the test passes in, so double clicks, previews and the exit countdown need no waiting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_client/log.hpp>

#include <kit/models.hpp>

#include "scene_kit.hpp"

namespace zarn_3d::scenes::character {
namespace {

using namespace test_kit;
namespace ca = app::character_action;
namespace cr = session::character_result;

TEST(CharacterScene, TheSameListKeepsEveryCharacterAndAChangedLevelRebuildsOne) {
  SceneRig rig;
  rig.list = {entry("Ash", 10, 0), entry("Birch", 20, 1)};
  rig.run({});
  // A hard stop, because the lines below index into choices and would otherwise read past its end.
  ASSERT_EQ(rig.scene.choices.size(), 2u);
  // Marks the records so a rebuild would show.
  rig.scene.choices[0].character.action.frame = 3.5f;
  rig.scene.choices[1].character.action.frame = 4.5f;
  rig.run({});
  EXPECT_EQ(rig.scene.choices[0].character.action.frame, 3.5f);
  EXPECT_EQ(rig.scene.choices[1].character.action.frame, 4.5f);

  rig.list[1].level = 21;
  rig.run({});
  ASSERT_EQ(rig.scene.choices.size(), 2u);
  EXPECT_EQ(rig.scene.choices[0].character.action.frame, 3.5f);
  EXPECT_EQ(rig.scene.choices[1].level, 21);
  EXPECT_NE(rig.scene.choices[1].character.action.frame, 4.5f);
  // Each stands on its slot's place.
  EXPECT_EQ(rig.scene.choices[1].character.x, stand_places[1].x);
  EXPECT_EQ(rig.scene.choices[1].character.z, stand_height);
  EXPECT_TRUE(rig.scene.choices[1].character.showcase);
}

// The mark is bit 0 of byte 10. Birch's 0x01 has just that bit, while Cedar's 0xFE has the other
// seven, so code that only asked whether the byte is non-zero would fail on Cedar.
TEST(CharacterScene, TheSetMarkOfTheListBlockReachesTheCharacter) {
  SceneRig rig;
  zarn_3d::character::AppearanceBlock worn{};
  worn[10] = 0x01;
  zarn_3d::character::AppearanceBlock other_bits{};
  other_bits[10] = 0xFE;
  rig.list = {entry("Ash", 10, 0), entry("Birch", 20, 1), entry("Cedar", 30, 2)};
  rig.list[1].appearance = worn;
  rig.list[2].appearance = other_bits;
  rig.run({});
  ASSERT_EQ(rig.scene.choices.size(), 3u);
  EXPECT_FALSE(rig.scene.choices[0].character.full_set) << "no block";
  EXPECT_TRUE(rig.scene.choices[1].character.full_set);
  EXPECT_FALSE(rig.scene.choices[2].character.full_set) << "only the low bit marks the set";
}

// The pools' tick knows the characters on show by slot: a skull homing on
// slot 0 finds its place; a queued move of a model effect is dropped
// unapplied; the selected character's glow starts after the pools moved.
TEST(CharacterScene, ThePoolsTickOverTheCharactersOnShowAndTheGlowComesAfter) {
  SceneRig rig;
  rig.list = {entry("Ash", 10, 0)};
  rig.run({});
  ASSERT_EQ(rig.scene.choices.size(), 1u);
  rig.scene.selected = 0;
  model_effects::ModelEffectRequest skull;
  skull.kind = 312;
  skull.sub_kind = 1;
  // The target is a slot number, not an index into choices; the two happen to be equal here.
  skull.target = rig.scene.choices[0].slot;
  ASSERT_TRUE(rig.scene.model_effects.create(rig.scene.random, nullptr, nullptr, skull).created);
  // If queued moves were applied, the skull would end up at (1, 2, 3), which the check on its
  // position rules out.
  rig.scene.effects.model_moves.push_back({0, {1, 2, 3}});
  rig.scene.update(40);
  const auto& c = rig.scene.choices[0].character;
  const auto& e = rig.scene.model_effects.effects()[0];
  EXPECT_EQ(e.base, (zarn_3d::character::Vec3{c.x, c.y, c.z + 200})) << "it homes on the character on show";
  EXPECT_NE(e.position, (zarn_3d::character::Vec3{1, 2, 3})) << "the move was not applied";
  EXPECT_TRUE(rig.scene.effects.model_moves.empty());
  std::size_t glows = 0;
  for (const auto& g : rig.scene.effects.sprites()) {
    // The pool can hold sprites that are no longer alive, so those must not be counted.
    if (!g.alive || g.kind != 2358) continue;
    ++glows;
    // The starting light is the proof of order: a glow made before the pools' tick would already
    // have been brightened by it.
    EXPECT_EQ(g.light, (zarn_3d::character::Vec3{0.15f, 0.15f, 0.15f})) << "not yet brightened by a tick";
  }
  EXPECT_EQ(glows, 2u);
}

// A free slot means one of slots 0 to 4. The second case lists five characters and still offers
// create, because slot 5 does not fill the gap at 4; counting the entries would give the wrong
// answer.
TEST(CharacterScene, CreateIsOfferedWhileASlotIsFree) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> slots;
    bool create;
  };
  const Case cases[] = {
      {"empty", {}, true},
      {"four and slot 5", {0, 1, 2, 3, 5}, true},
      {"all five", {0, 1, 2, 3, 4}, false},
  };
  for (const auto& c : cases) {
    SceneRig rig;
    // g++ 12 warns wrongly here (GCC bug 105329): the inlined std::string
    // replace that puts a one-letter literal in front looks to it like an
    // overlapping memcpy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    for (auto s : c.slots) rig.list.push_back(entry("C" + std::to_string(s), 1, s));
#pragma GCC diagnostic pop
    rig.run({});
    EXPECT_EQ(rig.scene.button_row.create.enabled == 1, c.create) << c.what;
    // Slot 5 has no place to stand, so its character is not shown: the second case gives min(5, 4)
    // = 4. All five give min(5, 5) = 5, and the empty list gives 0.
    EXPECT_EQ(rig.scene.choices.size(), std::min<std::size_t>(c.slots.size(), 4 + (c.create ? 0 : 1))) << c.what;
    // Nothing selected: connect and delete are off, Enter does nothing.
    EXPECT_EQ(rig.scene.button_row.connect.enabled, 0) << c.what;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rig.run(keys({UiKeyKind::Enter})))) << c.what;
  }
}

// Two steps stand before the request, a question and then the code box. The code leaves the scene
// only inside the Delete action, and the box's copy is emptied when the waiting box takes over.
// Level 219 is the highest that gets this far.
TEST(CharacterScene, DeleteBelowLevel220AsksTwiceAndCarriesTheTypedCode) {
  SceneRig rig;
  rig.list = {entry("Ash", 219, 0)};
  rig.run({});
  rig.scene.selected = 0;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rig.click(rig.delete_x(), rig.row_y())));
  EXPECT_EQ(rig.scene.message_box.kind, kind::delete_question);
  EXPECT_EQ(rig.box_line(), "remove Ash?");
  auto ok = rig.box_ok();
  rig.click(ok[0], ok[1]);
  EXPECT_EQ(rig.scene.message_box.kind, kind::delete_code);
  EXPECT_EQ(rig.scene.message_box.style, BoxStyle::Code);
  // Seven bytes at most; Backspace takes the last one.
  rig.run(keys({}, "12345678"));
  EXPECT_EQ(rig.scene.message_box.code.text, "1234567");
  // The box shows a star for each typed character, never the code itself.
  EXPECT_EQ(rig.scene.message_box.code.shown(), "*******");
  rig.run(keys({UiKeyKind::Backspace}));
  // The place of OK is asked for again, because the code box need not have it where the question
  // had it.
  ok = rig.box_ok();
  const auto action = rig.click(ok[0], ok[1]);
  EXPECT_EQ(action, CharacterSceneAction(ca::Delete{"Ash", "123456"}));
  EXPECT_EQ(rig.scene.message_box.kind, kind::waiting);
  EXPECT_EQ(rig.scene.message_box.code.text, "");

  // The result replaces the waiting box. Success also clears the selection by itself, without
  // waiting for the list to change: rig.list still holds Ash here.
  rig.run({}, {cr::Deleted{true}});
  EXPECT_EQ(rig.scene.message_box.kind, kind::deleted);
  EXPECT_FALSE(rig.scene.selected);
  rig.run({}, {cr::Deleted{false}});
  EXPECT_EQ(rig.box_line(), "that did not work");
}

// The limit belongs to the refused side: 220 is turned down where 219 was still asked about. The
// click opens a box that only informs, so Enter closes it and no action comes out.
TEST(CharacterScene, DeleteFromLevel220IsRefusedWithoutARequest) {
  SceneRig rig;
  rig.list = {entry("Ash", 220, 0)};
  rig.run({});
  rig.scene.selected = 0;
  rig.click(rig.delete_x(), rig.row_y());
  EXPECT_EQ(rig.scene.message_box.kind, kind::delete_level_too_high);
  EXPECT_EQ(rig.box_line(), "from level 220 a character stays");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rig.run(keys({UiKeyKind::Enter}))));
  EXPECT_FALSE(rig.scene.message_box.is_open());
}

TEST(CharacterScene, AnEmptyCodeIsPassedOnEmpty) {
  SceneRig rig;
  rig.list = {entry("Ash", 1, 0)};
  rig.run({});
  rig.scene.selected = 0;
  rig.scene.ask_delete(rig.texts);
  // This Enter answers the question and the next one the code box. The scene does not check the
  // code's length, so leaving it empty does not stop the request.
  rig.run(keys({UiKeyKind::Enter}));
  EXPECT_EQ(rig.run(keys({UiKeyKind::Enter})), CharacterSceneAction(ca::Delete{"Ash", ""}));
}

TEST(CharacterScene, TwoClicksWithin500MsEnterAndLaterOnlySelect) {
  // The window includes its end. A second press exactly 500 ms after the first enters; at 501 ms
  // it is a new first click and only selects.
  for (const auto& [gap, enters] : {std::pair{500.0f, true}, std::pair{501.0f, false}}) {
    SceneRig rig;
    rig.list = {entry("Ash", 1, 0), entry("Birch", 1, 1)};
    rig.run({});
    // Hover decides which character a press means, so setting it makes the press at (300, 200)
    // count for slot 1.
    rig.scene.hovered = 1;
    rig.clock = 1000;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rig.run(press(300, 200))));
    EXPECT_EQ(rig.scene.selected, 1);
    rig.run(release(300, 200));
    rig.clock = 1000 + gap;
    // The second press alone gives the action; the scene does not wait for its release.
    const auto second = rig.run(press(300, 200));
    if (enters) {
      EXPECT_EQ(second, CharacterSceneAction(ca::Enter{"Birch"})) << gap;
    } else {
      EXPECT_TRUE(std::holds_alternative<std::monostate>(second)) << gap;
      EXPECT_EQ(rig.scene.selected, 1) << gap;
    }
  }
}

TEST(CharacterScene, AClickOnGroundClearsTheSelectionButNotOnTheStrip) {
  SceneRig rig;
  rig.list = {entry("Ash", 1, 0)};
  rig.run({});
  rig.scene.selected = 0;
  // With nothing hovered, a press outside the windows counts as one on the ground.
  rig.scene.hovered.reset();
  // Between the create and connect buttons, inside the strip.
  rig.run(press(400, rig.row_y()));
  EXPECT_EQ(rig.scene.selected, 0);
  // The same x as before, but y 200 is far above the strip, whose top is 513 at a height of 600.
  // Only the height makes the difference.
  rig.run(press(400, 200));
  EXPECT_FALSE(rig.scene.selected);
}

TEST(CharacterScene, EnterAndConnectGoWithTheSelectedCharacter) {
  SceneRig rig;
  rig.list = {entry("Ash", 1, 0)};
  rig.run({});
  // Without a selection Enter does nothing and Escape still opens the menu.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rig.run(keys({UiKeyKind::Enter, UiKeyKind::Escape}))));
  EXPECT_TRUE(rig.scene.system_menu.open);
  // With the menu open the same key closes it, so Escape works as a switch.
  rig.run(keys({UiKeyKind::Escape}));
  EXPECT_FALSE(rig.scene.system_menu.open);
  rig.scene.selected = 0;
  EXPECT_EQ(rig.run(keys({UiKeyKind::Enter})), CharacterSceneAction(ca::Enter{"Ash"}));
  // Asking to enter does not block the next request by itself: the click straight after the key
  // gives the action a second time.
  EXPECT_EQ(rig.click(rig.connect_x(), rig.row_y()), CharacterSceneAction(ca::Enter{"Ash"}));
}

TEST(CharacterScene, ARefusedEnterLetsTheSceneAnswerAgain) {
  SceneRig rig;
  rig.list = {entry("Ash", 1, 0)};
  rig.run({});
  rig.scene.selected = 0;
  // The flag is set by hand, as if a request were on its way. While it is set, Enter brings no
  // second request even though a character is selected.
  rig.scene.entering = true;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rig.run(keys({UiKeyKind::Enter}))));
  // A refusal has to clear the flag, or the scene would stay deaf to Enter afterwards. Its box
  // then takes the first Enter, so only the second one reaches the selected character.
  rig.run({}, {cr::EnterFailed{}});
  EXPECT_FALSE(rig.scene.entering);
  EXPECT_EQ(rig.box_line(), "that did not work");
  rig.run(keys({UiKeyKind::Enter}));  // the box's OK
  EXPECT_EQ(rig.run(keys({UiKeyKind::Enter})), CharacterSceneAction(ca::Enter{"Ash"}));
}

TEST(CharacterScene, RefusedCreatesShowTheirTextsAndReopenThePanel) {
  struct Case {
    cr::Created result;
    std::string line;
  };
  // In these rows a first number of 2 gives the general texts, 1 a class the server has not
  // opened, and 0 an unmet condition. The second number is the class and the third the level named
  // in the text, such as 250 in the fourth row. The last flag turns "not made" into "no free
  // slot".
  const Case cases[] = {
      {cr::Created{2, 0, 0, false, true}, "no free slot"},
      {cr::Created{2, 0, 0, false, false}, "not made"},
      {cr::Created{1, 3, 0, false, false}, "本服务器暂未开放创建魔剑士"},
      {cr::Created{0, 4, 250, false, false}, "需要一个250级以上的魔剑士才能创建圣导师"},
      {cr::Created{0, 3, 220, false, false}, "需要一个220级以上的魔法师、剑士或弓箭手才能创建魔剑士"},
      {cr::Created{0, 1, 0, false, false}, "还不能创建剑士"},
  };
  for (const auto& c : cases) {
    SceneRig rig;
    rig.run({});
    // Filled in before the result arrives, to show that a refusal keeps the name and the player
    // need not type it again.
    rig.scene.char_make.name.text = "Wren";
    rig.run({}, {c.result});
    EXPECT_EQ(rig.box_line(), c.line);
    EXPECT_EQ(rig.scene.message_box.style, BoxStyle::Ok);
    // Nothing in this rig opened the panel before, so it is the refusal that opens it.
    EXPECT_TRUE(rig.scene.char_make.open);
    EXPECT_EQ(rig.scene.char_make.name.text, "Wren");
  }
  SceneRig rig;
  // The success case, with the fourth field true: the waiting box goes away and the panel stays
  // shut.
  rig.scene.show_message(rig.texts, kind::waiting);
  rig.run({}, {cr::Created{2, 0, 0, true, false}});
  EXPECT_FALSE(rig.scene.message_box.is_open());
  EXPECT_FALSE(rig.scene.char_make.open);
}

// Rule 3 adds class 3 to the panel and rule 2 leaves it out; class 4 stays off in each case here.
TEST(CharacterScene, ALevel220ElfUnlocksMgAndALevel220MgDoesNot) {
  struct Case {
    std::uint8_t class_byte;
    std::uint16_t level;
    std::uint64_t rule;
  };
  // The class is in the upper three bits: 0x40 >> 5 = 2 and 0x60 >> 5 = 3. Class 2 passes at 220
  // but not at 219, class 3 does not pass at 220, and class 0 passes at 400.
  for (const auto& c : {Case{0x40, 220, 3}, Case{0x60, 220, 2}, Case{0x40, 219, 2}, Case{0x00, 400, 3}}) {
    SceneRig rig;
    rig.list = {entry("Ash", c.level, 0, c.class_byte)};
    rig.run({});
    EXPECT_EQ(rig.scene.creation_rule(), c.rule) << int(c.class_byte) << " " << c.level;
    // The panel is opened the way a player does it, so the checks below also cover the handing
    // over of the rule to its buttons.
    rig.click(rig.create_x(), rig.row_y());
    ASSERT_TRUE(rig.scene.char_make.open);
    EXPECT_EQ(rig.scene.char_make.class_buttons[3].enabled, c.rule == 3 ? 1 : 0);
    EXPECT_EQ(rig.scene.char_make.class_buttons[4].enabled, 0);
  }
}

TEST(CharacterScene, TheCreationPanelSendsANameOfFourToTenUnits) {
  SceneRig rig;
  rig.run({});
  rig.click(rig.create_x(), rig.row_y());
  ASSERT_TRUE(rig.scene.char_make.open);
  rig.run(keys({}, "abc"));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rig.run(keys({UiKeyKind::Enter}))));
  // The refusal opens over the panel and leaves the name alone. One more letter therefore turns
  // abc into abcd, which is just long enough.
  EXPECT_EQ(rig.scene.message_box.kind, kind::name_too_short);
  EXPECT_TRUE(rig.scene.char_make.open);
  rig.run(keys({UiKeyKind::Enter}));  // the box's OK
  rig.run(keys({}, "d"));
  // The second field is the class; it is 0 because no class button was clicked.
  EXPECT_EQ(rig.run(keys({UiKeyKind::Enter})), CharacterSceneAction(ca::Create{"abcd", 0}));
  // The waiting box takes the panel's place once the request is out. A refusal would open the
  // panel again.
  EXPECT_EQ(rig.scene.message_box.kind, kind::waiting);
  EXPECT_FALSE(rig.scene.char_make.open);
}

// A face whose action 0 has two keys and action 1 `action_1_keys`, all
// still: only the key counts and the lock flag matter to the preview's clock.
model::Model face_with(std::uint32_t action_1_keys, bool action_1_locked) {
  bmd::Bmd b;
  b.name = "Face";
  b.meshes.push_back(zarn_3d::test::box_mesh({0, 0, 8}, 3, 0, "face.jpg", 0));
  // An action's first value is its key count and the second its lock flag.
  b.actions.push_back({2, false, {}, 0, false});
  b.actions.push_back({action_1_keys, action_1_locked, {}, 0, false});
  bmd::BmdBone root{"Root", false, -1, {}};
  // The bone needs one key list for each action, in the order of the actions and as long as the
  // action says: two keys for action 0, then action_1_keys.
  for (std::uint32_t n : {2u, action_1_keys}) {
    root.keys.push_back(zarn_3d::test::keys(std::vector<bmd::Vec3>(n), std::vector<bmd::Vec3>(n)));
  }
  b.bones.push_back(std::move(root));
  return model::Model::from_bmd(std::move(b));
}

TEST(CharacterScene, AClassChangePlaysTheFacesAction1OnceAndThenLoopsAction0) {
  struct Case {
    std::uint32_t action_1_keys;
    bool locked;
    int ticks_of_action_1;  // after the click, before action 0 takes over
  };
  // Action 1 gives way once its frame is within two keys of its end; a
  // locked action plays to its last key first.
  const Case cases[] = {{4, false, 6}, {3, false, 3}, {2, false, 0}, {4, true, 13}};
  // The tick counts fit a step of about 0.3 keys a tick. With four keys the limit is 4 - 2 = 2:
  // six ticks reach 1.8 and the seventh 2.1. With three keys the fourth tick passes 1, and with
  // two keys the first tick is enough. The locked action needs 4, which 13 ticks (3.9) miss and
  // the fourteenth (4.2) passes.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action_1_keys << (c.locked ? " locked" : ""));
    SceneRig rig;
    rig.run({});
    rig.click(rig.create_x(), rig.row_y());
    auto& panel = rig.scene.char_make;
    ASSERT_TRUE(panel.open);
    // Every face is replaced, so the counts hold for whichever class is clicked.
    for (auto& f : panel.faces) f = face_with(c.action_1_keys, c.locked);
    const auto [x, y] = ui::CharMake::origin(rig.width, rig.height);
    // A tick is 40 ms. The clock moves first because update works from the time it is given.
    auto tick = [&] {
      rig.clock += 40;
      rig.scene.update(rig.clock);
    };
    // The second click comes while action 0 is looping, so this also shows that a new class breaks
    // into the loop and starts action 1 from its first key.
    for (const float row : {183.0f, 209.0f}) {  // class 1, then class 2
      rig.click(x + 346 + 10, y + row + 10);
      ASSERT_EQ(panel.preview, (model::ActionState{1, 0, 0, 0}));
      for (int t = 0; t < c.ticks_of_action_1; ++t) {
        tick();
        ASSERT_EQ(panel.preview.action, 1u) << "tick " << t + 1;
      }
      tick();
      EXPECT_EQ(panel.preview.action, 0u);
      EXPECT_EQ(panel.preview.previous_action, 1u);
      EXPECT_EQ(panel.preview.frame, 0);
      // Action 0 runs round its two keys for good: the frame keeps coming
      // back to the start instead of resting on the last key.
      int wraps = 0;
      float last = panel.preview.frame;
      for (int t = 0; t < 40; ++t) {
        tick();
        ASSERT_EQ(panel.preview.action, 0u) << "tick " << t + 1;
        EXPECT_GE(panel.preview.frame, 0);
        EXPECT_LT(panel.preview.frame, 2);
        // A frame lower than the one before means that the loop went round.
        if (panel.preview.frame < last) ++wraps;
        last = panel.preview.frame;
      }
      // Forty ticks of about 0.3 keys cover some 12 keys, which is about six rounds of a two-key
      // action.
      EXPECT_GE(wraps, 5);
    }
  }
}

// ---- the windows

TEST(CharacterWindows, LayoutAt800x600) {
  EXPECT_EQ(CharacterButtonRow::top(600), 513);
  EXPECT_EQ(ui::CharMake::origin(800, 600), (std::array<float, 2>{173, 97}));
  // The menu is centred at a fixed size: 800 - 2 * 293 and 1024 - 2 * 405 both leave a width of
  // 214, and 600 - 2 * 206 and 768 - 2 * 290 both leave a height of 188.
  EXPECT_EQ(ui::SystemMenu::origin(800, 600), (std::array<float, 2>{293, 206}));
  EXPECT_EQ(ui::SystemMenu::origin(1024, 768), (std::array<float, 2>{405, 290}));

  SceneRig rig;
  rig.run({});
  const auto& row = rig.scene.button_row;
  EXPECT_EQ((std::array<float, 2>{row.connect.x, row.connect.y}), (std::array<float, 2>{669, 513}));
  rig.scene.char_make.set_buttons(2);
  rig.run({});
  // Inside the panel OK stands at (519 - 173, 422 - 97) = (346, 325), in the same column as the
  // class buttons that other tests click at x + 346.
  EXPECT_EQ((std::array<float, 2>{rig.scene.char_make.ok.x, rig.scene.char_make.ok.y}),
            (std::array<float, 2>{519, 422}));
}

TEST(CharacterWindows, MessageBoxKeysAndButtons) {
  struct Case {
    const char* what;
    BoxStyle style;
    FrameInput input;
    BoxAnswer answer;
  };
  // Enter wins over Escape when both come in one frame, even with Escape first in the list. A box
  // of style 1 has no Cancel, so Escape counts as its OK.
  const Case cases[] = {
      {"Enter and Escape on style 2", BoxStyle::OkCancel, keys({UiKeyKind::Escape, UiKeyKind::Enter}), BoxAnswer::Ok},
      {"Escape on style 2", BoxStyle::OkCancel, keys({UiKeyKind::Escape}), BoxAnswer::Cancel},
      {"Escape on style 1", BoxStyle::Ok, keys({UiKeyKind::Escape}), BoxAnswer::Ok},
      {"style 0 takes nothing", BoxStyle::Plain, keys({UiKeyKind::Enter}), BoxAnswer::Nothing},
  };
  sound::Sound sound = sound::Sound::create(std::make_shared<data::MemorySource>());
  for (const auto& c : cases) {
    CharacterMessageBox box;
    box.open("line", 1, c.style);
    EXPECT_EQ(box.input(c.input, 800, 600, sound), c.answer) << c.what;
  }
  // A press on OK and a release on Cancel click nothing.
  CharacterMessageBox box;
  box.open("line", 1, BoxStyle::OkCancel);
  // The box's corner at 800 x 600. OK is pressed near (98, 72) inside it, and the release lands on
  // Cancel in the same row. A click needs both halves on one button.
  const float x0 = 224, y0 = 243;
  EXPECT_EQ(box.input(press(x0 + 98 + 5, y0 + 72 + 5), 800, 600, sound), BoxAnswer::Nothing);
  EXPECT_EQ(box.input(release(x0 + 200 + 5, y0 + 72 + 5), 800, 600, sound), BoxAnswer::Nothing);
}

// The upper three bits give the class: 0x20 >> 5 = 1 leads to text 21, 0x70 >> 5 = 3 to 23, and
// 0xE0 >> 5 = 7 is cut to 4 and leads to 24. Bit 0x10 is the second tier, which moves class 1 from
// 21 to 26. Bit 0x08 selects separate texts.
TEST(CharacterWindows, ClassTitles) {
  EXPECT_EQ(class_title_text(0x20), 21u);
  EXPECT_EQ(class_title_text(0x30), 26u);  // second tier
  EXPECT_EQ(class_title_text(0x70), 23u);  // no second tier from 0x60
  EXPECT_EQ(class_title_text(0x08), 1669u);
  EXPECT_EQ(class_title_text(0x28), 1668u);
  EXPECT_EQ(class_title_text(0xE0), 24u);  // codes past 4 count as 4
}

TEST(CharMake, NamesAreCutToTenUnitsAndNEqualTwoResetsMg) {
  sound::Sound sound = sound::Sound::create(std::make_shared<data::MemorySource>());
  ui::CharMake panel;
  panel.set_buttons(3);
  FrameInput typed = keys({}, "甲乙丙丁戊己");
  panel.input(typed, 800, 600, sound);
  // Each of these signs counts as two units, so five fill the ten and the sixth is dropped whole.
  EXPECT_EQ(panel.name.text, "甲乙丙丁戊");
  panel.name.text = "abcdefghij";
  panel.input(keys({}, "k"), 800, 600, sound);
  EXPECT_EQ(panel.name.text, "abcdefghij");
  panel.name.text = "甲乙";
  // Two signs are four units, so this name is long enough where the three letters abc were not.
  EXPECT_EQ(panel.input(keys({UiKeyKind::Enter}), 800, 600, sound),
            ui::CharMakeResult(ui::char_make::CreateRequest{"甲乙", 0}));

  panel.set_buttons(3);
  panel.class_index = 3;
  panel.set_buttons(3);
  EXPECT_EQ(panel.class_index, 3u);
  // Rule 2 no longer offers class 3, so the choice must fall back to class 0, or the panel could
  // ask for a class it does not show. The same rule given twice left the choice alone.
  EXPECT_EQ(panel.set_buttons(2), 2u);
  EXPECT_EQ(panel.class_index, 0u);
  EXPECT_EQ(panel.preview.action, 1u);
}

TEST(CharMake, ClickingTheChosenClassDoesNotRestartThePreview) {
  sound::Sound sound = sound::Sound::create(std::make_shared<data::MemorySource>());
  ui::CharMake panel;
  panel.set_buttons(2);
  // A frame set by hand as a mark: a restart of the preview would put it back to 0.
  panel.preview.frame = 2.5f;
  const auto [x, y] = ui::CharMake::origin(800, 600);
  auto click = [&](float cx, float cy) {
    panel.input(press(cx, cy), 800, 600, sound);
    panel.input(release(cx, cy), 800, 600, sound);
  };
  click(x + 346 + 10, y + 157 + 10);  // class 0, already chosen
  EXPECT_EQ(panel.preview.frame, 2.5f);
  click(x + 346 + 10, y + 183 + 10);  // class 1
  EXPECT_EQ(panel.class_index, 1u);
  EXPECT_EQ(panel.preview.frame, 0);
  click(x + 346 + 10, y + 246 + 10);  // class 3 is not offered
  EXPECT_EQ(panel.class_index, 1u);
}

// ---- the system menu

TEST(SystemMenu, ButtonsStandWhereTheScreenPutsThem) {
  sound::Sound sound = sound::Sound::create(std::make_shared<data::MemorySource>());
  ui::SystemMenu menu;
  // Nothing opened the menu, yet input lays out its buttons. The first stands (457 - 405, 323 -
  // 290) = (52, 33) from the menu's corner.
  menu.input(scene_texts(), {}, 1024, 768, sound, 0);
  EXPECT_EQ(menu.buttons[0].x, 457);
  EXPECT_EQ(menu.buttons[0].y, 323);
  EXPECT_EQ(ui::SystemMenu::origin(1024, 768)[1] + 144, 434);
}

TEST(SystemMenu, APressOnExitAndAReleaseOnCloseDoNothing) {
  sound::Sound sound = sound::Sound::create(std::make_shared<data::MemorySource>());
  const auto texts = scene_texts();
  ui::SystemMenu menu;
  menu.open = true;
  EXPECT_EQ(menu.input(texts, press(460, 330), 1024, 768, sound, 0), ui::SystemMenuAnswer::Nothing);
  // The rows are 34 apart, so the release is three buttons below the pressed one.
  EXPECT_EQ(menu.input(texts, release(460, 330 + 3 * 34), 1024, 768, sound, 0), ui::SystemMenuAnswer::Nothing);
  EXPECT_TRUE(menu.open);
  // The press has to be forgotten as well, or a later release on exit could still count as a
  // click.
  for (const auto& b : menu.buttons) EXPECT_EQ(b.pressed, 0);
}

TEST(SystemMenu, ExitCountsDownTwoSecondsOnTheGameClock) {
  // The countdown lines are logged at info, so the capture has to listen at that level and exist
  // before the menu is used.
  zarn_client::log::Capture capture("info");
  sound::Sound sound = sound::Sound::create(std::make_shared<data::MemorySource>());
  const auto texts = scene_texts();
  ui::SystemMenu menu;
  menu.open = true;
  menu.input(texts, press(460, 330), 1024, 768, sound, 0);
  // The finished click closes the menu and starts the countdown at clock 20. ExitGame is answered
  // only when the count has run out.
  EXPECT_EQ(menu.input(texts, release(460, 330), 1024, 768, sound, 20), ui::SystemMenuAnswer::Nothing);
  EXPECT_FALSE(menu.open);
  EXPECT_TRUE(menu.counting_down());
  const auto target = ui::sys_menu_log_target;
  EXPECT_EQ(capture.messages(target), (std::vector<std::string>{"closing in 2"}));
  float clock = 20;
  std::vector<ui::SystemMenuAnswer> answers;
  // Escape and clicks are ignored meanwhile.
  while (clock < 2100) {
    clock += 20;
    answers.push_back(menu.input(texts, keys({UiKeyKind::Escape}), 1024, 768, sound, clock));
    // The loop's limit of 2100 lies just past the expected end, so a countdown that does not
    // finish fails the checks instead of hanging the test.
    if (answers.back() == ui::SystemMenuAnswer::ExitGame) break;
  }
  EXPECT_EQ(answers.back(), ui::SystemMenuAnswer::ExitGame);
  // A second is over only when more than 1000 ms have passed. In steps of 20 the step at exactly
  // 1000 does not count and the next one does, so each second takes 1020 and the exit comes at
  // 2060.
  EXPECT_EQ(clock, 20 + 2 * 1020);
  EXPECT_EQ(capture.messages(target),
            (std::vector<std::string>{"closing in 2", "closing in 1", "> Menu - Exit game."}));
  EXPECT_FALSE(menu.counting_down());
}

TEST(SystemMenu, TheSceneMapsTheAnswers) {
  zarn_client::log::Capture capture("info");
  // At this size the first button's corner is (457, 323), so y 330 hits it and each further 34
  // hits the next one down.
  SceneRig rig(1024, 768);
  rig.run(keys({UiKeyKind::Escape}));
  ASSERT_TRUE(rig.scene.system_menu.open);
  EXPECT_EQ(rig.click(460, 330 + 34), CharacterSceneAction(ca::BackToServerList{}));
  EXPECT_TRUE(capture.contains(zarn_client::log::Level::info, ui::sys_menu_log_target,
                               "> Menu - Join another server."));
  // Choosing an entry closed the menu, so Escape opens it again for the next click.
  rig.run(keys({UiKeyKind::Escape}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rig.click(460, 330 + 68)));
  EXPECT_TRUE(capture.contains(zarn_client::log::Level::info, log_target, "menu: the options window is not ported"));
}

TEST(GameMenu, RowsClicksAndTheChaosMixBlock) {
  std::vector<std::uint32_t> sound;
  EXPECT_FALSE(ui::game_menu::row_at(300, 85));
  // The rows do not touch: y 60 is in row 0, but y 85 falls in the gap before the row hit at y 95.
  EXPECT_EQ(ui::game_menu::row_at(300, 60), 0);
  EXPECT_FALSE(ui::game_menu::row_at(380, 60));
  EXPECT_TRUE(ui::game_menu::covers(260, 201));
  EXPECT_FALSE(ui::game_menu::covers(260, 202));

  bool open = true;
  // A click in the gap is not used and leaves the menu open, so the caller may still act on it.
  auto c = ui::game_menu::click(open, press(0, 0), 300, 85, false, false, sound);
  EXPECT_FALSE(c.used);
  EXPECT_TRUE(open);
  // With the last flag set, this row only queues the chaos mix text: the menu closes but no choice
  // is made.
  c = ui::game_menu::click(open, press(0, 0), 300, 95, false, true, sound);
  EXPECT_TRUE(c.queue_chaos_text);
  EXPECT_FALSE(c.choice);
  EXPECT_FALSE(open);
  open = true;
  // The flag is still set and the options open all the same, so the block does not reach this row.
  c = ui::game_menu::click(open, press(0, 0), 300, 155, false, true, sound);
  EXPECT_TRUE(c.open_options);
  open = true;
  c = ui::game_menu::click(open, press(0, 0), 300, 125, false, false, sound);
  EXPECT_EQ(c.choice, ui::game_menu::Choice::CharacterList);
  // Four clicks but three sounds: the blocked row sounds like the others, and the gap is silent.
  EXPECT_EQ(sound, (std::vector<std::uint32_t>{25, 25, 25})) << "each row picked clicks once";
}

}  // namespace
}  // namespace zarn_3d::scenes::character
