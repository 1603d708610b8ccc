/*
 * Runs one object per case through the frame, by update or by draw, and checks the trace its map's
 * routine leaves: sprites, requests, vertices and the object's own fields. The details of the
 * routines are not examined here, only that map and type lead to the right one.
 */
#include <gtest/gtest.h>

#include "spawns.hpp"

namespace zarn_3d::objects {
namespace {

using namespace test_fixture;

// Each map's routines reach its objects through the frame: one object
// ticked or drawn by WorldObjects, and the mark its routine leaves.
TEST(MapRows, TheFrameHandsEachMapsObjectsToItsRoutines) {
  struct Case {
    std::uint8_t map;
    std::uint64_t type;
    std::size_t bones;  // 0: no model in the slot
    bool tick;          // through update (else draw)
    std::size_t sprites, requests, vertices;
    float scale_after, scroll_v_after;
    std::int32_t effect_state_after;
  };
  // At time 12345.6 the scroll is -0.345 and not -0.3456, so it uses whole milliseconds within the
  // second. Two boxes of vertices from a one-box model mean it is drawn twice.
  const Case cases[] = {
      {0, 118, 0, true, 0, 0, 0, 1, -0.345f, -1},  {71, 0, 0, true, 0, 0, 0, 1, 0, -1},
      {4, 25, 0, true, 0, 0, 0, 1, 0, -2},         {8, 63, 0, true, 0, 0, 0, 1, 0, -2},
      {0, 105, 0, false, 0, 0, 0, 1, -0.345f, -1}, {2, 100, 1, false, 0, 2, box_vertices, 1, 0, -1},
      {4, 40, 0, false, 0, 2, 0, 1, 0, -1},        {4, 23, 1, false, 0, 0, box_vertices, 1, 0, -1},
      {8, 60, 0, false, 20, 0, 0, 1, 0, -2},       {8, 81, 1, false, 0, 0, 2 * box_vertices, 1, 0, -1},
      {10, 0, 0, false, 20, 0, 0, 1, 0, -2},       {24, 36, 0, false, 1, 0, 0, 0.5f, 0, -2},
      {13, 13, 4, false, 0, 1, box_vertices, 1, 0, -1}, {13, 28, 1, false, 0, 0, 2 * box_vertices, 1, 0, -1},
      {18, 6, 0, false, 10, 0, 0, 1, 0, -2},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::size_t, bmd::Bmd>> models;
    // With no bones the slot stays empty, so those cases show that a routine works without a
    // model.
    if (c.bones > 0) models.emplace_back(c.type, test::boned_model(c.bones));
    WorldObjects w = world_of(c.map, std::move(models), {object_at(c.type)});
    // Set by hand because the tick cases run update without a draw before it.
    w.objects[0].visible = true;
    w.chrome = model::TextureOverride{77, false};
    Scene s;
    if (c.tick) {
      s.update(w, 12345.6f);
    } else {
      s.draw(w, 1, 12345.6f);
    }
    const MapObject& o = w.objects[0];
    // The sprite column is not checked for map 71; its mark is the changed blend_light below.
    if (c.map != 71) {
      EXPECT_EQ(spawned(s.effects).size(), c.sprites) << int(c.map) << " type " << c.type;
    }
    EXPECT_EQ(requests(s.effects).size(), c.requests) << int(c.map) << " type " << c.type;
    EXPECT_EQ(s.vertices(), c.vertices) << int(c.map) << " type " << c.type;
    EXPECT_EQ(o.scale, c.scale_after) << int(c.map) << " type " << c.type;
    EXPECT_FLOAT_EQ(o.scroll_v, c.scroll_v_after) << int(c.map) << " type " << c.type;
    EXPECT_EQ(o.effect_state, c.effect_state_after) << int(c.map) << " type " << c.type;
    if (c.map == 71) {
      EXPECT_EQ(o.type, 0u);
      EXPECT_NE(o.blend_light, 1) << "burns and flickers as map 0's 52";
    }
    // The list holds one object, so its place is 0. An effect without an owner would compare
    // unequal to 0 and fail.
    if (c.sprites > 0 && (c.map == 10 || c.map == 18)) {
      EXPECT_EQ(spawned(s.effects)[0].owner_object, 0u) << "owned by the object's place in the list";
    }
  }
}

}  // namespace
}  // namespace zarn_3d::objects
