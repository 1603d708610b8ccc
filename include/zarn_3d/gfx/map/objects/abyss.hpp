#pragma once

// The Abyss maps (24 to 29 and 36): objects float on the ripple water and
// drift when the hero wades into them, crystals glow, springs spray, and
// around the hero the sea murmurs, flashes and now and then drops a stone.
// Their model pass is draw_glow.

#include <cstdint>
#include <vector>

#include <zarn_3d/gfx/map/objects/hero_record.hpp>
#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {

// The world scene's tick calls it once a tick on these maps, with the tick
// number and the debris list of its WorldObjects: the sea's sounds, flashes
// near the hero and the stones they drop.
void tick_abyss(std::int32_t tick, const HeroRecord& hero, float time, SceneRandom& random, effects::Effects& effects,
                std::vector<Debris>& debris);

// What the effect routine reads besides the object.
struct AbyssPass {
  const PosedModel* posed = nullptr;  // none when the model was not posed
  Vec3 hero{};                        // the reference point without a hero
  std::uint64_t hero_action = 0;
  const water::RippleWater* water = nullptr;
  float time = 0;
  std::uint32_t ticks = 0;  // ticks the frame covers
};
void draw_abyss_effects(MapObject& object, const AbyssPass& pass, SceneRandom& random, effects::Effects& effects);

// The height a floating object rides at over (x, y): 180 above the still
// surface's quarter, following the ripples; 180 without water. Past the
// grid the water is still.
float floating_height(const water::RippleWater* water, float x, float y);

}  // namespace zarn_3d::objects
