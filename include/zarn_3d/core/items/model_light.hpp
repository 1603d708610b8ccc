#pragma once

// The per-model light of item models: how bright a model is drawn and which
// extra pass, strength, scroll or mesh switch it gets. The interface's item
// models, the worn items and the items lying on the ground all ask here, so
// a model looks the same wherever it shows. Pure: the drawing code gives the
// fields their effect.

#include <array>
#include <cstdint>

#include <zarn_3d/core/scene_random.hpp>

namespace zarn_3d::items {

struct ItemModelLight {
  float base_light = 0.8f;  // 0.7 for the models of groups 3 to 5
  std::int32_t special_mesh = -1;  // the pass kind; -1 none
  float colour_factor = 1;         // the pass strength
  std::array<float, 2> scroll{};   // the second and third strengths
  std::int32_t hidden_mesh = -1;   // the mesh mode; -1 none
  friend bool operator==(const ItemModelLight&, const ItemModelLight&) = default;
};

// The light of item model `model_id` (634 + group x 512 + index) at the game
// time in ms. `random` is a random state stepped as x = x * 214013 + 2531011
// (the scene's SceneRandom state, or a pose's word): the flickering models
// take one or two steps of it, every other model leaves it.
ItemModelLight item_model_light(std::int32_t model_id, float time, std::uint32_t& random);
inline ItemModelLight item_model_light(std::int32_t model_id, float time, SceneRandom& random) {
  return item_model_light(model_id, time, random.state);
}

}  // namespace zarn_3d::items
