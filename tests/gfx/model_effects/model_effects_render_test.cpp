// Model effects through the real renderer: a coffin with its chrome
// passes, a fan of arrows and the frost ring on generated flat ground, from
// models and textures made here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

#include <kit/gl.hpp>
#include <kit/models.hpp>
#include <kit/objects.hpp>
#include <kit/terrain.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::model_effects {
namespace {

// Four by three, the same shape as the 640 x 480 view pushed below, so the picture is not
// stretched.
constexpr std::uint32_t width = 160, height = 120;

// The pool's models and textures from the memory source: only the files
// the source holds load, the rest are left out quietly.
class SourceLoader final : public EffectModelLoader {
 public:
  // The context is kept for the existence test and also given to the real loader, so both look in
  // the same source.
  explicit SourceLoader(texture::TextureContext ctx) : ctx_(ctx), real_(ctx) {}
  std::expected<model::Model, std::string> load_model(std::string_view folder, std::string_view file,
                                                      std::string_view texture_folder) override {
    // Folder and file are joined with nothing between them, so the folder has to end in its own
    // separator.
    if (!ctx_.data.exists(std::string(folder) + std::string(file))) return std::unexpected(std::string("absent"));
    return real_.load_model(folder, file, texture_folder);
  }
  std::optional<TextureId> load_texture(std::string_view path, std::uint8_t filter, std::uint8_t address) override {
    // An absent texture gives an empty optional where an absent model gives an error. In both
    // cases the real loader is not called.
    if (!ctx_.data.exists(path)) return std::nullopt;
    return real_.load_texture(path, filter, address);
  }

 private:
  texture::TextureContext ctx_;
  ContextModelLoader real_;
};

// Each test fills the source, makes a pool, sets its slots and calls draw once. Files have to be
// in the source before the pool or the terrain is loaded, because they are looked for at that
// moment.
class ModelEffectsRender : public test::HeadlessGl {
 protected:
  data::MemorySource source;
  texture::TextureCache cache;
  texture::TextureContext ctx() { return {cache, *gl, source}; }

  // Queues the view, the ground with its marks and then the models into one list, and renders it
  // at the end. With a null ground the marks are skipped and the model draw gets a null terrain.
  // Time is held at 300 and ticks at 0, so that a picture can be compared with a stored one.
  test::Picture draw(ModelEffects& pool, const camera::Camera& cam, const terrain::Terrain* ground,
                     effects::Effects& fx) {
    gfx::DrawList list = gfx::DrawList::for_target(width, height, width, height);
    list.clear_color = {0.1f, 0.1f, 0.15f, 1};
    list.push_view({0, 0, 640, 480}, cam.view_projection(float(width) / float(height)));
    const camera::ViewVolume view = test::picture_volume(cam, width, height);
    if (ground) {
      // The ground goes in before the marks, which are blended over it.
      terrain::draw(*ground, list, view, 0);
      pool.draw_decals(list, *ground, view, fx, 300);
    }
    model::ModelPose pose;
    // Made new for each picture, so no earlier draw can shift the result.
    SceneRandom random;
    DirectModelPass pass;
    ModelEffectDraw d{list, pose, ground, view, fx, random, pass, 300, 0};
    pool.draw(d);
    return test::Picture{list.viewport_width, list.viewport_height, gl->render_offscreen(list)};
  }
};

// A stripe pattern, so the chrome's wrap shows on the faces.
zarn_client::Bytes stripes() {
  std::vector<std::uint8_t> px;
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      // Squares of 4 x 4 pixels alternate: (0, 0) gives 0 + 0, even and light, (4, 0) gives 1 and
      // is dark, and (4, 4) gives 2 and is light again.
      const bool on = (x / 4 + y / 4) % 2 == 0;
      px.insert(px.end(), {static_cast<std::uint8_t>(on ? 230 : 40), static_cast<std::uint8_t>(on ? 230 : 60),
                           static_cast<std::uint8_t>(on ? 255 : 120)});
    }
  }
  // Wrapped as OZJ but stored under a .jpg path, like the other textures of these tests.
  return test::write_ozj(test::write_jpeg(32, 32, 3, px));
}

TEST_F(ModelEffectsRender, ACoffinWithItsChromePasses) {
  source.add("Object12\\StoneCoffin01.bmd",
             bmd::write_bmd(test::object_model("StoneCoffin01", {{0, {0, 0, 40}, {90, 40, 40}, "coffin.jpg"}}),
                            bmd::version_scrambled));
  // The texture sits under Monster and not beside the model in Object12, as load_model takes the
  // two folders separately.
  source.add("Monster\\coffin.jpg", test::solid_ozj(8, 8, 120, 100, 80));
  source.add("Effect\\Chrome01.jpg", stripes());
  SourceLoader loader(ctx());
  ModelEffects pool(loader, 0);
  ASSERT_NE(pool.model_of(295), nullptr);
  // The loader reports no error for a missing texture, so the chrome is checked here before any
  // picture is compared.
  ASSERT_TRUE(pool.textures()[0].loaded);

  ModelEffect& plain = pool.effects()[0];
  plain.alive = true;
  plain.kind = 295;
  plain.scale = 1;
  plain.position = {12700, 12800, 0};
  plain.angle = {0, 0, 30};
  // A copy, so the changes below leave the first coffin alone. The two stand 100 to either side of
  // 12800, the point given to the camera.
  ModelEffect tinted = plain;
  tinted.sub_kind = 2;  // only the blue-tinted chrome
  tinted.position = {12900, 12800, 0};
  pool.effects()[1] = tinted;

  effects::Effects fx;
  const test::Picture pic = draw(pool, test::world_camera_at({12800, 12800, 0}, 900), nullptr, fx);
  test::expect_golden("model_effects_coffins", pic);
}

TEST_F(ModelEffectsRender, AFanOfArrows) {
  source.add("Skill\\KCross.bmd",
             bmd::write_bmd(test::object_model("KCross", {{0, {0, 0, 0}, {8, 60, 4}, "arrow.jpg"}}),
                            bmd::version_scrambled));
  source.add("Skill\\arrow.jpg", test::solid_ozj(8, 8, 240, 200, 60));
  SourceLoader loader(ctx());
  ModelEffects pool(loader, 0);
  ASSERT_NE(pool.model_of(299), nullptr);
  SceneRandom random;
  ArrowShot shot;
  shot.target = 9;
  shot.position = {12800, 12800, 80};
  shot.heading = 100;
  shot.first_hand = 2700;
  pool.create_arrows(random, nullptr, nullptr, shot, true, 0);
  const auto arrows = std::ranges::count_if(pool.effects(), [](const ModelEffect& e) { return e.alive && e.kind == 299; });
  ASSERT_EQ(arrows, 4);
  // A moment later: each has flown 250 along its own heading.
  for (ModelEffect& e : pool.effects()) {
    if (!e.alive) continue;
    // Degrees to radians, with the flight done by hand as the pool is not stepped here. Heading 0
    // flies towards -y and 90 towards +x. A heading of 100 moves about +246 in x and +43 in y,
    // which ends near the camera's point at (13000, 12840).
    const float h = e.angle[2] * 0.0174533f;
    e.position[0] += 250 * std::sin(h);
    e.position[1] -= 250 * std::cos(h);
  }

  effects::Effects fx;
  const test::Picture pic = draw(pool, test::world_camera_at({13000, 12840, 80}, 700), nullptr, fx);
  test::expect_golden("model_effects_arrows", pic);
}

TEST_F(ModelEffectsRender, TheFrostRingOnFlatGround) {
  test::TerrainGrids g;
  // Map 0 is written to the source here and read back by terrain::load below, so the two numbers
  // have to agree.
  test::add_terrain(source, 0, g);
  test::add_files(source, {test::tile_texture_entry(0, 0, 64, 64, {70, 90, 70}, {60, 80, 60}, 32)});
  auto ground = terrain::load(ctx(), 0);
  ASSERT_TRUE(ground) << ground.error();

  // The ring's texture fades upward; the frost mark is a round spot.
  std::vector<std::uint8_t> ring, spot;
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      // Row 0 is black and row 31 reaches v = 255, which gives the colour (85, 170, 255).
      const auto v = static_cast<std::uint8_t>(255 * y / 31);
      ring.insert(ring.end(), {static_cast<std::uint8_t>(v / 3), static_cast<std::uint8_t>(v * 2 / 3), v});
      // The added half measures from pixel centres, which keeps the spot symmetrical about the
      // middle.
      const float dx = (static_cast<float>(x) + 0.5f) / 32 - 0.5f, dy = (static_cast<float>(y) + 0.5f) / 32 - 0.5f;
      // In the corners the distance is near 0.69 and 1 - 2 x 0.69 is negative, and such a value
      // times 255 has no defined conversion to uint8, hence the clamp to 0. Pixel (16, 16) comes
      // to 243.
      const auto s = static_cast<std::uint8_t>(255 * std::max(0.0f, 1 - 2 * std::sqrt(dx * dx + dy * dy)));
      spot.insert(spot.end(), {s, s, s});
    }
  }
  source.add("Effect\\ring.jpg", test::write_ozj(test::write_jpeg(32, 32, 3, ring)));
  source.add("Effect\\spot.jpg", test::write_ozj(test::write_jpeg(32, 32, 3, spot)));
  effects::Effects fx;
  // The marks find their textures by kind in the rows of Effects, not through the pool's loader,
  // so the pool below is made without one.
  for (const auto& [kind, path] : {std::pair{2072, "Effect\\ring.jpg"}, std::pair{2071, "Effect\\spot.jpg"}}) {
    const texture::LoadResult t = texture::load_texture(cache, *gl, source, path, 1, 0);
    ASSERT_TRUE(t.loaded) << path;
    fx.set_texture_row({.kind = kind, .texture = t.id, .width = 32, .height = 32, .additive = true});
  }

  ModelEffects pool;
  ModelEffect& e = pool.effects()[0];
  e.alive = true;
  e.kind = 2072;
  // The height is read from the loaded terrain, so the ring's lower edge starts at the ground.
  e.position = {12800, 12800, ground->height_at(12800, 12800)};
  e.life = 8;
  const test::Picture pic = draw(pool, test::world_camera_at({12800, 12800, 0}, 900), &*ground, fx);
  test::expect_golden("model_effects_frost_ring", pic);
}

}  // namespace
}  // namespace zarn_3d::model_effects
