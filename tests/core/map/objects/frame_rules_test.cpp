/*
 * Checks the per-tick rules of map objects: advancing an animation frame, fading alpha, view tests
 * with margins, bone transforms, type ranges and falling debris. animation_step reads the action's
 * key count and flags and writes the frame state, while the debris functions share a vector and a
 * generator, so list order and draw counts are checked along with the motion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/core/map/objects.hpp>

#include <kit/terrain.hpp>

namespace zarn_3d::objects {
namespace {

// The model has only action 0, so a state with a higher action index points past the list.
std::vector<bmd::BmdAction> one_action(std::uint32_t keys, bool play_once = false, bool locked = false) {
  bmd::BmdAction a;
  a.key_count = keys;
  a.play_once = play_once;
  a.lock_position = locked;
  return {a};
}

ActionState at_frame(float frame) {
  ActionState s;
  s.frame = frame;
  return s;
}

TEST(AnimationStep, ALoopOfTenKeysWrapsKeepingTheFraction) {
  // 9.9 + 0.2 = 10.1 wraps by the key count of 10 to 0.1. The loop includes the stretch from key 9
  // back to key 0, which is why 9.8 below is left alone.
  ActionState s = at_frame(9.9f);
  animation_step(s, one_action(10), 0.2f);
  EXPECT_NEAR(s.frame, 0.1f, 1e-5);
  EXPECT_EQ(s.previous_frame, 9) << "a new whole key hands the old one on for blending";
  s = at_frame(9.5f);
  animation_step(s, one_action(10), 0.3f);
  EXPECT_NEAR(s.frame, 9.8f, 1e-5) << "below the loop's end nothing wraps";
}

TEST(AnimationStep, PlayOnceStopsJustBeforeTheLastKey) {
  ActionState s = at_frame(9.9f);
  animation_step(s, one_action(10, true), 0.5f);
  // 10.4 is clamped to 0.01 below the key count, and further steps hold it there.
  EXPECT_FLOAT_EQ(s.frame, 9.99f);
  animation_step(s, one_action(10, true), 0.5f);
  EXPECT_FLOAT_EQ(s.frame, 9.99f);
}

TEST(AnimationStep, ALockedActionLoopsOneKeyShort) {
  // The loop length is 9 instead of 10: 8.9 + 0.2 = 9.1 becomes 0.1.
  ActionState s = at_frame(8.9f);
  animation_step(s, one_action(10, false, true), 0.2f);
  EXPECT_NEAR(s.frame, 0.1f, 1e-5);
}

TEST(AnimationStep, BackwardsItWrapsIntoTheAction) {
  ActionState s = at_frame(0.1f);
  animation_step(s, one_action(10), -0.2f);
  // -0.1 is raised by the key count less one, 9, and not by the 10 that a forward loop wraps at.
  EXPECT_NEAR(s.frame, 8.9f, 1e-5);
}

TEST(AnimationStep, NothingMovesWithoutKeysToMoveThrough) {
  ActionState s = at_frame(0.5f);
  animation_step(s, one_action(1), 0.2f);
  EXPECT_EQ(s.frame, 0.5f);
  s.action = 3;
  animation_step(s, one_action(10), 0.2f);
  EXPECT_EQ(s.frame, 0.5f) << "an action past the model's list";
}

TEST(Fade, AlphaEasesTowardItsTargetWithinZeroAndOne) {
  MapObject o;
  o.target_alpha = 0;
  // Each call moves alpha by 0.05, so 19 calls take 1 down to 0.05. The two calls after that
  // absorb any rounding remainder, and the clamp then gives exactly 0.
  for (int k = 0; k < 19; ++k) fade(o);
  EXPECT_NEAR(o.alpha, 0.05f, 1e-5);
  fade(o);
  fade(o);
  EXPECT_EQ(o.alpha, 0);
  o.target_alpha = 1;
  fade(o);
  EXPECT_NEAR(o.alpha, 0.05f, 1e-6);
  o.alpha = 0.98f;
  fade(o);
  EXPECT_EQ(o.alpha, 1);
}

TEST(ViewTests, BlocksHaveAWideMarginObjectsTheirOwn) {
  // Edges 40 tiles long: an edge value is 40 times the distance in tiles.
  const camera::ViewVolume v = test::square_volume(100, 100, 140, 140);
  EXPECT_TRUE(point_in_view(v, {12000, 12000, 0}, -30));
  // Three tiles out gives an edge value of -120, below the margin of -30. The next point, 0.2
  // tiles out, gives -8 and passes until the margin is 0.
  EXPECT_FALSE(point_in_view(v, {9700, 12000, 0}, -30)) << "3 tiles out";
  EXPECT_TRUE(point_in_view(v, {9980, 12000, 0}, -30)) << "a fifth of a tile out, inside the margin";
  EXPECT_FALSE(point_in_view(v, {9980, 12000, 0}, 0));
  // A block is 16 tiles wide and is judged by its centre: tile 97 belongs to the block from 96,
  // centre 104; tile 90 to the block from 80, centre 88.
  EXPECT_TRUE(block_in_view(v, {9700, 12000, 0})) << "its block's centre, tile 104, is inside";
  EXPECT_FALSE(block_in_view(v, {9000, 12000, 0})) << "its block's centre, tile 88, is 12 tiles out";
}

TEST(BonePoints, ABonesFrameScalesAndPlacesItsPoint) {
  BoneMatrix b;
  b.m[0] = {0, -1, 0, 10};
  b.m[1] = {1, 0, 0, 20};
  b.m[2] = {0, 0, 1, 30};
  // The bone turns (1, 0, 0) into (0, 1, 0) and adds its offset to give (10, 21, 30). Scale 2
  // applies to that whole sum, offset included, before the object's position is added.
  EXPECT_EQ(transform_point({b, 2, {100, 200, 300}}, {1, 0, 0}), (Vec3{120, 242, 360}));
  const std::vector<BoneMatrix> bones{BoneMatrix{}, b};
  EXPECT_EQ(bone_point(bones, 1, {0, 0, 0}, 1, {0, 0, 0}), (Vec3{10, 20, 30}));
  // Index 2 is past the two bones, so there is no point.
  EXPECT_FALSE(bone_point(bones, 1, {0, 0, 0}, 2, {0, 0, 0}));
}

TEST(TypeTests, RangesOfMapsAndClasses) {
  EXPECT_TRUE(is_maps11_17(11) && is_maps11_17(17) && !is_maps11_17(18));
  EXPECT_TRUE(is_maps18_23(23) && !is_maps18_23(24));
  // 494 and 501 match but 495 does not, so this is a set of numbers and not a range.
  EXPECT_TRUE(is_monster_494_501(494) && !is_monster_494_501(495) && is_monster_494_501(501));
  EXPECT_TRUE(is_monster_466_472(466) && !is_monster_466_472(473));
  EXPECT_FALSE(is_monster_494_501_flagged(false, 494, false));
  EXPECT_FALSE(is_monster_494_501_flagged(true, 494, true)) << "an override reads as 626";
  MapObject o;
  for (std::uint64_t t : {36u, 37u, 40u, 41u}) {
    o.type = t;
    o.effect_state = -1;
    abyss_effect_off(o);
    EXPECT_EQ(o.effect_state, t >= 37 && t <= 40 ? -2 : -1) << t;
  }
  EXPECT_EQ(class_code(0x20 * 3), 3);
  // The class sits in the top three bits. 0x60 gives 3, but 0xE0, which would be 7, is mapped to
  // 4.
  EXPECT_EQ(class_code(0xE0), 4);
}

TEST(Debris, AStoneFallsTumblesAndEndsOnItsThirtiethTick) {
  std::vector<Debris> debris;
  SceneRandom random;
  spawn_debris(debris, {1000, 2000, 800}, random);
  ASSERT_EQ(debris.size(), 1u);
  SceneRandom expected;
  const std::int32_t r = expected.next();
  EXPECT_EQ(random, expected);
  // This reference is valid only until the stepping below removes the stone from the vector.
  const Debris& d = debris[0];
  EXPECT_FLOAT_EQ(d.object.scale, 0.6f + static_cast<float>(r % 3) * 0.1f);
  EXPECT_EQ(d.object.type, 9u);
  EXPECT_EQ(d.object.light, (Vec3{0.3f, 0.8f, 1.0f}));
  EXPECT_EQ(d.life, 30);

  water::RippleWater water;
  int ticks = 0;
  while (!debris.empty() && ticks < 100) {
    step_all_debris(debris, random, &water);
    ++ticks;
    if (!debris.empty()) {
      EXPECT_LT(debris[0].object.position[2], 800);
    }
  }
  EXPECT_EQ(ticks, 30);
  bool rippled = false;
  for (std::int32_t v : water.current_buffer()) rippled = rippled || v != 0;
  EXPECT_TRUE(rippled) << "the stone met the water on its way down";
}

TEST(Debris, The201stStoneIsNotAddedAndDrawsNothing) {
  std::vector<Debris> debris;
  SceneRandom random;
  for (int k = 0; k < 200; ++k) spawn_debris(debris, {0, 0, 0}, random);
  const SceneRandom before = random;
  // A refused stone must not draw, or later values from the shared generator would shift.
  spawn_debris(debris, {0, 0, 0}, random);
  EXPECT_EQ(debris.size(), 200u);
  EXPECT_EQ(random, before);
}

TEST(Debris, SpentStonesLeaveAndTheRestKeepTheirOrder) {
  std::vector<Debris> debris(3);
  for (std::size_t k = 0; k < 3; ++k) {
    debris[k].object.position = {0, 0, 5000};
    debris[k].object.type = k;
    // Only the middle stone runs out on this step. The type serves as an identity tag, and the
    // height of 5000 keeps the stones far above the ground.
    debris[k].life = k == 1 ? 1 : 5;
  }
  SceneRandom random;
  step_all_debris(debris, random, nullptr);
  ASSERT_EQ(debris.size(), 2u);
  EXPECT_EQ(debris[0].object.type, 0u);
  EXPECT_EQ(debris[1].object.type, 2u);
  SceneRandom three;
  for (int k = 0; k < 3; ++k) three.next();
  // The stone that expires draws too, so three stones cost three draws although two remain.
  EXPECT_EQ(random, three) << "one draw per stone";
}

}  // namespace
}  // namespace zarn_3d::objects
