#pragma once

// The weather's tick over the leaf pool of Effects and its drawing: each
// of the map's slots is refilled when free or moved when live by the rules
// of <zarn_3d/core/map/leaves.hpp>; splashes and ground clouds become sprite effects.
// The pool is fixed, so neither allocates.

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/map/leaves.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::effects::leaves {

// One 40 ms tick of the weather of effects.map; `camera_y` is the y of the
// world camera's position this tick.
void update(Effects& effects, SceneRandom& random, const Reference& reference, float camera_y,
            const terrain::Terrain* terrain, float time);
// The live particles, in pool order; `view` is the world camera's view
// matrix (its first two rows are the camera's right and up vectors).
void draw(const Effects& effects, gfx::DrawList& list, const camera::Mat4& view);

}  // namespace zarn_3d::effects::leaves
