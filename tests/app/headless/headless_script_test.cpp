// The headless run's script frame by frame: clicks with their held time,
// typed lines and whispers as prepared frames ahead of key presses.

#include <zarn_3d/app/headless.hpp>

#include <gtest/gtest.h>

namespace zarn_3d::headless {
namespace {

// The typed part of one frame's input, copied out so that whole frames can be compared with ==.
struct Seen {
  std::string text;
  std::vector<UiKey> keys;
  bool shift = false;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Seen.
// It prints the number of keys, not which ones.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{\"" << s.text << "\", " << s.keys.size() << " keys" << (s.shift ? ", shift" : "") << "}";
}

// The input of each frame at t = 0, 0.02, ... while the script plays.
std::vector<Seen> play(const start::HeadlessOptions& o, int frames) {
  Script script(o);
  FrameInput in;
  std::vector<Seen> seen;
  for (int f = 0; f < frames; ++f) {
    // The time is worked out from the frame number rather than summed up, so rounding errors do
    // not accumulate: frame 25 is 25 steps of 0.02, or 0.5 s.
    script.prepare(in, static_cast<float>(f) * step_seconds);
    // The copy must be taken before clear_frame, which removes the frame's text and keys from the
    // input that the next round uses again.
    seen.push_back({in.text, in.keys, in.shift});
    in.clear_frame();
  }
  return seen;
}

const UiKey enter = UiKey::of(UiKeyKind::Enter);
const UiKey tab = UiKey::of(UiKeyKind::Tab);

// Both are due at 0.5 s, frame 25. The line takes three frames, Enter, text, Enter, and the press
// waits until frame 28, where its `true` shows as shift.
TEST(HeadlessScript, ALineDueWithAPressGoesFirstAndThePressComesAfterIt) {
  start::HeadlessOptions o;
  o.lines = {{"hello", std::nullopt, 0.5f}};
  o.presses = {{UiKey::letter(U'C'), 0.5f, true}};
  const auto seen = play(o, 30);
  for (int f = 0; f < 25; ++f) EXPECT_EQ(seen[f], Seen{}) << f;
  EXPECT_EQ(seen[25], (Seen{"", {enter}}));
  EXPECT_EQ(seen[26], (Seen{"hello", {}}));
  EXPECT_EQ(seen[27], (Seen{"", {enter}}));
  EXPECT_EQ(seen[28], (Seen{"", {UiKey::letter(U'C')}, true}));
  EXPECT_EQ(seen[29], Seen{});
}

// Enter and Tab lead to the name field, ten Backspaces in one frame clear it, then come the name,
// Tab, the text and the sending Enter. That makes frames 0 to 6, and frame 7 is empty again.
TEST(HeadlessScript, AWhisperTakesSevenFramesThroughTheNameField) {
  start::HeadlessOptions o;
  o.lines = {{"hi there", "Archer7", 0}};
  const auto seen = play(o, 8);
  const std::vector<Seen> want{
      {"", {enter}},
      {"", {tab}},
      {"", std::vector<UiKey>(10, UiKey::of(UiKeyKind::Backspace))},
      {"Archer7", {}},
      {"", {tab}},
      {"hi there", {}},
      {"", {enter}},
      {},
  };
  EXPECT_EQ(seen, want);
}

// Bare keys go to the field that has the keyboard: an Enter before them
// would submit it empty, so there is none; the Enter that submits is a press.
TEST(HeadlessScript, BareKeysAreOneFrameOfTextWithNoEnterAndAPressDueWithThemComesAfter) {
  start::HeadlessOptions o;
  // The fourth field, true, marks the line as bare keys: its text comes alone in frame 25, so the
  // press due at the same time follows in frame 26 already.
  o.lines = {{"2000", std::nullopt, 0.5f, true}};
  o.presses = {{enter, 0.5f, false}};
  const auto seen = play(o, 28);
  for (int f = 0; f < 25; ++f) EXPECT_EQ(seen[f], Seen{}) << f;
  EXPECT_EQ(seen[25], (Seen{"2000", {}}));
  EXPECT_EQ(seen[26], (Seen{"", {enter}}));
  EXPECT_EQ(seen[27], Seen{});
}

// Each line takes three frames, so "a" fills frames 0 to 2 with its text in 1, and "b" fills 3 to
// 5 with its text in 4.
TEST(HeadlessScript, LinesDueTogetherQueueOneAfterTheOther) {
  start::HeadlessOptions o;
  o.lines = {{"a", std::nullopt, 0}, {"b", std::nullopt, 0}};
  const auto seen = play(o, 7);
  EXPECT_EQ(seen[1].text, "a");
  EXPECT_EQ(seen[4].text, "b");
  EXPECT_EQ(seen[6], Seen{});
}

// The down flags last as long as the button is held, while pressed and released are true for a
// single frame.
struct ClickFrame {
  std::array<float, 2> mouse;
  bool left_down, left_pressed, left_released, right_down, right_pressed;
  friend bool operator==(const ClickFrame&, const ClickFrame&) = default;
};
void PrintTo(const ClickFrame& c, std::ostream* os) {
  *os << "(" << c.mouse[0] << "," << c.mouse[1] << ") L" << c.left_down << c.left_pressed << c.left_released << " R"
      << c.right_down << c.right_pressed;
}

std::vector<ClickFrame> clicks(const start::HeadlessOptions& o, int frames) {
  Script script(o);
  FrameInput in;
  // Starting outside the window makes frames before the first click or point easy to tell from
  // those after it.
  in.mouse = FrameInput::outside;
  std::vector<ClickFrame> seen;
  for (int f = 0; f < frames; ++f) {
    script.prepare(in, static_cast<float>(f) * step_seconds);
    seen.push_back({in.mouse, in.left_down, in.left_pressed, in.left_released, in.right_down, in.right_pressed});
    // Clears only what belongs to one frame; the mouse position and held buttons carry over into
    // the next.
    in.clear_frame();
  }
  return seen;
}

TEST(HeadlessScript, ClicksStartOneAFrameAndReleaseAfterTheirHeldTime) {
  start::HeadlessOptions o;
  // Two due at once, the second held 0: it goes up on the next frame.
  o.clicks = {{10, 20, 0, 0.05f, false}, {30, 40, 0, 0, false}};
  const auto seen = clicks(o, 5);
  const std::vector<ClickFrame> want{
      {{10, 20}, true, true, false, false, false},
      // A frame that starts a click never releases one.
      {{30, 40}, true, true, false, false, false},
      {{30, 40}, false, false, true, false, false},
      {{30, 40}, false, false, false, false, false},
      {{30, 40}, false, false, false, false, false},
  };
  EXPECT_EQ(seen, want);
}

TEST(HeadlessScript, ARightClickHoldsTheRightButton) {
  start::HeadlessOptions o;
  o.clicks = {{5, 6, 0.02f, 0.1f, true}};
  const auto seen = clicks(o, 9);
  EXPECT_EQ(seen[0].mouse, FrameInput::outside);
  EXPECT_EQ(seen[1], (ClickFrame{{5, 6}, false, false, false, true, true}));
  // Frame 5 is at 0.10 s, and the click due at 0.02 s is held for 0.1 s, so the button is still
  // down.
  EXPECT_EQ(seen[5], (ClickFrame{{5, 6}, false, false, false, true, false}));
  // Released at 0.12 (frame 6, give or take a float's rounding): no left
  // release for a right button.
  EXPECT_EQ(seen[7], (ClickFrame{{5, 6}, false, false, false, false, false}));
  EXPECT_EQ(seen[8], seen[7]);
}

TEST(HeadlessScript, APointMovesTheMouseWithoutAButtonAndAClickOfTheSameFramePressesWhereItIs) {
  start::HeadlessOptions o;
  // The point due at 0.01 s arrives with frame 1, at 0.02 s. The second point and the click are
  // both due at 0.05 s and meet in frame 3, where the click's position wins and (90, 95) is never
  // seen. The button stays down to the end, as frame 5 is only at 0.10 s.
  o.points = {{70, 80, 0.01f, 0, false}, {90, 95, 0.05f, 0, false}};
  o.clicks = {{1, 2, 0.05f, 0.1f, false}};
  const auto seen = clicks(o, 6);
  const std::vector<ClickFrame> want{
      {FrameInput::outside, false, false, false, false, false},
      {{70, 80}, false, false, false, false, false},
      {{70, 80}, false, false, false, false, false},
      {{1, 2}, true, true, false, false, false},
      {{1, 2}, true, false, false, false, false},
      {{1, 2}, true, false, false, false, false},
  };
  EXPECT_EQ(seen, want);
}

TEST(HeadlessCopies, AreNumberedBesideThePictureInItsFormat) {
  EXPECT_EQ(copy_path("out/shot.png", 1), std::filesystem::path("out/shot-001.png"));
  EXPECT_EQ(copy_path("shot.jpg", 12), std::filesystem::path("shot-012.jpg"));
  // The number is padded to three digits but never cut, so 1234 stays whole, and a path without an
  // extension gets .png.
  EXPECT_EQ(copy_path("a/b/x", 1234), std::filesystem::path("a/b/x-1234.png"));
}

}  // namespace
}  // namespace zarn_3d::headless
