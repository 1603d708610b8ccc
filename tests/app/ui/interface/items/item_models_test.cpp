/*
 * Draws item models into a draw list without a window and judges them by the vertices and commands
 * that appear there. A drawer looks up the item's display row, takes the model and angles from it
 * and adds the posed vertices. It keeps the mouse, clock and last angles between draws, so begin
 * comes before draws that depend on the pointer, and the order of draws can change a pose. Tests
 * that compare poses therefore start each run with a new drawer.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>

#include <kit/players.hpp>

#include "../item_kit.hpp"

namespace zarn_3d::ui::interface::item_models {
namespace {

using namespace item_kit;
using character::table::ItemDisplay;
using character::table::item_model_kind;

const items::ItemTable table = item_table();

model::Model textured(bmd::Bmd b) {
  model::Model m = model::Model::from_bmd(std::move(b));
  for (auto& t : m.textures) t = 7;
  return m;
}

// A row's code is group x 512 + index, so 7-1 is 3585. With flags 1 the row's own angles are used;
// with 0 the drawer keeps those of the item before.
ItemDisplay row(std::uint8_t group, std::uint8_t index, std::array<float, 3> angles, std::uint8_t flags = 1) {
  return ItemDisplay{.code = static_cast<std::uint16_t>(group * 512 + index),
                     .params = {angles[0], angles[1], angles[2], 0.5f, 0.5f},
                     .model = item_model_kind(group, index),
                     .scale = 0.0025f,
                     .second_model = item_model_kind(group, index),
                     .flags = flags};
}

struct Drawer : testing::Test {
  character::PlayerModels models;
  item_draw::ItemInstance pose;
  SceneRandom random;
  model::Model skeleton = textured(test::player_skeleton(1, 2, 4));
  std::vector<ItemDisplay> rows;
  gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);

  void SetUp() override {
    // Models and rows are mismatched on purpose: 0-4 has a row but no model, 0-3 gets a model id
    // outside the items, and 7-1 has a model of its own while its row asks for the shared one.
    models.item_models[{0, 1}].model = textured(test::sword_model());
    models.item_models[{0, 2}].model = textured(test::sword_model());
    models.item_models[{7, 1}].model = textured(test::boxes_model("Helm", {{0, {}, {8, 8, 8}, "helm.jpg"}}));
    rows = {row(0, 1, {0, 0, 90}), row(0, 2, {0, 0, 0}, 0), row(0, 3, {}), row(0, 4, {}), row(7, 1, {})};
    rows[2].model = 5;  // an effect's model, not an item's
    rows[4].second_model = shared_model_field;
  }
  ItemModelDrawer drawer() { return ItemModelDrawer{.models = models, .pose = pose, .random = random, .rows = rows}; }

  // The vertices one draw adds.
  std::vector<gfx::Vertex> draw(ItemModelDrawer& d, const ItemData& item, bool carried,
                                gfx::Rect rect = {100, 100, 20, 60}) {
    // The list keeps growing over a test, so only the vertices added after this mark are copied
    // out and two draws can be compared.
    const std::size_t before = list.vertices.size();
    draw_item_in_rect(d, list, rect, item, carried);
    return {list.vertices.begin() + static_cast<std::ptrdiff_t>(before), list.vertices.end()};
  }
};

TEST_F(Drawer, OneCameraCommandAFrame) {
  ItemModelDrawer d = drawer();
  d.begin(list, {110, 130});
  EXPECT_EQ(d.mouse, (std::array<float, 2>{110, 130}));
  draw(d, item(0, 1), false);
  draw(d, item(0, 2), false, {200, 100, 20, 60});
  draw_item_at_cell(d, list, {1, 3}, item(0, 1));
  std::vector<gfx::View> views;
  for (const auto& c : list.commands) {
    if (const auto* v = std::get_if<gfx::View>(&c)) views.push_back(*v);
  }
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].rect, (gfx::Rect{0, 0, 800, 600}));
  EXPECT_EQ(views[0].matrix, item_camera(800.0f / 600.0f));
  // Element 5 of a perspective matrix is the cotangent of half the vertical field of view.
  // 114.58865 is the cotangent of 0.5 degrees, so the view is 1 degree high and items show almost
  // no perspective.
  EXPECT_FLOAT_EQ(item_camera(1)[5], 114.58865f);
  EXPECT_GT(list.vertices.size(), 0u);
}

TEST_F(Drawer, TheItemSitsAtItsAnchorAndTheCarriedOneNearer) {
  ItemModelDrawer d = drawer();
  const auto far = draw(d, item(0, 1), false);
  const auto near = draw(d, item(0, 1), true);
  ASSERT_FALSE(far.empty());
  ASSERT_EQ(far.size(), near.size());
  // Depth 0.1 and 0.07 of the far plane's 2000.
  const auto mean_z = [](const std::vector<gfx::Vertex>& v) {
    float z = 0;
    for (const auto& x : v) z += x.pos[2];
    return z / static_cast<float>(v.size());
  };
  // The camera looks along negative z: 0.1 x 2000 puts the item at -200, and 0.07 x 2000 puts the
  // carried one at -140.
  EXPECT_NEAR(mean_z(far), -200, 0.5f);
  EXPECT_NEAR(mean_z(near), -140, 0.5f);
}

TEST_F(Drawer, OnlyTheHoveredOrCarriedItemSpins) {
  const auto at_clock = [&](float clock, bool hover_off, bool carried) {
    ItemModelDrawer d = drawer();
    d.clock = clock;
    d.hover_off = hover_off;
    d.begin(list, {110, 130});  // inside the rectangle
    return draw(d, item(0, 1), carried);
  };
  // Only the clock differs within each pair. hover_off stops the spin of a hovered item but not
  // that of the carried one, which has to turn while hover is off.
  EXPECT_NE(at_clock(0, false, false), at_clock(200, false, false)) << "hovered";
  EXPECT_EQ(at_clock(0, true, false), at_clock(200, true, false)) << "hovered while an item is carried";
  EXPECT_NE(at_clock(0, true, true), at_clock(200, true, true)) << "the carried item itself";
  ItemModelDrawer away = drawer();
  away.clock = 200;
  away.begin(list, {300, 300});
  EXPECT_EQ(draw(away, item(0, 1), false), at_clock(0, true, false)) << "not under the pointer";
}

TEST_F(Drawer, ARowWithoutAnglesTakesTheLastOnes) {
  ItemModelDrawer first = drawer();
  const auto alone = draw(first, item(0, 2), false);
  EXPECT_EQ(first.angles, (std::array<float, 3>{0, 0, 0}));

  ItemModelDrawer d = drawer();
  draw(d, item(0, 1), false);
  EXPECT_EQ(d.angles, (std::array<float, 3>{0, 0, 90}));
  // 0-2 has flags 0, so it is drawn with the 90 degrees left by 0-1. The row is then given the
  // same angle itself as a control: equal vertices show that nothing but the angles was carried
  // over.
  const auto after = draw(d, item(0, 2), false);

  rows[1].flags = 1;
  rows[1].params = {0, 0, 90, 0.5f, 0.5f};
  ItemModelDrawer own = drawer();
  EXPECT_EQ(draw(own, item(0, 2), false), after);
  EXPECT_NE(after, alone);
}

TEST_F(Drawer, NothingWithoutARowAModelOrAnItemModelId) {
  ItemModelDrawer d = drawer();
  EXPECT_TRUE(draw(d, item(0, 3), false).empty()) << "a model id outside the items";
  EXPECT_TRUE(draw(d, item(0, 4), false).empty()) << "not loaded";
  EXPECT_TRUE(draw(d, item(0, 9), false).empty()) << "no display row";
  EXPECT_TRUE(draw(d, item(7, 1), false).empty()) << "a shared-model row without the shared model";
  // The loaded model of 7-1 does not stand in for the shared one; the row draws only once shared
  // is set.
  d.shared = &skeleton;
  EXPECT_FALSE(draw(d, item(7, 1), false).empty());
}

TEST_F(Drawer, GridsDrawOnlyRecordsWithCellsInTheGrid) {
  ItemModelDrawer d = drawer();
  const std::size_t before = list.vertices.size();
  grid::chaos_box.draw_items(d, list, std::vector{at(40, item(0, 1))}, table);
  EXPECT_EQ(list.vertices.size(), before) << "slot 40 lies below the 8 x 4 box";
  // Slot 31 is cell (7, 3), the last of the box. Two of the sword's three cells are cut off below,
  // but one cell inside is enough to draw it.
  grid::chaos_box.draw_items(d, list, std::vector{at(31, item(0, 1))}, table);
  EXPECT_GT(list.vertices.size(), before);
}

}  // namespace
}  // namespace zarn_3d::ui::interface::item_models
