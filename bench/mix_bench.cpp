// The recipe check over a full chaos box: 32 items of 16 kinds (so the
// merging has work) against 50 recipes of eight rules each, none of which
// matches until the last, so every recipe runs both passes to the end.

#include <benchmark/benchmark.h>

#include <vector>

#include <zarn_3d/core/items/mix/check.hpp>

#include <kit/tables.hpp>

namespace {

using namespace zarn_3d;
using zarn_client::SlotItem;

std::vector<SlotItem> full_box() {
  std::vector<SlotItem> box;
  for (std::uint8_t s = 0; s < 32; ++s) {
    const auto kind = static_cast<std::uint8_t>(s % 16);
    box.push_back({s, test::item_data(kind < 8 ? 0 : 14, static_cast<std::uint8_t>(kind < 8 ? kind : 5 + kind),
                                      static_cast<std::uint8_t>((s % 4) << 3 | 0x04), 0, 0, 20)});
  }
  return box;
}

std::vector<mix::MixRecipe> recipes() {
  std::vector<mix::MixRecipe> list;
  for (std::int32_t k = 0; k < 50; ++k) {
    mix::MixRecipe m;
    m.mix_code = k;
    m.money_kind = 'B';
    m.money = 1000;
    m.max_rate = 80;
    m.formula = {{mix::token::open, 0}, {mix::token::total, 0}, {mix::token::divide, 0}, {0, 20000},
                 {mix::token::close, 0}, {mix::token::plus, 0}, {mix::token::luck, 0}};
    for (std::int32_t r = 0; r < 8; ++r) {
      // The last recipe takes everything; the others want one count too many.
      const std::int32_t most = k == 49 ? 255 : 1;
      m.rules.push_back({0, 7680, 0, 15, 0, 255, 0, 255, 0, most, 0});
    }
    list.push_back(m);
  }
  return list;
}

void check_recipe_full_box(benchmark::State& state) {
  const auto table = test::item_table_of({{0, test::ItemRow{}.price(5000)}, {7175, test::ItemRow{}.price(900)}});
  const auto box = full_box();
  const auto list = recipes();
  for (auto _ : state) {
    auto c = mix::check::check_recipe(list, box, table);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(check_recipe_full_box)->Unit(benchmark::kMicrosecond);

}  // namespace
