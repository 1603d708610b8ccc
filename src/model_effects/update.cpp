/*
 * Advances the living model effects by one tick. For each slot the update gathers what its owner
 * looks like, draws a flicker value, runs the behaviour chosen by kind and sub-kind, creates
 * pending requests, and then animates, moves and ages the slot. Behaviours change the slot
 * directly and send lights, sprites and joints out through the tick's context. Random draws come
 * from one shared generator, so their number and order affect everything that draws later.
 */
#include <zarn_3d/model_effects.hpp>

#include <algorithm>
#include <cmath>

namespace zarn_3d::model_effects {
namespace {

float f(std::int32_t v) { return static_cast<float>(v); }

// What one slot's behaviour sees of its tick besides the slot.
struct Tick {
  ModelEffectUpdate& u;
  ModelEffects& pool;
  std::vector<ModelEffectRequest>& pending;
  std::size_t index;
  bool owner_present = false;
  Vec3 owner_position{}, owner_angle{};
  bool owner_released = false;
  float flicker = 1;
  bool dies = false;  // ends the slot once its requests are made

  std::int32_t r() { return u.random.next(); }
  void light(const ModelEffect& e, const Vec3& colour, std::int32_t radius) const {
    if (u.terrain) u.terrain->add_light(e.position[0], e.position[1], colour, radius);
  }
  void sprite(const ModelEffect& e, effects::EffectKind kind, std::uint32_t sub_kind, float scale) const {
    u.effects.create(u.random, u.time, kind, e.position, e.angle, e.light, sub_kind, scale);
  }
};

// Kinds that neither animate nor move.
bool still(const ModelEffect& e) {
  switch (e.kind) {
    case 271: case 272: case 279: case 307: case 356: case 399: return true;
    // These two kinds stand still only with sub-kind 5; otherwise they animate and move like the
    // rest.
    case 218: case 219: return e.sub_kind == 5;
    default: return false;
  }
}

void animate(const ModelEffects& pool, ModelEffect& e) {
  if (e.anim_done || e.kind < 173 || e.kind > 401) return;
  const model::Model* m = pool.model_of(e.kind);
  // An action number beyond the model's list leaves the frame untouched rather than reading past
  // the end.
  if (!m || e.action.action >= m->bmd.actions.size()) return;
  const bmd::BmdAction& row = m->bmd.actions[e.action.action];
  if (row.key_count < 2) return;
  const float k = f(static_cast<std::int32_t>(row.key_count));
  const float old = std::trunc(e.action.frame);
  e.action.frame += e.anim_speed;
  // The previous pose is recorded only when the whole key changes: going from 3.4 to 3.7 keeps it,
  // going from 3.7 to 4.1 sets it to 3.
  if (std::trunc(e.action.frame) != old) {
    e.action.previous_action = e.action.action;
    e.action.previous_frame = old;
  }
  // Running backwards wraps to the end: with 10 keys, frame -0.5 becomes 8.5.
  if (e.action.frame <= 0) e.action.frame += k - 1;
  // The models keep no loop-back keys, so a looping and a held action end
  // at the same key.
  if (e.action.frame >= k) {
    // With 10 keys, frame 10.1 is put back to 9, and the done flag makes later ticks return at
    // once.
    e.action.frame = k - 1;
    e.anim_done = true;
  }
}

void kind_174(Tick& t, ModelEffect& e) {
  const float turn = f(t.r() % 10);
  e.angle[2] += e.flag_d4 ? turn : -turn;
  const std::int32_t r2 = t.r();
  // About one tick in 32 replaces the vertical speed with a fresh one; otherwise the old speed
  // carries on. Both cases then get a small random push.
  const float v = (r2 & 31) == 0 ? f(t.r() % 15 - 7) : e.velocity[2];
  e.velocity[2] = v + 0.2f * f(t.r() % 15 - 7);
  if (t.u.terrain) {
    const float h = t.u.terrain->height_at(e.position[0], e.position[1]);
    // Keeps the effect between 50 and 150 above the ground. Below the band, a speed of 0 becomes
    // 1, then 1.8, and nears 5 without the random push; above it, the same happens downwards.
    if (e.position[2] < h + 50) e.velocity[2] = 0.8f * e.velocity[2] + 1;
    if (e.position[2] > h + 150) e.velocity[2] = 0.8f * e.velocity[2] - 1;
  }
  const std::int32_t ra = t.r(), rb = t.r();
  e.position[2] += 0.3f * f(ra % 15 - 7);
  // The mask and the set bit give 64 to 95, so the factor lies between 0.64 and 0.95.
  const float k = f((rb & 31) | 64) * 0.01f;
  Vec3 c{0.7f * k, 0.9f * k, 0.5f * k};
  if (e.sub_kind == 0) c = {0.4f * k, 0.8f * k, 0.6f * k};
  if (e.sub_kind == 1) c = {0.4f * k, 0.6f * k, 0.8f * k};
  if (e.sub_kind == 2) c = {0.6f * k, 0.8f * k, 0.4f * k};
  if (e.sub_kind == 3 && (t.r() & 1) == 0) {
    // Separate variables fix the order of the draws, which would be unspecified if they were
    // arguments of one call. Each offset runs from -8 to 7.
    const std::int32_t r1 = t.r(), r2b = t.r(), r3 = t.r();
    const Vec3 at{e.position[0] + f((r1 & 15) - 8), e.position[1] + f((r2b & 15) - 8),
                  e.position[2] + f((r3 & 15) - 8)};
    t.u.effects.create(t.u.random, t.u.time, 1982, at, e.angle, e.light, 7, 1);
  }
  t.u.effects.push_sprite_request(1957, e.position, 1, c, 0, 0);
}

// The rows of one tick that need nothing but the slot; false for a kind
// with no behaviour here.
void behave(Tick& t, ModelEffect& e) {
  const float fl = t.flicker;
  const std::int32_t sub = e.sub_kind;
  switch (e.kind) {
    case 174: kind_174(t, e); break;
    case 213:
      e.brightness = e.alpha = f(e.life) * 0.1f;
      t.light(e, {0.3f * fl, fl, 0.6f * fl}, 2);
      break;
    case 221:
      if (sub == 1) break;
      e.brightness = f(sub == 3 ? (e.life <= 10 ? e.life : 30 - e.life) : e.life) * 0.1f;
      break;
    case 274:
      if (sub == 0) {
        e.brightness = f(e.life) * 0.05f;
        // The colour is negative, so adding it takes light away from the ground.
        t.light(e, {-0.5f * fl, -0.5f * fl, -0.5f * fl}, 5);
      } else if (sub == 2) {
        e.scale += 0.04f;
        e.brightness = f(e.life) * 0.05f;
      } else if (sub == 5) {
        e.position[2] += 2;
        e.angle[2] += 20;
        e.brightness = f(e.life) * 0.05f;
        t.light(e, {0.1f * fl, 0.3f * fl, 0.8f * fl}, 5);
      } else if (sub == 9) {
        e.brightness = f(e.life) * 0.0125f;
        e.position[2] += e.fall_speed;
        e.light[0] /= 1.04f;
        e.light[2] /= 1.04f;
        e.alpha -= 0.01f;
      }
      break;
    case 288:
      // Grows quickly up to a scale of 2 and slowly after it, when the fade also starts: scale 1
      // becomes 2.2 in one tick, then 2.3.
      if (e.scale <= 2) {
        e.scale += 1.2f, e.position[0] -= 1.2f, e.position[2] -= 1.8f;
      } else {
        e.scale += 0.1f, e.position[0] -= 1.0f, e.position[2] -= 1.5f;
        e.brightness = f(e.life) / 30;
      }
      t.light(e, {-0.5f * fl, -0.5f * fl, -0.5f * fl}, 5);
      break;
    case 289:
      // The drop uses the speed from before the increase: starting at 0, three ticks fall 0, 60
      // and 120, which is 180 in all.
      e.position[2] -= e.fall_speed;
      e.fall_speed += 60;
      e.brightness = f(e.life) * 0.05f;
      break;
    case 338:
      // Refilled on each tick, so the countdown at the end of the update leaves 99 and does not
      // end this kind.
      e.life = 100;
      // The sine plus one runs from 0 to 2, so the height swings between the base and 400 above
      // it.
      if (e.flag_cf) e.position[2] = e.base[2] + (std::sin(t.u.time * 0.001f) + 1) * 200;
      break;
    case 350:
      e.scale += 0.1f;
      // Fading begins only once the full size is reached, and the scale is then held at 1.
      if (e.scale >= 1) e.alpha -= 0.07f, e.scale = 1;
      break;
    case 378:
      e.alpha -= 0.01f;
      if (sub == 1 || sub == 2) {
        for (float& c : e.light) c *= 0.961538f;
        e.angle[0] = t.u.time * (sub == 1 ? -0.3f : -0.1f);
        e.scale -= 0.02f;
      } else if (sub == 0) {
        for (float& c : e.light) c *= 0.980392f;
        // Turns between growing and shrinking once more than 1000 time units have passed since the
        // last turn; the scale stays between 0 and 1.2.
        if (t.u.time - e.time_mark > 1000) {
          e.toggle = e.toggle ? 0 : 1;
          e.time_mark = t.u.time;
        }
        e.scale = e.toggle ? std::min(e.scale + 0.02f, 1.2f) : std::max(e.scale - 0.015f, 0.0f);
      }
      // Ends on alpha as well as on life: at 0.01 a tick, an alpha of 1 lasts about 100 ticks, if
      // life allows that many.
      if (e.alpha <= 0) e.alive = false;
      break;
    case 1975:
      // Life drops by one a tick, so this exact match makes the joint once rather than on each
      // tick.
      if (e.life == 30) {
        const effects::EffectTarget follow =
            e.target ? effects::EffectTarget{effects::EffectTarget::Entity, *e.target} : effects::EffectTarget{};
        const Vec3 at{e.position[0], e.position[1], e.position[2] + 100};
        t.u.effects.create_joint(t.u.random, 2069, at, at, e.angle2, 0, follow, 150);
      }
      break;
    case 1983:
      // Builds a column of 18 sprites from 24 to 432 above the position, the lowest twice as large
      // as the others.
      for (int k = 1; k <= 18; ++k) {
        const Vec3 at{e.position[0], e.position[1], e.position[2] + 24.0f * f(k)};
        const float q = 0.1f * f(e.life);
        t.u.effects.create(t.u.random, t.u.time, 1983, at, e.angle, {q, q, q}, 1, k == 1 ? 12.0f : 6.0f);
      }
      break;
    case 2017:
    case 2018: {
      if (sub != 0 && sub != 1) break;
      const Vec3 colour = sub == 1 ? Vec3{0.2f, 0, 0} : e.light;
      if (!t.u.terrain) break;
      // Lights 20 points, one velocity step apart, beginning one step ahead of the position. The
      // velocity is only a direction here, since the update does not move these kinds by it.
      for (int k = 1; k <= 20; ++k)
        t.u.terrain->add_light(e.position[0] + f(k) * e.velocity[0], e.position[1] + f(k) * e.velocity[1], colour, 2);
      break;
    }
    case 2070:
      if (sub == 3 && e.life >= 1 && e.life <= 9) t.sprite(e, 2056, 10, 0.19f);
      break;
    case 2095:
      // Fades over the last nine ticks, from 0.9 at life 9 to 0.1 at life 1.
      if (e.life <= 9) e.light = {0.1f * f(e.life), 0.1f * f(e.life), 0.1f * f(e.life)};
      t.light(e, {-0.5f, -0.5f, -0.5f}, static_cast<std::int32_t>(std::trunc(e.base[0] - 1)));
      break;
    case 2170:
      if (sub == 1)
        t.u.effects.create_joint(t.u.random, 2056, e.position, e.position, e.angle, 12,
                                 {effects::EffectTarget::ModelEffect, 0, t.index}, 100);
      break;
    case 2296:
      e.scale = std::max(e.scale + 1, 0.0f);
      if (e.life < 6)
        for (float& c : e.light) c *= 0.769231f;
      break;
    default: break;
  }
}

}  // namespace

void ModelEffects::update(ModelEffectUpdate& u) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].alive) continue;
    Tick t{u, *this, pending_, i};
    {
      const ModelEffect& e = slots_[i];
      // An owner index outside the pool counts as no owner, leaving the defaults. Position and
      // angle are taken only from a living owner, while the released mark is read even from a dead
      // one.
      if (e.owner && *e.owner < slots_.size()) {
        const ModelEffect& o = slots_[*e.owner];
        if (o.alive) {
          t.owner_present = true;
          t.owner_position = o.position;
          t.owner_angle = o.angle;
        }
        t.owner_released = o.extra == 0;
      }
    }
    // Drawn for each living slot, even if its kind ignores the flicker; skipping it would shift
    // the later random values.
    const std::int32_t r = u.random.next();
    t.flicker = f((r & 3) + 7) * 0.1f;
    // Dims the last ticks: life 4 takes off 0.2 and life 1 takes off 0.8, which from a flicker of
    // 0.7 is held at 0.
    if (slots_[i].life <= 4) t.flicker = std::max(t.flicker - 0.2f * f(5 - slots_[i].life), 0.0f);

    behave(t, slots_[i]);

    // A request may land in a slot above i and so be visited in this same
    // call; the reference to slot i is taken again afterwards.
    for (const ModelEffectRequest& q : pending_) create(u.random, u.terrain, &u.effects, q);
    // The list is shared by all slots, so leaving it filled would create the same requests again
    // for the next slot.
    pending_.clear();

    ModelEffect& e = slots_[i];
    if (t.dies) e.alive = false;
    if (!still(e)) {
      animate(*this, e);
      if (e.kind != 2017 && e.kind != 2018 && e.kind != 2019) {
        // The velocity is in the effect's own frame, so turning the effect also turns its path.
        // Kind 276 moves its base instead of its position.
        const Vec3 d = effects::rotate(effects::rotation_from_angles(e.angle), e.velocity);
        Vec3& moved = e.kind == 276 ? e.base : e.position;
        for (std::size_t c = 0; c < 3; ++c) moved[c] += d[c];
      }
    }
    // Aged after behaving, so an effect with life 1 still acts in this tick before it ends.
    e.life -= 1;
    if (e.life <= 0) e.alive = false;
  }
}

}  // namespace zarn_3d::model_effects
