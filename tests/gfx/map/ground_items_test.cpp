/*
 * Covers items lying on the ground: inserting them by id, ticking them, the sparkles they put in
 * the effect pool, and what a draw writes to the list and back into the item. The fixture
 * registers three small models with textures of their own, so counting the vertices that carry a
 * texture tells how much of a model was drawn. Insertions, ticks and draws share the fixture's
 * generator, pool and item table, and several tests depend on exactly how far the generator has
 * moved.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/gfx/map/ground.hpp>

#include <kit/objects.hpp>
#include <kit/player_models.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::ground {
namespace {

constexpr gfx::TextureId coin_texture = 600, sword_texture = 601, armour_texture = 602;
// Six faces of two triangles with three vertices each.
constexpr std::size_t box_vertices = 36;

// The second word packs group and index, so item(14, 15) is 14 * 512 + 15 = 7183. The first word
// is the option, which for money holds the amount.
ItemWords item(std::uint32_t group, std::uint32_t index, std::uint32_t option = 0) {
  return {option, group * 512 + index};
}
ItemWords money(std::uint32_t amount) { return item(14, 15, amount); }

class GroundItemsTest : public testing::Test {
 protected:
  // The camera looks at 12850, the middle of tile 128 (128 * 100 + 50), where the tests put their
  // items. The view volume spans tiles 100 to 156 around it.
  GroundItemsTest() {
    models.player = model::Model::from_bmd(test::player_skeleton(1, 2));
    test::add_item(models, 14, 15, test::coin_model(), coin_texture);
    test::add_item(models, 0, 0, test::sword_model(), sword_texture);
    test::add_item(models, 8, 0, test::class_part(1), armour_texture);
    cam = test::world_camera_at({12850, 12850, 0}, 1200);
    view = test::square_volume(100, 100, 156, 156);
    view.box_test = true;
    view.view_projection = cam.view_projection(4.0f / 3);
  }
  // Starts from an empty list, so vertex counts belong to this one draw and do not add up over
  // several.
  void draw(std::uint8_t map = 0, float time = 0) {
    list = {};
    items.draw(models, scratch, list, nullptr, view, map, time, {cam, {0, 0, 640, 480}, {640, 480}}, {});
  }

  character::PlayerModels models;
  GroundItems items;
  item_draw::ItemInstance scratch;
  SceneRandom random;
  effects::Effects effects;
  camera::Camera cam;
  camera::ViewVolume view;
  gfx::DrawList list;
};

// The item inserted as dropped answers 31 and the one that was already lying there answers
// nothing. Inserting id 5 again replaces its entry, so the table still holds two items.
TEST_F(GroundItemsTest, ADroppedItemAnswersItsSoundAndAReinsertStartsItOver) {
  EXPECT_EQ(items.insert_loaded(5, money(100), 128, 128, true, nullptr, 0, random), 31);
  EXPECT_EQ(items.insert_loaded(6, item(0, 0), 128, 128, false, nullptr, 0, random), std::nullopt);
  for (int k = 0; k < 3; ++k) items.update(nullptr, effects, random);
  // An item starts at tick 1, so three updates make 4.
  EXPECT_EQ(items.items().at(5).ticks, 4u);
  items.insert_loaded(5, item(14, 41), 128, 129, true, nullptr, 0, random);
  const GroundItem& g = items.items().at(5);
  EXPECT_EQ(g.ticks, 1u);
  EXPECT_EQ(g.fall_speed, 20);
  // Tile 129 is centred at 129 * 100 + 50 = 12950. The height of 180 and the speed of 20 show that
  // the fall begins anew.
  EXPECT_EQ(g.position, (Vec3{12850, 12950, 180}));
  EXPECT_EQ(items.items().size(), 2u);
}

TEST_F(GroundItemsTest, EveryFortyEighthTickTwoSparklesGoStraightIntoThePool) {
  items.insert_loaded(1, item(0, 0), 128, 128, false, nullptr, 0, random);
  for (int k = 0; k < 47; ++k) items.update(nullptr, effects, random);
  // Neither the insertion nor the first 47 ticks may touch the generator.
  EXPECT_EQ(random, SceneRandom{});
  items.update(nullptr, effects, random);
  SceneRandom expected;
  // Two draws serve both sparkles; the second one takes none of its own.
  const std::int32_t r1 = expected.next(), r2 = expected.next();
  EXPECT_EQ(random, expected);
  const auto& s = effects.sprites();
  for (std::uint32_t sub : {0u, 1u}) {
    const effects::SpriteEffect& e = s[sub];
    ASSERT_TRUE(e.alive);
    EXPECT_EQ(e.kind, 2037u);
    EXPECT_EQ(e.sub_kind, sub);
    EXPECT_EQ(e.life, 18);
    EXPECT_EQ(e.angle[0], 45);
    EXPECT_EQ(e.light, (Vec3{1, 1, 1}));
  }
  // The sword lies at (60, 0, -45): the point turns with it.
  const GroundItem& g = items.items().at(1);
  const model::BoneMatrix r = model::rotation_from_angles(g.angles);
  // Each drawn offset is 16 to 47 in the item's own space; a draw of 40 gives 24.
  const Vec3 local{static_cast<float>(r1 % 32 + 16), 0, static_cast<float>(r2 % 32 + 16)};
  const Vec3 turned = model::rotate_by_bone(local, r);
  for (std::size_t c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(s[0].position[c], g.position[c] + turned[c]);
  EXPECT_FALSE(s[2].alive);
}

TEST_F(GroundItemsTest, AFullPoolLosesTheSparkleButNotItsDraws) {
  effects::SpriteEffect filler;
  filler.alive = true;
  // Fills slots until write_sprite reports that none is left.
  while (effects.write_sprite(filler)) {
  }
  items.insert_loaded(1, item(0, 0), 128, 128, false, nullptr, 0, random);
  for (int k = 0; k < 48; ++k) items.update(nullptr, effects, random);
  // The draws must happen even though no sprite can be made; otherwise a full pool would shift
  // every later random number.
  SceneRandom expected;
  expected.next();
  expected.next();
  EXPECT_EQ(random, expected);
}

TEST_F(GroundItemsTest, MoneyLiesInPilesByTheRootOfItsAmount) {
  // The roots are 100 and about 4.5, giving 50 and 3 coins, which is 1800 and 108 vertices.
  for (auto [amount, coins] : {std::pair{10000u, 50u}, {20u, 3u}}) {
    items = GroundItems{};
    items.insert_loaded(3, money(amount), 128, 128, false, nullptr, 0, random);
    items.update(nullptr, effects, random);
    draw();
    EXPECT_EQ(test::vertices_with(list, coin_texture), coins * box_vertices) << amount;
  }
}

TEST_F(GroundItemsTest, IdsFrom1000PlaceTheirCoinsAsId0) {
  auto coins_of = [&](std::uint16_t id) {
    items = GroundItems{};
    items.insert_loaded(id, money(400), 128, 128, false, nullptr, 0, random);
    // Map and time are fixed, so the lists can differ only through the id.
    draw(10, 777);
    return list.vertices;
  };
  const auto zero = coins_of(0);
  EXPECT_EQ(coins_of(1000), zero) << "coins and map 10's bob alike";
  // 4321 matching id 0 shows that large ids all fall back to 0 here and are not reduced modulo
  // 1000, which would give 321.
  EXPECT_EQ(coins_of(4321), zero);
  EXPECT_NE(coins_of(999), zero);
}

TEST_F(GroundItemsTest, ADrawMarksTheBoxAndTheLabelPoint) {
  items.insert_loaded(2, item(0, 0), 128, 128, false, nullptr, 0, random);
  items.update(nullptr, effects, random);
  draw();
  const GroundItem& g = items.items().at(2);
  EXPECT_TRUE(g.in_view);
  // The box reaches 30 units to each side of 12850, and from 40 to 100 in height.
  EXPECT_EQ(g.box_min, (Vec3{12820, 12820, 40}));
  EXPECT_EQ(g.box_max, (Vec3{12880, 12880, 100}));
  ASSERT_TRUE(g.label_point);
  EXPECT_EQ(test::vertices_with(list, sword_texture), 2 * box_vertices);

  // A copy, since the next draw works on the same item.
  const ScreenPoint seen = *g.label_point;
  // Tile 10 lies outside the view volume of 100 to 156, so the next draw must skip the item.
  items.items().at(2).position = {1000, 1000, 0};
  draw();
  EXPECT_FALSE(items.items().at(2).in_view);
  EXPECT_EQ(items.items().at(2).label_point, seen) << "out of view it keeps its last point";
  EXPECT_TRUE(list.vertices.empty());
}

TEST_F(GroundItemsTest, WornPartsArePosedOnTheSkeleton) {
  items.insert_loaded(4, item(8, 0), 128, 128, false, nullptr, 0, random);
  draw();
  EXPECT_EQ(test::vertices_with(list, armour_texture), box_vertices);
  // The armour has no pose of its own; with the player model gone it is left out rather than drawn
  // unposed.
  models.player.reset();
  draw();
  EXPECT_TRUE(list.vertices.empty()) << "no skeleton, no body part";
}

TEST_F(GroundItemsTest, AnItemWithoutAModelStaysAndIsTicked) {
  // The fixture registers no model for group 3, index 7. Such an item is still kept and ticked,
  // but it gets no vertices and no label point.
  items.insert_loaded(8, item(3, 7), 128, 128, true, nullptr, 0, random);
  items.update(nullptr, effects, random);
  draw();
  EXPECT_TRUE(list.vertices.empty());
  EXPECT_EQ(items.items().at(8).ticks, 2u);
  EXPECT_FALSE(items.items().at(8).label_point);
}

}  // namespace
}  // namespace zarn_3d::ground
