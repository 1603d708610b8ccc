/*
 * Sets per-type fields on placed objects, map by map, and requests the sprites, joints and
 * particles that decorate them. Some functions decide by type number here; others unpack the
 * argument bundle and hand over to routines in the enclosing namespace. Effects that sit on bones
 * need a posed model, and are dropped where the pose or the bone is missing. Random numbers come
 * from a generator carried in the bundle, so how many are drawn affects what later code gets.
 */
#include "rows.hpp"

#include <algorithm>

namespace zarn_3d::objects::rows {
namespace {

constexpr Vec3 white{1, 1, 1};
constexpr Vec3 zero{0, 0, 0};

// The world point of a bone's origin; none past the pose's bones.
std::optional<Vec3> bone_origin(const PosedModel& posed, std::size_t bone) {
  return bone_point(posed.bones, posed.scale, posed.position, bone, zero);
}

void request_at_bones(const PosedModel& posed, effects::Effects& effects, std::initializer_list<std::size_t> bones,
                      float scale, const Vec3& colour) {
  for (std::size_t b : bones) {
    // A bone past the end of the pose yields no point and is skipped, so the list may name bones a
    // smaller model lacks.
    if (const auto p = bone_origin(posed, b)) effects.request_sprite(1957, 0, scale, *p, colour, 0);
  }
}

// Map 3's statue of type 39: glows and sparkles along its bones, and now
// and then a burst of trails from bone 58.
void statue_map3(const MapObject& o, const PosedModel& posed, EffectArgs& a, float f) {
  ObjectEffectPass& pass = a.pass;
  effects::Effects& fx = pass.effects;
  const std::size_t bones = posed.bones.size();
  if (bones > 57) {
    const auto p = *bone_origin(posed, 57);
    // The angle completes a turn in 3600 units of time: time 12340 gives 1234 % 360 = 154. The
    // second sprite takes the negated angle, so the two turn against each other.
    const auto angle = static_cast<float>(whole_time(pass.time * 0.1f) % 360);
    fx.request_sprite(1998, 0, 1, p, {0.4f * f, 0.8f * f, f}, angle);
    fx.request_sprite(1998, 0, 1, p, {0.4f * f, 0.8f * f, f}, -angle);
  }
  for (std::size_t b = 61; b <= 65; ++b) {
    const auto p = bone_origin(posed, b);
    if (p) fx.request_sprite(1957, 0, 1, *p, white, 0);
    // Drawn even when the bone is missing, so the five rounds use up at least five numbers
    // whatever the model. About one round in 32 goes on to create the pair.
    const std::int32_t r = pass.random.next();
    if (p && r % 32 == 0) {
      fx.create(pass.random, pass.time, 2037, *p, o.angles, white, 0, 1);
      fx.create(pass.random, pass.time, 2037, *p, o.angles, white, 1, 1);
    }
  }
  const std::int32_t r = pass.random.next();
  if (bones > 58 && r % 8 == 0) {
    const auto p = *bone_origin(posed, 58);
    for (int k = 0; k < 8; ++k) {
      const std::int32_t r1 = pass.random.next(), r2 = pass.random.next();
      const Vec3 angles{60 + static_cast<float>(r1 % 60), 140, static_cast<float>(r2 % 30)};
      fx.create_joint(pass.random, 2064, p, p, angles, 0, {}, 10);
      fx.create(pass.random, pass.time, 1982, p, angles, white, 0, 1);
    }
  }
}

}  // namespace

void fade_by_area_map0(MapObject& o, UpdateArgs& a) {
  if (o.type == 125 || o.type == 126) o.target_alpha = a.area == 4 ? 0.0f : 1.0f;
}

void fade_by_area_map2(MapObject& o, UpdateArgs& a) {
  constexpr std::array<std::uint64_t, 5> types{81, 82, 96, 98, 99};
  if (std::ranges::find(types, o.type) == types.end()) return;
  o.target_alpha = a.area != 3 && a.area < 10 ? 1.0f : 0.0f;
}

void tick_map1(MapObject& o, model::Model* m, UpdateArgs& a) {
  objects::tick_map1(o, m, a.time, a.random, a.terrain, a.effects, a.model_effects);
}

void tick_map3(MapObject& o, model::Model* m, UpdateArgs& a) {
  const std::int32_t t = whole_time(a.time);
  switch (o.type) {
    case 18: o.scroll_v = static_cast<float>(t % 1000) * 0.001f; break;
    case 39: o.blend_mesh = 1; break;
    case 41:
      o.blend_mesh = 0;
      o.scroll_v = static_cast<float>(t % 2000) * 0.0005f;
      break;
    case 42:
    case 43:
      // Both types repeat every 500 units but run opposite ways: t = 125 gives type 42 -0.25 and
      // type 43 0.25.
      o.scroll_u = static_cast<float>(t % 500) * (o.type == 42 ? -0.002f : 0.002f);
      if (m) m->bright_mesh = 0;
      break;
    default: break;
  }
}

void tick_map6(MapObject& o, model::Model*, UpdateArgs& a) {
  if (o.type == 21) {
    o.blend_mesh = 3;
    o.scroll_v = -static_cast<float>(whole_time(a.time) % 1000) * 0.001f;
  } else if (o.type == 38) {
    o.effect_state = -2;
  }
}

void tick_map7(MapObject& o, model::Model*, UpdateArgs& a) { update_object_glow(o, a.time, a.random, a.effects); }

void tick_maps11_17_switches(MapObject& o, model::Model*, UpdateArgs&) {
  // State 4 leaves effect_state as it stands; nothing here resets an earlier -2.
  if ((o.type == 9 || o.type == 10) && o.state != 4) o.effect_state = -2;
}

void tick_abyss_effect_off(MapObject& o, model::Model*, UpdateArgs&) { abyss_effect_off(o); }

std::int32_t flare_maps11_17(UpdateArgs& a) {
  random_flare_maps11_17(a.time, a.reference, a.random, a.effects);
  return 0;
}

std::int32_t siege_ambience_map30(UpdateArgs& a) {
  a.effects.sounds.push(482);
  return 0;
}

void scroll_map30(MapObject& o, std::int32_t, UpdateArgs& a) { scroll_map30_object(o, a.time, a.world.map30_flag); }

bool draw_glow_with_water(MapObject& o, ModelPassArgs& a) {
  // With no water nothing is drawn and the caller gets false; draw_glow itself returns true on all
  // its paths.
  if (!a.world.water) return false;
  return draw_glow(o, a.model, a.list, a.pose, a.draw, a.pass);
}

void effects_map3(MapObject& o, EffectArgs& a) {
  if (!a.posed) return;
  const PosedModel& posed = *a.posed;
  effects::Effects& fx = a.pass.effects;
  const float f = a.flicker;
  // The flicker scales the three channels alike, so the brightness changes and the hue does not:
  // 0.5 gives {0.2, 0.35, 0.5}.
  const Vec3 blue{0.4f * f, 0.7f * f, f};
  switch (o.type) {
    case 1: request_at_bones(posed, fx, {2, 4, 6}, 0.5f, blue); break;
    case 9: request_at_bones(posed, fx, {1}, 1.5f, blue); break;
    case 17: request_at_bones(posed, fx, {4, 7, 10, 13}, 1.0f, blue); break;
    case 35: request_at_bones(posed, fx, {3}, 1.5f, blue); break;
    case 39: statue_map3(o, posed, a, f); break;
    default: break;
  }
}

}  // namespace zarn_3d::objects::rows
