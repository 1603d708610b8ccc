/*
 * Drives characters tick by tick and checks walking, running, riding, skills, dying, animation and
 * fading, along with straight tile lines and entity keys. A test creates a Character, gives it a
 * path, skill or state, and calls update through the tick helper, reading the result from the
 * character's fields or from the returned record. Some tests pass empty models, so that movement
 * and counters run without animation; those about animation and death use a synthetic skeleton.
 * Tiles are 100 units wide with their centre at 50, so tile 10 stands at 1050.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/core/entity_key.hpp>
#include <zarn_3d/core/map/path_lines.hpp>

#include <kit/players.hpp>

#include "fixture.hpp"

namespace zarn_3d::character {
namespace {

using namespace testing_kit;

const items::ItemTable no_items;

// Tiles along x from (x0, y).
std::vector<Tile> row_of(std::uint8_t x0, std::uint8_t y, std::size_t count) {
  // Coordinates are cast back to eight bits, so x0 + count - 1 must not exceed 255 or the row
  // would wrap round to tile 0.
  std::vector<Tile> out;
  for (std::size_t k = 0; k < count; ++k) out.push_back({static_cast<std::uint8_t>(x0 + k), y});
  return out;
}

// The skeleton standing still in every action, with the load-time speeds.
PlayerModels with_skeleton(std::uint32_t keys = 8) {
  PlayerModels m;
  m.player.emplace();
  // The skeleton goes in before set_up_player_model runs, because that call prepares the model it
  // is handed, action speeds included.
  m.player->bmd = test::player_skeleton(212, keys, 2);
  set_up_player_model(*m.player);
  return m;
}

CharacterTickResult tick(Character& c, const PlayerModels& m, bool hero = false, std::uint32_t boots_gloves = 0,
                         const terrain::Terrain* t = nullptr) {
  // A fresh generator for each tick makes every tick draw the same numbers, so results do not
  // depend on how many ticks went before. Tests that care about the draws call update themselves.
  SceneRandom random;
  return c.update(m, t, hero, boots_gloves, random);
}

TEST(Paths, KeepAtMostFifteenTiles) {
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  // Twenty tiles run from x 10 to 29. The first fifteen are kept, so the walk ends at 24.
  c.set_path(row_of(10, 10, 20));
  EXPECT_TRUE(c.moving);
  ASSERT_EQ(c.path.size(), 15u);
  EXPECT_EQ(c.path.back(), (Tile{24, 10}));
}

TEST(Paths, OneTileLeavesTheCharacterStandingAndTakesNoTicks) {
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  const auto one = row_of(10, 10, 1);
  EXPECT_EQ(c.walk_ticks(one, no_items, nullptr, 0), 0u);
  c.set_path(one);
  EXPECT_FALSE(c.moving);
  // A dying character refuses a new path, even one long enough to walk.
  c.dying_counter = 3;
  c.set_path(row_of(10, 10, 4));
  EXPECT_FALSE(c.moving);
}

TEST(Paths, WalkTicksLeavesTheCharacterAlone) {
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  const std::uint32_t ticks = c.walk_ticks(row_of(10, 10, 5), no_items, nullptr, 0);
  // Four tiles at 12 units a tick.
  EXPECT_GE(ticks, 400u / 12);
  // The estimate may run a little over the straight division: 400 / 12 is 33 in whole numbers, so
  // 33.3 up to 37 ticks pass. The character must not move while the walk is being worked out.
  EXPECT_LE(ticks, 400u / 12 + 4);
  EXPECT_FALSE(c.moving);
  EXPECT_FLOAT_EQ(c.x, 1050);
}

// Walks until the path ends; the number of ticks it took.
int walk_out(Character& c, const PlayerModels& m, bool hero, std::uint32_t boots_gloves = 0) {
  int n = 0;
  // The cap ends the loop should a path never finish, so that a broken walk shows up as a failed
  // check rather than a hang.
  while (c.moving && n < 2000) {
    tick(c, m, hero, boots_gloves);
    ++n;
  }
  return n;
}

TEST(Paths, TheHeroStopsOnItsLastTileWhileOthersTakeOneMoreStep) {
  const PlayerModels none;
  Character hero = Character::create(0, 10, 10, 3, 0, nullptr);
  hero.set_path(row_of(10, 10, 3));
  walk_out(hero, none, true);
  EXPECT_FLOAT_EQ(hero.x, 1250);
  EXPECT_FLOAT_EQ(hero.y, 1050);
  EXPECT_EQ(hero.tile, (Tile{12, 10}));

  Character other = Character::create(0, 10, 10, 3, 0, nullptr);
  other.set_path(row_of(10, 10, 3));
  walk_out(other, none, false);
  EXPECT_EQ(other.tile, (Tile{12, 10}));
  // Beyond the centre by one tick at the walking speed, along the heading.
  const float h = other.heading * 0.0174533f;
  EXPECT_NEAR(other.x, 1250 + 12 * std::sin(h), 1e-3);
  EXPECT_NEAR(other.y, 1050 - 12 * std::cos(h), 1e-3);
  EXPECT_NEAR(std::hypot(other.x - 1250, other.y - 1050), 12, 1e-3);
  EXPECT_EQ(other.action.action, 1u);
}

TEST(Paths, TheCurveTurnsTheHeadingTowardTheNextTile) {
  const PlayerModels none;
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);  // facing -y
  // The path leads toward +y while the character starts out facing -y, so it has to make a full
  // half turn. Ten ticks are enough to bring the heading to 180 without drifting off the column.
  const std::vector<Tile> south{{10, 10}, {10, 11}, {10, 12}, {10, 13}};
  c.set_path(south);
  for (int k = 0; k < 10; ++k) tick(c, none, true);
  EXPECT_NEAR(c.heading, 180, 1);
  EXPECT_GT(c.y, 1050);
  EXPECT_NEAR(c.x, 1050, 1);
}

TEST(Running, AClassOf96AndUpRunsAfterFortyTicks) {
  const PlayerModels none;
  Character c = Character::create(96, 10, 10, 3, 0, nullptr);
  c.set_path(row_of(10, 10, 15));
  // The run count grows by one for each tick walked. After 39 ticks the walking action 13 and
  // speed 12 still hold; the fortieth brings action 22 and speed 15 together.
  for (int k = 0; k < 39; ++k) tick(c, none);
  EXPECT_EQ(c.action.action, 13u);
  EXPECT_FLOAT_EQ(c.walk_speed(), 12);
  tick(c, none);
  EXPECT_EQ(c.run_up, 40);
  EXPECT_EQ(c.action.action, 22u);
  EXPECT_FLOAT_EQ(c.walk_speed(), 15);
}

TEST(Running, ADwRunsOnlyWithBootsOfLevelFive) {
  const PlayerModels none;
  // Sixty ticks cover at most 40 * 12 + 20 * 15 = 780 of the path's 1400 units, so the walk is
  // still going when run_up is read. The count stops at 40. Gear is assigned directly, which
  // leaves the action as create set it.
  auto walk_far = [&](Gear gear, std::uint32_t boots_gloves) {
    Character c = Character::create(0, 10, 10, 3, 0, nullptr);
    c.gear = gear;
    c.set_path(row_of(10, 10, 15));
    for (int k = 0; k < 60; ++k) tick(c, none, false, boots_gloves);
    return c.run_up;
  };
  EXPECT_EQ(walk_far({}, 0), 0);
  EXPECT_EQ(walk_far(gear_of({{slot::boots, 11, 0, 4}}), 0), 0);
  EXPECT_EQ(walk_far(gear_of({{slot::boots, 11, 0, 5}}), 0), 40);
  // Boots may also come in through the packed boots_gloves value: level 7 there is enough although
  // the gear itself is empty.
  EXPECT_EQ(walk_far({}, pack_boots_gloves({1, 11, 0, 7, 0, 0}, {})), 40);
  // Gloves count only on the water maps.
  EXPECT_EQ(walk_far(gear_of({{slot::gloves, 10, 0, 9}}), 0), 0);
}

TEST(Running, TheFortressMapsRunAtOnce) {
  const PlayerModels none;
  for (std::uint8_t map = 18; map <= 23; ++map) {
    Character c = Character::create(0, 10, 10, 3, map, nullptr);
    c.set_path(row_of(10, 10, 5));
    tick(c, none);
    // A single tick gives the full count of 40 here, where an ordinary map would have reached 1.
    EXPECT_EQ(c.run_up, 40) << int{map};
    EXPECT_FLOAT_EQ(c.walk_speed(), 15) << int{map};
  }
  Character town = Character::create(0, 10, 10, 3, 0, nullptr);
  town.safe = true;
  EXPECT_FLOAT_EQ(town.walk_speed(), 12);
}

TEST(Running, TheWingedAndMountedWalkFaster) {
  Character c = Character::create(0, 10, 10, 3, 0, nullptr);
  c.gear = gear_of({{slot::wings, 12, 5}});
  EXPECT_FLOAT_EQ(c.walk_speed(), 16);
  c.gear = gear_of({{slot::wings, 12, 1}});
  EXPECT_FLOAT_EQ(c.walk_speed(), 15);
  c.gear = gear_of({{slot::pet, 13, 4}});
  EXPECT_FLOAT_EQ(c.walk_speed(), 17);
  // The safe flag outranks wings and mounts: the same gear that gave 17 falls back to the walking
  // speed of 12.
  c.safe = true;
  EXPECT_FLOAT_EQ(c.walk_speed(), 12);
}

TEST(Riding, TheFlyingMountFloatsAndKeepsItsAction) {
  const PlayerModels none;
  auto ground = std::make_unique<terrain::Terrain>();
  Character c = Character::create(0, 10, 10, 3, 10, ground.get());
  c.gear = gear_of({{slot::pet, 13, 3}});
  c.action.set(77);
  c.set_path(row_of(10, 10, 4));
  tick(c, none, false, 0, ground.get());
  EXPECT_FLOAT_EQ(c.z, 90);
  EXPECT_EQ(c.action.action, 77u);
  c.place_at_tile(30, 30, ground.get(), no_items);
  EXPECT_FLOAT_EQ(c.z, 90);
  // The height depends on the map as well as on the mount: over the same ground it floats at 90 on
  // map 10 and at 30 on map 0. Changing the field does not move the character; place_at_tile works
  // out z again.
  c.map = 0;
  c.place_at_tile(30, 30, ground.get(), no_items);
  EXPECT_FLOAT_EQ(c.z, 30);
  EXPECT_TRUE(rides_mount(c.gear, false).has_value());
  EXPECT_FALSE(keeps_flight_action(c.gear, false, 0));
}

TEST(Skills, Skill65HoldsItsCounterAtEleven) {
  const PlayerModels none;
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  SceneRandom r;
  c.play_skill(65, true, no_items, r);
  for (int k = 0; k < 40; ++k) EXPECT_FALSE(tick(c, none, true).skill_moment);
  // Holding at 11 keeps the counter below 15, the value at which the next test's skill fires, so
  // forty ticks pass without a moment.
  EXPECT_EQ(c.skill_counter, 11);
}

TEST(Skills, ASkillWithoutAMomentFiresWhenItsCounterReachesFifteen) {
  const PlayerModels none;
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  SceneRandom r;
  c.play_skill(44, false, no_items, r);
  int fired_at = 0;
  for (int k = 1; k <= 20 && fired_at == 0; ++k) {
    const auto out = tick(c, none, true);
    if (out.skill_moment) {
      fired_at = k;
      EXPECT_EQ(out.skill, 44);
    }
  }
  // The counter stands at 1 once the skill is played, so fourteen ticks bring it to 15. Firing
  // then clears it to 0, which keeps the moment from coming twice.
  EXPECT_EQ(fired_at, 14);
  EXPECT_EQ(c.skill_counter, 0);
}

TEST(Skills, MomentRules) {
  // The moment comes when the frame reaches a mark that depends on skill and action: action 40
  // fires at 5.0 and not at 4.9. For skill 52 in action 47 the last argument decides instead, true
  // at 4 and false at 255.
  EXPECT_TRUE(skill_moment(0, 40, 5.0f, 1));
  EXPECT_FALSE(skill_moment(0, 40, 4.9f, 1));
  EXPECT_TRUE(skill_moment(0, 62, 1.0f, 1));
  EXPECT_TRUE(skill_moment(40, 69, 14.0f, 1));
  EXPECT_FALSE(skill_moment(40, 60, 20.0f, 1));
  EXPECT_TRUE(skill_moment(52, 47, 0, 4));
  EXPECT_FALSE(skill_moment(52, 47, 0, 255));
  EXPECT_TRUE(holds_skill_52(52, 47, 5.5f));
}

TEST(Dying, TheDeathSoundIsQueuedOnce) {
  const PlayerModels skeleton = with_skeleton();
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  c.dying_counter = 1;
  int ends = 0;
  // Three hundred ticks are more than the counter needs to climb from 1 to 255. A counter that
  // wrapped round would start the death again and show a second sound or a second end.
  for (int k = 0; k < 300; ++k) ends += tick(c, skeleton).death_end;
  EXPECT_EQ(c.sounds, (std::vector<std::uint16_t>{108}));
  EXPECT_EQ(c.dying_counter, 255);
  EXPECT_EQ(c.action.action, 197u);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(c.dead_shown);
}

TEST(Dying, DeathSounds) {
  SceneRandom r;
  EXPECT_EQ(death_sound(0, 0x40, r), 110);
  EXPECT_EQ(death_sound(0, 0x80, r), 455);
  const auto fortress = death_sound(20, 0, r);
  EXPECT_TRUE(fortress == 94 || fortress == 95);
}

TEST(Animation, AnAttackCycleReturnsToStanding) {
  PlayerModels skeleton = with_skeleton(2);
  // These speeds replace the load-time ones set by with_skeleton, so the call has to come after it
  // and before the first tick.
  set_player_action_speeds(&*skeleton.player, 0, 0);
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  SceneRandom r;
  c.attack_action(no_items, r);
  EXPECT_EQ(c.action.action, 34u);
  // 0.6 a tick over two keys: the cycle ends in the fourth tick.
  for (int k = 0; k < 3; ++k) tick(c, skeleton, true);
  EXPECT_EQ(c.action.action, 34u);
  // Three ticks of 0.6 reach 1.8, still short of the two keys. The fourth would reach 2.4, which
  // ends the cycle and returns the character to standing.
  EXPECT_FLOAT_EQ(c.action.frame, 1.8f);
  tick(c, skeleton, true);
  EXPECT_EQ(c.action.action, 1u);
  EXPECT_EQ(c.action.previous_action, 34u);
}

TEST(Animation, TheHeroHearsTwoFootstepsACycle) {
  const PlayerModels skeleton = with_skeleton(8);
  Character hero = Character::create(0, 10, 10, 3, 0, nullptr);
  hero.set_path(row_of(10, 10, 15));
  int steps = 0;
  // 8 keys at 0.33 a tick: one cycle in 25 ticks.
  for (int k = 0; k < 25; ++k) steps += tick(hero, skeleton, true).footsteps;
  EXPECT_EQ(steps, 2);
  Character other = Character::create(0, 10, 10, 3, 0, nullptr);
  other.set_path(row_of(10, 10, 15));
  for (int k = 0; k < 25; ++k) EXPECT_EQ(tick(other, skeleton, false).footsteps, 0);
}

TEST(Fading, TheHeroFadesOutAndOthersEaseTowardTheirTarget) {
  const PlayerModels none;
  Character hero = Character::create(0, 10, 10, 1, 0, nullptr);
  hero.fade_state = 1;
  hero.target_alpha = 0;
  // Fading out moves the hero's fade_state from 1 to 2 once it has finished, and ten ticks are
  // enough for that.
  for (int k = 0; k < 10; ++k) tick(hero, none, true);
  EXPECT_EQ(hero.fade_state, 2);
  Character other = Character::create(0, 10, 10, 1, 0, nullptr);
  other.alpha = 0;
  tick(other, none);
  EXPECT_FLOAT_EQ(other.alpha, 0.05f);
}

TEST(Fortress, DyingCharactersBubble) {
  const PlayerModels none;
  Character c = Character::create(0, 10, 10, 1, 20, nullptr);
  // On a fortress map the bubble hangs on the value of the dying counter: 15 gives one and the
  // following tick does not.
  c.dying_counter = 15;
  const auto out = tick(c, none, true);
  EXPECT_TRUE(out.bubble);
  EXPECT_NEAR(out.bubble_point[0], 1050, 80);
  EXPECT_FALSE(tick(c, none, true).bubble);  // 16
}

TEST(HeroHelpers, TheIdleLookDrawsOnceATick) {
  const PlayerModels none;
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  SceneRandom r;
  SceneRandom expected = r;
  c.update(none, nullptr, false, 0, r);
  expected.next();
  // One draw is made per tick. When bits 16 to 20 of the new state are all zero, one chance in 32,
  // two more follow. Comparing whole generators catches an extra or a missing draw, which would
  // shift all later random results.
  if (((expected.state >> 16) & 0x1F) == 0) {
    expected.next();
    expected.next();
  }
  EXPECT_EQ(r, expected);
  SceneRandom untouched;
  c.update(none, nullptr, true, 0, untouched);
  EXPECT_EQ(untouched, SceneRandom{});
}

TEST(StraightTiles, DiagonalFirstThenStraight) {
  EXPECT_EQ(path::straight_tiles(10, 10, 10, 10), (path::Path{{10, 10}}));
  EXPECT_EQ(path::straight_tiles(10, 10, 13, 11), (path::Path{{10, 10}, {11, 11}, {12, 11}, {13, 11}}));
  // Five diagonal steps reach (5, 5) and the rest run along x. The limit of fifteen tiles counts
  // the start, so the line breaks off at (14, 5), well short of 40.
  const auto long_line = path::straight_tiles(0, 0, 40, 5);
  ASSERT_EQ(long_line.size(), 15u);
  EXPECT_EQ(long_line.back(), (Tile{14, 5}));
  EXPECT_EQ(path::straight_tiles(5, 5, 3, 9).back(), (Tile{3, 9}));
}

TEST(EntityKeys, TheHeroMatchesWhateverItsId) {
  // There is one hero, so its id is left out of the comparison; for players the id still tells two
  // keys apart.
  EXPECT_EQ((EntityKey{entity_kind::hero, 1}), (EntityKey{entity_kind::hero, 9}));
  EXPECT_NE((EntityKey{entity_kind::player, 1}), (EntityKey{entity_kind::player, 9}));
  EXPECT_NE((EntityKey{entity_kind::player, 1}), (EntityKey{entity_kind::monster, 1}));
}

}  // namespace
}  // namespace zarn_3d::character
