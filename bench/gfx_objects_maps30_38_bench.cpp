// The object behaviour of two busy maps at the world's pace: a 40 ms
// update and a frame's draw of 200 objects of map 30 (fires, banners,
// crystals with chrome, shadows, sprays) and of map 38 (sounds, flowing
// meshes, cloud banks, sparks and lightning along bones, and its late pass
// over the characters), each with the heap allocations it makes once warm
// (allocs/op; all should be 0). Needs no graphics context: the models are
// made by code with stand-in texture ids.

#include <benchmark/benchmark.h>

#include "alloc_count.hpp"

#include <cstdint>
#include <span>

#include <zarn_3d/world_objects.hpp>

#include <kit/objects.hpp>
#include <kit/player_models.hpp>
#include <kit/terrain.hpp>

namespace {

using namespace zarn_3d;

constexpr float aspect = 4.0f / 3;

struct View {
  camera::Camera camera = test::world_camera_at({12800, 12800, 0}, 1500, 3000);
  camera::ViewVolume volume;
  View() {
    volume = camera.ground_polygon(aspect, 0, 400, 300);
    volume.box_test = true;
    volume.view_projection = camera.view_projection(aspect);
  }
};

template <class F>
void measure(benchmark::State& state, F&& step, int warm = 20) {
  for (int k = 0; k < warm; ++k) step();
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) step();
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(bench_alloc::count() - before) / static_cast<double>(state.iterations()));
}

// 200 objects of the given types in turn on a 20 x 10 grid 60 apart around
// the camera's target, all in view; every type's slot holds a model of 12
// bones and 5 meshes.
objects::WorldObjects map_of_200(std::uint8_t map, std::span<const std::uint16_t> types) {
  objects::WorldObjects w;
  w.map = map;
  w.models.resize(objects::slot_count(map));
  for (std::uint16_t t : types) w.models[t] = test::textured(test::boned_model(12, 5), 500 + t);
  for (int k = 0; k < 200; ++k) {
    objects::MapObject o;
    o.type = types[static_cast<std::size_t>(k) % types.size()];
    o.position = {12200 + static_cast<float>(k % 20) * 60, 12500 + static_cast<float>(k / 20) * 60, 0};
    w.objects.push_back(o);
  }
  w.chrome = model::TextureOverride{90, false};
  if (map >= 37 && map <= 39) {
    objects::Maps37To39Assets late;
    late.chrome01 = model::TextureOverride{91, false};
    w.late_assets = late;
  }
  return w;
}

constexpr std::uint16_t map30_types[] = {0, 4, 12, 17, 19, 41, 50, 51, 52, 53, 54, 66, 81, 83, 84};
constexpr std::uint16_t map38_types[] = {1, 4, 8, 9, 10, 12, 13, 27, 31, 35, 42, 45, 48, 50, 52, 54, 55, 59, 76};

struct Scene {
  SceneRandom random;
  effects::Effects effects;
  model_effects::ModelEffects model_effects;
  terrain::Terrain terrain;
  gfx::DrawList list;
  float wind = 0;
};

void tick(benchmark::State& state, std::uint8_t map, std::span<const std::uint16_t> types) {
  objects::WorldObjects w = map_of_200(map, types);
  const View v;
  Scene s;
  w.draw(s.list, &s.terrain, v.volume, s.random, s.effects, &s.model_effects, 0, 1);
  float time = 0;
  measure(state, [&] {
    s.terrain.reset_light();
    w.update({12800, 12800, 0}, 0, time, 0, s.random, &s.terrain, s.effects, &s.model_effects, s.wind);
    // The world scene plays the queued sounds and empties the queue once a frame.
    s.effects.sounds.clear();
    time += 40;
  });
}

void frame(benchmark::State& state, std::uint8_t map, std::span<const std::uint16_t> types) {
  objects::WorldObjects w = map_of_200(map, types);
  const View v;
  Scene s;
  float time = 0;
  measure(state, [&] {
    s.list.vertices.clear();
    s.list.commands.clear();
    w.draw(s.list, &s.terrain, v.volume, s.random, s.effects, &s.model_effects, time, 1);
    w.draw_second_pass(s.list, &s.terrain, v.volume, s.effects, time);
    time += 16;
    benchmark::DoNotOptimize(s.list.vertices.data());
  });
  state.counters["vertices"] = static_cast<double>(s.list.vertices.size());
}

void map30_objects_tick(benchmark::State& state) { tick(state, 30, map30_types); }
void map30_objects_frame(benchmark::State& state) { frame(state, 30, map30_types); }
void map38_objects_tick(benchmark::State& state) { tick(state, 38, map38_types); }
void map38_objects_frame(benchmark::State& state) { frame(state, 38, map38_types); }
BENCHMARK(map30_objects_tick);
BENCHMARK(map30_objects_frame);
BENCHMARK(map38_objects_tick);
BENCHMARK(map38_objects_frame);

}  // namespace
