#include <gtest/gtest.h>

#include <zarn_3d/core/scene_random.hpp>

namespace zarn_3d {
namespace {

TEST(SceneRandom, TheSequenceFromState1AndItsState) {
  SceneRandom r;
  std::vector<std::int32_t> values;
  for (int i = 0; i < 5; ++i) values.push_back(r.next());
  EXPECT_EQ(values, (std::vector<std::int32_t>{41, 18467, 6334, 26500, 19169}));
  // The state wraps and keeps all 32 bits; only the value drops the top bit.
  SceneRandom high{0xFFFF'FFFFu};
  EXPECT_EQ(high.next(), static_cast<std::int32_t>(((0xFFFF'FFFFu * 214013u + 2531011u) >> 16) & 0x7fff));
  EXPECT_EQ(high.state, 0xFFFF'FFFFu * 214013u + 2531011u);
}

}  // namespace
}  // namespace zarn_3d
