// The world scene at play size: a 40 ms tick, the view sync and the 3D pass
// of a frame with 100 players and 300 monsters around the town of the world
// kit, each with the heap allocations it makes once warm (allocs/op).

#include <benchmark/benchmark.h>

#include "alloc_count.hpp"

#include <memory>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/scenes/world.hpp>

#include <kit/world.hpp>

namespace {

using namespace zarn_3d;
namespace client = zarn_client::client;

// Times three per-frame jobs on the same crowd separately: a tick, a view sync and a 3D pass. Each
// benchmark builds its own World, whose make() must return true before scene is used, and then
// drives the scene only through the lambda it hands to bench_alloc::run_warm. The lambda moves
// clock itself, by 40 for a tick and by 16 for a sync or a drawn frame, so the scene sees time
// pass at an even pace.
constexpr std::uint16_t player_count = 100, monster_count = 300;

client::WorldView crowded_view() {
  client::WorldView v;
  client::HeroState h;
  h.object_id = 9000;
  h.pos = {0, 130, 130};
  h.relocations = 1;
  v.hero = h;
  for (std::uint16_t k = 0; k < player_count; ++k) {
    client::ViewPlayer p;
    // Player ids run from 0x4000 to 0x4063, clear of the monster ids 0 to 299 and of the hero's
    // 9000.
    p.id = static_cast<std::uint16_t>(0x4000 + k);
    p.name = "Walker";
    // Players stand in 20 columns and 5 rows: k = 45 lands on (125, 122) and the last, k = 99, on
    // (139, 124). The start equals the position.
    p.start_x = p.pos.x = static_cast<std::uint8_t>(120 + k % 20);
    p.start_y = p.pos.y = static_cast<std::uint8_t>(120 + k / 20);
    p.class_byte = 32;
    v.players.push_back(p);
  }
  for (std::uint16_t k = 0; k < monster_count; ++k) {
    client::ViewMonster m;
    m.id = k;
    m.monster_class = 19;
    // Monsters fill rows of 40 from x = 110, just below the players: k = 299 lands on (129, 132),
    // so the eighth row is half full.
    m.pos = {0, static_cast<std::uint8_t>(110 + k % 40), static_cast<std::uint8_t>(125 + k / 40)};
    v.monsters.push_back(m);
  }
  return v;
}

struct World {
  // Declared before scene so that it is destroyed after it; the scene was created with this
  // context.
  std::optional<Ctx> ctx;
  std::unique_ptr<scenes::world::WorldScene> scene;
  client::WorldView view = crowded_view();
  float clock = 0;

  bool make() {
    auto made = Ctx::new_headless(std::make_shared<data::MemorySource>(test::world_files()));
    if (!made) return false;
    ctx.emplace(std::move(*made));
    scene = scenes::world::WorldScene::create(*ctx, 0);
    // The tick and draw benchmarks never sync again, so this call is what hands them the crowd.
    scene->sync_view(*ctx, view, {}, clock);
    return true;
  }
};

void BM_WorldTick(benchmark::State& state) {
  World w;
  if (!w.make()) return state.SkipWithError("no headless OpenGL context");
  bench_alloc::run_warm(state, 50, [&] {
    w.clock += 40;
    w.scene->tick(w.clock);
  });
}
BENCHMARK(BM_WorldTick)->Unit(benchmark::kMicrosecond);

void BM_WorldViewSync(benchmark::State& state) {
  World w;
  if (!w.make()) return state.SkipWithError("no headless OpenGL context");
  bench_alloc::run_warm(state, 20, [&] {
    w.clock += 16;
    w.scene->sync_view(*w.ctx, w.view, {}, w.clock);
  });
}
BENCHMARK(BM_WorldViewSync)->Unit(benchmark::kMicrosecond);

void BM_World3dPass(benchmark::State& state) {
  World w;
  if (!w.make()) return state.SkipWithError("no headless OpenGL context");
  w.scene->focus = {13050, 13050, 0};
  gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 1024, 768);
  bench_alloc::run_warm(state, 20, [&] {
    // Emptying the lists each frame keeps the vertices counter below at one frame's worth instead
    // of a running sum.
    list.vertices.clear();
    list.commands.clear();
    w.clock += 16;
    w.scene->draw_world(*w.ctx, list, w.clock);
    benchmark::DoNotOptimize(list.vertices.data());
  });
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_World3dPass)->Unit(benchmark::kMillisecond);

}  // namespace
