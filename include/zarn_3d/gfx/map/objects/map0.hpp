#pragma once

// Map 0's objects, and maps 71 and 72, which reuse its tick: fires and
// smoke columns that light the ground, flickering lamps, scrolling water
// and a smoking waterspout.

#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {

// Once a tick for each object that shows.
void tick_map0(MapObject& object, float time, SceneRandom& random, terrain::Terrain* terrain,
               effects::Effects& effects);
// Types 0 to 3 burn and shine as map 0's 52, 90, 97 and 98; the object keeps
// its own type. Other types do nothing.
void tick_maps71_72(MapObject& object, float time, SceneRandom& random, terrain::Terrain* terrain,
                    effects::Effects& effects);
// Once a frame for each object in view; `posed` is none when its model was
// not posed. The waterspout (105) smokes at bones 1 and 4.
void draw_map0_effects(MapObject& object, const PosedModel* posed, float time, SceneRandom& random,
                       effects::Effects& effects);

}  // namespace zarn_3d::objects
