/*
 * Plays the sea's sounds, scatters effects and falling stones around the hero, and gives the map's
 * objects their drift, glow and spray. tick_abyss advances by tick and works from the hero's
 * position, while draw_abyss_effects handles one object per call and repeats its per-tick part
 * pass.ticks times, so drift and spray follow ticks rather than frames. effects_abyss builds the
 * AbyssPass from the world and hands it on. Without water, floating objects sit at a fixed height.
 */
#include <zarn_3d/gfx/map/objects/abyss.hpp>

#include <array>

#include <zarn_3d/core/map/terrain/truncate.hpp>

#include "common.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using namespace maps;

// The lowest level of each class row (the rest of the rows' bounds are
// not read): heroes below it, or past 999, hear the sea's voices.
constexpr std::array<std::uint16_t, 2> lowest_level{40, 20};

bool hears_voices(const HeroRecord& hero) {
  if (!hero.present) return false;
  const std::uint16_t lowest = lowest_level[hero.class_byte < 96 ? 0 : 1];
  // With the first row, level 39 passes, 40 to 999 do not, and 1000 passes again.
  if (!(hero.level > 999 || hero.level < lowest)) return false;
  const std::int32_t x = terrain::truncate_i32(hero.position[0] / 100);
  const std::int32_t y = terrain::truncate_i32(hero.position[1] / 100);
  return x >= 25 && x <= 51 && y >= 44 && y <= 119;
}

bool wading(std::uint64_t hero_action) { return hero_action >= 13 && hero_action <= 33; }

// A floating object pushed off by the wading hero drifts and slows.
// Only one that has nearly stopped along x is pushed again, whichever way
// it was going.
void drift(MapObject& o, const AbyssPass& pass) {
  if (wading(pass.hero_action) && std::abs(o.velocity[0]) < 0.1f && ground_distance(o.position, pass.hero) < 50) {
    // dx points from the object to the hero, so the minus sends the object away. With dx = 40 the
    // velocity is set to -24, and the damping below makes the first step -14.4.
    const float dx = pass.hero[0] - o.position[0], dy = pass.hero[1] - o.position[1];
    o.velocity = {-0.6f * dx, -0.6f * dy, 0};
  }
  for (std::size_t c = 0; c < 3; ++c) {
    o.velocity[c] *= 0.6f;
    o.spin[c] *= 0.6f;
    o.position[c] += o.velocity[c];
    o.angles[c] += o.spin[c];
  }
}

void floating(MapObject& o, const AbyssPass& pass) {
  for (std::uint32_t k = 0; k < pass.ticks; ++k) drift(o, pass);
  // Set after the drift, since the water height depends on where the object ended up; it replaces
  // any z the steps left, and is refreshed even with zero ticks.
  o.position[2] = floating_height(pass.water, o.position[0], o.position[1]);
}

void crystal_glow(const AbyssPass& pass, effects::Effects& effects) {
  if (const auto p = on_bone(pass.posed, 5)) {
    effects.request_sprite(1957, 0, 0.9f + 0.3f * std::sin(pass.time * 0.001f), *p, {0.6f, 0.6f, 1.0f}, 0);
  }
}

// A spring or fall: `spray` once a tick (it may draw), then its own
// settling once a frame.
template <class Spray>
void each_tick(const AbyssPass& pass, Spray&& spray) {
  for (std::uint32_t k = 0; k < pass.ticks; ++k) spray();
}

}  // namespace

float floating_height(const water::RippleWater* water, float x, float y) {
  constexpr float above = 180;
  if (!water) return above;
  // Two cells to each 100 units: x = 250 gives cell 5. Negative coordinates are raised to 0 first.
  const std::int32_t cx = terrain::truncate_i32(2 * std::max(x, 0.0f) / 100);
  const std::int32_t cy = terrain::truncate_i32(2 * std::max(y, 0.0f) / 100);
  // Past the grid the index would reach into the next row: there the water
  // is still.
  const water::CellState c = water->cell(cx, cy).value_or(water::CellState{});
  const float rest = water::surface_rest;
  const float a = f(c.buffer) + rest, b = f(c.wave_a) + rest, w = f(c.wave_b) + rest;
  // The mean of the two waves plus the buffer, over 4: with all three at r the height is r / 2 +
  // 180.
  return ((b + w) / 2 + a) / 4 + above;
}

void tick_abyss(std::int32_t tick, const HeroRecord& hero, float time, SceneRandom& random, effects::Effects& effects,
                std::vector<Debris>& debris) {
  const Vec3& h = hero.position;
  effects.sounds.push(467);
  if (tick % 100 == 0) effects.sounds.push(static_cast<std::uint16_t>(468 + random.next() % 2));
  if (tick % 50 == 0 && hears_voices(hero)) effects.sounds.push(static_cast<std::uint16_t>(473 + random.next() % 2));
  // The value is thrown away, but the draw moves the generator on; without it the tests below
  // would see other numbers.
  random.next();
  if (random.next() % 5 != 0) return;
  const std::int32_t r3 = random.next(), r4 = random.next();
  const Vec3 p{h[0] + f(r3 % 800) - 400, h[1] + f(r4 % 800) - 400, h[2] + 50};
  effects.create(random, time, 1957, p, hero.angles, {0.3f, 0.8f, 1.0f}, 7, 1);
  // Reached on about one tick in five, so a stone falls on about one tick in 75.
  if (random.next() % 15 != 0) return;
  spawn_debris(debris, {p[0], p[1], h[2] + 800}, random);
  effects.sounds.push(471);
}

void draw_abyss_effects(MapObject& o, const AbyssPass& pass, SceneRandom& random, effects::Effects& effects) {
  const float t = pass.time;
  const auto at_object = [&](effects::EffectKind kind, const Vec3& light, std::uint32_t sub_kind) {
    effects.create(random, t, kind, o.position, o.angles, light, sub_kind, 1);
  };
  switch (o.type) {
    case 12: crystal_glow(pass, effects); break;
    case 15:
    case 29: floating(o, pass); break;
    case 32:
      floating(o, pass);
      crystal_glow(pass, effects);
      break;
    case 35:
      each_tick(pass, [&] { at_object(1957, {0.3f, 0.6f, 1.0f}, 6); });
      o.effect_state = -2;
      break;
    case 36:
      each_tick(pass, [&] { at_object(2298, white, 0); });
      o.scale = 0.5f;
      o.effect_state = -2;
      break;
    case 37:
      each_tick(pass, [&] { at_object(2305, white, 0); });
      o.scale = 0.5f;
      effects.sounds.push(470);
      break;
    case 38:
      each_tick(pass, [&] {
        if (random.next() % 2 == 0) at_object(2301, white, 0);
      });
      effects.sounds.push(470);
      o.scale = 0.5f;
      break;
    case 39:
      // The choice is an argument, so its draw comes before any that create may make.
      each_tick(pass, [&] { at_object(random.next() % 2 != 0 ? 2304 : 2303, white, 0); });
      o.scale = 0.5f;
      break;
    case 40:
      each_tick(pass, [&] {
        if (random.next() % 4 == 0) at_object(2302, white, 0);
      });
      o.scale = 0.5f;
      break;
    default: break;
  }
}

namespace rows {

void effects_abyss(MapObject& o, EffectArgs& a) {
  const WorldObjects& w = a.world;
  // The water pointer reaches into the world's optional, so the pass must not outlive that water.
  const AbyssPass pass{a.posed, w.hero.position, w.hero.action, w.water ? &*w.water : nullptr, a.pass.time,
                       a.pass.ticks};
  draw_abyss_effects(o, pass, a.pass.random, a.pass.effects);
}

}  // namespace rows
}  // namespace zarn_3d::objects
