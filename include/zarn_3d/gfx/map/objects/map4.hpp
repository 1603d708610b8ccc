#pragma once

// Map 4's objects: scrolling and glowing meshes, a ground mark that comes
// at random, loose things the hero kicks about when he runs through them,
// red-lit chrome models and crystals with turning glows.

#include <cstdint>

#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {

// Hero actions from 13 to 33 kick the loose types (38, 39) when the hero
// is within 50 of them.
void tick_map4(MapObject& object, const Vec3& reference, std::uint64_t hero_action, float time,
               SceneRandom& random, const terrain::Terrain* terrain, model_effects::ModelEffects* model_effects);
// Types 3, 4, 19, 20 and 23: one unused draw, a red chrome copy (not for
// 23) and the plain model; true for them, false for the rest.
bool draw_map4_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                      model::ModelPose& pose, const model::ModelDraw& draw, const ObjectModelPass& pass,
                      SceneRandom& random);
void draw_map4_effects(const MapObject& object, const PosedModel* posed, float flicker, float time,
                       effects::Effects& effects);

}  // namespace zarn_3d::objects
