// Monsters, mounts and pets and ravens at the world's pace: one 40 ms tick
// of 300 walking monsters (Monster::update), one frame's draw of those 300
// (Monster::draw), and one tick of the companions and of the ravens of 10
// owners, each with the heap allocations it makes once warm (allocs/op; all
// should be 0). Needs no graphics context: the models are made by code with
// stand-in texture ids.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include <zarn_3d/core/creatures/companions.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/creatures/monster.hpp>
#include <zarn_3d/core/creatures/raven.hpp>

#include <kit/monster_models.hpp>

#include "alloc_count.hpp"

namespace {

using namespace zarn_3d;
using bench_alloc::allocations;
using monster::Monster;

constexpr std::size_t monster_count = 300;
constexpr std::size_t owner_count = 10;

std::vector<terrain::Tile> row_path(std::uint8_t x, std::uint8_t y) {
  std::vector<terrain::Tile> out;
  for (std::uint8_t k = 0; k < 15; ++k) out.push_back({static_cast<std::uint8_t>(x + k), y});
  return out;
}

// Beasts with their own model, dressed NPCs and summons on the player
// skeleton, in turn, on a grid.
struct Herd {
  monster::MonsterModelMap models = test::monster_models();
  character::PlayerModels players = test::dressed_models();
  std::vector<Monster> monsters;
  std::vector<std::vector<terrain::Tile>> paths;

  Herd() {
    test::add_item(players, 0, 6, test::sword_model(), test::tex::sword);
    test::add_item(players, 6, 4, test::shield_model(), test::tex::shield);
    constexpr std::array<std::uint16_t, 3> classes{19, 34, 14};
    for (std::size_t k = 0; k < monster_count; ++k) {
      const auto x = static_cast<std::uint8_t>(10 + k % 15 * 16);
      const auto y = static_cast<std::uint8_t>(10 + k / 15 * 12);
      Monster m = Monster::create(monster::MonsterClass::find(classes[k % 3]).value(), x, y, nullptr);
      m.choose_actions(players.items, 0);
      monsters.push_back(std::move(m));
      paths.push_back(row_path(x, y));
    }
  }
};

void monster_update_300(benchmark::State& state) {
  Herd herd;
  SceneRandom random;
  auto tick = [&] {
    for (std::size_t k = 0; k < herd.monsters.size(); ++k) {
      Monster& m = herd.monsters[k];
      if (!m.moving) m.set_path(herd.paths[k]);
      benchmark::DoNotOptimize(m.update(herd.models, herd.players, nullptr, random));
      m.sounds.clear();  // the world plays and empties them every tick
    }
  };
  bench_alloc::run_warm(state, 300, tick);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(monster_count));
}
BENCHMARK(monster_update_300);

void monster_draw_300(benchmark::State& state) {
  Herd herd;
  SceneRandom random;
  for (int k = 0; k < 20; ++k) {
    for (Monster& m : herd.monsters) m.update(herd.models, herd.players, nullptr, random);
  }
  item_draw::ItemInstance scratch;
  gfx::DrawList list;
  float time = 0;
  auto draw = [&] {
    list.vertices.clear();
    list.commands.clear();
    for (std::size_t k = 0; k < herd.monsters.size(); ++k) {
      herd.monsters[k].draw(herd.models, herd.players, scratch, list, nullptr, 0, k == 0, time, nullptr);
    }
    time += 16;
    benchmark::DoNotOptimize(list.vertices.data());
  };
  bench_alloc::run_warm(state, 5, draw);
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(monster_count));
}
BENCHMARK(monster_draw_300);

// Runs `tick` as the measured operation, each time on an empty effects
// pool (the stand-in pool never frees a sprite), and reports what the ticks
// themselves allocate.
template <class Tick>
void ticks_with_fresh_effects(benchmark::State& state, std::optional<effects::Effects>& fx, Tick&& tick) {
  auto counted = [&] {
    const std::uint64_t before = allocations;
    tick();
    return allocations - before;
  };
  for (int warm = 0; warm < 300; ++warm) {
    counted();
    fx.emplace();
  }
  std::uint64_t total = 0;
  for (auto _ : state) {
    total += counted();
    state.PauseTiming();
    fx.emplace();
    state.ResumeTiming();
  }
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
}

// Ten owners walking about: pets, both mounts and dark horses by turns.
std::vector<companions::CompanionOwner> walkers(std::uint32_t tick) {
  std::vector<companions::CompanionOwner> owners;
  constexpr std::array<std::uint8_t, 4> pets{0, 2, 3, 4};
  for (std::uint16_t k = 0; k < owner_count; ++k) {
    companions::CompanionOwner o;
    o.action = (tick / 50 + k) % 2 ? 15 : 1;
    o.position = {2000.0f + k * 300 + static_cast<float>(tick % 100) * 10, 3000, 0};
    o.heading = 90;
    o.pet_code = static_cast<std::int32_t>(character::item_code(13, pets[k % pets.size()]));
    o.is_player = k != 0;
    o.id = k;
    owners.push_back(o);
  }
  return owners;
}

void companions_update_10(benchmark::State& state) {
  companions::Companions pool;
  pool.models = test::companion_models();
  character::PlayerModels players = test::dressed_models();
  test::add_item(players, 13, 0, test::pet_model(), test::tex::pet);
  std::vector<std::vector<companions::CompanionOwner>> frames;
  for (std::uint32_t t = 0; t < 200; ++t) frames.push_back(walkers(t));
  std::optional<effects::Effects> fx(std::in_place);
  SceneRandom random;
  std::uint32_t t = 0;
  ticks_with_fresh_effects(state, fx, [&] {
    const auto& owners = frames[t++ % frames.size()];
    pool.sync(owners, 0, random);
    pool.update(players, owners, 0, *fx, random, static_cast<float>(t) * 40);
  });
}
BENCHMARK(companions_update_10);

void ravens_update_10(benchmark::State& state) {
  raven::Ravens ravens;
  ravens.model = test::raven_kit_model();
  ravens.model_tried = true;
  std::vector<raven::RavenOwner> owners;
  for (std::uint16_t k = 0; k < owner_count; ++k) {
    raven::RavenOwner o;
    o.key = {static_cast<std::uint16_t>(k == 0 ? 0 : 1), k};
    o.position = {2000.0f + k * 400, 3000, 0};
    o.heading = 45;
    o.hand = o.perch = raven::Vec3{o.position[0], o.position[1], 120};
    o.safe = k % 5 == 4;
    o.level = static_cast<std::uint8_t>(k * 5);
    owners.push_back(o);
  }
  ravens.sync(owners, 0, nullptr);
  ravens.sounds.reserve(16);  // the world empties the queue every tick
  // Every raven has been drawn once: its bones are stored for the sparkles.
  {
    model::ModelPose pose;
    ravens.model->animate_rotated(pose, {}, {0, 0, 0});
    for (raven::Raven& r : ravens.ravens) r.bones = pose.bones;
  }
  const raven::Vec3 target{4000, 3200, 0};
  const auto lookup = [&](std::uint16_t id) -> std::optional<raven::Vec3> {
    if (id == 500) return target;
    return std::nullopt;
  };
  std::optional<effects::Effects> fx(std::in_place);
  SceneRandom random;
  std::uint32_t ticks = 0;
  ticks_with_fresh_effects(state, fx, [&] {
    // Now and then an owner's raven swoops or casts at the target.
    if (ticks % 40 == 0) ravens.attack(1, static_cast<std::uint16_t>(1 + ticks / 40 % 9), 500, (ticks / 40) % 2, random);
    ravens.update(owners, 0, lookup, *fx, random, static_cast<float>(ticks) * 40, ticks);
    ++ticks;
    ravens.sounds.clear();  // the world moves them to its queue every tick
  });
}
BENCHMARK(ravens_update_10);

}  // namespace
