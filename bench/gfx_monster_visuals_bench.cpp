// Monster visuals at the world's pace: the tick hooks and the frame hooks
// of 300 monsters of the visual types (bone points, per-tick particles,
// the weapon blurs' sampling, type 467 dying, sounds) over full effect pools, with the heap
// allocations a warm call makes (allocs/op; should be 0). Needs no
// graphics context: the models are still figures made by code.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/core/entity_key.hpp>
#include <zarn_3d/gfx/creatures/monster/visuals.hpp>
#include <zarn_3d/core/map/objects.hpp>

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

// The special passes of 300 monsters of 466-472 and 509-519 drawn whole
// (models of seven boxes): the shells of two statuses, 519 fading, and
// every third one dying below half alpha, so the others dissolve into
// sparks each tick over a full sprite pool.
struct Drawn {
  monster::MonsterModelMap models;
  character::PlayerModels players;
  effects::Effects fx;
  model_effects::ModelEffects me;
  SceneRandom random{.state = 7};
  item_draw::ItemInstance scratch;
  gfx::DrawList list;
  std::vector<Monster> monsters;

  Drawn() {
    std::vector<test::BoxOnBone> boxes;
    for (std::int16_t k = 0; k < 7; ++k) boxes.push_back({k, {0, 0, 20}, {10, 10, 10}, "box.jpg"});
    std::vector<std::uint16_t> drawn_types;
    for (const std::uint16_t type : types) {
      if (!((type >= 466 && type <= 472) || type >= 509)) continue;
      drawn_types.push_back(type);
      model::Model model = test::textured(test::dressed_figure(test::still_figure("Boxes", 112, 11, 16), boxes), 300);
      monster::set_up_monster_model(model, type);
      models.models.emplace(type, std::move(model));
    }
    while (fx.write_sprite(effects::SpriteEffect{.alive = true})) {
    }
    for (std::size_t k = 0; k < monster_count; ++k) {
      Monster m;
      m.class_row.kind = 0;
      m.class_row.model_type = drawn_types[k % drawn_types.size()];
      m.x = static_cast<float>(k % 15 * 100);
      m.y = static_cast<float>(k / 15 * 100);
      m.action.action = k % 3 == 0 ? 6 : 0;
      m.action.frame = 2;
      m.alpha = k % 3 == 0 ? 0.4f : 1.0f;
      m.status_flags = k % 4 == 1 ? 0x100u : k % 4 == 2 ? 0x8u : 0u;
      monsters.push_back(std::move(m));
    }
  }

  void frame() {
    list.vertices.clear();
    list.commands.clear();
    for (std::size_t k = 0; k < monsters.size(); ++k) {
      Monster& m = monsters[k];
      character::CharacterEffects world{fx, me, random, 1000, 1, 0, {entity_kind::monster, static_cast<std::uint16_t>(k)}};
      if (m.model_type() == 519) m.alpha = 1;  // fades again every frame
      m.draw(models, players, scratch, list, nullptr, 0, false, 1000, &world);
    }
    benchmark::DoNotOptimize(list.vertices.data());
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

void BM_MonsterSpecialPasses(benchmark::State& state) {
  Drawn d;
  bench_alloc::run_warm(state, 3, [&] { d.frame(); });
  state.counters["vertices"] = static_cast<double>(d.list.vertices.size());
}
BENCHMARK(BM_MonsterSpecialPasses)->Unit(benchmark::kMillisecond);

}  // namespace
