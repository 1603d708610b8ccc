// The notices' life: how long one stays, what the tick pushes, where the
// rows are drawn and how they blink.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/notices.hpp>

#include <kit/fonts.hpp>
#include <kit/quads.hpp>

namespace zarn_3d::ui::interface::notice {
namespace {

namespace ev = zarn_client::client::event;

// A notice as the session brings it, through the chat.
void receive(Interface& ui, text::Fonts& fonts, std::string text) {
  const std::vector<zarn_client::client::ClientEvent> events{ev::ServerLine{std::move(text)}};
  ui.apply_chat_events(events, 1, fonts, 640);
}

TEST(Notices, ASeventhDropsTheOldest) {
  Notices n;
  for (int i = 1; i <= 7; ++i) add_notice(n, std::to_string(i));
  EXPECT_EQ(n.lines, (std::deque<std::string>{"2", "3", "4", "5", "6", "7"}));
}

TEST(Notices, TheCountersStartAtZeroSoTheFirstTickPushesAnEmptyLine) {
  Notices n;
  tick(n);
  EXPECT_EQ(n.lines, (std::deque<std::string>{""}));
  EXPECT_EQ(n.lifetime, 300u);
  EXPECT_EQ(n.ticks, 1u);
}

TEST(Notices, ALoneNoticeLivesSeventyTwoSeconds) {
  auto fonts = text::Fonts(text::Faces{}, {1, 2}, 1);  // a short notice is never cut
  Interface ui;
  receive(ui, fonts, "双倍经验");
  const auto shown = [&] { return std::ranges::count(ui.notices.lines, std::string{"双倍经验"}) == 1; };
  // Empty lines come at 12, 24, 36, 48 and 60 seconds; the one at 72 drops it.
  for (int t = 1; t <= 1805; ++t) ui.tick();
  EXPECT_TRUE(shown());
  EXPECT_EQ(ui.notices.lines.size(), 6u);
  ui.tick();
  EXPECT_FALSE(shown());
  EXPECT_EQ(1806 * 40, 72'240);
}

TEST(Notices, ASteadyStreamPushesNoEmptyLine) {
  auto fonts = text::Fonts(text::Faces{}, {1, 2}, 1);
  Interface ui;
  for (int i = 0; i < 10; ++i) {
    // g++ 12 warns wrongly here (GCC bug 105329): the inlined std::string
    // replace that puts a one-letter literal in front looks to it like an
    // overlapping memcpy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    receive(ui, fonts, "n" + std::to_string(i));
#pragma GCC diagnostic pop
    for (int t = 0; t < 300; ++t) ui.tick();
  }
  EXPECT_EQ(std::ranges::count(ui.notices.lines, std::string{}), 0);
  EXPECT_EQ(ui.notices.lines.back(), "n9");
}

TEST(Notices, EmptyEntriesTakeRowsAndAllRowsBlinkTogether) {
  ZARN_NEED_CJK_FONT(path);
  auto fonts = test::fonts_without_gl(path);
  Notices n;
  add_notice(n, "A");
  add_notice(n, "");
  add_notice(n, "B");
  for (const auto& [ticks, alpha] : {std::pair{4u, 0.502f}, std::pair{5u, 1.0f}, std::pair{10u, 0.502f}}) {
    SCOPED_TRACE(ticks);
    n.ticks = ticks;
    gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
    draw_notices(n, fonts, list);
    // Glyphs are in text space, the same as the interface at 640 x 480;
    // each row's glyphs lie inside its 13-unit band.
    std::vector<float> tops;
    for (const auto& q : test::list_quads(list)) {
      if (q.texture != fonts.atlases()[0] && q.texture != fonts.atlases()[1]) continue;
      EXPECT_FLOAT_EQ(q.color[3], alpha);
      tops.push_back(q.rect.y);
    }
    ASSERT_FALSE(tops.empty());
    const auto [lo, hi] = std::ranges::minmax(tops);
    EXPECT_GE(lo, 300);
    EXPECT_LT(lo, 313);
    EXPECT_GE(hi, 326);  // B on the third row
    EXPECT_LT(hi, 339);
  }
}

TEST(Notices, ACutNoticeTakesTwoRowsAndSetsTheLifetimeOnce) {
  ZARN_NEED_CJK_FONT(path);
  auto fonts = test::fonts_without_gl(path);
  Interface ui;
  std::string wide;
  while (fonts.text_width(wide, 12) < 400) wide += "公告";
  receive(ui, fonts, wide);
  EXPECT_EQ(ui.notices.lines.size(), 2u);
  EXPECT_EQ(ui.notices.lifetime, 300u);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::notice
