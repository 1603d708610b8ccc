// One 40 ms tick of the sprite pool: the wind steps, then every live sprite
// ages by one, moves along its velocity turned by its angles, and takes the
// step of its kind. The update spawns nothing and queues no sound.

#include <algorithm>
#include <cmath>
#include <limits>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/map/objects.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include "internal.hpp"

namespace zarn_3d::effects {
namespace {

using detail::deg_to_rad;
using detail::divide_light;
using detail::f;
using detail::scale_light;
using detail::set_light;
using detail::whole;

// The bound must not be negative, because std::clamp needs its lower limit to be no greater than
// its upper one.
float clamp_to(float v, float bound) { return std::clamp(v, -bound, bound); }

Vec3 times(const Vec3& v, float k) { return {v[0] * k, v[1] * k, v[2] * k}; }

// Everything one sprite needs for one tick, built in update and run once. It holds references, so
// changes to the sprite, the random sequence and the map objects reach the originals. Only life is
// a copy: a step that writes s.life alone leaves later tests of life and lf() in the same tick on
// the old value.
struct Step {
  SpriteEffect& s;
  SceneRandom& random;
  terrain::Terrain* terrain;
  const ActionLookup& action_of;
  std::span<objects::MapObject> objects;
  const std::array<float, 2>& wind;
  float time, fraction, drift, wave;
  float h2028, h2031;
  std::uint8_t map;
  std::int32_t life;  // after this tick's count-down

  // Each call advances the sequence shared with the wind and the other sprites, so adding,
  // dropping or reordering draws changes what follows. The ranges given below for r() % n hold for
  // non-negative draws.
  std::int32_t r() { return random.next(); }
  float lf() const { return f(life); }
  // Clears the flag only; the rest of the step still runs, and the next update skips the sprite.
  void die() { s.alive = false; }
  void die_at_small_scale() {
    if (s.scale <= 0.1f) {
      s.life = -1;
      die();
    }
  }
  // The speed grows before it is added, so a sprite starting with gravity 0 climbs 0.2, 0.4 and
  // 0.6, which makes 1.2 after three ticks.
  void rise() {
    s.gravity += 0.2f;
    s.position[2] += s.gravity;
    s.scale += 0.05f;
  }
  void jitter(float k) {
    set_light(s.light, k);
    const Vec3 v = s.velocity;
    // Each draw gives -2 to 1, not a symmetric range, so the shaking also pulls the sprite slowly
    // toward the negative side of each axis.
    const float a = f(r() % 4 - 2), b = f(r() % 4 - 2), c = f(r() % 4 - 2);
    s.position[0] += v[0] + a;
    s.position[1] += v[1] + b;
    s.position[2] += v[2] + 0.8f * c;
    s.velocity[0] *= 0.95f;
    s.velocity[1] *= 0.95f;
    s.velocity[2] += 0.6f;
    s.scale += 0.05f;
    s.rotation += f(1 + r() % 2);
  }
  void wander() {
    // The speed gains 0 to 0.038 a tick. The sideways draws below give -0.2 to 0.79, so the path
    // wanders but leans toward positive x and y.
    s.gravity += f(r() % 20) / 500;
    s.position[0] += f(r() % 100 - 20) / 100;
    s.position[1] += f(r() % 100 - 20) / 100;
    s.scale += f(r() % 10) / 1000;
    s.position[2] += s.gravity;
    // Must follow the change of scale, since the rotation takes over the new value.
    s.rotation = s.scale;
  }
  // The circling of 2303/2 and 2305/4; the angle is taken in radians.
  void swirl() {
    // The horizontal step is 20 long in the direction of angle[2]; an angle of 0 adds 20 to x and
    // nothing to y. The sums are formed in double and rounded to float once.
    const double a = static_cast<double>(s.angle[2]);
    s.position[0] = static_cast<float>(static_cast<double>(s.position[0]) + 20 * std::cos(a));
    s.position[1] = static_cast<float>(static_cast<double>(s.position[1]) + 20 * std::sin(a));
    s.position[2] += s.gravity;
    s.rotation += 1;
  }

  void flare_1957() {
    switch (s.sub_kind) {
      case 0: {
        // Each draw lies in -0.4 to 0.4. Averaged with a wind that update keeps within 1.7, it
        // shifts the sprite by at most (0.4 + 1.7) / 2 = 1.05 per axis in a tick.
        const float rx = f(r() % 2001 - 1000) * 0.0004f, ry = f(r() % 2001 - 1000) * 0.0004f;
        s.scale -= 0.05f;
        s.position[0] += (rx + wind[0]) / 2;
        s.position[1] += (ry + wind[1]) / 2;
        s.position[2] += 2.5f;
        set_light(s.light, s.scale);
        die_at_small_scale();
        break;
      }
      case 1:
        scale_light(s.light, 0.9f);
        s.scale *= 0.95f;
        break;
      case 6: {
        const float rx = f(r() % 2001 - 1000) * 0.0004f, ry = f(r() % 2001 - 1000) * 0.0004f;
        s.position[0] += rx / 2;
        s.position[1] += ry / 2;
        s.position[2] += 2.5f;
        s.scale *= 0.95f;
        scale_light(s.light, 0.95f);
        die_at_small_scale();
        break;
      }
      case 7:
        // The sine only varies the speed: the climb stays between 5 and 15 a tick and never turns
        // downward.
        s.position[2] += 10 + 5 * std::sin(lf() + time);
        s.rotation += 30;
        if (life <= 9) divide_light(s.light, 1.2f);
        die_at_small_scale();
        break;
      case 9:
        s.scale -= 0.011f;
        if (s.scale <= 0) {
          // Unlike die(), this leaves the alive flag as it is: the next update counts life down to
          // -1, clears the flag and still runs one last step.
          s.life = 0;
          divide_light(s.light, 1.05f);
        } else if (life > 74) {
          scale_light(s.light, 1.05f);
        } else {
          divide_light(s.light, 1.05f);
        }
        break;
      default: break;
    }
  }

  void spark_1982() {
    const std::uint32_t sub = s.sub_kind;
    if (sub != 0 && sub != 1 && sub != 2 && sub != 7) return;
    // Uses the life left after the count-down, so the brightness falls by a sixteenth each tick.
    set_light(s.light, lf() / 16);
    s.position[2] += s.gravity;
    s.gravity -= sub == 7 ? 0.6f : 2.0f;
    // Without terrain the ground is the lowest float, so the test below does not hit and the spark
    // falls freely.
    const float ground =
        terrain ? terrain->height_at(s.position[0], s.position[1]) : std::numeric_limits<float>::lowest();
    if (s.position[2] < ground) {
      s.position[2] = ground;
      // The bounce turns the fall around and keeps 60 percent of it: a gravity of -10 becomes 6.
      s.gravity *= -0.6f;
      // Counts from the life before this tick, so a bounce costs five instead of one: a spark that
      // entered with 20 has life 19 here and leaves with 15.
      s.life = life + 1 - 5;
    }
    for (std::size_t k = 0; k < 3; ++k) s.position[k] += s.velocity[k];
  }

  void spark_1983() {
    switch (s.sub_kind) {
      case 0:
        s.scale -= 0.5f;
        if (s.scale < 0.2f) die();
        break;
      case 1:
        s.scale -= 2;
        if (s.scale < 0.2f) die();
        break;
      case 2:
        s.counter -= 1;
        // When the counter runs out early, the sprite jumps to its last five ticks. Both the
        // stored life and the local copy are set, because the light below reads the copy: it gets
        // 5 / 5 = 1 now and 4 / 5 in the next tick.
        if (life >= 6 && s.counter <= 0) {
          s.life = 5;
          life = 5;
        }
        set_light(s.light, lf() / 5);
        s.scale += 0.05f;
        break;
      case 5:
        s.scale *= 0.9f;
        divide_light(s.light, 1.03f);
        break;
      case 6:
        s.position[1] -= 1;
        s.position[2] -= s.gravity;
        s.gravity += 0.1f;
        s.light[1] = 0.7f + f(r() % 10) / 100;
        break;
      case 7:
        s.scale -= 0.02f;
        // Alpha loses a thousandth a tick, so the sprite can last up to a thousand ticks from an
        // alpha of 1 if neither its life nor its scale is meant to end it sooner; this step tests
        // alpha alone.
        s.alpha -= 0.001f;
        if (s.alpha <= 0) die();
        s.position[2] -= s.gravity;
        s.light = {0, 0.2f + f(r() % 50) / 100, 0};
        break;
      case 10:
        divide_light(s.light, 1.08f);
        s.scale -= 0.03f;
        break;
      default: break;
    }
  }

  void fire() {
    const std::uint32_t sub = s.sub_kind;
    // Grows for all sub-kinds, even those that neither animate nor climb in the block at the end.
    s.gravity += 0.004f;
    switch (sub) {
      case 0: case 7: s.scale -= 0.04f; break;
      case 1: case 2: case 3: case 4:
        s.scale += s.gravity;
        s.velocity = times(s.velocity, 0.98f);
        break;
      case 5:
        s.scale -= 0.04f;
        s.rotation += 5;
        break;
      case 12: case 13:
        s.rotation += f(10 + r() % 10);
        s.scale -= 0.04f;
        set_light(s.light, lf() / 24);
        break;
      default: break;
    }
    if (sub <= 5 || sub == 7 || sub == 12 || sub == 13) {
      // life + 1 is the life before this tick. Counting down from 24, the whole-number division
      // gives frame 0 for 24 to 19, frame 1 from 18 on and frame 3 for the last six ticks, so a
      // longer starting life does not fit this formula.
      s.frame = (24 - (life + 1)) / 6;
      s.position[2] += s.gravity * 10;
    }
  }

  void smoke_2027() {
    const float l = lf();
    switch (s.sub_kind) {
      case 0:
        // The factor is life / 8: it is above 1 while more than eight ticks are left, then drops
        // by an eighth a tick.
        set_light(s.light, l * 0.125f);
        rise();
        break;
      case 1:
        s.light = times({0.5f, 1, 0.8f}, l / 50);
        s.velocity = times(s.velocity, 0.4f);
        s.scale += 0.05f;
        break;
      case 2: case 21:
        set_light(s.light, l / 50);
        s.gravity -= 0.1f;
        s.position[2] += s.gravity;
        s.scale -= 0.01f;
        s.position[0] -= 0.2f * s.gravity;
        break;
      case 3:
        s.light = times({0.8f, 0.8f, 1}, l * 0.125f);
        s.velocity = times(s.velocity, 0.4f);
        s.scale += 0.1f;
        break;
      case 4:
        s.light = times({120.0f / 255, 100.7f / 255, 80.0f / 255}, l * 0.125f);
        rise();
        break;
      case 6: {
        // Refilling the life every tick keeps the count-down from ending this sprite. It does not
        // revive one that arrives with life 1, since update has already cleared its alive flag.
        s.life = 10;
        life = 10;
        const float t = s.gravity + time;
        // Here rotation holds the base height and gravity a time offset, so sprites with different
        // offsets bob out of step, up to 20 above and below their base.
        s.position[2] = s.rotation + 20 * std::sin(t / 5000);
        // The remainder covers 0 to just under 180 degrees, so for positive times the sine stays
        // positive and the scale pulses from 1.8 to 2.3 and back. At t = 900 the angle is 90
        // degrees and the scale 2.3.
        s.scale = 1.8f + 0.5f * std::sin(f(whole(t) % 1800) * 0.1f * deg_to_rad);
        s.light = {0.36f, 0.3f, 0.24f};
        break;
      }
      case 7: {
        s.scale += 0.03f;
        s.gravity += 1;
        s.velocity[1] -= 0.1f;
        s.position[2] -= s.gravity;
        float k = 1;
        // In the last ticks the light drops at once to 4 / 8 = 0.5 and goes on falling, while the
        // scale turns from growing by 0.03 to a net loss of 0.07.
        if (life < 5) {
          k = l * 0.125f;
          s.scale -= 0.1f;
        }
        s.light = times({0.725f, 0.572f, 0.333f}, k);
        break;
      }
      case 8:
        s.gravity += 0.02f;
        // Above life 5 the puff swells, climbs and dims with its life; from 5 down it stays where
        // it is and its light is halved each tick.
        if (life <= 5) {
          scale_light(s.light, 0.5f);
          s.velocity = {0, 0, 0};
        } else {
          s.scale += s.gravity;
          s.position[2] += s.gravity * 20;
          set_light(s.light, l / 24);
          s.velocity = times(s.velocity, 0.42f);
        }
        break;
      case 11: case 14:
        s.light = times(s.extra, l / 50);
        s.velocity = times(s.velocity, 0.4f);
        s.scale += 0.05f;
        s.position[2] -= 1;
        break;
      case 13:
        s.light = times({1, 0.5f, 0.1f}, l / 20);
        s.scale += 0.09f;
        break;
      case 17: {
        const float k = l * 0.125f;
        const float factor = k > 1 ? std::max(1 - k, 0.0f) : std::max(k, 0.0f);
        s.light = times(s.extra, factor);
        rise();
        break;
      }
      case 19:
        set_light(s.light, 0.5f * l / 40);
        wander();
        break;
      case 20:
        set_light(s.light, l / 40);
        wander();
        break;
      case 22:
        s.light = times({0.9f, 0.5f, 0.5f}, l / 50);
        s.gravity -= 0.1f;
        s.position[2] += s.gravity;
        s.scale += 0.04f;
        // The sideways shift follows the sine of the time, which all sprites share in a tick, so
        // these sprites sway together.
        s.position[0] += wave * s.gravity * 0.05f;
        break;
      case 25:
        set_light(s.light, l / 20);
        s.scale += 0.09f;
        break;
      case 26:
        scale_light(s.light, l / 20);
        s.scale += 0.15f;
        break;
      case 27:
        scale_light(s.light, 0.92f);
        s.scale -= 0.05f;
        break;
      case 28: case 29:
        s.position[2] += s.gravity;
        // Shrinks by a fixed amount until life falls below 9, then grows by a fifth per tick to
        // the end. The two sub-kinds differ only in their light: 28 fades and 29 is set anew each
        // tick.
        if (life >= 9) {
          s.scale -= 0.4f;
        } else {
          s.scale *= 1.2f;
        }
        if (s.sub_kind == 28) {
          scale_light(s.light, 0.92f);
        } else {
          set_light(s.light, 1);
        }
        break;
      case 30:
        s.scale += 0.15f;
        s.position[2] += s.gravity;
        s.light = {1, 3, 1};
        break;
      case 31:
        s.scale -= 0.05f;
        divide_light(s.light, 1.1f);
        if (s.scale <= 0 && s.light[2] <= 0) die();
        break;
      case 33:
        s.light = times({0.4f, 0.4f, 1}, l * 0.125f);
        // Update has already moved the sprite at full velocity; only a thousandth survives, so
        // after that it in effect just climbs by its own scale.
        s.velocity = times(s.velocity, 0.001f);
        s.scale += 0.02f;
        s.position[2] += s.scale;
        break;
      case 34: case 35:
        divide_light(s.light, 1.04f);
        s.scale += 0.06f;
        break;
      case 40:
        s.light = times({0.5f, 0.5f, 1}, l / 50);
        s.velocity = times(s.velocity, 0.4f);
        s.scale += 0.05f;
        break;
      case 42:
        s.light = times({127.0f / 255, 1, 200.0f / 255}, l * 0.125f);
        rise();
        break;
      case 46:
        divide_light(s.light, 1.02f);
        // Ends by brightness, not by time: once the first channel is down to 0.05, the zero life
        // leaves the sprite one more tick.
        if (s.light[0] <= 0.05f) s.life = 0;
        s.gravity -= 0.05f;
        s.position[2] += (s.gravity + s.scale) * 1.5f;
        s.scale *= 1.01f;
        break;
      default: break;
    }
  }

  // Used by kinds 2028 and 2031, which differ only in the texture height passed in. The velocity
  // is added as stored, not turned by the angles; a sprite with moves set has already been moved
  // by update as well.
  void smoke_on_ground(float height) {
    set_light(s.light, lf() / 32);
    s.scale += 0.08f;
    for (std::size_t k = 0; k < 3; ++k) s.position[k] += s.velocity[k];
    s.velocity = times(s.velocity, 0.9f);
    if (terrain && s.sub_kind != 5) {
      // Lifts the sprite half its drawn height above the ground: scale 0.5 and height 64 give 16.
      // It must come after the move and the growth, as it needs the new x, y and scale. Sub-kind 5
      // keeps its own height.
      s.position[2] = terrain->height_at(s.position[0], s.position[1]) + s.scale * height * 0.5f;
    }
  }

  void sprite_2030() {
    const std::uint32_t sub = s.sub_kind;
    if (sub <= 2) {
      if (sub == 0) {
        // Each tested channel stops once it is at or below 0.1. Sub-kind 0 loses the first channel
        // three times as fast as the second; sub-kind 2 does the same with the third, so the hue
        // shifts while the life factor dims all.
        if (s.extra[0] > 0.1f) s.extra[0] -= 0.015f;
        if (s.extra[1] > 0.1f) s.extra[1] -= 0.005f;
      } else if (sub == 2) {
        if (s.extra[1] > 0.1f) s.extra[1] -= 0.005f;
        if (s.extra[2] > 0.1f) s.extra[2] -= 0.015f;
      }
      s.light = times(s.extra, lf() / 55);
      s.gravity += sub == 1 ? 0.1f : 0.2f;
      s.position[2] += s.gravity;
      s.scale += 0.03f;
      s.rotation += s.angle[0];
    } else if (sub <= 4) {
      if (s.light[0] <= 0.05f) die();
      divide_light(s.light, 1.012f);
      s.scale += 0.01f;
      s.rotation += s.gravity * 0.5f;
      // Flips a downward speed, so sub-kinds 3 and 4 rise from here on whatever sign they started
      // with.
      if (s.gravity <= 0) s.gravity = -s.gravity;
      s.position[2] += s.gravity;
    }
  }

  void sprite_2037() {
    switch (s.sub_kind) {
      // Ten degrees per tick of life: the scale is about 0 at life 18, reaches 1 at life 9 and
      // returns to 0 at the end.
      case 0: s.scale = std::sin(lf() * 10 * deg_to_rad); break;
      case 1:
        s.scale = 0.75f * std::sin(lf() * 10 * deg_to_rad);
        s.rotation -= 12;
        break;
      case 3:
        divide_light(s.light, 1.05f);
        s.scale -= 0.04f;
        break;
      case 5:
        s.rotation += 10;
        s.position[2] += s.gravity;
        divide_light(s.light, 1.02f);
        s.scale -= 0.01f;
        break;
      default: break;
    }
  }

  void drop_2048() {
    const float sc = s.scale;
    switch (s.sub_kind) {
      case 0: case 5:
        s.frame += 1;
        s.position[0] += f(r() % 20 - 10) * 2.5f * sc;
        s.position[1] += f(r() % 20 - 10) * 2.5f * sc;
        // The draw gives 10 to 29, so the sprite climbs 25 to 72.5 times its scale each tick,
        // while the sideways draws go both ways.
        s.position[2] += f(r() % 20 + 10) * 2.5f * sc;
        if (s.sub_kind == 5 && s.position[2] > 550) die();
        break;
      case 1:
        s.frame += 1;
        s.position[0] += f(r() % 30 - 15) * sc;
        s.position[1] += f(r() % 30 - 15) * sc;
        s.position[2] += f(r() % 20 + 10) * 0.3f * sc;
        s.scale += 0.002f;
        break;
      case 2: case 4:
        s.position[2] += f(r() % 20 + 10) * 0.3f;
        s.scale += 0.005f;
        if (s.sub_kind == 4 && s.position[2] > 350) {
          // Held at the ceiling rather than removed at once, as sub-kind 5 is: it takes one more
          // tick, is pushed up, put back to 350 and then gone.
          s.position[2] = 350;
          s.life = 0;
        }
        break;
      default: break;
    }
  }

  void flower() {
    // The frame doubles as a landed flag: 0 while falling, 1 once the ground is met. After that
    // only the rotation goes on changing here.
    if (s.frame == 0) {
      if (s.sub_kind == 0) {
        s.velocity[0] += f(r() % 32 - 16) * 0.1f;
        s.velocity[1] += f(r() % 32 - 16) * 0.1f;
        s.velocity[2] += f(r() % 32 - 16) * 0.1f;
      }
      for (std::size_t k = 0; k < 3; ++k) s.position[k] += s.velocity[k];
    }
    // Without terrain the ground is taken as height 0, so flowers still land.
    const float ground = terrain ? terrain->height_at(s.position[0], s.position[1]) : 0.0f;
    if (ground > s.position[2]) {
      s.position[2] = ground;
      s.velocity = {0, 0, 0};
      s.frame = 1;
    }
    s.rotation += f(r() % 16);
  }

  void flare_2056() {
    const std::uint32_t sub = s.sub_kind;
    // Here velocity[0] is a phase, not a speed. Life falls by one a tick, so the angle goes back
    // by 0.1 radian and a full circle of radius 40 takes about 63 ticks.
    const float a = (lf() + s.velocity[0]) * 0.1f;
    const auto circle = [&] {
      s.position[0] = s.origin[0] + 40 * std::sin(a);
      s.position[1] = s.origin[1] - 40 * std::cos(a);
    };
    if (sub == 0 || sub == 3 || sub == 6 || sub == 4) {
      circle();
      s.position[2] += s.gravity;
      s.scale -= sub == 4 ? 0.004f : 0.002f;
    } else if (sub == 5) {
      circle();
      s.position[2] -= s.gravity;
      s.scale -= 0.002f;
      // Moves the centre after the position is set, so the circle drifts along x from the next
      // tick on.
      s.origin[0] += 2.5f;
    } else if (sub == 10) {
      s.position[0] = s.origin[0];
      s.position[1] = s.origin[1];
      s.position[2] += s.gravity;
      s.scale -= 0.002f;
    }
    // The fade covers the last ticks only: from life 30 for sub-kind 4 and from 20 for the rest.
    if (sub == 4 ? life < 31 : life <= 20) divide_light(s.light, 1.1f);
    if (!s.follow_id) return;
    const auto action = action_of(*s.follow_id);
    if (!action || s.sub_kind != 0) return;
    const std::uint64_t n = *action;
    if ((n >= 13 && n <= 33) || (n >= 56 && n <= 60)) {
      // When the followed creature's action falls in either range, the flare lets go. Sub-kind 1
      // has no branch above, so it hangs in place, and a life of at most 20 makes it fade from the
      // next tick. The changed sub-kind also keeps this from happening twice.
      s.sub_kind = 1;
      s.life = std::min(s.life, 20);
      s.velocity = {0, 0, 0};
      s.origin = s.position;
    }
  }

  void cloud_2075() {
    const std::uint32_t sub = s.sub_kind;
    if (sub <= 5 || sub == 7 || sub == 20) {
      // The owner is an index into the objects given to update, so it must refer to the same list
      // each tick. An index past the end is ignored and the cloud runs out by its own life.
      if (s.owner_object && *s.owner_object < objects.size()) {
        objects::MapObject& o = objects[static_cast<std::size_t>(*s.owner_object)];
        if (o.visible) {
          // Refilled while the owner is visible, so the cloud outlasts the last visible tick by 50
          // ticks.
          s.life = 50;
        } else if (life <= 0) {
          // The object spawns its clouds again the next time it is drawn.
          o.effect_state = 0;
          die();
        }
      }
      s.position[2] = s.origin[2] + 20 * std::sin((s.gravity + time) / 5000);
      // Computed afresh from the time, with origin[1] as the base angle and extra[0] as the speed,
      // so no rounding error builds up. The two pairs of sub-kinds turn opposite ways.
      if (sub == 1 || sub == 4) s.rotation = s.origin[1] + s.extra[0] * drift;
      if (sub == 2 || sub == 5) s.rotation = s.origin[1] - s.extra[0] * drift;
    } else if (sub == 6) {
      jitter(lf() / 50);
    } else if (sub == 8 || sub == 9) {
      // Fades in and rises until life reaches 150, then sinks and fades out. From alpha 0 the
      // fade-in takes about 25 ticks.
      if (life > 150) {
        if (s.alpha < 1) s.alpha += 0.04f;
        s.position[2] += 1;
      } else {
        if (s.alpha > 0.1f) s.alpha -= 0.025f;
        s.position[2] -= 0.5f;
      }
    } else if (sub == 10 || sub == 11) {
      for (std::size_t k = 0; k < 3; ++k) s.position[k] += s.velocity[k];
      const float dx = s.position[0] - s.origin[0], dy = s.position[1] - s.origin[1],
                  dz = s.position[2] - s.origin[2];
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      // Distance from the origin sets the stages for sub-kind 10: it brightens up to 300, dims up
      // to 500 and ends beyond that.
      if (sub == 10) {
        if (d <= 300) {
          for (float& c : s.light) c += 0.01f;
          if (s.light[0] >= 0.15f) set_light(s.light, 0.15f);
        } else if (d <= 500) {
          divide_light(s.light, 1.05f);
        } else {
          die();
        }
      } else {
        s.rotation += 0.5f + f(r() % 2);
        if (d > 500) die();
      }
    }
  }

  // Takes the sub-kind as an argument because 2304 shares it but lets through only 0, 2, 5 and 6.
  // Update moves the sprite before this step, so a change to velocity[2] shows from the next tick.
  void waterfall_2303(std::uint32_t sub) {
    switch (sub) {
      case 0: case 4:
        s.scale += 0.005f;
        s.velocity[2] -= 2.5f;
        divide_light(s.light, 1.1f);
        break;
      case 2:
        swirl();
        divide_light(s.light, 1.1f);
        break;
      case 3:
        s.scale += 0.005f;
        s.velocity[2] -= 0.05f;
        scale_light(s.light, 0.97f);
        break;
      case 5:
        s.position[2] -= s.gravity;
        // The fall slows by 0.05 a tick and turns into a climb if gravity goes below zero; case 6
        // speeds up its climb instead.
        s.gravity -= 0.05f;
        divide_light(s.light, 1.1f);
        break;
      case 6:
        s.position[2] += s.gravity;
        s.gravity += 0.05f;
        divide_light(s.light, 1.1f);
        s.alpha -= 0.01f;
        break;
      case 7:
        s.velocity[2] += 0.01f;
        scale_light(s.light, 0.97f);
        break;
      default: break;
    }
  }

  void waterfall_2305() {
    const std::uint32_t sub = s.sub_kind;
    switch (sub) {
      case 0:
        s.scale -= 0.005f;
        s.velocity[2] += 0.1f;
        break;
      case 1:
        s.scale += 0.1f;
        s.position[0] += f(r() % 10 - 5);
        s.position[1] += f(r() % 10 - 5);
        break;
      case 2:
        if (s.scale < 1) s.scale += 0.1f;
        s.position[0] += f(r() % 10 - 5);
        s.position[1] += f(r() % 10 - 5);
        s.velocity[2] -= 1;
        break;
      case 4: swirl(); break;
      default: break;
    }
    if (sub <= 2 || sub == 4 || sub == 6) {
      // Brightens above life 20, holds between 20 and 8, then fades. Sub-kind 6 has no case above
      // and takes only this part.
      if (life < 8) divide_light(s.light, 1.2f);
      if (life > 20) scale_light(s.light, 1.1f);
    }
  }

  // Chooses the step by kind and then by sub-kind; a pair with no branch just ages and moves in
  // update. The copies of the sub-kind and life are taken at the start and do not follow later
  // changes to them.
  void run() {
    const std::uint32_t sub = s.sub_kind;
    const float l = lf();
    switch (s.kind) {
      case 133:
      case 134:
        s.scale += sub == 1 ? s.gravity : 0.03f;
        if (map == 34) {
          s.light = {1, 1, 0.7f};
        } else {
          for (float& c : s.light) c -= 0.05f;
        }
        break;
      case 1957: flare_1957(); break;
      case 1958:
        if (sub == 2) {
          s.scale *= 0.92f;
        } else if (sub == 3) {
          s.scale *= 1.3f;
          scale_light(s.light, 0.9f);
        } else if (sub != 4) {
          s.position[1] -= 1;
          s.position[2] -= s.gravity;
          s.gravity += 1;
          s.scale *= 0.95f;
        }
        break;
      case 1982: spark_1982(); break;
      case 1983: spark_1983(); break;
      case 1987:
        if (sub == 0) s.rotation += s.gravity;
        break;
      case 1998:
        s.rotation = fraction;
        if (terrain) {
          // The terrain light is added again each tick and weakens with the sprite: at life 5 it
          // is {0.25, 0.5, 0.4}.
          const float k = l / 10;
          terrain->add_light(s.position[0], s.position[1], {0.5f * k, k, 0.8f * k}, 3);
        }
        break;
      case 2002:
      case 2004:
      case 2005: fire(); break;
      case 2003:
        if (sub == 0) {
          s.gravity += 0.02f;
          s.velocity = times(s.velocity, 1.05f);
          s.scale += s.gravity;
          s.position[2] += s.gravity * 20;
          set_light(s.light, l * 0.2f);
        } else if (sub == 1) {
          s.velocity = times(s.velocity, 1.05f);
          s.position[2] += s.gravity * 20;
          set_light(s.light, l * 0.2f);
        }
        break;
      case 2007:
        if (sub != 7) break;
        s.rotation += s.position[0] > s.origin[0] ? 2.0f : -2.0f;
        s.position[2] += s.gravity;
        s.scale -= s.gravity / 95;
        if (s.scale <= 0) die();
        divide_light(s.light, 1.007f);
        break;
      case 2013:
        // Counting down from 13, each frame lasts three ticks, except that frame 4 is reached only
        // in the last one.
        s.frame = (13 - (life + 1)) / 3;
        s.velocity = times(s.velocity, 0.95f);
        for (std::size_t k = 0; k < 3; ++k) s.position[k] += s.velocity[k];
        break;
      case 2022:
        if (sub <= 1) s.frame = (21 - (life + 1)) / 2;
        break;
      case 2027: smoke_2027(); break;
      case 2028: smoke_on_ground(h2028); break;
      case 2031: smoke_on_ground(h2031); break;
      case 2030: sprite_2030(); break;
      case 2037: sprite_2037(); break;
      case 2041:
        if (sub == 0) {
          s.scale = 3 * std::sin(l * 10 * deg_to_rad) + 2;
          set_light(s.light, l / 5);
        } else if (sub == 1) {
          s.scale = 3 * std::sin(s.gravity * deg_to_rad) + 1.5f;
          // Gravity is an angle in degrees, used before it is raised. Counting down from life 16
          // it goes 0, 6, 18, 36, 60 and 90, where the cap holds the scale at 3 + 1.5 = 4.5.
          s.gravity = std::min(s.gravity + f(16 - (life + 1)) * 6, 90.0f);
          if (life <= 5) scale_light(s.light, 0.5f);
        }
        break;
      case 2048: drop_2048(); break;
      case 2049:
      case 2050:
      case 2051: flower(); break;
      case 2056: flare_2056(); break;
      case 2075: cloud_2075(); break;
      case 2084:
        if (sub != 0) break;
        s.scale = 0.2f;
        // From rest the climb takes 20 ticks to reach its limit of 8.
        s.velocity[2] = std::min(s.velocity[2] + 0.4f, 8.0f);
        if (life <= 4) divide_light(s.light, 1.2f);
        break;
      case 2197:
        if (sub != 0) break;
        set_light(s.light, l / 10);
        s.gravity -= 0.01f;
        s.position[2] -= s.gravity;
        s.scale -= 0.03f;
        break;
      case 2211:
        if (sub == 0) {
          set_light(s.light, l / 20);
          s.scale += 0.05f;
        } else if (sub == 1) {
          set_light(s.light, l / 20);
          s.scale += 0.19f;
          s.position[2] += 5;
        }
        break;
      case 2213: s.frame = (33 - (life + 1)) / 4; break;
      case 2228: {
        set_light(s.light, l / 10);
        const Vec3 v = s.velocity;
        for (std::size_t k = 0; k < 3; ++k) s.position[k] += v[k];
        s.velocity[0] *= 0.95f;
        s.velocity[1] *= 0.95f;
        s.velocity[2] += 0.3f;
        s.scale += (sub == 0 || sub == 2) ? 0.07f : 0.09f;
        break;
      }
      case 2229: jitter(sub == 2 ? 2 * l / 25 - 1 : l / 25); break;
      case 2238:
        s.gravity = 0;
        s.scale -= 0.04f;
        s.rotation += 5;
        s.frame = (24 - (life + 1)) / 6;
        break;
      case 2296:
        divide_light(s.light, 1.8f);
        s.scale += 0.3f;
        break;
      case 2297:
      case 2298:
        // The two kinds share the step but not the filter: 2297 accepts sub-kinds 0, 5 and 6, and
        // 2298 accepts 0 and 1.
        if (s.kind == 2297 ? (sub != 0 && sub != 5 && sub != 6) : sub > 1) break;
        s.scale = std::max(s.scale - 0.02f, 0.0f);
        s.velocity[0] *= 0.95f;
        s.velocity[1] *= 0.95f;
        s.position[2] += 1;
        set_light(s.light, l / 25);
        break;
      case 2301:
        if (sub != 0 && sub != 2) break;
        s.scale -= 0.005f;
        if (life > 20) scale_light(s.light, 1.1f);
        if (life < 5) divide_light(s.light, 1.2f);
        s.velocity[2] += 0.1f;
        break;
      case 2302:
        if (sub > 3) break;
        s.scale += 0.03f;
        // Replaced each tick, not added to, so the sideways speed stays within -1 to 0.9 while the
        // upward speed builds up.
        s.velocity[0] = f(r() % 20 - 10) * 0.1f;
        s.velocity[1] = f(r() % 20 - 10) * 0.1f;
        s.velocity[2] += 0.1f;
        if (life <= 9) divide_light(s.light, 1.1f);
        if (sub == 1) divide_light(s.light, 1.05f);
        if (sub == 3) {
          // Works on top of the common changes, so sub-kind 3 shrinks by 0.008 a tick and gains
          // 0.08 of upward speed.
          s.scale -= 0.038f;
          s.velocity[2] -= 0.02f;
          divide_light(s.light, 1.02f);
        }
        break;
      case 2303: waterfall_2303(sub); break;
      case 2304:
        if (sub == 0 || sub == 2 || sub == 5 || sub == 6) waterfall_2303(sub);
        break;
      case 2305: waterfall_2305(); break;
      case 2358:
        if (sub == 2) {
          divide_light(s.light, 1.03f);
        } else if (life > 9) {
          scale_light(s.light, 1.16f);
        } else {
          divide_light(s.light, 1.16f);
        }
        s.position[2] += s.gravity;
        break;
      case 2377:
        if (sub > 2) break;
        s.scale -= sub == 2 ? 0.026f : 0.013f;
        s.position[2] += s.gravity;
        divide_light(s.light, 1.02f);
        break;
      default: break;
    }
  }
};

// A kind with no texture row counts as height 0, which puts its ground smoke right on the terrain.
float row_height(const Effects& fx, std::int32_t kind) {
  const EffectTexture* row = fx.texture_row(kind);
  return row ? row->height : 0.0f;
}

}  // namespace

void Effects::update(SceneRandom& random, terrain::Terrain* terrain, ActionLookup action_of, float time,
                     std::span<objects::MapObject> objects) {
  const float h2028 = row_height(*this, 2028), h2031 = row_height(*this, 2031);
  // Drawn on every call, even with no live sprites, and before any sprite draws.
  const std::int32_t r1 = random.next(), r2 = random.next();
  // The wind's speed takes a random step of up to 0.6 and is clamped before it moves the wind.
  // From speed 0.5 a draw of 1500 adds 0.3 and is cut to 0.6; a wind of 1.4 then becomes 2.0 and
  // is cut to 1.7.
  wind_velocity[0] = clamp_to(wind_velocity[0] + f(r1 % 2001 - 1000) * 0.0006f, 0.6f);
  wind_velocity[1] = clamp_to(wind_velocity[1] + f(r2 % 2001 - 1000) * 0.0006f, 0.6f);
  for (std::size_t k = 0; k < 2; ++k) wind[k] = clamp_to(wind[k] + wind_velocity[k], 1.7f);
  const std::int32_t whole_time = whole(time);
  // The part of the time within each thousand: 2350 gives 0.35.
  const float fraction = f(whole_time % 1000) * 0.001f;
  const float drift = time * 0.02f;
  const float wave = std::sin(time);

  for (SpriteEffect& s : sprites_) {
    if (!s.alive) continue;
    // Counted down before the step, which is why the frame formulas add one back.
    s.life -= 1;
    // A sprite that runs out still moves and takes its step this once.
    if (s.life < 1) s.alive = false;
    if (s.moves) {
      // Only the copy is turned; the stored velocity stays relative to the sprite's angles, so a
      // change of angle bends the path from the next tick.
      const Vec3 v = rotate(rotation_from_angles(s.angle), s.velocity);
      for (std::size_t k = 0; k < 3; ++k) s.position[k] += v[k];
    }
    // The values fill the fields of Step in their declared order, so the two lists must change
    // together. s.life comes last and is copied after the count-down.
    Step{s, random, terrain, action_of, objects, wind, time, fraction, drift, wave, h2028, h2031, map, s.life}.run();
  }
}

}  // namespace zarn_3d::effects
