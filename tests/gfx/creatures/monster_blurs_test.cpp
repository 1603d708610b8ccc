/*
 * Checks the blade trails and the lightning that monster types 503 to 519 give off in their visual
 * ticks. The tests build figures whose actions play at one known speed, place a monster at a
 * chosen action and frame, run both visual ticks on the same pools, and read back the live blurs
 * or joints. The frame decides whether a blade is sampled, and the speed sets how far apart its
 * samples lie.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <kit/monster_hooks.hpp>

namespace zarn_3d::monster {
namespace {

using effects::Blur;

// Frames played in one tick. A tenth of it, 0.04, is the step between two blur samples, so ten
// samples span one tick.
constexpr float speed = 0.4f;

// Still figures of 60 bones for 503 to 519, every action played at `speed`.
MonsterModelMap figures() {
  MonsterModelMap m = test::still_figures(503, 519, 60, 11);
  for (auto& [type, model] : m.models) {
    for (auto& a : model->bmd.actions) a.speed = speed;
  }
  return m;
}

// Copies the live strips in pool order, which is the order the tests match against the expected
// blades.
std::vector<Blur> live(const effects::Effects& fx) {
  std::vector<Blur> out;
  for (const Blur& b : fx.blurs()) {
    if (b.alive) out.push_back(b);
  }
  return out;
}

// Runs both halves whatever the type is, so a half that made a blur for a type of the other would
// add a strip and break the counts. Only the second half takes the target, which the lightning of
// 518 needs.
void tick(const Monster& m, const MonsterModelMap& models, test::HookPools& p,
          const std::optional<Vec3>& target = std::nullopt) {
  m.tick_visuals_503_508(models, p.players, p.pose, p.fx, p.owner);
  m.tick_visuals_509_519(models, p.pose, p.fx, p.random, p.owner, target);
}

// Many cases sit in pairs on either side of a window's end. Type 505 blurs at frame 3.0 of action
// 3 but not at 2.99, and in action 4 at 5.06 but not at 5.07. Moving a bound by a hundredth of a
// frame would fail here.
TEST(MonsterBlurs, EachTypeFeedsItsBladesTenSamplesInsideItsWindowOnly) {
  const MonsterModelMap models = figures();
  struct Case {
    std::uint16_t type;
    std::uint64_t action;
    float frame;
    std::vector<std::int32_t> sub_keys;  // none: no blur
    // The defaults describe the strips of 505; a case spells these out when its type differs in
    // any of them.
    std::int32_t points = 10;
    std::int32_t texture = 3;
    std::int32_t life = 15;
    Vec3 light{1, 1, 1};
  };
  const Case cases[] = {
      {505, 3, 3.0f, {23, 24}},
      {505, 4, 5.06f, {23, 24}},
      {505, 4, 5.07f, {}},
      {505, 3, 2.99f, {}},
      {506, 4, 6.0f, {23, 24, 25}, 10, 3, 15, {0.5f, 0.5f, 0}},
      {507, 3, 4.0f, {24}, 10, 3, 15, {0.3f, 0.3f, 0.3f}},
      {507, 4, 4.0f, {}},
      {503, 3, 5.0f, {}},
      {504, 4, 5.0f, {}},
      {508, 3, 5.0f, {}},
      {506, 2, 5.0f, {}},
      {509, 3, 3.5f, {0}, 10, 1, 30, {0.3f, 2.0f, 0.5f}},
      {509, 4, 6.7f, {0}, 10, 1, 30, {0.3f, 2.0f, 0.5f}},
      {509, 3, 3.49f, {}},
      {509, 3, 6.71f, {}},
      {512, 4, 3.6f, {0}, 10, 1, 30, {0.3f, 1.0f, 3.5f}},
      {513, 3, 7.55f, {0}, 10, 0, 30, {1.0f, 1.2f, 2.0f}},
      {513, 3, 5.8f, {}},
      {515, 4, 5.9f, {0}, 10, 0, 30, {1.0f, 1.2f, 2.0f}},
      {516, 3, 6.0f, {0, 1, 2, 3}, 18, 0, 15, {1.0f, 0.2f, 0.0f}},
      {518, 3, 4.12f, {0}, 10, 1, 30, {1.0f, 0.2f, 0.5f}},
      {518, 3, 4.13f, {}},
      {518, 4, 3.5f, {}},  // no target: no lightning, and no blur in action 4
      {519, 3, 5.0f, {0}, 10, 4, 30, {1, 1, 1}},
      {519, 3, 5.1f, {}},
      {519, 4, 9.0f, {0}, 10, 4, 30, {1, 1, 1}},
      {510, 3, 5.0f, {}},
      {511, 3, 5.0f, {}},
      {514, 4, 5.0f, {}},
      {517, 3, 3.5f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " action " << c.action << " frame " << c.frame);
    test::HookPools p(77);
    const Monster m = test::placed_monster(c.type, c.action, c.frame);
    tick(m, models, p);
    const auto strips = live(p.fx);
    // Must stop the test on a mismatch, because the loop below indexes sub_keys by strip. An empty
    // list expects no strip.
    ASSERT_EQ(strips.size(), c.sub_keys.size());
    for (std::size_t k = 0; k < strips.size(); ++k) {
      // The owner key is the 77 given to the pools and is shared by the monster's blades; the sub
      // key tells those blades apart.
      EXPECT_EQ(strips[k].owner_key, 77);
      EXPECT_EQ(strips[k].sub_key, c.sub_keys[k]);
      EXPECT_EQ(strips[k].point_count, c.points);
      EXPECT_EQ(strips[k].texture, c.texture);
      EXPECT_EQ(strips[k].life, c.life);
      EXPECT_EQ(strips[k].no_fade, 0);
      EXPECT_EQ(strips[k].light, c.light);
    }
    EXPECT_EQ(p.random.draws, 0u);  // blurs draw nothing
  }
}

// A figure whose blade bones move along x with the animation: key k puts
// bone n at (100 k, 0, 10 n), so a sample's frame shows in its point.
MonsterModelMap moving_figure(std::uint16_t type) {
  MonsterModelMap m;
  model::Model model = test::textured(test::still_figure("Swing", 60, 11, 16), 300);
  set_up_monster_model(model, type);
  // Bone 0 keeps its own keys. As an example, bone 18 gets (400, 0, 180) at key 4.
  for (std::size_t n = 1; n < model.bmd.bones.size(); ++n) {
    for (auto& keys : model.bmd.bones[n].keys) {
      for (std::size_t k = 0; k < keys.positions.size(); ++k) {
        keys.positions[k] = {100.0f * static_cast<float>(k), 0, 10.0f * static_cast<float>(n)};
      }
    }
  }
  // Set after the type's setup, so that 0.4 stands whatever speeds the setup gave.
  for (auto& a : model.bmd.actions) a.speed = speed;
  m.models.emplace(type, std::move(model));
  return m;
}

// Type 505 at frame 4.2 starts at 4.2 - 0.4 = 3.8 and ends at 3.8 + 9 * 0.04 = 4.16, one step
// short of the frame. Type 516 at 6.3 starts at 5.9, and its 18th sample lands at 6.58, beyond the
// frame.
TEST(MonsterBlurs, TheSamplesStepFromOneTickBackToJustBeforeTheFrame) {
  struct Case {
    std::uint16_t type;
    std::size_t bone_a;
    Vec3 local_a;
    float frame;
    std::int32_t samples;
  };
  // 505's first blade (bone 18, 20 along x) steps by adding; 516's (bone
  // 49, -40 along x) by multiplying, 18 samples reaching past a tick back.
  for (const Case& c : {Case{505, 18, {20, 0, 0}, 4.2f, 10}, Case{516, 49, {-40, 0, 0}, 6.3f, 18}}) {
    SCOPED_TRACE(c.type);
    const MonsterModelMap models = moving_figure(c.type);
    test::HookPools p(5);
    Monster m = test::placed_monster(c.type, 3, c.frame, 1.5f);
    // A heading and a scale other than the plain ones make sure each sample goes through the
    // monster's full placement.
    m.heading = 90;
    tick(m, models, p);
    const auto strips = live(p.fx);
    ASSERT_FALSE(strips.empty());
    const Blur& b = strips.front();
    ASSERT_EQ(b.point_count, c.samples);
    const model::Model& model = *models.get(c.type);
    float accumulated = c.frame - speed;
    for (std::int32_t i = 0; i < c.samples; ++i) {
      model::ModelPose full;
      ActionState at = m.action;
      // The points are compared exactly, so the frame has to be worked out with the same float
      // arithmetic as each type uses: adding up and multiplying round differently.
      at.frame = c.type == 505 ? accumulated : (c.frame - speed) + static_cast<float>(i) * (speed / 10);
      accumulated += speed / 10;
      model.animate(full, at, character::heading_root(m.heading));
      const Vec3 want = pose_point({full.bones, m.scale, {m.x, m.y, m.z}}, c.bone_a, c.local_a);
      // The newest pair stands first in the strip.
      EXPECT_EQ(b.edge_a[static_cast<std::size_t>(c.samples - 1 - i)], want) << "sample " << i;
    }
    // Shows that the figure really moved; in a still one every sample would be equal and their
    // order would go unchecked.
    EXPECT_NE(b.edge_a[0], b.edge_a[static_cast<std::size_t>(c.samples - 1)]);
  }
}

// A second generator with the same seed foretells the result. Each of two rolls makes a joint when
// its masked bits are 0: one bit normally, two bits on map 39. Both draws are taken whether or not
// a joint follows.
TEST(MonsterBlurs, Type518LightningTakesTheTicksPlaceOfTheBlurAndIsRarerOnMap39) {
  const MonsterModelMap models = figures();
  for (const std::uint8_t map : {0, 39}) {
    SCOPED_TRACE(static_cast<int>(map));
    for (std::uint32_t seed = 1; seed < 9; ++seed) {
      test::HookPools p(9);
      p.random.state = seed;
      Monster m = test::placed_monster(518, 4, 3.5f);
      m.map = map;
      // The joint must carry this id, while the target's position comes separately through tick.
      m.target = 33;
      SceneRandom expect{.state = seed};
      const std::int32_t mask = map == 39 ? 3 : 1;
      std::size_t joints = 0;
      for (int k = 0; k < 2; ++k) joints += (expect.next() & mask) == 0 ? 1 : 0;
      tick(m, models, p, Vec3{1500, 2500, 60});
      EXPECT_TRUE(live(p.fx).empty());
      EXPECT_EQ(p.random.draws, 2u);
      const auto made = std::ranges::count_if(p.fx.joints(), [](const auto& j) { return j.alive; });
      EXPECT_EQ(static_cast<std::size_t>(made), joints);
      for (const auto& j : p.fx.joints()) {
        if (!j.alive) continue;
        EXPECT_EQ(j.kind, 2065u);
        EXPECT_EQ(j.target.id, 33);
      }
    }
  }
}

// Action 3 at frame 6.0 gives 516 four strips in the table above, so for it the silence comes from
// the gone flag or the empty model map. Both ticks share one set of pools, so a single check
// covers them.
TEST(MonsterBlurs, NothingForAGoneMonsterOrAnUnloadedModel) {
  const MonsterModelMap models = figures();
  for (const std::uint16_t type : {505, 509, 516}) {
    test::HookPools p(1);
    Monster gone = test::placed_monster(type, 3, 6.0f);
    gone.gone = true;
    tick(gone, models, p);
    tick(test::placed_monster(type, 3, 6.0f), MonsterModelMap{}, p);
    EXPECT_TRUE(live(p.fx).empty()) << type;
  }
}

}  // namespace
}  // namespace zarn_3d::monster
