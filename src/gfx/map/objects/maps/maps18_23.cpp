/*
 * Sinks the object groups of a staged event, switches effects by stage, and adds smoke, wind and
 * sparks around them. The stage byte links it all: at 1, 4 or 7 tick_maps18_23 lowers the matching
 * group while the countdown runs, then moves the stage on by one. The effect routine reads the
 * same byte to turn object types on or off, and name_fortress_stage takes a stage from outside
 * only when that doesn't cut a sink short. Area smoke appears only at stages 0, 3 and 6.
 */
#include <zarn_3d/gfx/map/objects/maps18_23.hpp>

#include <algorithm>
#include <array>

#include "common.hpp"
#include "gfx/map/objects/rows.hpp"

namespace zarn_3d::objects {
namespace {

using namespace maps;

// A tile rectangle, corners included.
struct TileRect {
  std::uint8_t x0, y0, x1, y1;
  // Both corners belong to the rectangle, so {23, 75, 44, 76} is 22 tiles wide and 2 deep.
  constexpr bool holds(terrain::Tile t) const { return t.x >= x0 && t.x <= x1 && t.y >= y0 && t.y <= y1; }
};
// The rings of walls that smoke: the outer one while the stage value is 0,
// the middle one at 3, the inner one at 6.
constexpr std::array<std::array<TileRect, 4>, 3> smoke_rings{{
    {{{23, 75, 44, 76}, {43, 77, 44, 108}, {23, 107, 42, 108}, {23, 77, 24, 106}}},
    {{{25, 77, 42, 78}, {41, 79, 42, 106}, {25, 105, 40, 106}, {25, 79, 26, 104}}},
    {{{27, 79, 40, 80}, {39, 81, 40, 104}, {27, 103, 38, 104}, {27, 81, 28, 102}}},
}};

struct CloudBank {
  int count;
  std::uint32_t sub_kind;
  Vec3 light;
};
// Types 6 to 12.
constexpr std::array<CloudBank, 7> cloud_banks{{
    {10, 0, {0.05f, 0.05f, 0.1f}},
    {10, 1, {0.05f, 0.05f, 0.1f}},
    {10, 2, {0.05f, 0.05f, 0.1f}},
    {5, 3, {0.05f, 0.05f, 0.1f}},
    {5, 4, {0.05f, 0.05f, 0.1f}},
    {5, 5, {0.05f, 0.05f, 0.1f}},
    {7, 7, {0.3f, 0.3f, 0.3f}},
}};

// The stage at which a type sinks (1, 4 or 7); 0 for types that stay.
std::uint8_t sink_group(std::uint64_t type) {
  // These ranges must agree with those in draw_maps18_23_effects, which turns the same groups off
  // once their stage has passed.
  if (type <= 5 || (type >= 13 && type <= 17)) return 1;
  if (type >= 30 && type <= 35) return 4;
  if (type >= 24 && type <= 29) return 7;
  return 0;
}

void end_event(EventState& e) {
  e.event_map = -1;
  e.countdown = -1;
  e.speed = -1;
}

// A draw of 4 gives 4 % 3 - 3 = -2, so a wind of -0.2.
void turn_wind(SceneRandom& random, float& wind) { wind = f(random.next() % 3 - 3) * 0.1f; }

void dust(SceneRandom& random, effects::Effects& effects, float time, const Vec3& at, const Vec3& angles) {
  effects.create(random, time, 2031, at, angles, white, 0, 1.5f);
}

// A statue that was armed throws a spark with a crack, counts down and
// rests again.
void statue_spark(MapObject& o, const PosedModel* posed, SceneRandom& random, effects::Effects& effects) {
  // Bone 1 needs at least two bones; the dereference below relies on this test.
  if (o.state == 0 || o.effect_state == -2 || bone_count(posed) <= 1) return;
  const Vec3 p = *on_bone(posed, 1);
  // Countdown 10 fires once and becomes 9. Five more calls bring it to 4, and the next one clears
  // the state. A start above 10 counts down to the spark first.
  if (o.countdown == 10) {
    const float width = f(60 + random.next() % 10);
    effects.create_joint(random, 2062, p, p, o.angles, 2, {}, width);
    effects.sounds.push(static_cast<std::uint16_t>(156 + random.next() % 2));
    o.countdown = 9;
  } else if (o.countdown > 4) {
    --o.countdown;
  } else {
    o.state = 0;
  }
}

// Effects on only while the stage is one of `on`; off past `off_above`.
void switch_by_stage(MapObject& o, std::uint8_t s, std::uint8_t on_low, std::uint8_t off_above) {
  // Stages that match neither branch leave the object as it was. With 4 and 7, stages 4 and 5 turn
  // it on, 6 and 7 keep it, and 8 turns it off, so the group stays on while it sinks at 7.
  if (s == on_low || s == on_low + 1) {
    o.effect_state = -1;
  } else if (s > off_above) {
    o.effect_state = -2;
  }
}

}  // namespace

std::int32_t start_maps18_23(const HeroRecord& record, std::int32_t storms, SceneRandom& random,
                             effects::Effects& effects) {
  const std::int32_t r1 = random.next();
  // One draw in ten returns a pick from 0 to storms - 1; the test for storms above 0 also keeps
  // the modulo from dividing by zero. The other paths return 0, whether or not they add the joint
  // effect.
  if (storms > 0 && r1 % 10 == 0) return random.next() % storms;
  if (record.present) return 0;
  if (random.next() % 10 != 0) return 0;
  const std::int32_t r3 = random.next(), r4 = random.next(), r5 = random.next();
  const Vec3& r = record.position;
  const Vec3 p{r[0] + f(r3 % 800) - 400, r[1] + f(r4 % 800) - 400, r[2] - 150};
  effects.create_joint(random, 2299, p, p, record.angles, 9, {}, f(50 + r5 % 10));
  return 0;
}

void tick_maps18_23(MapObject& o, EventState& event, float ground, float time, SceneRandom& random,
                    effects::Effects& effects, float& wind) {
  const std::uint8_t group = sink_group(o.type);
  // Group 0 has to be ruled out first, or the types that stay would match stage 0 and sink.
  if (group == 0 || group != event.stage) return;
  const std::int32_t d = event.countdown;
  if (d > 29) {
    dust(random, effects, time, {o.position[0] + f(random.next() % 300) - 150, o.position[1], ground}, o.angles);
    turn_wind(random, wind);
  } else if (d < 1) {
    // The first object of the group to get here closes the event, so the rest never reach this
    // line. They are turned off by draw_maps18_23_effects, which sees the stage raised to 2, 5 or
    // 8.
    o.effect_state = -2;
    event.stage = static_cast<std::uint8_t>(group + 1);
    end_event(event);
  } else {
    // Depth is measured from the start height, not from the last position. The speed is shared, so
    // each object raises it for the next: at countdown 20 and speed 2 one sinks 20 units, the
    // following one 24.
    o.position[2] = o.start_position[2] - f(30 - d) * event.speed;
    event.speed += 0.4f;
  }
}

void draw_maps18_23_effects(MapObject& o, std::size_t owner, const PosedModel* posed, std::uint8_t stage,
                            float time, SceneRandom& random, effects::Effects& effects) {
  const std::uint8_t s = stage;
  const bool open = s == 255 || s == 0 || s == 1;
  const std::uint64_t type = o.type;
  if (type <= 3) {
    statue_spark(o, posed, random, effects);
    if (!open) o.effect_state = -2;
  } else if (type <= 5 || (type >= 13 && type <= 17)) {
    // Types up to 5 and 13 to 17 are only ever turned off here, once the stage leaves 255, 0 and
    // 1.
    if (!open) o.effect_state = -2;
  } else if (type <= 12) {
    // The bank is made once: -2 marks it as done, and later frames return here.
    if (o.effect_state == -2) return;
    const CloudBank& bank = cloud_banks[static_cast<std::size_t>(type - 6)];
    for (int k = 0; k < bank.count; ++k) {
      create_owned(effects, random, time, 2075, o.position, o.angles, bank.light, bank.sub_kind, o.scale, owner);
    }
    o.effect_state = -2;
  } else if (type >= 18 && type <= 21) {
    o.effect_state = s == 7 || s == 8 ? -1 : -2;
  } else if (type >= 24 && type <= 29) {
    switch_by_stage(o, s, 4, 7);
  } else if (type >= 30 && type <= 35) {
    switch_by_stage(o, s, 1, 4);
  }
}

void name_fortress_stage(WorldObjects& world, std::uint8_t stage) {
  EventState& e = world.event;
  // The byte is also the sinking group's: a window that names the next
  // stage before the fallen ring's objects lie sunk waits for them, or they
  // would stay half sunk for the rest of the run. A sink that no object of
  // the group ends runs out with the event's countdown.
  const bool sinking = e.stage % 3 == 1 && e.event_map == world.map && e.type >= 0 && e.countdown >= 0;
  // Stages count in threes, and a name from the current three is ignored. Stage 2 stays for an
  // incoming 0 or 1, so a finished sink isn't undone, but gives way to 3. From 255, whose third is
  // 85, stages 0 to 8 are taken.
  if (!sinking && e.stage / 3 != stage / 3) e.stage = stage;
}

void area_smoke(terrain::Tile tile, std::uint8_t stage, float height, float time, SceneRandom& random,
                effects::Effects& effects, float& wind) {
  if (random.next() % 8 != 0) return;
  // The upper limit is needed as well: 255 also divides by 3 and would index far past the three
  // rings.
  if (stage % 3 != 0 || stage > 6) return;
  const auto& ring = smoke_rings[stage / 3];
  if (std::ranges::none_of(ring, [&](const TileRect& r) { return r.holds(tile); })) return;
  const std::int32_t r2 = random.next(), r3 = random.next();
  dust(random, effects, time, {f(tile.x * 100 + r2 % 30 - 15), f(tile.y * 100 + r3 % 30 - 15), height}, origin);
  if (random.next() % 5 != 0) return;
  turn_wind(random, wind);
}

std::optional<Vec3> random_point_maps18_23(std::uint8_t map, std::int32_t value, const Vec3& point,
                                           SceneRandom& random) {
  // Only odd values from 15 to 25 give a point; a refusal takes no draws.
  if (value % 2 == 0 || value < 15 || value > 25 || !is_maps18_23(map)) return std::nullopt;
  const std::int32_t r1 = random.next(), r2 = random.next(), r3 = random.next();
  return plus(point, {f(r1 % 160 - 80), f(r2 % 160 - 80), f(r3 % 160 - 30)});
}

namespace rows {

std::int32_t start_maps18_23(UpdateArgs& a) {
  HeroRecord record = hero_record(a.world);
  // The effect is placed around the reference point, not the record's own position.
  record.position = a.reference;
  return objects::start_maps18_23(record, a.world.tick_count, a.random, a.effects);
}

void after_loop_maps18_23(UpdateArgs& a) {
  WorldObjects& w = a.world;
  for (MapObject& o : w.objects) {
    const EventState& e = w.event;
    // Tested again for each object, since tick_maps18_23 may have just ended the event.
    if (e.event_map != w.map || e.type < 0 || e.countdown < 0) break;
    tick_maps18_23(o, w.event, a.reference[2], a.time, a.random, a.effects, a.wind);
  }
}

void effects_maps18_23(MapObject& o, EffectArgs& a) {
  draw_maps18_23_effects(o, a.index, a.posed, a.world.event.stage, a.pass.time, a.pass.random, a.pass.effects);
}

}  // namespace rows
}  // namespace zarn_3d::objects
