/*
 * Advances a show scene by one tick: the model effect pool first, then the joints, then the
 * sprites. The pool asks for entity poses through a small adapter that forwards to the ShowTick.
 */
#include <zarn_3d/gfx/model_effects.hpp>

namespace zarn_3d::model_effects {

namespace {

// The characters on show are all these scenes know.
class ShownLookups final : public ModelEffectLookups {
 public:
  explicit ShownLookups(const ShowTick& t) : t_(t) {}
  std::optional<Pose> entity_pose(std::uint16_t id) const override { return t_.entity_pose(id); }

 private:
  const ShowTick& t_;
};

}  // namespace

void tick_show(ModelEffects& pool, const ShowTick& t) {
  {
    const ShownLookups shown(t);
    // No camera here shakes.
    float shake = 0;
    ModelEffectUpdate u{t.random, t.effects, shown, shake, t.pool_ground, t.time, {}, t.map, nullptr};
    pool.update(u);
  }
  effects::JointContext joints{.random = t.random,
                               .locate = t.locate,
                               .action_of = t.action_of,
                               .terrain = t.terrain,
                               .time = t.time,
                               .tick = t.tick};
  t.effects.update_joints(joints);
  // Moves left in the list by now are dropped here, not handed to ModelEffects::apply_move.
  t.effects.model_moves.clear();
  t.effects.update(t.random, t.terrain, t.action_of, t.time, t.objects);
}

}  // namespace zarn_3d::model_effects
