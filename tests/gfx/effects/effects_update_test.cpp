/*
 * Runs hand-made sprites through Effects::update and checks what single ticks do to their motion,
 * life, light and end, kind by kind. A sprite goes straight into the pool instead of through a
 * creation call, so a test sets just the fields its rule reads, ticks, and looks at the same slot
 * again. The random generator and the object list live beside the pool in the helper and carry
 * over from tick to tick. Where a rule draws random numbers, the test repeats the draws on a
 * second generator, so the order and number of draws inside update are part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/map/objects.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include <kit/effects.hpp>

namespace zarn_3d::effects {
namespace {

// A sprite written straight into slot 0 of a fresh pool.
struct OneSprite {
  Effects fx;
  SceneRandom random{1};
  std::vector<objects::MapObject> objects;

  // Fields not set here keep SpriteEffect's defaults, so the position, velocity and gravity a test
  // depends on must be set through s() before the first tick.
  explicit OneSprite(EffectKind kind, std::uint32_t sub, std::int32_t life = 30) {
    SpriteEffect s;
    s.alive = true;
    s.kind = kind;
    s.texture_kind = kind;
    s.sub_kind = sub;
    s.life = life;
    s.light = {1, 1, 1};
    fx.write_sprite(s);
  }
  // Slot 0 stays readable after the sprite has died, which the tests use to check its last
  // position, life and light.
  SpriteEffect& s() { return fx.sprites()[0]; }
  // The defaults mean no terrain and an empty action lookup. The object list is the member one, so
  // a change update makes to an object is visible to the test afterwards.
  void tick(terrain::Terrain* ground = nullptr, ActionLookup action_of = {}, float time = 0) {
    fx.update(random, ground, action_of, time, objects);
  }
};

// A terrain whose ground lies flat at `height`.
terrain::Terrain flat(float height) {
  terrain::Terrain t;
  std::ranges::fill(t.heights, height);
  return t;
}

// With a life of 1 the sprite still moves by its velocity in the tick that ends it, from z 0 to 5.
// A second tick leaves it at 5, because a dead slot is skipped.
TEST(UpdateSprites, TheLastTickStillMovesAndStepsOnce) {
  OneSprite one(2041, 0, 1);
  one.s().velocity = {0, 0, 5};
  one.tick();
  EXPECT_FALSE(one.s().alive);
  EXPECT_EQ(one.s().position, (Vec3{0, 0, 5}));
  EXPECT_EQ(one.s().life, 0);
  EXPECT_EQ(one.s().light, (Vec3{0, 0, 0})) << "light = L / 5 with L = 0";
  one.tick();
  EXPECT_EQ(one.s().position, (Vec3{0, 0, 5})) << "not visited again";
}

TEST(UpdateSprites, SparksBounceOnlyOnATerrain) {
  for (const bool with_ground : {false, true}) {
    terrain::Terrain ground = flat(50);
    OneSprite one(1982, 0, 30);
    one.s().position = {1000, 1000, 55};
    // The fall is taken before gravity grows: 55 - 10 = 45, which is the result without a terrain.
    // Over ground at 50 the spark has gone under, so it is put back on the surface.
    one.s().gravity = -10;
    one.tick(with_ground ? &ground : nullptr);
    if (with_ground) {
      EXPECT_EQ(one.s().position[2], ground.height_at(1000, 1000));
      // Gravity first goes from -10 to -12, then turns round and keeps 0.6 of its size, giving 7.2
      // upwards.
      EXPECT_FLOAT_EQ(one.s().gravity, -12 * -0.6f);
      // The whole tick costs five, from 30 to 25; the ordinary step of one is not taken on top of
      // that.
      EXPECT_EQ(one.s().life, 30 - 5) << "five ticks of life per bounce";
    } else {
      EXPECT_EQ(one.s().position[2], 45);
      EXPECT_EQ(one.s().life, 29);
    }
  }
}

TEST(UpdateSprites, PetalsLandOnTheGroundAndKeepSpinning) {
  for (const bool with_ground : {false, true}) {
    terrain::Terrain ground = flat(50);
    // Without a terrain the petals land at height 0, so both runs share the same expectations
    // relative to this floor.
    const float floor = with_ground ? 50 : 0;
    OneSprite one(2050, 1, 30);
    // Two units up with a fall of 3 would end one unit below the floor, so the petal must be set
    // onto it exactly.
    one.s().position = {1000, 1000, floor + 2};
    one.s().velocity = {0, 0, -3};
    one.s().moves = false;
    one.tick(with_ground ? &ground : nullptr);
    EXPECT_EQ(one.s().position[2], floor);
    EXPECT_EQ(one.s().frame, 1);
    EXPECT_EQ(one.s().velocity, (Vec3{0, 0, 0}));
    const float spin = one.s().rotation;
    // The second tick starts from a petal already at rest: the height must hold while the rotation
    // may still grow by 0 to 15.
    one.tick(with_ground ? &ground : nullptr);
    EXPECT_EQ(one.s().position[2], floor);
    EXPECT_GE(one.s().rotation - spin, 0);
    EXPECT_LE(one.s().rotation - spin, 15);
  }
}

TEST(UpdateSprites, AFlareStopsWhenItsCharacterStartsCertainActions) {
  struct Case {
    std::uint64_t action;
    bool known;
    bool stops;
  };
  // Actions 13 and 56 stop the flare and 34 does not. The last case uses 13 again but with a
  // lookup that finds no character, so an unknown id must leave the flare running.
  for (const Case& c : {Case{13, true, true}, Case{56, true, true}, Case{34, true, false}, Case{13, false, false}}) {
    OneSprite one(2056, 0, 40);
    one.s().follow_id = 7;
    one.s().origin = {500, 500, 0};
    const auto lookup = [&](std::uint16_t id) -> std::optional<std::uint64_t> {
      if (!c.known || id != 7) return std::nullopt;
      return c.action;
    };
    one.tick(nullptr, lookup);
    EXPECT_EQ(one.s().sub_kind, c.stops ? 1u : 0u) << c.action;
    // Stopping cuts the life from 40 to 20, while a flare that goes on loses the usual one and has
    // 39.
    EXPECT_EQ(one.s().life, c.stops ? 20 : 39) << c.action;
    if (c.stops) {
      EXPECT_EQ(one.s().origin, one.s().position);
    }
  }
}

TEST(UpdateSprites, ACloudLivesWhileItsObjectIsInView) {
  OneSprite one(2075, 0, 30);
  one.s().owner_object = 1;
  one.objects.resize(2);
  one.objects[1].visible = true;
  one.objects[1].effect_state = -2;
  // While the owner is visible the life does not run down: it starts at 30 and stands at 50 after
  // 200 ticks.
  for (int k = 0; k < 200; ++k) one.tick();
  EXPECT_TRUE(one.s().alive);
  EXPECT_EQ(one.s().life, 50);
  one.objects[1].visible = false;
  // From 50 the cloud lasts 49 ticks out of view with one left, so the object's state must still
  // be -2 here. The fiftieth tick ends the cloud and resets the state.
  for (int k = 0; k < 49; ++k) one.tick();
  EXPECT_TRUE(one.s().alive);
  EXPECT_EQ(one.objects[1].effect_state, -2);
  one.tick();
  EXPECT_FALSE(one.s().alive);
  EXPECT_EQ(one.objects[1].effect_state, 0) << "so the object makes its clouds again";
}

TEST(UpdateSprites, ACloudWithoutAValidOwnerJustRunsOut) {
  OneSprite one(2075, 0, 2);
  // The list is empty here, so index 5 must be checked against its size before use. The life of 2
  // then simply counts down over two ticks.
  one.s().owner_object = 5;  // past the list
  one.tick();
  one.tick();
  EXPECT_FALSE(one.s().alive);
}

// Runs update on an empty pool, so the wind's walk is the sole user of the generator: 5000 ticks
// with two draws make the 10000 expected at the end.
TEST(UpdateSprites, TheWindStaysInItsBounds) {
  Effects fx;
  SceneRandom random{1234};
  float widest = 0;
  for (int k = 0; k < 5000; ++k) {
    fx.update(random, nullptr, {}, 0, {});
    for (std::size_t a = 0; a < 2; ++a) {
      ASSERT_LE(std::abs(fx.wind[a]), 1.7f);
      ASSERT_LE(std::abs(fx.wind_velocity[a]), 0.6f);
      widest = std::max(widest, std::abs(fx.wind[a]));
    }
  }
  // Exact equality holds only if the walk is set to the bound itself when it would pass it, not
  // merely kept somewhere below.
  EXPECT_EQ(widest, 1.7f) << "the walk reaches the bound";
  EXPECT_EQ(random, test::state_after(1234, 10000)) << "two draws a tick";
}

// For these kinds single components of the light steer the sprite's life as well as its colour, so
// changing a colour can change when the sprite ends.
TEST(UpdateSprites, LoneColourLetters) {
  {  // 2030/3 ends once its red is down to 0.05
    OneSprite one(2030, 3, 30);
    one.s().light = {0.05f, 1, 1};
    one.tick();
    EXPECT_FALSE(one.s().alive);
  }
  {  // 2027/31 ends at no size and no blue
    OneSprite one(2027, 31, 30);
    one.s().scale = 0.05f;
    one.s().light = {1, 1, 0};
    one.tick();
    EXPECT_FALSE(one.s().alive);
    // Same size as the sprite above, but with blue left it must survive the tick.
    OneSprite blue(2027, 31, 30);
    blue.s().scale = 0.05f;
    blue.s().light = {0, 0, 1};
    blue.tick();
    EXPECT_TRUE(blue.s().alive);
  }
  {  // 2027/46 drops its life once red fades under 0.05
    OneSprite one(2027, 46, 30);
    one.s().light = {0.05f, 1, 1};
    one.tick();
    EXPECT_EQ(one.s().life, 0);
    EXPECT_TRUE(one.s().alive) << "it ends the tick after";
  }
  {  // 1983/6 takes its green from its draw
    OneSprite one(1983, 6, 30);
    one.random = SceneRandom{99};
    // Two wind draws come first.
    SceneRandom plan = one.random;
    // Skips the two wind draws, which come before the sprites are visited. The plan is a copy, so
    // stepping it leaves the helper's own generator where it was.
    plan.next();
    plan.next();
    // Gives 0.70 to 0.79; a draw of 37, for example, gives 0.77.
    const float g = 0.7f + static_cast<float>(plan.next() % 10) / 100;
    one.tick();
    EXPECT_EQ(one.s().light, (Vec3{1, g, 1}));
  }
}

TEST(UpdateSprites, RainSplashesKeepTheirColourOnMap34) {
  for (const std::uint8_t map : {34, 33}) {
    OneSprite one(133, 0, 20);
    one.fx.map = map;
    one.tick();
    // The two maps start from the same light of 1, 1, 1, so the difference comes from the map
    // number alone.
    EXPECT_EQ(one.s().light, map == 34 ? (Vec3{1, 1, 0.7f}) : (Vec3{0.95f, 0.95f, 0.95f}));
  }
}

// Started at height 400 over flat ground, sub kind 0 is pulled down to the terrain in one tick
// while sub kind 5 keeps its height.
TEST(UpdateSprites, GroundSmokeOfSubKind5StaysOffTheGround) {
  terrain::Terrain ground = flat(0);
  for (const std::uint32_t sub : {0u, 5u}) {
    OneSprite one(2028, sub, 30);
    one.s().position = {1000, 1000, 400};
    one.tick(&ground);
    if (sub == 5) {
      EXPECT_EQ(one.s().position[2], 400);
    } else {
      EXPECT_EQ(one.s().position[2], ground.height_at(1000, 1000)) << "no texture row: no lift";
    }
    // The light follows the life left after the tick: 30 becomes 29, and 29 / 32 is about 0.906
    // for both sub kinds.
    EXPECT_FLOAT_EQ(one.s().light[0], 29.0f / 32);
  }
}

}  // namespace
}  // namespace zarn_3d::effects
