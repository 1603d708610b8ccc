/*
 * Checks the glows, sparkles and trails that a character's gear and effect flags make, by running
 * them against pools held in one Body and counting what turns up there. A test sets the Body's
 * fields, calls sparkles or body_glow, then reads sprite requests, live sprites, live joints or
 * pool effects. The character is entity 77 throughout, and its sparkle counter lives in the Body
 * so that it lasts from call to call.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/model_effects.hpp>

#include <kit/effects.hpp>

namespace zarn_3d::model_effects {
namespace {

using character::Gear;
using character::GearSlot;

// A full set of one index: helm, armour, pants, gloves and boots (groups 7
// to 11), all at one level.
Gear full_set(std::uint8_t index, std::uint8_t level) {
  Gear g;
  // The slot number fixes the group as k + 5, so slot 2 holds the helm of group 7 and slot 5 the
  // gloves of group 10. WhatCountsAsAFullSet relies on this when it edits slots 2 and 5.
  for (std::size_t k = 2; k <= 6; ++k) g.slots[k] = GearSlot{1, static_cast<std::uint8_t>(k + 5), index, level, 0, 0};
  return g;
}

// A body of 43 bones, each at its own place, so every point is present.
std::vector<model::BoneMatrix> body_bones() {
  // Index 42 is the highest bone the tests name, hence 43 entries. Bone k is raised k units, so
  // the height of a point tells which bone it came from.
  std::vector<model::BoneMatrix> bones(43);
  for (std::size_t k = 0; k < bones.size(); ++k) bones[k].m[2][3] = static_cast<float>(k);
  return bones;
}

struct Body {
  effects::Effects fx;
  ModelEffects pool;
  SceneRandom random;
  Gear gear;
  std::uint32_t counter = 0;
  // Posed at the same place that context() reports. The two are separate literals and have to be
  // changed together.
  BodyPoints points = body_points(body_bones(), {1000, 2000, 0}, 1);
  std::uint8_t class_byte = 0;
  std::uint64_t action = 1;
  std::uint32_t flags = 0;
  std::uint8_t map = 0;

  character::CharacterEffects frame(std::uint32_t ticks, std::uint32_t tick_counter) {
    return {fx, pool, random, 0, ticks, tick_counter, {entity_kind::player, 77}};
  }
  // Built anew for each call, so a field changed between calls takes effect in the next one. The
  // counter goes in by address, which lets the callee advance the Body's own count.
  CharacterEffectContext context() {
    return {.gear = gear,
            .action = action,
            .sparkle_counter = &counter,
            .alpha = 0.5f,
            .position = {1000, 2000, 0},
            .angle = {0, 0, 90},
            .effect_flags = flags,
            .map = map,
            .class_byte = class_byte};
  }
  void sparkles(std::uint32_t ticks, std::uint32_t tick_counter) {
    auto f = frame(ticks, tick_counter);
    gear_level_sparkles(context(), points, f);
  }
  std::vector<effects::SpriteRequest> requests(effects::EffectKind kind) const {
    std::vector<effects::SpriteRequest> out;
    for (const auto& r : fx.sprite_requests())
      if (r.pending && r.kind == kind) out.push_back(r);
    return out;
  }
  long sprites(effects::EffectKind kind) const {
    return std::ranges::count_if(fx.sprites(), [&](const auto& s) { return s.alive && s.kind == kind; });
  }
  long trails(effects::EffectKind kind) const {
    return std::ranges::count_if(fx.joints(), [&](const auto& j) { return j.alive && j.kind == kind; });
  }
};

TEST(BodyEffects, PointsOfThePosedBody) {
  // The scale of 2 stretches the bone heights before the position is added: bone 33 gives 30 + 2 x
  // 33 = 96. An empty pose leaves the points empty instead of placing them at the origin.
  const BodyPoints p = body_points(body_bones(), {10, 20, 30}, 2);
  EXPECT_EQ(p.bone33, (Vec3{10, 20, 30 + 66}));
  EXPECT_EQ(p.bone42, (Vec3{10, 20, 30 + 84}));
  EXPECT_EQ(p.bone36, (Vec3{10, 20, 30 + 72}));
  ASSERT_TRUE(p.root);
  const BodyPoints none = body_points({}, {}, 1);
  EXPECT_FALSE(none.root || none.bone26);
}

TEST(BodyEffects, SetColoursByTheBoots) {
  EXPECT_EQ(set_colour(31), (Vec3{0.3f, 0.7f, 0.3f}));
  EXPECT_EQ(set_colour(1), (Vec3{1.0f, 0.2f, 0.0f}));
  EXPECT_EQ(set_colour(38), (Vec3{0.45f, 0.45f, 0.23f}));
  // Indices 2 and 39 share one fallback colour, while crown_colour has no such fallback and gives
  // an empty optional for 28.
  EXPECT_EQ(set_colour(2), (Vec3{1.0f, 0.5f, 0.0f})) << "an index without a row";
  EXPECT_EQ(set_colour(39), (Vec3{1.0f, 0.5f, 0.0f}));
  EXPECT_EQ(crown_colour(31), (Vec3{0.0f, 0.32f, 0.24f}));
  EXPECT_EQ(crown_colour(28), std::nullopt);
}

TEST(BodyEffects, AFullSetGlowsFromLevelNineAndSparklesFromTen) {
  struct Case {
    std::uint8_t index, level;
    long crowns, flares, rising;  // -1: not asked
  };
  // Tick 4 with a flare draw of 5: a flare on a fifth of the draws, and at
  // level 13 the rising trail of every fourth tick. The crowns' own
  // set-ups draw too, so the flares are asked of a set without a crown.
  for (const Case c : {Case{31, 9, 0, 0, 0}, Case{31, 13, 3, -1, -1}, Case{20, 13, 0, 1, 1}, Case{20, 10, 0, 1, 0},
                       Case{31, 14, 0, 0, 0}}) {
    Body b;
    b.gear = full_set(c.index, c.level);
    b.random = SceneRandom{test::seed_for(5)};
    b.sparkles(1, 4);
    const auto glows = b.requests(1957);
    ASSERT_EQ(glows.size(), 6u) << int(c.level);
    const Vec3 colour = set_colour(c.index);
    for (const auto& g : glows) {
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(g.light[k], colour[k] * 0.25f, 1e-6) << "0.5 x alpha 0.5";
      EXPECT_FLOAT_EQ(g.scale, 1.3f);
    }
    // Set 31 has crowns only between two levels of the table: none at 9, three at 13 and none
    // again at 14.
    EXPECT_EQ(b.sprites(2302), c.crowns) << int(c.level);
    if (c.flares >= 0) {
      EXPECT_EQ(b.sprites(2056), c.flares) << int(c.level);
    }
    if (c.rising >= 0) {
      EXPECT_EQ(b.trails(2057), c.rising) << int(c.level);
    }
    // Crowns take crown_colour(31), not the set colour used for the glows, and a flare is tied to
    // entity 77 through follow_id.
    for (const auto& s : b.fx.sprites()) {
      if (!s.alive) continue;
      if (s.kind == 2302) {
        EXPECT_EQ(s.light, (Vec3{0.0f, 0.32f, 0.24f}));
      }
      if (s.kind == 2056) {
        EXPECT_EQ(s.follow_id, std::optional<std::uint16_t>{77});
      }
    }
  }
  // Without a frame's tick only the glows.
  Body still;
  // The same set made three crowns in the loop above with one tick. With zero ticks it must make
  // none and leave the random stream untouched, so a redraw between ticks shifts no later draw.
  still.gear = full_set(31, 13);
  still.sparkles(0, 4);
  EXPECT_EQ(still.requests(1957).size(), 6u);
  EXPECT_EQ(still.sprites(2302), 0);
  EXPECT_EQ(still.random.draws, 0u);
}

TEST(BodyEffects, WhatCountsAsAFullSet) {
  struct Case {
    std::uint8_t class_byte;
    bool helm;
    std::uint8_t odd_index;  // the gloves' index; the set's is 20
    std::uint8_t map;
    bool glows;
  };
  // Class byte 96 (3 << 5) glows without a helm and class 0 does not. One glove index off the set,
  // 21 against 20, or map 20 puts the glows out.
  for (const Case c : {Case{3 << 5, false, 20, 0, true}, Case{0, false, 20, 0, false}, Case{0, true, 20, 0, true},
                       Case{0, true, 21, 0, false}, Case{0, true, 20, 20, false}}) {
    Body b;
    b.gear = full_set(20, 9);
    b.gear.slots[5].index = c.odd_index;
    if (!c.helm) b.gear.slots[2] = {};
    b.class_byte = c.class_byte;
    b.map = c.map;
    b.sparkles(0, 0);
    EXPECT_EQ(b.requests(1957).size(), c.glows ? 6u : 0u) << int(c.class_byte) << c.helm << int(c.odd_index);
  }
}

TEST(BodyEffects, TheStandingCountMakesOneSparkleInAHundredTicks) {
  Body b;
  // One call more than a hundred, so the loop ends just past the restart: one sparkle made and the
  // counter back at 1.
  for (int k = 0; k < 101; ++k) b.sparkles(1, static_cast<std::uint32_t>(k + 1));
  const auto made = std::ranges::count_if(b.pool.effects(), [](const ModelEffect& e) { return e.alive; });
  ASSERT_EQ(made, 1);
  const ModelEffect& e = b.pool.effects()[0];
  EXPECT_EQ(e.kind, 1957);
  EXPECT_EQ(e.sub_kind, 3);
  EXPECT_EQ(e.target, std::optional<std::uint16_t>{77});
  EXPECT_EQ(e.position, (Vec3{1000, 2000, 0}));
  EXPECT_EQ(b.counter, 1u) << "starts again from 1";
  // Moving, the ticks only count.
  b.action = 15;
  // Already past a hundred: 200 + 3 ticks gives 203, and no second sparkle appears because action
  // 15 is not standing.
  b.counter = 200;
  b.sparkles(3, 104);
  EXPECT_EQ(b.counter, 203u);
  EXPECT_EQ(std::ranges::count_if(b.pool.effects(), [](const ModelEffect& m) { return m.alive; }), 1);
}

TEST(BodyEffects, GlowAndTheTrailsThatFollowTheCharacter) {
  Body b;
  // One frame serves all the body_glow calls on this Body, since the flags travel in the context
  // that is made for each call.
  auto f = b.frame(1, 1);
  body_glow(b.context(), b.points, f);
  EXPECT_TRUE(b.requests(2038).empty()) << "effect flag 4 is off";
  EXPECT_EQ(b.trails(300), 0);

  b.flags = 4;
  body_glow(b.context(), b.points, f);
  EXPECT_EQ(b.requests(2038).size(), 6u);
  ASSERT_EQ(b.trails(300), 5);
  for (const auto& j : b.fx.joints()) {
    if (!j.alive) continue;
    EXPECT_EQ(j.sub_kind, 4u);
    EXPECT_EQ(j.target, (effects::EffectTarget{.tag = effects::EffectTarget::Entity, .id = 77}));
  }
  // While they live no more are made; a trail of sub-kind 9 counts too.
  body_glow(b.context(), b.points, f);
  EXPECT_EQ(b.trails(300), 5);
  Body nine;
  nine.flags = 4;
  auto g = nine.frame(1, 1);
  // This joint carries the character's id as its target, like the trails that body_glow makes. It
  // holds back the five new trails but not the six glows.
  effects::Joint& other = nine.fx.joints()[0];
  other.alive = true;
  other.kind = 300;
  other.sub_kind = 9;
  other.target = {.tag = effects::EffectTarget::Entity, .id = 77};
  body_glow(nine.context(), nine.points, g);
  EXPECT_EQ(nine.trails(300), 1);
  EXPECT_EQ(nine.requests(2038).size(), 6u);
}

}  // namespace
}  // namespace zarn_3d::model_effects
