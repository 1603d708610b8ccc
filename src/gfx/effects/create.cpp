// The starting values of a new sprite effect: a common set-up, then one by
// kind and sub-kind, most of it drawn from the scene's SceneRandom in the
// order written here. Any other pair keeps the common set-up (life 2) and
// draws nothing.

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include "internal.hpp"

namespace zarn_3d::effects {
namespace {

using detail::f;
using detail::set_light;
using detail::whole;

// Turns the effect clock into a starting angle without a random draw, so effects made at the same
// time share it; 725 gives 5.
std::int32_t time_degrees(float time) { return whole(time) % 360; }

// Fills in a slot that create has already reset and given its common values, so a case sets only
// what differs. All draws come from one shared stream: adding, dropping or moving an r() call
// shifts the values that later draws get, even where the drawn number is overwritten or thrown
// away. s.scale starts equal to given_scale, and cases that need the caller's value after changing
// s.scale read given_scale.
struct Setup {
  SpriteEffect& s;
  SceneRandom& random;
  float time;
  float given_scale;
  std::uint8_t map;

  // Ranges quoted in this struct assume a non-negative draw, since % keeps a negative sign;
  // masking with a small & value cannot go below zero.
  std::int32_t r() { return random.next(); }
  // Uses the angles as they are at the call, so a case must finish changing s.angle first if the
  // velocity is to follow the new heading.
  Vec3 turn(const Vec3& v) const { return rotate(rotation_from_angles(s.angle), v); }
  void rotation_r() { s.rotation = f(r() % 360); }
  void jitter() {
    s.position[0] += f(r() % 20 - 10);
    s.position[1] += f(r() % 20 - 10);
    s.position[2] += f(r() % 40 - 20);
  }

  void sprite_1957() {
    const float sc = given_scale;
    switch (s.sub_kind) {
      case 0:
      case 6:
        s.life = r() % 10 + 10;
        s.gravity = f(r() % 10 + 10);
        s.scale = sc * f(r() % 50 + 50) / 100;
        break;
      case 1: s.life = 50; break;
      case 7:
        s.life = r() % 10 + 30;
        s.gravity = f(r() % 10 + 10);
        s.scale = sc * f(r() % 15 + 30) / 100;
        break;
      // The scale sets the lifetime too: 1 gives 40 and 0.5 gives 20. s.scale itself stays as
      // passed.
      case 9: s.life = whole(sc * 40); break;
      default: break;
    }
  }

  void sprite_1958() {
    // This draw happens for every sub-kind, even though the cases below replace the life; only the
    // other sub-kinds keep 20 to 27.
    s.life = (r() & 7) + 20;
    switch (s.sub_kind) {
      case 1:
        s.life = 5;
        s.angle[0] = f((r() & 3) - 2);
        break;
      case 2:
        s.life = 19;
        s.position[1] += f(r() % 60 - 30);
        break;
      case 3:
        s.life = 7;
        s.texture_kind = 2038;
        break;
      case 4:
        s.life = 4;
        s.rotation = f(r() % 180 - 360);
        s.texture_kind = 2038;
        break;
      default: break;
    }
  }

  void sprite_1982() {
    const std::uint32_t sub = s.sub_kind;
    if (sub != 0 && sub != 1 && sub != 2 && sub != 7) return;
    // OR with 4 sets a floor: 4 to 7, so the scale is 0.4 to 0.7.
    s.scale = f((r() & 3) | 4) * 0.1f;
    if (sub == 1) {
      s.life = (r() & 7) | 8;
      return;
    }
    if (sub == 7) {
      s.life = r() % 12 + 12;
      return;
    }
    s.life = (r() & 15) + 24;
    s.angle[2] = f(r() % 360);
    s.gravity = f((r() & 15) + 6);
    float v = f(r() % 20 + 20) * 0.1f;
    // create_explosion uses sub-kind 2: twice the size, 0.8 to 1.4, and three times the speed, 6
    // to 11.7.
    if (sub == 2) {
      s.scale *= 2;
      v *= 3;
    }
    s.velocity = turn({0, v, 0});
  }

  void sprite_1983() {
    switch (s.sub_kind) {
      case 1: {
        const float a = f(r() % 360), b = f(r() % 360), c = f(r() % 360);
        s.angle = {a, b, c};
        s.velocity = turn({0, -50, 0});
        break;
      }
      case 2:
        s.life = 15;
        s.angle = {0, 0, 0};
        break;
      case 5: {
        s.life = 10;
        s.angle[0] = 0;
        s.angle[1] = 0;
        const float d = f((r() & 1) | 2);
        s.velocity = turn({-d, 0, 0});
        break;
      }
      case 6:
        // About one in fifty lives on. The rest get life 0 but still hold a live slot, and create
        // still returns its index.
        if (r() % 50 == 0) {
          s.life = 50;
          s.gravity = f(r() % 20) / 5 + 1;
          s.scale = f(r() % 5) / 10 + 1;
        } else {
          s.life = 0;
        }
        break;
      case 7:
        s.alpha = 1.0f;
        s.position[1] += f(r() % 60 - 30);
        s.position[2] += f(r() % 60 - 30);
        s.angle[0] += f(r() % 60 - 30);
        s.life = 30;
        s.gravity = 1.3f;
        s.scale = f(r() % 5) / 10 + 1;
        break;
      case 10: {
        const float x = f((r() & 7) - 4), z = f((r() & 7) - 4);
        s.velocity = {x, 0, z};
        s.life = 20;
        s.scale = f(r() % 5) / 10 + 1;
        break;
      }
      default: break;
    }
  }

  // Shared by kinds 2002, 2004 and 2005. The first case draws a velocity before looking at the
  // sub-kind, so sub-kind 7 uses two velocity draws and keeps the second. Sub-kinds 2 and 3 keep
  // the caller's scale.
  void fire() {
    const std::uint32_t sub = s.sub_kind;
    const float sc = given_scale;
    switch (sub) {
      case 0: case 1: case 2: case 3: case 5: case 7:
        s.life = 24;
        s.velocity = {0, -f((r() & 15) | 32) * 0.1f, 0};
        if (sub == 0) s.scale = f((r() & 63) | 128) * 0.01f;
        if (sub == 1) s.scale = f((r() & 3) + 10) * 0.01f;
        if (sub == 5) s.scale = sc * f((r() & 63) | 128) * 0.01f;
        if (sub == 7) {
          s.velocity[1] = f(16 - (r() & 31)) * 0.1f;
          s.scale = sc + f((r() & 63) | 128) * 0.008f;
        }
        rotation_r();
        break;
      case 12:
        s.life = 24;
        s.velocity = {0, -f((r() & 15) | 32) * 0.1f, 0};
        rotation_r();
        s.scale = sc * f((r() & 15) + 150) * 0.012f;
        rotation_r();
        break;
      case 13:
        // The number is thrown away, but the draw moves the stream on.
        r();
        s.life = 20;
        s.velocity = {0, 0, f((r() & 127) | 128) * 0.15f};
        rotation_r();
        s.scale = f((r() & 15) + 150) * 0.012f;
        break;
      default: break;
    }
  }

  void sprite_2003() {
    if (s.sub_kind > 1) return;
    s.life = s.sub_kind == 0 ? 12 : 3;
    s.velocity = {0, -f((r() & 7) | 32) * 0.3f, 0};
    if (s.sub_kind == 0) s.scale = 0.8f;
    rotation_r();
  }

  void sprite_2007() {
    const float sc = given_scale;
    if (s.sub_kind == 0) {
      s.life = 20;
      s.velocity = {0, 0, f((r() & 127) | 128) * 0.15f};
      s.scale = sc * f((r() & 63) | 64) * 0.01f;
    } else if (s.sub_kind == 7) {
      s.life = 33;
      s.scale = sc - f(r() % 20) / 100;
      s.rotation = f(r() % 360 - 180);
      // Holds x from before the nudge; the last line of the case uses the difference to move y by
      // the same amount, either 0 or half the scale.
      s.origin[0] = s.position[0];
      s.position[0] += f(r() & 1) * 0.5f * s.scale;
      s.gravity = (f(r() % 100) / 100 + 1.8f) * s.scale;
      s.velocity = {0, 0, 0};
      if (r() % 10 > 2) s.velocity[1] = (f(r() % 20) / 10 - 1) * s.scale;
      s.position[1] += s.position[0] - s.origin[0];
    }
  }

  void sprite_2013() {
    s.life = 12;
    s.scale = f((r() & 3) | 8) * 0.05f;
    s.angle[0] = f(r() % 360);
    const float a = f((r() & 15) + 8), b = f(r() % 6 - 3);
    s.velocity = turn({0, -a, b});
  }

  // Smoke: the largest family.
  void sprite_2027() {
    const float sc = given_scale;
    const auto rise_scatter = [&] {
      s.position[0] += f((r() & 63) - 32);
      s.position[1] += f((r() & 63) - 32);
      s.position[2] += f((r() & 63) + 32);
    };
    const auto tilt = [&] {
      s.angle[0] = f(r() % 90 - 45);
      s.angle[2] = f(r() % 360);
    };
    const auto slow_gravity = [&] { s.gravity = f((r() & 31) + 60) * 0.1f; };
    switch (s.sub_kind) {
      case 0: case 4:
        s.life = 16;
        s.scale = f((r() & 31) + 48) * 0.01f;
        s.angle[0] = f(r() % 360);
        s.rotation = f(time_degrees(time));
        break;
      case 1: case 40:
        s.life = 50;
        s.scale = f((r() & 31) + 80) * 0.01f;
        rise_scatter();
        tilt();
        s.velocity = {0, -f((r() & 7) | 40), 0};
        break;
      case 2:
        s.life = 50;
        s.scale = f((r() & 63) | 64) * 0.01f;
        rotation_r();
        slow_gravity();
        break;
      case 3:
        s.life = 10;
        s.scale = f((r() & 31) + 80) * 0.01f;
        tilt();
        s.velocity = {0, -f((r() & 7) | 40), 0};
        break;
      case 6:
        s.life = 30;
        s.gravity = f(r() % 1000);
        s.scale = f(r() % 20 + 180) * 0.01f;
        s.position[0] += f(r() % 200 - 100) * sc;
        s.position[1] += f(r() % 200 - 100) * sc;
        s.position[2] += f(r() % 20 + 20);
        // Takes z after the random lift of 20 to 39, so moving this line up would change the
        // result.
        s.rotation = s.position[2];
        s.velocity = {0, 0, 0};
        break;
      case 7:
        s.life = 30;
        s.velocity = {0, f((r() & 3) + 6) * sc, 0};
        s.gravity = f(r() % 200) / 200;
        s.scale = sc * f(r() % 20 + 120) * 0.01f;
        rotation_r();
        break;
      case 8:
        s.life = 24;
        s.velocity = {0, -f((r() & 7) | 32) * 0.3f, 0};
        s.scale = sc * 0.8f;
        rotation_r();
        break;
      case 11: case 14:
        s.life = 50;
        rise_scatter();
        tilt();
        rotation_r();
        s.extra = s.light;
        s.velocity = {0, -f((r() & 7) | 40), 0};
        break;
      case 13:
        s.life = 20;
        s.scale = f((r() & 63) | 64) * 0.01f;
        rotation_r();
        slow_gravity();
        break;
      case 17: case 19: case 20:
        if (s.sub_kind != 20) s.extra = s.light;
        s.life = s.sub_kind == 17 ? 12 : 40;
        s.scale = sc * f((r() & 31) + 8) * 0.01f;
        s.angle[0] = f(r() % 360);
        s.rotation = f(time_degrees(time));
        break;
      case 21: case 22:
        s.life = s.sub_kind == 21 ? 80 : 60;
        s.scale = sc * f((r() & 63) | 64) * 0.005f;
        rotation_r();
        slow_gravity();
        break;
      case 25: case 26:
        s.life = 25;
        s.scale = f((r() & 63) | 64) * 0.01f;
        rotation_r();
        slow_gravity();
        break;
      case 27:
        s.life = 30;
        rotation_r();
        s.texture_kind = 2234;
        break;
      case 28: case 29:
        s.life = 12;
        s.scale = 2.3f;
        rotation_r();
        s.gravity = 33;
        s.position[2] += 15;
        if (s.sub_kind == 28) s.texture_kind = 2230;
        break;
      case 30:
        s.life = 4;
        s.scale = 1.8f;
        s.gravity = 15;
        rotation_r();
        s.position[2] += 15;
        // x and y get the same offset, within 5 either way, so the start point swings along a
        // diagonal with the clock.
        s.position[0] += std::sin(time) * 5;
        s.position[1] += std::sin(time) * 5;
        break;
      case 31:
        s.life = 15;
        rotation_r();
        slow_gravity();
        break;
      case 33:
        s.life = r() % 150;
        s.scale = sc + 0.1f;
        tilt();
        s.velocity = {0, -f(r() & 7), 0};
        break;
      case 34: case 35:
        s.light = {1.0f, 0.2f, 0.2f};
        s.life = 30;
        rotation_r();
        s.velocity = {0, s.sub_kind == 34 ? 0.0f : -5.0f, 0};
        break;
      case 42:
        s.life = 16;
        s.scale = f((r() & 31) + 48) * 0.006f;
        s.angle[0] = f(r() % 360);
        s.rotation = f(time_degrees(time));
        break;
      case 46:
        // A larger scale lasts longer: 1 gives 70, 2 gives 80.
        s.life = whole(sc * 10) + 60;
        s.scale = sc + f(r() % 50) * 0.01f;
        rotation_r();
        s.gravity = f(r() % 30 + 50) * 0.05f;
        break;
      default: break;
    }
  }

  // The order matters: sub-kind 0 moves at speed 3 along the caller's heading, others get a random
  // angle[2] and speed 15. angle[0] is randomised only after turn, so it never affects the
  // velocity. Sub-kind 1 then has its velocity cleared, having already spent the same draws.
  void smoke_2028() {
    s.life = 32;
    s.position[0] += f((r() & 15) - 8);
    s.position[1] += f((r() & 15) - 8);
    s.scale = given_scale * f((r() & 31) | 32) * 0.01f;
    float speed = 3;
    if (s.sub_kind != 0) {
      s.angle[2] = f(r() % 360);
      speed = 15;
    }
    s.velocity = turn({0, speed, 0});
    s.angle[0] = f(r() % 360);
    if (s.sub_kind == 1) {
      s.life = 40;
      s.velocity = {0, 0, 0};
      s.position[2] += f((r() & 15) - 8);
    }
  }

  void sprite_2030() {
    const std::uint32_t sub = s.sub_kind;
    if (sub <= 2) {
      s.extra = s.light;
      s.life = sub == 1 ? 30 : 55;
      s.angle[0] = f((r() & 3) - 2);
      s.rotation = f(time_degrees(time));
    } else if (sub <= 4) {
      // Sub-kinds 3 and 4 scatter around the point: x and y by -125 to 124, z down by 0 to 44,
      // with gravity of either sign, -5 to 4.9.
      s.texture_kind = sub == 3 ? 2197 : 2303;
      s.life = sub == 3 ? 60 : 30;
      s.scale = given_scale * f((r() & 63) | 64) * 0.02f;
      rotation_r();
      s.position[0] += f(r() % 250 - 125);
      s.position[1] += f(r() % 250 - 125);
      s.position[2] -= f(r() % 45);
      s.gravity = f(r() % 100 - 50) * 0.1f;
      set_light(s.light, 1);
    }
  }

  void sprite_2037() {
    switch (s.sub_kind) {
      case 0: case 1:
        s.life = 18;
        s.angle[0] = 45;
        break;
      case 3: {
        s.angle[0] = 45;
        const float x = f((r() & 7) - 4), y = f(r() & 3), z = f(r() & 3);
        s.velocity = {x, y, z};
        s.life = 30;
        s.scale = f(r() % 10) / 20 + 0.5f;
        break;
      }
      case 5:
        s.angle[0] = 45;
        s.life = r() % 10 + 10;
        s.scale = given_scale + f(r() % 10) * 0.02f;
        s.position[0] += f(r() % 10 - 5);
        s.position[1] += f(r() % 10 - 5);
        s.gravity = f(r() % 10) * -0.3f;
        break;
      default: break;
    }
  }

  void sprite_2048(Effects& fx) {
    const std::uint32_t sub = s.sub_kind;
    if (sub != 0 && sub != 1 && sub != 2 && sub != 4 && sub != 5) return;
    s.life = r() % 10 + 30;
    s.scale = f(r() % 6 + 4) * (sub == 5 ? 0.04f : 0.03f);
    set_light(s.light, 1);
    // The sound is queued from inside Setup, so it is skipped when create leaves Setup out under
    // record_only.
    if (sub == 2) fx.queue_sound(472);
  }

  void flower() {
    s.life = r() % 10 + 15;
    s.scale = f((r() & 7) + 4) * 0.03f;
    set_light(s.light, 1);
    const float x = f((r() & 31) - 16) * 0.1f, y = f((r() & 31) - 16) * 0.1f, z = f((r() & 31) - 32) * 0.1f;
    s.velocity = {x, y, z};
  }

  void sprite_2056() {
    const std::uint32_t sub = s.sub_kind;
    // k sets the width of the gravity range: 4 gives 1 to 4.96, 5 gives 1 to 5.95.
    float k = 0;
    if (sub == 0 || sub == 3 || sub == 6 || sub == 10) {
      s.life = 60;
      k = 4;
    } else if (sub == 4 || sub == 5) {
      s.life = 40;
      k = 5;
    } else {
      return;
    }
    s.gravity = (f(r() % 100) / 100) * k + 1;
    s.velocity[0] = f(r() % 300 - 150);
    s.scale = given_scale + f(r() % 6) * 0.01f;
    rotation_r();
    s.angle = {0, 0, 0};
    s.origin = s.position;
    if (sub == 10) {
      // Sub-kind 10 moves the origin so that the effect starts on a circle of radius 40 around it,
      // at an angle taken from life and velocity[0], which must both be set by now. With life 60
      // and velocity[0] 0, u is 6 and the origin shifts by about -11.2 in x and -38.4 in y.
      const float u = (f(s.life) + s.velocity[0]) * 0.1f;
      s.origin[0] += std::sin(u) * 40;
      s.origin[1] -= std::cos(u) * 40;
    }
  }

  void sprite_2075() {
    const std::uint32_t sub = s.sub_kind;
    const float sc = given_scale;
    if (sub <= 5 || sub == 7 || sub == 20) {
      s.life = 30;
      s.gravity = f(r() % 1000);
      s.position[0] += f(r() % 500 - 250);
      s.position[1] += f(r() % 500 - 250);
      s.position[2] += f(r() % 20 + 20);
      // origin[1] holds a random fraction from 0 to 0.99 here, not a coordinate; origin[2] holds z
      // after the lift.
      s.origin[1] = f(r() % 100) / 100;
      s.origin[2] = s.position[2];
      s.scale = f(r() % 20 + 180) * 0.01f;
      // The caller's scale goes into extra[0] with up to 0.29 added, while s.scale is drawn
      // without it.
      s.extra[0] = sc + f(r() % 30) / 100;
    } else if (sub == 6) {
      s.life = r() % 5 + 25;
      rotation_r();
      s.scale = 0.2f;
      const float x = f(r() % 10 + 5) * 0.4f, z = f(r() % 10 + 5) * 0.2f;
      s.velocity = {x, 0, z};
    } else if (sub == 8 || sub == 9) {
      s.life = 300;
      s.gravity = f(r() % 1000);
      s.alpha = 0.1f;
      s.position[0] += f(r() % 500 - 250);
      s.position[1] += f(r() % 500 - 250);
      s.position[2] += f(r() % 20 - 20);
      s.origin[1] = f(r() % 100) / 100;
      s.origin[2] = s.position[2];
      if (sub == 8) {
        s.scale = f(r() % 20 + 180) * 0.01f;
        s.extra[0] = sc + f(r() % 30) / 100;
      } else {
        s.scale = sc * f(r() % 20 + 180) * 0.01f;
        s.extra[0] = f(r() % 10) / 100;
      }
    } else if (sub == 10 || sub == 11) {
      if (sub == 10) set_light(s.light, 0);
      s.life = 500;
      for (float& c : s.position) c += f(r() % 400 - 200);
      // create set origin to the unscattered point, so it is copied again after the scatter.
      s.origin = s.position;
      s.scale = sub == 10 ? sc + f(r() % 15 + 10) / 15 : sc + f(r() % 15 + 15) / 30;
      // One draw serves both axes, so the effect heads along the x-y diagonal.
      const float w = f(r() % 10 + 5) * 0.12f;
      s.velocity = {w, w, 0};
    }
  }

  void sprite_2197() {
    if (s.sub_kind != 0) return;
    // Three in four take texture 2027; the rest keep 2197. s.kind is unchanged, so code that
    // switches on the kind still sees 2197.
    if ((r() & 3) != 0) s.texture_kind = 2027;
    s.life = 40;
    s.scale = f(r() % 20 + 250) * 0.01f;
    rotation_r();
    s.position[0] += f(r() % 20 - 10);
    s.position[1] += f(r() % 20 - 10);
    s.position[2] -= 20;
    s.gravity = f(r() % 10 + 5) * 0.1f;
  }

  void sprite_2211() {
    if (s.sub_kind > 1) return;
    s.life = 30;
    s.scale = f((r() & 63) | 64) * 0.01f;
    rotation_r();
    s.gravity = f((r() & 31) + 60) * 0.1f;
    if (s.sub_kind == 1) {
      s.position[2] -= 45;
      s.texture_kind = 2230;
    }
  }

  void sprite_2228() {
    s.life = r() % 5 + 20;
    s.rotation = 0;
    // Sub-kinds other than 0 and 2 get a scale of 1 to 1.9 and, through k, half the speed.
    float k = 1;
    if (s.sub_kind == 0) {
      s.scale = f(r() % 10) * 0.02f + 0.5f;
    } else if (s.sub_kind == 2) {
      s.scale = given_scale * 0.5f + f(r() % 10) * 0.02f;
    } else {
      s.scale = f(r() % 10) * 0.1f + 1;
      k = 0.5f;
    }
    const float x = f(r() % 10 + 5) * 0.4f * k, y = f(r() % 10 - 5) * 0.4f * k, z = f(r() % 10 + 5) * 0.2f * k;
    s.velocity = {x, y, z};
  }

  // Leaves velocity[1] at its reset value. x may go either way, -2 to 1.6, but z is always
  // positive, 1 to 2.8.
  void fountain(std::int32_t life) {
    s.life = life;
    s.velocity[0] = f(r() % 10 - 5) * 0.4f;
    s.velocity[2] = f(r() % 10 + 5) * 0.2f;
  }

  void sprite_2302() {
    const float l = map == 54 ? 0.25f : 0.4f;
    const auto fall = [&] { s.velocity[2] = -f(r() % 3 + 3); };
    const auto size = [&] { s.scale = f(r() % 6 + 6) * 0.1f; };
    switch (s.sub_kind) {
      case 0:
        s.life = 30;
        rotation_r();
        size();
        fall();
        set_light(s.light, l);
        break;
      case 1:
        s.life = 30;
        rotation_r();
        size();
        fall();
        jitter();
        s.light = {0, 0.4f, 0.4f};
        // Life and fall speed are set a second time and the later values win; the earlier fall
        // draw is still spent.
        s.life = 50;
        fall();
        break;
      case 2:
        s.life = 30;
        rotation_r();
        s.life = 40;
        s.scale = given_scale + f(r() % 6 + 6) * 0.1f;
        fall();
        set_light(s.light, l);
        break;
      case 3:
        s.life = 30;
        rotation_r();
        size();
        fall();
        jitter();
        // From here the case overrides its texture, life, rotation, scale and z speed, which
        // becomes a fixed 2. The rotation, size and fall draws above are spent without effect,
        // though the jitter stays.
        s.texture_kind = 1959;
        s.life = 12;
        rotation_r();
        s.scale = f(r() % 3 + 3) * 0.18f;
        s.velocity[2] = 2;
        break;
      default: break;
    }
  }

  void spray_scatter(std::int32_t z_spread, std::int32_t z_base) {
    s.position[0] += f(r() % 40 - 20);
    s.position[1] += f(r() % 40 - 20);
    s.position[2] += f(r() % z_spread + z_base);
  }

  void sprite_2303() {
    const float sc = given_scale;
    const std::uint32_t sub = s.sub_kind;
    // 2304 shares this code but has no sub-kinds 3, 4 and 7; for those it breaks out before any
    // draw.
    const bool third = s.kind == 2303;
    const auto base_size = [&] { s.scale = f(r() % 10 + 10) * 0.02f; };
    switch (sub) {
      case 0:
        s.life = 20;
        s.velocity[2] = f(r() % 5 + 2);
        rotation_r();
        base_size();
        spray_scatter(20, -10);
        break;
      case 2:
        s.life = 6;
        // The caller's angle[0] drives the gravity: 10 gives 12 to 15.96.
        s.gravity = s.angle[0] * 1.2f + (f(r() % 100) / 100) * 4;
        s.scale = sc + f(r() % 6) * 0.1f;
        rotation_r();
        break;
      case 3:
        if (!third) break;
        s.life = 60;
        s.velocity[2] = -1;
        s.scale = sc * f(r() % 10 + 15) * 0.02f;
        rotation_r();
        s.position[0] += f(r() % 40 - 20);
        s.position[2] += f(r() % 25 - 10);
        break;
      case 4:
        if (!third) break;
        rotation_r();
        base_size();
        s.life = 20;
        s.velocity[2] = f(r() % 5 + 2);
        s.scale = sc + f(r() % 10 + 10) * 0.02f;
        spray_scatter(20, -10);
        break;
      case 5: case 6:
        rotation_r();
        base_size();
        s.life = 20;
        s.gravity = (f(r() % 100) / 100) * 2;
        s.scale = sc + f(r() % 10 + 10) * 0.02f;
        rotation_r();
        s.position[0] += f(r() % 40 - 20);
        s.position[1] += f(r() % 40 - 20);
        s.position[2] -= 50;
        break;
      case 7:
        if (!third) break;
        rotation_r();
        base_size();
        s.life = 60;
        s.velocity[2] = f(r() & 3) * 0.1f + 0.8f;
        // Unlike sub-kinds 4 to 6, this builds on the base_size result: 0.2 to 0.38 times 0.3 to
        // 0.48, so about 0.06 to 0.18, and the caller's scale plays no part.
        s.scale = s.scale * f(r() % 10 + 15) * 0.02f;
        rotation_r();
        s.position[0] += f(r() % 18 - 9);
        s.position[2] += f(r() % 18 - 9);
        break;
      default: break;
    }
  }

  void sprite_2305() {
    switch (s.sub_kind) {
      case 0:
        s.life = 30;
        rotation_r();
        s.scale = 1.6f;
        s.velocity[2] = -f(r() % 5 + 7);
        set_light(s.light, 0.2f);
        break;
      case 1:
        s.life = 20;
        rotation_r();
        s.scale = 1.0f;
        s.position[2] += 50;
        break;
      case 2:
        s.life = 20;
        rotation_r();
        s.scale = 0.5f;
        s.position[2] += 50;
        s.velocity[2] = f(r() % 5 + 10);
        break;
      case 4:
        s.life = 6;
        s.gravity = s.angle[0] * 1.2f + (f(r() % 100) / 100) * 4;
        s.scale = given_scale + f(r() % 6) * 0.2f;
        rotation_r();
        break;
      case 6:
        s.life = 30;
        rotation_r();
        s.scale = given_scale + 0.6f;
        s.velocity[2] = -f(r() % 5 + 12);
        set_light(s.light, 0.2f);
        break;
      default: break;
    }
  }

  void sprite_2358() {
    const auto life_and_place = [&](std::int32_t base) {
      // Both bases, 20 and 40, have their two lowest bits clear, so OR works as addition here: 20
      // to 22 or 40 to 42. A base of 21 would give only 21 and 23.
      s.life = base | (r() % 3);
      s.position[0] += f(r() % 50 - 25);
      s.position[1] += f(r() % 50 - 25);
      s.position[2] += f(r() % 200 + 150);
    };
    switch (s.sub_kind) {
      case 0:
        s.scale = f(r() % 5 + 20) * 0.1f;
        life_and_place(20);
        break;
      case 1:
        s.texture_kind = 2342;
        s.scale = f(r() % 10 + 20) * 0.01f;
        s.gravity = f(r() % 10 + 20) * 0.05f;
        life_and_place(20);
        break;
      case 2:
        s.scale = f(r() % 5 + 12) * 0.1f;
        // Drawn and dropped; sub-kinds 1 and 3 use the number at this point for gravity, so all
        // three make the same number of draws.
        r();
        life_and_place(40);
        break;
      case 3:
        s.texture_kind = 2197;
        s.scale = f(r() % 5 + 10) * 0.01f;
        s.gravity = f(r() % 10 + 20) * 0.05f;
        life_and_place(20);
        break;
      default: break;
    }
  }

  void sprite_2377() {
    // One row per sub-kind: b is the shortest life, a and factor give the scale, x is the x
    // spread, and y serves for both the y spread and the z lift.
    struct Shape {
      std::int32_t b, a;
      float factor;
      std::int32_t x, y;
    };
    static constexpr std::array<Shape, 3> shapes{{{50, 140, 0.01f, 120, 100}, {20, 50, 0.01f, 80, 80},
                                                   {60, 50, 0.02f, 40, 40}}};
    if (s.sub_kind > 2) return;
    const Shape& k = shapes[s.sub_kind];
    // For sub-kind 0 the life is 50 to 59, the scale 1.4 to 1.71, x moves by -60 to 59, y by -50
    // to 49 and z by 0 to 99.
    s.life = r() % 10 + k.b;
    s.scale = f((r() & 31) + k.a) * k.factor;
    s.position[0] += f(r() % k.x - k.x / 2);
    s.position[1] += f(r() % k.y - k.y / 2);
    s.position[2] += f(r() % k.y);
    s.angle[0] = f(r() % 360);
    s.angle[2] = f(r() % 360);
    s.gravity = f(r() % 10 + 20) * 0.1f;
  }

  // Picks the routine by s.kind. Related kinds can share one, and sprite_2303 then looks at s.kind
  // again to tell them apart. fx is needed only by sprite_2048, to queue its sound.
  void apply(Effects& fx) {
    const std::uint32_t sub = s.sub_kind;
    switch (s.kind) {
      case 133:
      case 134:
        if (sub != 0) break;
        s.life = 20;
        // r() % 6 stays below 8, so OR adds 8: 8 to 13, a scale of 0.8 to 1.3.
        s.scale = f((r() % 6) | 8) * 0.1f;
        if (s.kind == 134) {
          for (float& c : s.position) c += f(r() % 10 - 5);
        }
        break;
      case 1957: sprite_1957(); break;
      case 1958: sprite_1958(); break;
      case 1982: sprite_1982(); break;
      case 1983: sprite_1983(); break;
      case 1987:
        if (sub != 0) break;
        s.scale = given_scale * f((r() & 7) + 6) * 0.1f;
        rotation_r();
        s.gravity = 20;
        break;
      case 1998:
        if (sub > 1) break;
        if (sub == 1) s.life = 10;
        s.scale = sub == 0 ? 0.15f : 0.0f;
        for (float& c : s.light) c += 0.5f;
        break;
      case 2002:
      case 2004:
      case 2005: fire(); break;
      case 2003: sprite_2003(); break;
      case 2007: sprite_2007(); break;
      case 2013: sprite_2013(); break;
      case 2022:
        if (sub <= 1) s.life = 20;
        break;
      case 2027: sprite_2027(); break;
      case 2028:
      case 2031: smoke_2028(); break;
      case 2030: sprite_2030(); break;
      case 2037: sprite_2037(); break;
      case 2041:
        if (sub == 0) s.life = 20;
        if (sub == 1) {
          s.life = 15;
          s.gravity = 0;
          rotation_r();
        }
        break;
      case 2048: sprite_2048(fx); break;
      case 2049:
      case 2050:
      case 2051: flower(); break;
      case 2056: sprite_2056(); break;
      case 2075: sprite_2075(); break;
      case 2084:
        if (sub != 0) break;
        s.life = r() % 10 + 30;
        set_light(s.light, 1);
        s.velocity = {0, 0, f(r() % 100) / 50};
        break;
      case 2197: sprite_2197(); break;
      case 2211: sprite_2211(); break;
      case 2213:
        s.life = 32;
        s.scale = f(r() % 170 + 1) * 0.01f;
        break;
      case 2228: sprite_2228(); break;
      case 2229:
        if (sub != 0) break;
        r();
        rotation_r();
        s.scale = 0.5f;
        {
          const float x = f(r() % 10 + 5) * 0.4f, z = f(r() % 10 + 5) * 0.2f;
          s.velocity = {x, 0, z};
        }
        s.life = 24;
        break;
      case 2238:
        s.life = 8;
        s.velocity = {0, 0, 0};
        s.scale = given_scale * f((r() & 63) | 128) * 0.01f;
        rotation_r();
        break;
      case 2296: s.life = 7; break;
      case 2297:
        if (sub == 0) fountain(24);
        if (sub == 5) fountain(20);
        if (sub == 6) fountain(32);
        break;
      case 2298:
        if (sub <= 1) fountain(24);
        break;
      case 2301:
        if (sub != 0 && sub != 2) break;
        s.life = 30;
        rotation_r();
        s.velocity[2] = -f(r() % 5 + 7);
        set_light(s.light, 0.2f);
        s.scale = sub == 0 ? 1.6f : 1.6f + given_scale;
        break;
      case 2302: sprite_2302(); break;
      case 2303:
      case 2304: sprite_2303(); break;
      case 2305: sprite_2305(); break;
      case 2358: sprite_2358(); break;
      case 2377: sprite_2377(); break;
      default: break;
    }
  }
};

}  // namespace

// Takes the first dead slot, resets it, applies the common values and then Setup. With no free
// slot it returns nullopt before touching the random stream or the sound queue. The index names a
// slot, not one effect: once this effect dies a later create can hand out the same number. Under
// record_only the slot is filled and returned, but no sound, no draw and no kind-specific value
// follows.
std::optional<std::size_t> Effects::create(SceneRandom& random, float time, EffectKind kind, const Vec3& position,
                                           const Vec3& angle, const Vec3& light, std::uint32_t sub_kind,
                                           float scale) {
  const auto it = std::ranges::find_if(sprites_, [](const SpriteEffect& s) { return !s.alive; });
  if (it == sprites_.end()) return std::nullopt;
  if ((kind == 2022 || kind == 2023) && !record_only) queue_sound(64);
  SpriteEffect& s = *it;
  // Slots are reused, so without this reset old values such as gravity, extra or follow_id would
  // leak into the new effect.
  s = SpriteEffect{};
  s.kind = kind;
  s.texture_kind = kind;
  s.sub_kind = sub_kind;
  s.scale = scale;
  s.position = position;
  s.angle = angle;
  s.light = light;
  s.life = 2;
  // The origin is the requested point; Setup may shift position afterwards, and origin stays
  // behind unless the case sets it.
  s.origin = position;
  s.alive = true;
  s.moves = true;
  s.created = time;
  if (!record_only) Setup{s, random, time, scale, map}.apply(*this);
  return static_cast<std::size_t>(it - sprites_.begin());
}

std::optional<std::size_t> Effects::create_following(SceneRandom& random, float time, EffectKind kind,
                                                     const Vec3& position, const Vec3& angle, const Vec3& light,
                                                     std::uint32_t sub_kind, float scale, std::uint16_t id) {
  const auto slot = create(random, time, kind, position, angle, light, sub_kind, scale);
  // Set after create, which wipes the slot; a full pool leaves nothing to tag.
  if (slot) sprites_[*slot].follow_id = id;
  return slot;
}

std::optional<std::size_t> Effects::create_for_object(SceneRandom& random, float time, EffectKind kind,
                                                      const Vec3& position, const Vec3& angle, const Vec3& light,
                                                      std::uint32_t sub_kind, float scale, std::uint64_t object) {
  const auto slot = create(random, time, kind, position, angle, light, sub_kind, scale);
  // As with follow_id, this must come after create, because the reset would clear it.
  if (slot) sprites_[*slot].owner_object = object;
  return slot;
}

// Starts at most one flame or puff at a point fixed to an object. The offset is turned by the
// object's angles, so the point follows it as it rotates, then each axis is shifted by -8 to 7.
// Mode 0 is fire, 1 and 2 smoke; other modes spend the three shift draws and do nothing else.
void Effects::emit_fire_smoke(SceneRandom& random, float time, terrain::Terrain* terrain, std::uint8_t mode,
                              const ObjectFrame& object, const Vec3& offset) {
  const Vec3 turned = rotate(rotation_from_angles(object.angles), offset);
  Vec3 at{};
  for (std::size_t c = 0; c < 3; ++c) at[c] = object.position[c] + turned[c];
  for (std::size_t c = 0; c < 3; ++c) at[c] += f((random.next() & 15) - 8);
  if (mode == 0) {
    // k is 0.6 to 1.1 and the other channels are fixed parts of it, so brightness varies but the
    // orange tint stays; k = 1 gives 1, 0.6, 0.4.
    const float k = f(random.next() % 6 + 6) * 0.1f;
    const Vec3 light{k, k * 0.6f, k * 0.4f};
    random.next();
    // Half the calls try to make a flame. The sub-kind is drawn only then, so the number of draws
    // depends on this result; 0 to 3 are all cases that fire() handles.
    if (random.next() % 2 == 0) {
      const auto sub_kind = static_cast<std::uint32_t>(random.next() & 3);
      create(random, time, 2002, at, object.angles, light, sub_kind, 1);
    }
    // The ground glows under the fire whether or not a flame was free to show.
    if (terrain) terrain->add_light(at[0], at[1], light, 4);
  } else if (mode == 1 || mode == 2) {
    // Again half the calls. Mode 2 picks smoke sub-kind 2 with life 50, mode 1 sub-kind 0 with
    // life 16.
    if (random.next() % 2 == 0) create(random, time, 2027, at, object.angles, object.light, mode == 2 ? 2 : 0, 1);
  }
}

// Throws out 20 pieces of kind 1982 from 80 above the point, then adds one effect of kind 2022. If
// the pool fills up the remaining pieces are lost, though the two draws here still happen for
// each; the last effect and its sound need one more free slot after them.
void Effects::create_explosion(SceneRandom& random, float time, const Vec3& position) {
  const Vec3 c{position[0], position[1], position[2] + 80};
  Vec3 last{};
  for (int k = 0; k < 20; ++k) {
    const float x = f(random.next() % 60 + 150), z = f(random.next() % 30);
    last = {x, 0, z};
    // When Setup runs it replaces angle[2] for sub-kind 2, so z steers no piece; only the last z
    // survives, in the angle of the 2022 effect below.
    create(random, time, 1982, c, last, {1, 1, 1}, 2, 1.0f);
  }
  const auto it = std::ranges::find_if(sprites_, [](const SpriteEffect& s) { return !s.alive; });
  if (it == sprites_.end()) return;
  queue_sound(64);
  SpriteEffect& s = *it;
  s = SpriteEffect{};
  s.kind = 2022;
  s.texture_kind = 2022;
  s.scale = 1.0f;
  s.position = c;
  s.angle = last;
  s.light = {0.7f, 0.7f, 0.7f};
  s.life = 20;
  s.origin = c;
  s.alive = true;
  s.moves = true;
  s.created = time;
}

// Builds the slot directly, so it takes nothing from the random stream. The values match sub-kind
// 2 of kind 1983: life 15 and the angle left at its reset value.
std::optional<std::size_t> Effects::create_homing_spark(SceneRandom&, float time, const Vec3& from, float scale,
                                                        const Vec3& to, std::int32_t counter) {
  const auto it = std::ranges::find_if(sprites_, [](const SpriteEffect& s) { return !s.alive; });
  if (it == sprites_.end()) return std::nullopt;
  SpriteEffect& s = *it;
  s = SpriteEffect{};
  s.kind = 1983;
  s.texture_kind = 1983;
  s.sub_kind = 2;
  s.scale = scale;
  s.position = from;
  s.light = {1, 1, 1};
  s.life = 15;
  // Each axis gets a tenth of the distance, so a far target means a faster spark: 100 apart gives
  // 10, 300 gives 30. If from equals to, the velocity is zero.
  for (std::size_t k = 0; k < 3; ++k) s.velocity[k] = (to[k] - from[k]) / 10;
  s.counter = counter;
  s.origin = from;
  s.alive = true;
  s.moves = true;
  s.created = time;
  return static_cast<std::size_t>(it - sprites_.begin());
}

}  // namespace zarn_3d::effects
