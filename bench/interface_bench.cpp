// The interface's drawing of a frame: the inventory with a full bag row and
// the tooltip of its first item, the question box and a trade request over
// it, through the headless renderer's draw list (nothing is rendered).
// Reports batches per frame and what a warm frame allocates. Needs a
// headless OpenGL context and a CJK font; without them it says so and
// measures nothing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <zarn_3d/ctx.hpp>
#include <zarn_3d/ui/interface/interface.hpp>

#include <kit/item_windows.hpp>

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

}  // namespace
