#pragma once

// What the routines of maps 9 and 30 to 39 share: the per-tick loop, spawns
// at the object, the flickering lamp light and the props among the model
// effects.

#include <zarn_3d/gfx/map/objects/maps9_39.hpp>

namespace zarn_3d::objects::maps {

inline constexpr Vec3 white{1, 1, 1};
inline constexpr Vec3 origin{0, 0, 0};

// f(t) once per tick the frame covers, oldest first, with the tick's time.
template <class F>
void each_tick(const ObjectEffectPass& pass, F&& f) {
  for (std::uint32_t k = pass.ticks; k-- > 0;) f(pass.time - 40.0f * static_cast<float>(k));
}

// A sprite effect at the object, facing its way.
inline void spawn(ObjectEffectPass& pass, float time, effects::EffectKind kind, const MapObject& o, const Vec3& light,
                  std::uint32_t sub_kind, float scale) {
  pass.effects.create(pass.random, time, kind, o.position, o.angles, light, sub_kind, scale);
}

// A trail that starts and ends at the object.
inline void trail_at(ObjectEffectPass& pass, effects::EffectKind kind, const MapObject& o, std::uint32_t sub_kind,
                     float width) {
  pass.effects.create_joint(pass.random, kind, o.position, o.position, o.angles, sub_kind, {}, width);
}

// A bone's origin in the world; none past the pose's bones.
inline std::optional<Vec3> bone_origin(const PosedModel& posed, std::size_t bone) {
  return bone_point(posed.bones, posed.scale, posed.position, bone, origin);
}

// The terrain light at the object's ground point; nothing without a terrain.
inline void light_ground(terrain::Terrain* terrain, const MapObject& o, const Vec3& colour, std::int32_t radius) {
  if (terrain) terrain->add_light(o.position[0], o.position[1], colour, radius);
}

// A lamp's flicker: one draw, then the tint at 0.3 to 0.6 of its strength.
void flicker_light(const MapObject& o, SceneRandom& random, terrain::Terrain* terrain, const Vec3& tint,
                   std::int32_t radius);

// A model effect at the object, facing its way.
model_effects::ModelEffectRequest prop_request(const MapObject& o, model_effects::ModelKind kind, const Vec3& light,
                                               std::uint32_t sub_kind);
// A butterfly (model effect 174) flying off the object at -5 x its scale,
// flagged as a map prop.
void butterfly(const MapObject& o, std::uint32_t sub_kind, SceneRandom& random, const terrain::Terrain* terrain,
               model_effects::ModelEffects& model_effects);

// The model from a copy of the draw in another light.
void draw_in_light(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose, const model::ModelDraw& d,
                   const Vec3& light);
// Glass of maps 37 and 38: mesh 0 as `glass` has it, again in the chrome
// of the late assets, then sparks at the first ten bones.
void chrome_glass(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                  model::ModelDraw glass, const Maps37To39Assets& late, effects::Effects& effects);

// The game time's whole milliseconds within a period (keeping the sign).
inline float time_in(float time, std::int32_t period) { return static_cast<float>(whole_time(time) % period); }

}  // namespace zarn_3d::objects::maps
