/*
 * Checks how the hero walks and poses, with time moved by hand so that packets and answers can be
 * pinned to the millisecond. A walk goes out in legs of at most four steps; the hero's position
 * jumps to a leg's end as soon as it is sent, and the next leg waits until that one has been
 * walked. The command is answered when the last leg ends or something cuts the walk short.
 * bodies() hands over the packets sent since its last call, so some tests call it just to clear
 * them.
 */
#include <gtest/gtest.h>

#include "world_kit.hpp"

namespace zarn_client::client {
namespace {

using namespace world_kit;
using Reply = command::Walk::Reply;

// Without a from tile the walk starts where the hero stands. The step time stays unset, which
// gives 330 ms for a straight step.
command::Walk walk_of(std::vector<Direction> steps, std::optional<Tile> from = std::nullopt) {
  command::Walk w;
  w.steps = std::move(steps);
  w.from = from;
  return w;
}

TEST(Walking, NineStepsGoOutAsLegsOfFourFourAndOneAtTheirWalkingTimes) {
  Kit k;
  k.start();
  auto reply = k.h->command(walk_of(std::vector<Direction>(9, 3)));
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{proto::msg::walk(100, 100, std::vector<Direction>(4, 3))});
  EXPECT_EQ(k.world().pos, (Pos{0, 104, 100}));  // moved to the leg's end as soon as it is sent
  // Four straight steps take 4 * 330 = 1320 ms. One millisecond earlier the second leg must not
  // have left.
  k.h->advance(1319ms);
  EXPECT_TRUE(k.bodies().empty());
  k.h->advance(1ms);
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{proto::msg::walk(104, 100, std::vector<Direction>(4, 3))});
  k.h->advance(1320ms);
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{proto::msg::walk(108, 100, std::vector<Direction>{3})});
  // The last leg has one step, so the answer is due 330 ms after it was sent.
  k.h->advance(329ms);
  EXPECT_FALSE(reply.try_receive());
  k.h->advance(1ms);
  EXPECT_EQ(reply.try_receive(), Reply(Pos{0, 109, 100})) << "the answer is where the hero stands";
  EXPECT_EQ(k.world().pos, (Pos{0, 109, 100}));
  EXPECT_FALSE(k.world().walk);
  EXPECT_EQ(k.h->shared->walk_packets, 3u);
}

TEST(Walking, APauseFollowsTheLegWhenTheDrawSaysSo) {
  auto config = support::test_config();
  Kit k(config);
  k.start();
  // One in one makes every draw a pause, and equal bounds fix its length. The second leg therefore
  // leaves after 1320 + 500 ms, with no chance involved.
  k.h->shared->config.pause_one_in = 1;
  k.h->shared->config.pause_ms = {500, 500};
  auto reply = k.h->command(walk_of(std::vector<Direction>(5, 3)));
  k.bodies();
  k.h->advance(1320ms + 499ms);
  EXPECT_TRUE(k.bodies().empty());
  k.h->advance(1ms);
  EXPECT_EQ(k.bodies().size(), 1u);
}

TEST(Walking, ALegTimesStraightAndDiagonalSteps) {
  view::Walk leg{Instant{}, 330, {3, 4, 3}, 10, 10};
  // A diagonal step takes 1.4 times a straight one: 330 + 462 + 330 = 1122 ms.
  EXPECT_EQ(handlers::leg_duration(leg), 1122ms);
  // The first step ends at 330 ms, so at 400 ms the hero is 70 ms into the second. The tile given
  // is the one he is entering, (12,11), not the one he is leaving.
  auto p = handlers::leg_position_at(leg, Instant{} + 400ms);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 12);
  EXPECT_EQ(p->y, 11);
  EXPECT_EQ(p->dir, 4);
  EXPECT_EQ(p->elapsed, 70ms);
  // At the exact end of the leg there is no step in progress any more, so there is no position to
  // give.
  EXPECT_FALSE(handlers::leg_position_at(leg, Instant{} + 1122ms));
  // Both the first and the last tile of the leg count as passed. (13,10) lies beside the path,
  // which turns to y 11 at the second step.
  EXPECT_TRUE(handlers::leg_passes(leg, 10, 10));
  EXPECT_TRUE(handlers::leg_passes(leg, 13, 11));
  EXPECT_FALSE(handlers::leg_passes(leg, 13, 10));
}

TEST(Walking, RefusalsAnswerAtOnceAndLeaveTheHeroWhereHeIs) {
  struct Case {
    const char* name;
    Pos at;
    std::vector<Direction> steps;
    std::optional<Tile> from;
    WalkError expected;
  };
  // Steps are counted from 0 in the errors. From x 100 the third step, index 2, hits the wall at
  // 103. From x 254 the first step still reaches 255, and the second has nowhere to go, so index 1
  // is reported with the last tile, 255.
  const std::vector<Case> cases{
      {"blocked third step", {0, 100, 100}, {3, 3, 3, 3}, std::nullopt, WalkError::blocked(2, 103, 100)},
      {"off the map", {0, 254, 50}, {3, 3}, std::nullopt, WalkError::blocked(1, 255, 50)},
      {"no steps, no start", {0, 100, 100}, {}, std::nullopt, WalkError(WalkError::Kind::Empty)},
      {"no terrain", {5, 100, 100}, {3}, std::nullopt, WalkError::no_terrain(5)},
      {"elsewhere", {0, 100, 100}, {3}, Tile{90, 90}, WalkError::interrupted(Interruption::Relocated)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kit k;
    k.terrain.set(103, 100, 4);
    support::WorldBuilder b;
    b.at(c.at, 3);
    k.start(std::move(b));
    auto reply = k.h->command(walk_of(c.steps, c.from));
    EXPECT_EQ(reply.try_receive(), Reply(std::unexpected(c.expected)));
    // The whole path is checked before anything is sent, so the free steps before a wall are not
    // walked either.
    EXPECT_TRUE(k.bodies().empty());
    EXPECT_EQ(k.world().pos, c.at);
  }
}

TEST(Walking, NoStepsFromTheHerosTileEndsAtOnce) {
  Kit k;
  k.start();
  // Naming the tile the hero already stands on makes an empty walk a success, where an empty walk
  // without a start is refused as Empty.
  auto reply = k.h->command(walk_of({}, Tile{100, 100}));
  EXPECT_EQ(reply.try_receive(), Reply(Pos{0, 100, 100}));
  EXPECT_FALSE(k.world().walk);
}

TEST(Walking, TheHoldLockRefusesWalks) {
  Kit k;
  k.start();
  k.h->shared->hold->held = true;
  auto reply = k.h->command(walk_of({3}));
  EXPECT_EQ(reply.try_receive(), Reply(std::unexpected(WalkError(WalkError::Kind::Held))));
}

TEST(Walking, ANewerWalkFromTheTileBeingEnteredTakesOverTheStep) {
  Kit k;
  k.start();
  auto first = k.h->command(walk_of({3, 3, 3}));
  k.bodies();
  k.h->advance(400ms);  // 70 ms into the second step, toward (102,100)
  auto second = k.h->command(walk_of({5, 5}, Tile{102, 100}));
  EXPECT_EQ(first.try_receive(), Reply(std::unexpected(WalkError(WalkError::Kind::Superseded))));
  // The packet starts at (101,100), the tile being left, and puts the step in progress before the
  // two new ones, since the new walk was planned from the tile he is entering.
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{proto::msg::walk(101, 100, std::vector<Direction>{3, 5, 5})});
  // The step in progress keeps its 70 ms: the walk ends 990 - 70 ms later.
  k.h->advance(919ms);
  EXPECT_FALSE(second.try_receive());
  k.h->advance(1ms);
  EXPECT_EQ(second.try_receive(), Reply(Pos{0, 102, 102}));
  EXPECT_EQ(k.world().pos, (Pos{0, 102, 102}));
}

TEST(Walking, ARefusedNewerWalkLeavesTheWalkInProgress) {
  Kit k;
  // Walls off the tile the second walk steps to. The step placed in front counts as index 0, so
  // the refusal names index 1.
  k.terrain.set(101, 101, 2);
  k.start();
  auto first = k.h->command(walk_of({3, 3}));
  auto second = k.h->command(walk_of({5}, Tile{101, 100}));
  // 0 ms into the first step: the new walk splices in front of it.
  EXPECT_EQ(second.try_receive(), Reply(std::unexpected(WalkError::blocked(1, 101, 101))));
  k.h->advance(660ms);
  EXPECT_EQ(first.try_receive(), Reply(Pos{0, 102, 100}));
}

TEST(Walking, StoppingWithLegsWaitingAnswersHeldWhenTheLegInFlightEnds) {
  Kit k;
  k.start();
  auto walk = k.h->command(walk_of(std::vector<Direction>(9, 3)));
  k.h->advance(100ms);
  auto stop = k.h->command(command::StopWalk{});
  EXPECT_FALSE(stop.try_receive());
  // The stop came at 100 ms and the leg ends at 1320 ms. A leg already sent cannot be taken back,
  // so both answers wait for it; the walk gets Held because five steps were never sent.
  k.h->advance(1220ms);
  EXPECT_EQ(walk.try_receive(), Reply(std::unexpected(WalkError(WalkError::Kind::Held))));
  EXPECT_EQ(stop.try_receive(), command::StopWalk::Reply{});
  EXPECT_EQ(k.bodies().size(), 1u);
}

TEST(Walking, StoppingDuringTheLastLegAnswersBothOk) {
  Kit k;
  k.start();
  auto walk = k.h->command(walk_of({3, 3}));
  auto stop = k.h->command(command::StopWalk{});
  // Two steps fit in one leg, so nothing is left to hold back and the walk counts as finished.
  k.h->advance(660ms);
  EXPECT_EQ(walk.try_receive(), Reply(Pos{0, 102, 100}));
  EXPECT_EQ(stop.try_receive(), command::StopWalk::Reply{});
}

TEST(Walking, StoppingWithoutAWalkSucceedsAtOnceInEveryPhase) {
  for (int i = 0; i < 3; ++i) {
    // The first two phases have no world at all and the third has one without a walk. The explicit
    // Phase gives the branches one common type.
    Phase p = i == 0   ? Phase(phase::AwaitGreeting{})
              : i == 1 ? Phase(phase::ChoosingCharacter{})
                       : support::WorldBuilder().build();
    SCOPED_TRACE(phase_name(p));
    support::SessionHarness h;
    h.enter(std::move(p));
    h.start();
    auto stop = h.command(command::StopWalk{});
    EXPECT_EQ(stop.try_receive(), command::StopWalk::Reply{});
    EXPECT_TRUE(h.written().empty());
  }
}

TEST(Walking, ARelocationInterruptsTheWalk) {
  Kit k;
  k.start();
  auto walk = k.h->command(walk_of({3, 3, 3}));
  k.deliver(msg::Teleported{false, Pos{0, 50, 50}});
  EXPECT_EQ(walk.try_receive(), Reply(std::unexpected(WalkError::interrupted(Interruption::Relocated))));
  EXPECT_EQ(k.world().pos, (Pos{0, 50, 50}));
  EXPECT_FALSE(k.world().walk);
}

TEST(Walking, DeathEndsTheWalk) {
  Kit k;
  k.start();
  auto walk = k.h->command(walk_of({3, 3, 3}));
  k.deliver(msg::Died{hero_id});
  EXPECT_EQ(walk.try_receive(), Reply(std::unexpected(WalkError(WalkError::Kind::Dead))));
  EXPECT_FALSE(k.world().alive);
  // Death ends the walk in progress and also refuses new ones until the hero lives again.
  auto again = k.h->command(walk_of({3}));
  EXPECT_EQ(again.try_receive(), Reply(std::unexpected(WalkError(WalkError::Kind::Dead))));
}

TEST(Poses, TurnPoseAndStandAreRefusedWhileWalkingAndSentOtherwise) {
  Kit k;
  k.start();
  auto walking = k.h->command(walk_of({3}));
  k.bodies();
  auto refused = k.h->command(command::Pose{.direction = 5, .action = PoseAction::turn(), .reply = {}});
  // A refused pose must leave the direction alone as well, so the hero still faces the way he
  // walks.
  EXPECT_EQ(refused.try_receive(), command::Pose::Reply(std::unexpected(StandError::Walking)));
  EXPECT_EQ(k.world().dir, 3);
  // The single step is over after 330 ms, and from then on poses are sent at once.
  k.h->advance(330ms);
  auto turn = k.h->command(command::Pose{.direction = 5, .action = PoseAction::turn(), .reply = {}});
  auto sit = k.h->command(command::Pose{.direction = 1, .action = PoseAction::take(PoseKind::Lean), .reply = {}});
  auto stand = k.h->command(command::Pose{.direction = 2, .action = PoseAction::stand_at(7, 8), .reply = {}});
  EXPECT_EQ(turn.try_receive(), command::Pose::Reply{});
  EXPECT_EQ(sit.try_receive(), command::Pose::Reply{});
  EXPECT_EQ(stand.try_receive(), command::Pose::Reply{});
  // The packets leave in the order of the commands, and the direction of the last, 2, is the one
  // that stays.
  EXPECT_EQ(k.bodies(), (std::vector<Bytes>{proto::msg::turn(5), proto::msg::pose(1, 1), proto::msg::stand_at(7, 8, 2)}));
  EXPECT_EQ(k.world().dir, 2);
}

}  // namespace
}  // namespace zarn_client::client
