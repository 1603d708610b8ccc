#pragma once

// Map 10, the sky map: storm objects (types 0 to 5) carry banks of cloud
// and flash with lightning, and once a tick the sky around the hero may
// light up, throw falling trails or mark the ground far below.

#include <cstddef>
#include <cstdint>

#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {

// Once a tick before the objects. `storms`: the objects that took part in
// the last tick's lightning (WorldObjects::tick_count); the pick that
// chooses which of them flash (0: none).
std::int32_t tick_map10_sky(SceneRandom& random, const Vec3& reference, std::int32_t storms,
                            terrain::Terrain* terrain, effects::Effects& effects,
                            model_effects::ModelEffects* model_effects);
// Each tick for every object in view, whatever its alpha; counts itself in
// `tick_count`, and a storm object flashes now and then while the pick is
// not 0.
void tick_map10_lightning(const MapObject& object, std::int32_t pick, std::int32_t& tick_count, SceneRandom& random,
                          effects::Effects& effects);
// A storm object's bank of clouds, made once and owned by the object.
void draw_map10_clouds(MapObject& object, std::size_t owner, SceneRandom& random, effects::Effects& effects,
                       float time);

}  // namespace zarn_3d::objects
