#pragma once

// Map 2's objects: doors that open as the hero comes near and close behind
// him, braziers, a flickering lamp, a crystal with two turning glows and a
// creature that now and then changes its action.

#include <cstdint>

#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {

// Once a tick for each object that shows; `reference` is the hero (the
// point the camera follows).
void tick_map2(MapObject& object, const Vec3& reference, float time, SceneRandom& random,
               terrain::Terrain* terrain, effects::Effects& effects);
// Once a frame for each object in view. key_count: of its current action
// (0 without a model); flicker: the value the frame drew for it.
void draw_map2_effects(MapObject& object, std::uint32_t key_count, const PosedModel* posed, float flicker,
                       float time, SceneRandom& random, effects::Effects& effects);

}  // namespace zarn_3d::objects
