/*
 * Runs the countdown event that drops a bridge, and draws the shadowed models, bone glows and
 * bursts of a few object types. On each tick tick_maps11_17 walks the objects: those of the
 * event's own type go to fall_bridge, while the switches are set at countdown 0. Tilt lives in the
 * object and speed in the event, so the fall carries on from tick to tick. The countdown is read
 * and closed here, but not stepped down.
 */
#include <zarn_3d/gfx/map/objects/maps11_17.hpp>

#include "common.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using namespace maps;

bool is_switch(std::uint64_t type) { return type == 9 || type == 10; }

// Countdown 0 still counts as running, or the tick that lays the bridge flat would be skipped. The
// type test also guards the unsigned cast in tick_maps11_17, where a negative type would become a
// huge number.
bool event_running(const EventState& e, std::uint8_t map) {
  return e.event_map == map && e.type >= 0 && e.countdown >= 0;
}

// The tiles behind the bridge are hidden from the map until it is down.
void open_ground_behind_bridge(terrain::Terrain& t) {
  // Both bounds are inclusive, 3 by 6 tiles. Only the no_map bit is cleared; the tiles' other
  // attributes stay.
  for (std::size_t y = 70; y <= 75; ++y) {
    for (std::size_t x = 13; x <= 15; ++x) t.attrs[terrain::index_of(x, y)] &= ~terrain::tile_attr::no_map;
  }
}

// The bridge falls open: tipped to 35 degrees at countdown 20, then
// speeding up, bouncing back from the ground by the countdown, with dust at
// the bounce that lands on 80 degrees, and laid down flat at 0.
void fall_bridge(MapObject& o, EventState& e, float time, SceneRandom& random, terrain::Terrain* terrain,
                 effects::Effects& effects) {
  const std::int32_t d = e.countdown;
  float& tilt = o.angles[0];
  if (d == 20) {
    tilt = 35;
    o.effect_state = -1;
    effects.sounds.push(137);
  }
  // Tilt takes the old speed before the speed grows. From tilt 88, speed 4 and countdown 12 it
  // reaches 92, falls back to 80 and raises dust, and the speed, just grown to 5.5, is reset to 2.
  tilt += e.speed;
  e.speed += 1.5f;
  if (tilt >= 90) {
    tilt -= f(d);
    e.speed = 2;
    if (tilt == 80) {
      for (int k = 0; k < 10; ++k) {
        const std::int32_t r1 = random.next(), r2 = random.next();
        const Vec3 at{o.position[0] + f(r1 % 300) - 150, o.position[1] - f(600 + r2 % 20), o.position[2]};
        effects.create(random, time, 2028, at, o.angles, o.light, 0, 1);
      }
    }
  }
  // The bounce subtracts nothing at 0, so the final angle is set outright. Countdown -1 then stops
  // the event for the objects still to come in the same walk.
  if (d == 0) {
    o.effect_state = -2;
    tilt = 90;
    e.event_map = -1;
    e.countdown = -1;
    e.speed = -1;
    if (terrain) open_ground_behind_bridge(*terrain);
  }
}

void glow_at_bones(const PosedModel* posed, effects::Effects& effects, std::initializer_list<std::size_t> bones,
                   float scale, const Vec3& colour) {
  // The first bone without a point ends the walk, so the bones listed after it get no sprite
  // either.
  for (std::size_t b : bones) {
    const auto p = on_bone(posed, b);
    if (!p) return;
    effects.request_sprite(1957, 0, scale, *p, colour, 0);
  }
}

// The shrine's burst, one step a tick: two coin tosses, each moving its
// own count on a quarter of the time.
void shrine_burst(MapObject& o, float time, SceneRandom& random, effects::Effects& effects) {
  const auto at = [&](effects::EffectKind kind, const Vec3& light, std::uint32_t sub_kind, float scale) {
    effects.create(random, time, kind, o.position, o.angles, light, sub_kind, scale);
  };
  // Both tosses step the same phase, and the second reads it after the first. From phase 2, two
  // even draws give k = 4, which fires the first pair, then k = 3, which fires nothing, and leave
  // phase 4.
  if (random.next() % 2 == 0) {
    const auto k = static_cast<std::int64_t>(o.phase + 2);
    o.phase += 1;
    if (k % 4 == 0) {
      at(2229, white, 0, 1);
      at(2228, white, 0, 1);
    }
  }
  if (random.next() % 2 == 0) {
    const auto k = static_cast<std::int64_t>(o.phase);
    o.phase += 1;
    if (k % 4 == 0) {
      at(2075, white, 6, 1);
      at(2228, white, 1, 1);
      at(2056, {1, 1, 0.8f}, 4, 0.19f);
    }
  }
}

}  // namespace

void tick_maps11_17(std::span<MapObject> objects, EventState& event, std::uint8_t map, float time,
                    SceneRandom& random, terrain::Terrain* terrain, effects::Effects& effects) {
  if (!event_running(event, map)) return;
  // Everything the bridge opens comes on together when it is down, whether
  // it lies before or after the bridge in the list.
  const bool ending = event.countdown == 0;
  for (MapObject& o : objects) {
    if (is_switch(o.type)) {
      if (ending) {
        o.effect_state = -1;
        // Switches test only the saved flag, as the bridge may already have closed the event in
        // this walk.
        o.state = 4;
      }
    } else if (event_running(event, map) && o.type == static_cast<std::uint64_t>(event.type)) {
      fall_bridge(o, event, time, random, terrain, effects);
    }
  }
}

bool draw_maps11_17_models(const MapObject& o, const model::Model& model, gfx::DrawList& list,
                           model::ModelPose& pose, const model::ModelDraw& draw, const terrain::Terrain* terrain,
                           std::uint8_t map) {
  // False means nothing was drawn here.
  if (o.type != 28 && o.type != 29) return false;
  model.draw(list, pose, draw, draw.light);
  const Vec3 ground{o.position[0], o.position[1], terrain ? terrain->height_at(o.position[0], o.position[1]) : 0};
  model.push_shadow(list, pose, o.blend_mesh, 2, ground, map,
                    {false, true, false, false, static_cast<std::uint8_t>(gfx::BlendMode::Opaque)}, {0, 0, 0, 1});
  return true;
}

void draw_maps11_17_effects(MapObject& o, const PosedModel* posed, float time, std::uint32_t ticks,
                            SceneRandom& random, effects::Effects& effects) {
  switch (o.type) {
    case 11: {
      // The object's turn shifts its pulse: 90 degrees puts it 1800 ms ahead, so differently
      // turned neighbours don't glow in step.
      const float d = 0.5f + 0.5f * std::sin((time + 20 * o.angles[2]) * 0.001f);
      glow_at_bones(posed, effects, {1, 2, 4, 6, 9, 10, 11}, 0.5f, {d, 0.5f * d, 0});
      break;
    }
    case 13:
      if (const auto p = on_bone(posed, 3)) {
        // The sprite's brightness runs from 0.4 to 1 and its size from 0.9 to 1.5, both on one
        // sine.
        const float s = std::sin(time * 0.001f), c = 0.7f + 0.3f * s;
        effects.request_sprite(2056, 0, 1.2f + 0.3f * s, *p, {c, c, c}, 0);
      }
      break;
    case 37:
      // One step per tick covered keeps the burst's rate independent of the frame rate; a frame
      // covering no tick adds nothing.
      for (std::uint32_t k = 0; k < ticks; ++k) shrine_burst(o, time, random, effects);
      break;
    default: break;
  }
}

namespace rows {

void after_loop_maps11_17(UpdateArgs& a) {
  WorldObjects& w = a.world;
  tick_maps11_17(w.objects, w.event, w.map, a.time, a.random, a.terrain, a.effects);
}

bool models_maps11_17(MapObject& o, ModelPassArgs& a) {
  return draw_maps11_17_models(o, a.model, a.list, a.pose, a.draw, a.terrain, a.world.map);
}

void effects_maps11_17(MapObject& o, EffectArgs& a) {
  draw_maps11_17_effects(o, a.posed, a.pass.time, a.pass.ticks, a.pass.random, a.pass.effects);
}

}  // namespace rows
}  // namespace zarn_3d::objects
