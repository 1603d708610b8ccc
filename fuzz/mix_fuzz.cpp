// The mix recipes on a hostile file, and the chaos box's check against
// every kind of them: the input is the box's items (as the server sends
// them, 7 bytes each) and the recipe file as stored.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/items/mix.hpp>
#include <zarn_3d/core/items/mix/check.hpp>

#include "input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn_3d;
  zarn_fuzz::quiet();
  auto parts = zarn_fuzz::cut_parts(data, size, 2);
  std::vector<zarn_client::SlotItem> box;
  for (std::size_t at = 0; at + 7 <= parts[0].size() && box.size() < 32; at += 7) {
    zarn_client::WireItem wire{};
    for (std::size_t i = 0; i < 7; ++i) wire[i] = parts[0][at + i];
    box.push_back({static_cast<std::uint8_t>(box.size()), zarn_client::ItemData::from_wire(wire)});
  }
  data::MemorySource source;
  source.add(mix::mix_file, std::move(parts[1]));
  const auto recipes = mix::load_mix_recipes(source);
  const items::ItemTable table;
  for (const auto& kind : recipes.kinds) {
    for (const auto& recipe : kind) {
      zarn_fuzz::check(recipe.formula.size() <= mix::max_tokens && recipe.rules.size() <= mix::max_rules);
      (void)mix::sendable(recipe);
      const mix::check::FormulaVars vars{recipe.max_rate, 1u << 31, 7, 3, 2, 1, 9, true};
      (void)mix::check::truncate_rate(mix::check::evaluate_formula(recipe.formula, vars));
    }
    const auto answer = mix::check::check_recipe(kind, box, table);
    if (answer.matched) zarn_fuzz::check(answer.matched_index < kind.size());
    if (answer.shown) zarn_fuzz::check(answer.shown_index < kind.size());
  }
  return 0;
}
