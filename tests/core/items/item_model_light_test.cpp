/*
 * Checks the lighting values chosen for item models by model number and clock, and which models
 * consume random numbers. The caller passes in the random state, so how often a model draws
 * affects whatever uses that state next; the tests therefore compare the state as well as the
 * light.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/core/items/model_light.hpp>

namespace zarn_3d::items {
namespace {

TEST(ItemModelLight, DefaultsByGroupAndTheListedModels) {
  const float t = 250;  // sin(1) = 0.841471
  const float s = std::sin(t * 0.004f);
  SceneRandom r;
  struct Case {
    const char* what;
    std::int32_t model;
    ItemModelLight want;
  };
  // Model numbers start at 634 with 512 to a group, so groups 3 to 5 run from 634 + 1536 = 2170 to
  // 3705, and 3706 is the first of group 6. The scroll row gives 250 * -0.0005 = -0.125.
  const Case cases[] = {
      {"a plain model", 700, {0.8f, -1, 1, {0, 0}, -1}},
      {"groups 3 to 5 are lit less", 2500, {0.7f, -1, 1, {0, 0}, -1}},
      {"the first and last of them", 2170, {0.7f, 1, s * 0.3f + 0.7f, {0, 0}, -1}},
      {"past them", 3706, {0.8f, -1, 1, {0, 0}, -1}},
      {"a pass of kind 1", 639, {0.8f, 1, 1, {0, 0}, -1}},
      {"a softer pulse", 1662, {0.8f, 1, s * 0.2f + 0.8f, {0, 0}, -1}},
      {"all meshes", 2698, {0.7f, -2, s * 0.2f + 0.9f, {0, 0}, -1}},
      {"a hidden mesh", 665, {0.8f, -1, 1, {0, 0}, 2}},
      {"a scroll by the clock", 2179, {0.7f, -1, 1, {0, 250 * -0.0005f}, -1}},
      {"a slow pulse", 4242, {0.8f, -1, std::sin(t * 0.001f) * 0.4f + 0.6f, {0, 0}, -1}},
      {"a brighter one", 7803, {1, -1, 1, {0, 0}, -1}},
      {"a darker wing", 6781, {0.5f, 0, 1, {0, 0}, -1}},
  };
  for (const auto& c : cases) {
    const SceneRandom before = r;
    EXPECT_EQ(item_model_light(c.model, t, r), c.want) << c.what;
    EXPECT_EQ(r, before) << c.what << " draws nothing";
  }
}

TEST(ItemModelLight, TheFlickeringModelsStepTheRandomState) {
  SceneRandom r{12345};
  // The copy is advanced by hand next to the real state. Equality after each call proves both the
  // value used and the number of steps taken.
  SceneRandom mirror = r;
  // 648 takes one value a call: two calls, two steps.
  for (int call = 0; call < 2; ++call) {
    const std::int32_t v = mirror.next();
    const ItemModelLight l = item_model_light(648, 0, r);
    EXPECT_EQ(r, mirror);
    EXPECT_FLOAT_EQ(l.scroll[0], static_cast<float>(v % 10) * 0.1f);
    EXPECT_FLOAT_EQ(l.colour_factor, 0.7f);
  }
  // 3201: one value, strength (value mod 11) tenths.
  const std::int32_t v = mirror.next();
  EXPECT_FLOAT_EQ(item_model_light(3201, 0, r).colour_factor, static_cast<float>(v % 11) * 0.1f);
  // 3199 and 3720: two steps at once, one strength from each.
  for (const std::int32_t model : {3199, 3720}) {
    const std::int32_t first = mirror.next(), second = mirror.next();
    const ItemModelLight l = item_model_light(model, 0, r);
    EXPECT_EQ(r, mirror);
    EXPECT_EQ(l.scroll, (std::array<float, 2>{static_cast<float>(first % 10) * 0.1f,
                                              static_cast<float>(second % 10) * 0.1f}));
  }
  // The two steps are the generator's square.
  SceneRandom two{777};
  item_model_light(3199, 0, two);
  // Two steps of x -> a*x + c combine into a*a*x + (a + 1)*c. These are the combined constants,
  // and the unsigned arithmetic wraps modulo 2^32 as the generator does.
  EXPECT_EQ(two.state, 777u * 2851891209u + 505908858u);
  // 639 never draws.
  const SceneRandom before = r;
  item_model_light(639, 0, r);
  item_model_light(639, 0, r);
  EXPECT_EQ(r, before);
}

}  // namespace
}  // namespace zarn_3d::items
