/*
 * Renders a small map 0 town offscreen and compares it with a stored picture. Terrain, textures
 * and models are written to a memory source first, because the loaders read from it. Two ground
 * items are then inserted and updated once, and terrain, objects and items go into one draw list
 * in that order before it is rendered.
 */
#include <gtest/gtest.h>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/map/ground.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>
#include <zarn_3d/gfx/map/objects.hpp>

#include <kit/gl.hpp>
#include <kit/objects.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::objects {
namespace {

// The same 4:3 shape as the 640 by 480 view pushed below, so the picture is not stretched.
constexpr std::uint32_t width = 240, height = 180;

// Loading the world needs a registry; this one drops what it is given.
struct NoSounds final : monster::table::SoundRegistry {
  void register_sound(std::uint16_t, std::string_view) override {}
};

class TownRender : public test::HeadlessGl {};

TEST_F(TownRender, Map0WithItsTownASwordAndACoinPile) {
  data::MemorySource source;
  texture::TextureCache cache;
  NoSounds sounds;
  const texture::TextureContext ctx{cache, *gl, source};

  test::TerrainGrids g;
  g.fill_layer2(120, 127, 140, 129, 2).fill_alpha(120, 127, 140, 129, 255);  // a street
  g.hill(136, 122, 6, 120);
  test::add_terrain(source, 0, g);
  test::add_files(source, {test::tile_texture_entry(0, 0, 64, 64, {70, 150, 60}, {55, 130, 50}, 16),
                           test::tile_texture_entry(0, 2, 64, 64, {170, 150, 120}, {150, 130, 100}, 16)});
  for (auto& [path, bytes] : test::town_files()) source.add(path, bytes);

  auto terrain = terrain::load(ctx, 0);
  ASSERT_TRUE(terrain) << terrain.error();
  WorldObjects world = WorldObjects::load(ctx, sounds, 0);
  ASSERT_EQ(world.objects.size(), test::town_placements().size());

  character::PlayerModels models;
  ground::GroundItems items;
  // The default state gives the same values on every run, which the picture comparison relies on.
  SceneRandom random;
  // Tiles 127,128 and 128,129 lie beside the camera target, 12850 / 100 being tile 128.
  items.insert(ctx, models, 1, {0, 0}, 127, 128, false, &*terrain, 0, random);
  items.insert(ctx, models, 2, {10000, 14 * 512 + 15}, 128, 129, false, &*terrain, 0, random);
  effects::Effects effects;
  items.update(&*terrain, effects, random);

  const camera::Camera cam = test::world_camera_at({12850, 12850, 0}, 1300);
  const camera::ViewVolume view = test::picture_volume(cam, width, height);

  gfx::DrawList list = gfx::DrawList::for_target(width, height, width, height);
  list.push_view({0, 0, 640, 480}, view.view_projection);
  terrain::draw(*terrain, list, view, 0);
  world.draw(list, &*terrain, view, random, effects, nullptr, 0, 1);
  item_draw::ItemInstance scratch;
  items.draw(models, scratch, list, &*terrain, view, 0, 0, {cam, {0, 0, 640, 480}, {640, 480}}, {});

  // Counted after the draw: if a placement fell outside the view, the picture would no longer
  // cover the whole town.
  std::size_t visible = 0;
  for (const MapObject& o : world.objects) visible += o.visible ? 1 : 0;
  EXPECT_EQ(visible, world.objects.size());
  EXPECT_TRUE(items.items().at(1).label_point);
  test::expect_golden("objects_map0_town", test::Picture{width, height, gl->render_offscreen(list)});
}

}  // namespace
}  // namespace zarn_3d::objects
