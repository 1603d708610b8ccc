/*
 * Moves, draws and adds glows to one map's objects by type. The tick sets scrolls and blend meshes
 * and lets a running hero kick loose things about; the model pass lays a tinted chrome copy under
 * some models; the effects pass puts pairs of counter-turning sprites on an object or its bones.
 * The row functions at the end unpack the argument bundles for these three.
 */
#include <zarn_3d/gfx/map/objects/map4.hpp>

#include "common.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using namespace maps;

bool running(std::uint64_t hero_action) { return hero_action >= 13 && hero_action <= 33; }

// A loose thing the running hero kicks away from him and sets spinning.
// Only one that has nearly stopped along x is kicked again, whichever way
// it was going.
void kick(MapObject& o, const Vec3& reference, std::uint64_t hero_action) {
  // The thing is pushed away from the hero, harder the further off he is within 50. With dx = -30
  // the x velocity becomes 12 and, after the damping below, the thing moves 7.2 this tick.
  if (running(hero_action) && std::abs(o.velocity[0]) < 0.1f && ground_distance(o.position, reference) < 50) {
    const float dx = reference[0] - o.position[0], dy = reference[1] - o.position[1];
    o.velocity = {-0.4f * dx, -0.4f * dy, 0};
    o.spin[0] = -4 * dy;
    o.spin[1] = -4 * dx;
  }
  // Runs each tick, kicked or not, and damps before it moves. A start of 12 travels 7.2 + 4.32 +
  // ..., nearing 18 in all, and falls below the 0.1 limit after ten ticks.
  for (std::size_t c = 0; c < 3; ++c) {
    o.velocity[c] *= 0.6f;
    o.spin[c] *= 0.6f;
    o.position[c] += o.velocity[c];
    o.angles[c] += o.spin[c];
  }
}

void turning_glows(effects::Effects& effects, effects::EffectKind kind, float scale, const Vec3& at,
                   const Vec3& colour, float angle) {
  effects.request_sprite(kind, 0, scale, at, colour, angle);
  effects.request_sprite(kind, 0, scale, at, colour, -angle);
}

}  // namespace

void tick_map4(MapObject& o, const Vec3& reference, std::uint64_t hero_action, float time, SceneRandom& random,
               const terrain::Terrain* terrain, model_effects::ModelEffects* model_effects) {
  // Runs from 0 down to -0.999 and starts over: time 250 gives -0.25.
  const float s = -f(whole_time(time) % 1000) * 0.001f;
  switch (o.type) {
    case 3:
    case 4: o.scroll_u = s; break;
    case 18:
    case 23: o.blend_mesh = 1; break;
    case 19:
    case 20:
      o.blend_mesh = 4;
      o.scroll_u = s;
      break;
    case 24: {
      o.effect_state = -2;
      // Drawn before the pointer is tested, so the sequence moves on by this draw even without
      // model effects.
      const std::int32_t r = random.next();
      if (r % 64 == 0 && model_effects) {
        model_effects::ModelEffectRequest mark;
        mark.kind = 2007;
        mark.position = o.position;
        mark.angle = o.angles;
        mark.light = o.light;
        model_effects->create(random, terrain, nullptr, mark);
      }
      break;
    }
    case 25: o.effect_state = -2; break;
    case 38:
    case 39: kick(o, reference, hero_action); break;
    default: break;
  }
}

bool draw_map4_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                      const model::ModelDraw& draw, const ObjectModelPass& pass, SceneRandom& random) {
  // Stays -1 for type 23, which therefore gets the plain draw alone.
  std::int32_t bright = -1;
  switch (o.type) {
    case 3:
    case 4: bright = 1; break;
    case 19:
    case 20: bright = 2; break;
    case 23: break;
    default: return false;
  }
  // Comes after the switch, so types turned away there take no draw. Removing it would shift all
  // later draws from the sequence.
  random.next();  // drawn, never used
  if (bright >= 0) {
    model::ModelDraw chrome = draw;
    chrome.light = {1.0f, 0.2f, 0.1f};
    chrome.texture_override = pass.chrome;
    chrome.bright_mesh = bright;
    model.draw(list, pose, chrome, chrome.light);
  }
  // The plain model goes over the chrome copy, so this order matters.
  model.draw(list, pose, draw, draw.light);
  return true;
}

void draw_map4_effects(const MapObject& o, const PosedModel* posed, float flicker, float time,
                       effects::Effects& effects) {
  const float r = spin_angle(time), v = flicker;
  if (o.type == 40) {
    turning_glows(effects, 1998, 2.5f, plus(o.position, {0, 0, 260}), {v, v, v}, r);
    return;
  }
  if (o.type != 19 && o.type != 20) return;
  const bool red = o.type == 19;
  const effects::EffectKind kind = red ? 2071 : 1998;
  const Vec3 colour = red ? Vec3{v, 0.2f * v, 0} : Vec3{0.4f * v, 0.8f * v, v};
  for (const auto& [bone, scale] : {std::pair<std::size_t, float>{15, 0.3f}, {19, 0.3f}, {21, 1.5f}}) {
    const auto p = on_bone(posed, bone);
    // The first bone not found ends the loop, so a pose without bone 19 has glows at bone 15 only.
    if (!p) break;
    turning_glows(effects, kind, scale, *p, colour, r);
  }
}

namespace rows {

void tick_map4(MapObject& o, model::Model*, UpdateArgs& a) {
  // The qualifier names the outer function, since this row has the same name.
  objects::tick_map4(o, a.reference, a.hero_action, a.time, a.random, a.terrain, a.model_effects);
}

bool models_map4(MapObject& o, ModelPassArgs& a) {
  return draw_map4_models(o, a.model, a.list, a.pose, a.draw, a.pass, a.effects.random);
}

void effects_map4(MapObject& o, EffectArgs& a) {
  draw_map4_effects(o, a.posed, a.flicker, a.pass.time, a.pass.effects);
}

}  // namespace rows
}  // namespace zarn_3d::objects
