/*
 * Exercises the object helpers one at a time, without a world frame: the extra passes drawn over a
 * posed model, sprites sent out from its bones, spawned effects and debris stones. Posed does what
 * a draw would do first, animating the model and then making its draw settings from the pose. The
 * kit's box has 36 vertices, so a vertex count tells how many passes ran, and random and sprite
 * counts do the same for the effects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// Order matters in the constructor: the pose has to be filled before draw_object is given it. The
// object's angles go into the pose at that point, whereas scale and position are passed along by
// posed(), so both calls should get the same object.
struct Posed {
  model::Model model;
  model::ModelPose pose;
  model::ModelDraw draw;

  explicit Posed(bmd::Bmd b, const MapObject& o) : model(textured_model(std::move(b))) {
    model.animate_rotated(pose, o.action, o.angles);
    draw = *draw_object(model, o, nullptr, wide_view(), pose);
  }
  PosedModel posed(const MapObject& o) const { return {model, pose.bones, o.scale, o.position}; }
};

// Two boxes, the second above the first.
bmd::Bmd two_meshes() {
  return test::object_model("Two", {{0, {0, 0, 20}, {20, 20, 20}, "a.jpg"}, {0, {0, 0, 80}, {10, 10, 10}, "b.jpg"}});
}

TEST(DrawGlow, ThePassesOfEachType) {
  struct Case {
    std::uint64_t type;
    bool two_meshes;
    std::size_t vertices;
  };
  const Case cases[] = {
      {54, false, box_vertices},          // plain only
      {55, false, box_vertices},
      {15, false, 2 * box_vertices},      // plain and shadow
      {1, false, 2 * box_vertices},       // plain and glow
      {67, false, box_vertices},          // past the glowing types
      {34, true, 5 * box_vertices},       // plain and glow of both meshes, chrome of mesh 1
  };
  // Both overrides are set for each case, so a different vertex count comes from the type and its
  // meshes. Type 34 gets 5 x 36 = 180.
  ObjectModelPass pass;
  pass.chrome = model::TextureOverride{77, false};
  pass.water = model::TextureOverride{78, false};
  for (const Case& c : cases) {
    const MapObject o = object_at(c.type);
    Posed p(c.two_meshes ? two_meshes() : box_model(), o);
    gfx::DrawList list;
    EXPECT_TRUE(draw_glow(o, p.model, list, p.pose, p.draw, pass));
    EXPECT_EQ(list.vertices.size(), c.vertices) << c.type;
  }
}

TEST(DrawGlow, TheGlowTakesTheWaterTextureAndAPulsingLight) {
  MapObject o = object_at(1);
  o.lit = false;
  Posed p(box_model(), o);
  ObjectModelPass pass;
  pass.water = model::TextureOverride{78, false};
  // 785.398 x 0.002 is half of pi, where the sine peaks, so the glow is read at one end of its
  // pulse.
  pass.time = 785.398f;  // sin(time x 0.002) = 1
  gfx::DrawList list;
  draw_glow(o, p.model, list, p.pose, p.draw, pass);
  const auto b = test::batches(list);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1].texture, 78u);
  EXPECT_NEAR(list.vertices[b[1].first].color[0], 0.4f, 1e-4);
  EXPECT_NEAR(list.vertices[b[1].first].color[3], 0.3f, 1e-4);
}

TEST(DrawGlow, AShadowLeavesOutWhatWouldBeThrownToInfinity) {
  // A tower from the ground to 4000 above its object, and one to 6000:
  // their tops would project to infinity or flip to the far side.
  for (float top : {4000.0f, 6000.0f}) {
    // At 4000 the projection divides by 4000 - 4000 = 0 and at 6000 the divisor changes sign.
    // Faces that touch the top are dropped, leaving the 6 vertices of the bottom face, 5 above the
    // object's own height of 100.
    const MapObject o = object_at(15, {12800, 12800, 100});
    Posed p(test::object_model("Tower", {{0, {0, 0, top / 2}, {20, 20, top / 2}, "t.jpg"}}), o);
    gfx::DrawList list;
    draw_glow(o, p.model, list, p.pose, p.draw, {});
    ASSERT_EQ(list.vertices.size(), box_vertices + 6) << "only the bottom face casts a shadow";
    for (const gfx::Vertex& v : list.vertices) {
      for (float c : v.pos) ASSERT_TRUE(std::isfinite(c)) << top;
    }
    for (std::size_t k = box_vertices; k < list.vertices.size(); ++k) EXPECT_EQ(list.vertices[k].pos[2], 105);
  }
}

TEST(DrawGlow, ALowObjectsShadowLiesSlantedOnTheGround) {
  // A box 40 wide and 40 high: its bottom corners stay put, its top west
  // corner (980, 40 up) goes to 980 + (2000 - 20) x 40 / (40 - 4000) = 960.
  const MapObject o = object_at(29, {1000, 1000, 0});
  Posed p(box_model(), o);
  gfx::DrawList list;
  draw_glow(o, p.model, list, p.pose, p.draw, {});
  ASSERT_EQ(list.vertices.size(), 2 * box_vertices);
  float min_x = 1e9f, max_x = -1e9f;
  for (std::size_t k = box_vertices; k < list.vertices.size(); ++k) {
    EXPECT_EQ(list.vertices[k].pos[2], 5);
    min_x = std::min(min_x, list.vertices[k].pos[0]);
    max_x = std::max(max_x, list.vertices[k].pos[0]);
  }
  // The bottom east corner at 1020 stays the furthest east, as the top corner above it moves west
  // to about 999.6.
  EXPECT_FLOAT_EQ(max_x, 1020);
  EXPECT_NEAR(min_x, 960, 1e-3);
}

TEST(BoneLightning, NothingOnAPoseOfFourBones) {
  const MapObject o = object_at(105);
  Posed p(test::boned_model(4), o);
  Scene s;
  ObjectEffectPass pass{s.random, s.effects, nullptr, 3, 1000, false};
  emit_bone_lightning(o, p.posed(o), pass, 8, 40);
  EXPECT_EQ(s.random, SceneRandom{});
  EXPECT_EQ(s.pending_requests(), 0u);
  EXPECT_EQ(s.live_sprites(), 0u);
}

TEST(BoneLightning, APerTickGlowAndFiveDrawsThenOneRequest) {
  const MapObject o = object_at(105);
  Posed p(test::boned_model(6), o);
  // Glows follow the ticks, here 0 or 3, but the request is made once a call. Three ticks ending
  // at 1000 are dated back 40 apart, which puts the oldest at 920.
  for (std::uint32_t ticks : {0u, 3u}) {
    Scene s;
    ObjectEffectPass pass{s.random, s.effects, nullptr, ticks, 1000, false};
    emit_bone_lightning(o, p.posed(o), pass, 8, 40);
    EXPECT_EQ(s.random, after(5 * ticks)) << ticks;
    EXPECT_EQ(s.live_sprites(), ticks);
    ASSERT_EQ(s.pending_requests(), 1u);
    EXPECT_EQ(s.effects.sprite_requests()[0].position, (Vec3{12800, 12800, 40})) << "bone 4";
    if (ticks == 3) {
      EXPECT_EQ(s.effects.sprites()[0].created, 920) << "oldest first";
      EXPECT_EQ(s.effects.sprites()[2].created, 1000);
    }
  }
}

TEST(BoneSparks, AtMostTheFirstTenBones) {
  for (auto [bones, sparks] : {std::pair{12u, 10u}, {3u, 3u}}) {
    const MapObject o = object_at(95);
    Posed p(test::boned_model(bones), o);
    Scene s;
    bone_sparks(p.posed(o), s.effects);
    EXPECT_EQ(s.pending_requests(), sparks);
    EXPECT_EQ(s.effects.sprite_requests()[0].scale, 7.5f);
  }
}

TEST(Spawns, OwnedEffectsAndPuffs) {
  Scene s;
  const auto slot = create_owned(s.effects, s.random, 5, 2075, {1, 2, 3}, {}, {1, 1, 1}, 8, 0.4f, 17);
  ASSERT_TRUE(slot);
  EXPECT_EQ(s.effects.sprites()[*slot].owner_object, 17u);
  smoke_puff(s.effects, s.random, 5, {1, 2, 3}, {}, {0.5f, 0.5f, 0.5f});
  // The puff is read from slot 1, as the owned effect took the first. Its sub kind of 17 has
  // nothing to do with the owner 17 above.
  EXPECT_EQ(s.effects.sprites()[1].kind, 2027u);
  EXPECT_EQ(s.effects.sprites()[1].sub_kind, 17u);
  EXPECT_FALSE(s.effects.sprites()[1].owner_object);
}

TEST(Debris, StonesAreDrawnWithSlot9AndTheirGlow) {
  WorldObjects w = world_of(24, {}, {});
  Scene s;
  spawn_debris(w.debris, {12800, 12800, 500}, s.random);
  spawn_debris(w.debris, {12900, 12800, 500}, s.random);
  draw_debris(w, s.list, nullptr, wide_view(), 0);
  EXPECT_EQ(s.vertices(), 0u) << "no model in slot 9";
  w.models[9] = textured_model(box_model());
  draw_debris(w, s.list, nullptr, wide_view(), 0);
  // Two stones, each with a plain and a glow pass, make 4 boxes. The earlier draw without a model
  // added nothing and kept the stones.
  EXPECT_EQ(s.vertices(), 4 * box_vertices);
}

}  // namespace
}  // namespace zarn_3d::objects
