// Types 509 to 519: the hit of type 518's second attack, and the frame's
// particles, glows, trails, model effects and action sounds.

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <cmath>

#include <zarn_3d/core/entity_key.hpp>

namespace zarn_3d::monster {
namespace {

// Turns a monster's current action and frame into sounds and effects for model types 509 to 519.
// frame_visuals_509_519 finds the model, prepares a bone pose and runs one type's routine of Frame
// once for each tick of the frame, so a frame without ticks adds only the glow of type 515. The
// routines share the monster's effect_latch, which holds an attack sound to one play and is
// re-armed in the calmer actions. tick_visuals_518 stands apart: it reads the target's pose, needs
// no bones and leaves the monster unchanged.
constexpr std::uint64_t death_action = 6;

// Each call takes one number from the shared random stream, whether it succeeds or not; n must not
// be 0.
bool one_in(SceneRandom& random, std::int32_t n) { return random.next() % n == 0; }
// Added to a sound or effect number, this picks one of two neighbours, so 667 gives 667 or 668.
std::uint16_t low_bit(SceneRandom& random) { return static_cast<std::uint16_t>(random.next() & 1); }
// Both ends count: within(4, 3, 4) is true.
bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }

effects::EffectTarget owner_target(const MonsterFrameContext& ctx) {
  if (!ctx.owner) return {};
  return {effects::EffectTarget::Entity, *ctx.owner, 0};
}

model_effects::ModelEffectRequest model_request(model_effects::ModelKind kind, const Vec3& at, const Vec3& angle,
                                                const Vec3& light, std::uint32_t sub_kind,
                                                std::optional<std::uint16_t> target = std::nullopt) {
  model_effects::ModelEffectRequest r;
  r.kind = kind;
  r.position = at;
  r.angle = angle;
  r.light = light;
  r.sub_kind = static_cast<std::int32_t>(sub_kind);
  r.target = target;
  return r;
}

// One row for each type from 509 to 516. idle and attack are the first of two neighbouring sounds,
// while death is a single one.
struct TypeSounds {
  std::uint16_t idle, attack, death;
  std::int32_t idle_chance;
  // When false, only the idle sound itself is played. Type 515 needs this, because its idle sound
  // 624 is followed directly by its attack sound 625.
  bool idle_bit;
};
constexpr TypeSounds sounds_509_516[] = {
    {619, 621, 623, 15, true}, {648, 650, 652, 15, true}, {653, 655, 657, 15, true}, {643, 645, 647, 15, true},
    {638, 640, 642, 10, true}, {633, 635, 637, 15, true}, {624, 625, 627, 15, false}, {628, 630, 632, 15, true},
};

// Binds one monster, its pose and the frame context for a single call of frame_visuals_509_519. It
// holds only references, so it must not outlive them.
class Frame {
 public:
  Frame(Monster& m, LazyBonePose& pose, const MonsterFrameContext& ctx) : m_(m), pose_(pose), ctx_(ctx) {}

  void create(effects::EffectKind kind, const Vec3& at, const Vec3& light, std::uint32_t sub_kind, float scale) {
    ctx_.effects.create(ctx_.random, ctx_.time, kind, at, {0, 0, m_.heading}, light, sub_kind, scale);
  }
  void model(const model_effects::ModelEffectRequest& r) {
    ctx_.model_effects.create(ctx_.random, nullptr, &ctx_.effects, r);
  }
  Vec3 origin(std::size_t bone) { return pose_.origin(bone); }
  Vec3 here() const { return {m_.x, m_.y, m_.z}; }

  void type_517() {
    const std::uint64_t action = m_.action.action;
    const float frame = m_.action.frame;
    // With base 662 the idle sounds are 662 and 663, the attacks 664 and 665, and the death 666.
    m_.action_sounds(ctx_.effects, ctx_.random, 662, false);
    // Brightness changes on every tick: a remainder of 15 gives 0.85 and the colour {0.425, 0.51,
    // 0.85}. The sprite and the 2027 effect below share it.
    const float c = static_cast<float>(ctx_.random.next() % 30 + 70) / 100.0f;
    const Vec3 colour{0.5f * c, 0.6f * c, c};
    ctx_.effects.push_sprite_request(1957, origin(73), 2.0f, colour, 0, 0);
    if (one_in(ctx_.random, 5)) create(2027, here(), colour, 40, 1.0f);
    if (one_in(ctx_.random, 3)) {
      for (const std::size_t bone : {76u, 77u}) create(2303, origin(bone), {0.5f, 0.5f, 0.5f}, 5, 0.8f);
    }
    if (action == death_action) {
      for (const std::size_t bone : {76u, 77u}) create(2303, origin(bone), {0.5f, 0.5f, 0.5f}, 6, 0.8f);
      for (int i = 0; i < 5; ++i) {
        // The bone is drawn below 90, which is why this type's entry in bones_read is 90.
        const auto bone = static_cast<std::size_t>(ctx_.random.next() % 90);
        create(2303, origin(bone), {0.5f, 0.5f, 0.5f}, 6, 0.8f);
      }
    }
    if (action == 4 && within(frame, 3, 4)) {
      const Vec3 above{m_.x, m_.y, m_.z + 100};
      for (int pair = 0; pair < 2; ++pair) {
        // One of four quarter turns. It is drawn once for each pair, so the wide and the narrow
        // joint lie at the same angle.
        const float a = static_cast<float>((ctx_.random.next() & 3) * 90);
        for (const float width : {80.0f, 20.0f}) {
          ctx_.effects.create_joint(ctx_.random, 2060, above, here(), {0, 0, a}, 0, owner_target(ctx_), width);
        }
      }
    }
    if (action == 3 && within(frame, 3, 4)) model(model_request(225, here(), {0, 0, m_.heading}, {0.6f, 0.6f, 1.0f}, 0));
  }

  void type_518() {
    const std::uint64_t action = m_.action.action;
    const float frame = m_.action.frame;
    // This type keeps the latch itself instead of calling action_sounds: actions 0 to 2 re-arm it,
    // and 3 and 4 sound once until then. Action 5 leaves it as it was.
    if (action <= 2) {
      m_.effect_latch = false;
    } else if (action == 3 || action == 4) {
      if (!m_.effect_latch) ctx_.effects.queue_sound(action == 3 ? 669 : 670);
      m_.effect_latch = true;
    } else if (action == death_action) {
      ctx_.effects.queue_sound(671);
      m_.effect_latch = true;
    }
    const Vec3 angle{0, 0, m_.heading};
    if (action == death_action && frame <= 3.0f) {
      for (int i = 0; i < 5; ++i) create(2027, here(), {0.1f, 1.0f, 0.2f}, 39, 1.0f);
      create(2377, here(), {0.4f, 1.0f, 0.6f}, 0, 1.0f);
      model(model_request(274, here(), angle, m_.light, 9, ctx_.owner));
      // The two 378 models belong to the very start of the death, up to frame 0.2, while the
      // particles go on up to frame 3.
      if (frame <= 0.2f) {
        for (const std::uint32_t sub : {1u, 2u}) model(model_request(378, here(), angle, {0.4f, 1.0f, 0.6f}, sub, ctx_.owner));
      }
    }
    // The first step comes at once, since no time is stored yet. Further ticks of the same frame
    // see the same ctx_.time, so the difference is 0 and they cannot add a second mark.
    if (action == 2 && (!m_.visual_timer.time || ctx_.time - *m_.visual_timer.time > 500)) {
      const std::size_t bone = m_.visual_timer.counter == 0 ? 16 : 24;
      // Marked with the time it was made, so the mark shrinks first and
      // grows back only once a second has passed.
      ctx_.model_effects.create_at_time(ctx_.random, 378, origin(bone), angle, {0.6f, 1.0f, 0.4f}, 0, ctx_.owner,
                                        ctx_.time);
      m_.visual_timer.time = ctx_.time;
      // Flips between 0 and 1, so the marks alternate between bones 16 and 24.
      m_.visual_timer.counter ^= 1u;
      ctx_.effects.queue_sound(static_cast<std::uint16_t>(667 + low_bit(ctx_.random)));
    }
  }

  void type_519() {
    const std::uint64_t action = m_.action.action;
    m_.action_sounds(ctx_.effects, ctx_.random, 672, true);
    if (action == death_action) {
      for (const std::size_t bone : {71u, 68u, 50u, 47u}) create(2030, origin(bone), {1, 1, 1}, 3, 1.0f);
    }
    if (action != 0 && action != death_action && m_.map != 39) {
      // Bones 71 and 68 share one roll, and 50 and 47 another, so either pair can show without the
      // other.
      if (one_in(ctx_.random, 3)) {
        for (const std::size_t bone : {71u, 68u}) create(2197, origin(bone), {1, 1, 1}, 0, 1.0f);
      }
      if (one_in(ctx_.random, 3)) {
        for (const std::size_t bone : {50u, 47u}) create(2197, origin(bone), {1, 1, 1}, 0, 1.0f);
      }
    }
    // The scale flickers about one half: a remainder of 0 gives 0.45 and 9 gives 0.54. Both
    // sprites of the tick use the same value.
    const float s = static_cast<float>(ctx_.random.next() % 10 - 5) / 100.0f + 0.5f;
    for (const std::size_t bone : {9u, 10u}) ctx_.effects.push_sprite_request(1958, origin(bone), s, {0.25f, 0.7f, 0.6f}, 0, 0);
  }

  void type_509_516() {
    const std::uint16_t type = m_.model_type();
    // Only types 509 to 516 may get here, as the table has eight rows. Type 514, for example,
    // reads row 5 and idles with 633 or 634.
    const TypeSounds& snd = sounds_509_516[type - 509];
    const std::uint64_t action = m_.action.action;
    if (type == 511) {
      if (action == death_action) {
        create(2030, origin(2), {1, 1, 1}, 3, 2.0f);
        create(2030, origin(2), {1, 1, 1}, 4, 1.0f);
        if (!m_.effect_latch) {
          m_.effect_latch = true;
          ctx_.effects.queue_sound(snd.death);
        }
        // Leaving here keeps the 1983 effects below to the actions before death.
        return;
      }
      // One offset of up to 4 on each axis is drawn for the tick and used at both bones, so the
      // two effects shift alike.
      const float a = static_cast<float>(4 - ctx_.random.next() % 5);
      const float b = static_cast<float>(4 - ctx_.random.next() % 5);
      const float c = static_cast<float>(4 - ctx_.random.next() % 5);
      for (const std::size_t bone : {52u, 47u}) create(1983, pose_.point(bone, {a, b, c}), {0.8f, 1.0f, 0.8f}, 10, 4.0f);
    }
    if (action == 3 || action == 4) {
      if (!m_.effect_latch) {
        m_.effect_latch = true;
        ctx_.effects.queue_sound(static_cast<std::uint16_t>(snd.attack + low_bit(ctx_.random)));
      }
    } else if (action == death_action) {
      if (!m_.effect_latch) {
        m_.effect_latch = true;
        ctx_.effects.queue_sound(snd.death);
      }
    } else if (action == 2) {
      if (one_in(ctx_.random, snd.idle_chance)) {
        // Shares the roll of the idle sound, so for type 513 the effect and the sound come
        // together; map 39 has the sound alone.
        if (type == 513 && m_.map != 39) create(2028, here(), m_.light, 0, 1.0f);
        ctx_.effects.queue_sound(static_cast<std::uint16_t>(snd.idle + (snd.idle_bit ? low_bit(ctx_.random) : 0)));
      }
    }
    // Every type re-arms in the idle actions: a latch nobody clears would
    // silence every later attack and the death.
    if (action == 0 || action == 1) m_.effect_latch = false;
    if (type == 516 && action == 2) {
      const Vec3 at = origin(47);
      create(2028, at, m_.light, 1, m_.scale);
      const auto kind = static_cast<model_effects::ModelKind>(218 + low_bit(ctx_.random));
      model(model_request(kind, at, {0, 0, m_.heading}, m_.light, 0));
    }
    if (type == 514) {
      if (action == 2 || action == 10) {
        if (one_in(ctx_.random, 10)) create(2028, here(), m_.light, 0, 1.0f);
      } else if (action == death_action) {
        constexpr std::size_t bones[] = {81, 82, 83, 4, 5, 6};
        for (std::size_t i = 0; i < 6; ++i) {
          // Even places in the list, bones 81, 83 and 5, get effect 2030 with sub kind 3; bones
          // 82, 4 and 6 get 2028 with sub kind 1.
          const bool fire = i % 2 == 0;
          create(fire ? 2030 : 2028, origin(bones[i]), m_.light, fire ? 3 : 1, 0.3f);
        }
      }
    }
    if (type == 509 && action != 3 && action != 4 && action != death_action) create(2027, origin(9), m_.light, 42, m_.scale);
  }

 private:
  Monster& m_;
  LazyBonePose& pose_;
  const MonsterFrameContext& ctx_;
};

}  // namespace

// The cast to 16 unsigned bits lets one comparison test both ends: 508 becomes 65535 and fails,
// and 519 becomes 10 and passes.
bool Monster::is_type_509_519() const { return kind() == 0 && static_cast<std::uint16_t>(model_type() - 509) < 11; }

// Sounds lie at fixed steps from base: 0 or 1 for idling, 2 and 3 for the two attacks, 4 for the
// death. Actions not listed leave the latch as it was.
void Monster::action_sounds(effects::Effects& fx, SceneRandom& random, std::uint16_t base, bool repeat_second_attack) {
  switch (action.action) {
    case 0:
    case 1:
      effect_latch = false;
      break;
    case 2:
      if (one_in(random, 15)) fx.queue_sound(static_cast<std::uint16_t>(base + low_bit(random)));
      effect_latch = false;
      break;
    case 3:
      if (!effect_latch) {
        fx.queue_sound(static_cast<std::uint16_t>(base + 2));
        effect_latch = true;
      }
      break;
    case 4:
      if (!repeat_second_attack) {
        if (!effect_latch) {
          fx.queue_sound(static_cast<std::uint16_t>(base + 3));
          effect_latch = true;
        }
      } else if (within(action.frame, 0, 2)) {
        fx.queue_sound(static_cast<std::uint16_t>(base + 3));
        effect_latch = true;
      }
      break;
    case 6:
      fx.queue_sound(static_cast<std::uint16_t>(base + 4));
      effect_latch = true;
      break;
    default:
      break;
  }
}

void Monster::tick_visuals_518(const MonsterTickContext& ctx, const std::optional<TargetPose>& target) const {
  // Without a target pose there is no place to put the hit, so nothing is made.
  if (kind() != 0 || model_type() != 518 || gone || action.action != 4 || !target) return;
  // The hit belongs to the middle of the second attack; each call within this window adds a fresh
  // burst.
  if (!within(action.frame, 5.5f, 6.5f)) return;
  const bool map_39 = map == 39;
  const Vec3 angle{0, 0, target->heading};
  // Map 39 gets a thinner burst, two and one effects in place of five and two.
  for (int i = 0; i < (map_39 ? 2 : 5); ++i) {
    ctx.effects.create(ctx.random, ctx.time, 2027, target->position, angle, {0.4f, 0.9f, 0.6f}, 1, 1.0f);
  }
  for (int i = 0; i < (map_39 ? 1 : 2); ++i) {
    ctx.effects.create(ctx.random, ctx.time, 2377, target->position, angle, {0.4f, 1.0f, 0.6f}, 0, 1.0f);
  }
}

std::optional<Vec3> Monster::frame_visuals_509_519(const MonsterModelMap& models, model::ModelPose& scratch,
                                                   const MonsterFrameContext& ctx) {
  const model::Model* model = hook_model(*this, 509, 11, models);
  if (!model) return std::nullopt;
  // The most bones each type reads (517 a random one below 90).
  constexpr std::size_t bones_read[] = {10, 0, 53, 0, 0, 84, 8, 48, 90, 25, 72};
  // Each entry is one more than the highest bone the type reads: 519 reads up to bone 71 and has
  // 72. A routine that starts to use a higher bone needs its entry raised too.
  LazyBonePose pose(*this, *model, scratch, bones_read[model_type() - 509]);
  Frame f(*this, pose, ctx);
  std::optional<Vec3> colour;
  // Made once per call, outside the tick loop, so it appears even on a frame with no ticks.
  if (model_type() == 515 && action.action != death_action) {
    const Vec3 p = pose.point(7, {19, -2, 0});
    ctx.effects.push_sprite_request(1957, p, 3.0f, {0.4f, 0.6f, 0.8f}, 0.5f, 0);
    // Swings between 0.5 and 1.3. At the top the colour is {0.39, 0.65, 1.04}, and the caller gets
    // that same colour back.
    const float g = std::sin(ctx.time * 0.05f) * 0.4f + 0.9f;
    colour = Vec3{0.3f * g, 0.5f * g, 0.8f * g};
    ctx.effects.push_sprite_request(1957, p, 1.0f, *colour, 0, 0);
  }
  // Several ticks in one frame run the routine again with the same action, frame and time; only
  // the random draws and the latch differ.
  for (std::int32_t tick = 0; tick < ctx.ticks_this_frame; ++tick) {
    switch (model_type()) {
      case 517:
        f.type_517();
        break;
      case 518:
        f.type_518();
        break;
      case 519:
        f.type_519();
        break;
      default:
        f.type_509_516();
        break;
    }
  }
  return colour;
}

}  // namespace zarn_3d::monster
