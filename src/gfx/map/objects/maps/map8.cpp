/*
 * Animates one map's objects by type in three stages: the tick sets scrolls, blend meshes and
 * pulsing ground light from the clock, the model pass handles a single type with a chrome layer,
 * and the effects pass emits glows, smoke and stones. Several types use their heading to shift
 * their timing, so equal objects turned differently run out of step. The effects pass also writes
 * effect_state, which for type 60 makes its burst happen once. The row functions at the end unpack
 * the arguments.
 */
#include <zarn_3d/gfx/map/objects/map8.hpp>

#include "common.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using namespace maps;

// Stays between 0.3 and 1, so a pulsing light never goes fully dark.
float pulse(float x) { return 0.65f + 0.35f * std::sin(x * 0.002f); }

void light_ground(const MapObject& o, terrain::Terrain* terrain, const Vec3& colour, std::int32_t radius) {
  // Without a terrain the light is simply left out.
  if (terrain) terrain->add_light(o.position[0], o.position[1], colour, radius);
}

void smoke(const MapObject& o, float time, SceneRandom& random, effects::Effects& effects, std::uint32_t sub_kind,
           const Vec3& at, float scale) {
  effects.create(random, time, 2027, at, o.angles, o.light, sub_kind, scale);
}

// Type 83 smokes for half a second in every ten, late by ten times its
// heading in milliseconds, and now and then drops a stone.
void vent(const MapObject& o, float time, SceneRandom& random, const terrain::Terrain* terrain,
          effects::Effects& effects, model_effects::ModelEffects* model_effects) {
  // A heading of 90 gives g = 900, so the vent is open while h is 4401 to 4899. The window does
  // not wrap round at 10000, so it fits whole only for headings from about -350 to 600.
  const std::int64_t g = 10 * std::int64_t{whole_time(o.angles[2])};
  const std::int64_t h = whole_time(time) % 10000;
  if (!(g + 3500 < h && h < g + 4000)) return;
  smoke(o, time, random, effects, 8, o.position, o.scale);
  if (random.next() % 3 != 0) return;
  // Two separate draws in a fixed order place the smaller puff off centre by -64 to 63 on each
  // axis; a remainder of 100 gives 36.
  const std::int32_t r2 = random.next(), r3 = random.next();
  smoke(o, time, random, effects, 4, plus(o.position, {f(r2 % 128 - 64), f(r3 % 128 - 64), 0}), o.scale / 2);
  // Drawn before the pointer is tested, so this draw is spent with or without model effects. Its
  // parity picks the stone.
  const std::int32_t r4 = random.next();
  if (!model_effects) return;
  model_effects::ModelEffectRequest stone;
  stone.kind = r4 % 2 == 0 ? 218 : 219;
  stone.position = o.position;
  stone.angle = o.angles;
  stone.light = o.light;
  model_effects->create(random, terrain, nullptr, stone);
}

}  // namespace

void tick_map8(MapObject& o, float time, terrain::Terrain* terrain) {
  // Negative game time, so the scrolls run backward from 0.
  const std::int64_t n = -std::int64_t{whole_time(time)};
  // The remainder keeps the sign of n: at time 12345 a is -2345 and b is -0.345.
  const float a = static_cast<float>(n % 10000), b = static_cast<float>(n % 1000) * 0.001f;
  switch (o.type) {
    case 2:
      o.blend_mesh = 0;
      o.scroll_u = b;
      break;
    case 4: {
      const float p = pulse(time);
      o.blend_mesh = 0;
      o.blend_light = p;
      o.scroll_v = a * 0.0001f;
      light_ground(o, terrain, {p, p, p}, 3);
      break;
    }
    case 7: {
      // The heading shifts the phase by 100 per degree, so a heading of 90 runs 9000 ahead.
      const float p = pulse(time + o.angles[2] * 100);
      o.blend_mesh = 0;
      o.blend_light = p;
      light_ground(o, terrain, {p, 0.6f * p, 0.2f * p}, 3);
      break;
    }
    case 11:
    case 13:
    case 73:
    case 75:
    case 79: o.scroll_v = a * 0.0002f; break;
    case 12: o.scroll_u = o.scroll_v = static_cast<float>(n % 50000) * 0.00005f; break;
    case 61:
    case 65:
    case 66: {
      const float p = pulse(time);
      // Here the pulse goes into the ground light alone; blend_light is left as it is, unlike
      // types 4 and 7.
      o.blend_mesh = 1;
      o.scroll_v = b;
      light_ground(o, terrain, {p, 0.6f * p, 0.2f * p}, 2);
      break;
    }
    case 63:
    case 64: o.effect_state = -2; break;
    case 72:
      o.blend_mesh = 0;
      o.scroll_v = a * 0.0002f;
      break;
    case 82:
      o.blend_mesh = 0;
      o.light = white;
      break;
    default: break;
  }
}

bool draw_map8_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                      const model::ModelDraw& draw, const ObjectModelPass& pass) {
  if (o.type != 81) return false;
  // Mesh 0 is drawn by number below, so an empty model must stop here. It still counts as handled.
  if (model.bmd.meshes.empty()) return true;
  model.draw_mesh(list, pose, 0, draw);
  // The same mesh is laid over itself, additive and with the chrome texture.
  model::ModelDraw chrome = draw;
  chrome.flags = model::flag::ENV_A | model::flag::ADDITIVE;
  chrome.texture_override = pass.chrome;
  chrome.time = pass.time;
  model.draw_mesh(list, pose, 0, chrome);
  return true;
}

void draw_map8_effects(MapObject& o, const PosedModel* posed, float time, SceneRandom& random,
                       const terrain::Terrain* terrain, effects::Effects& effects,
                       model_effects::ModelEffects* model_effects) {
  switch (o.type) {
    case 0:
      if (const auto p = on_bone(posed, 6)) {
        // Between 0.4 and 1, so the sprite's scale runs from 2 to 5.
        const float q = 0.7f + 0.3f * std::sin(time * 0.002f);
        effects.request_sprite(1983, 0, 5 * q, *p, {q / 1.7f, q, q}, 0);
      }
      break;
    case 60:
      // The state marks the burst as done: the first call makes 20 puffs at once, and later calls
      // stop here while it stays -2.
      if (o.effect_state == -2) break;
      for (int k = 0; k < 20; ++k) smoke(o, time, random, effects, 6, o.position, o.scale);
      o.effect_state = -2;
      break;
    case 63:
    case 64:
      if (const auto p = on_bone(posed, 2)) {
        const float q = 0.7f + 0.3f * std::sin((time + o.angles[2] * 5) * 0.002f);
        const Vec3 colour = o.type == 63 ? Vec3{q / 1.7f, q, q} : Vec3{q, 0.32f * q, 0.32f * q};
        effects.request_sprite(2339, 0, 1.5f * q, *p, colour, 0);
      }
      break;
    case 70:
      o.effect_state = -2;
      // One draw for each call, not for each tick, so the smoke depends on how often this pass
      // runs.
      if (random.next() % 5 == 0) smoke(o, time, random, effects, 7, o.position, o.scale);
      break;
    case 76:
      o.effect_state = -2;
      // Smokes through the last 499 of each 5000, from 4501 to 4999.
      if (whole_time(time) % 5000 >= 4501) smoke(o, time, random, effects, 4, o.position, o.scale);
      break;
    case 83:
      o.effect_state = -2;
      vent(o, time, random, terrain, effects, model_effects);
      break;
    default: break;
  }
}

namespace rows {

void tick_map8(MapObject& o, model::Model*, UpdateArgs& a) { objects::tick_map8(o, a.time, a.terrain); }

bool models_map8(MapObject& o, ModelPassArgs& a) { return draw_map8_models(o, a.model, a.list, a.pose, a.draw, a.pass); }

void effects_map8(MapObject& o, EffectArgs& a) {
  draw_map8_effects(o, a.posed, a.pass.time, a.pass.random, a.terrain, a.pass.effects, a.pass.model_effects);
}

}  // namespace rows
}  // namespace zarn_3d::objects
