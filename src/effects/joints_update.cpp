// One tick of every trail: the forward step, the kind's step, then the
// end-of-tick push and the life count. Steps draw from the scene's random
// state in a fixed order, also where a value or its effect goes unused.

#include <algorithm>
#include <cmath>

#include <zarn_3d/character.hpp>
#include <zarn_3d/effects.hpp>
#include <zarn_3d/effects/joints.hpp>
#include <zarn_3d/raven.hpp>
#include <zarn_3d/terrain.hpp>

#include "internal.hpp"

namespace zarn_3d::effects {

using detail::f;

namespace {

float heading(float fx, float fy, float tx, float ty) { return character::heading_to(tx - fx, ty - fy); }

float distance(const Vec3& a, const Vec3& b) {
  const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void add(Vec3& a, const Vec3& b) {
  for (std::size_t r = 0; r < 3; ++r) a[r] += b[r];
}
Vec3 sum(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// A trail's forward direction is the negative Y axis of its rotation.
void forward(Joint& j, const Mat34& m, float s) { add(j.position, rotate(m, {0, -s, 0})); }

// Yaw first, then the pitch over the horizontal distance.
void steer(Joint& j, const Vec3& p, float step) {
  j.angle[2] = raven::turn_toward(j.angle[2], heading(j.position[0], j.position[1], p[0], p[1]), step);
  const float dx = p[0] - j.position[0], dy = p[1] - j.position[1];
  const float d = std::sqrt(dx * dx + dy * dy);
  // The pitch reuses the flat heading function, with height standing in for x and the negated
  // horizontal distance for y.
  j.angle[0] = raven::turn_toward(j.angle[0], 360 - heading(j.position[2], 0, p[2], -d), step);
}

// A slow wander that differs by slot, so two trails on one body drift apart.
Vec3 wander(std::int32_t g, float k1, float k2, float k3) {
  const float fg = f(g);
  const double s1 = std::sin(static_cast<double>(fg * k1)), c1 = std::cos(static_cast<double>(fg * k1));
  // The offsets are added as unsigned numbers because g may be near the limit, where signed
  // addition would overflow.
  const float g2 = f(static_cast<std::int32_t>(static_cast<std::uint32_t>(g) + 55555u)) * k2;
  const float g3 = f(static_cast<std::int32_t>(static_cast<std::uint32_t>(g) + 11111u)) * k3;
  const double s2 = std::sin(static_cast<double>(g2)), c2 = std::cos(static_cast<double>(g2));
  const double s3 = std::sin(static_cast<double>(g3)), c3 = std::cos(static_cast<double>(g3));
  // Apart from rounding, this vector has length one for any g: the squares add up to s2² + c2².
  // The factors a caller applies are therefore the exact reach of the wander on each axis.
  return {static_cast<float>(s1 * s2 * c3 - c2 * s3), static_cast<float>(s1 * s2 * s3 + c2 * c3),
          static_cast<float>(c1 * s2)};
}

// Keeps the low 32 bits. Callers add in 64 bits first, so a large tick or slot product wraps
// instead of overflowing: 2147483648 becomes -2147483648.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

void translate_tail(Joint& j, const Vec3& d) {
  for (JointSegment& s : j.tail) {
    for (Vec3& p : s.points) add(p, d);
  }
}

void light_at(JointContext& ctx, const Vec3& p, const Vec3& colour, std::int32_t radius) {
  if (ctx.terrain != nullptr) ctx.terrain->add_light(p[0], p[1], colour, radius);
}

void grey(Joint& j, float k) { detail::set_light(j.light, k); }

// Signed on purpose: a trail with max_segments 0 gives -1 rather than a huge unsigned number.
std::int64_t last_index(const Joint& j) { return static_cast<std::int64_t>(j.max_segments) - 1; }

// A sprite noted while thunder lays its path and created only once the path is complete.
struct DeferredSprite {
  EffectKind kind;
  Vec3 position, angle, light;
};

// Carries what one trail's step needs: the pools, the tick's context, the slot number and the time
// within a thousand. update_joints builds one for each live trail and calls run once, which picks
// the step by kind. It holds references, so it must not outlive that call. Kinds without a step of
// their own still get the shared forward move, push and life count.
class Step {
 public:
  Step(Effects& fx, JointContext& ctx, std::size_t slot, std::int32_t t1000)
      : fx_(fx), ctx_(ctx), slot_(slot), t1000_(t1000) {}

  // False when the kind's step ended the trail.
  bool run(Joint& j, const Mat34& r0) {
    switch (j.kind) {
      case 300:
        return follower(j);
      case 1957:
        if (j.sub_kind == 1) sparks_1957(j, r0);
        return true;
      case 1973:
      case 2068:
        homing_fire(j);
        return true;
      case 2027:
        if (j.target.tag == EffectTarget::ModelEffect) {
          // The trail rides the model effect only while that effect still has one of these kinds.
          // Otherwise it keeps its last position, so a slot reused by another kind does not drag
          // it along.
          const auto s = ctx_.model_effect_state(j.target.slot);
          if (s && (s->kind == 212 || (s->kind >= 383 && s->kind <= 385))) j.position = s->position;
        }
        return true;
      case 2061:
        thunder(j);
        return true;
      case 2062:
        lightning(j, r0);
        return true;
      case 2064:
        if (j.sub_kind == 3) {
          j.speed += 0.1f;
          grey(j, j.light[0] / 1.1f);
        }
        return true;
      case 2069:
        if (j.sub_kind == 0) wheel(j);
        return true;
      case 2085:
        if (j.sub_kind <= 4) spiral(j);
        return true;
      case 2292:
        if (j.sub_kind == 0) {
          // holds_still covers this kind, so this loop is its only movement: thirty segments in
          // one tick while life is at least 10. After that it only slows and dims.
          if (j.life >= 10) {
            for (int k = 0; k < 30; ++k) {
              j.push_segment(r0);
              forward(j, r0, j.speed);
            }
          }
          j.speed -= 2;
          detail::divide_light(j.light, 1.4f);
        }
        return true;
      default:
        return true;
    }
  }

 private:
  // Returns false so that a step can end with return end(j). update_joints then skips the push and
  // the life count, and the slot is free at once.
  static bool end(Joint& j) {
    j.life = 0;
    j.alive = false;
    return false;
  }

  bool follower(Joint& j) {
    const std::int32_t i = static_cast<std::int32_t>(slot_);
    if (j.sub_kind == 0 || j.sub_kind == 4) {
      if (j.target.tag == EffectTarget::None) return end(j);
      const auto at = ctx_.locate(j.target);
      if (!at) return end(j);
      if (j.sub_kind == 4) {
        if (j.target.tag != EffectTarget::Entity || (ctx_.character_flags(j.target.id) & 8u) == 0) return end(j);
        // Life is set again on every tick, so this sub-kind lasts as long as the entity can be
        // located and its flag stays set, not for a fixed time.
        j.life = 100;
      }
      const Vec3 n{(*at)[0], (*at)[1], (*at)[2] + 10};
      // The existing tail moves by the distance the target covered since the last tick, which
      // keeps the trail wrapped around it. target_position still holds the old point here, so it
      // must be updated after this line.
      translate_tail(j, {n[0] - j.target_position[0], n[1] - j.target_position[1], n[2] - j.target_position[2]});
      j.target_position = n;
      // Odd slots run forwards with the tick and even ones backwards, and the factor spreads their
      // phases. At tick 100, slot 3 gives 161193 + 100 = 161293 and slot 2 gives 107462 - 100 =
      // 107362.
      const std::int32_t g = wrap(std::int64_t{i} * 53731 + ((i & 1) != 0 ? ctx_.tick : -std::int64_t{ctx_.tick}));
      const Vec3 v = wander(g, 0.0613f, 0.048f, 0.1113f);
      j.position = {n[0] + 80 * v[0], n[1] + 80 * v[1], n[2] + 120 * v[2] + 110};
      return true;
    }
    if (j.sub_kind == 2) {
      if (j.target.tag != EffectTarget::Entity) {
        // Losing the target does not end this sub-kind. It stops moving here and lives out its
        // remaining life.
        j.target.tag = EffectTarget::None;
        return true;
      }
      const auto at = ctx_.locate({EffectTarget::Entity, j.target.id});
      const auto c = ctx_.character_point(j.target.id);
      if (!at || !c) {
        j.target.tag = EffectTarget::None;
        return true;
      }
      // Blends from a wander around target_position to the character's point as life runs out: 1
      // from life 20 up, 0.5 at life 15, and 0 from life 10 down, where the trail sits exactly on
      // the character.
      const float u = std::clamp(f(j.life - 10) / 10, 0.0f, 1.0f);
      const std::int32_t g = wrap(std::int64_t{i} * 17721 + ctx_.tick);
      const Vec3 v = wander(g, 0.08582f, 0.0672f, 0.15582f);
      j.width = 3 * f(j.life);
      for (std::size_t r = 0; r < 3; ++r) {
        j.position[r] = u * (j.target_position[r] + 300 * v[r]) + (1 - u) * (*c)[r];
      }
    }
    return true;
  }

  static void sparks_1957(Joint& j, const Mat34& r0) {
    // With a nonzero option the trail stops growing below life 4 and only fades.
    if (j.option == 0 || j.life >= 4) {
      for (int k = 0; k < 5; ++k) {
        j.push_segment(r0);
        forward(j, r0, j.speed);
        j.speed += 0.5f;
      }
    }
    detail::divide_light(j.light, 1.2f);
  }

  // Lays a whole path towards the target within one tick. Each step aims again, turns, adds a
  // wobble, stores a segment and moves, until the target is near or max_segments steps are used.
  // If the target cannot be located, the last known position serves.
  void homing_fire(Joint& j) {
    auto& random = ctx_.random;
    for (std::uint64_t step = 0; step < j.max_segments; ++step) {
      if (j.sub_kind != 2 && j.target.tag != EffectTarget::None) {
        if (const auto a = ctx_.locate(j.target)) j.target_position = {(*a)[0], (*a)[1], (*a)[2] + 80};
      }
      const float d = distance(j.position, j.target_position);
      steer(j, j.target_position, 25);
      // The draws are stored in separate variables to fix their order, which C++ leaves open
      // between the arguments of a function call.
      const std::int32_t r1 = random.next(), r2 = random.next();
      // Old wobble fades by a fifth each step while new noise comes in, so it stays bounded: a
      // constant push of n would settle at 4n. The division makes thin trails shake more, and
      // width must not be zero.
      j.aux[0] = (j.aux[0] + f(r1 % 256 - 128) / j.width) * 0.8f;
      j.aux[1] = j.aux[1] * 0.8f;
      j.aux[2] = (j.aux[2] + f(r2 % 256 - 128) / j.width) * 0.8f;
      const Mat34 r1m = rotation_from_angles(sum(j.angle, j.aux));
      j.push_segment(r1m);
      // Drawn before the arrival test, so a step uses the same number of draws up to here either
      // way. On arrival its low bit decides about the sprite; otherwise its low two bits set the
      // brightness, 0.2 to 0.35.
      const std::int32_t r = random.next();
      if (d <= 2 * j.speed) {
        if ((r & 1) == 0) {
          const std::int32_t ra = random.next(), rb = random.next(), rc = random.next();
          const Vec3 p = sum(j.target_position, {f(ra % 64 - 32), f(rb % 64 - 32), f(rc % 64 - 32)});
          fx_.create(random, ctx_.time, 2002, p, j.angle, j.light, 0, 1);
        }
        return;
      }
      const float c = f((r & 3) + 4) * 0.05f;
      const Vec3 colour = j.kind == 1973      ? Vec3{0, 0.1f * c, 0.2f * c}
                          : j.sub_kind == 1 ? Vec3{c, 0.1f * c, 0.1f * c}
                                            : Vec3{c, 0.6f * c, 0.3f * c};
      light_at(ctx_, j.position, colour, 2);
      forward(j, r1m, j.speed);
    }
  }

  void wheel(Joint& j) {
    auto& random = ctx_.random;
    for (int round = 0; round < 8; ++round) {
      // Skipped rounds neither turn the wheel nor draw random numbers.
      if (j.segment_count >= last_index(j)) continue;
      const Vec3 p0 = j.position;
      // The point lies 180 units from target_position in the direction of aux, which is separate
      // from the trail's own angle. Eight rounds of 11 degrees turn it by 88 degrees a tick.
      j.position = sum(j.target_position, rotate(rotation_from_angles(j.aux), {0, -180, 0}));
      j.push_segment(rotation_from_angles(j.angle));
      j.aux[2] -= 11;
      if ((random.next() & 1) == 0) fx_.create(random, ctx_.time, 2002, j.position, j.angle, j.light, 0, 1);
      const float w1 = f(random.next() % 10 + 5);
      if (const auto s = fx_.create_joint(random, 2061, p0, j.position, j.angle, 3, {}, w1)) {
        // Overrides the life the new joint was created with. j stays valid across create_joint
        // because the joint pool does not grow.
        fx_.joints()[*s].life = 5;
      }
      const float w2 = f((random.next() & 7) + 4);
      if (const auto s = fx_.create_joint(random, 2061, p0, j.position, j.angle, 3, {}, w2)) {
        fx_.joints()[*s].life = 5;
      }
    }
    // Both halves meet at life 10, where the brightness is 10 / 30. Below that, each tick divides
    // it by 1.5.
    grey(j, j.life >= 10 ? f(j.life) / 30 : j.light[0] / 1.5f);
  }

  static void spiral(Joint& j) {
    const auto fade = [&] {
      if (j.life < 10) detail::divide_light(j.light, 1.3f);
    };
    if (j.segment_count >= last_index(j)) return fade();
    if (j.sub_kind != 0 && j.delay != 0) {
      j.delay -= 1;
      return fade();
    }
    for (std::int32_t k = 1; k < j.aux_int; ++k) {
      const Mat34 m = rotation_from_angles(j.angle);
      j.push_segment(m);
      // The start point moves against the forward direction by speed. As speed drops by 2 every
      // step, a positive speed passes zero and the point then comes back.
      add(j.start_position, rotate(m, {0, j.speed, 0}));
      if (j.sub_kind == 0) {
        j.position = j.start_position;
      } else {
        // For these sub-kinds target_position is not a place: element 1 is an angle in degrees and
        // element 0 a radius. The angle changes before it is used and the radius after, so the
        // offset circles while it shrinks by 2.5 a step.
        j.target_position[1] -= 20;
        const float t = j.target_position[1] * detail::deg_to_rad, z = j.angle[2] * detail::deg_to_rad;
        const float q = j.target_position[0];
        const Vec3 o{q * std::sin(t) * std::cos(z), q * std::sin(t) * std::sin(z), q * std::cos(t)};
        // Sub-kinds 1 and 2 take one side of the circle, 3 and 4 the opposite one.
        const float sign = j.sub_kind <= 2 ? 1.0f : -1.0f;
        for (std::size_t r = 0; r < 3; ++r) j.position[r] = j.start_position[r] + sign * o[r];
        j.target_position[0] -= 2.5f;
      }
      j.speed -= 2;
    }
    // The loop runs aux_int - 1 times, so each tick lays two steps more than the last: a value of
    // 3 gives 2 steps, the next tick has 5 and gives 4.
    j.aux_int += 2;
    fade();
  }

  // Two groups of sub-kinds share this step. The first homes in on a target from the current
  // position; the second returns to start_position and lays its path anew each tick. Other
  // sub-kinds return without drawing random numbers.
  void thunder(Joint& j) {
    auto& random = ctx_.random;
    const std::uint32_t sub = j.sub_kind;
    const auto wobble_push_forward = [&] {
      const Mat34 m = rotation_from_angles(sum(j.angle, j.aux));
      j.push_segment(m);
      return m;
    };
    if (sub <= 3 || sub == 16 || sub == 21) {
      // Two places are enough because the branch that fills them leaves the loop at once.
      std::array<DeferredSprite, 2> deferred{};
      std::size_t deferred_count = 0;
      std::optional<std::pair<Vec3, float>> bolt;
      for (std::uint64_t step = 0; step < j.max_segments; ++step) {
        if (j.target.tag != EffectTarget::None) {
          if (const auto a = ctx_.locate(j.target)) j.target_position = {(*a)[0], (*a)[1], (*a)[2] + 80};
        }
        const float d = distance(j.position, j.target_position);
        steer(j, j.target_position, 50);
        const std::int32_t r1 = random.next(), r2 = random.next();
        if (sub == 1) {
          j.aux[0] = f((r1 & 255) - 128);
          j.aux[2] = f((r2 & 255) - 128);
        } else {
          // The swing depends on the width: at width 50 it stays near 10 degrees either way, at
          // width 10 near 51.
          j.aux[0] = f((r1 & 1023) - 512) / j.width;
          j.aux[2] = f((r2 & 1023) - 512) / j.width;
        }
        const Mat34 m = wobble_push_forward();
        if (sub == 3) {
          // A life of 0 lets this tick finish, and update_joints then takes it below zero and ends
          // the trail. The loop goes on, since this sub-kind has no arrival test.
          if (d > 150) j.life = 0;
        } else if (d < 1.5f * j.speed) {
          // Only a trail of exactly this width marks the impact.
          if (j.width == 50) {
            deferred[deferred_count++] = {1987, j.position, j.angle, j.light};
            if ((random.next() & 7) == 0) {
              const std::int32_t ra = random.next(), rb = random.next(), rc = random.next();
              deferred[deferred_count++] = {
                  2027, sum(j.target_position, {f(ra % 64 - 32), f(rb % 64 - 32), f(rc % 64 - 32)}), j.angle,
                  j.light};
            }
            // The order of the conditions matters: the draw happens only when the first two hold,
            // so swapping them would change the random sequence.
            if (sub == 0 && t1000_ < 500 && (random.next() & 15) == 0) {
              const std::int32_t a = random.next(), b = random.next(), c = random.next(), w = random.next();
              bolt = {{sum(j.target_position, {f(a % 100 - 50), f(b % 100 - 50), f(c % 120 - 60)}), f((w & 7) + 6)}};
            }
          }
          break;
        }
        forward(j, m, j.speed);
      }
      for (std::size_t k = 0; k < deferred_count; ++k) {
        const DeferredSprite& s = deferred[k];
        fx_.create(random, ctx_.time, s.kind, s.position, s.angle, s.light, 0, 1);
      }
      if (bolt) fx_.create_joint(random, 2061, bolt->first, j.target_position, j.angle, 1, j.target, bolt->second);
      return;
    }
    // This sub-kind stays idle until its life has dropped to 4.
    if (sub == 6 && j.life > 4) return;
    if (sub != 6 && sub != 7 && sub != 18 && sub != 19) return;
    j.position = j.start_position;
    for (std::uint64_t step = 0; step < j.max_segments; ++step) {
      float s = 0;
      if (sub == 6) {
        const std::int32_t r1 = random.next(), r2 = random.next();
        j.target_position = sum(j.start_position, {f(r1 % 200 + 2050), f(r2 % 200 + 2050), -10000});
        s = f(random.next() % 100 + 50);
      } else if (sub == 7) {
        s = f(random.next() % 100 + 50);
      } else {
        s = sub == 18 ? 110 : j.width + 25;
      }
      steer(j, j.target_position, s);
      if (sub == 6 || sub == 7) {
        j.aux[0] = f(random.next() % 100 + 20);
        j.aux[2] = f(random.next() % 100 + 20);
      } else if (sub == 18) {
        j.aux[0] = f((random.next() & 63) - 32);
        j.aux[2] = f((random.next() & 63) - 32);
      } else {
        for (float& a : j.aux) a = f((random.next() & 1023) - 512) / j.width;
      }
      const Mat34 m = wobble_push_forward();
      if (sub == 18 && j.width >= 50) {
        const float c = f((random.next() & 3) + 4) * 0.04f;
        light_at(ctx_, j.position, {0.1f * c, 0.1f * c, 0.5f * c}, 2);
      }
      forward(j, m, j.speed);
    }
  }

  void lightning(Joint& j, const Mat34& r0) {
    auto& random = ctx_.random;
    const std::uint32_t sub = j.sub_kind;
    const std::int64_t n = static_cast<std::int64_t>(j.max_segments);
    if (sub == 0) {
      // From life 15 down the path is no longer laid anew; only the third light component changes.
      if (j.life < 16) {
        j.light[2] -= 10.12f;
        return;
      }
      const std::int32_t r1 = random.next(), r2 = random.next();
      // The scatter is chosen once per tick, so all steps of this path aim at the same point.
      const Vec3 aim = sum(j.target_position, {f(r1 % 200 - 100), f(r2 % 100 - 50), 0});
      j.position = j.start_position;
      for (std::int64_t step = 0; step < n; ++step) {
        steer(j, aim, f(random.next() % 80 + 60));
        j.aux[0] = f(random.next() % 1400 - 700) / j.width;
        j.aux[2] = f(random.next() % 1400 - 700) / j.width;
        const Mat34 m = rotation_from_angles(sum(j.angle, j.aux));
        j.push_segment(m);
        forward(j, m, j.speed);
      }
      return;
    }
    if (sub == 2 || sub == 5 || sub == 6) {
      const LightningEnd end = joints::lightning_path(j, random);
      // Sub-kinds 5 and 6 need only the path; the sprites at its end belong to sub-kind 2.
      if (sub != 2) return;
      for (int k = 0; k < 2; ++k) {
        fx_.push_sprite_request(2038, end.position, 1.5f, end.colour, f(random.next() % 360), 0);
      }
      fx_.create(random, ctx_.time, 2298, end.position, j.angle, end.colour, 0, 1);
      return;
    }
    // The path has a free part and five closing segments. With n = 20, 15 segments run freely,
    // four move by a fifth of the remaining gap, and the last is set on the target, which removes
    // whatever the scatter added.
    const std::int64_t first = n > 5 ? n - 5 : 0;
    if (sub >= 8 && sub <= 10) {
      j.position = j.start_position;
      for (std::int64_t k = 0; k < first; ++k) {
        if (sub == 8) {
          const std::int32_t r1 = random.next(), r2 = random.next();
          j.position[0] += f(r1 % 10 - 5);
          j.position[1] += f(r2 % 10 - 5);
          j.position[2] -= 20;
        } else if (sub == 9) {
          j.position[0] += 21;
        } else {
          j.position[1] += 20;
        }
        j.push_segment(r0);
      }
      Vec3 d;
      for (std::size_t r = 0; r < 3; ++r) d[r] = (j.target_position[r] - j.position[r]) * 0.2f;
      for (std::int64_t k = first; k <= n - 2; ++k) {
        add(j.position, d);
        const std::int32_t r1 = random.next(), r2 = random.next();
        if (sub == 8) {
          j.position[0] += f(r1 % 10 - 5);
          j.position[1] += f(r2 % 10 - 5);
        } else if (sub == 9) {
          j.position[1] += f(r1 % 20 - 10);
          j.position[2] += f(r2 % 20 - 10);
        } else {
          j.position[0] += f(r1 % 20 - 10);
          j.position[2] += f(r2 % 20 - 10);
        }
        j.push_segment(r0);
      }
      j.position = j.target_position;
      j.push_segment(r0);
      if (j.life < 4) detail::divide_light(j.light, 1.2f);
      return;
    }
    if (sub == 11) {
      const Vec3 s = rotate(r0, {0, j.width / 1.3f, 0});
      j.position = j.start_position;
      // The first pass runs straight and leaves its end in target_position. The second starts over
      // with scatter, and the segment after it closes on that end. With 20 segments allowed, this
      // makes 15 + 15 + 1 pushes.
      if (first > 0) {
        for (std::int64_t k = 0; k < first; ++k) {
          add(j.position, s);
          j.push_segment(r0);
          j.target_position = j.position;
        }
        j.position = j.start_position;
        // An eighth of the width, but at least 1, because 2 * k is used as a divisor below. Width
        // 40 gives k = 5.
        const std::int32_t k = std::max(detail::whole(j.width * 0.125f), 1);
        for (std::int64_t step = 0; step < first; ++step) {
          const std::int32_t r1 = random.next(), r2 = random.next(), r3 = random.next();
          add(j.position, sum(s, {f(r1 % (2 * k) - k), f(r2 % (2 * k) - k), f(r3 % (2 * k) - k)}));
          j.push_segment(r0);
        }
      }
      j.position = j.target_position;
      j.push_segment(r0);
    }
  }

  Effects& fx_;
  JointContext& ctx_;
  std::size_t slot_;
  std::int32_t t1000_;
};

// Kind and sub-kind pairs that do not move forward by their speed.
bool holds_still(const Joint& j) {
  // Several of these kinds set or advance their position in their own step, so the shared forward
  // move would come on top of it.
  switch (j.kind) {
    case 1957:
    case 2085:
    case 2292:
      return true;
    case 2061:
      return j.sub_kind == 15;
    case 2069:
      return j.sub_kind == 0;
    case 2056:
      return j.sub_kind == 1 || j.sub_kind == 42;
    case 2084:
      return j.sub_kind == 1;
    case 300:
      return j.sub_kind >= 5 && j.sub_kind <= 8;
    case 2091:
      return j.sub_kind == 6;
    default:
      return false;
  }
}

}  // namespace

namespace joints {

// Redraws the whole path from start_position, with the same free part and five closing segments as
// sub-kinds 8 to 10 in Step. It also dims the trail below life 4, so call it once per tick. The
// result is the end point with a colour taken after that dimming.
LightningEnd lightning_path(Joint& j, SceneRandom& random) {
  j.position = j.start_position;
  const Mat34 m = rotation_from_angles(j.angle);
  const std::int64_t n = static_cast<std::int64_t>(j.max_segments);
  const std::int64_t first = n > 5 ? n - 5 : 0;
  for (std::int64_t k = 0; k < first; ++k) {
    const std::int32_t r1 = random.next(), r2 = random.next();
    j.position[0] += f(r1 % 20 - 10);
    j.position[1] += f(r2 % 20 - 10);
    j.position[2] -= j.sub_kind == 6 ? 13.0f : 16.0f;
    j.push_segment(m);
  }
  Vec3 d;
  for (std::size_t r = 0; r < 3; ++r) d[r] = (j.target_position[r] - j.position[r]) * 0.2f;
  // Runs four times when n is above 5. For smaller n it makes n - 1 passes, and with n = 0 none,
  // though the closing segment is still pushed.
  for (std::int64_t k = first; k <= n - 2; ++k) {
    j.position[2] += d[2];
    const std::int32_t r1 = random.next(), r2 = random.next();
    j.position[0] += d[0] + f(r1 % 20 - 10);
    j.position[1] += d[1] + f(r2 % 20 - 10);
    j.push_segment(m);
  }
  j.position = j.target_position;
  j.push_segment(m);
  if (j.life < 4) detail::divide_light(j.light, 1.2f);
  return {j.target_position, {j.light[0] * 0.5f, j.light[1] * 0.6f, j.light[2]}};
}

}  // namespace joints

// The returned span views spawns_, which the next call clears, so the caller must use it before
// then.
std::span<const JointSpawn> Effects::update_joints(JointContext& ctx) {
  spawns_.clear();
  const std::int32_t t1000 = detail::whole(ctx.time) % 1000;
  // Index loop: a trail made in a higher slot during this call takes its
  // first tick in it.
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    Joint& j = joints_[i];
    if (!j.alive) continue;
    // Taken before the step runs, so the push at the end of the tick uses the angle the trail had
    // at its start, even if the step has turned it.
    const Mat34 r0 = rotation_from_angles(j.angle);
    if (j.speed != 0 && !holds_still(j)) forward(j, r0, j.speed);
    Step step(*this, ctx, i, t1000);
    if (!step.run(j, r0)) continue;
    if (j.grows) j.push_segment(r0);
    j.life -= 1;
    // A trail ends when life falls below zero, not at zero, so one that starts with life 5 and is
    // not changed by its step gets six ticks.
    if (j.life < 0) j.alive = false;
  }
  return spawns_;
}

}  // namespace zarn_3d::effects
