/*
 * Checks the effects' texture table, the angle-to-matrix helper and the creation of sprites
 * without drawing anything. Textures come from a loader in memory that notes each load, so a test
 * can tell a file that was refused from one never asked for. The creation tests step a second
 * random source with the same seed, often called plan, in the order the code under test should
 * draw, and compare values and draw counts with it. Adding, dropping or reordering a draw in a
 * set-up therefore breaks these tests even when the sprite looks right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include <kit/effects.hpp>

namespace zarn_3d::effects {
namespace {

using test::MemoryTextureLoader;
using test::seed_for;

// Steps its own copy of the earlier state until it equals the later one, so equal states give 0.
// The search stops at 100, and that result means the state was not reached within 99 steps.
std::size_t draws_between(SceneRandom from, const SceneRandom& to) {
  for (std::size_t n = 0; n < 100; ++n) {
    if (from == to) return n;
    from.next();
  }
  return 100;
}

// ---- the texture table

// Every file of the table, so a map's rows can be read back.
MemoryTextureLoader all_files(std::uint8_t map) {
  MemoryTextureLoader loader;
  for (const char* path :
       {"Effect\\Fire01.jpg", "Effect\\Chrome03.jpg", "Effect\\JointLaser02.jpg",
        "Effect\\motion_blur_r2.jpg", "Effect\\Piercing.jpg", "Effect\\Spark02.jpg", "World1\\rain01.tga",
        "World1\\rain011.tga", "Object39\\k_effect_01.JPG", "Effect\\fi02.tga"}) {
    loader.add(path);
  }
  loader.add("Effect\\smoke02.tga", {64, 64, true});
  // The folder is not simply the map number plus one: map 0 gives World1 and map 38 World39, but
  // map 12 gives World12 and map 26 World25.
  const std::string w = std::to_string(world_folder_number(map));
  // The two leaves differ in size and alpha, so the finished row shows which of them it came from.
  loader.add("World" + w + "\\leaf01.tga", {32, 32, true}).add("World" + w + "\\leaf01.jpg", {64, 32, false});
  return loader;
}

// Gives the first load noted for this path, or nothing if the path was never asked for.
std::optional<MemoryTextureLoader::Load> load_of(const MemoryTextureLoader& l, std::string_view path) {
  for (const auto& x : l.loads) {
    if (x.path == path) return x;
  }
  return std::nullopt;
}

TEST(EffectTextures, RowsByMap) {
  struct Case {
    std::uint8_t map;
    std::string leaf_folder;
    bool has_2378;
    const char* rain;
  };
  // Map 38 is the one case with row 2378 and map 34 the one with the other rain picture. The rest
  // check that neither exception spreads and that the leaf folder is right.
  for (const Case& c : {Case{38, "World39", true, "World1\\rain01.tga"}, Case{37, "World38", false, "World1\\rain01.tga"},
                        Case{34, "World35", false, "World1\\rain011.tga"}, Case{12, "World12", false, "World1\\rain01.tga"},
                        Case{26, "World25", false, "World1\\rain01.tga"}, Case{0, "World1", false, "World1\\rain01.tga"},
                        Case{54, "World55", false, "World1\\rain01.tga"}, Case{55, "World56", false, "World1\\rain01.tga"}}) {
    MemoryTextureLoader loader = all_files(c.map);
    const Effects fx(loader, c.map);
    EXPECT_EQ(fx.has_texture(2378), c.has_2378) << int(c.map);
    // all_files offers this file for every map, so a missing row alone would not show that the map
    // was tested before loading. The noted loads do.
    EXPECT_FALSE(load_of(loader, "Object39\\k_effect_01.JPG") && !c.has_2378) << "not even tried";
    ASSERT_TRUE(fx.texture_row(132)) << int(c.map);
    EXPECT_EQ(fx.texture_row(132)->texture, loader.id_of(c.rain)) << int(c.map);
    // The JPEG leaf comes later and wins; it has no alpha, so it adds.
    const EffectTexture* leaf = fx.texture_row(130);
    ASSERT_TRUE(leaf) << int(c.map);
    EXPECT_EQ(leaf->texture, loader.id_of(c.leaf_folder + "\\leaf01.jpg")) << int(c.map);
    EXPECT_TRUE(leaf->additive);
    EXPECT_EQ(leaf->width, 64);
    // The second leaf has to replace the first one's row. Two rows of one kind would leave the
    // result to the search order.
    EXPECT_EQ(std::ranges::count(fx.textures(), 130, &EffectTexture::kind), 1);
    EXPECT_EQ(fx.map, c.map);
  }
}

TEST(EffectTextures, OnlyTheTgaLeafKeepsItsAlpha) {
  MemoryTextureLoader loader;
  // With no JPEG to replace it the TGA row stays, and its alpha makes it blend instead of add.
  loader.add("World1\\leaf01.tga", {16, 16, true});
  const Effects fx(loader, 0);
  ASSERT_TRUE(fx.texture_row(130));
  EXPECT_FALSE(fx.texture_row(130)->additive);
}

TEST(EffectTextures, FilterAndAddressOfEachRow) {
  MemoryTextureLoader loader = all_files(0);
  const Effects fx(loader, 0);
  struct Case {
    const char* path;
    std::uint8_t filter, address;
  };
  // Each case gives the filter number, then the address number. Both 1, 0 and 1, 1 occur, so
  // neither follows from the other, and swapping the two arguments would fail on Fire01.
  for (const Case& c : {Case{"Effect\\Fire01.jpg", 1, 0}, Case{"Effect\\Chrome03.jpg", 0, 0},
                        Case{"Effect\\JointLaser02.jpg", 1, 1}, Case{"Effect\\motion_blur_r2.jpg", 1, 1},
                        Case{"Effect\\Piercing.jpg", 1, 1}, Case{"World1\\rain01.tga", 0, 0},
                        Case{"Effect\\fi02.tga", 1, 0}}) {
    const auto l = load_of(loader, c.path);
    ASSERT_TRUE(l) << c.path;
    EXPECT_EQ(l->filter, c.filter) << c.path;
    EXPECT_EQ(l->address, c.address) << c.path;
  }
  // Missing files are not even asked for; a TGA keeps its alpha.
  EXPECT_FALSE(load_of(loader, "Effect\\Fire03.jpg"));
  EXPECT_FALSE(fx.has_texture(2004));
  ASSERT_TRUE(fx.texture_row(2028));
  EXPECT_FALSE(fx.texture_row(2028)->additive);
}

TEST(EffectTextures, AddingReplacesAndAFailedLoadChangesNothing) {
  MemoryTextureLoader loader;
  loader.add("Effect\\Impack03.jpg", {64, 64, false})
      .add("Logo\\chasellight.jpg", {128, 64, false})
      .add("Logo\\broken.jpg", {8, 8, false, false});
  Effects fx(loader, 54);
  // Four steps on the table: the first adds the row, the second replaces it, the third fails and
  // must leave the second's row alone, and the fourth must add no row at all.
  fx.add_texture(loader, 2358, "Effect\\Impack03.jpg", false);
  fx.add_texture(loader, 2358, "Logo\\chasellight.jpg", false);
  fx.add_texture(loader, 2358, "Logo\\broken.jpg", false);
  fx.add_texture(loader, 2342, "Logo\\missing.jpg", false);
  ASSERT_EQ(std::ranges::count(fx.textures(), 2358, &EffectTexture::kind), 1);
  // Compares the whole row, so a failed load that changed only the size would show. The row is
  // additive because the picture has no alpha.
  EXPECT_EQ(*fx.texture_row(2358), (EffectTexture{2358, loader.id_of("Logo\\chasellight.jpg"), 128, 64, true}));
  EXPECT_FALSE(fx.has_texture(2342));
  EXPECT_EQ(load_of(loader, "Logo\\chasellight.jpg")->filter, 0);
}

// ---- rotation

TEST(RotationFromAngles, TurnsAboutEachAxis) {
  struct Case {
    Vec3 angles, v, expected;
  };
  // Angles are degrees about x, y and z. A quarter turn about z takes x to y, one about y takes x
  // to minus z, and one about x takes y to z.
  for (const Case& c : {Case{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}}, Case{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                        Case{{90, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Case{{0, 0, 0}, {1, 2, 3}, {1, 2, 3}}}) {
    const Vec3 out = rotate(rotation_from_angles(c.angles), c.v);
    // The tolerance is needed because the cosine of 90 degrees is not exactly 0 in floats.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.expected[k], 1e-5f) << c.angles[0] << c.angles[1];
  }
}

// ---- creation

Effects filled(std::size_t free_slots) {
  // Sprites go to the first free slot, so the live ones fill the front and the free slots are the
  // last ones. Kind 1 marks them, so a test can see whether one was overwritten.
  Effects fx;
  SpriteEffect live;
  live.alive = true;
  live.kind = 1;
  for (std::size_t k = free_slots; k < Effects::sprite_slots; ++k) fx.write_sprite(live);
  return fx;
}

TEST(CreateSprite, AFullPoolKeepsTheRandomStateAndQueuesNoSound) {
  Effects fx = filled(0);
  SceneRandom random{77};
  EXPECT_FALSE(fx.create(random, 0, 2022, {}, {}, {1, 1, 1}, 0, 1));
  EXPECT_FALSE(fx.create_following(random, 0, 2056, {}, {}, {1, 1, 1}, 0, 1, 5));
  fx.create_explosion(random, 0, {});
  // Twenty sparks with two angles each make 40 draws. The two refused creations above share this
  // random source, so the count also shows that they drew nothing.
  EXPECT_EQ(draws_between(SceneRandom{77}, random), 40u) << "the sparks' angles are drawn, their set-ups not";
  EXPECT_TRUE(fx.sounds.ids().empty());
  for (const auto& s : fx.sprites()) EXPECT_EQ(s.kind, 1u);
}

TEST(CreateSprite, TakesTheFirstFreeSlotAndOverwritesIt) {
  Effects fx;
  SceneRandom random;
  SpriteEffect old;
  old.alive = true;
  old.counter = 9;
  old.owner_object = 3;
  fx.write_sprite(old);
  fx.write_sprite(old);
  // Slot 0 is free again but still holds counter 9 and owner 3. Creation must replace the whole
  // sprite, or those old values would leak into the new one.
  fx.sprites()[0].alive = false;
  const auto slot = fx.create_for_object(random, 500, 2296, {1, 2, 3}, {4, 5, 6}, {0.5f, 0.5f, 0.5f}, 0, 2, 11);
  ASSERT_EQ(slot, 0u);
  const SpriteEffect& s = fx.sprites()[0];
  EXPECT_EQ(s.counter, 0);
  EXPECT_EQ(s.owner_object, 11u);
  EXPECT_FALSE(s.follow_id);
  EXPECT_EQ(s.life, 7);
  EXPECT_EQ(s.origin, (Vec3{1, 2, 3}));
  EXPECT_EQ(s.texture_kind, 2296u);
  // Slot 1 is still alive, so the next free one is 2.
  EXPECT_EQ(fx.create_following(random, 0, 2296, {}, {}, {}, 0, 1, 42), 2u);
  EXPECT_EQ(fx.sprites()[2].follow_id, 42);
}

// One creation with its first draw forced where the case needs it.
struct Made {
  SpriteEffect sprite;
  std::size_t draws;
  std::vector<std::uint16_t> sounds;
};
// Uses a pool with no texture rows, so creation must work without them. The pool is new each time,
// so the sprite is in slot 0.
Made make(EffectKind kind, std::uint32_t sub, float scale, std::uint32_t seed = 1, std::uint8_t map = 0,
          float time = 0) {
  Effects fx;
  fx.map = map;
  SceneRandom random{seed};
  fx.create(random, time, kind, {100, 200, 300}, {0, 0, 30}, {0.5f, 0.6f, 0.7f}, sub, scale);
  return {fx.sprites()[0], draws_between(SceneRandom{seed}, random), fx.sounds.ids()};
}

TEST(CreateSprite, SetUpsByKind) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Made made;
    std::int32_t life;
    std::size_t draws;
  };
  // Forcing the first draw reaches both branches of 1983/6: a 0 gives life 50 and two further
  // draws, a 1 gives life 0 and stops there. For 2358/2 the third value counts: 40 has its two
  // lowest bits clear, so OR with a remainder of 0 to 2 gives 40, 41 or 42.
  const Case cases[] = {
      {"1957/9 at scale 0.5", make(1957, 9, 0.5f), 20, 0},
      {"1957/9 at scale NaN", make(1957, 9, nan), 0, 0},
      {"1983/6 drawing 0", make(1983, 6, 1, seed_for(0)), 50, 3},
      {"1983/6 drawing 1", make(1983, 6, 1, seed_for(1)), 0, 1},
      {"2022/5", make(2022, 5, 1), 2, 0},
      {"2002/4 has no set-up", make(2002, 4, 1), 2, 0},
      {"2002/2", make(2002, 2, 1.7f), 24, 2},
      {"2027/46 at scale 2.5", make(2027, 46, 2.5f), 85, 3},
      {"2358/2 draws a life it replaces", make(2358, 2, 1, 6), 40 | (test::state_after(6, 2).next() % 3), 6},
      {"2056/0", make(2056, 0, 1), 60, 4},
      {"an unknown kind", make(1500, 0, 1), 2, 0},
  };
  // A life of 0 still leaves the sprite alive, because creation does not end it.
  for (const Case& c : cases) {
    EXPECT_EQ(c.made.sprite.life, c.life) << c.what;
    EXPECT_EQ(c.made.draws, c.draws) << c.what;
    EXPECT_TRUE(c.made.sprite.alive) << c.what;
  }
  EXPECT_EQ(make(2002, 2, 1.7f).sprite.scale, 1.7f) << "sub-kind 2 keeps the given scale";
  EXPECT_EQ(make(2022, 5, 1).sounds, std::vector<std::uint16_t>{64});
  EXPECT_EQ(make(2023, 0, 1).sounds, std::vector<std::uint16_t>{64});
  EXPECT_EQ(make(2048, 2, 1).sounds, std::vector<std::uint16_t>{472});
  // Sub-kind 1 is silent where sub-kind 2 of the same kind queues a sound, so the sound hangs on
  // both numbers.
  EXPECT_TRUE(make(2048, 1, 1).sounds.empty());
}

TEST(CreateSprite, ValuesThatHangOnTheMapTheTimeAndTheDraws) {
  EXPECT_EQ(make(2302, 0, 1, 1, 54).sprite.light, (Vec3{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(make(2302, 0, 1, 1, 0).sprite.light, (Vec3{0.4f, 0.4f, 0.4f}));
  // The time is cut to a whole number before the remainder is taken: 725.9 becomes 725, and 725 %
  // 360 = 5. Working in floats would give about 5.9.
  EXPECT_EQ(make(2027, 0, 1, 1, 0, 725.9f).sprite.rotation, 5);
  EXPECT_EQ(make(2027, 0, 1, 1, 0, -725.9f).sprite.rotation, -5) << "a negative time keeps its sign";
  // A first draw of 4 keeps the kind's own texture, and a 5 borrows that of 2027.
  EXPECT_EQ(make(2197, 0, 1, seed_for(4)).sprite.texture_kind, 2197u);
  EXPECT_EQ(make(2197, 0, 1, seed_for(5)).sprite.texture_kind, 2027u);
  // 1983/6 takes its gravity and scale from the next two values.
  const std::uint32_t seed = seed_for(0);
  SceneRandom plan{seed};
  plan.next();
  // Runs from 1 to 4.8 in steps of 0.2; a remainder of 7 gives 7 / 5 + 1 = 2.4.
  const float gravity = static_cast<float>(plan.next() % 20) / 5 + 1;
  EXPECT_EQ(make(1983, 6, 1, seed).sprite.gravity, gravity);
}

TEST(CreateSprite, SparksFlyAlongTheirTurnedVelocity) {
  SceneRandom plan{9};
  // The bits give 4 to 7, so the scale lies between 0.8 and 1.4. The factors are multiplied in
  // this order because the comparison below is exact.
  const float scale = static_cast<float>((plan.next() & 3) | 4) * 0.1f * 2;
  const std::int32_t life = (plan.next() & 15) + 24;
  const float z = static_cast<float>(plan.next() % 360);
  // This value is not checked here, but it has to be drawn so that the speed comes from the fifth
  // one.
  plan.next();
  const float v = static_cast<float>(plan.next() % 20 + 20) * 0.1f * 3;
  const Made m = make(1982, 2, 1, 9);
  EXPECT_EQ(m.sprite.scale, scale);
  EXPECT_EQ(m.sprite.life, life);
  EXPECT_EQ(m.sprite.angle[2], z);
  // The speed starts along y and is turned by the drawn z angle, not by the 30 degrees that make
  // passes in.
  const Vec3 expected = rotate(rotation_from_angles({0, 0, z}), {0, v, 0});
  for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(m.sprite.velocity[k], expected[k]);
}

TEST(CreateExplosion, TwentySparksAndAFlash) {
  Effects fx;
  SceneRandom random{3};
  fx.create_explosion(random, 100, {10, 20, 30});
  std::size_t sparks = 0;
  for (std::size_t k = 0; k < 20; ++k) sparks += fx.sprites()[k].kind == 1982 ? 1 : 0;
  EXPECT_EQ(sparks, 20u);
  const SpriteEffect& flash = fx.sprites()[20];
  EXPECT_EQ(flash.kind, 2022u);
  EXPECT_EQ(flash.life, 20);
  // The flash sits 80 above the given point, and being made last it takes the slot after the
  // twenty sparks.
  EXPECT_EQ(flash.position, (Vec3{10, 20, 110}));
  EXPECT_EQ(flash.light, (Vec3{0.7f, 0.7f, 0.7f}));
  // The flash keeps the last spark's asked-for angles, not what its set-up made of them.
  SceneRandom plan{3};
  float x = 0, z = 0;
  for (int k = 0; k < 20; ++k) {
    x = static_cast<float>(plan.next() % 60 + 150);
    z = static_cast<float>(plan.next() % 30);
    // Each spark's set-up draws five values after its two angles. Skipping them keeps the plan in
    // step for the next spark.
    for (int d = 0; d < 5; ++d) plan.next();
  }
  EXPECT_EQ(flash.angle, (Vec3{x, 0, z}));
  EXPECT_EQ(fx.sounds.ids(), std::vector<std::uint16_t>{64});
}

TEST(CreateExplosion, FiveFreeSlotsTakeFiveSparksAndNoFlash) {
  Effects fx = filled(5);
  SceneRandom random{3};
  fx.create_explosion(random, 0, {});
  std::size_t made = 0;
  for (const auto& s : fx.sprites()) made += s.kind == 1982 ? 1 : 0;
  EXPECT_EQ(made, 5u);
  EXPECT_TRUE(fx.sounds.ids().empty());
  // A made spark costs two angles and five set-up draws, a refused one only its angles: 35 + 30 =
  // 65. The loop goes on after the pool is full, and the flash then finds no slot and queues no
  // sound.
  EXPECT_EQ(draws_between(SceneRandom{3}, random), 5u * 7 + 15u * 2);
}

TEST(CreateHomingSpark, DrawsNothingAndFliesTenTicks) {
  Effects fx;
  SceneRandom random{5};
  ASSERT_EQ(fx.create_homing_spark(random, 0, {0, 0, 0}, 0.5f, {100, -50, 20}, 4), 0u);
  EXPECT_EQ(random, SceneRandom{5});
  const SpriteEffect& s = fx.sprites()[0];
  // A tenth of the way from start to target on each axis, so ten ticks at this speed cover it. The
  // life of 15 leaves five to spare.
  EXPECT_EQ(s.velocity, (Vec3{10, -5, 2}));
  EXPECT_EQ(s.counter, 4);
  EXPECT_EQ(s.life, 15);
  EXPECT_EQ(s.sub_kind, 2u);
}

TEST(EmitFireSmoke, FiresSmokeAndTheirDraws) {
  const Effects::ObjectFrame object{{1000, 2000, 100}, {0, 0, 0}, {0.2f, 0.4f, 0.6f}};
  std::size_t fires = 0, smokes = 0;
  terrain::Terrain ground;
  for (std::uint32_t seed = 1; seed < 100; ++seed) {
    for (std::uint8_t mode : {0, 1, 2, 3}) {
      // The plan: three jitter draws, then the mode's own, then the set-up's.
      SceneRandom plan{seed};
      Vec3 at{1000, 2000, 100 + 50};
      // Each axis moves by -8 to 7, in the order x, y, z. The object has no rotation, so the
      // offset of 50 goes straight up.
      for (float& c : at) c += static_cast<float>((plan.next() & 15) - 8);
      std::size_t draws = 3;
      bool made = false;
      float f = 0;
      std::uint32_t sub_kind = mode == 2 ? 2 : 0;
      // Without a flame mode 0 takes 6 draws in all. With one it takes 10 for sub-kinds 0 and 1,
      // and 9 for 2 and 3.
      if (mode == 0) {
        f = static_cast<float>(plan.next() % 6 + 6) * 0.1f;
        plan.next();
        made = plan.next() % 2 == 0;
        draws += 3;
        if (made) {
          sub_kind = static_cast<std::uint32_t>(plan.next() & 3);
          draws += 1 + (sub_kind <= 1 ? 3 : 2);
        }
      } else if (mode <= 2) {
        made = plan.next() % 2 == 0;
        draws += 1 + (made ? (mode == 1 ? 2 : 3) : 0);
      }
      // A new pool each time, so slot 0 holds this run's sprite or nothing.
      Effects effects;
      const std::size_t vertex =
          terrain::index_of(static_cast<std::size_t>(at[0] / 100), static_cast<std::size_t>(at[1] / 100));
      // The terrain is shared by all runs and its light is never reset, so only the change across
      // one call means anything. The vertex comes from the jittered position: x 992 lies in column
      // 9, x 1000 in column 10.
      const float before = ground.light[vertex][0];
      SceneRandom random{seed};
      effects.emit_fire_smoke(random, 40, &ground, mode, object, {0, 0, 50});
      ASSERT_EQ(draws_between(SceneRandom{seed}, random), draws) << seed << " mode " << int(mode);
      const SpriteEffect& s = effects.sprites()[0];
      ASSERT_EQ(s.alive, made) << seed << " mode " << int(mode);
      if (made) {
        EXPECT_EQ(s.kind, mode == 0 ? 2002u : 2027u);
        EXPECT_EQ(s.position, at);
        EXPECT_EQ(s.sub_kind, sub_kind);
        EXPECT_EQ(s.light, mode == 0 ? (Vec3{f, f * 0.6f, f * 0.4f}) : object.light);
        (mode == 0 ? fires : smokes) += 1;
      }
      // Only the fire lights the ground, and it does so also without a flame.
      EXPECT_EQ(ground.light[vertex][0] > before, mode == 0) << seed << " mode " << int(mode);
    }
  }
  // Guards the loop itself: if no seed had made a sprite, the checks inside the branch would have
  // passed without running.
  EXPECT_GT(fires, 0u);
  EXPECT_GT(smokes, 0u);
}

TEST(SceneRandom, CountsItsDrawsButComparesByState) {
  SceneRandom a{7};
  a.next();
  a.next();
  EXPECT_EQ(a.draws, 2u);
  EXPECT_EQ(a, test::state_after(7, 2));
  // The tests that force a first draw rest on this: seed_for must return a seed whose first value
  // is the one asked for.
  EXPECT_EQ(SceneRandom{test::seed_for(31000)}.next(), 31000);
}

}  // namespace
}  // namespace zarn_3d::effects
