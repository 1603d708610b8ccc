// Players as the world's 3D pass shows them: a dressed player stands where
// and how its gear says from the moment it is made.

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

// ---- dressed players

struct DressCase {
  const char* what;
  std::uint8_t map;
  std::vector<args::ItemSpec> items;
  float lift;           // above the ground, on a ridden flyer
  std::uint64_t stand;  // the stand action its gear gives
};

TEST_F(WorldFixture, ADressedPlayerStandsAsItsGearSaysFromItsFirstFrame) {
  // Outside the town square, where a rider rides and a weapon is drawn.
  const std::vector<DressCase> cases{
      {"a rider of the flying mount", 0, {{13, 3, 0, false, false}}, 30, 11},
      {"a swordsman on a fortress map", 18, {{0, 0, 0, false, false}}, 0, 3},
  };
  for (const DressCase& c : cases) {
    SCOPED_TRACE(c.what);
    start::StartOptions o;
    o.offline = args::OfflineSpot{c.map, 100, 100};
    args::DressSpec dress;
    dress.x = dress.y = 100;
    dress.items = c.items;
    o.dress = {dress};
    const auto s = WorldScene::create_offline(*ctx, o);
    gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
    FrameInput input;
    input.mouse = FrameInput::outside;
    s->run_frame({*ctx, input, list});

    const Character& p = s->players.at(0x4000);
    EXPECT_EQ(p.action.action, c.stand);
    const float ground = s->terrain ? s->terrain->height_at(p.x, p.y) : 0;
    const auto drawn = std::ranges::find_if(s->drawn, [](const DrawnCharacter& d) { return d.kind == 1; });
    ASSERT_NE(drawn, s->drawn.end());
    EXPECT_FLOAT_EQ(drawn->position[2], ground + c.lift);
  }
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
