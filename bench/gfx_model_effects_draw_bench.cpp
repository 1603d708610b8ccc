// The model-effect draw at the world's pace: 200 live slots of mixed kinds
// (coffins with their chrome, the vanisher with its smoke, skulls, gates,
// arrows, carried items, glow trails, runes, 378's mark) and the ground
// marks with the frost ring, with the heap allocations a warm frame makes
// (allocs/op; should be 0). Needs no graphics context: the models are
// boxes made by code.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include <zarn_3d/gfx/model_effects.hpp>

#include <kit/objects.hpp>
#include <kit/terrain.hpp>

#include "alloc_count.hpp"

namespace {

using namespace zarn_3d;
using namespace zarn_3d::model_effects;

class BoxLoader final : public EffectModelLoader {
 public:
  std::expected<model::Model, std::string> load_model(std::string_view, std::string_view,
                                                      std::string_view) override {
    return model::Model::from_bmd(test::boned_model(12, 2));
  }
  std::optional<TextureId> load_texture(std::string_view, std::uint8_t, std::uint8_t) override { return 7; }
};

struct Scene {
  BoxLoader loader;
  ModelEffects pool{loader, 24};
  model::Model item = model::Model::from_bmd(test::boned_model(4, 1));
  effects::Effects fx;
  gfx::DrawList list;
  model::ModelPose pose;
  SceneRandom random{.state = 5};
  terrain::Terrain ground;
  camera::ViewVolume view = test::square_volume(90, 90, 166, 166);
  DirectModelPass pass;

  Scene() {
    for (const std::int32_t kind : {2071, 2072, 2027, 2095, 2296, 1983, 2075})
      fx.set_texture_row({.kind = kind, .texture = 9});
    struct Kind {
      ModelKind kind;
      std::int32_t sub;
    };
    constexpr std::array<Kind, 20> kinds{{{295, 0}, {296, 2}, {322, 0}, {324, 0}, {312, 0}, {338, 0},  {247, 0},
                                          {299, 0}, {272, 0}, {279, 0}, {2017, 1}, {2018, 1}, {2071, 4}, {2072, 0},
                                          {2095, 0}, {2296, 0}, {378, 1}, {221, 0}, {213, 0}, {290, 0}}};
    for (std::size_t k = 0; k < ModelEffects::slots; ++k) {
      ModelEffect& e = pool.effects()[k];
      const Kind& c = kinds[k % kinds.size()];
      e.alive = true;
      e.kind = c.kind;
      e.sub_kind = c.sub;
      e.position = {static_cast<float>(9000 + k % 20 * 380), static_cast<float>(9000 + k / 20 * 760), 0};
      e.scale = 1;
      e.life = 20;
      e.velocity = {4, 2, 0};
      e.base = {2, 2, 0};
      e.item = ItemRef{7, 3};
      e.action.frame = 4;
    }
  }

  void frame(float time) {
    list.vertices.clear();
    list.commands.clear();
    pool.draw_decals(list, ground, view, fx, time, pass);
    const auto items = [this](std::uint8_t, std::uint8_t) { return &item; };
    ModelEffectDraw d{list, pose, &ground, view, fx, random, pass, time, 1, items};
    pool.draw(d);
    // The sprite requests of the frame are drawn and freed, as the world does.
    fx.draw_sprite_requests(list, gfx::Mat4{});
    // The vanishers' fading is the draw's own: keep them visible.
    for (ModelEffect& e : pool.effects())
      if (e.kind == 324) e.alpha = 1;
  }
};

void BM_ModelEffectsDraw(benchmark::State& state) {
  Scene s;
  float time = 0;
  bench_alloc::run_warm(state, 50, [&] {
    s.frame(time);
    time += 40;
    benchmark::DoNotOptimize(s.list.vertices.data());
  });
  state.counters["vertices"] = static_cast<double>(s.list.vertices.size());
}
BENCHMARK(BM_ModelEffectsDraw)->Unit(benchmark::kMillisecond);

}  // namespace
