/*
 * Renders one frame of map 24, four hand-placed objects afloat on a rippling sea, and compares it
 * with a stored picture. The sea is loaded from textures made in memory, moved into the world and
 * stepped for ten ticks before anything is drawn. A first world draw goes to a list that is thrown
 * away; the second list gets the sea and then the objects, so they lie over the water. One
 * default-constructed generator runs through the steps and both draws, so moving or adding a call
 * that draws from it can change the picture.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/map/water.hpp>
#include <zarn_3d/gfx/map/objects.hpp>

#include <kit/gl.hpp>
#include <kit/objects.hpp>
#include <kit/player_models.hpp>
#include <kit/terrain.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::objects {
namespace {

class AbyssRender : public test::HeadlessGl {};

// A stone-grey checker for the generated models.
gfx::TextureId stone_texture(gfx::Gfx& gl) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint8_t v = (x / 2 + y / 2) % 2 == 0 ? 200 : 140;
      rgba.insert(rgba.end(), {v, v, static_cast<std::uint8_t>(v + 30), 255});
    }
  }
  return gl.create_texture(8, 8, 8, 8, rgba, false, 0, 1);
}

// The sea's two textures: a blue-green surface with stripes and a glint.
void add_sea(data::MemorySource& source) {
  std::vector<std::uint8_t> stored;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // v runs from 150 to 200 in steps of 10. At x = 1, y = 0 it is 170, and green becomes 170 /
      // 2 + 20 = 105.
      const auto v = static_cast<std::uint8_t>(150 + 10 * ((2 * x + y) % 6));
      stored.insert(stored.end(), {v, static_cast<std::uint8_t>(v / 2 + 20), 30, 210});  // blue, green, red, alpha
    }
  }
  source.add("Object25\\water1.tga", test::write_ozt(16, 16, stored));
  source.add("Object25\\water2.jpg", test::solid_ozj(8, 8, 30, 50, 70));
}

TEST_F(AbyssRender, Map24FloatingObjectsGlowAndCastShadowsOverTheRipples) {
  data::MemorySource source;
  texture::TextureCache cache;
  add_sea(source);
  auto sea = water::load({cache, *gl, source}, 24);
  // The surface texture is dereferenced for the ground's water frame further down, so a failed
  // load has to end the test here.
  ASSERT_TRUE(sea && sea->surface_texture);

  const gfx::TextureId stone = stone_texture(*gl);
  WorldObjects w;
  w.map = 24;
  w.models.resize(slot_count(24));
  // A raft (15), a tall crate (29), a crystal column (32, with bones) and a
  // glowing block (1); the crate and the raft cast their shadow.
  w.models[15] = test::textured(test::object_model("Raft", {{0, {0, 0, 8}, {60, 40, 8}, "raft.jpg"}}), stone);
  w.models[29] = test::textured(test::object_model("Crate", {{0, {0, 0, 40}, {30, 30, 40}, "crate.jpg"}}), stone);
  w.models[32] = test::textured(test::boned_model(7), stone);
  w.models[1] = test::textured(test::object_model("Block", {{0, {0, 0, 30}, {50, 20, 30}, "block.jpg"}}), stone);
  const Vec3 centre{6400, 6400, 0};
  const auto place = [&](std::uint64_t type, float dx, float dy, float heading, float z = 0) {
    MapObject o;
    o.type = type;
    o.position = {centre[0] + dx, centre[1] + dy, z};
    o.start_position = o.position;
    o.angles = {0, 0, heading};
    o.scale = type == 32 ? 4 : 1.5f;
    w.objects.push_back(o);
  };
  place(15, -160, 40, 20);
  place(29, 120, 60, 35);
  place(32, 20, -140, 0);
  place(1, -40, 230, 10, 360);
  w.water = std::move(*sea);

  SceneRandom random;
  const terrain::Tile hero{64, 64};
  w.water->add_drop_at_tile(random, 68, 61, 4, 2500);
  // Time goes up by 40 a tick and ends at 400, the time of the first draw; the second draw is one
  // such step later, at 440.
  for (std::int32_t tick = 1; tick <= 10; ++tick) w.water->step(tick, hero, 40.0f * float(tick), random);

  terrain::Terrain ground;
  std::fill(ground.light.begin(), ground.light.end(), terrain::Rgb{0.75f, 0.75f, 0.8f});
  ground.water_frames.push_back({*w.water->surface_texture, 16, 16});

  constexpr std::uint32_t side = 200;
  const camera::Camera cam = test::world_camera_at({6400, 6400, 350}, 1300);
  camera::ViewVolume view = cam.ground_polygon(1, 0, 400, 300);
  view.box_test = true;
  view.view_projection = cam.view_projection(1);

  effects::Effects effects;
  model_effects::ModelEffects model_effects;
  gfx::DrawList scratch = gfx::DrawList::for_target(side, side, side, side);
  w.draw(scratch, &ground, view, random, effects, &model_effects, 400, 0);  // finds what is in view

  gfx::DrawList list = gfx::DrawList::for_target(side, side, side, side);
  list.push_view({0, 0, 640, 480}, view.view_projection);
  water::draw(*w.water, list, hero);
  w.draw(list, &ground, view, random, effects, &model_effects, 440, 1);
  for (const MapObject& o : w.objects) {
    EXPECT_TRUE(o.visible);
    // Raft, crate and column were placed at height 0, so they pass only if the world has lifted
    // them; the block began at 360.
    EXPECT_GT(o.position[2], 180) << "afloat on the sea";
  }
  test::expect_golden("objects_map24_floating", test::Picture{side, side, gl->render_offscreen(list)});
}

}  // namespace
}  // namespace zarn_3d::objects
