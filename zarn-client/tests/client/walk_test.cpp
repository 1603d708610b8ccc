/*
 * Checks how a timed walk becomes a position at a given instant. walk_position gives whole tiles
 * and counts the step in flight as already taken, while walk_point slides between its two tiles.
 * Without a walk both give the stored position; with one, the walk's own start and steps decide,
 * and only the first field of the stored Pos is kept.
 */
#include <gtest/gtest.h>

#include <zarn_client/client/view/walk.hpp>

namespace zarn_client::client::view {
namespace {

using std::chrono::milliseconds;

const Instant t0 = Instant{} + std::chrono::hours(1);

Walk walk(std::vector<Direction> steps, std::uint64_t step_ms, std::uint8_t x, std::uint8_t y) {
  return Walk{t0, step_ms, std::move(steps), x, y};
}

TEST(WalkPosition, WithoutAWalkIsTheStoredPosition) {
  Pos stored{3, 10, 20};
  EXPECT_EQ(walk_position(stored, std::nullopt, t0), stored);
  EXPECT_EQ(walk_point(stored, std::nullopt, t0), (WalkPoint{10, 20}));
}

TEST(WalkPosition, DiagonalStepLastsFourteenTenths) {
  Pos stored{2, 50, 50};
  // 333 * 14 / 10 is 466.2, cut to 466, so 465 ms is the last whole millisecond inside the step.
  auto w = walk({4}, 333, 50, 50);  // one diagonal step: 466 ms
  EXPECT_EQ(step_duration_ms(333, 4), 466u);
  EXPECT_EQ(walk_position(stored, w, t0 + milliseconds(465)), (Pos{2, 51, 51}));
  auto mid = walk_point(stored, w, t0 + milliseconds(465));
  EXPECT_GT(mid.x, 50.99f);
  EXPECT_LT(mid.x, 51.0f);
  EXPECT_EQ(walk_point(stored, w, t0 + milliseconds(466)), (WalkPoint{51, 51}));
  EXPECT_EQ(walk_position(stored, w, t0 + milliseconds(466)), (Pos{2, 51, 51}));
}

TEST(WalkPosition, StepsFollowEachOtherAndStopAtTheEnd) {
  Pos stored{0, 0, 0};
  auto w = walk({3, 3, 5}, 100, 10, 10);  // east, east, south
  EXPECT_EQ(walk_point(stored, w, t0 - milliseconds(5)), (WalkPoint{10, 10}));  // before the start
  EXPECT_EQ(walk_position(stored, w, t0 - milliseconds(5)), (Pos{0, 10, 10}));
  EXPECT_EQ(walk_point(stored, w, t0 + milliseconds(50)), (WalkPoint{10.5f, 10}));
  // Half of the second east step is done, yet its target, x 12, is already the position.
  EXPECT_EQ(walk_position(stored, w, t0 + milliseconds(150)), (Pos{0, 12, 10}));
  EXPECT_EQ(walk_point(stored, w, t0 + milliseconds(225)), (WalkPoint{12, 10.25f}));
  EXPECT_EQ(walk_position(stored, w, t0 + milliseconds(10'000)), (Pos{0, 12, 11}));
}

TEST(WalkPosition, AStepOffTheMapEndsTheWalk) {
  Pos stored{1, 0, 5};
  auto w = walk({7, 3}, 100, 0, 5);  // west from x 0
  EXPECT_EQ(walk_position(stored, w, t0 + milliseconds(50)), (Pos{1, 0, 5}));
  EXPECT_EQ(walk_point(stored, w, t0 + milliseconds(50)), (WalkPoint{0, 5}));
  auto edge = walk({3}, 100, 255, 0);
  EXPECT_EQ(walk_position(stored, edge, t0 + milliseconds(500)), (Pos{1, 255, 0}));
}

TEST(WalkPosition, HugeStepTimesDoNotOverflow) {
  Pos stored{1, 9, 9};
  // Fourteen tenths of this step time does not fit 64 bits. A wrapped, short duration would finish
  // the walk at (11,9); instead the first step, north-east to (10,8), is still in flight a year
  // later.
  auto w = walk({2, 4}, UINT64_MAX, 9, 9);
  EXPECT_EQ(walk_position(stored, w, t0 + std::chrono::hours(24 * 365)), (Pos{1, 10, 8}));
}

}  // namespace
}  // namespace zarn_client::client::view
