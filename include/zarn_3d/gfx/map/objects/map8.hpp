#pragma once

// Map 8's objects: pulsing lamps that light the ground, scrolling
// textures, a crystal with an additive chrome pass, glowing orbs at bones
// and smoke on timers, one of them dropping stones.

#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {

void tick_map8(MapObject& object, float time, terrain::Terrain* terrain);
// Type 81: mesh 0 plainly and again in chrome, no other mesh; true for it,
// false for the rest.
bool draw_map8_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                      model::ModelPose& pose, const model::ModelDraw& draw, const ObjectModelPass& pass);
void draw_map8_effects(MapObject& object, const PosedModel* posed, float time, SceneRandom& random,
                       const terrain::Terrain* terrain, effects::Effects& effects,
                       model_effects::ModelEffects* model_effects);

}  // namespace zarn_3d::objects
