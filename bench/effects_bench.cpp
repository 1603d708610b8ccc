// The effect pools at their fullest: 3000 live sprites of the busier kinds
// and, each frame, 1000 one-frame requests. Measures a tick (the update)
// and a frame (the requests, then the sprites, into a draw list that keeps
// its storage), with the allocations per call after a warm-up (allocs/op).
// The trails likewise: a tick of 500 live trails of a mix of kinds, the
// worst tick of 500 homing bolts of 50 pushes each, and a frame of the full
// trail and blur pools.

#include <benchmark/benchmark.h>

#include <array>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/map/objects.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include "alloc_count.hpp"

namespace {

namespace fx = zarn_3d::effects;

constexpr zarn_3d::gfx::Mat4 view{0.8f, 0, 0.6f, 0, 0, 1, 0, 0, -0.6f, 0, 0.8f, 0, 0, 0, 0, 1};

struct Kind {
  fx::EffectKind kind;
  std::uint32_t sub;
};
// Kinds whose steps keep them alive for as long as their life lasts.
constexpr std::array<Kind, 10> kinds{{{2002, 1}, {2027, 6}, {2027, 0}, {2075, 0}, {1982, 0}, {2013, 0}, {2056, 0},
                                      {2048, 1}, {2228, 0}, {2302, 0}}};

struct Full {
  fx::Effects effects;
  zarn_3d::SceneRandom random{7};
  zarn_3d::terrain::Terrain ground;
  std::vector<zarn_3d::objects::MapObject> objects{4};
  zarn_3d::gfx::DrawList list;

  Full() {
    for (std::int32_t k = 0; k < 80; ++k) {
      const bool alpha = k % 3 == 0;
      effects.set_texture_row({1950 + k * 5, static_cast<zarn_3d::gfx::TextureId>(k + 1), 64, 64, !alpha});
    }
    for (const Kind& k : kinds) effects.set_texture_row({static_cast<std::int32_t>(k.kind), 3, 64, 32, true});
    for (std::size_t i = 0; i < fx::Effects::sprite_slots; ++i) {
      const Kind& k = kinds[i % kinds.size()];
      const float x = 3000 + static_cast<float>(i % 60) * 50, y = 3000 + static_cast<float>(i / 60) * 50;
      const auto slot = effects.create(random, 0, k.kind, {x, y, 200}, {0, 0, 0}, {1, 1, 1}, k.sub, 1);
      effects.sprites()[*slot].life = 1'000'000'000;
      effects.sprites()[*slot].follow_id = 3;
    }
    list.vertices.reserve(6 * (fx::Effects::sprite_slots + fx::Effects::request_slots));
    list.commands.reserve(8192);
  }
};

void BM_UpdateFullPool(benchmark::State& state) {
  Full f;
  const auto action_of = [](std::uint16_t) -> std::optional<std::uint64_t> { return 1; };
  float now = 0;
  bench_alloc::run_warm(state, 5, [&] {
    now += 40;
    f.effects.update(f.random, &f.ground, action_of, now, f.objects);
  });
  std::size_t alive = 0;
  for (const auto& s : f.effects.sprites()) alive += s.alive ? 1 : 0;
  state.counters["alive"] = static_cast<double>(alive);
}
BENCHMARK(BM_UpdateFullPool)->Unit(benchmark::kMicrosecond);

void BM_DrawFullPools(benchmark::State& state) {
  Full f;
  float now = 0;
  bench_alloc::run_warm(state, 5, [&] {
    now += 16;
    for (std::size_t k = 0; k < fx::Effects::request_slots; ++k) {
      f.effects.push_sprite_request(kinds[k % kinds.size()].kind, {5000, 5000, 150}, 1, {1, 1, 1},
                                    static_cast<float>(k), static_cast<std::uint32_t>(k % 4));
    }
    f.list.vertices.clear();
    f.list.commands.clear();
    f.effects.draw_sprite_requests(f.list, view);
    f.effects.draw(f.list, view, now, 0);
    benchmark::DoNotOptimize(f.list.vertices.data());
  });
  state.counters["vertices"] = static_cast<double>(f.list.vertices.size());
}
BENCHMARK(BM_DrawFullPools)->Unit(benchmark::kMicrosecond);

// Trails as a busy scene has them: followers, homing bolts and fire,
// rebuilt bolts, spirals, fountains and plain ribbons.
constexpr std::array<Kind, 10> trail_kinds{{{300, 0}, {300, 0}, {2061, 2}, {1973, 1}, {2062, 8}, {2062, 0},
                                            {2085, 0}, {2292, 0}, {2064, 0}, {2061, 6}}};

struct Trails {
  fx::Effects effects;
  zarn_3d::SceneRandom random{7};
  zarn_3d::terrain::Terrain ground;
  zarn_3d::gfx::DrawList list;
  std::int32_t tick = 0;

  explicit Trails(bool homing_only) {
    for (const Kind& k : trail_kinds) effects.set_texture_row({static_cast<std::int32_t>(k.kind), 3, 64, 32, true});
    effects.set_texture_row({2084, 3, 64, 32, true});
    for (std::size_t i = 0; i < fx::Effects::joint_slots; ++i) {
      const Kind k = homing_only ? Kind{2061, 2} : trail_kinds[i % trail_kinds.size()];
      const float x = 3000 + static_cast<float>(i % 25) * 100, y = 3000 + static_cast<float>(i / 25) * 100;
      effects.create_joint(random, k.kind, {x, y, 200}, {x + 4000, y + 3000, 200}, {0, 0, 0}, k.sub,
                           {fx::EffectTarget::Entity, 3}, 40);
    }
    keep_alive();
    list.vertices.reserve(2 * 6 * 49 * fx::Effects::joint_slots + 6 * 28 * fx::Effects::blur_slots);
    list.commands.reserve(8192);
  }
  void keep_alive() {
    for (fx::Joint& j : effects.joints()) {
      j.alive = true;
      if (j.life < 100) j.life = 1'000'000;
    }
  }
  // Homing bolts that never reach their point: set back before each tick.
  void far_away() {
    for (fx::Joint& j : effects.joints()) {
      j.target = {};
      j.position = {3000, 3000, 200};
      j.target_position = {90000, 90000, 200};
    }
  }
  void update() {
    const auto locate = [](fx::EffectTarget) -> std::optional<fx::Vec3> { return fx::Vec3{5000, 5000, 0}; };
    fx::JointContext ctx{.random = random, .locate = locate, .terrain = &ground, .time = 40.0f * float(tick),
                         .tick = tick};
    ++tick;
    benchmark::DoNotOptimize(effects.update_joints(ctx).data());
  }
};

void BM_UpdateTrailMix(benchmark::State& state) {
  Trails t(false);
  bench_alloc::run_warm(state, 5, [&] {
    t.keep_alive();
    t.update();
  });
}
BENCHMARK(BM_UpdateTrailMix)->Unit(benchmark::kMicrosecond);

void BM_UpdateHomingWorstCase(benchmark::State& state) {
  Trails t(true);
  bench_alloc::run_warm(state, 5, [&] {
    t.keep_alive();
    t.far_away();
    t.update();
  });
}
BENCHMARK(BM_UpdateHomingWorstCase)->Unit(benchmark::kMicrosecond);

void BM_DrawTrailsAndBlurs(benchmark::State& state) {
  Trails t(false);
  for (fx::Joint& j : t.effects.joints()) {
    j.max_segments = 50;
    j.faces = 3;
    j.texture_kind = 2061;
    for (int k = 0; k < 60; ++k) j.push_segment(fx::rotation_from_angles({0, 0, float(k)}));
  }
  t.effects.set_texture_row({1973, 4, 32, 32, true});
  for (std::uint16_t o = 0; o < fx::Effects::blur_slots; ++o) {
    for (int k = 0; k < 30; ++k) {
      const float x = float(k) * 5;
      t.effects.add_blur(o, 0, {x, 0, 0}, {x, 0, 40}, {1, 1, 1}, 1, false, 0);
    }
  }
  float now = 0;
  bench_alloc::run_warm(state, 5, [&] {
    now += 16;
    t.list.vertices.clear();
    t.list.commands.clear();
    t.effects.draw_joints(t.list, now);
    t.effects.draw_blurs(t.list);
    benchmark::DoNotOptimize(t.list.vertices.data());
  });
  state.counters["vertices"] = static_cast<double>(t.list.vertices.size());
}
BENCHMARK(BM_DrawTrailsAndBlurs)->Unit(benchmark::kMicrosecond);

}  // namespace
