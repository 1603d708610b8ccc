#pragma once

// World objects built by hand for the frame tests: models from the kit's
// boxes with stand-in texture ids (no GL), objects placed in a ground
// quadrilateral that sees all of them.

#include <cstdint>
#include <utility>
#include <vector>

#include <zarn_3d/gfx/map/objects.hpp>
#include <zarn_3d/gfx/map/objects/routines.hpp>

#include <kit/objects.hpp>
#include <kit/player_models.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::objects::test_fixture {

inline constexpr gfx::TextureId object_texture = 500;
inline constexpr std::size_t box_vertices = 36;

inline model::Model textured_model(bmd::Bmd b) { return test::textured(std::move(b), object_texture); }

// One box, one action of `keys` keys.
inline bmd::Bmd box_model(std::uint32_t keys = 10) {
  return test::object_model("Box", {{0, {0, 0, 20}, {20, 20, 20}, "box.jpg"}}, 1, keys);
}

inline MapObject object_at(std::uint64_t type, Vec3 position = {12800, 12800, 0}) {
  MapObject o;
  o.type = type;
  o.position = position;
  return o;
}

// Tiles 100 to 156 each way, no box test.
inline camera::ViewVolume wide_view() { return test::square_volume(100, 100, 156, 156); }

inline WorldObjects world_of(std::uint8_t map, std::vector<std::pair<std::size_t, bmd::Bmd>> models,
                             std::vector<MapObject> objects) {
  WorldObjects w;
  w.map = map;
  w.models.resize(slot_count(map));
  for (auto& [slot, b] : models) w.models[slot] = textured_model(std::move(b));
  w.objects = std::move(objects);
  return w;
}

// Draws and updates with the scene's pools.
struct Scene {
  SceneRandom random;
  // The routines' own draws and requests, without the effects' set-ups.
  effects::Effects effects = [] {
    effects::Effects e;
    e.record_only = true;
    return e;
  }();
  model_effects::ModelEffects model_effects;
  gfx::DrawList list;
  float wind = 0;

  void draw(WorldObjects& w, std::uint32_t ticks = 1, float time = 0, const camera::ViewVolume& view = wide_view()) {
    w.draw(list, nullptr, view, random, effects, &model_effects, time, ticks);
  }
  void update(WorldObjects& w, float time = 0, std::uint8_t area = 0, Vec3 reference = {12800, 12800, 0},
              terrain::Terrain* terrain = nullptr) {
    w.update(reference, 0, time, area, random, terrain, effects, &model_effects, wind);
  }
  std::size_t vertices() const { return list.vertices.size(); }
  std::size_t pending_requests() const {
    std::size_t n = 0;
    for (const auto& r : effects.sprite_requests()) n += r.pending ? 1 : 0;
    return n;
  }
  std::size_t live_sprites() const {
    std::size_t n = 0;
    for (const auto& s : effects.sprites()) n += s.alive ? 1 : 0;
    return n;
  }
};

// The generator after n draws.
inline SceneRandom after(std::size_t n, SceneRandom r = {}) {
  for (std::size_t k = 0; k < n; ++k) r.next();
  return r;
}

}  // namespace zarn_3d::objects::test_fixture
