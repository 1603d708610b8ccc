// The item windows' per-frame work: the cell states and the cell drawing of
// a full 8 x 15 warehouse grid, one item's tooltip lines, and the models of
// a full bag of 64 items through the item-model drawer. Needs no graphics
// context: tables and models are made by code, textures are stand-in ids.

#include <benchmark/benchmark.h>

#include <vector>

#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/app/ui/interface/items/grid.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>

#include <kit/item_windows.hpp>

namespace {

using namespace zarn_3d;
using namespace zarn_3d::ui::interface;
using zarn_client::ItemData;
using zarn_client::SlotItem;

// Fixes the last argument of test::item_data at 20, so the items of these benchmarks differ only
// in their kind and in the option, excellent and set bytes.
ItemData item(std::uint8_t g, std::uint8_t i, std::uint8_t option = 0, std::uint8_t excellent = 0,
              std::uint8_t set = 0) {
  return test::item_data(g, i, option, excellent, set, 20);
}

// ItemTable::load reads from a file source, so the made-up table goes in as an in-memory file
// under the name the loader looks for.
items::ItemTable table() {
  data::MemorySource files;
  files.add(items::item_file, test::window_item_table());
  return items::ItemTable::load(files);
}

// 120 jewels, one a cell.
std::vector<SlotItem> full_grid() {
  // The grid's 8 x 15 cells make 120 slots, numbered 0 to 119, which fits the 8-bit slot number.
  std::vector<SlotItem> out;
  for (std::uint8_t s = 0; s < 120; ++s) out.push_back({s, item(14, 13)});
  return out;
}

void cell_states_full_grid(benchmark::State& state) {
  const auto t = table();
  const auto items = full_grid();
  const grid::ItemGrid g = grid::warehouse_grid;
  const bool carrying = state.range(0) != 0;
  // Argument 0 measures with nothing on the cursor, argument 1 with an item being carried over the
  // grid.
  const std::optional<carry::CarriedView> carried =
      carrying ? std::optional(carry::CarriedView{0, item(14, 0)}) : std::nullopt;
  for (auto _ : state) {
    auto s = g.cell_states(400, 200, items, t, true, carried);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(cell_states_full_grid)->Arg(0)->Arg(1)->ArgName("carrying");

void draw_full_grid(benchmark::State& state) {
  const auto t = table();
  const auto items = full_grid();
  const grid::ItemGrid g = grid::warehouse_grid;
  const grid::CellTextures textures{texture::TextureInfo{7, 32, 32, 32, 32, false},
                                    texture::TextureInfo{8, 32, 32, 20, 21, false}};
  gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
  for (auto _ : state) {
    // Emptied at the start of each pass; otherwise the list would grow with every iteration and
    // the later ones would measure a larger list than the first.
    list.vertices.clear();
    list.commands.clear();
    g.draw(list, textures, 400, 200, items, t, true, std::nullopt);
    benchmark::DoNotOptimize(list.vertices.data());
  }
}
BENCHMARK(draw_full_grid);

void item_tooltip_lines(benchmark::State& state) {
  const auto t = table();
  // The set table is made for item 8, 1, the same kind as the armour below, which also carries a
  // set byte of 1.
  const auto sets = test::item_window_sets({items::item_number(8, 1)});
  const auto texts = test::item_window_text_table();
  const skills::SkillTable skills;
  const items::HeroNeeds hero{.level = 40, .strength = 200, .hero_class = 1, .stage = 1};
  // The shift binds tighter than the ors, so the option byte is 72 + 4 + 2 = 78.
  const ItemData armour = item(8, 1, 9 << 3 | 0x04 | 0x02, 0x21, 1);
  for (auto _ : state) {
    auto lines = items::tooltip::item_tooltip_lines(armour, {t, sets, texts, skills}, hero,
                                                    items::tooltip::TooltipPrice::Buy, 20);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(item_tooltip_lines);

void bag_models_64(benchmark::State& state) {
  const auto t = table();
  character::PlayerModels models;
  for (const auto& w : test::window_items()) {
    model::Model m = model::Model::from_bmd(test::item_model("item", w.boxes));
    for (auto& tex : m.textures) tex = 9;
    models.item_models[{w.group, w.index}].model = std::move(m);
  }
  const auto rows = test::window_display_rows();
  std::vector<SlotItem> bag;
  // Slots 12 to 75 give the 64 items. Even slots hold 13, 8 and odd slots 14, 13, so neighbours
  // alternate between two kinds; the option byte is 7 << 3 = 56.
  for (std::uint8_t s = 12; s < 76; ++s) bag.push_back({s, item(s % 2 ? 14 : 13, s % 2 ? 13 : 8, 7 << 3)});
  // The pose and the random source outlive the loop, while the drawer is built anew for each frame
  // with its clock held at 100.
  item_draw::ItemInstance pose;
  SceneRandom random;
  gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
  const inventory::InventoryWindow window{};
  for (auto _ : state) {
    list.vertices.clear();
    list.commands.clear();
    item_models::ItemModelDrawer drawer{.models = models, .pose = pose, .random = random, .rows = rows, .clock = 100};
    drawer.begin(list, {500, 250});
    window.draw_equipment(drawer, list, 450, bag, t);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  // The list was cleared at the start of the last pass, so this is the count of a single frame,
  // not a total.
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(bag_models_64);

}  // namespace
