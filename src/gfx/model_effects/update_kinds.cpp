// Kinds of the tick with a longer routine: wandering lights, burning
// clouds, circling smoke, the ground-bursting creature, the fragments that
// drop into water, the dissolving figure, sparks and embers.

#include "tick.hpp"

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/map/water.hpp>

namespace zarn_3d::model_effects::detail {
namespace {

// Advances single model effects by one tick, changing each effect in place and reading the world
// through the tick it is given. Sprites and joints go straight into the effect pool, while new
// model effects are only queued in the tick's pending list. The routines share one random stream,
// so the number and order of draws are part of the behaviour, and named locals often fix that
// order. The longest path is the burrower, where the value of life chooses between arc, leap,
// landing and burst.
Vec3 plus(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// The mask must be a power of two less one: the next bit is set on top of the random low bits,
// which keeps the size off zero. Mask 7 gives 8 to 15, so a step of 0.3 gives 2.4 to 4.5.
void spark_request(Tick& t, const ModelEffect& e, float scale_step, std::int32_t mask) {
  const std::int32_t r1 = t.r(), r2 = t.r();
  t.u.effects.push_sprite_request(2038, e.position, f((r2 & mask) | (mask + 1)) * scale_step, e.light, f(r1 % 360), 0);
}

// The smoke trails that rise about kinds 272 and 279.
void smoke_trails(Tick& t, const ModelEffect& e, const Vec3& around, int count, std::int32_t pitch_span,
                  std::int32_t pitch_from) {
  for (int k = 0; k < count; ++k) {
    const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r(), r4 = t.r();
    const Vec3 j{e.angle[0] + f(r1 % pitch_span - pitch_from), e.angle[1], e.angle[2] + f(r2 % 30 + 90)};
    const Vec3 h{around[0] + f(r3 % 20 - 10), around[1] + f(r4 % 20 - 10), around[2]};
    t.u.effects.create_joint(t.u.random, 2064, h, h, j, 0, {}, 10);
    if (k == 0) t.u.effects.create(t.u.random, t.u.time, 1982, h, j, {1, 1, 1}, 0, 1);
  }
}

// Tiles are 100 units wide and the index wraps at 256, so x = 25650 lands on tile 0. With all set,
// the three tested bits must be set together; otherwise one is enough.
bool tile_bits(const terrain::Terrain& ground, float x, float y, bool all) {
  const auto tx = static_cast<std::size_t>(static_cast<std::int32_t>(std::trunc(x / 100)) & 0xff);
  const auto ty = static_cast<std::size_t>(static_cast<std::int32_t>(std::trunc(y / 100)) & 0xff);
  const auto bits = ground.attrs[terrain::index_of(tx, ty)] & 0x1c;
  return all ? bits == 0x1c : bits != 0;
}

// Water cells are half a tile: the drop's cell is twice the tile.
void ripple(Tick& t, float x, float y) {
  if (!t.u.water) return;
  t.u.water->add_drop(t.u.random, 2 * static_cast<std::int32_t>(std::trunc(x / 100)),
                      2 * static_cast<std::int32_t>(std::trunc(y / 100)), 2, 2, -1000);
}

// The offset is added to base afresh each tick, so it does not accumulate. With u = 16 and w = 15
// the reach is 260 * sin(60 degrees), about 225.
void burrower_arc(ModelEffect& e, float u, float w) {
  e.velocity[1] = 260 * std::sin(w * (20 - u) * degrees);
  const Vec3 d = turned(e.angle2, e.velocity);
  e.position = {e.base[0] + d[0], e.base[1] + d[1], e.base[2] + e.fall_speed + 200 + d[2]};
  e.angle[0] += 80;
}

// source_type has to travel along, because update_earthquake picks the light colour of the pieces
// by it.
ModelEffectRequest child(const ModelEffect& e, ModelKind kind, const Vec3& at, float turn, std::int16_t extra) {
  ModelEffectRequest q = request_at(e, kind, 0);
  q.position = at;
  q.angle = {0, 0, turn};
  q.target = e.target;
  q.source_type = e.source_type;
  q.extra = extra;
  return q;
}

// The burst: four rings of five pieces thrown out from the base.
void burst(Tick& t, ModelEffect& e, bool w) {
  std::array<Vec3, 5> p;
  p.fill(e.base);
  std::array<float, 5> sums{};
  const float lift = w ? 100.0f : 3.0f;
  // Each of the five points walks on from where the last pass left it, 85 to 99 units a pass, so
  // the rings widen and wind outwards.
  for (int pass = 0; pass < 4; ++pass) {
    const float d = f(t.r() % 15 + 85);
    float sign = pass == 1 ? -1.0f : 1.0f;
    if (pass == 3 && (t.r() & 1) == 1) sign = -1;
    for (std::size_t k = 0; k < 5; ++k) {
      sums[k] += sign * f(t.r() % 30 + 50);
      const float th = sums[k] + f(static_cast<std::int32_t>(k)) * f(t.r() % 10 + 62);
      p[k][0] += d * -std::sin(th * degrees);
      p[k][1] += d * std::cos(th * degrees);
      if (t.u.terrain) {
        // A tile with all three bits set gets no pieces in this pass, but the point keeps its new
        // x and y and walks on from there.
        if (tile_bits(*t.u.terrain, p[k][0], p[k][1], true)) continue;
        p[k][2] = t.u.terrain->height_at(p[k][0], p[k][1]);
      }
      p[k][2] += lift;
      for (ModelKind kind : {ModelKind{286}, ModelKind{287}}) t.pending.push_back(child(e, kind, p[k], th + 270, 100));
    }
  }
  e.life = 0;
}

// The landing beside the target: a splash or a flash, smoke, cracks and
// five rings of rubble.
void landing(Tick& t, ModelEffect& e, bool w, const std::optional<ModelEffectLookups::Pose>& pose) {
  if (e.flag_a != 3 && pose) {
    const float h = pose->heading * degrees;
    e.base = {pose->position[0] - 25 * std::cos(h) + 80 * std::sin(h),
              pose->position[1] - 25 * std::sin(h) - 80 * std::cos(h), pose->position[2]};
  }
  const bool plain = e.flag_a == 0 || e.flag_a == 2;
  const float lift = w && !plain ? 100.0f : 25.0f;
  if (w && plain) ripple(t, e.base[0], e.base[1]);
  e.base[2] = (t.u.terrain ? t.u.terrain->height_at(e.base[0], e.base[1]) : e.base[2]) + lift;
  t.u.effects.create(t.u.random, t.u.time, 2022, e.base, {}, {1, 1, 1}, 0, 0.5f);
  if (e.flag_a == 0) {
    smoke_trails(t, e, e.base, 8, 60, 60);
    ModelEffectRequest q = request_at(e, 288, 0);
    q.position = e.base;
    q.angle = {};
    t.pending.push_back(q);
  }
  // The flash and smoke used the raised point and the models below use this lower one: over
  // terrain, a lift of 25 ends 2 under the ground and a lift of 100 ends 73 above it.
  e.base[2] -= 27;
  if (e.target && e.source_type != 498)
    for (ModelKind kind : {ModelKind{282}, ModelKind{280}, ModelKind{281}}) t.pending.push_back(child(e, kind, e.base, 0, 150));
  for (std::int32_t k = 0; k < 5; ++k) {
    // All three draws come before the tile test, so a skipped piece uses up as many random values
    // as a placed one.
    const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r();
    const float d = f(r1 % 150 + 100);
    const auto extra = static_cast<std::int16_t>(r2 % 50 + 40);
    const float a = f(r3 % 30 + 30);
    const float th = (f(e.sub_kind) + 72.0f * f(k)) * degrees;
    Vec3 p{e.base[0] - d * std::sin(th), e.base[1] + d * std::cos(th), e.base[2] + 3};
    if (t.u.terrain) {
      if (tile_bits(*t.u.terrain, p[0], p[1], false)) continue;
      p[2] = t.u.terrain->height_at(p[0], p[1]);
    }
    p[2] += w ? 100.0f : 3.0f;
    for (ModelKind kind : {ModelKind{283}, ModelKind{284}}) t.pending.push_back(child(e, kind, p, a, extra));
  }
}

// Eight embers falling about the target as the creature leaps.
void embers(Tick& t, const ModelEffect& e, const ModelEffectLookups::Pose& pose) {
  // Makes two columns of four with the same y. The second is shifted by one shared pair of draws,
  // so its embers stay in line.
  const float h = pose.heading * degrees;
  const float qx = pose.position[0] - 25 * std::cos(h) + 40 * std::sin(h);
  const float qy = pose.position[1] - 25 * std::sin(h) - 40 * std::cos(h);
  const float z0 = pose.position[2];
  const auto ember = [&](float x, float z) {
    ModelEffectRequest q = request_at(e, 289, 0);
    q.position = {x, qy, z};
    q.angle = {};
    t.pending.push_back(q);
  };
  for (float dz : {0.0f, 50.0f, 100.0f, 150.0f}) ember(qx, z0 - dz);
  const std::int32_t r1 = t.r(), r2 = t.r();
  const float x1 = qx + f(r1 % 30 + 20), z1 = z0 + f(r2 % 500 - 250);
  for (float dz : {0.0f, 30.0f, 60.0f, 90.0f}) ember(x1, z1 - dz);
}

}  // namespace

void wandering_light(Tick& t, ModelEffect& e) {
  // Both tests pass about once in 40 ticks and flip the same anim_speed. If both pass in one tick
  // its sign ends as it began, while the two turn rates get opposite signs.
  if (t.r() % 40 == 1) {
    e.anim_speed = -e.anim_speed;
    e.fall_speed = f(t.r() % 3 + 5) * e.anim_speed;
  }
  if (t.r() % 40 == 1) {
    e.anim_speed = -e.anim_speed;
    e.param_b = f(t.r() % 3 + 1) * e.anim_speed;
  }
  const float dx = e.position[0] - e.base[0], dy = e.position[1] - e.base[1], dz = e.position[2] - e.base[2];
  // flag_d4 lets life be set to 50 only once; otherwise it would return to 50 on each tick spent
  // this far from base.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) >= 500 && e.flag_d4 == 0) {
    e.life = 50;
    e.flag_d4 = 1;
  }
  const float s = std::sin(f(static_cast<std::int32_t>(std::trunc(t.u.time)) % 10000) * 0.0001f);
  e.angle[2] += e.fall_speed * s;
  e.angle[0] += s * e.param_b * 0.33333334f;
  e.light = {0.1f * e.brightness, 0.1f * e.brightness, 0.25f * e.brightness};
  t.u.effects.write_sprite(direct_sprite(1957, 9, e.scale, e.position, e.angle, e.light,
                                         static_cast<std::int32_t>(std::trunc(e.scale * 40))));
}

void crumbling(Tick& t, ModelEffect& e) {
  const float fl = t.flicker;
  t.light(e, {-0.4f * fl, -0.3f * fl, -0.2f * fl}, 2);
  if (e.action.frame < 5) return;
  e.anim_speed = 0;
  if ((t.r() & 1) == 0) {
    const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r();
    t.sprite_at(e, 2027, plus(e.position, {f((r1 & 63) - 32), f((r2 & 63) - 32), f((r3 & 127) + 32)}), e.light, 0, 1);
  }
  e.alpha -= 0.05f;
  if (e.alpha < 0) e.alive = false;
}

void burning_cloud(Tick& t, ModelEffect& e) {
  const float fl = t.flicker;
  e.brightness = f(e.life) * 0.1f;
  e.texture_scroll = f(e.life) * -0.2f;
  for (int k = 0; k < 4; ++k) t.sprite(e, 2027, 3, 1);
  const Vec3 c{0.3f * fl, 0.6f * fl, fl};
  t.light(e, c, 3);
  if (e.sub_kind != 2) return;
  e.hidden_mesh = 0;
  (void)t.r();
  // The draw discarded just before still moves the shared stream on; without it, later random
  // values would shift.
  t.sprite_at(e, 2027, e.position, c, 11, f((t.r() & 31) + 80) * 0.015f);
  const Vec3 above{e.position[0], e.position[1], e.position[2] + 50};
  for (int k = 0; k < 2; ++k) t.u.effects.push_sprite_request(2038, above, 1.5f, {1, 1, 1}, f(t.r() % 360), 0);
  t.u.effects.push_sprite_request(1957, above, 3.5f, c, f(t.r() % 360), 0);
}

void emitter(Tick& t, ModelEffect& e) {
  // Lower life gives a higher sub-kind: life 3 asks for 1, life 1 for 3, and 4 or more is held at
  // 0.
  ModelEffectRequest q = request_at(e, 272, std::max(4 - e.life, 0));
  q.target = e.target;
  q.item = e.item;
  t.pending.push_back(q);
}

void circling_smoke(Tick& t, ModelEffect& e) {
  static constexpr float alphas[] = {0.6f, 0.5f, 0.4f, 0.3f};
  if (e.sub_kind >= 1 && e.sub_kind <= 4) e.alpha = alphas[e.sub_kind - 1];
  const float q = e.item && e.item->group == 3 ? -180.0f : -150.0f;
  if (e.target) {
    // The position is rebuilt from the target each tick, 180 or 150 units out. When no pose comes
    // back, the smoke stays at its last place but keeps turning.
    if (const auto pose = t.u.lookups.entity_pose(*e.target)) e.position = plus(pose->position, turned(e.angle, {0, q, 0}));
  }
  e.angle[2] -= 18;
  t.sprite(e, 2027, 3, 1);
  const float fl = t.flicker;
  t.light(e, {0.3f * fl, 0.3f * fl, 0.3f * fl}, 3);
  smoke_trails(t, e, e.position, 4, 60, 30);
  t.u.effects.push_sprite_request(1957, {e.position[0], e.position[1], e.position[2] + 20}, 2, {1.0f, 0.8f, 0.6f}, 0, 0);
}

// The arc runs for life above 15 with fall_speed growing, the leap covers 15 to 12, the landing is
// 11 and the burst 10, which sets life to 0.
void burrower(Tick& t, ModelEffect& e) {
  const bool w = towers(t.u.map);
  const std::optional<ModelEffectLookups::Pose> pose =
      e.target ? t.u.lookups.entity_pose(*e.target) : std::nullopt;
  if (e.life == 10) {
    burst(t, e, w);
  } else if (e.life == 11) {
    landing(t, e, w, pose);
  } else if (e.life >= 12 && e.life <= 15) {
    // The sign flips before the arc is computed, so a fall_speed of 40 acts as -40 on this tick
    // and -48 on the next.
    if (e.life == 15) e.fall_speed = -e.fall_speed;
    if (e.life == 13 && e.flag_a == 0 && pose) embers(t, e, *pose);
    // The fixed 12.5 holds the reach at 260 * sin(135 degrees), about 184, so the leap changes
    // only the height and angle[0].
    burrower_arc(e, 12.5f, 18);
    e.fall_speed -= 8;
  } else {
    burrower_arc(e, f(e.life), 15);
    e.fall_speed += 8;
  }
}

void rising_wave(Tick& t, ModelEffect& e) {
  const float fl = t.flicker;
  e.scale += 0.02f;
  // Uses fall_speed before it is lowered: an offset of 100 is followed by 80, then 60, where the
  // clamp holds it.
  e.position[2] = e.base[2] + e.fall_speed;
  e.anim_speed -= 10;
  e.fall_speed = std::max(e.fall_speed - 20, 60.0f);
  e.velocity = {0, e.anim_speed, 0};
  const Vec3 c{0.1f * fl, 0.3f * fl, 0.6f * fl};
  for (int k = 0; k < 4; ++k) t.sprite_at(e, 2305, e.position, c, 1, 1);
  t.light(e, c, 3);
}

void fragment(Tick& t, ModelEffect& e) {
  constexpr float water_level = water::surface_rest;
  switch (e.sub_kind) {
    case 4:
      if (e.life >= 140) {
        e.action.frame = 0;
        return;
      }
      e.alpha -= 0.01f;
      if (e.position[2] > e.base[2])
        e.velocity[2] -= 3.5f;
      else
        e.velocity = {};
      return;
    case 5:
      if (e.life >= 150)
        e.action.frame = 0;
      else
        e.alpha -= 0.01f;
      return;
    case 2:
    case 3: break;
    default: e.alpha -= 0.01f; return;
  }
  // flag_b staggers the start: 0 waits while life is 470 or more, 10 while it is 420 or more.
  // During the wait only sub-kind 3 gives off trails and mist, from life 386 up.
  if (e.life >= (94 - e.flag_b) * 5) {
    if (e.sub_kind != 3 || e.life < 386) return;
    if ((t.r() & 1) == 0) {
      const float a = f(t.r() % 360);
      if ((t.r() & 1) == 0) t.u.effects.create_joint(t.u.random, 2299, e.position, e.position, {0, 0, a}, 8, {}, 50);
    }
    if (t.r() % 3 == 0) {
      const float s = f((t.r() & 31) + 48) * 0.02f;
      // The angle draw sits inside this check, so a full pool also changes how far the random
      // stream moves.
      if (!sprite_pool_full(t.u.effects)) {
        effects::SpriteEffect mist = direct_sprite(2030, 2, s, e.position, e.angle, {0.5f, 0.5f, 0.5f}, 55);
        mist.angle[0] = f((t.r() & 3) - 2);
        mist.extra = {0.5f, 0.5f, 0.5f};
        mist.rotation = f(static_cast<std::int32_t>(std::trunc(t.u.time)) % 360);
        t.u.effects.write_sprite(mist);
      }
    }
    return;
  }
  if (e.position[2] > water_level) {
    // Zero velocity marks a fragment that has not begun to fall. Each horizontal part starts at 0
    // or -2.
    if (e.velocity == Vec3{}) {
      const std::int32_t r1 = t.r(), r2 = t.r();
      e.velocity = {f(2 * (r1 & 1) - 2), f(2 * (r2 & 1) - 2), -6};
    } else {
      e.velocity[2] -= 6;
    }
    return;
  }
  // A vertical speed of exactly -3 marks a fragment already in the water. The fall runs -6, -12,
  // -18 and cannot produce it, so the splash comes once, on the first tick at or below the
  // surface.
  if (e.velocity[2] != -3) {
    ripple(t, e.position[0], e.position[1]);
    for (int k = 0; k < 100; ++k) {
      const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r();
      const float a = f(r1 % 360), d = f(r2 % 30 + 30);
      const Vec3 at{e.position[0] + d * std::sin(a), e.position[1] + d * std::cos(a), e.position[2] - 30};
      const Vec3 angle{e.angle[0], e.angle[1], e.angle[2] + f(r3 % 180)};
      t.u.effects.create(t.u.random, t.u.time, 2305, at, angle, {0.3f, 0.3f, 0.3f}, 2, 1);
    }
  }
  const std::int32_t r1 = t.r(), r2 = t.r();
  t.sprite_at(e, 2048, {e.position[0] + f(r1 % 40 - 20), e.position[1] + f(r2 % 40 - 20), e.position[2] - 50},
              e.light, 4, 1);
  e.velocity = {0, 0, -3};
  // angle2[0] holds the direction of the rocking: 0 tips towards -30, 1 back towards 30. The
  // second test follows in the same tick, so a switch to 1 takes effect at once.
  if (e.angle2[0] == 0) {
    if (e.angle[0] > -30)
      e.angle[0] -= f(t.r() % 3 + 1);
    else
      e.angle2[0] = 1;
  }
  if (e.angle2[0] != 0) {
    if (e.angle[0] < 30)
      e.angle[0] += f(t.r() % 3 + 1);
    else
      e.angle2[0] = 0;
  }
  if (e.life < 100) e.alpha -= 0.1f;
}

void dissolving_figure(Tick& t, ModelEffect& e) {
  // An owned figure does nothing else: frame 0 is held while owner_released is true, and when it
  // is false the link is dropped, so the phases below start on the next tick.
  if (e.owner) {
    if (t.owner_released)
      e.action.frame = 0;
    else
      e.owner.reset();
    return;
  }
  if (!e.anim_done && e.action.frame <= 6) {
    e.flag_b = static_cast<std::uint8_t>(e.flag_b + 1);
    const float n = f(e.flag_b);
    const auto toward = [](float& v, float goal, float step) {
      // The second test takes back a step that overshot from below: 44.9 plus 0.3 is 45.2, which
      // returns to 44.9. The value then hovers within a step of the goal.
      if (v < goal) v += step;
      if (v > goal) v -= step;
    };
    toward(e.angle[2], 45, 0.3f * n);
    toward(e.position[0], t.u.focus[0] + 300, 0.2f * n);
    toward(e.position[1], t.u.focus[1] - 300, 0.2f * n);
    const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r();
    ModelEffectRequest q = request_at(e, 212, 0);
    q.position = {e.position[0] + f(r1 % 1200 - 600), e.position[1] + f(r2 % 1200 - 600), e.position[2]};
    q.angle = {0, 0, f(r3 % 10 * 20)};
    q.light = {1, 1, 1};
    t.pending.push_back(q);
    e.scale += 0.02f;
    t.u.shake = f((t.r() & 7) - 8) * 0.1f;
    return;
  }
  e.extra = static_cast<std::int16_t>(e.extra + 1);
  e.position[2] += f(e.extra) * 0.8f;
  const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r();
  const Vec3 at{e.position[0] + f(r1 % 120 - 60), e.position[1] + f(r2 % 120 - 60), e.position[2] + f(r3 % 60)};
  for (int k = 0; k < 3; ++k) t.sprite_at(e, 2027, at, {1, 1, 1}, 20, 10);
}

void falling_spark(Tick& t, ModelEffect& e) {
  const float q = f(e.life) * 0.2f;
  const Vec3 c = e.sub_kind == 1 ? Vec3{1.0f, 0.8f, 0.2f} : Vec3{q, q, q};
  t.sprite_at(e, 1987, e.position, c, 0, 1);
  effects::SpriteEffect glow = direct_sprite(1983, 0, 4, e.position, e.angle, c, 2);
  glow.alpha = 0;
  t.u.effects.write_sprite(glow);
  t.light(e, {0.2f * q, 0.4f * q, q}, 2);
  if (!e.target) return;
  const auto pose = t.u.lookups.entity_pose(*e.target);
  // Height is left out of the distance: 60 off in x and 70 in y is about 92, which is close
  // enough.
  if (pose && std::hypot(pose->position[0] - e.position[0], pose->position[1] - e.position[1]) < 100) {
    e.life = 1;
    t.sprite_at(e, 1983, e.position, {1, 1, 1}, 1, 6);
  }
}

void held_sparks(Tick& t, ModelEffect& e) {
  const std::int32_t sub = e.sub_kind;
  const bool held = sub == 1 || sub == 2;
  if (held && e.target) {
    // base serves as an offset from the hand, and the position is set rather than added to, so it
    // does not drift. Without a hand point the last position stays.
    if (const auto p = t.u.lookups.hand_point(*e.target, {0, 0, 10})) e.position = plus(e.base, *p);
  }
  for (int pass = 0; pass < 3; ++pass) {
    const float a1 = f(t.r() % 360), a2 = f(t.r() % 360);
    const float c1 = std::cos(a1 * degrees), s1 = std::sin(a1 * degrees);
    const float c2 = std::cos(a2 * degrees), s2 = std::sin(a2 * degrees);
    // A random point 120 units from the centre; angles 0 and 90 give (-120, 0, 0).
    const Vec3 from = plus(e.position, {-120 * c1 * s2, 120 * c1 * c2, 120 * s1});
    const auto homing = [&] {
      const float scale = f(t.r() % 50 + 10) * 0.01f;
      t.u.effects.create_homing_spark(t.u.random, t.u.time, from, scale, e.position, e.life);
    };
    if (sub == 0) {
      spark_request(t, e, 0.3f, 7);
      homing();
    } else if (held) {
      // On even life both held sub-kinds get a bolt. On odd life only sub-kind 1 sends a homing
      // spark, which costs one more draw.
      if (e.life % 2 == 0)
        t.u.effects.create_thunder_joint(t.u.random, from, e.position, {a1, 0, a2}, 10, 10);
      else if (sub == 1)
        homing();
      spark_request(t, e, 0.2f, 7);
    }
  }
}

void drifting_ember(Tick& t, ModelEffect& e) {
  if (e.sub_kind != 0 || e.life > 15) return;
  const std::int32_t r1 = t.r(), r2 = t.r();
  // Sways up to 10 units about base, not about the last position, so the jitter does not add up.
  // The steady drift comes from base moving along x afterwards.
  e.position[0] = e.base[0] + 10 * std::sin(f(r1 % 1000) * 0.01f);
  e.position[1] = e.base[1] + 10 * std::sin(f(r2 % 1000) * 0.01f);
  e.position[2] += e.fall_speed;
  e.fall_speed -= 2;
  e.base[0] -= 10;
  t.sprite_at(e, 2004, e.position, {1, 1, 1}, 7, e.scale);
  e.light[0] += 0.1f;
  e.light[1] = e.light[2] = e.light[0];
  spark_request(t, e, 0.2f, 3);
  t.u.effects.push_sprite_request(1957, e.position, 1, e.light, f(t.r() % 360), 0);
}

}  // namespace zarn_3d::model_effects::detail
