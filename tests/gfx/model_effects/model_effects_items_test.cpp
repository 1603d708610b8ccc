/*
 * Checks the particles and the extra mesh passes that ItemModelEffects adds to an item, chosen by
 * item id. Particles runs item_particles on a pose of numbered bones and counts sprite requests,
 * joints and queued effect requests. Passes runs item_extra_passes on a model of two meshes and
 * reads texture ids and vertices back from the draw list. Poses of chosen length show what becomes
 * of bones that an item asks for but lacks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/gfx/model_effects.hpp>

#include <kit/effects.hpp>
#include <kit/models.hpp>

namespace zarn_3d::model_effects {
namespace {

using model::BoneMatrix;

// Bone k of the posed item stands k units up.
std::vector<BoneMatrix> bones(std::size_t n) {
  std::vector<BoneMatrix> out(n, BoneMatrix::identity());
  for (std::size_t k = 0; k < n; ++k) out[k].m[2][3] = static_cast<float>(k);
  return out;
}

struct Particles {
  effects::Effects fx;
  ModelEffects pool;
  SceneRandom random;
  ItemParticleContext context;
  item_draw::ItemInstance item;
  ItemModelEffects effects;
  Particles(std::size_t bone_count, std::uint32_t ticks) {
    // The context points at this object's own members, so a Particles must not be copied or moved:
    // the copy would still write to the first one's pools. Assigning a new value to random keeps
    // its address and so keeps the pointer good.
    context.effects = &fx;
    context.model_effects = &pool;
    context.random = &random;
    context.frame_ticks = ticks;
    context.position = {100, 200, 300};
    // A scale other than 1 shows which points are scaled with the item and which are not.
    context.scale = 2;
    item.pose.bones = bones(bone_count);
  }
  void run(std::uint32_t kind, float time = 0) { effects.item_particles(context, kind, item, time); }
  long requests(effects::EffectKind kind) const {
    return std::ranges::count_if(fx.sprite_requests(), [&](const auto& r) { return r.pending && r.kind == kind; });
  }
  long trails() const {
    return std::ranges::count_if(fx.joints(), [](const auto& j) { return j.alive; });
  }
};

TEST(ItemParticles, TheThunderWingsMakeTrailsOnlyInATick) {
  Particles still(31, 0);
  still.run(6784);
  EXPECT_EQ(still.requests(2084), 10);
  EXPECT_EQ(still.trails(), 0);
  const auto& first = *std::ranges::find_if(still.fx.sprite_requests(), [](const auto& r) { return r.pending; });
  EXPECT_EQ(first.position, (Vec3{100, 200, 300 + 2 * 22})) << "bone 22, scaled";
  EXPECT_FLOAT_EQ(first.scale, 23.0f / 28) << "(0.3 x 10 + 20) / 28 at time 0";

  Particles ticking(31, 1);
  ticking.run(6784);
  EXPECT_EQ(ticking.requests(2084), 10);
  EXPECT_GT(ticking.trails(), 0);
  // A pair loses both ends when either bone is past the pose.
  Particles short_pose(30, 1);
  short_pose.run(6784);
  EXPECT_EQ(short_pose.requests(2084), 9);
}

TEST(ItemParticles, TheLightningItemDrawsForBonesItLacks) {
  // An even first draw: all six lightning bones are tried.
  Particles p(64, 1);
  p.random = SceneRandom{test::seed_for(2)};
  p.run(6814);
  EXPECT_EQ(p.random.draws, 7u) << "one, then one per bone, 81 and 89 included";
  // Bones 81 and 89 lie past the 64 of this pose, which leaves four that can make a request. Their
  // draws still happen, so a missing bone does not shift the random stream.
  EXPECT_LE(p.context.requests.size(), 4u);
  for (const ModelEffectRequest& r : p.context.requests) {
    EXPECT_EQ(r.kind, 363);
    EXPECT_EQ(r.sub_kind, 1);
    EXPECT_EQ(r.light, (Vec3{0.6f, 0.6f, 0.9f}));
  }
  // An odd one: none.
  Particles odd(64, 1);
  odd.random = SceneRandom{test::seed_for(3)};
  odd.run(6814);
  EXPECT_EQ(odd.random.draws, 1u);
  EXPECT_TRUE(odd.context.requests.empty());
  // 25 glows 2197 and 22 of 1957, less those whose bones are missing.
  EXPECT_EQ(odd.requests(2197), 14);
  EXPECT_EQ(odd.requests(1957), 12);
}

TEST(ItemParticles, EyesAndOtherSinks) {
  Particles p(11, 0);
  p.run(7821);
  ASSERT_EQ(p.requests(1983), 2);
  const auto& eye = *std::ranges::find_if(p.fx.sprite_requests(), [](const auto& r) { return r.pending; });
  // With the context's scale of 2 applied, bone 9 would stand at 318.
  EXPECT_EQ(eye.position, (Vec3{100, 200, 309})) << "bone 9 without the scale";
  // Red is 2 x 0.65 = 1.3 and green 0.32 x 0.65 = 0.208.
  EXPECT_NEAR(eye.light[0], 1.3f, 1e-6) << "e = 0.65 at time 0";
  EXPECT_NEAR(eye.light[1], 0.208f, 1e-6);
  // A sink that is not the collector, or a collector without pools, gets nothing.
  item_draw::ParticleSink other;
  p.effects.item_particles(other, 7821, p.item, 0);
  ItemParticleContext bare;
  p.effects.item_particles(bare, 7821, p.item, 0);
  EXPECT_EQ(p.requests(1983), 2);
  // Ids without particles make nothing.
  p.run(5000);
  EXPECT_EQ(p.requests(1983), 2);
}

struct Passes : testing::Test {
  model::Model m = model::Model::from_bmd(test::two_boxes());
  item_draw::ItemInstance inst;
  model::EffectTextureSet set{};
  model::ModelDraw draw;
  std::uint32_t word = 1, counter = 0;
  ItemModelEffects effects;

  void SetUp() override {
    // Ids 7 and 8 mark the two meshes, and other numbers the effect textures, so the id in a batch
    // tells what was drawn.
    m.textures = {7, 8};
    m.animate(inst.pose, {}, BoneMatrix::identity());
    // Reads the bones that animate has just put in the pose, so it has to come second.
    m.transform(inst.pose.bones, 1, {0, 0, 0}, false, inst.pose);
    draw.light = {0.5f, 0.5f, 0.5f};
    draw.effect_a = 21;
    draw.effect_b = 22;
    draw.effect_c = 23;
    draw.effect_d = 24;
    set[0] = {30, 0};
  }
  gfx::DrawList run(std::uint32_t kind, float alpha = 1, std::uint32_t flags = 2) {
    gfx::DrawList list;
    // The word and the counter belong to the fixture and keep their values from one run to the
    // next, while the draw list is new each time.
    const item_draw::ExtraDraw extra{draw, draw.light, set, word, counter};
    effects.item_extra_passes(m, kind, list, inst.pose, extra, alpha, flags);
    return list;
  }
  static std::vector<gfx::TextureId> textures(const gfx::DrawList& list) {
    std::vector<gfx::TextureId> out;
    for (const auto& c : list.commands)
      if (const auto* b = std::get_if<gfx::Batch>(&c)) out.push_back(b->texture);
    return out;
  }
};

TEST_F(Passes, AnUnlistedItemIsOnePlainPass) {
  const gfx::DrawList ours = run(5000, 0.5f, 0x42);
  gfx::DrawList plain;
  item_draw::ItemEffects base;
  const item_draw::ExtraDraw extra{draw, draw.light, set, word, counter};
  // The base class is the yardstick: equal vertices and commands show that an id without a rule of
  // its own gets the plain pass.
  base.item_extra_passes(m, 5000, plain, inst.pose, extra, 0.5f, 0x42);
  EXPECT_EQ(ours.vertices, plain.vertices);
  EXPECT_EQ(ours.commands, plain.commands);
  EXPECT_EQ(textures(ours), (std::vector<gfx::TextureId>{7, 8}));
}

TEST_F(Passes, TheHiddenMeshChoosesTheOtherOne) {
  draw.hidden_mesh = -1;
  EXPECT_TRUE(run(7297).commands.empty());
  draw.hidden_mesh = 0;
  // Hiding mesh 0 draws mesh 1, with texture 8, and hiding mesh 1 draws mesh 0, with texture 7. At
  // -1 no mesh is hidden and so none is chosen.
  const gfx::DrawList list = run(7297);
  EXPECT_EQ(textures(list), (std::vector<gfx::TextureId>{8}));
  ASSERT_FALSE(list.vertices.empty());
  EXPECT_EQ(list.vertices[0].color, (std::array<float, 4>{1, 1, 1, 1})) << "the pass light";
  // 7809 draws the other mesh three times over.
  draw.hidden_mesh = 1;
  const gfx::DrawList thrice = run(7809);
  EXPECT_EQ(textures(thrice).front(), 7u);
  EXPECT_EQ(thrice.vertices.size(), 3 * list.vertices.size());
}

TEST_F(Passes, LayersTextureAndCounter) {
  // The glowing layer over the whole model, then the model itself.
  const gfx::DrawList layered = run(6784);
  EXPECT_EQ(textures(layered), (std::vector<gfx::TextureId>{30, 7, 8}));
  // Layer 30 covers both meshes in one batch, so the vertices come to twice those of a plain pass.
  EXPECT_EQ(layered.vertices.size(), 2 * run(5000).vertices.size());
  // The counter of 6814 runs up to 15 and starts again.
  counter = 14;
  run(6814);
  EXPECT_EQ(counter, 15u);
  run(6814);
  EXPECT_EQ(counter, 0u);
  // 3721 scrolls one mesh by two steps of the item's own word.
  word = 1;
  run(3721);
  // The word was set back to 1 just before the run, which makes the two steps predictable whatever
  // the runs above did to it.
  EXPECT_EQ(word, item_draw::step_random(item_draw::step_random(1)));
  // 588 without the chrome bit stops after its first pass.
  const std::size_t whole = run(5000).vertices.size();
  EXPECT_EQ(run(588, 1, 0x2).vertices.size(), whole);
  // 0x6 is 0x2 with the chrome bit 0x4 added, which the passes after the first one need.
  EXPECT_GT(run(588, 1, 0x6).vertices.size(), whole);
}

}  // namespace
}  // namespace zarn_3d::model_effects
