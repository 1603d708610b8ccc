/*
 * Plays a thunderstorm around a reference point: flashes, falling trails, lightning at the storm
 * objects and their clouds. The sky tick returns a pick that the lightning tick takes for an
 * object, where any non-zero value allows a strike. Both use the world's tick_count: the sky tick
 * bounds its pick by it and the lightning tick raises it. Clouds are made apart from this, and
 * effect_state records that an object has its own.
 */
#include <zarn_3d/gfx/map/objects/map10.hpp>

#include <array>
#include <numbers>

#include "common.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using namespace maps;

// Where a pair of falling trails may cross the sky: a start offset from the
// hero (turned by 45 degrees, or taken away from him), the trails' heading
// and their half-length along and across it.
struct SkyRow {
  float x, y;
  bool minus;
  // In degrees, turned to radians in falling_trails.
  float heading;
  float a, b;
};
// The row count must match the remainder by 4 that picks a row.
constexpr std::array<SkyRow, 4> sky_rows{{
    {-400, -1000, false, 240, -200, -1000},
    {-300, -400, true, 210, -500, -1000},
    {-200, -400, false, 235, -1000, -1500},
    {-200, 400, false, 200, -600, -1200},
}};

void falling_trails(const Vec3& r, SceneRandom& random, effects::Effects& effects) {
  const SkyRow& row = sky_rows[static_cast<std::size_t>(random.next() % 4)];
  // Row 0 turns (-400, -1000) into about (-990, -424); a row with minus set has the turned offset
  // subtracted instead of added.
  const Vec3 turned{0.7071065f * row.x + 0.707107f * row.y, 0.7071065f * row.y - 0.707107f * row.x, 0};
  const float sign = row.minus ? -1.0f : 1.0f;
  const Vec3 p{r[0] + sign * turned[0], r[1] + sign * turned[1], r[2]};
  const float theta = row.heading * std::numbers::pi_v<float> / 180;
  // Turns the half-length (a, b) by the heading. Head and tail lie on opposite sides of p, so the
  // trail is twice as long as (a, b): about 2040 for row 0.
  const float dx = row.a * std::cos(theta) - row.b * std::sin(theta);
  const float dy = row.a * std::sin(theta) + row.b * std::cos(theta);
  const Vec3 head{p[0] + dx, p[1] + dy, p[2] - 300}, tail{p[0] - dx, p[1] - dy, p[2] - 300};
  for (int k = 0; k < 2; ++k) {
    // Both trails share their ends and differ only in width, 40 to 49.
    const float width = f(40 + random.next() % 10);
    effects.create_joint(random, 2062, head, tail, origin, 0, {}, width);
  }
}

model_effects::ModelEffectRequest sky_model(model_effects::ModelKind kind, const Vec3& at, const Vec3& light) {
  model_effects::ModelEffectRequest m;
  m.kind = kind;
  m.position = at;
  m.light = light;
  return m;
}

bool is_storm(std::uint64_t type) { return type <= 5; }

}  // namespace

// Returns 0 unless the one-in-50 flash comes up with storms above 0; the pick is then 0 to storms
// - 1, so it can still be 0.
std::int32_t tick_map10_sky(SceneRandom& random, const Vec3& reference, std::int32_t storms,
                            terrain::Terrain* terrain, effects::Effects& effects,
                            model_effects::ModelEffects* model_effects) {
  const Vec3& r = reference;
  std::int32_t pick = 0;
  if (random.next() % 50 == 0) {
    const std::int32_t r2 = random.next();
    // Without this call its number would go to the brightness below and every later draw would
    // shift.
    random.next();  // drawn, never used
    // Gives 0.2 to 0.35, so the strongest flash is lit by about (0.105, 0.105, 0.028).
    const float g = f(4 + random.next() % 4) * 0.05f;
    const Vec3 light{0.3f * g, 0.3f * g, 0.081f * g};
    if (terrain) terrain->add_light(r[0] + f(r2 % 300) - 150, r[1], light, 2);
    if (model_effects) model_effects->create(random, terrain, nullptr, sky_model(187, r, light));
    // The test above keeps the remainder from dividing by zero.
    if (storms > 0) pick = random.next() % storms;
    if (random.next() % 5 == 0) falling_trails(r, random, effects);
  }
  // Rolled whether or not there was a flash; the mark lands up to 2500 away in x and y, 1000 below
  // the reference.
  if (random.next() % 10 == 0) {
    const std::int32_t s2 = random.next(), s3 = random.next();
    const Vec3 mark{r[0] + f(s2 % 5000) - 2500, r[1] + f(s3 % 5000) - 2500, r[2] - 1000};
    if (model_effects) model_effects->create(random, terrain, nullptr, sky_model(1957, mark, white));
  }
  return pick;
}

void tick_map10_lightning(const MapObject& o, std::int32_t pick, std::int32_t& tick_count, SceneRandom& random,
                          effects::Effects& effects) {
  ++tick_count;
  if (pick == 0) return;
  // The draw stands first so that objects of other types use up a number too. Without a strike the
  // count raised above is taken back.
  if (random.next() % 10 != 0 || !is_storm(o.type)) {
    --tick_count;
    return;
  }
  const std::int32_t r2 = random.next(), r3 = random.next(), r4 = random.next();
  // Each colour channel is 0 to 0.18, drawn separately.
  effects.request_sprite(2076, 0, 0.5f, o.position, {f(r2 % 10) / 50, f(r3 % 10) / 50, f(r4 % 10) / 50}, 0);
  for (int k = 0; k < 2; ++k) {
    const float width = f(10 + random.next() % 20);
    effects.create_joint(random, 2061, o.position, o.position, o.angles, 6, {}, width);
  }
}

void draw_map10_clouds(MapObject& o, std::size_t owner, SceneRandom& random, effects::Effects& effects, float time) {
  if (!is_storm(o.type) || o.effect_state == -2) return;
  const int clouds = o.type <= 2 ? 20 : 10;
  for (int k = 0; k < clouds; ++k) {
    create_owned(effects, random, time, 2075, o.position, o.angles, {0.1f, 0.1f, 0.1f},
                 static_cast<std::uint32_t>(o.type), o.scale, owner);
  }
  // Stops the next call at the check above; resetting the state would create a second set of
  // clouds.
  o.effect_state = -2;
}

namespace rows {

std::int32_t sky_map10(UpdateArgs& a) {
  return tick_map10_sky(a.random, a.reference, a.world.tick_count, a.terrain, a.effects, a.model_effects);
}

void lightning_map10(MapObject& o, std::int32_t pick, UpdateArgs& a) {
  tick_map10_lightning(o, pick, a.world.tick_count, a.random, a.effects);
}

void clouds_map10(MapObject& o, EffectArgs& a) {
  draw_map10_clouds(o, a.index, a.pass.random, a.pass.effects, a.pass.time);
}

}  // namespace rows
}  // namespace zarn_3d::objects
