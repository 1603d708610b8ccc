/*
 * Runs one show tick in a fixed order: the pool's own update with empty lookups, then the joints,
 * then the model moves, then the remaining effects.
 */
#include <zarn_3d/model_effects.hpp>

namespace zarn_3d::model_effects {

void tick_show(ModelEffects& pool, const ShowTick& t) {
  {
    const ModelEffectLookups nobody;
    float shake = 0;
    ModelEffectUpdate u{t.random, t.effects, nobody, shake, t.pool_ground, t.time, {}, t.map, nullptr};
    pool.update(u);
  }
  effects::JointContext joints{.random = t.random,
                               .locate = t.locate,
                               .action_of = t.action_of,
                               .terrain = t.terrain,
                               .time = t.time,
                               .tick = t.tick};
  t.effects.update_joints(joints);
  for (const effects::ModelEffectMove& move : t.effects.model_moves) pool.apply_move(move);
  // Emptied once applied, so that the next tick does not move the same slots again.
  t.effects.model_moves.clear();
  t.effects.update(t.random, t.terrain, t.action_of, t.time, t.objects);
}

}  // namespace zarn_3d::model_effects
