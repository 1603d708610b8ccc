/*
 * Drives the harmony window through the Interface that hosts it. The box is filled by refresh_box,
 * clicks go in at screen coordinates, and the outcome is read from the returned action, the
 * message queue and the window's own fields. Time is passed in as plain numbers, so fading can be
 * tested without waiting. A frame's update is what turns a changed box into a prompt and a
 * selection, so a test that looks at either after filling the box calls update first.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_3d/app/ui/interface/windows/harmony.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>

#include <kit/mix_windows.hpp>
#include <kit/mouse.hpp>

namespace zarn_3d::ui::interface {
namespace {

using harmony::HarmonyWindow;
using zarn_client::SlotItem;
namespace message = harmony::message;

constexpr std::array<float, 2> screen{640, 480};

const text_table::TextTable& texts() {
  static const text_table::TextTable t = test::mix_window_text_table();
  return t;
}
const items::ItemTable& table() {
  static const items::ItemTable t = test::item_table_of(test::mix_item_rows());
  return t;
}

// A sword with a harmony byte (option number in the high four bits) and
// excellent bits; a stone; item 13-37.
SlotItem sword(std::uint8_t slot, std::uint8_t harmony_byte = 0, std::uint8_t excellent = 0) {
  SlotItem s{slot, test::item_data(0, 1, 0, excellent, 0, 30)};
  // item_data has no argument for this byte, so it is written into the raw item afterwards. 0x23
  // carries option 2 in its high half; 0 means no option, which is the difference steps 1 and 2
  // judge a sword by.
  s.item.wire[6] = harmony_byte;
  return s;
}
SlotItem stone(std::uint8_t slot) { return {slot, test::item_data(14, 41, 0, 0, 0, 1)}; }

using test::press;

struct Harmony {
  Interface ui;
  std::vector<SlotItem> inventory;
  HudStatus hud;
  // The step is OR-ed into the lowest byte of the opening word, which the literal leaves at zero.
  // The next bytes, 0x28 and 0x46, come back as request_bytes[0] = 40 and request_bytes[1] = 70.
  explicit Harmony(std::uint8_t step) {
    // Request bytes 1 and 2: 40 and 70.
    ui.open_harmony(5, 0x0000000000'46'28'00u | step);
    ui.flags.inventory = 1;
    // Empties the sound list so that a test comparing it sees only what came after opening.
    ui.sounds.clear();
  }
  // std::get throws when the dialog holds another kind, so a test that expects the window to be
  // gone looks at ui.dialog instead.
  HarmonyWindow& window() { return std::get<HarmonyWindow>(ui.dialog); }
  InterfaceAction click(float x, float y) { return ui.click(press(x, y), screen, inventory, table(), hud, texts()); }
  // An empty list still means an open box with nothing in it; only std::nullopt closes the dialog.
  void box(std::vector<SlotItem> items) { ui.refresh_box(std::move(items), table()); }
};

TEST(HarmonyExecute, SendsThirtyThreePlusTheStepForAFittingBox) {
  struct Case {
    std::uint8_t step;
    SlotItem item;
  };
  for (const auto& c : {Case{0, stone(0)}, Case{1, sword(0)}, Case{2, sword(0, 0x23)}}) {
    // A fresh window per step, because a sent mix leaves the window running and it would then
    // ignore the button. The three steps give mix numbers 33, 34 and 35.
    Harmony h(c.step);
    h.box({c.item});
    EXPECT_EQ(h.click(340, 325), InterfaceAction::make(action::mix, static_cast<std::uint8_t>(33 + c.step)))
        << int{c.step};
    EXPECT_TRUE(h.window().running);
    // Running: the button is not handled again.
    EXPECT_EQ(h.window().execute(texts(), 0).handled, false);
  }
}

TEST(HarmonyExecute, AWrongOrEmptyBoxIsRefusedWithTheStepsMessage) {
  struct Case {
    std::uint8_t step;
    std::vector<SlotItem> box;
    std::uint8_t kind;
    std::string line;
  };
  const std::vector<Case> cases{
      {0, {}, message::box_empty, "请放入物品"},
      {0, {sword(0)}, message::wrong_stone, "只能放入墨玉"},
      {1, {sword(0, 0x15)}, message::has_option, "已有强化选项的物品"},
      {2, {stone(0)}, message::lacks_option, "没有强化选项的物品"},
  };
  for (const auto& c : cases) {
    Harmony h(c.step);
    h.box(c.box);
    // A refusal sends nothing and leaves the window idle, so the player can correct the box and
    // press again.
    EXPECT_EQ(h.click(340, 325), no_action);
    EXPECT_EQ(h.window().message_kind, c.kind);
    EXPECT_EQ(h.ui.message_queue, (std::vector<QueuedMessage>{{c.line, 2}}));
    EXPECT_FALSE(h.window().running);
  }
}

TEST(HarmonyBox, AdmissionPerStep) {
  struct Case {
    const char* what;
    std::uint8_t step;
    SlotItem carried;
    std::vector<SlotItem> box;
    bool admitted;
    std::uint8_t kind;
  };
  SlotItem set_sword = sword(20);
  // This byte makes the sword a set item. Its harmony byte stays 0, so without the mark step 1
  // would admit it like the plain sword.
  set_sword.item.wire[4] = 1;
  const std::vector<Case> cases{
      {"a stone for refining", 0, stone(20), {}, true, message::none},
      {"a sword for refining", 0, sword(20), {}, false, message::wrong_stone},
      {"a plain sword for step 1", 1, sword(20), {}, true, message::none},
      {"a stone for step 1", 1, stone(20), {}, true, message::none},
      {"a sword with an option for step 1", 1, sword(20, 0x31), {}, false, message::has_option},
      {"a plain sword for step 2", 2, sword(20), {}, false, message::lacks_option},
      {"a sword with an option for step 2", 2, sword(20, 0x31), {}, true, message::none},
      {"a second item", 0, stone(20), {stone(0)}, false, message::box_full},
      {"a set item, silently", 1, set_sword, {}, false, message::box_empty},
  };
  for (const auto& c : cases) {
    Harmony h(c.step);
    h.box(c.box);
    h.inventory = {c.carried};
    h.ui.carry.take(carry::source::inventory, c.carried);
    const auto a = h.click(300, 160);  // over box cell (1, 2)
    if (c.admitted) {
      EXPECT_EQ(a.kind(), action::chaos_put) << c.what;
      // The action names the slot the carried item came from, 20.
      EXPECT_EQ(a.byte1(), 20) << c.what;
    } else {
      EXPECT_EQ(a, no_action) << c.what;
      // The item stays in the hand.
      EXPECT_EQ(h.ui.carry.source, carry::source::inventory) << c.what;
      EXPECT_EQ(h.ui.carry.item, c.carried) << c.what;
    }
    EXPECT_EQ(h.window().message_kind, c.kind) << c.what;
  }
}

TEST(HarmonyMessages, FadeThreeSecondsAfterTheyWereSetAndARepeatDoesNotRenewThem) {
  Harmony h(0);
  auto& w = h.window();
  // Set at 1000, the message survives an update at 4000, exactly 3000 later, and goes at 4001. Had
  // the repeat at 3500 renewed it, it would have lasted until 6500.
  w.set_message(message::wrong_stone, 1000);
  w.update(4000);
  EXPECT_EQ(w.message_kind, message::wrong_stone);
  w.set_message(message::wrong_stone, 3500);  // the same refusal again
  EXPECT_EQ(w.message_since, 1000);
  w.update(4001);
  EXPECT_EQ(w.message_kind, message::box_empty);  // back to the empty box's prompt
  EXPECT_EQ(w.message_text(texts()), "请放入物品");

  // With an item in the box the prompt is the step's.
  h.box({stone(0)});
  w.update(5000);
  EXPECT_EQ(w.message_kind, message::none);
  EXPECT_EQ(w.message_text(texts()), "请放入要精炼的物品");
  w.set_message(message::box_full, 6000);
  w.update(9000);
  EXPECT_EQ(w.message_kind, message::box_full);
  w.update(9001);
  EXPECT_EQ(w.message_kind, message::none);
}

TEST(HarmonyMessages, TheSelectionFollowsTheLowestSlotAndStaysWhenTheBoxEmpties) {
  Harmony h(1);
  auto& w = h.window();
  EXPECT_EQ(w.request_bytes[0], 40);
  EXPECT_EQ(w.request_bytes[1], 70);
  struct Case {
    std::vector<SlotItem> box;
    std::uint8_t selection;
  };
  // Every one of the six excellent bits is set, yet 40 is expected: the bits alone do not select
  // the second request byte.
  const SlotItem no_gear{0, test::item_data(13, 37, 0, 0x3F, 0, 1)};
  for (const auto& c : std::vector<Case>{{{sword(5), sword(2, 0, 0x01)}, 70},
                                         {{sword(2), sword(5, 0, 0x01)}, 40},
                                         {{no_gear}, 40},
                                         {{sword(3, 0, 0x01)}, 70},
                                         {{}, 70}}) {
    h.box(c.box);
    // One window serves all rows, so the order counts. The row before the empty box leaves 70
    // behind, and the empty box must keep it rather than fall back to 40.
    w.update(0);
    EXPECT_EQ(w.selection, c.selection) << c.box.size();
  }
}

TEST(HarmonyAnswer, LinesAndTheKeptSuccessMessage) {
  Harmony h(0);
  h.box({stone(0)});
  h.window().update(0);  // as each frame's draw does
  h.click(340, 325);
  h.ui.mix_result(0, texts());
  EXPECT_EQ(h.ui.message_queue, (std::vector<QueuedMessage>{{"精炼没有成功", 2}}));
  h.ui.message_queue.clear();
  // Answer 2 is neither a success nor a failure here and must queue no line.
  h.ui.mix_result(2, texts());
  EXPECT_TRUE(h.ui.message_queue.empty());
  h.ui.mix_result(1, texts());
  EXPECT_EQ(h.ui.message_queue, (std::vector<QueuedMessage>{{"精炼完成了", 1}, {"请取出物品", 1}}));
  // The list has been filling since the fixture cleared it, so it covers the click and all three
  // answers together.
  EXPECT_EQ(h.ui.sounds, (std::vector<std::uint32_t>{87, 69}));
  auto& w = h.window();
  EXPECT_TRUE(w.answered);
  // The success text stays while the box holds items, past three seconds.
  w.update(10000);
  EXPECT_EQ(w.message_text(texts()), "精炼完成了");
  h.box({});
  // Emptying the box is not enough by itself: the update that follows drops the answered state and
  // brings the empty box's prompt back.
  w.update(10001);
  EXPECT_FALSE(w.answered);
  EXPECT_EQ(w.message_text(texts()), "请放入物品");

  Harmony two(2);
  // Called on the window directly, answer returns its lines instead of queueing them.
  EXPECT_EQ(two.window().answer(0, texts()), (std::vector<harmony::Line>{{"还原失败了", 2}}));
}

TEST(HarmonyBox, AStepTheWindowDoesNotKnowTakesNothingAndSendsNothing) {
  // 7 is outside the steps 0 to 2. The name comes back empty and even a stone, which steps 0 and 1
  // admit, is refused.
  Harmony h(7);
  EXPECT_EQ(h.window().step_name(texts()), "");
  EXPECT_FALSE(h.window().admits(stone(20), 0));
  h.box({stone(0)});
  EXPECT_EQ(h.click(340, 325), no_action);
  EXPECT_FALSE(h.window().running);
}

TEST(HarmonyBox, TheBoxIsTheChaosBoxAndClosingReportsIt) {
  Harmony h(0);
  h.box({stone(3)});
  EXPECT_EQ(h.window().box, (std::vector<SlotItem>{stone(3)}));
  EXPECT_EQ(h.ui.close_dialog(), window_kind::chaos);
  Harmony gone(0);
  gone.ui.refresh_box(std::nullopt, table());
  EXPECT_EQ(kind_value(gone.ui.dialog), -1);
}

}  // namespace
}  // namespace zarn_3d::ui::interface
