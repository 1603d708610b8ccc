// One tick of every trail: the forward step, the kind's step, then the
// end-of-tick push and the life count. Steps draw from the scene's random
// state in a fixed order, also where a value or its effect goes unused.

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/effects/joints.hpp>
#include <zarn_3d/core/creatures/raven.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include "internal.hpp"

namespace zarn_3d::effects {

using detail::f;

namespace {

// Takes the start point first and the goal second, and hands their difference to heading_to. The
// order matters because steer also uses it for pitch, with a height and a horizontal distance in
// place of x and y.
float heading(float fx, float fy, float tx, float ty) { return character::heading_to(tx - fx, ty - fy); }

float distance(const Vec3& a, const Vec3& b) {
  const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void add(Vec3& a, const Vec3& b) {
  for (std::size_t r = 0; r < 3; ++r) a[r] += b[r];
}
Vec3 sum(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Forward is the local negative y axis, so a positive s moves the head ahead and a negative one
// moves it back. Code below that rotates a positive y offset is therefore stepping against the
// trail's heading. No segment is pushed here; that is left to the caller.
void forward(Joint& j, const Mat34& m, float s) { add(j.position, rotate(m, {0, -s, 0})); }

// Yaw first, then the pitch over the horizontal distance.
void steer(Joint& j, const Vec3& p, float step) {
  // Changes the angles and not the position. A trail that steers in its step shows the new heading
  // at the forward step of the next tick, unless the step builds a new matrix from the angles and
  // moves by it, as the loops in homing_fire and thunder do.
  j.angle[2] = raven::turn_toward(j.angle[2], heading(j.position[0], j.position[1], p[0], p[1]), step);
  const float dx = p[0] - j.position[0], dy = p[1] - j.position[1];
  const float d = std::sqrt(dx * dx + dy * dy);
  // Height difference and horizontal distance are treated as a flat vector, so the same heading
  // function yields the pitch. The distance goes in negated and the result is taken from 360 to
  // fit the sign of angle[0].
  j.angle[0] = raven::turn_toward(j.angle[0], 360 - heading(j.position[2], 0, p[2], -d), step);
}

// A slow wander that differs by slot, so two trails on one body drift apart.
Vec3 wander(std::int32_t g, float k1, float k2, float k3) {
  // The three parts form a vector of length one: their squares add up to s2 * s2 + c2 * c2. The
  // factors callers multiply by are therefore the real radii of the wander, such as 80 sideways
  // and 120 in height for the follower.
  const float fg = f(g);
  const double s1 = std::sin(static_cast<double>(fg * k1)), c1 = std::cos(static_cast<double>(fg * k1));
  // The offset is added as unsigned because g can be near the top of its range, where a signed
  // addition would overflow, which is undefined. Unsigned addition wraps round instead.
  const float g2 = f(static_cast<std::int32_t>(static_cast<std::uint32_t>(g) + 55555u)) * k2;
  const float g3 = f(static_cast<std::int32_t>(static_cast<std::uint32_t>(g) + 11111u)) * k3;
  const double s2 = std::sin(static_cast<double>(g2)), c2 = std::cos(static_cast<double>(g2));
  const double s3 = std::sin(static_cast<double>(g3)), c3 = std::cos(static_cast<double>(g3));
  return {static_cast<float>(s1 * s2 * c3 - c2 * s3), static_cast<float>(s1 * s2 * s3 + c2 * c3),
          static_cast<float>(c1 * s2)};
}

// Keeps the low 32 bits. Callers multiply and add in 64 bits first, so a large slot or tick rolls
// over in a defined way: 2147483648 becomes -2147483648.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Shifts the whole tail and does not look at segment_count, unlike sub-kind 9 of the energy step,
// which moves just the counted segments.
void translate_tail(Joint& j, const Vec3& d) {
  for (JointSegment& s : j.tail) {
    for (Vec3& p : s.points) add(p, d);
  }
}

// Without a terrain the light is dropped. Callers make their random draw before they get here, so
// the draw sequence is the same with or without a terrain.
void light_at(JointContext& ctx, const Vec3& p, const Vec3& colour, std::int32_t radius) {
  if (ctx.terrain != nullptr) ctx.terrain->add_light(p[0], p[1], colour, radius);
}

void grey(Joint& j, float k) { detail::set_light(j.light, k); }

// Signed on purpose: with max_segments at 0 this gives -1, which stops the callers from pushing,
// where an unsigned subtraction would wrap to a huge limit.
std::int64_t last_index(const Joint& j) { return static_cast<std::int64_t>(j.max_segments) - 1; }

// Holds copies of what a sprite needs, so thunder can choose its sprites inside the loop and
// create them after it, whatever the trail's own fields do in between.
struct DeferredSprite {
  EffectKind kind;
  Vec3 position, angle, light;
};

// Built anew for each living trail on each tick. It works on the trail through references and on
// the copied start values, so nothing kept in it lasts into the next tick; what must last has to
// be stored in the Joint.
class Step {
 public:
  // What the trail was at the start of its tick, before the forward step.
  struct Start {
    // The steps use these where they need a value from before this tick's changes. Adding 10 to
    // start_.angle[2], for example, turns a trail by 10 degrees a tick, since the result is the
    // next tick's start.
    Vec3 head, target, angle;
  };
  Step(Effects& fx, JointContext& ctx, std::size_t slot, std::int32_t t1000, std::vector<JointSpawn>& spawns,
       const Start& start)
      : fx_(fx), ctx_(ctx), slot_(slot), t1000_(t1000), spawns_(spawns), start_(start) {}

  // False when the kind's step ended the trail.
  bool run(Joint& j, const Mat34& r0) {
    // A kind or sub-kind with no step of its own still returns true, so it keeps the common
    // forward step, push and life count. A false result makes update_joints skip the push and the
    // count.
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
          // The head sticks to the model effect just for these four kinds. With another kind, or
          // when the effect is gone, it stays where the forward step put it.
          const auto s = ctx_.model_effect_state(j.target.slot);
          if (s && (s->kind == 212 || (s->kind >= 383 && s->kind <= 385))) j.position = s->position;
        }
        return true;
      case 2056:
      case 2084:
        return flare(j);
      case 2057:
        return rising(j);
      case 2060:
      case 2299:
        spirit(j);
        return true;
      case 2065:
        return laser(j);
      case 2066:
        energy(j);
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
        // This kind is exempt from the common forward step, so its movement happens here: 30
        // segments in one tick, all with the same rotation. At speed 20 the burst covers 600
        // units, and the next tick starts from speed 18. Below life 10 it just slows and dims.
        if (j.sub_kind == 0) {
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
  // Clears life as well as alive and returns false, so a step can leave with a single return. The
  // false result keeps update_joints from pushing one more segment for a trail that has ended.
  static bool end(Joint& j) {
    j.life = 0;
    j.alive = false;
    return false;
  }

  // Losing the target has two outcomes. Sub-kinds 0 and 4 end at once, while sub-kind 2 clears its
  // target tag and lets its remaining life run out.
  bool follower(Joint& j) {
    const std::int32_t i = static_cast<std::int32_t>(slot_);
    if (j.sub_kind == 0 || j.sub_kind == 4) {
      if (j.target.tag == EffectTarget::None) return end(j);
      const auto at = ctx_.locate(j.target);
      if (!at) return end(j);
      if (j.sub_kind == 4) {
        if (j.target.tag != EffectTarget::Entity || (ctx_.character_flags(j.target.id) & 8u) == 0) return end(j);
        // Life is set back on each tick, so the count never ends this sub-kind. It ends when the
        // target is lost or bit 8 of the character's flags goes off.
        j.life = 100;
      }
      const Vec3 n{(*at)[0], (*at)[1], (*at)[2] + 10};
      // target_position still holds the last tick's anchor here, so the difference is how far the
      // body has moved since. The tail is carried along by that amount, and this has to happen
      // before the anchor is overwritten on the next line.
      translate_tail(j, {n[0] - j.target_position[0], n[1] - j.target_position[1], n[2] - j.target_position[2]});
      j.target_position = n;
      // Odd slots run forward with the tick and even slots run backward, and the factor spreads
      // their phases. At tick 100, slot 1 gets 53831 and slot 2 gets 107362. slot_g uses the same
      // formula.
      const std::int32_t g = wrap(std::int64_t{i} * 53731 + ((i & 1) != 0 ? ctx_.tick : -std::int64_t{ctx_.tick}));
      const Vec3 v = wander(g, 0.0613f, 0.048f, 0.1113f);
      // Replaces the result of the forward step. With the 10 already in n, the head stays between
      // 0 and 240 units above the target's own position.
      j.position = {n[0] + 80 * v[0], n[1] + 80 * v[1], n[2] + 120 * v[2] + 110};
      return true;
    }
    if (j.sub_kind == 2) {
      if (j.target.tag != EffectTarget::Entity) {
        j.target.tag = EffectTarget::None;
        return true;
      }
      // The located position serves just as a test that the entity is there; the blend below uses
      // the character point.
      const auto at = ctx_.locate({EffectTarget::Entity, j.target.id});
      const auto c = ctx_.character_point(j.target.id);
      if (!at || !c) {
        j.target.tag = EffectTarget::None;
        return true;
      }
      // Draws the head into the body as life runs out. At life 20 or more u is 1 and the head
      // wanders 300 units round target_position, at 15 it is halfway, and from 10 down it sits on
      // the character point.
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
    // Option 0 keeps spurting to the end, while other options stop below life 4 and just dim.
    // Speed grows inside the loop, so the gaps widen: from 10, the five moves are 10, 10.5, 11,
    // 11.5 and 12, or 55 units in a tick.
    if (j.option == 0 || j.life >= 4) {
      for (int k = 0; k < 5; ++k) {
        j.push_segment(r0);
        forward(j, r0, j.speed);
        j.speed += 0.5f;
      }
    }
    detail::divide_light(j.light, 1.2f);
  }

  // Flies up to max_segments steps in a single tick, going on from where the head is, and stops
  // early once it is within two strides of the target. Each step steers, wobbles, pushes a segment
  // and then moves.
  void homing_fire(Joint& j) {
    auto& random = ctx_.random;
    for (std::uint64_t step = 0; step < j.max_segments; ++step) {
      // Sub-kind 2 keeps the target point it was given, even if it has a target. The others aim 80
      // units above the target while it can be located, and at its last known point after that.
      if (j.sub_kind != 2 && j.target.tag != EffectTarget::None) {
        if (const auto a = ctx_.locate(j.target)) j.target_position = {(*a)[0], (*a)[1], (*a)[2] + 80};
      }
      const float d = distance(j.position, j.target_position);
      steer(j, j.target_position, 25);
      // Draws go into named values first because C++ does not fix the order in which function
      // arguments are evaluated. Putting two draws into one call's arguments could swap them.
      const std::int32_t r1 = random.next(), r2 = random.next();
      // The wobble is a decaying sum, so the path bends smoothly instead of shaking. With width 8,
      // no earlier wobble and a draw of 200, it is 72 / 8 * 0.8, or 7.2 degrees. The width divides
      // the draw and must not be zero.
      j.aux[0] = (j.aux[0] + f(r1 % 256 - 128) / j.width) * 0.8f;
      j.aux[1] = j.aux[1] * 0.8f;
      j.aux[2] = (j.aux[2] + f(r2 % 256 - 128) / j.width) * 0.8f;
      // The wobble is added for this matrix alone and is not written into angle, so the next steer
      // starts from the undisturbed heading.
      const Mat34 r1m = rotation_from_angles(sum(j.angle, j.aux));
      j.push_segment(r1m);
      // One draw serves both outcomes: its lowest bit decides on the arrival sprite, or its two
      // lowest bits set the light. It is made before the distance test, so both paths use it up.
      const std::int32_t r = random.next();
      if (d <= 2 * j.speed) {
        if ((r & 1) == 0) {
          const std::int32_t ra = random.next(), rb = random.next(), rc = random.next();
          const Vec3 p = sum(j.target_position, {f(ra % 64 - 32), f(rb % 64 - 32), f(rc % 64 - 32)});
          fx_.create(random, ctx_.time, 2002, p, j.angle, j.light, 0, 1);
        }
        return;
      }
      // The factor lies between 0.20 and 0.35, and scales the colour picked by kind and sub-kind.
      const float c = f((r & 3) + 4) * 0.05f;
      const Vec3 colour = j.kind == 1973      ? Vec3{0, 0.1f * c, 0.2f * c}
                          : j.sub_kind == 1 ? Vec3{c, 0.1f * c, 0.1f * c}
                                            : Vec3{c, 0.6f * c, 0.3f * c};
      light_at(ctx_, j.position, colour, 2);
      forward(j, r1m, j.speed);
    }
  }

  // Adds up to eight points a tick on a circle of radius 180 round target_position, and joins
  // neighbouring points with two short trails of kind 2061. Once the segment limit is reached, the
  // rounds do nothing and make no draws, and just the light still changes.
  void wheel(Joint& j) {
    auto& random = ctx_.random;
    for (int round = 0; round < 8; ++round) {
      if (j.segment_count >= last_index(j)) continue;
      const Vec3 p0 = j.position;
      j.position = sum(j.target_position, rotate(rotation_from_angles(j.aux), {0, -180, 0}));
      j.push_segment(rotation_from_angles(j.angle));
      // aux holds the angle on the circle. Eight rounds of 11 degrees make 88 degrees a tick while
      // there is room for segments.
      j.aux[2] -= 11;
      if ((random.next() & 1) == 0) fx_.create(random, ctx_.time, 2002, j.position, j.angle, j.light, 0, 1);
      const float w1 = f(random.next() % 10 + 5);
      if (const auto s = fx_.create_joint(random, 2061, p0, j.position, j.angle, 3, {}, w1)) {
        // Sets the life after creation, through the returned slot; there is nothing to set when no
        // slot was given. A new trail in a higher slot takes its first tick in this same update,
        // so it may have lost one of the five by the end of it.
        fx_.joints()[*s].life = 5;
      }
      const float w2 = f((random.next() & 7) + 4);
      if (const auto s = fx_.create_joint(random, 2061, p0, j.position, j.angle, 3, {}, w2)) {
        fx_.joints()[*s].life = 5;
      }
    }
    // At life 30 the light is 1 and at life 10 it is a third. Below that, each tick divides the
    // last value by 1.5, reading the first channel for all of them.
    grey(j, j.life >= 10 ? f(j.life) / 30 : j.light[0] / 1.5f);
  }

  // Grows the trail until it has one segment less than max_segments, then just fades. For
  // sub-kinds other than 0 the delay is counted down first, and life goes on falling while it
  // waits.
  static void spiral(Joint& j) {
    const auto fade = [&] {
      if (j.life < 10) detail::divide_light(j.light, 1.3f);
    };
    if (j.segment_count >= last_index(j)) return fade();
    if (j.sub_kind != 0 && j.delay != 0) {
      j.delay -= 1;
      return fade();
    }
    // Pushes aux_int - 1 segments, and aux_int rises by 2 a tick, so growth speeds up: from 4 it
    // is 3 segments, then 5, then 7. With aux_int at 1 or less nothing is pushed on this tick, but
    // it still rises.
    for (std::int32_t k = 1; k < j.aux_int; ++k) {
      const Mat34 m = rotation_from_angles(j.angle);
      j.push_segment(m);
      // start_position is not fixed here but is the moving centre of the spiral. It goes along
      // positive y, against the usual forward direction, and since speed drops by 2 per segment it
      // slows down and can turn back.
      add(j.start_position, rotate(m, {0, j.speed, 0}));
      if (j.sub_kind == 0) {
        j.position = j.start_position;
      } else {
        // target_position is not a place in these sub-kinds: element 0 is the radius and element 1
        // the angle in degrees. Each segment turns by 20 degrees and shrinks the radius by 2.5.
        j.target_position[1] -= 20;
        const float t = j.target_position[1] * detail::deg_to_rad, z = j.angle[2] * detail::deg_to_rad;
        const float q = j.target_position[0];
        const Vec3 o{q * std::sin(t) * std::cos(z), q * std::sin(t) * std::sin(z), q * std::cos(t)};
        // Sub-kinds 1 and 2 sit on one side of the centre and the higher ones on the opposite
        // side, which lets two trails wind round each other.
        const float sign = j.sub_kind <= 2 ? 1.0f : -1.0f;
        for (std::size_t r = 0; r < 3; ++r) j.position[r] = j.start_position[r] + sign * o[r];
        j.target_position[0] -= 2.5f;
      }
      j.speed -= 2;
    }
    j.aux_int += 2;
    fade();
  }

  // There are two ways to build the bolt. Sub-kinds 0 to 3, 16 and 21 go on from the current head
  // and chase the target until close, while 6, 7, 18 and 19 start again from start_position on
  // each tick. Other sub-kinds get just the common tick.
  void thunder(Joint& j) {
    auto& random = ctx_.random;
    const std::uint32_t sub = j.sub_kind;
    // Pushes a segment but does not move the head, despite the name. The caller has to pass the
    // returned matrix to forward, which the chasing loop does after its test for arrival.
    const auto wobble_push_forward = [&] {
      const Mat34 m = rotation_from_angles(sum(j.angle, j.aux));
      j.push_segment(m);
      return m;
    };
    if (sub <= 3 || sub == 16 || sub == 21) {
      // Two places are enough because the branch that fills them ends in a break, so it runs at
      // most once a tick and adds at most two sprites.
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
        // Sub-kind 1 swings by -128 to 127 degrees whatever its width. The others divide by the
        // width, which must not be zero: at width 50 the swing stays within about 10 degrees.
        if (sub == 1) {
          j.aux[0] = f((r1 & 255) - 128);
          j.aux[2] = f((r2 & 255) - 128);
        } else {
          j.aux[0] = f((r1 & 1023) - 512) / j.width;
          j.aux[2] = f((r2 & 1023) - 512) / j.width;
        }
        const Mat34 m = wobble_push_forward();
        if (sub == 3) {
          // Sub-kind 3 has no arrival test and runs all its steps. If a step finds the target more
          // than 150 units away, life becomes 0 and the count in update_joints ends the trail this
          // tick.
          if (d > 150) j.life = 0;
        } else if (d < 1.5f * j.speed) {
          if (j.width == 50) {
            deferred[deferred_count++] = {1987, j.position, j.angle, j.light};
            if ((random.next() & 7) == 0) {
              const std::int32_t ra = random.next(), rb = random.next(), rc = random.next();
              deferred[deferred_count++] = {
                  2027, sum(j.target_position, {f(ra % 64 - 32), f(rb % 64 - 32), f(rc % 64 - 32)}), j.angle,
                  j.light};
            }
            // Just sub-kind 0 can start an extra bolt, in the first 500 of each 1000 units of time
            // and on one value in 16. The bolt is made as sub-kind 1, so it cannot start further
            // ones.
            if (sub == 0 && t1000_ < 500 && (random.next() & 15) == 0) {
              const std::int32_t a = random.next(), b = random.next(), c = random.next(), w = random.next();
              bolt = {{sum(j.target_position, {f(a % 100 - 50), f(b % 100 - 50), f(c % 120 - 60)}), f((w & 7) + 6)}};
            }
          }
          break;
        }
        forward(j, m, j.speed);
      }
      // create is handed the same random state, so it is called after the draws for the bolt.
      // Calling it inside the loop could change which values those draws get.
      for (std::size_t k = 0; k < deferred_count; ++k) {
        const DeferredSprite& s = deferred[k];
        fx_.create(random, ctx_.time, s.kind, s.position, s.angle, s.light, 0, 1);
      }
      if (bolt) fx_.create_joint(random, 2061, bolt->first, j.target_position, j.angle, 1, j.target, bolt->second);
      return;
    }
    // Sub-kind 6 waits until its life is down to 4 before it draws a path, and makes no draws
    // until then.
    if (sub == 6 && j.life > 4) return;
    if (sub != 6 && sub != 7 && sub != 18 && sub != 19) return;
    // Drops the forward step and lays the whole path again with new draws, so its shape changes
    // from tick to tick.
    j.position = j.start_position;
    for (std::uint64_t step = 0; step < j.max_segments; ++step) {
      float s = 0;
      if (sub == 6) {
        const std::int32_t r1 = random.next(), r2 = random.next();
        // A new far point below the start is picked at each step, which replaces the trail's
        // stored target. A draw of 150 puts it 2200 units away in that axis.
        j.target_position = sum(j.start_position, {f(r1 % 200 + 2050), f(r2 % 200 + 2050), -10000});
        s = f(random.next() % 100 + 50);
      } else if (sub == 7) {
        s = f(random.next() % 100 + 50);
      } else {
        s = sub == 18 ? 110 : j.width + 25;
      }
      steer(j, j.target_position, s);
      if (sub == 6 || sub == 7) {
        // The offset is added without centring it round zero, so these two sub-kinds lean to one
        // side: a draw of 50 gives 70 degrees.
        j.aux[0] = f(random.next() % 100 + 20);
        j.aux[2] = f(random.next() % 100 + 20);
      } else if (sub == 18) {
        j.aux[0] = f((random.next() & 63) - 32);
        j.aux[2] = f((random.next() & 63) - 32);
      } else {
        for (float& a : j.aux) a = f((random.next() & 1023) - 512) / j.width;
      }
      const Mat34 m = wobble_push_forward();
      // The light's draw is made just for wide trails, so a change to this width limit also shifts
      // the random values of whatever is updated later.
      if (sub == 18 && j.width >= 50) {
        const float c = f((random.next() & 3) + 4) * 0.04f;
        light_at(ctx_, j.position, {0.1f * c, 0.1f * c, 0.5f * c}, 2);
      }
      forward(j, m, j.speed);
    }
  }

  // Lays the path anew while its sub-kind calls for it. Sub-kinds 2, 5 and 6 share lightning_path,
  // 8 to 10 use a two-part path along one axis, and 11 follows its own rotation.
  void lightning(Joint& j, const Mat34& r0) {
    auto& random = ctx_.random;
    const std::uint32_t sub = j.sub_kind;
    const std::int64_t n = static_cast<std::int64_t>(j.max_segments);
    if (sub == 0) {
      // From life 15 down no new path is laid, and just the third light channel changes.
      if (j.life < 16) {
        j.light[2] -= 10.12f;
        return;
      }
      const std::int32_t r1 = random.next(), r2 = random.next();
      // The aim is jittered once per tick and kept in a local value. target_position stays as it
      // was, so the end point shakes round it without drifting away.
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
      // This local value hides the static end function for the rest of the block. Just sub-kind 2
      // uses it, to place its sprites where the path finished.
      const LightningEnd end = joints::lightning_path(j, random);
      if (sub != 2) return;
      for (int k = 0; k < 2; ++k) {
        fx_.push_sprite_request(2038, end.position, 1.5f, end.colour, f(random.next() % 360), 0);
      }
      fx_.create(random, ctx_.time, 2298, end.position, j.angle, end.colour, 0, 1);
      return;
    }
    // The last five segments are kept for closing in on the target. With 20 segments, 15 follow
    // the free part, 4 each cover a fifth of the remaining gap, and the last is put on the target.
    // With five or fewer the free part is empty.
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
      // A fifth of the gap left after the free part, measured once. The jitter added below is not
      // corrected on the way, so the final segment is set straight to the target to close what
      // remains.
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
      // The step runs along positive y, against the forward direction, and its length follows the
      // width: a width of 13 gives steps of 10 units.
      const Vec3 s = rotate(r0, {0, j.width / 1.3f, 0});
      j.position = j.start_position;
      if (first > 0) {
        // The first pass lays a straight line and leaves its end in target_position. The second
        // pass goes back to the start and lays a jittered line beside it, and the last segment
        // joins that one to the same end.
        for (std::int64_t k = 0; k < first; ++k) {
          add(j.position, s);
          j.push_segment(r0);
          j.target_position = j.position;
        }
        j.position = j.start_position;
        // The jitter grows with the width, and a width of 40 gives 5. The lower limit of 1 keeps
        // the remainder below from dividing by zero.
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

  // ---- flares, spirits and orbits ----
  void flicker(float base, float k, const Vec3& tint, std::int32_t radius) {
    // The light is placed at joint_position_, so the caller has to store the head there first. The
    // two low bits of one draw are added to base: blue_flicker, with base 8 and factor 0.03, gets
    // a strength of 0.24 to 0.33.
    const float c = f((ctx_.random.next() & 3) + static_cast<std::int32_t>(base)) * k;
    light_at(ctx_, joint_position_, {tint[0] * c, tint[1] * c, tint[2] * c}, radius);
  }
  void blue_flicker(const Joint& j) {
    joint_position_ = j.position;
    flicker(8, 0.03f, {0.4f, 1, 0.8f}, 2);
  }
  void request(EffectKind kind, const Vec3& at, float scale, const Vec3& colour, float rotation) {
    fx_.push_sprite_request(kind, at, scale, colour, rotation, 0);
  }
  float rotation_draw() { return f(ctx_.random.next() % 360); }
  // Tells whether a queued move already drops this model effect. A trail that handles it earlier
  // in the tick can do so, and the later trails on the same effect then have to end too.
  // update_joints does not empty model_moves, so an entry counts as long as it is in the list.
  bool pending_kill(std::uint64_t slot) const {
    return std::ranges::any_of(fx_.model_moves, [&](const ModelEffectMove& m) { return m.slot == slot && !m.keep; });
  }
  std::int32_t slot_g() const {
    const std::int32_t i = static_cast<std::int32_t>(slot_);
    return wrap(std::int64_t{i} * 53731 + ((i & 1) != 0 ? ctx_.tick : -std::int64_t{ctx_.tick}));
  }
  // The yaw moved by more than 20 degrees, the short way round.
  static bool turned_far(float before, float after) {
    float d = std::fabs(after - before);
    // From 350 to 10 the raw difference is 340, which becomes 20 and does not count as far; from
    // 350 to 15 it becomes 25 and does.
    if (d > 180) d = 360 - d;
    return d > 20;
  }

  // Moves the head from an orbit round target_position to a swaying point near p as life runs from
  // 30 to 0. The weight w is a percentage, 100 for the orbit and 0 for p.
  void orbit_blend(Joint& j, const Vec3& p) {
    const bool seven = j.sub_kind == 7;
    // Stretches a life of 30 to 40, the scale on which the limits below are set.
    const float L = f(j.life) * 40 / 30;
    const std::int32_t g = slot_g();
    const Vec3 v = seven ? wander(g, 0.0613f, 0.048f, 0.1113f) : wander(g, 0.09195f, 0.072f, 0.16695f);
    const std::int32_t h = wrap(std::int64_t{static_cast<std::int32_t>(slot_)} * 51231 + g / 10);
    const float divisor = f(j.aux_int) + 30;
    // With aux_int at 0 the divisor cancels the 30, and life 15 gives L = 20 and w = 80. Both
    // branches meet at their limit, 70 at L = 10 and 80 at L = 20, so the head does not jump. A
    // larger aux_int lowers the weight. It must not be -30.
    const float w = seven ? (L < 10 ? 7 * L : L + 60) / divisor * 30 : (L < 20 ? 4 * L : L + 60) / divisor * 30;
    // Sub-kind 7 starts on the target point and opens out to 150 units, while the other starts at
    // 150 and closes in, reaching zero at L = 10.
    const float radius = seven ? std::min(std::max(40 - L, 0.0f) * 15, 150.0f) : std::min(std::max(L - 10, 0.0f) * 5, 150.0f);
    const Vec3 q{j.target_position[0] + radius * v[0], j.target_position[1] + radius * v[1],
                 j.target_position[2] + radius * v[2]};
    const auto wave = [&](std::int32_t offset) {
      // The offsets shift the phase of y and z, so the 25 unit sway round p is not along one line.
      return static_cast<float>(std::cos(static_cast<double>(f(wrap(std::int64_t{h} + offset)) * 0.01f)));
    };
    j.position[0] = ((p[0] + 25 * wave(0)) * (100 - w) + q[0] * w) * 0.01f;
    j.position[1] = ((p[1] + 25 * wave(3711)) * (100 - w) + q[1] * w) * 0.01f;
    j.position[2] = ((p[2] + 25 * wave(7422)) * (100 - w) + q[2] * w) * 0.01f + (seven ? 100.0f : 0.0f);
  }
  void flare_requests(const Joint& j, const Vec3& colour) {
    for (int k = 0; k < 3; ++k) {
      // Rotation is drawn before size for each of the three sprites, and this order is part of the
      // scene's random sequence.
      const float rotation = rotation_draw();
      const float b = f(ctx_.random.next() & 1);
      if (k == 0) request(2038, j.position, (8 + b) * 0.1f, colour, rotation);
      else request(1957, j.position, (8 + b) * 0.18f, colour, rotation);
    }
  }

  bool flare(Joint& j) {
    const std::uint32_t sub = j.sub_kind;
    const auto fade = [&] {
      if (j.life < 10) detail::divide_light(j.light, 1.3f);
    };
    if (sub == 0 || sub == 18) {
      // The angle is in radians and follows life, so it turns by itself as life falls: without a
      // variant, life 30 and phase 0 give 3.0, then 2.9. A variant other than -1 replaces the
      // fixed rate as a divisor and must not be zero.
      float a = 0;
      if (j.variant != -1) a = (f(j.life) + j.phase) / f(j.variant);
      else if (sub == 0) a = (f(j.life) + j.phase) * 0.1f;
      else a = (2 * f(j.life) + j.phase) * 0.1f * (j.option == 1 ? -1.0f : 1.0f);
      // speed is the radius of the circle here. x and y are set afresh round the target, while the
      // height builds up from tick to tick.
      j.position[0] = start_.target[0] + std::cos(a) * j.speed;
      j.position[1] = start_.target[1] - std::sin(a) * j.speed;
      if (sub == 0) {
        j.position[2] += j.climb;
      } else {
        j.position[2] += j.climb * 1.1f;
        j.speed += 0.1f;
        j.width += 0.2f;
      }
      fade();
      if (j.target.tag == EffectTarget::Entity) {
        if (const auto a2 = ctx_.action_of(j.target.id)) {
          // During these actions a narrow flare becomes sub-kind 1, which stays in place. Growth
          // stops and life is cut to 10 at most, so the fade starts on the next tick.
          if (j.width < 40 && ((*a2 >= 13 && *a2 <= 33) || (*a2 >= 56 && *a2 <= 60))) {
            j.sub_kind = 1;
            j.grows = false;
            j.life = std::min(j.life, 10);
          }
        }
      }
      return true;
    }
    if (sub == 1) {
      fade();
      return true;
    }
    if (sub == 2 || sub == 19) {
      if (j.life < 26) {
        // aux[2] is a vertical speed that changes by 5 each tick, so from 0 the head rises by 5,
        // then 10, then 15. x and y are pinned to the target.
        j.aux[2] += sub == 2 ? 5.0f : -5.0f;
        j.position[0] = start_.target[0];
        j.position[1] = start_.target[1];
        j.position[2] += j.aux[2];
      }
      fade();
      return true;
    }
    if (sub == 12) {
      const float a = (f(j.life) + j.aux[0]) * 0.1f;
      const float r = -26 * std::cos(a);
      const float z = 26 * std::sin(a) - 0.3f * (90 - f(j.life));
      // start_.target is what the last tick left in target_position, so aux[1] and aux[2] act as a
      // drift per tick and not as a fixed offset. The head circles that drifting point in an
      // upright plane set by the yaw, and sinks by 0.3 for each life below 90.
      j.target_position[0] = start_.target[0] + j.aux[1];
      j.target_position[1] = start_.target[1] + j.aux[2];
      const float yaw = (90 - start_.angle[2]) * 0.017453292f;
      j.position[0] = j.target_position[0] + r * std::sin(yaw);
      j.position[1] = j.target_position[1] + r * std::cos(yaw);
      j.position[2] = j.target_position[2] + z;
      fade();
      return true;
    }
    // The sub-kinds below belong to kind 2056 alone; kind 2084 has no further step.
    if (j.kind != 2056) return true;
    if (sub == 7) {
      if (j.target.tag == EffectTarget::None) return end(j);
      const auto at = ctx_.locate(j.target);
      if (!at) return end(j);
      // Life drops by one a tick, so a test for one exact value fires once. A trail created with
      // less than 30 life makes no sound here.
      if (j.life == 30) fx_.queue_sound(66);
      orbit_blend(j, *at);
      flare_requests(j, {0.5f, 0.5f, 1});
      if (j.life == 1) fx_.create(ctx_.random, ctx_.time, 2022, j.position, {0, 0, 0}, {1, 1, 1}, 1, 0.6f);
      if (j.life <= 9) detail::divide_light(j.light, 1.3f);
      return true;
    }
    if (sub == 11) {
      if (j.target.tag != EffectTarget::ModelEffect || pending_kill(j.target.slot)) return end(j);
      const auto state = ctx_.model_effect_state(j.target.slot);
      if (!state) return end(j);
      if (j.life == 30) fx_.queue_sound(66);
      orbit_blend(j, state->base);
      // A trail with option 1 carries the model effect along through a queued move; with other
      // options it just circles it. When someone is near, the explosion is made here and the move
      // is queued with keep off, which pending_kill then reports to later trails.
      if (j.option == 1) {
        bool keep = true;
        if (state->flag_ce != 1 || state->sub_kind == 99) {
          // The carried effect's target is the one who shot it: he is never
          // the one it bursts beside.
          const std::uint16_t mode = state->target.tag == EffectTarget::Entity ? 1 : 0;
          if (ctx_.anyone_near(j.position, 100, mode, state->target.id)) {
            fx_.create_explosion(ctx_.random, ctx_.time, j.position);
            keep = false;
          }
        } else {
          ctx_.random.next();
        }
        fx_.model_moves.push_back({j.target.slot, j.position, keep, false, false});
      }
      flare_requests(j, {0.3f, 0.3f, 0.5f});
    }
    return true;
  }

  // Sub-kinds 0 to 3 trace along a model effect, 5 and 6 climb and home in on a target, 7 sways
  // upward, and 12, 14 and 15 live just as long as their model effect.
  bool rising(Joint& j) {
    const std::uint32_t sub = j.sub_kind;
    if (sub <= 3) {
      const auto state = j.target.tag == EffectTarget::ModelEffect ? ctx_.model_effect_state(j.target.slot)
                                                                    : std::optional<ModelEffectState>{};
      if (!state) {
        // Ends the trail by way of the normal tick: the result is true, a growing trail pushes
        // once more, and the count then takes life below zero.
        j.life = -1;
        return true;
      }
      Vec3 d;
      // A third of the way from base to position, so the three rounds use the points at one third,
      // two thirds and the full length. speed serves as an added angle, and the rounds lie at -60,
      // -30 and 0 degrees from it.
      for (std::size_t r = 0; r < 3; ++r) d[r] = (state->position[r] - state->base[r]) / 3;
      const float phi = state->angle2[1] + j.speed - 60;
      bool pushing = true;
      for (int k = 1; k <= 3; ++k) {
        j.target_position = k == 1 ? sum(state->base, d) : sum(j.target_position, d);
        const Mat34 m = rotation_from_angles({state->angle2[0], phi + 30 * f(k - 1), state->angle2[2]});
        j.position = sum(j.target_position, rotate(m, j.aux));
        // Stops one short of the limit: with 20 segments, the last push happens at a count of 18.
        // The head is still worked out for the remaining rounds, so it ends on the last point.
        if (pushing && std::int64_t{j.segment_count} + 1 < static_cast<std::int64_t>(j.max_segments)) {
          j.push_segment(rotation_from_angles(j.angle));
        } else {
          pushing = false;
        }
      }
      if (j.life < 15) detail::divide_light(j.light, 1.5f);
      return true;
    }
    if (sub == 5 || sub == 6) {
      if (sub == 6 && j.target.tag == EffectTarget::None) return end(j);
      // Sub-kind 5 first climbs and then homes in. Sub-kind 6 homes in from the start and climbs
      // as well while its life is 30 or more.
      const bool climbing = j.life >= (sub == 5 ? 25 : 30);
      if (climbing) {
        j.angle[2] = start_.angle[2] - 10;
        j.position[2] += 2.5f;
      }
      if (!climbing || sub == 6) {
        j.speed = std::min(j.speed + 5, 30.0f);
        if (j.target.tag != EffectTarget::None) {
          if (const auto a = ctx_.locate(j.target)) j.target_position = sum(*a, {0, 0, 150});
        }
        const float yaw = j.angle[2];
        steer(j, j.target_position, j.speed);
        const float d = distance(j.position, j.target_position);
        // Close to the target, a large turn means the head is circling it. Taking 10 off the
        // speed, against the 5 gained each tick, shortens the stride. speed is also the turning
        // step, so that falls too.
        if (d <= 70 && j.speed >= 20 && turned_far(yaw, j.angle[2])) j.speed -= 10;
        if (j.life < (sub == 5 ? 10 : 15)) grey(j, j.light[0] / 1.2f);
      }
      blue_flicker(j);
      return true;
    }
    if (sub == 7) {
      j.position[0] = j.start_position[0] + std::sin(f(j.life) / 2.5f) * j.aux[0];
      j.position[1] = j.start_position[1];
      j.position[2] += j.speed;
      j.speed -= 0.1f;
      j.aux[0] -= 0.1f;
      if (j.life <= 14) detail::divide_light(j.light, 1.2f);
      return true;
    }
    if (sub == 12 || sub == 14 || sub == 15) {
      if (j.target.tag != EffectTarget::ModelEffect) return end(j);
      if (pending_kill(j.target.slot) || !ctx_.model_effect_state(j.target.slot)) {
        j.alive = false;
        return false;
      }
      auto& random = ctx_.random;
      if (sub == 14) {
        request(1983, j.position, 5, j.light, 0);
        fx_.create(random, ctx_.time, 2027, j.position, j.angle, j.light, 34, 1);
        fx_.create(random, ctx_.time, 2027, j.position, j.angle, j.light, 35, 1);
        fx_.create(random, ctx_.time, 1983, j.position, j.angle, {0.7f, 0.3f, 0.3f}, 10, 4);
        // Set after the sprites above have used the earlier light. As it is set on each tick, the
        // fade below does not build up for sub-kind 14.
        j.light = {1, 1, 0.2f};
      } else if (sub == 15) {
        for (int k = 0; k < 2; ++k) fx_.create(random, ctx_.time, 2037, j.position, j.angle, j.light, 3, 0.5f);
      }
      if (j.life <= 14) detail::divide_light(j.light, 1.2f);
      blue_flicker(j);
    }
    return true;
  }

  // Sub-kinds 0, 1, 2, 6 and 7 have a step for kind 2060 alone. Those in the switch run for both
  // kinds.
  void spirit(Joint& j) {
    auto& random = ctx_.random;
    const std::uint32_t sub = j.sub_kind;
    const bool spirit_only = j.kind == 2060;
    if (sub == 0 && spirit_only) {
      if (j.width == 80) spawns_.push_back({j.position, j.angle, j.light, 226, 0});
      if (j.target.tag != EffectTarget::None) {
        if (const auto a = ctx_.locate(j.target)) j.target_position = sum(*a, {0, 0, 80});
      }
      steer(j, j.target_position, 10);
      const float hx = start_.target[0] - start_.head[0], hy = start_.target[1] - start_.head[1];
      // Once set, arrived is not cleared here. The distance uses the head and target from before
      // the forward step, and ignores height.
      if (!j.arrived && std::sqrt(hx * hx + hy * hy) <= 2 * j.speed) j.arrived = true;
      const std::int32_t r1 = random.next(), r2 = random.next();
      // Part of the last wobble is carried over, 0.6 for pitch and 0.8 for yaw, so the path curves
      // instead of jumping. Here the wobble is written into the angle itself, unlike in
      // homing_fire.
      const float a = f((r1 & 31) - 16) * 0.2f + j.aux[0];
      const float c = f((r2 & 31) - 16) * 0.8f + j.aux[2];
      j.angle[0] += a;
      j.angle[2] += c;
      j.aux[0] = 0.6f * a;
      j.aux[2] = 0.8f * c;
      // Without a terrain the ground is taken as 200 below the head. That lies inside the band of
      // 100 to 400, so neither height limit applies.
      const float ground = ctx_.terrain ? ctx_.terrain->height_at(j.position[0], j.position[1]) : j.position[2] - 200;
      if (j.position[2] < ground + 100) {
        j.aux[0] = 0;
        j.angle[0] = -5;
      } else if (j.position[2] > ground + 400) {
        j.aux[0] = 0;
        j.angle[0] = 5;
      }
      grey(j, f(j.life) * 0.1f);
      joint_position_ = j.position;
      // The negative factor hands the terrain a colour between -0.04 and -0.07 per channel.
      flicker(4, -0.01f, {1, 1, 1}, 4);
      return;
    }
    if (sub == 1 && spirit_only) {
      request(1957, j.position, 4, {0.8f, 0.4f, 1}, rotation_draw());
      return;
    }
    if ((sub == 2 || sub == 6 || sub == 7) && spirit_only) {
      Vec3 c;
      if (j.life >= 10) {
        c = sub == 2 ? Vec3{1, 0.5f, 0.1f} : Vec3{0.3f, 0.3f, 1};
      } else {
        detail::divide_light(j.light, 1.2f);
        c = j.light;
      }
      j.speed += 5;
      if (sub == 2 && j.life == 19) {
        const std::int32_t r1 = random.next(), r2 = random.next(), r3 = random.next();
        const Vec3 head = sum(j.start_position, {f(r2 % 200 - 100), f(r3 % 200 - 100), -200});
        fx_.create_joint(random, 2056, head, head, {0, 0, f(r1 % 360)}, 2, {}, 40);
      }
      // Whole-number division makes the sprite grow in steps: 4 at life 20, 6 at life 9 and 8 at
      // life 0.
      request(1957, j.position, f((20 - j.life) / 5 + 4), c, rotation_draw());
      return;
    }
    switch (sub) {
      case 3: {
        const std::int32_t g = wrap(std::int64_t{static_cast<std::int32_t>(slot_)} + ctx_.tick);
        const Vec3 v = wander(g, 0.0613f, 0.048f, 0.1113f);
        for (std::size_t r = 0; r < 3; ++r) j.position[r] += 50 * v[r];
        request(1957, j.position, 3, {1, 0.5f, 0.1f}, rotation_draw());
        request(2038, j.position, 1.5f, {1, 0.5f, 0.1f}, rotation_draw());
        return;
      }
      case 8:
        if (j.life >= 42) {
          j.speed = 10;
          j.angle[0] = 110;
        } else {
          j.speed = 50;
          const float x0 = start_.angle[0];
          // From 180 or less the pitch jumps to just past 180, so a start at 110 with a draw of 4
          // gives 183. It then rises by 2 or more a tick, and once beyond 360 it stays put without
          // a draw.
          if (x0 <= 180) j.angle[0] = 180 + f(random.next() % 3) + 2;
          else if (x0 <= 360) j.angle[0] = x0 + f(random.next() % 3) + 2;
        }
        return;
      case 9: {
        const std::int32_t r1 = random.next(), r2 = random.next();
        j.position[0] += f(r1 % 10 - 5);
        j.position[1] += f(r2 % 10 - 5);
        j.position[2] += j.speed;
        j.speed += 1;
        if (j.life <= 9) detail::divide_light(j.light, 1.15f);
        return;
      }
      case 13: {
        if (j.target.tag != EffectTarget::None) {
          if (const auto a = ctx_.locate(j.target)) j.target_position = *a;
        }
        // On about half the ticks the pitch is pulled toward -90 by 20 degrees, before the steer
        // below works on it.
        if ((random.next() & 1) == 0) j.angle[0] += j.angle[0] < -90 ? 20.0f : -20.0f;
        const std::int32_t r1 = random.next(), r2 = random.next();
        const Vec3 aim = sum(j.target_position, {f(r1 % 150 - 70), f(r2 % 150 - 70), 50});
        steer(j, aim, j.speed - 20);
        j.speed = j.speed > 50 ? 50 : j.speed + 1;
        // Near its aim the trail loses a second life per tick, so it ends sooner once it has
        // arrived.
        if (distance(j.position, aim) < 50) j.life -= 1;
        if (j.life < 10) detail::divide_light(j.light, 1.2f);
        const float scale = f((j.life / 10) * 2 + 2);
        request(1957, j.position, scale, j.light, rotation_draw());
        request(2038, j.position, scale / 2, j.light, rotation_draw());
        return;
      }
      case 14: {
        j.angle[0] = start_.angle[0] - 2;
        const std::int32_t k = random.next() % 5;
        const EffectKind kind = k == 0 ? 2303 : k <= 2 ? 2304 : 2305;
        fx_.create(random, ctx_.time, kind, j.position, j.angle, j.light, k <= 2 ? 2 : 4, 1);
        return;
      }
      case 15: {
        // Added as unsigned, so the 16-bit value wraps at its limit. Each tick adds 3 to c, and
        // the stride c + 30 goes 33, 36, 39 from a variant of 0.
        j.variant = static_cast<std::int16_t>(static_cast<std::uint16_t>(j.variant) + 30u);
        const float c = f(j.variant) * 0.1f;
        const float s = std::sin(j.angle[2]), co = std::cos(j.angle[2]);
        if (j.life <= 34) {
          fx_.create(random, ctx_.time, 2002, j.position, j.angle, {1, 1, 1}, 7, 1);
          if ((random.next() & 1) == 0) {
            const Vec3 head{j.position[0] - s * (40 - c), j.position[1] + co * (40 - c), 350};
            fx_.create_joint(random, 2060, head, head, {0, 0, 0}, 14, {}, 0.9f);
            fx_.create_joint(random, 2060, head, head, {0, 0, 3}, 14, {}, 0.9f);
          }
        }
        const Vec3 d{s * (c + 30), -co * (c + 30), 0};
        if (j.target.tag == EffectTarget::ModelEffect) {
          // The effect is sent to the point the head itself takes a few lines down, which keeps
          // the two together.
          fx_.model_moves.push_back({j.target.slot, sum(j.position, d), true, true, true});
        }
        add(j.position, d);
        return;
      }
      case 18:
        j.speed += 3;
        // Six ticks up and six down, by 6 each, swing the value over 36. The pitch follows it with
        // the sign turned, 90 degrees lower.
        j.variant = static_cast<std::int16_t>(j.variant + (j.life % 12 < 6 ? 6 : -6));
        j.angle[0] = -f(j.variant) - 90;
        j.angle[2] = start_.angle[2] + 10;
        if (j.target.tag == EffectTarget::ModelEffect) {
          fx_.model_moves.push_back({j.target.slot, j.position, true, true, false});
        }
        fx_.create(random, ctx_.time, 2027, j.position, j.angle, {1, 1, 1}, 19, 7);
        return;
      default:
        return;
    }
  }

  // Fills the sprite by hand and writes it directly instead of going through create, so flags such
  // as alive and moves must be set here.
  void spark(const Joint& j, std::uint32_t sub, float scale, std::int32_t life) {
    SpriteEffect s;
    s.kind = s.texture_kind = 1998;
    s.sub_kind = sub;
    s.scale = scale;
    s.life = life;
    s.position = s.origin = j.position;
    s.angle = j.angle;
    s.light = sum(j.light, {0.5f, 0.5f, 0.5f});
    s.alive = true;
    s.moves = true;
    fx_.write_sprite(s);
  }

  bool laser(Joint& j) {
    const std::uint32_t sub = j.sub_kind;
    // These sub-kinds have no path of their own. The head is pinned to a point of the model effect
    // or to the entity, and the trail ends when that cannot be found.
    if (sub == 5 || sub == 10 || sub == 11) {
      if (j.target.tag == EffectTarget::ModelEffect) {
        if (const auto s = ctx_.model_effect_state(j.target.slot)) {
          j.position = sub == 11 ? s->point_b : s->point_a;
          return true;
        }
      } else if (j.target.tag == EffectTarget::Entity) {
        if (const auto a = ctx_.locate(j.target)) {
          j.position = *a;
          return true;
        }
      }
      j.alive = false;
      return false;
    }
    if (sub != 0 && sub != 16) return true;
    bool hit = false;
    if (j.life >= 100) {
      if (sub == 0) {
        j.angle[2] = start_.angle[2] + 10;
        j.position[2] += 6;
      } else {
        // aux_int gives both the side and the strength: with 1 the yaw falls by 20 a tick, with -1
        // it rises by 20, and the sideways drift changes sign with it.
        j.angle[2] = start_.angle[2] - 20 * f(j.aux_int);
        const std::int32_t r1 = ctx_.random.next(), r2 = ctx_.random.next();
        j.position[0] += f(j.aux_int * (r1 % 5 + 3));
        j.position[1] += f(j.aux_int * (r2 % 5 + 3));
        j.position[2] += 8;
      }
    } else {
      j.speed = sub == 0 ? std::min(j.speed + 5, 30.0f) : std::min(j.speed + 7, 40.0f);
      if (j.target.tag != EffectTarget::None) {
        if (const auto a = ctx_.locate(j.target)) j.target_position = sum(*a, {0, 0, 120});
      }
      const float yaw = j.angle[2];
      steer(j, j.target_position, j.speed);
      const float d = distance(j.position, j.target_position);
      if (d <= 35) {
        // A hit clears alive but does not return yet, so the light, the spark and the sound are
        // still made at the point of impact. The false result at the end then skips the push.
        hit = true;
        j.alive = false;
      } else if (d <= 70 && j.speed >= 20 && turned_far(yaw, j.angle[2])) {
        j.speed -= 10;
      }
    }
    blue_flicker(j);
    if (hit) {
      spark(j, 1, 0, 10);
      fx_.queue_sound(35);
    }
    if (sub == 0) spark(j, 0, 0.15f, 2);
    else fx_.create(ctx_.random, ctx_.time, 2027, j.position, j.angle, {0.4f, 0.8f, 1}, 31, 0.8f);
    return !hit;
  }

  void energy(Joint& j) {
    const std::uint32_t sub = j.sub_kind;
    if (sub >= 1 && sub <= 3) {
      j.speed += 4;
      if (j.target.tag != EffectTarget::None) {
        if (const auto a = ctx_.locate(j.target)) j.target_position = sum(*a, {0, 0, 120});
      }
      steer(j, j.target_position, 10);
      // Brightens toward the end: 0 at life 12 and 1 at life 2. The sub-kind picks which channel
      // gets the full value.
      const float c = f(12 - j.life) * 0.1f;
      j.light = sub == 1 ? Vec3{0.4f * c, 0.6f * c, c} : sub == 2 ? Vec3{0.4f * c, c, 0.6f * c} : Vec3{c, 0.6f * c, 0.4f * c};
      if (j.life == 1) {
        const std::int32_t r1 = ctx_.random.next(), r2 = ctx_.random.next();
        request(2038, j.target_position, f((r2 & 7) + 8) * 0.2f, j.light, f(r1 % 360));
      }
      return;
    }
    if (sub == 8) {
      j.speed += 4;
      if (j.life >= 11) steer(j, j.target_position, 10);
      else if (j.life < 6) detail::divide_light(j.light, 1.8f);
      request(1957, j.position, 1, j.light, 0);
      return;
    }
    if (sub == 9) {
      if (j.target.tag != EffectTarget::None) {
        if (const auto a = ctx_.locate(j.target)) {
          const Vec3 d{(*a)[0] - j.target_position[0], (*a)[1] - j.target_position[1], (*a)[2] - j.target_position[2]};
          // Just the filled part of the tail moves with the target, and the clamp keeps the count
          // inside the tail's array.
          const std::int32_t n = std::clamp<std::int32_t>(j.segment_count, 0, static_cast<std::int32_t>(Joint::tail_size));
          for (std::int32_t k = 0; k < n; ++k) {
            for (Vec3& p : j.tail[static_cast<std::size_t>(k)].points) add(p, d);
          }
          j.target_position = *a;
        }
      }
      // The head circles by 0.2 radians a tick on a radius that shrinks by 1, while the height
      // rises by 1 for each life lost. When the radius would go below zero, life is set to 0 and
      // the trail ends this tick.
      const float turn = f(j.aux_int) * 0.1f;
      j.position = {j.target_position[0] + j.aux[0] * std::sin(turn), j.target_position[1] + j.aux[0] * std::cos(turn),
                    j.target_position[2] + 10 + (90 - f(j.life))};
      j.aux_int += 2;
      j.aux[0] -= 1;
      if (j.aux[0] < 0) {
        j.aux[0] = 0;
        j.life = 0;
        detail::divide_light(j.light, 1.1f);
      } else if (j.life > 80) {
        detail::scale_light(j.light, 1.25f);
      } else if (j.life < 50) {
        detail::divide_light(j.light, 1.1f);
      }
    }
  }

  // Passes the head to flicker. It has to be set before each use, since a new Step starts with it
  // at zero.
  Vec3 joint_position_{};

  Effects& fx_;
  JointContext& ctx_;
  std::size_t slot_;
  std::int32_t t1000_;
  std::vector<JointSpawn>& spawns_;
  Start start_;
};

// Kind and sub-kind pairs that do not move forward by their speed.
bool holds_still(const Joint& j) {
  // Asked before the kind's step runs, so a flare that turns into sub-kind 1 during a tick has
  // already moved forward in it. The kind's step may still move these trails itself.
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

// Lays a whole path from start_position to target_position and leaves the head on the target. The
// caller passes the random state; two draws are used for each segment but the last. life is read
// for the fade and not changed.
LightningEnd lightning_path(Joint& j, SceneRandom& random) {
  j.position = j.start_position;
  const Mat34 m = rotation_from_angles(j.angle);
  const std::int64_t n = static_cast<std::int64_t>(j.max_segments);
  const std::int64_t first = n > 5 ? n - 5 : 0;
  for (std::int64_t k = 0; k < first; ++k) {
    const std::int32_t r1 = random.next(), r2 = random.next();
    j.position[0] += f(r1 % 20 - 10);
    j.position[1] += f(r2 % 20 - 10);
    // The free part falls straight down by a fixed amount apart from the jitter, and does not look
    // at the target. The four steps after it make up the difference.
    j.position[2] -= j.sub_kind == 6 ? 13.0f : 16.0f;
    j.push_segment(m);
  }
  Vec3 d;
  for (std::size_t r = 0; r < 3; ++r) d[r] = (j.target_position[r] - j.position[r]) * 0.2f;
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
  // The colour is taken after the fade, so the sprites at the end dim with the trail. A light of
  // 1, 1, 1 gives 0.5, 0.6, 1.
  return {j.target_position, {j.light[0] * 0.5f, j.light[1] * 0.6f, j.light[2]}};
}

}  // namespace joints

// The result is a view of spawns_, which the next call clears, so the caller has to use or copy
// the entries before then.
std::span<const JointSpawn> Effects::update_joints(JointContext& ctx) {
  spawns_.clear();
  const std::int32_t t1000 = detail::whole(ctx.time) % 1000;
  // Index loop: a trail made in a higher slot during this call takes its
  // first tick in it.
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    // This reference stays in use while steps create new trails, and wheel reads j after such
    // calls. create_joint therefore must not move the storage of joints_ during the update.
    Joint& j = joints_[i];
    if (!j.alive) continue;
    // Made before the step, so the push at the end of the tick uses the rotation from the start of
    // the tick, even when the step has turned the trail.
    const Mat34 r0 = rotation_from_angles(j.angle);
    const Step::Start start{j.position, j.target_position, j.angle};
    if (j.speed != 0 && !holds_still(j)) forward(j, r0, j.speed);
    Step step(*this, ctx, i, t1000, spawns_, start);
    if (!step.run(j, r0)) continue;
    if (j.grows) j.push_segment(r0);
    j.life -= 1;
    // Life 0 still gets a tick of its own, because the trail ends when the count goes below zero.
    // A trail that enters with life 5 runs for six ticks unless its step ends it or changes its
    // life.
    if (j.life < 0) j.alive = false;
  }
  return spawns_;
}

}  // namespace zarn_3d::effects
