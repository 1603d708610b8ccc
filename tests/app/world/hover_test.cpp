/*
 * Checks the ray and box test on its own, then what refresh_hover picks under the mouse. The
 * Hovering fixture builds one ray from the scene's camera through a fixed mouse point, and its
 * tests lay boxes along that ray by hand instead of drawing figures, so the nearer box is known by
 * its share. The outcome is read from the scene's hover fields and auto_attack_mode, which carry
 * over from one refresh to the next.
 */
#include <gtest/gtest.h>

#include <zarn_3d/pick.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

TEST(Slab, ARayMeetsABoxAheadOrAroundItsStartButNotBehindOrBeside) {
  struct Case {
    Vec3 start, end;
    bool hit;
  };
  const Vec3 lo{0, 0, 0}, hi{10, 10, 10};
  // The end point gives only a direction: the first ray stops at x = -4 yet hits a box that starts
  // at 0. The last one reaches x = 0 and y = 0 at the same moment, half way along, which must
  // still count as a hit.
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
  // The ray depends on the camera, so hero and focus are set before update_camera. Without a
  // context no scene is made and s stays null.
  void SetUp() override {
    WorldFixture::SetUp();
    if (!ctx) return;
    s = scene(0);
    s->hero = Character::create(0x20, 100, 100, 0, 0, &*s->terrain);
    s->focus = {s->hero->x, s->hero->y, s->hero->z};
    const auto cam = s->update_camera();
    // The view is 432 high on a screen of 480, and the result is dereferenced unchecked, so the
    // mouse point has to stay inside the view.
    ray = *pick::mouse_ray(cam, {0, 0, 640, 432}, screen, mouse);
  }
  // A point a share of the way along the ray.
  Vec3 along(float share) const {
    return {ray.start[0] + (ray.end[0] - ray.start[0]) * share, ray.start[1] + (ray.end[1] - ray.start[1]) * share,
            ray.start[2] + (ray.end[2] - ray.start[2]) * share};
  }
  // A cube of side 80 centred on the ray, pushed into the drawn list as if a frame had shown it. A
  // smaller share is nearer the camera.
  void box(std::uint16_t kind, std::uint16_t id, std::uint8_t group, float share) {
    const Vec3 p = along(share);
    s->drawn.push_back({kind, id, p, {p[0] - 40, p[1] - 40, p[2] - 40}, {p[0] + 40, p[1] + 40, p[2] + 40}, 1, false, group});
  }
  void refresh(bool alt = false, bool over = false) {
    FrameInput in;
    in.mouse = mouse;
    in.alt = alt;
    s->refresh_hover(in, screen, over);
  }

  std::array<float, 2> mouse{320, 200};
  pick::ViewRay ray;
  std::unique_ptr<WorldScene> s;
};

TEST_F(Hovering, TheBoxNearerTheCameraWinsThoughDrawnLater) {
  s->add_monster(*ctx, 7, 19, 90, 90, "");
  s->add_monster(*ctx, 8, 19, 90, 91, "");
  // The farther box goes in first, so taking the first hit would wrongly give 7.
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
  const Vec3 p = along(0.015f);
  // No frame has run, so the item's view flag and box are filled in by hand. At 0.015 it lies
  // behind the monster's 0.01: with Alt it wins by rule, not by distance.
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
  // The box of group 8 is the nearer one, so it must be skipped without hiding the NPC of group 4
  // behind it.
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
  // Only 8 lies under the mouse. The engaged 7 has no box at all, so it can stay hovered only by
  // being held over from before.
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

}  // namespace
}  // namespace zarn_3d::scenes::world::test
