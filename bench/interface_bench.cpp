// The interface's drawing of a frame through the headless renderer's draw
// list (nothing is rendered): the inventory with a full bag row and the
// tooltip of its first item, the question box and a trade request over it;
// and the chaos machine with its box full, a mix on its way (the box's
// models and sparkles in the item-model pass) and the tooltip of a box
// item. Reports batches per frame and what a warm frame allocates. Needs a
// headless OpenGL context and a CJK font; without them it says so and
// measures nothing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/items/mix.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>

#include <kit/item_windows.hpp>
#include <kit/mix_windows.hpp>

#include "alloc_count.hpp"

namespace {

using namespace zarn_3d;

std::optional<std::string> cjk_font_file() {
  for (auto f : text::system_font_files)
    if (f.starts_with("/usr/") && std::filesystem::exists(f)) return std::string(f);
  return std::nullopt;
}
using namespace zarn_3d::ui::interface;

void interface_draw(benchmark::State& state) {
  auto files = std::make_shared<data::MemorySource>();
  test::add_inventory_pictures(*files);
  test::add_side_frame_pictures(*files);
  for (auto& [path, bytes] : test::window_item_files()) files->add(path, bytes);
  auto made = Ctx::new_headless(files);
  const auto font = cjk_font_file();
  if (!made || !font) {
    state.SkipWithError("needs a headless OpenGL context and a CJK font");
    return;
  }
  Ctx ctx = std::move(*made);
  text::Fonts fonts = text::load_fonts(ctx.gfx, *font, 1);
  const auto table = items::ItemTable::load(*files);
  const auto texts = test::item_window_text_table();
  Interface ui = Interface::create(ctx.texture_context());
  ui.flags.inventory = 1;
  ui.trade_request = "勇者";
  ui.question = Question{{{"勇者", "请求加入战盟"}, 1, msg_box::held::none}, question::Notice{}};
  std::vector<SlotItem> inventory;
  for (std::uint8_t s = 12; s < 20; ++s) inventory.push_back({s, test::item_data(14, 0, 0, 0, 0, 1)});
  // Over the first bag item, so its tooltip shows.
  FrameInput in;
  in.mouse = {760, 336};
  const gfx::DrawList blank = gfx::DrawList::for_target(1024, 768, 1024, 768);
  gfx::DrawList list = blank;
  const HudStatus hud;
  bench_alloc::run_warm(state, 3, [&] {
    list = blank;
    ui.draw(list, fonts, texts, in, {1024, 768}, hud, inventory, 123456, table, "勇者", 0);
    benchmark::DoNotOptimize(list.vertices.data());
  });
  std::size_t batches = 0;
  for (const auto& c : list.commands) batches += std::holds_alternative<gfx::Batch>(c) ? 1 : 0;
  state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(interface_draw);

void interface_draw_chaos_box_full(benchmark::State& state) {
  auto files = std::make_shared<data::MemorySource>();
  test::add_inventory_pictures(*files);
  test::add_side_frame_pictures(*files);
  test::add_mix_window_pictures(*files);
  files->add(std::string(mix::mix_file), mix::write_mix_recipes(test::demo_mix_recipes()));
  files->add(std::string(items::item_file), test::write_item_file(test::mix_item_rows()));
  for (auto& [path, bytes] : test::item_model_files(test::mix_window_items())) files->add(path, bytes);
  auto made = Ctx::new_headless(files);
  const auto font = cjk_font_file();
  if (!made || !font) {
    state.SkipWithError("needs a headless OpenGL context and a CJK font");
    return;
  }
  Ctx ctx = std::move(*made);
  text::Fonts fonts = text::load_fonts(ctx.gfx, *font, 1);
  const auto table = items::ItemTable::load(*files);
  const auto texts = test::mix_window_text_table();
  character::PlayerModels models;
  for (const auto& w : test::mix_window_items()) character::load_item_model(models, ctx.texture_context(), w.group, w.index);
  const auto rows = test::display_rows_of(test::mix_window_items());
  item_draw::ItemInstance pose;
  SceneRandom model_random;

  Interface ui = Interface::create(ctx.texture_context());
  ui.open_chaos(3, ui.empty_chaos_check(table));
  std::get<dialog::Chaos>(ui.dialog).menu_open = false;
  // Every one of the 32 cells holds a jewel: the refining's recipe read
  // rule by rule against a full box.
  std::vector<SlotItem> box;
  for (std::uint8_t s = 0; s < 32; ++s) box.push_back({s, test::item_data(14, s % 3 == 0 ? 13 : 14, 0, 0, 0, 1)});
  ui.refresh_box(box, table);
  std::get<dialog::Chaos>(ui.dialog).running = 1;
  const std::vector<SlotItem> inventory{{20, test::item_data(14, 13, 0, 0, 0, 1)}};
  // Over the box's first jewel, so its tooltip shows.
  FrameInput in;
  in.mouse = {285.5f * 1024 / 640, 120.5f * 768 / 480};
  const gfx::DrawList blank = gfx::DrawList::for_target(1024, 768, 1024, 768);
  gfx::DrawList list = blank;
  HudStatus hud;
  hud.level = 120;
  bench_alloc::run_warm(state, 3, [&] {
    list = blank;
    item_models::ItemModelDrawer drawer{.models = models, .pose = pose, .random = model_random, .rows = rows};
    ui.draw(list, fonts, texts, in, {1024, 768}, hud, inventory, 3'456'789, table, "勇者", 1000, &drawer);
    benchmark::DoNotOptimize(list.vertices.data());
  });
  std::size_t batches = 0;
  for (const auto& c : list.commands) batches += std::holds_alternative<gfx::Batch>(c) ? 1 : 0;
  state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(interface_draw_chaos_box_full);

}  // namespace
