/*
 * Exercises joints, the trails kept in a fixed pool of slots: creating them, pushing sections onto
 * their tails, finding and retiring them by target, and drawing them as ribbons. create_joint
 * claims a free slot, sets the record up by kind and sub-kind and lays a first section;
 * push_segment then shifts the tail so that index 0 is the newest. The draw joins neighbouring
 * sections into quads. Creations share one random source, so the tests watch how far it advances
 * as well as what the record holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/effects/turn.hpp>

#include <kit/effects.hpp>

namespace zarn_3d::effects {
namespace {

// Points 0 and 1 lie on opposite sides of the trail, so their midpoint is where it ran and their
// distance, given by spread below, is its width.
Vec3 centre(const JointSegment& s) {
  return {(s.points[0][0] + s.points[1][0]) / 2, (s.points[0][1] + s.points[1][1]) / 2,
          (s.points[0][2] + s.points[1][2]) / 2};
}
float spread(const JointSegment& s) {
  const float dx = s.points[1][0] - s.points[0][0], dy = s.points[1][1] - s.points[0][1],
              dz = s.points[1][2] - s.points[0][2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(CreateJoint, SetUpsByKindAndSubKind) {
  struct Case {
    EffectKind kind;
    std::uint32_t sub;
    float w;
    float width;
    std::uint64_t max;
    std::int32_t life;
    EffectKind texture;
    std::uint64_t draws;
  };
  // A set-up may replace the width asked for: 1973/3 asks for 10 and gets 60, 2061/8 asks for 30
  // and gets 5. A life of -1 marks a row whose life is not checked. The last column counts the
  // random numbers used, since one more or less would shift what later users of the source get.
  const Case cases[] = {
      {300, 0, 20, 20, 30, 999999, 2084, 0},     {300, 2, 20, 20, 5, 20, 2085, 0},
      {300, 4, 20, 20, 30, 10000, 2084, 0},      {1973, 3, 10, 60, 50, 20, 1973, 0},
      {2068, 1, 10, 60, 50, 2, 2068, 0},         {2061, 8, 30, 5, 2, -1, 2061, 2},
      {2062, 0, 30, 30, 50, 20, 2061, 1},        {2060, 7, 30, 30, 5, 20, 2060, 0},
      {2056, 7, 9, 30, 15, -1, 2056, 2},         {2057, 6, 9, 9, 16, 0, 2057, 0},
      {2065, 5, 9, 9, 10, 999999999, 2065, 0},   {2066, 9, 9, 9, 20, 90, 2066, 0},
      {2069, 0, 9, 9, 18, 20, 2069, 0},          {2085, 1, 9, 9, 30, -1, 2061, 1},
      {2292, 0, 9, 9, 30, 10, 2292, 1},          {1957, 1, 9, 9, 20, 10, 1957, 3},
  };
  for (const Case& c : cases) {
    Effects fx;
    SceneRandom random{5};
    const auto slot = fx.create_joint(random, c.kind, {1, 2, 3}, {100, 2, 3}, {0, 0, 45}, c.sub, {}, c.w);
    ASSERT_EQ(slot, 0u) << c.kind << "/" << c.sub;
    const Joint& j = fx.joints()[0];
    EXPECT_TRUE(j.alive);
    EXPECT_EQ(j.width, c.width) << c.kind << "/" << c.sub;
    EXPECT_EQ(j.max_segments, c.max) << c.kind << "/" << c.sub;
    if (c.life >= 0) {
      EXPECT_EQ(j.life, c.life) << c.kind << "/" << c.sub;
    }
    EXPECT_EQ(j.texture_kind, c.texture) << c.kind << "/" << c.sub;
    EXPECT_EQ(random.draws, c.draws) << c.kind << "/" << c.sub;
    // The creation entry has the set-up's width from the start.
    EXPECT_NEAR(spread(j.tail[0]), c.width, 1e-3f) << c.kind << "/" << c.sub;
  }
}

TEST(CreateJoint, PairsWithoutASetUpLeaveTheSlotFree) {
  struct Case {
    EffectKind kind;
    std::uint32_t sub;
  };
  // Some of these kinds do have a set-up under another sub-kind: 300/0 works and 300/1 does not,
  // so the pair decides.
  const Case cases[] = {{2002, 0}, {2061, 4}, {2058, 0}, {300, 1}, {2062, 1}, {2299, 2}, {2085, 5}};
  for (const Case& c : cases) {
    Effects fx;
    SceneRandom random{5};
    EXPECT_EQ(fx.create_joint(random, c.kind, {}, {}, {}, c.sub, {}, 10), std::nullopt) << c.kind << "/" << c.sub;
    EXPECT_FALSE(fx.joints()[0].alive);
    // The next creation takes the same slot.
    EXPECT_EQ(fx.create_joint(random, 300, {}, {}, {}, 0, {}, 10), 0u);
  }
}

TEST(CreateJoint, AFullPoolChangesNothing) {
  Effects fx;
  SceneRandom random{5};
  for (std::size_t k = 0; k < Effects::joint_slots; ++k) ASSERT_TRUE(fx.create_joint(random, 300, {}, {}, {}, 0, {}, 4));
  const Joint before = fx.joints()[3];
  // Copied once the pool is full: a refused creation must not move the shared random sequence on.
  const SceneRandom r0 = random;
  EXPECT_EQ(fx.create_joint(random, 2061, {9, 9, 9}, {}, {}, 1, {}, 4), std::nullopt);
  EXPECT_EQ(random, r0);
  EXPECT_EQ(fx.joints()[3].position, before.position);
  EXPECT_EQ(fx.joints()[3].kind, 300u);
}

TEST(CreateJoint, AReusedSlotStartsWithItsOwnWidth) {
  Effects fx;
  SceneRandom random{5};
  fx.create_joint(random, 300, {}, {}, {}, 0, {}, 100);
  // Clearing alive is enough to free the slot. The old record, 100 wide, stays in it until the
  // next creation.
  fx.joints()[0].alive = false;
  fx.create_joint(random, 2061, {}, {}, {}, 8, {}, 100);
  EXPECT_NEAR(spread(fx.joints()[0].tail[0]), 5, 1e-4f);
}

TEST(CreateJoint, TheStraightBoltLaysTenSectionsAndStandsAtTheTarget) {
  for (const EffectKind kind : {2060u, 2061u}) {
    Effects fx;
    SceneRandom random{5};
    fx.create_joint(random, kind, {0, 0, 0}, {100, 50, 0}, {0, 0, 90}, kind == 2060 ? 4 : 14, {}, 8);
    const Joint& j = fx.joints()[0];
    // The count is the index of the oldest section, so ten sections give 9.
    EXPECT_EQ(j.segment_count, 9);
    EXPECT_EQ(j.position, (Vec3{100, 50, 0}));
    EXPECT_EQ(j.life, 0);
    EXPECT_EQ(j.speed, kind == 2061 ? 50 : 0);
    // Each step is a tenth of the way, (10, 5). Index 9 is at the start and index 0, the newest,
    // at (90, 45), one step short of the target where the joint itself stands.
    for (int k = 0; k <= 9; ++k) {
      const Vec3 c = centre(j.tail[static_cast<std::size_t>(k)]);
      EXPECT_NEAR(c[0], 10.0f * float(9 - k), 1e-3f) << k;
      EXPECT_NEAR(c[1], 5.0f * float(9 - k), 1e-3f) << k;
    }
  }
}

TEST(PushSegment, TheCountStopsBelowTheLengthAndALengthOfZeroStaysEmpty) {
  struct Case {
    std::uint64_t max;
    std::int32_t start;
    std::int32_t after;
  };
  // The count tops out at max - 1, so 50 gives 49, and 18 gives 17 even when it starts from -1. A
  // maximum of 200 stops at 49 too.
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {50, 0, 49}, {50, 49, 49}, {18, -1, 17}, {200, 0, 49}};
  for (const Case& c : cases) {
    Joint j;
    j.max_segments = c.max;
    j.segment_count = c.start;
    j.width = 2;
    for (int k = 0; k < 60; ++k) {
      j.position = {float(k), 0, 0};
      j.push_segment(rotation_from_angles({0, 0, 0}));
    }
    EXPECT_EQ(j.segment_count, c.after) << c.max;
    // Index 0 is written even for a length of 0; just the count stays at 0.
    EXPECT_EQ(centre(j.tail[0])[0], 59);
    if (c.after > 0) {
      EXPECT_EQ(centre(j.tail[1])[0], 58);
    }
  }
}

TEST(Joints, HasAndRetireByTag) {
  Effects fx;
  SceneRandom random{5};
  const EffectTarget hero{EffectTarget::Entity, 7};
  // The same number 7 as the hero, but as a model-effect slot, so the tag has to be compared too.
  const EffectTarget slot{EffectTarget::ModelEffect, 0, 7};
  const EffectTarget none{};
  fx.create_joint(random, 300, {}, {}, {}, 0, hero, 4);
  fx.create_joint(random, 300, {}, {}, {}, 4, slot, 4);
  fx.create_joint(random, 300, {}, {}, {}, 2, none, 4);
  struct Case {
    EffectTarget target;
    bool match;
    std::uint32_t sub;
    bool has;
    std::array<bool, 3> alive_after_retire;
  };
  // The empty target means different things to the two calls: has_joint finds nothing for it,
  // while retire_joints takes it as no filter and ends joints of the kind whatever their target.
  // Asking for a sub-kind still narrows that, so with sub-kind 2 just the third joint ends.
  const Case cases[] = {
      {hero, false, 0, true, {false, true, true}},
      {hero, true, 4, false, {true, true, true}},
      {slot, true, 4, true, {true, false, true}},
      {{EffectTarget::Entity, 8}, false, 0, false, {true, true, true}},
      {none, false, 0, false, {false, false, false}},
      {none, true, 2, false, {true, true, false}},
  };
  for (const Case& c : cases) {
    // The cases share one pool, so the three joints are brought back to life before each.
    for (std::size_t k = 0; k < 3; ++k) fx.joints()[k].alive = true;
    EXPECT_EQ(fx.has_joint(300, c.target, c.match, c.sub), c.has) << c.target.tag << " " << c.sub;
    EXPECT_FALSE(fx.has_joint(301, c.target, false, 0));
    fx.retire_joints(300, c.target, c.match, c.sub);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(fx.joints()[k].alive, c.alive_after_retire[k]) << k;
  }
}

TEST(TurnToward, OnePointToItselfTurnsTowards180) {
  struct Case {
    Vec3 start;
    Vec3 after;
  };
  // The goal is 180 on x and z, with at most 10 degrees a call. From 0 the turn goes downwards and
  // wraps to 350; 175 is within reach and lands on 180 without overshoot; y is left alone.
  const Case cases[] = {{{0, 0, 0}, {350, 0, 350}}, {{175, 0, 175}, {180, 0, 180}}, {{300, 5, 300}, {290, 5, 290}}};
  for (const Case& c : cases) {
    Vec3 a = c.start;
    EXPECT_EQ(turn_toward({4, 4, 4}, a, {4, 4, 4}, 10), 0);
    EXPECT_EQ(a, c.after) << c.start[0];
  }
}

// A trail of two quads with its texture row.
struct Ribbon {
  Effects fx;
  SceneRandom random{5};
  // Refers into fx, which has to be declared first so that it is built before this is bound.
  Joint& j;
  Ribbon(EffectKind kind, std::uint32_t sub) : j(fx.joints()[0]) {
    fx.set_texture_row({static_cast<std::int32_t>(kind == 2062 ? 2061 : kind), 11, 32, 32, true});
    j = Joint{};
    j.alive = true;
    j.kind = kind;
    j.texture_kind = kind == 2062 ? 2061 : kind;
    j.sub_kind = sub;
    j.max_segments = 5;
    j.width = 2;
    j.life = 30;
    j.light = {1, 1, 1};
    // The creation entry and two pushes: two quads.
    j.tail[0] = j.section(rotation_from_angles({0, 0, 0}));
    for (int k = 1; k < 3; ++k) {
      j.position = {float(k) * 10, 0, 0};
      j.push_segment(rotation_from_angles({0, 0, 0}));
    }
  }
  gfx::DrawList draw(float time = 0) const {
    gfx::DrawList list;
    fx.draw_joints(list, time);
    return list;
  }
};

TEST(DrawJoints, TwoFacesUvAndState) {
  struct Case {
    std::uint8_t blend, faces;
    bool scroll;
    gfx::RenderState state;
    std::size_t vertices;
  };
  // The two bits of faces switch the two ribbons, 12 vertices each for two quads, so 3 gives 24
  // and 0 gives none. Blend 7 has no state of its own and draws like 1.
  const Case cases[] = {
      {1, 3, false, {false, true, false, false, 2}, 24}, {2, 1, false, {true, true, true, false, 1}, 12},
      {3, 2, false, {false, true, false, false, 3}, 12}, {4, 3, true, {false, true, false, false, 4}, 24},
      {7, 3, false, {false, true, false, false, 2}, 24}, {1, 0, false, {}, 0},
  };
  for (const Case& c : cases) {
    Ribbon r(2060, 0);
    r.j.blend = c.blend;
    r.j.faces = c.faces;
    r.j.scroll = c.scroll;
    const gfx::DrawList list = r.draw(250);
    ASSERT_EQ(list.vertices.size(), c.vertices) << int(c.blend);
    if (c.vertices == 0) continue;
    EXPECT_EQ(std::get<gfx::Batch>(list.commands.back()).state, c.state);
    // Quad 0 runs from the newest section (k = 2) to the next one.
    const gfx::Vertex& first = list.vertices[0];
    // Without scrolling u is k / (max - 1), here 2 / 4 = 0.5. With it u is 0.125 a section, less
    // 0.5 at time 250, which gives -0.25.
    const float u0 = c.scroll ? 0.125f * 2 - 0.5f : 2.0f / 4;
    EXPECT_FLOAT_EQ(first.uv[0], u0);
    EXPECT_EQ(first.uv[1], (c.faces & 1) ? 1 : 0);
    EXPECT_EQ(first.pos[0], (c.faces & 1) ? 20 : 19);
    EXPECT_EQ(first.color, (std::array<float, 4>{1, 1, 1, 1}));
  }
}

TEST(DrawJoints, KindsThatShadeTheirOwnWay) {
  {
    Ribbon r(2066, 8);  // no depth test
    EXPECT_FALSE(std::get<gfx::Batch>(r.draw().commands.back()).state.depth_test);
  }
  {
    Ribbon r(2066, 9);  // the last quad is left out
    r.j.faces = 1;
    EXPECT_EQ(r.draw().vertices.size(), 6u);
  }
  {
    Ribbon r(300, 0);  // dims over its last 20 ticks
    r.j.life = 5;
    EXPECT_FLOAT_EQ(r.draw().vertices[0].color[0], 0.25f);
  }
  {
    Ribbon r(2069, 0);  // one ribbon through points 0 and 1, whatever the faces
    r.j.faces = 1;
    r.j.light = {0.5f, 1, 1};
    const gfx::DrawList list = r.draw();
    ASSERT_EQ(list.vertices.size(), 12u);
    // The light is doubled and falls off by section over the length of 5: first 2 x 0.5 x 5 / 5 =
    // 1, then 2 x 0.5 x 4 / 5 = 0.8.
    EXPECT_FLOAT_EQ(list.vertices[0].color[0], 2 * 0.5f * 5 / 5);
    EXPECT_FLOAT_EQ(list.vertices[6].color[0], 2 * 0.5f * 4 / 5);
    EXPECT_EQ(list.vertices[0].uv[1], 0);
  }
  {
    Ribbon r(2062, 0);  // light.b is the lit length
    r.j.faces = 1;
    r.j.light = {1, 1, 1.25f};
    const gfx::DrawList list = r.draw();
    // The first quad is held at 0.7; the next gets what is left of the length, 1.25 - 1 = 0.25.
    EXPECT_FLOAT_EQ(list.vertices[0].color[0], 0.7f);
    EXPECT_FLOAT_EQ(list.vertices[6].color[0], 0.25f);
  }
  {
    Ribbon r(2069, 0);  // a count of -1 draws nothing
    r.j.segment_count = -1;
    EXPECT_TRUE(r.draw().vertices.empty());
  }
}

}  // namespace
}  // namespace zarn_3d::effects
