/*
 * Gives map objects their per-tick look by type: smoking fires at fixed offsets, flickering lamps,
 * scrolling textures and the waterspout's puffs. The tick functions hand a type number and the
 * object to one shared switch, and the functions in rows unpack the argument bundles and forward
 * to them. Random numbers come from a single passed-in sequence, so adding, dropping or reordering
 * a draw changes what later effects receive.
 */
#include <zarn_3d/gfx/map/objects/map0.hpp>

#include "common.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using namespace maps;

void fire(MapObject& o, float time, SceneRandom& random, terrain::Terrain* terrain, effects::Effects& effects,
          std::uint8_t mode, const Vec3& offset) {
  effects.emit_fire_smoke(random, time, terrain, mode, {o.position, o.angles, o.light}, offset);
}

// A lamp that lights the ground within three tiles; the draw comes also
// without ground to light.
void lamp(const MapObject& o, terrain::Terrain* terrain, float g, const Vec3& tint) {
  if (terrain) terrain->add_light(o.position[0], o.position[1], {g * tint[0], g * tint[1], g * tint[2]}, 3);
}

// Runs from 0 to -0.999 and starts again every 1000 units of time: 1250 leaves 250 and gives
// -0.25.
float scroll_down(float time) { return -f(whole_time(time) % 1000) * 0.001f; }

// The switch goes by the type argument and never reads o.type, which lets another map run these
// cases under a translated number.
void tick_as(MapObject& o, std::uint64_t type, float time, SceneRandom& random, terrain::Terrain* terrain,
             effects::Effects& effects) {
  switch (type) {
    case 50: fire(o, time, random, terrain, effects, 0, {0, 0, 200}); break;
    case 51: fire(o, time, random, terrain, effects, 0, {0, -30, 60}); break;
    case 52:
      fire(o, time, random, terrain, effects, 0, {0, 0, 60});
      // The remainder 0 to 5 becomes a brightness of 0.4 to 0.9, drawn anew each tick.
      o.blend_light = f(random.next() % 6 + 4) * 0.1f;
      break;
    case 55:
      fire(o, time, random, terrain, effects, 0, {-150, -150, 140});
      fire(o, time, random, terrain, effects, 0, {150, -150, 140});
      break;
    case 80:
      fire(o, time, random, terrain, effects, 0, {90, -200, 30});
      fire(o, time, random, terrain, effects, 0, {90, 200, 30});
      break;
    case 90: {
      const std::int32_t r = random.next();
      lamp(o, terrain, f(6 + (r & 1)) * 0.1f, {1, 0.8f, 0.6f});
      break;
    }
    case 117:
    case 122: o.blend_light = f(4 + random.next() % 4) * 0.1f; break;
    case 118:
    case 119: o.scroll_v = scroll_down(time); break;
    case 130:
    case 131:
    case 132:
      // Types 130, 131 and 132 become smoke modes 0, 1 and 2, so the three numbers must stay
      // consecutive.
      fire(o, time, random, terrain, effects, static_cast<std::uint8_t>(type - 130), {0, 0, 0});
      o.effect_state = -2;
      break;
    case 150: {
      const std::int32_t r = random.next();
      lamp(o, terrain, f(3 + r % 4) * 0.1f, {1, 0.6f, 0.2f});
      break;
    }
    default: break;
  }
}

// The waterspout's two puffs, at bone 1 and, on a pose of five bones or
// more, bone 4; local (a, y, b) with a and b from -16 to 15.
void waterspout_puff(const MapObject& o, const PosedModel* posed, std::size_t bone, float y, std::int32_t ra,
                     std::int32_t rb, float time, SceneRandom& random, effects::Effects& effects) {
  const Vec3 local{f(ra % 32 - 16), y, f(rb % 32 - 16)};
  // A missing pose or bone skips only the puff; the caller has already drawn ra and rb.
  if (const auto p = on_bone(posed, bone, local)) effects.create(random, time, 2027, *p, o.angles, o.light, 0, 1);
}

}  // namespace

void tick_map0(MapObject& o, float time, SceneRandom& random, terrain::Terrain* terrain, effects::Effects& effects) {
  tick_as(o, o.type, time, random, terrain, effects);
}

void tick_maps71_72(MapObject& o, float time, SceneRandom& random, terrain::Terrain* terrain,
                    effects::Effects& effects) {
  // Indexed by type: 0 acts as 52 and 1 as 90, while 2 and 3 map to 97 and 98, which have no case
  // in tick_as and so do nothing there.
  constexpr std::uint64_t as_map0[] = {52, 90, 97, 98};
  // The bound keeps the index inside the four-entry table.
  if (o.type < 4) tick_as(o, as_map0[o.type], time, random, terrain, effects);
}

void draw_map0_effects(MapObject& o, const PosedModel* posed, float time, SceneRandom& random,
                       effects::Effects& effects) {
  if (o.type != 105) return;
  o.blend_light = 1;
  o.scroll_v = scroll_down(time);
  // An odd draw ends the call, so about half the calls puff; the light and scroll above are set
  // either way.
  if (random.next() % 2 != 0) return;
  // Separate statements fix the order of the draws; as arguments of one call their order would be
  // unspecified in C++.
  const std::int32_t r2 = random.next(), r3 = random.next();
  waterspout_puff(o, posed, 1, -20, r2, r3, time, random, effects);
  const std::int32_t r4 = random.next(), r5 = random.next();
  waterspout_puff(o, posed, 4, -80, r4, r5, time, random, effects);
}

namespace rows {

void tick_map0(MapObject& o, model::Model*, UpdateArgs& a) {
  objects::tick_map0(o, a.time, a.random, a.terrain, a.effects);
}

void tick_maps71_72(MapObject& o, model::Model*, UpdateArgs& a) {
  objects::tick_maps71_72(o, a.time, a.random, a.terrain, a.effects);
}

void effects_map0(MapObject& o, EffectArgs& a) {
  draw_map0_effects(o, a.posed, a.pass.time, a.pass.random, a.pass.effects);
}

}  // namespace rows
}  // namespace zarn_3d::objects
