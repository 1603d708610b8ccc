/*
 * Checks the special draw passes of model types 466 to 472 and 509 to 519 without rendering
 * anything. A scene poses a figure made of boxes, runs both special hooks and hands them a
 * recording pass, which notes each request in order in place of drawing it. The tests compare that
 * record with tables of mesh, flags and colour, and look into the effect pools for sparks, broken
 * pieces and sounds. State kept on the monster, such as its alpha, visual flag and ended status,
 * is changed by the draw itself, so several tests also read the monster afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <kit/monster_hooks.hpp>

namespace zarn_3d::monster {
namespace {

using model::ModelDraw;

// What the special passes asked of the model, in order.
struct Call {
  enum Kind { Whole, Mesh, Tinted, Resize } kind;
  std::size_t mesh = 0;
  ModelDraw draw;
  // The explicit colour where the call takes one, otherwise the light of the draw settings.
  Vec3 colour{};
  // Set by Resize alone; the drawing calls leave it at 1.
  float size = 1;
};
// Stands in for the real model pass. Animating and plain transforming are ignored, because the
// scene has already posed the model. A resize is recorded among the draws, since its place in the
// order decides which draws come out larger. Whole covers both draw and draw_lit, which differ
// here only in where the colour comes from.
struct RecordingPass final : MonsterModelPass {
  std::vector<Call> calls;
  void animate(const model::Model&, model::ModelPose&, const model::ActionState&, const model::BoneMatrix&) override {}
  void transform(const model::Model&, model::ModelPose&, float, const Vec3&, bool) override {}
  void draw(const model::Model&, gfx::DrawList&, model::ModelPose&, const ModelDraw& d) override {
    calls.push_back({Call::Whole, 0, d, d.light});
  }
  void draw_lit(const model::Model&, gfx::DrawList&, model::ModelPose&, const ModelDraw& d, const Vec3& c) override {
    calls.push_back({Call::Whole, 0, d, c});
  }
  void draw_mesh(const model::Model&, gfx::DrawList&, model::ModelPose&, std::size_t mesh, const ModelDraw& d) override {
    calls.push_back({Call::Mesh, mesh, d, d.light});
  }
  void draw_mesh_tinted(const model::Model&, gfx::DrawList&, model::ModelPose&, std::size_t mesh, const ModelDraw& d,
                        const Vec3& c) override {
    calls.push_back({Call::Tinted, mesh, d, c});
  }
  void transform_sized(const model::Model&, model::ModelPose&, float size, float, const Vec3&, bool) override {
    calls.push_back({Call::Resize, 0, {}, {}, size});
  }
};

// A figure of `meshes` boxes, box k on bone k, for the types first .. last.
MonsterModelMap boxes(std::uint16_t first, std::uint16_t last, std::size_t meshes) {
  std::vector<test::BoxOnBone> on;
  for (std::size_t k = 0; k < meshes; ++k) {
    on.push_back({static_cast<std::int16_t>(k), {0, 0, 10}, {5, 5, 5}, "box.jpg"});
  }
  MonsterModelMap m;
  // The last type is included, so last must stay below 65535; otherwise the 16-bit counter would
  // wrap to 0 and the loop would not end.
  for (std::uint16_t type = first; type <= last; ++type) {
    model::Model model = test::textured(test::dressed_figure(test::still_figure("Boxes", 20, 11, 16), on), 300);
    // Set-up depends on the type, so each type gets its own model, prepared before it moves into
    // the map.
    set_up_monster_model(model, type);
    m.models.emplace(type, std::move(model));
  }
  return m;
}

// Poses and skins the monster's model as the monster draw does, then runs
// both special hooks through the recording pass.
struct Scene {
  MonsterModelMap models;
  // The 40 identifies the drawn monster; it comes back as the target of the piece that type 467
  // throws off.
  test::HookPools pools{40};
  RecordingPass pass;
  gfx::DrawList list;
  ModelDraw base;
  bool drawn = false;

  explicit Scene(MonsterModelMap m) : models(std::move(m)) {
    base.flags = model::flag::TRANSLUCENT;
    // These values are chosen to be recognisable in the record: 0.9, the light and blend mesh 7
    // show which passes keep the incoming settings and which put in their own.
    base.alpha = 0.9f;
    base.light = {0.2f, 0.3f, 0.4f};
    base.blend_mesh = 7;
    pools.players.chrome = {gfx::TextureId{61}, gfx::TextureId{62}, gfx::TextureId{63}, gfx::TextureId{64}};
  }
  // The model for the monster's type must be in the map, as the lookup is used without a check.
  // With in_world false the hooks get no frame, and so no pools for effects.
  void draw(Monster& m, float time, std::int32_t ticks, bool in_world = true) {
    pass.calls.clear();
    const model::Model& model = *models.get(m.model_type());
    // Animating fills the bones that transform then reads, so the two cannot be swapped. Hooks
    // that place effects on a bone use this same pose.
    model.animate(pools.pose, m.action, character::heading_root(m.heading));
    model.transform(pools.pose.bones, m.scale, {m.x, m.y, m.z}, false, pools.pose);
    const MonsterFrameContext ctx = pools.frame(ticks, time);
    const SpecialDraw d{.model = model,
                        .models = models,
                        .players = pools.players,
                        .pose = pools.pose,
                        .list = list,
                        .base = base,
                        .pass = pass,
                        .time = time,
                        .ticks_this_frame = ticks,
                        .scale = m.scale,
                        .position = {m.x, m.y, m.z},
                        .lit = false,
                        .terrain = nullptr,
                        .frame = in_world ? &ctx : nullptr};
    // The second hook is asked only when the first one declines, so a monster is handled by at
    // most one of them. The result says that a hook claimed the monster, not that it drew
    // something.
    drawn = m.draw_special_509_518(d) || m.draw_special_466_472(d);
  }
};

// A pass as the tables below write it: call, mesh, flags, colour, alpha.
struct Want {
  Call::Kind kind;
  std::size_t mesh;
  std::uint32_t flags;
  Vec3 colour;
  // Matches the alpha in the scene's base settings, so a row names an alpha only when the pass
  // changes it.
  float alpha = 0.9f;
};
// A wrong count ends this helper but not the test that called it. Resize records must be left out
// of the input, because they carry empty draw settings and would fail the chrome check.
void expect_calls(const std::vector<Call>& got, const std::vector<Want>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "pass " << k);
    EXPECT_EQ(got[k].kind, want[k].kind);
    EXPECT_EQ(got[k].mesh, want[k].mesh);
    EXPECT_EQ(got[k].draw.flags, want[k].flags);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(got[k].colour[c], want[k].colour[c], 1e-5f);
    EXPECT_FLOAT_EQ(got[k].draw.alpha, want[k].alpha);
    // Every pass carries the scene's chrome and clock.
    EXPECT_EQ(got[k].draw.effect_b, std::optional<gfx::TextureId>(62));
  }
}

// Variant 0 is the plain choice; the tables use 9 to reach the large rows of types 470 and 472.
Monster of(std::uint16_t type, std::uint16_t variant = 0, std::uint64_t action = 0, float frame = 0) {
  Monster m = test::placed_monster(type, action, frame);
  m.class_row.variant = variant;
  return m;
}

TEST(SpecialPasses466To472, EachTypeDrawsItsPassesInOrder) {
  using C = Call;
  const Vec3 in{0.2f, 0.3f, 0.4f};
  struct Case {
    const char* name;
    Monster monster;
    std::size_t meshes;
    std::vector<Want> passes;
  };
  Monster armed_467 = of(467, 0, 5, 4.0f);
  Monster spent_467 = of(467);
  // With this stage set and the visual flag not raised, the model counts as already broken apart.
  // The hook still claims the monster but asks for no passes.
  spent_467.visual_state.stage = stage::second_death;
  const Vec3 p467{0.4f, 0.4f, 0.3f};
  // Everything is drawn at time 0, so the colours are those of the clock's start. The class 145
  // row replaces the incoming light with a dim red and adds two passes on mesh 1, the first at
  // alpha 0.5. For the attacking 467, meshes 1 to 6 each get a 0x44 pass, and then 1, 2, 3 and 5
  // get a 0x42 pass.
  const Case cases[] = {
      {"468", of(468), 7, {{C::Whole, 0, 2, in}, {C::Mesh, 0, 0x44, {0.5f, 0.1f, 0}}}},
      {"469", of(469), 7, {{C::Whole, 0, 2, in}, {C::Mesh, 0, 0x44, {0.25f, 0.2f, 0.1f}}, {C::Mesh, 2, 0x44, {0.25f, 0.2f, 0.1f}}}},
      {"470 of class 148",
       of(470, 0),
       7,
       {{C::Mesh, 0, 0x42, in}, {C::Mesh, 1, 2, in}, {C::Mesh, 2, 2, in}, {C::Mesh, 3, 2, in},
        {C::Mesh, 0, 0x44, {0.1f, 0.6f, 1.0f}}, {C::Mesh, 2, 0x44, {0.1f, 0.6f, 1.0f}}}},
      {"470 of class 145",
       of(470, 9),
       7,
       {{C::Mesh, 0, 0x42, {0.3f, 0.1f, 0.1f}}, {C::Mesh, 1, 2, {0.3f, 0.1f, 0.1f}}, {C::Mesh, 2, 2, {0.3f, 0.1f, 0.1f}},
        {C::Mesh, 3, 2, {0.3f, 0.1f, 0.1f}}, {C::Mesh, 1, 0x44, {1.0f, 0.6f, 0.3f}, 0.5f}, {C::Mesh, 1, 0x240, {1, 1, 1}},
        {C::Mesh, 0, 0x44, {1.0f, 0.6f, 0.1f}}, {C::Mesh, 2, 0x44, {1.0f, 0.6f, 0.1f}}}},
      {"467 attacking",
       armed_467,
       7,
       {{C::Whole, 0, 2, in, 1.0f}, {C::Tinted, 1, 0x44, p467, 1.0f}, {C::Tinted, 2, 0x44, p467, 1.0f},
        {C::Tinted, 3, 0x44, p467, 1.0f}, {C::Tinted, 4, 0x44, p467, 1.0f}, {C::Tinted, 5, 0x44, p467, 1.0f},
        {C::Tinted, 6, 0x44, p467, 1.0f}, {C::Tinted, 1, 0x42, p467, 1.0f}, {C::Tinted, 2, 0x42, p467, 1.0f},
        {C::Tinted, 3, 0x42, p467, 1.0f}, {C::Tinted, 5, 0x42, p467, 1.0f}}},
      {"467 after its death", spent_467, 7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(boxes(c.monster.model_type(), c.monster.model_type(), c.meshes));
    // The draw changes the monster, so it works on a copy and leaves the table as it was.
    Monster m = c.monster;
    s.draw(m, 0, 1);
    EXPECT_TRUE(s.drawn);
    expect_calls(s.pass.calls, c.passes);
  }
}

TEST(SpecialPasses466To472, Type472DrawsItsRowsPassesAndSkipsTheMeshesItLacks) {
  using Passes = std::vector<std::pair<std::size_t, std::uint32_t>>;  // mesh, flags
  struct Case {
    std::uint16_t variant;
    std::size_t meshes;
    Passes passes;
    float core_brightness;  // of the first 0x440 pass
  };
  // With five meshes the passes for 5 and 6 drop out and the rest keep their order. Variant 9
  // halves the core brightness, and where variant 0 repeats meshes 2 and 4 with plain flags it
  // draws meshes 0, 1 and 3 with 0x48.
  const Case cases[] = {
      {0, 5, {{0, 2}, {1, 2}, {3, 2}, {2, 0x440}, {4, 0x440}, {2, 2}, {4, 2}}, 1.0f},
      {0, 7, {{0, 2}, {1, 2}, {3, 2}, {5, 2}, {2, 0x440}, {4, 0x440}, {2, 2}, {4, 2}, {6, 2}}, 1.0f},
      {9, 7, {{0, 2}, {1, 2}, {3, 2}, {5, 2}, {2, 0x440}, {4, 0x440}, {0, 0x48}, {1, 0x48}, {3, 0x48}, {6, 2}}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << ", " << c.meshes << " meshes");
    Scene s(boxes(472, 472, c.meshes));
    Monster m = of(472, c.variant);
    s.draw(m, 0, 1);
    Passes got;
    for (const Call& call : s.pass.calls) got.emplace_back(call.mesh, call.draw.flags);
    EXPECT_EQ(got, c.passes);
    // The first 0x440 pass is on mesh 2, which is why its blend mesh must be 2 as well.
    const auto core = std::ranges::find_if(s.pass.calls, [](const Call& call) { return call.draw.flags == 0x440; });
    ASSERT_NE(core, s.pass.calls.end());
    EXPECT_EQ(core->draw.blend_mesh, 2);
    EXPECT_FLOAT_EQ(core->draw.blend_light, c.core_brightness);
    // With five meshes the last pass belongs to mesh 4, so the faint shine can be checked only on
    // the full figure.
    if (c.meshes == 7) {
      // The last pass shines mesh 6 faintly: white on the large row.
      EXPECT_EQ(s.pass.calls.back().draw.blend_mesh, 6);
      EXPECT_FLOAT_EQ(s.pass.calls.back().draw.blend_light, 0.05f);
      EXPECT_EQ(s.pass.calls.back().colour == (Vec3{1, 1, 1}), c.variant == 9);
    }
  }
}

TEST(SpecialPasses466To472, Type466TakesChromeByItsPathWithItsAlphaFlag) {
  for (const bool loaded : {false, true}) {
    MonsterModelMap models = boxes(466, 466, 2);
    if (loaded) models.textures.emplace("Effect\\Chrome01.jpg", MonsterTexture{91, true});
    Scene s(std::move(models));
    // This override comes in with the base settings and must not leak into the chrome pass. That
    // pass carries texture 91 when the path is loaded and no override at all when it is not, but
    // not texture 5.
    s.base.texture_override = model::TextureOverride{5, false};
    Monster m = of(466);
    s.draw(m, 0, 1);
    ASSERT_EQ(s.pass.calls.size(), 2u);
    EXPECT_EQ(s.pass.calls[1].draw.flags, 0x48u);
    EXPECT_EQ(s.pass.calls[1].draw.texture_override,
              loaded ? std::optional<model::TextureOverride>(model::TextureOverride{91, true}) : std::nullopt);
  }
}

TEST(SpecialPasses466To472, TheStatusShellGlowsBlueOverGreenAtAThirdMoreSize) {
  struct Case {
    std::uint32_t status;
    Vec3 colour;  // at w = 0.5
  };
  // 0x108 sets both status bits and still gives blue, so 0x100 is decided before 0x8. At w = 0.5
  // the blue is half of (0.1, 0.3, 0.6) and the green half of (0.1, 0.6, 0.3).
  for (const Case& c : {Case{0x100, {0.05f, 0.15f, 0.3f}}, Case{0x108, {0.05f, 0.15f, 0.3f}},
                        Case{0x8, {0.05f, 0.3f, 0.15f}}, Case{0, {}}}) {
    SCOPED_TRACE(c.status);
    Scene s(boxes(468, 468, 3));
    Monster m = of(468);
    m.status_flags = c.status;
    s.draw(m, 0, 1);
    // Without a status the two ordinary passes of type 468 are all there is.
    if (c.status == 0) {
      EXPECT_EQ(s.pass.calls.size(), 2u);
      continue;
    }
    ASSERT_EQ(s.pass.calls.size(), 4u);
    // The resize must come before the shell's draw and after the ordinary passes, or the body
    // itself would be drawn enlarged.
    EXPECT_EQ(s.pass.calls[2].kind, Call::Resize);
    EXPECT_FLOAT_EQ(s.pass.calls[2].size, 1.3f);
    expect_calls({s.pass.calls[3]}, {{Call::Whole, 0, 0x40, c.colour}});
    EXPECT_EQ(s.pass.calls[3].draw.blend_mesh, 7);  // the incoming texture mesh
  }
}

TEST(SpecialPasses466To472, ADyingMonsterDissolvesOnlyBelowHalfAlphaOneDrawPerCornerAndTick) {
  // The limit is strict: at exactly 0.5 nothing dissolves and no random number is used.
  for (const float alpha : {0.5f, 0.49f}) {
    SCOPED_TRACE(alpha);
    MonsterModelMap models = boxes(468, 468, 2);
    // Two corners that name no skinned vertex take no draw: 22 of 24 count.
    auto& triangles = models.models.at(468)->bmd.meshes[0].triangles;
    triangles[0].vertex[0] = -1;
    triangles[1].vertex[3] = 99;
    Scene s(std::move(models));
    Monster m = of(468, 0, 6, 3.0f);
    m.alpha = alpha;
    s.pools.random.state = 7;
    SceneRandom expect{.state = 7};
    std::size_t sparks = 0;
    const bool dissolves = alpha < 0.5f;
    // A corner gives a spark when its draw divides by 30. Three ticks of 22 valid corners make 66
    // draws. The expected source starts from the same state and so foretells the number of sparks.
    for (int k = 0; dissolves && k < 3 * 22; ++k) sparks += expect.next() % 30 == 0 ? 1 : 0;
    s.draw(m, 0, 3);
    // Exactly 66 also shows that making a spark takes nothing further from this source.
    EXPECT_EQ(s.pools.random.draws, dissolves ? 66u : 0u);
    const auto made = std::ranges::count_if(s.pools.fx.sprites(), [](const auto& e) { return e.alive; });
    EXPECT_EQ(static_cast<std::size_t>(made), sparks);
    for (const auto& e : s.pools.fx.sprites()) {
      if (!e.alive) continue;
      EXPECT_EQ(e.kind, 2048u);
      EXPECT_EQ(e.sub_kind, 2u);
    }
  }
}

std::size_t models_of(const model_effects::ModelEffects& me, model_effects::ModelKind kind) {
  return static_cast<std::size_t>(
      std::ranges::count_if(me.effects(), [&](const auto& e) { return e.alive && e.kind == kind; }));
}

TEST(SpecialPasses466To472, Type467BreaksApartOnceAndOnlyInTheWorldFrame) {
  for (const bool in_world : {false, true}) {
    SCOPED_TRACE(in_world);
    Scene s(boxes(467, 467, 7));
    Monster m = of(467, 0, 6, 15.0f);
    // The raised flag marks a break that has not happened yet. The first draw uses it up, with or
    // without a world frame, and shows mesh 0 one last time.
    m.visual_flag = true;
    m.visual_state.stage = stage::second_death;
    s.draw(m, 0, 1, in_world);
    EXPECT_FALSE(m.visual_flag);
    expect_calls(s.pass.calls, {{Call::Mesh, 0, 2, {0.2f, 0.3f, 0.4f}}});
    // Without a world frame there is nowhere to put a piece, yet the flag is still cleared, so the
    // break is not made up for later.
    EXPECT_EQ(models_of(s.pools.me, 321), in_world ? 1u : 0u);
    if (in_world) {
      const auto& piece = *std::ranges::find_if(s.pools.me.effects(), [](const auto& e) { return e.kind == 321; });
      EXPECT_EQ(piece.target, std::optional<std::uint16_t>(40));
    }
    // The stage is unchanged but the flag is now down, so this draw leaves the model out.
    s.draw(m, 0, 1, in_world);
    EXPECT_TRUE(s.pass.calls.empty());  // the pieces live on; the model is gone
  }
}

TEST(SpecialPasses466To472, Type467sPiecesRideOnBoneFourElseStartAtTheMonster) {
  // The first piece's point on bone 4, (39, -7.5, -0.5) in the bone's frame.
  const Vec3 local{39.0f, -7.5f, -0.5f};
  // The two figures differ in their number of boxes. The expected point is worked out from the
  // pose itself: on bone 4 if the pose has one, else at the monster's own position.
  for (const std::size_t bones : {std::size_t{7}, std::size_t{4}}) {
    SCOPED_TRACE(bones);
    Scene s(boxes(467, 467, bones));
    Monster m = of(467, 0, 6, 15.0f);
    m.scale = 1.5f;
    m.visual_flag = true;
    m.visual_state.stage = stage::second_death;
    s.draw(m, 0, 1, true);
    const auto piece = std::ranges::find_if(s.pools.me.effects(), [](const auto& e) { return e.alive && e.kind == 321; });
    ASSERT_NE(piece, s.pools.me.effects().end());
    Vec3 want{m.x, m.y, m.z};
    if (s.pools.pose.bones.size() > 4) {
      const auto& b = s.pools.pose.bones[4].m;
      // The bone turns and shifts the local point first, and the monster's scale is applied to the
      // sum. With an unturned bone at the origin, 39 would become 58.5 along x at scale 1.5.
      for (std::size_t r = 0; r < 3; ++r)
        want[r] += (b[r][0] * local[0] + b[r][1] * local[1] + b[r][2] * local[2] + b[r][3]) * m.scale;
    }
    EXPECT_NEAR(piece->position[0], want[0], 0.01f);
    EXPECT_NEAR(piece->position[1], want[1], 0.01f);
  }
}

TEST(SpecialPasses466To472, AnEndedStatusBurstsTheLargeRowsIntoPiecesOfMeshSix) {
  struct Case {
    std::uint16_t type, variant;
    std::uint8_t burst;
    std::size_t meshes;
    bool bursts;
  };
  // The last three rows each miss one condition: 470 with variant 0 is not the large row, the 472
  // with six meshes has no mesh 6, and 468 is not a type that bursts.
  const Case cases[] = {
      {470, 9, 33, 7, true}, {472, 0, 34, 7, true}, {470, 0, 33, 7, false}, {472, 9, 33, 6, false}, {468, 0, 33, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " variant " << c.variant << " meshes " << c.meshes);
    Scene s(boxes(c.type, c.type, c.meshes));
    Monster m = of(c.type, c.variant);
    m.status_end = c.burst;
    s.draw(m, 0, 1);
    // One piece is made for each corner of mesh 6: six faces of four corners.
    EXPECT_EQ(models_of(s.pools.me, 296), c.bursts ? 24u : 0u);  // a box's corners
    // A burst clears the ended status, so it happens once. Where nothing bursts the value stays as
    // it was.
    EXPECT_EQ(m.status_end, c.bursts ? 0 : c.burst);
    EXPECT_EQ(s.pools.fx.sounds.ids().size(), c.bursts ? 1u : 0u);
    if (c.bursts) {
      EXPECT_EQ(s.pools.fx.sounds.ids()[0], 136);
      // The status that ended picks the look of the pieces: 33 gives sub-kind 2 and 34 gives
      // sub-kind 3.
      EXPECT_EQ(s.pools.me.effects()[0].sub_kind, c.burst == 33 ? 2 : 3);
    }
  }
}

TEST(SpecialPasses, OnlyTheirTypesOfKindZeroAreDrawnHereAndAlwaysSo) {
  Scene s(boxes(460, 520, 3));
  for (std::uint16_t type = 460; type <= 520; ++type) {
    Monster m = of(type);
    s.draw(m, 0, 1);
    // Both ranges include their ends, and the loop goes past them on either side to catch an edge
    // that is off by one. Types 512, 516 and 517 have no row in the pass tables, so this is where
    // their claim is checked.
    const bool mine = (type >= 466 && type <= 472) || (type >= 509 && type <= 519);
    EXPECT_EQ(s.drawn, mine) << type;
    // The same type with kind 1 must be refused by both hooks, so the type number alone is not
    // enough.
    m.class_row.kind = 1;
    s.draw(m, 0, 1);
    EXPECT_FALSE(s.drawn) << type;
  }
}

TEST(SpecialPasses509To519, TexturesByExactPathWithTheirAlphaAndThePulses) {
  MonsterModelMap models = boxes(509, 519, 5);
  models.textures.emplace("Monster\\buserbody_r.jpg", MonsterTexture{81, true});
  models.textures.emplace("Monster\\busersword_R.jpg", MonsterTexture{82, false});  // not the path asked for
  Scene s(std::move(models));
  Monster m = of(509);
  // The clock is scaled by 0.002, so 400 gives sin(0.8) + 1, about 1.72.
  const float t = 400;  // p1 = sin(0.8) + 1
  s.draw(m, t, 1);
  ASSERT_EQ(s.pass.calls.size(), 3u);
  EXPECT_EQ(s.pass.calls[0].kind, Call::Whole);
  EXPECT_EQ(s.pass.calls[1].draw.texture_override, (model::TextureOverride{81, true}));
  EXPECT_EQ(s.pass.calls[1].draw.flags, 0x42u);
  EXPECT_EQ(s.pass.calls[1].draw.blend_mesh, 0);
  EXPECT_FLOAT_EQ(s.pass.calls[1].draw.blend_light, std::sin(0.8f) + 1);
  EXPECT_FLOAT_EQ(s.pass.calls[1].draw.time, t);
  // The stored name differs from the requested one in the case of a single letter. The lookup is
  // exact, so the pass on mesh 1 runs without an override.
  EXPECT_EQ(s.pass.calls[2].draw.texture_override, std::nullopt);
  EXPECT_EQ(s.pass.calls[2].mesh, 1u);

  // Under action 6 both textured passes drop out and the whole-model draw is all that remains.
  Monster dying = of(509, 0, 6);
  s.draw(dying, t, 1);
  EXPECT_EQ(s.pass.calls.size(), 1u);
}

TEST(SpecialPasses509To519, EachTypesPassesMeshesAndColours) {
  using C = Call;
  const Vec3 in{0.2f, 0.3f, 0.4f};
  struct Case {
    std::uint16_t type;
    std::uint64_t action;
    float alpha;
    std::vector<std::tuple<C::Kind, std::size_t, std::uint32_t, Vec3>> passes;
  };
  const Vec3 white{1, 1, 1};
  // Action 6 is the dying one. It turns the second pass of 513 from 0x42 to 0x44, takes mesh 1
  // away from 515 and changes the colour of 518. The pair at 0.81 and 0.8 pins the limit for 513:
  // at exactly 0.8 the whole body already switches from flags 2 to 0x42.
  const Case cases[] = {
      {510, 0, 1, {{C::Tinted, 0, 2, white}, {C::Tinted, 1, 2, white}, {C::Tinted, 2, 0x42, white}, {C::Tinted, 3, 0x42, white}, {C::Tinted, 4, 2, white}}},
      {511, 0, 1, {{C::Whole, 0, 2, in}}},
      {513, 0, 1, {{C::Whole, 0, 2, in}, {C::Tinted, 0, 0x42, in}}},
      {513, 6, 0.81f, {{C::Whole, 0, 2, in}, {C::Tinted, 0, 0x44, in}}},
      {513, 6, 0.8f, {{C::Whole, 0, 0x42, in}, {C::Tinted, 0, 0x44, in}}},
      {514, 0, 1, {{C::Whole, 0, 2, white}, {C::Tinted, 1, 0x42, white}, {C::Tinted, 1, 0x240, white}}},
      {515, 0, 1, {{C::Tinted, 0, 2, in}, {C::Tinted, 1, 0x42, in}, {C::Tinted, 2, 2, in}}},
      {515, 6, 1, {{C::Tinted, 0, 2, in}, {C::Tinted, 2, 2, in}}},
      {518, 0, 1, {{C::Whole, 0, 2, {0.9f, 0.9f, 1.0f}}, {C::Tinted, 2, 0x42, {0.9f, 0.9f, 1.0f}}, {C::Tinted, 3, 0x42, {0.9f, 0.9f, 1.0f}}}},
      {518, 6, 1, {{C::Whole, 0, 2, {0.3f, 1.0f, 0.2f}}, {C::Tinted, 2, 0x42, {0.3f, 1.0f, 0.2f}}, {C::Tinted, 3, 0x42, {0.3f, 1.0f, 0.2f}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " action " << c.action << " alpha " << c.alpha);
    Scene s(boxes(c.type, c.type, 5));
    Monster m = of(c.type, 0, c.action);
    m.alpha = c.alpha;
    s.draw(m, 0, 1);
    EXPECT_TRUE(s.drawn);
    ASSERT_EQ(s.pass.calls.size(), c.passes.size());
    for (std::size_t k = 0; k < c.passes.size(); ++k) {
      const auto& [kind, mesh, flags, colour] = c.passes[k];
      EXPECT_EQ(s.pass.calls[k].kind, kind) << k;
      EXPECT_EQ(s.pass.calls[k].mesh, mesh) << k;
      EXPECT_EQ(s.pass.calls[k].draw.flags, flags) << k;
      // Colours are compared exactly here, unlike in expect_calls, because these are plain
      // constants or the incoming light passed on unchanged.
      EXPECT_EQ(s.pass.calls[k].colour, colour) << k;
    }
  }
}

TEST(SpecialPasses509To519, Type519FadesATenthPerTickOfTheFrameDownToZero) {
  struct Case {
    float alpha;
    std::int32_t ticks;
    float after;
  };
  // Three ticks take 0.3 from 1.0. One tick would take 0.05 below zero, so it stops at 0. A frame
  // without ticks leaves the alpha alone.
  for (const Case& c : {Case{1.0f, 3, 0.7f}, Case{0.05f, 1, 0.0f}, Case{0.5f, 0, 0.5f}}) {
    Scene s(boxes(519, 519, 2));
    Monster m = of(519, 0, 6);
    m.alpha = c.alpha;
    s.draw(m, 0, c.ticks);
    EXPECT_NEAR(m.alpha, c.after, 1e-5f);
    EXPECT_GE(m.alpha, 0.0f);
    ASSERT_EQ(s.pass.calls.size(), 1u);
    // The fade is applied before the pass is made, so the body is drawn with the lowered alpha in
    // the same frame.
    EXPECT_FLOAT_EQ(s.pass.calls[0].draw.alpha, m.alpha);
  }
}

}  // namespace
}  // namespace zarn_3d::monster
