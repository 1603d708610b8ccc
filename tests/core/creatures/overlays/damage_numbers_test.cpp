/*
 * Checks a fixed pool of floating numbers: spawn fills a free slot, update moves, shrinks and ages
 * the live ones, and clearing alive gives a slot back. The tests read slots by index, so they rely
 * on a fresh pool filling from index 0 upwards. The last test checks the camera axes in the world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <zarn_3d/core/creatures/damage_numbers.hpp>

namespace zarn_3d::damage_numbers {
namespace {

// A steady loss of 0.3 an update leaves about 0.1 of the speed of 10 after 33 updates and takes it
// below zero at the 34th, the one that ends the number. The height starts 140 above the given z.
TEST(DamageNumbers, ANumberRisesTenThenNinePointSevenAndDiesAtItsThirtyFourthUpdate) {
  DamageNumbers pool;
  pool.spawn(100, 200, 0, 57, 1, 0, 0, 40, true);
  const DamageNumber& n = pool.numbers[0];
  EXPECT_FLOAT_EQ(n.z, 140);
  EXPECT_FLOAT_EQ(n.rise_speed, 10);
  pool.update();
  EXPECT_FLOAT_EQ(n.z, 150);
  pool.update();
  EXPECT_NEAR(n.z, 159.7f, 1e-4);
  for (int k = 3; k <= 33; ++k) pool.update();
  EXPECT_TRUE(n.alive);
  pool.update();
  EXPECT_FALSE(n.alive);
}

TEST(DamageNumbers, TheScaleShrinksByFiveToFifteenUnlessTheValueIsMinusTwo) {
  DamageNumbers pool;
  pool.spawn(0, 0, 0, 8, 1, 1, 1, 40, true);
  pool.spawn(0, 0, 0, fixed_size, 1, 1, 1, 40, true);
  std::vector<float> scales;
  for (int k = 0; k < 7; ++k) {
    pool.update();
    scales.push_back(pool.numbers[0].scale);
  }
  EXPECT_EQ(scales, (std::vector<float>{35, 30, 25, 20, 15, 15, 15}));
  EXPECT_FLOAT_EQ(pool.numbers[1].scale, 40);
}

TEST(DamageNumbers, ANumberThatDoesNotRiseStillFades) {
  DamageNumbers pool;
  pool.spawn(0, 0, 10, miss, 1, 1, 1, 20, false);
  for (int k = 0; k < 33; ++k) pool.update();
  EXPECT_FLOAT_EQ(pool.numbers[0].z, 150);
  EXPECT_TRUE(pool.numbers[0].alive);
  pool.update();
  EXPECT_FALSE(pool.numbers[0].alive);
}

TEST(DamageNumbers, TheHundredAndFirstIsNotShown) {
  DamageNumbers pool;
  for (int k = 0; k < 100; ++k) pool.spawn(0, 0, 0, k, 1, 1, 1, 20, true);
  // A copy to compare with: the slots hold the values 0 to 99, so a slot overwritten with 5000
  // would show.
  const auto before = pool.numbers;
  pool.spawn(9, 9, 9, 5000, 1, 1, 1, 20, true);
  for (std::size_t k = 0; k < pool.numbers.size(); ++k) EXPECT_EQ(pool.numbers[k].value, before[k].value);
  pool.numbers[63].alive = false;
  pool.spawn(9, 9, 9, 5000, 1, 1, 1, 20, true);
  EXPECT_EQ(pool.numbers[63].value, 5000);
}

TEST(CameraAxes, AreTheCamerasRightAndUpInTheWorld) {
  camera::Camera cam;
  cam.angles = {-90, 0, 0};  // looking along +y, up +z
  // Right is forward cross up, and +y cross +z gives +x.
  const CameraAxes axes = camera_axes(cam);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(axes.right[k], (Vec3{1, 0, 0})[k], 1e-5);
    EXPECT_NEAR(axes.up[k], (Vec3{0, 0, 1})[k], 1e-5);
  }
}

}  // namespace
}  // namespace zarn_3d::damage_numbers
