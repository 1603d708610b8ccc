/*
 * Renders a dressed player off screen and compares the picture with a stored golden image. SetUp
 * loads the models from files held in memory, and render builds a character, draws it into a list
 * and has the GL device turn that into pixels. Both tests use a safe zone and a highlight and
 * differ only in the map, so a difference between the pictures comes from the map's rules.
 */
#include <gtest/gtest.h>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/gfx/creatures/character.hpp>

#include <kit/gl.hpp>
#include <kit/players.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::character {
namespace {

constexpr std::uint32_t side = 160;

// A player dressed from the kit's files with a sword and a shield, seen from
// behind and to the right so both the back and the hands show.
class CharacterRender : public test::HeadlessGl {
 protected:
  void SetUp() override {
    HeadlessGl::SetUp();
    // The base may skip or fail, for example without a GL context; going on would use a device
    // that is not there.
    if (IsSkipped() || HasFatalFailure()) return;
    for (auto& [path, bytes] : test::dressed_player_files()) source.add(path, bytes);
    models = load_player_models({cache, *gl, source});
    gear = test::sword_and_shield();
    // Comes last because it needs the loaded player models and the gear that names the items.
    load_item_models(models, {cache, *gl, source}, gear);
    cam.position = {-215, 215, 370};
    cam.angles = {-48.5f, 0, 135};
    cam.fov = 35;
  }

  test::Picture render(std::uint8_t map, bool safe, bool highlight) {
    Character c = Character::create(0, 0, 0, 1, map, nullptr);
    // Creation puts the figure at a tile's centre; the origin is where the fixed camera looks.
    c.x = c.y = c.z = 0;
    c.heading = 100;
    c.safe = safe;
    c.set_gear(gear, models.items);
    gfx::DrawList list = gfx::DrawList::for_target(side, side, side, side);
    list.clear_color = {0.1f, 0.1f, 0.12f, 1};
    list.push_view({0, 0, 640, 480}, cam.view_projection(1));
    Character::draw(models, scratch, list, nullptr, map, highlight, draw_args(c, 0, std::nullopt, true, false),
                    nullptr);
    return test::Picture{list.viewport_width, list.viewport_height, gl->render_offscreen(list)};
  }

  data::MemorySource source;
  texture::TextureCache cache;
  PlayerModels models;
  Gear gear;
  item_draw::ItemInstance scratch;
  camera::Camera cam;
};

TEST_F(CharacterRender, InTownOfMap0TheSwordHangsOnTheBack) {
  test::expect_golden("character_town_map0", render(0, true, true));
}

TEST_F(CharacterRender, OnMap11BothAreInHand) {
  test::expect_golden("character_town_map11", render(11, true, true));
}

}  // namespace
}  // namespace zarn_3d::character
