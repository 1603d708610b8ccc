/*
 * Checks what a blow leaves behind: flat marks on the ground, or pieces of ice for a body that
 * shatters. The tests fill hit records, mark pools and a random source by hand, run the call under
 * test and read the pools back. Together they follow the life of a mark: a hit puts pointers into
 * fixed slots, each tick ages and fades them, and drawing turns the living ones into decals. Where
 * marks are added, the number of random draws is checked as closely as the marks, since one draw
 * more or less would shift everything drawn later from the same source.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/creatures/monster/marks.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include <kit/terrain.hpp>

namespace zarn_3d::effects {
namespace {

// A bone turned a quarter about z, lifted and moved: mapping (dx, dy) to
// (-dy, dx) + (10, 20, 30), then doubled and moved to the body.
HitMark turned_hit(std::uint16_t type) {
  HitMark h;
  h.present = 1;
  h.bone = {{{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}}};
  h.scale = 2;
  h.origin = {1000, 2000, 100};
  h.position = {1000, 2000, 100};
  h.angle = {0, 0, 45};
  h.light = {0.5f, 0.25f, 1};
  h.model_type = type;
  return h;
}

std::size_t live(const GroundMarks& m) {
  std::size_t n = 0;
  for (const auto& p : m.pointers) n += p.alive ? 1 : 0;
  return n;
}

std::size_t live_models(const model_effects::ModelEffects& me, model_effects::ModelKind kind) {
  std::size_t n = 0;
  for (const auto& e : me.effects()) n += (e.alive && e.kind == kind) ? 1 : 0;
  return n;
}

// One row of the table: the hit record's presence and body type, then the expected outcome. Here
// shattered is the return value of add_hit_marks, and draws is how far the random source has
// moved.
struct TypeCase {
  std::int32_t present;
  std::uint16_t type;
  bool shattered;
  std::size_t marks, ice, draws;
};

TEST(HitMarks, WhatEachBodyTypeLeaves) {
  const TypeCase cases[] = {
      {1, 626, false, 2, 0, 10},  // two marks of four draws and a life each
      {1, 403, false, 2, 0, 10},
      {1, 418, true, 0, 10, 50},  // the ice body flies apart: five draws of each piece's own set-up
      {1, 410, false, 0, 0, 0},  {1, 417, false, 0, 0, 0}, {1, 421, false, 0, 0, 0},
      {0, 626, false, 0, 0, 0},  {2, 418, false, 0, 0, 0},  // no record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "present " << c.present << " type " << c.type);
    GroundMarks marks;
    model_effects::ModelEffects me;
    SceneRandom random{.state = 77};
    HitMark hit = turned_hit(c.type);
    // The rows with 0 and 2 show that a record counts when present is 1, not merely when it is
    // non-zero; they leave no marks and use no random numbers.
    hit.present = c.present;
    EXPECT_EQ(add_hit_marks(hit, random, marks, me, nullptr), c.shattered);
    EXPECT_EQ(live(marks), c.marks);
    EXPECT_EQ(live_models(me, ice_piece), c.ice);
    EXPECT_EQ(random.draws, c.draws);
  }
}

TEST(HitMarks, TheIcePiecesStartWhereTheBodyStoodTurnedAndLitAsIt) {
  GroundMarks marks;
  model_effects::ModelEffects me;
  SceneRandom random;
  const HitMark hit = turned_hit(418);
  ASSERT_TRUE(add_hit_marks(hit, random, marks, me, nullptr));
  // The pieces' own set-up lifts them 50 and turns each its own way.
  for (const auto& e : me.effects()) {
    // The list also holds free slots, whose fields say nothing about this hit.
    if (!e.alive) continue;
    // The body stood at height 100, so each piece starts at 150.
    EXPECT_EQ(e.position, (Vec3{hit.position[0], hit.position[1], hit.position[2] + 50}));
    EXPECT_EQ(e.light, hit.light);
    EXPECT_EQ(e.sub_kind, 0);
    EXPECT_FALSE(e.owner.has_value());
    EXPECT_FALSE(e.target.has_value());
  }
}

TEST(HitMarks, AMarkLiesOnTheHitBoneWithTheDrawnOffsetSizeTurnAndLife) {
  GroundMarks marks;
  SceneRandom random{.state = 4242};
  add_pointer(marks, random, 2012, {}, 0, {}, 1);  // slot 0 taken, so the first mark goes to 1
  // The copy is taken after the filler mark has used its one draw. Both sources then stand at the
  // same point, and seq foretells the five numbers that the first mark will get.
  SceneRandom seq = random;
  // Values in a braced list are evaluated left to right, so v keeps the draw order: x offset, y
  // offset, size, turn, life.
  const std::int32_t v[5] = {seq.next(), seq.next(), seq.next(), seq.next(), seq.next()};
  model_effects::ModelEffects me;
  add_hit_marks(turned_hit(626), random, marks, me, nullptr);
  const Pointer& p = marks.pointers[1];
  ASSERT_TRUE(p.alive);
  EXPECT_EQ(p.kind, blood_mark);
  const float dx = static_cast<float>(v[0] % 100 - 50), dy = static_cast<float>(v[1] % 100 - 50);
  // The bone maps (dx, dy) to (-dy, dx) + (10, 20, 30); doubled and moved.
  EXPECT_FLOAT_EQ(p.position[0], 1000 + 2 * (-dy + 10));
  EXPECT_FLOAT_EQ(p.position[1], 2000 + 2 * (dx + 20));
  // The drawn offset has no z part, so the height is 100 + 2 * 30 whatever the numbers were.
  EXPECT_FLOAT_EQ(p.position[2], 160);
  // The two low bits give 8 to 11 tenths, so a mark starts between 0.8 and 1.1 in size.
  EXPECT_FLOAT_EQ(p.size, static_cast<float>((v[2] & 3) + 8) * 0.1f);
  EXPECT_FLOAT_EQ(p.rotation, static_cast<float>(v[3] % 360));
  // Five low bits added to 50 give a life from 50 to 81.
  EXPECT_EQ(p.life, 50 + (v[4] & 31));
  EXPECT_FLOAT_EQ(p.alpha, 1);
  EXPECT_EQ(p.light, (Vec3{0.5f, 0.25f, 1}));
  EXPECT_TRUE(marks.pointers[2].alive);
  // One draw for the filler's life, then five for each of the two marks.
  EXPECT_EQ(random.draws, 11u);
}

TEST(HitMarks, AFullPoolFreesItsLeastLifeForTheSecondMarkAndDropsTheFirst) {
  GroundMarks marks;
  for (std::size_t i = 0; i < GroundMarks::slots; ++i) {
    // Lives run from 60 to 66, which leaves the two slots set to 3 below as the lowest in the
    // pool.
    marks.pointers[i] = Pointer{.kind = 2012, .size = 1, .alpha = 1, .life = 60 + static_cast<std::int32_t>(i % 7),
                                .alive = true};
  }
  marks.pointers[40].life = 3;
  marks.pointers[70].life = 3;  // a tie: the first in index order goes
  const GroundMarks before = marks;
  model_effects::ModelEffects me;
  SceneRandom random{.state = 5};
  // The first mark makes its four draws, finds no free slot and is lost, but its attempt frees
  // slot 40. The second mark takes that slot and draws its life as well.
  EXPECT_FALSE(add_hit_marks(turned_hit(626), random, marks, me, nullptr));
  // Four draws for the dropped mark, five for the one that found room.
  EXPECT_EQ(random.draws, 9u);
  EXPECT_EQ(live(marks), GroundMarks::slots);
  for (std::size_t i = 0; i < GroundMarks::slots; ++i) {
    // Slot 40 is the one that changes; slot 70, with the same low life, must come through
    // untouched.
    if (i == 40) continue;
    EXPECT_EQ(marks.pointers[i], before.pointers[i]) << i;
  }
  // A new life is at least 50 and the old one was 3, so this tells a refilled slot from one that
  // survived.
  EXPECT_GE(marks.pointers[40].life, 50);
  EXPECT_FLOAT_EQ(marks.pointers[40].alpha, 1);
}

// On a full pool add_pointer returns nothing even when it has just freed a slot, so a caller that
// wants its mark must ask again.
TEST(HitMarks, AddPointerOnAFullPoolDrawsNothingAndOnlyMakesRoom) {
  GroundMarks marks;
  for (auto& p : marks.pointers) p = Pointer{.kind = 2013, .life = 9999, .alive = true};
  SceneRandom random;
  // Lives of 9999 and more do not count: nothing is freed.
  EXPECT_FALSE(add_pointer(marks, random, 2012, {}, 0, {}, 1).has_value());
  EXPECT_EQ(live(marks), GroundMarks::slots);
  // One below the limit is enough to make slot 9 the one to give up.
  marks.pointers[9].life = 9998;
  EXPECT_FALSE(add_pointer(marks, random, 2012, {}, 0, {}, 1).has_value());
  EXPECT_FALSE(marks.pointers[9].alive);
  EXPECT_EQ(random.draws, 0u);
  EXPECT_EQ(add_pointer(marks, random, 2047, {1, 2, 3}, 15, {1, 1, 1}, 0.5f), std::optional<std::size_t>{9});
  EXPECT_EQ(marks.pointers[9].kind, 2047u);
  EXPECT_EQ(random.draws, 1u);
}

// Below a life of 50 the alpha is life / 50. One tick leaves 49 and 0.98, 25 ticks leave 25 and
// 0.5, 49 ticks leave 1 and 0.02, and the fiftieth brings the life to 0 and frees the slot.
TEST(UpdatePointers, FadeFromLife49AndEndBelowOne) {
  struct Case {
    int ticks;
    bool alive;
    float alpha;
  };
  const Case cases[] = {{0, true, 1}, {1, true, 0.98f}, {25, true, 0.5f}, {49, true, 0.02f}, {50, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    GroundMarks marks;
    marks.pointers[3] = Pointer{.kind = 2012, .size = 1, .light = {1, 1, 1}, .alpha = 1, .life = 50, .alive = true};
    for (int t = 0; t < c.ticks; ++t) update_pointers(marks, nullptr);
    EXPECT_EQ(marks.pointers[3].alive, c.alive);
    EXPECT_NEAR(marks.pointers[3].alpha, c.alpha, 1e-6f);
    EXPECT_EQ(marks.pointers[3].light, (Vec3{1, 1, 1}));  // no terrain: the hit's colour stays
  }
}

TEST(UpdatePointers, OnlyBloodGrowsAndEveryMarkKindTakesTheGroundsLight) {
  terrain::Terrain ground;
  // With one colour everywhere the expected light does not depend on how the ground is sampled
  // around the mark.
  for (auto& l : ground.light) l = {0.25f, 0.5f, 0.75f};
  struct Case {
    EffectKind kind;
    float size;
    bool lit;
  };
  // Sixty ticks take the life from 81 to 21, so a fading mark ends at 21 / 50 = 0.42. Kind 2012
  // gains 0.24 in size over that time. Kind 2041 ages like the others but keeps its size, colour
  // and alpha.
  const Case cases[] = {{2012, 1.24f, true}, {2013, 1, true}, {2047, 1, true}, {2041, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    GroundMarks marks;
    marks.pointers[0] =
        Pointer{.kind = c.kind, .size = 1, .position = {500, 500, 0}, .light = {1, 0, 0}, .alpha = 1, .life = 81,
                .alive = true};
    for (int t = 0; t < 60; ++t) update_pointers(marks, &ground);
    const Pointer& p = marks.pointers[0];
    EXPECT_NEAR(p.size, c.size, 1e-4f);
    EXPECT_EQ(p.life, 21);
    EXPECT_EQ(p.light, c.lit ? (Vec3{0.25f, 0.5f, 0.75f}) : (Vec3{1, 0, 0}));
    EXPECT_NEAR(p.alpha, c.lit ? 0.42f : 1.0f, 1e-6f);
  }
}

TEST(DrawPointers, EachMarkIsADecalInItsRowsBlendAndMarksWithoutARowAreSkipped) {
  Effects fx;
  // The last value of a row selects the render state checked below: false gives the one for
  // texture 41, true the one for texture 42.
  fx.set_texture_row({2012, 41, 64, 64, false});
  fx.set_texture_row({2047, 42, 64, 64, true});
  terrain::Terrain ground;
  GroundMarks marks;
  const Pointer base{.size = 1, .position = {1000, 1000, 0}, .rotation = 30, .light = {1, 1, 1}, .alpha = 0.5f,
                     .life = 40, .alive = true};
  marks.pointers[0] = base;
  marks.pointers[0].kind = 2012;
  marks.pointers[1] = base;
  marks.pointers[1].kind = 2013;  // no row
  marks.pointers[2] = base;
  marks.pointers[2].kind = 2047;
  marks.pointers[2].position = {3000, 3000, 0};
  marks.pointers[3] = base;
  marks.pointers[3].kind = 2012;
  marks.pointers[3].alive = false;
  gfx::DrawList list;
  draw_pointers(marks, fx, list, ground);
  const auto b = test::batches(list);
  // Four slots give two batches, because slot 1 has no texture row and slot 3 is dead.
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].texture, 41u);
  EXPECT_EQ(b[0].state, (gfx::RenderState{true, false, true, false, 1}));
  EXPECT_EQ(b[1].texture, 42u);
  EXPECT_EQ(b[1].state, (gfx::RenderState{false, false, false, false, 2}));
  // Lifted 5 above the flat ground.
  for (const auto& v : test::batch_vertices(list, b[0])) EXPECT_FLOAT_EQ(v.pos[2], 5.0f);
}

}  // namespace
}  // namespace zarn_3d::effects
