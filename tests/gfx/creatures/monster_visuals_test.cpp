/*
 * Tests the bone helpers that the visual hooks build on, then the hooks of monster types 466 to
 * 472 that use them. The first part checks how a point on a bone becomes a world position and
 * which monsters get a pose at all. The rest calls the tick hook for smoke, the death hook of 467
 * and the frame hook, and compares glows, trails, sounds, shake and random draws with worked
 * values. Several tests copy the random generator before the call and replay it, so they also fix
 * the order in which the hooks draw. Type 467 keeps its stage and shine in the monster between
 * calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>
#include <zarn_3d/core/map/objects.hpp>

#include <kit/monster_hooks.hpp>

namespace zarn_3d::monster {
namespace {

using effects::Effects;
using model_effects::ModelEffects;

constexpr std::size_t figure_bones = 110;  // past the highest bone the hooks name (100)

// Every type of the hooks on a still figure whose bone n stands 10 n above
// bone 0, so origin n of an unturned monster is its position + scale x
// (0, 0, 10 n).
MonsterModelMap figures() { return test::still_figures(466, 472, figure_bones, 8); }

// Sets the fields by hand with scale 2, so that a forgotten scale shows in the result: the origin
// of bone n lies at 50 + 20 n, not 50 + 10 n. The previous action equals the current one, as for a
// monster already settled in it.
Monster monster_of(std::uint16_t type, std::uint64_t action = 0, float frame = 0) {
  Monster m;
  m.class_row.kind = 0;
  m.class_row.model_type = type;
  m.x = 1000;
  m.y = 2000;
  m.z = 50;
  m.scale = 2;
  m.action.action = action;
  m.action.frame = frame;
  m.action.previous_action = action;
  return m;
}

std::size_t live_sprites(const Effects& fx) {
  return static_cast<std::size_t>(std::ranges::count_if(fx.sprites(), [](const auto& s) { return s.alive; }));
}
std::size_t pending(const Effects& fx) {
  return static_cast<std::size_t>(std::ranges::count_if(fx.sprite_requests(), [](const auto& r) { return r.pending; }));
}
std::size_t joints(const Effects& fx) {
  return static_cast<std::size_t>(std::ranges::count_if(fx.joints(), [](const auto& j) { return j.alive; }));
}

struct Pools : test::HookPools {
  Pools() : HookPools(7) {}
};

TEST(PosePoint, TurnedMovedAndScaledWithThePositionPastTheBones) {
  BoneMatrix turned;
  // Turns x, y into -y, x and then moves by the last column. The local point (1, 2, 3) becomes (8,
  // 21, 33), is doubled to (16, 42, 66) and lands at (116, 242, 366).
  turned.m = {{{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}}};
  const std::vector<BoneMatrix> bones{BoneMatrix::identity(), turned};
  const BonePose pose{bones, 2, {100, 200, 300}};
  struct Case {
    std::size_t bone;
    Vec3 local, expected;
  };
  const Case cases[] = {
      {0, {1, 2, 3}, {102, 204, 306}},
      {1, {1, 2, 3}, {100 + 2 * (-2 + 10), 200 + 2 * (1 + 20), 300 + 2 * (3 + 30)}},
      {2, {1, 2, 3}, {100, 200, 300}},  // one past the last bone
      {99, {5, 5, 5}, {100, 200, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bone);
    // A bone index past the end is allowed and gives the plain position; the local point is then
    // dropped, not added.
    EXPECT_EQ(pose_point(pose, c.bone, c.local), c.expected);
    EXPECT_EQ(pose_bone_origin(pose, c.bone), pose_point(pose, c.bone, {0, 0, 0}));
  }
}

TEST(HookPose, OnlyLoadedKindZeroMonstersOfTheRangeThatAreNotGone) {
  const MonsterModelMap models = figures();
  model::ModelPose scratch;
  struct Case {
    const char* what;
    std::uint16_t kind, type;
    bool gone, posed;
  };
  const Case cases[] = {
      {"first of the range", 0, 466, false, true}, {"last of the range", 0, 472, false, true},
      {"below", 0, 465, false, false},             {"above", 0, 473, false, false},
      {"skill model", 1, 470, false, false},       {"gone", 0, 470, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Monster m = monster_of(c.type);
    m.class_row.kind = c.kind;
    m.gone = c.gone;
    // The range is given as its first type and a count: 466 and 7 reach up to 472, so 473 is
    // already outside.
    const auto pose = hook_pose(m, 466, 7, models, scratch);
    ASSERT_EQ(pose.has_value(), c.posed);
    if (!pose) continue;
    EXPECT_EQ(pose->bones.size(), figure_bones);
    // Bone 5 stands 50 up in the figure, which scale 2 turns into 100, giving z = 150.
    EXPECT_EQ(pose_bone_origin(*pose, 5), (Vec3{1000, 2000, 50 + 2 * 50}));
  }
  Monster unloaded = monster_of(470);
  EXPECT_FALSE(hook_pose(unloaded, 466, 7, MonsterModelMap{}, scratch).has_value());
}

TEST(TickVisuals467And472, SmokeByTypeActionRowAndTheRandomBit) {
  const MonsterModelMap models = figures();
  struct Case {
    const char* what;
    std::uint16_t type;
    std::uint64_t action;
    std::uint16_t variant;
    std::int32_t drawn;  // the first value the hook draws
    bool gone, loaded;
    std::uint64_t draws;
    std::optional<Vec3> light;
    std::size_t bone;
  };
  // The order of the checks shows in the draws: a gone monster, another type and a dead 472 take
  // none, but a missing model still costs one. So the random sequence stays the same whether or
  // not the model is loaded. An even draw smokes, an odd one does not, and for 472 the row variant
  // 9 chooses red over blue.
  const Case cases[] = {
      {"467 smokes", 467, 0, 0, 4, false, true, 1, Vec3{1.0f, 0.2f, 0.0f}, 6},
      {"467 keeps it in death", 467, 6, 0, 4, false, true, 1, Vec3{1.0f, 0.2f, 0.0f}, 6},
      {"odd draw", 467, 0, 0, 5, false, true, 1, std::nullopt, 0},
      {"472 large row", 472, 2, 9, 8, false, true, 1, Vec3{1, 0, 0}, 31},
      {"472 other rows", 472, 2, 0, 8, false, true, 1, Vec3{0, 0.3f, 1}, 31},
      {"472 in death draws nothing", 472, 6, 0, 8, false, true, 0, std::nullopt, 0},
      {"not a smoking type", 470, 0, 0, 8, false, true, 0, std::nullopt, 0},
      {"gone", 467, 0, 0, 8, true, true, 0, std::nullopt, 0},
      {"the draw comes before the model", 467, 0, 0, 8, false, false, 1, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pools p;
    // Seeds the generator so that its first value is the one the case names.
    p.random.state = test::seed_for(c.drawn);
    Monster m = monster_of(c.type, c.action);
    m.class_row.variant = c.variant;
    m.gone = c.gone;
    m.tick_visuals_467_472(c.loaded ? models : MonsterModelMap{}, p.players, p.pose, p.tick(80));
    EXPECT_EQ(p.random.draws, c.draws);
    ASSERT_EQ(live_sprites(p.fx), c.light ? 1u : 0u);
    if (!c.light) continue;
    // With a single live sprite expected, it is the one in slot 0. For bone 6 its height is 50 +
    // 120 = 170, for bone 31 it is 50 + 620 = 670.
    const auto& s = p.fx.sprites()[0];
    EXPECT_EQ(s.kind, 2027u);
    EXPECT_EQ(s.sub_kind, 17u);
    EXPECT_EQ(s.light, *c.light);
    // Point n (2, 30, 0) on a bone 10 n up, doubled.
    EXPECT_EQ(s.position, (Vec3{1004, 2060, 50 + 20.0f * static_cast<float>(c.bone)}));
  }
}

TEST(FrameVisuals467, TheDeathBurstThenTheSecondStepAndTheFlag) {
  struct Case {
    const char* what;
    float frame;
    std::int32_t stage;
    std::optional<std::uint16_t> sound;
    std::size_t trails;
    std::int32_t stage_after;
    bool flag;
  };
  // The stage moves from its start to 90 at the burst and to 10 at the second step. Both frame
  // limits are exclusive: 8.0 and 14.8 still do nothing. One call makes at most one step, so a
  // monster first seen at frame 20 bursts and needs another call for the second step, and stage 10
  // ends the sequence.
  const Case cases[] = {
      {"before frame 8", 8.0f, 100, std::nullopt, 0, 100, false},
      {"burst", 8.5f, 100, 478, 172, 90, false},
      {"burst from an attack's stage", 8.5f, 103, 478, 172, 90, false},
      {"burst done, not yet 14.8", 14.8f, 90, std::nullopt, 0, 90, false},
      {"second step", 14.9f, 90, 477, 0, 10, true},
      {"late death bursts first", 20.0f, 100, 478, 172, 90, false},
      {"after the end", 20.0f, 10, std::nullopt, 0, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pools p;
    // A value the hook cannot produce itself: still 7 means untouched, and a result from -0.8 to
    // -0.1 means it was set and not added to.
    p.shake = 7;
    Monster m = monster_of(467, 6, c.frame);
    m.visual_state.stage = c.stage;
    m.frame_visuals_467(p.frame(1), p.shake);
    EXPECT_EQ(m.visual_state.stage, c.stage_after);
    EXPECT_EQ(m.visual_flag, c.flag);
    EXPECT_EQ(joints(p.fx), c.trails);
    if (c.sound) {
      EXPECT_EQ(p.fx.sounds.ids(), std::vector<std::uint16_t>{*c.sound});
      // Set outright: ((v mod 8) - 8) x 0.1.
      EXPECT_LE(p.shake, -0.1f + 1e-6f);
      // The lower end comes from v mod 8 = 0, which gives -8 x 0.1, the upper from 7, which gives
      // -1 x 0.1; the slack is for float rounding.
      EXPECT_GE(p.shake, -0.8f - 1e-6f);
      // Trails come in pairs that share a draw, and the shake takes one more: 172 / 2 + 1 = 87 for
      // the burst, 0 + 1 = 1 for the second step.
      EXPECT_EQ(p.random.draws, c.trails / 2 + 1);
    } else {
      EXPECT_TRUE(p.fx.sounds.ids().empty());
      EXPECT_EQ(p.shake, 7);
    }
  }
}

TEST(FrameVisuals467, BurstTrailsPairUpAndTurnByTheirDraws) {
  Pools p;
  p.random.state = 99;
  // Copied before the call so that it yields the same values the hook is about to draw.
  SceneRandom seq = p.random;
  Monster m = monster_of(467, 6, 9);
  // No tick passes in this frame and the burst still happens, so the death steps hang on the frame
  // number and the stage.
  m.frame_visuals_467(p.frame(0), p.shake);
  const auto& j = p.fx.joints();
  for (int g = 0; g < 86; ++g) {
    // The turn is the pair's number times a draw from 10 to 19: pair 0 is never turned, and pair 5
    // with a draw ending in 3 turns by 5 x 13 = 65. Both trails of a pair use the same angle.
    const float a = static_cast<float>(g * (seq.next() % 10 + 10));
    for (int k = 0; k < 2; ++k) {
      const auto& t = j[static_cast<std::size_t>(2 * g + k)];
      ASSERT_TRUE(t.alive);
      EXPECT_EQ(t.kind, k == 0 ? 2060u : 2299u);
      EXPECT_EQ(t.position, (Vec3{1000, 2000, 250}));
      EXPECT_EQ(t.angle, (Vec3{-10, 0, a}));
      EXPECT_EQ(t.sub_kind, 3u);
      EXPECT_EQ(t.width, 50);
    }
  }
  // The shake must be drawn after the 86 turns; taken earlier, it would shift each angle that
  // follows.
  EXPECT_FLOAT_EQ(p.shake, static_cast<float>(seq.next() % 8 - 8) * 0.1f);
}

TEST(FrameVisuals466To472, PerTickWorkFollowsTheTicksAndGlowsTheFrame) {
  const MonsterModelMap models = figures();
  struct Case {
    const char* what;
    std::uint16_t type, class_number;
    std::uint64_t action;
    std::int32_t ticks;
    std::size_t requests, created, trails;
    std::uint64_t draws;
  };
  // The split shows in pairs of rows: 472 has four glows with no tick and with three, but its
  // sprites grow by 12 a tick to 36. In action 3 type 469 makes 12 trails a tick, so two ticks
  // give 24, while its two turn draws are made once a frame whatever the ticks.
  const Case cases[] = {
      {"472 no tick", 472, 160, 0, 0, 4, 0, 0, 0},
      {"472 three ticks", 472, 160, 0, 3, 4, 36, 0, 0},
      {"472 dead", 472, 160, 6, 3, 0, 0, 0, 0},
      {"470 of class 148: white, no smoke", 470, 148, 0, 3, 3, 0, 0, 0},
      {"469 two turn draws, trails only in action 3", 469, 147, 0, 3, 8, 0, 0, 2},
      {"469 in action 3", 469, 147, 3, 2, 8, 0, 24, 2},
      {"468", 468, 146, 0, 3, 12, 0, 0, 0},
      {"466 dead keeps its ten turning glows", 466, 144, 6, 3, 10, 0, 0, 0},
      {"467 dead shows nothing here", 467, 275, 6, 3, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pools p;
    Monster m = monster_of(c.type, c.action);
    m.class_row.class_number = c.class_number;
    m.frame_visuals_466_472(models, p.players, p.pose, p.frame(c.ticks, 500), FrameWorld{p.shake});
    EXPECT_EQ(pending(p.fx), c.requests);
    EXPECT_EQ(live_sprites(p.fx), c.created);
    EXPECT_EQ(joints(p.fx), c.trails);
    EXPECT_EQ(p.random.draws, c.draws);
  }
}

// Each link of the two bone chains glows bluer and brighter than the one
// before: (0.1 f, 0.4 f, f) with f = 0.25 (i + 1), twice at bone 74 + i, twice
// at bone 62 + i, in that order.
TEST(FrameVisuals466To472, Type466ChainLinksShineByTheirPlaceInTheChain) {
  const MonsterModelMap models = figures();
  Pools p;
  Monster m = monster_of(466);
  m.frame_visuals_466_472(models, p.players, p.pose, p.frame(0, 0), FrameWorld{p.shake});
  struct Case {
    std::size_t link;
    float f;
  };
  for (const Case c : {Case{0, 0.25f}, Case{1, 0.5f}, Case{2, 0.75f}, Case{3, 1.0f}, Case{4, 1.25f}}) {
    SCOPED_TRACE(c.link);
    for (std::size_t k = 0; k < 4; ++k) {
      // Four requests to a link, in order: link 2 with k = 3 is request 11, which belongs to bone
      // 62 + 2 = 64 at a height of 50 + 1280 = 1330.
      const auto& r = p.fx.sprite_requests()[4 * c.link + k];
      EXPECT_EQ(r.kind, 1957u);
      EXPECT_FLOAT_EQ(r.light[0], 0.1f * c.f);
      EXPECT_FLOAT_EQ(r.light[1], 0.4f * c.f);
      EXPECT_FLOAT_EQ(r.light[2], c.f);
      const float bone = static_cast<float>((k < 2 ? 74 : 62) + c.link);
      EXPECT_FLOAT_EQ(r.position[2], 50 + 2 * 10 * bone);
    }
  }
}

TEST(FrameVisuals466To472, Type470OfClass145ShinesRedAndSmokesOnEvenDraws) {
  const MonsterModelMap models = figures();
  for (const std::int32_t ticks : {0, 1, 4}) {
    SCOPED_TRACE(ticks);
    Pools p;
    p.random.state = 31337;
    SceneRandom seq = p.random;
    std::size_t expected = 0;
    // Replays one draw for each tick and counts the even ones, which is the number of smoke
    // sprites the hook must leave behind.
    for (std::int32_t t = 0; t < ticks; ++t) expected += (seq.next() & 1) == 0 ? 1 : 0;
    Monster m = monster_of(470);
    m.class_row.class_number = 145;
    m.frame_visuals_466_472(models, p.players, p.pose, p.frame(ticks, 0), FrameWorld{p.shake});
    // The red glow does not depend on ticks, so it has to be request 0 even in the round where
    // none pass.
    const auto& r = p.fx.sprite_requests()[0];
    EXPECT_EQ(r.kind, 2084u);
    EXPECT_FLOAT_EQ(r.scale, 2.0f);
    EXPECT_EQ(r.light, (Vec3{1, 0, 0}));
    EXPECT_EQ(r.position, (Vec3{1000, 2000, 50 + 2 * 30}));  // point 0 (0, 0, 30)
    EXPECT_EQ(live_sprites(p.fx), expected);
    EXPECT_EQ(p.random.draws, static_cast<std::uint64_t>(ticks));
  }
}

TEST(FrameVisuals466To472, Type467ShineStepsInTicksAndLooksOneStepAheadWithout) {
  const MonsterModelMap models = figures();
  struct Case {
    float frame;
    std::int32_t ticks;
    std::uint16_t level, pulse;              // stored before
    std::uint16_t level_after, pulse_after;  // stored after
    float g;
  };
  // The shine is 0.15 x (level + pulse). Near frame 4.5 each tick adds 1 to the level and 3 to the
  // pulse: two ticks from 10 and 0 give 12 and 6, so 18. At 5.5 the pulse falls by 3, at 7 it is
  // cleared, and at frames 3 and 11 the level ends at 10 from above or below.
  const Case cases[] = {
      {4.5f, 0, 10, 0, 10, 0, 0.15f * 14},  // one step ahead: 11 + 3, not kept
      {4.5f, 1, 10, 0, 11, 3, 0.15f * 14},
      {4.5f, 2, 10, 0, 12, 6, 0.15f * 18},
      {5.5f, 1, 12, 6, 13, 3, 0.15f * 16},
      {5.5f, 1, 12, 3, 13, 3, 0.15f * 16},  // below 4 the pulse holds
      {7.0f, 1, 12, 6, 13, 0, 0.15f * 13},
      {11.0f, 1, 11, 0, 10, 0, 0.15f * 10},
      {11.0f, 1, 9, 0, 10, 0, 0.15f * 10},
      {3.0f, 1, 15, 9, 10, 0, 0.15f * 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " ticks " << c.ticks << " level " << c.level);
    Pools p;
    Monster m = monster_of(467, 5, c.frame);
    m.visual_state.word = c.level;
    m.visual_state.first = static_cast<std::uint8_t>(c.pulse);
    m.frame_visuals_466_472(models, p.players, p.pose, p.frame(c.ticks, 0), FrameWorld{p.shake});
    // With no ticks these must equal the values put in, although the glow below is drawn one step
    // further on; otherwise the shine would run faster at a higher frame rate.
    EXPECT_EQ(m.visual_state.word, c.level_after);
    EXPECT_EQ(m.visual_state.first, c.pulse_after);
    const auto& req = p.fx.sprite_requests();
    // Stops the test before request 3 is read if fewer than four glows were made.
    ASSERT_GE(pending(p.fx), 4u);
    EXPECT_EQ(req[3].kind, 2086u);
    // Worked for level 13 and pulse 3: g = 0.15 x 16 = 2.4 and the scale is 1.2 x 2.4 = 2.88.
    EXPECT_NEAR(req[3].scale, 1.2f * c.g, 1e-4f);  // k = 1.2 at time 0
  }
}

TEST(FrameVisuals466To472, Type467ShakesPastFrame3InAction5OffTheRippleMaps) {
  const MonsterModelMap models = figures();
  Pools p;
  Monster m = monster_of(467, 5, 6);
  m.visual_state.stage = 100;
  std::vector<objects::Debris> debris;
  // A real debris list is handed over, so an empty list afterwards means that no stones were made,
  // not that there was nowhere to put them.
  m.frame_visuals_466_472(models, p.players, p.pose, p.frame(1, 0), FrameWorld{p.shake, nullptr, &debris, false});
  // The shake moves the stage on by one, from 100 to 101. The death burst accepts such a raised
  // stage too, as the case starting from 103 shows.
  EXPECT_EQ(m.visual_state.stage, 101);
  EXPECT_LT(p.shake, 0);
  EXPECT_TRUE(debris.empty());
  // The smoke bit and the shake: no stones off the ripple maps.
  EXPECT_EQ(p.random.draws, 2u);
}

}  // namespace
}  // namespace zarn_3d::monster
