// The window's input translation from SDL's event records, without a window:
// keys by layout and position, typed text, repeats, buttons and the pointer
// over the letterbox.

#include <zarn_3d/app/window/input.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn_3d::window {
namespace {

// The modifiers go into the event's own mod field, the only place these tests supply them, so the
// translation has to read them there and not from SDL's keyboard state.
SDL_Event key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
  return key(SDL_KEYDOWN, scancode, sym, mod, repeat);
}
SDL_Event text(const std::string& t) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // copy writes no terminator; stopping one byte short of the array keeps the last zero of the
  // cleared event. Longer text would be cut, possibly inside a character, so the cases must stay
  // short.
  t.copy(e.text.text, sizeof e.text.text - 1);
  return e;
}
SDL_Event button(Uint8 which, bool pressed) {
  SDL_Event e{};
  e.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = which;
  e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Window and logical screen have the same size and the scale is 1, so a window point is already a
// logical pixel.
const PointerMap plain{{1024, 768}, {1024, 768}, 1};

FrameInput read_all(const std::vector<SDL_Event>& events, const PointerMap& map = plain) {
  FrameInput in;
  // All events go into one FrameInput with no clear_frame between them, as if they had arrived in
  // a single frame. The returned flag is dropped here.
  for (const auto& e : events) read_input_event(in, e, map);
  return in;
}

// Letter keys are named by their capital, with or without Shift: an event with SDLK_k is expected
// as letter('K').
UiKey letter(char c) { return UiKey::letter(static_cast<char32_t>(c)); }
UiKey of(UiKeyKind k) { return UiKey::of(k); }

struct KeyCase {
  // Becomes part of the test's name, so GoogleTest needs it to be unique in the suite and made of
  // letters, digits or underscores.
  const char* name;
  std::vector<SDL_Event> events;
  // Keys come from key presses and text from SDL_TEXTINPUT events, so either can be empty while
  // the other is not.
  std::vector<UiKey> keys;
  std::string text;
};

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, PushesTheKeysAndTextOfThePresses) {
  const auto& c = GetParam();
  const auto in = read_all(c.events);
  EXPECT_EQ(in.keys, c.keys);
  EXPECT_EQ(in.text, c.text);
}

// As a keycode this lies outside the Latin letters, so the press pushes no letter although its
// scancode is that of A; the character still arrives as text.
constexpr SDL_Keycode cyrillic_ef = 0x0444;  // the A key's letter on a Russian layout

// Letters follow the keycode, so the layout decides, while main-row digits follow the scancode:
// the 2 key gives digit 2 even where the layout puts é there. Keypad digits and F1 push nothing,
// but keypad Enter counts as Enter. Repeats of Backspace, Enter, Tab and Escape are pushed again;
// those of letters, digits, Space, Up and F2 are not, though a held letter still repeats its text.
INSTANTIATE_TEST_SUITE_P(
    Presses, KeyTable,
    testing::Values(
        KeyCase{"ShiftA",
                {down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), down(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT),
                 text("A")},
                {letter('A')},
                "A"},
        KeyCase{"NonLatinLayoutTypesButPushesNoLetter",
                {down(SDL_SCANCODE_A, cyrillic_ef), text("ф")}, {}, "ф"},
        KeyCase{"KeypadDigitsAreOtherKeys",
                {down(SDL_SCANCODE_KP_7, SDLK_KP_7), text("7")}, {}, "7"},
        KeyCase{"MainRowDigitByPositionEvenShifted",
                {down(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT), text("!"), down(SDL_SCANCODE_0, SDLK_0)},
                {UiKey::digit(1), UiKey::digit(0)},
                "!"},
        KeyCase{"DigitRowOfAnotherLayoutStillADigit",
                {down(SDL_SCANCODE_2, static_cast<SDL_Keycode>(0xE9)), text("é")}, {UiKey::digit(2)}, "é"},
        KeyCase{"HeldBackspaceRepeats",
                {down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, true),
                 down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, true)},
                {of(UiKeyKind::Backspace), of(UiKeyKind::Backspace), of(UiKeyKind::Backspace)},
                ""},
        KeyCase{"HeldLetterRepeatsItsTextOnly",
                {down(SDL_SCANCODE_K, SDLK_k), text("k"), down(SDL_SCANCODE_K, SDLK_k, 0, true), text("k")},
                {letter('K')},
                "kk"},
        KeyCase{"EnterTabEscapeRepeatOthersDoNot",
                {down(SDL_SCANCODE_RETURN, SDLK_RETURN, 0, true), down(SDL_SCANCODE_TAB, SDLK_TAB, 0, true),
                 down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, true), down(SDL_SCANCODE_SPACE, SDLK_SPACE, 0, true),
                 down(SDL_SCANCODE_UP, SDLK_UP, 0, true), down(SDL_SCANCODE_F2, SDLK_F2, 0, true),
                 down(SDL_SCANCODE_1, SDLK_1, 0, true)},
                {of(UiKeyKind::Enter), of(UiKeyKind::Tab), of(UiKeyKind::Escape)},
                ""},
        KeyCase{"NamedKeysOnFirstPress",
                {down(SDL_SCANCODE_SPACE, SDLK_SPACE), text(" "), down(SDL_SCANCODE_UP, SDLK_UP),
                 down(SDL_SCANCODE_DOWN, SDLK_DOWN), down(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN),
                 down(SDL_SCANCODE_F2, SDLK_F2), down(SDL_SCANCODE_F3, SDLK_F3), down(SDL_SCANCODE_F1, SDLK_F1),
                 down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)},
                {of(UiKeyKind::Space), of(UiKeyKind::ArrowUp), of(UiKeyKind::ArrowDown), of(UiKeyKind::PrintScreen),
                 of(UiKeyKind::F2), of(UiKeyKind::F3), of(UiKeyKind::Enter)},
                " "},
        KeyCase{"ReleasesPushNothing",
                {key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a), key(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN),
                 key(SDL_KEYUP, SDL_SCANCODE_3, SDLK_3)},
                {},
                ""},
        KeyCase{"AnInputMethodCommitIsText", {text("你好")}, {}, "你好"}),
    [](const auto& info) { return std::string(info.param.name); });

// One FrameInput is carried through all three events, because shift and alt are a lasting state
// that each key event's mod field sets anew.
TEST(WindowInput, ModifiersFollowEveryKeyEvent) {
  FrameInput in;
  read_input_event(in, down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), plain);
  EXPECT_TRUE(in.shift);
  read_input_event(in, down(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LSHIFT | KMOD_LALT), plain);
  EXPECT_TRUE(in.alt);
  // The release of Shift carries only KMOD_LALT, so shift falls and alt stays. Reading the
  // modifiers on presses alone would leave shift stuck.
  read_input_event(in, key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LALT), plain);
  EXPECT_FALSE(in.shift);
  EXPECT_TRUE(in.alt);
}

// left_pressed and left_released record what happened during the frame, while left_down is the
// state at its end. A quick tap therefore sets both marks and leaves left_down false, and is not
// lost.
TEST(WindowInput, APressAndReleaseInOneFrameLeaveBothMarksAndTheButtonUp) {
  auto in = read_all({button(SDL_BUTTON_LEFT, true), button(SDL_BUTTON_LEFT, false)});
  EXPECT_TRUE(in.left_pressed);
  EXPECT_TRUE(in.left_released);
  EXPECT_FALSE(in.left_down);

  in = read_all({button(SDL_BUTTON_RIGHT, true), button(SDL_BUTTON_MIDDLE, true)});
  EXPECT_TRUE(in.right_pressed);
  EXPECT_TRUE(in.right_down);
  // The middle button was pressed as well and must not pass for the left one.
  EXPECT_FALSE(in.left_pressed);

  // clear_frame drops the marks but keeps the held state: no new event says that the right button
  // is still down.
  in.clear_frame();
  EXPECT_FALSE(in.right_pressed);
  EXPECT_TRUE(in.right_down);
}

struct PointerCase {
  const char* name;
  PointerMap map;
  int x, y;  // window points
  std::array<float, 2> logical;
};

class Pointer : public testing::TestWithParam<PointerCase> {};

TEST_P(Pointer, MapsIntoTheLogicalScreenHeldToItsEdges) {
  const auto& c = GetParam();
  const auto in = read_all({motion(c.x, c.y)}, c.map);
  EXPECT_FLOAT_EQ(in.mouse[0], c.logical[0]);
  EXPECT_FLOAT_EQ(in.mouse[1], c.logical[1]);
}

// 1920 x 1080 around 1024 x 768: a 1440 x 1080 letterbox at x 240.
const PointerMap wide{{1920, 1080}, {1024, 768}, 1};

// For wide the picture's scale is min(1920 / 1024, 1080 / 768) = 1.40625. Point 960 gives (960 -
// 240) / 1.40625 = 512. Point 1900 gives about 1180 and is held to 1023, the width minus one; y
// 1079 gives 767.3 and is held to 767. At two pixels a point, 100 becomes pixel 200, and the
// picture's own scale of 2 brings it back to 100.
INSTANTIATE_TEST_SUITE_P(
    Points, Pointer,
    testing::Values(PointerCase{"Plain", plain, 300, 200, {300, 200}},
                    PointerCase{"InsideTheLetterbox", wide, 960, 540, {512, 384}},
                    PointerCase{"LeftBarIsTheLeftEdge", wide, 100, 540, {0, 384}},
                    PointerCase{"RightBarIsTheLastColumn", wide, 1900, 1079, {1023, 767}},
                    PointerCase{"HighDensityPointsArePixelsTimesTwo", {{2048, 1536}, {1024, 768}, 2}, 100, 50,
                                {100, 50}},
                    PointerCase{"MinimisedWindowIsOnePixel", {{1, 1}, {1024, 768}, 1}, 0, 0, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowInput, LeavingTheWindowPutsThePointerOutsideUntilItMovesAgain) {
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  auto in = read_all({motion(10, 10), leave});
  // The leave replaces the last position, so nothing stays hovered at (10, 10) while the pointer
  // is away.
  EXPECT_EQ(in.mouse, FrameInput::outside);
  read_input_event(in, motion(20, 30), plain);
  EXPECT_EQ(in.mouse, (std::array<float, 2>{20, 30}));

  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  // A size change is not input, and the call returns false for it.
  EXPECT_FALSE(read_input_event(in, resized, plain));
}

}  // namespace
}  // namespace zarn_3d::window
