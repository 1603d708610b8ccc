#pragma once

// The bolt builder that the rebuilt lightning trails share.

#include <zarn_3d/gfx/effects.hpp>

namespace zarn_3d::effects {

struct LightningEnd {
  Vec3 position{};
  Vec3 colour{};
};

namespace joints {

// Lays the whole tail again from the start point: a sinking first part,
// five jittered approach steps, a last jump onto the end point. Gives the
// end point and the colour of its glow.
LightningEnd lightning_path(Joint& j, SceneRandom& random);

}  // namespace joints
}  // namespace zarn_3d::effects
