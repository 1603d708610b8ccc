/*
 * Checks camera arithmetic against worked numbers: projection and view matrices, box culling, the
 * choice of view distance and ground quad, and the way between mouse position, world ray and
 * screen position. Each test builds its own cameras, so the tests share no state and can run in
 * any order. Positions are in world units, but ground quads hold world units divided by 100, so a
 * point is scaled before it is compared with a quad. The picking tests turn a mouse position into
 * an optional ray and feed the ray's end back through world_to_screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/gfx/render/pick.hpp>

namespace zarn_3d::camera {
namespace {

void expect_near(const Vec3& a, const Vec3& b, float tol) {
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

// The world scene's camera behind a hero at (12800, 12800).
Camera world_camera() {
  Camera c;
  // 707 is about 1000 / sqrt(2), so the camera stands some 1000 units from the hero along the
  // ground diagonal; the -45 in the third angle turns it to face him.
  c.position = {12800 + 707, 12800 - 707, 1100};
  c.angles = {-48.5f, 0, -45};
  return c;
}

TEST(Camera, Projection) {
  Camera c;
  c.fov = 35;
  c.view_distance = 2000;
  const Mat4 p = c.projection(4.0f / 3);
  // The vertical scale is the cotangent of half the field of view: 1 / tan(17.5 degrees) = 3.1716.
  // The horizontal scale is that divided by the aspect ratio.
  EXPECT_NEAR(p[5], 3.1716f, 1e-4);
  EXPECT_NEAR(p[0], 3.1716f / 1.33333f, 1e-4);
  EXPECT_FLOAT_EQ(p[11], -1);
  // Depth 0 at the near plane, 1 at the far plane.
  auto depth = [&](float z) {
    // The camera looks along negative z, so a distance z in front of it enters as -z. With p[11] =
    // -1 the resulting w is that distance, and the division by it gives the depth.
    const Vec4 v = mat4_apply(p, {0, 0, -z, 1});
    return v[2] / v[3];
  };
  EXPECT_NEAR(depth(near_plane), 0, 1e-6);
  // A view distance of 2000 puts the far plane at 2800, so geometry somewhat beyond the view
  // distance is not clipped.
  EXPECT_NEAR(depth(2800), 1, 1e-6);
}

TEST(Camera, ViewMatrix) {
  Camera c;
  c.position = {0, 0, 0};
  c.angles = {0, 0, 0};
  const Mat4 v = c.view_matrix();
  // Zero angles mean looking straight down the world's z axis, so the first angle counts up from
  // the ground view, not from the horizon.
  for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(v[i], mat4_identity()[i], 1e-7) << i;

  // The world camera looks at the ground ahead of it, towards the hero.
  const Camera w = world_camera();
  const Mat4 inv = *mat4_inverse(w.view_matrix());
  // A w of 0 makes this a direction, which the translation does not affect; the eye below uses w =
  // 1 and so lands on the camera's position.
  const Vec4 forward = mat4_apply(inv, {0, 0, -1, 0});
  EXPECT_LT(forward[0], 0);  // towards decreasing x and increasing y
  EXPECT_GT(forward[1], 0);
  EXPECT_LT(forward[2], 0);
  const Vec4 eye = mat4_apply(inv, {0, 0, 0, 1});
  expect_near({eye[0], eye[1], eye[2]}, w.position, 1e-2f);
}

TEST(Camera, BoxVisibility) {
  Camera c;
  c.angles = {0, 0, 0};
  // The quad corners stay zero, so the answers below come from the matrix alone. Boxes are passed
  // with the larger corner first.
  ViewVolume v{true, c.view_projection(1), {}, {}};
  EXPECT_TRUE(Camera::box_visible(v, {10, 10, -100}, {-10, -10, -200}));
  EXPECT_FALSE(Camera::box_visible(v, {10, 10, 200}, {-10, -10, 100}));      // behind
  EXPECT_TRUE(Camera::box_visible(v, {-20, 10, -100}, {-500, -10, -110}));   // across the left plane
  EXPECT_FALSE(Camera::box_visible(v, {-400, 10, -100}, {-500, -10, -110}));  // left of it
  EXPECT_FALSE(Camera::box_visible(v, {10, 900, -100}, {-10, 800, -110}));    // above
  // With the box test off, a box behind the camera, rejected above, counts as visible.
  v.box_test = false;
  EXPECT_TRUE(Camera::box_visible(v, {10, 10, 200}, {-10, -10, 100}));
}

TEST(Camera, TableRowsAndViewDistances) {
  EXPECT_EQ(camera_row_index(800), 0u);
  EXPECT_EQ(camera_row_index(1000), 0u);
  EXPECT_EQ(camera_row_index(1050), 1u);
  EXPECT_EQ(camera_row_index(1400), 4u);
  // Inputs beyond the ends are clamped: 800 gets row 0 like 1000, and 1500 gets row 4 like 1400.
  EXPECT_EQ(camera_row_index(1500), 4u);

  const CameraRow& first = camera_table[0];
  EXPECT_EQ(Camera::view_distance_for(0, {17000, 19000}, first), 3000);
  EXPECT_EQ(Camera::view_distance_for(30, {17000, 19000}, first), 3000);
  EXPECT_EQ(Camera::view_distance_for(30, {17500, 19000}, first), 3000);
  // For 30 the position matters: the same row gives 3000 at (17500, 19000) but 2500 here.
  EXPECT_EQ(Camera::view_distance_for(30, {100, 100}, first), 2500);
  EXPECT_EQ(Camera::view_distance_for(39, {100, 100}, first), 2300);
  EXPECT_EQ(Camera::view_distance_for(39, {100, 100}, camera_table[2]), 2600);
  EXPECT_EQ(Camera::view_distance_for(0, {100, 100}, camera_table[3]), 2950);
  EXPECT_TRUE(Camera::in_special_area({16100, 21700}));
  // The lower x bound is inclusive: 16100 is in, 16099 is out.
  EXPECT_FALSE(Camera::in_special_area({16099, 20000}));
}

TEST(Camera, Presets) {
  const ViewVolume q = Camera::ground_preset({12800, 12800}, 45, 2400, 1190, 540);
  // The corner lies (-17.41, 0.58) from the centre at (128, 128). Turned back by 45 degrees that
  // is 11.9 sideways, which is the half width 1190 divided by 100.
  EXPECT_NEAR(q.quad_x[0], 110.59f, 0.01f);
  EXPECT_NEAR(q.quad_y[0], 128.58f, 0.01f);
  EXPECT_FALSE(q.box_test);

  auto same = [](const ViewVolume& a, const ViewVolume& b) {
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(a.quad_x[i], b.quad_x[i], 1e-3f);
      EXPECT_NEAR(a.quad_y[i], b.quad_y[i], 1e-3f);
    }
  };
  same(table_preset({12800, 12800}, camera_table[0], 640), q);
  // At 450 both widths are scaled by 450 / 640 + 0.1 = 0.803, so 1200 becomes 963.75.
  same(table_preset({0, 0}, camera_row(1050), 450), Camera::ground_preset({0, 0}, 45, 2700, 1200 * (450.0f / 640 + 0.1f), 540 * (450.0f / 640 + 0.1f)));
  // The same call gives a different quad 500 units further along x, so position is part of the
  // choice.
  same(map30_preset({17000, 19000}, 640), Camera::ground_preset({17000, 19000}, 45, 5100, 2250, 540));
  same(map30_preset({17500, 19000}, 640), Camera::ground_preset({17500, 19000}, 45, 3300, 1300, 580));
  same(map39_preset({0, 0}, 640), Camera::ground_preset({0, 0}, 45, 2300, 1190 * 1.15f, 540 * 1.15f));
  EXPECT_TRUE(character_scene_quad().box_test);
  EXPECT_FLOAT_EQ(login_quad().quad_x[0], -1627.8109f);
}

// The edge test of the terrain: positive on the inside of every edge.
bool inside(const ViewVolume& v, float x, float y) {
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t j = (i + 1) % 4;
    // (corner j - p) x (corner i - p)
    const float cross = (v.quad_x[j] - x) * (v.quad_y[i] - y) - (v.quad_y[j] - y) * (v.quad_x[i] - x);
    // A zero cross product passes, so points on an edge count as inside. The sign assumes corners
    // in clockwise order with y pointing up; the opposite order would reject inner points.
    if (cross < 0) return false;
  }
  return true;
}

TEST(Camera, GroundPolygonHoldsWhatTheViewSees) {
  const Camera c = world_camera();
  // Flat ground at height 0; the near edge is cut where the view's bottom
  // reaches the low height.
  const ViewVolume v = c.ground_polygon(640.0f / 432, 0, 1500, 0);
  // The ground under each corner and the centre of the view lies inside.
  const gfx::Rect viewport{0, 0, 640, 432};
  for (auto [mx, my] : {std::pair{320.0f, 216.0f}, {5.0f, 5.0f}, {630.0f, 5.0f}, {5.0f, 420.0f}, {630.0f, 420.0f}}) {
    SCOPED_TRACE(testing::Message() << mx << ", " << my);
    auto ray = pick::mouse_ray(c, viewport, {640, 480}, {mx, my});
    ASSERT_TRUE(ray);
    // p is the fraction of the ray at which its height reaches 0. It must be positive, or the ray
    // would not head for the ground; above 1 the ground lies beyond the ray's end, and the point
    // is not checked.
    const float p = (0 - ray->start[2]) / (ray->end[2] - ray->start[2]);
    ASSERT_GT(p, 0);
    const float gx = ray->start[0] + p * (ray->end[0] - ray->start[0]);
    const float gy = ray->start[1] + p * (ray->end[1] - ray->start[1]);
    if (p <= 1) {
      EXPECT_TRUE(inside(v, gx / 100, gy / 100)) << gx << ", " << gy;
    }
  }
  // A margin widens every side.
  const ViewVolume wide = c.ground_polygon(640.0f / 432, 0, 1500, 300);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(inside(wide, v.quad_x[i], v.quad_y[i])) << i;
  EXPECT_FALSE(wide.box_test);
}

TEST(Camera, Elevation) {
  Camera c;
  c.position = {0, -1000, 1000};
  c.angles = {-45, 0, 0};
  EXPECT_NEAR(Camera::elevation_angle(c.position, {0, 0, 0}), 45, 1e-4);
  // The camera keeps its distance of 1414.2 from the target: at 30 degrees that is 1414.2 * cos 30
  // = 1224.7 back and 1414.2 * sin 30 = 707.1 up. The first angle changes by the same 15 degrees,
  // so the target stays in the middle of the view.
  const Camera moved = c.set_elevation({0, 0, 0}, 30);
  expect_near(moved.position, {0, -1224.745f, 707.107f}, 0.01f);
  EXPECT_NEAR(moved.angles[0], -45 - 15, 1e-3);
  EXPECT_NEAR(Camera::elevation_angle(moved.position, {0, 0, 0}), 30, 1e-3);
}

TEST(Camera, Inverse) {
  const Mat4 vp = world_camera().view_projection(1.5f);
  const Mat4 back = mat4_mul(vp, *mat4_inverse(vp));
  for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(back[i], mat4_identity()[i], 1e-3) << i;
  // A zero matrix is singular, so there is no inverse to return; callers that dereference the
  // result need an invertible matrix.
  EXPECT_FALSE(mat4_inverse(Mat4{}));
}

}  // namespace
}  // namespace zarn_3d::camera

namespace zarn_3d::pick {
namespace {

using camera::Camera;

// The mouse is converted to the 640 x 480 interface before the test, here by halving: y = 50
// becomes 25, the viewport's top. Left and top edges are inside, right and bottom edges (640 and
// 25 + 430 = 455) are outside. A screen of size 0 gives no ray instead of a division by zero.
TEST(Pick, TheViewportEdges) {
  const Camera c = camera::Camera{};
  const gfx::Rect viewport{0, 25, 640, 430};
  const std::array<float, 2> screen{1280, 960};
  EXPECT_TRUE(mouse_ray(c, viewport, screen, {0, 50}));       // left and top edges
  EXPECT_FALSE(mouse_ray(c, viewport, screen, {1280, 500}));  // px = 640
  EXPECT_FALSE(mouse_ray(c, viewport, screen, {500, 910}));   // py = 455
  EXPECT_TRUE(mouse_ray(c, viewport, screen, {500, 909}));
  EXPECT_FALSE(mouse_ray(c, viewport, screen, {500, 49}));    // py = 24
  EXPECT_FALSE(mouse_ray(c, viewport, {0, 0}, {0, 0}));
}

TEST(Pick, TheCentreLooksAlongTheViewAxis) {
  Camera c;
  c.position = {1000, 2000, 800};
  c.angles = {-48.5f, 0, -45};
  c.view_distance = 2000;
  auto ray = mouse_ray(c, {0, 0, 640, 480}, {640, 480}, {320, 240});
  ASSERT_TRUE(ray);
  EXPECT_EQ(ray->start, c.position);
  const camera::Vec4 fwd = camera::mat4_apply(*camera::mat4_inverse(c.view_matrix()), {0, 0, -1, 0});
  // The ray ends exactly one view distance along the axis, so view_distance also limits how far
  // picking reaches.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(ray->end[i], c.position[i] + 2000 * fwd[i], 0.05f) << i;
}

TEST(Pick, PointsAtAndBehindTheCameraPlane) {
  Camera c;
  c.angles = {0, 0, 0};
  const gfx::Rect viewport{0, 0, 640, 480};
  EXPECT_EQ(world_to_screen(c, viewport, {640, 480}, {0, 0, -0.001f}), (ScreenPos{320, 240}));
  // A point in the camera plane has no projection, so the result is empty, as it is for points
  // behind the camera and for a screen of width 0.
  EXPECT_FALSE(world_to_screen(c, viewport, {640, 480}, {0, 0, 0}));
  EXPECT_FALSE(world_to_screen(c, viewport, {640, 480}, {5, 5, 10}));
  EXPECT_FALSE(world_to_screen(c, viewport, {0, 480}, {0, 0, -100}));
}

TEST(Pick, WorldToScreenInvertsTheMouseRay) {
  Camera c;
  c.position = {12800, 12800, 900};
  c.angles = {-48.5f, 0, -45};
  const gfx::Rect viewport{0, 0, 450, 432};
  const std::array<float, 2> screen{1024, 768};
  // The outer points lie just inside the viewport: 719 * 640 / 1024 = 449.4 of 450 and 690 * 480 /
  // 768 = 431.25 of 432. Larger values would give no ray.
  for (auto [mx, my] : {std::pair{0.0f, 0.0f}, {100.5f, 333.3f}, {511.0f, 383.0f}, {719.0f, 690.0f}, {2.0f, 690.0f}}) {
    SCOPED_TRACE(testing::Message() << mx << ", " << my);
    auto ray = mouse_ray(c, viewport, screen, {mx, my});
    ASSERT_TRUE(ray);
    auto pos = world_to_screen(c, viewport, screen, ray->end);
    ASSERT_TRUE(pos);
    // Interface units to screen units and back truncate twice.
    EXPECT_NEAR(pos->x, std::floor(mx * 640 / 1024), 2);
    EXPECT_NEAR(pos->y, std::floor(my * 480 / 768), 2);
  }
}

}  // namespace
}  // namespace zarn_3d::pick
