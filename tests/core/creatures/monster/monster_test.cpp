/*
 * Checks a monster's record through its life: creation on a tile, walking, attacks, hits, the
 * per-tick update, death, gear and drawing rules. A test makes a monster from its class number,
 * calls the method under test and reads the changed fields and the sounds queued on the monster;
 * update also returns a MonsterTick with what happened in that tick. Attacks and deaths run on
 * counters that each update raises, so many tests loop over ticks and note the one at which
 * something happens. The drawing rules at the end are free functions that take the monster and,
 * where it matters, the map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <zarn_3d/core/creatures/monster.hpp>

#include "fixture.hpp"

namespace zarn_3d::monster {
namespace {

using namespace testing_kit;

// Empty tables for the tests that need no models or items. They are const, so no test can leave
// anything in them for the next.
const items::ItemTable no_items;
const MonsterModelMap no_models;
const PlayerModels no_players;

terrain::Terrain flat(float height) {
  terrain::Terrain t;
  std::ranges::fill(t.heights, height);
  return t;
}

MonsterTick tick(Monster& m, const MonsterModelMap& models = no_models, const PlayerModels& players = no_players,
                 const terrain::Terrain* t = nullptr) {
  // A new generator each time means that every tick starts from the same random state. That makes
  // ticks repeatable, but a sequence that has to run on across calls needs a generator of the
  // test's own.
  SceneRandom random;
  return m.update(models, players, t, random);
}

// ---- making and moving ----

TEST(MonsterRecord, StandsOnItsTileCentreAboveTheGroundByTheClassHeight) {
  const terrain::Terrain ground = flat(30);
  const Monster m = Monster::create(row(242), 20, 21, &ground);
  // The centre of tile 20 is (20 + 0.5) x 100 = 2050. The height is the ground's 30 plus the 140
  // of class 242, which gives 170.
  EXPECT_FLOAT_EQ(m.x, 2050);
  EXPECT_FLOAT_EQ(m.y, 2150);
  EXPECT_FLOAT_EQ(m.z, 170);
  EXPECT_EQ(m.target_tile, (Tile{20, 21}));
  EXPECT_EQ(m.action, (ActionState{0, 0, 0, 0}));
  EXPECT_EQ(m.walk_action, 2u);

  // A class on the player model starts in action 1 and walks with 13, where the monster above uses
  // 0 and 2. Without a terrain the ground counts as 0.
  const Monster npc = Monster::create(row(34), 20, 21, nullptr);
  EXPECT_EQ(npc.action.action, 1u);
  EXPECT_EQ(npc.walk_action, 13u);
  EXPECT_EQ(npc.sound_type(), player_sound_type);
  EXPECT_FLOAT_EQ(npc.z, 0);
}

TEST(MonsterMoves, FourteenTilesAreWalkedFifteenArePutThereOnTheBareGround) {
  struct Case {
    int dx, dy;
    bool jumps;
  };
  const terrain::Terrain ground = flat(30);
  // The limit holds for each axis by itself: (-14, 14) is about 20 tiles away in a straight line
  // and is still walked, while 15 on either axis alone is a jump.
  for (const Case& c : {Case{14, 0, false}, Case{0, -14, false}, Case{-14, 14, false}, Case{15, 0, true},
                        Case{-3, 15, true}, Case{0, -15, true}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    Monster m = Monster::create(row(242), 20, 20, &ground);
    const auto tx = static_cast<std::uint8_t>(20 + c.dx), ty = static_cast<std::uint8_t>(20 + c.dy);
    // The monster is put in the middle of a walk first, so that a jump can be seen to clear the
    // path and the moving flag, and a shorter move to leave it walking.
    m.path = row_of(20, 20, 3);
    m.moving = true;
    SceneRandom random;
    m.set_target_tile(tx, ty, &ground, random);
    EXPECT_EQ(m.target_tile, (Tile{tx, ty}));
    if (c.jumps) {
      EXPECT_EQ(m.tile, (Tile{tx, ty}));
      EXPECT_FLOAT_EQ(m.x, (tx + 0.5f) * 100);
      EXPECT_FLOAT_EQ(m.y, (ty + 0.5f) * 100);
      // The ground's 30 is the whole height here, against 170 after creation.
      EXPECT_FLOAT_EQ(m.z, 30);  // the class's height is not added
      EXPECT_FALSE(m.moving);
      EXPECT_TRUE(m.path.empty());
      EXPECT_EQ(m.action.action, m.stand_action);
    } else {
      EXPECT_EQ(m.tile, (Tile{20, 20}));
      EXPECT_FLOAT_EQ(m.z, 170);
      EXPECT_TRUE(m.moving);
    }
  }
}

TEST(MonsterMoves, ADyingMonsterTakesNoNewDestinationOrPath) {
  Monster m = make(19);
  m.dying = 1;
  SceneRandom random;
  m.set_target_tile(40, 10, nullptr, random);
  m.set_path(row_of(10, 10, 5));
  EXPECT_EQ(m.target_tile, (Tile{10, 10}));
  EXPECT_EQ(m.tile, (Tile{10, 10}));
  EXPECT_FALSE(m.moving);
  // Dying is tested before any random number is drawn, so an ignored order leaves the generator as
  // it was.
  EXPECT_EQ(random, SceneRandom{});
}

TEST(MonsterMoves, APathOfOneTileIsIgnoredAndTwentyAreCutToFifteen) {
  Monster m = make(19);
  m.set_path(row_of(10, 10, 1));
  EXPECT_FALSE(m.moving);
  m.set_path(row_of(10, 10, 20));
  EXPECT_TRUE(m.moving);
  ASSERT_EQ(m.path.size(), 15u);
  // Fifteen tiles from x = 10 end at 10 + 14 = 24; the rest of the path is dropped from its far
  // end.
  EXPECT_EQ(m.path.back(), (Tile{24, 10}));
  EXPECT_EQ(m.path_index, 0u);
}

TEST(MonsterMoves, WalksAtTheClassSpeedAndAtFifteenOnTheFortressMaps) {
  struct Case {
    std::uint16_t class_number;
    std::uint8_t map;
    float step;
  };
  for (const Case& c : {Case{19, 0, 10}, Case{11, 0, 15}, Case{19, 20, 15}}) {
    Monster m = make(c.class_number, c.map);
    m.set_path(row_of(10, 10, 6));
    const float x0 = m.x, y0 = m.y;
    tick(m);
    // The distance covered is measured, not one coordinate, so the check does not depend on the
    // direction. Class 19 moves 10 on map 0 but 15 on map 20, so the map replaces the class's
    // speed.
    EXPECT_NEAR(std::hypot(m.x - x0, m.y - y0), c.step, 1e-3) << c.class_number << " on " << int{c.map};
    EXPECT_EQ(m.action.action, m.walk_action);
  }
}

TEST(MonsterMoves, TheWalkEndsStandingOnTheLastTile) {
  Monster m = make(19);
  m.set_path(row_of(10, 10, 3));
  // Two tiles are 200 units, about 20 ticks at a speed of 10. The bound of 100 only keeps a walk
  // that never ends from hanging the test.
  for (int k = 0; k < 100 && m.moving; ++k) tick(m);
  EXPECT_FALSE(m.moving);
  EXPECT_EQ(m.tile, (Tile{12, 10}));
  EXPECT_EQ(m.action.action, m.stand_action);
}

TEST(MonsterMoves, TypeFourHundredFiveFloatsBetweenItsGroundAndOneHundredFortyAboveItAndDropsWhenDying) {
  const terrain::Terrain ground = flat(50);
  Monster m = Monster::create(row(2), 10, 10, &ground);
  float low = 1e9f, high = -1e9f;
  for (int k = 0; k < 120; ++k) {
    // Each new path begins at the tile the monster has reached, so it keeps walking for the whole
    // 120 ticks and the height has time to pass through both ends of its range.
    if (!m.moving) m.set_path(row_of(m.tile.x, 10, 5));
    tick(m, no_models, no_players, &ground);
    low = std::min(low, m.z);
    high = std::max(high, m.z);
  }
  EXPECT_GE(low, 50 - 1e-3);
  EXPECT_LE(high, 190 + 1e-3);
  // The bounds above would also hold for a monster that never changed its height; these two make
  // sure that it really comes near 50 and 190.
  EXPECT_LT(low, 52);
  EXPECT_GT(high, 188);
  m.dying = 1;
  // One tick is enough: a dying monster is put on the ground at once and does not sink to it.
  tick(m, no_models, no_players, &ground);
  EXPECT_FLOAT_EQ(m.z, 50);
}

// ---- attacks and hits ----

TEST(MonsterAttacks, PlainAttacksOfAKindZeroMonsterPlayThreeFourFourThree) {
  // Both ways into a plain attack must choose actions alike. Each route gets its own monster and
  // generator, kept through its four calls, as the order 3, 4, 4, 3 comes from what is carried
  // over from call to call.
  const std::vector<std::function<void(Monster&, SceneRandom&)>> routes{
      [](Monster& m, SceneRandom& r) { m.start_attack(1, 7, no_items, r); },
      [](Monster& m, SceneRandom& r) { m.attack_action(no_items, r); },
  };
  for (std::size_t k = 0; k < routes.size(); ++k) {
    Monster m = make(19);
    SceneRandom random;
    std::vector<std::uint64_t> played;
    for (int n = 0; n < 4; ++n) {
      routes[k](m, random);
      played.push_back(m.action.action);
    }
    EXPECT_EQ(played, (std::vector<std::uint64_t>{3, 4, 4, 3})) << "route " << k;
  }
}

TEST(MonsterAttacks, SkillsZeroFiveAndFiftyEightOnlyStoreTheSkillAndTarget) {
  for (const std::uint8_t skill : {0, 5, 58}) {
    Monster m = make(19);
    SceneRandom random;
    m.start_attack(skill, 321, no_items, random);
    EXPECT_EQ(m.skill, skill);
    EXPECT_EQ(m.target, 321);
    EXPECT_EQ(m.action.action, 0u) << int{skill};
    // A counter of 0 means that no attack is running, so these skills never come to an attack
    // moment.
    EXPECT_EQ(m.skill_counter, 0);
    EXPECT_TRUE(m.sounds.empty());
    EXPECT_EQ(random, SceneRandom{});
  }
  Monster npc = make(34);
  SceneRandom random;
  // On the player model skill 58 does play an action, but it still leaves the counter at 0.
  npc.start_attack(58, 1, no_items, random);
  EXPECT_EQ(npc.action.action, 68u);
  EXPECT_EQ(npc.skill_counter, 0);
}

TEST(MonsterAttacks, SkillsOfTheirOwnPlayFixedActionsOnThePlayerModel) {
  struct Case {
    std::uint8_t skill;
    std::uint64_t action;
  };
  for (const Case& c : {Case{19, 56}, Case{22, 59}, Case{40, 69}, Case{43, 67}, Case{44, 133}, Case{48, 63},
                        Case{56, 141}, Case{57, 132}, Case{60, 76}, Case{61, 76}, Case{73, 134}}) {
    Monster npc = make(34);
    Monster beast = make(19);
    SceneRandom random;
    npc.start_attack(c.skill, 1, no_items, random);
    beast.start_attack(c.skill, 1, no_items, random);
    EXPECT_EQ(npc.action.action, c.action) << int{c.skill};
    // The beast keeps standing, yet its counter starts at 1 just as the other's does, so the
    // attack goes ahead without an action of its own.
    EXPECT_EQ(beast.action.action, 0u) << int{c.skill};
    EXPECT_EQ(npc.skill_counter, 1);
    EXPECT_EQ(beast.skill_counter, 1);
  }
}

TEST(MonsterAttacks, AnAttackAtATargetMarksItOnlyWithTagOne) {
  Monster m = make(19);
  SceneRandom random;
  m.start_attack_at(1, 44, no_items, random);
  EXPECT_EQ(m.target, 44);
  EXPECT_EQ(m.skill_counter, 1);
  m.start_attack_at(0, 45, no_items, random);
  // Any other tag also clears the earlier target, here 44, and does not leave it in place.
  EXPECT_EQ(m.target, std::nullopt);
}

TEST(MonsterAttacks, TheSwingSoundComesFromTheSetAndTheSecondSetForVariantNine) {
  struct Case {
    std::uint16_t class_number;
    std::uint16_t first, second;
  };
  // Type 470's attack slots 209 and 210; variant 9 plays the second set.
  for (const Case& c : {Case{148, 419, 420}, Case{145, 424, 425}, Case{0, 212, 213}}) {
    Monster m = make(c.class_number);
    SceneRandom random;
    m.attack_action(no_items, random);
    ASSERT_EQ(m.sounds.size(), 1u) << c.class_number;
    EXPECT_TRUE(m.sounds[0] == c.first || m.sounds[0] == c.second) << m.sounds[0];
  }
  Monster quiet = make(19);  // type 415 has no sound set
  SceneRandom random;
  quiet.attack_action(no_items, random);
  EXPECT_TRUE(quiet.sounds.empty());
}

TEST(MonsterHits, ANothingHitADyingMonsterAndActionsSixtyTwoToSixtyEightAreRefused) {
  struct Case {
    std::uint16_t class_number;
    std::uint16_t hit;
    std::uint8_t dying;
    std::uint64_t action;
  };
  for (const Case& c : {Case{19, 0, 0, 0}, Case{19, 40, 1, 0}, Case{34, 40, 0, 62}, Case{34, 40, 0, 63},
                        Case{34, 40, 0, 68}}) {
    Monster m = make(c.class_number);
    m.dying = c.dying;
    m.action.set(c.action);
    // The whole state is kept, not just the action number, so a refused hit that restarted the
    // action or moved its frame would be noticed.
    const ActionState before = m.action;
    SceneRandom random;
    EXPECT_FALSE(m.hit_reaction(c.hit, random)) << c.class_number << " " << c.action;
    EXPECT_EQ(m.action, before);
    EXPECT_TRUE(m.sounds.empty());
    EXPECT_EQ(random, SceneRandom{});
  }
}

TEST(MonsterHits, AKindZeroMonsterKeepsItsAttackButTakesTheHitWithASound) {
  Monster m = make(0);  // type 403, whose attack sounds are 212 and 213
  SceneRandom random;
  m.start_attack(1, 9, no_items, random);
  ASSERT_EQ(m.action.action, 3u);
  // The result tells that the hit counted, not that the action changed: true comes back although
  // action 3 plays on.
  EXPECT_TRUE(m.hit_reaction(30, random));
  EXPECT_EQ(m.action.action, 3u);
  ASSERT_EQ(m.sounds.size(), 1u);
  EXPECT_TRUE(m.sounds[0] == 212 || m.sounds[0] == 213);

  Monster standing = make(0);
  EXPECT_TRUE(standing.hit_reaction(30, random));
  EXPECT_EQ(standing.action.action, 5u);
  // Emptied so that the last check counts only the sounds of the second hit.
  standing.sounds.clear();
  standing.action.frame = 1.5f;  // a hit in mid-swing makes no sound
  EXPECT_TRUE(standing.hit_reaction(30, random));
  EXPECT_TRUE(standing.sounds.empty());

  Monster assassin = make(21);  // type 417 is never heard hit
  EXPECT_TRUE(assassin.hit_reaction(30, random));
  EXPECT_TRUE(assassin.sounds.empty());
}

TEST(MonsterHits, APlayerModelMonsterFlinchesStopsAndCries) {
  Monster npc = make(34);
  npc.set_path(row_of(10, 10, 4));
  SceneRandom random;
  EXPECT_TRUE(npc.hit_reaction(5, random));
  // A hit on the player model breaks off the walk as well, and the cry is one of the three sounds
  // 105 to 107.
  EXPECT_EQ(npc.action.action, 196u);
  EXPECT_FALSE(npc.moving);
  ASSERT_EQ(npc.sounds.size(), 1u);
  EXPECT_GE(npc.sounds[0], 105);
  EXPECT_LE(npc.sounds[0], 107);
}

// ---- the tick ----

TEST(MonsterTick, TheAttackCounterReachesItsMomentOnTheFourteenthTick) {
  Monster m = make(19);
  SceneRandom random;
  m.start_attack(1, 8, no_items, random);
  for (int k = 1; k <= 15; ++k) {
    // Starting the attack sets the counter to 1 and a tick reports it before raising it, so tick k
    // reports k. On the fourteenth the moment comes, and skill_or_counter holds the skill, 1, in
    // place of the count. The fifteenth finds no attack running.
    const MonsterTick t = tick(m);
    if (k < 14) {
      EXPECT_TRUE(t.attacking) << k;
      EXPECT_FALSE(t.moment) << k;
      EXPECT_EQ(t.counter, k);
      EXPECT_EQ(t.skill_or_counter, k);
    } else if (k == 14) {
      EXPECT_TRUE(t.moment);
      EXPECT_EQ(t.skill_or_counter, 1);
      // The 77 is handed through into the result, and on a tick without a moment attack_moment
      // gives nothing.
      EXPECT_EQ(attack_moment(t, 77), (MonsterAttackMoment{1, 14, 77, 1, 1}));
    } else {
      EXPECT_FALSE(t.attacking);
      EXPECT_EQ(attack_moment(t, 77), std::nullopt);
    }
  }
}

TEST(MonsterTick, SkillSixtyFiveHoldsAKindZeroCounterAtEleven) {
  Monster m = make(19);
  m.skill = 65;
  m.skill_counter = 1;
  for (int k = 0; k < 30; ++k) {
    const MonsterTick t = tick(m);
    EXPECT_FALSE(t.moment);
    // The counter is 1 before the first tick, and yet that tick already reports 10: the value is
    // set, not just capped. It is then raised to 11 as usual and set back on the next tick, so 14
    // is never reached.
    EXPECT_EQ(t.counter, 10);
  }
  EXPECT_EQ(m.skill_counter, 11);
}

TEST(MonsterTick, ADeadMonsterFadesFromFiftyTicksAndIsGoneNearAHundred) {
  Monster m = make(19);
  m.dying = 1;
  const float z0 = m.z;
  int first_sink = 0, gone_at = 0;
  for (int k = 1; k <= 110 && !gone_at; ++k) {
    tick(m);
    if (!first_sink && m.z < z0) first_sink = k;
    if (m.gone) gone_at = k;
  }
  // The ranges leave a tick or so of room around 50 and 100, since the test fixes when the fade
  // starts and ends only roughly.
  EXPECT_GE(first_sink, 50);
  EXPECT_LE(first_sink, 51);
  EXPECT_GE(gone_at, 99);
  EXPECT_LE(gone_at, 101);
  // The counter begins at 1 and rises by one on each tick, the last one included. The loop stops
  // as soon as the monster is gone, which keeps this sum exact.
  EXPECT_EQ(m.dying, gone_at + 1);
}

TEST(MonsterTick, OnTheFortressMapsDyingExplodesOnOddTicksFromFifteenToTwentyFiveWithItsOwnDeathCry) {
  Monster m = make(19, 20);
  m.dying = 1;
  std::vector<int> explosions;
  for (int k = 1; k <= 40; ++k) {
    // The position is taken before the tick, as the explosion is measured from where the monster
    // stood then, up to 80 to either side on x and y.
    const float x = m.x, y = m.y;
    const MonsterTick t = tick(m);
    if (t.explosion) {
      explosions.push_back(k);
      EXPECT_LE(std::abs((*t.explosion)[0] - x), 80);
      EXPECT_LE(std::abs((*t.explosion)[1] - y), 80);
    }
  }
  EXPECT_EQ(explosions, (std::vector<int>{15, 17, 19, 21, 23, 25}));
  // One cry in forty ticks: it sounds once for the death, not once per explosion.
  ASSERT_EQ(m.sounds.size(), 1u);
  EXPECT_TRUE(m.sounds[0] == 94 || m.sounds[0] == 95);
  EXPECT_EQ(m.action.action, 6u);
}

TEST(MonsterTick, TheFirstCompletedDeathIsReportedUnlessTheClassHasSeenItAlready) {
  struct Case {
    std::uint16_t class_number;
    std::uint16_t type;
    int reports;
  };
  for (const Case& c : {Case{0, 403, 1}, Case{11, 410, 0}}) {
    // A death is complete when its action has played through, and a monster animates only with its
    // model, so the map has to hold one for the class's type. Class 11 is marked as having seen
    // its death and so reports none.
    const MonsterModelMap models = beast_as(c.type);
    Monster m = make(c.class_number);
    m.dying = 1;
    int reports = 0;
    for (int k = 0; k < 60; ++k) reports += std::holds_alternative<death::Completed>(tick(m, models).death);
    EXPECT_EQ(reports, c.reports) << c.class_number;
    EXPECT_EQ(m.action.action, 6u);
  }
}

TEST(MonsterTick, TypesFourHundredSixtyThreeAndFourVanishWithTheirSoundWhenTheyDie) {
  for (const std::uint16_t c : {131, 132}) {
    Monster m = make(c);
    m.dying = 1;
    int gone_at = 0;
    for (int k = 1; k <= 20 && !gone_at; ++k) {
      tick(m);
      if (m.gone) gone_at = k;
    }
    EXPECT_EQ(gone_at, 14) << c;
    // Counted by id, because only the number of these sounds matters and others may be queued as
    // well.
    EXPECT_EQ(std::ranges::count(m.sounds, 135), 1) << c;
  }
}

TEST(MonsterTick, SkeletonsAndTwoTypesBurstInsteadOfFading) {
  const std::vector<std::uint16_t> bones{241, 242, 242, 242, 242, 242, 242, 242, 242, 242, 242};
  std::vector<std::uint16_t> stones;
  for (int k = 0; k < 8; ++k) stones.insert(stones.end(), {257, 258});
  struct Case {
    std::uint16_t class_number;
    // A reference, so the two lists have to outlive the cases that name them; both are declared
    // before the loop. The bones are one 241 and ten 242, the stones eight pairs of 257 and 258.
    const std::vector<std::uint16_t>& kinds;
  };
  const PlayerModels players = skeleton_models();
  // The summons 14 to 16 have seen their death already: they burst and
  // never report one.
  for (const Case& c : {Case{41, bones}, Case{32, stones}, Case{14, bones}, Case{15, bones}, Case{16, bones}}) {
    Monster m = make(c.class_number);
    m.dying = 1;
    std::optional<death::Burst> burst;
    int at = 0;
    for (int k = 1; k <= 20 && !burst; ++k) {
      const MonsterTick t = tick(m, no_models, players);
      EXPECT_FALSE(std::holds_alternative<death::Completed>(t.death)) << c.class_number;
      // The burst is copied because the tick's result ends with this pass of the loop. The comma
      // keeps both assignments under the if.
      if (const auto* b = std::get_if<death::Burst>(&t.death)) burst = *b, at = k;
    }
    ASSERT_TRUE(burst) << c.class_number;
    EXPECT_EQ(at, 14);
    EXPECT_TRUE(std::ranges::equal(burst->kinds, c.kinds)) << c.class_number;
    EXPECT_TRUE(m.gone);
    EXPECT_EQ(std::ranges::count(m.sounds, 124), 1);
  }
}

TEST(MonsterTick, ThreeTypesLightTheGround) {
  struct Case {
    std::uint16_t class_number;
    std::optional<Vec3> light;
  };
  for (const Case& c : {Case{304, Vec3{0.7f, 0.1f, 0.1f}}, Case{305, Vec3{0, 0, 0.7f}}, Case{309, Vec3{1, 0, 0}},
                        Case{306, std::nullopt}}) {
    Monster m = make(c.class_number);
    EXPECT_EQ(tick(m).light, c.light) << c.class_number;
    // Class 306 answers true here although its tick gives no light, so has_light does not promise
    // one on a given tick.
    EXPECT_EQ(m.has_light(), true);
  }
  Monster plain = make(19);
  EXPECT_FALSE(plain.has_light());
}

TEST(MonsterTick, AnAttackActionThatEndsGoesBackToStanding) {
  const MonsterModelMap models = beast_as(415);
  Monster m = make(19);
  SceneRandom random;
  m.start_attack(1, 3, no_items, random);
  int ticks = 0;
  // The bound of 50 ends the loop if the action never finishes; the exact count is checked below.
  while (m.action.action == 3 && ticks < 50) {
    tick(m, models);
    ++ticks;
  }
  EXPECT_EQ(m.action.action, 0u);
  EXPECT_EQ(ticks, 8);  // four keys at half a key a tick
}

TEST(MonsterTick, WithoutItsModelAMonsterDoesNotAnimate) {
  Monster m = make(19);
  SceneRandom random;
  m.start_attack(1, 3, no_items, random);
  for (int k = 0; k < 20; ++k) tick(m);
  // With no keys to run through, the action neither advances nor ends, so the attack is still in
  // place after twenty ticks.
  EXPECT_EQ(m.action.action, 3u);
  EXPECT_FLOAT_EQ(m.action.frame, 0);
  EXPECT_EQ(m.bone_count(no_models, no_players), 0u);
  EXPECT_EQ(m.bone_count(beast_as(415), no_players), test::monster_bones);
}

// ---- actions by map, gear ----

TEST(MonsterActions, ChoosingActionsSetsTheMapAndTheRulesOfAFewClasses) {
  // The same class gets another scale or hand level by map: class 34 is 0.9 on map 0 and 1.0 on
  // map 9. These rules work on the monster made, so choose_actions has to run before the fields
  // are read.
  EXPECT_FLOAT_EQ(make(34, 9).scale, 1.0f);
  EXPECT_FLOAT_EQ(make(34, 0).scale, 0.9f);
  EXPECT_EQ(make(88, 10).hand_levels[0], 8);
  EXPECT_EQ(make(88, 0).hand_levels[0], 0);
  EXPECT_EQ(make(19, 7).map, 7);

  const Monster npc = make(34, 7);
  EXPECT_EQ(npc.stand_action,
            character::Character::stand_action(npc.weapon_gear(), false, false, true, 7, no_items));
  // Both action fields hold the standing action at frame 0, so the monster begins in it and does
  // not change over from the action that creation gave it.
  EXPECT_EQ(npc.action, (ActionState{npc.stand_action, npc.stand_action, 0, 0}));
}

TEST(MonsterGear, HandsFromTheClassAndTheDeadLetGo) {
  struct Case {
    std::uint16_t class_number;
    std::uint64_t action;
    bool right, left;
  };
  for (const Case& c : {Case{160, 0, true, true}, Case{160, 6, false, false}, Case{275, 0, false, true},
                        Case{275, 6, false, false}, Case{19, 0, false, false}}) {
    Monster m = make(c.class_number);
    // Action 6 is the death action. The hands come out empty because weapon_gear looks at the
    // current action, so it must be asked again whenever the action changes.
    m.action.set(c.action);
    const Gear g = m.weapon_gear();
    EXPECT_EQ(g.right().held(), c.right) << c.class_number << " in " << c.action;
    EXPECT_EQ(g.left().held(), c.left) << c.class_number << " in " << c.action;
  }
  const Gear axe = make(160).weapon_gear();
  EXPECT_EQ(axe.right(), (character::GearSlot{1, 0, 13, 0, 0, 0}));

  const Gear dressed = make(34).gear();
  EXPECT_EQ(dressed.slots[character::slot::helm], (character::GearSlot{1, 7, 3, 9, 0, 0}));
  EXPECT_EQ(dressed.slots[character::slot::boots], (character::GearSlot{1, 11, 3, 9, 0, 0}));
  EXPECT_FALSE(make(19).gear().slots[character::slot::helm].held());
}

TEST(MonsterGear, HandBonesByType) {
  // The order within the pair counts: class 0 has the same two bones as class 19, the other way
  // round.
  EXPECT_EQ(make(0).hand_bones(), (std::array<std::size_t, 2>{42, 33}));
  EXPECT_EQ(make(160).hand_bones(), (std::array<std::size_t, 2>{41, 51}));
  EXPECT_EQ(make(19).hand_bones(), (std::array<std::size_t, 2>{33, 42}));
  EXPECT_EQ(make(34).hand_bones(), (std::array<std::size_t, 2>{33, 42}));
}

// ---- drawing rules ----

TEST(MonsterDrawRules, StatusBitsAndTypesTintTheColour) {
  struct Case {
    std::uint16_t class_number;
    std::uint32_t status;
    std::uint8_t map;
    Vec3 colour;
  };
  const Vec3 ground{0.5f, 0.4f, 0.3f};
  // Without a status the light is added to the ground colour: 0.5 + 0.1 = 0.6 in red. Class 8 is
  // tinted with no status set, loses the tint under bit 4, and takes the colour of bits 1 and 2
  // when both are set. For class 25 off map 9 the ground is cut to a tenth before the light is
  // added: 0.05 + 0.1 = 0.15.
  for (const Case& c : {Case{19, 0, 0, {0.6f, 0.4f, 0.3f}}, Case{19, 3, 0, {0.3f, 1, 0.8f}},
                        Case{19, 2, 0, {0.3f, 1, 0.5f}}, Case{8, 0, 0, {0.3f, 1, 0.5f}},
                        Case{8, 4, 0, {0.6f, 0.4f, 0.3f}}, Case{8, 3, 0, {0.3f, 1, 0.8f}},
                        Case{77, 0, 0, {0.6f, 0.6f, 0.6f}}, Case{25, 0, 9, {0, 0.3f, 1}},
                        Case{25, 0, 0, {0.15f, 0.04f, 0.03f}}}) {
    Monster m = make(c.class_number);
    m.light = {0.1f, 0, 0};
    m.status_flags = c.status;
    const Vec3 got = draw_colour(m, ground, c.map);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(got[k], c.colour[k], 1e-6) << c.class_number << " status " << c.status << " channel " << k;
    }
  }
}

TEST(MonsterDrawRules, OutlinesAreRedButGreenForTheGuardsOffTheFortressMaps) {
  struct Case {
    std::uint16_t class_number;
    std::uint8_t map;
    std::array<OutlinePass, 2> passes;
  };
  const float s = make(19).scale;
  // Dividing by the scale keeps the rim equally wide on large and small monsters: at a scale of
  // 0.5 the first pass is 1.2 times the size, and 0.5 x 1.2 = 0.6 is again 0.1 more. The expected
  // values use this same float expression because the passes are compared exactly.
  const std::array<OutlinePass, 2> red{{{1 + 0.1f / s, {0.1f, 0.01f, 0}}, {1 + 0.04f / s, {0.7f, 0.07f, 0}}}};
  const float g = make(230).scale;
  const std::array<OutlinePass, 2> guard_red{{{1 + 0.1f / g, {0.1f, 0.01f, 0}}, {1 + 0.04f / g, {0.7f, 0.07f, 0}}}};
  const float k = make(14).scale;
  const std::array<OutlinePass, 2> summon_red{{{1 + 0.1f / k, {0.1f, 0.01f, 0}}, {1 + 0.04f / k, {0.7f, 0.07f, 0}}}};
  for (const Case& c : {
           Case{19, 0, red},
           Case{230, 0, {{{1.2f, {0.02f, 0.1f, 0}}, {1.08f, {0.16f, 0.7f, 0}}}}},
           Case{230, 20, guard_red},
           Case{14, 0, {{{1.2f, {0.1f, 0.03f, 0}}, {1.18f, {0.7f, 0.2f, 0}}}}},
           Case{14, 18, summon_red},
       }) {
    EXPECT_EQ(outline_passes(make(c.class_number), c.map), c.passes) << c.class_number << " on " << int{c.map};
  }
}

TEST(MonsterDrawRules, ShadowsNeedAlphaOfAtLeastThreeTenthsAndAreLeftOutForSomeClassesTypesAndMaps) {
  struct Case {
    std::uint16_t class_number;
    float alpha;
    std::uint8_t map;
    std::uint64_t action;
    bool shadow;
  };
  // An alpha of exactly 0.3 still casts a shadow. Class 354 loses its shadow only in action 6, so
  // the answer can change during a monster's life.
  for (const Case& c : {Case{19, 0.2f, 0, 0, false}, Case{19, 0.3f, 0, 0, true}, Case{22, 1, 0, 0, false},
                        Case{242, 1, 0, 0, false}, Case{63, 1, 0, 0, false}, Case{19, 1, 10, 0, false}, Case{19, 1, 26, 0, false},
                        Case{132, 1, 0, 0, false}, Case{131, 1, 0, 0, false}, Case{354, 1, 0, 6, false},
                        Case{354, 1, 0, 0, true}}) {
    Monster m = make(c.class_number);
    m.alpha = c.alpha;
    m.action.set(c.action);
    EXPECT_EQ(casts_shadow(m, c.map), c.shadow) << c.class_number << " alpha " << c.alpha << " map " << int{c.map};
  }
  EXPECT_EQ(shadow_hidden_mesh(make(232)), 2);
  EXPECT_EQ(shadow_hidden_mesh(make(0)), 0);
}

TEST(MonsterDrawRules, TypesFourHundredSixtyThreeAndFourStandOffTheirPosition) {
  const Monster a = make(132), b = make(131), c = make(19);
  // Only the position for drawing is shifted along y; the monster's own coordinates stay on its
  // tile.
  EXPECT_FLOAT_EQ(draw_position(a)[1], a.y + 120);
  EXPECT_FLOAT_EQ(draw_position(b)[1], b.y + 60);
  EXPECT_EQ(draw_position(c), (Vec3{c.x, c.y, c.z}));
}

}  // namespace
}  // namespace zarn_3d::monster
