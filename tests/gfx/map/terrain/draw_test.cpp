/*
 * Draws small hand-built terrains into a gfx::DrawList and checks the batches and vertices that
 * come out. A test changes a few tiles or grid corners of a Terrain, draws a volume cut to just
 * those tiles, then reads the list back batch by batch. Giving every slot its own texture number
 * lets a batch's texture tell which slot and layer it came from. The decal tests call draw_decal
 * on a bare Terrain instead and check how world position, size and angle turn into texture
 * coordinates.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/map/terrain.hpp>

#include <kit/terrain.hpp>

namespace zarn_3d::terrain {
namespace {

using test::square_volume;

using test::batches;

constexpr auto vertices = test::batch_vertices;

// Starts from an empty list on each call, so batches from two draws of the same terrain can't run
// together.
gfx::DrawList drawn(const Terrain& t, const camera::ViewVolume& volume, float time = 0) {
  gfx::DrawList list;
  draw(t, list, volume, time);
  return list;
}

// Alpha belongs to grid corners, not tiles, so this also changes the edges of the neighbouring
// tiles. For tile (5, 3) it writes (5, 3), (6, 3), (6, 4) and (5, 4), two of which are the
// right-hand corners of tile (4, 3).
void set_alphas(Terrain& t, Tile tile, float a) {
  for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) t.mapping.alpha[index_of(tile.x + dx, tile.y + dy)] = a;
}

// A terrain whose slot n has texture 100 + n and grass slot g has 200 + g.
Terrain textured(std::uint8_t map = 0) {
  Terrain t;
  t.map = map;
  for (std::size_t s = 0; s < tile_slots; ++s) t.tile_textures[s] = TextureId(100 + s);
  for (std::size_t g = 0; g < grass_slots; ++g) t.grass_textures[g] = TextureId(200 + g);
  return t;
}

// One tile's layers and corner alpha, with the texture and packed state of each batch expected, in
// drawing order.
struct Case {
  const char* name;
  std::uint8_t layer1, layer2;
  float alpha;
  std::vector<std::pair<TextureId, std::uint64_t>> expected;
};

// Corner alpha picks the passes: 1 leaves layer2 alone as opaque ground, 0 leaves layer1 alone,
// and 0.5 draws layer1 opaque with layer2 blended over it. Grass appears on bare ground of slot 1
// but not on the mixed tile of slot 0.
TEST(TerrainDraw, OnePassTwoPassAndGrassTiles) {
  const auto ground = render_state::ground, blended = render_state::blended_ground;
  const std::vector<Case> cases{
      {"covered: layer2 alone", 6, 7, 1.0f, {{107, ground}}},
      {"bare ground with grass", 1, 7, 0.0f, {{101, ground}, {201, blended}}},
      {"bare rock, no grass", 6, 7, 0.0f, {{106, ground}}},
      {"mixed: two layers", 6, 7, 0.5f, {{106, ground}, {107, blended}}},
      {"mixed over grass ground", 0, 7, 0.5f, {{100, ground}, {107, blended}}},
      {"mixed without a second layer", 6, no_layer, 0.5f, {{106, ground}}},
      {"slot 40 is white", 40, no_layer, 0.0f, {{gfx::white_texture, ground}}},
  };
  for (const Case& c : cases) {
    Terrain t = textured();
    t.mapping.layer1[index_of(10, 10)] = c.layer1;
    t.mapping.layer2[index_of(10, 10)] = c.layer2;
    set_alphas(t, {10, 10}, c.alpha);
    const gfx::DrawList list = drawn(t, square_volume(10, 10, 11, 11));
    std::vector<std::pair<TextureId, std::uint64_t>> seen;
    for (const auto& b : batches(list)) {
      seen.push_back({b.texture, b.state.pack()});
      // Ground, blended layer and grass each cost one quad of two triangles for a tile.
      EXPECT_EQ(b.end - b.first, 6u) << c.name;
    }
    EXPECT_EQ(seen, c.expected) << c.name;
  }
}

TEST(TerrainDraw, OneBatchPerTextureAndStateInSlotOrder) {
  Terrain t = textured();
  t.grass = false;
  // Even columns get slot 4 and odd ones slot 2, so the first tile drawn has the higher slot. Slot
  // 2 still has to come out as the first batch, with its four scattered tiles merged.
  for (std::uint8_t x = 0; x < 8; ++x) t.mapping.layer1[index_of(x, 3)] = x % 2 == 0 ? 4 : 2;
  // Tiles 4 and 6 share these corners, but only tile 5 is given a second layer below, so just one
  // blended batch is added.
  set_alphas(t, {5, 3}, 0.5f);
  t.mapping.layer2[index_of(5, 3)] = 9;
  const gfx::DrawList list = drawn(t, square_volume(0, 3, 8, 4));
  const auto b = batches(list);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].texture, 102u);
  EXPECT_EQ(b[0].end - b[0].first, 4 * 6u);
  EXPECT_EQ(b[1].texture, 104u);
  EXPECT_EQ(b[2].texture, 109u);
  EXPECT_EQ(b[2].state.pack(), render_state::blended_ground);
  // The blended layer carries the corners' alpha, the ground alpha 1.
  EXPECT_EQ(vertices(list, b[2])[0].color[3], 0.5f);
  EXPECT_EQ(vertices(list, b[0])[0].color[3], 1.0f);
}

// Corners lie 100 units apart, and a texture repeats by 64 / size per tile. The size 128 x 256
// gives 0.5 in u and 0.25 in v, so the top-left corner (2, 1) gets (1, 0.25).
TEST(TerrainDraw, TheGroundQuadsCornersAndColours) {
  Terrain t = textured();
  t.tile_sizes[3] = {128, 256};
  t.mapping.layer1[index_of(2, 1)] = 3;
  // Raises the bottom-right corner alone, so a mix-up of x and y or of the corner order shows in
  // the positions.
  t.heights[index_of(3, 2)] = 50;
  // This corner's height stays 0, yet it must be drawn at 1200 because of the flag.
  t.attrs[index_of(2, 2)] = tile_attr::no_ground;  // the bottom-left corner
  t.light[index_of(2, 1)] = {0.25f, 0.5f, 0.75f};
  const gfx::DrawList list = drawn(t, square_volume(2, 1, 3, 2));
  const auto v = vertices(list, batches(list).at(0));
  ASSERT_EQ(v.size(), 6u);
  // TL, TR, BR, TL, BR, BL
  EXPECT_EQ(v[0].pos, (Vec3{200, 100, 0}));
  EXPECT_EQ(v[1].pos, (Vec3{300, 100, 0}));
  EXPECT_EQ(v[2].pos, (Vec3{300, 200, 50}));
  EXPECT_EQ(v[5].pos, (Vec3{200, 200, 1200}));
  EXPECT_EQ(v[0].uv, (std::array<float, 2>{2 * 0.5f, 1 * 0.25f}));
  EXPECT_EQ(v[2].uv, (std::array<float, 2>{3 * 0.5f, 2 * 0.25f}));
  EXPECT_EQ(v[0].color, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}));
}

TEST(TerrainDraw, WaterScrollsWithTime) {
  // Pairs a map with the change in u between time 0 and time 10'000; map 30 runs backwards and map
  // 8 at half the speed of map 0.
  const std::vector<std::pair<std::uint8_t, float>> cases{{0, 0.5f}, {30, -0.5f}, {8, 0.25f}};
  for (const auto& [map, scroll] : cases) {
    Terrain t = textured(map);
    // At size 64 one tile is one full repeat, so u at rest equals the column, 4, and reads 4.5 on
    // map 0 after the scroll.
    t.tile_sizes[water_slot] = {64, 64};
    t.mapping.layer1[index_of(4, 4)] = water_slot;
    t.mapping.layer1[index_of(5, 4)] = 6;
    const gfx::DrawList at0 = drawn(t, square_volume(4, 4, 6, 5)), at10 = drawn(t, square_volume(4, 4, 6, 5), 10'000);
    const auto water0 = vertices(at0, batches(at0).at(0)), water10 = vertices(at10, batches(at10).at(0));
    // Slot 6 sorts after the water slot, which makes the rock batch 1 and the water batch 0.
    const auto rock0 = vertices(at0, batches(at0).at(1)), rock10 = vertices(at10, batches(at10).at(1));
    EXPECT_NEAR(water10[0].uv[0] - water0[0].uv[0], scroll, 1e-5) << int(map);
    EXPECT_NEAR(water10[0].uv[0], 4 + scroll, 1e-5) << int(map);
    EXPECT_EQ(rock0[0].uv, rock10[0].uv) << "only water moves";
    // The wave shifts v by a fiftieth of its 10-unit swing.
    EXPECT_NEAR(water0[0].uv[1], 4, 0.02f + 1e-5f);
    EXPECT_NE(water0[0].uv[1], water0[1].uv[1]) << "the left and right corners ride different waves";
  }
}

TEST(TerrainDraw, Map39BlendsSlot3AndSkipsSlot100) {
  Terrain t = textured(39);
  t.mapping.layer1[index_of(1, 1)] = 3;
  // On map 0 slot 40 is drawn white, while here slot 100 must give no batch at all.
  t.mapping.layer1[index_of(2, 1)] = 100;
  t.mapping.layer1[index_of(3, 1)] = 4;
  const gfx::DrawList list = drawn(t, square_volume(1, 1, 4, 2));
  const auto b = batches(list);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].texture, 103u);
  EXPECT_EQ(b[0].state.pack(), render_state::blended_ground);
  EXPECT_EQ(b[1].texture, 104u);
  EXPECT_EQ(b[1].state.pack(), render_state::ground);
}

TEST(TerrainDraw, Map7OverlaysWaterFramesInsteadOfTheBlendedLayer) {
  Terrain t = textured(7);
  t.water_frames = {{300, 32, 32}, {301, 64, 64}};
  // Picks texture 301 and its size of 64. The index 2 set further down is one past the end of the
  // two frames.
  t.water_frame = 1;
  t.mapping.layer1[index_of(1, 1)] = 2;
  t.mapping.layer2[index_of(1, 1)] = water_slot;
  set_alphas(t, {1, 1}, 0.5f);
  const gfx::DrawList list = drawn(t, square_volume(1, 1, 2, 2));
  const auto b = batches(list);
  ASSERT_EQ(b.size(), 2u) << "no grass on map 7 either";
  EXPECT_EQ(b[1].texture, 301u);
  EXPECT_EQ(b[1].state.pack(), render_state::water_overlay);
  const auto v = vertices(list, b[1]);
  // The overlay repeats by 16 / size per tile, so corner (2, 2) gets 2 * 16 / 64 = 0.5 both ways.
  EXPECT_EQ(v[2].uv, (std::array<float, 2>{2 * 0.25f, 2 * 0.25f}));
  // The 0.5 sits in the colour and the fourth component stays 1, whereas a blended ground layer
  // carries it in the fourth.
  EXPECT_EQ(v[0].color, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));

  // Without a current frame the tile still gets no blended layer.
  t.water_frame = 2;
  const gfx::DrawList none = drawn(t, square_volume(1, 1, 2, 2));
  EXPECT_EQ(batches(none).size(), 1u);
}

// The blade's foot runs from (300, 600) to (400, 700), the tile's diagonal. Its top edge is raised
// by the grass height and moved 50 to the left, which puts the first vertex at x = 250 and z = 40.
TEST(TerrainDraw, GrassBladesStandOnTheDiagonal) {
  Terrain t = textured();
  t.grass_heights[1] = 40;
  t.grass_offsets[6] = 0.5f;
  t.mapping.layer1[index_of(3, 6)] = 1;
  const gfx::DrawList list = drawn(t, square_volume(3, 6, 4, 7));
  const auto b = batches(list);
  ASSERT_EQ(b.size(), 2u);
  const auto v = vertices(list, b[1]);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[0].pos[0], 250);
  EXPECT_NEAR(v[0].pos[1], 600, 10.0f);
  EXPECT_FLOAT_EQ(v[0].pos[2], 40);
  // A tile takes a quarter of the texture's width, so column 3 starts at 0.75, and the offset of
  // row 6 adds 0.5.
  EXPECT_EQ(v[0].uv, (std::array<float, 2>{0.75f + 0.5f, 0}));
  EXPECT_EQ(v[2].pos, (Vec3{400, 700, 0}));
  EXPECT_EQ(v[5].pos, (Vec3{300, 600, 0}));
  // Maps 11 to 17 and map 7 and maps without grass draw none.
  for (std::uint8_t map : {7, 11, 17}) {
    Terrain u = textured(map);
    u.mapping.layer1[index_of(3, 6)] = 1;
    const gfx::DrawList l = drawn(u, square_volume(3, 6, 4, 7));
    EXPECT_EQ(batches(l).size(), 1u) << int(map);
  }
}

TEST(TerrainDecal, ADecalOfSize2SpansTwoTilesOfTexture) {
  Terrain t;
  t.heights[index_of(10, 10)] = 30;
  gfx::DrawList list;
  // The position is in world units, so 1000 is grid corner 10. With size 2, u is 0 at corner 9 and
  // 1 at corner 11.
  draw_decal(t, list, {.texture = 5, .state = gfx::state::alpha_blend, .x = 1000, .y = 1000, .size_a = 2, .size_b = 2, .lift = 5});
  const auto b = batches(list);
  ASSERT_EQ(b.size(), 1u) << "merged into one batch";
  EXPECT_EQ(b[0].texture, 5u);
  EXPECT_EQ(b[0].state.pack(), gfx::state::alpha_blend);
  // Tiles 7 to 13 each way: 7 x 7 quads.
  EXPECT_EQ(b[0].end - b[0].first, 49 * 6u);
  for (const auto& v : vertices(list, b[0])) {
    const float X = v.pos[0] / 100, Y = v.pos[1] / 100;
    EXPECT_NEAR(v.uv[0], (X - 10) / 2 + 0.5f, 1e-5);
    EXPECT_NEAR(v.uv[1], (Y - 10) / 2 + 0.5f, 1e-5);
    // The decal follows the ground: height 30 plus the lift of 5.
    if (X == 10 && Y == 10) {
      EXPECT_FLOAT_EQ(v.pos[2], 35);
    }
  }
  // One tile either side of the centre lies in 0..1.
  EXPECT_NEAR(vertices(list, b[0])[0].uv[0], -1, 1e-5);
}

TEST(TerrainDecal, TurnedAndStretchedAndCutAtTheGrid) {
  Terrain t;
  gfx::DrawList list;
  // The centre is at 0.5, 254.5 in tiles, next to two edges of the grid.
  draw_decal(t, list, {.x = 50, .y = 25'450, .size_a = 1, .size_b = 0.5f, .angle = 90});
  for (const auto& v : list.vertices) {
    EXPECT_GE(v.pos[0], 0);
    EXPECT_LE(v.pos[1], 25'500);
    const float a = (v.pos[0] / 100 - 0.5f), b = (v.pos[1] / 100 - 254.5f);
    // After the quarter turn u follows y and v follows x, but size_b still divides the y offset
    // and size_a the x offset. At y = 25'500, b is 0.5 and u is -0.5.
    EXPECT_NEAR(v.uv[0], -b * 2 + 0.5f, 1e-3);
    EXPECT_NEAR(v.uv[1], a + 0.5f, 1e-3);
  }
  // Size 1 reaches two tiles each way, so 5 x 5 quads would be drawn in the open; the edges leave
  // 3 x 3.
  EXPECT_EQ(list.vertices.size(), 3 * 3 * 6u) << "rows 252 to 254, columns 0 to 2";
}

TEST(TerrainDecal, SizesOfZeroOrLessDrawNothing) {
  Terrain t;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN is tried on both sides because comparisons with it are false, so which of two values
  // counts as larger can depend on their order.
  for (auto [a, b] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, -1.0f}, {-3.0f, -3.0f}, {nan, 2.0f}, {2.0f, nan}}) {
    gfx::DrawList list;
    draw_decal(t, list, {.x = 1000, .y = 1000, .size_a = a, .size_b = b});
    EXPECT_TRUE(list.vertices.empty()) << a << "," << b;
  }
  // A size_a of 0 beside a real size_b still draws: r is the larger.
  gfx::DrawList list;
  draw_decal(t, list, {.x = 1000, .y = 1000, .size_a = 0, .size_b = 1});
  EXPECT_FALSE(list.vertices.empty());
  // Dividing by a size_a of 0 would give infinity or NaN, which must not reach the vertices.
  for (const auto& v : list.vertices) EXPECT_TRUE(std::isfinite(v.uv[0]) && std::isfinite(v.uv[1]));
}

}  // namespace
}  // namespace zarn_3d::terrain
