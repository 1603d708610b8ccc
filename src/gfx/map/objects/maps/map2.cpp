#include <zarn_3d/gfx/map/objects/map2.hpp>

#include "common.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using namespace maps;

constexpr float door_reach = 200;

bool is_door(std::uint64_t type) { return type == 20 || type == 65 || type == 86 || type == 88; }

// Within reach: the sliding door (86) moves off its place by twice the
// nearness along its heading, the others swing by half of it from a
// heading that depends on how they stand closed. Doors at other headings
// stay put but still creak.
void open_door(MapObject& o, float nearness, effects::Effects& effects) {
  if (o.type == 86) {
    const float c = 2 * nearness;
    const float h = o.angles[2];
    if (h == 90) o.position[1] = o.start_position[1] + c;
    if (h == 270) o.position[1] = o.start_position[1] - c;
    if (h == 0) o.position[0] = o.start_position[0] + c;
    if (h == 180) o.position[0] = o.start_position[0] - c;
    effects.sounds.push(18);
    return;
  }
  const float s = o.start_angles[2], half = nearness / 2;
  if (s == 90) o.angles[2] = 30 - half;
  if (s == 270) o.angles[2] = 330 + half;
  if (s == 0) o.angles[2] = 300 - half;
  if (s == 180) o.angles[2] = 240 + half;
  effects.sounds.push(17);
}

float full_turn(float degrees) { return degrees < 0 ? degrees + 360 : degrees; }

// Out of reach the door turns back 10 degrees a tick the shorter way
// (downward when both ways are as long) and slides a fifth of the way home.
void close_door(MapObject& o) {
  const float s = full_turn(o.start_angles[2]);
  float h = full_turn(o.angles[2]);
  float way = s - h;
  if (way > 180) way -= 360;
  if (way < -180) way += 360;
  if (std::abs(way) < 10) {
    h = s;
  } else if (way == 180 || way == -180) {
    h -= 10;
  } else {
    h += way > 0 ? 10 : -10;
  }
  if (h > 360) h -= 360;
  o.angles[2] = h;
  for (std::size_t c = 0; c < 2; ++c) o.position[c] += (o.start_position[c] - o.position[c]) / 5;
}

}  // namespace

void tick_map2(MapObject& o, const Vec3& reference, float time, SceneRandom& random, terrain::Terrain* terrain,
               effects::Effects& effects) {
  if (is_door(o.type)) {
    const float d = ground_distance(reference, o.start_position);
    if (d < door_reach) {
      open_door(o, door_reach - d, effects);
    } else {
      close_door(o);
    }
    return;
  }
  if (o.type == 30 || o.type == 66) {
    effects.emit_fire_smoke(random, time, terrain, 0, {o.position, o.angles, o.light}, {0, 0, 50});
  } else if (o.type == 78) {
    o.blend_light = f(4 + random.next() % 4) * 0.1f;
  }
}

void draw_map2_effects(MapObject& o, std::uint32_t key_count, const PosedModel* posed, float flicker, float time,
                       SceneRandom& random, effects::Effects& effects) {
  if (o.type == 100) {
    if (const auto p = on_bone(posed, 0, {0, 0, 150})) {
      const float r = spin_angle(time);
      effects.request_sprite(1998, 0, 2.5f, *p, {flicker, flicker, flicker}, r);
      effects.request_sprite(1998, 0, 2.5f, *p, {flicker, flicker, flicker}, -r);
    }
  } else if (o.type == 103) {
    // On the last key of its action the creature picks its next one.
    if (static_cast<std::int64_t>(whole_time(o.action.frame)) + 1 != key_count) return;
    const std::uint64_t wanted = random.next() % 32 == 0 ? 1 : 0;
    o.action.set(wanted);
  }
}

namespace rows {

void tick_map2(MapObject& o, model::Model*, UpdateArgs& a) {
  objects::tick_map2(o, a.reference, a.time, a.random, a.terrain, a.effects);
}

void effects_map2(MapObject& o, EffectArgs& a) {
  draw_map2_effects(o, a.key_count, a.posed, a.flicker, a.pass.time, a.pass.random, a.pass.effects);
}

}  // namespace rows
}  // namespace zarn_3d::objects
