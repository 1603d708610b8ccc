/*
 * Checks the objects of map 2: doors that turn or slide as the hero comes near, braziers, a
 * flickering lamp, a crystal with two glows and a creature that picks its next action. A door
 * keeps a start pose beside its current one; opening is worked out from the start pose, while
 * closing moves the current pose back toward it tick by tick. The random generator is checked
 * along with the results, since doors and glows must not draw from it and the others must draw a
 * fixed number of times.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/map/objects/map2.hpp>

#include "spawns.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

constexpr Vec3 door_at{12800, 12800, 0};

// The start heading decides which way a door opens and the other heading is where it stands now.
// Keeping them apart lets a test begin with a door that is partly open.
MapObject door(std::uint64_t type, float start_heading, float heading) {
  MapObject o = object_at(type, door_at);
  o.start_position = door_at;
  o.start_angles = {0, 0, start_heading};
  o.angles = {0, 0, heading};
  return o;
}

TEST(Map2Doors, OpenByTheirHeadingWhileTheHeroIsNear) {
  // The hero 120 away: nearness 80.
  const Vec3 hero{12800 + 120, 12800, 0};
  struct Case {
    std::uint64_t type;
    float start_heading;
    Vec3 position;
    float heading;
    std::uint16_t sound;
  };
  // Turning doors end 100 degrees from their start heading: 90 goes to -10, 270 to 370, 180 to
  // 280, and 0 to 260, which is -100. Sliding doors move 160, twice the nearness, along the axis
  // their start heading selects. At 45 degrees neither kind moves.
  const Case cases[] = {
      {20, 90, door_at, -10, 17},   {65, 270, door_at, 370, 17},  {88, 0, door_at, 260, 17},
      {20, 180, door_at, 280, 17},  {20, 45, door_at, 45, 17},    // stands, still creaks
      {86, 90, {12800, 12960, 0}, 90, 18}, {86, 270, {12800, 12640, 0}, 270, 18},
      {86, 0, {12960, 12800, 0}, 0, 18},   {86, 180, {12640, 12800, 0}, 180, 18},
      {86, 45, door_at, 45, 18},
  };
  for (const Case& c : cases) {
    for (std::uint32_t ticks : {0u, 1u, 3u}) {
      MapObject o = door(c.type, c.start_heading, c.start_heading);
      Scene s;
      // Three ticks must leave the door where one did, because the open pose is set from the start
      // pose and does not add up. The sound, in contrast, comes once per tick.
      for (std::uint32_t k = 0; k < ticks; ++k) tick_map2(o, hero, 0, s.random, nullptr, s.effects);
      if (ticks == 0) {
        EXPECT_TRUE(s.effects.sounds.ids().empty());
        continue;
      }
      EXPECT_EQ(s.effects.sounds.ids(), std::vector<std::uint16_t>(ticks, c.sound)) << c.type;
      EXPECT_FLOAT_EQ(o.angles[2], c.heading) << c.type << " at " << c.start_heading;
      EXPECT_EQ(o.position, c.position) << c.type << " at " << c.start_heading;
      EXPECT_EQ(s.random, SceneRandom{});
    }
  }
}

TEST(Map2Doors, CloseTenDegreesTheShortWay) {
  const Vec3 far_hero{20000, 20000, 0};
  struct Case {
    float start_heading, heading, closed;
  };
  // From 355 a step of 10 reaches 365, which is stored as 5. From 85 only 5 degrees are left, so
  // the door stops at 90 and does not overshoot. From -60, taken as 300, the short way to 0 leads
  // up through 360, hence 310.
  const Case cases[] = {
      {5, 355, 5},      // 10 the short way past 360
      {280, 100, 90},   // exactly opposite: toward smaller angles
      {90, 30, 40},     {90, 85, 90},  {270, 345, 335},
      {0, -60, 310},    // a negative heading counts from 360
      {350, 5, -5},      // below 0 it stays as it is: the same heading
  };
  for (const Case& c : cases) {
    MapObject o = door(20, c.start_heading, c.heading);
    Scene s;
    tick_map2(o, far_hero, 0, s.random, nullptr, s.effects);
    EXPECT_FLOAT_EQ(o.angles[2], c.closed) << c.start_heading << " from " << c.heading;
    EXPECT_TRUE(s.effects.sounds.ids().empty());
  }
}

TEST(Map2Doors, ASlidingDoorGoesAFifthOfTheWayHome) {
  MapObject o = door(86, 90, 90);
  // The door is 50 and 100 away from home; a fifth of that is 10 and 20, which leaves 40 and 80.
  o.position = {12800 + 50, 12800 + 100, 0};
  Scene s;
  tick_map2(o, {20000, 20000, 0}, 0, s.random, nullptr, s.effects);
  EXPECT_EQ(o.position, (Vec3{12840, 12880, 0}));
}

TEST(Map2Tick, BraziersBurnAndTheLampFlickers) {
  for (std::uint64_t type : {30u, 66u}) {
    MapObject o = object_at(type);
    o.light = {0.5f, 0.5f, 0.5f};
    Scene s, hand;
    terrain::Terrain ground, hand_ground;
    for (int k = 0; k < 3; ++k) {
      tick_map2(o, {}, 0, s.random, &ground, s.effects);
      hand.effects.emit_fire_smoke(hand.random, 0, &hand_ground, 0, {o.position, o.angles, o.light}, {0, 0, 50});
    }
    EXPECT_EQ(s.random, hand.random);
    EXPECT_EQ(spawned(s.effects).size(), spawned(hand.effects).size());
    EXPECT_EQ(ground.light, hand_ground.light);
  }
  MapObject lamp = object_at(78);
  Scene s;
  float low = 9, high = -9;
  for (int k = 0; k < 300; ++k) {
    tick_map2(lamp, {}, 0, s.random, nullptr, s.effects);
    low = std::min(low, lamp.blend_light);
    high = std::max(high, lamp.blend_light);
  }
  // The lamp takes exactly one draw per tick.
  EXPECT_EQ(s.random, after(300));
  EXPECT_FLOAT_EQ(low, 0.4f);
  EXPECT_FLOAT_EQ(high, 0.7f);
}

TEST(Map2Effects, TheCrystalsTwoGlowsTurnBothWays) {
  MapObject o = object_at(100, {12800, 12800, 10});
  o.scale = 2;
  const PosedObject p(test::boned_model(1), o);
  const PosedModel posed = p.of(o);
  Scene s;
  draw_map2_effects(o, 2, &posed, 0.8f, 12345, s.random, s.effects);
  const auto r = requests(s.effects);
  ASSERT_EQ(r.size(), 2u);
  for (const auto& q : r) {
    EXPECT_EQ(q.kind, 1998u);
    EXPECT_EQ(q.scale, 2.5f);
    EXPECT_EQ(q.light, (Vec3{0.8f, 0.8f, 0.8f}));
    // The local height of 150 is doubled by the object's scale and added to its own 10, giving
    // 310.
    EXPECT_EQ(q.position, (Vec3{12800, 12800, 10 + 300})) << "local (0, 0, 150) on bone 0, scaled";
  }
  // The angle is a tenth of the time in whole numbers: 12345 gives 1234, and taking off three full
  // turns leaves 154.
  EXPECT_EQ(r[0].rotation, 154);  // 1234 mod 360
  EXPECT_EQ(r[1].rotation, -154);
  Scene none;
  // Without a pose there is no bone to place the glows on, so nothing may be requested.
  draw_map2_effects(o, 2, nullptr, 0.8f, 12345, none.random, none.effects);
  EXPECT_TRUE(requests(none.effects).empty());
  EXPECT_EQ(none.random, SceneRandom{});
}

TEST(Map2Effects, TheCreatureChoosesOnTheLastFrameOfItsAction) {
  struct Case {
    float frame;
    std::uint64_t action;
    bool rare;  // the draw is a multiple of 32
    std::size_t draws;
    std::uint64_t after;
    float frame_after;
  };
  // Frame 9.5 and frame 9.2 both count as key 9, the last of 10, while 8.9 is still key 8. The
  // draw picks action 1 on a multiple of 32 and action 0 otherwise. The frame restarts at 0 only
  // if that changes the action.
  const Case cases[] = {
      {9.5f, 0, true, 1, 1, 0},   // last of 10 keys: the rare action starts
      {9.5f, 0, false, 1, 0, 9.5f},  // already the wanted one: unchanged
      {9.2f, 1, false, 1, 0, 0},
      {8.9f, 0, true, 0, 0, 8.9f},   // not the last frame: no draw
  };
  for (const Case& c : cases) {
    MapObject o = object_at(103);
    o.action.action = c.action;
    o.action.frame = c.frame;
    Scene s;
    s.random = seed_where([&](std::int32_t r) { return (r % 32 == 0) == c.rare; });
    const SceneRandom start = s.random;
    draw_map2_effects(o, 10, nullptr, 0.8f, 0, s.random, s.effects);
    EXPECT_EQ(draws_between(start, s.random), c.draws) << c.frame;
    EXPECT_EQ(o.action.action, c.after) << c.frame;
    EXPECT_EQ(o.action.frame, c.frame_after) << c.frame;
    // The old action and its frame are kept when the action changes, so both must hold the values
    // from before the switch.
    if (c.after != c.action) {
      EXPECT_EQ(o.action.previous_action, c.action);
      EXPECT_EQ(o.action.previous_frame, c.frame);
    }
  }
}

}  // namespace
}  // namespace zarn_3d::objects
