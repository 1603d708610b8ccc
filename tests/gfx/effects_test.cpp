/*
 * Checks the fire and smoke emitter against a plan that repeats its random draws by hand. For 99
 * seeds and four modes the plan predicts the sprite's place, colour and sub kind and how many
 * draws are used, and the real call must agree on all of it. A draw added, dropped or moved in the
 * emitter therefore shows up even when nothing visible was made.
 */
#include <gtest/gtest.h>

#include <zarn_3d/effects.hpp>
#include <zarn_3d/terrain.hpp>

namespace zarn_3d::effects {
namespace {

// Steps its own copy of the first generator until it equals the second and returns the number of
// steps. A result of 100 means the state was not met within the limit.
std::size_t draws_between(SceneRandom from, const SceneRandom& to) {
  for (std::size_t n = 0; n < 100; ++n) {
    if (from == to) return n;
    from.next();
  }
  return 100;
}

TEST(EmitFireSmoke, FiresSmokeAndTheirDraws) {
  const Effects::ObjectFrame object{{1000, 2000, 100}, {0, 0, 0}, {0.2f, 0.4f, 0.6f}};
  std::size_t fires = 0, smokes = 0;
  terrain::Terrain ground;
  for (std::uint32_t seed = 1; seed < 100; ++seed) {
    for (std::uint8_t mode : {0, 1, 2, 3}) {
      // The plan: three jitter draws, then the mode's own.
      SceneRandom plan{seed};
      Vec3 at{1000, 2000, 100 + 50};
      // The jitter is -8 to 7 on each axis, around the object's position raised by the offset of
      // 50.
      for (float& c : at) c += static_cast<float>((plan.next() & 15) - 8);
      std::size_t draws = 3;
      bool made = false;
      float f = 0;
      std::uint32_t sub_kind = mode == 2 ? 2 : 0;
      if (mode == 0) {
        f = static_cast<float>(plan.next() % 6 + 6) * 0.1f;
        // This draw's value is not used by the plan, but it must be taken to keep the later draws
        // in step.
        plan.next();
        // Mode 0 uses six draws without a flame and seven with one, because the sub kind is drawn
        // only for a flame. Modes 1 and 2 use four, and mode 3 just the three of the jitter.
        made = plan.next() % 2 == 0;
        draws += 3;
        if (made) {
          sub_kind = static_cast<std::uint32_t>(plan.next() & 3);
          ++draws;
        }
      } else if (mode <= 2) {
        made = plan.next() % 2 == 0;
        ++draws;
      }
      Effects effects;
      // The vertex has to come from the jittered point: x runs from 992 to 1007, so it falls in
      // column 9 or 10.
      const std::size_t vertex =
          terrain::index_of(static_cast<std::size_t>(at[0] / 100), static_cast<std::size_t>(at[1] / 100));
      // One terrain serves every run and its light is not reset, so the test compares with the
      // value just before the call.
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
        EXPECT_EQ(s.scale, 1);
        EXPECT_EQ(s.light, mode == 0 ? (Vec3{f, f * 0.6f, f * 0.4f}) : object.light);
        (mode == 0 ? fires : smokes) += 1;
      }
      // Only the fire lights the ground, and it does so also without a flame.
      EXPECT_EQ(ground.light[vertex][0] > before, mode == 0) << seed << " mode " << int(mode);
    }
  }
  // Guards against a run in which no seed made anything and the checks above were skipped.
  EXPECT_GT(fires, 0u);
  EXPECT_GT(smokes, 0u);
}

}  // namespace
}  // namespace zarn_3d::effects
