/*
 * Animates sparking statues, lava and water, drifting sprites, cloud bursts and butterflies. The
 * tick sets lasting object state and ground light, the model pass lays a moving layer over lava
 * and water, and the effect pass adds the sprites. Steady glows are requested once per pass, while
 * spawned effects run through each_tick, so their chances are rolled per tick.
 */
#include <array>
#include <cmath>

#include "shared9_39.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using maps::white;

// The statues' spark points: bone, local point and the size for types 30
// and 71.
struct SparkPoint {
  std::size_t bone;
  Vec3 local;
  float scale30, scale71;
};
constexpr std::array<SparkPoint, 5> spark_points{{
    {7, {0, -3, 0}, 4.5f, 5.5f},
    {8, {0, -3, 0}, 4.0f, 5.0f},
    {12, {-3, -1, 0}, 4.5f, 5.5f},
    {13, {-3, -3, 0}, 4.0f, 5.0f},
    {17, {0, 2, -8}, 4.0f, 5.0f},
}};

// Blue sparks on the type-30 statues, red on the type-71 ones, each with a
// small grey or dark red core.
void statue_sparks(const MapObject& o, const PosedModel& posed, effects::Effects& fx) {
  const bool red = o.type == 71;
  const Vec3 core = red ? Vec3{0.15f, 0, 0} : Vec3{0.15f, 0.15f, 0.15f};
  // Puts a coloured spark and a core of size 3 at one bone point; a pose without that bone loses
  // only this spark.
  auto spark = [&](std::size_t bone, const Vec3& local, float scale, const Vec3& colour) {
    const auto p = bone_point(posed.bones, posed.scale, posed.position, bone, local);
    if (!p) return;
    fx.request_sprite(1983, 0, scale, *p, colour, 0);
    fx.request_sprite(1983, 0, 3, *p, core, 0);
  };
  // Bone 6 stays out of the table because its red is twice as strong, 0.5 against 0.25; on type 30
  // it has the common blue and only its size differs.
  spark(6, {0, -3, 1}, red ? 6.0f : 5.5f, red ? Vec3{0.5f, 0, 0} : Vec3{0.1f, 0.1f, 0.3f});
  for (const SparkPoint& s : spark_points) {
    spark(s.bone, s.local, red ? s.scale71 : s.scale30, red ? Vec3{0.25f, 0, 0} : Vec3{0.1f, 0.1f, 0.3f});
  }
}

}  // namespace

void tick_map33(MapObject& o, SceneRandom& random, terrain::Terrain* terrain) {
  switch (o.type) {
    case 25:
    // Each tick adds to the scroll, so the speed follows the tick rate: 100 ticks move it by -1.5.
    case 28: o.scroll_v -= 0.015f; break;
    case 30:
    case 71: {
      // One draw lifts all three channels by the same 0 to 0.04, so the light flickers in strength
      // with little change of hue.
      const float c = static_cast<float>(random.next() % 5) * 0.01f;
      const Vec3 colour = o.type == 30 ? Vec3{0.4f + c, 0.6f + c, 0.4f + c} : Vec3{0.9f + c, 0.2f + c, 0.2f + c};
      maps::light_ground(terrain, o, colour, 2);
      break;
    }
    case 41: o.alpha = 0.5f; break;
    case 56:
    case 57:
    case 58:
    case 59:
    case 62:
    case 63:
    case 67:
    case 70: o.effect_state = -2; break;
    case 64: o.anim_speed = 0.05f; break;
    default: break;
  }
}

bool draw_map33_models(const MapObject& o, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                       const model::ModelDraw& d, const ObjectModelPass& pass) {
  if (o.type != 41 && o.type != 65 && o.type != 66) return false;
  model.draw(list, pose, d, d.light);
  // Mesh 0 flows once more over the plain draw: lava on 41, water on 65 and 66.
  model::ModelDraw flow = d;
  // The layer starts from the plain draw's settings, so whatever is not set below, such as the
  // light on water, carries over.
  flow.bright_mesh = 0;
  if (o.type == 41) {
    flow.flags = model::flag::ADDITIVE | model::flag::TRANSLUCENT;
    // A value of 50000 from time_in scrolls the lava by -0.5; the water's factor is five times as
    // large and gives -2.5.
    flow.scroll[0] = -maps::time_in(pass.time, 100000) * 0.00001f;
    flow.light = {0.52f, 0.52f, 0.52f};
  } else {
    flow.flags = model::flag::TRANSLUCENT;
    flow.scroll[0] = -maps::time_in(pass.time, 100000) * 0.00005f;
  }
  model.draw_mesh(list, pose, 0, flow);
  return true;
}

void draw_map33_effects(MapObject& o, const PosedModel* posed, std::size_t owner, const terrain::Terrain* terrain,
                        ObjectEffectPass& pass) {
  const float time = pass.time;
  SceneRandom& random = pass.random;
  switch (o.type) {
    case 30:
    case 71:
      // The pose is dereferenced for the call, so without one the statue has no sparks.
      if (posed) statue_sparks(o, *posed, pass.effects);
      break;
    case 56:
      maps::each_tick(pass, [&](float) {
        // About every second tick spawns; type 57 below draws no number of its own and spawns on
        // each one.
        if (random.next() % 2 == 0) maps::spawn(pass, time, 2301, o, white, 2, o.scale);
      });
      break;
    case 57: maps::each_tick(pass, [&](float) { maps::spawn(pass, time, 2303, o, white, 4, o.scale); }); break;
    case 58:
      maps::each_tick(pass, [&](float) {
        if (random.next() % 3 == 0) maps::spawn(pass, time, 2302, o, white, 2, o.scale);
      });
      break;
    // The three bursts differ only in tint: bluish on 59, grey on 62 and reddish on 63.
    case 59: cloud_burst(o, owner, 20, 1, {0.01f, 0.03f, 0.05f}, pass); break;
    case 62: cloud_burst(o, owner, 20, 1, {0.05f, 0.05f, 0.05f}, pass); break;
    case 63: cloud_burst(o, owner, 20, 1, {0.05f, 0.02f, 0.02f}, pass); break;
    case 60:
      if (pass.model_effects) {
        maps::each_tick(pass, [&](float t) {
          // Tests the tick's own time t and not the pass time, so several ticks handled in one
          // pass are each checked against the window. The masked value is even, so up to 9 covers
          // the first ten milliseconds of 1024.
          if ((whole_time(t) & 1022) <= 9) maps::butterfly(o, 3, random, terrain, *pass.model_effects);
        });
      }
      // Set here because tick_map33 has no case for type 60; it applies even without model
      // effects.
      o.effect_state = -2;
      break;
    case 67:
      // The object's own light is overwritten first and then serves as the colour of the spawned
      // sprites.
      o.light = {0.3f, 0.3f, 0.3f};
      maps::each_tick(pass, [&](float) { maps::spawn(pass, time, 2007, o, o.light, 7, o.scale); });
      break;
    case 70:
      // Motes: one draw a tick, with or without the model effects to make them.
      maps::each_tick(pass, [&](float t) {
        const std::int32_t r = random.next();
        // Needs a draw with remainder 1 out of 5 and a tick in the first 30 milliseconds of 1024,
        // so motes come in short bursts.
        if (pass.model_effects && r % 5 == 1 && (whole_time(t) & 1022) < 30) {
          pass.model_effects->create_flagged(random, terrain, 179, o.position, o.angles, {0.1f, 0.1f, 0.1f}, 0);
        }
      });
      break;
    case 75:
      if (posed && posed->bones.size() > 4) {
        // The check for more than four bones makes the dereference valid. The angle grows by 100
        // degrees a second, a full turn in 3.6 seconds.
        pass.effects.request_sprite(2056, 0, 3, *maps::bone_origin(*posed, 4), white, time / 10);
      }
      break;
    default: break;
  }
}

namespace rows {

void tick_map33(MapObject& o, model::Model*, UpdateArgs& a) { objects::tick_map33(o, a.random, a.terrain); }

bool models_map33(MapObject& o, ModelPassArgs& a) { return draw_map33_models(o, a.model, a.list, a.pose, a.draw, a.pass); }

void effects_map33(MapObject& o, EffectArgs& a) { draw_map33_effects(o, a.posed, a.index, a.terrain, a.pass); }

}  // namespace rows
}  // namespace zarn_3d::objects
