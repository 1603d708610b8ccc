/*
 * Gives the objects of maps 37 to 39 their ticks, models, effects and late draws, choosing the
 * routine by map and then by object type. Map 37 is handled in full here; the other two go on to
 * their own routines. The model pass skips types listed as late, and draw_late_object draws them
 * with the late assets. Effects that depend on chance are rolled once per tick covered, not once
 * per frame, so their rate doesn't follow the frame rate. Ticks also set values that the draws
 * use, such as alpha, light and effect_state.
 */
#include <algorithm>
#include <cmath>

#include "shared9_39.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using maps::white;

void tick_map37(MapObject& o, float time, SceneRandom& random, terrain::Terrain* terrain,
                effects::Effects& effects) {
  switch (o.type) {
    case 44: o.anim_speed = 0.02f; break;
    case 46:
      o.anim_speed = 0.01f;
      // Swings between 0.2 and 1.8.
      o.blend_light = 1 + 0.8f * std::sin(time * 0.0015f);
      break;
    case 59:
    case 62:
    case 81:
    case 82:
    case 83:
    case 107:
    // For 62, 107 and 108 this is also the value at which cloud_burst makes no clouds.
    case 108: o.effect_state = -2; break;
    case 60:
      maps::flicker_light(o, random, terrain, {0.9f, 0.2f, 0.1f}, 3);
      o.effect_state = -2;
      break;
    case 61:
      maps::flicker_light(o, random, terrain, {1, 0.6f, 0.2f}, 3);
      o.effect_state = -2;
      break;
    case 70: {
      o.anim_speed = 0.04f;
      // The ground light swings between 0.1 and 1 of its colour, on the same sine as the sprites
      // draw_map37_effects puts on bone 6, so lamp and ground brighten together.
      const float a = 0.55f + 0.45f * std::sin(time * 0.002f);
      maps::light_ground(terrain, o, {1.4f * a, 0.7f * a, 0.4f * a}, 4);
      break;
    }
    case 76:
    case 96: o.alpha = 0.5f; break;
    // 10000 ms at 0.0002 is a scroll of exactly 2, so the jump back to 0 lands on a whole texture
    // length.
    case 77: o.scroll_v = -maps::time_in(time, 10000) * 0.0002f; break;
    case 90: o.anim_speed = 0.04f; break;
    case 97:
      o.effect_state = -2;
      // A cycle of about 100 ticks: phase climbs by 0.1 to 10 and starts over. The first half is
      // quiet, the second makes one effect a tick.
      o.phase += 0.1f;
      if (o.phase > 10) o.phase = 0;
      if (o.phase > 5) effects.create(random, time, 2048, o.position, o.angles, o.light, 5, 1);
      break;
    case 102: o.blend_light = 1 + std::sin(time * 0.001f); break;
    default: break;
  }
}

bool draw_map37_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                       const model::ModelDraw& d, const ObjectModelPass& pass) {
  const float time = pass.time;
  const std::size_t meshes = model.bmd.meshes.size();
  switch (o.type) {
    case 85:
      model.draw(list, pose, d, d.light);
      // Mesh 3 exists only with four meshes or more. It is drawn over the finished model twice,
      // first additive, then with the chrome texture; without late assets the override stays
      // empty.
      if (meshes > 3) {
        model::ModelDraw shine = d;
        shine.flags = model::flag::ADDITIVE | model::flag::TRANSLUCENT;
        shine.time = time;
        model.draw_mesh(list, pose, 3, shine);
        shine.flags = model::flag::DARKEN | model::flag::ENV_A;
        shine.texture_override = pass.late_assets ? pass.late_assets->chrome01 : std::nullopt;
        model.draw_mesh(list, pose, 3, shine);
      }
      return true;
    case 96: {
      // The whole model goes first, then mesh 0 again, solid and at alpha 1 in place of the
      // object's own 0.5. Its scroll covers one texture length in 20 seconds, so the wrap doesn't
      // jump.
      model.draw(list, pose, d, d.light);
      model::ModelDraw flat = d;
      flat.flags = model::flag::SOLID;
      flat.alpha = 1;
      flat.scroll[1] = -maps::time_in(time, 20000) * 0.00005f;
      flat.bright_mesh = 0;
      flat.time = time;
      model.draw_mesh(list, pose, 0, flat);
      return true;
    }
    case 103: {
      model::ModelDraw body = d;
      // Mesh 1 is left out of the body because it follows on its own, with a blend light pulsing
      // from 0 to 1. Drawn in both, it would cover its own pulse.
      body.hidden_mesh = 1;
      model.draw(list, pose, body, body.light);
      if (meshes >= 2) {
        model::ModelDraw pulse = d;
        pulse.flags = model::flag::TRANSLUCENT;
        pulse.blend_mesh = 1;
        pulse.blend_light = (std::sin(time * 0.002f) + 1) / 2;
        pulse.time = time;
        model.draw_mesh(list, pose, 1, pulse);
      }
      return true;
    }
    default: return false;
  }
}

void draw_late_map37(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                     const model::ModelDraw& d, const Maps37To39Assets& late, float time, effects::Effects& effects) {
  switch (o.type) {
    case 76: {
      model::ModelDraw flow = d;
      flow.flags = model::flag::ADDITIVE | model::flag::TRANSLUCENT;
      // One texture length in 100 seconds; the period and the factor must keep a whole product, or
      // the flow jumps at the wrap.
      flow.scroll[0] = -maps::time_in(time, 100000) * 0.00001f;
      flow.light = {0.52f, 0.52f, 0.52f};
      flow.bright_mesh = 0;
      flow.time = time;
      model.draw_mesh(list, pose, 0, flow);
      break;
    }
    case 77:
    case 91:
    case 92: {
      model::ModelDraw timed = d;
      timed.time = time;
      model.draw(list, pose, timed, timed.light);
      break;
    }
    case 95: {
      model::ModelDraw glass = d;
      glass.flags = model::flag::ADDITIVE | model::flag::TRANSLUCENT;
      glass.time = time;
      // The copy is passed by value, so chrome_glass can change its flags for the second layer.
      maps::chrome_glass(o, model, list, pose, glass, late, effects);
      break;
    }
    case 105:
      model.draw(list, pose, d, d.light);
      // The chrome layer repeats mesh 1 over the finished model and is skipped when there is no
      // such mesh.
      if (model.bmd.meshes.size() >= 2) {
        model::ModelDraw chrome = d;
        chrome.flags = model::flag::ENV_A | model::flag::ADDITIVE;
        chrome.texture_override = late.chrome01;
        model.draw_mesh(list, pose, 1, chrome);
      }
      break;
    default: break;
  }
}

void draw_map37_effects(MapObject& o, const PosedModel* posed, std::size_t owner, ObjectEffectPass& pass) {
  const float time = pass.time;
  SceneRandom& random = pass.random;
  // Rolls once for each tick, with that tick's own time: at time 1000 a frame covering 3 ticks
  // rolls for 920, 960 and 1000. A chance of 3 means one draw in three.
  auto per_tick = [&](effects::EffectKind kind, std::int32_t chance, std::uint32_t sub_kind) {
    maps::each_tick(pass, [&](float t) {
      if (random.next() % chance == 0) maps::spawn(pass, t, kind, o, white, sub_kind, o.scale);
    });
  };
  switch (o.type) {
    case 37:
      if (pass.model_effects) {
        maps::each_tick(pass, [&](float t) {
          // The mask keeps the low ten bits without the lowest, so the test holds for the first 10
          // ms of every 1024: 2057 gives 8 and passes, 2058 gives 10 and fails. With ticks 40 ms
          // apart that makes a butterfly about every four seconds.
          if ((whole_time(t) & 1022) < 10) maps::butterfly(o, 3, random, nullptr, *pass.model_effects);
        });
      }
      o.effect_state = -2;
      break;
    case 59: per_tick(2027, 3, 21); break;
    case 61: per_tick(2297, 3, 0); break;
    case 62: cloud_burst(o, owner, 20, 20, {0.04f, 0.04f, 0.04f}, pass); break;
    case 70: {
      if (!posed) break;
      const auto p = maps::bone_origin(*posed, 6);
      if (!p) break;
      // Runs from 0.8 to 2.8, so the coloured sprite is 5.6 to 19.6 in size and the grey one
      // within it 3.2 to 11.2.
      const float e = 1.8f + std::sin(time * 0.002f);
      pass.effects.request_sprite(1983, 0, 7 * e, *p, {0.8f, 0.4f, 0.2f}, 0);
      pass.effects.request_sprite(1983, 0, 4 * e, *p, {0.65f, 0.65f, 0.65f}, 0);
      break;
    }
    case 81: per_tick(2301, 2, 2); break;
    case 82: maps::each_tick(pass, [&](float t) { maps::spawn(pass, t, 2303, o, white, 4, o.scale); }); break;
    case 83: per_tick(2302, 3, 2); break;
    case 92: {
      // Lightning between bones 1 and 2; the draw is taken with or without them.
      const auto a = posed ? maps::bone_origin(*posed, 1) : std::nullopt;
      const auto b = posed ? maps::bone_origin(*posed, 2) : std::nullopt;
      maps::each_tick(pass, [&](float) {
        if (random.next() % 30 == 1 && a && b) pass.effects.create_joint(random, 2061, *a, *b, o.angles, 18, {}, 50);
      });
      break;
    }
    case 98: {
      const auto p = posed ? maps::bone_origin(*posed, 1) : std::nullopt;
      maps::each_tick(pass, [&](float t) {
        // The draw stands left of the bone test, so it is taken even when the bone is missing and
        // later random results don't shift.
        if (random.next() % 3 == 0 && p) pass.effects.create(random, t, 2377, *p, o.angles, {0.5f, 0.6f, 0.1f}, 2, 1);
      });
      break;
    }
    case 105:
      if (posed) emit_bone_lightning(o, *posed, pass, 8, 40);
      break;
    case 107: cloud_burst(o, owner, 20, 2, {0.06f, 0.06f, 0.06f}, pass); break;
    case 108: cloud_burst(o, owner, 20, 7, {0.2f, 0.2f, 0.2f}, pass); break;
    case 110: {
      if (!posed) break;
      const auto p = maps::bone_origin(*posed, 1);
      if (!p) break;
      // Runs from 0.25 to 1.25, so the glow dims but never goes out.
      const float e = (std::sin(time * 0.002f) + 1.5f) / 2;
      pass.effects.request_sprite(1957, 0, 1.1f, *p, {0.6f * e, e, 0.8f * e}, 0);
      break;
    }
    default: break;
  }
}

// The list comes from the map's row in the routine table. A map 37 type listed there also needs a
// case in draw_late_map37, as the model pass passes it over.
bool is_late(std::uint8_t map, std::uint64_t type) {
  const auto& late = routines_for(map).late_types;
  return std::ranges::find(late, type) != late.end();
}

}  // namespace

void tick_maps37_39(MapObject& o, std::uint8_t map, float time, SceneRandom& random, terrain::Terrain* terrain,
                    effects::Effects& effects, TickSounds& sounds) {
  switch (map) {
    case 37: tick_map37(o, time, random, terrain, effects); break;
    // Map 38 has only sounds to tick, so its objects are left unchanged by the terrain and effects
    // arguments.
    case 38: tick_map38_sounds(o, time, sounds); break;
    case 39: tick_map39(o, random, terrain, sounds); break;
    default: break;
  }
}

bool draw_maps37_39_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                           const model::ModelDraw& d, const ObjectModelPass& pass) {
  // True without drawing: the type counts as handled here and is left to draw_late_object.
  if (is_late(pass.map, o.type)) return true;
  switch (pass.map) {
    case 37: return draw_map37_models(o, model, list, pose, d, pass);
    case 38: return draw_map38_models(o, model, list, pose, d, pass);
    case 39: return draw_map39_models(o, model, list, pose, d, pass);
    default: return false;
  }
}

void draw_maps37_39_effects(MapObject& o, const PosedModel* posed, std::size_t owner, std::uint8_t map,
                            ObjectEffectPass& pass) {
  switch (map) {
    case 37: draw_map37_effects(o, posed, owner, pass); break;
    case 38: draw_map38_effects(o, posed, owner, pass); break;
    case 39: draw_map39_effects(o, posed, owner, pass); break;
    default: break;
  }
}

void draw_late_object(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                      const model::ModelDraw& d, const Maps37To39Assets& late, float time, std::uint8_t map,
                      effects::Effects& effects) {
  switch (map) {
    case 37: draw_late_map37(o, model, list, pose, d, late, time, effects); break;
    case 38: draw_variant(o, model, list, pose, d, late, time, effects); break;
    case 39: draw_late_map39(o, model, list, pose, d, time); break;
    default: break;
  }
}

void cloud_burst(MapObject& o, std::size_t owner, std::uint32_t count, std::uint32_t sub_kind, const Vec3& light,
                 ObjectEffectPass& pass) {
  // At -2 the burst has been made or is switched off. Otherwise all the clouds are made in this
  // one call, tied to the object by its owner index.
  if (o.effect_state == -2) return;
  for (std::uint32_t k = 0; k < count; ++k) {
    create_owned(pass.effects, pass.random, pass.time, 2075, o.position, o.angles, light, sub_kind, o.scale, owner);
  }
  // Done at once: every frame drawn before the next tick would otherwise
  // add another bank.
  o.effect_state = -2;
}

namespace rows {

void tick_maps37_39(MapObject& o, model::Model*, UpdateArgs& a) {
  objects::tick_maps37_39(o, a.world.map, a.time, a.random, a.terrain, a.effects, a.sounds);
}

bool models_maps37_39(MapObject& o, ModelPassArgs& a) {
  // Leaves before the late check, so without late assets not even the late types are reported as
  // handled.
  if (!a.world.late_assets) return false;
  return draw_maps37_39_models(o, a.model, a.list, a.pose, a.draw, a.pass);
}

void effects_maps37_39(MapObject& o, EffectArgs& a) { draw_maps37_39_effects(o, a.posed, a.index, a.world.map, a.pass); }

void late_maps37_39(MapObject& o, LateArgs& a) {
  draw_late_object(o, a.model, a.list, a.pose, a.draw, a.late_assets, a.time, a.world.map, a.effects);
}

}  // namespace rows
}  // namespace zarn_3d::objects
