// A tick of a full model-effect pool: 200 live slots of a mix of kinds
// (arrows, circles, storms, cracks, smoke, lights, sparks, waves, fire
// rocks), among them a stone ring's sixteen stones and a fragment that
// drops into the water this tick and throws up 100 splashes. Every
// iteration starts from the same pools (restored by copy, which keeps
// their storage), so BM_RestoreOnly gives the copy's share to subtract.
// Allocations per call after a warm-up are reported as allocs/op.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/core/map/water.hpp>

#include <kit/objects.hpp>

#include "alloc_count.hpp"

namespace {

namespace me = zarn_3d::model_effects;

class BoxLoader final : public me::EffectModelLoader {
 public:
  std::expected<zarn_3d::model::Model, std::string> load_model(std::string_view, std::string_view,
                                                               std::string_view) override {
    return zarn_3d::model::Model::from_bmd(
        zarn_3d::test::object_model("Box", {{0, {0, 0, 20}, {20, 20, 20}, "box.jpg"}}, 1, 8));
  }
  std::optional<zarn_3d::gfx::TextureId> load_texture(std::string_view, std::uint8_t, std::uint8_t) override {
    return 41;
  }
};

struct Kind {
  me::ModelKind kind;
  std::int32_t sub;
};
constexpr std::array<Kind, 24> mix{{{299, 0}, {253, 0}, {254, 0}, {247, 0}, {252, 0}, {275, 0},  {222, 0},  {222, 4},
                                    {225, 0}, {225, 3}, {280, 0}, {281, 0}, {284, 0}, {287, 0}, {272, 0},  {174, 0},
                                    {179, 0}, {2074, 0}, {1987, 0}, {305, 1}, {308, 0}, {311, 0}, {224, 2}, {212, 0}}};

struct Scene {
  BoxLoader loader;
  me::ModelEffects pool{loader, 0};
  zarn_3d::effects::Effects fx;
  zarn_3d::SceneRandom random{7};
  zarn_3d::terrain::Terrain ground;
  zarn_3d::water::RippleWater water;
  me::ModelEffectLookups nobody;
  float shake = 0;
  std::vector<me::ModelEffect> slots_at_start;
  zarn_3d::effects::Effects fx_at_start;
  std::int64_t live = 0;

  Scene() {
    std::ranges::fill(ground.heights, 100.0f);
    pool.create_stone_ring(random, 0, &ground, fx, {12800, 12800, 100});
    me::ModelEffectRequest drop;
    drop.kind = 314;
    drop.sub_kind = 2;
    drop.position = {12000, 12000, 600};
    me::ModelEffect& fragment = pool.effects()[pool.create(random, &ground, &fx, drop).slot];
    fragment.life = 300;
    fragment.position[2] = 349;
    fragment.velocity = {0, 0, -6};
    for (std::size_t k = 0; pool.effects().back().alive == false && k < 2000; ++k) {
      const Kind& m = mix[k % mix.size()];
      me::ModelEffectRequest q;
      q.kind = m.kind;
      q.sub_kind = m.sub;
      q.position = {11000 + static_cast<float>(k % 40) * 60, 11000 + static_cast<float>(k / 40) * 60, 300};
      q.light = {1, 0.8f, 0.6f};
      const me::Created made = pool.create(random, &ground, &fx, q);
      if (made.created) pool.effects()[made.slot].life = 1000;
    }
    for (const me::ModelEffect& e : pool.effects()) live += e.alive ? 1 : 0;
    slots_at_start.assign(pool.effects().begin(), pool.effects().end());
    fx_at_start = fx;
  }
  void restore() {
    std::ranges::copy(slots_at_start, pool.effects().begin());
    fx = fx_at_start;
  }
  void tick() {
    me::ModelEffectUpdate u{random, fx, nobody, shake, &ground, 4000, {12800, 12800, 100}, 0, &water};
    pool.update(u);
  }
};

void BM_UpdateMixedPool(benchmark::State& state) {
  Scene s;
  bench_alloc::run_warm(state, 5, [&] {
    s.restore();
    s.tick();
  });
  std::int64_t splashes = 0;
  for (const auto& e : s.fx.sprites()) splashes += e.alive && e.kind == 2305 ? 1 : 0;
  state.counters["live"] = static_cast<double>(s.live);
  state.counters["splashes"] = static_cast<double>(splashes);
}
BENCHMARK(BM_UpdateMixedPool)->Unit(benchmark::kMicrosecond);

void BM_RestoreOnly(benchmark::State& state) {
  Scene s;
  bench_alloc::run_warm(state, 5, [&] { s.restore(); });
}
BENCHMARK(BM_RestoreOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
