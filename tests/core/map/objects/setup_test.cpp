/*
 * Checks how placement records become map objects. place_objects goes through the records in
 * order, drops types without a model slot, fills in load defaults, then applies the rules of the
 * given map: blend meshes, speeds, effect states, fixed poses, seats and phases. Map 30 puts five
 * siege pieces ahead of the file's objects, and its effect states also depend on a flag.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/map/objects.hpp>

namespace zarn_3d::objects {
namespace {

ObjectPlacement at(std::uint16_t type, Vec3 position = {1000, 2000, 30}, Vec3 angles = {0, 0, 0}, float scale = 1) {
  return {type, position, angles, scale};
}

// The type must be below 160: a dropped record would leave the list empty on most maps, and back()
// needs an element. On map 30 the five siege pieces come first, so back() is still the placed
// object.
MapObject placed_one(std::uint8_t map, const ObjectPlacement& p) {
  const PlacedObjects placed = place_objects(map, std::vector{p});
  EXPECT_EQ(placed.objects.size(), map == 30 ? 6u : 1u);
  return placed.objects.back();
}

TEST(ObjectSetup, Map0NamesItsModelsByKind) {
  std::size_t models = 0;
  std::vector<bool> used(model_slots);
  for (const ModelGroup& g : map0_model_groups) {
    models += g.count;
    // at() throws if a group reaches past the model slots, which also keeps the plain write below
    // in range.
    for (std::size_t s = g.first; s < g.first + g.count; ++s) {
      EXPECT_FALSE(used.at(s)) << "slot " << s << " named twice";
      used[s] = true;
    }
  }
  EXPECT_EQ(models, 112u);
  for (std::size_t s = 13; s <= 19; ++s) EXPECT_FALSE(used[s]) << s;
  EXPECT_EQ(map0_model_groups[8].name, "DoungeonGate");
  EXPECT_EQ(map0_model_groups[8].first, 55u);
  EXPECT_EQ(map0_model_groups.back().first, 151u);
}

TEST(ObjectSetup, AnObjectStartsAtItsLoadValues) {
  // Type 3 on map 5 has no rule of its own, so what the record does not set shows the common
  // defaults.
  const MapObject o = placed_one(5, at(3, {1, 2, 3}, {4, 5, 6}, 2.5f));
  EXPECT_EQ(o.type, 3u);
  EXPECT_EQ(o.position, (Vec3{1, 2, 3}));
  EXPECT_EQ(o.angles, (Vec3{4, 5, 6}));
  EXPECT_EQ(o.scale, 2.5f);
  EXPECT_EQ(o.action, ActionState{});
  EXPECT_EQ(o.alpha, 1);
  EXPECT_EQ(o.target_alpha, 1);
  EXPECT_EQ(o.blend_mesh, -1);
  EXPECT_EQ(o.effect_state, -1);
  EXPECT_FLOAT_EQ(o.anim_speed, 0.16f);
  EXPECT_EQ(o.view_margin, -30);
  EXPECT_EQ(o.seat_box_max, (Vec3{40, 40, 80}));
  EXPECT_TRUE(o.lit);
  EXPECT_FALSE(o.visible);
  EXPECT_FALSE(o.seat);
}

TEST(ObjectSetup, TypesPastTheSlotsAreLeftOutOnEveryMap) {
  for (std::uint8_t map : {0, 7, 30}) {
    // 159 is the last type kept; 160 and 480 are dropped without leaving a gap, so type 3 follows
    // directly.
    const PlacedObjects placed = place_objects(map, std::vector{at(159), at(160), at(480), at(3)});
    const std::size_t own = map == 30 ? 5 : 0;
    ASSERT_EQ(placed.objects.size(), own + 2) << int(map);
    EXPECT_EQ(placed.objects[own].type, 159u);
    EXPECT_EQ(placed.objects[own + 1].type, 3u);
  }
}

TEST(ObjectSetup, TheMapTablesSetBlendMeshesSpeedsAndEffectStates) {
  struct Case {
    std::uint8_t map;
    std::uint16_t type;
    std::int32_t blend_mesh;
    float anim_speed;
    std::int32_t effect_state;
    float view_margin;
  };
  // Several rows pair a type with a map where its rule does not hold: 52 has blend mesh 1 on map 0
  // but none on map 4, and 58 has mesh 0 on map 71 but none on map 72.
  const Case cases[] = {
      {0, 52, 1, 0.16f, -1, -30},  {0, 59, -1, 0, -1, -30},    {0, 80, -1, 0.16f, -1, -50},
      {0, 90, 1, 0.3f, -1, -30},   {0, 150, 1, 0.3f, -1, -30}, {0, 97, -1, 0.3f, -1, -30},
      {0, 119, 2, 0.16f, -1, -30}, {0, 105, 3, 0.16f, -1, -30}, {0, 122, 4, 0.16f, -1, -30},
      {0, 118, 8, 0.16f, -1, -30}, {0, 133, -1, 0.16f, -2, -30}, {1, 60, -1, 0.16f, -2, -30},
      {2, 93, 0, 0.16f, -1, -30},  {2, 56, 1, 0.16f, -1, -30},  {2, 78, 3, 0.16f, -1, -30},
      {2, 100, -1, 0.16f, -2, -30}, {3, 9, 3, 0.16f, -1, -30},  {3, 37, 0, 0.16f, -1, -30},
      {3, 18, 2, 0.16f, -1, -30},  {3, 38, -1, 0.16f, -2, -30}, {7, 39, -1, 0.16f, -2, -30},
      {19, 33, -1, 0.16f, -2, -30}, {19, 22, -1, 0.16f, -1, -30}, {39, 52, -1, 0.16f, -2, -30},
      {71, 58, 0, 0.16f, -1, -30}, {72, 58, -1, 0.16f, -1, -30}, {72, 1, 1, 0.3f, -1, -30},
      {71, 3, 2, 0.16f, -1, -30},  {4, 52, -1, 0.16f, -1, -30},
  };
  for (const Case& c : cases) {
    const MapObject o = placed_one(c.map, at(c.type));
    EXPECT_EQ(o.blend_mesh, c.blend_mesh) << int(c.map) << "/" << c.type;
    EXPECT_FLOAT_EQ(o.anim_speed, c.anim_speed) << int(c.map) << "/" << c.type;
    EXPECT_EQ(o.effect_state, c.effect_state) << int(c.map) << "/" << c.type;
    EXPECT_EQ(o.view_margin, c.view_margin) << int(c.map) << "/" << c.type;
  }
}

TEST(ObjectSetup, Map2DoorsKeepAWholeHeadingAndTheirRestPose) {
  struct Case {
    float z, expected;
  };
  // The heading is cut to an integer, then reduced by 360 with its sign kept: 725.5 becomes 725,
  // then 5, and -725.5 becomes -5. NaN counts as 0 and 3e9 is held at the largest int, leaving
  // 127; a plain cast of either would be undefined in C++.
  for (const Case c : {Case{725.5f, 5}, Case{-30, -30}, Case{-725.5f, -5}, Case{NAN, 0}, Case{3e9f, 2147483647 % 360}}) {
    const MapObject o = placed_one(2, at(86, {5, 6, 7}, {1, 2, c.z}));
    EXPECT_EQ(o.angles[2], c.expected) << c.z;
    EXPECT_EQ(o.start_angles, (Vec3{1, 2, c.expected})) << c.z;
    EXPECT_EQ(o.start_position, (Vec3{5, 6, 7}));
  }
  // Type 21 is no door, so its heading keeps the fraction and no rest position is stored.
  const MapObject other = placed_one(2, at(21, {5, 6, 7}, {0, 0, 725.5f}));
  EXPECT_EQ(other.angles[2], 725.5f);
  EXPECT_EQ(other.start_position, Vec3{});
}

TEST(ObjectSetup, SinkingTypesOfMaps18To23RememberWhereTheyStood) {
  const MapObject o = placed_one(21, at(27, {5, 6, 7}));
  EXPECT_EQ(o.effect_state, -2);
  EXPECT_EQ(o.start_position, (Vec3{5, 6, 7}));
}

TEST(ObjectSetup, Map39LowersItsType0) {
  // The map lowers this type by 2000 units, 2500 to 500; map 38 leaves the same type alone.
  EXPECT_EQ(placed_one(39, at(0, {0, 0, 2500})).position[2], 500);
  EXPECT_EQ(placed_one(38, at(0, {0, 0, 2500})).position[2], 2500);
}

TEST(ObjectSetup, Map55MovesItsTwoTypesWhateverTheFileSays) {
  // Position, angles and scale from the record are all replaced, so editing them in the file has
  // no effect for this type.
  const MapObject a = placed_one(55, at(86, {1, 2, 3}, {4, 5, 6}, 9));
  EXPECT_EQ(a.position, (Vec3{8600, 25000, 5000}));
  EXPECT_EQ(a.angles, Vec3{});
  EXPECT_EQ(a.scale, 60);
  EXPECT_EQ(placed_one(55, at(90)).scale, 110);
  EXPECT_EQ(placed_one(54, at(90)).scale, 1);
}

TEST(ObjectSetup, Map31PhasesComeFromTheLoadsOwnGenerator) {
  const PlacedObjects placed = place_objects(31, std::vector{at(27), at(3), at(54), at(27)});
  SceneRandom own;
  // Types 27 and 54 each take one draw, giving a phase from 0 to 9.99. Type 3 takes none, so
  // record 2 gets the second draw. The generator starts from its default state, which makes the
  // phases the same on each load.
  for (std::size_t k : {0u, 2u, 3u}) {
    EXPECT_FLOAT_EQ(placed.objects[k].phase, static_cast<float>(own.next() % 1000) * 0.01f) << k;
  }
  EXPECT_EQ(placed.objects[1].phase, 0);
}

TEST(ObjectSetup, AtMost200SeatsALoad) {
  std::vector<ObjectPlacement> many(201, at(6));
  // Makes 202 seat types in all, with one box seat among the first 200. Seats are given in record
  // order, so indexes 0 to 199 get one and the last two objects are placed without.
  many.insert(many.begin() + 10, at(133));
  const PlacedObjects placed = place_objects(0, many);
  std::size_t seats = 0;
  for (const MapObject& o : placed.objects) seats += o.seat ? 1 : 0;
  EXPECT_EQ(seats, 200u);
  EXPECT_TRUE(placed.objects[199].seat);
  EXPECT_FALSE(placed.objects[200].seat);
  EXPECT_FALSE(placed.objects[201].seat);
  EXPECT_EQ(placed.objects[10].seat_box_max, (Vec3{40, 40, 160})) << "a box seat";
  EXPECT_EQ(placed.objects[0].seat_box_max, (Vec3{40, 40, 80}));
}

TEST(ObjectSetup, SeatListsAreByMap) {
  EXPECT_TRUE(placed_one(72, at(75)).seat);
  // The same type 75 is a seat on map 72 but not on map 71.
  EXPECT_FALSE(placed_one(71, at(75)).seat);
  EXPECT_TRUE(placed_one(2, at(91)).seat);
  EXPECT_EQ(placed_one(2, at(91)).seat_box_max[2], 160);
}

TEST(ObjectSetup, Map30StartsWithFiveSiegePiecesEvenWithoutAFile) {
  const PlacedObjects placed = place_objects(30, {});
  ASSERT_EQ(placed.objects.size(), 5u);
  const float xs[] = {6500, 7100, 9100, 11800, 12300};
  for (std::size_t k = 0; k < 5; ++k) {
    const MapObject& o = placed.objects[k];
    EXPECT_EQ(o.type, siege_slot);
    EXPECT_EQ(o.position, (Vec3{xs[k], 11300, 270}));
    EXPECT_EQ(o.effect_state, -1);
    EXPECT_EQ(o.scale, 1);
  }
  // The flag only changes the starting effect state, from -1 to -2.
  EXPECT_EQ(siege_objects(true)[0].effect_state, -2);
}

TEST(ObjectSetup, Map30TypesShowWithTheFlagOnOrOff) {
  struct Case {
    std::uint16_t type;
    std::int32_t off, on;
  };
  // Types 4, 45 and 88 are at -1 with the flag on, 16 and 84 with it off, and 42 ignores it. The
  // second call reuses the object, so the state must be written both ways: type 4 goes from -2
  // back to -1.
  for (const Case c : {Case{4, -2, -1}, Case{45, -2, -1}, Case{88, -2, -1}, Case{16, -1, -2}, Case{84, -1, -2},
                       Case{42, -1, -1}}) {
    MapObject o;
    o.type = c.type;
    initial_effect_state(o, false);
    EXPECT_EQ(o.effect_state, c.off) << c.type;
    initial_effect_state(o, true);
    EXPECT_EQ(o.effect_state, c.on) << c.type;
  }
  // Type 19 on this map ignores the record's scale of 4.
  const MapObject big = placed_one(30, at(19, {}, {}, 4));
  EXPECT_EQ(big.scale, 1);
  EXPECT_EQ(placed_one(30, at(39)).effect_state, -1) << "the flag's rule comes after type 39's own";
}

TEST(ObjectSetup, Map30CopiesItsType79Objects) {
  const PlacedObjects placed = place_objects(30, std::vector{at(79, {1, 2, 3}, {0, 0, 90}), at(5), at(79)});
  // The copies keep file order and skip the type 5 record between them. Other maps collect none.
  ASSERT_EQ(placed.type79_points.size(), 2u);
  EXPECT_EQ(placed.type79_points[0], (Type79Point{{1, 2, 3}, {0, 0, 90}, {}}));
  EXPECT_TRUE(place_objects(29, std::vector{at(79)}).type79_points.empty());
}

TEST(ObjectSetup, Map30BannersScroll) {
  MapObject banner;
  banner.type = 83;
  scroll_map30_object(banner, 1000, false);
  EXPECT_EQ(banner.blend_mesh, 1);
  EXPECT_FLOAT_EQ(banner.scroll_v, -0.4f);
  banner.type = 81;
  scroll_map30_object(banner, 1000, false);
  // The offset is worked out from the time, not added up: the -0.4 left by type 83 is overwritten.
  // Type 81 scrolls the other way at half the rate.
  EXPECT_FLOAT_EQ(banner.scroll_v, 0.2f);
  EXPECT_EQ(banner.effect_state, -1);
  scroll_map30_object(banner, 1000, true);
  EXPECT_EQ(banner.effect_state, -2);
}

}  // namespace
}  // namespace zarn_3d::objects
