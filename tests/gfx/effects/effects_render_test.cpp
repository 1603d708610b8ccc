// Sprites, a fire strip cell, a request and map 34's smoke overlay through
// the real renderer, from textures made here and loaded as the scenes load
// them.

#include <gtest/gtest.h>

#include <cmath>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/gfx/map/objects.hpp>

#include <kit/gl.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::effects {
namespace {

constexpr std::uint32_t side = 128;

// x and y from -100 to 100 across the picture, z kept near 0.
constexpr gfx::Mat4 flat_projection{0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, -0.001f, 0, 0, 0, 0, 1};
constexpr gfx::Mat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A round spot: white in the middle fading out, in the alpha channel (TGA)
// or in the colour (JPEG, drawn additively).
std::vector<std::uint8_t> spot(std::uint32_t n, int components) {
  std::vector<std::uint8_t> px;
  for (std::uint32_t y = 0; y < n; ++y) {
    for (std::uint32_t x = 0; x < n; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(n) - 0.5f;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(n) - 0.5f;
      const float v = std::max(0.0f, 1 - 2 * std::sqrt(dx * dx + dy * dy));
      const auto b = static_cast<std::uint8_t>(255 * v);
      if (components == 4) {
        px.insert(px.end(), {60, 140, 255, b});  // blue, green, red, alpha
      } else {
        px.insert(px.end(), {b, static_cast<std::uint8_t>(b / 2), static_cast<std::uint8_t>(b / 4)});
      }
    }
  }
  return px;
}

// Four cells of one colour each, left to right.
zarn_client::Bytes strip() {
  constexpr std::array<std::array<std::uint8_t, 3>, 4> cells{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}};
  std::vector<std::uint8_t> px;
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      const auto& c = cells[x / 16];
      px.insert(px.end(), c.begin(), c.end());
    }
  }
  return test::write_ozj(test::write_jpeg(64, 16, 3, px));
}

class EffectsRender : public test::HeadlessGl {
 protected:
  data::MemorySource source;
  texture::TextureCache cache;
  texture::TextureContext ctx() { return {cache, *gl, source}; }

  gfx::DrawList backdrop() {
    gfx::DrawList list = gfx::DrawList::for_target(side, side, side, side);
    list.clear_color = {0.2f, 0.2f, 0.25f, 1};
    list.push_view({0, 0, 640, 480}, flat_projection);
    // A grey band under the left half, so blending shows against two grounds.
    const gfx::Vertex a{{-100, -100, 0}, {0, 0}, {0.5f, 0.5f, 0.5f, 1}}, b{{0, -100, 0}, {0, 0}, {0.5f, 0.5f, 0.5f, 1}},
        c{{0, 100, 0}, {0, 0}, {0.5f, 0.5f, 0.5f, 1}}, d{{-100, 100, 0}, {0, 0}, {0.5f, 0.5f, 0.5f, 1}};
    list.push_quad_vertices(gfx::white_texture, 0, a, b, c, d);
    return list;
  }
};

TEST_F(EffectsRender, SpritesOfBothStatesAFireCellAndARequest) {
  source.add("Effect\\ring.jpg", test::write_ozj(test::write_jpeg(32, 32, 3, spot(32, 3))));
  source.add("Effect\\blood.tga", test::write_ozt(32, 32, spot(32, 4)));
  source.add("Effect\\Fire01.jpg", strip());
  source.add("Effect\\flare01.jpg", test::solid_ozj(16, 16, 40, 200, 90));
  ContextTextureLoader loader(ctx());
  Effects fx(loader, 0);
  ASSERT_TRUE(fx.texture_row(2041) && fx.texture_row(2013) && fx.texture_row(2002) && fx.texture_row(1957));
  EXPECT_TRUE(fx.texture_row(2041)->additive);
  EXPECT_FALSE(fx.texture_row(2013)->additive);

  const auto put = [&](EffectKind kind, std::uint32_t sub, Vec3 at, float scale, Vec3 light, float rotation) {
    SpriteEffect s;
    s.alive = true;
    s.kind = kind;
    s.texture_kind = kind;
    s.sub_kind = sub;
    s.position = at;
    s.scale = scale;
    s.light = light;
    s.rotation = rotation;
    s.life = 10;
    return &fx.sprites()[*fx.write_sprite(s)];
  };
  put(2041, 0, {-50, 50, 0}, 2, {1, 1, 1}, 0);          // additive, over both grounds
  put(2013, 0, {50, 50, 0}, 2, {1, 1, 1}, 0);           // alpha tested and blended, cell 0
  put(2013, 0, {-50, -50, 0}, 2, {0.8f, 0.5f, 0.5f}, 0)->frame = 3;  // its last cell, dimmer
  put(2002, 7, {50, -40, 0}, 1, {1, 1, 1}, 30)->frame = 2;  // the third cell, turned
  fx.push_sprite_request(1957, {0, 0, 0}, 2.5f, {1, 1, 1}, 45, 0);

  gfx::DrawList list = backdrop();
  fx.draw_sprite_requests(list, identity);
  fx.draw(list, identity, 0, 0);
  const test::Picture pic{list.viewport_width, list.viewport_height, gl->render_offscreen(list)};
  test::expect_golden("effects_sprites", pic);
}

TEST_F(EffectsRender, MapSmokeOverlay) {
  std::vector<std::uint8_t> stored;
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      const bool on = ((x / 4) + (y / 4)) % 2 == 0;
      stored.insert(stored.end(), {200, 180, 160, static_cast<std::uint8_t>(on ? 230 : 40)});
    }
  }
  source.add("Effect\\Map_Smoke2.tga", test::write_ozt(16, 16, stored));
  std::vector<std::uint8_t> rgb;
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x * 12), 30, 90});
  }
  source.add("Effect\\Map_Smoke1.jpg", test::write_ozj(test::write_jpeg(16, 16, 3, rgb)));
  const objects::MapSmoke smoke = objects::MapSmoke::load(ctx());
  ASSERT_TRUE(smoke.smoke1 && smoke.smoke2);
  gfx::DrawList list = gfx::DrawList::for_target(160, 120, 640, 480);
  smoke.draw(list, 112345);
  const test::Picture pic{list.viewport_width, list.viewport_height, gl->render_offscreen(list)};
  test::expect_golden("effects_map_smoke", pic);
}

TEST_F(EffectsRender, AStraightBoltATwoFacedRibbonAndABlur) {
  source.add("Effect\\JointThunder01.jpg", strip());
  source.add("Effect\\ribbon.jpg", strip());
  source.add("Effect\\ring.jpg", test::write_ozj(test::write_jpeg(32, 32, 3, spot(32, 3))));
  ContextTextureLoader loader(ctx());
  Effects fx;
  fx.add_texture(loader, 2061, "Effect\\JointThunder01.jpg", true);
  fx.add_texture(loader, 2068, "Effect\\ribbon.jpg", true);
  fx.add_texture(loader, 1973, "Effect\\ring.jpg", true);
  ASSERT_TRUE(fx.texture_row(2061) && fx.texture_row(2068) && fx.texture_row(1973));
  SceneRandom random{3};
  // Up the top left: a bolt of ten sections (its sections span x and z).
  fx.create_joint(random, 2061, {-60, -5, 0}, {-60, 95, 0}, {}, 14, {}, 16);
  // A scrolling ribbon on the diagonal, both faces showing.
  Joint& ribbon = fx.joints()[*fx.create_joint(random, 2068, {-80, -80, 0}, {}, {}, 1, {}, 10)];
  ribbon.width = 24;
  ribbon.light = {1, 1, 1};
  const Mat34 turn = rotation_from_angles({45, 0, 90});
  ribbon.tail[0] = ribbon.section(turn);
  for (int k = 1; k <= 8; ++k) {
    ribbon.position = {-80 + 16.0f * float(k), -80 + 16.0f * float(k), 0};
    ribbon.push_segment(turn);
  }
  // A fading blur strip on the right.
  for (int k = 0; k < 12; ++k) {
    const float y = -60 + 8.0f * float(k);
    fx.add_blur(1, 0, {40, y, 0}, {80, y + 10, 0}, {1, 0.8f, 0.6f}, 1, false, 0);
  }
  gfx::DrawList list = backdrop();
  fx.draw_joints(list, 250);
  fx.draw_blurs(list);
  const test::Picture pic{list.viewport_width, list.viewport_height, gl->render_offscreen(list)};
  test::expect_golden("effects_trails", pic);
}

}  // namespace
}  // namespace zarn_3d::effects
