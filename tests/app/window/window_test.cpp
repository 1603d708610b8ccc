// The window's decisions that need no window: window requests, the size it
// waits to be confirmed, display scale changes, the input method's place,
// and the software cursor's quads.

#include <zarn_3d/app/window.hpp>
#include <zarn_3d/app/window/cursor.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace zarn_3d::window {
namespace {

struct RequestCase {
  const char* name;
  bool full_screen;
  app::WindowRequest request;
  // Empty means that the mode stays as it is; a value is the mode to switch to, true for full
  // screen.
  std::optional<bool> switch_to;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  std::vector<std::string> log;
};

class WindowRequests : public testing::TestWithParam<RequestCase> {};

TEST_P(WindowRequests, SwitchModeAndAskForTheSize) {
  const auto& c = GetParam();
  const auto steps = plan_window_request(c.full_screen, c.request);
  EXPECT_EQ(steps.full_screen, c.switch_to);
  EXPECT_EQ(steps.inner_size, c.size);
  EXPECT_EQ(steps.log, c.log);
}

using Size = std::pair<std::uint32_t, std::uint32_t>;

// A size is asked for when the request ends windowed, and a switch only when the mode differs from
// the current one. Leaving full screen gives both, with the switch logged first; a request that
// stays in full screen gives no step and no log line.
INSTANTIATE_TEST_SUITE_P(
    Requests, WindowRequests,
    testing::Values(
        RequestCase{"WindowedResize", false, {1280, 960, false}, std::nullopt, Size{1280, 960}, {"window size 1280x960"}},
        RequestCase{"ToFullScreen", false, {1024, 768, true}, true, std::nullopt, {"full screen"}},
        RequestCase{"LeavingFullScreenStillAsksForTheSameSize", true, {1024, 768, false}, false, Size{1024, 768},
                    {"windowed", "window size 1024x768"}},
        RequestCase{"FullScreenStaysOnlyTheLogicalScreenChanges", true, {1280, 960, true}, std::nullopt,
                    std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The last number is how many times to ask again. Each resize to another size returns true and
// uses one up; the fifth finds none left, returns false and ends the wait, so 1200 x 900 is
// accepted instead of being refused forever.
TEST(PendingSize, AsksAgainFourTimesThenTakesWhatTheWindowIs) {
  PendingSize p{true, 1280, 960, 4};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(p.after_resize(1200, 900)) << i;
  EXPECT_FALSE(p.after_resize(1200, 900));
  EXPECT_FALSE(p.active);

  PendingSize confirmed{true, 1280, 960, 4};
  EXPECT_FALSE(confirmed.after_resize(1280, 960));
  EXPECT_FALSE(confirmed.active);
  EXPECT_FALSE(confirmed.after_resize(100, 100));  // nothing pending any more
}

TEST(DisplayScale, ChangesBelowAFloatsEpsilonDoNotCount) {
  EXPECT_FALSE(scale_changed(1.0f, 1.0f));
  EXPECT_FALSE(scale_changed(1.0f, 1.0f + 0.5f * std::numeric_limits<float>::epsilon()));
  // The next float after 1 is exactly one epsilon above it, so a difference equal to epsilon
  // already counts as a change.
  EXPECT_TRUE(scale_changed(1.0f, std::nextafter(1.0f, 2.0f)));
  EXPECT_TRUE(scale_changed(1.0f, 1.40625f));
}

TEST(InputMethod, PlacedAtTheScaledPointInsideTheLetterbox) {
  // The point is scaled, moved by the letterbox's corner and made whole: 100.4 * 1.40625 + 240 =
  // 381.2 gives 381, and 50.6 * 1.40625 = 71.2 gives 71.
  EXPECT_EQ(ime_point({100.4f, 50.6f}, 1.40625f, {240, 0, 1440, 1080}), (std::array<std::int32_t, 2>{381, 71}));
  // NaN becomes 0 and a value past 32 bits stops at the largest int32; a plain cast of either is
  // undefined in C++.
  EXPECT_EQ(ime_point({NAN, 1e30f}, 1, {0, 0, 1, 1}), (std::array<std::int32_t, 2>{0, 2147483647}));
}

// ---- the software cursor

CursorSet cursors_with(std::initializer_list<std::size_t> loaded) {
  CursorSet set;
  for (auto slot : loaded) {
    // The id is 10 + slot, so the id found in a batch tells which slot was used, such as 15 for
    // slot 5.
    set.textures[slot] = texture::TextureInfo{static_cast<gfx::TextureId>(10 + slot), 32, 32, 32, 32, true};
  }
  return set;
}

gfx::DrawList screen(std::uint32_t w, std::uint32_t h) { return gfx::DrawList::for_target(w, h, w, h); }

struct Drawn {
  gfx::TextureId texture = 0;
  std::vector<gfx::Vertex> vertices;
};
std::optional<Drawn> last_batch(const gfx::DrawList& list) {
  for (auto it = list.commands.rbegin(); it != list.commands.rend(); ++it) {
    if (auto* b = std::get_if<gfx::Batch>(&*it)) {
      // first and end index the list's shared vertex array, with end not included. The vertices
      // are copied, so the result does not depend on the list.
      return Drawn{b->texture, {list.vertices.begin() + b->first, list.vertices.begin() + b->end}};
    }
  }
  return std::nullopt;
}

TEST(Cursor, DrawnOnTheInterfaceScreenTwoUnitsUpAndLeftOfThePointer) {
  auto list = screen(1280, 960);
  draw_cursor(cursors_with({0}), list, 0, 640, 480, 0);
  ASSERT_EQ(list.view_count(), 1u);
  const auto b = last_batch(list);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->texture, 10u);
  ASSERT_EQ(b->vertices.size(), 6u);
  // (640, 480) of 1280 x 960 is (320, 240) of the interface screen.
  EXPECT_EQ(b->vertices[0].pos, (std::array<float, 3>{318, 238, 0}));
  // Vertices 0 and 2 are opposite corners: 318 + 24 = 342, so the 32-pixel picture is drawn 24
  // units wide.
  EXPECT_EQ(b->vertices[2].pos, (std::array<float, 3>{342, 262, 0}));
  EXPECT_EQ(b->vertices[2].uv, (std::array<float, 2>{1, 1}));
}

// The sheet has two by two cells, shown in the order 0, 1, 2, 3, 2, 1, 0. The clock is set 50 ms
// into each step, away from the borders where rounding could pick a neighbour.
TEST(Cursor, TheTalkCursorStepsThroughItsSheetEveryHundredMilliseconds) {
  const std::array<std::array<float, 2>, 7> corner{{{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0.5f, 0},
                                                    {0, 0}}};
  for (int n = 0; n < 7; ++n) {
    auto list = screen(640, 480);
    draw_cursor(cursors_with({4}), list, 4, 100, 100, static_cast<float>(n) * 100 + 50);
    const auto b = last_batch(list);
    ASSERT_TRUE(b) << n;
    EXPECT_EQ(b->vertices[0].uv, corner[static_cast<std::size_t>(n)]) << n;
    EXPECT_EQ(b->vertices[2].uv, (std::array<float, 2>{corner[static_cast<std::size_t>(n)][0] + 0.5f,
                                                       corner[static_cast<std::size_t>(n)][1] + 0.5f}))
        << n;
  }
}

TEST(Cursor, TheRepairHammerSwingsBetweenTwoPosesWithTheRepairTexture) {
  const auto set = cursors_with({5});
  // The midpoint of two opposite corners is the centre however the quad is turned, so it serves
  // both poses.
  auto centre = [](const Drawn& d) {
    return std::array<float, 2>{(d.vertices[0].pos[0] + d.vertices[2].pos[0]) / 2,
                                (d.vertices[0].pos[1] + d.vertices[2].pos[1]) / 2};
  };
  auto up = screen(640, 480);
  // Kind 9 draws with slot 5. The sign of sin(clock / 50) picks the pose, and the upright one has
  // its corner at 100 - 2 = 98 and its centre 12 units further, at 110.
  draw_cursor(set, up, 9, 100, 100, 50);  // sin(1) > 0
  auto b = last_batch(up);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->texture, 15u);
  EXPECT_EQ(centre(*b), (std::array<float, 2>{110, 110}));
  EXPECT_FLOAT_EQ(b->vertices[0].pos[0], 98);  // upright: corners axis-aligned

  auto down = screen(640, 480);
  draw_cursor(set, down, 9, 100, 100, 200);  // sin(4) < 0
  b = last_batch(down);
  ASSERT_TRUE(b);
  const auto c = centre(*b);
  EXPECT_NEAR(c[0], 105, 1e-4);
  EXPECT_NEAR(c[1], 118, 1e-4);
  // Turned by 45 degrees: the first corner lies straight left of the centre.
  EXPECT_NEAR(b->vertices[0].pos[1], 118, 1e-3);
  // Half the diagonal of a 24-unit square is 12 * sqrt(2), about 17, so the turned corner lies
  // near x 88.
  EXPECT_NEAR(b->vertices[0].pos[0], 105 - 12 * std::sqrt(2.0f), 1e-3);
}

// Kind 9 finds slot 5 empty and kind 3 has no texture either, while 10 and 255 are no known kinds.
// The command list must stay wholly empty, without even a view left behind.
TEST(Cursor, NothingWithoutItsTextureOrForAnUnknownKind) {
  auto list = screen(640, 480);
  draw_cursor(cursors_with({0, 4}), list, 9, 10, 10, 0);
  draw_cursor(cursors_with({0, 4}), list, 3, 10, 10, 0);
  draw_cursor(cursors_with({0, 4}), list, 10, 10, 10, 0);
  draw_cursor(cursors_with({0, 4}), list, 255, 10, 10, 0);
  EXPECT_TRUE(list.commands.empty());
}

}  // namespace
}  // namespace zarn_3d::window
