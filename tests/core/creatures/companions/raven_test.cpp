/*
 * Checks how ravens follow a list of owners and carry out orders. The sync and order tests call
 * sync first, since it creates the ravens, then address them by the owner's kind and id and read
 * the resulting fields and queued sounds. The order tests pass in a SceneRandom, which also lets
 * them show that a refused order draws nothing. The remaining tests cover turning, headings, state
 * actions and the choice of a companion's model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <zarn_3d/core/creatures/raven.hpp>

namespace zarn_3d::raven {
namespace {

RavenOwner owner(std::uint16_t kind, std::uint16_t id, Vec3 at = {1234, 5678, 40}) {
  RavenOwner o;
  o.key = {kind, id};
  o.position = at;
  return o;
}

TEST(RavenOwners, TheHeroIsKindZeroWhateverItsIdAndPlayersGoById) {
  EXPECT_EQ((OwnerKey{0, 5}), (OwnerKey{0, 9}));
  EXPECT_EQ((OwnerKey{1, 5}), (OwnerKey{1, 5}));
  EXPECT_NE((OwnerKey{1, 5}), (OwnerKey{1, 6}));
  EXPECT_NE((OwnerKey{0, 5}), (OwnerKey{1, 5}));
}

TEST(RavenSync, ANewRavenStartsThreeHundredAboveTheCentreOfItsOwnersTile) {
  terrain::Terrain ground;
  std::ranges::fill(ground.heights, 60.0f);
  Ravens r;
  const std::vector<RavenOwner> owners{owner(0, 0), owner(1, 7, {-30, 20, 15})};
  r.sync(owners, 0, &ground);
  ASSERT_EQ(r.ravens.size(), 2u);
  // The owner at (1234, 5678) is on tile (12, 56), whose centre is (1250, 5650); the ground at 60
  // plus 300 gives 360. The second owner's x of -30 has to round down to tile -1, centre -50, as
  // cutting towards zero would give 50.
  EXPECT_EQ(r.ravens[0].position, (Vec3{1250, 5650, 360}));
  EXPECT_FLOAT_EQ(r.ravens[0].owner_z, 40);
  EXPECT_EQ(r.ravens[0].action, (ActionState{}));
  EXPECT_FLOAT_EQ(r.ravens[0].speed, 1);
  EXPECT_EQ(r.ravens[1].position[0], -50);  // the tile west of 0
  r.ravens.clear();
  r.sync(owners, 0, nullptr);
  EXPECT_FLOAT_EQ(r.ravens[0].position[2], 340);  // the owner's height without a terrain
}

TEST(RavenSync, RavensOfOwnersGoneAreDroppedInOrderAndNoneFliesOnTheFortressMaps) {
  Ravens r;
  std::vector<RavenOwner> owners{owner(0, 0), owner(1, 2), owner(1, 3)};
  r.sync(owners, 0, nullptr);
  owners.erase(owners.begin() + 1);
  r.sync(owners, 0, nullptr);
  ASSERT_EQ(r.ravens.size(), 2u);
  EXPECT_EQ(r.ravens[0].owner, (OwnerKey{0, 0}));
  EXPECT_EQ(r.ravens[1].owner, (OwnerKey{1, 3}));
  EXPECT_EQ(r.find(1, 3), 1u);
  EXPECT_EQ(r.find(1, 2), std::nullopt);
  // The owners are unchanged here, so the map alone decides: 18 drops the ravens that exist and 23
  // creates none.
  for (const std::uint8_t map : {18, 23}) {
    r.sync(owners, map, nullptr);
    EXPECT_TRUE(r.ravens.empty()) << int{map};
  }
}

TEST(RavenOrders, ASwoopOrACastStartsWithItsSound) {
  Ravens r;
  r.sync(std::vector<RavenOwner>{owner(1, 4)}, 0, nullptr);
  SceneRandom random;
  r.attack(1, 4, 99, 0, random);
  const Raven& raven = r.ravens[0];
  EXPECT_EQ(raven.state, state::swoop);
  EXPECT_TRUE(raven.swooping);
  EXPECT_EQ(raven.target, 99);
  EXPECT_EQ(raven.swoop_target, 99);
  EXPECT_GE(raven.speed, 20);
  EXPECT_LE(raven.speed, 29);
  r.attack(1, 4, 98, 1, random);
  EXPECT_EQ(raven.state, state::cast);
  EXPECT_EQ(raven.target, 98);
  EXPECT_EQ(r.sounds, (std::vector<std::uint16_t>{466, 464}));
}

TEST(RavenOrders, AnotherKindOrAnOwnerWithoutARavenChangesNothing) {
  Ravens r;
  r.sync(std::vector<RavenOwner>{owner(1, 4)}, 0, nullptr);
  SceneRandom random;
  r.attack(1, 4, 99, 2, random);  // a kind no state stands for
  r.attack(1, 5, 99, 0, random);
  EXPECT_EQ(r.ravens[0].state, state::roam_fast);
  EXPECT_EQ(r.ravens[0].target, std::nullopt);
  EXPECT_TRUE(r.sounds.empty());
  // An untouched generator shows that a refused order draws no number, so it cannot shift later
  // random choices.
  EXPECT_EQ(random, SceneRandom{});
}

TEST(RavenOrders, TheTargetStanceSetsTheSwoopTargetAndAnAttackKeepsItsSwoop) {
  Ravens r;
  r.sync(std::vector<RavenOwner>{owner(0, 0)}, 0, nullptr);
  // No raven belongs to owner (1, 1), so the call reports false; the same stance for (0, 0)
  // succeeds.
  EXPECT_FALSE(r.set_stance(1, 1, stance::target, 0, 5));
  EXPECT_TRUE(r.set_stance(0, 0, stance::target, 0, 5));
  EXPECT_EQ(r.ravens[0].swoop_target, 5);
  EXPECT_TRUE(r.ravens[0].swooping);
  EXPECT_TRUE(r.set_stance(0, 0, stance::with_owner, 0, 0));
  EXPECT_FALSE(r.ravens[0].swooping);
  EXPECT_TRUE(r.set_stance(0, 0, stance::target, 2, 5));
  EXPECT_EQ(r.ravens[0].swoop_target, std::nullopt) << "tag 2 names no target";
  EXPECT_TRUE(r.set_stance(0, 0, stance::with_owner, 0, 0));
  SceneRandom random;
  r.attack(0, 0, 6, 0, random);
  // Going to rest does not cancel a swoop that attack began, while with_owner above did end the
  // one begun by the target stance.
  r.set_stance(0, 0, stance::rest, 0, 0);
  EXPECT_TRUE(r.ravens[0].swooping);
  EXPECT_EQ(r.ravens[0].stance, stance::rest);
}

TEST(RavenAngles, TurnTheShorterWayAndLandWithinTheStep) {
  struct Case {
    float current, target, step, result;
  };
  // From 350 to 10 the shorter way is up, so 350 + 15 wraps to 5. From 10 to 20 the step of 15
  // would overshoot, so the turn lands on 20. At exactly half a turn it goes down: 180 to 170, and
  // 0 to 340.
  for (const Case& c : {Case{10, 50, 15, 25}, Case{50, 10, 15, 35}, Case{350, 10, 15, 5}, Case{10, 350, 15, 355},
                        Case{10, 20, 15, 20}, Case{-10, 0, 5, 355}, Case{200, 10, 40, 240}, Case{180, 0, 10, 170},
                        Case{0, 170, 20, 20}, Case{0, 180, 20, 340},
                        // A yaw that has wound past a full turn still turns, not jumps.
                        Case{400, 10, 15, 25}, Case{-370, 0, 5, 355}}) {
    EXPECT_FLOAT_EQ(turn_toward(c.current, c.target, c.step), c.result) << c.current << " to " << c.target;
  }
}

TEST(RavenAngles, HeadingsFaceMinusYAtZero) {
  EXPECT_FLOAT_EQ(heading_to({0, 0}, {0, -5}), 0);
  EXPECT_FLOAT_EQ(heading_to({0, 0}, {0, 5}), 180);
  EXPECT_FLOAT_EQ(heading_to({0, 0}, {5, 0}), 90);
  EXPECT_FLOAT_EQ(heading_to({0, 0}, {-5, 0}), 270);
  // Angles grow from minus Y through plus X, so the diagonal between 90 and 180 is 135.
  EXPECT_NEAR(heading_to({1, 1}, {2, 2}), 135, 1e-4);
  EXPECT_EQ(state_action(state::perched), 2u);
  EXPECT_EQ(state_action(state::cast), 0u);
}

TEST(CompanionModels, TheMapFirstThenTheItemModel) {
  companions::CompanionModels models;
  // The rider's entry is present but empty and yields null. The pet has no entry, so the lookup
  // falls through to the item model.
  models.emplace(companions::key::rider, std::nullopt);
  character::PlayerModels players;
  const model::Model& pet = players.item_models[{13, 0}].model.emplace();
  EXPECT_EQ(companion_model(models, players, companions::key::rider), nullptr);
  EXPECT_EQ(companion_model(models, players, companions::key::pet), &pet);
  EXPECT_EQ(companion_model(models, players, companions::key::dark_horse), nullptr);
}

}  // namespace
}  // namespace zarn_3d::raven
