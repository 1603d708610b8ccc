// The map environment at the world's pace: a 40 ms update and a frame's
// draw of 400 placed objects, the same for 100 objects of map 24 (floating
// on the ripple water, with the sea's own tick and its stones) and of map
// 18 (while a group sinks), a frame's draw of 100 ground items (swords
// and coin piles), a weather tick of map 0's leaves and map 9's rain, and
// a tick and a frame of map 30's and map 38's object behaviour, each with
// the heap allocations it makes once warm (allocs/op; all should be 0).
// Needs no graphics context: the models are made by code with stand-in
// texture ids.

#include <benchmark/benchmark.h>

#include "alloc_count.hpp"

#include <cstdint>
#include <span>

#include <zarn_3d/gfx/map/ground.hpp>
#include <zarn_3d/gfx/map/leaves.hpp>
#include <zarn_3d/gfx/map/objects.hpp>
#include <zarn_3d/gfx/map/objects/abyss.hpp>
#include <zarn_3d/gfx/map/objects/hero_record.hpp>

#include <kit/objects.hpp>
#include <kit/player_models.hpp>
#include <kit/terrain.hpp>

namespace {

using namespace zarn_3d;

constexpr float aspect = 4.0f / 3;

// The world camera over the middle of the map and its view.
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

// Frames 16 ms apart, each drawn into the cleared list by draw(list, time).
template <class Draw>
void measure_frames(benchmark::State& state, gfx::DrawList& list, Draw&& draw) {
  float time = 0;
  measure(state, [&] {
    list.vertices.clear();
    list.commands.clear();
    draw(list, time);
    time += 16;
    benchmark::DoNotOptimize(list.vertices.data());
  });
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}

// 400 objects of map 0's town kinds on a 20 x 20 grid 60 apart around the
// camera's target, all in view.
objects::WorldObjects town_of_400() {
  objects::WorldObjects w;
  w.map = 0;
  w.models.resize(objects::model_slots);
  namespace t = test::map0_type;
  w.models[t::tree] = test::textured(test::object_model("Tree01", {{0, {0, 0, 60}, {10, 10, 60}, "bark.jpg"},
                                                                  {0, {0, 0, 150}, {55, 55, 45}, "leaves.jpg"}},
                                                         1, 10),
                                     500);
  w.models[t::house] = test::textured(test::town_house(), 501);
  w.models[t::street_light] = test::textured(test::town_street_light(), 502);
  w.models[t::fence] = test::textured(test::town_fence(), 503);
  const std::uint16_t kinds[] = {t::tree, t::house, t::street_light, t::fence, 13};
  for (int k = 0; k < 400; ++k) {
    objects::MapObject o;
    o.type = kinds[k % 5];
    o.position = {12200 + static_cast<float>(k % 20) * 60, 12200 + static_cast<float>(k / 20) * 60, 0};
    o.angles = {0, 0, static_cast<float>(k * 37 % 360)};
    w.objects.push_back(o);
  }
  return w;
}

// Ticks 40 ms apart of objects that the first draw found in view; tick(w,
// n, time, random, effects, wind) runs tick n.
template <class Tick>
void measure_ticks(benchmark::State& state, objects::WorldObjects& w, Tick&& tick, int warm = 20) {
  const View v;
  SceneRandom random;
  effects::Effects effects;
  gfx::DrawList list;
  w.draw(list, nullptr, v.volume, random, effects, nullptr, 0, 1);
  float time = 0, wind = 0;
  std::int32_t n = 0;
  measure(
      state,
      [&] {
        tick(w, ++n, time, random, effects, wind);
        time += 40;
      },
      warm);
  std::size_t visible = 0;
  for (const auto& o : w.objects) visible += o.visible ? 1 : 0;
  state.counters["visible"] = static_cast<double>(visible);
}

void objects_update_400(benchmark::State& state) {
  objects::WorldObjects w = town_of_400();
  measure_ticks(state, w, [](objects::WorldObjects& o, std::int32_t, float time, SceneRandom& random,
                             effects::Effects& effects, float& wind) {
    o.update({12800, 12800, 0}, 0, time, 0, random, nullptr, effects, nullptr, wind);
  });
}
BENCHMARK(objects_update_400);

void objects_draw_400(benchmark::State& state) {
  objects::WorldObjects w = town_of_400();
  const View v;
  SceneRandom random;
  effects::Effects effects;
  terrain::Terrain terrain;
  gfx::DrawList list;
  measure_frames(state, list, [&](gfx::DrawList& l, float time) {
    w.draw(l, &terrain, v.volume, random, effects, nullptr, time, 1);
  });
}
BENCHMARK(objects_draw_400);

// 100 objects of a behaviour map on a 10 x 10 grid 80 apart, all in view,
// of the given types in turn, each type's slot holding a boned model.
objects::WorldObjects behaviour_map(std::uint8_t map, std::span<const std::uint64_t> types) {
  objects::WorldObjects w;
  w.map = map;
  w.models.resize(objects::slot_count(map));
  for (std::uint64_t t : types) w.models[t] = test::textured(test::boned_model(8), 510);
  for (int k = 0; k < 100; ++k) {
    objects::MapObject o;
    o.type = types[static_cast<std::size_t>(k) % types.size()];
    o.position = {12400 + static_cast<float>(k % 10) * 80, 12400 + static_cast<float>(k / 10) * 80, 0};
    o.start_position = o.position;
    o.angles = {0, 0, static_cast<float>(k * 37 % 360)};
    w.objects.push_back(o);
  }
  return w;
}

constexpr std::uint64_t abyss_types[] = {15, 29, 32, 1, 12, 35, 36, 37, 38, 39, 40, 3};
constexpr std::uint64_t sinking_types[] = {0, 2, 3, 4, 6, 13, 18, 24, 30, 33, 12, 20};

objects::WorldObjects abyss_of_100() {
  objects::WorldObjects w = behaviour_map(24, abyss_types);
  w.models[9] = test::textured(test::boned_model(2), 511);  // the stones
  w.water.emplace();
  w.debris.reserve(objects::max_debris);  // as the load makes it
  w.hero.position = {12800, 12800, 350};
  w.hero.action = 20;
  return w;
}

objects::WorldObjects sinking_of_100() {
  objects::WorldObjects w = behaviour_map(18, sinking_types);
  w.hero.position = {12800, 12800, 0};
  return w;
}

// One tick of the objects; the sea's own tick, its stones and a fresh sound
// queue each time on map 24, a sinking group that starts again on map 18.
void behaviour_tick(objects::WorldObjects& w, std::int32_t tick, float time, SceneRandom& random,
                    effects::Effects& effects, float& wind) {
  effects.sounds.clear();
  if (w.map == 24) {
    objects::tick_abyss(tick, objects::hero_record(w), time, random, effects, w.debris);
    objects::step_all_debris(w.debris, random, &*w.water);
  } else if (w.event.event_map != w.map) {
    w.event.event_map = w.map;
    w.event.type = 1;
    w.event.countdown = 40;
    w.event.speed = 1;
    w.event.stage = 1;
  }
  w.update(w.hero.position, w.hero.action, time, 0, random, nullptr, effects, nullptr, wind);
}

void behaviour_update(benchmark::State& state, objects::WorldObjects w) {
  measure_ticks(state, w, behaviour_tick, 400);
}

void behaviour_draw(benchmark::State& state, objects::WorldObjects w) {
  const View v;
  SceneRandom random;
  effects::Effects effects;
  model_effects::ModelEffects model_effects;
  terrain::Terrain terrain;
  terrain.water_frames.push_back({512, 16, 16});
  gfx::DrawList list;
  measure_frames(state, list, [&](gfx::DrawList& l, float time) {
    effects.sounds.clear();
    w.draw(l, &terrain, v.volume, random, effects, &model_effects, time, 1);
  });
}

void objects_update_map24(benchmark::State& state) { behaviour_update(state, abyss_of_100()); }
void objects_draw_map24(benchmark::State& state) { behaviour_draw(state, abyss_of_100()); }
void objects_update_map18(benchmark::State& state) { behaviour_update(state, sinking_of_100()); }
void objects_draw_map18(benchmark::State& state) { behaviour_draw(state, sinking_of_100()); }
BENCHMARK(objects_update_map24);
BENCHMARK(objects_draw_map24);
BENCHMARK(objects_update_map18);
BENCHMARK(objects_draw_map18);

void ground_items_draw_100(benchmark::State& state) {
  character::PlayerModels models;
  test::add_item(models, 0, 0, test::sword_model(), 600);
  test::add_item(models, 14, 15, test::coin_model(), 601);
  ground::GroundItems items;
  SceneRandom random;
  for (std::uint16_t k = 0; k < 100; ++k) {
    const ground::ItemWords item = k % 4 == 0 ? ground::ItemWords{2500u + k, 14 * 512 + 15} : ground::ItemWords{0, 0};
    items.insert_loaded(k, item, static_cast<std::uint8_t>(120 + k % 10), static_cast<std::uint8_t>(120 + k / 10),
                        false, nullptr, 0, random);
  }
  effects::Effects effects;
  items.update(nullptr, effects, random);
  const View v;
  item_draw::ItemInstance scratch;
  gfx::DrawList list;
  measure_frames(state, list, [&](gfx::DrawList& l, float time) {
    items.draw(models, scratch, l, nullptr, v.volume, 0, time, {v.camera, {0, 0, 640, 480}, {640, 480}}, {});
  });
}
BENCHMARK(ground_items_draw_100);

void leaves_tick(benchmark::State& state) {
  effects::Effects effects;
  effects.map = static_cast<std::uint8_t>(state.range(0));
  SceneRandom random;
  const effects::leaves::Reference reference{{12800, 12800, 0}, 0, 1, false};
  terrain::Terrain terrain;
  float time = 0;
  // Long enough for every slot to have been refilled many times.
  measure(
      state,
      [&] {
        effects::leaves::update(effects, random, reference, 11000, &terrain, time);
        time += 40;
      },
      2000);
  std::size_t live = 0;
  for (const auto& l : effects.leaves) live += l.alive ? 1 : 0;
  state.counters["live"] = static_cast<double>(live);
}
BENCHMARK(leaves_tick)->Arg(0)->Arg(9);

// ---- the object behaviour of two busy maps ----
// A tick and a frame of 200 objects of map 30 (fires, banners, crystals
// with chrome, shadows, sprays) and of map 38 (sounds, flowing meshes,
// cloud banks, sparks and lightning along bones, and its late pass over
// the characters).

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

struct BusyScene {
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
  BusyScene s;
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
  BusyScene s;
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
