/*
 * Renders a small scene offscreen and compares it with a stored golden picture. The fixture puts
 * generated model files into a memory source, and the test loads them through a texture context,
 * then places a beast, an NPC and a mounted rider. The figures, the horse, the damage number and
 * the name plate all add to one draw list, which is rendered once at the end. Models, textures and
 * glyphs must therefore be ready before that last step.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/core/creatures/companions.hpp>
#include <zarn_3d/core/creatures/damage_numbers.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/creatures/monster.hpp>
#include <zarn_3d/core/creatures/name_plates.hpp>
#include <zarn_3d/gfx/render/text.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/monsters.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::monster {
namespace {

constexpr std::uint32_t width = 320, height = 240;

// A beast, an NPC dressed in player parts and a rider on the dark horse,
// all loaded from the kit's files, with a name plate over the NPC and a
// damage number over the beast.
class MonsterRender : public test::HeadlessGl {
 protected:
  void SetUp() override {
    HeadlessGl::SetUp();
    // A skip or fatal failure in the base set-up only leaves that function, so it has to be asked
    // for here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    for (auto& [path, bytes] : test::dressed_player_files()) source.add(path, bytes);
    for (auto& [path, bytes] : test::monster_files()) source.add(path, bytes);
  }
  texture::TextureContext ctx() { return {cache, *gl, source}; }

  data::MemorySource source;
  texture::TextureCache cache;
};

TEST_F(MonsterRender, ABeastAnNpcAndADarkHorseRiderWithAPlateAndANumber) {
  ZARN_NEED_CJK_FONT(font);
  PlayerModels players = character::load_player_models(ctx());
  MonsterModelMap models;
  const MonsterClass beast_row = MonsterClass::find(19).value();
  load_monster_model(ctx(), models, beast_row.class_models(), 0);
  ASSERT_NE(models.get(415), nullptr);

  Monster beast = Monster::create(beast_row, 0, 0, nullptr);
  beast.x = 0;
  beast.y = 0;
  beast.heading = 60;
  beast.choose_actions(players.items, 0);
  beast.status_flags = 1;  // tinted green
  Monster npc = Monster::create(MonsterClass::find(34).value(), 0, 0, nullptr);
  npc.x = 180;
  npc.y = -60;
  npc.heading = 300;
  npc.choose_actions(players.items, 0);
  // The NPC is dressed in player parts, so the models of its gear go into players, the set its
  // draw call is given. This needs the finished NPC, and has to come before it is drawn.
  character::load_item_models(players, ctx(), npc.gear());

  character::Gear riding;
  riding.slots[character::slot::pet] = {1, 13, 4, 0, 0, 0};
  character::Character rider = character::Character::create(32, 0, 0, 1, 0, nullptr);
  rider.x = -250;
  rider.y = -60;
  rider.heading = 100;
  rider.set_gear(riding, players.items);
  companions::Companions mounts;
  companions::load_models(mounts, ctx(), riding);
  // The owner holds values read from the rider at this moment, so it must be built after the rider
  // is placed and dressed.
  const std::vector<companions::CompanionOwner> owners{companions::CompanionOwner{
      .action = rider.action.action,
      .position = {rider.x, rider.y, rider.z},
      .heading = rider.heading,
      .pet_code = static_cast<std::int32_t>(riding.pet().code()),
  }};
  effects::Effects fx;
  SceneRandom random;
  for (int k = 0; k < 60; ++k) {
    // Each tick syncs the mounts with their owners first and then moves them on.
    mounts.sync(owners, 0, random);
    mounts.update(players, owners, 0, fx, random, 0);
  }

  damage_numbers::DamageNumbers numbers = damage_numbers::DamageNumbers::load(ctx());
  ASSERT_TRUE(numbers.atlas);
  numbers.spawn(beast.x, beast.y, beast.z, 275, 1, 0.6f, 0.2f, 30, true);
  numbers.update();

  name_plates::NamePlates plates;
  // The text is stored under the monster kind and number 34. The entity below carries the same
  // pair, which ties this text to the place above the NPC.
  plates.set_text(entity_kind::monster, 34, "Guard", 0, std::nullopt, name_plates::Speech{"Welcome", false});
  const std::vector<name_plates::NamedEntity> drawn{{{entity_kind::monster, 34}, {npc.x, npc.y, npc.z + 120}}};

  camera::Camera cam = test::world_camera_at({0, 0, 80}, 760);
  gfx::DrawList list = gfx::DrawList::for_target(width, height, width, height);
  list.clear_color = {0.1f, 0.12f, 0.1f, 1};
  // The cast keeps the aspect at 320 / 240 = 1.33; whole-number division would give 1 and distort
  // the picture.
  list.push_view({0, 0, 640, 480}, cam.view_projection(static_cast<float>(width) / height));
  item_draw::ItemInstance scratch;
  beast.draw(models, players, scratch, list, nullptr, 0, false, 0, nullptr);
  npc.draw(models, players, scratch, list, nullptr, 0, true, 0, nullptr);
  character::Character::draw(players, scratch, list, nullptr, 0, false,
                             character::draw_args(rider, 0, std::nullopt, true, false), nullptr);
  mounts.draw(1, players, scratch.pose, list, nullptr, test::square_volume(-5, -5, 5, 5), fx, random);
  numbers.draw_all(list, damage_numbers::camera_axes(cam));

  text::Fonts fonts = text::load_fonts(*gl, font, 1);
  plates.draw(fonts, list, {cam, {0, 0, 640, 480}}, drawn);
  // The flush stands between drawing the plates and rendering the list, so glyphs the plates asked
  // for are uploaded before they are sampled.
  fonts.flush_glyph_uploads(*gl);
  test::expect_golden("monsters_npc_rider",
                      test::Picture{list.viewport_width, list.viewport_height, gl->render_offscreen(list)}, 3);
}

}  // namespace
}  // namespace zarn_3d::monster
