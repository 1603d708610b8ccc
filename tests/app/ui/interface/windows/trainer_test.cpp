/*
 * Checks the pet trainer from its rules up to its clicks: what a restore costs, which box contents
 * make a revival, and which worn pets and levels are read from the view. The rule tests call the
 * trainer functions on hand-made item lists; the click tests go through Interface, where page,
 * box, pets, carried item and money decide together what a click does. The same point means
 * different things on different pages, so a page must be entered before its buttons are clicked.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/windows/trainer.hpp>

#include <kit/mix_windows.hpp>
#include <kit/mouse.hpp>

namespace zarn_3d::ui::interface {
namespace {

using trainer::TrainerWindow;
using zarn_client::SlotItem;

// Equal to the coordinate space of the windows, so the click positions below need no scaling.
constexpr std::array<float, 2> screen{640, 480};

const text_table::TextTable& texts() {
  // Built on first use and kept for the whole run, so the reference stays valid for every test;
  // table() works the same way.
  static const text_table::TextTable t = test::mix_window_text_table();
  return t;
}
const items::ItemTable& table() {
  static const items::ItemTable t = test::item_table_of(test::mix_item_rows());
  return t;
}

SlotItem item(std::uint8_t slot, std::uint8_t g, std::uint8_t i, std::uint8_t durability = 1, std::uint8_t level = 0) {
  // The level sits above the three lowest bits: level 1 is stored as 8. A level above 31 would
  // lose its top bits in the cast.
  return {slot, test::item_data(g, i, static_cast<std::uint8_t>(level << 3), 0, 0, durability)};
}

using test::press;

TrainerWindow with_pets(std::uint8_t raven_level, std::uint8_t horse_level) {
  TrainerWindow w;
  // The order is raven worn, raven level, horse worn, horse level.
  w.pets = {1, raven_level, 1, horse_level};
  return w;
}

TEST(TrainerRestore, TheFeeFollowsTheMissingDurabilityAndDoublesForAPetWithNone) {
  struct Case {
    const char* what;
    std::uint8_t which;
    SlotItem worn;
    std::uint64_t cost;
  };
  // Full durability is 255, so 128 is about half. A pet with nothing missing is still found, at a
  // cost of 0, which is a different answer from no pet at all.
  const std::vector<Case> cases{
      // (3 x 20000000^0.75 + 1) x 1.4 = 1256094.35, to 1256000, doubled.
      {"horse, level 10, none left", trainer::pet::horse, item(8, 13, 4, 0), 2'512'000},
      // 157984.70 down to tens of hundreds.
      {"raven, level 5, half left", trainer::pet::raven, item(1, 13, 5, 128), 157'900},
      {"horse at full durability", trainer::pet::horse, item(8, 13, 4, 255), 0},
  };
  const auto w = with_pets(5, 10);
  for (const auto& c : cases) {
    const std::vector<SlotItem> inventory{c.worn};
    EXPECT_EQ(trainer::pet_restore_cost(w, c.which, inventory, table()), (trainer::RestoreCost{true, c.cost}))
        << c.what;
  }
  // The raven in the horse's slot is no horse; an absent level is level 0.
  const std::vector<SlotItem> swapped{item(8, 13, 5, 0)};
  // The horse is looked for as item 13/4 in slot 8, the raven as 13/5 in slot 1; the slot alone is
  // not enough.
  EXPECT_FALSE(trainer::pet_restore_cost(w, trainer::pet::horse, swapped, table()).found);
  TrainerWindow unknown;
  const std::vector<SlotItem> horse{item(8, 13, 4, 0)};
  EXPECT_EQ(trainer::pet_restore_cost(unknown, trainer::pet::horse, horse, table()).cost, 2u);  // (0 + 1) x 1.4, doubled
}

TEST(TrainerRestore, ClicksRestoreWhatIsWornAndPaidForAndTheGapBetweenRowsIsNothing) {
  auto w = with_pets(5, 10);
  w.page = 1;
  carry::Carry none;
  const std::vector<SlotItem> inventory{item(8, 13, 4, 255), item(1, 13, 5, 128)};
  // Full durability costs nothing, so even a hero without money restores.
  EXPECT_EQ(w.click(300, 160, none, inventory, 0, table()), 31u);
  // One coin short gives 29, a click inside the window that does nothing. With the exact price the
  // raven adds bit 8 to the 31: 31 + 256 = 287, while the horse adds nothing.
  EXPECT_EQ(w.click(300, 220, none, inventory, 157'899, table()), 29u);
  EXPECT_EQ(w.click(300, 220, none, inventory, 157'900, table()), 31u | 1u << 8);
  EXPECT_EQ(w.click(300, 185, none, inventory, 0, table()), 29u);
  const std::vector<SlotItem> bare;
  // With no pet worn, even plenty of money restores nothing.
  EXPECT_EQ(w.click(300, 160, none, bare, 1'000'000, table()), 29u);
  EXPECT_EQ(w.click(400, 270, none, bare, 0, table()), 33u);
  EXPECT_EQ(w.click(214, 91, none, bare, 0, table()), 29u);
  // At x = 430 the point is outside the window and gives 255, unlike x = 214, which is still
  // inside.
  EXPECT_EQ(w.click(430, 91, none, bare, 0, table()), 255u);
}

TEST(TrainerRevive, RecipesCountOnlyTheirJewels) {
  // The horse's recipe takes five each of 14/13 and 14/14 and a 13/31 of level 0; the raven's
  // takes two each and level 1. Kind 2 means that no recipe fits.
  std::vector<SlotItem> horse{item(0, 12, 15), item(1, 14, 22), item(2, 13, 31, 1, 0), item(3, 0, 1)};
  for (std::uint8_t k = 0; k < 5; ++k) {
    horse.push_back(item(static_cast<std::uint8_t>(8 + k), 14, 13));
    horse.push_back(item(static_cast<std::uint8_t>(16 + k), 14, 14));
  }
  EXPECT_EQ(trainer::revive_kind(horse), 0);  // the sword is ignored
  auto sixth = horse;
  // Counts must match exactly: one jewel too many spoils the recipe as surely as one too few.
  sixth.push_back(item(30, 14, 13));
  EXPECT_EQ(trainer::revive_kind(sixth), 2);

  std::vector<SlotItem> raven{item(0, 12, 15), item(1, 14, 22), item(2, 13, 31, 1, 1), item(3, 14, 13),
                              item(4, 14, 13), item(5, 14, 14), item(6, 14, 14)};
  EXPECT_EQ(trainer::revive_kind(raven), 1);
  EXPECT_EQ(trainer::revive_rate(raven), 60u);
  raven.push_back(item(10, 14, 53, 3));
  raven.push_back(item(11, 14, 53, 4));
  // The two 14/53 stacks add their durabilities to the base: 60 + 3 + 4 = 67.
  EXPECT_EQ(trainer::revive_rate(raven), 67u);
  raven.push_back(item(12, 12, 15));
  EXPECT_EQ(trainer::revive_kind(raven), 2);
  EXPECT_EQ(trainer::revive_rate(raven), 0u);
}

struct Trainer {
  Interface ui;
  std::vector<SlotItem> inventory;
  HudStatus hud;
  Trainer() {
    ui.open_trainer(4);
    // Opening the trainer raises sounds of its own; without this they would stand before those of
    // the first click.
    ui.sounds.clear();
  }
  TrainerWindow& window() { return std::get<TrainerWindow>(ui.dialog); }
  InterfaceAction click(float x, float y) { return ui.click(press(x, y), screen, inventory, table(), hud, texts()); }
};

TEST(TrainerClicks, PagesReviveRestoreAndClose) {
  Trainer t;
  EXPECT_EQ(t.click(300, 215), no_action);
  EXPECT_EQ(t.window().page, 2);
  EXPECT_EQ(t.ui.flags.inventory, 1);
  EXPECT_EQ(t.ui.flags.beside, 1);
  EXPECT_EQ(t.ui.sounds, (std::vector<std::uint32_t>{25, 28}));

  std::vector<SlotItem> box{item(0, 12, 15), item(1, 14, 22), item(2, 13, 31, 1, 1), item(3, 14, 13), item(4, 14, 13),
                            item(5, 14, 14), item(6, 14, 14)};
  // The pets travel packed into one number and are unpacked into the window.
  t.ui.set_trainer_items(box, trainer::pack_pets({0, 0, 1, 3}));
  EXPECT_EQ(t.window().pets, (trainer::Pets{0, 0, 1, 3}));
  EXPECT_EQ(t.click(350, 310), InterfaceAction::make(action::revive_pet, 14));
  // A box holding items keeps the dialog open and says why.
  EXPECT_EQ(t.click(290, 400), no_action);
  EXPECT_EQ(kind_value(t.ui.dialog), 5);
  EXPECT_EQ(t.ui.text_queue, (std::vector<std::uint64_t>{1211}));
  // Emptying the box lets the same click close the dialog.
  t.ui.set_trainer_items(std::vector<SlotItem>{}, 0);
  EXPECT_EQ(t.click(290, 400), InterfaceAction::make(action::close_window, window_kind::trainer));
  EXPECT_EQ(kind_value(t.ui.dialog), -1);

  Trainer r;
  r.inventory = {item(8, 13, 4, 200)};
  r.click(300, 190);
  ASSERT_EQ(r.window().page, 1);
  r.ui.hero_money = 1'000'000'000;
  // The horse has lost 55 of 255 durability, so its level and the hero's money both count. The
  // restore also closes the dialog.
  r.ui.set_trainer_items(std::vector<SlotItem>{}, trainer::pack_pets({0, 0, 1, 10}));
  EXPECT_EQ(r.click(300, 160), InterfaceAction::make(action::restore_pet, 1));
  EXPECT_EQ(kind_value(r.ui.dialog), -1);
}

TEST(TrainerClicks, OnlyJewelsGoIntoTheBox) {
  Trainer t;
  t.click(300, 215);
  t.inventory = {item(12, 0, 1, 20), item(20, 14, 13)};
  t.ui.carry.take(carry::source::inventory, t.inventory[0]);
  EXPECT_EQ(t.click(300, 120), no_action);
  // A refused item stays on the pointer with its source unchanged, so it is neither lost nor
  // moved.
  EXPECT_EQ(t.ui.carry.source, carry::source::inventory);
  EXPECT_EQ(t.ui.carry.item, t.inventory[0]);

  t.ui.carry.take(carry::source::inventory, t.inventory[1]);
  EXPECT_EQ(t.click(280, 115), InterfaceAction::make(action::pet_put, 20, 0));
}

TEST(TrainerPets, TheWornPetsLevelsFromTheView) {
  // The view keeps the raven's levels apart from the horse's; a pet in the
  // warehouse (place 1) or one whose level has not come is not worn.
  zarn_client::client::PetLevels raven, horse;
  // Keys are place and slot, with place 0 for what is worn: the raven in slot 1, the horse in slot
  // 8. The higher levels in place 1 would show up if the place were ignored.
  raven[{0, 1}] = {test::item_data(13, 5), 7};
  raven[{1, 1}] = {test::item_data(13, 5), 30};
  horse[{0, 8}] = {test::item_data(13, 4), std::nullopt};
  horse[{1, 8}] = {test::item_data(13, 4), 40};
  EXPECT_EQ(trainer::unpack_pets(trainer::pets_from_levels(raven, horse)), (trainer::Pets{1, 7, 0, 0}));
  // Once the level arrives, the same record counts as worn.
  horse[{0, 8}].level = 12;
  EXPECT_EQ(trainer::unpack_pets(trainer::pets_from_levels(raven, horse)), (trainer::Pets{1, 7, 1, 12}));
  EXPECT_EQ(trainer::unpack_pets(trainer::pets_from_levels({}, horse)), (trainer::Pets{0, 0, 1, 12}));
  // Each pet is read from its own levels only.
  EXPECT_EQ(trainer::unpack_pets(trainer::pets_from_levels(horse, raven)), (trainer::Pets{0, 0, 0, 0}));
}

}  // namespace
}  // namespace zarn_3d::ui::interface
