#pragma once

// What a map routine left behind, read back from the scene's pools for the
// per-map table tests: the sprite effects, trails and requests in the order
// they were made, the working light of the ground and the number of draws.

#include <cstddef>
#include <optional>
#include <vector>

#include "fixture.hpp"

namespace zarn_3d::objects::test_fixture {

inline std::vector<effects::SpriteEffect> spawned(const effects::Effects& e) {
  std::vector<effects::SpriteEffect> out;
  for (const auto& s : e.sprites()) {
    if (s.alive) out.push_back(s);
  }
  return out;
}

inline std::vector<effects::Joint> trails(const effects::Effects& e) {
  std::vector<effects::Joint> out;
  for (const auto& j : e.joints()) {
    if (j.alive) out.push_back(j);
  }
  return out;
}

inline std::vector<effects::SpriteRequest> requests(const effects::Effects& e) {
  std::vector<effects::SpriteRequest> out;
  for (const auto& r : e.sprite_requests()) {
    if (r.pending) out.push_back(r);
  }
  return out;
}

inline std::vector<model_effects::ModelEffect> model_spawns(const model_effects::ModelEffects& m) {
  std::vector<model_effects::ModelEffect> out;
  for (const auto& e : m.effects()) {
    if (e.alive) out.push_back(e);
  }
  return out;
}

// How many values were drawn to get from `from` to `to` (a bounded walk).
inline std::size_t draws_between(SceneRandom from, const SceneRandom& to) {
  for (std::size_t n = 0; n < 100000; ++n) {
    if (from == to) return n;
    from.next();
  }
  return static_cast<std::size_t>(-1);
}

// A generator whose first value satisfies `want`.
template <class Want>
SceneRandom seed_where(Want&& want) {
  for (std::uint32_t s = 1;; ++s) {
    SceneRandom r{s};
    if (want(SceneRandom{s}.next())) return r;
  }
}

// An object's model posed and skinned as the frame does it, for the model
// and effect passes.
struct PosedObject {
  model::Model model;
  model::ModelPose pose;
  model::ModelDraw draw;
  PosedObject(bmd::Bmd b, const MapObject& o) : model(textured_model(std::move(b))) {
    model.animate_rotated(pose, o.action, o.angles);
    draw = *draw_object(model, o, nullptr, wide_view(), pose);
  }
  PosedModel of(const MapObject& o) const { return {model, pose.bones, o.scale, o.position}; }
};

// A model of `bones` bones posed for the object, or none for 0.
struct MaybePosed {
  std::optional<PosedObject> object;
  std::optional<PosedModel> posed;
  MaybePosed(std::size_t bones, const MapObject& o) {
    if (bones == 0) return;
    object.emplace(test::boned_model(bones), o);
    posed.emplace(object->of(o));
  }
  const PosedModel* get() const { return posed ? &*posed : nullptr; }
};

// The working light the ground holds at the vertex of a world point.
inline terrain::Rgb light_at_vertex(const terrain::Terrain& t, float x, float y) {
  return t.light[terrain::index_of(static_cast<std::size_t>(x / 100), static_cast<std::size_t>(y / 100))];
}

}  // namespace zarn_3d::objects::test_fixture
