// Types 503 to 508: glows and sparks on fixed bones, a sound for each
// attack, and the attack effects at (or from) the attack target.

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

namespace zarn_3d::monster {
namespace {

// Draws glows and spawns particles, joints and sounds for model types 503 to 508.
// frame_visuals_503_508 checks the monster, prepares a lazy bone pose and hands both to a
// short-lived Frame, whose method for the type does the work. Sprites are requested once per drawn
// frame, while particles and sounds repeat for each elapsed tick. Attack and death sounds pass
// through effect_latch, which is cleared in actions 0 and 1 after the type's method has run.
struct Sounds {
  std::uint16_t idle, first, second, death;
  // Sound for action 8. It is optional because type 508 alone has one.
  std::optional<std::uint16_t> eighth;
};
// Indexed by type minus 503, so the row order is fixed. The 0 in the first row is not played:
// sound_step handles action 4 of type 503 without reading second.
constexpr Sounds sounds_503_508[] = {
    {609, 612, 0, 613, std::nullopt}, {583, 585, 586, 587, std::nullopt}, {588, 590, 591, 592, std::nullopt},
    {598, 600, 601, 602, std::nullopt}, {593, 595, 596, 597, std::nullopt}, {603, 607, 606, 608, 605},
};

// Holds references to the monster, pose, context and target, so it must not outlive the call that
// made it.
class Frame {
 public:
  Frame(Monster& m, LazyBonePose& pose, const MonsterFrameContext& ctx,
        const std::optional<Monster::TargetPose>& target)
      : m_(m), pose_(pose), ctx_(ctx), target_(target) {}

  void create(effects::EffectKind kind, const Vec3& at, const Vec3& light, std::uint32_t sub_kind, float scale,
              const Vec3& angle = {0, 0, 0}) {
    ctx_.effects.create(ctx_.random, ctx_.time, kind, at, angle, light, sub_kind, scale);
  }
  void request(effects::EffectKind kind, float scale, const Vec3& at, const Vec3& colour) {
    ctx_.effects.push_sprite_request(kind, at, scale, colour, 0, 0);
  }
  Vec3 origin(std::size_t bone) { return pose_.origin(bone); }
  Vec3 point(std::size_t bone, const Vec3& local) { return pose_.point(bone, local); }
  // Empty without a target, which callers use as their test before reading target_. Otherwise it
  // gives a point 100 above the target's position.
  std::optional<Vec3> raised_target() const {
    if (!target_) return std::nullopt;
    return Vec3{target_->position[0], target_->position[1], target_->position[2] + 100};
  }
  std::int32_t ticks() const { return ctx_.ticks_this_frame; }
  std::uint64_t action() const { return m_.action.action; }
  float frame() const { return m_.action.frame; }

  // Plays a sound once per latch. Ticks that follow in the same action find the latch set and
  // return.
  void latched(std::uint16_t sound) {
    if (m_.effect_latch) return;
    ctx_.effects.queue_sound(sound);
    m_.effect_latch = true;
  }

  void sound_step() {
    const std::uint16_t type = m_.model_type();
    // The index is unchecked and relies on hook_model having limited the type to 503 through 508.
    const Sounds& s = sounds_503_508[type - 503];
    switch (action()) {
      case 2:
      case 10:
        if (ctx_.random.next() % 15 == 0) {
          // Type 503 alone makes this second draw and may play 609 or 610; the other types play
          // their idle number as it is.
          const auto bonus = type == 503 ? static_cast<std::uint16_t>(ctx_.random.next() % 2) : std::uint16_t{0};
          ctx_.effects.queue_sound(static_cast<std::uint16_t>(s.idle + bonus));
        }
        break;
      case 3:
        latched(s.first);
        break;
      case 4:
        if (type == 503) {
          // Two sounds under one latch.
          if (!m_.effect_latch) {
            // Plays 156 or 157 together with 611. Calling latched twice would drop the second
            // sound, so the latch is tested and set by hand.
            ctx_.effects.queue_sound(static_cast<std::uint16_t>(156 + ctx_.random.next() % 2));
            ctx_.effects.queue_sound(611);
            m_.effect_latch = true;
          }
        } else {
          latched(s.second);
        }
        break;
      case 6:
        latched(s.death);
        break;
      case 8:
        if (s.eighth) latched(*s.eighth);
        break;
      default:
        break;
    }
  }

  void type_503() {
    // Runs from 0.6 to 0.89 and is drawn once per frame, so the five glows flicker together.
    const float r = 0.6f + static_cast<float>(ctx_.random.next() % 30) / 100.0f;
    const Vec3 c{r + 0.5f, r - 0.05f, r + 0.5f};
    const std::pair<std::size_t, float> glows[] = {{76, 0.8f}, {107, 1.1f}, {108, 1.0f}, {109, 1.7f}, {110, 0.8f}};
    for (const auto& [bone, scale] : glows) request(1958, scale, origin(bone), c);
    const auto t = raised_target();
    for (std::int32_t tick = 0; tick < ticks(); ++tick) {
      create(1958, point(0, {0, 0, -65}), {0.7f, 0.5f, 0.7f}, 4, 4);
      sound_step();
      // Particles above this line appear in any action; those below belong to the two attacks.
      if (action() != 3 && action() != 4) continue;
      const Vec3 p = point(0, {70, 0, 0});
      if (frame() >= 4) {
        create(2027, p, {0.5f, 0.2f, 0.5f}, 27, 2);
        create(1958, p, {1, 1, 1}, 2, 1);
      }
      if (action() == 3 && frame() >= 6) create(1958, p, {1, 1, 1}, 3, 1.3f);
      // From frame 6 on, action 3 repeats its burst at the target and action 4 runs a joint from
      // the target's position up to the raised point. Without a target neither happens.
      if (t && frame() >= 6) {
        if (action() == 3) {
          create(1958, *t, {1, 1, 1}, 3, 1.3f);
        } else {
          ctx_.effects.create_joint(ctx_.random, 2061, target_->position, *t, {0, 0, m_.heading}, 16,
                                    effects::EffectTarget{}, 10);
        }
      }
    }
  }

  void type_504() {
    const auto t = raised_target();
    for (std::int32_t tick = 0; tick < ticks(); ++tick) {
      // These three particles are made on each tick whatever the action, before the sound and the
      // attack test.
      for (const std::size_t bone : {12u, 20u, 6u}) create(2302, origin(bone), {1, 1, 1}, 1, 1);
      sound_step();
      if (action() != 3) continue;
      if (frame() >= 4) {
        const Vec3 p = point(12, {30, 0, 0});
        create(2027, p, {1, 1, 1}, 25, 1, {0, 45, 45});
        // A narrower span within the attack, so this effect appears for part of the time the one
        // above does.
        if (frame() >= 5 && frame() <= 5.5f) create(2296, p, {5, 5, 5}, 3, 0.5f, {0, 45, 45});
      }
      if (frame() >= 6.9f && t) {
        // Names the owner as the entity to follow when the context has one; otherwise a default
        // target is passed. The joint starts above the target and ends at the monster.
        const effects::EffectTarget follow =
            ctx_.owner ? effects::EffectTarget{effects::EffectTarget::Entity, *ctx_.owner, 0} : effects::EffectTarget{};
        ctx_.effects.create_joint(ctx_.random, 2065, *t, {m_.x, m_.y, m_.z}, {0, 0, target_->heading}, 16, follow,
                                  20);
      }
    }
  }

  void type_505() {
    // Gives 0.2 to 0.29, used for both the sprite and the particles, so their green matches within
    // a frame.
    const float f = 0.2f + static_cast<float>(ctx_.random.next() % 10) / 100.0f;
    const Vec3 p = point(6, {60, -30, 0});
    request(1958, 3.0f, p, {0, f, 0});
    for (std::int32_t tick = 0; tick < ticks(); ++tick) {
      create(1983, p, {0, f, 0}, 7, 1);
      sound_step();
    }
  }

  void type_506() {
    // This type has sounds but no glows, so it reads no bones and its entry in bones_read is 0.
    for (std::int32_t tick = 0; tick < ticks(); ++tick) sound_step();
  }

  void type_507() {
    for (std::int32_t tick = 0; tick < ticks(); ++tick) sound_step();
    for (const std::size_t bone : {37u, 38u, 39u, 40u, 44u, 45u}) {
      // Drawn per bone, so the six glows flicker apart from each other, while the particles of a
      // bone share its colour.
      const float f = 0.8f + static_cast<float>(ctx_.random.next() % 10) / 100.0f;
      const Vec3 at = origin(bone);
      request(1958, 0.4f, at, {0.4f, f, 0.5f});
      for (std::int32_t tick = 0; tick < ticks(); ++tick) create(1983, at, {0.4f, f, 0.5f}, 6, 1);
    }
    if (action() != 4) return;
    const Vec3 p = point(1, {0, -100, 20});
    for (std::int32_t tick = 0; tick < ticks(); ++tick) create(2027, p, {0.5f, 0.7f, 0.5f}, 26, 1, {0, 0, m_.heading});
  }

  void type_508() {
    // Gives 0.6 to 1.3 in steps of 0.1, shared by the glows and all effects below.
    const float f = 0.6f + static_cast<float>(ctx_.random.next() % 8) / 10.0f;
    const Vec3 red{f, 0, 0};
    const std::pair<std::size_t, float> glows[] = {{9, 0.3f}, {10, 0.3f}, {33, 1.0f}, {34, 1.0f}, {35, 1.0f}};
    for (const auto& [bone, scale] : glows) request(1958, scale, origin(bone), red);
    for (std::int32_t tick = 0; tick < ticks(); ++tick) {
      sound_step();
      // Action 4 doubles the particle scale at bone 20 from 2.5 to 5. The smaller pair is used in
      // the remaining actions, death included.
      if (action() == 4) {
        create(2297, origin(20), red, 6, 5);
        create(2297, origin(39), red, 6, 5);
        // Fires on each tick that finds the frame between 9 and 10, so slow playback or several
        // ticks in one frame create more than one.
        if (frame() >= 9 && frame() <= 10) {
          model_effects::ModelEffectRequest r;
          r.kind = 2017;
          r.position = origin(39);
          r.angle = {0, 0, m_.heading};
          r.light = red;
          r.sub_kind = 1;
          ctx_.model_effects.create(ctx_.random, nullptr, nullptr, r);
        }
      } else {
        create(2297, origin(20), red, 6, 2.5f);
        create(2297, point(39, {0, 0, -10}), red, 6, 2.1f);
      }
    }
  }

 private:
  Monster& m_;
  LazyBonePose& pose_;
  const MonsterFrameContext& ctx_;
  const std::optional<Monster::TargetPose>& target_;
};

}  // namespace

void Monster::frame_visuals_503_508(const MonsterModelMap& models, model::ModelPose& scratch,
                                    const std::optional<TargetPose>& target, const MonsterFrameContext& ctx) {
  // Admits six types starting at 503, which keeps the index into bones_read and the sound table
  // within 0 to 5.
  const model::Model* model = hook_model(*this, 503, 6, models);
  if (!model) return;
  // The most bones each type reads.
  constexpr std::size_t bones_read[] = {111, 21, 7, 0, 46, 40};
  // The count is the highest bone index plus one: type 503 reads up to bone 110 and asks for 111.
  // Raise the entry when a type starts using a higher bone.
  LazyBonePose pose(*this, *model, scratch, bones_read[model_type() - 503]);
  Frame f(*this, pose, ctx, target);
  switch (model_type()) {
    case 503:
      f.type_503();
      break;
    case 504:
      f.type_504();
      break;
    case 505:
      f.type_505();
      break;
    case 506:
      f.type_506();
      break;
    case 507:
      f.type_507();
      break;
    default:
      f.type_508();
      break;
  }
  // Re-arms the latched sounds for the next attack, with or without a tick.
  if (action.action == 0 || action.action == 1) effect_latch = false;
}

}  // namespace zarn_3d::monster
