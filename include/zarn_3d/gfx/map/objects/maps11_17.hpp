#pragma once

// Maps 11 to 17, which share one set of objects: a timed event lets the
// bridge fall open with bounces and dust, opens the ground behind it and
// switches on the objects of types 9 and 10; statues' eyes and a pillar
// glow, a shrine bursts into clouds and sparks. The flares around the hero
// are random_flare_maps11_17 (routines.hpp).

#include <cstdint>
#include <span>

#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {

// Once a tick after the object loop, over every object in view or not,
// while the event names this map: the bridge tilts and bounces, and on the
// event's last tick the tiles behind it lose their no-map bit, the event
// goes idle and every object of types 9 and 10 switches on.
void tick_maps11_17(std::span<MapObject> objects, EventState& event, std::uint8_t map, float time,
                    SceneRandom& random, terrain::Terrain* terrain, effects::Effects& effects);
// Types 28 and 29: the plain model and its ground shadow; true for them,
// false for the rest.
bool draw_maps11_17_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                           model::ModelPose& pose, const model::ModelDraw& draw, const terrain::Terrain* terrain,
                           std::uint8_t map);
void draw_maps11_17_effects(MapObject& object, const PosedModel* posed, float time, std::uint32_t ticks,
                            SceneRandom& random, effects::Effects& effects);

}  // namespace zarn_3d::objects
