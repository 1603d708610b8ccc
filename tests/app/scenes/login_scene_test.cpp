/*
 * Tests the login scene from its clock functions up to whole frames drawn through a headless
 * OpenGL context. The clock is passed in and the random state can be set, so a test chooses the
 * moment and knows which gesture will come. A tick moves the character and the effect pools and
 * adds to tick_count and ticks_since_draw; a draw puts the second count back to zero and empties
 * the queues of sounds and model moves. The GL tests read from memory, so the scene has to run
 * with few files or none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <zarn_client/log.hpp>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/scenes/login.hpp>

#include <kit/gl.hpp>
#include <kit/login_assets.hpp>

namespace zarn_3d::scenes::login {
namespace {

TEST(LoginScene, AGestureIsDrawnOnlyInTheFirst100MsOf2300) {
  struct Case {
    float clock;
    bool drawn;
  };
  // What counts is the rest after dividing by 2300: 2399 leaves 99 and is drawn, 2400 leaves 100
  // and is not. A NaN clock gives the same answer as 0.
  const Case cases[] = {{0, true},     {99, true},    {99.9f, true}, {100, false},
                        {2299, false}, {2300, true},  {2399, true},  {2400, false},
                        {std::numeric_limits<float>::quiet_NaN(), true}};
  for (const auto& c : cases) EXPECT_EQ(gesture_moment(c.clock), c.drawn) << c.clock;
}

TEST(LoginScene, TheSandRepeatsEvery100000Ms) {
  EXPECT_EQ(sand_phase(0), 0u);
  EXPECT_EQ(sand_phase(500), 500u);
  EXPECT_EQ(sand_phase(100000), 0u);
  EXPECT_EQ(sand_phase(100500), sand_phase(500));
  // Turning NaN or infinity straight into an integer is undefined in C++, so both need a defined
  // result. For infinity the test asks only that the phase stays in range.
  EXPECT_EQ(sand_phase(std::numeric_limits<float>::quiet_NaN()), 0u);
  EXPECT_LT(sand_phase(std::numeric_limits<float>::infinity()), 100000u);
}

// A random state whose next value gives the remainder mod 6.
std::uint32_t state_giving(int remainder) {
  // Each state is tried on a throwaway SceneRandom, so the returned one has not been advanced and
  // the caller's first next() gives the wanted remainder.
  for (std::uint32_t s = 1;; ++s) {
    SceneRandom r{s};
    if (r.next() % 6 == remainder) return s;
  }
}

TEST(LoginScene, TheGestureStartsOnItsValueAndDoesNotRestart) {
  LoginScene scene;
  const auto stand = scene.character.action;
  scene.random.state = state_giving(1);
  scene.tick(150);  // outside the window: nothing drawn, nothing started
  EXPECT_EQ(scene.character.action, stand);

  // Set again before each tick, so the result does not depend on how many numbers the last tick
  // used.
  scene.random.state = state_giving(1);
  scene.tick(0);
  EXPECT_EQ(scene.character.action.action, gesture_a);
  EXPECT_EQ(scene.character.action.previous_action, stand.action);
  EXPECT_EQ(scene.character.action.frame, 0);

  // Frame 3 stands for a gesture under way. Drawing the same gesture again must not throw it back
  // to 0.
  scene.character.action.frame = 3;
  scene.random.state = state_giving(1);
  scene.tick(2300);
  EXPECT_EQ(scene.character.action.frame, 3);

  // Remainder 2 means the other gesture, which does replace the running one. The clock 4600 is 2 *
  // 2300, the start of a window.
  scene.random.state = state_giving(2);
  scene.tick(4600);
  EXPECT_EQ(scene.character.action.action, gesture_b);
  EXPECT_EQ(scene.tick_count, 4u);
  // No draw came in between, so both counts agree; the tick at 150 counts although it started
  // nothing.
  EXPECT_EQ(scene.ticks_since_draw, 4u);
}

// The pools' tick: every character or monster is the one on show, a model
// effect or no target is nobody, and queued moves are dropped unapplied.
TEST(LoginScene, ThePoolsTickOverTheOneCharacterOnShow) {
  LoginScene scene;
  model_effects::ModelEffectRequest skull;
  skull.kind = 312;
  skull.sub_kind = 1;
  // No character carries this number, nor the 77 below; both still lead to the one on show.
  skull.target = 4321;
  ASSERT_TRUE(scene.model_effects.create(scene.random, nullptr, nullptr, skull).created);
  scene.effects.model_moves.push_back({0, {1, 2, 3}});
  const auto on_a_character =
      scene.effects.create_joint(scene.random, 300, {0, 0, 0}, {0, 0, 0}, {}, 0, {effects::EffectTarget::Entity, 77}, 10);
  const auto on_a_model_effect = scene.effects.create_joint(scene.random, 300, {0, 0, 0}, {0, 0, 0}, {}, 0,
                                                            {effects::EffectTarget::ModelEffect, 0, 0}, 10);
  ASSERT_TRUE(on_a_character && on_a_model_effect);
  scene.tick(150);
  const auto& c = scene.character;
  const auto& e = scene.model_effects.effects()[0];
  EXPECT_EQ(e.base, (effects::Vec3{c.x, c.y, c.z + 200}));
  EXPECT_NE(e.position, (effects::Vec3{1, 2, 3}));
  EXPECT_TRUE(scene.effects.model_moves.empty());
  EXPECT_TRUE(scene.effects.joints()[*on_a_character].alive) << "it follows the character";
  EXPECT_FALSE(scene.effects.joints()[*on_a_model_effect].alive) << "nothing answers for a model effect";
}

// Each test moves gl into its own Ctx, so a test can build only one.
class LoginSceneGl : public test::HeadlessGl {};

TEST_F(LoginSceneGl, RunsWithoutTerrainAndDrawsItsBandAndSand) {
  // Has to exist before the assets load, since the warning is written then.
  zarn_client::log::Capture capture("warn");
  auto ctx = Ctx::create(std::make_shared<data::MemorySource>(), std::move(*gl));
  auto scene = load_login_assets(ctx);
  EXPECT_FALSE(scene->terrain);
  bool warned = false;
  for (const auto& m : capture.messages(log_target)) warned = warned || m.starts_with("login terrain not loaded: ");
  EXPECT_TRUE(warned);
  for (int k = 0; k < 3; ++k) scene->tick(40.0f * static_cast<float>(k));
  auto list = gfx::DrawList::for_target(800, 600, 800, 600);
  scene->draw(ctx.sound, list, 120);
  EXPECT_EQ(scene->ticks_since_draw, 0u);
  // The interface view, the 3D band, the interface view again for the sand.
  std::vector<gfx::Rect> views;
  for (const auto& c : list.commands) {
    if (const auto* v = std::get_if<gfx::View>(&c)) views.push_back(v->rect);
  }
  ASSERT_GE(views.size(), 3u);
  EXPECT_EQ(views.front(), (gfx::Rect{0, 0, 800, 600}));
  // The band covers 25 to 455 of a layout 480 high. At 600 the factor is 1.25, so it starts at
  // 31.25 and is 537.5 high.
  EXPECT_EQ(views[1], (gfx::Rect{0, 25 * 600.0f / 480, 800, 430 * 600.0f / 480}));
  EXPECT_EQ(views.back(), (gfx::Rect{0, 0, 800, 600}));
}

TEST_F(LoginSceneGl, ItsEffectsTickAndItsQueuesAreEmptiedEveryFrame) {
  auto ctx = Ctx::create(std::make_shared<data::MemorySource>(), std::move(*gl));
  auto scene = load_login_assets(ctx);
  SceneRandom random;
  const auto slot = scene->effects.create(random, 0, 2296, {100, 100, 100}, {}, {1, 1, 1}, 0, 1);
  ASSERT_TRUE(slot);
  scene->tick(40);
  EXPECT_EQ(scene->effects.sprites()[*slot].life, 6) << "one tick of the scene's own pool";
  // Nothing on this screen plays sounds or moves model effects: what is
  // queued is dropped with the frame instead of piling up.
  for (int frame = 0; frame < 3; ++frame) {
    scene->effects.queue_sound(64);
    scene->effects.model_moves.push_back({});
    // No tick runs inside this loop, so the draw alone has to empty both queues.
    auto list = gfx::DrawList::for_target(320, 240, 320, 240);
    scene->draw(ctx.sound, list, 120);
    EXPECT_TRUE(scene->effects.sounds.ids().empty());
    EXPECT_TRUE(scene->effects.model_moves.empty());
  }
}

// The logo in its own colours over the black band: drawn with its texture,
// not as a flat shape.
TEST_F(LoginSceneGl, TheLogoIsDrawnWithItsTexture) {
  auto files = std::make_shared<data::MemorySource>();
  test::add_login_logo(*files);
  auto ctx = Ctx::create(files, std::move(*gl));
  auto scene = load_login_assets(ctx);
  // Without this check a logo that failed to load would show only as a picture difference.
  ASSERT_TRUE(scene->logo);
  scene->tick(0);
  auto list = gfx::DrawList::for_target(640, 480, 640, 480);
  scene->draw(ctx.sound, list, 40);
  test::expect_golden("login_scene_logo", test::Picture{list.viewport_width, list.viewport_height,
                                                        ctx.gfx.render_offscreen(list)});
}

}  // namespace
}  // namespace zarn_3d::scenes::login
