// The shared steps of the per-type monster visuals, and types 466 to 472:
// the smoke of the tick, type 467's death burst and the frame's glows.

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/core/map/objects.hpp>
#include <zarn_3d/core/map/water.hpp>

namespace zarn_3d::monster {

// Turns bones of an animated monster into world points and hangs sprites, particles, joints,
// sounds and screen shake on them for model types 466 to 472. hook_model admits a monster by type
// range, LazyBonePose animates its bones, and pose_point maps a bone and a local offset to the
// world. The type functions request sprites per drawn frame, but create particles and joints per
// elapsed tick. Type 467 shares the counter visual_state.stage between its attacks, which arm it,
// and frame_visuals_467, which reads it to start the death burst.
Vec3 pose_point(const BonePose& pose, std::size_t bone, const Vec3& local) {
  // An index past the posed bones gives the monster's own position, so a model with fewer bones
  // shows its effects at its base.
  if (bone >= pose.bones.size()) return pose.position;
  const auto& m = pose.bones[bone].m;
  Vec3 out{};
  for (std::size_t r = 0; r < 3; ++r) {
    // The first three columns turn the offset and the fourth adds the bone's place. Scale comes
    // after that sum, so it stretches the skeleton as well as the offset: with scale 2, a bone at
    // 10 and a turned offset of 3 land 26 from the position. Heading is not applied here because
    // up_to already puts it into the root.
    const float v = m[r][0] * local[0] + m[r][1] * local[1] + m[r][2] * local[2] + m[r][3];
    out[r] = pose.position[r] + pose.scale * v;
  }
  return out;
}

Vec3 pose_bone_origin(const BonePose& pose, std::size_t bone) { return pose_point(pose, bone, {0, 0, 0}); }

const model::Model* hook_model(const Monster& m, std::uint16_t first, std::uint16_t count,
                               const MonsterModelMap& models) {
  // The subtraction wraps in 16 bits, so one comparison checks both ends of the range. With first
  // 466 and count 7, type 465 gives 65535 and is refused, 472 gives 6 and passes, 473 gives 7 and
  // is refused.
  if (m.kind() != 0 || static_cast<std::uint16_t>(m.model_type() - first) >= count || m.gone) return nullptr;
  return models.get(m.model_type());
}

// An empty result stands for a type out of range, a gone monster or a model that is not loaded, so
// callers need a single test.
std::optional<BonePose> hook_pose(const Monster& m, std::uint16_t first, std::uint16_t count,
                                  const MonsterModelMap& models, model::ModelPose& scratch) {
  const model::Model* model = hook_model(m, first, count, models);
  if (!model) return std::nullopt;
  return LazyBonePose(m, *model, scratch).get();
}

// Animates on first use, and again when a caller needs more bones than are posed. With 50 bones in
// the model and first_bones_ 30, a request for 8 poses 30, a later one for 29 reuses them, and one
// for 35 animates again with 35.
const BonePose& LazyBonePose::up_to(std::size_t bones) {
  const std::size_t all = model_.bmd.bones.size();
  if (!pose_ || (bones > posed_ && posed_ < all)) {
    // The old count takes part in the maximum, so the posed range does not shrink, and the cap
    // keeps it within the model. Once it equals the total, larger requests animate nothing more.
    posed_ = std::min(all, std::max({bones, first_bones_, posed_}));
    model_.animate_first_bones(scratch_, m_.action, character::heading_root(m_.heading), posed_);
    pose_ = BonePose{scratch_.bones, m_.scale, {m_.x, m_.y, m_.z}};
  }
  return *pose_;
}

namespace {

constexpr std::uint64_t death_action = 6;

// Takes the scale before the position, the reverse of push_sprite_request, so arguments cannot be
// copied across between the two unchanged.
void request(effects::Effects& fx, effects::EffectKind kind, float scale, const Vec3& at, const Vec3& colour,
             float rotation = 0) {
  fx.push_sprite_request(kind, at, scale, colour, rotation, 0);
}

// Lights two chains, bones 74 to 78 and 62 to 66, and three single points unless the action is
// death. The two rows of bones at the end lie outside that test and stay lit in action 6, which
// frame_visuals_466_472 lets through for this type alone.
void type_466(const Monster& m, const BonePose& pose, const MonsterFrameContext& ctx) {
  const float t = ctx.time;
  const float u = std::sin(0.001f * t);
  if (m.action.action != death_action) {
    for (int i = 0; i < 5; ++i) {
      // The colour factor climbs from 0.25 to 1.25 along the chain while the sprite scale falls
      // from 1.5 to 0.7. At i = 2 they are 0.75 and 1.1.
      const float f = 0.25f * static_cast<float>(i + 1);
      const Vec3 c{0.1f * f, 0.4f * f, f};
      for (const std::size_t first : {74u, 62u}) {
        const Vec3 at = pose_bone_origin(pose, first + static_cast<std::size_t>(i));
        const float scale = 1.5f - 0.2f * static_cast<float>(i);
        request(ctx.effects, 1957, scale, at, c, t);
        request(ctx.effects, 1957, scale, at, c, t);
        for (std::int32_t tick = 0; tick < ctx.ticks_this_frame; ++tick) {
          // One draw per bone and tick decides on a particle, so the number created follows
          // elapsed ticks and not the frame rate.
          if (random_bit(ctx.random)) ctx.effects.create(ctx.random, t, 2048, at, {0, 0, m.heading}, c, 1, 1);
        }
      }
    }
    const float v = 0.3f + 0.7f * u;
    const Vec3 blue{0.1f * v, 0.1f * v, v};
    const Vec3 eye = pose_point(pose, 8, {2, 2, 0});
    request(ctx.effects, 1987, 0.2f, eye, {v, v, v});
    request(ctx.effects, 2038, 1.0f, eye, blue);
    for (const std::size_t bone : {22u, 15u}) {
      const Vec3 at = pose_bone_origin(pose, bone);
      request(ctx.effects, 1987, 0.2f, at, blue);
      request(ctx.effects, 2038, 1.0f, at, blue);
    }
  }
  const float w = 0.4f + 0.2f * u;
  for (std::size_t i = 0; i < 5; ++i) {
    request(ctx.effects, 1957, 2.0f, pose_bone_origin(pose, 51 + i), {0.1f * w, 0.4f * w, w}, t);
    request(ctx.effects, 1957, 1.5f, pose_bone_origin(pose, 29 + i), {0.1f * w, 0.4f * w, w}, t);
  }
}

// One tick of type 467's shine in action 5.
void shine_step(float frame, std::uint16_t& level, std::uint8_t& pulse) {
  // Frames up to and including 4 hold the start values, so a run of action 5 begins at level 10
  // whatever the last run left behind.
  if (frame <= 4) {
    level = 10;
    pulse = 0;
    return;
  }
  if (frame > 10) {
    // Brings the level down by one per tick and then lets it alternate between 10 and 11: from 13
    // it goes 12, 11, 10, 11, 10.
    level = level < 11 ? static_cast<std::uint16_t>(level + 1) : static_cast<std::uint16_t>(level - 1);
    pulse = 0;
    return;
  }
  level = static_cast<std::uint16_t>(level + 1);
  // The pulse beats twice, rising in frames 4 to 5 and 8 to 9 and falling in the frame after each,
  // while the level gains one per tick throughout.
  if ((frame > 4 && frame < 5) || (frame > 8 && frame < 9)) {
    pulse = static_cast<std::uint8_t>(pulse + 3);
  } else if ((frame >= 5 && frame < 6) || (frame >= 9 && frame < 10)) {
    // The test keeps the unsigned byte from wrapping and leaves a floor: 9 goes to 6, then to 3,
    // and stays there until the frame leaves this span.
    if (pulse >= 4) pulse = static_cast<std::uint8_t>(pulse - 3);
  } else {
    pulse = 0;
  }
}

void ripple_drop(const Monster& m, SceneRandom& random, const FrameWorld& world) {
  if (world.ripple_map && world.ripple) {
    // Tile coordinates are doubled for the ripple grid, so tile (50, 60) drops at (100, 120).
    // Without a ripple map or a ripple store nothing happens.
    world.ripple->add_drop(random, 2 * static_cast<std::int32_t>(m.tile.x), 2 * static_cast<std::int32_t>(m.tile.y),
                           2, 2, 2000);
  }
}

void model_effect_325(const Monster& m, const MonsterFrameContext& ctx, const Vec3& at, std::uint32_t sub_kind) {
  model_effects::ModelEffectRequest r;
  r.position = at;
  r.angle = {0, 0, m.heading};
  r.light = m.light;
  r.sub_kind = sub_kind;
  r.kind = 325;
  ctx.model_effects.create(ctx.random, nullptr, &ctx.effects, r);
}

// Draws the glows and steps the attack effects. Actions 3, 4 and 5 set the counter to armed in
// their first two frames and move it on as effects fire, so each staged effect runs once however
// many ticks pass. The word and first fields of visual_state carry the shine of action 5 between
// frames.
void type_467(Monster& m, const BonePose& pose, const MonsterFrameContext& ctx, const FrameWorld& world) {
  const float t = ctx.time;
  const float r = 0.8f + 0.2f * std::sin(0.003f * t);
  const float k = 1.2f + 0.3f * std::sin(0.001f * t);
  const Vec3 c = pose_bone_origin(pose, 100);
  request(ctx.effects, 1987, 0.4f, pose_bone_origin(pose, 8), {r, 0, 0});
  request(ctx.effects, 1987, 0.4f, pose_bone_origin(pose, 9), {r, 0, 0});
  // Read once per call, so all ticks handled in one drawn frame see the same animation position.
  const float frame = m.action.frame;
  const std::uint64_t action = m.action.action;
  std::uint16_t& level = m.visual_state.word;
  std::uint8_t& pulse = m.visual_state.first;
  std::int32_t& counter = m.visual_state.stage;
  float g = 1;
  request(ctx.effects, 2084, k, c, {1, 1, 1});
  if (action == 5) {
    if (ctx.ticks_this_frame > 0) {
      for (std::int32_t tick = 0; tick < ctx.ticks_this_frame; ++tick) shine_step(frame, level, pulse);
      // Level 10 without a pulse gives 1.5; level 13 with pulse 6 gives 2.85.
      g = 0.15f * static_cast<float>(level + pulse);
    } else {
      // No tick this frame: the shine shows one step ahead without keeping it.
      std::uint16_t l = level;
      std::uint8_t p = pulse;
      shine_step(frame, l, p);
      g = 0.15f * static_cast<float>(l + p);
    }
    request(ctx.effects, 2086, k * g, c, {1, 1, 1});
  }
  for (std::int32_t tick = 0; tick < ctx.ticks_this_frame; ++tick) {
    // g is still 1 outside action 5, so these particles change size with the shine in that action
    // alone.
    if (random_bit(ctx.random)) ctx.effects.create(ctx.random, t, 2027, c, {0, 0, m.heading}, {1, 1, 1}, 13, g);
    if (action == 5) {
      if (frame < 2) {
        // The sound goes with the step to armed. Later ticks in the first two frames find the
        // counter armed and queue nothing.
        if (counter != stage::armed) ctx.effects.queue_sound(475);
        counter = stage::armed;
      }
      if (frame > 4 && counter == stage::armed) {
        counter = stage::armed + 1;
        ripple_drop(m, ctx.random, world);
      }
      if (frame > 3) {
        world.shake = static_cast<float>(ctx.random.next() % 8 - 8) * 0.2f;
        if (frame < 14 && world.ripple_map) {
          for (int stone = 0; stone < 2; ++stone) {
            // The angle is taken as radians as it stands.
            const float a = static_cast<float>(ctx.random.next() % 360);
            // Distance and angle are drawn before debris is tested, so the random sequence is the
            // same with or without a debris store.
            const float d = static_cast<float>(ctx.random.next() % 600 + 200);
            if (world.debris) {
              objects::spawn_debris(*world.debris, {m.x + std::sin(a) * d, m.y + std::cos(a) * d, m.z + 800},
                                    ctx.random);
            }
          }
        }
      }
    } else if (action == 4) {
      if (frame < 2) counter = stage::armed;
      const Vec3 o = pose_bone_origin(pose, 49);
      // Follows bone 49 in x and y but uses a fixed world height of 400, whatever the height of
      // the monster.
      const Vec3 d{o[0], o[1], 400};
      // The three stage tests stand in order and read the counter just changed. If the frame is
      // already 10 with the counter still armed, one tick runs through all three, so a slow frame
      // loses no effect.
      if (frame > 5 && counter == stage::armed) {
        model_effect_325(m, ctx, d, 1);
        counter = stage::armed + 1;
      }
      if (frame > 6 && counter == stage::armed + 1) {
        for (int a = 0; a < 24; ++a) {
          // Angles run from 0 to 690 in steps of 30, which in degrees is two full turns of 12
          // directions.
          ctx.effects.create_joint(ctx.random, 2299, d, d, {0, 0, static_cast<float>(30 * a)}, 14,
                                   effects::EffectTarget{}, 100);
        }
        counter = stage::armed + 2;
        ripple_drop(m, ctx.random, world);
      }
      if (counter == stage::armed + 2 && frame > 9) {
        counter = stage::armed + 3;
        ripple_drop(m, ctx.random, world);
      }
      if (frame > 6) world.shake = static_cast<float>(ctx.random.next() % 16 - 16) * 0.1f;
    } else if (action == 3) {
      if (frame < 2) counter = stage::armed;
      if (frame > 3 && counter == stage::armed) {
        // Here the monster's own x and y are used and bone 49 gives just the height, unlike action
        // 4.
        model_effect_325(m, ctx, {m.x, m.y, pose_bone_origin(pose, 49)[2]}, 0);
        counter = stage::armed + 1;
      }
    }
  }
}

void type_469(const Monster& m, const BonePose& pose, const MonsterFrameContext& ctx) {
  const float l = 0.85f + 0.15f * std::sin(0.005f * ctx.time);
  for (const std::size_t bone : {9u, 10u}) {
    const Vec3 at = pose_point(pose, bone, {4, 0, 5});
    request(ctx.effects, 1987, 0.1f, at, {l, l, l});
    request(ctx.effects, 2038, 1.0f, at, {0.3f * l, 0.6f * l, l});
  }
  for (const std::size_t bone : {3u, 4u}) {
    const Vec3 at = pose_bone_origin(pose, bone);
    request(ctx.effects, 1957, 1.7f, at, {0.7f, 0.6f, 1.0f});
    // This draw happens per bone and drawn frame, even when no tick has elapsed, so it advances
    // the shared random state at the frame rate.
    const float turn = static_cast<float>(ctx.random.next() % 360);
    request(ctx.effects, 2038, 1.0f, at, {0.7f, 0.6f, 1.0f}, turn);
  }
  if (m.action.action != 3) return;
  for (std::int32_t tick = 0; tick < ctx.ticks_this_frame; ++tick) {
    for (const std::size_t first : {10u, 31u}) {
      // Joints link neighbouring bones, 10 to 11 up to 15 to 16 and 31 to 32 up to 36 to 37, so
      // the loop reads one bone beyond its last k.
      for (std::size_t k = first; k < first + 6; ++k) {
        ctx.effects.create_joint(ctx.random, 2061, pose_bone_origin(pose, k), pose_bone_origin(pose, k + 1),
                                 {0, 0, m.heading}, 7, effects::EffectTarget{}, 30);
      }
    }
  }
}

void type_471(const Monster& m, const BonePose& pose, const MonsterFrameContext& ctx) {
  const float t = ctx.time;
  const float s = std::sin(0.001f * t);
  const float c = 0.6f + 0.3f * std::sin(0.002f * t);
  // In action 4 red and blue drop to a tenth, which turns the grey glow green: c = 0.6 gives
  // {0.06, 0.6, 0.06}.
  const float d = m.action.action == 4 ? 0.1f * c : c;
  const Vec3 q = pose_bone_origin(pose, 60);
  for (const std::size_t bone : {9u, 10u}) request(ctx.effects, 1957, 0.3f + 0.2f * s, pose_point(pose, bone, {5, 0, 0}), {1, 1, 1});
  // Two sprites at the same point turn in opposite directions as time passes.
  request(ctx.effects, 1987, 0.5f + 0.2f * c, q, {d, c, d}, 0.1f * t);
  request(ctx.effects, 1987, 0.5f + 0.2f * c, q, {d, c, d}, -0.1f * t);
  for (std::int32_t tick = 0; tick < ctx.ticks_this_frame; ++tick) {
    ctx.effects.create(ctx.random, t, 1957, q, {0, 0, m.heading}, {d, c, d}, 0, 1.1f);
  }
  request(ctx.effects, 1957, 1.0f, pose_point(pose, 10, {5, 0, 0}), {0.1f, 0.4f, 1.0f});
  const bool idle = m.action.action == 0 || m.action.action == 1;
  for (std::size_t i = 0; i < 5; ++i) {
    const Vec3 at = pose_bone_origin(pose, 63 + i);
    request(ctx.effects, 1957, 0.5f + 0.2f * s, at, {0.1f, 0.3f, 1.0f});
    if (!idle) continue;
    for (std::int32_t tick = 0; tick < ctx.ticks_this_frame; ++tick) {
      // A 1 in 50 chance per bone and tick; over the five bones that averages one joint in ten
      // ticks, running from the bone to q.
      if (ctx.random.next() % 50 != 0) continue;
      const float ax = static_cast<float>(ctx.random.next() % 360);
      const float az = static_cast<float>(ctx.random.next() % 360);
      ctx.effects.create_joint(ctx.random, 2057, at, q, {ax, 0, az}, 5, effects::EffectTarget{}, 20);
    }
  }
}

void type_468(const Monster&, const BonePose& pose, const MonsterFrameContext& ctx) {
  const float l = 0.8f + 0.2f * std::sin(0.003f * ctx.time);
  const float m = 0.9f * l;
  // The two offsets mirror each other in z, as do those on bones 13 and 19 below, giving a
  // matching pair on either side.
  for (const Vec3& local : {Vec3{20, 30, -7}, Vec3{20, 30, 7}}) {
    const Vec3 p = pose_point(pose, 6, local);
    request(ctx.effects, 1987, 0.2f, p, {l, m, m});
    request(ctx.effects, 2038, 1.0f, p, {l, 0.3f * l, 0.1f * l});
  }
  for (const Vec3& p : {pose_point(pose, 13, {0, 0, 7}), pose_point(pose, 19, {0, 0, -7})}) {
    request(ctx.effects, 1987, 0.1f, p, {l, m, m});
    request(ctx.effects, 2038, 0.7f, p, {l, 0.5f * l, 0.1f * l});
  }
  const Vec3 glow{l, 0.8f * l, 0.8f * l};
  request(ctx.effects, 1957, 3.0f, pose_bone_origin(pose, 23), glow);
  request(ctx.effects, 1957, 2.5f, pose_point(pose, 25, {-30, -25, 0}), glow);
  request(ctx.effects, 1957, 3.0f, pose_bone_origin(pose, 31), glow);
  request(ctx.effects, 1957, 2.5f, pose_point(pose, 33, {30, 25, 0}), glow);
}

void type_470(const Monster& m, const BonePose& pose, const MonsterFrameContext& ctx) {
  const Vec3 p = pose_point(pose, 0, {0, 0, 30});
  const float s = std::sin(0.001f * ctx.time);
  // Class number 145 gets a larger red glow and particles; other classes of this type get a
  // smaller white glow and no particles.
  if (m.class_row.class_number == 145) {
    request(ctx.effects, 2084, 2.0f + 0.3f * s, p, {1, 0, 0});
    for (std::int32_t t = 0; t < ctx.ticks_this_frame; ++t) {
      if (random_bit(ctx.random)) ctx.effects.create(ctx.random, ctx.time, 2027, p, {0, 0, m.heading}, {1, 0, 0}, 13, 1);
    }
  } else {
    request(ctx.effects, 2084, 1.2f + 0.3f * s, p, {1, 1, 1});
  }
  for (const std::size_t bone : {28u, 29u}) request(ctx.effects, 1957, 0.3f + 0.2f * s, pose_point(pose, bone, {5, 0, 0}), {1, 1, 1});
}

void type_472(const Monster& m, const BonePose& pose, const MonsterFrameContext& ctx) {
  const float l = 0.8f + 0.2f * std::sin(0.003f * ctx.time);
  const Vec3 a = pose_bone_origin(pose, 33), b = pose_bone_origin(pose, 34);
  // Variant 9 switches the whole set at once: red colours, flame kind, sub kind and double scale.
  // These must be changed together.
  const bool large = m.class_row.variant == 9;
  const Vec3 core = large ? Vec3{l, 0.9f * l, 0.9f * l} : Vec3{0, 0.9f * l, l};
  const Vec3 halo = large ? Vec3{l, 0.3f * l, 0.1f * l} : Vec3{0.1f * l, 0.3f * l, l};
  request(ctx.effects, 1987, 0.1f, a, core);
  request(ctx.effects, 1987, 0.1f, b, core);
  request(ctx.effects, 2038, 0.7f, a, halo);
  request(ctx.effects, 2038, 0.7f, b, halo);
  const effects::EffectKind flame = large ? 2003 : 2005;
  const std::uint32_t sub_kind = large ? 1 : 12;
  const Vec3 light = large ? Vec3{l, 0.9f * l, 0.9f * l} : Vec3{0.9f * l, 0.9f * l, l};
  const float factor = large ? 1.0f : 0.5f;
  for (std::int32_t t = 0; t < ctx.ticks_this_frame; ++t) {
    for (int i = 0; i < 6; ++i) {
      const float y = -40.0f - 24.0f * static_cast<float>(i);
      // i / 2 is an integer division, so the divisor goes 6, 6, 7, 7, 8, 8. For variant 9 the
      // scale falls from 1.2 to 0.9 as the offset runs from -40 to -160.
      const float scale = factor * 7.2f / static_cast<float>(6 + i / 2);
      for (const std::size_t bone : {41u, 51u}) {
        ctx.effects.create(ctx.random, ctx.time, flame, pose_point(pose, bone, {0, y, 0}), {0, 0, m.heading}, light,
                           sub_kind, scale);
      }
    }
  }
}

}  // namespace

void Monster::tick_visuals_467_472(const MonsterModelMap& models, const PlayerModels&, model::ModelPose& scratch,
                                   const MonsterTickContext& ctx) {
  if (kind() != 0 || gone) return;
  // Type 467 goes on smoking through its death, while 472 stops at action 6.
  const bool smoking = model_type() == 467 || (model_type() == 472 && action.action != death_action);
  if (!smoking) return;
  // The draw comes before the model is looked up: it happens for unloaded
  // models too, so the random state does not depend on what loaded.
  if (!random_bit(ctx.random)) return;
  const auto pose = hook_pose(*this, 467, 6, models, scratch);
  if (!pose) return;
  Vec3 point{}, light{};
  if (model_type() == 467) {
    point = pose_point(*pose, 6, {2, 30, 0});
    light = {1.0f, 0.2f, 0.0f};
  } else {
    point = pose_point(*pose, 31, {2, 30, 0});
    light = class_row.variant == 9 ? Vec3{1, 0, 0} : Vec3{0, 0.3f, 1};
  }
  ctx.effects.create(ctx.random, ctx.time, 2027, point, {0, 0, heading}, light, 17, 1);
}

void Monster::frame_visuals_467(const MonsterFrameContext& ctx, float& shake) {
  if (kind() != 0 || model_type() != 467 || action.action != death_action || gone) return;
  const float frame = action.frame;
  std::int32_t& counter = visual_state.stage;
  // The later stage is tested first. If the animation jumps past 14.8 before the burst has run,
  // this test fails and the branch below fires; the next call then reaches the second stage.
  if (frame > 14.8f && counter == stage::first_death) {
    ctx.effects.queue_sound(477);
    counter = stage::second_death;
    visual_flag = true;
    shake = static_cast<float>(ctx.random.next() % 8 - 8) * 0.1f;
  } else if (frame > 8 && counter >= stage::armed) {
    ctx.effects.queue_sound(478);
    const Vec3 at{x, y, z + 200};
    for (int g = 0; g < 86; ++g) {
      // The step is drawn anew for each g, so the angles scatter instead of forming an even ring;
      // g = 0 gives 0.
      const float a = static_cast<float>(g * (ctx.random.next() % 10 + 10));
      for (const effects::EffectKind kind : {2060u, 2299u}) {
        ctx.effects.create_joint(ctx.random, kind, at, at, {-10, 0, a}, 3, effects::EffectTarget{}, 50);
      }
    }
    counter = stage::first_death;
    shake = static_cast<float>(ctx.random.next() % 8 - 8) * 0.1f;
  }
}

void Monster::frame_visuals_466_472(const MonsterModelMap& models, const PlayerModels&, model::ModelPose& scratch,
                                    const MonsterFrameContext& ctx, const FrameWorld& world) {
  // Death ends these visuals for all types but 466. For 467 it also keeps type_467 away from the
  // counter while frame_visuals_467 uses it.
  if (model_type() != 466 && action.action == death_action) return;
  const auto pose = hook_pose(*this, 466, 7, models, scratch);
  if (!pose) return;
  switch (model_type()) {
    case 466:
      type_466(*this, *pose, ctx);
      break;
    case 467:
      type_467(*this, *pose, ctx, world);
      break;
    case 468:
      type_468(*this, *pose, ctx);
      break;
    case 469:
      type_469(*this, *pose, ctx);
      break;
    case 470:
      type_470(*this, *pose, ctx);
      break;
    case 471:
      type_471(*this, *pose, ctx);
      break;
    // Reached by 472 alone, since hook_pose admits 466 to 472 and the other six have their own
    // cases.
    default:
      type_472(*this, *pose, ctx);
      break;
  }
}

}  // namespace zarn_3d::monster
