/*
 * Adds glows, sparkles and flares to a character, chosen from its effect flags and from the level
 * of a complete armour set. body_points must run first: it turns bone matrices into world points,
 * which body_glow and gear_level_sparkles then use. Sprites are requested on each call, while
 * longer-lived effects are made only when game ticks have passed. The colours come from tables
 * keyed by the index of the boots. The random source is shared through the frame, so the number
 * and order of draws matter.
 */
#include <zarn_3d/gfx/model_effects.hpp>

#include <algorithm>

#include <zarn_3d/gfx/creatures/character.hpp>

namespace zarn_3d::model_effects {
namespace {

// The set glow colours by item model id (sorted, searched by halving) and
// the rows they name. Only the boots of group 11 are looked up here.
struct SetRow {
  std::uint16_t model;
  std::uint8_t colour;
};
// Group 11 starts at 634 + 11 * 512 = 6266, so boots(1) is 6267. A byte index cannot reach the
// next group, which is 512 further on.
constexpr std::uint16_t boots(std::uint8_t index) { return static_cast<std::uint16_t>(634 + 11 * 512 + index); }
constexpr std::array<Vec3, 21> set_colours{{
    {1.0f, 0.2f, 0.0f},   {0.0f, 0.5f, 1.0f},   {1.0f, 1.0f, 1.0f},    {0.6f, 0.8f, 0.4f},   {0.0f, 0.8f, 0.4f},
    {0.9f, 0.8f, 1.0f},   {0.75f, 0.65f, 0.5f}, {0.5f, 0.5f, 0.8f},    {0.8f, 0.46f, 0.25f}, {0.65f, 0.45f, 0.3f},
    {0.35f, 0.35f, 0.6f}, {0.47f, 0.67f, 0.6f}, {0.2f, 0.3f, 0.6f},    {0.5f, 0.4f, 0.3f},   {0.37f, 0.37f, 1.0f},
    {0.3f, 0.7f, 0.3f},   {0.5f, 0.4f, 1.0f},   {0.45f, 0.45f, 0.23f}, {0.6f, 0.5f, 0.2f},   {0.6f, 0.6f, 0.6f},
    {0.5f, 0.6f, 0.7f},
}};
// Rows must stay in rising order of model, because set_colour searches by halving. The second
// number is an index into set_colours, and several sets may share one.
constexpr std::array<SetRow, 32> set_rows{{
    {boots(1), 0},   {boots(3), 1},   {boots(4), 2},   {boots(6), 3},   {boots(9), 1},   {boots(12), 1},
    {boots(13), 4},  {boots(14), 2},  {boots(15), 5},  {boots(16), 6},  {boots(17), 7},  {boots(18), 2},
    {boots(19), 7},  {boots(20), 7},  {boots(21), 8},  {boots(22), 9},  {boots(23), 10}, {boots(24), 8},
    {boots(25), 10}, {boots(26), 11}, {boots(27), 6},  {boots(28), 12}, {boots(29), 13}, {boots(30), 14},
    {boots(31), 15}, {boots(32), 16}, {boots(33), 17}, {boots(34), 18}, {boots(35), 19}, {boots(36), 15},
    {boots(37), 20}, {boots(38), 17},
}};

Vec3 times(float k, const Vec3& v) { return {k * v[0], k * v[1], k * v[2]}; }

// The order matters: body_glow treats the first three and the last three as two halves. The
// pointers lead into p, which must outlive the array.
std::array<const std::optional<Vec3>*, 6> all_points(const BodyPoints& p) {
  return {&p.bone33, &p.bone27, &p.bone26, &p.bone42, &p.bone36, &p.bone35};
}

effects::EffectTarget owner_target(const character::CharacterEffects& frame) {
  return {.tag = effects::EffectTarget::Entity, .id = frame.key.id};
}

// The lowest level of a full set of one index, or none.
std::optional<std::uint8_t> full_set_level(const CharacterEffectContext& c) {
  // Classes whose top three bits are 3 are checked without the helm slot.
  const std::size_t first = (c.class_byte >> 5) == 3 ? character::slot::helm + 1 : character::slot::helm;
  const character::GearSlot& feet = c.gear.slots[character::slot::boots];
  if (!feet.held()) return std::nullopt;
  // Starts at the largest value four bits can hold, so the first piece replaces it or equals it.
  // Levels 9, 11, 13, 10 and 12 give 9, and a single piece below 9 means no set.
  std::uint8_t lowest = 15;
  for (std::size_t k = first; k <= character::slot::boots; ++k) {
    const character::GearSlot& s = c.gear.slots[k];
    if (!s.held()) return std::nullopt;
    const auto level = static_cast<std::uint8_t>(s.level & 0x0f);
    if (s.index != feet.index || level < 9) return std::nullopt;
    lowest = std::min(lowest, level);
  }
  return lowest;
}

void flare_sprite(const CharacterEffectContext& c, character::CharacterEffects& frame) {
  frame.effects.create_following(frame.random, frame.time, 2056, c.position, c.angle, {1, 1, 1}, 0, 0.19f,
                                 frame.key.id);
}

void flare_trail(const CharacterEffectContext& c, character::CharacterEffects& frame, float width,
                 std::uint32_t sub_kind, std::uint8_t option) {
  frame.effects.create_flare_joint(frame.random, c.position, c.angle, sub_kind, owner_target(frame), width, -1, option,
                                   {1, 1, 1});
}

}  // namespace

Vec3 set_colour(std::uint8_t boots_index) {
  const std::uint16_t id = boots(boots_index);
  const auto it = std::ranges::lower_bound(set_rows, id, {}, &SetRow::model);
  // lower_bound gives the first row that is not smaller, so the match must be tested. Index 2 has
  // no row and lands on the row of 3, which leads to the default orange.
  if (it == set_rows.end() || it->model != id) return {1.0f, 0.5f, 0.0f};
  return set_colours[it->colour];
}

std::optional<Vec3> crown_colour(std::uint8_t boots_index) {
  constexpr std::array<Vec3, 5> crowns{
      {{0.65f, 0.3f, 0.1f}, {0.1f, 0.1f, 0.9f}, {0.0f, 0.32f, 0.24f}, {0.5f, 0.24f, 0.8f}, {0.6f, 0.4f, 0.0f}}};
  // Only indexes 29 to 33 have a crown, and the test also keeps the array index within 0 to 4.
  if (boots_index < 29 || boots_index > 33) return std::nullopt;
  return crowns[boots_index - 29u];
}

BodyPoints body_points(std::span<const model::BoneMatrix> bones, const Vec3& position, float scale) {
  BodyPoints out;
  out.position = position;
  out.scale = scale;
  auto point = [&](std::size_t bone) -> std::optional<Vec3> {
    // A skeleton with too few bones leaves the point empty, and the functions below then skip that
    // sprite.
    if (bones.size() <= bone) return std::nullopt;
    const Vec3 t = bones[bone].translation();
    return Vec3{t[0] * scale + position[0], t[1] * scale + position[1], t[2] * scale + position[2]};
  };
  out.bone33 = point(33);
  out.bone27 = point(27);
  out.bone26 = point(26);
  out.bone42 = point(42);
  out.bone36 = point(36);
  out.bone35 = point(35);
  if (!bones.empty()) out.root = bones[0];
  return out;
}

void body_glow(const CharacterEffectContext& c, const BodyPoints& points, character::CharacterEffects& frame) {
  if (!(c.effect_flags & 4)) return;
  const auto pts = all_points(points);
  for (std::size_t half = 0; half < 2; ++half) {
    // Drawn once per half, so its three sprites flicker together. It is drawn even if points are
    // missing, which keeps the random sequence the same. A remainder of 15 gives (15 + 70) * 0.01
    // = 0.85.
    const float p = static_cast<float>(frame.random.next() % 30 + 70) * 0.01f;
    for (std::size_t k = 0; k < 3; ++k) {
      if (const auto& at = *pts[half * 3 + k]) frame.effects.push_sprite_request(2038, *at, 1.5f, {p, 0.3f * p, 0.2f * p}, 0, 0);
    }
  }
  if (frame.frame_ticks == 0) return;
  const effects::EffectTarget me = owner_target(frame);
  // Five joints are made at a time, and no more while one is still found for this owner; without
  // this test they would pile up tick after tick.
  if (frame.effects.has_joint(300, me, true, 4) || frame.effects.has_joint(300, me, true, 9)) return;
  for (int k = 0; k < 5; ++k) frame.effects.create_joint(frame.random, 300, c.position, c.position, c.angle, 4, me, 20);
}

void gear_level_sparkles(const CharacterEffectContext& c, const BodyPoints& points,
                         character::CharacterEffects& frame) {
  if (c.map >= 18 && c.map <= 23) return;
  const std::uint32_t ticks = frame.frame_ticks;
  if (c.sparkle_counter && ticks != 0) {
    std::uint32_t& counter = *c.sparkle_counter;
    // Here the count only grows, so the first tick with a lower action may release the effect at
    // once.
    if (c.action >= 13) {
      counter += ticks;
    } else {
      for (std::uint32_t k = 0; k < ticks; ++k) {
        // The reset is followed by the increment below, so the count restarts at 1 and the effect
        // comes once in 100 ticks.
        if (counter > 99) {
          ModelEffectRequest r;
          r.target = frame.key.id;
          r.position = c.position;
          r.angle = c.angle;
          r.light = {0.2f, 0.7f, 0.9f};
          r.sub_kind = 3;
          r.kind = 1957;
          frame.model_effects.create(frame.random, nullptr, nullptr, r);
          counter = 0;
        }
        ++counter;
      }
    }
  }

  const auto level = full_set_level(c);
  if (!level) return;
  const std::uint8_t index = c.gear.slots[character::slot::boots].index;
  const Vec3 glow = times(0.5f * c.alpha, set_colour(index));
  for (const auto* at : all_points(points))
    if (*at) frame.effects.push_sprite_request(1957, **at, 1.3f, glow, 0, 0);

  const std::uint8_t l = *level;
  // Level 9 gets only the glow above; crowns and flares are for 10 to 13.
  if (ticks == 0 || l < 10 || l > 13) return;
  const std::optional<Vec3> crown = crown_colour(index);
  // Runs once for each tick that has passed: with ticks at 100 and 3 passed, n is 98, 99 and 100.
  // Comparing with != instead of < keeps the loop right when the unsigned counter wraps round.
  for (std::uint32_t n = frame.ticks - ticks + 1; n != frame.ticks + 1; ++n) {
    if (crown) {
      bool shown = true;
      // The crown shows on one tick in four at level 10, one in three at 11, one in two at 12, and
      // on each tick at 13, where no number is drawn.
      if (l == 10) shown = (frame.random.next() & 3) == 0;
      if (l == 11) shown = frame.random.next() % 3 == 0;
      if (l == 12) shown = (frame.random.next() & 1) == 0;
      const float s = l == 13 ? 20.0f : 18.0f;
      if (shown && points.root) {
        for (const Vec3& local : {Vec3{0, -s, 50}, Vec3{0, 0, 70}, Vec3{0, s, 50}}) {
          const Vec3 t = model::transform_by_bone(local, *points.root);
          const Vec3 at{t[0] * points.scale + points.position[0], t[1] * points.scale + points.position[1],
                        t[2] * points.scale + points.position[2]};
          frame.effects.create(frame.random, frame.time, 2302, at, c.angle, *crown, 3, 1.0f);
        }
      }
    }
    // About one tick in five goes on to the flares, so the tick tests below apply only to those.
    if (frame.random.next() % 5 != 0) continue;
    switch (l) {
      case 10: flare_sprite(c, frame); break;
      case 11:
        if ((frame.random.next() & 7) != 0) {
          flare_sprite(c, frame);
        } else {
          flare_trail(c, frame, 10, 0, 0);
        }
        break;
      case 12:
        if (n % 6 == 0) {
          flare_trail(c, frame, 20, 18, 0);
          flare_trail(c, frame, 20, 18, 1);
        } else if (n % 3 == 0) {
          flare_sprite(c, frame);
        }
        break;
      default:
        // These tests are independent, unlike those of level 12: n = 12 passes both and gives
        // trails, a sprite and a rising joint.
        if (n % 6 == 0) {
          flare_trail(c, frame, 20, 18, 0);
          flare_trail(c, frame, 20, 18, 1);
        }
        if (n % 4 == 0) {
          flare_sprite(c, frame);
          frame.effects.create_rising_joint(frame.random, c.position, c.angle, owner_target(frame), 20, 40);
        }
        break;
    }
  }
}

}  // namespace zarn_3d::model_effects
