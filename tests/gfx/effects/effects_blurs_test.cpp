/*
 * Feeds pairs of edge points into blurs, the ribbons behind moving things, and checks how they
 * grow, shrink, end and are drawn. Adding a pair either lengthens the owner's living blur or takes
 * a free slot. An update takes pairs away and uses up life, and drawing joins each pair to the
 * next with one quad. Most tests therefore feed first, then update, since the order decides the
 * count seen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <zarn_3d/gfx/effects.hpp>

namespace zarn_3d::effects {
namespace {

// Gives each texture row its own id, 3, 4 and 5, so a drawn batch shows which row was picked.
struct Rows {
  Effects fx;
  Rows() {
    fx.set_texture_row({2098, 3, 32, 32, true});
    fx.set_texture_row({1973, 4, 32, 32, true});
    fx.set_texture_row({1976, 5, 32, 32, true});
  }
  void feed(std::uint16_t owner, int pairs, std::int32_t texture = 1, std::int32_t sub = 0) {
    for (int k = 0; k < pairs; ++k) {
      fx.add_blur(owner, 0, {float(k), 0, 0}, {float(k), 0, 10}, {1, 1, 1}, texture, false, sub);
    }
  }
  // Six vertices make one quad, and n pairs make n - 1 quads.
  std::size_t drawn() const {
    gfx::DrawList list;
    fx.draw_blurs(list);
    return list.vertices.size();
  }
};

// Each update takes back the one pair just fed, so the count swings between 1 and 0 and never
// reaches the two that a quad needs. Feeding does not renew the life: the 30th update ends the
// blur.
TEST(Blurs, OnePairATickIsNeverDrawnAndEndsWithItsLife) {
  Rows r;
  for (int tick = 0; tick < 30; ++tick) {
    r.feed(7, 1);
    EXPECT_EQ(r.fx.blurs()[0].point_count, 1);
    EXPECT_EQ(r.drawn(), 0u) << tick;
    r.fx.update_blurs();
  }
  EXPECT_FALSE(r.fx.blurs()[0].alive);
}

TEST(Blurs, TenATickSettleAt28ThenLoseTwoATick) {
  Rows r;
  for (int tick = 0; tick < 29; ++tick) {
    r.feed(7, 10);
    r.fx.update_blurs();
    // 9, 18, 27, then held at 28 (29 after the feed, one lost).
    EXPECT_EQ(r.fx.blurs()[0].point_count, std::min(9 * (tick + 1), 28)) << tick;
  }
  r.feed(7, 10);
  r.fx.update_blurs();  // life 0
  // From life 0 on an update takes two pairs: 28 is fed up to 29, then falls to 27, which draws 26
  // quads. The blur lives on because it still has pairs.
  EXPECT_EQ(r.fx.blurs()[0].point_count, 27);
  EXPECT_EQ(r.drawn(), 26u * 6);
  // Still fed, so still the same blur: no second one starts.
  r.feed(7, 10);
  EXPECT_FALSE(r.fx.blurs()[1].alive);
  // The newest pair stands at entries 0 and 1 after an update.
  r.fx.update_blurs();
  EXPECT_EQ(r.fx.blurs()[0].edge_a[0], r.fx.blurs()[0].edge_a[1]);
}

TEST(Blurs, AnUnfedBlurGoesNegativeAndDrawsOnlyFromTwoPairs) {
  Rows r;
  r.feed(7, 1);
  // The count falls 1, 0, -1, -2 without stopping at zero. That debt must be fed off first, so the
  // fourth new pair is the one that makes a quad.
  for (int k = 0; k < 3; ++k) r.fx.update_blurs();
  EXPECT_EQ(r.fx.blurs()[0].point_count, -2);
  const std::array<std::int32_t, 4> counts{-1, 0, 1, 2};
  for (const std::int32_t c : counts) {
    r.feed(7, 1);
    EXPECT_EQ(r.fx.blurs()[0].point_count, c);
    EXPECT_EQ(r.drawn(), c >= 2 ? 6u : 0u) << c;
  }
}

TEST(Blurs, SubKeysAboveZeroKeepTheirOwnBlur) {
  struct Case {
    std::int32_t first, second;
    bool same;
  };
  // The rule is not symmetric. A new pair with a key of 0 or less joins whatever blur the owner
  // has, so 7 then 0 share; a key above 0 needs an equal one, so 0 then 5 do not.
  const Case cases[] = {{7, 7, true}, {7, 3, false}, {7, 0, true}, {7, -1, true}, {0, 5, false}};
  for (const Case& c : cases) {
    Rows r;
    r.feed(9, 1, 1, c.first);
    r.feed(9, 1, 1, c.second);
    EXPECT_EQ(r.fx.blurs()[1].alive, !c.same) << c.first << " then " << c.second;
    EXPECT_EQ(r.fx.blurs()[0].point_count, c.same ? 2 : 1);
  }
  Rows r;  // another owner never shares
  r.feed(9, 1);
  r.feed(10, 1);
  EXPECT_TRUE(r.fx.blurs()[1].alive);
}

TEST(Blurs, SelectorsPickTheRowAndTheFade) {
  struct Case {
    std::int32_t selector;
    std::uint16_t no_fade;
    gfx::TextureId texture;
    std::uint8_t blend;
    float first_colour;  // at pair 0 of three
  };
  const Case cases[] = {{3, 0, 3, 2, 1}, {1, 0, 4, 2, 1}, {4, 0, 5, 3, 1}, {1, 1, 4, 3, 1}};
  for (const Case& c : cases) {
    Effects fx;
    fx.set_texture_row({2098, 3, 32, 32, true});
    fx.set_texture_row({1973, 4, 32, 32, true});
    fx.set_texture_row({1976, 5, 32, 32, true});
    for (int k = 0; k < 3; ++k) fx.add_blur(1, c.no_fade, {float(k), 0, 0}, {float(k), 0, 5}, {0.5f, 1, 1}, c.selector, true, 0);
    gfx::DrawList list;
    fx.draw_blurs(list);
    ASSERT_EQ(list.vertices.size(), 12u) << c.selector;
    const auto& batch = std::get<gfx::Batch>(list.commands.back());
    EXPECT_EQ(batch.texture, c.texture);
    EXPECT_EQ(batch.state, (gfx::RenderState{false, true, false, false, c.blend}));
    // A fading blur dims with age by (3 - pair) / 3: pair 1 has 2/3 of its colour and pair 2 has
    // 1/3, while alpha stays 1. Along the ribbon u is pair / 3.
    const bool fades = c.blend == 2;
    // Quad 1 runs from pair 1 to pair 2: corners A1, B1, B2, A1, B2, A2.
    const gfx::Vertex& a1 = list.vertices[6];
    const gfx::Vertex& a2 = list.vertices[11];
    EXPECT_EQ(a1.pos, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(a1.uv, (std::array<float, 2>{1.0f / 3, 1}));
    EXPECT_EQ(list.vertices[7].uv[1], 0);
    EXPECT_FLOAT_EQ(a1.color[0], fades ? 0.5f * 2 / 3 : 0.5f);
    EXPECT_FLOAT_EQ(a2.color[1], fades ? 1.0f / 3 : 1.0f);
    EXPECT_EQ(a2.color[3], 1);
  }
}

// No living blur is thrown out to make room. Owners fill the slots in order, so owner 42 sits in
// slot 42, and 500 must stay above the number of slots to count as new.
TEST(Blurs, AFullPoolDropsANewOwnerButFeedsAnOldOne) {
  Effects fx;
  for (std::uint16_t o = 0; o < Effects::blur_slots; ++o) fx.add_blur(o, 0, {}, {}, {1, 1, 1}, 1, false, 0);
  fx.add_blur(500, 0, {}, {}, {1, 1, 1}, 1, false, 0);
  EXPECT_EQ(std::ranges::count_if(fx.blurs(), [](const Blur& b) { return b.owner_key == 500; }), 0);
  fx.add_blur(42, 0, {}, {}, {1, 1, 1}, 1, false, 0);
  EXPECT_EQ(fx.blurs()[42].point_count, 2);
}

}  // namespace
}  // namespace zarn_3d::effects
