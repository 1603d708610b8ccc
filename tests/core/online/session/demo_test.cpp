#include <zarn_3d/core/online/session/demo.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zarn_3d::session {
namespace {

namespace event = zarn_client::client::event;
using zarn_client::client::ClientEvent;
using Rect = event::TerrainRect;

struct Case {
  std::string name;
  std::uint8_t kind;
  std::uint8_t number;
  DemoStep want;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DemoSteps : public ::testing::TestWithParam<Case> {};

TEST_P(DemoSteps, GiveTheRecordsOfTheRun) {
  const auto& c = GetParam();
  EXPECT_EQ(make_demo_events(c.kind, c.number), c.want);
}

event::TerrainChanged terrain(std::vector<Rect> rects, std::uint8_t clear, std::uint8_t map) {
  return event::TerrainChanged{std::move(rects), clear, 0, map, 0x08};
}

event::CastleResult castle(bool won, std::uint32_t score) {
  event::CastleResult r;
  r.won = won;
  r.score = score;
  r.experience = 25000;
  r.money = 50000;
  return r;
}

event::FortressResult fortress(bool won) {
  event::FortressResult r;
  r.won = won;
  r.score = 23;
  r.experience = 3000;
  r.money = won ? 1 : 0;
  return r;
}

DemoStep events(std::vector<ClientEvent> e) { return DemoStep{std::nullopt, std::nullopt, std::move(e)}; }

INSTANTIATE_TEST_SUITE_P(
    Kinds, DemoSteps,
    ::testing::Values(
        Case{"start", 0, 0, {CastleRunState{std::nullopt, 0, 2, 0, 1200, 0, 40}, std::nullopt, {event::CastleRunBegins{}}}},
        Case{"swing", 1, 0, events({event::CastleBridgeLowers{}})},
        Case{"bridge", 2, 0, events({event::CastleBridgeLowers{}, terrain({{13, 70, 15, 75}}, 1, 11)})},
        Case{"gate", 3, 0, {CastleRunState{std::nullopt, 0, 2, 4, 290, 1, 4}, std::nullopt, {}}},
        Case{"carry", 4, 0, {CastleRunState{0x4000, 1, 2, 4, 250, 0, 65535}, std::nullopt, {}}},
        Case{"countdown", 5, 0, events({event::Countdown{2, 0}})},
        Case{"won", 6, 0, events({castle(true, 3000)})},
        Case{"lost", 7, 0, events({castle(false, 600)})},
        Case{"end", 8, 0, events({event::CastleRunOver{}})},
        Case{"square_countdown", 9, 0, events({event::SquareCountdown{2}})},
        Case{"chaos_start", 11, 0, events({event::FortressRunBegins{}})},
        Case{"arm1", 12, 0, {std::nullopt, RunCounter{250, 99, 46, 4}, {}}},
        Case{"arm2", 12, 1, {std::nullopt, RunCounter{250, 99, 36, 4}, {}}},
        Case{"arm3", 12, 2, {std::nullopt, RunCounter{250, 99, 26, 4}, {}}},
        Case{"fall1", 13, 0,
             {std::nullopt, RunCounter{240, 99, 40, 4},
              {terrain({{23, 75, 44, 76}, {43, 77, 44, 108}, {23, 107, 42, 108}, {23, 77, 24, 106}}, 0, 18),
               event::FortressRingFalls{0}}}},
        Case{"fall3", 13, 2,
             {std::nullopt, RunCounter{240, 99, 20, 4},
              {terrain({{27, 79, 40, 80}, {39, 81, 40, 104}, {27, 103, 38, 104}, {27, 81, 28, 102}}, 0, 18),
               event::FortressRingFalls{2}}}},
        Case{"chaos_countdown", 14, 0, events({event::Countdown{4, 12}})},
        Case{"chaos_won", 15, 0, events({fortress(true)})},
        Case{"chaos_lost", 16, 0, events({fortress(false)})},
        Case{"chaos_end", 17, 0, events({event::FortressRunOver{}})},
        // Not a parsed step: nothing rather than a guess.
        Case{"unknown", 18, 0, {}}),
    [](const auto& info) { return info.param.name; });

TEST(DemoSquareResult, ListsFiveLinesAndOurOwnAsASeparateCopyOfTheThird) {
  const auto step = make_demo_events(10, 0);
  ASSERT_EQ(step.events.size(), 1u);
  const auto* r = std::get_if<event::SquareResult>(&step.events[0]);
  ASSERT_NE(r, nullptr);
  std::vector<std::string> names;
  for (const auto& s : r->others) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"恶魔猎手", "Knight7", "勇者", "小法师", "Elf2"}));
  // The three numbers as the library reads them from the score message: the
  // first two as one 64-bit score, low word first.
  EXPECT_EQ(r->others[0].score, 980u | (std::uint64_t(1225) << 32));
  EXPECT_EQ(r->others[0].value, 9800u);
  ASSERT_TRUE(r->own);
  EXPECT_EQ(*r->own, r->others[2]);
  EXPECT_NE(&*r->own, &r->others[2]);
  EXPECT_TRUE(r->ranked);
  EXPECT_EQ(r->rank, 3);
  EXPECT_FALSE(step.state);
  EXPECT_FALSE(step.counter);
}

TEST(DemoFall, PastTheLastRingStaysOnTheLast) {
  EXPECT_EQ(make_demo_events(13, 9), make_demo_events(13, 2));
  EXPECT_EQ(make_demo_events(12, 200), make_demo_events(12, 2));
}

}  // namespace
}  // namespace zarn_3d::session
