/*
 * Poses a two-box model at chosen animation frames, renders it off screen with a head-on camera
 * and checks where each box's colour lands. The fixture serves the model and its textures from
 * memory and keeps one camera matrix, used both to draw and to find the pixel of a world point. A
 * picture needs its steps in order: animate fills the pose's bones, transform makes vertices from
 * them, and the draw list gets its view before the model.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/render/model.hpp>

#include <kit/gl.hpp>
#include <kit/models.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::model {
namespace {

constexpr std::uint32_t side = 96;

class ModelRender : public test::HeadlessGl {
 protected:
  void SetUp() override {
    HeadlessGl::SetUp();
    // A return inside the base SetUp ends only that call, so a skip or fatal failure there has to
    // be tested here before the set-up goes on.
    if (IsSkipped() || HasFatalFailure()) return;
    source.add("Data\\Test\\Boxes.bmd", bmd::write_bmd(test::two_boxes(), bmd::version_scrambled));
    source.add("Data\\Test\\red.jpg", test::solid_ozj(8, 8, 220, 20, 20));
    source.add("Data\\Test\\blue.jpg", test::solid_ozj(8, 8, 20, 20, 220));
    cam.position = {0, 0, 600};
    cam.angles = {0, 0, 0};
    vp = cam.view_projection(1);
  }

  test::Picture render(const Model& m, float frame, float previous_frame) {
    m.animate(pose, {0, 0, frame, previous_frame}, BoneMatrix::identity());
    m.transform(pose.bones, 1, {0, 0, 0}, false, pose);
    gfx::DrawList list = gfx::DrawList::for_target(side, side, side, side);
    list.push_view({0, 0, 640, 480}, vp);
    m.draw_with_own_light(list, pose, ModelDraw{});
    return test::Picture{list.viewport_width, list.viewport_height, gl->render_offscreen(list)};
  }

  // The pixel a world point lands on.
  std::array<std::uint32_t, 2> pixel(const Vec3& p) const {
    const camera::Vec4 c = camera::mat4_apply(vp, {p[0], p[1], p[2], 1});
    // Dividing by w gives -1 to 1, mapped here to 0 to 96; y is turned round because picture rows
    // count from the top. A point on the camera's axis gives (0 + 1) / 2 · 96 = 48 both ways.
    return {static_cast<std::uint32_t>((c[0] / c[3] + 1) / 2 * side),
            static_cast<std::uint32_t>((1 - c[1] / c[3]) / 2 * side)};
  }
  std::array<int, 4> at(const test::Picture& pic, const Vec3& p) const {
    auto [x, y] = pixel(p);
    return pic.at(x, y);
  }

  data::MemorySource source;
  texture::TextureCache cache;
  camera::Camera cam;
  camera::Mat4 vp{};
  ModelPose pose;
};

bool reddish(std::array<int, 4> c) { return c[0] > 150 && c[2] < 80; }
bool bluish(std::array<int, 4> c) { return c[2] > 150 && c[0] < 80; }
bool black(std::array<int, 4> c) { return c[0] < 10 && c[1] < 10 && c[2] < 10; }

TEST_F(ModelRender, TheMovedBoneMovesOnlyItsBox) {
  auto m = Model::load({cache, *gl, source}, "Data\\Test\\", "Boxes.bmd");
  ASSERT_TRUE(m) << m.error();
  const test::Picture key0 = render(*m, 0, 0);
  const test::Picture key1 = render(*m, 1, 1);

  // The root's box stands at (-40, 0) in both; the arm's box moves from
  // (60, 0) to (60, 80).
  EXPECT_TRUE(reddish(at(key0, {-40, 0, 20})));
  EXPECT_TRUE(reddish(at(key1, {-40, 0, 20})));
  EXPECT_TRUE(bluish(at(key0, {60, 0, 15})));
  EXPECT_TRUE(black(at(key1, {60, 0, 15})));
  EXPECT_TRUE(black(at(key0, {60, 80, 15})));
  EXPECT_TRUE(bluish(at(key1, {60, 80, 15})));

  // Every pixel that differs lies in the arm's part of the picture.
  const std::uint32_t arm_left = pixel({60 - 30, 0, 15})[0];
  std::size_t changed = 0;
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      if (key0.at(x, y) == key1.at(x, y)) continue;
      ++changed;
      EXPECT_GE(x, arm_left) << "changed pixel at " << x << ", " << y;
    }
  }
  // Keeps the loop above from passing when the two pictures are the same.
  EXPECT_GT(changed, 50u);

  test::expect_golden("model_boxes_key0", key0);
  test::expect_golden("model_boxes_key1", key1);

  // Half way from key 0 into key 1 the arm's box stands between them.
  const test::Picture half = render(*m, 1.5f, 0.5f);
  // The arm is at y 0 in key 0 and y 80 in key 1, so the fraction 0.5 gives 40.
  EXPECT_TRUE(bluish(at(half, {60, 40, 15})));
  EXPECT_TRUE(reddish(at(half, {-40, 0, 20})));
}

}  // namespace
}  // namespace zarn_3d::model
