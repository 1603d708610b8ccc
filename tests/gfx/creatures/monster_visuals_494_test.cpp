/*
 * Runs the per-tick and the per-frame hook of monster types 494 and 497 to 501 on still figures
 * and checks what lands in the effect pools. A case puts a monster into an action and a frame,
 * calls one hook, then reads model effects, sprite requests, sounds and random draws. The tick
 * hook works on a const monster, while the frame hook also changes the monster's effect latch.
 * That is why the sound tests send one monster through several actions in order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <kit/monster_hooks.hpp>

namespace zarn_3d::monster {
namespace {

using effects::Effects;
using model_effects::ModelEffects;

// The tests lean on this value twice: one step past frame 2.5 must leave the window of 498, and
// 501 must read its pose half a frame back.
constexpr float speed = 0.5f;  // frames per tick of every action

// Still figures of 494 and 497 to 501 (bone n 10 n above bone 0), except
// that bone 24 rises 100 a key in action 4, so a pose tells its frame.
MonsterModelMap figures() {
  MonsterModelMap m;
  for (const std::uint16_t type : {494, 497, 498, 499, 500, 501}) {
    bmd::Bmd fig = test::still_figure("Figure", 40, 11, 8);
    std::vector<bmd::Vec3> rising, still(8, bmd::Vec3{});
    // Key k puts the bone 100 k up, so key 5 stands at 500 and a height read from an effect gives
    // the frame it was posed at.
    for (int k = 0; k < 8; ++k) rising.push_back({0, 0, 100.0f * static_cast<float>(k)});
    fig.bones[24].keys[4] = test::keys(rising, still);
    model::Model model = test::textured(std::move(fig), 300);
    set_up_monster_model(model, type);
    for (auto& a : model.bmd.actions) a.speed = speed;
    m.models.emplace(type, std::move(model));
  }
  return m;
}

Monster monster_of(std::uint16_t type, std::uint64_t action = 0, float frame = 0, float scale = 1) {
  return test::placed_monster(type, action, frame, scale);
}

struct Pools : test::HookPools {
  Pools() : HookPools(21) {}
};

// Counts live entries only, as a pool also holds slots that are not alive.
std::size_t models_of(const ModelEffects& me, model_effects::ModelKind kind) {
  return static_cast<std::size_t>(
      std::ranges::count_if(me.effects(), [&](const auto& e) { return e.alive && e.kind == kind; }));
}
std::size_t pending(const Effects& fx) {
  return static_cast<std::size_t>(std::ranges::count_if(fx.sprite_requests(), [](const auto& r) { return r.pending; }));
}

TEST(TickVisuals494To501, AttackEffectsInTheirFrameWindows) {
  const MonsterModelMap models = figures();
  struct Case {
    const char* what;
    std::uint16_t type;
    std::uint64_t action;
    float frame, scale;
    model_effects::ModelKind kind;
    std::size_t count;
  };
  // The pairs sit close around each window edge. For 500 both ends count: 4 and 6 fire, 3.9 and
  // 6.1 do not. For 498 one step of the action speed, from 2.5 to 3.0, already leaves the window,
  // and scale 1.25 is too small at the same frame.
  const Case cases[] = {
      {"498 large raises the creature", 498, 3, 2.5f, 1.65f, 279, 1},
      {"498 at 1.25 never does", 498, 3, 2.5f, 1.25f, 279, 0},
      {"498 past the window", 498, 3, 2.5f + speed, 1.65f, 279, 0},
      {"500 before 4", 500, 4, 3.9f, 1, 306, 0},
      {"500 at 4", 500, 4, 4, 1, 306, 1},
      {"500 at 6", 500, 4, 6, 1, 306, 1},
      {"500 past 6", 500, 4, 6.1f, 1, 306, 0},
      {"501 stones", 501, 4, 5.5f, 1, 219, 12},
      {"501 before the window", 501, 4, 5.4f, 1, 219, 0},
      {"497 crater", 497, 3, 6.9f, 1, 2095, 1},
      {"497 stones and waves", 497, 3, 6.9f, 1, 257, 4},
      {"497 not in action 4", 497, 4, 6.9f, 1, 2095, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pools p;
    const Monster m = monster_of(c.type, c.action, c.frame, c.scale);
    m.tick_visuals_494_501(models, p.players, p.pose, p.tick(), 33);
    EXPECT_EQ(models_of(p.me, c.kind), c.count);
    // Only the case that raises the creature has an effect to look at. Its target is the 33 passed
    // to the tick hook, and its height grows with the scale: 50 + 1.65 x 300 = 545.
    if (c.kind == 279 && c.count == 1) {
      EXPECT_EQ(p.me.effects()[0].target, std::optional<std::uint16_t>(33));
      EXPECT_EQ(p.me.effects()[0].position, (Vec3{1000, 2000, 50 + 1.65f * (200 + 100)}));
    }
  }
}

TEST(TickVisuals494To501, Type501ThrowsFromThePoseOneTickBack) {
  const MonsterModelMap models = figures();
  Pools p;
  // Frame 5.5 lies between keys 5 and 6 of the rising bone, so a height of exactly 500 above the
  // monster's z of 50 can only come from the pose at 5.0.
  const Monster m = monster_of(501, 4, 5.5f);
  m.tick_visuals_494_501(models, p.players, p.pose, p.tick(), 1);
  // Bone 24 at frame 5.5 - 0.5 stands 500 up; bone 16 is still.
  EXPECT_EQ(p.me.effects()[0].position, (Vec3{1000, 2000, 550}));
  EXPECT_EQ(p.me.effects()[1].position, (Vec3{1000, 2000, 50 + 160}));
}

// Traced: 3 plays 555 and latches, both 4s stay silent, 0 rearms, 4 plays 556, 6 is silent because
// the latch still holds, 1 rearms, and the last 6 plays 557.
TEST(FrameVisuals494To501, OneLatchAcrossTheAttacksUntilAnIdleAction) {
  const MonsterModelMap models = figures();
  Pools p;
  Monster m = monster_of(494);
  std::vector<std::uint16_t> heard;
  for (const std::uint64_t a : {3, 4, 4, 0, 4, 6, 1, 6}) {
    m.action.action = a;
    m.frame_visuals_494_501(models, p.players, p.pose, p.frame(1));
  }
  EXPECT_EQ(p.fx.sounds.ids(), (std::vector<std::uint16_t>{555, 556, 557}));
}

// Row 315 is created with its latch set, so its first attack is silent until an idle frame clears
// it; row 313 starts unlatched.
TEST(FrameVisuals494To501, TheLargeRowOf498StartsLatched) {
  const auto row = MonsterClass::find(315);
  ASSERT_TRUE(row.has_value());
  ASSERT_EQ(row->model_type, 498);
  const MonsterModelMap models = figures();
  Pools p;
  Monster m = Monster::create(*row, 10, 10, nullptr);
  EXPECT_TRUE(m.effect_latch);
  m.action = {3, 3, 0, 0};
  m.frame_visuals_494_501(models, p.players, p.pose, p.frame(1));
  EXPECT_TRUE(p.fx.sounds.ids().empty());
  m.action = {0, 0, 0, 0};
  // No ticks pass here, yet the idle action clears the latch: rearming belongs to the frame, not
  // to the tick.
  m.frame_visuals_494_501(models, p.players, p.pose, p.frame(0));
  m.action = {3, 3, 0, 0};
  m.frame_visuals_494_501(models, p.players, p.pose, p.frame(1));
  EXPECT_EQ(p.fx.sounds.ids(), std::vector<std::uint16_t>{530});
  const auto small = MonsterClass::find(313);
  ASSERT_TRUE(small.has_value());
  EXPECT_FALSE(Monster::create(*small, 10, 10, nullptr).effect_latch);
}

TEST(FrameVisuals494To501, AFrameWithoutTicksGlowsButQueuesNothing) {
  const MonsterModelMap models = figures();
  struct Case {
    std::uint16_t type;
    std::uint64_t action;
    std::size_t requests;
    std::uint64_t draws;
  };
  // Type 498 stops glowing in action 6 while 499 keeps its ten requests. Type 499 is also the one
  // that draws random numbers, two a frame even with no tick.
  const Case cases[] = {{498, 0, 2, 0}, {498, 6, 0, 0}, {499, 1, 10, 2}, {499, 6, 10, 2}, {494, 0, 0, 0},
                        {500, 4, 0, 0}, {501, 3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " action " << c.action);
    Pools p;
    Monster m = monster_of(c.type, c.action, 5);
    // Starting latched makes the rearming visible: the latch must fall in actions 0 and 1 and
    // survive in the others.
    m.effect_latch = true;
    m.frame_visuals_494_501(models, p.players, p.pose, p.frame(0));
    EXPECT_EQ(pending(p.fx), c.requests);
    EXPECT_EQ(p.random.draws, c.draws);
    EXPECT_TRUE(p.fx.sounds.ids().empty());
    EXPECT_EQ(m.effect_latch, c.action > 1);
  }
}

TEST(FrameVisuals494To501, Type499GlowsAtHalfSizeInTheAttacks) {
  const MonsterModelMap models = figures();
  for (const std::uint64_t action : {2u, 3u, 4u, 6u}) {
    SCOPED_TRACE(action);
    Pools p;
    Monster m = monster_of(499, action);
    m.frame_visuals_494_501(models, p.players, p.pose, p.frame(0));
    // Actions 3 and 4 halve both sizes, so the first two requests go from 1 and 0.5 to 0.5 and
    // 0.25.
    const float k = (action == 3 || action == 4) ? 0.5f : 1.0f;
    const auto& r = p.fx.sprite_requests();
    EXPECT_EQ(r[0].kind, 1957u);
    EXPECT_FLOAT_EQ(r[0].scale, k);
    EXPECT_FLOAT_EQ(r[1].scale, k / 2);
    EXPECT_FLOAT_EQ(r[1].rotation + r[2].rotation, 360);
  }
}

}  // namespace
}  // namespace zarn_3d::monster
