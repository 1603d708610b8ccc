// Players as the world's 3D pass shows them: a dressed player stands where
// and how its gear says from the moment it is made, and a raven is drawn
// right after its owner and only when its owner is drawn.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <map>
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

  // The 3D pass's batches as a string of owner marks: the owner's letter
  // in upper case for its body, in lower case for a raven, each batch
  // going to the owner standing nearest the middle of its vertices (a
  // raven flies about its owner, owners stand tiles apart). Runs of one
  // mark are written once and everything else is left out.
  static std::string figures(const WorldScene& s, const gfx::DrawList& list,
                             const std::map<char, const Character*>& owners) {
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
      if (!b || b->end <= b->first) continue;
      const bool is_raven = raven.contains(b->texture);
      if (!is_raven && !body.contains(b->texture)) continue;
      float x = 0, y = 0;
      for (std::uint32_t i = b->first; i < b->end; ++i) {
        x += list.vertices[i].pos[0];
        y += list.vertices[i].pos[1];
      }
      x /= static_cast<float>(b->end - b->first);
      y /= static_cast<float>(b->end - b->first);
      char mark = '?';
      float nearest = std::numeric_limits<float>::max();
      for (const auto& [letter, owner] : owners) {
        const float d = std::hypot(owner->x - x, owner->y - y);
        if (d < nearest) nearest = d, mark = letter;
      }
      const char c = is_raven ? static_cast<char>(std::tolower(mark)) : mark;
      if (out.empty() || out.back() != c) out.push_back(c);
    }
    return out;
  }
};

TEST_F(Ravens, EachRavenIsDrawnRightAfterItsOwner) {
  // The other players first, the hero after the monsters and players: A,
  // its raven, B, its raven, the hero, the hero's raven.
  auto v = hero_with_raven(100, 100);
  v.players = {player_with_raven(0x4001, 103, 100), player_with_raven(0x4002, 97, 100)};
  const auto s = with_ravens(v);
  ASSERT_EQ(s->ravens.ravens.size(), 3u);
  const gfx::DrawList list = frame(*s, v);
  ASSERT_EQ(std::ranges::count_if(s->drawn, [](const DrawnCharacter& d) { return d.kind != 0; }), 3);
  const std::map<char, const Character*> owners{
      {'A', &s->players.at(0x4001)}, {'B', &s->players.at(0x4002)}, {'H', &*s->hero}};
  EXPECT_EQ(figures(*s, list, owners), "AaBbHh");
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
  const std::map<char, const Character*> owners{{'A', &s->players.at(0x4001)}, {'H', &*s->hero}};
  EXPECT_EQ(figures(*s, list, owners), "H") << "the hero alone";
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
