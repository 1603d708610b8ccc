#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

namespace zarn_client::log {
namespace {

TEST(LogFilter, LongestPrefixWinsAtModuleBoundaries) {
  auto f = Filter::parse("warn, zarn_client=info ,zarn_client::client::session=trace,zarn_3d::gfx=error");
  EXPECT_EQ(f.level_for("zarn_3d::app"), Level::warn);
  EXPECT_EQ(f.level_for("zarn_client"), Level::info);
  EXPECT_EQ(f.level_for("zarn_client::items"), Level::info);
  EXPECT_EQ(f.level_for("zarn_client::client::session"), Level::trace);
  EXPECT_EQ(f.level_for("zarn_client::client::sessionx"), Level::info);  // not a module below
  EXPECT_EQ(f.level_for("zarn_3d::gfx::texture"), Level::err);
}

TEST(LogFilter, UnknownWordsAreSkipped) {
  auto f = Filter::parse("loud,zarn_client=shouting,debug");
  EXPECT_EQ(f.level_for("zarn_client::x"), Level::debug);
}

TEST(LogCapture, RecordsTargetLevelAndMessageAndFollowsTheFilter) {
  Capture cap("info,zarn_client::client::session=trace");
  get("zarn_client::client::session").trace("-> {}", "C1 03 F3");
  get("zarn_client::items").debug("hidden");
  get("zarn_client::items").warn("no such file: {}", "ItemAttrs.txt");
  EXPECT_TRUE(cap.contains(Level::trace, "zarn_client::client::session", "-> C1 03 F3"));
  EXPECT_EQ(cap.count("zarn_client::items", "hidden"), 0u);
  EXPECT_EQ(cap.messages("zarn_client::items"), std::vector<std::string>{"no such file: ItemAttrs.txt"});
}

TEST(LogCapture, PutsThePreviousFilterBack) {
  set_filter(Filter(Level::warn));
  { Capture cap("trace"); }
  EXPECT_EQ(current_filter().level_for("anything"), Level::warn);
  set_filter(Filter(Level::info));
}

}  // namespace
}  // namespace zarn_client::log
