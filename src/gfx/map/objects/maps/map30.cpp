/*
 * Drives objects whose look depends on one map-wide flag. The tick sets their state, scroll and
 * ground light, the model pass replaces the usual draw for some types, and the effect pass spawns
 * sprites tick by tick. The flag turns some fires off and others on, so its tests in the tick and
 * the effect pass have to stay in step.
 */
#include <cmath>

#include "shared9_39.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using maps::white;

// A fire's light on the ground, then its model is left undrawn.
void flame_light(MapObject& o, SceneRandom& random, terrain::Terrain* terrain) {
  maps::flicker_light(o, random, terrain, {1, 0.6f, 0.2f}, 3);
  o.effect_state = -2;
}

// A chrome pass of the whole model, or of mesh 3 alone while the flag is on.
void draw_all_or_mesh3(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                       const model::ModelDraw& d, bool mesh3_only) {
  if (mesh3_only) {
    model.draw_mesh(list, pose, 3, d);
  } else {
    // The light is passed inside the draw and again as an argument; taking both from d lets the
    // dimmed shine light reach the whole-model call.
    model.draw(list, pose, d, d.light);
  }
}

// Draws the crystal three times: plainly, then twice additively with the chrome texture, first in
// grey and then in a bluish light. The flag narrows all three passes to mesh 3 alike, so the shine
// stays on what was drawn.
void draw_crystal(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose, const model::ModelDraw& d,
                  const ObjectModelPass& pass) {
  const std::optional<gfx::TextureId> chrome =
      pass.chrome ? std::optional(pass.chrome->id) : std::optional<gfx::TextureId>{};
  draw_all_or_mesh3(model, list, pose, d, pass.map30_flag);
  model::ModelDraw shine = d;
  shine.flags = model::flag::ENV_A | model::flag::ADDITIVE;
  shine.blend_mesh = 0;
  shine.effect_a = chrome;
  shine.time = pass.time;
  shine.light = {0.3f, 0.3f, 0.3f};
  draw_all_or_mesh3(model, list, pose, shine, pass.map30_flag);
  shine.flags = model::flag::ENV_D | model::flag::ADDITIVE;
  // The same copy serves both shine passes, so the first one's texture must be cleared before the
  // other slot is filled.
  shine.effect_a.reset();
  shine.effect_d = chrome;
  shine.light = {0.2f, 0.2f, 0.5f};
  draw_all_or_mesh3(model, list, pose, shine, pass.map30_flag);
}

}  // namespace

void tick_map30_lights(MapObject& o, float time, bool flag, SceneRandom& random, terrain::Terrain* terrain) {
  switch (o.type) {
    case 0:
      // Type 0 burns while the flag is off and type 53 while it is on; draw_map30_effects repeats
      // both tests for their sprites.
      if (flag) {
        o.effect_state = -2;
      } else {
        flame_light(o, random, terrain);
      }
      break;
    case 4:
      o.effect_state = -1;
      o.scroll_u = time * 0.0001f;
      break;
    case 42:
    case 52:
    case 54:
    case 66: o.effect_state = -2; break;
    case 53:
      if (flag) {
        flame_light(o, random, terrain);
      } else {
        o.effect_state = -2;
      }
      break;
    // Opposite states for the two flag values, written every tick, so the object follows the flag
    // back as well.
    case siege_slot: o.effect_state = flag ? -2 : -1; break;
    default: break;
  }
}

// True means the object has been drawn here; false means nothing was added to the list for it.
bool draw_map30_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                       const model::ModelDraw& d, const ObjectModelPass& pass) {
  const float time = pass.time;
  switch (o.type) {
    case 12: {
      // The incoming draw is const, so changes go into a copy; only meshes 0 and 1 are drawn, in
      // full white.
      model::ModelDraw bright = d;
      bright.light = white;
      model.draw_mesh(list, pose, 0, bright);
      model.draw_mesh(list, pose, 1, bright);
      return true;
    }
    case 17: {
      model::ModelDraw water = d;
      // A value of 2500 from time_in scrolls by 0.5, and the full 10000 by 2, a whole number of
      // texture repeats.
      water.scroll[1] = maps::time_in(time, 10000) * 0.0002f;
      water.light = {0.45f, 0.45f, 0.45f};
      model.draw(list, pose, water, water.light);
      return true;
    }
    case 19: draw_crystal(model, list, pose, d, pass); return true;
    case 50:
    case 83:
    case 84:
    case 85:
      model.draw(list, pose, d, d.light);
      // The model is drawn either way; the flag only withholds its shadow.
      if (!pass.map30_flag) {
        model.push_shadow(list, pose, o.blend_mesh, o.effect_state, o.position, 30,
                          {false, true, false, true, static_cast<std::uint8_t>(gfx::BlendMode::Opaque)},
                          {0, 0, 0, 1});
      }
      return true;
    case 51: {
      model::ModelDraw glow = d;
      glow.flags = model::flag::ADDITIVE | model::flag::TRANSLUCENT;
      glow.scroll[0] = -maps::time_in(time, 10000) * 0.0002f;
      model.draw(list, pose, glow, glow.light);
      return true;
    }
    case 66: {
      model::ModelDraw glow = d;
      glow.flags = model::flag::ENV_A | model::flag::ADDITIVE;
      // Swings between 0.1 and 0.5, once in about 6.3 seconds.
      glow.blend_light = 0.3f + 0.2f * std::sin(time * 0.001f);
      glow.effect_a = pass.chrome ? std::optional(pass.chrome->id) : std::optional<gfx::TextureId>{};
      glow.time = time;
      glow.light = {0.1f, 0.4f, 0.6f};
      model.draw(list, pose, glow, glow.light);
      return true;
    }
    default: return false;
  }
}

void draw_map30_effects(MapObject& o, bool flag, ObjectEffectPass& pass) {
  // Swings between 0.4 and 1.0. It stands outside the tick loop because it follows from the time
  // alone and needs no steps.
  if (o.type == 41) o.blend_light = 0.7f + 0.3f * std::sin(pass.time * 0.002f);
  const float time = pass.time;
  maps::each_tick(pass, [&](float) {
    switch (o.type) {
      case 0:
        // With the flag on, the test stops before the draw and takes no random number; otherwise
        // about one tick in three spawns.
        if (!flag && pass.random.next() % 3 == 0) maps::spawn(pass, time, 2297, o, white, 0, o.scale);
        break;
      case 52:
        if (!flag) maps::spawn(pass, time, 2305, o, white, 6, o.scale);
        break;
      case 53:
        if (flag && pass.random.next() % 3 == 0) maps::spawn(pass, time, 2297, o, white, 0, o.scale);
        break;
      case 54:
        // An odd draw picks 2304, an even one 2303; the size is fixed at 1 instead of the object's
        // scale.
        if (!flag) maps::spawn(pass, time, pass.random.next() % 2 == 1 ? 2304 : 2303, o, white, 0, 1);
        break;
      default: break;
    }
  });
}

namespace rows {

void tick_map30(MapObject& o, model::Model*, UpdateArgs& a) {
  tick_map30_lights(o, a.time, a.world.map30_flag, a.random, a.terrain);
}

// The model pass reads the flag from its own pass data while the tick and effects read it from the
// world, so the two must agree for look and light to match.
bool models_map30(MapObject& o, ModelPassArgs& a) { return draw_map30_models(o, a.model, a.list, a.pose, a.draw, a.pass); }

void effects_map30(MapObject& o, EffectArgs& a) { draw_map30_effects(o, a.world.map30_flag, a.pass); }

}  // namespace rows
}  // namespace zarn_3d::objects
