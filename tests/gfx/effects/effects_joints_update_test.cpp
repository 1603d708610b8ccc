/*
 * Runs update_joints one tick at a time and checks how trails move, grow, make other effects and
 * end. Scene plays the world: its fields say where the one body is, which flags it has, what slot
 * 3 carries and who is near, and update wraps them in callbacks, so a test makes a body vanish by
 * resetting a field between two updates. What a tick produces lands in fx as sprites, sprite
 * requests, sounds, model moves and further joints. Random choices come from one shared source,
 * which some tests copy or preset to foresee the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include <zarn_3d/gfx/effects.hpp>

#include <kit/effects.hpp>

namespace zarn_3d::effects {
namespace {

// The scene as the trails see it: one body whose place and flags the test
// sets, and nothing else.
struct Scene {
  Effects fx;
  SceneRandom random{77};
  std::optional<Vec3> body_at;
  std::uint32_t flags = 0;
  std::int32_t tick = 1;
  std::optional<ModelEffectState> carried;  // model-effect slot 3
  std::vector<std::uint16_t> near_ids;  // who stands near any point asked about
  std::vector<JointSpawn> spawns;

  // Runs one tick. The callbacks are named locals so that they live until update_joints has
  // returned, and tick goes up by itself for the next call.
  void update(float time = 0) {
    const auto locate = [this](EffectTarget t) -> std::optional<Vec3> {
      if (t.tag == EffectTarget::Entity && t.id == 7) return body_at;
      return std::nullopt;
    };
    const auto character_flags = [this](std::uint16_t id) -> std::uint32_t { return id == 7 ? flags : 0; };
    const auto state = [this](std::uint64_t slot) -> std::optional<ModelEffectState> {
      return slot == 3 ? carried : std::nullopt;
    };
    // As the world answers: mode 1 passes over the excluded id.
    const auto near = [this](Vec3, float, std::uint16_t mode, std::uint16_t excluded) {
      return std::ranges::any_of(near_ids, [&](std::uint16_t id) { return mode != 1 || id != excluded; });
    };
    JointContext ctx{.random = random,
                     .locate = locate,
                     .model_effect_state = state,
                     .character_flags = character_flags,
                     .anyone_near = near,
                     .time = time,
                     .tick = tick++};
    const auto out = fx.update_joints(ctx);
    spawns.assign(out.begin(), out.end());
  }
  Joint& at(std::size_t slot) { return fx.joints()[slot]; }
  // A record written as is, with no set-up.
  Joint& write(std::size_t slot, EffectKind kind, std::uint32_t sub) {
    // The reset leaves life at 0, so a test that needs the trail for more than one tick has to set
    // it.
    Joint& j = at(slot);
    j = Joint{};
    j.alive = true;
    j.kind = j.texture_kind = kind;
    j.sub_kind = sub;
    j.max_segments = 10;
    j.width = 4;
    j.light = {1, 1, 1};
    return j;
  }
};

const EffectTarget body{EffectTarget::Entity, 7};

Vec3 centre(const JointSegment& s) {
  return {(s.points[0][0] + s.points[1][0]) / 2, (s.points[0][1] + s.points[1][1]) / 2,
          (s.points[0][2] + s.points[1][2]) / 2};
}

TEST(UpdateJoints, TheForwardStepAndItsExclusions) {
  struct Case {
    EffectKind kind;
    std::uint32_t sub;
    bool moves;
  };
  // The pair decides, not the kind alone: 2091/5 moves and 2091/6 stays, 300/9 moves and 300/8
  // stays.
  const Case cases[] = {{2085, 0, false}, {2292, 0, false}, {2061, 15, false}, {2069, 0, false},
                        {2056, 1, false}, {2056, 42, false}, {2084, 1, false}, {300, 5, false},
                        {300, 8, false},  {2091, 6, false},  {2091, 5, true},  {2064, 0, true},
                        {300, 9, true},   {2061, 8, true}};
  for (const Case& c : cases) {
    Scene s;
    Joint& j = s.write(0, c.kind, c.sub);
    j.speed = 10;
    j.life = 3;
    j.angle = {0, 0, 90};
    j.segment_count = 9;  // a full tail: the wheel and the spiral only dim
    s.update();
    // Turned 90 degrees about z, forward (0, -10, 0) points along +x.
    const Vec3 want = c.moves ? Vec3{10, 0, 0} : Vec3{0, 0, 0};
    EXPECT_NEAR(j.position[0], want[0], 1e-3f) << c.kind << "/" << c.sub;
    EXPECT_NEAR(j.position[1], want[1], 1e-3f) << c.kind << "/" << c.sub;
  }
}

TEST(UpdateJoints, ALifeOfZeroRunsOnceWithItsPush) {
  Scene s;
  Joint& j = s.write(0, 2064, 0);
  j.speed = 10;
  s.update();
  // The step to y = -10 and the push come first; then the trail ends, with its life counted down
  // from 0 to -1.
  EXPECT_FALSE(j.alive);
  EXPECT_EQ(j.segment_count, 1);
  EXPECT_NEAR(centre(j.tail[0])[1], -10, 1e-4f);
  EXPECT_EQ(j.life, -1);
}

TEST(UpdateJoints, AFollowerEndsWithoutAPushWhenItsBodyIsGone) {
  Scene s;
  s.fx.create_joint(s.random, 300, {0, 0, 0}, {0, 0, 0}, {}, 0, body, 20);
  // The body gets its place after the creation at the origin, so the first update has to carry the
  // tail 100 along x.
  s.body_at = Vec3{100, 200, 0};
  s.update();
  Joint& j = s.at(0);
  ASSERT_TRUE(j.alive);
  EXPECT_EQ(j.target_position, (Vec3{100, 200, 10}));
  EXPECT_EQ(j.segment_count, 1);
  // The tail was carried along with the body before this tick's push.
  EXPECT_NEAR(centre(j.tail[1])[0], 100, 1e-3f);
  s.body_at.reset();
  s.update();
  EXPECT_FALSE(j.alive);
  // The set-up gave a life of 999999, so 0 was written when the body was missed, and the unchanged
  // count shows that no push followed.
  EXPECT_EQ(j.life, 0);
  EXPECT_EQ(j.segment_count, 1);
}

TEST(UpdateJoints, TwoFollowersOfOneBodyWanderApart) {
  Scene s;
  s.body_at = Vec3{0, 0, 0};
  s.fx.create_joint(s.random, 300, {}, {}, {}, 0, body, 20);
  s.fx.create_joint(s.random, 300, {}, {}, {}, 0, body, 20);
  s.update();
  EXPECT_NE(s.at(0).position, s.at(1).position);
  for (std::size_t k = 0; k < 2; ++k) {
    // The bound comes to -0.001: no lower than the body's own height of 0, with room for rounding.
    EXPECT_GE(s.at(k).position[2], 10 + 110 - 120.001f);
  }
}

TEST(UpdateJoints, TheFlaggedFollowerIsHeldAtAHundred) {
  struct Case {
    EffectTarget target;
    std::uint32_t flags;
    bool alive;
  };
  // The flag 8 keeps the trail, and 0xf7 has the other low bits set but not that one. The last row
  // has the flag, but its target is a model effect and not an entity.
  const Case cases[] = {{body, 8, true}, {body, 0xf7, false}, {{EffectTarget::ModelEffect, 7, 7}, 8, false}};
  for (const Case& c : cases) {
    Scene s;
    s.body_at = Vec3{0, 0, 0};
    s.flags = c.flags;
    s.fx.create_joint(s.random, 300, {}, {}, {}, 4, c.target, 20);
    s.update();
    s.update();
    EXPECT_EQ(s.at(0).alive, c.alive) << c.flags;
    if (c.alive) {
      // Life is put back to 100 and then loses 1 in the same tick, so it is 99 after two ticks and
      // not 98.
      EXPECT_EQ(s.at(0).life, 99);
    }
  }
}

TEST(UpdateJoints, HomingFireWithNoLengthOnlyFliesOn) {
  Scene s;
  s.fx.create_joint(s.random, 1973, {0, 0, 0}, {5000, 0, 0}, {}, 1, {}, 10);
  // Length 0 leaves out the steering: no random number is used and the trail keeps its first
  // heading, 40 along -y, though the target lies along +x.
  s.at(0).max_segments = 0;
  const SceneRandom before = s.random;
  s.update();
  EXPECT_EQ(s.random, before);
  EXPECT_NEAR(s.at(0).position[1], -40, 1e-3f);
  EXPECT_EQ(s.at(0).segment_count, 0);
}

TEST(UpdateJoints, HomingFireCloseToItsTargetStopsAfterOneStep) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    Scene s;
    s.random = SceneRandom{seed};
    s.fx.create_joint(s.random, 1973, {0, 0, 0}, {50, 0, 0}, {}, 2, {}, 10);
    // Copied after the creation, so it starts where the update will. Two values are passed over
    // and the third decides: even makes a fire sprite, odd none.
    SceneRandom peek = s.random;
    peek.next();
    peek.next();
    const bool fire = (peek.next() & 1) == 0;
    s.update();
    // One push in the step, one at the end of the tick.
    EXPECT_EQ(s.at(0).segment_count, 2) << seed;
    const auto fires = std::ranges::count_if(s.fx.sprites(), [](const SpriteEffect& e) { return e.alive && e.kind == 2002; });
    EXPECT_EQ(fires, fire ? 1 : 0) << seed;
  }
}

TEST(UpdateJoints, BoltsTheWheelMakesInHigherSlotsMoveInTheSameCall) {
  Scene s;
  s.fx.create_joint(s.random, 300, {}, {}, {}, 0, {}, 4);
  s.fx.create_joint(s.random, 2069, {0, 0, 0}, {}, {}, 0, {}, 10);
  // Opens a free slot below the wheel, which sits in slot 1.
  s.at(0).alive = false;
  s.update();
  // The first bolt took the free slot below the wheel and waits.
  ASSERT_TRUE(s.at(0).alive);
  EXPECT_EQ(s.at(0).kind, 2061u);
  EXPECT_EQ(s.at(0).life, 5);
  int later = 0;
  for (std::size_t k = 2; k < Effects::joint_slots; ++k) {
    const Joint& j = s.at(k);
    if (!j.alive) continue;
    EXPECT_EQ(j.kind, 2061u);
    // Slots are walked upwards, so bolts above the wheel are reached later in the same call and
    // lose a tick: 5 becomes 4.
    EXPECT_EQ(j.life, 4) << k;
    ++later;
  }
  EXPECT_EQ(later, 15);
  EXPECT_EQ(s.at(1).segment_count, 7);  // -1 and eight rounds
}

TEST(UpdateJoints, AFullWheelOnlyDims) {
  Scene s;
  s.fx.create_joint(s.random, 2069, {0, 0, 0}, {}, {}, 0, {}, 10);
  s.at(0).segment_count = 17;
  const SceneRandom before = s.random;
  s.update();
  EXPECT_EQ(s.random, before);
  // The light follows the set-up's life of 20, read before this tick takes one off: 20 / 30.
  EXPECT_FLOAT_EQ(s.at(0).light[0], 20.0f / 30);
}

TEST(UpdateJoints, TheLitLengthOfAFadingBolt) {
  Scene s;
  s.fx.create_joint(s.random, 2062, {0, 0, 0}, {0, 0, 0}, {}, 0, {}, 10);
  // Rebuilt while its life is 16 or more: five ticks.
  for (int k = 0; k < 5; ++k) s.update();
  EXPECT_EQ(s.at(0).light[2], 50);
  // Each tick takes off 10.12: 50 - 10.12 = 39.88, then 29.76, 19.64 and 9.52.
  const float want[] = {39.88f, 29.76f, 19.64f, 9.52f};
  for (const float w : want) {
    s.update();
    EXPECT_NEAR(s.at(0).light[2], w, 1e-4f);
  }
}

TEST(UpdateJoints, AFallingBoltOfTenPushesTen) {
  Scene s;
  s.fx.create_joint(s.random, 2062, {0, 0, 0}, {30, 40, 0}, {}, 8, {}, 10);
  const Vec3 start = s.at(0).start_position;
  s.at(0).max_segments = 10;
  s.update();
  const Joint& j = s.at(0);
  EXPECT_EQ(j.segment_count, 9);
  EXPECT_EQ(centre(j.tail[0]), (Vec3{30, 40, 0}));
  // The oldest section, index 9, is 20 below the start; each newer one is 20 lower, down to 100
  // below at index 5.
  for (int k = 5; k <= 9; ++k) {
    EXPECT_NEAR(centre(j.tail[static_cast<std::size_t>(k)])[2], start[2] - 20.0f * float(10 - k), 1e-3f) << k;
  }
}

TEST(UpdateJoints, TheSpiralPushesMoreEachTick) {
  Scene s;
  s.fx.create_joint(s.random, 2085, {0, 0, 0}, {}, {}, 0, {}, 10);
  // From the second tick on, each adds two more sections than the one before: 2, 4, then 6.
  const std::int32_t counts[] = {0, 2, 6, 12};
  for (const std::int32_t c : counts) {
    s.update();
    EXPECT_EQ(s.at(0).segment_count, c);
  }
}

std::size_t live_sprites(const Effects& fx, EffectKind kind) {
  return static_cast<std::size_t>(
      std::ranges::count_if(fx.sprites(), [&](const SpriteEffect& e) { return e.alive && e.kind == kind; }));
}

TEST(UpdateJoints, AThunderBoltArrivingShowsItsFlashOnlyAtWidth50) {
  // Both widths arrive: 10 units remain after the step, within 1.5 x 49 = 73.5. That leaves the
  // flash as the one difference.
  for (const float width : {50.0f, 49.0f}) {
    Scene s;
    s.fx.create_joint(s.random, 2061, {0, 0, 0}, {0, -60, 0}, {}, 2, {}, width);
    s.update();
    // The forward step (50) brings it within 1.5 x 50 at once: one push, then the arrival.
    EXPECT_EQ(s.at(0).segment_count, 2) << width;
    EXPECT_EQ(live_sprites(s.fx, 1987), width == 50 ? 1u : 0u) << width;
  }
}

TEST(UpdateJoints, ANewBoltOnlyInTheFirstHalfOfEachSecond) {
  // Draws of the arrival: wobble (2), the 1/8 test, then the 1/16 test
  // and four more: a state whose 4th value is 0 makes both tests pass.
  for (const float time : {400.0f, 600.0f}) {
    Scene s;
    s.fx.create_joint(s.random, 2061, {0, 0, 0}, {0, -60, 0}, {}, 0, {}, 50);
    SceneRandom r{};
    // Finds the first seed whose draws pass the 1/16 test by replaying the arrival's draws on a
    // copy. A passed 1/8 test uses three more values, which moves the 1/16 test along. If the
    // order of draws in the update changes, this replay has to change with it.
    for (std::uint32_t seed = 1;; ++seed) {
      r = SceneRandom{seed};
      SceneRandom p = r;
      p.next();
      p.next();
      const std::int32_t sprite = p.next();
      if ((sprite & 7) == 0) {
        p.next();
        p.next();
        p.next();
      }
      if ((p.next() & 15) == 0) break;
    }
    // Set after the creation, so that draws made there cannot shift the sequence.
    s.random = r;
    s.update(time);
    std::size_t bolts = 0;
    for (const Joint& j : s.fx.joints()) bolts += j.alive && j.kind == 2061 && j.sub_kind == 1;
    EXPECT_EQ(bolts, time < 500 ? 1u : 0u) << time;
  }
}

TEST(UpdateJoints, AnOrbitingFlareSoundsAtThirtyAndBurstsAtOne) {
  Scene s;
  s.body_at = Vec3{500, 500, 0};
  s.fx.create_joint(s.random, 2056, {0, 0, 0}, {0, 0, 0}, {}, 7, body, 30);
  s.at(0).life = 31;
  s.update();
  EXPECT_TRUE(s.fx.sounds.ids().empty());
  // The first update saw life 31 and stayed silent, leaving 30 for this one: the life is compared
  // before it is lowered.
  s.update();
  EXPECT_EQ(s.fx.sounds.ids(), (std::vector<std::uint16_t>{66}));
  s.at(0).life = 1;
  s.update();
  EXPECT_EQ(live_sprites(s.fx, 2022), 1u);
  EXPECT_EQ(s.fx.sprite_requests()[0].kind, 2038u);
  s.body_at.reset();
  s.update();
  EXPECT_FALSE(s.at(0).alive);
}

// The carried model effect's target is the one who shot it: he never
// counts as near, whoever else does.
TEST(UpdateJoints, ACarrierOverSomeoneExplodesAndItsTwinFindsThePendingKill) {
  struct Case {
    const char* what;
    std::uint8_t option;
    std::optional<std::uint16_t> shooter;
    std::vector<std::uint16_t> near;
    std::size_t moves;
    bool keep;
  };
  // Two moves mean that both carriers moved the effect on. One move with keep false is the first
  // carrier's kill; the second sees it pending and ends without adding another.
  const Case cases[] = {
      {"a carrier without the option asks nobody", 0, 9, {5}, 0, true},
      {"nobody near", 1, 9, {}, 2, true},
      {"another body near", 1, 9, {5}, 1, false},
      {"only its own shooter near", 1, 9, {9}, 2, true},
      {"its shooter and another body", 1, 9, {9, 5}, 1, false},
      {"a carried effect without a target passes over nobody", 1, std::nullopt, {9}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    const EffectTarget shooter = c.shooter ? EffectTarget{EffectTarget::Entity, *c.shooter} : EffectTarget{};
    s.carried = ModelEffectState{.target = shooter, .base = {100, 100, 0}, .kind = 212};
    s.near_ids = c.near;
    const EffectTarget slot{EffectTarget::ModelEffect, 0, 3};
    for (int k = 0; k < 2; ++k) {
      s.fx.create_joint(s.random, 2056, {0, 0, 0}, {100, 100, 0}, {}, 11, slot, 30);
      s.at(static_cast<std::size_t>(k)).option = c.option;
    }
    s.update();
    ASSERT_EQ(s.fx.model_moves.size(), c.moves);
    if (c.moves > 0) {
      EXPECT_EQ(s.fx.model_moves[0].keep, c.keep);
      EXPECT_EQ(s.fx.model_moves[0].slot, 3u);
      EXPECT_EQ(s.fx.model_moves[0].position, s.at(0).position);
    }
    // The second carrier ends on the pending kill.
    EXPECT_EQ(s.at(1).alive, c.keep);
    EXPECT_EQ(live_sprites(s.fx, 2022), c.keep ? 0u : 1u);  // the explosion's flash
    // Emptied by hand so that no pending kill is left over: what ends a surviving trail in the
    // next update is the missing model effect.
    s.fx.model_moves.clear();
    s.carried.reset();
    s.update();
    EXPECT_FALSE(s.at(0).alive);
  }
}

TEST(UpdateJoints, ALaserHittingItsTargetSparksAndSounds) {
  Scene s;
  s.body_at = Vec3{0, -20, -120};
  s.fx.create_joint(s.random, 2065, {0, 0, 0}, {}, {}, 0, body, 10);
  s.at(0).life = 50;  // seeking already
  s.update();
  EXPECT_FALSE(s.at(0).alive);
  EXPECT_EQ(s.fx.sounds.ids(), (std::vector<std::uint16_t>{35}));
  // The hit spark and the spark of every tick, written straight in.
  ASSERT_EQ(live_sprites(s.fx, 1998), 2u);
  // Slot order shows the order of work: the hit spark, sub-kind 1, took slot 0 before the spark of
  // every tick took slot 1, which is still made on the tick the laser ends.
  EXPECT_EQ(s.fx.sprites()[0].sub_kind, 1u);
  EXPECT_EQ(s.fx.sprites()[0].life, 10);
  EXPECT_EQ(s.fx.sprites()[1].scale, 0.15f);
  EXPECT_FLOAT_EQ(s.fx.sprites()[0].light[0], 0.9f);
}

TEST(UpdateJoints, AWindingTrailOfRadiusThreeEndsOnItsThirdTick) {
  Scene s;
  s.body_at = Vec3{10, 0, 0};
  s.fx.create_joint(s.random, 2066, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 9, body, 10);
  s.at(0).aux[0] = 3;
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(s.at(0).alive) << k;
    s.update();
  }
  EXPECT_EQ(s.at(0).target_position, (Vec3{10, 0, 0}));
  EXPECT_EQ(s.at(0).aux_int, 6);
  EXPECT_TRUE(s.at(0).alive);
  // With the value 3 set above, the trail is alive after three updates and the fourth ends it.
  s.update();
  EXPECT_FALSE(s.at(0).alive);
}

TEST(UpdateJoints, AClimbingSpiritMakesOneFlareAtNineteen) {
  Scene s;
  s.fx.create_joint(s.random, 2060, {0, 0, 0}, {}, {}, 2, {}, 10);
  s.at(0).life = 30;
  std::size_t flares = 0;
  // 25 updates take the life from 30 down to 5, so it passes 19 just once.
  for (int k = 0; k < 25; ++k) {
    s.update();
    flares = 0;
    for (const Joint& j : s.fx.joints()) flares += j.alive && j.kind == 2056 && j.sub_kind == 2;
    if (k == 0) {
      EXPECT_EQ(s.fx.sprite_requests()[0].scale, 2);
    }
  }
  EXPECT_GE(flares, 1u);
  std::size_t made = 0;
  // Leaves alive out on purpose: a joint keeps its kind after it ends, so a second flare that had
  // already ended would still be counted.
  for (const Joint& j : s.fx.joints()) made += j.kind == 2056;
  EXPECT_EQ(made, 1u);
}

TEST(UpdateJoints, ACarriedRibbonStopsPushingWhenFull) {
  Scene s;
  s.carried = ModelEffectState{.target = {}, .position = {300, 0, 0}, .base = {0, 0, 0}};
  s.fx.create_joint(s.random, 2057, {0, 0, 0}, {}, {}, 0, {EffectTarget::ModelEffect, 0, 3}, 10);
  s.at(0).max_segments = 2;
  s.update();
  EXPECT_EQ(s.at(0).segment_count, 1);
  // The point follows the carried effect's position of 300, not its base at 0, and is updated
  // although the tail is full at count 1.
  EXPECT_NEAR(s.at(0).target_position[0], 300, 1e-3f);  // the third point was still set
  s.carried.reset();
  s.update();
  EXPECT_FALSE(s.at(0).alive);
}

}  // namespace
}  // namespace zarn_3d::effects
