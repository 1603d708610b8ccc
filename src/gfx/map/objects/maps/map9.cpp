/*
 * Makes lightning around a reference point and rain splashes on one type of object. The flash tick
 * depends on the clock and chance and uses no object, so its row function ignores the one it is
 * given. The effects pass needs a pose, since the splashes sit on bones.
 */
#include "shared9_39.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {

void tick_map9(float time, const Vec3& reference, SceneRandom& random, terrain::Terrain* terrain) {
  // The sky flashes only in the first second of every four.
  if (whole_time(time) % 4000 > 999) return;
  if (random.next() % 100 != 0) return;
  // All three are drawn before the terrain is tested, so a missing terrain leaves the sequence the
  // same.
  const std::int32_t r2 = random.next(), r3 = random.next(), r4 = random.next();
  // From 0.4 to 1.5: a remainder of 6 gives 1 and the colour 0.2, 0.3, 0.5.
  const float b = static_cast<float>(4 + r2 % 12) * 0.1f;
  if (terrain) {
    terrain->add_light(reference[0] + static_cast<float>(r4 % 1200) - 600,
                       reference[1] + static_cast<float>(r3 % 1200) - 600, {0.2f * b, 0.3f * b, 0.5f * b}, 12);
  }
}

void rain_splash(effects::Effects& effects, SceneRandom& random, float time, const Vec3& position,
                 const Vec3& angles) {
  effects.create(random, time, 134, position, angles, maps::white, 0, 1);
}

void draw_map9_effects(const MapObject& o, const PosedModel* posed, ObjectEffectPass& pass) {
  if (o.type != 2 || !posed) return;
  const std::size_t bones = posed->bones.size();
  auto drop = [&](std::size_t bone) {
    // Must come first, as the result of bone_point is dereferenced unchecked below.
    if (bone >= bones) return;
    const Vec3 at = *bone_point(posed->bones, posed->scale, posed->position, bone, {-15, 0, 0});
    rain_splash(pass.effects, pass.random, pass.time, at, o.angles);
  };
  if (pass.random.next() % 4 == 0) drop(23);
  if (pass.random.next() % 4 == 0) drop(31);
  // Bone 23 splashes on each call, and twice on one call in four.
  drop(23);
}

namespace rows {

void lightning_map9(MapObject&, UpdateArgs& a) { tick_map9(a.time, a.reference, a.random, a.terrain); }

void effects_map9(MapObject& o, EffectArgs& a) { draw_map9_effects(o, a.posed, a.pass); }

}  // namespace rows
}  // namespace zarn_3d::objects
