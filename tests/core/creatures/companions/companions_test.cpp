/*
 * Checks how Companions.sync matches a fixed set of slots to the owners it is given, and two
 * helpers: the model key for a pet item and the view test. Each sync frees the slots whose owner
 * has left or changed its pet, then gives free slots to owners still without one. Slots live on
 * between calls, so most tests sync once to set the scene, change the owners and sync again.
 * Owners are found by state together with id, because the hero and a player may share an id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <zarn_3d/core/creatures/character/gear.hpp>
#include <zarn_3d/core/creatures/companions.hpp>

namespace zarn_3d::companions {
namespace {

// The codes are cast to signed values because a pet code of -1 means no pet.
constexpr auto rider = static_cast<std::int32_t>(character::item_code(13, 2));
constexpr auto flying_rider = static_cast<std::int32_t>(character::item_code(13, 3));
constexpr auto pet = static_cast<std::int32_t>(character::item_code(13, 0));

CompanionOwner player(std::uint16_t id, std::int32_t pet_code) {
  CompanionOwner o;
  // Positions are spread by id, so a companion started at the wrong owner would show: id 4 stands
  // at x 1400.
  o.position = {1000.0f + id * 100, 2000, 50};
  o.heading = 90;
  o.pet_code = pet_code;
  o.is_player = true;
  o.id = id;
  return o;
}

std::size_t used(const Companions& c) {
  return static_cast<std::size_t>(std::ranges::count_if(c.slots, [](const Companion& s) { return s.state != state::free; }));
}

TEST(CompanionKeys, FollowThePetItem) {
  EXPECT_EQ(model_key(pet), key::pet);
  EXPECT_EQ(model_key(rider), key::rider);
  EXPECT_EQ(model_key(flying_rider), key::flying_rider);
  EXPECT_EQ(model_key(static_cast<std::int32_t>(character::item_code(13, 4))), key::dark_horse);
  EXPECT_EQ(model_key(static_cast<std::int32_t>(character::item_code(13, 1))), std::nullopt);
  EXPECT_EQ(model_key(-1), std::nullopt);
}

TEST(CompanionSync, AnEleventhOwnerWaitsForAFreeSlot) {
  Companions c;
  std::vector<CompanionOwner> owners;
  for (std::uint16_t id = 1; id <= 11; ++id) owners.push_back(player(id, rider));
  SceneRandom random;
  c.sync(owners, 0, random);
  EXPECT_EQ(used(c), 10u);
  EXPECT_TRUE(std::ranges::none_of(c.slots, [](const Companion& s) { return s.owner_id == 11; }));

  owners.erase(owners.begin());  // owner 1 leaves
  c.sync(owners, 0, random);
  // Slots are freed before new ones are handed out. The place owner 1 gives up therefore goes to
  // owner 11 within the same sync, and the total stays at ten.
  EXPECT_EQ(c.slots[0].owner_id, 11);
  EXPECT_EQ(c.slots[0].state, state::player);
  EXPECT_EQ(used(c), 10u);
}

TEST(CompanionSync, ASlotTakenAnewStartsAtTheOwnerFadingInWithTheSavedVelocity) {
  Companions c;
  // Velocities are saved per slot, and slot 0 is the first to be handed out, so its saved value
  // must turn up in the new companion.
  c.saved_velocities[0] = {1, 2, 3};
  const std::vector<CompanionOwner> owners{player(4, rider)};
  SceneRandom random;
  c.sync(owners, 0, random);
  const Companion& s = c.slots[0];
  EXPECT_EQ(s.model_key, key::rider);
  EXPECT_EQ(s.position, owners[0].position);
  EXPECT_EQ(s.angles, (Vec3{0, 0, 90}));
  EXPECT_EQ(s.velocity, (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(s.alpha, 0);
  EXPECT_FLOAT_EQ(s.target_alpha, 1);
  EXPECT_EQ(s.light, (Vec3{3, 3, 3}));
  EXPECT_FLOAT_EQ(s.animation_speed, 0.5f);
  EXPECT_EQ(s.special_mesh, -1);
  // A rider starts exactly at its owner, so no random number may be drawn; the pet in the next
  // test uses three.
  EXPECT_EQ(random, SceneRandom{});
}

TEST(CompanionSync, ThePetStartsOffToOneSideAndAbove) {
  Companions c;
  CompanionOwner hero;
  // An owner counts as the hero unless is_player is set, so the defaults are enough here.
  hero.position = {5000, 5000, 100};
  hero.pet_code = pet;
  SceneRandom random;
  c.sync(std::span(&hero, 1), 0, random);
  const Companion& s = c.slots[0];
  EXPECT_EQ(s.state, state::hero);
  EXPECT_EQ(s.special_mesh, 1);
  EXPECT_LE(std::abs(s.position[0] - 5000), 256);
  EXPECT_LE(std::abs(s.position[1] - 5000), 256);
  // The three draws give one offset for each axis: up to 256 either way in x and y, and 128 to 255
  // upward, so the pet never starts level with its owner.
  EXPECT_GE(s.position[2], 100 + 128);
  EXPECT_LE(s.position[2], 100 + 255);
  SceneRandom three;
  for (int k = 0; k < 3; ++k) three.next();
  EXPECT_EQ(random, three);
}

TEST(CompanionSync, OnTheFortressMapsNoneIsMadeButThoseWhoseOwnersKeepTheirPetsStay) {
  Companions c;
  std::vector<CompanionOwner> owners{player(1, rider)};
  SceneRandom random;
  // The first sync is on map 0, so that owner 1 already has a companion when the owners reach map
  // 20. There owner 2 gets none, and owner 1 keeps its own until its pet code goes.
  c.sync(owners, 0, random);
  owners.push_back(player(2, rider));
  c.sync(owners, 20, random);
  EXPECT_EQ(used(c), 1u);
  EXPECT_EQ(c.slots[0].owner_id, 1);
  owners[0].pet_code = -1;
  c.sync(owners, 20, random);
  EXPECT_TRUE(c.all_free());
}

TEST(CompanionSync, ChangingTheMountFreesTheSlotAndTakesItAgainFromAlphaZero) {
  Companions c;
  std::vector<CompanionOwner> owners{player(1, rider)};
  SceneRandom random;
  c.sync(owners, 0, random);
  // Full alpha marks the old companion. If the slot were merely given a new model key, the 1 would
  // remain and the new mount would appear without fading in.
  c.slots[0].alpha = 1;
  owners[0].pet_code = flying_rider;
  c.sync(owners, 0, random);
  EXPECT_EQ(used(c), 1u);
  EXPECT_EQ(c.slots[0].model_key, key::flying_rider);
  EXPECT_FLOAT_EQ(c.slots[0].alpha, 0);
}

TEST(CompanionSync, TheHeroAndAPlayerAreTold) {
  Companions c;
  CompanionOwner hero;
  hero.pet_code = rider;
  std::vector<CompanionOwner> owners{hero, player(0, rider)};  // a player may share the hero's id 0
  SceneRandom random;
  c.sync(owners, 0, random);
  EXPECT_EQ(c.slots[0].state, state::hero);
  EXPECT_EQ(c.slots[1].state, state::player);
  EXPECT_EQ(Companions::owner_of(c.slots[0], owners), &owners[0]);
  EXPECT_EQ(Companions::owner_of(c.slots[1], owners), &owners[1]);

  // With no owners at all, the hero's slot is freed just like a player's.
  c.sync({}, 0, random);
  EXPECT_TRUE(c.all_free());
}

TEST(CompanionView, APointCountsInsideUpToTheEdgeSlack) {
  camera::ViewVolume v;
  // The quad is in tiles while the points are in world units, 100 to a tile. For x -150, 1.5 tiles
  // outside times an edge of 10 tiles gives -15, which still passes; -250 gives -25, which does
  // not.
  v.quad_x = {0, 0, 10, 10};
  v.quad_y = {0, 10, 10, 0};
  EXPECT_TRUE(in_view(v, 500, 500));
  EXPECT_TRUE(in_view(v, -150, 500));   // an edge value of -15
  EXPECT_FALSE(in_view(v, -250, 500));  // -25
}

}  // namespace
}  // namespace zarn_3d::companions
