/*
 * Flies, draws and loads the raven that follows a player. The flight tests run the raven tick by
 * tick against a map of target points and watch its state, angles and counters. The draw tests
 * build on the same fixture, because drawing also changes the raven: it stores the pose, starts
 * effects and can end an attack. Owners are synced into ravens before anything else, and an attack
 * is given before the updates or draws that carry it out. The last tests cover the points on the
 * player's body and the model, which is tried once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/creatures/raven.hpp>
#include <zarn_client/log.hpp>

#include <kit/gl.hpp>
#include <kit/monster_models.hpp>

namespace zarn_3d::raven {
namespace {

namespace mtex = test::monster_tex;

class RavenFlight : public testing::Test {
 protected:
  // The sync is what makes ravens[0] exist, so the owner list must be filled before it. The model
  // is put in by hand and marked as tried, so no file is needed.
  void SetUp() override {
    ravens.model = test::raven_kit_model();
    ravens.model_tried = true;
    RavenOwner hero;
    hero.position = {5000, 5000, 100};
    hero.heading = 30;
    owners = {hero};
    ravens.sync(owners, 0, nullptr);
  }
  Raven& raven() { return ravens.ravens[0]; }
  // Runs whole ticks, with the tick number going up by one each time. The lookup reads the targets
  // map afresh on every call, so a test moves a target by writing to the map and makes it vanish
  // by erasing it.
  void update(int times = 1, std::uint8_t map = 0) {
    const auto lookup = [this](std::uint16_t id) -> std::optional<Vec3> {
      const auto it = targets.find(id);
      return it == targets.end() ? std::nullopt : std::optional<Vec3>(it->second);
    };
    for (int k = 0; k < times; ++k) ravens.update(owners, map, lookup, fx, random, 0, ticks++);
  }

  Ravens ravens;
  std::vector<RavenOwner> owners;
  std::map<std::uint16_t, Vec3> targets;
  effects::Effects fx;
  SceneRandom random;
  std::uint32_t ticks = 1;
};

TEST_F(RavenFlight, ASwoopEndsAfterTwentyOneTicksEvenShortOfItsTarget) {
  targets[7] = {5050, 5050, 100000};  // far beyond reach, straight up
  // The last number picks the attack: 0 is the swoop, 1 the cast used further down.
  ravens.attack(0, 0, 7, 0, random);
  update(21);
  EXPECT_EQ(raven().state, state::swoop);
  EXPECT_EQ(raven().action.action, 3u);
  // The 22nd update is the first to see the swoop run out. The raven noses up by 45 and, with no
  // stance set to hold it, lets go of its target.
  update();
  EXPECT_EQ(raven().state, state::climb);
  EXPECT_FLOAT_EQ(raven().angles[0], -45);
  EXPECT_FALSE(raven().swooping);
  EXPECT_EQ(raven().effect_counter, 15);
}

TEST_F(RavenFlight, WithTheTargetStanceItCirclesTheTargetAfterwards) {
  targets[7] = {5050, 5050, 100000};
  ravens.set_stance(0, 0, stance::target, 0, 7);
  ravens.attack(0, 0, 7, 0, random);
  // The same 22 ticks as without the stance; here the raven climbs away but keeps target 7.
  update(22);
  EXPECT_EQ(raven().state, state::climb);
  EXPECT_TRUE(raven().swooping);
  EXPECT_EQ(raven().swoop_target, 7);

  // Roaming, it turns toward the target east, not its owner west.
  targets[7] = {raven().position[0] + 2000, raven().position[1], 100};
  // Target and owner lie on opposite sides, and the angle starts at 0, so the sign of the turn
  // tells which of them the raven follows. One tick turns it by at most 20.
  owners[0].position = {raven().position[0] - 300, raven().position[1], 100};
  raven().state = state::roam_fast;
  raven().angles = {0, 0, 0};
  update();
  EXPECT_GT(raven().angles[2], 0);
  EXPECT_LE(raven().angles[2], 20);
  // And it keeps to the target while the stance holds, not for one tick.
  update(10);
  EXPECT_TRUE(raven().swooping);
  EXPECT_GT(raven().angles[2], 20);
  // The stance alone holds the raven to the target: once it is back with the owner, the next
  // update drops it.
  ravens.set_stance(0, 0, stance::with_owner, 0, 0);
  update();
  EXPECT_FALSE(raven().swooping);
}

TEST_F(RavenFlight, ALostRavenReappearsAboveItsOwnerAfterNinetyOneTicks) {
  raven().state = state::cast;  // holds still while it has no target
  // 300 below the owner counts as lost, and since a cast without a target does not move, nothing
  // but the counter can bring the raven back.
  raven().position = {5000, 5000, 100 - 300};
  update(90);
  EXPECT_EQ(raven().counter, 90u);
  EXPECT_FLOAT_EQ(raven().position[2], -200);
  update();
  // The owner stands at height 100, so the raven returns 250 above it. The counter starts over,
  // and a raven lost again has the full wait before it.
  EXPECT_EQ(raven().position, (Vec3{5000, 5000, 350}));
  EXPECT_EQ(raven().counter, 0u);
}

TEST_F(RavenFlight, InASafeZoneItFliesToTheLeftHandAndSitsFacingAwayFromItsOwner) {
  owners[0].safe = true;
  owners[0].hand = Vec3{5030, 4990, 190};
  owners[0].perch = Vec3{5000, 5000, 200};
  update();
  EXPECT_EQ(raven().state, state::home);
  // The bound of 100 ticks ends the test with a failure if the raven never arrives, instead of
  // looping for ever.
  for (int k = 0; k < 100 && raven().state != state::perched; ++k) update();
  ASSERT_EQ(raven().state, state::perched);
  // One more tick after the state changes, and the raven stands exactly on the perch, turned to
  // the owner's heading of 30 less 120, that is -90.
  update();
  EXPECT_EQ(raven().position, (Vec3{5000, 5000, 200}));
  EXPECT_EQ(raven().angles, (Vec3{0, 0, 30 - 120}));
  // Perching lasts only as long as the owner is safe: the next update already leaves it.
  owners[0].safe = false;
  update();
  EXPECT_NE(raven().state, state::perched);
}

TEST_F(RavenFlight, ATargetThatIsGoneSendsTheRavenHome) {
  targets[7] = {6000, 5000, 100};
  ravens.attack(0, 0, 7, 1, random);
  owners[0].safe = true;
  update();
  // The attack goes on in a safe zone while its target can be found, and the update notes the
  // target's position.
  EXPECT_EQ(raven().target_point, (Vec3{6000, 5000, 100}));
  targets.clear();
  // The state is set by hand so that the next update meets a cast whose target no longer resolves.
  // That one update clears the target, turns the raven home and raises its speed from 3 to 4.
  raven().state = state::cast;
  update();
  EXPECT_EQ(raven().target, std::nullopt);
  EXPECT_EQ(raven().state, state::home);
  EXPECT_FLOAT_EQ(raven().speed, 3 + 1);  // and it starts back at once
}

TEST_F(RavenFlight, OnlyRavensWhoseOwnersAreListedMove) {
  const Raven before = raven();
  const std::vector<RavenOwner> nobody;
  const auto lookup = [](std::uint16_t) -> std::optional<Vec3> { return std::nullopt; };
  // Called directly, as the fixture's own update always passes its owners.
  ravens.update(nobody, 0, lookup, fx, random, 0, 0);
  EXPECT_EQ(raven().position, before.position);
  // Equal to a fresh generator, so a raven that is passed over uses up no random numbers either;
  // drawing one would shift the results of whatever shares the generator.
  EXPECT_EQ(random, SceneRandom{});
}

// Draws into a fresh list each time, but the effects, the generator and the raven itself carry
// over between draws, so effects from an earlier draw are still counted later in a test.
class RavenDraw : public RavenFlight {
 protected:
  void draw(std::uint8_t map = 0) {
    list = {};
    ravens.draw(0, 0, scratch.pose, list, nullptr, here, map, players.chrome, fx, mfx, random, 0);
  }
  character::PlayerModels players = test::dressed_models();
  model_effects::ModelEffects mfx;
  item_draw::ItemInstance scratch;
  gfx::DrawList list;
  // Spans 40 to 60 on both axes, which takes in the raven's place near its owner.
  camera::ViewVolume here = test::square_volume(40, 40, 60, 60);
};

TEST_F(RavenDraw, LevelsNineteenTwentyThirtyNineAndFortyShowMeshesTwoOneOneAndZero) {
  struct Case {
    std::uint8_t level;
    std::size_t body;
  };
  ravens.texture = mtex::raven_glow;
  // The levels stand on both sides of each change: 19 and 20, then 39 and 40. Exactly one of
  // meshes 0 to 2 shows at a time, while mesh 3 is drawn at every level.
  for (const Case& c : {Case{19, 2}, Case{20, 1}, Case{39, 1}, Case{40, 0}}) {
    raven().level = c.level;
    draw();
    for (std::size_t mesh = 0; mesh < 3; ++mesh) {
      // A mesh has six faces of four corners; each face becomes two triangles, so 6 x 2 x 3 = 36
      // vertices. The other two bodies must add none.
      EXPECT_EQ(test::vertices_with(list, mtex::raven + static_cast<gfx::TextureId>(mesh)), mesh == c.body ? 36u : 0u)
          << int{c.level} << " mesh " << mesh;
    }
    EXPECT_EQ(test::vertices_with(list, mtex::raven + 3), 36u);
    // Level 40 passes over its body in chrome and its wings in its glow.
    const std::size_t passes = c.level >= 40 ? 36 : 0;
    EXPECT_EQ(test::vertices_with(list, test::tex::chrome + 0), passes) << int{c.level};
    EXPECT_EQ(test::vertices_with(list, mtex::raven_glow), passes) << int{c.level};
  }
}

TEST_F(RavenDraw, ItRemembersThePoseItWasDrawnInAndCastsAShadowButOnSomeMaps) {
  draw();
  EXPECT_EQ(raven().bones.size(), test::raven_bones);
  // The place is stored along with the bones, so the pose can be tied to where the raven stood
  // when it was drawn.
  EXPECT_EQ(raven().drawn_position, raven().position);
  EXPECT_GT(test::shadow_vertices(list), 0u);
  for (const std::uint8_t map : {10, 24, 36, 39}) {
    draw(map);
    EXPECT_EQ(test::shadow_vertices(list), 0u) << int{map};
  }
}

TEST_F(RavenDraw, OutOfViewItIsNotDrawnAndGivesUpItsSwoop) {
  targets[7] = {6000, 5000, 100};
  ravens.attack(0, 0, 7, 0, random);
  // The attack is under way when the view moves elsewhere, so the draw itself must end the swoop
  // and set the roaming speed; no update runs in this test.
  here = test::square_volume(100, 100, 120, 120);
  draw();
  EXPECT_TRUE(list.vertices.empty());
  EXPECT_EQ(raven().state, state::roam_fast);
  EXPECT_FLOAT_EQ(raven().speed, 3);
  // Being out of view ends an attack but leaves a raven on its way home alone.
  raven().state = state::home;
  draw();
  EXPECT_EQ(raven().state, state::home);
}

TEST_F(RavenDraw, ASwoopTrailsAndCastsItsFlashOnce) {
  targets[7] = {6000, 5000, 100};
  ravens.attack(0, 0, 7, 0, random);
  // The counter decides what a draw emits, and a test sets it directly instead of running ticks to
  // reach it.
  raven().effect_counter = 1;
  draw();
  const auto trails = std::ranges::count_if(fx.joints(), [](const effects::Joint& j) {
    return j.alive && j.kind == 1957 && j.target.tag == effects::EffectTarget::None;
  });
  EXPECT_EQ(trails, 10);
  const auto flashes = std::ranges::count_if(mfx.effects(), [](const model_effects::ModelEffect& e) {
    return e.alive && e.kind == 308 && e.sub_kind == 3;
  });
  EXPECT_EQ(flashes, 1);
  // Nothing has aged the first flash, so a second one would bring the count to two.
  raven().effect_counter = 2;
  draw();
  EXPECT_EQ(std::ranges::count_if(mfx.effects(), [](const model_effects::ModelEffect& e) { return e.alive; }), 1);
}

TEST_F(RavenDraw, ACastSparklesOnEverySecondBoneThenSendsItsLightning) {
  targets[7] = {6000, 5000, 100};
  ravens.attack(0, 0, 7, 1, random);
  // One update after the order lets the raven take in where target 7 is before it draws its
  // effects.
  update();
  raven().effect_counter = 3;
  draw();
  const auto sparks = std::ranges::count_if(fx.sprites(), [](const effects::SpriteEffect& s) {
    return s.alive && s.kind == 1957 && s.sub_kind == 6;
  });
  EXPECT_EQ(static_cast<std::size_t>(sparks), test::raven_bones / 2);

  raven().effect_counter = 15;
  draw();
  // The wings' mesh has six faces: the first of every 22 sends one bolt
  // from each of its four corners.
  const auto bolts = std::ranges::count_if(fx.joints(), [](const effects::Joint& j) {
    return j.alive && j.kind == 2060 && j.target == effects::EffectTarget{effects::EffectTarget::Entity, 7};
  });
  EXPECT_EQ(bolts, 4);
  // Sending the bolts is the end of the cast: the same draw puts the raven back to roaming and
  // clears its counter, so a further draw does not send them again.
  EXPECT_EQ(raven().state, state::roam_fast);
  EXPECT_EQ(raven().effect_counter, 0);
}

TEST(RavenPerch, OnTheArmAndInTheLeftHand) {
  const character::PlayerModels players = test::dressed_models();
  character::Character c = character::Character::create(0, 10, 10, 1, 0, nullptr);
  item_draw::ItemInstance scratch;
  const auto [perch, hand] = perch_point(c, players, scratch.pose);
  ASSERT_TRUE(perch && hand);
  // The offsets are in the model's own units and grow with the character, hence the scale on each.
  const auto s = c.scale;
  // Bone 37 stands at the hip's height, 90; the left hand at (34, -8, 100).
  EXPECT_NEAR((*perch)[2], c.z + 100 * s, 1e-3);
  EXPECT_NEAR((*perch)[0], c.x - 10 * s, 1e-3);
  EXPECT_NEAR((*hand)[0], c.x + 34 * s, 1e-3);
  EXPECT_NEAR((*hand)[2], c.z + 100 * s, 1e-3);
  // Without a player model there is no skeleton to take the points from, and both results are
  // empty.
  const auto [none, nothing] = perch_point(c, character::PlayerModels{}, scratch.pose);
  EXPECT_FALSE(none || nothing);
}

class RavenLoad : public test::HeadlessGl {
 protected:
  data::MemorySource source;
  texture::TextureCache cache;
};

TEST_F(RavenLoad, TheModelIsTriedOnceAndItsGlowOutlivesTheScene) {
  const character::GearSlot raven_item{1, 13, 5, 0, 0, 0};
  {
    Ravens failing;
    zarn_client::log::Capture capture;
    // The source is still empty here. The second call must find the tried mark and return, or the
    // log would hold two lines.
    load_model(failing, {cache, *gl, source}, raven_item);
    load_model(failing, {cache, *gl, source}, raven_item);
    EXPECT_TRUE(failing.model_tried);
    EXPECT_FALSE(failing.model);
    const auto lines = capture.messages("zarn_3d::raven");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Skill\\DarkSpirit.bmd: ")) << lines[0];
  }
  for (auto& [path, bytes] : test::monster_files()) source.add(path, bytes);
  texture::TextureCache fresh;
  Ravens r;
  // Another item's slot must not use up the single try, or the raven put on afterwards would stay
  // without a model.
  load_model(r, {fresh, *gl, source}, {1, 13, 4, 0, 0, 0});  // not the raven
  EXPECT_FALSE(r.model_tried);
  load_model(r, {fresh, *gl, source}, raven_item);
  ASSERT_TRUE(r.model);
  ASSERT_TRUE(r.texture);
  // Other scene textures go here, but the glow is marked to be kept: the raven still holds its
  // texture id after the scene has changed.
  texture::free_scene_textures(fresh, *gl);
  const texture::TextureEntry* kept = fresh.find("Skill\\dkthreebody_r.jpg");
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->loaded && kept->keep);
}

}  // namespace
}  // namespace zarn_3d::raven
