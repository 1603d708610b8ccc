// The kinds with a step function of their own: arrows, waves and
// piercers, magic circles, storms, earthquake cracks, the homing skull,
// the lightning model and the emitters whose kind is an effect kind.

#include "tick.hpp"

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/effects/turn.hpp>

namespace zarn_3d::model_effects::detail {
namespace {

// Moves, grows, fades and ends model effects that have a step of their own, one effect and one
// tick at a time. update_arrow and update_waves pick by kind and return whether the kind was
// theirs; the other routines assume the caller has already matched the kind. Arrows 278 and 313
// and wave 306 queue kind 305 requests, which update_waves then grows and fades by sub-kind.
// Queued requests go to the tick's pending list, while sprites and joints are made at once, and
// the routines share one random stream whose draw order matters.
void arrow_sparkles(Tick& t, const ModelEffect& e) {
  for (int k = 0; k < 4; ++k) {
    const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r();
    const Vec3 at{e.position[0] + f((r1 & 15) - 8), e.position[1] + f((r2 & 15) - 8), e.position[2] + f((r3 & 15) - 8)};
    t.sprite_at(e, 2048, at, e.light, 1, 1);
  }
}

// A slot's target tag, as the hit test hands it on: 1 skips that id.
void arrow_hit(Tick& t, ModelEffect& e) {
  // flag_ce 1 switches the hit test off except for sub-kind 99. One value is still drawn and
  // dropped, which keeps the random stream moving.
  if (e.flag_ce == 1 && e.sub_kind != 99) {
    (void)t.r();
    return;
  }
  // Without a target the mode is 0 and the id passed along is just a filler 0.
  const std::int16_t mode = e.target ? 1 : 0;
  if (!t.u.lookups.anyone_near(100, mode, e.target.value_or(0), e.position)) return;
  e.alive = false;
  if (e.kind == 254 || e.kind == 276) t.u.effects.create_explosion(t.u.random, t.u.time, e.position);
}

// Has to list each kind that update_arrow's switch handles, since a kind left out here returns
// before the switch. Kinds 248 to 252 are listed without a case and get the hit test alone.
bool is_arrow(ModelKind k) {
  return (k >= 247 && k <= 255) || (k >= 275 && k <= 278) || k == 290 || k == 291 || k == 299 || k == 302 ||
         k == 313;
}

void spin_pair(Tick& t, const ModelEffect& e, effects::EffectKind kind, float small, float large, const Vec3& c) {
  const float spin = std::trunc(t.u.time) * 0.1f;
  t.u.effects.push_sprite_request(kind, e.position, small, c, spin, 0);
  t.u.effects.push_sprite_request(kind, e.position, large, c, -spin, 0);
}

// The sub-kind selects the growth row in update_waves; the callers here use 2, 3 and 4.
ModelEffectRequest wave_request(const ModelEffect& e, std::int32_t sub_kind) { return request_at(e, 305, sub_kind); }

}  // namespace

// False means the effect was left untouched and another routine may take it. Cases that must not
// strike anything clear hit, so that arrow_hit is not reached at the end.
bool update_arrow(Tick& t, ModelEffect& e) {
  if (!is_arrow(e.kind)) return false;
  const float fl = t.flicker;
  const auto arrow_light = [&](const Vec3& c) { t.light(e, c, 2); };
  bool hit = true;
  switch (e.kind) {
    case 247: {
      const Vec3 c{0.8f * fl, 0.5f * fl, 0.2f * fl};
      arrow_light(c);
      if (e.sub_kind != 3 && e.sub_kind != 4)
        t.sprite_at(e, 2002, e.position, e.sub_kind == 5 ? Vec3{0.1f * fl, 0.6f * fl, 0.3f * fl} : c, 0, 1);
      break;
    }
    case 253:
      spin_pair(t, e, 1998, 0.5f, 1.0f, e.light);
      for (int k = 0; k < 4; ++k) {
        const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r(), r4 = t.r();
        const Vec3 at{e.position[0] + f((r1 & 31) - 16), e.position[1] + f((r2 & 63) - 32),
                      e.position[2] + f((r3 & 31) - 16)};
        t.sprite_at(e, static_cast<effects::EffectKind>(2049 + r4 % 3), at, e.light, 0, 1);
      }
      e.angle[1] += 30;
      arrow_light({0.6f * fl, 0.8f * fl, 0.8f * fl});
      break;
    case 254: {
      spin_pair(t, e, 1957, 1.0f, 2.0f, {1, 1, 0.4f});
      arrow_sparkles(t, e);
      e.position[2] += e.fall_speed;
      e.fall_speed -= 1;
      const float h = ground(t, e.position[0], e.position[1]);
      // Bounces off the ground: the arrow is lifted back to the surface, a fall of -10 becomes a
      // rise of 4, and the forward speed drops to 40 percent, so each bounce is lower and shorter.
      if (h > e.position[2]) {
        e.position[2] = h;
        e.fall_speed *= -0.4f;
        e.velocity[1] *= 0.4f;
      }
      if (e.life == 1) t.u.effects.create_explosion(t.u.random, t.u.time, e.position);
      arrow_light({0.6f * fl, 0.8f * fl, 0.8f * fl});
      break;
    }
    case 255:
      spin_pair(t, e, 1998, 0.5f, 1.0f, e.light);
      arrow_sparkles(t, e);
      t.sprite(e, 2027, 0, 1);
      arrow_light({0.6f * fl, 0.8f * fl, 0.8f * fl});
      break;
    case 275:
      e.angle[1] += 30;
      e.point_a = e.position;
      arrow_light({0.2f * fl, 0.4f * fl, fl});
      break;
    case 276:
      e.angle[1] += 30;
      if (t.u.terrain) t.u.terrain->add_light(e.base[0], e.base[1], {0.2f * fl, 0.4f * fl, fl}, 2);
      if (e.sub_kind != 0) {
        if (e.life == 30) e.flag_ce = 1;
        if (e.life == 13) {
          ModelEffectRequest q = request_at(e, 290, 0);
          // The new effect gets this slot as its owner; kind 290 below copies its position and
          // angle from the owner for as long as that is present.
          q.owner = t.index;
          t.pending.push_back(q);
        }
      }
      hit = false;
      break;
    case 277: e.angle[1] += 35; break;
    case 278:
      e.point_a = e.position;
      e.light = {0, 1, 0.1f};
      t.pending.push_back(wave_request(e, 4));
      arrow_light({0.6f * fl, 0.2f * fl, 0.8f * fl});
      break;
    case 290:
      if (t.owner_present) {
        e.fall_speed += 90;
        e.angle = e.angle2 = t.owner_angle;
        // base must take the old position before the owner's overwrites it, so that the two hold
        // the ends of the last step.
        e.base = e.position;
        e.position = t.owner_position;
        if (e.sub_kind == 1) {
          t.u.effects.create_thunder_joint(t.u.random, t.owner_position, t.owner_position, t.owner_angle, 20, 7);
          const std::int32_t r1 = t.r(), r2 = t.r();
          t.u.effects.push_sprite_request(2038, t.owner_position, f((r2 & 7) | 8) * 0.2f, {1, 1, 1}, f(r1 % 360), 0);
        }
        e.angle2[1] = e.fall_speed;
      } else {
        // With the owner gone there is nothing left to follow, so life is pushed below zero.
        e.life = -1;
      }
      hit = false;
      break;
    case 291:
      if ((t.r() & 1) == 0) t.sprite_at(e, 2027, e.position, {1, 1, 1}, 0, 1);
      for (int k = 0; k < 2; ++k) t.sprite_at(e, 2002, e.position, {1, 1, 1}, 5, 1);
      arrow_light({0.6f * fl, 0.8f * fl, 0.8f * fl});
      hit = false;
      break;
    case 299: {
      // Life 30 is dark and 26 gives 0.1; from 25 down the brightness is a full 1.
      e.brightness = e.life > 25 ? f(30 - e.life) * 0.025f : 1.0f;
      e.angle[1] += f(t.r() % 60 + 30);
      const Vec3 d = turned(e.angle, e.velocity);
      // point_a lies one step ahead of the current position, along the angle just changed.
      e.point_a = {e.position[0] + d[0], e.position[1] + d[1], e.position[2] + d[2]};
      arrow_light({fl, 0.4f * fl, 0.2f * fl});
      break;
    }
    case 302: {
      // Other sub-kinds count as handled but do nothing, not even the hit test.
      if (e.sub_kind != 0 && e.sub_kind != 2) return true;
      e.angle[1] += 30;
      for (int k = 0; k < 3; ++k) t.sprite_at(e, 2027, e.position, {1, 1, 1}, 13, 1);
      if (e.life == 1) t.u.effects.create_explosion(t.u.random, t.u.time, e.position);
      const Vec3 d = turned(e.angle, e.velocity);
      e.point_a = {e.position[0] + d[0], e.position[1] + d[1], e.position[2] + d[2]};
      arrow_light({fl, 0.4f * fl, 0.2f * fl});
      break;
    }
    case 313:
      e.angle[1] += 60;
      if (e.life % 2 == 0) {
        for (int k = 0; k < 3; ++k) {
          const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r();
          const Vec3 at{e.position[0] + f((r1 & 31) - 16), e.position[1] + f((r2 & 63) - 32),
                        e.position[2] + f((r3 & 31) - 16)};
          t.sprite_at(e, 2056, at, {0.4f, 0.2f, 1.0f}, 5, 0.2f);
        }
      }
      t.pending.push_back(wave_request(e, 3));
      arrow_light({0.6f * fl, 0.2f * fl, 0.8f * fl});
      break;
    default: break;  // 248 to 252: the hit test alone
  }
  if (hit) arrow_hit(t, e);
  return true;
}

bool update_waves(Tick& t, ModelEffect& e) {
  const std::int32_t sub = e.sub_kind;
  switch (e.kind) {
    case 304:
      // A missing target ends the effect unless flag_cf is set.
      if (!e.target && e.flag_cf == 0) {
        e.alive = false;
      } else if (sub == 0) {
        e.brightness *= 0.6666667f;
        e.scale += 0.2f;
      }
      return true;
    case 305: {
      if (sub == 0) {
        if (e.life > 4) {
          e.scale += e.fall_speed;
          e.fall_speed += 0.1f;
        }
        e.brightness *= 0.7142857f;
        return true;
      }
      struct Growth {
        float step, ceiling, fade;
      };
      // One row for each of sub-kinds 1 to 6, so the range test below must stay ahead of the
      // index. The growth rate itself rises by step: with row 1 and a rate of 0.1, scale gains
      // 0.1, then 0.17, then 0.24, up to the ceiling of 2.
      static constexpr Growth growth[] = {{0.07f, 2, 0.6666667f},    {0.01f, 1.5f, 0.6666667f},
                                          {0.005f, 1.5f, 0.7692308f}, {0.002f, 2.5f, 0.8333333f},
                                          {0.015f, 2.5f, 0.7692308f}, {0.015f, 2.5f, 0.7692308f}};
      if (sub < 1 || sub > 6) return true;
      const Growth& g = growth[sub - 1];
      e.scale = std::min(e.scale + e.fall_speed, g.ceiling);
      e.fall_speed += g.step;
      e.brightness *= g.fade;
      if (sub >= 3) e.angle[1] += 45;
      return true;
    }
    case 306: {
      const Vec3 d = turned(e.angle, e.velocity);
      for (std::size_t c = 0; c < 3; ++c) e.position[c] += d[c];
      // Brakes after the move, so this tick still used the old speed: -30 is followed by -18, then
      // -6, then 0, where the clamp stops it from reversing.
      e.velocity[1] = std::min(e.velocity[1] + 12, 0.0f);
      if (e.life > (sub == 1 ? 1 : 5)) {
        e.brightness *= 0.625f;
        ModelEffectRequest q = wave_request(e, 2);
        q.extra = static_cast<std::int16_t>(e.life);
        t.pending.push_back(q);
      }
      return true;
    }
    case 307: {
      if (sub == 1) {
        if (e.life < 5) e.alpha *= 0.7692308f;
        return true;
      }
      if (sub != 0 || !e.target) return true;
      const auto pose = t.u.lookups.entity_pose(*e.target);
      if (!pose) return true;
      // The number of sub-steps grows with fall_speed: 2.3 gives two, while 1 or less gives none
      // and only lets the speed build up.
      if (e.fall_speed > 1) {
        // Each sub-step asks for a slot, so more than the pool holds would
        // make nothing more (and a wild speed must not overflow the count).
        const auto steps = static_cast<std::int32_t>(
            std::min(std::ceil(e.fall_speed - 1), static_cast<float>(ModelEffects::slots)));
        for (std::int32_t s = 0; s < steps; ++s) {
          // About every second sub-step knocks the pitch by 20, down until it passes -90 and then
          // back up, which makes the path waver.
          if ((t.r() & 1) == 0) e.angle[0] += e.angle[0] < -90 ? 20.0f : -20.0f;
          const Vec3 goal{pose->position[0] + e.base[0], pose->position[1] + e.base[1], pose->position[2] + e.base[2]};
          effects::turn_toward(e.position, e.angle, goal, e.anim_speed);
          // The turn limit widens with every sub-step, so the homing gets tighter the longer it
          // runs.
          e.anim_speed += 0.4f;
          if (e.life <= 9) e.anim_speed += 0.1f;
          const Vec3 d = turned(e.angle, e.velocity);
          for (std::size_t c = 0; c < 3; ++c) e.position[c] += d[c];
          // Each sub-step asks for a trail piece after its move; sub-kind 1 only fades, so the
          // pieces do not breed more.
          ModelEffectRequest q = request_at(e, 307, 1);
          q.owner = t.index;
          t.pending.push_back(q);
        }
      }
      e.fall_speed += 0.1f;
      return true;
    }
    case 308:
      e.scale += e.anim_speed;
      if (sub == 0 || sub == 1) {
        e.anim_speed += 0.02f;
        if (e.life < 7) e.brightness *= 0.5555556f;
      } else if (sub == 2) {
        // This rate falls, so growth slows and turns into shrinking once anim_speed is negative;
        // the other sub-kinds speed up.
        e.anim_speed -= 0.06f;
        if (e.life < 8) e.brightness *= 0.6666667f;
      } else {
        e.anim_speed += 0.04f;
        if (e.life < 8) e.brightness *= 0.5555556f;
      }
      return true;
    default: return false;
  }
}

void circle_burst(Tick& t, ModelEffect& e) {
  const std::int32_t b = e.target ? t.u.lookups.character_byte(*e.target) : 0;
  // The byte widens the window: 0 lets life 45 and up through, 10 lets 35 and up. On the last of
  // those values, 45 - b, an even ring of joints 10 degrees apart joins the scattered ones.
  if (e.life <= 44 - b) return;
  const Vec3 at{e.position[0], e.position[1], e.position[2] + 100};
  for (std::int32_t i = 0; i < 36; ++i) {
    const float turn = f(t.r() % 10 + 10) * f(i);
    t.u.effects.create_joint(t.u.random, 2060, at, at, {-10, 0, turn}, 6, t.follow_me(), 60);
    if (e.life == 45 - b) t.u.effects.create_joint(t.u.random, 2060, at, at, {-10, 0, 10.0f * f(i)}, 7, t.follow_me(), 60);
  }
}

void circle_bolts(Tick& t, ModelEffect& e) {
  // Fades in and out: life 18 gives 0.2, everything from 15 to 5 is held at 0.5, and 2 gives 0.2
  // again.
  e.brightness = std::min(f(e.life < 10 ? e.life : 20 - e.life) * 0.1f, 0.5f);
  e.texture_scroll = f(e.life) * -0.01f;
  // The draw comes first in the test, so it is made on every tick, even when life is too low for a
  // bolt.
  if (t.r() % 5 == 0 && e.life >= 6) {
    const float s = f(t.r() % 100), c = f(t.r() % 360) * degrees;
    const Vec3 p{e.position[0] - s * std::sin(c), e.position[1] + s * std::cos(c), e.position[2]};
    t.sprite_at(e, 2084, p, e.light, 0, 1);
    const Vec3 top{p[0], p[1], p[2] + 600};
    t.u.effects.create_joint(t.u.random, 2084, top, top, {0, 0, 45}, 19, {}, 40);
  }
  const float g = e.brightness;
  t.light(e, {g, g, g}, 4);
}

void circle_quake(Tick& t, ModelEffect& e) {
  if (e.sub_kind != 0) return;
  const float fl = t.flicker;
  e.brightness = f(e.life < 30 ? e.life : 40 - e.life) * 0.1f;
  e.texture_scroll = f(e.life) * -0.01f;
  t.u.shake = f(t.r() % 6 - 6) * 0.1f;
  if ((t.r() & 3) == 0) {
    // Distance and direction are drawn separately, which puts a stone anywhere up to 299 units
    // from the centre.
    const float s = f(t.r() % 300), c = f(t.r() % 360) * degrees;
    stone_at(t, e, {e.position[0] - s * std::sin(c), e.position[1] + s * std::cos(c), e.position[2]}, 1);
  }
  t.light(e, {fl, 0.8f * fl, 0.2f * fl}, 4);
}

void storm_ground(Tick& t, ModelEffect& e) {
  t.u.shake = f((t.r() & 7) - 4) * 0.1f;
  const Vec3 g{e.position[0], e.position[1], t.u.terrain ? ground(t, e.position[0], e.position[1]) : e.position[2]};
  // Both columns or neither: the second only follows a first that found room.
  if (!sprite_pool_full(t.u.effects)) {
    // The rotation is drawn per column inside the pool check, so a full pool uses up two values
    // fewer.
    for (std::uint32_t sub : {28u, 29u}) {
      effects::SpriteEffect s = direct_sprite(2027, sub, 2.3f, g, e.angle, e.light, 12);
      s.rotation = f(t.r() % 360);
      s.gravity = 33;
      s.texture_kind = 2230;
      s.position[2] += 15;
      t.u.effects.write_sprite(s);
    }
  }
  t.sprite_at(e, 2027, g, e.light, 30, 1);
  if ((t.r() & 1) == 0) stone_at(t, e, e.position, 2);
}

void storm_cloud(Tick& t, ModelEffect& e) {
  if (e.sub_kind != 0) return;
  const float fl = t.flicker;
  e.brightness = f(e.life) * 0.1f;
  e.texture_scroll = f(e.life) * -0.1f;
  t.sprite(e, 2027, 3, 1);
  for (float side : {-200.0f, 200.0f}) {
    if ((t.r() & 1) != 0) continue;
    const Vec3 head{e.position[0] + side, e.position[1], e.position[2] + 700};
    // Each side has its own even chance, and its joint runs from 700 units up down to the cloud.
    // It uses the height from before the ground snap below.
    t.u.effects.create_joint(t.u.random, 2061, head, e.position, {90, 0, e.angle[2]}, 0, t.follow_me(), 10);
  }
  if (t.u.terrain) e.position[2] = ground(t, e.position[0], e.position[1]);
  if ((t.r() & 3) == 0) stone_at(t, e, e.position, 2);
  t.light(e, {-0.4f * fl, -0.3f * fl, -0.2f * fl}, 5);
}

void update_earthquake(Tick& t, ModelEffect& e) {
  const float fl = t.flicker;
  std::int32_t n = e.life;
  bool common = false;
  // An oversized 281 is finished here instead of following its curve: life, n and brightness
  // become 0, yet it still drops a stone and reaches the shared light step.
  if (e.kind == 281 && e.scale > 50) {
    e.life = 0;
    e.position[2] -= 0.5f;
    e.brightness = 0;
    ModelEffects::queue_falling_stone(0, 10, e, t.u.random, t.pending);
    n = 0;
    common = true;
  } else {
    const auto sink = [&](std::int32_t below) {
      // Lets the model settle by half a unit a tick near its end: below 10 that comes to 4.5 units
      // over nine ticks.
      if (n < below) e.position[2] -= 0.5f;
    };
    switch (e.kind) {
      case 280:
        e.brightness = f(n) * 0.1f / 3;
        sink(10);
        if (n >= 16 && n % 3 == 0) t.u.shake = f((t.r() & 7) - 4) * 0.1f;
        break;
      case 281:
        // Peaks in the middle: life 15 gives 0.5, 10 gives 1 and 5 gives 0.5.
        e.brightness = (n > 9 ? f(20 - n) : f(n)) * 0.1f;
        sink(5);
        if (n <= 9) ModelEffects::queue_falling_stone(n, 10, e, t.u.random, t.pending);
        common = true;
        break;
      case 282:
      case 285:
        e.brightness = f(n) * 0.01f;
        sink(13);
        break;
      case 283:
      case 286:
        e.brightness = f(n) * 0.1f / 3;
        sink(10);
        break;
      case 284:
        e.brightness = (n > 29 ? f(40 - n) : f(n)) * 0.1f;
        sink(15);
        if (n <= 29) ModelEffects::queue_falling_stone(n, 15, e, t.u.random, t.pending);
        common = true;
        break;
      case 287:
        e.brightness = f(n < 30 ? n : 40 - n) * 0.1f;
        sink(15);
        // The value is not used, but drawing it moves the shared random stream on.
        if (n >= 13) (void)t.r();
        common = true;
        break;
      default: return;
    }
  }
  if (!common) return;
  e.texture_scroll = f(n) * -0.01f;
  t.light(e, e.source_type == 498 ? Vec3{0, 0, fl} : Vec3{fl, 0, 0}, 1);
}

void homing_skull(Tick& t, ModelEffect& e) {
  if (e.sub_kind != 1 || !e.target) return;
  const auto pose = t.u.lookups.entity_pose(*e.target);
  if (!pose) return;
  e.base = {pose->position[0], pose->position[1], pose->position[2] + 200};
  // turn_toward steers a copy, and the wobble is added to the result. angle2 keeps what is left of
  // the wobble: with 2 remaining and a draw worth 3, the pitch is off by 5 and 3 carries over.
  Vec3 turn = e.angle;
  effects::turn_toward(e.position, turn, e.base, 10);
  const std::int32_t r1 = t.r(), r2 = t.r();
  const float w = e.angle2[0] + f((r1 & 31) - 16) * 0.2f;
  e.angle[0] = turn[0] + w;
  e.angle2[0] = w * 0.6f;
  const float u = e.angle2[2] + f((r2 & 31) - 16) * 0.8f;
  e.angle[2] = turn[2] + u;
  e.angle2[2] = u * 0.8f;
  if (e.life > 9) {
    const float h = ground(t, e.position[0], e.position[1]);
    // Keeps the skull 100 to 400 units above the ground. Both assignments hang on the if through
    // the comma: the wobble is cleared so that it cannot pull against the forced pitch.
    if (e.position[2] < h + 100) e.angle2[0] = 0, e.angle[0] = -5;
    if (e.position[2] > h + 400) e.angle2[0] = 0, e.angle[0] = 5;
  } else {
    e.brightness *= 0.833333f;
    e.alpha *= 0.909091f;
    // In the last stretch the height band no longer applies, and the pitch climbs by 5 a tick
    // until it is past 80.
    if (e.angle[0] <= 80) e.angle[0] += 5;
  }
  t.sprite_at(e, 2002, e.position, {1, 1, 1}, 5, 1.2f);
  const float fl = t.flicker;
  t.light(e, {fl, 0.3f * fl, 0.1f * fl}, 4);
}

void lightning_fade(ModelEffect& e) {
  // flag_cd separates rise from fall. From alpha 0 the rise takes four ticks, 0.3, 0.6, 0.9 and a
  // clamped 1, and four more bring it to 0 and end the effect. A negative alpha goes straight to
  // 1.
  if (e.flag_cd == 0) {
    e.alpha += 0.3f;
    if (e.alpha >= 1 || e.alpha < 0) {
      e.alpha = 1;
      e.flag_cd = 1;
    }
  } else {
    e.alpha -= 0.3f;
    if (e.alpha <= 0) {
      e.alpha = 0;
      e.alive = false;
    }
  }
  for (float& a : e.angle) a += 0.15f;
}

void falling_flare(Tick& t, ModelEffect& e) {
  for (std::size_t c = 0; c < 3; ++c) e.position[c] += e.velocity[c];
  e.velocity[2] -= 0.01f;
  t.u.effects.write_sprite(direct_sprite(1957, 1, e.scale, e.position, e.angle, e.light, 50));
  // Speed decides the end here: started at rest and losing 0.01 a tick, the flare lasts about 200
  // ticks.
  if (e.velocity[2] < -2) e.life = 0;
}

void circling_link(Tick& t, ModelEffect& e) {
  e.anim_speed += 1;
  // anim_speed advances on every tick, but the jump to a new place and its joint come only when
  // life is a multiple of 15.
  if (!e.target || e.life % 15 != 0) return;
  const auto pose = t.u.lookups.entity_pose(*e.target);
  if (!pose) return;
  const Vec3& q = pose->position;
  e.angle[2] += 180;
  const float a = e.angle[2] * 0.1f;
  e.position = {q[0] + 50 * std::sin(a), q[1] + 50 * std::cos(a), q[2] + 20};
  t.u.effects.create_joint(t.u.random, 2066, e.position, q, e.angle, 9,
                           {effects::EffectTarget::Entity, *e.target}, 10);
}

void fire_ring(Tick& t, ModelEffect& e) {
  for (std::int32_t i = 0; i < 18; ++i) {
    // Eighteen points 20 degrees apart close the circle at radius 250, each shifted by -32 to 31
    // in x and y.
    const float a = 20.0f * f(i) * degrees;
    const std::int32_t r1 = t.r(), r2 = t.r();
    const Vec3 p{e.position[0] - 250 * std::sin(a) + f((r1 & 63) - 32),
                 e.position[1] + 250 * std::cos(a) + f((r2 & 63) - 32), e.position[2]};
    if (e.sub_kind == 1)
      t.sprite_at(e, 2007, p, {1, 1, 1}, 0, 1.2f);
    else
      t.sprite_at(e, 2005, p, {1, 1, 1}, 13, 2.5f);
  }
}

void burning_ground(Tick& t, ModelEffect& e) {
  if (e.sub_kind != 0) return;
  for (int k = 0; k < 6; ++k) {
    const std::int32_t r1 = t.r(), r2 = t.r();
    const Vec3 p{e.position[0] + f(r1 % 50 - 25), e.position[1] + f(r2 % 50 - 25), e.position[2]};
    t.sprite_at(e, 2007, p, {1, 1, 1}, 0, 1);
  }
  if ((t.r() & 7) == 0) stone_at(t, e, e.position, 0);
  const float fl = t.flicker;
  t.light(e, {fl, 0.4f * fl, 0}, 3);
}

void flicker_sparks(Tick& t, ModelEffect& e) {
  // Only even life values below 5 fire, such as 4 and 2.
  if (e.life >= 5 || e.life % 2 != 0) return;
  const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r();
  const Vec3 p{e.position[0] + f((r1 & 63) - 32), e.position[1] + f((r2 & 63) - 32), e.position[2]};
  t.u.effects.create_joint(t.u.random, 2062, p, p, e.angle, 5, {}, f(r3 % 10 + 50));
}

void orbit_trails(Tick& t, ModelEffect& e) {
  if (e.life >= 11 || e.life % 2 != 0) return;
  e.angle = {90, 0, 0};
  // Firing on every second life value from 10 down to 2 gives five steps of 72 degrees, one full
  // circle. velocity is used as the arm of the orbit, not as a speed.
  e.angle2[2] += 72;
  const Vec3 d = turned(e.angle2, e.velocity);
  const Vec3 p{e.base[0] + d[0], e.base[1] + d[1], e.base[2] + d[2] + 100};
  for (int k = 0; k < 2; ++k) t.u.effects.create_joint(t.u.random, 2062, p, p, {90, 0, 0}, 6, t.follow_me(), 80);
}

void converging_trails(Tick& t, ModelEffect& e) {
  const effects::EffectTarget follow =
      e.target ? effects::EffectTarget{effects::EffectTarget::Entity, *e.target} : effects::EffectTarget{};
  for (int k = 0; k < 3; ++k) {
    const std::int32_t r1 = t.r(), r2 = t.r();
    const Vec3 a{f(r1 % 90), 0, f(r2 % 360)};
    // Picks a start 200 units away in a random direction, then raises it by 120. The joint ends at
    // the effect itself, so the trails run inwards.
    const Vec3 d = turned(a, {0, 200, 0});
    const Vec3 head{e.position[0] + d[0], e.position[1] + d[1], e.position[2] + d[2] + 120};
    t.u.effects.create_joint(t.u.random, 2066, head, e.position, a, static_cast<std::uint32_t>(e.sub_kind), follow, 5);
  }
}

}  // namespace zarn_3d::model_effects::detail
