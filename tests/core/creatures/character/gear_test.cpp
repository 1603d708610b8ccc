/*
 * Checks the gear rules: what changing gear does to a character's action, how gear converts to and
 * from other slot forms, and which items, arrows and body parts are shown. The set_gear tests
 * build a Character, put it in a known state and look for what the call leaves alone. The others
 * call free functions on item codes or on gear made by gear_of, so they need no character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zarn_3d/core/creatures/character.hpp>

#include "fixture.hpp"

namespace zarn_3d::character {
namespace {

using namespace testing_kit;

const items::ItemTable no_items;

TEST(SetGear, TheSameRecordTwiceChangesNothing) {
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  const Gear sword = gear_of({{R, 0, 1}});
  c.set_gear(sword, no_items);
  EXPECT_EQ(c.action.action, 3u);
  // The sword has just moved the action to 3, so 5 and 7 serve as markers. They last only if the
  // second call leaves the action and the run count alone; choosing the stand again would bring
  // back 3.
  c.action.set(5);
  c.run_up = 7;
  // Absent slots compare equal whatever bytes they carry.
  Gear again = sword;
  again.slots[slot::helm] = {0, 7, 1, 9, 9, 9};
  c.set_gear(again, no_items);
  EXPECT_EQ(c.action.action, 5u);
  EXPECT_EQ(c.run_up, 7);
  EXPECT_EQ(c.gear, sword);
}

TEST(SetGear, WhileWalkingTheGearChangesButNotTheAction) {
  Character c = Character::create(0, 10, 10, 1, 0, nullptr);
  // Two tiles are needed for the character to count as moving, since a path of one tile leaves it
  // standing and the sword would then change its action.
  const std::vector<Tile> walk{{10, 10}, {11, 10}};
  c.set_path(walk);
  c.action.set(13);
  c.set_gear(gear_of({{R, 0, 1}}), no_items);
  EXPECT_EQ(c.gear.right(), (GearSlot{1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(c.action.action, 13u);
}

TEST(SetGear, KeepsSeatsAttacksAndTheFortress) {
  // On a standing character the same sword gives action 3, as in the first test. Actions 200 and
  // 40 have to outlast the change of gear.
  for (std::uint64_t busy : {200u, 40u}) {
    Character c = Character::create(0, 10, 10, 1, 0, nullptr);
    c.action.set(busy);
    c.set_gear(gear_of({{R, 0, 1}}), no_items);
    EXPECT_EQ(c.action.action, busy);
  }
  // Map 20 keeps the standing action at 1 even with a sword in hand, where map 0 gives 3.
  Character f = Character::create(0, 10, 10, 1, 20, nullptr);
  f.set_gear(gear_of({{R, 0, 1}}), no_items);
  EXPECT_EQ(f.action.action, 1u);
}

TEST(Gear, EquipmentSlotsPackTheItemAndItsSetByte) {
  Gear g = gear_of({{R, 2, 5}, {slot::boots, 11, 3}, {slot::wings, 12, 1}});
  g.slots[R].option2 = 0x0A;
  const auto slots = gear::slots_from_appearance(g);
  // An item packs as group * 512 + index, with option2 above it from bit 16. Here 2 * 512 + 5 =
  // 1029 and 0x0A << 16 = 655360, which together make 656389.
  EXPECT_EQ(slots[0], (EquipmentSlot{1, (2u * 512 + 5) | 0x0Au << 16}));
  EXPECT_EQ(slots[6], (EquipmentSlot{1, 11u * 512 + 3}));
  EXPECT_EQ(slots[1].present, 0);
  EXPECT_EQ(slots[7].present, 0);  // wings are not a set piece
}

TEST(Gear, ItemRecordsBecomeSlots) {
  // The first record names an item, yet its leading 2 makes the slot absent, just as a missing
  // record does. The second leads with 0 and becomes a present 8-1 of level 3, its second field,
  // 5, moving to the last field of the slot.
  const auto slots = gear_from_items({ItemRecord{2, 0, 7, 1, 3}, ItemRecord{0, 5, 8, 1, 3}, std::nullopt,
                                      std::nullopt, std::nullopt});
  EXPECT_EQ(slots[0].present, 0);
  EXPECT_EQ(slots[1], (GearSlot{1, 8, 1, 3, 0, 5}));
  EXPECT_EQ(slots[2], GearSlot{});
}

struct BackCase {
  std::string name;
  Gear gear;
  bool put_away;
  std::optional<BackItem> expected;
};
class BackItems : public testing::TestWithParam<BackCase> {};
TEST_P(BackItems, ShowWhatTheRulesChoose) {
  const BackCase& c = GetParam();
  EXPECT_EQ(back_item(c.gear.right(), c.gear.left(), c.put_away), c.expected);
}
const BackItem right{slot::right_hand, true};
const BackItem left{slot::left_hand, false};
// Bows and crossbows are mirrored. A bow is held in the left hand with its arrows in the right, a
// crossbow in the right with its bolts in the left. Put away, the weapon itself goes on the back;
// armed, the ammunition does. A shield alone in the left hand shows nothing, whereas bolts alone
// still show.
INSTANTIATE_TEST_SUITE_P(
    Table, BackItems,
    testing::Values(BackCase{"SwordAndShieldPutAway", gear_of({{R, 0, 1}, {L, 6, 0}}), true, right},
                    BackCase{"SwordAndShieldArmed", gear_of({{R, 0, 1}, {L, 6, 0}}), false, std::nullopt},
                    BackCase{"BowPutAway", gear_of({{R, 4, 15}, {L, 4, 3}}), true, left},
                    BackCase{"ArrowsArmed", gear_of({{R, 4, 15}, {L, 4, 3}}), false, right},
                    BackCase{"BoltsArmed", gear_of({{R, 4, 8}, {L, 4, 7}}), false, left},
                    BackCase{"CrossbowPutAway", gear_of({{R, 4, 8}, {L, 4, 7}}), true, right},
                    BackCase{"BoltsAlonePutAway", gear_of({{L, 4, 7}}), true, left},
                    BackCase{"NothingInTheRightHand", gear_of({{L, 6, 0}}), true, std::nullopt},
                    BackCase{"NotAWeapon", gear_of({{R, 7, 1}}), true, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(Gear, BackModeIsTownOffTheMaps11To23) {
  EXPECT_TRUE(back_mode(true, 0));
  EXPECT_FALSE(back_mode(true, 11));
  EXPECT_FALSE(back_mode(true, 23));
  EXPECT_TRUE(back_mode(true, 24));
  EXPECT_FALSE(back_mode(false, 0));
}

TEST(Gear, BackPlacements) {
  // The group alone does not settle the placement: 4-9, 4-20 and 4-1 get three different ones, and
  // 5-9 differs from 5-8. In turn 4-1 and 5-8 share one, and 0-1 differs from them in the second
  // triple alone.
  EXPECT_EQ(back_placement(item_code(4, 9)), (BackPlacement{{0, 20, 180}, {-10, 8, 40}}));
  EXPECT_EQ(back_placement(item_code(4, 20)), (BackPlacement{{-60, 0, -80}, {-5, 20, 0}}));
  EXPECT_EQ(back_placement(item_code(5, 9)), (BackPlacement{{110, 180, 90}, {-10, 5, -10}}));
  EXPECT_EQ(back_placement(item_code(5, 8)), (BackPlacement{{70, 0, 90}, {-10, 5, 10}}));
  EXPECT_EQ(back_placement(item_code(4, 1)), (BackPlacement{{70, 0, 90}, {-10, 5, 10}}));
  EXPECT_EQ(back_placement(item_code(0, 1)), (BackPlacement{{70, 0, 90}, {-20, 5, 40}}));
  EXPECT_EQ(back_placement(item_code(12, 40)), (BackPlacement{{0, 90, 0}, {-47, -7, 0}}));
}

TEST(Gear, ArrowKinds) {
  EXPECT_EQ(arrow_kinds(item_code(4, 8), item_code(4, 2)), (ArrowKinds{248, 251}));
  EXPECT_EQ(arrow_kinds(item_code(4, 19), item_code(4, 22)), (ArrowKinds{302, 278}));
  // Arrows and bolts are ammunition rather than weapons, so with no bow or crossbow in either hand
  // the pair keeps its defaults.
  EXPECT_EQ(arrow_kinds(item_code(4, 15), item_code(4, 7)), (ArrowKinds{}));
}

TEST(Gear, BodyPartsComeFromItemsWithModelsElseTheClass) {
  Gear g = gear_of({{slot::helm, 7, 0, 3}, {slot::armour, 8, 5}, {slot::pants, 9, 39}});
  const auto parts = body_part_models(g);
  // Place 0 is the face and the worn pieces follow from place 1, so the last field of a class part
  // is its place minus one: pants at 3 give 2 and boots at 5 give 4. The face is the exception and
  // uses 0.
  EXPECT_EQ(parts[0], (BodyPart{BodyPart::ClassPart, 0, 0, 0, 0, 0, 0}));  // the bare face under 7-0
  EXPECT_EQ(parts[1], (BodyPart{BodyPart::Item, 7, 0, 3, 0, 0, 0}));
  EXPECT_EQ(parts[2].kind, BodyPart::Item);
  EXPECT_EQ(parts[3], (BodyPart{BodyPart::ClassPart, 0, 0, 0, 0, 0, 2}));  // 9-39 has no model
  EXPECT_EQ(parts[5], (BodyPart{BodyPart::ClassPart, 0, 0, 0, 0, 0, 4}));
  // The face is drawn in addition to a helm that leaves it open, as 7-0 does. With no helm, or
  // with 7-1, place 0 has to stay empty.
  EXPECT_EQ(body_part_models({})[0].kind, BodyPart::Nothing);
  EXPECT_EQ(body_part_models(gear_of({{slot::helm, 7, 1}}))[0].kind, BodyPart::Nothing);
}

}  // namespace
}  // namespace zarn_3d::character
