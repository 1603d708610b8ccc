/*
 * Tests the weather particles of the maps in two halves: update fills and moves the slots of a
 * fixed pool, and draw turns live slots into quads. The map number, together with the weather mode
 * on map 34, selects how many slots are used, how many random numbers a fill takes and how the
 * result is blended. Rain and ground clouds also create sprites in the same Effects object, so the
 * tests count leaves and sprites separately. Draw tests first tick to fill the pool and may then
 * change only the map or mode, since draw reads both afresh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/gfx/map/leaves.hpp>

#include <kit/terrain.hpp>

namespace zarn_3d::effects::leaves {
namespace {

constexpr gfx::TextureId leaf_texture = 700, large_leaf_texture = 701, drop_texture = 702;

// Gives the generator state after n draws. The argument is a copy, so the caller's generator is
// not moved.
SceneRandom after(std::size_t n, SceneRandom r = {}) {
  for (std::size_t k = 0; k < n; ++k) r.next();
  return r;
}

std::size_t live(const Effects& fx) {
  std::size_t n = 0;
  for (const Leaf& l : fx.leaves) n += l.alive ? 1 : 0;
  return n;
}

std::size_t live_sprites(const Effects& fx) {
  std::size_t n = 0;
  for (const auto& s : fx.sprites()) n += s.alive ? 1 : 0;
  return n;
}

class Weather : public testing::Test {
 protected:
  // Without these rows draw has no texture and emits nothing, so they are set for each test.
  void SetUp() override {
    fx.set_texture_row({row::leaf, leaf_texture, 0, 0, false});
    fx.set_texture_row({row::large_leaf, large_leaf_texture, 0, 0, true});
    fx.set_texture_row({row::drop, drop_texture, 0, 0, false});
  }
  void tick(std::uint8_t map, float time = 0, const terrain::Terrain* terrain = nullptr) {
    fx.map = map;
    // The reference point is the place around which particles are made; its default is the middle
    // of the camera view used by drawn().
    update(fx, random, reference, 10000, terrain, time);
  }

  Effects fx;
  SceneRandom random;
  Reference reference{{10000, 10000, 0}, 0, 1, false};
};

TEST_F(Weather, ATickFillsTheMapsSlotsWithItsDraws) {
  struct Case {
    std::uint8_t map;
    std::size_t slots;
    std::size_t draws_each;
  };
  for (const Case c : {Case{0, 80, 9}, Case{3, 80, 9}, Case{2, 80, 5}, Case{9, 200, 6}, Case{21, 80, 7}}) {
    // The new object also drops the texture rows from SetUp, which filling slots does not need.
    fx = Effects{};
    random = {};
    tick(c.map);
    EXPECT_EQ(live(fx), c.slots) << int(c.map);
    // On map 0, for example, 80 slots with 9 draws make 720; on map 9, 200 slots with 6 make 1200.
    EXPECT_EQ(random, after(c.slots * c.draws_each)) << int(c.map);
    for (std::size_t k = 0; k < c.slots; ++k) {
      const Leaf& l = fx.leaves[k];
      EXPECT_EQ(l.light, (Vec3{1, 1, 1}));
      // Around the reference at 10000 the particles start from -800 up to +800 in x and from -500
      // up to +900 in y, with the upper ends excluded.
      EXPECT_GE(l.position[0], 9200);
      EXPECT_LT(l.position[0], 10800);
      EXPECT_GE(l.position[1], 9500);
      EXPECT_LT(l.position[1], 10900);
    }
    // Guards the index below: a map that uses the whole pool has no slot after its last.
    if (c.slots < pool_size) {
      EXPECT_FALSE(fx.leaves[c.slots].alive) << int(c.map);
    }
  }
}

TEST_F(Weather, AMapWithoutWeatherDrawsNothing) {
  tick(1);
  tick(40);
  EXPECT_EQ(live(fx), 0u);
  EXPECT_EQ(random, SceneRandom{});
}

// The rain counter grows by one a tick and at most two slots fill with it, up to 80. After tick
// 10, for example, no more than 20 may be live.
TEST_F(Weather, Map10sDrizzleSwellsTwoSlotsATick) {
  for (int k = 1; k <= 45; ++k) {
    tick(10);
    EXPECT_EQ(fx.rain, k);
    EXPECT_LE(live(fx), std::min<std::size_t>(2 * k, 80)) << k;
  }
  EXPECT_GT(live(fx), 40u);
  // At 120 the counter turns and falls again, so the drizzle fades as it came.
  fx.rain = 120;
  tick(10);
  EXPECT_EQ(fx.rain, 119);
}

TEST_F(Weather, AMap0LeafLivesUntilItDriftsAwayThenItsSlotRefills) {
  tick(0);
  const Vec3 start = fx.leaves[0].start;
  int ticks = 0;
  // A changed start is the sign of a refill. The limit keeps the loop from running forever if the
  // leaf never leaves.
  while (fx.leaves[0].start == start && ticks < 20000) {
    tick(0);
    ++ticks;
  }
  ASSERT_LT(ticks, 20000);
  EXPECT_TRUE(fx.leaves[0].alive) << "freed by its motion, refilled in the next tick";
  EXPECT_EQ(fx.leaves[0].position, fx.leaves[0].start);
}

TEST_F(Weather, RainSplashesWhereItMeetsTheGround) {
  tick(9);
  // The drops need some ticks to fall before the first splash can appear.
  for (int k = 0; k < 30; ++k) tick(9);
  EXPECT_GT(live_sprites(fx), 0u);
  for (const auto& s : fx.sprites()) {
    if (!s.alive) continue;
    EXPECT_TRUE(s.kind == 133 || s.kind == 134) << s.kind;
    // The small splash is scattered by up to 5 units around the drop.
    if (s.kind == 133) {
      EXPECT_EQ(s.position[2], 10);
    } else {
      // The ground is at 0 here as no terrain is given; the scatter of -5 to +4 is around the
      // height 10 that kind 133 has exactly.
      EXPECT_GE(s.position[2], 5);
      EXPECT_LE(s.position[2], 14);
    }
  }
}

TEST_F(Weather, Maps18To23DoNotSplashOverVoidTiles) {
  terrain::Terrain t;
  // Marks the whole map as void, so a single splash anywhere is an error.
  std::fill(t.attrs.begin(), t.attrs.end(), terrain::tile_attr::no_map);
  for (int k = 0; k < 40; ++k) tick(20, 0, &t);
  EXPECT_EQ(live_sprites(fx), 0u);
  EXPECT_EQ(live(fx), 80u) << "the drops fall on below the void";
  EXPECT_LT(fx.leaves[0].position[2], -200);
}

// The slots are used as timers here: they stay live and expire, but take no random numbers and
// make no clouds.
TEST_F(Weather, Map31OutsideItsCloudAreaOnlyCyclesItsSlots) {
  reference.point = {1000, 1000, 0};
  tick(31);
  EXPECT_EQ(live(fx), 80u);
  EXPECT_EQ(random, SceneRandom{});
  // Runs past the 20 ticks of a fade, so the slots have gone through at least one renewal.
  for (int k = 0; k < 25; ++k) tick(31);
  EXPECT_EQ(live_sprites(fx), 0u);
  EXPECT_EQ(live(fx), 80u) << "faded after 20 ticks, live again";
}

TEST_F(Weather, Map31InsideItsAreaMakesGroundClouds) {
  reference.point = {10000, 10000, 0};
  reference.moving = true;
  for (int k = 0; k < 30; ++k) tick(31);
  EXPECT_GT(live_sprites(fx), 0u);
  for (const auto& s : fx.sprites()) {
    if (!s.alive) continue;
    EXPECT_EQ(s.kind, cloud_kind);
    EXPECT_EQ(s.sub_kind, 8u);
    EXPECT_EQ(s.light, (Vec3{0.05f, 0.05f, 0.1f}));
    EXPECT_LT(s.position[2], 20);
  }
}

// Changing the mode must not clear the pool. The first mode fills 60 slots; the other takes 80, so
// 20 are new and the older ones go on from where they were.
TEST_F(Weather, Map34KeepsItsParticlesAcrossModes) {
  fx.weather = 1;
  tick(34);
  EXPECT_EQ(live(fx), 60u);
  const Vec3 kept = fx.leaves[10].position;
  fx.weather = 0;
  tick(34);
  EXPECT_EQ(live(fx), 80u) << "the mode without rain takes 80 slots";
  EXPECT_NE(fx.leaves[10].position, kept) << "and falls on with the old drops";
  EXPECT_EQ(fx.leaves[10].kind, row::drop);
}

// ---- drawing ----

std::vector<gfx::Batch> drawn(const Effects& fx, gfx::DrawList& list) {
  list = {};
  camera::Camera cam = test::world_camera_at({10000, 10000, 0}, 1000);
  draw(fx, list, cam.view_matrix());
  return test::batches(list);
}

TEST_F(Weather, LeavesAreQuadsOfTheirRow) {
  tick(0);
  gfx::DrawList list;
  const auto b = drawn(fx, list);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].texture, leaf_texture);
  // Two triangles a leaf, so 80 leaves make 480 vertices.
  EXPECT_EQ(list.vertices.size(), 80u * 6);
  EXPECT_TRUE(b[0].state.alpha_test && b[0].state.depth_write);
  EXPECT_EQ(b[0].state.blend, static_cast<std::uint8_t>(gfx::BlendMode::Alpha));
  const Leaf& l = fx.leaves[0];
  float d = 0;
  // Takes the largest difference along a single axis, not the distance.
  for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(list.vertices[0].pos[c] - l.position[c]));
  EXPECT_LE(d, 5.2f) << "a corner of a 3 x 3 quad about the leaf";

  // No tick in between: the same leaves are drawn, so the blending is chosen by the map at draw
  // time.
  fx.map = 7;
  EXPECT_EQ(drawn(fx, list)[0].state.blend, static_cast<std::uint8_t>(gfx::BlendMode::Additive));
}

TEST_F(Weather, NothingWithoutTheRow) {
  Effects bare;
  bare.map = 0;
  // The leaves are made as usual; what is missing is the texture row, and draw must then leave
  // them out.
  update(bare, random, reference, 0, nullptr, 0);
  gfx::DrawList list;
  EXPECT_TRUE(drawn(bare, list).empty());
}

TEST_F(Weather, Map2BillboardsFaceTheCameraAdditively) {
  tick(2);
  gfx::DrawList list;
  const auto b = drawn(fx, list);
  ASSERT_FALSE(b.empty());
  std::size_t large = 0;
  for (const auto& batch : b) {
    EXPECT_EQ(batch.state.blend, static_cast<std::uint8_t>(gfx::BlendMode::Additive));
    EXPECT_FALSE(batch.state.depth_write);
    if (batch.texture == large_leaf_texture) large += batch.end - batch.first;
  }
  for (const Leaf& l : fx.leaves) {
    // Takes six vertices off for each live large leaf, so zero means an exact match. One too many
    // wraps round to a huge number and fails as well.
    if (l.alive && l.kind == row::large_leaf) large -= 6;
  }
  EXPECT_EQ(large, 0u) << "large leaves with their own row";
  EXPECT_EQ(list.vertices.size(), 80u * 6);
}

TEST_F(Weather, RainDrawsLongThinDropsAndMap31Nothing) {
  tick(9);
  gfx::DrawList list;
  auto b = drawn(fx, list);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].texture, drop_texture);
  EXPECT_EQ(list.vertices.size(), 200u * 6);

  // The 200 drops from map 9 stay in the pool through these changes, so an empty list is due to
  // the map or mode and not to missing particles.
  fx.map = 31;
  EXPECT_TRUE(drawn(fx, list).empty());
  fx.map = 34;
  fx.weather = 2;
  EXPECT_TRUE(drawn(fx, list).empty());
  fx.weather = 1;
  // Turns one of the 200 drops into a leaf, which map 34 must skip: 199 quads remain.
  fx.leaves[3].kind = row::leaf;
  drawn(fx, list);
  EXPECT_EQ(list.vertices.size(), 199u * 6) << "only drops on map 34";
}

}  // namespace
}  // namespace zarn_3d::effects::leaves
