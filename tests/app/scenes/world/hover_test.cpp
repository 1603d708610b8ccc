/*
 * Tests which monster, NPC or ground item the scene takes to be under the mouse. After a check of
 * the ray and box test alone, the fixture builds a scene on map 0 and keeps the ray through a
 * fixed mouse point. The tests lay boxes along that ray in the scene's drawn list, call
 * refresh_hover and read the result from hover. No frame is drawn, so the boxes and the records
 * behind them are made by hand.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/render/pick.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

TEST(Slab, ARayMeetsABoxAheadOrAroundItsStartButNotBehindOrBeside) {
  struct Case {
    Vec3 start, end;
    bool hit;
  };
  const Vec3 lo{0, 0, 0}, hi{10, 10, 10};
  // The two points give only a direction: from x -5 through -4 the face at 0 is met five steps on,
  // while from 15 through 16 the faces lie at -5 and -15 steps, behind the start. In the parallel
  // case y never changes, so 20 can never come within 0 to 10.
  for (const Case& c : {Case{{-5, 5, 5}, {-4, 5, 5}, true},     // ahead, beyond the end point
                        Case{{5, 5, 5}, {6, 6, 6}, true},       // from inside
                        Case{{15, 5, 5}, {16, 5, 5}, false},    // pointing away
                        Case{{-5, 20, 5}, {-4, 20, 5}, false},  // parallel, beside
                        Case{{-5, -5, 5}, {5, 5, 5}, true}}) {  // through an edge
    EXPECT_EQ(ray_hits_box(c.start, c.end, lo, hi), c.hit);
  }
}

constexpr std::array<float, 2> screen{640, 480};

class Hovering : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so this one must stop itself
    // before it uses an empty ctx.
    if (!ctx) return;
    s = scene(0);
    s->hero = Character::create(0x20, 100, 100, 0, 0, &*s->terrain);
    s->focus = {s->hero->x, s->hero->y, s->hero->z};
    const auto cam = s->update_camera();
    ray = *pick::mouse_ray(cam, {0, 0, 640, 432}, screen, mouse);
  }
  // A point a share of the way along the ray.
  Vec3 along(float share) const {
    return {ray.start[0] + (ray.end[0] - ray.start[0]) * share, ray.start[1] + (ray.end[1] - ray.start[1]) * share,
            ray.start[2] + (ray.end[2] - ray.start[2]) * share};
  }
  void box(std::uint16_t kind, std::uint16_t id, std::uint8_t group, float share) {
    const Vec3 p = along(share);
    // The cube is centred on the ray, 40 to each side, so the mouse always points at it; a smaller
    // share puts it nearer the camera.
    s->drawn.push_back({kind, id, p, {p[0] - 40, p[1] - 40, p[2] - 40}, {p[0] + 40, p[1] + 40, p[2] + 40}, 1, false, group});
  }
  void refresh(bool alt = false, bool over = false) {
    FrameInput in;
    in.mouse = mouse;
    in.alt = alt;
    s->refresh_hover(in, screen, over);
  }

  // SetUp makes ray from this point, so a test that moves the mouse must make the ray again.
  std::array<float, 2> mouse{320, 200};
  pick::ViewRay ray;
  std::unique_ptr<WorldScene> s;
};

TEST_F(Hovering, TheBoxNearerTheCameraWinsThoughDrawnLater) {
  s->add_monster(*ctx, 7, 19, 90, 90, "");
  s->add_monster(*ctx, 8, 19, 90, 91, "");
  // The farther box is listed first, so taking the first hit would give 7.
  box(0, 7, 2, 0.02f);
  box(0, 8, 2, 0.01f);
  refresh();
  EXPECT_EQ(s->hover.target_kind, 0);
  EXPECT_EQ(s->hover.target_id, 8);
}

TEST_F(Hovering, AltTakesTheItemBeforeTheMonsterWithoutAltTheMonsterWins) {
  s->add_monster(*ctx, 7, 19, 90, 90, "");
  box(0, 7, 2, 0.01f);
  s->ground_items.insert_loaded(5, {10, 14 * 512 + 15}, 90, 92, false, &*s->terrain, 0, s->random);
  auto& item = s->ground_items.items().at(5);
  // The item's middle lies behind the monster's, 0.015 against 0.01, so Alt and not distance
  // decides.
  const Vec3 p = along(0.015f);
  item.in_view = true;
  item.box_min = {p[0] - 30, p[1] - 30, p[2] - 30};
  item.box_max = {p[0] + 30, p[1] + 30, p[2] + 30};
  refresh(true);
  EXPECT_EQ(s->hover.ground_item, std::optional<std::uint16_t>{5});
  EXPECT_EQ(s->hover.target_kind, 0xffff);
  refresh(false);
  EXPECT_FALSE(s->hover.ground_item);
  EXPECT_EQ(s->hover.target_id, 7);
}

TEST_F(Hovering, NpcsSetTheNpcAndTheUnpickableGroupIsNeverHovered) {
  s->add_monster(*ctx, 20, 240, 90, 90, "");
  box(0, 21, 8, 0.005f);
  box(0, 20, 4, 0.01f);
  refresh();
  EXPECT_EQ(s->hover.npc, std::optional<std::uint16_t>{20});
  EXPECT_EQ(s->hover.target_kind, 0xffff);
  EXPECT_EQ(s->auto_attack_mode, 2);
}

TEST_F(Hovering, AnEngagedMonsterStaysWhileNoButtonIsHeldEvenOverTheInterface) {
  s->add_monster(*ctx, 7, 19, 90, 90, "");
  s->add_monster(*ctx, 8, 19, 90, 91, "");
  // Only 8 has a box under the mouse; 7 can stay hovered only by being held.
  box(0, 8, 2, 0.01f);
  s->auto_attack = 1;
  s->auto_attack_mode = 0;
  s->hover.target_kind = 0;
  s->hover.target_id = 7;
  refresh(false, true);
  EXPECT_EQ(s->hover.target_id, 7);
  refresh();
  EXPECT_EQ(s->hover.target_id, 7);
  // Auto-attack off lets it go: over the interface nothing is hovered.
  s->auto_attack = 0;
  refresh(false, true);
  EXPECT_EQ(s->hover.target_kind, 0xffff);
  EXPECT_EQ(s->auto_attack_mode, 2);
}

TEST_F(Hovering, ACharacterInAClosedAreaIsPickedOnlyFromInsideIt) {
  struct Case {
    const char* what;
    std::uint8_t map;
    std::uint8_t monster_area, hero_area;
    bool hovered;
  };
  for (const Case& c : {Case{"map 0, into area 4 from outside", 0, 4, 0, false},
                        Case{"map 0, within area 4", 0, 4, 4, true},
                        Case{"map 0, area 3 is open", 0, 3, 0, true},
                        Case{"map 2, into area 3 from outside", 2, 3, 0, false},
                        Case{"map 2, within area 3", 2, 3, 3, true},
                        Case{"map 3 closes no area", 3, 4, 0, true}}) {
    // One scene serves all cases, so the last case's box and hover must go first.
    s->drawn.clear();
    s->hover = {};
    s->map = c.map;
    s->add_monster(*ctx, 7, 19, 90, 90, "");
    box(0, 7, 2, 0.01f);
    const Vec3 p = s->drawn.back().position;
    auto& layer = s->terrain->mapping.layer1;
    std::ranges::fill(layer, 0);
    // The area goes under the drawn position, 100 units to a tile, not at 90, 90 where the monster
    // was added.
    layer[terrain::index_of(static_cast<std::size_t>(p[0] / 100), static_cast<std::size_t>(p[1] / 100))] =
        c.monster_area;
    // The hero's area is its tile's, as the tick reads it.
    layer[terrain::index_of(s->hero->tile)] = c.hero_area;
    // The tick must follow the layer's writes and precede refresh, as it sets the hero's area.
    s->tick(0);
    ASSERT_EQ(s->area, c.hero_area) << c.what;
    refresh();
    EXPECT_EQ(s->hover.target_kind, c.hovered ? 0 : 0xffff) << c.what;
  }
}

TEST_F(Hovering, AreasOffTheLayerAreOpenAndReadAsZero) {
  // -50 / 100 cuts to 0, so this reads tile (0, 1).
  EXPECT_EQ(s->area_at(-50, 120), s->terrain->mapping.layer1[terrain::index_of(0, 1)]);
  // 25600 / 100 is column 256, one past the last.
  EXPECT_FALSE(s->area_at(25'600, 100));
  s->terrain->mapping.layer1.resize(256);
  EXPECT_FALSE(s->area_at(100, 250));
  s->terrain.reset();
  EXPECT_FALSE(s->area_at(100, 100));
  s->focus = {1000, 1000, 0};
  s->tick(0);
  EXPECT_EQ(s->area, 0);
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
