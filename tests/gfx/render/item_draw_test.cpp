/*
 * Checks which passes an item draw pushes, and in what order, for given kinds, levels, pulses and
 * highlights. The fixture poses a model of two boxes and gives the item and effect textures
 * different ids, so the texture of a batch tells which pass it came from. A recording hook object
 * notes the calls it gets and hands extra passes on to the default, so a test can compare the
 * calls and the batches of one draw.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include <zarn_3d/gfx/render/item_draw.hpp>

#include <kit/models.hpp>

namespace zarn_3d::item_draw {
namespace {

namespace shine = item_shine;
using model::BoneMatrix;

// Records every call of the model effects and draws the item as the default does.
struct Recorder final : ItemEffects {
  std::vector<std::string> calls;
  std::vector<Vec3> colours;
  gfx::DrawList* list = nullptr;
  void item_particles(ParticleSink&, std::uint32_t kind, ItemInstance&, float) override {
    // The command count tells what was in the list at the time of the call: "at 0" means the
    // particles came before the item's first batch.
    calls.push_back("particles " + std::to_string(kind) + " at " + std::to_string(list->commands.size()));
  }
  void item_extra_passes(const Model& m, std::uint32_t kind, gfx::DrawList& l, ModelPose& pose, const ExtraDraw& e,
                         float alpha, std::uint32_t flags) override {
    calls.push_back("extra " + std::to_string(kind));
    colours.push_back(e.colour);
    // Handing the call on keeps whatever the default adds in the list, so batch counts can be
    // compared with those of the plain ItemEffects in one_draw().
    ItemEffects::item_extra_passes(m, kind, l, pose, e, alpha, flags);
  }
};

struct ItemDrawing : testing::Test {
  Model m = Model::from_bmd(test::two_boxes());
  ItemInstance inst;
  gfx::DrawList list;
  Recorder rec;
  model::EffectTextureSet set{};
  ModelDraw base;

  void SetUp() override {
    m.textures = {7, 8};
    // animate() fills the bones that transform() reads, so the order matters.
    m.animate(inst.pose, {}, BoneMatrix::identity());
    m.transform(inst.pose.bones, 1, {0, 0, 0}, false, inst.pose);
    // item_particles() follows this pointer, so it must be set before a draw with a sink.
    rec.list = &list;
    base.light = {0.5f, 0.5f, 0.5f};
    base.effect_a = effect_a;
    base.effect_b = effect_b;
    base.effect_d = effect_d;
  }
  static constexpr gfx::TextureId effect_a = 21, effect_b = 22, effect_d = 24;
  // The texture of every batch, in order: which passes were drawn.
  std::vector<gfx::TextureId> textures() const {
    std::vector<gfx::TextureId> out;
    for (const auto& c : list.commands) {
      if (const auto* b = std::get_if<gfx::Batch>(&c)) out.push_back(b->texture);
    }
    return out;
  }
  std::size_t batches() const {
    std::size_t n = 0;
    for (const auto& c : list.commands) n += std::holds_alternative<gfx::Batch>(c);
    return n;
  }
  // Counts the batches of a bare level 0 draw as a yardstick. It uses its own list and a copy of
  // the instance, because a draw can step the random state.
  std::size_t one_draw() {
    gfx::DrawList solo;
    ItemEffects plain;
    ItemInstance i2 = inst;
    draw_item_model(m, shine::item_kind(0, 3), solo, i2, base, 0, set, plain);
    std::size_t n = 0;
    for (const auto& c : solo.commands) n += std::holds_alternative<gfx::Batch>(c);
    return n;
  }
};

TEST_F(ItemDrawing, ParticlesComeFirstAndOnlyWithASink) {
  ParticleSink sink;
  draw_item_model(m, shine::item_kind(0, 3), list, inst, base, 0, set, rec, &sink);
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[0], "particles " + std::to_string(shine::item_kind(0, 3)) + " at 0");
  EXPECT_EQ(rec.calls[1], "extra " + std::to_string(shine::item_kind(0, 3)));
  rec.calls.clear();
  // Without a sink the particle hook is skipped, which leaves the extra pass as the one call.
  draw_item_model(m, shine::item_kind(0, 3), list, inst, base, 0, set, rec);
  EXPECT_EQ(rec.calls.size(), 1u);
}

TEST_F(ItemDrawing, Level13DrawsTheItemThenThreePasses) {
  draw_item_model(m, shine::item_kind(7, 5), list, inst, base, 13, set, rec);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"extra " + std::to_string(shine::item_kind(7, 5))}));
  // The hook gets the dimmed item colour, 0.45 for a base light of 0.5.
  EXPECT_FLOAT_EQ(rec.colours[0][0], 0.45f);
  // The item's own textures, then the spin pass (slot 0), then slot 1's
  // ENV_D and ENV_A passes.
  EXPECT_EQ(textures(), (std::vector<gfx::TextureId>{7, 8, effect_b, effect_d, effect_a}));
}

TEST_F(ItemDrawing, AnOptionPulseBeatsASetPulse) {
  draw_item_model(m, shine::item_kind(0, 3), list, inst, base, shine::level_word(0, 1, 1), set, rec);
  const auto got = textures();
  ASSERT_EQ(got.size(), 4u);  // the item, then the option pulse with the model's own textures
  EXPECT_EQ(got[2], 7);
  const auto& pulse = std::get<gfx::Batch>(list.commands.back());
  EXPECT_NE(pulse.texture, effect_b);  // the set pulse would take the tilt texture
}

TEST_F(ItemDrawing, Kind7819AtLevel7DrawsOnlyTheItem) {
  draw_item_model(m, 7819, list, inst, base, 7, set, rec);
  EXPECT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(batches(), one_draw());
}

TEST_F(ItemDrawing, AHandledItemLeavesOnlyWhatTheHookDrew) {
  draw_item_model(m, shine::item_kind(12, 22), list, inst, base, shine::level_word(13, 1, 1), set, rec);
  // The level word asks for level 13 and both pulses, yet not even the extra pass hook is called.
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_GT(batches(), 0u);
}

TEST_F(ItemDrawing, HighlightThreeDrawsTheItemOnceInCyan) {
  base.highlight = 3;
  draw_item_model(m, shine::item_kind(0, 3), list, inst, base, 13, set, rec);
  ASSERT_EQ(rec.colours.size(), 1u);
  EXPECT_EQ(rec.colours[0], (Vec3{0.3f, 1.0f, 1.0f}));
  // The level 13 passes are dropped as well: the count equals that of a bare level 0 draw.
  EXPECT_EQ(batches(), one_draw());
}

TEST_F(ItemDrawing, TheSetPulseStepsTheRandomStateAtItsLowPoint) {
  // Read as milliseconds this is 1.5 pi seconds, where a sine is at its lowest, -1. At time 0 the
  // sine is 0, so the second draw below leaves the state at step_random(1) instead of stepping it
  // again.
  base.time = static_cast<float>(1.5 * std::numbers::pi * 1000.0);
  inst.random = 1;
  draw_item_model(m, shine::item_kind(0, 3), list, inst, base, shine::level_word(0, 0, 1), set, rec);
  EXPECT_EQ(inst.random, step_random(1));
  EXPECT_EQ(textures().back(), effect_b);
  base.time = 0;
  draw_item_model(m, shine::item_kind(0, 3), list, inst, base, shine::level_word(0, 0, 1), set, rec);
  EXPECT_EQ(inst.random, step_random(1));
}

TEST_F(ItemDrawing, ShinePassesFollowTheItemInTheirOrder) {
  const std::array<shine::ShinePass, 2> passes{{{0, shine::flag::ENV_TILT | shine::flag::ADDITIVE},
                                                {1, shine::flag::ADDITIVE | shine::flag::ENV_A}}};
  draw_item_shine_passes(m, shine::item_kind(9, 3), list, inst, base, base, set, rec, {0.2f, 0.4f, 0.6f}, passes);
  ASSERT_EQ(rec.colours.size(), 1u);
  EXPECT_EQ(rec.colours[0], (Vec3{0.2f, 0.4f, 0.6f}));
  // The boxes have different textures of their own but share the effect texture, so the item takes
  // two batches and a shine pass one.
  EXPECT_EQ(textures(), (std::vector<gfx::TextureId>{7, 8, effect_b, effect_a}));
}

TEST_F(ItemDrawing, FieldsRoundTrip) {
  base.flags = 0x42;
  base.blend_mesh = 3;
  base.scroll = {0.1f, 0.2f};
  base.bright_mesh = 1;
  // The fields are written into a default ModelDraw and read back, so the values set above must
  // differ from the defaults for a lost field to show.
  EXPECT_EQ(draw_fields(with_fields(ModelDraw{}, draw_fields(base))), draw_fields(base));
}

}  // namespace
}  // namespace zarn_3d::item_draw
