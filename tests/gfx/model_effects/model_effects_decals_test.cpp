/*
 * Checks what ModelEffects draws for ground marks, carried items and bone glows, without a
 * renderer. Scene writes effects straight into pool slots and hands the pool a RecordingPass,
 * which notes each decal and model draw in place of drawing it. Ground marks come from
 * draw_decals, the mark of kind 378 and the carried items from draw. The frost ring's quads go
 * straight into the draw list, so its test reads vertices as well as decals. Slots are drawn in
 * order, and recorded entries are matched to them by index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/model_effects.hpp>

#include <kit/objects.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::model_effects {
namespace {

// Kept packed because Decal::state is compared as a packed word. The ring's batch holds a
// RenderState, so its test unpacks this value again.
constexpr std::uint64_t additive = gfx::RenderState{.depth_test = true, .blend = 2}.pack();
constexpr std::uint64_t blended =
    gfx::RenderState{.alpha_test = true, .depth_test = true, .depth_write = true, .blend = 1}.pack();

// What the passes were asked: decals and model draws, with the place the
// last transform put the model.
struct RecordingPass final : EffectModelPass {
  struct Drawn {
    std::uint32_t flags;
    Vec3 light, position;
    float scale, alpha;
    std::int32_t blend_mesh;
  };
  std::vector<terrain::Decal> decals;
  std::vector<Drawn> drawn;
  std::vector<model::BoneMatrix> roots;  // of each animate call
  std::vector<float> shrunk;  // bone scales of the second passes
  // A model draw brings no position of its own. transform leaves place and scale here and the draw
  // that follows picks them up, so a Drawn entry is right only in that order.
  Vec3 placed{};
  float placed_scale = 0;
  // None of the overrides touches the pose, so bones that a test sets stay as they were.
  void animate(const model::Model&, model::ModelPose&, const model::ActionState&, const model::BoneMatrix& root) override {
    roots.push_back(root);
  }
  void transform(const model::Model&, model::ModelPose&, float scale, const Vec3& position, bool) override {
    placed = position;
    placed_scale = scale;
  }
  void draw(const model::Model&, gfx::DrawList&, model::ModelPose&, const model::ModelDraw& d) override {
    drawn.push_back({d.flags, d.light, placed, placed_scale, d.alpha, d.blend_mesh});
  }
  void transform_and_draw(const model::Model&, gfx::DrawList&, model::ModelPose&, float bone_scale, float, const Vec3&,
                          const model::ModelDraw&) override {
    shrunk.push_back(bone_scale);
  }
  void decal(const terrain::Terrain&, gfx::DrawList&, const terrain::Decal& d) override { decals.push_back(d); }
};

terrain::Terrain flat() {
  terrain::Terrain t;
  // Height 0 everywhere puts the ground 40 below the slots, so a height taken from the slot can be
  // told from one taken from the ground.
  std::ranges::fill(t.heights, 0.0f);
  return t;
}

struct Scene {
  ModelEffects pool;
  gfx::DrawList list;
  model::ModelPose pose;
  // Given in tiles: the middle of 100 and 156 is 128, which at 100 units a tile is the 12800 that
  // slot() uses.
  camera::ViewVolume view = test::square_volume(100, 100, 156, 156);
  effects::Effects fx;
  SceneRandom random;
  RecordingPass pass;
  terrain::Terrain ground = flat();
  Scene() {
    // Each texture id equals its kind, so the texture of a decal shows whose row was looked up.
    for (const std::int32_t kind : {2071, 2072, 2027, 2095, 2296, 1983, 2075})
      fx.set_texture_row({.kind = kind, .texture = static_cast<gfx::TextureId>(kind)});
  }
  // A live slot written by hand in the middle of the view.
  ModelEffect& slot(std::size_t k, ModelKind kind, std::int32_t sub) {
    ModelEffect& e = pool.effects()[k];
    // Reset to defaults first, so the fields that a test leaves alone are known.
    e = ModelEffect{};
    e.alive = true;
    e.kind = kind;
    e.sub_kind = sub;
    e.position = {12800, 12800, 40};
    return e;
  }
  void decals(float time = 0) { pool.draw_decals(list, ground, view, fx, time, pass); }
  // The result refers to the Scene's own members and must not outlive it.
  ModelEffectDraw frame(std::uint32_t ticks, float time = 0) {
    return ModelEffectDraw{list, pose, &ground, view, fx, random, pass, time, ticks};
  }
};

TEST(ModelEffectDecals, EachMarkKindAndItsLook) {
  Scene s;
  ModelEffect& circle = s.slot(0, 2296, 0);
  circle.scale = 3;
  circle.angle[2] = 40;
  circle.light = {0.5f, 0.4f, 0.3f};
  ModelEffect& square = s.slot(1, 2095, 7);
  square.base = {2, 5, 0};
  ModelEffect& fading = s.slot(2, 2071, 2);
  fading.life = 3;  // b = 1 - 0.2 x 2
  ModelEffect& pulse = s.slot(3, 2071, 4);
  pulse.life = 10;
  pulse.scale = 1.5f;
  s.slot(4, 2071, 5);    // no look of its own
  s.slot(5, 2017, 0);    // only sub-kind 1 marks the ground
  s.slot(6, 2018, 1);    // not a ground mark
  s.decals();

  // Seven live slots give four decals. The three that draw nothing come last, so decal k still
  // belongs to slot k.
  ASSERT_EQ(s.pass.decals.size(), 4u);
  const terrain::Decal& c = s.pass.decals[0];
  EXPECT_EQ(c.texture, 2296u);
  EXPECT_EQ(c.state, additive);
  EXPECT_FLOAT_EQ(c.size_a, 3);
  // The slot's heading reaches the decal with its sign turned round.
  EXPECT_FLOAT_EQ(c.angle, -40);
  EXPECT_EQ(c.colour, (terrain::Rgb{0.5f, 0.4f, 0.3f}));
  EXPECT_FLOAT_EQ(c.lift, 5);
  EXPECT_FLOAT_EQ(c.alpha, 1);
  EXPECT_FLOAT_EQ(c.x, 12800);

  const terrain::Decal& q = s.pass.decals[1];
  EXPECT_EQ(q.state, blended);
  // The x and y of base become the two sides, so this mark can be oblong where the circle takes a
  // single scale.
  EXPECT_FLOAT_EQ(q.size_a, 2);
  EXPECT_FLOAT_EQ(q.size_b, 5);
  EXPECT_FLOAT_EQ(q.angle, 0);

  const terrain::Decal& f = s.pass.decals[2];
  // The 17 is 20 less the life of 3. With b = 0.6 the colour is (0.4b, b, 0.6b) = (0.24, 0.6,
  // 0.36).
  EXPECT_FLOAT_EQ(f.size_a, 17 * 0.15f);
  EXPECT_NEAR(f.colour[0], 0.24f, 1e-6);
  EXPECT_NEAR(f.colour[1], 0.6f, 1e-6);
  EXPECT_NEAR(f.colour[2], 0.36f, 1e-6);

  const terrain::Decal& p = s.pass.decals[3];
  // sin(2.5) + 0.5 is about 1.098, so the red part is expected above 1, without a clamp.
  const float b = std::sin(50 * 0.05f) + 0.5f;
  EXPECT_FLOAT_EQ(p.size_a, 1.5f);
  EXPECT_NEAR(p.colour[0], b, 1e-6);
  EXPECT_NEAR(p.colour[1], 0.5f * b, 1e-6);
  EXPECT_NEAR(p.colour[2], 0.1f * b, 1e-6);
  EXPECT_TRUE(s.list.vertices.empty()) << "no ring";
}

TEST(ModelEffectDecals, TheBloodTrailStepsAndTurns) {
  Scene s;
  ModelEffect& trail = s.slot(0, 2017, 1);
  trail.angle[2] = 10;
  trail.velocity = {3, -2, 50};
  s.decals();
  ASSERT_EQ(s.pass.decals.size(), 20u);
  // The turn comes before a mark and the step after it. Mark 0 stands at the slot turned to 9.9,
  // and mark 19 at (12857, 12762) turned to 8, each angle negated in the decal.
  for (std::size_t k = 0; k < 20; ++k) {
    const terrain::Decal& d = s.pass.decals[k];
    EXPECT_EQ(d.texture, 2027u);
    EXPECT_FLOAT_EQ(d.size_a, 4);
    EXPECT_NEAR(d.angle, -(10 - 0.1f * static_cast<float>(k + 1)), 1e-5) << k;
    EXPECT_FLOAT_EQ(d.x, 12800 + 3 * static_cast<float>(k)) << k;
    EXPECT_FLOAT_EQ(d.y, 12800 - 2 * static_cast<float>(k)) << k;
    EXPECT_EQ(d.colour, (terrain::Rgb{0.2f, 0, 0}));
  }
}

TEST(ModelEffectDecals, TheFrostRingStandsOnTheGround) {
  Scene s;
  ModelEffect& ring = s.slot(0, 2072, 0);
  // Life 20 brings the frost mark to size 0, by the same (20 - life) x 0.15 as the fading mark
  // above. The decal is sent all the same.
  ring.life = 20;
  s.slot(1, 2072, 2);  // sub-kind 2 draws nothing here
  s.decals(900.7f);    // phase 90 degrees
  // Two rings of twelve quads, one batch, and the frost mark of size 0.
  ASSERT_EQ(s.list.vertices.size(), 2u * 12u * 6u);
  // Both rings share texture and state, so their 144 vertices go into a single batch.
  ASSERT_EQ(s.list.commands.size(), 1u);
  EXPECT_EQ(std::get<gfx::Batch>(s.list.commands[0]).texture, 2072u);
  EXPECT_EQ(std::get<gfx::Batch>(s.list.commands[0]).state, gfx::RenderState::unpack(additive));
  // The first quad of the first ring: its top-left corner at 90 degrees on
  // the wide circle, 200 up, dark; its lower corners on the narrow one.
  const gfx::Vertex& tl = s.list.vertices[0];
  // Ninety degrees points along -x here, so the wide circle gives 12800 - 130 = 12670. Heights
  // count from the slot's 40, which makes the top 240.
  EXPECT_NEAR(tl.pos[0], 12800 - 130, 1e-2);
  EXPECT_NEAR(tl.pos[1], 12800, 1e-2);
  EXPECT_FLOAT_EQ(tl.pos[2], 240);
  EXPECT_EQ(tl.color, (std::array<float, 4>{0, 0, 0, 1}));
  EXPECT_EQ(tl.uv, (std::array<float, 2>{0, 0}));
  // Six vertices make one quad, with the bottom-left corner last, at 5. The second ring therefore
  // begins at 12 x 6 = 72.
  const gfx::Vertex& bl = s.list.vertices[5];
  EXPECT_NEAR(bl.pos[0], 12800 - 90, 1e-2);
  EXPECT_FLOAT_EQ(bl.pos[2], 40);
  EXPECT_EQ(bl.uv, (std::array<float, 2>{0, 1}));
  // The second ring turns the other way: its first corner at -90 degrees.
  EXPECT_NEAR(s.list.vertices[72].pos[0], 12800 + 130, 1e-2);
  ASSERT_EQ(s.pass.decals.size(), 1u);
  EXPECT_EQ(s.pass.decals[0].texture, 2071u);
  EXPECT_FLOAT_EQ(s.pass.decals[0].size_a, 0);

  // Without the ring's texture only the frost mark is drawn; without that
  // too, nothing.
  Scene bare;
  // A new Effects drops the texture rows that Scene set, the ring's among them.
  bare.fx = effects::Effects();
  bare.fx.set_texture_row({.kind = 2071, .texture = 5});
  bare.slot(0, 2072, 0).life = 4;
  bare.decals();
  EXPECT_TRUE(bare.list.vertices.empty());
  ASSERT_EQ(bare.pass.decals.size(), 1u);
  // 1 - 0.2 x (5 - 4) = 0.8, the same fade as b of the fading mark.
  EXPECT_NEAR(bare.pass.decals[0].colour[0], 0.8f, 1e-6);
  Scene none;
  none.fx = effects::Effects();
  none.slot(0, 2072, 0);
  none.decals();
  EXPECT_TRUE(none.pass.decals.empty());
  EXPECT_TRUE(none.list.vertices.empty());
}

TEST(ModelEffectDrawing, TheFlatMarkOfKind378) {
  struct Case {
    std::int32_t sub;
    bool with_ground;
    std::optional<gfx::TextureId> texture;
    float angle;
  };
  for (const Case c : {Case{0, true, 1983, 0}, Case{1, true, 2075, 25}, Case{2, true, 2075, 25},
                       Case{3, true, std::nullopt, 0}, Case{1, false, std::nullopt, 0}}) {
    Scene s;
    ModelEffect& e = s.slot(0, 378, c.sub);
    e.angle[0] = 25;
    e.scale = 2;
    e.alpha = 0.5f;
    e.light = {1, 0.5f, 0};
    ModelEffectDraw d = s.frame(1);
    // This mark comes from draw, not draw_decals, and needs the terrain pointer: without it
    // sub-kind 1, which otherwise draws, sends nothing.
    if (!c.with_ground) d.terrain = nullptr;
    s.pool.draw(d);
    EXPECT_TRUE(s.pass.drawn.empty());
    if (!c.texture) {
      EXPECT_TRUE(s.pass.decals.empty()) << c.sub;
      continue;
    }
    ASSERT_EQ(s.pass.decals.size(), 1u) << c.sub;
    EXPECT_EQ(s.pass.decals[0].texture, *c.texture);
    // Sub-kinds 1 and 2 take angle[0] with its sign kept, unlike the marks of draw_decals.
    // Sub-kind 0 ignores it.
    EXPECT_FLOAT_EQ(s.pass.decals[0].angle, c.angle);
    EXPECT_FLOAT_EQ(s.pass.decals[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(s.pass.decals[0].size_b, 2);
    EXPECT_EQ(s.pass.decals[0].state, additive);
  }
}

TEST(ModelEffectDrawing, CarriedItems) {
  Scene s;
  const model::Model item =
      model::Model::from_bmd(test::object_model("Item", {{0, {0, 0, 20}, {20, 20, 20}, "box.jpg"}}, 1, 1));
  int asked = 0;
  // Knows one item, group 7 index 3, and counts the questions. Slots turned away before the lookup
  // can so be told from a lookup that finds nothing.
  const auto items = [&](std::uint8_t group, std::uint8_t index) -> const model::Model* {
    ++asked;
    return group == 7 && index == 3 ? &item : nullptr;
  };
  ModelEffect& spun = s.slot(0, 272, 0);
  spun.item = ItemRef{7, 3};
  spun.param_a = 100;
  spun.angle = {0, 0, 20};
  spun.light = {0.5f, 0, 0};
  spun.alpha = 0.75f;
  ModelEffect& held = s.slot(1, 279, 0);
  held.item = ItemRef{7, 3};
  // Life 11 still draws and life 10 does not, so the limit lies between them. A set flag_a holds
  // the item back even at life 30.
  held.life = 11;
  ModelEffect& late = s.slot(2, 279, 0);  // too near its end
  late.item = ItemRef{7, 3};
  late.life = 10;
  ModelEffect& flagged = s.slot(3, 279, 0);
  flagged.item = ItemRef{7, 3};
  flagged.life = 30;
  flagged.flag_a = 1;
  ModelEffect& unknown = s.slot(4, 272, 0);
  unknown.item = ItemRef{1, 1};  // no model loaded
  s.slot(5, 272, 0);             // carries nothing
  s.slot(6, 271, 0);
  ModelEffectDraw d = s.frame(0);
  d.item_models = items;
  s.pool.draw(d);

  EXPECT_EQ(asked, 3) << "the two that draw and the one without a model";
  ASSERT_EQ(s.pass.drawn.size(), 2u);
  // One draw takes 30 off param_a, from 100 to 70, though this frame has zero ticks. With the
  // slot's angle z of 20 the turn comes to 90.
  EXPECT_FLOAT_EQ(spun.param_a, 70);
  EXPECT_FLOAT_EQ(s.pass.drawn[0].position[2], 140) << "100 above the slot";
  // Turned by (angle x, 90, param_a + angle z).
  const model::BoneMatrix turned = model::rotation_from_angles({0, 90, 90});
  // The fourth column is compared too, so the root must hold no more than the rotation does. The
  // place arrives through transform instead.
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(s.pass.roots[0].m[r][c], turned.m[r][c], 1e-5) << r << c;
  // Group 7's models are lit at the plain item scale; the light is the
  // slot's plus the ground's.
  EXPECT_FLOAT_EQ(s.pass.drawn[0].scale, 0.8f);
  EXPECT_EQ(s.pass.drawn[0].flags, 2u);
  EXPECT_FLOAT_EQ(s.pass.drawn[0].alpha, 0.75f);
  const auto ground = s.ground.light_at(12800, 12800);
  EXPECT_FLOAT_EQ(s.pass.drawn[0].light[0], 0.5f + ground[0]);
  EXPECT_FLOAT_EQ(s.pass.drawn[1].position[2], 40) << "at the slot itself";
  EXPECT_FLOAT_EQ(unknown.param_a, -30) << "the spin goes on without a model";
}

TEST(ModelEffectDrawing, BoneGlowsAndTheVanishersSecondPass) {
  Scene s;
  ModelEffect& e = s.slot(0, 322, 0);
  e.scale = 2;
  // Four bones make index 3 the last one, so of the two bones asked for below, 3 exists and 4 does
  // not.
  s.pose.bones.assign(4, model::BoneMatrix{});
  s.pose.bones[3].m[0][3] = 10;
  ModelEffectDraw d = s.frame(0, 0);
  bone_glows(e, d, 3, 4);
  const auto& r = s.fx.sprite_requests();
  const auto pending = std::ranges::count_if(r, [](const effects::SpriteRequest& q) { return q.pending; });
  // Each bone asked for gives two glows, of kinds 1987 and 2038. Requests 0 and 1 belong to bone
  // 3, and request 2 is the first of bone 4.
  ASSERT_EQ(pending, 4);
  // sin(0) x 0.2 + 0.8
  EXPECT_EQ(r[0].kind, 1987u);
  EXPECT_FLOAT_EQ(r[0].scale, 0.2f);
  EXPECT_NEAR(r[0].light[0], 0.8f, 1e-6);
  EXPECT_NEAR(r[0].light[1], 0.16f, 1e-6);
  EXPECT_NEAR(r[0].light[2], 0.08f, 1e-6);
  // The bone's offset of 10 times the scale of 2 gives 20 along x, added to the slot's 12800.
  EXPECT_EQ(r[0].position, (Vec3{12820, 12800, 40}));
  EXPECT_EQ(r[1].kind, 2038u);
  EXPECT_FLOAT_EQ(r[1].scale, 0.5f);
  // A missing bone falls back to the slot's own position instead of dropping its glows.
  EXPECT_EQ(r[2].position, e.position) << "bone 4 is past the pose";
}

}  // namespace
}  // namespace zarn_3d::model_effects
