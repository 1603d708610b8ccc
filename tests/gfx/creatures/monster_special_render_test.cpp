/*
 * Renders two monsters that have special draw passes and compares the result with a golden
 * picture. The fixture writes a box figure and its textures into a memory source for each model
 * type; the test adds two extra textures, loads both classes and draws them into one shared list.
 * The order matters: files go into the source before loading, and begin() must set up the list and
 * its view before the first draw.
 */
#include <gtest/gtest.h>

#include <vector>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/creatures/monster.hpp>

#include <kit/gl.hpp>
#include <kit/monsters.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::monster {
namespace {

constexpr std::uint32_t width = 320, height = 240;

// A generated figure of seven boxes stacked on bones 0 to 6, each with a
// texture of its own colour, written as the type's model file.
bmd::Bmd stacked_boxes(const std::string& name, const std::string& stem) {
  std::vector<test::BoxOnBone> boxes;
  for (std::int16_t k = 0; k < 7; ++k) {
    // Boxes narrow as they go up, from 40 wide on bone 0 to 16 on bone 6, with a depth of 0.6
    // times the width.
    const float w = 40.0f - 4.0f * static_cast<float>(k);
    boxes.push_back({k, {0, 0, 30}, {w, w * 0.6f, 12}, fmt::format("{}_{}.jpg", stem, k)});
  }
  bmd::Bmd b = test::dressed_figure(test::still_figure(name, 12, 8, 4, 24), boxes);
  return b;
}

class MonsterSpecialRender : public test::HeadlessGl {
 protected:
  void SetUp() override {
    HeadlessGl::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (auto& [path, bytes] : test::dressed_player_files()) source.add(path, bytes);
  }
  texture::TextureContext ctx() { return {cache, *gl, source}; }

  // The type's model under its file name and one texture per box.
  void add_model(const std::string& file, const std::string& stem, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    source.add("Monster\\" + file, bmd::write_bmd(stacked_boxes(file, stem)));
    for (int k = 0; k < 7; ++k) {
      // Box 6 shifts red up and blue down by 120. To stay within a byte, r may be at most 135 and
      // b must be at least 120; beyond that the cast wraps round to a different colour.
      source.add(fmt::format("Monster\\{}_{}.jpg", stem, k),
                 test::solid_ozj(4, 4, static_cast<std::uint8_t>(r + 20 * k), g, static_cast<std::uint8_t>(b - 20 * k)));
    }
  }

  void draw(Monster& m, const MonsterModelMap& models, const PlayerModels& players, float time) {
    // The effect pools and the random source live for one call, so nothing passes from one monster
    // to the next. What remains is what the draw put into the list.
    effects::Effects fx;
    model_effects::ModelEffects me;
    SceneRandom random;
    character::CharacterEffects world{fx, me, random, time, 1, 100, {entity_kind::monster, 5}};
    item_draw::ItemInstance scratch;
    m.draw(models, players, scratch, list, nullptr, 0, false, time, &world);
  }

  // Replaces the whole list, dropping anything queued earlier, so it is called once before the
  // monsters are drawn.
  void begin() {
    camera::Camera cam = test::world_camera_at({0, 0, 160}, 900);
    list = gfx::DrawList::for_target(width, height, width, height);
    list.clear_color = {0.08f, 0.08f, 0.1f, 1};
    list.push_view({0, 0, 640, 480}, cam.view_projection(static_cast<float>(width) / height));
  }

  data::MemorySource source;
  texture::TextureCache cache;
  gfx::DrawList list;
};

TEST_F(MonsterSpecialRender, ALarge470InItsStatusShellAndA509WithItsOwnTextures) {
  add_model("Monster68.bmd", "fire", 120, 60, 200);
  add_model("Monster107.bmd", "blade", 60, 90, 160);
  // These paths belong to the special passes, not to the boxes, so add_model does not provide
  // them.
  source.add("Monster\\buserbody_r.jpg", test::solid_ozj(4, 4, 40, 220, 90));
  source.add("Monster\\busersword_r.jpg", test::solid_ozj(4, 4, 240, 240, 60));
  PlayerModels players = character::load_player_models(ctx());
  MonsterModelMap models;

  const MonsterClass large = MonsterClass::find(145).value();
  // The picture depends on these table values: the type picks the model file and the variant picks
  // the large row's passes.
  ASSERT_EQ(large.model_type, 470);
  ASSERT_EQ(large.variant, 9);
  load_monster_model(ctx(), models, large.class_models(), 0);
  const MonsterClass blade = MonsterClass::find(350).value();
  ASSERT_EQ(blade.model_type, 509);
  load_monster_model(ctx(), models, blade.class_models(), 0);
  ASSERT_NE(models.get(470), nullptr);
  ASSERT_NE(models.get(509), nullptr);
  ASSERT_TRUE(models.textures.contains("Monster\\buserbody_r.jpg"));

  Monster fire = Monster::create(large, 0, 0, nullptr);
  fire.x = -110;
  fire.y = 0;
  fire.heading = 30;
  fire.status_flags = 0x100;  // the blue shell
  Monster sword = Monster::create(blade, 0, 0, nullptr);
  sword.x = 120;
  sword.y = 0;
  sword.heading = 330;

  begin();
  // Both monsters get the same fixed time, so passes that pulse with the clock come out alike on
  // every run.
  draw(fire, models, players, 500);
  draw(sword, models, players, 500);
  test::expect_golden("monster_special_470_509",
                      test::Picture{list.viewport_width, list.viewport_height, gl->render_offscreen(list)}, 3);
}

}  // namespace
}  // namespace zarn_3d::monster
