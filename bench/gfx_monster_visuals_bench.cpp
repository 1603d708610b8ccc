// Monster visuals at the world's pace: the tick hooks and the frame hooks
// of 300 monsters of the visual types (bone points, per-tick particles,
// the weapon blurs' sampling, type 467 dying, sounds) over full effect pools, with the heap
// allocations a warm call makes (allocs/op; should be 0). Needs no
// graphics context: the models are still figures made by code.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <zarn_3d/monster/visuals.hpp>
#include <zarn_3d/objects.hpp>

#include <kit/monster_models.hpp>

#include "alloc_count.hpp"

namespace {

using namespace zarn_3d;
using monster::Monster;

constexpr std::size_t monster_count = 300;
constexpr std::uint16_t types[] = {466, 467, 468, 469, 470, 471, 472, 494, 497, 498, 499, 500, 501, 503, 504,
                                   505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518, 519};

struct Crowd {
  monster::MonsterModelMap models;
  character::PlayerModels players;
  model::ModelPose pose;
  effects::Effects fx;
  model_effects::ModelEffects me;
  SceneRandom random{.state = 99};
  std::vector<Monster> monsters;
  std::vector<objects::Debris> debris;
  float shake = 0;

  Crowd() {
    for (const std::uint16_t type : types) {
      model::Model model = test::textured(test::still_figure("Figure", 112, 11, 16), 300);
      monster::set_up_monster_model(model, type);
      for (auto& a : model.bmd.actions) a.speed = 0.5f;
      models.models.emplace(type, std::move(model));
    }
    // Full pools: what the hooks make is dropped, their draws still taken.
    while (fx.write_sprite(effects::SpriteEffect{.alive = true})) {
    }
    for (std::size_t k = 0; k < monster_count; ++k) {
      Monster m;
      m.class_row.kind = 0;
      m.class_row.model_type = types[k % std::size(types)];
      m.class_row.class_number = m.class_row.model_type == 470 ? 145 : 0;
      m.x = static_cast<float>(1000 + k % 15 * 1600);
      m.y = static_cast<float>(1000 + k / 15 * 1200);
      m.scale = 1.2f;
      // Attacks, walks and 467's death in turn.
      const std::uint64_t actions[] = {3, 2, 4, 6, 0};
      m.action.action = actions[k % 5];
      m.action.previous_action = m.action.action;
      m.action.frame = 5.5f;
      monsters.push_back(std::move(m));
    }
  }

  void tick() {
    const monster::MonsterTickContext ctx{fx, me, random, nullptr, 1000};
    for (std::size_t k = 0; k < monsters.size(); ++k) {
      Monster& m = monsters[k];
      const auto id = static_cast<std::uint16_t>(k);
      m.tick_visuals_494_501(models, players, pose, ctx, id);
      m.tick_visuals_467_472(models, players, pose, ctx);
      m.tick_visuals_518(ctx, std::nullopt);
      m.tick_visuals_503_508(models, players, pose, fx, id);
      m.tick_visuals_509_519(models, pose, fx, random, id, std::nullopt);
    }
    fx.update_blurs();
    fx.sounds.clear();
  }

  void frame() {
    for (std::size_t k = 0; k < monsters.size(); ++k) {
      Monster& m = monsters[k];
      const monster::MonsterFrameContext ctx{fx, me, random, 1000, 1, 0, static_cast<std::uint16_t>(k)};
      m.visual_state.stage = 100;  // 467 bursts again every frame
      m.frame_visuals_467(ctx, shake);
      m.frame_visuals_466_472(models, players, pose, ctx, monster::FrameWorld{shake, nullptr, &debris, false});
      m.frame_visuals_503_508(models, pose, std::nullopt, ctx);
      m.frame_visuals_494_501(models, players, pose, ctx);
      (void)m.frame_visuals_509_519(models, pose, ctx);
    }
    fx.sounds.clear();
  }
};

void BM_MonsterVisualsTick(benchmark::State& state) {
  Crowd c;
  bench_alloc::run_warm(state, 3, [&] { c.tick(); });
}
BENCHMARK(BM_MonsterVisualsTick)->Unit(benchmark::kMillisecond);

void BM_MonsterVisualsFrame(benchmark::State& state) {
  Crowd c;
  bench_alloc::run_warm(state, 3, [&] { c.frame(); });
}
BENCHMARK(BM_MonsterVisualsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
