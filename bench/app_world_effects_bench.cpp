// The world scene with its model-effect pool full: a 40 ms tick and a
// whole frame (without fonts) with 200 live model effects and 300 monsters
// around the hero, each with the heap allocations it makes once warm
// (allocs/op). Before each measured call the pool is topped up to its 200
// slots with a round of arrows aimed past the monsters, falling stones,
// coffins, held sparks at the hero's hand and fires, so every call works a
// full pool whatever ended in the call before.

#include <benchmark/benchmark.h>

#include "alloc_count.hpp"

#include <memory>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/scenes/world.hpp>

#include <kit/effect_models.hpp>
#include <kit/world.hpp>

namespace {

using namespace zarn_3d;
namespace client = zarn_client::client;

constexpr std::uint16_t monster_count = 300, hero_object = 9000;

client::WorldView crowded_view() {
  client::WorldView v;
  client::HeroState h;
  h.object_id = hero_object;
  h.pos = {0, 130, 130};
  h.relocations = 1;
  v.hero = h;
  for (std::uint16_t k = 0; k < monster_count; ++k) {
    client::ViewMonster m;
    m.id = k;
    m.monster_class = 19;
    m.pos = {0, static_cast<std::uint8_t>(110 + k % 40), static_cast<std::uint8_t>(125 + k / 40)};
    v.monsters.push_back(m);
  }
  return v;
}

struct Shape {
  model_effects::ModelKind kind;
  std::int32_t sub_kind;
  bool at_hero;  // held at the hero's hand, else aimed from a monster
};
constexpr Shape shapes[] = {{247, 0, false}, {218, 0, false}, {219, 1, false}, {295, 0, false},
                            {296, 0, false}, {2074, 1, true},  {2074, 0, false}, {274, 0, false}};

struct World {
  std::optional<Ctx> ctx;
  std::unique_ptr<scenes::world::WorldScene> scene;
  client::WorldView view = crowded_view();
  float clock = 0;
  std::uint32_t round = 0;

  bool make() {
    test::DataFiles files = test::world_files();
    for (auto& [path, bytes] : test::effect_files()) files[path] = bytes;
    auto made = Ctx::new_headless(std::make_shared<data::MemorySource>(files));
    if (!made) return false;
    ctx.emplace(std::move(*made));
    scene = scenes::world::WorldScene::create(*ctx, 0);
    scene->sync_view(*ctx, view, {}, clock);
    return true;
  }

  // Every free slot gets the next shape of the round.
  void top_up() {
    auto& s = *scene;
    const terrain::Terrain* ground = s.terrain ? &*s.terrain : nullptr;
    for (const auto& slot : s.model_effects.effects()) {
      if (slot.alive) continue;
      const Shape& shape = shapes[round % std::size(shapes)];
      const std::uint16_t from = static_cast<std::uint16_t>(round * 7 % monster_count);
      model_effects::ModelEffectRequest req;
      req.kind = shape.kind;
      req.sub_kind = shape.sub_kind;
      req.light = {1, 1, 1};
      if (const auto m = s.monsters.find(from); !shape.at_hero && m != s.monsters.end()) {
        req.position = {m->second.x, m->second.y, m->second.z};
        req.target = from;
      } else if (s.hero) {
        req.position = {s.hero->x, s.hero->y, s.hero->z};
        req.target = hero_object;
      }
      req.angle = {0, 0, static_cast<float>(round * 37 % 360)};
      s.model_effects.create(s.random, ground, &s.effects, req);
      ++round;
    }
  }
};

void BM_EffectsWorldTick(benchmark::State& state) {
  World w;
  if (!w.make()) return state.SkipWithError("no headless OpenGL context");
  bench_alloc::run_warm(state, 50, [&] {
    w.top_up();
    w.clock += 40;
    w.scene->tick(w.clock);
  });
}
BENCHMARK(BM_EffectsWorldTick)->Unit(benchmark::kMicrosecond);

void BM_EffectsWorldFrame(benchmark::State& state) {
  World w;
  if (!w.make()) return state.SkipWithError("no headless OpenGL context");
  gfx::DrawList list = gfx::DrawList::for_target(1024, 768, 640, 480);
  FrameInput input;
  input.mouse = FrameInput::outside;
  bench_alloc::run_warm(state, 20, [&] {
    w.top_up();
    list.vertices.clear();
    list.commands.clear();
    w.clock += 40;
    // One tick's worth of per-tick drawing in each frame.
    w.scene->frame_ticks = 1;
    w.scene->run_frame({*w.ctx, input, list, nullptr, nullptr, nullptr, {}, w.clock});
    benchmark::DoNotOptimize(list.vertices.data());
  });
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_EffectsWorldFrame)->Unit(benchmark::kMillisecond);

}  // namespace
