// The tick's kinds with a routine of their own: flicker, arrows, circles,
// fragments, the ground-bursting creature and the fading and growing
// steps, each seen through what it leaves in the slot and the pools.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/map/water.hpp>

namespace zarn_3d::model_effects {
namespace {

// Answers about one character and records what the hit tests asked.
struct Someone final : ModelEffectLookups {
  std::optional<Pose> pose;
  bool near = false;
  std::uint8_t byte = 0;
  mutable std::vector<std::tuple<float, std::int16_t, std::uint16_t>> asked;
  std::optional<Pose> entity_pose(std::uint16_t) const override { return pose; }
  bool anyone_near(float distance, std::int16_t mode, std::uint16_t id, const Vec3&) const override {
    asked.emplace_back(distance, mode, id);
    return near;
  }
  std::uint8_t character_byte(std::uint16_t) const override { return byte; }
  std::optional<Vec3> hand;
  std::optional<Vec3> hand_point(std::uint16_t, const Vec3&) const override { return hand; }
};

struct Updater {
  SceneRandom random{5};
  effects::Effects fx;
  Someone who;
  float shake = 0;
  ModelEffectUpdate update{random, fx, who, shake, nullptr, 0, {}, 0, nullptr};
};

ModelEffectRequest request(ModelKind kind, std::int32_t sub_kind, const Vec3& at = {5000, 5000, 600}) {
  ModelEffectRequest q;
  q.kind = kind;
  q.sub_kind = sub_kind;
  q.position = at;
  q.light = {0.5f, 0.5f, 0.5f};
  return q;
}

ModelEffect& make(ModelEffects& pool, Updater& u, const ModelEffectRequest& q) {
  const Created made = pool.create(u.random, nullptr, nullptr, q);
  EXPECT_TRUE(made.created) << q.kind;
  return pool.effects()[made.slot];
}

long sprites_of(const effects::Effects& fx, effects::EffectKind kind) {
  return std::ranges::count_if(fx.sprites(), [&](const effects::SpriteEffect& s) { return s.alive && s.kind == kind; });
}

long live_trails(const effects::Effects& fx) {
  return std::ranges::count_if(fx.joints(), [](const effects::Joint& j) { return j.alive; });
}

long live_of(const ModelEffects& pool, std::initializer_list<ModelKind> kinds) {
  return std::ranges::count_if(pool.effects(), [&](const ModelEffect& e) {
    return e.alive && std::ranges::find(kinds, e.kind) != kinds.end();
  });
}

TEST(ModelEffectSteps, FlickerDimsInTheLastTicks) {
  // Kind 213 lights its own ground vertex green by exactly the flicker.
  const std::map<std::int32_t, std::array<float, 4>> expected{{1, {0, 0, 0.1f, 0.2f}}, {5, {0.7f, 0.8f, 0.9f, 1.0f}}};
  for (const auto& [life, by_draw] : expected) {
    std::array<bool, 4> seen{};
    for (std::uint32_t seed = 0; seed < 16; ++seed) {
      ModelEffects pool;
      Updater u;
      terrain::Terrain ground;
      u.update.terrain = &ground;
      ModelEffect& e = make(pool, u, request(213, 0, {1000, 1000, 0}));
      e.life = life;
      u.random.state = seed;
      SceneRandom peek = u.random;
      const auto low = static_cast<std::size_t>(peek.next() & 3);
      seen[low] = true;
      pool.update(u.update);
      EXPECT_NEAR(ground.light[terrain::index_of(10, 10)][1], by_draw[low], 1e-5) << life << " " << low;
    }
    EXPECT_EQ(seen, (std::array<bool, 4>{true, true, true, true}));
  }
}

TEST(ModelEffectSteps, ArrowsHitWhoeverIsNearButTheShooter) {
  struct Case {
    ModelKind kind;
    std::uint8_t no_hit;
    bool near;
    std::optional<std::uint16_t> shooter;
    bool survives, explodes;
  };
  const std::vector<Case> cases{
      {252, 0, false, 7, true, false},             // nobody near: flies on
      {252, 0, true, 7, false, false},             // somebody other than the shooter
      {254, 0, true, std::nullopt, false, true},   // the bomb arrow also blows up
      {252, 1, true, 7, true, false},              // an arrow that no longer hits
  };
  for (const Case& c : cases) {
    ModelEffects pool;
    Updater u;
    u.who.near = c.near;
    ModelEffectRequest q = request(c.kind, 0);
    q.target = c.shooter;
    ModelEffect& e = make(pool, u, q);
    e.flag_ce = c.no_hit;
    pool.update(u.update);
    EXPECT_EQ(e.alive, c.survives) << c.kind << " " << c.near;
    EXPECT_EQ(sprites_of(u.fx, 1982) > 0, c.explodes) << c.kind;
    if (c.no_hit) {
      EXPECT_TRUE(u.who.asked.empty());
    } else {
      ASSERT_EQ(u.who.asked.size(), 1u);
      const auto expected = std::tuple<float, std::int16_t, std::uint16_t>(100, c.shooter ? 1 : 0, c.shooter.value_or(0));
      EXPECT_EQ(u.who.asked[0], expected);
    }
  }
}

TEST(ModelEffectSteps, TheCircleBurstsInItsFirstTicks) {
  struct Case {
    std::optional<std::uint16_t> target;
    std::uint8_t byte;
    std::int32_t life;
    long first, second;  // trails made in the first and the second tick
  };
  // The burst lasts while life is above 44 less the character's byte and
  // doubles in its first tick.
  for (const Case c : {Case{std::nullopt, 0, 45, 72, 0}, Case{3, 3, 42, 72, 0}, Case{3, 3, 45, 36, 36}}) {
    ModelEffects pool;
    Updater u;
    u.who.byte = c.byte;
    ModelEffectRequest q = request(221, 1);
    q.target = c.target;
    ModelEffect& e = make(pool, u, q);
    e.life = c.life;
    pool.update(u.update);
    EXPECT_EQ(live_trails(u.fx), c.first) << c.life;
    pool.update(u.update);
    EXPECT_EQ(live_trails(u.fx), c.first + c.second) << c.life;
  }
}

TEST(ModelEffectSteps, FragmentsWaitFallAndSplash) {
  struct Case {
    std::uint8_t delay;
    std::int32_t last_wait;
    bool water;
  };
  for (const Case c : {Case{0, 470, false}, Case{4, 450, true}}) {
    ModelEffects pool;
    Updater u;
    water::RippleWater water;
    if (c.water) u.update.water = &water;
    ModelEffect& e = make(pool, u, request(314, 2));
    e.flag_b = c.delay;
    e.life = c.last_wait;
    pool.update(u.update);
    EXPECT_EQ(e.velocity, Vec3{}) << "still waiting at " << c.last_wait;
    EXPECT_FLOAT_EQ(e.position[2], 600);
    pool.update(u.update);
    EXPECT_FLOAT_EQ(e.velocity[2], -6);
    EXPECT_TRUE(e.velocity[0] == 0 || e.velocity[0] == -2);
    EXPECT_TRUE(e.velocity[1] == 0 || e.velocity[1] == -2);
    EXPECT_FLOAT_EQ(e.position[2], 594);
    pool.update(u.update);
    EXPECT_FLOAT_EQ(e.position[2], 582) << "six more a tick";
    // Through the surface: one ripple, 100 splashes and the first bubble.
    e.position[2] = 345;
    pool.update(u.update);
    EXPECT_EQ(e.velocity, (Vec3{0, 0, -3}));
    EXPECT_EQ(sprites_of(u.fx, 2305), 100);
    EXPECT_EQ(sprites_of(u.fx, 2048), 1);
    const auto stirred = [&] {
      return std::ranges::count_if(water.buffers[0], [](std::int32_t v) { return v != 0; }) +
             std::ranges::count_if(water.buffers[1], [](std::int32_t v) { return v != 0; });
    };
    EXPECT_EQ(stirred() > 0, c.water);
    const auto after_drop = stirred();
    pool.update(u.update);
    EXPECT_EQ(sprites_of(u.fx, 2305), 100) << "splashes only on the landing tick";
    EXPECT_EQ(sprites_of(u.fx, 2048), 2);
    EXPECT_EQ(stirred(), after_drop);
  }
}

TEST(ModelEffectSteps, TheBurrowerSkipsMarkedTiles) {
  struct Case {
    std::int32_t life;
    terrain::TileAttr attr;
    long pieces;
  };
  // The burst leaves out only tiles with all three bits; the landing tiles
  // with any of them.
  const std::vector<Case> cases{{10, 0x1c, 0}, {10, 0x0c, 40}, {11, 0x04, 0}, {11, 0x21, 10}};
  for (const Case& c : cases) {
    ModelEffects pool;
    Updater u;
    terrain::Terrain ground;
    std::ranges::fill(ground.attrs, c.attr);
    u.update.terrain = &ground;
    ModelEffect& e = make(pool, u, request(279, 0));
    e.life = c.life;
    e.flag_a = 3;  // no leap toward a target, no smoke
    pool.update(u.update);
    const long made = c.life == 10 ? live_of(pool, {286, 287}) : live_of(pool, {283, 284});
    EXPECT_EQ(made, c.pieces) << c.life << " " << c.attr;
    if (c.life == 10) {
      EXPECT_FALSE(e.alive) << "the burst is its last tick";
    }
  }
}

TEST(ModelEffectSteps, FadesGrowthAndStops) {
  {
    // A wave of sub-kind 2 from rest grows by 0, 0.01, 0.02 ... up to 1.5.
    ModelEffects pool;
    Updater u;
    ModelEffect& e = make(pool, u, request(305, 2));
    e.scale = 1.4f;
    e.fall_speed = 0;
    e.life = 100;
    std::vector<float> scales;
    for (int k = 0; k < 8; ++k) {
      pool.update(u.update);
      scales.push_back(e.scale);
    }
    EXPECT_NEAR(scales[0], 1.4f, 1e-5);
    EXPECT_NEAR(scales[1], 1.41f, 1e-5);
    EXPECT_NEAR(scales[2], 1.43f, 1e-5);
    EXPECT_FLOAT_EQ(scales.back(), 1.5f);
  }
  {
    // The lightning model at full alpha turns to fading at once.
    ModelEffects pool;
    Updater u;
    ModelEffect& e = make(pool, u, request(363, 1));
    std::vector<float> alphas;
    while (e.alive && alphas.size() < 10) {
      pool.update(u.update);
      alphas.push_back(e.alpha);
    }
    ASSERT_EQ(alphas.size(), 5u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(alphas[k], 1.0f - 0.3f * static_cast<float>(k), 1e-5) << k;
    EXPECT_FLOAT_EQ(alphas[4], 0);
  }
  for (const std::uint16_t source : {0, 498}) {
    // A wide crack stops at once, sinks and lights red, or blue for 498.
    ModelEffects pool;
    Updater u;
    terrain::Terrain ground;
    u.update.terrain = &ground;
    ModelEffectRequest q = request(281, 0, {1000, 1000, 50});
    q.extra = 6000;
    q.source_type = source;
    ModelEffect& e = make(pool, u, q);
    pool.update(u.update);
    EXPECT_FALSE(e.alive);
    EXPECT_FLOAT_EQ(e.position[2], 49.5f);
    const terrain::Rgb lit = ground.light[terrain::index_of(10, 10)];
    EXPECT_GE(source == 498 ? lit[2] : lit[0], 0.7f) << source;
    EXPECT_EQ(source == 498 ? lit[0] : lit[2], 0) << source;
    EXPECT_EQ(live_of(pool, {218, 219}), 0);
  }
}

TEST(ModelEffectSteps, TheSpawnerReleasesItsFigure) {
  ModelEffects pool;
  Updater u;
  ModelEffect& spawner = make(pool, u, request(325, 2));
  const auto child = std::ranges::find_if(pool.effects(), [](const ModelEffect& e) { return e.alive && e.kind == 324; });
  ASSERT_NE(child, pool.effects().end());
  ModelEffect& figure = *child;
  ASSERT_TRUE(figure.owner.has_value());
  spawner.life = 10;
  figure.action.frame = 3;
  pool.update(u.update);  // no models here: nothing animates after the hold
  EXPECT_TRUE(figure.owner.has_value()) << "held while its spawner keeps it";
  EXPECT_FLOAT_EQ(figure.action.frame, 0);
  EXPECT_EQ(live_of(pool, {212}), 0);
  pool.update(u.update);  // the spawner's life reaches 9: it lets go
  EXPECT_EQ(spawner.extra, 1);
  EXPECT_FALSE(figure.owner.has_value());
  pool.update(u.update);
  EXPECT_EQ(live_of(pool, {212}), 1) << "a fire rock a tick once it drifts";
  EXPECT_GE(u.shake, -0.8f);
  EXPECT_LE(u.shake, -0.1f);
}

TEST(ModelEffectSteps, AFullRequestQueueKeepsTheEmbersDraws) {
  std::vector<std::uint64_t> draws;
  for (const bool full : {false, true}) {
    ModelEffects pool;
    Updater u;
    u.fx.record_only = true;  // the sprites' own set-ups draw nothing
    for (std::size_t k = 0; full && k < effects::Effects::request_slots; ++k)
      u.fx.push_sprite_request(1957, {}, 1, {1, 1, 1}, 0, 0);
    ModelEffect& e = make(pool, u, request(2078, 0));
    e.life = 15;
    const std::uint64_t before = u.random.draws;
    pool.update(u.update);
    draws.push_back(u.random.draws - before);
  }
  EXPECT_EQ(draws[0], draws[1]);
  EXPECT_EQ(draws[0], 6u);  // the flicker, the drift, the spark's spin and size, the glow's spin
}

TEST(ModelEffectSteps, FollowersKeepToTheirTarget) {
  const Vec3 target{3000, 3000, 100};
  {
    // Smoke circles 150 from its target, 180 round a carried item of group 3.
    for (const auto& [item, radius] : {std::pair{std::optional<ItemRef>{}, 150.0f},
                                       std::pair{std::optional<ItemRef>{ItemRef{3, 1}}, 180.0f}}) {
      ModelEffects pool;
      Updater u;
      u.who.pose = ModelEffectLookups::Pose{target, 0};
      ModelEffectRequest q = request(271, 0);
      q.target = 4;
      q.item = item;
      make(pool, u, q);
      pool.update(u.update);  // the emitter's smoke has its first tick at once
      const auto smoke = std::ranges::find_if(pool.effects(), [](const ModelEffect& e) { return e.kind == 272; });
      ASSERT_NE(smoke, pool.effects().end());
      EXPECT_NEAR(smoke->position[0], target[0], 1e-3) << radius;
      EXPECT_NEAR(smoke->position[1], target[1] - radius, 1e-3) << radius;
      EXPECT_EQ(smoke->item, item);
    }
  }
  {
    // Bolts about a held object sit at the hand's point from their base.
    ModelEffects pool;
    Updater u;
    u.who.hand = Vec3{10, 20, 30};
    ModelEffectRequest q = request(2074, 1);
    q.target = 4;
    ModelEffect& e = make(pool, u, q);
    e.base = {100, 200, 300};
    e.life = 40;
    pool.update(u.update);
    EXPECT_EQ(e.position, (Vec3{110, 220, 330}));
    EXPECT_EQ(live_trails(u.fx), 3) << "three bolts on an even tick";
  }
  for (const auto& [away, ends] : {std::pair{99.0f, true}, std::pair{100.0f, false}}) {
    // A falling spark ends on reaching its target.
    ModelEffects pool;
    Updater u;
    u.who.pose = ModelEffectLookups::Pose{{5000 + away, 5000, 0}, 0};
    ModelEffectRequest q = request(1987, 0);
    q.target = 4;
    ModelEffect& e = make(pool, u, q);
    e.position = {5000, 5000, 600};
    e.velocity = {};
    e.life = 20;
    pool.update(u.update);
    EXPECT_EQ(e.alive, !ends) << away;
  }
}

TEST(ModelEffectSteps, AFallingStoneWithChanceZeroMakesNothing) {
  ModelEffect slot;
  slot.position = {100, 200, 300};
  std::vector<ModelEffectRequest> out;
  SceneRandom random{9};
  ModelEffects::queue_falling_stone(10, 0, slot, random, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(random.draws, 1u);
  // With a chance of one a stone falls within 150 of the slot.
  ModelEffects::queue_falling_stone(10, 1, slot, random, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_LE(std::hypot(out[0].position[0] - 100, out[0].position[1] - 200), 150.0f);
  EXPECT_TRUE(out[0].kind == 218 || out[0].kind == 219);
}

}  // namespace
}  // namespace zarn_3d::model_effects
