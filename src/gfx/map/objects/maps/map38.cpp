/*
 * Plays the sounds, animates, draws and adds effects for one map's objects, with a separate
 * function for each stage that switches on the object's type. Models with a special mesh are
 * mostly taken apart: the body is drawn with that mesh hidden, then the mesh alone with other
 * flags, scroll or light. Each such draw works on a copy, so the caller's draw stays as it was.
 * The effects stage draws its chances from the shared random sequence, and many of its emitters
 * are types whose state the tick has set to -2.
 */
#include <algorithm>
#include <cmath>

#include "shared9_39.hpp"

namespace zarn_3d::objects {
namespace {

using maps::white;

// A drawn copy of the draw with one mesh left out.
model::ModelDraw without_mesh(const model::ModelDraw& d, std::int32_t mesh) {
  model::ModelDraw out = d;
  out.hidden_mesh = mesh;
  return out;
}

// The flags are replaced, not added to, so whatever flags d carried are gone from the copy.
model::ModelDraw with_flags(const model::ModelDraw& d, std::uint32_t flags) {
  model::ModelDraw out = d;
  out.flags = flags;
  return out;
}

constexpr std::uint32_t additive = model::flag::ADDITIVE | model::flag::TRANSLUCENT;

// The body, then the left-out mesh once more as a glow over it.
void glowing_mesh(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose, const model::ModelDraw& d,
                  std::int32_t mesh) {
  const model::ModelDraw body = without_mesh(d, mesh);
  model.draw(list, pose, body, body.light);
  // Copied from d and not from body, so the glow does not carry the hidden_mesh set for the body.
  model.draw_mesh(list, pose, static_cast<std::size_t>(mesh), with_flags(d, additive));
}

// Without the late assets the override is empty, and the caller's draw goes ahead with no
// replacement texture.
std::optional<model::TextureOverride> chrome01(const Maps37To39Assets* late) {
  return late ? late->chrome01 : std::nullopt;
}

// One time in `chance` a tick a streak of lightning at the object, its
// width drawn when it comes.
void streaks(const MapObject& o, ObjectEffectPass& pass, std::int32_t chance, std::uint32_t sub_kind) {
  maps::each_tick(pass, [&](float) {
    if (pass.random.next() % chance != 0) return;
    // Drawn only on a hit, from 30 up in whole steps: a remainder of 7 gives a width of 37.
    const float width = 30 + static_cast<float>(pass.random.next() % 10);
    maps::trail_at(pass, 2062, o, sub_kind, width);
  });
}

}  // namespace

void tick_map38_sounds(MapObject& o, float time, TickSounds& sounds) {
  // Added for an object of any type; the types tested below add a second sound to it.
  sounds.add(661);
  if (o.type == 9) sounds.add(658);
  if (o.type == 31 || o.type == 35 || o.type == 36 || o.type == 37) sounds.add(659);
  switch (o.type) {
    case 10:
      o.anim_speed = 0.04f;
      // The sine plus 1 swings between 0 and 2, so the clamp holds the light at 0.9 for over half
      // the cycle: a sine of 0 gives 1, cut to 0.9. Type 38 below uses the same form without a
      // clamp.
      o.blend_light = std::clamp(std::sin(time * 0.0015f) + 1, 0.1f, 0.9f);
      break;
    case 38: o.blend_light = std::sin(time * 0.001f) + 1; break;
    // One value goes to both axes, so the texture slides diagonally; 5000 from time_in gives -1 on
    // each.
    case 42: o.scroll_u = o.scroll_v = -maps::time_in(time, 10000) * 0.0002f; break;
    case 44: o.anim_speed = 0.02f; break;
    // Each type in this list also has a case in draw_map38_effects, so the two switches should be
    // changed together.
    case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 52: case 53: case 54: case 55: case 56:
    case 65: o.effect_state = -2; break;
    default: break;
  }
}

bool draw_map38_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                       const model::ModelDraw& d, const ObjectModelPass& pass) {
  const float time = pass.time;
  // 2000 times 0.0005 is 1, so the scroll covers one whole unit in a period; 500 gives -0.25.
  const float flow = -maps::time_in(time, 2000) * 0.0005f;
  switch (o.type) {
    case 1:
    case 2: {
      const model::ModelDraw body = without_mesh(d, 1);
      model.draw(list, pose, body, body.light);
      model::ModelDraw pulse = with_flags(d, model::flag::TRANSLUCENT);
      pulse.blend_mesh = 1;
      // Brings the sine into the range 0 to 1, so a sine of 0 gives half light.
      pulse.blend_light = (std::sin(time * 0.002f) + 1) / 2;
      model.draw_mesh(list, pose, 1, pulse);
      return true;
    }
    case 12: {
      // Mesh 0 is left out here and then laid over the body twice: first translucent, then
      // darkening with the chrome texture.
      model::ModelDraw body = without_mesh(d, 0);
      body.scroll[1] = flow;
      body.bright_mesh = 1;
      model.draw(list, pose, body, body.light);
      model::ModelDraw glass = with_flags(d, model::flag::TRANSLUCENT);
      glass.blend_mesh = 0;
      // The glass slides against the body and on both axes: when the body is at -0.25 the glass is
      // at 0.25.
      glass.scroll = {-flow, -flow};
      model.draw_mesh(list, pose, 0, glass);
      // The same copy is used again, so this layer keeps the blend mesh and the scroll of the one
      // before; only the flags and the texture change.
      glass.flags = model::flag::DARKEN | model::flag::ENV_A;
      glass.texture_override = chrome01(pass.late_assets);
      model.draw_mesh(list, pose, 0, glass);
      return true;
    }
    case 13:
    case 14:
    case 15:
    case 16: {
      model::ModelDraw body = d;
      body.scroll[1] = flow;
      body.bright_mesh = o.type <= 14 ? 1 : 3;
      model.draw(list, pose, body, body.light);
      return true;
    }
    case 27: {
      model::ModelDraw body = without_mesh(d, 2);
      body.scroll[1] = flow;
      body.bright_mesh = 4;
      model.draw(list, pose, body, body.light);
      // Drawn from d, so mesh 2 keeps the caller's scroll while the rest of the body flows.
      model.draw_mesh(list, pose, 2, with_flags(d, additive));
      return true;
    }
    default: return false;
  }
}

// Takes the late assets by reference, so they must be present, unlike the pointer in
// draw_map38_models that may be null. A type with no case draws nothing, and the caller gets no
// sign of it.
void draw_variant(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                  const model::ModelDraw& d, const Maps37To39Assets& late, float, effects::Effects& effects) {
  switch (o.type) {
    case 8:
      model.draw(list, pose, d, d.light);
      // Mesh 1 is put down a second time with the same draw, on top of the whole model.
      model.draw_mesh(list, pose, 1, d);
      break;
    case 10: glowing_mesh(model, list, pose, d, 2); break;
    case 31: glowing_mesh(model, list, pose, d, 0); break;
    case 35:
    case 36: glowing_mesh(model, list, pose, d, 1); break;
    case 33:
    case 59:
    case 80: model.draw(list, pose, d, d.light); break;
    case 76: {
      model::ModelDraw glass = with_flags(d, additive);
      // A fixed grey replaces the caller's light before the copy goes to chrome_glass.
      glass.light = {0.4f, 0.4f, 0.4f};
      maps::chrome_glass(o, model, list, pose, glass, late, effects);
      break;
    }
    default: break;
  }
}

void draw_map38_effects(MapObject& o, const PosedModel* posed, std::size_t owner, ObjectEffectPass& pass) {
  const float time = pass.time;
  SceneRandom& random = pass.random;
  // One draw a tick; one time in `chance` a sprite effect of the tick's time.
  auto per_tick = [&](effects::EffectKind kind, std::int32_t chance, const Vec3& light, std::uint32_t sub_kind,
                      float scale) {
    maps::each_tick(pass, [&](float t) {
      if (random.next() % chance == 0) maps::spawn(pass, t, kind, o, light, sub_kind, scale);
    });
  };
  switch (o.type) {
    case 4: {
      // The glow hangs on bone 1, so with no pose, or no such bone, nothing is requested.
      if (!posed) break;
      const auto p = maps::bone_origin(*posed, 1);
      if (!p) break;
      // Swings between 0.5 and 1.5 and drives both size and colour: u = 1 gives a scale of 0.3125
      // and the colour 0.3, 0.5, 1.
      const float u = 1 + 0.5f * std::sin(time * 0.002f);
      const Vec3 colour{0.3f * u, 0.5f * u, u};
      // The second kind is listed twice and so requested twice at the same point.
      for (effects::EffectKind kind : {1957u, 2378u, 2378u}) {
        pass.effects.request_sprite(kind, 0, u / 3.2f, *p, colour, 0);
      }
      break;
    }
    case 8:
      if (posed) emit_bone_lightning(o, *posed, pass, 18, 40);
      break;
    case 10:
      // The spray falls into the pool below, whatever height the object stands at.
      maps::each_tick(pass, [&](float t) {
        if (random.next() % 6 != 0) return;
        const Vec3 at{o.position[0], o.position[1], 410};
        pass.effects.create(random, t, 2303, at, o.angles, white, 7, o.scale);
      });
      break;
    case 45: cloud_burst(o, owner, 20, 1, {0.06f, 0.06f, 0.06f}, pass); break;
    case 46: cloud_burst(o, owner, 20, 2, {0.06f, 0.06f, 0.06f}, pass); break;
    case 47: cloud_burst(o, owner, 20, 7, {0.2f, 0.2f, 0.2f}, pass); break;
    case 48: per_tick(2075, 3, {0.2f, 0.2f, 0.2f}, 10, o.scale); break;
    case 49: cloud_burst(o, owner, 5, 1, {0, 0.01f, 0.03f}, pass); break;
    case 50:
    case 51:
      maps::each_tick(pass, [&](float t) {
        if (random.next() % 3 != 0) return;
        // A second draw, made on a hit only, varies the tint by 0, 0.01 or 0.02. Type 50 gets a
        // blue of 0.02 to 0.04, type 51 a red of 0.01 to 0.03.
        const float c = static_cast<float>(random.next() % 3) * 0.01f;
        const Vec3 light = o.type == 50 ? Vec3{0, 0.01f, c + 0.02f} : Vec3{c + 0.01f, 0, 0};
        maps::spawn(pass, t, 2075, o, light, 11, o.scale);
      });
      break;
    case 52: per_tick(2303, 6, white, 7, o.scale); break;
    case 53: per_tick(2377, 3, {0.4f, 0.6f, 0.7f}, 1, 1); break;
    case 54: streaks(o, pass, 20, 8); break;
    case 55:
      maps::each_tick(pass, [&](float) {
        // Drawn before the pointer is tested, so the chance draw is spent even when there are no
        // model effects.
        const std::int32_t r = random.next();
        if (pass.model_effects && r % 5 == 0) {
          pass.model_effects->create_flagged(random, nullptr, 363, o.position, o.angles, {0, 0, 1}, 1);
        }
      });
      break;
    case 56: streaks(o, pass, 10, 9); break;
    case 65: streaks(o, pass, 10, 10); break;
    default: break;
  }
}

}  // namespace zarn_3d::objects
