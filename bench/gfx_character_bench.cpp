// Characters at the world's pace: one 40 ms tick of 100 players walking
// (Character::update) and one draw of a dressed, highlighted player with a
// sword, a shield and wings (Character::draw), each with the heap
// allocations it makes once warm (allocs/op; both should be 0). Needs no
// graphics context: the models are made by code with stand-in texture ids.

#include <benchmark/benchmark.h>

#include "alloc_count.hpp"

#include <cstdint>
#include <vector>

#include <zarn_3d/gfx/creatures/character.hpp>

#include <kit/player_models.hpp>

namespace {

using namespace zarn_3d;
using character::Character;

std::vector<terrain::Tile> row_path(std::uint8_t x, std::uint8_t y) {
  std::vector<terrain::Tile> out;
  for (std::uint8_t k = 0; k < 15; ++k) out.push_back({static_cast<std::uint8_t>(x + k), y});
  return out;
}

void update_100_walking(benchmark::State& state) {
  character::PlayerModels models = test::dressed_models();
  std::vector<Character> players;
  std::vector<std::vector<terrain::Tile>> paths;
  for (std::uint8_t k = 0; k < 100; ++k) {
    const auto x = static_cast<std::uint8_t>(20 + k % 10 * 20);
    const auto y = static_cast<std::uint8_t>(20 + k / 10 * 20);
    Character c = Character::create(static_cast<std::uint8_t>(k % 5 * 32), x, y, 3, 0, nullptr);
    c.set_gear(test::sword_and_shield(), models.items);
    players.push_back(std::move(c));
    paths.push_back(row_path(x, y));
  }
  SceneRandom random;
  auto tick = [&] {
    for (std::size_t k = 0; k < players.size(); ++k) {
      Character& c = players[k];
      if (!c.moving) {
        c.place_at_tile(paths[k][0].x, paths[k][0].y, nullptr, models.items);
        c.set_path(paths[k]);
      }
      benchmark::DoNotOptimize(c.update(models, nullptr, k == 0, 0, random));
    }
  };
  bench_alloc::run_warm(state, 300, tick);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(update_100_walking);

void draw_dressed(benchmark::State& state) {
  character::PlayerModels models = test::dressed_models();
  Character c = Character::create(0, 10, 10, 3, 11, nullptr);
  character::Gear gear = test::sword_and_shield();
  gear.slots[character::slot::wings] = {1, 12, 0, 0, 0, 0};
  gear.slots[character::slot::helm] = {1, 7, 0, 5, 0, 0};
  c.set_gear(gear, models.items);
  item_draw::ItemInstance scratch;
  gfx::DrawList list;
  effects::Effects effects;
  model_effects::ModelEffects model_effects;
  SceneRandom random;
  character::CharacterEffects with{effects, model_effects, random, 0, 1, 0, {entity_kind::hero, 0}, nullptr};
  float time = 0;
  auto draw = [&] {
    list.vertices.clear();
    list.commands.clear();
    Character::draw(models, scratch, list, nullptr, 11, true, character::draw_args(c, time, 7, false, true), &with);
    time += 16;
    benchmark::DoNotOptimize(list.vertices.data());
  };
  bench_alloc::run_warm(state, 10, draw);
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(draw_dressed);

}  // namespace
