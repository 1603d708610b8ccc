/*
 * Checks the tables that lead from an item, a pair of group and index, to its model name, file,
 * texture folder and display row, and back from a model number to the item. An item's code is
 * group * 512 + index, and its model number is that code plus 634. The last test covers the
 * placing of a model at a screen position. Items without an entry give no value, not a default,
 * except for the texture folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/creatures/character/table.hpp>

namespace zarn_3d::character::table {
namespace {

using Item = std::pair<std::uint8_t, std::uint8_t>;

TEST(ItemModelNames, SortedStemsOfEveryGroup) {
  const auto rows = item_model_names();
  EXPECT_EQ(rows.size(), 513u);
  // Projects each row to its (group, index) pair, which compares by group first and then by index.
  EXPECT_TRUE(std::ranges::is_sorted(rows, {}, [](const ItemModelName& n) { return std::pair{n.group, n.index}; }));
  EXPECT_EQ(item_model_name(0, 0), "Sword01");
  // The numbers in the names run one ahead of the index, so index 31 is Sword32.
  EXPECT_EQ(item_model_name(0, 31), "Sword32");
  EXPECT_EQ(item_model_name(0, 26), std::nullopt);
  EXPECT_EQ(item_model_name(9, 18), "t_PantMale19");
  EXPECT_EQ(item_model_name(7, 15), std::nullopt);  // group 7 leaves gaps
  EXPECT_EQ(item_model_name(12, 23), "SkillScroll");
  EXPECT_EQ(item_model_name(14, 83), "partCharge2\\expensiveitem04b");
  EXPECT_EQ(item_model_name(16, 118), "LifeStoneItem");
  EXPECT_EQ(item_model_name(17, 0), std::nullopt);
}

TEST(ItemModelNames, FilesAndTextureFolders) {
  EXPECT_EQ(item_model_file(13, 58), (ItemModelFile{"Item\\", "partCharge2\\resetfruit_command.bmd"}));
  EXPECT_EQ(item_model_folder(13, 58), "Item\\partCharge2\\");
  EXPECT_EQ(item_model_file(8, 3), (ItemModelFile{"Player\\", "ArmorMale04.bmd"}));
  EXPECT_EQ(item_model_folder(8, 3), "Player\\");
  // The file's folder and the texture folder are separate answers: this helper's model is loaded
  // from Player while its textures come from Item.
  EXPECT_EQ(item_model_file(13, 2), (ItemModelFile{"Player\\", "Helper03.bmd"}));
  EXPECT_EQ(item_model_folder(13, 2), "Item\\");
  EXPECT_EQ(item_model_folder(13, 4), "Skill\\");
  EXPECT_EQ(item_model_folder(13, 29), "Npc\\");
  EXPECT_EQ(item_model_folder(16, 118), "Monster\\");
  EXPECT_EQ(item_model_file(0, 26), std::nullopt);
  // An item with no model still gets the general texture folder, although its file lookup gives
  // nothing.
  EXPECT_EQ(item_model_folder(0, 26), "Item\\");
}

TEST(ItemDisplay, LevelRowsFirstThenTheLastGeneralRow) {
  const std::uint16_t sword = 3, orb = 7 * 512 + 9, wing = 12 * 512 + 4;
  // Rows with no level_specific value are the general ones. The sword has two of these around a
  // level row, so both the precedence of the level row and the choice among general rows can be
  // seen in the scale.
  const std::vector<ItemDisplay> rows{
      {.code = sword, .model = 634 + sword, .scale = 1},
      {.code = sword, .level_specific = 1, .level = 7, .model = 634 + sword, .scale = 2},
      {.code = sword, .model = 634 + sword, .scale = 3},
      {.code = orb, .level_specific = 1, .level = 1, .model = 634 + orb},
      {.code = orb, .level_specific = 1, .level = 2, .model = 634 + 1},  // a model of (0, 1)
      {.code = wing, .model = 5},  // not an item model
  };
  EXPECT_EQ(item_display(rows, sword, 7)->scale, 2);
  // With no row for level 3 the general rows decide, and the later one wins: scale 3, not 1.
  EXPECT_EQ(item_display(rows, sword, 3)->scale, 3);
  // Only level rows, none of them for this level: no row.
  EXPECT_EQ(item_display(rows, orb, 3), nullptr);
  EXPECT_EQ(item_display(rows, 0, 0), nullptr);

  EXPECT_EQ(item_display_model(rows, 7, 9, 1), (Item{7, 9}));
  EXPECT_EQ(item_display_model(rows, 7, 9, 2), (Item{0, 1}));
  EXPECT_EQ(item_display_model(rows, 7, 9, 3), std::nullopt);
  // A model id below the first item model has no item: no wrap-around.
  EXPECT_EQ(item_display_model(rows, 12, 4, 0), std::nullopt);
}

TEST(ItemDisplay, ModelKindsMapBackToItemsOnlyInsideTheItemRange) {
  EXPECT_EQ(item_of_model(0), std::nullopt);
  EXPECT_EQ(item_of_model(633), std::nullopt);
  EXPECT_EQ(item_of_model(634), (Item{0, 0}));
  EXPECT_EQ(item_of_model(item_model_kind(16, 118)), (Item{16, 118}));
  // The last code is 16 * 512 + 511 = 8703; 8704 would be the start of group 17.
  EXPECT_EQ(item_of_model(634 + 8703), (Item{16, 511}));
  EXPECT_EQ(item_of_model(634 + 8704), std::nullopt);
}

TEST(ItemDisplay, BuiltInRowsNameEachItemsOwnModel) {
  const auto* row = item_display(13 * 512 + 58, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->model, item_model_kind(13, 58));
  EXPECT_EQ(row->params[0], 180);
  EXPECT_EQ(item_display_model(0, 0, 9), (Item{0, 0}));
  // Code 26 is item (0, 26), which has no model name above and no built-in row either.
  EXPECT_EQ(item_display(26, 0), nullptr);
}

TEST(ScreenToView, CentreAndCorners) {
  // Positions are given on a 640 by 480 screen whatever the viewport, so (320, 240) is the centre.
  EXPECT_EQ(screen_to_view(800, 600, 320, 240, 1), (std::array<float, 3>{0, 0, -2000}));
  const auto corner = screen_to_view(800, 600, 0, 0, 0.5f);
  constexpr float k = 0.008726868f;
  // The top left corner is half the viewport, 400 and 300, from the centre. The signs make x
  // negative and y positive, so y grows upwards in view space. The last factor scales all three
  // coordinates, which brings the depth from -2000 to -1000.
  EXPECT_FLOAT_EQ(corner[0], -400.0f * 2000.0f * (k / 400.0f) * (800.0f / 600.0f) * 0.5f);
  EXPECT_FLOAT_EQ(corner[1], -300.0f * -2000.0f * (k / 300.0f) * 0.5f);
  EXPECT_FLOAT_EQ(corner[2], -1000.0f);
  // A collapsed viewport puts the model in the middle instead of at infinity.
  const auto flat = screen_to_view(800, 0, 100, 100, 1);
  EXPECT_EQ(flat, (std::array<float, 3>{0, 0, -2000}));
  // The product of two such sides, 1e60, is far past the float limit of about 3.4e38, so the
  // result stays finite only if the formula avoids forming it.
  const auto huge = screen_to_view(1e30f, 1e30f, 640, 480, 1);
  EXPECT_TRUE(std::isfinite(huge[0]) && std::isfinite(huge[1]));
}

}  // namespace
}  // namespace zarn_3d::character::table
