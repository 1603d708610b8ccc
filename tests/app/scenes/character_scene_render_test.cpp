// The character scene's windows through the real renderer at 800 x 600,
// over generated pictures and the installed CJK font: the list's labels and
// button row, each message box style, the creation panel and the system
// menu.

#include <gtest/gtest.h>

#include <memory>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/app/scenes/character/scene.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/login_assets.hpp>

#include "scene_kit.hpp"

namespace zarn_3d::scenes::character {
namespace {

using namespace test_kit;

class CharacterSceneRender : public testing::Test {
 protected:
  // Everything is read from generated pictures in memory. A machine without a headless OpenGL
  // context skips the test, unless ZARN_REQUIRE_GL is on, which turns the missing context into a
  // failure.
  void SetUp() override {
    auto files = std::make_shared<data::MemorySource>();
    test::add_character_scene_pictures(*files);
    auto made = Ctx::new_headless(files);
    if (!made) {
      if (test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << gfx::debug_form(made.error());
      GTEST_SKIP() << "no headless OpenGL context on this machine; GL tests skipped";
    }
    ctx.emplace(std::move(*made));
  }

  // Draws one frame into an off-screen picture. The glyph flush stands between the two other steps
  // because scene.frame asks for the glyphs and render_offscreen needs them on the GPU.
  test::Picture frame(CharacterScene& scene, text::Fonts& fonts, const FrameInput& input) {
    gfx::DrawList list = gfx::DrawList::for_target(800, 600, 800, 600);
    scene.frame(*ctx, fonts, texts, input, list, entries, {}, 100);
    fonts.flush_glyph_uploads(ctx->gfx);
    return test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }

  // Empty until SetUp has made a context, which it may fail to do.
  std::optional<Ctx> ctx;
  text_table::TextTable texts = scene_texts();
  std::vector<ListEntry> entries{entry("青木", 30, 0, 0x20), entry("白羽", 220, 1, 0x50)};
};

TEST_F(CharacterSceneRender, ListBoxesPanelAndMenu) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  auto scene = CharacterScene::create(*ctx);
  // A texture that did not load stops the test here, instead of showing up later as a puzzling
  // picture difference.
  ASSERT_TRUE(scene->message_box.back && scene->message_box.code_back && scene->button_row.label_box);
  ASSERT_TRUE(scene->system_menu.textures.stone && scene->char_make.class_strip);
  scene->selected = 0;
  // The pointer rests 31 right and 15 below the connect button's corner, which is (669, 513) at
  // this size.
  test::expect_golden("character_list", frame(*scene, fonts, at(700, 528)));

  scene->show_message(texts, kind::deleted);
  test::expect_golden("character_box_ok", frame(*scene, fonts, at(-100, -100)));
  scene->show_message(texts, kind::delete_question);
  test::expect_golden("character_box_ok_cancel", frame(*scene, fonts, at(-100, -100)));
  scene->show_message(texts, kind::delete_code);
  test::expect_golden("character_box_code", frame(*scene, fonts, keys({}, "1234")));
  scene->show_message(texts, kind::waiting);
  test::expect_golden("character_box_plain", frame(*scene, fonts, at(-100, -100)));
  // A plain box takes no key or click, so code has to close it before the panel is drawn alone.
  scene->message_box.close();

  scene->char_make.set_buttons(scene->creation_rule());
  test::expect_golden("character_panel", frame(*scene, fonts, keys({}, "红叶")));
  // Cleared so that the panel does not show up in the system menu's picture.
  scene->char_make.open = false;

  scene->system_menu.open = true;
  test::expect_golden("character_system_menu", frame(*scene, fonts, at(350, 250)));
}

}  // namespace
}  // namespace zarn_3d::scenes::character
