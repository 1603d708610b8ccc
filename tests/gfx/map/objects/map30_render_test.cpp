/*
 * Draws a small hand-made map 30 off screen twice, first with map30_flag clear and then with it
 * set, and compares both pictures with stored goldens. The models, textures and placements are
 * written into memory, handed to a MemorySource and loaded through WorldObjects::load like real
 * map files. Camera, light, time and random start are fixed, so the flag is the only input the
 * test changes between the two pictures.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/map/objects.hpp>

#include <kit/gl.hpp>
#include <kit/objects.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::objects {
namespace {

constexpr std::uint32_t width = 240, height = 180;

// Loading needs a sound registry, but a picture has no use for one, so what is registered here is
// dropped.
struct NoSounds final : monster::table::SoundRegistry {
  void register_sound(std::uint16_t, std::string_view) override {}
};

// Map 30's files: a stone floor (type 5), a pillar that throws a shadow
// (50), a crystal of four meshes with its chrome (19), a glow that shows
// only as its additive copy (66) and the chrome texture.
test::DataFiles map30_files() {
  test::DataFiles files;
  // Object types count from 0 and the model files from 1: type 5 reads Object06.bmd and type 50
  // reads Object51.bmd. A new type needs its file under the number one higher.
  files["Object31\\Object06.bmd"] = bmd::write_bmd(test::object_model("Floor", {{0, {0, 0, -5}, {420, 320, 5}, "floor.jpg"}}));
  files["Object31\\Object51.bmd"] =
      bmd::write_bmd(test::object_model("Pillar", {{0, {0, 0, 110}, {22, 22, 110}, "pillar.jpg"}}));
  files["Object31\\Object20.bmd"] = bmd::write_bmd(test::object_model(
      "Crystal", {{0, {0, 0, 25}, {28, 28, 25}, "crystal.jpg"},
                  {0, {0, 0, 75}, {18, 18, 25}, "crystal.jpg"},
                  {0, {0, 0, 112}, {10, 10, 12}, "crystal.jpg"},
                  {0, {70, 0, 45}, {20, 20, 45}, "shard.jpg"}}));
  files["Object31\\Object67.bmd"] = bmd::write_bmd(test::object_model("Glow", {{0, {0, 0, 35}, {35, 35, 35}, "glow.jpg"}}));
  test::add_solid_texture(files, "Object31\\floor.jpg", 150, 150, 140);
  test::add_solid_texture(files, "Object31\\pillar.jpg", 200, 120, 60);
  test::add_solid_texture(files, "Object31\\crystal.jpg", 60, 90, 200);
  test::add_solid_texture(files, "Object31\\shard.jpg", 60, 200, 120);
  test::add_solid_texture(files, "Object31\\glow.jpg", 250, 250, 250);
  test::add_solid_texture(files, "Effect\\Chrome01.jpg", 230, 200, 120);
  const std::vector<ObjectPlacement> placements{
      {5, {12800, 12800, 0}, {0, 0, 0}, 1},
      {50, {12620, 12880, 0}, {0, 0, 0}, 1},
      {19, {12780, 12740, 0}, {0, 0, 0}, 1},
      {66, {12980, 12860, 0}, {0, 0, 0}, 1},
  };
  auto [path, bytes] = test::placement_entry(30, placements);
  files[path] = std::move(bytes);
  return files;
}

class Map30Render : public test::HeadlessGl {};

TEST_F(Map30Render, TheFlagTakesTheCrystalsChromeToOneMeshAndThePillarsShadowAway) {
  data::MemorySource source;
  texture::TextureCache cache;
  NoSounds sounds;
  const texture::TextureContext ctx{cache, *gl, source};
  for (auto& [path, bytes] : map30_files()) source.add(path, bytes);

  WorldObjects world = WorldObjects::load(ctx, sounds, 30);
  ASSERT_TRUE(world.chrome);
  for (MapObject& o : world.objects) o.light = {0.9f, 0.9f, 0.9f};

  const camera::Camera cam = test::world_camera_at({12800, 12800, 0}, 900);
  const camera::ViewVolume view = test::picture_volume(cam, width, height);

  auto picture = [&] {
    gfx::DrawList list = gfx::DrawList::for_target(width, height, width, height);
    list.push_view({0, 0, 640, 480}, view.view_projection);
    // Random state and effects start anew for each picture. Kept outside the lambda, they would
    // carry the first frame's draws and spawns into the second.
    SceneRandom random;
    effects::Effects effects;
    world.draw(list, nullptr, view, random, effects, nullptr, 1000, 0);
    return test::Picture{width, height, gl->render_offscreen(list)};
  };
  const test::Picture off = picture();
  // The frame drawn as the flag comes on, before the next tick.
  world.map30_flag = true;
  const test::Picture on = picture();
  // No update runs after the flag is set, so these objects must still count as visible in this
  // frame.
  for (std::size_t i = 5; i < world.objects.size(); ++i) EXPECT_TRUE(world.objects[i].visible) << i;
  test::expect_golden("objects_map30_flag_off", off);
  test::expect_golden("objects_map30_flag_on", on);
}

}  // namespace
}  // namespace zarn_3d::objects
