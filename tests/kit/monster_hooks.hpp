#pragma once

// What the tests of the monsters' visual hooks share: still figures, a
// monster standing at one place, and scene pools that only record creation.

#include <cstdint>
#include <utility>

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <kit/effects.hpp>
#include <kit/monster_models.hpp>

namespace zarn_3d::test {

// A still figure for each type from `first` to `last`, of `bones` bones
// (bone n stands 10 n above bone 0) and `actions` actions.
inline monster::MonsterModelMap still_figures(std::uint16_t first, std::uint16_t last, std::size_t bones,
                                              std::size_t actions) {
  monster::MonsterModelMap m;
  for (std::uint16_t type = first; type <= last; ++type) {
    model::Model model = textured(still_figure("Figure", bones, actions, 4), 300);
    monster::set_up_monster_model(model, type);
    m.models.emplace(type, std::move(model));
  }
  return m;
}

// A kind-0 monster of `type` at (1000, 2000, 50), in `action` at `frame`
// since the previous frame too.
inline monster::Monster placed_monster(std::uint16_t type, std::uint64_t action = 0, float frame = 0,
                                       float scale = 1) {
  monster::Monster m;
  m.class_row.kind = 0;
  m.class_row.model_type = type;
  m.x = 1000;
  m.y = 2000;
  m.z = 50;
  m.scale = scale;
  m.action = {action, action, frame, frame};
  return m;
}

// Scene pools for a hook: creation records only, so the hooks' own draws
// are all the random state sees. `owner` is the monster's object id.
struct HookPools {
  effects::Effects fx;
  model_effects::ModelEffects me;
  SceneRandom random;
  model::ModelPose pose;
  character::PlayerModels players;
  float shake = 0;
  std::uint16_t owner;
  explicit HookPools(std::uint16_t owner_id) : owner(owner_id) { fx.record_only = true; }
  monster::MonsterTickContext tick(float time = 0) { return {fx, me, random, nullptr, time}; }
  monster::MonsterFrameContext frame(std::int32_t ticks, float time = 0) {
    return {fx, me, random, time, ticks, 0, owner};
  }
};

}  // namespace zarn_3d::test
