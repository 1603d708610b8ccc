/*
 * Exercises the per-frame hook of monster types 503 to 508: glows, attack sounds, trails to a
 * target and the model effect of 508. A case places a monster, calls the hook with a tick count
 * and an optional target pose, and counts what the pools hold afterwards. Glows are requested once
 * a frame whatever the ticks, while sounds are held back by the monster's effect latch, which an
 * idle action clears. Tests of that latch therefore depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <kit/monster_hooks.hpp>

namespace zarn_3d::monster {
namespace {

using effects::Effects;
using model_effects::ModelEffects;

// Still figures for 503 to 508 whose bone n stands 10 n above bone 0.
MonsterModelMap figures() { return test::still_figures(503, 508, 112, 11); }

Monster monster_of(std::uint16_t type, std::uint64_t action = 0, float frame = 0) {
  return test::placed_monster(type, action, frame);
}

// The 12 given here comes back as the entity index in the target of the trails of 504, so both
// must change together.
struct Pools : test::HookPools {
  Pools() : HookPools(12) {}
};

// Takes a whole pool, so one helper serves sprites, joints and model effects; slots that are not
// alive are left out.
std::size_t count_if_alive(const auto& pool) {
  return static_cast<std::size_t>(std::ranges::count_if(pool, [](const auto& e) { return e.alive; }));
}
std::size_t pending(const Effects& fx) {
  return static_cast<std::size_t>(std::ranges::count_if(fx.sprite_requests(), [](const auto& r) { return r.pending; }));
}

TEST(FrameVisuals503To508, AFrameWithoutTicksGlowsAndStillRearms) {
  const MonsterModelMap models = figures();
  struct Case {
    std::uint16_t type;
    std::size_t requests;
    std::uint64_t draws;
  };
  // The draws are those of a frame with no ticks: 507 takes one for each of its six glows, 503 and
  // 508 a single one for five.
  const Case cases[] = {{503, 5, 1}, {504, 0, 0}, {505, 1, 1}, {506, 0, 0}, {507, 6, 6}, {508, 5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    for (const std::uint64_t action : {0u, 1u, 3u}) {
      Pools p;
      Monster m = monster_of(c.type, action);
      // Set beforehand so that a cleared latch can be told from one never set: actions 0 and 1
      // must clear it, action 3 must leave it alone.
      m.effect_latch = true;
      m.frame_visuals_503_508(models, p.pose, std::nullopt, p.frame(0));
      EXPECT_EQ(pending(p.fx), c.requests);
      EXPECT_EQ(count_if_alive(p.fx.sprites()), 0u);
      EXPECT_EQ(p.random.draws, c.draws);
      EXPECT_EQ(m.effect_latch, action == 3);
    }
  }
}

TEST(FrameVisuals503To508, AttackSoundsOncePerAttackAndNoneForAnAttackStraightAfterAnother) {
  const MonsterModelMap models = figures();
  struct Case {
    std::uint16_t type;
    std::vector<std::uint64_t> actions;
    std::size_t sounds;
  };
  const Case cases[] = {
      {504, {3, 3, 4, 4}, 1},        // 585 only: 4 follows 3 without an idle action
      {504, {3, 0, 4, 1, 6, 6}, 3},  // 585, 586, 587
      {505, {6, 6, 6}, 1},
      {508, {8, 8, 0, 8}, 2},        // 605 twice
      {507, {8, 8}, 0},              // no sound of action 8 but for 508
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Pools p;
    Monster m = monster_of(c.type);
    // The same monster and pools run through the whole list, so the latch carries over from one
    // action to the next and the sounds add up. In 3, 0, 4, 1, 6, 6 the 0 and the 1 rearm, which
    // gives three sounds; the second 6 adds none.
    for (const auto a : c.actions) {
      m.action.action = a;
      m.frame_visuals_503_508(models, p.pose, std::nullopt, p.frame(1));
    }
    EXPECT_EQ(p.fx.sounds.ids().size(), c.sounds);
  }
}

TEST(FrameVisuals503To508, Type503InAction4QueuesItsTwoSoundsInOneTickOncePerAttack) {
  const MonsterModelMap models = figures();
  Pools p;
  Monster m = monster_of(503, 4, 1);
  // Three ticks pass in this one call and still just two sounds come out, so the latch also holds
  // between the ticks of a frame. The first sound may be either of two ids, the second is fixed.
  m.frame_visuals_503_508(models, p.pose, std::nullopt, p.frame(3));
  const auto& ids = p.fx.sounds.ids();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_TRUE(ids[0] == 156 || ids[0] == 157);
  EXPECT_EQ(ids[1], 611);
}

TEST(FrameVisuals503To508, TargetTrailsOf503And504) {
  const MonsterModelMap models = figures();
  const Monster::TargetPose target{{300, 400, 10}, 45};
  struct Case {
    std::uint16_t type;
    std::uint64_t action;
    float frame;
    bool with_target;
    std::size_t trails;
  };
  // The frame limits count as inside: 503 starts at 6 but not at 5.9, 504 at 6.9 but not at 6.8.
  // Without a target pose neither type makes a trail, even in the right action and frame.
  const Case cases[] = {{503, 4, 6, true, 2},     {503, 4, 5.9f, true, 0}, {503, 4, 6, false, 0},
                        {503, 3, 6, true, 0},     {504, 3, 6.9f, true, 2}, {504, 3, 6.8f, true, 0},
                        {504, 3, 7, false, 0},    {504, 4, 7, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " action " << c.action << " frame " << c.frame);
    Pools p;
    Monster m = monster_of(c.type, c.action, c.frame);
    m.frame_visuals_503_508(models, p.pose, c.with_target ? std::optional{target} : std::nullopt, p.frame(2));
    EXPECT_EQ(count_if_alive(p.fx.joints()), c.trails);
    for (const auto& j : p.fx.joints()) {
      if (!j.alive) continue;
      // The two types run their trails in opposite ways. For 503 a trail starts at the target's
      // position and aims 100 above it, bound to no entity. For 504 it starts 100 above the
      // target, takes the target's angle of 45 and aims at the monster.
      if (c.type == 503) {
        EXPECT_EQ(j.position, target.position);
        EXPECT_EQ(j.target_position, (Vec3{300, 400, 110}));
        EXPECT_EQ(j.target.tag, effects::EffectTarget::None);
      } else {
        EXPECT_EQ(j.position, (Vec3{300, 400, 110}));
        EXPECT_EQ(j.target_position, (Vec3{1000, 2000, 50}));
        EXPECT_EQ(j.angle, (Vec3{0, 0, 45}));
        EXPECT_EQ(j.target, (effects::EffectTarget{effects::EffectTarget::Entity, 12, 0}));
      }
    }
  }
}

TEST(FrameVisuals503To508, Type508MakesItsModelEffectOnEveryTickOfFrames9To10) {
  const MonsterModelMap models = figures();
  for (const float frame : {8.9f, 9.0f, 9.5f, 10.0f, 10.1f}) {
    SCOPED_TRACE(frame);
    Pools p;
    Monster m = monster_of(508, 4, frame);
    m.frame_visuals_503_508(models, p.pose, std::nullopt, p.frame(2));
    // Both ends count. With two ticks in the frame the window gives two effects, one a tick, each
    // at bone 39: 50 + 390 = 440.
    const bool inside = frame >= 9 && frame <= 10;
    EXPECT_EQ(count_if_alive(p.me.effects()), inside ? 2u : 0u);
    for (const auto& e : p.me.effects()) {
      if (!e.alive) continue;
      EXPECT_EQ(e.kind, 2017u);
      EXPECT_EQ(e.position, (Vec3{1000, 2000, 50 + 390}));
    }
  }
}

// Action 0 would normally clear the latch and make the glows of 503 with one draw. A latch still
// set and no draws show that the hook returns before any of that work.
TEST(FrameVisuals503To508, NothingAtAllForAGoneMonsterOrAnUnloadedModel) {
  const MonsterModelMap models = figures();
  Pools p;
  Monster gone = monster_of(503, 0);
  gone.gone = true;
  gone.effect_latch = true;
  gone.frame_visuals_503_508(models, p.pose, std::nullopt, p.frame(2));
  Monster unloaded = monster_of(503, 0);
  unloaded.effect_latch = true;
  unloaded.frame_visuals_503_508(MonsterModelMap{}, p.pose, std::nullopt, p.frame(2));
  EXPECT_TRUE(gone.effect_latch);
  EXPECT_TRUE(unloaded.effect_latch);
  EXPECT_EQ(p.random.draws, 0u);
  EXPECT_EQ(pending(p.fx), 0u);
}

}  // namespace
}  // namespace zarn_3d::monster
