/*
 * Covers the frame hook of monster types 509 to 519, the shared action sounds it can be compared
 * with, and the tick hook of 518. Most cases place a monster in an action, call a hook and count
 * live sprites, sprite requests, model effects, sounds and random draws. The effect latch and the
 * visual timer live in the monster, so tests that repeat a call on one monster check state carried
 * between frames. One test goes on to update the model effect pool itself, to follow a mark of 518
 * after it was made. The frame hook may also return a light, checked for type 515.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <kit/monster_hooks.hpp>

namespace zarn_3d::monster {
namespace {

using effects::Effects;
using model_effects::ModelEffects;

// Still figures for 509 to 519 whose bone n stands 10 n above bone 0.
MonsterModelMap figures() { return test::still_figures(509, 519, 100, 11); }

Monster monster_of(std::uint16_t type, std::uint64_t action = 0, float frame = 0) {
  return test::placed_monster(type, action, frame);
}

// The 9 is found again as the target of the glow that 518 makes while idle.
struct Pools : test::HookPools {
  Pools() : HookPools(9) {}
};

std::size_t live_sprites(const Effects& fx) {
  return static_cast<std::size_t>(std::ranges::count_if(fx.sprites(), [](const auto& s) { return s.alive; }));
}
// Requests are counted apart from sprites: a glow leaves a pending request and no live sprite.
std::size_t pending(const Effects& fx) {
  return static_cast<std::size_t>(std::ranges::count_if(fx.sprite_requests(), [](const auto& r) { return r.pending; }));
}
std::size_t live_models(const ModelEffects& me) {
  return static_cast<std::size_t>(std::ranges::count_if(me.effects(), [](const auto& e) { return e.alive; }));
}

TEST(FrameVisuals509To516, EveryTypeRearmsItsAttackSoundInTheIdleActions) {
  const MonsterModelMap models = figures();
  struct Case {
    std::uint16_t type, attack, death;
  };
  // A, A + 1 (the random bit) for each attack; the death once.
  const Case cases[] = {{509, 621, 623}, {510, 650, 652}, {511, 655, 657}, {512, 645, 647},
                        {513, 640, 642}, {514, 635, 637}, {515, 625, 627}, {516, 630, 632}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Pools p;
    Monster m = monster_of(c.type);
    std::vector<std::uint16_t> heard;
    // Sounds are due at the first 3, the first 4, the 3 after action 1 and the first 6. Each
    // repeated action meets a set latch, and the 0 before the death is what lets its sound
    // through.
    for (const std::uint64_t action : {3, 3, 0, 4, 4, 1, 3, 0, 6, 6}) {
      m.action.action = action;
      // Cleared before each call so that only the sounds of this frame are appended, in the order
      // they were heard.
      p.fx.sounds.clear();
      m.frame_visuals_509_519(models, p.pose, p.frame(1));
      heard.insert(heard.end(), p.fx.sounds.ids().begin(), p.fx.sounds.ids().end());
    }
    ASSERT_EQ(heard.size(), 4u);  // three attacks and the death
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_GE(heard[i], c.attack);
      EXPECT_LE(heard[i], c.attack + 1);
    }
    EXPECT_EQ(heard[3], c.death);
  }
}

TEST(ActionSounds, ByActionLatchAndRepeat) {
  struct Case {
    const char* what;
    std::uint64_t action;
    float frame;
    bool latch, repeat;
    std::vector<std::uint16_t> sounds;
    bool latch_after;
  };
  // With base 100 the first attack plays 102, the second 103 and the death 104. Repeat lets the
  // second attack sound through a set latch, but only up to frame 2; at 2.5 it stays silent even
  // unlatched and leaves the latch clear. Repeat does nothing for the first attack. The death
  // ignores the latch here, unlike in the frame hook for 509 to 516, where 6, 6 gives one sound.
  const Case cases[] = {
      {"stand clears", 0, 0, true, false, {}, false},
      {"walk clears", 1, 0, true, false, {}, false},
      {"first attack", 3, 1, false, false, {102}, true},
      {"first attack once", 3, 1, true, true, {}, true},
      {"second attack once", 4, 1, true, false, {}, true},
      {"second attack repeats in frames 0 to 2", 4, 2, true, true, {103}, true},
      {"not past frame 2", 4, 2.5f, false, true, {}, false},
      {"action 5 nothing", 5, 0, false, false, {}, false},
      {"death on every call", 6, 3, true, false, {104}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Effects fx;
    SceneRandom random;
    Monster m = monster_of(519, c.action, c.frame);
    m.effect_latch = c.latch;
    m.action_sounds(fx, random, 100, c.repeat);
    EXPECT_EQ(fx.sounds.ids(), c.sounds);
    EXPECT_EQ(m.effect_latch, c.latch_after);
    // None of these actions may use up a random number, as that would shift the values later
    // effects draw; the idle action 2 is tested on its own below.
    EXPECT_EQ(random.draws, 0u);
  }
}

TEST(ActionSounds, IdleSoundOneInFifteenWithARandomBit) {
  // The seed makes the first draw equal v, and a multiple of 15 plays the sound: 0 and 15 do, 1
  // and 14 do not.
  for (const std::int32_t v : {0, 15, 1, 14}) {
    SCOPED_TRACE(v);
    Effects fx;
    SceneRandom random{.state = test::seed_for(v)};
    // A copy of the generator foretells the hook's draws: the first next() skips the chance draw,
    // the second gives the bit that picks 662 or 663.
    SceneRandom seq = random;
    seq.next();
    const std::int32_t bit = seq.next() & 1;
    Monster m = monster_of(517, 2);
    m.effect_latch = true;
    m.action_sounds(fx, random, 662, false);
    EXPECT_FALSE(m.effect_latch);
    // The second draw is made only once the sound is certain, hence two draws on a hit and one on
    // a miss. The latch is cleared either way.
    if (v % 15 == 0) {
      EXPECT_EQ(fx.sounds.ids(), std::vector<std::uint16_t>{static_cast<std::uint16_t>(662 + bit)});
      EXPECT_EQ(random.draws, 2u);
    } else {
      EXPECT_TRUE(fx.sounds.ids().empty());
      EXPECT_EQ(random.draws, 1u);
    }
  }
}

TEST(FrameVisuals509To519, Type515GlowsAndLightsWithoutTicksAndRepeatsPerTickWork) {
  const MonsterModelMap models = figures();
  for (const std::int32_t ticks : {0, 3}) {
    SCOPED_TRACE(ticks);
    Pools p;
    Monster m = monster_of(515, 3);
    // The light is present with 0 and with 3 ticks. At time 0 its red is 0.3 x 0.9 = 0.27 and its
    // blue 0.8 x 0.9 = 0.72.
    const auto light = m.frame_visuals_509_519(models, p.pose, p.frame(ticks, 0));
    ASSERT_TRUE(light.has_value());
    EXPECT_NEAR((*light)[0], 0.27f, 1e-6f);  // g = 0.9 at time 0
    EXPECT_NEAR((*light)[2], 0.72f, 1e-6f);
    EXPECT_EQ(pending(p.fx), 2u);
    // The first glow sits on bone 7, 70 above the monster's z of 50, moved by 19 and -2 in the
    // plane.
    const auto& r = p.fx.sprite_requests()[0];
    EXPECT_EQ(r.position, (Vec3{1019, 1998, 120}));  // point 7 (19, -2, 0)
    EXPECT_FLOAT_EQ(r.rotation, 0.5f);
    // The attack sound once, its random bit the only draw.
    EXPECT_EQ(p.fx.sounds.ids().size(), ticks > 0 ? 1u : 0u);
    EXPECT_EQ(p.random.draws, ticks > 0 ? 1u : 0u);
  }
  // In action 6 the hook returns no light at all, not a black one.
  Pools dead;
  Monster m = monster_of(515, 6);
  EXPECT_FALSE(m.frame_visuals_509_519(models, dead.pose, dead.frame(1)).has_value());
}

TEST(FrameVisuals509To519, Type517InDeathSpawnsItsSevenPiecesOnEveryTick) {
  const MonsterModelMap models = figures();
  Pools p;
  p.random.state = 1234;
  Monster m = monster_of(517, 6, 40);
  m.frame_visuals_509_519(models, p.pose, p.frame(2));
  std::size_t pieces = 0;
  // Filters by kind and sub kind so that other sprites do not count; seven pieces in each of two
  // ticks make 14.
  for (const auto& s : p.fx.sprites()) pieces += (s.alive && s.kind == 2303 && s.sub_kind == 6) ? 1 : 0;
  EXPECT_EQ(pieces, 14u);
}

TEST(FrameVisuals509To519, Type518IdleGlowEveryHalfSecondOnAlternateBones) {
  const MonsterModelMap models = figures();
  Pools p;
  Monster m = monster_of(518, 2);
  struct Step {
    float time;
    std::size_t models;
    float z;  // of the bone the newest glow starts at
  };
  // A new glow needs more than 500 since the last one: 500 after the first is too early, 501 is
  // enough, and 1100 is 599 after the second. Their bones are 16, 24 and 16 again.
  const Step steps[] = {{0, 1, 50 + 160}, {400, 1, 0}, {500, 1, 0}, {501, 2, 50 + 240}, {1100, 3, 50 + 160}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.time);
    m.frame_visuals_509_519(models, p.pose, p.frame(1, s.time));
    ASSERT_EQ(live_models(p.me), s.models);
    // A z of 0 marks a step in which no new glow is due, so there is nothing further to look at.
    if (s.z != 0) {
      // The glows made so far are all still alive and fill the pool from the front, so the newest
      // is the last of them.
      const auto& e = p.me.effects()[s.models - 1];
      EXPECT_EQ(e.kind, 378u);
      // The glow's own set-up lays it on the ground; the bones take turns.
      EXPECT_FLOAT_EQ(e.position[2], 0);
      EXPECT_EQ(m.visual_timer.counter, s.z == 50 + 160 ? 1u : 0u);
      EXPECT_EQ(e.target, std::optional<std::uint16_t>(9));
    }
  }
}

// The idle mark carries the time it was made: for its first second it
// shrinks, then it turns and grows, once a second after that.
TEST(FrameVisuals509To519, Type518IdleMarkShrinksForItsFirstSecond) {
  const MonsterModelMap models = figures();
  Pools p;
  Monster m = monster_of(518, 2);
  // Not zero, so that the stored time mark can be told from a field nobody has set.
  const float made_at = 5000;
  m.frame_visuals_509_519(models, p.pose, p.frame(1, made_at));
  ASSERT_EQ(live_models(p.me), 1u);
  EXPECT_FLOAT_EQ(p.me.effects()[0].time_mark, made_at);
  struct Tick {
    float time;
    std::uint8_t toggle;
    float scale;
  };
  // Each update changes the scale by a fixed amount whatever the time between them: down 0.015 at
  // a time to 0.855, then up 0.02. Time 6000 is exactly one second after the making and still
  // shrinks; 6040 is the first to set the toggle and grow.
  const Tick ticks[] = {{5040, 0, 0.885f}, {5080, 0, 0.87f}, {6000, 0, 0.855f}, {6040, 1, 0.875f}, {6080, 1, 0.895f}};
  for (const auto& t : ticks) {
    SCOPED_TRACE(t.time);
    const model_effects::ModelEffectLookups nobody;
    float shake = 0;
    model_effects::ModelEffectUpdate u{p.random, p.fx, nobody, shake, nullptr, t.time, {}, 0, nullptr};
    p.me.update(u);
    const auto& e = p.me.effects()[0];
    ASSERT_TRUE(e.alive);
    EXPECT_EQ(e.toggle, t.toggle);
    EXPECT_NEAR(e.scale, t.scale, 1e-5f);
  }
}

TEST(TickVisuals518, TheSecondAttackStrikesTheTargetLessOnMap39) {
  struct Case {
    std::uint8_t map;
    float frame;
    bool target;
    std::size_t smoke, flash;
  };
  // Frame 6 is inside the window, 5.4 and 6.6 are outside. Map 39 cuts the smoke from five to two
  // and the flash from two to one, and with no target nothing is made.
  const Case cases[] = {{0, 6, true, 5, 2}, {39, 6, true, 2, 1}, {0, 5.4f, true, 0, 0}, {0, 6.6f, true, 0, 0},
                        {0, 6, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "map " << int{c.map} << " frame " << c.frame);
    Pools p;
    Monster m = monster_of(518, 4, c.frame);
    m.map = c.map;
    std::optional<Monster::TargetPose> target;
    if (c.target) target = Monster::TargetPose{{300, 400, 10}, 90};
    m.tick_visuals_518(p.tick(), target);
    std::size_t smoke = 0, flash = 0;
    for (const auto& s : p.fx.sprites()) {
      if (!s.alive) continue;
      // The effects belong to the one being struck: they take the target's position and its angle
      // of 90, not the monster's own.
      EXPECT_EQ(s.position, (Vec3{300, 400, 10}));
      EXPECT_EQ(s.angle, (Vec3{0, 0, 90}));
      smoke += s.kind == 2027 ? 1 : 0;
      flash += s.kind == 2377 ? 1 : 0;
    }
    EXPECT_EQ(smoke, c.smoke);
    EXPECT_EQ(flash, c.flash);
  }
}

TEST(FrameVisuals509To519, NothingForAGoneMonsterAnUnloadedModelOrAFrameWithoutTicks) {
  const MonsterModelMap models = figures();
  for (std::uint16_t type = 509; type <= 519; ++type) {
    if (type == 515) continue;  // its glows belong to the frame
    SCOPED_TRACE(type);
    Pools p;
    // Action 2 is the one that draws for a random idle sound, so zero draws show that the sound
    // work is not entered when no tick passes.
    Monster m = monster_of(type, 2);
    m.frame_visuals_509_519(models, p.pose, p.frame(0));
    EXPECT_EQ(p.random.draws, 0u);
    EXPECT_EQ(live_sprites(p.fx) + pending(p.fx) + live_models(p.me), 0u);
    Monster gone = monster_of(type, 3);
    gone.gone = true;
    gone.frame_visuals_509_519(models, p.pose, p.frame(3));
    // The flag is taken back so that the second call is stopped by the empty model map alone.
    // Action 3 with three ticks would otherwise be due an attack sound.
    gone.gone = false;
    gone.frame_visuals_509_519(MonsterModelMap{}, p.pose, p.frame(3));
    EXPECT_EQ(p.random.draws, 0u);
    EXPECT_TRUE(p.fx.sounds.ids().empty());
  }
}

}  // namespace
}  // namespace zarn_3d::monster
