/*
 * Helpers shared by the map routines: lamp light on the ground, model effects placed at an object,
 * and draws in a changed light or with a chrome layer. They keep no state of their own.
 */
#include "shared9_39.hpp"

namespace zarn_3d::objects::maps {

void flicker_light(const MapObject& o, SceneRandom& random, terrain::Terrain* terrain, const Vec3& tint,
                   std::int32_t radius) {
  // Drawn even without a terrain, so the random sequence stays the same. A draw of 6 gives (3 + 2)
  // * 0.1 = 0.5 of the tint.
  const std::int32_t r = random.next();
  const float g = static_cast<float>(3 + r % 4) * 0.1f;
  light_ground(terrain, o, {tint[0] * g, tint[1] * g, tint[2] * g}, radius);
}

model_effects::ModelEffectRequest prop_request(const MapObject& o, model_effects::ModelKind kind, const Vec3& light,
                                               std::uint32_t sub_kind) {
  model_effects::ModelEffectRequest request;
  request.position = o.position;
  request.angle = o.angles;
  request.light = light;
  request.sub_kind = static_cast<std::int32_t>(sub_kind);
  request.kind = kind;
  return request;
}

void butterfly(const MapObject& o, std::uint32_t sub_kind, SceneRandom& random, const terrain::Terrain* terrain,
               model_effects::ModelEffects& model_effects) {
  model_effects.create_butterfly(random, terrain, o.position, o.angles, white, static_cast<std::int32_t>(sub_kind),
                                 o.scale);
}

void draw_in_light(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose, const model::ModelDraw& d,
                   const Vec3& light) {
  // The caller's draw is const, so the light is changed in a copy.
  model::ModelDraw lit = d;
  lit.light = light;
  model.draw(list, pose, lit, light);
}

void chrome_glass(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                  model::ModelDraw glass, const Maps37To39Assets& late, effects::Effects& effects) {
  // This must come before the flags change. The second layer keeps the other settings, such as
  // time, and the sparks read the bones of the pose as it stands.
  model.draw_mesh(list, pose, 0, glass);
  glass.flags = model::flag::ENV_TIME | model::flag::DARKEN;
  glass.texture_override = late.chrome01;
  model.draw_mesh(list, pose, 0, glass);
  bone_sparks({model, pose.bones, o.scale, o.position}, effects);
}

}  // namespace zarn_3d::objects::maps
