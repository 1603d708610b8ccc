/*
 * Checks the frame work of WorldObjects on tiny worlds: which objects a draw shows, what an update
 * then moves, fades or switches, and what reaches the draw list, the sprite pools and the sound
 * queue. A draw records which objects are in view and an update works from that, so a test that
 * needs visible objects draws before it updates. Comparing the generator with a fresh one advanced
 * n times proves how many values were taken, so an extra or missing draw fails even where the
 * picture would look the same.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "fixture.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// The update before any draw leaves frame and blend mesh alone; the same call after a draw moves
// both. The frame goes forward by 0.16, the step the other plain models here get, although the
// tick leaves anim_speed at 0.05.
TEST(ObjectFrame, TheFirstTickUpdatesNothing) {
  MapObject glow = object_at(40);
  WorldObjects w = world_of(7, {{40, box_model()}}, {glow});
  Scene s;
  s.update(w, 1000);
  EXPECT_EQ(w.objects[0].action.frame, 0);
  EXPECT_EQ(w.objects[0].blend_mesh, -1) << "map 7's tick did not run";
  s.draw(w);
  ASSERT_TRUE(w.objects[0].visible);
  s.update(w, 1000);
  EXPECT_FLOAT_EQ(w.objects[0].action.frame, 0.16f);
  EXPECT_EQ(w.objects[0].blend_mesh, 0);
  EXPECT_FLOAT_EQ(w.objects[0].anim_speed, 0.05f);
}

// The second object stands at tile 10, outside tiles 100 to 156. Its target of 0 has no effect on
// it, while the first goes three steps of 0.16 to 0.48.
TEST(ObjectFrame, AnObjectOutOfViewKeepsItsFrameAndFade) {
  WorldObjects w = world_of(5, {{3, box_model()}}, {object_at(3), object_at(3, {1000, 1000, 0})});
  Scene s;
  s.draw(w);
  EXPECT_TRUE(w.objects[0].visible);
  EXPECT_FALSE(w.objects[1].visible);
  w.objects[1].target_alpha = 0;
  for (int k = 0; k < 3; ++k) s.update(w);
  EXPECT_FLOAT_EQ(w.objects[0].action.frame, 0.48f);
  EXPECT_EQ(w.objects[1].action.frame, 0);
  EXPECT_EQ(w.objects[1].alpha, 1);
}

// Area 4 takes 0.05 off type 125 in one update and area 0 gives it back. Neither type has a model,
// so fading does not depend on one.
TEST(ObjectFrame, Map0HouseWallsFadeWhileTheHeroIsIndoors) {
  WorldObjects w = world_of(0, {}, {object_at(125), object_at(127)});
  Scene s;
  s.draw(w);
  s.update(w, 0, 4);
  EXPECT_FLOAT_EQ(w.objects[0].alpha, 0.95f);
  EXPECT_EQ(w.objects[1].alpha, 1);
  s.update(w, 0, 0);
  EXPECT_FLOAT_EQ(w.objects[0].alpha, 1);
}

TEST(ObjectFrame, Map2RoofsShowOnlyOutside) {
  WorldObjects w = world_of(2, {}, {object_at(98)});
  Scene s;
  s.draw(w);
  for (std::uint8_t area : {3, 10, 200}) {
    w.objects[0].alpha = 1;
    s.update(w, 0, area);
    EXPECT_FLOAT_EQ(w.objects[0].alpha, 0.95f) << int(area);
  }
  w.objects[0].alpha = 0.5f;
  s.update(w, 0, 9);
  EXPECT_FLOAT_EQ(w.objects[0].alpha, 0.55f);
}

TEST(ObjectFrame, AFadedOutObjectSkipsItsAnimationAndTick) {
  MapObject o = object_at(23);
  o.alpha = 0.04f;
  o.target_alpha = 0;
  WorldObjects w = world_of(7, {{23, box_model()}}, {o});
  Scene s;
  s.draw(w);
  s.update(w);
  EXPECT_EQ(w.objects[0].action.frame, 0);
  EXPECT_EQ(w.objects[0].blend_mesh, -1);
}

TEST(ObjectFrame, Map8Type8AnimatesFourTimesAsFast) {
  WorldObjects w = world_of(8, {{8, box_model()}, {9, box_model()}}, {object_at(8), object_at(9)});
  Scene s;
  s.draw(w);
  s.update(w);
  EXPECT_FLOAT_EQ(w.objects[0].action.frame, 0.64f);
  EXPECT_FLOAT_EQ(w.objects[1].action.frame, 0.16f);
}

TEST(ObjectFrame, OneFlickerDrawPerObjectInView) {
  // Map 5 has no routines: the only draws are the frame's own.
  WorldObjects w = world_of(5, {{3, box_model()}}, {object_at(3), object_at(4), object_at(3, {500, 500, 0}),
                                                    object_at(3)});
  Scene s;
  // Six ticks still cost one flicker value per object, as the flicker belongs to the draw call and
  // not to the tick.
  s.draw(w, 6);
  EXPECT_EQ(s.random, after(3)) << "two with a model, one without, none for the one out of view";
  EXPECT_EQ(s.vertices(), 2 * box_vertices);
}

TEST(ObjectFrame, ViewMarginsAndMap10sSlack) {
  // A point a tenth of a tile outside the west edge (56 tiles long): an
  // edge value of -5.6.
  WorldObjects w = world_of(5, {}, {object_at(3, {9990, 12800, 0})});
  Scene s;
  s.draw(w);
  EXPECT_TRUE(w.objects[0].visible) << "inside the margin of -30";
  w.objects[0].view_margin = 0;
  s.draw(w);
  EXPECT_FALSE(w.objects[0].visible);
  w.map = 10;
  s.draw(w);
  EXPECT_TRUE(w.objects[0].visible) << "map 10's slack of -10";
}

TEST(ObjectFrame, AnObjectWhoseBoxIsOutOfTheCameraIsNotDrawn) {
  WorldObjects w = world_of(5, {{3, box_model()}}, {object_at(3)});
  camera::ViewVolume v = wide_view();
  v.box_test = true;
  // All entries but the last are zero, so any point comes out with w = -1 wherever the box stands.
  v.view_projection = {};
  v.view_projection[15] = -1;  // everything behind the camera
  Scene s;
  s.draw(w, 1, 0, v);
  EXPECT_TRUE(w.objects[0].visible) << "the ground test passes";
  EXPECT_EQ(s.vertices(), 0u);
  EXPECT_EQ(s.random, after(1));
}

TEST(ObjectFrame, EffectStateMinus2HidesTheModelButItsEffectsRun) {
  MapObject o = object_at(9);
  o.effect_state = -2;
  WorldObjects w = world_of(3, {{9, test::boned_model(3)}}, {o});
  Scene s;
  s.draw(w);
  EXPECT_EQ(s.vertices(), 0u);
  ASSERT_EQ(s.pending_requests(), 1u);
  const effects::SpriteRequest& r = s.effects.sprite_requests()[0];
  EXPECT_EQ(r.kind, 1957u);
  // The kit's bones stand 10 apart in height, so bone 1 is at 10.
  EXPECT_EQ(r.position, (Vec3{12800, 12800, 10})) << "at bone 1";
}

TEST(ObjectFrame, Map3LightsTakeTheFlickerOfTheirObject) {
  WorldObjects w = world_of(3, {{1, test::boned_model(7)}}, {object_at(1)});
  Scene s;
  s.draw(w);
  SceneRandom expected;
  // The flicker is the scene's first random value turned into 0.70 to 0.99. A remainder of 10
  // gives f = 0.8 and a light of about (0.32, 0.56, 0.8).
  const float f = static_cast<float>(expected.next() % 30 + 70) * 0.01f;
  ASSERT_EQ(s.pending_requests(), 3u) << "bones 2, 4 and 6";
  for (std::size_t k = 0; k < 3; ++k) {
    const effects::SpriteRequest& r = s.effects.sprite_requests()[k];
    EXPECT_EQ(r.light, (Vec3{0.4f * f, 0.7f * f, f}));
    EXPECT_EQ(r.position[2], 20.0f * static_cast<float>(k + 1));
    EXPECT_EQ(r.scale, 0.5f);
  }
}

TEST(ObjectFrame, Map3StatueDrawsForBonesItLacks) {
  // 60 bones: bone 57 glows, bones 61 to 65 are missing but each still takes
  // its draw, then one more for the trails of bone 58.
  WorldObjects w = world_of(3, {{39, test::boned_model(60)}}, {object_at(39)});
  Scene s;
  s.draw(w);
  // The seventh value is the trail's own: if it divides by 8, sixteen more follow, so the total is
  // 23 instead of 7.
  EXPECT_EQ(s.random, after(1 + 5 + 1 + (after(6).next() % 8 == 0 ? 16 : 0)));
  EXPECT_EQ(s.pending_requests(), 2u) << "two turning glows at bone 57";
}

TEST(ObjectFrame, Map2Type100WaitsForTheHerosLevel) {
  WorldObjects w = world_of(2, {{100, box_model()}}, {object_at(100)});
  w.hero_info = HeroInfo{49, 0};
  Scene s;
  s.draw(w);
  EXPECT_TRUE(w.objects[0].visible);
  EXPECT_EQ(s.vertices(), 0u);
  EXPECT_EQ(s.random, SceneRandom{}) << "no flicker draw either";
  // The class code sits above the low five bits, hence 3 << 5. Level 33 is enough for it, while 49
  // was too low for code 0.
  w.hero_info = HeroInfo{33, 3 << 5};
  s.draw(w);
  EXPECT_EQ(s.vertices(), box_vertices) << "class codes 3 and 4 need 33";
  w.hero_info.reset();
  s.list = {};
  s.draw(w);
  EXPECT_EQ(s.vertices(), box_vertices) << "without hero information it is drawn";
}

// Forty ticks in one call leave 40; the next gives 1 and not 41, and a draw of zero ticks holds
// the value.
TEST(ObjectFrame, TheBobCounterRunsOnceATickFrom1To41) {
  WorldObjects w = world_of(5, {}, {});
  Scene s;
  s.draw(w, 40);
  EXPECT_EQ(w.bob_counter, 40);
  s.draw(w, 1);
  EXPECT_EQ(w.bob_counter, 1);
  s.draw(w, 0);
  EXPECT_EQ(w.bob_counter, 1);
}

TEST(ObjectFrame, MapSoundsOfTheTick) {
  Scene s;
  WorldObjects siege = world_of(30, {}, {});
  s.update(siege);
  s.update(siege);
  EXPECT_EQ(s.effects.sounds.ids(), (std::vector<std::uint16_t>{482, 482})) << "with no object in view too";

  s.effects.sounds.clear();
  WorldObjects w33 = world_of(33, {}, {object_at(1)});
  s.update(w33);
  EXPECT_TRUE(s.effects.sounds.ids().empty()) << "only once something was in view";
  s.draw(w33);
  s.update(w33);
  EXPECT_EQ(s.effects.sounds.ids(), (std::vector<std::uint16_t>{582}));

  s.effects.sounds.clear();
  WorldObjects w31 = world_of(31, {}, {object_at(1)});
  s.draw(w31);
  // The first update sounds at 1000. At 301000 exactly 300000 ms have passed, which is not enough;
  // one more millisecond is.
  for (float t : {1000.0f, 2000.0f, 301'000.0f}) s.update(w31, t);
  EXPECT_EQ(s.effects.sounds.ids(), (std::vector<std::uint16_t>{495})) << "not again within five minutes";
  s.update(w31, 301'001.0f);
  EXPECT_EQ(s.effects.sounds.ids().size(), 2u);

  WorldObjects w9 = world_of(9, {}, {object_at(1)});
  s.draw(w9);
  s.update(w9);
  EXPECT_TRUE(w9.map9_active);
}

// A tick routine that hands two sounds to the tick's list, twice each.
void twice_each(MapObject&, model::Model*, UpdateArgs& a) {
  for (int k = 0; k < 2; ++k) {
    a.sounds.add(661);
    a.sounds.add(712);
  }
}

// Three objects add two ids twice each, twelve adds in all, yet the queue ends with two ids in
// first-added order.
TEST(ObjectFrame, TheTicksSoundListQueuesEachIdOnce) {
  MapRoutines routines;
  routines.tick = twice_each;
  WorldObjects w = world_of(38, {}, {object_at(1), object_at(2), object_at(3)});
  // The world keeps a pointer to this table, so it is declared first and outlives the world.
  w.routines = &routines;
  Scene s;
  s.draw(w);
  s.update(w);
  EXPECT_EQ(s.effects.sounds.ids(), (std::vector<std::uint16_t>{661, 712}));
}

TEST(ObjectFrame, TheEventCountdownRunsDownWithoutWrapping) {
  WorldObjects w = world_of(12, {}, {});
  Scene s;
  w.event.countdown = 5;
  s.update(w);
  EXPECT_EQ(w.event.countdown, 4);
  // One less than INT_MIN would overflow a signed int, which is undefined, so the countdown must
  // stop there.
  w.event.countdown = INT_MIN;
  s.update(w);
  EXPECT_EQ(w.event.countdown, INT_MIN);
}

TEST(ObjectFrame, Maps11To17FlareAroundTheReferenceEveryTick) {
  WorldObjects w = world_of(14, {}, {});
  Scene s;
  for (int k = 0; k < 20; ++k) s.update(w);
  // Four values a tick over 20 ticks make 80. The world has no objects and was never drawn, so
  // this work depends on neither.
  EXPECT_EQ(s.random, after(80));
  EXPECT_GT(s.live_sprites(), 0u);
  for (const auto& e : s.effects.sprites()) {
    if (!e.alive) continue;
    EXPECT_EQ(e.kind, 2056u);
    EXPECT_GE(e.position[2], 250);
    EXPECT_FLOAT_EQ(e.scale, 0.19f);
  }
}

// Only the event state separates the two type 9 objects: state 4 keeps one shown, the other goes
// to -2. Type 11 shows that another type is left alone.
TEST(ObjectFrame, Maps11To17SwitchTypes9And10OffUntilTheirEventState) {
  MapObject on = object_at(9);
  on.state = 4;
  WorldObjects w = world_of(13, {}, {object_at(9), on, object_at(11)});
  Scene s;
  s.draw(w);
  s.update(w);
  EXPECT_EQ(w.objects[0].effect_state, -2);
  EXPECT_EQ(w.objects[1].effect_state, -1);
  EXPECT_EQ(w.objects[2].effect_state, -1);
}

// One update arms the first of two equal objects with countdown 10 and clears the start mark, so
// the second stays at 0.
TEST(ObjectFrame, Maps18To23ArmTheirType3Objects) {
  WorldObjects w = world_of(19, {}, {object_at(3), object_at(3), object_at(4)});
  Scene s;
  s.draw(w);
  s.update(w);
  EXPECT_EQ(w.objects[0].countdown, 10);
  EXPECT_EQ(w.objects[0].state, 1);
  EXPECT_EQ(w.objects[1].countdown, 0) << "the start arms one, then waits for a pick";
  EXPECT_EQ(w.event.start, 0);
  EXPECT_EQ(w.tick_count, 2);
}

TEST(ObjectFrame, Map3ScrollsAndBrightensItsWaters) {
  WorldObjects w = world_of(3, {{42, box_model()}}, {object_at(18), object_at(42), object_at(43), object_at(41)});
  Scene s;
  s.draw(w);
  // The extra 0.7 must be dropped: 1250 whole milliseconds leave 250 past the second, which gives
  // 0.25, where 1250.7 would give 0.2507.
  s.update(w, 1250.7f);
  EXPECT_FLOAT_EQ(w.objects[0].scroll_v, 0.25f);
  EXPECT_FLOAT_EQ(w.objects[1].scroll_u, -0.5f);
  // The bright mesh is set on the model in slot 42, so it holds for each object drawn with that
  // model.
  EXPECT_EQ(w.models[42]->bright_mesh, 0);
  EXPECT_FLOAT_EQ(w.objects[2].scroll_u, 0.5f);
  EXPECT_EQ(w.objects[3].blend_mesh, 0);
  EXPECT_FLOAT_EQ(w.objects[3].scroll_v, 0.625f);
}

TEST(ObjectFrame, Map6And7Ticks) {
  WorldObjects w6 = world_of(6, {}, {object_at(21), object_at(38)});
  Scene s;
  s.draw(w6);
  s.update(w6, 2500);
  EXPECT_EQ(w6.objects[0].blend_mesh, 3);
  EXPECT_FLOAT_EQ(w6.objects[0].scroll_v, -0.5f);
  EXPECT_EQ(w6.objects[1].effect_state, -2);

  MapObject crystal = object_at(22);
  crystal.light = {0.5f, 0.2f, 0.1f};
  WorldObjects w7 = world_of(7, {}, {crystal});
  s.draw(w7);
  const std::size_t before = s.live_sprites();
  for (int k = 0; k < 51; ++k) s.update(w7);
  EXPECT_EQ(s.live_sprites() - before, 1u) << "once its phase passes 5";
  EXPECT_EQ(w7.objects[0].effect_state, -2);
}

TEST(ObjectFrame, Map30ScrollsItsBannersAndFollowsItsFlag) {
  WorldObjects w = world_of(30, {}, {object_at(83), object_at(4)});
  Scene s;
  s.draw(w);
  w.objects[1].alpha = 0.005f;
  w.objects[1].target_alpha = 0;
  w.map30_flag = true;
  s.update(w, 500);
  EXPECT_FLOAT_EQ(w.objects[0].scroll_v, -0.2f);
  EXPECT_EQ(w.objects[1].effect_state, -1) << "faded out, yet its flag's rule runs";
}

TEST(ObjectFrame, TheAbyssMapsSwitchTypes37To40Off) {
  WorldObjects w = world_of(36, {}, {object_at(38), object_at(41)});
  Scene s;
  s.draw(w);
  s.update(w);
  EXPECT_EQ(w.objects[0].effect_state, -2);
  EXPECT_EQ(w.objects[1].effect_state, -1);
}

TEST(ObjectFrame, ALateTypeIsDrawnOnceByTheLatePass) {
  WorldObjects w = world_of(37, {{76, box_model()}, {3, box_model()}}, {object_at(76), object_at(3)});
  w.late_assets = Maps37To39Assets{};
  Scene s;
  s.draw(w);
  EXPECT_EQ(s.vertices(), box_vertices) << "the main pass leaves the late type out";
  w.draw_second_pass(s.list, nullptr, wide_view(), s.effects, 0);
  EXPECT_EQ(s.vertices(), 2 * box_vertices);

  w.objects[0].effect_state = -2;
  w.draw_second_pass(s.list, nullptr, wide_view(), s.effects, 0);
  EXPECT_EQ(s.vertices(), 2 * box_vertices);
  w.late_assets.reset();
  w.objects[0].effect_state = -1;
  s.list = {};
  s.draw(w);
  w.draw_second_pass(s.list, nullptr, wide_view(), s.effects, 0);
  EXPECT_EQ(s.vertices(), 2 * box_vertices) << "without the late assets all is drawn in the main pass";
}

TEST(ObjectFrame, TheAbyssMapsGlowOnlyWithTheirWater) {
  WorldObjects w = world_of(24, {{1, box_model()}}, {object_at(1)});
  Scene s;
  s.draw(w);
  EXPECT_EQ(s.vertices(), box_vertices);
  // An empty water, with no textures loaded, is enough to add the second set of 36 vertices.
  w.water.emplace();
  s.list = {};
  s.draw(w);
  EXPECT_EQ(s.vertices(), 2 * box_vertices);
}

TEST(DrawObject, LightFromTheGroundAndTheObjectsOwn) {
  terrain::Terrain t;
  std::fill(t.light.begin(), t.light.end(), terrain::Rgb{0.5f, 0.5f, 0.5f});
  const model::Model m = textured_model(box_model());
  MapObject o = object_at(3);
  o.light = {0.1f, 0, 0};
  o.blend_mesh = 2;
  o.effect_state = 4;
  o.alpha = 0.6f;
  model::ModelPose pose;
  m.animate_rotated(pose, o.action, o.angles);
  auto d = draw_object(m, o, &t, wide_view(), pose);
  ASSERT_TRUE(d);
  // Ground 0.5 plus the object's own 0.1 gives red 0.6. The effect state of 4 is passed on as the
  // hidden mesh, and an alpha below 1 comes with the translucent flag.
  EXPECT_EQ(d->light, (Vec3{0.6f, 0.5f, 0.5f}));
  EXPECT_EQ(d->blend_mesh, 2);
  EXPECT_EQ(d->hidden_mesh, 4);
  EXPECT_EQ(d->alpha, 0.6f);
  EXPECT_EQ(d->flags, model::flag::TRANSLUCENT);
  o.lit = false;
  d = draw_object(m, o, &t, wide_view(), pose);
  // Green is checked because the object adds no green of its own: 0.5 x 0.1 = 0.05.
  EXPECT_FLOAT_EQ(d->light[1], 0.05f) << "a tenth of the ground";
  EXPECT_FALSE(d->lit);
}

}  // namespace
}  // namespace zarn_3d::objects
