/*
 * Checks how a posed model turns into vertices and batches: the texture, render state, colour and
 * coordinates a mesh gets, the order and merging of batches, ground shadows and effect texture
 * passes. Small flat meshes with known texture ids go through model_of() and posed(), then a draw
 * call fills a DrawList whose contents are compared. Animation must come before the transform and
 * the transform before the draw, since each step reads what the one before left in the pose.
 * transform_and_draw_additive() does the last two steps in one call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <zarn_3d/gfx/render/model.hpp>

#include <kit/models.hpp>

namespace zarn_3d::model {
namespace {

using gfx::Batch;
using gfx::BlendMode;
using gfx::DrawList;
using gfx::RenderState;

// model_of() gives texture slot i the id own + 100 * i, so 7, 107 and 207 name the slot and differ
// from the other ids here.
constexpr TextureId own = 7, effect = 9, skin = 11, hair = 12;
constexpr Vec3 light{0.5f, 0.6f, 0.8f};

constexpr std::uint8_t opaque = 0, alpha_mode = 1, additive = 2, darken = 3, multiply = 5;

// One triangle (or quad) facing +z, on no bone.
bmd::BmdMesh flat_mesh(std::string texture, std::uint16_t number, std::uint8_t corners = 3) {
  bmd::BmdMesh m;
  // Bone -1 keeps the pose from moving a vertex, so with scale 1 and origin 0 the drawn positions
  // equal these.
  m.vertices = {{{0, 0, 0}, -1}, {{10, 0, 0}, -1}, {{10, 10, 0}, -1}, {{0, 10, 0}, -1}};
  m.normals = {{{0, 0, 1}, -1, 0}};
  m.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // All four indices are filled in whatever the corner count; with three corners the last one is
  // not drawn.
  m.triangles.push_back({corners, {0, 1, 2, 3}, {0, 0, 0, 0}, {0, 1, 2, 3}});
  m.texture_name = std::move(texture);
  // The flags come from the name, so a name such as a_R.jpg or a_H.jpg is enough to change how the
  // mesh is drawn.
  m.texture_flags = bmd::texture_flags(m.texture_name);
  m.texture = number;
  return m;
}

Model model_of(std::vector<bmd::BmdMesh> meshes, std::vector<bool> alpha = {}) {
  bmd::Bmd b;
  b.meshes = std::move(meshes);
  Model m = Model::from_bmd(b);
  for (std::size_t i = 0; i < m.textures.size(); ++i) {
    m.textures[i] = static_cast<TextureId>(own + 100 * i);
    // The alpha list may be shorter than the texture list: slots past its end count as opaque.
    m.texture_alpha[i] = i < alpha.size() && alpha[i];
  }
  return m;
}

// Pass lit = true for a draw that sets ModelDraw::lit, since such a draw reads the lights the
// transform leaves in the pose.
ModelPose posed(const Model& m, bool lit = false) {
  ModelPose pose;
  m.animate(pose, {}, BoneMatrix::identity());
  m.transform(pose.bones, 1, {0, 0, 0}, lit, pose);
  return pose;
}

// Drops commands that are not batches, so an index into the result counts batches and not list
// positions.
std::vector<Batch> batches(const DrawList& list) {
  std::vector<Batch> out;
  for (const auto& c : list.commands) {
    if (auto* b = std::get_if<Batch>(&c)) out.push_back(*b);
  }
  return out;
}

struct Pushed {
  TextureId texture;
  RenderState state;
  Color colour;
};

// The colours are products of floats, so they are compared channel by channel to within 1e-5.
MATCHER_P(ColourNear, expected, "") {
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::abs(arg[i] - expected[i]) > 1e-5f) return false;
  }
  return true;
}

TEST(ModelDraw, FlagsAlphaAndNamesChooseTextureStateAndColour) {
  const Color plain{0.5f, 0.6f, 0.8f, 1};
  const Color half{0.5f, 0.6f, 0.8f, 0.5f};
  // The translucent tilt pass scales the light by alpha as well as storing alpha: 0.5, 0.6, 0.8 at
  // alpha 0.5 become 0.25, 0.3, 0.4.
  const Color half_light{0.25f, 0.3f, 0.4f, 0.5f};
  // Meshes that blend themselves multiply the light by blend_light, 2 in this test, and the result
  // is not clamped to 1: 0.8 becomes 1.6.
  const Color blend_lit{1.0f, 1.2f, 1.6f, 1};
  const RenderState def = default_state;
  struct Case {
    const char* what;
    std::uint32_t flags;
    float alpha;
    bool texture_alpha;
    const char* name;
    std::int32_t blend_mesh;
    // When false the effect ids keep their defaults. ENV_A then draws nothing, while ENV_TIME
    // still draws because it uses the mesh's own texture.
    bool effects;  // the draw carries effect textures
    std::optional<Pushed> pushed;
  } cases[] = {
      {"plain", 0, 1, false, "a.jpg", -1, true, Pushed{own, def, plain}},
      {"plain, translucent alpha only colours", 0, 0.5f, false, "a.jpg", -1, true, Pushed{own, def, half}},
      {"solid", flag::SOLID, 1, false, "a.jpg", -1, true, Pushed{0, {false, true, true, true, opaque}, plain}},
      {"solid translucent", flag::SOLID, 0.5f, false, "a.jpg", -1, true,
       Pushed{0, {true, true, true, false, alpha_mode}, half}},
      {"solid additive", flag::SOLID | flag::ADDITIVE, 1, false, "a.jpg", -1, true,
       Pushed{0, {false, true, true, false, additive}, plain}},
      {"solid without depth test", flag::SOLID | flag::NO_DEPTH_TEST, 1, false, "a.jpg", -1, true,
       Pushed{0, {false, false, true, true, opaque}, plain}},
      {"translucent with texture alpha", flag::TRANSLUCENT, 1, true, "a.jpg", -1, true,
       Pushed{own, {true, true, true, false, alpha_mode}, plain}},
      {"translucent, opaque texture", flag::TRANSLUCENT, 1, false, "a.jpg", -1, true,
       Pushed{own, {false, true, true, true, opaque}, plain}},
      {"translucent additive", flag::TRANSLUCENT | flag::ADDITIVE, 1, false, "a.jpg", -1, true,
       Pushed{own, {false, true, false, false, additive}, plain}},
      {"additive: white copy", flag::ADDITIVE, 1, false, "a.jpg", -1, true,
       Pushed{0, {false, true, false, false, additive}, plain}},
      {"additive skips alpha textures", flag::ADDITIVE, 1, true, "a.jpg", -1, true, std::nullopt},
      {"every mesh blends", 0, 1, false, "a.jpg", -2, true,
       Pushed{own, {false, true, false, false, additive}, blend_lit}},
      {"blend mesh darkened", flag::DARKEN, 1, false, "a.jpg", 0, true,
       Pushed{own, {false, true, false, false, darken}, blend_lit}},
      {"R names blend themselves", 0, 1, false, "a_R.jpg", -1, true,
       Pushed{own, {false, true, false, false, additive}, blend_lit}},
      {"H names are never drawn", flag::SOLID, 1, false, "a_H.jpg", -1, true, std::nullopt},
      {"effect A", flag::ENV_A, 1, false, "a.jpg", -1, true, Pushed{effect, {false, true, true, true, opaque}, plain}},
      {"effect A without its texture", flag::ENV_A, 1, false, "a.jpg", -1, false, std::nullopt},
      {"effect on an N name", flag::ENV_A, 1, false, "a_N.jpg", -1, true, std::nullopt},
      {"effect time: own texture, additive", flag::ENV_TIME, 1, false, "a.jpg", -1, false,
       Pushed{own, {false, true, false, false, additive}, plain}},
      {"translucent tilt dims the light", flag::ENV_TILT, 0.5f, false, "a.jpg", -1, true,
       Pushed{effect, {false, true, false, false, additive}, half_light}},
      {"multiplied effect D", flag::ENV_D | flag::MULTIPLY, 1, false, "a.jpg", -1, true,
       Pushed{effect, {false, true, true, true, multiply}, plain}},
      {"darkened effect", flag::ENV_C | flag::DARKEN, 1, false, "a.jpg", -1, true,
       Pushed{effect, {false, true, false, false, darken}, plain}},
      {"translucent effect", flag::ENV_D, 0.5f, false, "a.jpg", -1, true,
       Pushed{effect, {true, true, true, false, alpha_mode}, half}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Model m = model_of({flat_mesh(c.name, 0)}, {c.texture_alpha});
    ModelPose pose = posed(m);
    ModelDraw d;
    d.flags = c.flags;
    d.alpha = c.alpha;
    d.blend_mesh = c.blend_mesh;
    d.blend_light = 2;
    if (c.effects) d.effect_a = d.effect_b = d.effect_c = d.effect_d = effect;
    DrawList list;
    m.draw(list, pose, d, light);
    const auto pushed = batches(list);
    // No expected value means the mesh must be skipped outright; leaving the round here also keeps
    // c.pushed from being read while empty.
    if (!c.pushed) {
      EXPECT_TRUE(pushed.empty());
      continue;
    }
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].texture, c.pushed->texture);
    EXPECT_EQ(pushed[0].state, c.pushed->state) << gfx::debug_form(pushed[0].state);
    ASSERT_EQ(list.vertices.size(), 3u);
    for (const auto& v : list.vertices) EXPECT_THAT(v.color, ColourNear(c.pushed->colour));
  }
}

TEST(ModelDraw, HiddenMeshesAndTheirOrder) {
  const Model m = model_of({flat_mesh("a.jpg", 0), flat_mesh("b.jpg", 1), flat_mesh("c.jpg", 2)});
  ModelPose pose = posed(m);
  ModelDraw d;
  d.hidden_mesh = 1;
  DrawList list;
  m.draw(list, pose, d, light);
  const auto pushed = batches(list);
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].texture, own);
  EXPECT_EQ(pushed[1].texture, own + 200);

  // The same mesh drawn alone, and nothing for a mesh that is not there.
  DrawList one;
  // hidden_mesh is still 1 here, yet mesh 1 is drawn: hiding applies to draw(), not to
  // draw_mesh(). Index 3 is one past the last mesh.
  m.draw_mesh(one, pose, 1, d);
  m.draw_mesh(one, pose, 3, d);
  ASSERT_EQ(batches(one).size(), 1u);
  EXPECT_EQ(batches(one)[0].texture, own + 100);
}

TEST(ModelDraw, EachMeshStartsFromTheCallersLightAndTheDefaultState) {
  bmd::BmdMesh loader_kept = flat_mesh("c.jpg", 2);
  loader_kept.no_effects = true;
  const Model m = model_of({flat_mesh("a_R.jpg", 0), flat_mesh("b.jpg", 1), loader_kept});
  ModelPose pose = posed(m);
  ModelDraw d;
  d.blend_light = 3;
  DrawList list;
  m.draw(list, pose, d, light);
  auto pushed = batches(list);
  ASSERT_EQ(pushed.size(), 3u);
  EXPECT_EQ(pushed[0].state.blend, additive);
  // The R name scales the light by blend_light, so 0.5, 0.6, 0.8 are tripled. A mesh pushes three
  // vertices here, so index 3 below is the second mesh's first corner, which must be back at the
  // unscaled light.
  EXPECT_THAT(list.vertices[0].color, ColourNear(Color{1.5f, 1.8f, 2.4f, 1}));
  EXPECT_EQ(pushed[1].state, default_state);
  EXPECT_THAT(list.vertices[3].color, ColourNear(Color{0.5f, 0.6f, 0.8f, 1}));

  // Drawn alone, the plain mesh looks the same; a loader's no_effects mesh
  // takes no effect pass.
  DrawList alone;
  ModelDraw own_light = d;
  // draw() takes the light as an argument while draw_mesh() reads it from the ModelDraw, so it has
  // to be copied in for the two vertices to match.
  own_light.light = light;
  m.draw_mesh(alone, pose, 1, own_light);
  EXPECT_EQ(batches(alone)[0].state, default_state);
  EXPECT_EQ(alone.vertices[0], list.vertices[3]);
  DrawList effects;
  // ENV_TIME needs no effect texture, so the empty list is due to no_effects and not to a missing
  // id.
  own_light.flags = flag::ENV_TIME;
  m.draw_mesh(effects, pose, 2, own_light);
  EXPECT_TRUE(effects.vertices.empty());
}

TEST(ModelDraw, TextureNumbersOverridesSkinAndHair) {
  Model m = model_of({flat_mesh("a.jpg", 1), flat_mesh("b.jpg", 0x8000), flat_mesh("c.jpg", 0), flat_mesh("d.jpg", 1)});
  m.texture_class = {1, 2, 0, 0};
  ModelPose pose = posed(m);
  ModelDraw d;
  d.skin = skin;
  d.hair = hair;
  DrawList list;
  m.draw(list, pose, d, light);
  // Mesh 0 uses mesh 1's texture (class 2: hair); mesh 1 has none (top bit);
  // mesh 2 mesh 0's (class 1: skin); mesh 3 mesh 1's again.
  auto pushed = batches(list);
  // Meshes 0 and 3 both end up with the hair texture, but the skin batch lies between them, so
  // they are not merged.
  ASSERT_EQ(pushed.size(), 3u);
  EXPECT_EQ(pushed[0].texture, hair);
  EXPECT_EQ(pushed[0].end, 3u);
  EXPECT_EQ(pushed[1].texture, skin);
  EXPECT_EQ(pushed[2].texture, hair);

  // The override also gives a texture to mesh 1, which has none of its own, so all four meshes
  // draw: 4 * 3 = 12 vertices.
  d.texture_override = TextureOverride{effect, false};
  DrawList over;
  m.draw(over, pose, d, light);
  pushed = batches(over);
  ASSERT_EQ(pushed.size(), 1u);  // four meshes, one texture, one merged batch
  EXPECT_EQ(pushed[0].texture, effect);
  EXPECT_EQ(over.vertices.size(), 12u);
}

TEST(ModelDraw, BrightMeshIsFullLightAndLitMeshesTakeTheNormalLight) {
  const Model m = model_of({flat_mesh("a.jpg", 0), flat_mesh("b.jpg", 1)});
  ModelPose pose;
  m.animate(pose, {}, BoneMatrix::identity());
  m.transform(pose.bones, 1, {0, 0, 0}, true, pose);
  // Replaces the light left by the transform, indexed by mesh and then by normal, with a round
  // value: mesh 0 gets half of 0.5, 0.6, 0.8.
  pose.lights[0][0] = 0.5f;
  pose.lights[1][0] = 0.5f;
  ModelDraw d;
  d.lit = true;
  d.alpha = 0.5f;
  // The bright mesh ignores both the halved normal light and the draw's alpha, so mesh 1 comes out
  // with the full light and alpha 1.
  d.bright_mesh = 1;
  DrawList list;
  m.draw(list, pose, d, light);
  ASSERT_EQ(list.vertices.size(), 6u);
  EXPECT_THAT(list.vertices[0].color, ColourNear(Color{0.25f, 0.3f, 0.4f, 0.5f}));
  EXPECT_THAT(list.vertices[3].color, ColourNear(Color{0.5f, 0.6f, 0.8f, 1}));
}

TEST(ModelDraw, CornersQuadsAndBadIndices) {
  bmd::BmdMesh mesh = flat_mesh("a.jpg", 0, 4);
  mesh.triangles.push_back({3, {0, -1, 2, 0}, {0, 0, 0, 0}, {0, 1, 2, 0}});  // bad second corner
  mesh.triangles.push_back({4, {0, 1, 2, 40}, {0, 0, 0, 0}, {0, 1, 2, 3}});  // bad fourth corner
  mesh.triangles.push_back({7, {2, 1, 0, 0}, {5, 5, 5, 5}, {9, 9, 9, 9}});   // three corners, bad normals and uvs
  const Model m = model_of({mesh});
  ModelPose pose = posed(m, true);
  ModelDraw d;
  d.lit = true;
  DrawList list;
  m.draw(list, pose, d, light);
  // Six vertices come from the first quad and three from the last face. A bad corner drops its
  // whole face: the quad with a bad fourth corner does not leave its first triangle behind.
  ASSERT_EQ(list.vertices.size(), 9u);
  // The quad as (0, 1, 2) and (0, 2, 3).
  const std::array<std::array<float, 3>, 6> quad{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}, {10, 10, 0}, {0, 10, 0}}};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(list.vertices[i].pos, quad[i]) << i;
  EXPECT_EQ(list.vertices[5].uv, (std::array<float, 2>{0, 1}));
  // The last triangle survives the two bad ones, with neutral values.
  EXPECT_EQ(list.vertices[6].pos, (std::array<float, 3>{10, 10, 0}));
  // A texture coordinate index out of range gives (0, 0), and a normal index out of range gives
  // the unshaded light.
  EXPECT_EQ(list.vertices[6].uv, (std::array<float, 2>{0, 0}));
  EXPECT_THAT(list.vertices[6].color, ColourNear(Color{0.5f, 0.6f, 0.8f, 1}));
}

TEST(ModelDraw, GeneratedCoordinatesScrollAndWobble) {
  const Model m = model_of({flat_mesh("a_S.jpg", 0)});
  ModelPose pose = posed(m);
  // The draw is taken by value, so the effect ids set here do not reach the caller. -99 is far
  // from the coordinates expected below, so a draw that pushes nothing fails the comparison.
  auto first_uv = [&](ModelDraw d) {
    d.effect_a = d.effect_b = d.effect_c = d.effect_d = effect;
    DrawList list;
    m.draw(list, pose, d, light);
    return list.vertices.empty() ? std::array<float, 2>{-99, -99} : list.vertices[0].uv;
  };
  auto uv_near = [](std::array<float, 2> a, std::array<float, 2> b) {
    EXPECT_NEAR(a[0], b[0], 1e-5f);
    EXPECT_NEAR(a[1], b[1], 1e-5f);
  };
  ModelDraw d;
  // Time 0: g1 = 0, g2 = -0.4, g3 = 1, g4 = 0; normal (0, 0, 1).
  d.flags = flag::ENV_D;
  uv_near(first_uv(d), {0.7f, 0.5f});  // F0
  d.flags = flag::ENV_A;
  uv_near(first_uv(d), {0.5f, 0});  // F1
  d.flags = flag::ENV_WAVE;
  uv_near(first_uv(d), {-0.8f + 0.8f, -1.2f});  // F2
  d.flags = flag::ENV_TILT;
  uv_near(first_uv(d), {-0.8f, 1.8f});  // F3
  d.flags = flag::ENV_SPIN;
  d.scroll = {0.25f, 0.5f};
  uv_near(first_uv(d), {1 + 0.25f, 0 - 0.5f + 0.5f});  // F4 plus scroll
  // Cleared so that the passes after this one are measured without a scroll.
  d.scroll = {};
  d.flags = flag::ENV_SPIN_FAST;
  uv_near(first_uv(d), {1, -2.5f});  // F5
  d.flags = flag::ENV_C;
  uv_near(first_uv(d), {0, 0});  // F6
  d.flags = flag::ENV_TIME;
  d.time = 1000;
  uv_near(first_uv(d), {0.06f + 0.8f, 0.06f + 0.8f});  // F7
  // The time wraps: 12345 contributes 0.2345 and not 1.2345, and the second coordinate moves twice
  // as fast as the first.
  d.time = 12345;
  d.flags = flag::ENV_A;
  uv_near(first_uv(d), {0.5f + 0.2345f, 2 * 0.2345f});
  // The S name scrolls the mesh's own coordinates.
  d = {};
  // With the effect flag reset the mesh's own coordinates are used. Corner 0 is at (0, 0), so the
  // result is the scroll itself.
  d.scroll = {0.25f, 0.5f};
  uv_near(first_uv(d), {0.25f, 0.5f});

  // Wobble moves each vertex along its normal by 28 sin((v 931 + T) 0.007).
  d = {};
  d.flags = flag::WOBBLE;
  d.time = 100;
  DrawList list;
  m.draw(list, pose, d, light);
  ASSERT_EQ(list.vertices.size(), 3u);
  // Vertex 1 at time 100 gives 1031 * 0.007 = 7.217, whose sine is about 0.804, so it moves about
  // 22.5 along z. The normal has no x part, so x stays 10.
  EXPECT_NEAR(list.vertices[1].pos[2], 28 * std::sin((931 + 100) * 0.007f), 1e-4f);
  EXPECT_EQ(list.vertices[1].pos[0], 10);
}

TEST(ModelDraw, ScratchIsReused) {
  const Model m = Model::from_bmd(test::two_boxes());
  Model textured = m;
  textured.textures = {own, own + 1};
  textured.texture_alpha = {false, false};
  ModelPose pose = posed(textured);
  DrawList list;
  textured.draw(list, pose, ModelDraw{}, light);
  // The scratch buffer lives in the pose, so drawing again with the same pose must find it large
  // enough and keep its address.
  const gfx::Vertex* buffer = pose.scratch.data();
  ASSERT_NE(buffer, nullptr);
  textured.draw(list, pose, ModelDraw{}, light);
  EXPECT_EQ(pose.scratch.data(), buffer);
  // The list keeps the first draw's vertices, so it holds two draws of two boxes at 36 vertices a
  // box.
  EXPECT_EQ(list.vertices.size(), 2u * 2 * 36);
}

TEST(ModelShadow, ProjectsOntoTheGroundAndSkipsTheVanishingHeight) {
  bmd::BmdMesh mesh = flat_mesh("a.jpg", 0);
  // The z values matter here: height 0 leaves a vertex in place, 1000 shifts it, and 4000 makes
  // the divisor h - 4000 zero.
  mesh.vertices = {{{100, 50, 0}, -1}, {{200, 50, 1000}, -1}, {{100, 90, 0}, -1}, {{150, 60, 4000}, -1}};
  mesh.triangles.push_back({3, {0, 3, 2, 0}, {}, {}});  // one corner exactly 4000 above the ground
  mesh.triangles.push_back({3, {0, 1, 9, 0}, {}, {}});  // a bad corner
  const Model m = model_of({mesh, flat_mesh("b.jpg", 5)});
  ModelPose pose = posed(m);
  DrawList list;
  // Mesh 1 is left out here by its texture number, 5. The later calls pass -1 for that and leave
  // it out by its index, 1, instead.
  m.draw_shadow(list, pose, 5, -1, {100, 0, 0}, 0);
  auto pushed = batches(list);
  ASSERT_EQ(pushed.size(), 1u);  // mesh 1 has the skipped texture number
  EXPECT_EQ(pushed[0].state, (RenderState{false, true, false, true, opaque}));
  ASSERT_EQ(list.vertices.size(), 3u);  // only the first triangle
  for (const auto& v : list.vertices) {
    for (float c : v.pos) EXPECT_TRUE(std::isfinite(c));
  }
  // At ground height the shadow lies under the vertex.
  EXPECT_EQ(list.vertices[0].pos, (std::array<float, 3>{100, 50, 5}));
  // h = 1000: x + (D + x - e) h / (h - 4000).
  EXPECT_NEAR(list.vertices[1].pos[0], 200 + (2000 + 200 - 100) * 1000.0f / -3000, 1e-3f);
  EXPECT_THAT(list.vertices[1].color, ColourNear(Color{0, 0, 0, 1}));

  DrawList map30;
  m.draw_shadow(map30, pose, -1, 1, {100, 0, 0}, 30);
  ASSERT_EQ(map30.vertices.size(), 3u);
  // On map 30 the distance D is 2500 instead of 2000, which moves the vertex from 200 - 700 = -500
  // to about -666.7.
  EXPECT_NEAR(map30.vertices[1].pos[0], 200 + (2500 + 200 - 100) * 1000.0f / -3000, 1e-3f);

  DrawList map7;
  m.draw_shadow(map7, pose, -1, 1, {100, 0, 0}, 7);
  // Map 7 blends black at alpha 0.2 over the ground instead of drawing it opaque.
  EXPECT_EQ(batches(map7)[0].state, (RenderState{false, true, false, false, alpha_mode}));
  EXPECT_THAT(map7.vertices[0].color, ColourNear(Color{0, 0, 0, 0.2f}));
}

TEST(ModelEffectPass, KindPicksTheTexture) {
  const Model m = model_of({flat_mesh("a.jpg", 0)});
  ModelPose pose = posed(m);
  ModelDraw base;
  base.effect_a = 31;
  EffectTextureSet set{};
  set[0] = {40, 0};
  set[4] = {44, 1};
  // Kind 1977 takes effect_a from the base draw, 1978 and 2093 take entries 0 and 4 of the set,
  // and the other kinds listed keep the mesh's own texture.
  struct Case {
    std::uint32_t kind;
    TextureId texture;
  } cases[] = {{1977, 31}, {2235, own}, {1978, 40}, {2239, own}, {2093, 44}, {2238, own}, {5, own}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EffectTexturePass pass;
    pass.kind = c.kind;
    pass.alpha = 0.5f;
    DrawList list;
    draw_model_with_effect_texture(m, list, pose, base, light, set, pass);
    ASSERT_EQ(batches(list).size(), 1u);
    EXPECT_EQ(batches(list)[0].texture, c.texture);
    // The pass supplies the alpha, and the light is not scaled by it.
    EXPECT_THAT(list.vertices[0].color, ColourNear(Color{0.5f, 0.6f, 0.8f, 0.5f}));

    DrawList one;
    draw_mesh_with_effect_texture(m, one, pose, base, light, set, pass, 0, std::nullopt);
    ASSERT_EQ(batches(one).size(), 1u);
    EXPECT_EQ(batches(one)[0].texture, c.texture);
  }
  // An explicit colour wins.
  DrawList tinted;
  draw_mesh_with_effect_texture(m, tinted, pose, base, light, set, EffectTexturePass{}, 0, Color{1, 0, 0, 1});
  EXPECT_THAT(tinted.vertices[0].color, ColourNear(Color{1, 0, 0, 1}));
}

TEST(ModelDraw, TransformAndDrawAdditiveIsAWhiteCopy) {
  Model m = Model::from_bmd(test::two_boxes());
  m.textures = {own, own + 1};
  // An additive white copy skips meshes whose texture has alpha, so both slots are marked as
  // opaque.
  m.texture_alpha = {false, false};
  ModelPose pose;
  m.animate(pose, {}, BoneMatrix::identity());
  DrawList list;
  ModelDraw d;
  d.lit = true;
  // Only animate() has run on this pose; the call does the transform itself from the bones.
  m.transform_and_draw_additive(list, pose.bones, pose, {0.1f, 0.2f, 0.3f}, 1, 1, {0, 0, 0}, d);
  auto pushed = batches(list);
  // Both boxes take the white texture in place of their own ids, so they merge into one batch.
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].texture, gfx::white_texture);
  EXPECT_EQ(pushed[0].state.blend, additive);
  EXPECT_THAT(list.vertices[0].color, ColourNear(Color{0.1f, 0.2f, 0.3f, 1}));
}

}  // namespace
}  // namespace zarn_3d::model
