/*
 * Checks the storm sky, lightning and clouds of map 10, and the sounds, falling stones, springs
 * and floating objects of the Abyss maps. The sky and stone tests replay the generator from the
 * same seed, predict from its raw values what should happen, and compare that with the real tick,
 * including the number of draws. On map 10 the sky tick returns a pick that the lightning tick of
 * each storm object takes, and those objects count themselves for the following tick. Tests that
 * sweep many seeds also count the rare events they met, so they cannot pass without having seen
 * one.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/map/objects/abyss.hpp>
#include <zarn_3d/gfx/map/objects/map10.hpp>

#include "spawns.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// ---- map 10 ----

// What the sky tick should do from a given generator, worked out from the
// values it draws.
struct SkyPlan {
  std::size_t draws = 0;
  std::int32_t pick = 0;
  bool event = false, trails = false, mark = false;
  float light_x = 0;
};

// Takes the generator by value, so the caller's copy does not advance. The draws must stay in the
// same order as in the sky tick: one draw more or less shifts the meaning of every later value.
SkyPlan plan_sky(SceneRandom r, std::int32_t k, float x) {
  SkyPlan p;
  const auto next = [&] {
    ++p.draws;
    return r.next();
  };
  if (next() % 50 == 0) {
    p.event = true;
    // The remainder is 0 to 299, so the flash lies from 150 below x to 149 above it.
    p.light_x = x + static_cast<float>(next() % 300) - 150;
    // These two values do not affect the plan, but they have to be consumed to keep the later
    // draws aligned.
    next();
    next();
    // With no storms there is no draw here, which also avoids a division by zero. Otherwise the
    // pick is 0 to k - 1, so a single storm gives 0.
    if (k > 0) p.pick = next() % k;
    if (next() % 5 == 0) {
      p.trails = true;
      next();
      next();
      next();
    }
  }
  // Rolled whether or not there was an event, so a mark can come alone or together with a cloud.
  if (next() % 10 == 0) {
    p.mark = true;
    next();
    next();
  }
  return p;
}

TEST(Map10Sky, EventsTrailsAndMarksOverManyStates) {
  const Vec3 hero{12800, 12800, 300};
  std::size_t events = 0, trail_pairs = 0, marks = 0;
  // One terrain serves all seeds and collects the light of earlier flashes. That is why a flash is
  // checked against the value just before it and not against a fixed number.
  terrain::Terrain ground;
  for (std::uint32_t seed = 1; seed < 700; ++seed) {
    for (std::int32_t k : {0, 1, 3}) {
      const SkyPlan plan = plan_sky(SceneRandom{seed}, k, hero[0]);
      Scene s;
      s.random = SceneRandom{seed};
      const float before = light_at_vertex(ground, plan.light_x, hero[1])[0];
      const std::int32_t pick = tick_map10_sky(s.random, hero, k, &ground, s.effects, &s.model_effects);
      ASSERT_EQ(pick, plan.pick) << seed;
      if (k == 0) {
        ASSERT_EQ(pick, 0) << "no storms, no lightning";
      }
      // The mark's own set-up (kind 1957) draws its speed once more.
      ASSERT_EQ(draws_between(SceneRandom{seed}, s.random), plan.draws + (plan.mark ? 1u : 0u)) << seed;
      const auto models = model_spawns(s.model_effects);
      ASSERT_EQ(models.size(), (plan.event ? 1u : 0u) + (plan.mark ? 1u : 0u)) << seed;
      const auto t = trails(s.effects);
      ASSERT_EQ(t.size(), plan.trails ? 2u : 0u) << seed;
      if (plan.event) {
        EXPECT_EQ(models[0].kind, 187u);
        EXPECT_EQ(models[0].position, (Vec3{hero[0] + 200, hero[1] - 190, hero[2]})) << "the cloud's set-up offset";
        EXPECT_GT(light_at_vertex(ground, plan.light_x, hero[1])[0], before) << "the flash lights the ground";
        ++events;
      }
      if (plan.mark) {
        // The cloud of an event is spawned before the mark, so the mark is the last entry whether
        // or not there is a cloud.
        EXPECT_EQ(models.back().kind, 1957u);
        EXPECT_EQ(models.back().position[2], hero[2] - 1000);
        ++marks;
      }
      if (plan.trails) {
        for (const auto& j : t) {
          EXPECT_EQ(j.kind, 2062u);
          EXPECT_EQ(j.position[2], hero[2] - 300);
          EXPECT_GE(j.width, 40);
          EXPECT_LT(j.width, 50);
        }
        ++trail_pairs;
      }
      // Without ground and model effects the sky draws just the same; only
      // the mark's own set-up is missing.
      Scene bare;
      bare.random = SceneRandom{seed};
      // Passing null for the ground and the model effects must change neither the pick nor the
      // draws, or the random sequence would depend on what happens to be loaded.
      EXPECT_EQ(tick_map10_sky(bare.random, hero, k, nullptr, bare.effects, nullptr), plan.pick);
      EXPECT_EQ(draws_between(SceneRandom{seed}, bare.random), plan.draws) << seed;
    }
  }
  EXPECT_GT(events, 0u);
  EXPECT_GT(trail_pairs, 0u);
  EXPECT_GT(marks, 0u);
}

TEST(Map10Sky, TheTrailsOfRow0CrossTheSkyFromTheTurnedStart) {
  // Row 0: start (-400, -1000) turned 45 degrees, heading 240, half-length
  // (-200, -1000).
  SceneRandom seed{};
  // Looks for the first seed whose sky draws trails and whose row draw selects row 0. With k = 0
  // the pick takes no draw, so exactly five draws come before the row: event, light x, two more
  // and the trails roll.
  for (std::uint32_t s = 1;; ++s) {
    const SkyPlan p = plan_sky(SceneRandom{s}, 0, 0);
    if (!p.trails) continue;
    SceneRandom r{s};
    for (int k = 0; k < 5; ++k) r.next();
    if (r.next() % 4 == 0) {
      seed = SceneRandom{s};
      break;
    }
  }
  Scene sc;
  sc.random = seed;
  tick_map10_sky(sc.random, {0, 0, 0}, 0, nullptr, sc.effects, nullptr);
  const auto t = trails(sc.effects);
  ASSERT_EQ(t.size(), 2u);
  // The start is turned about the hero at the origin: (-400, -1000) becomes about (-990, -424).
  const float px = 0.7071065f * -400 + 0.707107f * -1000, py = 0.7071065f * -1000 - 0.707107f * -400;
  const float c = std::cos(240 * 3.14159265f / 180), sn = std::sin(240 * 3.14159265f / 180);
  // Half of the trail, turned to heading 240, is about (-766, 673). The first trail therefore runs
  // from about (-1756, 249) to (-224, -1097), with the turned start as its midpoint.
  const float dx = -200 * c + 1000 * sn, dy = -200 * sn - 1000 * c;
  EXPECT_NEAR(t[0].position[0], px + dx, 0.05f);
  EXPECT_NEAR(t[0].position[1], py + dy, 0.05f);
  EXPECT_NEAR(t[0].target_position[0], px - dx, 0.05f);
  EXPECT_NEAR(t[0].target_position[1], py - dy, 0.05f);
}

TEST(Map10Lightning, StormObjectsFlashWhileThePickIsSet) {
  struct Case {
    std::uint64_t type;
    std::int32_t pick;
    bool hit;  // the first draw a multiple of 10
    std::int32_t counted;
    std::size_t draws, requests, trails;
  };
  // With pick 0 an object only counts itself and draws nothing. With a pick set, the first draw
  // decides: a miss costs one draw and is not counted, a hit takes six draws and gives one request
  // and two trails. Type 6 still makes that first draw but does not flash even on a hit.
  const Case cases[] = {
      {0, 0, true, 1, 0, 0, 0},  {2, 1, true, 1, 6, 1, 2},  {5, 3, true, 1, 6, 1, 2},
      {2, 1, false, 0, 1, 0, 0}, {6, 1, true, 0, 1, 0, 0},  {6, 0, true, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type, {12800, 12800, 500});
    Scene s;
    s.random = seed_where([&](std::int32_t r) { return (r % 10 == 0) == c.hit; });
    const SceneRandom start = s.random;
    // Starting at 4 and not 0 shows that the tick adds to the counter and does not overwrite it.
    std::int32_t counter = 4;
    tick_map10_lightning(o, c.pick, counter, s.random, s.effects);
    EXPECT_EQ(counter, 4 + c.counted) << c.type;
    EXPECT_EQ(draws_between(start, s.random), c.draws) << c.type;
    const auto r = requests(s.effects);
    ASSERT_EQ(r.size(), c.requests);
    if (!r.empty()) {
      EXPECT_EQ(r[0].kind, 2076u);
      EXPECT_EQ(r[0].position, o.position);
      for (float ch : r[0].light) EXPECT_LE(ch, 0.18f + 1e-6f);
    }
    const auto t = trails(s.effects);
    ASSERT_EQ(t.size(), c.trails);
    for (const auto& j : t) {
      EXPECT_EQ(j.kind, 2061u);
      EXPECT_EQ(j.sub_kind, 6u);
      EXPECT_EQ(j.position, o.position);
    }
  }
}

TEST(Map10Lightning, NoneInATickThatStartsWithoutStorms) {
  // The first tick after load has tick_count 0: whatever the sky draws, no
  // object flashes; the objects then count themselves for the next tick.
  for (std::uint32_t seed = 1; seed < 300; ++seed) {
    WorldObjects w = world_of(10, {}, {object_at(0), object_at(1), object_at(7)});
    for (MapObject& o : w.objects) o.visible = true;
    Scene s;
    s.random = SceneRandom{seed};
    s.update(w);
    ASSERT_TRUE(requests(s.effects).empty()) << seed;
    // Each of the three objects added one, so the next tick starts with three storms.
    ASSERT_EQ(w.tick_count, 3) << seed;
  }
}

TEST(Map10Clouds, AStormsBankIsMadeOnceAndOwned) {
  struct Case {
    std::uint64_t type;
    std::size_t clouds;
  };
  for (const Case& c : {Case{0, 20}, Case{2, 20}, Case{3, 10}, Case{5, 10}, Case{6, 0}}) {
    MapObject o = object_at(c.type);
    o.scale = 1.25f;
    Scene s;
    draw_map10_clouds(o, 7, s.random, s.effects, 40);
    // The second call comes at a later time but must add nothing: the first has set the effect
    // state to -2, which marks the bank as made. Without that the bank would double with every
    // frame.
    draw_map10_clouds(o, 7, s.random, s.effects, 80);
    const auto clouds = spawned(s.effects);
    ASSERT_EQ(clouds.size(), c.clouds) << c.type;
    for (const auto& cl : clouds) {
      EXPECT_EQ(cl.kind, 2075u);
      EXPECT_EQ(cl.sub_kind, c.type);
      EXPECT_EQ(cl.scale, 1.25f);
      EXPECT_EQ(cl.owner_object, 7u);
      EXPECT_EQ(cl.light, (Vec3{0.1f, 0.1f, 0.1f}));
    }
    // Type 6 makes no clouds and so keeps -1.
    EXPECT_EQ(o.effect_state, c.clouds > 0 ? -2 : -1);
  }
}

// ---- the Abyss maps ----

HeroRecord hero_on(std::uint16_t level, std::uint8_t class_byte, float tx, float ty) {
  // The place is given in tiles and put at the tile's centre: tile 30 becomes 3050.
  HeroRecord h;
  h.position = {tx * 100 + 50, ty * 100 + 50, 200};
  h.angles = {0, 0, 90};
  h.present = true;
  h.level = level;
  h.class_byte = class_byte;
  return h;
}

TEST(AbyssTick, TheSeasSoundsByTickLevelAndPlace) {
  struct Case {
    std::int32_t tick;
    HeroRecord hero;
    bool murmur, voices;
  };
  HeroRecord absent = hero_on(35, 16, 30, 60);
  absent.present = false;
  // The murmur comes at multiples of 100 and the voices at multiples of 50, so tick 100 can have
  // both. The voices also depend on level, class byte and place: with class byte 16, level 35
  // hears them and 45 does not; with 96, level 15 does and 25 does not. Tile x 51 is inside and 24
  // and 52 are outside; tile y 119 is inside and 43 is outside.
  const Case cases[] = {
      {50, hero_on(35, 16, 30, 60), false, true},   {150, hero_on(35, 16, 30, 60), false, true},
      {50, hero_on(45, 16, 30, 60), false, false},  {49, hero_on(35, 16, 30, 60), false, false},
      {100, hero_on(35, 16, 30, 60), true, true},   {100, hero_on(45, 16, 30, 60), true, false},
      {7, hero_on(35, 16, 30, 60), false, false},   {50, hero_on(1000, 16, 30, 60), false, true},
      {50, hero_on(25, 96, 30, 60), false, false},  {50, hero_on(15, 96, 30, 60), false, true},
      {50, hero_on(35, 16, 24, 60), false, false},  {50, hero_on(35, 16, 51, 119), false, true},
      {50, hero_on(35, 16, 52, 60), false, false},  {50, hero_on(35, 16, 30, 43), false, false},
      {50, absent, false, false},                   {0, hero_on(35, 16, 30, 60), true, true},
  };
  for (const Case& c : cases) {
    Scene s;
    std::vector<Debris> debris;
    // A generator whose stone chance never comes: two draws and the sounds.
    s.random = seed_where([](std::int32_t) { return true; });
    const SceneRandom start = s.random;
    tick_abyss(c.tick, c.hero, 0, s.random, s.effects, debris);
    const auto& ids = s.effects.sounds.ids();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids[0], 467u);
    // Sound 467 comes first in each case. The index then steps over the expected sounds in their
    // fixed order, so an unexpected murmur or voice ends up as the extra one and fails the check
    // for 471.
    std::size_t k = 1;
    if (c.murmur) {
      ASSERT_GT(ids.size(), k);
      EXPECT_TRUE(ids[k] == 468 || ids[k] == 469) << c.tick;
      ++k;
    }
    if (c.voices) {
      ASSERT_GT(ids.size(), k) << c.tick << " level " << c.hero.level;
      EXPECT_TRUE(ids[k] == 473 || ids[k] == 474);
      ++k;
    }
    const bool extra = ids.size() > k;
    if (extra) {
      EXPECT_EQ(ids[k], 471u) << "only a stone adds a sound";
    }
    if (!extra) {
      const std::size_t sound_draws = (c.murmur ? 1 : 0) + (c.voices ? 1 : 0);
      // Only a lower bound, because a flash without a stone takes further draws but makes no
      // sound.
      EXPECT_GE(draws_between(start, s.random), sound_draws + 2);
    }
  }
}

TEST(AbyssTick, FlashesAndStonesNearTheHeroOverManyStates) {
  // At tick 7 neither the murmur nor the voices are due, so the draws counted below belong to
  // flashes and stones alone.
  const HeroRecord hero = hero_on(200, 16, 80, 80);
  std::size_t flashes = 0, stones = 0;
  for (std::uint32_t seed = 1; seed < 1200; ++seed) {
    for (bool full : {false, true}) {
      Scene s;
      s.random = SceneRandom{seed};
      // A list of 200 is full: the stone is still rolled and heard, but no debris is added.
      std::vector<Debris> debris(full ? 200 : 0);
      tick_abyss(7, hero, 0, s.random, s.effects, debris);
      // The plan: r1, r2; a flash on r2 % 5 = 0 with r3, r4 and r5; a stone
      // on r5 % 15 = 0, with r6 unless the list is full.
      SceneRandom r{seed};
      r.next();
      std::size_t draws = 2;
      bool flash = r.next() % 5 == 0, stone = false;
      Vec3 at{};
      if (flash) {
        const std::int32_t r3 = r.next(), r4 = r.next();
        // A remainder of 0 gives -400 and 799 gives +399, so the flash stays within 400 of the
        // hero on each axis.
        at = {hero.position[0] + static_cast<float>(r3 % 800) - 400,
              hero.position[1] + static_cast<float>(r4 % 800) - 400, hero.position[2] + 50};
        stone = r.next() % 15 == 0;
        draws += 3 + (stone && !full ? 1 : 0);
      }
      ASSERT_EQ(draws_between(SceneRandom{seed}, s.random), draws) << seed;
      const auto fx = spawned(s.effects);
      ASSERT_EQ(fx.size(), flash ? 1u : 0u);
      if (flash) {
        EXPECT_EQ(fx[0].kind, 1957u);
        EXPECT_EQ(fx[0].position, at);
        EXPECT_EQ(fx[0].sub_kind, 7u);
        EXPECT_EQ(fx[0].angle, hero.angles);
        ++flashes;
      }
      const auto& ids = s.effects.sounds.ids();
      // Without a stone the last sound is the 467 that opens the tick. The stone's sound does not
      // depend on room in the list.
      EXPECT_EQ(ids.back() == 471, stone) << seed;
      EXPECT_EQ(debris.size(), full ? 200u : (stone ? 1u : 0u));
      if (stone && !full) {
        // The stone starts straight above the flash, 800 over the hero, while the flash itself is
        // only 50 over.
        EXPECT_EQ(debris[0].object.position, (Vec3{at[0], at[1], hero.position[2] + 800}));
        ++stones;
      }
    }
  }
  EXPECT_GT(flashes, 0u);
  EXPECT_GT(stones, 0u);
}

TEST(AbyssEffects, SpringsAndFallsPerTick) {
  struct Case {
    std::uint64_t type;
    effects::EffectKind kind;
    std::uint32_t sub_kind;
    std::size_t draws_per_tick;
    float scale;
    std::int32_t effect_state;
    bool sound;
  };
  // Types that draw once per tick spawn by chance, so for them the number of effects has only an
  // upper limit; the others spawn exactly one per tick. The scale column is the object's own scale
  // after the call, while the spawned effects keep scale 1.
  const Case cases[] = {
      {35, 1957, 6, 0, 1, -2, false},   {36, 2298, 0, 0, 0.5f, -2, false}, {37, 2305, 0, 0, 0.5f, -1, true},
      {38, 2301, 0, 1, 0.5f, -1, true}, {39, 2303, 0, 1, 0.5f, -1, false}, {40, 2302, 0, 1, 0.5f, -1, false},
  };
  for (const Case& c : cases) {
    for (std::uint32_t ticks : {0u, 1u, 3u}) {
      MapObject o = object_at(c.type);
      Scene s;
      const AbyssPass pass{nullptr, {}, 0, nullptr, 1000, ticks};
      draw_abyss_effects(o, pass, s.random, s.effects);
      EXPECT_EQ(draws_between(SceneRandom{}, s.random), c.draws_per_tick * ticks) << c.type;
      const auto fx = spawned(s.effects);
      if (c.draws_per_tick == 0) {
        ASSERT_EQ(fx.size(), ticks) << c.type;
      }
      EXPECT_LE(fx.size(), ticks);
      for (const auto& e : fx) {
        if (c.type == 39) {
          EXPECT_TRUE(e.kind == 2303 || e.kind == 2304);
        } else {
          EXPECT_EQ(e.kind, c.kind);
        }
        EXPECT_EQ(e.sub_kind, c.sub_kind);
        EXPECT_EQ(e.scale, 1);
        EXPECT_EQ(e.position, o.position);
      }
      EXPECT_EQ(o.scale, c.scale) << c.type;
      EXPECT_EQ(o.effect_state, c.effect_state) << c.type;
      // The sound belongs to the frame and not to the ticks: it is there with 0 ticks and not
      // repeated with 3.
      EXPECT_EQ(s.effects.sounds.ids().size(), c.sound ? 1u : 0u) << c.type << " once a frame";
    }
  }
}

TEST(AbyssEffects, CrystalsGlowAtBone5) {
  // Bone 5 is the sixth, so a model with five bones must give no glow and must not be read past
  // its end.
  for (std::size_t bones : {6u, 5u}) {
    for (std::uint64_t type : {12u, 32u}) {
      MapObject o = object_at(type, {12800, 12800, 0});
      model::Model m = textured_model(test::boned_model(bones));
      model::ModelPose pose;
      m.animate_rotated(pose, o.action, o.angles);
      const PosedModel posed{m, pose.bones, 1, o.position};
      Scene s;
      draw_abyss_effects(o, {&posed, {}, 0, nullptr, 0, 1}, s.random, s.effects);
      const auto r = requests(s.effects);
      ASSERT_EQ(r.size(), bones > 5 ? 1u : 0u);
      if (!r.empty()) {
        EXPECT_EQ(r[0].kind, 1957u);
        EXPECT_FLOAT_EQ(r[0].scale, 0.9f);
        EXPECT_EQ(r[0].light, (Vec3{0.6f, 0.6f, 1.0f}));
      }
    }
  }
}

TEST(AbyssEffects, FloatingObjectsDriftFromTheWadingHero) {
  const Vec3 at{5000, 5000, 0};
  struct Case {
    std::uint64_t action;
    Vec3 hero, velocity;
    std::uint32_t ticks;
    float vx_after;
  };
  // The hero stands 10 toward +x, so the push is -6 and the slowing in the same tick leaves -3.6.
  // Two more ticks multiply by 0.6 twice: -3.6 x 0.36 = -1.296. An object already moving at -5 is
  // only slowed, to -3.
  const Case cases[] = {
      {20, {5010, 5000, 0}, {}, 1, -3.6f},        // pushed: -0.6 x 10, x 0.6
      {20, {5010, 5000, 0}, {}, 0, 0},            // no tick, no push
      {20, {5010, 5000, 0}, {}, 3, -3.6f * 0.36f},  // pushed once, then slowing
      {12, {5010, 5000, 0}, {}, 1, 0},            // the hero stands
      {20, {5060, 5000, 0}, {}, 1, 0},            // out of reach
      {20, {5010, 5000, 0}, {-5, 0, 0}, 1, -3},   // moving toward -x: not pushed again
  };
  for (std::uint64_t type : {15u, 29u, 32u}) {
    for (const Case& c : cases) {
      MapObject o = object_at(type, at);
      o.velocity = c.velocity;
      Scene s;
      draw_abyss_effects(o, {nullptr, c.hero, c.action, nullptr, 0, c.ticks}, s.random, s.effects);
      EXPECT_NEAR(o.velocity[0], c.vx_after, 1e-4f) << c.action << " " << c.ticks;
      EXPECT_EQ(o.position[2], 180) << "without water the still height";
      EXPECT_EQ(s.random, SceneRandom{});
    }
  }
}

TEST(AbyssEffects, FloatingObjectsRideTheRipples) {
  water::RippleWater w;
  // Cell (20, 30) under (1000, 1500); (0, 31) is where a cell index past
  // the row would land for x at 12,800.
  const std::size_t cell = 20 + 256 * 30;
  w.buffers[w.current][cell] = 40;
  w.wave_a[cell] = 20;
  w.wave_b[cell] = -4;
  // A decoy: x = 12800 gives column 256, and 256 + 256 * 30 is this very cell. The large value
  // would show in the height if the column were not checked.
  w.buffers[w.current][256 * 31] = 999;
  struct Case {
    Vec3 position;
    float height;
  };
  const float still = ((350.0f + 350) / 2 + 350) / 4 + 180;
  // With the ripple, the waves 370 and 346 average 358; adding 390 and dividing by 4 gives 187, so
  // the object floats at 367. Still water gives 355. Position 1049 still falls in cell 20, while
  // 1050 is already in cell 21.
  const Case cases[] = {
      {{1000, 1500, 0}, ((370.0f + 346) / 2 + 390) / 4 + 180},
      {{1049, 1549, 0}, ((370.0f + 346) / 2 + 390) / 4 + 180},
      {{1050, 1500, 0}, still},
      {{12800, 1500, 0}, still},  // past the last column: still water, not the next row
      {{-300, -10, 0}, still},
  };
  for (const Case& c : cases) {
    MapObject o = object_at(15, c.position);
    Scene s;
    // The pass has 0 ticks, so the height must follow the water on every draw and not only when a
    // tick is due.
    draw_abyss_effects(o, {nullptr, {}, 0, &w, 0, 0}, s.random, s.effects);
    EXPECT_FLOAT_EQ(o.position[2], c.height) << c.position[0] << ", " << c.position[1];
    EXPECT_FLOAT_EQ(floating_height(&w, c.position[0], c.position[1]), c.height);
  }
}

}  // namespace
}  // namespace zarn_3d::objects
