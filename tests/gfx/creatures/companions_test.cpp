/*
 * Checks the mounts and pets that accompany a character: how they fade, move, animate, shed
 * sprites, get drawn and load their models. Each tick has two stages: sync gives owners their
 * slots, then update moves the occupied slots and frees those whose owner is gone. Mount models
 * live in the companions object, while the small pet is drawn from the player's item models.
 * Sprites go to an effect pool and random choices to one shared generator, so the tests can count
 * the first and compare the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <zarn_3d/core/creatures/companions.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/creatures/raven.hpp>
#include <zarn_client/log.hpp>

#include <kit/gl.hpp>
#include <kit/monster_models.hpp>

namespace zarn_3d::companions {
namespace {

namespace mtex = test::monster_tex;

// Mounts and pets share item group 13, so the index alone tells them apart.
std::int32_t code(std::uint8_t index) { return static_cast<std::int32_t>(character::item_code(13, index)); }

CompanionOwner hero_with(std::uint8_t pet_index) {
  CompanionOwner o;
  // The height of 100 is the base from which the mount's drop is measured.
  o.position = {5000, 5000, 100};
  o.heading = 45;
  o.pet_code = code(pet_index);
  return o;
}

std::size_t sprites_of(const effects::Effects& fx, effects::EffectKind kind) {
  // Dead entries remain in the pool's array, so only living ones are counted.
  return static_cast<std::size_t>(
      std::ranges::count_if(fx.sprites(), [&](const effects::SpriteEffect& s) { return s.alive && s.kind == kind; }));
}

class CompanionUpdate : public testing::Test {
 protected:
  void SetUp() override {
    companions.models = test::companion_models();
    test::add_item(players, 13, 0, test::pet_model(), test::tex::pet);
  }
  // The order matters: sync must give an owner a slot before update has anything to move.
  void step(std::uint8_t map = 0, int times = 1) {
    for (int k = 0; k < times; ++k) {
      companions.sync(owners, map, random);
      companions.update(players, owners, map, fx, random, 0);
    }
  }
  Companion& slot() { return companions.slots[0]; }

  Companions companions;
  character::PlayerModels players = test::dressed_models();
  std::vector<CompanionOwner> owners;
  effects::Effects fx;
  SceneRandom random;
};

TEST_F(CompanionUpdate, AMountVanishesAtOnceInASafeZoneAndShowsAtOnceOutside) {
  owners = {hero_with(2)};
  step();
  EXPECT_FLOAT_EQ(slot().alpha, 1);
  owners[0].safe = true;
  step();
  EXPECT_FLOAT_EQ(slot().alpha, 0);
  owners[0].safe = false;
  step();
  EXPECT_FLOAT_EQ(slot().alpha, 1);
  // Hiding is gradual, unlike the safe zone: one tick takes alpha from 1 to 0.9, not to 0.
  owners[0].hidden = true;
  step();
  EXPECT_FLOAT_EQ(slot().alpha, 0.9f);
}

TEST_F(CompanionUpdate, TheDarkHorseLosesItsAlphaInASafeZoneAndFadesBackIn) {
  owners = {hero_with(4)};
  owners[0].safe = true;
  step();
  EXPECT_FLOAT_EQ(slot().alpha, 0);
  owners[0].safe = false;
  std::vector<float> alphas;
  for (int k = 0; k < 30; ++k) {
    step();
    alphas.push_back(slot().alpha);
  }
  EXPECT_NEAR(alphas[0], 0.1f, 1e-6);
  // A rise of a tenth of the remaining gap per tick fits these bounds: 0.1 after one tick and 1 -
  // 0.9^30, about 0.958, after thirty. A fixed step of 0.1 would reach 1 after ten.
  EXPECT_TRUE(std::ranges::is_sorted(alphas));
  EXPECT_LT(alphas.back(), 1);
  EXPECT_GT(alphas.back(), 0.95f);
}

TEST_F(CompanionUpdate, MountsFollowTheirRiderAndPlayTheRidersGait) {
  // Drop is how far the mount sits below its rider. Pet 3 sits 30 lower on map 0 and 10 lower on
  // maps 8, 10 and 39, where it also plays other actions; pet 2 sits level with the rider.
  struct Case {
    std::uint8_t pet;
    std::uint8_t map;
    std::uint64_t rider;
    std::uint64_t action;
    float drop;
  };
  for (const Case& c : {Case{2, 0, 20, 2, 0}, Case{3, 0, 20, 2, 30}, Case{3, 8, 20, 3, 10}, Case{2, 0, 64, 6, 0},
                        Case{3, 39, 65, 7, 10}, Case{2, 0, 40, 3, 0}, Case{3, 0, 40, 4, 30}, Case{3, 10, 40, 5, 10},
                        Case{2, 0, 1, 0, 0}, Case{3, 8, 1, 1, 10}}) {
    // A new object for each case, so no slot, pose or action carries over from the case before.
    Companions fresh;
    fresh.models = test::companion_models();
    companions = std::move(fresh);
    owners = {hero_with(c.pet)};
    owners[0].action = c.rider;
    step(c.map);
    EXPECT_EQ(slot().animation.action, c.action) << int{c.pet} << " on " << int{c.map} << " for " << c.rider;
    // The owner stands at 100, so pet 3 on map 0 ends at 70 and on map 8 at 90.
    EXPECT_FLOAT_EQ(slot().position[2], 100 - c.drop);
    EXPECT_EQ(slot().angles, (Vec3{0, 0, 45}));
    EXPECT_FLOAT_EQ(slot().animation_speed, 0.34f);
  }
}

TEST_F(CompanionUpdate, TheDarkHorsePlaysItsOwnGaitsAndBreathesWhileNotRunning) {
  owners = {hero_with(4)};
  owners[0].head_yaw = 12;
  step(0, 60);
  EXPECT_EQ(slot().animation.action, 0u);
  EXPECT_FLOAT_EQ(slot().animation_speed, 0.3f);
  EXPECT_EQ(slot().head_angles, (std::array<float, 2>{12, 0}));
  EXPECT_GT(sprites_of(fx, 2027), 0u);  // one tick in three, on average
  EXPECT_EQ(sprites_of(fx, 2028), 0u);

  // A second pool, so the breath counted above cannot hide in the running counts. The slot keeps
  // its owner, so update alone is enough.
  effects::Effects running;
  owners[0].action = 75;
  for (int k = 0; k < 60; ++k) {
    companions.update(players, owners, 0, running, random, 0);
  }
  EXPECT_EQ(slot().animation.action, 1u);
  EXPECT_EQ(sprites_of(running, 2027), 0u);
  EXPECT_GT(sprites_of(running, 2028), 0u);  // dust, one tick in two
  effects::Effects on_water;
  // The rider still runs, but map 26 raises no dust.
  for (int k = 0; k < 60; ++k) companions.update(players, owners, 26, on_water, random, 0);
  EXPECT_EQ(sprites_of(on_water, 2028), 0u);
}

TEST_F(CompanionUpdate, ThePetTurnsBackByTwentyDegreesATickWhenFarAndSparkles) {
  owners = {hero_with(0)};
  step();
  Companion& pet = slot();
  pet.position = {owners[0].position[0] - 1000, owners[0].position[1], 150};  // the owner lies at heading 90
  pet.angles = {0, 0, 0};
  // Clears what the first tick left behind, so the turn starts from rest.
  pet.velocity = {};
  float heading = 0;
  for (int k = 0; k < 4; ++k) {
    companions.update(players, owners, 0, fx, random, 0);
    const float turned = pet.angles[2] - heading;
    // The target is 90 degrees away, so full turns give 20, 40, 60 and 80; the small margin allows
    // for rounding.
    EXPECT_LE(turned, 20 + 1e-4) << k;
    heading = pet.angles[2];
    if (heading > 85) break;
  }
  EXPECT_GE(heading, 60);
  EXPECT_EQ(companions.saved_velocities[0], pet.velocity);
  // Sparkles come four at a time, so a remainder would mean a partial burst.
  EXPECT_EQ(sprites_of(fx, 1982) % 4, 0u);
  EXPECT_GE(sprites_of(fx, 1982), 8u);
}

TEST_F(CompanionUpdate, AnEmptyOwnerListOrALostOwnerFreesTheSlots) {
  owners = {hero_with(2)};
  step();
  // Update gets an empty list here while the owners member stays filled, so the next step can take
  // a slot again.
  companions.update(players, {}, 0, fx, random, 0);
  EXPECT_TRUE(companions.all_free());
  step();
  // This owner does not match the one that holds the slot, so the slot is freed although the list
  // is not empty.
  const std::vector<CompanionOwner> others{CompanionOwner{.is_player = true, .id = 3}};
  companions.update(players, others, 0, fx, random, 0);
  EXPECT_TRUE(companions.all_free());
}

TEST_F(CompanionUpdate, DrawingShowsTheModelsInViewAndThePetsGlow) {
  owners = {hero_with(2), hero_with(0)};
  // A different identity from the first owner, so the two get separate slots.
  owners[1].is_player = true;
  owners[1].id = 8;
  step();
  // Sets the pet fully visible by hand, so the draw does not depend on the alpha one tick leaves.
  companions.slots[1].alpha = 1;
  item_draw::ItemInstance scratch;
  gfx::DrawList list;
  // The owners at 5000 are on tile 50, inside 40 to 60; the square from 100 to 120 used later
  // leaves them out.
  const camera::ViewVolume here = test::square_volume(40, 40, 60, 60);
  companions.draw(1, players, scratch.pose, list, nullptr, here, fx, random);
  EXPECT_GT(test::vertices_with(list, mtex::horse), 0u);
  EXPECT_GT(test::vertices_with(list, test::tex::pet), 0u);
  const auto glows = std::ranges::count_if(fx.sprite_requests(), [](const effects::SpriteRequest& r) {
    return r.pending && r.kind == 1957;
  });
  EXPECT_EQ(glows, 1);

  gfx::DrawList away;
  const SceneRandom before = random;
  companions.draw(1, players, scratch.pose, away, nullptr, test::square_volume(100, 100, 120, 120), fx, random);
  EXPECT_TRUE(away.vertices.empty());
  // A companion out of view must not use up a random value, or the sequence would depend on the
  // camera.
  EXPECT_EQ(random, before);
}

class CompanionLoad : public test::HeadlessGl {
 protected:
  data::MemorySource source;
  texture::TextureCache cache;
  texture::TextureContext ctx() { return {cache, *gl, source}; }
};

TEST_F(CompanionLoad, EachMountLoadsOnceAndAFailureLogsTheLoadersTextAlone) {
  for (auto& [path, bytes] : test::monster_files()) source.add(path, bytes);
  Companions c;
  character::Gear gear;
  gear.slots[character::slot::pet] = {1, 13, 4, 0, 0, 0};
  load_models(c, ctx(), gear);
  ASSERT_TRUE(c.models.contains(key::dark_horse));
  ASSERT_TRUE(c.models.at(key::dark_horse));
  EXPECT_EQ(c.models.at(key::dark_horse)->head_bone, 7);
  gear.slots[character::slot::pet] = {1, 13, 2, 0, 0, 0};
  load_models(c, ctx(), gear);
  ASSERT_TRUE(c.models.at(key::rider));
  EXPECT_TRUE(c.models.at(key::rider)->textures[0]);  // its textures come from the item folder

  gear.slots[character::slot::pet] = {1, 13, 0, 0, 0, 0};  // the pet is an item model
  load_models(c, ctx(), gear);
  // Still the horse and the rider alone: the small pet adds no entry here.
  EXPECT_EQ(c.models.size(), 2u);

  Companions broken;
  data::MemorySource empty;
  zarn_client::log::Capture capture;
  gear.slots[character::slot::pet] = {1, 13, 3, 0, 0, 0};
  load_models(broken, {cache, *gl, empty}, gear);
  // The second call must neither retry nor log. The null entry left by the first marks the model
  // as already tried.
  load_models(broken, {cache, *gl, empty}, gear);
  ASSERT_TRUE(broken.models.contains(key::flying_rider));
  EXPECT_FALSE(broken.models.at(key::flying_rider));
  const auto lines = capture.messages("zarn_3d::companions");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("Skill\\Rider02.bmd: ")) << lines[0];
}

}  // namespace
}  // namespace zarn_3d::companions
