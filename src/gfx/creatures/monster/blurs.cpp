// The weapon blurs of the monster tick: a blade's two points sampled at
// sub-frames over the last tick, so a fast swing leaves a smooth strip
// however few ticks it lasts; and type 518's lightning, which takes the
// place of its blur in its second attack.

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <algorithm>

#include <zarn_3d/gfx/creatures/character.hpp>

namespace zarn_3d::monster {
namespace {

// The two edges of one strip. Both ends may use the same bone, as for type 512, and then the local
// offsets alone keep them apart. The blades of one set carry different sub keys, which add_blur
// receives with the monster's id.
struct Blade {
  std::size_t bone_a, bone_b;
  Vec3 local_a, local_b;
  std::int32_t sub_key;
};

// How a type's blades are fed: the colour, texture selector and life of
// every strip, the number of samples, and whether a sample's frame is
// stepped by adding (the 503-508 hook) or by multiplying the step.
struct BladeSet {
  // A view that owns nothing; the sets built here point at the constant tables below, which live
  // as long as the program.
  std::span<const Blade> blades;
  Vec3 colour;
  std::int32_t texture;
  bool short_life;
  std::int32_t samples;
  bool accumulate;
};

constexpr Blade blades_505[] = {{18, 20, {20, 0, 0}, {100, 0, 0}, 23}, {25, 26, {20, 0, 0}, {100, 0, 0}, 24}};
constexpr Blade blades_506[] = {
    {35, 37, {20, 0, 0}, {60, 0, 0}, 23}, {39, 41, {20, 0, 0}, {60, 0, 0}, 24}, {43, 45, {20, 0, 0}, {60, 0, 0}, 25}};
constexpr Blade blades_507[] = {{26, 27, {0, 0, 20}, {0, 0, 70}, 24}};
constexpr Blade blades_509[] = {{33, 34, {-20, 0, 0}, {100, 0, 0}, 0}};
constexpr Blade blades_512[] = {{44, 44, {0, 0, 0}, {0, 0, -200}, 0}};
constexpr Blade blades_513[] = {{55, 54, {0, 0, 0}, {0, 0, 0}, 0}};
constexpr Blade blades_515[] = {{34, 33, {0, 0, 0}, {0, 0, 0}, 0}};
constexpr Blade blades_516[] = {{49, 49, {-40, 0, 0}, {10, 0, 0}, 0},
                                {51, 51, {-40, 0, 0}, {10, 0, 0}, 1},
                                {50, 50, {-40, 0, 0}, {10, 0, 0}, 2},
                                {52, 52, {-40, 0, 0}, {10, 0, 0}, 3}};
constexpr Blade blades_518[] = {{58, 59, {-150, 50, 0}, {150, -200, 0}, 0}};
constexpr Blade blades_519[] = {{33, 33, {0, 0, 0}, {100, 120, 0}, 0}};

// The bones a set reads: only these need posing, once per sample.
std::size_t bones_needed(std::span<const Blade> blades) {
  std::size_t n = 0;
  // Adding one turns the highest bone index into a count: the set for type 506 reaches bone 45, so
  // 46 bones are posed. A bone left out of this count would be read from an unposed or stale
  // matrix.
  for (const Blade& b : blades) n = std::max({n, b.bone_a + 1, b.bone_b + 1});
  return n;
}

// An action outside the model's list gives speed 0, which makes all samples fall on the current
// frame.
float play_speed(const model::Model& model, std::uint64_t action) {
  return action < model.bmd.actions.size() ? model.bmd.actions[action].speed : 0.0f;
}

// Goes back one tick's advance from the current frame and moves forward in tenths of it. At frame
// 5 with speed 0.5, ten samples run from 4.5 to 4.95. Eighteen samples keep the same step, so they
// run on past the current frame to 5.35.
void sample_blurs(const Monster& m, const model::Model& model, model::ModelPose& scratch, effects::Effects& fx,
                  std::uint16_t id, const BladeSet& set) {
  const float s = play_speed(model, m.action.action);
  const float step = s / 10;
  const float first = m.action.frame - s;
  const std::size_t bones = bones_needed(set.blades);
  const model::BoneMatrix root = character::heading_root(m.heading);
  // A copy, so that stepping the frame leaves the monster's own animation untouched.
  ActionState state = m.action;
  float accumulated = first;
  for (std::int32_t i = 0; i < set.samples; ++i) {
    // Repeated adding and multiplying round differently in floats, so the two forms can differ
    // slightly in later samples.
    state.frame = set.accumulate ? accumulated : first + static_cast<float>(i) * step;
    accumulated += step;
    // Each sample overwrites the same scratch pose, so its blade points have to be added before
    // the next one.
    model.animate_first_bones(scratch, state, root, bones);
    const BonePose pose{scratch.bones, m.scale, {m.x, m.y, m.z}};
    for (const Blade& b : set.blades) {
      fx.add_blur(id, 0, pose_point(pose, b.bone_a, b.local_a), pose_point(pose, b.bone_b, b.local_b), set.colour,
                  set.texture, set.short_life, b.sub_key);
    }
  }
}

// Both ends count as inside.
bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }

// The blade set of a type among 509 to 519 in its window, none outside it.
std::optional<BladeSet> blades_509_519(std::uint16_t type, std::uint64_t action, float frame) {
  const auto set = [](std::span<const Blade> b, Vec3 colour, std::int32_t texture, bool short_life = false,
                      std::int32_t samples = 10) {
    return std::optional<BladeSet>{BladeSet{b, colour, texture, short_life, samples, false}};
  };
  const bool attack = action == 3 || action == 4;
  switch (type) {
    case 509:
      if (attack && within(frame, 3.5f, 6.7f)) return set(blades_509, {0.3f, 2.0f, 0.5f}, 1);
      break;
    case 512:
      if (attack && within(frame, 3.6f, 6.0f)) return set(blades_512, {0.3f, 1.0f, 3.5f}, 1);
      break;
    case 513:
      if (attack && within(frame, 5.9f, 7.55f)) return set(blades_513, {1.0f, 1.2f, 2.0f}, 0);
      break;
    case 515:
      if (attack && within(frame, 3.5f, 5.9f)) return set(blades_515, {1.0f, 1.2f, 2.0f}, 0);
      break;
    case 516:
      // The only set here with a short life and more than ten samples.
      if (attack && within(frame, 5.5f, 6.9f)) return set(blades_516, {1.0f, 0.2f, 0.0f}, 0, true, 18);
      break;
    case 518:
      if (action == 3 && within(frame, 3.0f, 4.12f)) return set(blades_518, {1.0f, 0.2f, 0.5f}, 1);
      break;
    case 519:
      // The window depends on the action: frame 6 gives a blur in action 4 but none in action 3.
      if ((action == 3 && within(frame, 3.0f, 5.0f)) || (action == 4 && within(frame, 3.0f, 9.0f))) {
        return set(blades_519, {1, 1, 1}, 4);
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

void Monster::tick_visuals_503_508(const MonsterModelMap& models, const PlayerModels&, model::ModelPose& scratch,
                                   effects::Effects& fx, std::uint16_t id) const {
  // The cast to 16 bits wraps types below 503 to large values, so one comparison checks both ends:
  // 500 becomes 65533 and fails, while 503 to 508 become 0 to 5.
  if (kind() != 0 || static_cast<std::uint16_t>(model_type() - 503) >= 6 || gone) return;
  if (action.frame < 3 || (action.action != 3 && action.action != 4)) return;
  const std::uint16_t type = model_type();
  if (type == 505 && action.frame > 5.06f) return;
  if (type == 507 && action.action != 3) return;
  // Leaves just the three types that have a set, which keeps the index into sets between 0 and 2.
  if (type != 505 && type != 506 && type != 507) return;
  const model::Model* model = models.get(type);
  if (!model) return;
  // Must stay in type order from 505, because the type minus 505 picks the entry.
  const BladeSet sets[] = {
      {blades_505, {1, 1, 1}, 3, true, 10, true},
      {blades_506, {0.5f, 0.5f, 0}, 3, true, 10, true},
      {blades_507, {0.3f, 0.3f, 0.3f}, 3, true, 10, true},
  };
  sample_blurs(*this, *model, scratch, fx, id, sets[type - 505]);
}

void Monster::tick_visuals_509_519(const MonsterModelMap& models, model::ModelPose& scratch, effects::Effects& fx,
                                   SceneRandom& random, std::uint16_t id, const std::optional<Vec3>& target_position) const {
  if (!is_type_509_519() || gone || action.frame < 3.0f) return;
  const model::Model* model = models.get(model_type());
  // Without a target and its position this falls through to the blade sets, where 518 has an entry
  // for action 3 alone, so nothing is drawn.
  if (model_type() == 518 && action.action == 4 && target && target_position) {
    if (!model) return;
    model->animate_rotated(scratch, action, {0, 0, heading});
    const BonePose pose{scratch.bones, scale, {x, y, z}};
    // A mask of 3 lets through one pattern of the low bits in four, a mask of 1 one in two, so map
    // 39 gets fewer joints.
    const std::uint32_t mask = map == 39 ? 3 : 1;
    const effects::EffectTarget follow{effects::EffectTarget::Entity, *target, 0};
    for (const std::size_t bone : {16u, 24u}) {
      // Each bone makes its own draw, so a tick can start no joint, one or two.
      if ((random.next() & mask) == 0) {
        fx.create_joint(random, 2065, pose_bone_origin(pose, bone), *target_position, {0, 0, heading}, 0, follow, 30);
      }
    }
    return;
  }
  const auto set = blades_509_519(model_type(), action.action, action.frame);
  // Checked only after the window, and sample_blurs relies on it, since it uses the model without
  // a test.
  if (!set || !model) return;
  sample_blurs(*this, *model, scratch, fx, id, *set);
}

}  // namespace zarn_3d::monster
