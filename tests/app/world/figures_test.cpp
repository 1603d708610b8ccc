// Players as the world's 3D pass shows them: a dressed player stands where
// and how its gear says from the moment it is made, and a raven is drawn
// right after its owner and only when its owner is drawn.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;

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

// ---- ravens

client::WorldView hero_with_raven(std::uint8_t x, std::uint8_t y) {
  auto v = hero_view(x, y);
  zarn_client::ItemData raven;
  raven.group = 13;
  raven.index = 5;
  v.inventory[1] = raven;
  return v;
}

client::ViewPlayer player_with_raven(std::uint16_t id, std::uint8_t x, std::uint8_t y) {
  client::ViewPlayer p;
  p.id = id;
  p.name = "Ash";
  p.start_x = p.pos.x = x;
  p.start_y = p.pos.y = y;
  p.left_hand = client::ItemRef{13, 5};
  return p;
}

class Ravens : public WorldFixture {
 protected:
  // The scene after the view has made its owners and a tick their ravens.
  std::unique_ptr<WorldScene> with_ravens(const client::WorldView& v) {
    auto s = scene(0);
    s->sync_view(*ctx, v, {}, 0);
    s->tick(0);
    return s;
  }
  gfx::DrawList frame(WorldScene& s, const client::WorldView& v) {
    gfx::DrawList list = gfx::DrawList::for_target(64, 48, 640, 480);
    FrameInput input;
    input.mouse = FrameInput::outside;
    s.run_frame({*ctx, input, list, nullptr, nullptr, &v, {}, 40});
    return list;
  }

  // The 3D pass's batches as a string: 'P' a player's body, 'R' a raven,
  // runs of one letter written once and everything else left out.
  static std::string figures(const WorldScene& s, const gfx::DrawList& list) {
    std::set<gfx::TextureId> body, raven;
    for (const auto& [key, m] : s.player_models.body_parts) {
      for (const auto& t : m.textures) {
        if (t) body.insert(*t);
      }
    }
    for (const auto& t : s.player_models.skin_textures) {
      if (t) body.insert(*t);
    }
    if (s.ravens.model) {
      for (const auto& t : s.ravens.model->textures) {
        if (t) raven.insert(*t);
      }
    }
    std::string out;
    for (const auto& command : list.commands) {
      const auto* b = std::get_if<gfx::Batch>(&command);
      if (!b) continue;
      const char c = raven.contains(b->texture) ? 'R' : body.contains(b->texture) ? 'P' : 0;
      if (c && (out.empty() || out.back() != c)) out.push_back(c);
    }
    return out;
  }
};

TEST_F(Ravens, EachRavenIsDrawnRightAfterItsOwner) {
  // The other player first, the hero after the monsters and players.
  auto v = hero_with_raven(100, 100);
  v.players = {player_with_raven(0x4001, 102, 100)};
  const auto s = with_ravens(v);
  ASSERT_EQ(s->ravens.ravens.size(), 2u);
  const gfx::DrawList list = frame(*s, v);
  ASSERT_EQ(std::ranges::count_if(s->drawn, [](const DrawnCharacter& d) { return d.kind != 0; }), 2);
  EXPECT_EQ(figures(*s, list), "PRPR");
}

TEST_F(Ravens, ARavenWhoseOwnerIsNotDrawnIsNotDrawn) {
  // The owner stands far outside the view; its raven has flown into it,
  // above the hero.
  auto v = hero_with_raven(100, 100);
  v.inventory.clear();
  v.players = {player_with_raven(0x4001, 100, 130)};
  const auto s = with_ravens(v);
  ASSERT_EQ(s->ravens.ravens.size(), 1u);
  s->ravens.ravens[0].position = {s->hero->x, s->hero->y, s->hero->z + 300};
  const gfx::DrawList list = frame(*s, v);
  ASSERT_FALSE(std::ranges::any_of(s->drawn, [](const DrawnCharacter& d) { return d.kind == 1; }));
  EXPECT_EQ(figures(*s, list), "P") << "the hero alone";
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
