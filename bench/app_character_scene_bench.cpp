// The character scene's whole frame (step and draw) with its five places
// taken by dressed characters, over the demo data and the installed CJK
// font, with the heap allocations a warm frame makes (allocs/op).

#include <benchmark/benchmark.h>

#include "alloc_count.hpp"

#include <filesystem>
#include <memory>
#include <vector>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/scenes/character/scene.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/demo/demo_data.hpp>

namespace {

using namespace zarn_3d;
namespace sc = scenes::character;

std::vector<sc::ListEntry> five_dressed() {
  // Every slot worn at level 0 (the decoder's all-clear block) without
  // wings; every other character completes a set.
  std::vector<sc::ListEntry> list;
  const char* names[] = {"青木", "白羽", "Ash", "Birch", "Cedar"};
  for (std::uint8_t k = 0; k < sc::slots; ++k) {
    sc::ListEntry e;
    e.name = names[k];
    e.level = static_cast<std::uint16_t>(10 + 50 * k);
    e.slot = k;
    e.class_byte = static_cast<std::uint8_t>((k % 5) << 5);
    zarn_3d::character::AppearanceBlock block{};
    block[4] = 0x0C;
    block[10] = k % 2;
    e.appearance = block;
    list.push_back(std::move(e));
  }
  return list;
}

std::optional<std::string> cjk_font_file() {
  for (auto f : text::system_font_files) {
    if (f.starts_with("/usr/") && std::filesystem::exists(f)) return std::string(f);
  }
  return std::nullopt;
}

void BM_CharacterSceneFrame(benchmark::State& state) {
  auto font = cjk_font_file();
  if (!font) return state.SkipWithError("no CJK font installed");
  auto made = Ctx::new_headless(std::make_shared<data::MemorySource>(test::demo::demo_files().files()));
  if (!made) return state.SkipWithError("no headless OpenGL context");
  Ctx ctx = std::move(*made);
  text::Fonts fonts = text::load_fonts(ctx.gfx, *font, 1);
  const text_table::TextTable texts;
  auto scene = sc::CharacterScene::create(ctx);
  const auto list = five_dressed();
  FrameInput input;
  input.mouse = {400, 300};
  gfx::DrawList draw_list = gfx::DrawList::for_target(1024, 768, 1024, 768);
  float clock = 0;
  bench_alloc::run_warm(state, 30, [&] {
    draw_list.vertices.clear();
    draw_list.commands.clear();
    clock += 16;
    scene->frame(ctx, fonts, texts, input, draw_list, list, {}, clock);
    fonts.flush_glyph_uploads(ctx.gfx);
    benchmark::DoNotOptimize(draw_list.vertices.data());
  });
  state.counters["characters"] = static_cast<double>(scene->choices.size());
  state.counters["vertices"] = static_cast<double>(draw_list.vertices.size());
  state.counters["batches"] = static_cast<double>(draw_list.commands.size());
}
BENCHMARK(BM_CharacterSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
