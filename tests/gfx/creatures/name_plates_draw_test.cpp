/*
 * Checks where floating name plates land and when they are left out, by drawing them into a list
 * and reading the quads back. Each test lists its entities, gives plates their text, then draws
 * and looks at the boxes or at the bare list. Plates and entities meet by kind and id, so a plate
 * needs its owner in the list before it shows. The draw list is made anew for each draw, while
 * plates, camera and entities carry over to the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <zarn_3d/core/creatures/name_plates.hpp>
#include <zarn_3d/gfx/render/text.hpp>

#include <kit/quads.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::name_plates {
namespace {

// Plates need no glyphs to be placed: without a face every text is 0 wide
// and draws nothing, and the boxes are 3 pixels wide.
class PlateDraw : public testing::Test {
 protected:
  // The arguments change the target's size alone: the view rectangle stays 640 x 480, so a zero
  // here stands for a window without area.
  void draw(std::uint32_t width = 640, std::uint32_t height = 480) {
    list = gfx::DrawList::for_target(width, height, width, height);
    plates.draw(fonts, list, {camera, {0, 0, 640, 480}}, entities);
  }
  // The boxes and balloons, in drawing order.
  std::vector<test::Quad> boxes() const {
    std::vector<test::Quad> out;
    for (const test::Quad& q : test::list_quads(list)) {
      if (q.texture == gfx::white_texture) out.push_back(q);
    }
    return out;
  }

  NamePlates plates;
  text::Fonts fonts{text::Faces{}, {1, 2}, 1};
  camera::Camera camera = test::world_camera_at({5000, 5000, 0}, 1000);
  std::vector<NamedEntity> entities;
  gfx::DrawList list;
};

// Number 0 went to the monster and 1 to the player, so the colour check on b[0] also settles which
// of the two is the upper plate. They part along y and keep the same x.
TEST_F(PlateDraw, TwoPlatesAtOnePointEndOnePitchApart) {
  entities = {{{entity_kind::monster, 1}, {5000, 5000, 0}}, {{entity_kind::player, 2}, {5000, 5000, 0}}};
  plates.set_text(entity_kind::monster, 1, "Gloop", 0, {}, {});
  plates.set_text(entity_kind::player, 2, "Alba", 1, {}, {});
  draw();
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_FLOAT_EQ(b[0].rect.height, 12);
  EXPECT_FLOAT_EQ(b[0].rect.width, 3);
  EXPECT_FLOAT_EQ(b[1].rect.y - b[0].rect.y, 60);  // 5 x 12 x 480 / 480
  EXPECT_FLOAT_EQ(b[0].rect.x, b[1].rect.x);
  EXPECT_EQ(b[0].color, box_colour(0));
}

// The plate's own number is 0 but its prefix brings 1, and both the box and the balloon take their
// colour from the prefix.
TEST_F(PlateDraw, APlateSitsAboveItsOwnerWithItsBalloonUnderIt) {
  entities = {{{entity_kind::monster, 1}, {5000, 5000, 0}}};
  plates.set_text(entity_kind::monster, 1, "Gloop", 0, Prefix{"[W] ", 1}, Speech{"one", false});
  draw();
  auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].color, box_colour(1));
  EXPECT_EQ(b[1].color, balloon_colour(1));
  EXPECT_FLOAT_EQ(b[1].rect.y, b[0].rect.y + 12);
  EXPECT_FLOAT_EQ(b[1].rect.height, 12);
  // Above the point 60 over the owner's feet, 36 units over its screen spot.
  const auto spot = pick::world_to_screen(camera, {0, 0, 640, 480}, {640, 480}, {5000, 5000, 60});
  ASSERT_TRUE(spot);
  EXPECT_FLOAT_EQ(b[0].rect.y, static_cast<float>(spot->y - 36));

  // The second line joins the balloon already there: still two boxes, with 2 lines x 12 = 24
  // pixels of balloon.
  NamePlates::push_speech(plates.plates[0], "two", false);
  draw();
  b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_FLOAT_EQ(b[1].rect.height, 24);
}

// First the text has no owner in the list; then the owner is there but the timer stands at 0.
// Either one alone is enough to draw nothing.
TEST_F(PlateDraw, PlatesOfAbsentOrRunOutOwnersAreNotDrawn) {
  plates.set_text(entity_kind::monster, 1, "Gloop", 0, {}, {});
  draw();
  EXPECT_TRUE(list.vertices.empty());
  entities = {{{entity_kind::monster, 1}, {5000, 5000, 0}}};
  plates.plates[0].show_timer = 0;
  draw();
  EXPECT_TRUE(list.vertices.empty());
  EXPECT_TRUE(list.commands.empty());
}

TEST_F(PlateDraw, PlatesStayOnTheScreen) {
  entities = {{{entity_kind::monster, 1}, {5000, 5000, 0}}};
  plates.set_text(entity_kind::monster, 1, "Gloop", 0, {}, {});
  struct Case {
    camera::Vec3 look_at;  // the owner lands off the screen's edges
    float x, y;
  };
  // The first case is held on both axes, at x 0 and y 480 - 60 = 420. The second is held on x
  // alone, at 640 - 3 = 637 so that the 3 pixel box still fits; its y is the usual spot less 36,
  // 330 - 36 = 294.
  for (const Case& c : {Case{{4800, 5600, 0}, 0, 480 - 60}, Case{{4400, 4700, 0}, 640 - 3, 330 - 36}}) {
    camera = test::world_camera_at(c.look_at, 1000);
    draw();
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FLOAT_EQ(b[0].rect.x, c.x);
    EXPECT_FLOAT_EQ(b[0].rect.y, c.y);
  }
}

TEST_F(PlateDraw, AMinimisedWindowDrawsNoPlates) {
  entities = {{{entity_kind::monster, 1}, {5000, 5000, 0}}};
  plates.set_text(entity_kind::monster, 1, "Gloop", 0, {}, Speech{"hello", false});
  for (const auto& [w, h] : {std::pair<std::uint32_t, std::uint32_t>{0, 0}, {640, 0}, {0, 480}}) {
    draw(w, h);
    EXPECT_TRUE(list.vertices.empty()) << w << " x " << h;
    EXPECT_TRUE(list.commands.empty()) << w << " x " << h;
  }
  // The same plate shows again at full size, so the empty lists above came from the zero sides and
  // not from a plate that had run out.
  draw();
  EXPECT_FALSE(list.vertices.empty());
}

}  // namespace
}  // namespace zarn_3d::name_plates
