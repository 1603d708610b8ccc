/*
 * Checks the text field and the button that the login window uses, each without the window around
 * it. A field takes a frame's typed text and Backspaces into a byte-limited string, then draws
 * that string or its stars with a blinking caret behind it. The button keeps a press mark between
 * frames, so its cases feed a whole sequence of frames to one button. Where no font is loaded the
 * text has no quads and no width, which leaves the caret alone in the draw list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <zarn_3d/app/ui/login_window.hpp>

#include <kit/fonts.hpp>
#include <kit/quads.hpp>

#include "login_kit.hpp"

namespace zarn_3d::ui {
namespace {

using test_kit::keys;

// The limit counts UTF-8 bytes. A character that would pass it is skipped whole and later ones are
// still tried: after nine of ten bytes é needs two and is dropped, then x takes the tenth.
TEST(TextField, EditKeepsTheLimitAndWholeCharacters) {
  struct Case {
    const char* what;
    std::uint64_t limit;
    std::string start, typed;
    int backspaces;
    std::string after;
  };
  const Case cases[] = {
      {"ten ASCII bytes take no eleventh", 10, "abcdefghij", "k", 0, "abcdefghij"},
      {"a two-byte character does not fit after nine bytes; the next one is tried", 10, "abcdefghi", "éx", 0,
       "abcdefghix"},
      {"a two-byte character fits after eight", 10, "abcdefgh", "é", 0, "abcdefghé"},
      {"six Chinese characters fill 18 of 20 bytes", 20, "", "天织天织天织天", 0, "天织天织天织"},
      {"then two ASCII characters still fit", 20, "天织天织天织", "天ab", 0, "天织天织天织ab"},
      {"a four-byte character at the very limit", 4, "", "\U0001F600", 0, "\U0001F600"},
      {"controls are skipped, a no-break space is a character", 10, "", "a\tb\x7f\xc2\x85\r\xc2\xa0", 0,
       "ab\xc2\xa0"},
      {"malformed bytes are not characters", 10, "", "a\xff\xc3z", 0, "az"},
      {"Backspace takes one whole Chinese character", 20, "密码", "", 1, "密"},
      {"typing comes before the frame's Backspaces", 20, "x", "ab", 2, "x"},
      {"Backspace on an empty text", 20, "", "", 3, ""},
      {"a malformed tail set from outside shrinks a byte at a time", 20, "a\xe5\xaf", "", 1, "a\xe5"},
  };
  for (const auto& c : cases) {
    TextField f = TextField::with_limit(c.limit);
    f.text = c.start;
    FrameInput in = keys({}, c.typed);
    // A frame holds typed text and keys apart, so their order is not recorded, and edit adds the
    // text first. From "x" with "ab" typed and two Backspaces the text goes to "xab" and back to
    // "x"; the other order would end as "ab".
    for (int i = 0; i < c.backspaces; ++i) in.keys.push_back(UiKey::of(UiKeyKind::Backspace));
    f.edit(in);
    EXPECT_EQ(f.text, c.after) << c.what;
  }
}

TEST(TextField, MaskedShowsOneStarPerCharacter) {
  TextField f = TextField::with_limit(20, true);
  // Eight bytes but four characters, so four stars. Masking changes only what shown returns:
  // clearing the flag brings the stored text back.
  f.text = "密码ab";
  EXPECT_EQ(f.shown(), "****");
  f.masked = false;
  EXPECT_EQ(f.shown(), "密码ab");
}

// Time is split into halves of 500 milliseconds: even ones show the caret, odd ones hide it.
// Negative and NaN clocks count as the first half; flooring -40 / 500 would give -1, an odd half.
TEST(TextField, CaretBlinksEveryHalfSecond) {
  struct Case {
    float clock;
    bool shown;
  };
  const Case cases[] = {{0, true},         {499.9f, true},  {500, false}, {999, false},
                        {1000, true},      {1500, false},   {-40, true},  {std::numeric_limits<float>::quiet_NaN(), true},
                        {1e30f, false},  // past 64 bits: saturates to the end of the range
                        {std::numeric_limits<float>::infinity(), false}};
  for (const auto& c : cases) EXPECT_EQ(caret_visible(c.clock), c.shown) << c.clock;

  // Without a face the text has no advance: the caret stands 1 unit after x.
  text::Fonts fonts(text::Faces{}, {1, 2}, 1);
  TextField f = TextField::with_limit(10);
  f.x = 100;
  f.y = 50;
  auto caret_quads = [&](bool focused, float clock) {
    gfx::DrawList l = gfx::DrawList::for_target(1024, 768, 1024, 768);
    f.draw(fonts, l, 14, focused, clock);
    return test::list_quads(l);
  };
  auto on = caret_quads(true, 250);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].texture, gfx::white_texture);
  // The caret stands at x + advance + 1, here 100 + 0 + 1, and is as tall as the text size, 14.
  EXPECT_EQ(on[0].rect, (gfx::Rect{101, 50, 1, 14}));
  EXPECT_EQ(on[0].color, draw::white);
  EXPECT_TRUE(caret_quads(true, 750).empty());
  // 250 lies in a shown half, so the missing focus alone hides the caret here.
  EXPECT_TRUE(caret_quads(false, 250).empty());
}

TEST(TextField, MaskedDrawsTheStarsNotTheText) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = test::fonts_without_gl(path);
  TextField f = TextField::with_limit(20, true);
  f.text = "密码ab";
  f.x = 40;
  f.y = 30;
  gfx::DrawList field = gfx::DrawList::for_target(800, 600, 800, 600);
  f.draw(fonts, field, 13, true, 0);
  gfx::DrawList stars = gfx::DrawList::for_target(800, 600, 800, 600);
  // The expected list is built in the order draw uses, stars and then caret, because the vertices
  // are compared in sequence.
  const float advance = fonts.push_text(stars, 40, 30, "****", 13, draw::white);
  draw::fill_rect(stars, gfx::state::alpha_test_blend, gfx::Rect{40 + advance + 1, 30, 1, 13}, draw::white);
  // Without this, two lists holding nothing but a caret would also compare equal.
  EXPECT_GT(advance, 0);
  EXPECT_EQ(field.vertices, stars.vertices);
}

TEST(Button, ClicksOnAReleaseInsideAfterAPressInside) {
  using test_kit::hold;
  using test_kit::press;
  using test_kit::release;
  using Frames = std::vector<FrameInput>;
  FrameInput tap = press(20, 20);
  tap.left_released = true;
  tap.left_down = false;
  struct Case {
    const char* what;
    Frames frames;
    std::vector<bool> clicks;
  };
  const Case cases[] = {
      {"press inside, release inside", {press(20, 20), hold(30, 25), release(60, 39)}, {false, false, true}},
      {"release outside", {press(20, 20), release(64, 20)}, {false, false}},
      {"out and back in while held still clicks", {press(20, 20), hold(100, 100), release(20, 20)},
       {false, false, true}},
      {"press outside, release inside", {press(5, 5), release(20, 20)}, {false, false}},
      {"press and release in one frame", {tap}, {true}},
      {"a lost release clears the mark", {press(20, 20), test_kit::at(20, 20), release(20, 20)},
       {false, false, false}},
      {"one press, one click", {press(20, 20), release(20, 20), release(20, 20)}, {false, true, false}},
  };
  for (const auto& c : cases) {
    // Each case gets a new button, since the press mark lives in it. The button covers x 10 to 63
    // and y 10 to 39, so a release at (60, 39) counts and one at (64, 20) does not.
    draw::Button b = make_button(std::nullopt, 54, 30);
    b.x = 10;
    b.y = 10;
    std::vector<bool> got;
    for (const auto& f : c.frames) got.push_back(click_button(b, f, f.mouse));
    EXPECT_EQ(got, c.clicks) << c.what;
  }
  draw::Button off = make_button(std::nullopt, 54, 30);
  off.enabled = 0;
  click_button(off, press(5, 5), {5, 5});
  EXPECT_FALSE(click_button(off, release(5, 5), {5, 5}));
}

}  // namespace
}  // namespace zarn_3d::ui
