/*
 * Animates butterflies, a red lamp, a bobbing object and plants whose light swells and fades. The
 * tick changes position and state and releases the butterflies, the model pass draws some types in
 * altered light, and the effect pass adds sprites. An object's phase shifts its sine waves, so
 * objects with different phases move out of step.
 */
#include <cmath>

#include "shared9_39.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using maps::white;

// A copy of the draw whose light swells and fades with the object's phase.
model::ModelDraw swaying(const model::ModelDraw& d, float wave) {
  model::ModelDraw out = d;
  // Nothing is clamped here: a wave of 1.4 turns 0.8 into 1.12.
  for (float& c : out.light) c *= wave;
  return out;
}

}  // namespace

void tick_map31(MapObject& o, float time, SceneRandom& random, terrain::Terrain* terrain,
                model_effects::ModelEffects* model_effects) {
  switch (o.type) {
    case 1:
    case 44:
    case 45:
      // Butterflies rise in the first ten milliseconds of every 1024.
      if ((whole_time(time) & 1022) < 10 && model_effects) {
        // The mask 1022 drops the lowest bit, so a time of 1033 gives 8 and passes while 1034
        // gives 10 and fails. Types 1, 44 and 45 release sub-kinds 0, 1 and 2.
        const std::uint32_t sub_kind = o.type == 1 ? 0 : o.type == 44 ? 1 : 2;
        maps::butterfly(o, sub_kind, random, terrain, *model_effects);
      }
      o.effect_state = -2;
      break;
    case 3:
    case 53: o.effect_state = -2; break;
    // Adds a step of at most 0.3 to the current height, so the size of the bob depends on how
    // often the tick runs.
    case 27: o.position[2] += 0.3f * std::sin(time * 0.0024f + o.phase); break;
    case 42:
      maps::flicker_light(o, random, terrain, {0.9f, 0.2f, 0.1f}, 3);
      o.effect_state = -2;
      break;
    default: break;
  }
}

// Returns true only for the types drawn here.
bool draw_map31_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                       const model::ModelDraw& d, const ObjectModelPass& pass) {
  const float time = pass.time;
  switch (o.type) {
    case 10: maps::draw_in_light(model, list, pose, d, {0.56f, 0.8f, 0.81f}); return true;
    case 27:
    case 54: {
      // The factor runs from 0.4 to 1.4, once in about 5.2 seconds.
      const model::ModelDraw plant = swaying(d, 0.9f + 0.5f * std::sin(time * 0.0012f + o.phase));
      model.draw(list, pose, plant, plant.light);
      return true;
    }
    case 52: {
      const model::ModelDraw plant = swaying(d, 0.9f + 0.5f * std::sin(time * 0.0009f + o.phase));
      model.draw(list, pose, plant, plant.light);
      // Laid over the first draw with the same settings; where the draw blends, one pass alone
      // would look weaker.
      model.draw(list, pose, plant, plant.light);
      return true;
    }
    default: return false;
  }
}

void draw_map31_effects(const MapObject& o, const PosedModel* posed, ObjectEffectPass& pass) {
  const float time = pass.time;
  switch (o.type) {
    case 3:
      maps::each_tick(pass, [&](float) {
        if (pass.random.next() % 3 == 0) maps::spawn(pass, time, 2303, o, white, 3, o.scale);
      });
      break;
    case 49: {
      // The red lamp: two glows and a turning flare below bone 3.
      if (!posed || posed->bones.size() <= 3) break;
      // The dereference relies on the bone check above, as bone_point can return none.
      const Vec3 p = *bone_point(posed->bones, posed->scale, posed->position, 3, {0, -10, 0});
      const float h = std::sin(time * 0.002f);
      const Vec3 red{1, 0, 0};
      // The first glow pulses between 0.66 and 1.5 in size, with 1.08 at the middle of the wave;
      // the second stays at 0.5.
      pass.effects.request_sprite(1957, 0, (0.65f + 0.35f * h) * 1.2f + 0.3f, p, red, 0);
      pass.effects.request_sprite(1957, 0, 0.5f, p, red, 0);
      // Drawn once per call and not per tick, so the flare jumps to a new angle each time effects
      // are drawn.
      const std::int32_t r = pass.random.next();
      pass.effects.request_sprite(2038, 0, 1.2f, p, {0.3f, 0.3f, 0.3f}, static_cast<float>(r % 360));
      break;
    }
    case 53:
      maps::each_tick(pass, [&](float) {
        if (pass.random.next() % 3 == 0) maps::spawn(pass, time, 2027, o, white, 22, o.scale);
      });
      break;
    default: break;
  }
}

namespace rows {

void tick_map31(MapObject& o, model::Model*, UpdateArgs& a) {
  objects::tick_map31(o, a.time, a.random, a.terrain, a.model_effects);
}

bool models_map31(MapObject& o, ModelPassArgs& a) { return draw_map31_models(o, a.model, a.list, a.pose, a.draw, a.pass); }

void effects_map31(MapObject& o, EffectArgs& a) { draw_map31_effects(o, a.posed, a.pass); }

}  // namespace rows
}  // namespace zarn_3d::objects
