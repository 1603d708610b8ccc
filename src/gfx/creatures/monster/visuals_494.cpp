// Types 494 and 497 to 501: attack effects at fixed frames, dust, the
// glows of 498 and 499 and their sounds.

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <cmath>

#include <zarn_3d/gfx/creatures/character.hpp>

namespace zarn_3d::monster {
namespace {

// Spawns the attack effects, dust, glows and sounds of model types 494 and 497 to 501 through two
// entry points. tick_visuals_494_501 runs for one tick, leaves the monster unchanged and places
// effects when the animation passes set frames. frame_visuals_494_501 draws glows once per frame
// and repeats its sound and spawn steps for each elapsed tick. Sounds of attacks and death are
// held to one by effect_latch, which sound_step sets and the frame method clears in actions 0 and
// 1.
constexpr std::uint64_t death_action = 6;

struct Sounds {
  // idle is the first of two neighbouring sound numbers: type 494 plays 553 or 554. The next
  // number must therefore stay reserved for it.
  std::uint16_t type, idle, first, second, death;
};
constexpr Sounds sounds_494_501[] = {
    {494, 553, 555, 556, 557}, {497, 548, 550, 551, 552}, {498, 528, 530, 531, 532},
    {499, 543, 545, 546, 547}, {500, 538, 540, 541, 542}, {501, 533, 535, 536, 537},
};

// Types 495 and 496 are left out, so a plain range test from 494 would be wrong here.
bool is_494_501(std::uint16_t type) { return type == 494 || (type >= 497 && type <= 501); }

// Frames per tick of the monster's action; 0 when the model lacks it.
float play_speed(const model::Model& model, std::uint64_t action) {
  // The speed is the width of the span that window tests. With 0.4, frames 6.3, 6.7 and 7.1 meet
  // the start 6.5 once, at 6.7. With 0 the span is empty and effects tied to it do not fire.
  return action < model.bmd.actions.size() ? model.bmd.actions[action].speed : 0.0f;
}

// [a, a + s): met at exactly one tick while the animation passes a.
bool window(float frame, float a, float s) { return frame >= a && frame < a + s; }

void model_effect(model_effects::ModelEffects& me, SceneRandom& random, const terrain::Terrain* terrain,
                  model_effects::ModelKind kind, const Vec3& at, float heading, const Vec3& light,
                  std::uint32_t sub_kind) {
  model_effects::ModelEffectRequest r;
  r.kind = kind;
  r.position = at;
  r.angle = {0, 0, heading};
  r.light = light;
  r.sub_kind = sub_kind;
  me.create(random, terrain, nullptr, r);
}

// Actions 2 and 10 play the idle sound at random without touching the latch. Attacks and death
// play theirs once per latch, so one attack following another with no action 0 or 1 between them
// adds no second sound.
void sound_step(Monster& m, effects::Effects& fx, SceneRandom& random) {
  const Sounds* s = nullptr;
  for (const auto& row : sounds_494_501) {
    if (row.type == m.model_type()) s = &row;
  }
  if (!s) return;
  const std::uint64_t action = m.action.action;
  if (action == 2 || action == 10) {
    // The second draw is made only when the first one hits, so the random sequence depends on the
    // outcome.
    if (random.next() % 15 == 0) fx.queue_sound(static_cast<std::uint16_t>(s->idle + random.next() % 2));
    return;
  }
  if (action != 3 && action != 4 && action != death_action) return;
  if (m.effect_latch) return;
  fx.queue_sound(action == 3 ? s->first : action == 4 ? s->second : s->death);
  m.effect_latch = true;
}

void glows_499(const Monster& m, const BonePose& pose, const MonsterFrameContext& ctx) {
  const float a = static_cast<float>(ctx.random.next() % 360);
  // Swings between 0.5 and 2.1, so green runs from 0.25 to 1.05.
  const float f = 0.8f * std::sin(0.0012f * ctx.time) + 1.3f;
  const float k = (m.action.action == 3 || m.action.action == 4) ? 0.5f : 1.0f;
  ctx.effects.push_sprite_request(1957, pose_bone_origin(pose, 28), k, {0, 0.5f * f, 0.1f * f}, 0, 0);
  for (const std::size_t bone : {27u, 29u}) {
    const Vec3 at = pose_bone_origin(pose, bone);
    ctx.effects.push_sprite_request(2038, at, k / 2, {0.5f, 0.5f, 0.5f}, a, 0);
    // 360 - a turns this sprite against the one before it: a = 90 gives 90 and 270.
    ctx.effects.push_sprite_request(2038, at, k / 2, {0.5f, 0.5f, 0.5f}, 360 - a, 0);
  }
}

}  // namespace

bool Monster::is_type_494_501() const { return kind() == 0 && is_494_501(model_type()); }

// Shared by both entry points: the tick passes its terrain, the frame method passes null.
void Monster::piercing_500(model_effects::ModelEffects& model_effects, SceneRandom& random,
                           const terrain::Terrain* terrain) const {
  model_effect(model_effects, random, terrain, 306, {x, y, z}, heading, {1.0f, 0.0f, 0.5f}, 1);
}

void Monster::tick_visuals_494_501(const MonsterModelMap& models, const PlayerModels&, model::ModelPose& scratch,
                                   const MonsterTickContext& ctx, std::uint16_t id) const {
  if (!is_type_494_501() || gone) return;
  const model::Model* model = models.get(model_type());
  if (!model) return;
  const float s = play_speed(*model, action.action);
  const float frame = action.frame;
  const std::uint64_t act = action.action;
  // Animates the whole model into scratch, and is called inside the cases so that ticks without an
  // effect skip that cost.
  const auto pose = [&](const ActionState& state) {
    model->animate(scratch, state, character::heading_root(heading));
    return BonePose{scratch.bones, scale, {x, y, z}};
  };
  auto& me = ctx.model_effects;
  switch (model_type()) {
    case 497:
      if (act == 3 && window(frame, 6.5f, s)) {
        const Vec3 d = pose_bone_origin(pose(action), 27);
        model_effect(me, ctx.random, ctx.terrain, 2095, d, heading, light, 2);
        for (int i = 0; i < 2; ++i) ctx.effects.create(ctx.random, ctx.time, 2211, d, {0, 0, heading}, {1, 1, 1}, 1, 1);
        for (int i = 0; i < 5; ++i) model_effect(me, ctx.random, ctx.terrain, 2296, d, heading, {1.0f, 0.6f, 0.4f}, 8);
        for (int i = 0; i < 4; ++i) {
          model_effect(me, ctx.random, ctx.terrain, 257, d, heading, light, 10);
          model_effect(me, ctx.random, ctx.terrain, 219, d, heading, light, 0);
        }
      }
      break;
    case 498:
      // Needs a scale above 1.25, so smaller monsters of this type attack without the spawn.
      if (act == 3 && window(frame, 2.5f, s) && scale > 1.25f) {
        // The creature bursts out around this monster: it follows the
        // monster's own id, and 498 is handed on to what it spawns.
        me.create_on_object(ctx.random, ctx.terrain, 279, pose_point(pose(action), 20, {0, 0, 100}), {0, 0, heading},
                            {1, 1, 1}, 1, id, 498);
      }
      break;
    case 500:
      // Unlike the windowed attacks this fires on each tick from frame 4 to 6, both ends included:
      // at speed 0.5 that is five times.
      if (act == 4 && frame >= 4 && frame <= 6) piercing_500(me, ctx.random, ctx.terrain);
      break;
    case 501:
      if (act == 4 && window(frame, 5.5f, s)) {
        ActionState back = action;
        // Uses the pose of one tick earlier on a copy of the action, leaving the monster's own
        // frame alone. At frame 5.6 and speed 0.4 the bones are taken at 5.2.
        back.frame = frame - s;
        const BonePose p = pose(back);
        const Vec3 a = pose_bone_origin(p, 24), b = pose_bone_origin(p, 16);
        for (int i = 0; i < 6; ++i) {
          model_effect(me, ctx.random, ctx.terrain, 219, a, heading, light, 0);
          model_effect(me, ctx.random, ctx.terrain, 219, b, heading, light, 0);
        }
      }
      break;
    default:
      break;
  }
  const std::uint16_t type = model_type();
  const bool dusty = type == 494 || type == 497 || type == 498 || type == 501;
  // The draw stands last, so random numbers are used up only for these types in these two actions.
  if (dusty && (act == 2 || act == 10) && ctx.random.next() % 10 == 0) {
    const Vec3 dust = type == 494 ? Vec3{0.9f, 0.2f, 0.1f} : Vec3{1, 1, 1};
    ctx.effects.create(ctx.random, ctx.time, 2028, {x, y, z}, {0, 0, heading}, dust, 0, 1);
  }
}

void Monster::frame_visuals_494_501(const MonsterModelMap& models, const PlayerModels&, model::ModelPose& scratch,
                                    const MonsterFrameContext& ctx) {
  if (!is_type_494_501()) return;
  // A range of one type always matches, so this call adds the checks for a gone monster and a
  // missing model.
  const model::Model* model = hook_model(*this, model_type(), 1, models);
  if (!model) return;
  // The count is the highest bone read plus one: 29 for type 499 and 6 for type 498.
  LazyBonePose pose(*this, *model, scratch, model_type() == 499 ? 30 : 7);
  const std::uint64_t act = action.action;
  switch (model_type()) {
    case 498:
      if (act != death_action) {
        const Vec3 o = pose.origin(6);
        for (int i = 0; i < 2; ++i) ctx.effects.push_sprite_request(1957, o, 3.5f, {0.9f, 0.2f, 0.1f}, 0, 0);
      }
      for (std::int32_t t = 0; t < ctx.ticks_this_frame; ++t) {
        if ((act == 2 || act == 10) && ctx.random.next() % 10 == 0) {
          ctx.effects.create(ctx.random, ctx.time, 2028, {x, y, z}, {0, 0, heading}, {0.9f, 0.2f, 0.1f}, 0, 1);
        }
        sound_step(*this, ctx.effects, ctx.random);
      }
      break;
    case 499:
      glows_499(*this, pose.get(), ctx);
      // A second call draws its own angle, so the crossed sprites on bones 27 and 29 get two
      // different rotations.
      glows_499(*this, pose.get(), ctx);
      for (std::int32_t t = 0; t < ctx.ticks_this_frame; ++t) sound_step(*this, ctx.effects, ctx.random);
      break;
    case 500:
      for (std::int32_t t = 0; t < ctx.ticks_this_frame; ++t) {
        if (act == 4 && action.frame >= 4 && action.frame <= 6) piercing_500(ctx.model_effects, ctx.random, nullptr);
        sound_step(*this, ctx.effects, ctx.random);
      }
      break;
    default:
      for (std::int32_t t = 0; t < ctx.ticks_this_frame; ++t) sound_step(*this, ctx.effects, ctx.random);
      break;
  }
  // Stands outside the tick loops, so the latch clears even in a frame without ticks.
  if (act == 0 || act == 1) effect_latch = false;
}

}  // namespace zarn_3d::monster
