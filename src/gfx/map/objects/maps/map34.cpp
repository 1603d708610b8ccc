/*
 * Gives the objects of one map their per-type behaviour in three stages: a tick that lights the
 * ground and sets state, a model pass and an effects pass. The row functions at the end unpack the
 * argument bundles and hand on references, so the weather counter, flare angle and smoke request
 * outlive a single object. Chance is drawn from one shared random sequence, so the number and
 * order of draws matter as much as their values. The model pass returns false for a type it has no
 * case for.
 */
#include "shared9_39.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using maps::white;

// The counter must go past this value, so the weather is drawn on count 70001 and the count then
// restarts from 0.
constexpr std::int32_t weather_period = 70000;

// One draw a tick; one time in `chance` a smoke puff at the object.
void smoke_ticks(const MapObject& o, ObjectEffectPass& pass, std::int32_t chance) {
  // The chance is used as a divisor and so must not be 0.
  maps::each_tick(pass, [&](float) {
    if (pass.random.next() % chance == 0) maps::spawn(pass, pass.time, 2027, o, white, 21, o.scale);
  });
}

// What a switched-off emitter still owes the scene's random sequence.
void skip_ticks(ObjectEffectPass& pass) {
  // Takes the same one draw a tick as the chance test in smoke_ticks and throws it away.
  maps::each_tick(pass, [&](float) { pass.random.next(); });
}

}  // namespace

void tick_map34_lights(MapObject& o, SceneRandom& random, terrain::Terrain* terrain) {
  switch (o.type) {
    case 41: maps::light_ground(terrain, o, {0.2f, 0.7f, 0.5f}, 2); break;
    case 57:
    case 71: maps::flicker_light(o, random, terrain, {1, 0.6f, 0.2f}, 3); break;
    case 81: o.alpha = 0.2f; break;
    case 82:
    case 83:
    case 84: o.effect_state = -2; break;
    default: break;
  }
}

bool draw_map34_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                       const model::ModelDraw& d, ObjectEffectPass& pass, bool& smoke_request) {
  const float time = pass.time;
  SceneRandom& random = pass.random;
  switch (o.type) {
    case 36: maps::draw_in_light(model, list, pose, d, {0.4f, 0.4f, 0.4f}); return true;
    case 56:
      model.draw(list, pose, d, d.light);
      if (!pass.alt_effects) {
        maps::each_tick(pass, [&](float) {
          // Both numbers are drawn before the test, r1 first, so a tick costs two draws even when
          // nothing is created.
          const std::int32_t r1 = random.next(), r2 = random.next();
          if (r2 % 3 == 0 && pass.model_effects) {
            // A grey below 1: a remainder of 2500 gives 0.25.
            const float v = static_cast<float>(r1 % 10000) * 0.0001f;
            pass.model_effects->create(random, nullptr, nullptr, maps::prop_request(o, 2070, {v, v, v}, 3));
          }
        });
      }
      return true;
    case 57:
      maps::each_tick(pass, [&](float) {
        // One draw decides for both effects, so they come together or not at all.
        if (random.next() % 3 != 0) return;
        maps::spawn(pass, time, 2297, o, white, 5, o.scale);
        maps::spawn(pass, time, 2027, o, white, 21, o.scale);
      });
      return true;
    case 71:
      maps::each_tick(pass, [&](float) {
        if (random.next() % 3 == 0) maps::spawn(pass, time, 2297, o, white, 5, o.scale);
      });
      return true;
    case 72:
      maps::each_tick(pass, [&](float) {
        if (random.next() % 10 != 0) return;
        // This second draw is made on a hit only. A remainder of 2 gives m = 0.5 and the colour
        // 0.5, 0.3, 0.1.
        const float m = static_cast<float>(3 + random.next() % 4) * 0.1f;
        const Vec3 above{o.position[0], o.position[1], o.position[2] + 50};
        pass.effects.create(random, time, 2027, above, o.angles, {m, 0.6f * m, 0.2f * m}, 33, o.scale);
      });
      return true;
    case 73:
      // The flag is raised here and never lowered, so one such object is enough to make the
      // request.
      if (pass.effects.weather == 0) smoke_request = true;
      return true;
    case 74:
      if (pass.alt_effects) {
        smoke_ticks(o, pass, 3);
      } else {
        skip_ticks(pass);
      }
      return true;
    case 77:
    case 78: {
      const Vec3 mist = o.type == 77 ? Vec3{0.02f, 0.03f, 0.02f} : Vec3{0.03f, 0.06f, 0.05f};
      maps::each_tick(pass, [&](float) {
        if (random.next() % 6 == 0) maps::spawn(pass, time, 2075, o, mist, 9, o.scale);
      });
      return true;
    }
    case 81: return true;
    default: return false;
  }
}

void draw_map34_effects(const MapObject& o, std::int32_t& weather_counter, float& flare_angle,
                        std::int32_t bob_counter, ObjectEffectPass& pass) {
  // The weather turns on the count of object ticks seen, so a crowded view
  // brings the next change sooner.
  maps::each_tick(pass, [&](float) {
    // This runs before the type is looked at, so an object of whatever type adds to the count.
    // With 100 objects seen each tick the change comes in the 701st tick.
    if (++weather_counter <= weather_period) return;
    // The draw is not compared with the present weather, so the same one may come again.
    pass.effects.weather = pass.random.next() % 3;
    weather_counter = 0;
  });
  if (o.type == 84) {
    if (pass.alt_effects) {
      smoke_ticks(o, pass, 3);
    } else {
      skip_ticks(pass);
    }
  }
  if (o.type == 41) {
    maps::each_tick(pass, [&](float) {
      // The angle is shared, so two objects of type 41 turn it twice as fast.
      flare_angle += 1;
      if (flare_angle >= 360) flare_angle = 0;
    });
    // Folds the counter into a rise and fall: 20 lifts by 20, 21 by 19 and 40 by 0, with no jump
    // at the turn.
    const std::int32_t h = bob_counter < 21 ? bob_counter : 40 - bob_counter;
    const Vec3 at{o.position[0], o.position[1], o.position[2] + 350 + static_cast<float>(h)};
    pass.effects.request_sprite(2056, 0, 1.3f, at, white, 0);
    pass.effects.request_sprite(2056, 0, 1.3f, at, white, flare_angle);
  }
}

namespace rows {

void tick_map34(MapObject& o, model::Model*, UpdateArgs& a) { tick_map34_lights(o, a.random, a.terrain); }

bool models_map34(MapObject& o, ModelPassArgs& a) {
  return draw_map34_models(o, a.model, a.list, a.pose, a.draw, a.effects, a.world.smoke_request);
}

void effects_map34(MapObject& o, EffectArgs& a) {
  draw_map34_effects(o, a.world.weather_counter, a.world.flare_angle, a.world.bob_counter, a.pass);
}

}  // namespace rows
}  // namespace zarn_3d::objects
