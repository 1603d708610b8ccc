/*
 * Advances the pool of model effects by one tick. ModelEffects::update visits the slots in index
 * order, prepares a Tick for each live one and offers the slot to the early kinds, the arrows, the
 * waves and then behave, until one takes it. The behaviour edits the slot and queues requests,
 * which are created before the slot is animated, moved by its velocity and aged. The random draws
 * come from one stream, so the order of slots and of draws within a behaviour decides the outcome.
 */
#include "tick.hpp"

#include <algorithm>
#include <cmath>

namespace zarn_3d::model_effects {
namespace {

using namespace detail;

// Kinds that neither animate nor move.
bool still(const ModelEffect& e) {
  // Slots named here still run their behaviour and still age; update skips just their animation
  // and movement.
  switch (e.kind) {
    case 271: case 272: case 279: case 307: case 356: case 399: return true;
    case 218: case 219: return e.sub_kind == 5;
    default: return false;
  }
}

void animate(const ModelEffects& pool, ModelEffect& e) {
  // Kinds outside 173 to 401 leave before the search through the models. Once anim_done is set the
  // frame stays where it is.
  if (e.anim_done || e.kind < 173 || e.kind > 401) return;
  const model::Model* m = pool.model_of(e.kind);
  if (!m || e.action.action >= m->bmd.actions.size()) return;
  const bmd::BmdAction& row = m->bmd.actions[e.action.action];
  // With fewer than two keys there is nothing to move between.
  if (row.key_count < 2) return;
  const float k = f(static_cast<std::int32_t>(row.key_count));
  const float old = std::trunc(e.action.frame);
  e.action.frame += e.anim_speed;
  // The previous frame changes only when a whole key is crossed: 2.8 plus 0.5 gives 3.3 and
  // records 2, while 2.2 plus 0.5 records nothing.
  if (std::trunc(e.action.frame) != old) {
    e.action.previous_action = e.action.action;
    e.action.previous_frame = old;
  }
  // Wraps a frame that ran backwards past the start: with ten keys, -0.5 becomes 8.5. Exactly 0 is
  // wrapped too, to 9.
  if (e.action.frame <= 0) e.action.frame += k - 1;
  // The models keep no loop-back keys, so a looping and a held action end
  // at the same key.
  if (e.action.frame >= k) {
    // With ten keys a frame of 10.2 is put back to 9, and the flag stops later calls at the top.
    e.action.frame = k - 1;
    e.anim_done = true;
  }
}

// Wanders at a height of roughly 50 to 150 above the ground. It turns by up to 9 degrees a tick,
// to the side picked by flag_d4, and its climb rate is jittered by random draws.
void kind_174(Tick& t, ModelEffect& e) {
  const float turn = f(t.r() % 10);
  e.angle[2] += e.flag_d4 ? turn : -turn;
  const std::int32_t r2 = t.r();
  // About one tick in 32 replaces the climb rate with a new one from -7 to 7; otherwise the old
  // one is kept.
  const float v = (r2 & 31) == 0 ? f(t.r() % 15 - 7) : e.velocity[2];
  e.velocity[2] = v + 0.2f * f(t.r() % 15 - 7);
  if (t.u.terrain) {
    const float h = t.u.terrain->height_at(e.position[0], e.position[1]);
    // Below the band the speed is damped and pushed up, above it pushed down. Repeated, 0.8v + 1
    // settles at 5, so the correction cannot grow without limit.
    if (e.position[2] < h + 50) e.velocity[2] = 0.8f * e.velocity[2] + 1;
    if (e.position[2] > h + 150) e.velocity[2] = 0.8f * e.velocity[2] - 1;
  }
  const std::int32_t ra = t.r(), rb = t.r();
  e.position[2] += 0.3f * f(ra % 15 - 7);
  // The bits give 64 to 95, so k lies between 0.64 and 0.95 and the glow shimmers without going
  // dark.
  const float k = f((rb & 31) | 64) * 0.01f;
  Vec3 c{0.7f * k, 0.9f * k, 0.5f * k};
  if (e.sub_kind == 0) c = {0.4f * k, 0.8f * k, 0.6f * k};
  if (e.sub_kind == 1) c = {0.4f * k, 0.6f * k, 0.8f * k};
  if (e.sub_kind == 2) c = {0.6f * k, 0.8f * k, 0.4f * k};
  // The draw is made for sub-kind 3 alone, since && stops at the first false test. About half of
  // its ticks leave a spark within 8 units.
  if (e.sub_kind == 3 && (t.r() & 1) == 0) {
    const std::int32_t r1 = t.r(), r2b = t.r(), r3 = t.r();
    const Vec3 at{e.position[0] + f((r1 & 15) - 8), e.position[1] + f((r2b & 15) - 8),
                  e.position[2] + f((r3 & 15) - 8)};
    t.u.effects.create(t.u.random, t.u.time, 1982, at, e.angle, e.light, 7, 1);
  }
  t.u.effects.push_sprite_request(1957, e.position, 1, c, 0, 0);
}

// Stone coffin lids thrown off and falling.
void coffin(Tick& t, ModelEffect& e) {
  // Read before the velocity is damped below, so the height changes by this tick's speed while the
  // next tick uses the reduced one.
  const float vz = e.velocity[2];
  e.position[0] += e.velocity[0];
  e.position[1] += e.velocity[1];
  // For sub-kind 1 the factor is 0.99, so its lid keeps its speed far longer than the others at
  // 0.9.
  for (float& v : e.velocity) v *= e.sub_kind == 1 ? 0.9f * 1.1f : 0.9f;
  e.position[2] = e.position[2] + vz + e.fall_speed;
  e.fall_speed -= 3;
  const float h = ground(t, e.position[0], e.position[1]);
  if (h > e.position[2]) {
    e.position[2] = h;
    // Bounces with a fifth of the speed: -30 becomes 6. Each contact also costs five extra ticks
    // of life, so a lid resting on the ground ends sooner.
    e.fall_speed = -0.2f * e.fall_speed;
    e.life -= 5;
    e.angle[0] -= 128 * e.scale;
  } else {
    e.angle[0] -= 16 * e.scale;
  }
  // Fades over the last ten ticks: life 7 gives 0.7. The draw below is thrown away but still
  // advances the shared stream.
  e.alpha = f(e.life) * 0.1f;
  (void)t.r();
}

// Stones, ice, bones, snow and boulders thrown up by hits and blasts.
void debris(Tick& t, ModelEffect& e) {
  const std::int32_t sub = e.sub_kind;
  // Falling pieces read their velocity along the world axes; the others have it turned by their
  // own angles.
  const bool falling = sub == 0 || sub == 10 || sub == 12;
  const Vec3 d = falling ? e.velocity : effects::rotate(effects::rotation_from_angles(e.angle), e.velocity);
  for (std::size_t c = 0; c < 3; ++c) e.position[c] += d[c];
  for (float& v : e.velocity) v *= 0.9f;
  e.position[2] += e.fall_speed;
  // These pieces are pushed upwards a little more each tick and return before the ground test, so
  // they never bounce.
  if (!falling) {
    if (sub != 1) e.angle[2] += 20;
    e.fall_speed += 0.5f;
    return;
  }
  e.fall_speed -= 3;
  const float h = ground(t, e.position[0], e.position[1]);
  float spin = 32;
  if (h > e.position[2]) {
    e.position[2] = h;
    // Bounces with half the speed, -20 becoming 10, and loses four ticks of life besides the one
    // update takes.
    e.fall_speed = -0.5f * e.fall_speed;
    e.life -= 4;
    spin = 128;
  }
  e.angle[0] -= e.scale * spin;
  // One draw in ten leaves a sprite: fire for the stones, kind 2027 for the ice. Sub-kind 10 makes
  // no draw here, and the other kinds draw without leaving anything.
  if ((sub == 0 || sub == 12) && t.r() % 10 == 0) {
    if (e.kind == 218 || e.kind == 219) {
      const auto fire = static_cast<std::uint32_t>(t.r() % 3 + 1);
      t.sprite(e, 2002, fire, 1);
    } else if (e.kind == 220) {
      t.sprite(e, 2027, 0, 1);
    }
  }
}

// Queues six stones of sub-kind 0, which debris treats as falling, each picked at random from the
// two models.
void stones(Tick& t, const ModelEffect& e, const Vec3& light) {
  for (int k = 0; k < 6; ++k) {
    ModelEffectRequest q = request_at(e, static_cast<ModelKind>(218 + (t.r() & 1)), 0);
    q.light = light;
    t.pending.push_back(q);
  }
}

// A falling fire rock; sub-kinds 6 to 8 are the green ones.
void fire_rock(Tick& t, ModelEffect& e) {
  const std::int32_t sub = e.sub_kind;
  const bool green = sub >= 6 && sub <= 8;
  if (green) {
    t.u.effects.push_sprite_request(1957, e.position, 3, {0.5f, 0.5f, 1.0f}, 0, 0);
    t.u.effects.push_sprite_request(2038, e.position, 3, {1, 1, 1}, f(t.r() % 360), 1);
    t.u.effects.push_sprite_request(2038, e.position, 4, e.light, f(t.r() % 360), 0);
    // Restores the stored angles each tick, so the rock's path keeps its direction.
    e.angle = e.angle2;
  }
  if (sub == 0 || sub == 2 || green) {
    // The tower maps count as 50 units higher. Without terrain the floor stays far below, and the
    // rock ends by its life.
    const float floor = ground(t, e.position[0], e.position[1]) + (towers(t.u.map) ? 50.0f : 0.0f);
    if (floor > e.position[2]) {
      e.position[2] = floor;
      // Stops the movement step in update from carrying the rock on after it lands.
      e.velocity = {};
      Vec3 flash{e.position[0], e.position[1], floor + 80};
      const Vec3 moss{0.1f, 0.5f, 0.1f};
      if (green) {
        ModelEffectRequest q = request_at(e, 274, 2);
        q.extra = 30;
        q.angle = {};
        q.light = {0, 0.5f, 0};
        t.pending.push_back(q);
        const int puffs = sub == 6 ? 15 : sub == 7 ? 7 : 5;
        for (int k = 0; k < puffs; ++k) {
          const std::int32_t r1 = t.r(), r2 = t.r(), r3 = t.r();
          // The variable is reused, so after the loop the kind 2022 effect appears at the last
          // puff and not at floor + 80.
          flash = {e.position[0] + f(r1 % 160 - 80), e.position[1] + f(r2 % 160 - 100), floor + 50};
          // The draw gives 80 to 111, hence a scale from 2.0 to about 2.8.
          t.u.effects.create(t.u.random, t.u.time, 2027, flash, e.angle, moss, 11, f((r3 & 31) + 80) * 0.025f);
        }
      }
      if (sub == 0 || sub == 2 || sub == 6) stones(t, e, sub == 6 ? moss : e.light);
      if (green) t.u.effects.queue_sound(143);
      t.u.effects.create(t.u.random, t.u.time, 2022, flash, e.angle, green ? moss : Vec3{1, 1, 1}, 0, 1);
      // The slot stays alive while update creates the queued requests, and only then ends. The
      // light and flames further down are still made for this last tick.
      t.dies = true;
    }
  }
  // The bits give 4 to 7, so the brightness lies between 0.4 and 0.7. The other sub-kinds make no
  // draw.
  e.brightness = (sub == 0 || sub == 6 || sub == 7) ? f((t.r() & 3) | 4) * 0.1f : 0.0f;
  const float fl = t.flicker;
  const Vec3 c = green ? Vec3{0.1f * fl, fl, 0} : Vec3{fl, 0.1f * fl, 0};
  t.light(e, c, 2);
  if (sub == 6 || sub == 7) {
    for (int k = 0; k < 2; ++k) {
      const Vec3 at{e.position[0] + f(t.r() % 50 - 25), e.position[1], e.position[2]};
      t.u.effects.create(t.u.random, t.u.time, 2002, at, e.angle, c, 5, 1);
    }
    return;
  }
  t.u.effects.create(t.u.random, t.u.time, 2002, e.position, e.angle, c, 5, 1);
  if (sub == 1 && e.target) {
    const auto pose = t.u.lookups.entity_pose(*e.target);
    // The distance ignores height. Life 1 lets update's countdown end the rock in this same tick.
    if (pose && std::hypot(pose->position[0] - e.position[0], pose->position[1] - e.position[1]) < 100) {
      e.life = 1;
      for (int k = 0; k < 2; ++k) t.pending.push_back(request_at(e, static_cast<ModelKind>(218 + (t.r() & 1)), 0));
    }
  }
}

// A falling blast rock.
void blast_rock(Tick& t, ModelEffect& e) {
  const float x = e.position[0], y = e.position[1];
  const float h = ground(t, x, y);
  if (h > e.position[2]) {
    e.position[2] = h;
    e.velocity = {};
    stones(t, e, e.light);
    // This sprite is written with its fields set by hand, 80 units above the ground and with 20
    // ticks to live.
    effects::SpriteEffect flash;
    flash.kind = flash.texture_kind = 2041;
    flash.scale = 1;
    flash.position = flash.origin = {x, y, h + 80};
    flash.angle = e.angle;
    flash.light = {1, 1, 1};
    flash.life = 20;
    flash.alive = true;
    t.u.effects.write_sprite(flash);
    t.u.effects.create(t.u.random, t.u.time, 2022, flash.position, e.angle, {1, 1, 1}, 0, 1);
    e.alive = false;
  }
  // Keeps the place the rock held before update moves it; state_of hands it out with the rest of
  // the state.
  e.point_a = e.position;
  if (t.u.terrain) t.u.terrain->add_light(x, y, {0.2f * t.flicker, 0.4f * t.flicker, t.flicker}, 2);
}

void behave_falling(Tick& t, ModelEffect& e) {
  switch (e.kind) {
    case 212: fire_rock(t, e); break;
    case 273: blast_rock(t, e); break;
    case 325:
      if (e.sub_kind == 2) {
        // Slots owned by this one see owner_released while its extra is 0, so this step turns that
        // off for them.
        if (e.life <= 9 && e.extra == 0) e.extra = 1;
      } else if (e.sub_kind == 1) {
        const std::int16_t n = e.extra;
        ModelEffectRequest q = request_at(e, 322, 0);
        // Each tick turns the request by 30 degrees: counts 6 to 9 point it at 180, 210, 240 and
        // 270.
        q.angle = {0, 0, 30.0f * f(n)};
        q.extra = -1;
        if (e.life == 30)
          for (int k = 0; k < 20; ++k) t.pending.push_back(q);
        if (n >= 6 && n <= 9) t.pending.push_back(q);
        e.extra = static_cast<std::int16_t>(n + 1);
      } else if (e.sub_kind == 0 && e.life == 30) {
        for (int k = 0; k < 10; ++k) {
          ModelEffectRequest q = request_at(e, 323, 0);
          // Ten copies fan out around the slot's own heading, 8 degrees apart: 320 is -40, and the
          // last one stands at +32.
          q.angle = {0, 0, e.angle[2] + 320 + 8.0f * f(k)};
          q.extra = -1;
          t.pending.push_back(q);
        }
      }
      break;
    case 322: {
      e.angle[2] += f(t.r() % 10 + 10);
      // The draw happens only inside the height band, and the joint starts at the fixed height 350
      // whatever the slot's own.
      if (e.position[2] > 300 && e.position[2] < 600 && (t.r() & 1) == 0) {
        const float a = f(t.r() % 24 * 30);
        const Vec3 at{e.position[0], e.position[1], 350};
        t.u.effects.create_joint(t.u.random, 2299, at, at, {0, 0, a}, 14, {}, 100);
      }
      break;
    }
    case 323:
      if (e.life < 5) e.alpha = f(e.life) * 0.2f;
      break;
    case 243:
      e.velocity[2] -= 2.5f;
      if (e.target) {
        const auto pose = t.u.lookups.entity_pose(*e.target);
        // Within 100 units on the ground plane it bursts into two shards and ends with this tick's
        // countdown. With no target or no pose it flies on.
        if (pose && std::hypot(pose->position[0] - e.position[0], pose->position[1] - e.position[1]) < 100) {
          e.life = 1;
          for (int k = 0; k < 2; ++k) {
            t.pending.push_back(request_at(e, static_cast<ModelKind>(244 + (t.r() & 1)), 0));
            t.sprite(e, 2027, 0, 1);
          }
          t.u.effects.queue_sound(68);
        }
      }
      break;
    case 246: {
      e.position[2] += e.fall_speed;
      e.fall_speed -= 1;
      const float h = ground(t, e.position[0], e.position[1]);
      if (h > e.position[2]) {
        e.position[2] = h;
        // Bounces with two fifths of the speed: -10 becomes 4.
        e.fall_speed *= -0.4f;
        e.life -= 4;
        e.velocity[1] -= 2;
      }
      break;
    }
    default: break;
  }
}

// The rows of one tick that need nothing but the slot; kinds without a
// behaviour here do nothing.
void behave(Tick& t, ModelEffect& e) {
  const float fl = t.flicker;
  const std::int32_t sub = e.sub_kind;
  switch (e.kind) {
    case 218: case 219: case 220: case 241: case 242: case 244: case 245: case 257: case 258:
      debris(t, e);
      break;
    case 212: case 243: case 246: case 273: case 322: case 323: case 325: behave_falling(t, e); break;
    case 174: kind_174(t, e); break;
    case 179: wandering_light(t, e); break;
    case 211:
      if (sub == 0) crumbling(t, e);
      break;
    case 222:
      if (sub == 4)
        circle_bolts(t, e);
      else
        circle_quake(t, e);
      break;
    case 224: burning_cloud(t, e); break;
    case 225:
      if (sub >= 3 && sub <= 7)
        storm_ground(t, e);
      else
        storm_cloud(t, e);
      break;
    case 271: emitter(t, e); break;
    case 272: circling_smoke(t, e); break;
    case 279: burrower(t, e); break;
    case 280: case 281: case 282: case 283: case 284: case 285: case 286: case 287: update_earthquake(t, e); break;
    case 311: rising_wave(t, e); break;
    case 312: homing_skull(t, e); break;
    case 363:
      if (sub == 1) lightning_fade(e);
      break;
    case 1957:
      if (sub == 0) falling_flare(t, e);
      if (sub == 3) circling_link(t, e);
      break;
    case 1987: falling_spark(t, e); break;
    case 2007:
      if (sub == 1 || sub == 2)
        fire_ring(t, e);
      else
        burning_ground(t, e);
      break;
    case 2062:
      if (sub == 0) flicker_sparks(t, e);
      break;
    case 2069:
      if (sub == 1) orbit_trails(t, e);
      break;
    case 2071:
      if (sub >= 1 && sub <= 3) converging_trails(t, e);
      break;
    case 2074: held_sparks(t, e); break;
    case 2078: drifting_ember(t, e); break;
    case 213:
      e.brightness = e.alpha = f(e.life) * 0.1f;
      t.light(e, {0.3f * fl, fl, 0.6f * fl}, 2);
      break;
    case 221:
      if (sub == 1) {
        circle_burst(t, e);
        break;
      }
      // For sub-kind 3 the light climbs from 0.1 at life 29 to 1.9 at life 11, then falls from 1.0
      // at life 10. The others simply fade with life.
      e.brightness = f(sub == 3 ? (e.life <= 10 ? e.life : 30 - e.life) : e.life) * 0.1f;
      break;
    case 274:
      if (sub == 0) {
        e.brightness = f(e.life) * 0.05f;
        // Negative colours take light away from the terrain, so the ground around the slot
        // darkens.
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
        // Full brightness falls at life 80. Red and blue shrink each tick while green is kept, so
        // the colour drifts towards green.
        e.brightness = f(e.life) * 0.0125f;
        e.position[2] += e.fall_speed;
        e.light[0] /= 1.04f;
        e.light[2] /= 1.04f;
        e.alpha -= 0.01f;
      }
      break;
    case 288:
      // Grows fast until the scale passes 2, then slowly; the brightness starts to follow life
      // only in that second phase.
      if (e.scale <= 2) {
        e.scale += 1.2f, e.position[0] -= 1.2f, e.position[2] -= 1.8f;
      } else {
        e.scale += 0.1f, e.position[0] -= 1.0f, e.position[2] -= 1.5f;
        e.brightness = f(e.life) / 30;
      }
      t.light(e, {-0.5f * fl, -0.5f * fl, -0.5f * fl}, 5);
      break;
    case 289:
      e.position[2] -= e.fall_speed;
      // Positive means downwards here, the reverse of debris. From 0 the drops are 0, 60, 120 and
      // so on.
      e.fall_speed += 60;
      e.brightness = f(e.life) * 0.05f;
      break;
    case 338:
      // Refilled each tick, so the countdown in update never ends this kind.
      e.life = 100;
      // Swings between the base height and 400 above it, following the clock and not a step per
      // tick.
      if (e.flag_cf) e.position[2] = e.base[2] + (std::sin(t.u.time * 0.001f) + 1) * 200;
      break;
    case 350:
      e.scale += 0.1f;
      // The scale stops at 1 and the fade begins; from an alpha of 1 it takes 15 ticks to reach
      // zero.
      if (e.scale >= 1) e.alpha -= 0.07f, e.scale = 1;
      break;
    case 378:
      e.alpha -= 0.01f;
      if (sub == 1 || sub == 2) {
        for (float& c : e.light) c *= 0.961538f;
        // Taken from the clock, so the turn does not depend on how many ticks have run.
        e.angle[0] = t.u.time * (sub == 1 ? -0.3f : -0.1f);
        e.scale -= 0.02f;
      } else if (sub == 0) {
        for (float& c : e.light) c *= 0.980392f;
        // Switches between growing and shrinking each time more than 1000 units of time have
        // passed since the last switch.
        if (t.u.time - e.time_mark > 1000) {
          e.toggle = e.toggle ? 0 : 1;
          e.time_mark = t.u.time;
        }
        e.scale = e.toggle ? std::min(e.scale + 0.02f, 1.2f) : std::max(e.scale - 0.015f, 0.0f);
      }
      if (e.alpha <= 0) e.alive = false;
      break;
    case 1975:
      // Runs on the single tick where life is 30, so just one joint is made. It follows the entity
      // if there is one.
      if (e.life == 30) {
        const effects::EffectTarget follow =
            e.target ? effects::EffectTarget{effects::EffectTarget::Entity, *e.target} : effects::EffectTarget{};
        const Vec3 at{e.position[0], e.position[1], e.position[2] + 100};
        t.u.effects.create_joint(t.u.random, 2069, at, at, e.angle2, 0, follow, 150);
      }
      break;
    case 1983:
      // Builds a column of 18 sprites from 24 to 432 units up, the lowest one twice as large.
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
      // The velocity serves as the spacing of 20 lights in a row; update leaves this kind's
      // position alone.
      for (int k = 1; k <= 20; ++k)
        t.u.terrain->add_light(e.position[0] + f(k) * e.velocity[0], e.position[1] + f(k) * e.velocity[1], colour, 2);
      break;
    }
    case 2070:
      if (sub == 3 && e.life >= 1 && e.life <= 9) t.sprite(e, 2056, 10, 0.19f);
      break;
    case 2095:
      if (e.life <= 9) e.light = {0.1f * f(e.life), 0.1f * f(e.life), 0.1f * f(e.life)};
      // base[0] sets the radius: 4.7 gives 3.
      t.light(e, {-0.5f, -0.5f, -0.5f}, static_cast<std::int32_t>(std::trunc(e.base[0] - 1)));
      break;
    case 2170:
      if (sub == 1)
        t.u.effects.create_joint(t.u.random, 2056, e.position, e.position, e.angle, 12,
                                 {effects::EffectTarget::ModelEffect, 0, t.index}, 100);
      break;
    case 2296:
      // A negative scale is raised to 0 at once and then grows by 1 each tick.
      e.scale = std::max(e.scale + 1, 0.0f);
      if (e.life < 6)
        for (float& c : e.light) c *= 0.769231f;
      break;
    default: break;
  }
}

// The kinds that run before the arrows and waves are asked.
bool runs_first(const ModelEffect& e) {
  // A kind added here also needs a branch in behave_first, whose last branch sends whatever is
  // left to fragment.
  return e.kind == 295 || e.kind == 296 || (e.kind >= 314 && e.kind <= 321) || e.kind == 324 ||
         (e.kind == 325 && e.sub_kind == 2);
}

void behave_first(Tick& t, ModelEffect& e) {
  if (e.kind == 295 || e.kind == 296)
    coffin(t, e);
  else if (e.kind == 324)
    dissolving_figure(t, e);
  else if (e.kind == 325)
    behave_falling(t, e);
  else
    fragment(t, e);
}

}  // namespace

// Requests are created per slot, not after the whole pass, so an effect that lands in a higher
// slot already runs and loses one tick of life in this call.
void ModelEffects::update(ModelEffectUpdate& u) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].alive) continue;
    Tick t{u, *this, pending_, i};
    {
      const ModelEffect& e = slots_[i];
      // An owner with a lower index has already moved this tick, while one with a higher index
      // still shows its place from the last.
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
    // Drawn for each live slot even if its kind ignores the flicker; making it conditional would
    // shift the random stream for all that follows.
    const std::int32_t r = u.random.next();
    t.flicker = f((r & 3) + 7) * 0.1f;
    // Life 4 takes 0.2 off and life 1 takes 0.8, with 0 as the floor.
    if (slots_[i].life <= 4) t.flicker = std::max(t.flicker - 0.2f * f(5 - slots_[i].life), 0.0f);

    {
      ModelEffect& e = slots_[i];
      if (runs_first(e))
        behave_first(t, e);
      else if (!update_arrow(t, e) && !update_waves(t, e))
        behave(t, e);
    }

    // A request may land in a slot above i and so be visited in this same
    // call; the reference to slot i is taken again afterwards.
    for (const ModelEffectRequest& q : pending_) create(u.random, u.terrain, &u.effects, q);
    // Without this the next slot would create the same requests again.
    pending_.clear();

    ModelEffect& e = slots_[i];
    if (t.dies) e.alive = false;
    if (!still(e)) {
      animate(*this, e);
      if (e.kind != 2017 && e.kind != 2018 && e.kind != 2019) {
        // The velocity is in the slot's own frame, so it is turned by the angles as the behaviour
        // left them.
        const Vec3 d = effects::rotate(effects::rotation_from_angles(e.angle), e.velocity);
        // Kind 276 moves its base and leaves its position to its behaviour.
        Vec3& moved = e.kind == 276 ? e.base : e.position;
        for (std::size_t c = 0; c < 3; ++c) moved[c] += d[c];
      }
    }
    // Comes last, so a behaviour that sets life to 1 ends its slot in the same tick.
    e.life -= 1;
    if (e.life <= 0) e.alive = false;
  }
}

}  // namespace zarn_3d::model_effects
