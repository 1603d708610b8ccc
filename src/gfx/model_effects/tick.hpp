/*
 * Bundles what one slot's behaviour needs during a tick, with helpers for lights, sprites, ground
 * height and new requests. The driver builds a Tick for each live slot and passes it with the slot
 * to a step function. Step functions change the slot in place but queue new model effects in
 * pending, because creating them at once would alter the pool while a slot is still held by
 * reference.
 */
#pragma once

// What one slot's behaviour sees of its tick, shared by the update's
// driver, its kinds and its step functions.

#include <zarn_3d/gfx/model_effects.hpp>

#include <cmath>
#include <vector>

namespace zarn_3d::model_effects::detail {

inline float f(std::int32_t v) { return static_cast<float>(v); }

// The lowest finite float. With no terrain, ground returns it, so a test such as h > z stays false
// and nothing lands.
inline constexpr float no_ground = -3.4028235e38f;
// Radians in one degree: 180 times this is about 3.14159.
inline constexpr float degrees = 0.0174533f;

struct Tick {
  ModelEffectUpdate& u;
  ModelEffects& pool;
  std::vector<ModelEffectRequest>& pending;
  std::size_t index;
  // A copy of the owner's place, taken before the slot's behaviour runs; it is filled in only if
  // the owner's slot is alive.
  bool owner_present = false;
  Vec3 owner_position{}, owner_angle{};
  // True when the owner slot's extra is 0, whether or not that slot is still alive.
  bool owner_released = false;
  // Between 0.7 and 1.0, dropping towards 0 over the slot's last four ticks.
  float flicker = 1;
  bool dies = false;  // ends the slot once its requests are made

  // All draws come from one shared stream, so adding, removing or reordering a call changes the
  // later results too.
  std::int32_t r() { return u.random.next(); }
  void light(const ModelEffect& e, const Vec3& colour, std::int32_t radius) const {
    if (u.terrain) u.terrain->add_light(e.position[0], e.position[1], colour, radius);
  }
  void sprite(const ModelEffect& e, effects::EffectKind kind, std::uint32_t sub_kind, float scale) const {
    u.effects.create(u.random, u.time, kind, e.position, e.angle, e.light, sub_kind, scale);
  }
  void sprite_at(const ModelEffect& e, effects::EffectKind kind, const Vec3& at, const Vec3& light,
                 std::uint32_t sub_kind, float scale) const {
    u.effects.create(u.random, u.time, kind, at, e.angle, light, sub_kind, scale);
  }
  // Names the slot by its index, so an effect made with this target is tied to the slot and not to
  // an entity.
  effects::EffectTarget follow_me() const { return {effects::EffectTarget::ModelEffect, 0, index}; }
};

inline float ground(const Tick& t, float x, float y) {
  return t.u.terrain ? t.u.terrain->height_at(x, y) : no_ground;
}

inline ModelEffectRequest request_at(const ModelEffect& e, ModelKind kind, std::int32_t sub_kind) {
  ModelEffectRequest q;
  q.kind = kind;
  q.sub_kind = sub_kind;
  q.position = e.position;
  q.angle = e.angle;
  q.light = e.light;
  return q;
}

// One of the two stone models, chosen by a draw made after the caller's own.
inline void stone_at(Tick& t, const ModelEffect& e, const Vec3& at, std::int32_t sub_kind) {
  ModelEffectRequest q = request_at(e, static_cast<ModelKind>(218 + (t.r() & 1)), sub_kind);
  q.position = at;
  t.pending.push_back(q);
}

inline bool towers(std::uint8_t map) { return (map >= 24 && map <= 29) || map == 36; }

inline Vec3 turned(const Vec3& angle, const Vec3& v) {
  return effects::rotate(effects::rotation_from_angles(angle), v);
}

// Fills in a live sprite as a plain value; it joins no pool until the caller writes it there.
inline effects::SpriteEffect direct_sprite(effects::EffectKind kind, std::uint32_t sub_kind, float scale,
                                           const Vec3& at, const Vec3& angle, const Vec3& light, std::int32_t life) {
  effects::SpriteEffect s;
  s.kind = s.texture_kind = kind;
  s.sub_kind = sub_kind;
  s.scale = scale;
  s.position = s.origin = at;
  s.angle = angle;
  s.light = light;
  s.life = life;
  s.alive = true;
  s.moves = true;
  return s;
}

// Scans for a dead sprite, so an empty list also counts as full.
inline bool sprite_pool_full(const effects::Effects& fx) {
  for (const effects::SpriteEffect& s : fx.sprites())
    if (!s.alive) return false;
  return true;
}

// The step functions of the kinds with a routine of their own; each
// reports nothing but through the slot and the tick.
bool update_arrow(Tick& t, ModelEffect& e);  // false: not an arrow kind
bool update_waves(Tick& t, ModelEffect& e);  // false: not a wave kind
void circle_burst(Tick& t, ModelEffect& e);
void circle_bolts(Tick& t, ModelEffect& e);
void circle_quake(Tick& t, ModelEffect& e);
void storm_ground(Tick& t, ModelEffect& e);
void storm_cloud(Tick& t, ModelEffect& e);
void update_earthquake(Tick& t, ModelEffect& e);
void homing_skull(Tick& t, ModelEffect& e);
void lightning_fade(ModelEffect& e);
void falling_flare(Tick& t, ModelEffect& e);
void circling_link(Tick& t, ModelEffect& e);
void fire_ring(Tick& t, ModelEffect& e);
void burning_ground(Tick& t, ModelEffect& e);
void flicker_sparks(Tick& t, ModelEffect& e);
void orbit_trails(Tick& t, ModelEffect& e);
void converging_trails(Tick& t, ModelEffect& e);

// Kinds of update_kinds.cpp.
void wandering_light(Tick& t, ModelEffect& e);  // 179
void crumbling(Tick& t, ModelEffect& e);        // 211
void burning_cloud(Tick& t, ModelEffect& e);    // 224
void emitter(Tick& t, ModelEffect& e);          // 271
void circling_smoke(Tick& t, ModelEffect& e);   // 272
void burrower(Tick& t, ModelEffect& e);         // 279
void rising_wave(Tick& t, ModelEffect& e);      // 311
void fragment(Tick& t, ModelEffect& e);         // 314 to 321
void dissolving_figure(Tick& t, ModelEffect& e);  // 324
void falling_spark(Tick& t, ModelEffect& e);    // 1987
void held_sparks(Tick& t, ModelEffect& e);      // 2074
void drifting_ember(Tick& t, ModelEffect& e);   // 2078

}  // namespace zarn_3d::model_effects::detail
