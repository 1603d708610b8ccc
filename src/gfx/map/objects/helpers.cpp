/*
 * Draws objects with extra passes on top of the plain one, emits sprites and particles at bones or
 * near a point, and sets scroll, blend and effect fields by type number. The drawing path uses one
 * pose for several draws, and its shadow step rewrites that pose, so the order of the passes
 * matters. Where a chance decides whether an effect is made, the random numbers are drawn before
 * the test, which keeps those draws the same in number either way.
 */
#include <zarn_3d/gfx/map/objects/routines.hpp>

#include <cmath>

namespace zarn_3d::objects {
namespace {

constexpr Vec3 white{1, 1, 1};
constexpr Vec3 zero{0, 0, 0};

// Types 0 to 66 of the Abyss maps glow, these excepted.
bool glow_exempt(std::uint64_t type) {
  switch (type) {
    case 2: case 4: case 12: case 14: case 15: case 18: case 20: case 21: case 27: case 29:
    case 30: case 31: case 32: case 41: case 43: case 52: case 54: case 55: return true;
    default: return false;
  }
}

// The floating types lay their outline on the ground, slanted away from the
// light. A vertex 4000 or more above the object would be thrown to infinity
// or to the far side; it becomes not-a-number, which leaves its triangles
// out of the draw.
void project_shadow(const model::Model& model, model::ModelPose& pose, const Vec3& origin, std::uint8_t map) {
  const float skew = map == 30 ? 2500.0f : 2000.0f;
  const std::size_t meshes = std::min(model.bmd.meshes.size(), pose.vertices.size());
  for (std::size_t i = 0; i < meshes; ++i) {
    for (Vec3& v : pose.vertices[i]) {
      const float dx = v[0] - origin[0], dz = v[2] - origin[2];
      const float denominator = dz - 4000;
      // Points pass while dz is at most 3999, which keeps the divisor at -1 or below. The negated
      // test also sends a not-a-number dz this way.
      if (!(denominator <= -1)) {
        v = {NAN, NAN, NAN};
        continue;
      }
      // Height is flattened to 5 above the origin and x slides with height: with skew 2000, dx 0
      // and dz 1000 the shift is 2000 * 1000 / -3000, about -667.
      v = {v[0] + (skew + dx) * dz / denominator, v[1], origin[2] + 5};
    }
  }
}

}  // namespace

std::optional<std::size_t> create_owned(effects::Effects& effects, SceneRandom& random, float time,
                                        effects::EffectKind kind, const Vec3& position, const Vec3& angles,
                                        const Vec3& light, std::uint32_t sub_kind, float scale, std::size_t owner) {
  return effects.create_for_object(random, time, kind, position, angles, light, sub_kind, scale, owner);
}

bool draw_glow(const MapObject& object, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
               const model::ModelDraw& draw, const ObjectModelPass& pass) {
  model.draw(list, pose, draw, draw.light);
  const std::uint64_t type = object.type;
  if (type <= 66 && !glow_exempt(type)) {
    model::ModelDraw glow = draw;
    glow.flags = model::flag::TRANSLUCENT;
    glow.alpha = 0.3f;
    glow.texture_override = pass.water;
    const float g = 0.3f + 0.1f * std::sin(pass.time * 0.002f);
    glow.light = {g, g, g};
    model.draw(list, pose, glow, glow.light);
  }
  if (type == 54 || type == 55) return true;
  if (type == 15 || type == 29 || type == 32) {
    // This overwrites the pose's vertices in place, so the plain draw above must come first, and
    // the caller gets the pose back flattened.
    project_shadow(model, pose, object.position, pass.map);
    model::ModelDraw shadow = draw;
    shadow.flags = model::flag::TRANSLUCENT;
    shadow.light = {0.1f, 0.1f, 0.1f};
    model.draw(list, pose, shadow, shadow.light);
  }
  // Mesh 1 is drawn by index below, so a model with a single mesh has to be kept out.
  if (type == 34 && model.bmd.meshes.size() > 1) {
    model::ModelDraw chrome = draw;
    chrome.flags = model::flag::ENV_A | model::flag::ADDITIVE;
    chrome.effect_a = pass.chrome ? std::optional(pass.chrome->id) : std::nullopt;
    chrome.effect_c = std::nullopt;
    chrome.time = pass.time;
    model.draw_mesh(list, pose, 1, chrome);
  }
  return true;
}

void bone_sparks(const PosedModel& posed, effects::Effects& effects) {
  const std::size_t bones = std::min<std::size_t>(posed.bones.size(), 10);
  for (std::size_t b = 0; b < bones; ++b) {
    const Vec3 p = transform_point({posed.bones[b], posed.scale, posed.position}, zero);
    effects.request_sprite(1983, 0, 7.5f, p, {0.1f, 0.1f, 0.3f}, 0);
  }
}

void emit_bone_lightning(const MapObject& object, const PosedModel& posed, ObjectEffectPass& pass,
                         std::uint32_t sub_kind, float width) {
  if (posed.bones.size() <= 4) return;
  const Vec3 p = transform_point({posed.bones[4], posed.scale, posed.position}, zero);
  // Ticks are replayed oldest first with their own times: 3 ticks use time - 80, time - 40 and
  // time. Zero ticks ends the loop at once, as the test reads k before it is lowered.
  for (std::uint32_t k = pass.ticks; k-- > 0;) {
    const float t = pass.time - 40.0f * static_cast<float>(k);
    const float v = (std::sin(t * 0.001f) + 1) * 0.5f;
    pass.effects.create(pass.random, t, 1987, p, object.angles, {v, v, v}, 0, 1.5f);
    // All five are drawn before r5 decides on the joint, so these draws number the same whether or
    // not one is made. They are taken in the order r1 to r5, though the positions below use r3
    // before r2.
    const std::int32_t r1 = pass.random.next(), r2 = pass.random.next(), r3 = pass.random.next(),
                       r4 = pass.random.next(), r5 = pass.random.next();
    const Vec3 head{p[0] - 50 - static_cast<float>(r1 % 100), p[1] - static_cast<float>(r3 % 50), p[2] + 10};
    const Vec3 target{p[0] + static_cast<float>(r2 % 80), p[1] + static_cast<float>(r4 % 50), p[2] + 10};
    if (r5 % 20 == 0) {
      pass.effects.create_joint(pass.random, 2061, head, target, object.angles, sub_kind, {}, width);
    }
  }
  // Worked out once a call, outside the loop, so the sprite is requested even when no tick has
  // passed.
  const float c = (std::sin(pass.time * 0.001f) + 1) * 0.5f;
  pass.effects.request_sprite(1983, 0, 10, p, {c, c, c}, 0);
}

void update_object_glow(MapObject& o, float time, SceneRandom& random, effects::Effects& effects) {
  switch (o.type) {
    case 22:
      o.effect_state = -2;
      // The phase climbs by 0.1 a call and drops to 0 past 10, giving about 50 quiet calls
      // followed by about 50 that create the effect.
      o.phase += 0.1f;
      if (o.phase > 10) o.phase = 0;
      if (o.phase > 5) effects.create(random, time, 2048, o.position, o.angles, o.light, 0, 1);
      break;
    case 23:
      o.blend_mesh = 0;
      o.blend_light = 0.5f + 0.3f * std::sin(time * 0.002f);
      break;
    case 32:
    case 34:
      o.blend_mesh = 1;
      o.blend_light = 0.5f + 0.5f * std::sin(time * 0.004f);
      break;
    case 38: o.blend_mesh = 0; break;
    case 40:
      o.blend_mesh = 0;
      o.blend_light = 0.5f + 0.3f * std::sin(time * 0.004f);
      o.anim_speed = 0.05f;
      break;
    default: break;
  }
}

void smoke_puff(effects::Effects& effects, SceneRandom& random, float time, const Vec3& position, const Vec3& angles,
                const Vec3& light) {
  effects.create(random, time, 2027, position, angles, light, 17, 1);
}

void random_flare_maps11_17(float time, const Vec3& point, SceneRandom& random, effects::Effects& effects) {
  // Drawn before the one-in-four test, so a call that makes nothing still moves the generator on
  // by four.
  const std::int32_t r1 = random.next(), r2 = random.next(), r3 = random.next(), r4 = random.next();
  if (r4 % 4 != 0) return;
  // For draws of zero or more, x and y fall between 300 below and 599 above the point, and z
  // between 250 and 299 above it.
  const Vec3 at{point[0] + static_cast<float>(r1 % 900) - 300, point[1] + static_cast<float>(r2 % 900) - 300,
                point[2] + static_cast<float>(r3 % 50) + 250};
  effects.create(random, time, 2056, at, zero, white, 3, 0.19f);
}

void tick_map1(MapObject& o, model::Model* model, float time, SceneRandom& random, terrain::Terrain* terrain,
               effects::Effects& effects, model_effects::ModelEffects* model_effects) {
  switch (o.type) {
    case 22:
    case 23:
    case 24:
      if (model) model->bright_mesh = 1;
      // The remainder keeps the dividend's sign, so the scroll runs from 0
      // down towards -1 once a second.
      o.scroll_v = static_cast<float>(-(whole_time(time) % 1000)) * 0.001f;
      break;
    case 41:
    case 42:
      effects.emit_fire_smoke(random, time, terrain, 0, {o.position, o.angles, o.light},
                              o.type == 41 ? Vec3{0, -30, 240} : Vec3{0, 0, 190});
      break;
    case 52: {
      // Drawn every tick, whether or not a stone can be made.
      const std::int32_t v = random.next();
      // The stone needs both a draw divisible by 3 and somewhere to create it; effect_state is set
      // either way.
      if (model_effects && v % 3 == 0) {
        model_effects::ModelEffectRequest stone;
        stone.kind = 246;
        stone.position = o.position;
        stone.angle = o.angles;
        stone.light = o.light;
        model_effects->create(random, terrain, nullptr, stone);
      }
      o.effect_state = -2;
      break;
    }
    case 39:
    case 40:
    case 51: o.effect_state = -2; break;
    default: break;
  }
}

}  // namespace zarn_3d::objects
