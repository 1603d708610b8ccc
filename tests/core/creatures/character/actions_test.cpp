/*
 * Checks which action numbers and sounds a character gets for standing, walking, posing, casting,
 * being hit and attacking, and how fast actions play. The first two tables call static rule
 * functions with plain gear. Many later tests build a Character with standing(), call one method
 * and read the action, sounds and counters it leaves behind. Randomness comes from a SceneRandom
 * that the caller passes in, so a copy taken before the call can predict a draw, and comparing the
 * two afterwards shows how many were made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <zarn_3d/core/creatures/character.hpp>

#include "fixture.hpp"

namespace zarn_3d::character {
namespace {

using namespace testing_kit;

// The table decides which weapons are two-handed. 0-6 and 5-3 are not in it, so the cases below
// treat them as one-handed.
const items::ItemTable great_sword_items = two_handed_table({{0, 21}, {0, 5}, {5, 2}});
const items::ItemTable no_items;

// The name becomes part of the gtest name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct StandCase {
  std::string name;
  Gear gear;
  bool elf, safe, swimming;
  std::uint8_t map;
  std::uint64_t expected;
};

class StandActions : public testing::TestWithParam<StandCase> {};

TEST_P(StandActions, PicksTheFirstRuleThatApplies) {
  const StandCase& c = GetParam();
  EXPECT_EQ(Character::stand_action(c.gear, c.elf, c.safe, c.swimming, c.map, great_sword_items), c.expected);
}

// Where several conditions hold, the number shows which rule wins. Wings give 10 although a
// crossbow alone gives 8, and swimming gives 9 although a sword alone gives 3. A town resets a
// mount or the great sword to 1, but on map 15 the great sword keeps 138. The spirit works the
// other way round: 72 in town, 1 outside. The great sword 0-21 has its own action, while the
// two-handed 0-5 gets the common 4.
INSTANTIATE_TEST_SUITE_P(
    Table, StandActions,
    testing::Values(
        StandCase{"EmptyHands", {}, false, false, false, 0, 1},
        StandCase{"EmptyHandsElf", {}, true, true, false, 0, 2},
        StandCase{"GreatSwordOutside", gear_of({{R, 0, 21}}), false, false, false, 0, 138},
        StandCase{"GreatSwordInTownOfMap0", gear_of({{R, 0, 21}}), false, true, false, 0, 1},
        StandCase{"GreatSwordInTownOfMap15", gear_of({{R, 0, 21}}), false, true, false, 15, 138},
        StandCase{"OtherTwoHandedSword", gear_of({{R, 0, 5}}), false, false, false, 0, 4},
        StandCase{"OneHandedSword", gear_of({{R, 0, 6}}), false, false, false, 0, 3},
        StandCase{"SpiritInTown", gear_of({{L, 13, 5}}), false, true, false, 0, 72},
        StandCase{"SpiritOutside", gear_of({{L, 13, 5}}), false, false, false, 0, 1},
        StandCase{"Spear32", gear_of({{R, 3, 2}}), false, false, false, 0, 5},
        StandCase{"TwoHandedStaff", gear_of({{R, 5, 2}}), false, false, false, 0, 6},
        StandCase{"OneHandedStaff", gear_of({{R, 5, 3}}), false, false, false, 0, 3},
        StandCase{"Bow", gear_of({{L, 4, 17}}), false, false, false, 0, 7},
        StandCase{"Crossbow", gear_of({{R, 4, 30}}), false, false, false, 0, 8},
        StandCase{"DarkHorse", gear_of({{slot::pet, 13, 4}, {R, 0, 1}}), false, false, false, 0, 74},
        StandCase{"MountArmed", gear_of({{slot::pet, 13, 2}, {R, 0, 1}}), false, false, false, 0, 12},
        StandCase{"MountUnarmed", gear_of({{slot::pet, 13, 3}}), false, false, false, 0, 11},
        StandCase{"MountInTown", gear_of({{slot::pet, 13, 3}}), false, true, false, 0, 1},
        StandCase{"Swimming", gear_of({{R, 0, 1}}), false, false, true, 7, 9},
        StandCase{"WingsWithCrossbow", gear_of({{slot::wings, 12, 0}, {R, 4, 9}}), false, false, false, 0, 10}),
    [](const auto& info) { return info.param.name; });

struct WalkCase {
  std::string name;
  Gear gear;
  bool elf, safe, running;
  std::uint8_t map;
  std::uint64_t expected;
};

class WalkActions : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkActions, PicksTheFirstRuleThatApplies) {
  const WalkCase& c = GetParam();
  // Here the map comes before running, though WalkCase lists them the other way round. A bool and
  // a byte convert into each other, so a swap would compile silently.
  EXPECT_EQ(Character::walk_action(c.gear, c.elf, c.safe, c.map, c.running, great_sword_items), c.expected);
}

// Running picks its own number by weapon, for example 23 for one blade, 24 for two and 25 for a
// two-handed sword. Water maps override the weapon: a blade gives 21 walking on map 7 and 29
// running on map 25. walk_action takes no swimming flag, so the map number alone selects these.
INSTANTIATE_TEST_SUITE_P(
    Table, WalkActions,
    testing::Values(WalkCase{"Spear31", gear_of({{R, 3, 1}}), false, false, false, 0, 17},
                    WalkCase{"Bow42InTheRightHand", gear_of({{R, 4, 2}}), false, false, false, 0, 17},
                    WalkCase{"UnarmedElf", {}, true, false, false, 0, 14},
                    WalkCase{"GreatSword", gear_of({{R, 0, 21}}), false, false, false, 0, 139},
                    WalkCase{"SpiritInTown", gear_of({{L, 13, 5}}), false, true, false, 0, 73},
                    WalkCase{"RunUnarmed", {}, false, false, true, 0, 22},
                    WalkCase{"RunGreatSword", gear_of({{R, 0, 21}}), false, false, true, 0, 140},
                    WalkCase{"RunTwoHandedSword", gear_of({{R, 0, 5}}), false, false, true, 0, 25},
                    WalkCase{"RunTwoBlades", gear_of({{R, 0, 1}, {L, 1, 1}}), false, false, true, 0, 24},
                    WalkCase{"RunOneBlade", gear_of({{R, 0, 1}}), false, false, true, 0, 23},
                    WalkCase{"RunSpear", gear_of({{R, 3, 4}}), false, false, true, 0, 26},
                    WalkCase{"RunBow", gear_of({{L, 4, 0}}), false, false, true, 0, 27},
                    WalkCase{"WaterMap", gear_of({{R, 0, 1}}), false, false, false, 7, 21},
                    WalkCase{"WaterMapRunning", gear_of({{R, 0, 1}}), false, false, true, 25, 29},
                    WalkCase{"Wings", gear_of({{slot::wings, 12, 1}}), false, false, false, 0, 30},
                    WalkCase{"DarkHorse", gear_of({{slot::pet, 13, 4}}), false, false, false, 0, 75}),
    [](const auto& info) { return info.param.name; });

// Without terrain, class 0 starts with stand action 1, heading 0 and x at 1050, the values later
// tests compare against.
Character standing(std::uint8_t class_byte = 0) {
  Character c = Character::create(class_byte, 10, 10, 1, 0, nullptr);
  return c;
}

// Tiles are 100 units wide, so tile 3 has its centre at 3 * 100 + 50 = 350. Directions count from
// 1 in steps of 45 degrees: direction 3 gives (3 - 1) * 45 = 90.
TEST(CharacterCreate, StandsOnTheTileCentreFacingTheDirection) {
  const Character c = Character::create(0x40, 3, 4, 3, 2, nullptr);
  EXPECT_FLOAT_EQ(c.x, 350);
  EXPECT_FLOAT_EQ(c.y, 450);
  EXPECT_FLOAT_EQ(c.heading, 90);
  EXPECT_EQ(c.action.action, 2u);  // an elf
  EXPECT_FLOAT_EQ(c.scale, 0.88f);
  EXPECT_FALSE(c.safe);
  EXPECT_FLOAT_EQ(c.light[0], 0.3f);
}

TEST(CharacterCreate, TakesTheTownAndWaterFlagsFromTheTerrain) {
  auto t = std::make_unique<terrain::Terrain>();
  // Tile 5,5 gets both the town flag and a height of 40, and is safe and dry. Tile 6,6 has neither
  // and swims on map 7 but not on map 8.
  t->attrs[terrain::index_of(5, 5)] = terrain::tile_attr::safe_zone;
  t->heights[terrain::index_of(5, 5)] = 40;
  EXPECT_TRUE(Character::create(0, 5, 5, 1, 7, t.get()).safe);
  EXPECT_FALSE(Character::create(0, 5, 5, 1, 7, t.get()).swimming);
  EXPECT_TRUE(Character::create(0, 6, 6, 1, 7, t.get()).swimming);
  EXPECT_FALSE(Character::create(0, 6, 6, 1, 8, t.get()).swimming);
}

struct PoseCase {
  std::string name;
  std::uint8_t class_byte;
  std::uint8_t code;
  std::uint64_t action;
  PoseResult result;
};

class Poses : public testing::TestWithParam<PoseCase> {};

TEST_P(Poses, SetTheirActionAndSound) {
  const PoseCase& p = GetParam();
  Character c = standing(p.class_byte);
  SceneRandom r;
  EXPECT_EQ(c.take_pose(5, p.code, no_items, r), p.result);
  EXPECT_EQ(c.action.action, p.action);
  EXPECT_FLOAT_EQ(c.heading, 180);
}

// Sitting depends on the class, 201 for an elf and 199 otherwise, while code 146 gives 183 for
// both. Code 230 reports PoseDone and keeps action 1, yet the character still turns to 180. The
// Table prefix also keeps this suite apart from the plain Poses tests below, since gtest refuses
// different fixture classes in one suite.
INSTANTIATE_TEST_SUITE_P(Table, Poses,
                         testing::Values(PoseCase{"SitElf", 0x40, 128, 201, PoseDone{}},
                                         PoseCase{"Sit", 0x00, 128, 199, PoseDone{}},
                                         PoseCase{"Emote146", 0x00, 146, 183, PoseDone{}},
                                         PoseCase{"Emote146Elf", 0x40, 146, 183, PoseDone{}},
                                         PoseCase{"Emote131Elf", 0x40, 131, 154, PoseDone{}},
                                         PoseCase{"Greeting", 0x00, 18, 152, PoseSound{111}},
                                         PoseCase{"Cheer", 0x00, 161, 209, PoseSound{729}},
                                         PoseCase{"Code200", 0x00, 200, 200, PoseDone{}},
                                         PoseCase{"Code230DoesNothing", 0x00, 230, 1, PoseDone{}}),
                         [](const auto& info) { return info.param.name; });

TEST(Poses, StopTheWalkOnTheTileCentre) {
  Character c = standing();
  const std::vector<Tile> walk{{10, 10}, {11, 10}, {12, 10}};
  c.set_path(walk);
  // This is 16 units past the centre of tile 10, so the pose has to pull the character back.
  c.x = 1066;
  SceneRandom r;
  c.take_pose(1, 120, no_items, r);
  EXPECT_FALSE(c.moving);
  EXPECT_TRUE(c.path.empty());
  EXPECT_FLOAT_EQ(c.x, 1050);
}

TEST(Poses, TheSoundOf156DrawsOnce) {
  Character c = standing();
  SceneRandom r{77};
  // The copy must be taken before the pose. It predicts a sound from 722 to 727, and the final
  // comparison fails if the pose draws more or less than once.
  SceneRandom expected = r;
  const auto sound = static_cast<std::uint16_t>(722 + expected.next() % 6);
  EXPECT_EQ(c.take_pose(1, 156, no_items, r), PoseResult{PoseSound{sound}});
  EXPECT_EQ(r, expected);
}

TEST(Poses, ADarkHorseRiderIsRefusedAndUnchanged) {
  Character c = standing();
  c.gear = gear_of({{slot::pet, 13, 4}});
  c.x = 1077;
  SceneRandom r;
  // Direction 3 would have turned the character to 90, and a pose would have moved x to 1050.
  // Neither happens.
  EXPECT_EQ(c.take_pose(3, 128, no_items, r), PoseResult{PoseRefused{}});
  EXPECT_EQ(c.action.action, 1u);
  EXPECT_FLOAT_EQ(c.x, 1077);
  EXPECT_FLOAT_EQ(c.heading, 0);
}

TEST(Skills, Skill23AlternatesFrom60) {
  Character c = standing();
  SceneRandom r;
  std::vector<std::uint64_t> seen;
  for (int k = 0; k < 3; ++k) {
    c.play_skill(23, false, no_items, r);
    seen.push_back(c.action.action);
  }
  // The attack counter picks the action: 60 when it is even, 41 when odd. It rises with each cast,
  // whereas skill_counter is set to 1 and stays there.
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{60, 41, 60}));
  EXPECT_EQ(c.attack_counter, 3);
  EXPECT_EQ(c.skill, 23);
  EXPECT_EQ(c.skill_counter, 1);
}

TEST(Skills, AnUnlistedSkillChangesNothing) {
  Character c = standing();
  SceneRandom r;
  c.play_skill(70, false, no_items, r);
  EXPECT_EQ(c.action.action, 1u);
  EXPECT_EQ(c.skill, 0);
  EXPECT_EQ(c.skill_counter, 0);
  // A generator equal to a fresh one proves that nothing was drawn.
  EXPECT_EQ(r, SceneRandom{});
}

TEST(Skills, Skill58ResetsTheChargeWithoutStartingTheCounter) {
  Character c = standing();
  c.skill_charge = 9;
  SceneRandom r;
  c.play_skill(58, false, no_items, r);
  EXPECT_EQ(c.action.action, 68u);
  EXPECT_EQ(c.skill, 58);
  EXPECT_EQ(c.skill_charge, 0);
  EXPECT_EQ(c.skill_counter, 0);
}

TEST(Skills, TheDefaultCastDependsOnRiderElfAndARandomBit) {
  SceneRandom r{5};
  Character elf = standing(0x40);
  elf.play_skill(1, false, no_items, r);
  EXPECT_EQ(elf.action.action, 146u);

  Character rider = standing();
  rider.gear = gear_of({{slot::pet, 13, 2}});
  rider.play_skill(45, false, no_items, r);
  EXPECT_EQ(rider.action.action, 151u);

  Character dw = standing();
  // The first two casts share this generator, so the copy is taken only now. One draw follows, and
  // bit 16 of the new state chooses between 142 and 143.
  SceneRandom copy = r;
  copy.next();
  const std::uint64_t expected = 142 + ((copy.state >> 16) & 1);
  dw.play_skill(11, true, no_items, r);
  EXPECT_EQ(dw.action.action, expected);
  EXPECT_EQ(r, copy);
}

TEST(Skills, BowSkillsKeepTheActionWithoutABow) {
  Character c = standing(0x40);
  SceneRandom r;
  // The skill and its counter are recorded even though the missing bow leaves the action alone.
  c.play_skill(24, false, no_items, r);
  EXPECT_EQ(c.action.action, 2u);  // an elf standing
  EXPECT_EQ(c.skill, 24);
  EXPECT_EQ(c.skill_counter, 1);
  c.gear = gear_of({{L, 4, 3}, {slot::wings, 12, 0}});
  c.play_skill(51, false, no_items, r);
  EXPECT_EQ(c.action.action, 48u);  // an elf with wings
}

TEST(HitReaction, PlaysTheHitActionAndTheClassSound) {
  SceneRandom r{3};
  Character elf = standing(0x40);
  elf.hit_reaction(0, r);
  EXPECT_TRUE(elf.sounds.empty());
  elf.moving = true;
  // The copy is taken after the harmless hit of 0, so it matches the state the real hit starts
  // from. Bit 16 after one draw selects sound 110 or 109.
  SceneRandom expected = r;
  expected.next();
  elf.hit_reaction(12, r);
  EXPECT_EQ(elf.action.action, 196u);
  EXPECT_FALSE(elf.moving);
  ASSERT_EQ(elf.sounds.size(), 1u);
  EXPECT_EQ(elf.sounds[0], ((expected.state >> 16) & 1) ? 110 : 109);

  // Already reeling past its first frame: no new sound.
  elf.action.frame = 0.5f;
  elf.hit_reaction(12, r);
  EXPECT_EQ(elf.sounds.size(), 1u);

  Character rider = standing();
  rider.gear = gear_of({{slot::pet, 13, 3}});
  rider.hit_reaction(12, r);
  EXPECT_EQ(rider.action.action, 1u);
}

TEST(Attacks, ASecondIdenticalSwingIsSilentButCounts) {
  Character c = standing();
  c.gear = gear_of({{L, 4, 1}});
  SceneRandom r;
  c.attack_action(no_items, r);
  EXPECT_EQ(c.action.action, 46u);
  EXPECT_EQ(c.sounds, (std::vector<std::uint16_t>{85}));
  // The same action is now under way past its first frame, so the next swing makes no sound but
  // still raises attack_counter.
  c.action.frame = 1.2f;
  c.attack_action(no_items, r);
  EXPECT_EQ(c.action.action, 46u);
  EXPECT_EQ(c.sounds.size(), 1u);
  EXPECT_EQ(c.attack_counter, 2);
  EXPECT_EQ(c.skill_counter, 1);
  EXPECT_EQ(c.skill, 0);
}

TEST(Attacks, WeaponActionsFollowTheCounter) {
  SceneRandom r;
  const Gear two_blades = gear_of({{R, 0, 1}, {L, 0, 2}});
  std::vector<std::uint64_t> cycle;
  for (std::uint8_t n = 0; n < 4; ++n) cycle.push_back(weapon_attack_action(two_blades, n, no_items, r));
  // With two blades the order is 35, 37, 36, 38, not ascending, so the counter is not simply added
  // to a base number.
  EXPECT_EQ(cycle, (std::vector<std::uint64_t>{35, 37, 36, 38}));
  EXPECT_EQ(weapon_attack_action(gear_of({{R, 0, 21}}), 0, great_sword_items, r), 141u);
  EXPECT_EQ(weapon_attack_action(gear_of({{R, 0, 5}}), 4, great_sword_items, r), 40u);
  EXPECT_EQ(weapon_attack_action(gear_of({{R, 3, 5}}), 2, no_items, r), 45u);
  EXPECT_EQ(weapon_attack_action({}, 0, no_items, r), 34u);
  EXPECT_EQ(mounted_attack_action(gear_of({{R, 3, 2}}), no_items), 52u);
  EXPECT_EQ(mounted_attack_action(gear_of({{R, 0, 21}}), great_sword_items), 51u);
  EXPECT_EQ(mounted_attack_action({}, no_items), 50u);
}

TEST(Attacks, SwingSounds) {
  SceneRandom r;
  EXPECT_EQ(swing_sound(gear_of({{R, 4, 8}}), r), std::optional<std::uint16_t>{86});
  EXPECT_EQ(swing_sound(gear_of({{R, 0, 10}}), r), std::optional<std::uint16_t>{62});
  EXPECT_EQ(swing_sound({}, r), std::nullopt);
  // This has to come before the next call, which may draw to choose between 60 and 61.
  EXPECT_EQ(r, SceneRandom{});
  const auto s = swing_sound(gear_of({{R, 1, 0}}), r);
  EXPECT_TRUE(s == 60 || s == 61);
}

TEST(Attacks, Reach) {
  EXPECT_FLOAT_EQ(attack_reach(true, 2056, false, 0), 6.0f);
  // 2063 gets the same 1.8 as no weapon at all, although its neighbours 2056 and 2065 reach 6.
  EXPECT_FLOAT_EQ(attack_reach(true, 2063, false, 0), 1.8f);  // bolts
  EXPECT_FLOAT_EQ(attack_reach(true, 1540, false, 0), 2.2f);
  EXPECT_FLOAT_EQ(attack_reach(false, 0, true, 2065), 6.0f);
  EXPECT_FLOAT_EQ(attack_reach(false, 0, false, 0), 1.8f);
}

TEST(ActionSpeeds, LaterEntriesWin) {
  model::Model player;
  // The model holds actions 0 to 149, so 200 is out of range and falls back to 0.3, as a null
  // model does.
  player.bmd.actions.resize(150);
  set_player_action_speeds(&player, 0, 0);
  EXPECT_FLOAT_EQ(action_speed(&player, 46), 0.3f);
  EXPECT_FLOAT_EQ(action_speed(&player, 35), 0.25f);
  EXPECT_FLOAT_EQ(action_speed(&player, 34), 0.6f);
  EXPECT_FLOAT_EQ(action_speed(&player, 200), 0.3f);  // beyond the model
  EXPECT_FLOAT_EQ(action_speed(nullptr, 35), 0.3f);
  set_player_action_speeds(&player, 100, 200);
  // A second call replaces the speeds instead of adding to them. Attack speed 100 adds 100 * 0.004
  // = 0.4 here, and magic speed 200 adds 200 * 0.002 = 0.4 to action 142.
  EXPECT_FLOAT_EQ(action_speed(&player, 35), 0.25f + 0.4f);
  EXPECT_FLOAT_EQ(action_speed(&player, 142), 0.29f + 0.4f);
  // A null model must be accepted, and getting past this call is the whole check.
  set_player_action_speeds(nullptr, 100, 200);
}

TEST(ActionSpeeds, TheQuickCastReadsTheMagicSpeedOnTheAttackScale) {
  const auto speeds = player_action_speeds(0, 100);
  // Attack speed is 0, so the gain of 0.4 comes from magic speed 100 alone. That is 0.004 a point,
  // twice what action 142 gets.
  const auto it = std::ranges::find(speeds, 146u, &ActionSpeed::action);
  ASSERT_NE(it, speeds.end());
  EXPECT_FLOAT_EQ(it->speed, 0.25f + 0.4f);
}

// For class byte 0, bit 4 moves the text from 20 to 25. The two bytes with bit 3 set use a
// separate range around 1670.
TEST(ClassText, ByClassAndBits) {
  EXPECT_EQ(class_text_number(0x00), 20u);
  EXPECT_EQ(class_text_number(0x10), 25u);
  EXPECT_EQ(class_text_number(0x70), 23u);  // 96 and up: bit 4 does not count
  EXPECT_EQ(class_text_number(0x48), 1670u);
  EXPECT_EQ(class_text_number(0x88), 1672u);
}

}  // namespace
}  // namespace zarn_3d::character
