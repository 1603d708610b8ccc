// The chaos-mix, pet-trainer and harmony windows through the interface's
// draw and the real renderer, with the installed CJK font, writer-made
// pictures, a recipe file from the recipe writer and our own texts.

#include <gtest/gtest.h>

#include <memory>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/items/mix.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>

#include <kit/fonts.hpp>
#include <kit/gl.hpp>
#include <kit/item_windows.hpp>
#include <kit/mix_windows.hpp>

namespace zarn_3d::ui::interface {
namespace {

using zarn_client::SlotItem;

SlotItem item(std::uint8_t slot, std::uint8_t g, std::uint8_t i, std::uint8_t durability = 1, std::uint8_t option = 0,
              std::uint8_t excellent = 0) {
  return {slot, test::item_data(g, i, option, excellent, 0, durability)};
}

class MixWindowsRender : public testing::Test {
 protected:
  void SetUp() override {
    auto files = std::make_shared<data::MemorySource>();
    test::add_inventory_pictures(*files);
    test::add_mix_window_pictures(*files);
    files->add(std::string(mix::mix_file), mix::write_mix_recipes(test::demo_mix_recipes()));
    files->add(std::string(items::item_file), test::write_item_file(test::mix_item_rows()));
    files->add(std::string(text_table::text_file), text_table::write_text_table(test::mix_window_texts()));
    for (auto& [path, bytes] : test::item_model_files(test::mix_window_items())) files->add(path, bytes);
    auto made = Ctx::new_headless(files);
    if (!made) {
      if (test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << gfx::debug_form(made.error());
      GTEST_SKIP() << "no headless OpenGL context on this machine; GL tests skipped";
    }
    ctx.emplace(std::move(*made));
    table = items::ItemTable::load(*files);
    texts = text_table::load_text_table(*files);
    ui = Interface::create(ctx->texture_context());
    for (const auto& w : test::mix_window_items())
      character::load_item_model(models, ctx->texture_context(), w.group, w.index);
  }

  // The interface's whole draw at that logical size with the pointer at an
  // interface point.
  // `with_models`: the item-model pass too, with the items' own models.
  test::Picture picture(text::Fonts& fonts, std::uint32_t w, std::uint32_t h, std::array<float, 2> at,
                        bool held = false, bool with_models = false) {
    gfx::DrawList list = gfx::DrawList::for_target(w, h, w, h);
    FrameInput in;
    in.mouse = {(at[0] + 0.5f) * static_cast<float>(w) / 640, (at[1] + 0.5f) * static_cast<float>(h) / 480};
    in.left_down = held;
    HudStatus hud;
    hud.level = 120;
    item_models::ItemModelDrawer drawer{.models = models, .pose = pose, .random = model_random, .rows = rows};
    ui.draw(list, fonts, texts, in, {static_cast<float>(w), static_cast<float>(h)}, hud, inventory, 3'456'789, table,
            "勇者", 1000, with_models ? &drawer : nullptr);
    fonts.flush_glyph_uploads(ctx->gfx);
    return test::Picture{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
  }

  chaos::ChaosWindow& chaos_window() { return std::get<chaos::ChaosWindow>(ui.dialog); }

  std::optional<Ctx> ctx;
  items::ItemTable table;
  text_table::TextTable texts;
  Interface ui;
  std::vector<SlotItem> inventory{item(8, 13, 4, 100), item(20, 14, 13), item(21, 0, 1, 30)};
  character::PlayerModels models;
  item_draw::ItemInstance pose;
  SceneRandom model_random;
  std::vector<character::table::ItemDisplay> rows = test::display_rows_of(test::mix_window_items());
};

TEST_F(MixWindowsRender, ChaosMenuMatchedRecipeHintAndConfirmation) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  ASSERT_EQ(ui.textures.chaos.recipes, test::demo_mix_recipes());
  ASSERT_TRUE(ui.textures.chaos.mix_button1 && ui.textures.boxes.box);

  ui.open_chaos(3, ui.empty_chaos_check(table));
  // The second kind's button under the pointer.
  test::expect_golden("chaos_menu_800x600", picture(fonts, 800, 600, {300, 230}));

  chaos_window().menu_open = false;
  std::vector<SlotItem> box{item(0, 12, 15)};
  for (std::uint8_t s = 1; s <= 10; ++s) box.push_back(item(static_cast<std::uint8_t>(s + 7), 14, 13));
  ui.refresh_box(box, table);
  ASSERT_TRUE(chaos_window().check.matched);
  // The mix button held, its tip shown.
  test::expect_golden("chaos_matched_1024x768", picture(fonts, 1024, 768, {350, 390}, true));

  // Three 14-13 without the 12-15: the refining is described as the
  // closest recipe, its first rule still wanting its jewel.
  ui.refresh_box(std::vector<SlotItem>{item(0, 14, 13), item(1, 14, 13), item(2, 14, 13)}, table);
  ASSERT_FALSE(chaos_window().check.matched);
  ASSERT_TRUE(chaos_window().check.shown);
  test::expect_golden("chaos_hint_800x600", picture(fonts, 800, 600, {100, 100}));

  ui.refresh_box(box, table);
  chaos_window().confirm_open = true;
  test::expect_golden("chaos_confirm_1024x768", picture(fonts, 1024, 768, {250, 200}));
}

TEST_F(MixWindowsRender, TrainerPages) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  ui.open_trainer(4);
  test::expect_golden("trainer_menu_800x600", picture(fonts, 800, 600, {300, 190}));

  // The horse worn and worn down, no raven.
  std::get<trainer::TrainerWindow>(ui.dialog).page = 1;
  ui.set_trainer_items(std::vector<SlotItem>{}, trainer::pack_pets({0, 0, 1, 12}));
  test::expect_golden("trainer_restore_1024x768", picture(fonts, 1024, 768, {300, 160}));

  // The raven's recipe in the box, with two stacks of 14-53.
  std::get<trainer::TrainerWindow>(ui.dialog).page = 2;
  ui.flags.inventory = ui.flags.beside = 1;
  ui.set_trainer_items(std::vector<SlotItem>{item(0, 12, 15), item(1, 14, 22), item(2, 13, 31, 1, 1 << 3),
                                             item(3, 14, 13), item(4, 14, 13), item(5, 14, 14), item(6, 14, 14),
                                             item(8, 14, 53, 3), item(9, 14, 53, 4)},
                       trainer::pack_pets({1, 5, 0, 0}));
  test::expect_golden("trainer_revive_800x600", picture(fonts, 800, 600, {350, 310}));
}

TEST_F(MixWindowsRender, HarmonySteps) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  ASSERT_TRUE(ui.textures.harmony.button);
  // Refining with an empty box.
  ui.open_harmony(5, 0x3C'28'00u);
  test::expect_golden("harmony_refine_800x600", picture(fonts, 800, 600, {340, 325}, true));

  // Step 1 with an excellent sword: request byte 2 is the number shown.
  ui.open_harmony(5, 0x3C'28'01u);
  ui.refresh_box(std::vector<SlotItem>{item(0, 0, 1, 30, 0, 0x01)}, table);
  test::expect_golden("harmony_option_1024x768", picture(fonts, 1024, 768, {100, 100}));
}

// The boxes' items through the interface's item-model pass: each model in
// its cell, the carried record left out of its box, the tooltip of a box
// item under the mouse.
TEST_F(MixWindowsRender, ChaosBoxWithTwoJewelsAndItsSparkles) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  ui.open_chaos(3, ui.empty_chaos_check(table));
  chaos_window().menu_open = false;
  ui.refresh_box(std::vector<SlotItem>{item(0, 14, 13), item(9, 14, 14)}, table);
  // The first jewel under the mouse: its tooltip over the box.
  test::expect_golden("chaos_box_two_jewels_800x600", picture(fonts, 800, 600, {285, 120}, false, true));
  // A mix on its way: the sparkles over both jewels; the bag's jewel
  // carried on the pointer comes after them, still in the item camera.
  chaos_window().running = 1;
  ui.carry.take(carry::source::inventory, inventory[1]);
  test::expect_golden("chaos_box_sparkles_800x600", picture(fonts, 800, 600, {400, 300}, false, true));
}

TEST_F(MixWindowsRender, TrainerReviveBoxWithThePetsSpirit) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  ui.open_trainer(4);
  std::get<trainer::TrainerWindow>(ui.dialog).page = 2;
  ui.flags.inventory = ui.flags.beside = 1;
  ui.set_trainer_items(std::vector<SlotItem>{item(0, 12, 15), item(1, 14, 22), item(2, 13, 31, 1, 1 << 3),
                                             item(3, 14, 13), item(4, 14, 13), item(5, 14, 14), item(6, 14, 14),
                                             item(8, 14, 53, 3)},
                       trainer::pack_pets({1, 5, 0, 0}));
  // The spirit under the mouse shows its tooltip.
  test::expect_golden("trainer_revive_box_1024x768", picture(fonts, 1024, 768, {325, 120}, false, true));
}

TEST_F(MixWindowsRender, HarmonyBoxWithItsItemAndTooltip) {
  ZARN_NEED_CJK_FONT(path);
  text::Fonts fonts = text::load_fonts(ctx->gfx, path, 1);
  ui.open_harmony(5, 0x3C'28'01u);
  ui.refresh_box(std::vector<SlotItem>{item(2, 0, 1, 30)}, table);
  // The sword stands two units above its cells; the mouse on it.
  test::expect_golden("harmony_box_tooltip_800x600", picture(fonts, 800, 600, {325, 130}, false, true));
}

}  // namespace
}  // namespace zarn_3d::ui::interface
