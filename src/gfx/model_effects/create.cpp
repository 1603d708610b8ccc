/*
 * Creates model effects in the slots of a shared pool. The other create functions lead to
 * ModelEffects::create, which takes the first dead slot, copies the request into it and runs a
 * chain of set-up stages until one accepts the kind. The stages write life, size and motion, draw
 * from the shared random source and queue companions, which create makes once the slot is settled.
 * If a stage refuses or none accepts, the slot is dead again. The arrow functions turn equipment
 * codes into kinds and headings, and queue_falling_stone only appends requests for its caller.
 */
#include <zarn_3d/gfx/model_effects.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

namespace zarn_3d::model_effects {
namespace {

float f(std::int32_t v) { return static_cast<float>(v); }

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
// Uses the angle as it stands at the moment of the call, so a set-up has to write the angle before
// it turns a velocity or an offset.
Vec3 turned(const ModelEffect& e, const Vec3& v) {
  return effects::rotate(effects::rotation_from_angles(e.angle), v);
}

// What a set-up asks for once the slot is written; created in queue order.
struct ChildSpawn {
  // A full copy made when queued: later changes to the parent's position or angle do not reach the
  // child.
  ModelEffectRequest request;
};
struct TrailSpawn {
  // When false, create reads position and angle from the slot at spawn time, so the trail starts
  // where the set-up finally left the effect. When true, the point and angle below are used as
  // they were queued.
  bool own_point = false;
  Vec3 point{}, angle{};
  effects::EffectKind kind = 0;
  std::uint32_t sub_kind = 0;
  float width = 0;
  std::uint8_t flag = 0;
};
struct AnchoredSpawn {
  // Always brings its own point and angle. Unlike a trail, the joint made from it keeps the option
  // and width that create_joint gave it.
  Vec3 point{}, angle{};
  effects::EffectKind kind = 0;
  std::uint32_t sub_kind = 0;
  float width = 0;
  std::int16_t variant = 0;
};
struct SpriteSpawn {
  // Has no position of its own; create puts the sprite at the slot's position.
  effects::EffectKind kind = 0;
  float scale = 1;
  Vec3 light{};
};
using Spawn = std::variant<ChildSpawn, TrailSpawn, AnchoredSpawn, SpriteSpawn>;

// No set-up asks for more than five records; a fixed buffer keeps creation
// free of allocation.
struct Spawns {
  std::array<Spawn, 6> items{};
  std::size_t count = 0;
  void push(const Spawn& s) {
    // A seventh record would be dropped without notice, so a set-up that needs more must also
    // enlarge the array.
    if (count < items.size()) items[count++] = s;
  }
};

struct SetUp {
  // The slot being filled. Stages write straight into it and may clear its alive field to refuse
  // the request.
  ModelEffect& e;
  SceneRandom& random;
  const terrain::Terrain* terrain;
  effects::Effects* effects;
  Spawns& spawns;
  std::size_t slot;
  bool owner_alive;
  std::int32_t owner_life;

  // Each call moves the random sequence shared with the rest of the scene, so adding, removing or
  // reordering draws changes what later effects look like.
  std::int32_t r() { return random.next(); }
  void child(ModelKind kind, std::int32_t sub_kind, std::int16_t extra = 0) {
    ModelEffectRequest q;
    q.kind = kind;
    q.sub_kind = sub_kind;
    // Copies the current state, so a set-up has to move and turn the effect before it asks for the
    // child.
    q.position = e.position;
    q.angle = e.angle;
    q.light = e.light;
    q.extra = extra;
    spawns.push(ChildSpawn{q});
  }
  void trail(effects::EffectKind kind, std::uint32_t sub_kind, float width, std::uint8_t flag = 0) {
    spawns.push(TrailSpawn{false, {}, {}, kind, sub_kind, width, flag});
  }
  void own_trail(const Vec3& point, const Vec3& angle, effects::EffectKind kind, std::uint32_t sub_kind, float width,
                 std::uint8_t flag) {
    spawns.push(TrailSpawn{true, point, angle, kind, sub_kind, width, flag});
  }
  // Without terrain the ground counts as height 0. Kind 225 therefore tests for terrain before it
  // moves to the ground.
  float height() const { return terrain ? terrain->height_at(e.position[0], e.position[1]) : 0.0f; }

  void debris(bool with_speed) {
    // A remainder of 100 gives (64 + 100) * 0.1 = 16.4. Without speed no number is drawn here, so
    // the two forms move the random sequence by different amounts.
    const float s = with_speed ? f(64 + r() % 256) * 0.1f : 0.0f;
    debris_rest(s);
  }
  void debris_rest(float s) {
    e.life = 32 + r() % 16;
    e.scale = f(8 + r() % 4) * 0.1f;
    e.angle[2] = f(r() % 360);
    // Must follow the new heading in the line above, because the velocity is turned by it. A speed
    // of 0 leaves the piece without a push, and only fall_speed is set.
    e.velocity = turned(e, {0, s, 0});
    e.fall_speed = f(8 + r() % 16);
  }
};

// These kinds share one block of settings in arrows; 254, 275, 276, 290, 291, 299 and 302 have
// cases of their own there.
bool is_arrow_group(ModelKind k) {
  return (k >= 247 && k <= 253) || k == 255 || k == 277 || k == 278 || k == 313;
}

// The skill models: true when the stage took the kind (the slot may still
// have been freed by it).
bool skill_models(SetUp& s) {
  ModelEffect& e = s.e;
  switch (e.kind) {
    case 304:
      if (e.sub_kind == 0) e.life = 15, e.brightness = 1, e.scale = 0.6f;
      if (e.sub_kind == 1) e.life = 20, e.brightness = 1, e.scale = 1.2f;
      return true;
    case 305: {
      // Saved because the angle is cleared below, and the sub-kinds that keep a heading put it
      // back.
      const float requested_z = e.angle[2];
      e.life = 20;
      e.fall_speed = 0.1f;
      e.texture_mesh = -2;
      e.brightness = 1;
      e.angle = {0, 0, 0};
      // base keeps the requested point while position is raised: by 50 + 80 = 130 for sub-kind 1,
      // and by 50 - 50 = 0 for 2 to 6.
      e.base = e.position;
      e.position[2] += 50;
      if (e.sub_kind == 1) {
        e.life = 15;
        e.position[2] += 80;
        e.scale = f(s.r() % 50) * 0.01f + 0.1f;
        e.fall_speed = 0.01f;
        e.angle = {90, 0, requested_z};
        // Both widths are drawn whether or not there are trails to make,
        // so the random sequence does not depend on it.
        for (int k = 0; k < 2; ++k) {
          const float width = f(70 + s.r() % 40);
          // Made at once instead of queued, so both joints start before the random shift below and
          // are not tied to this slot.
          if (s.effects) s.effects->create_joint(s.random, 2292, e.position, e.position, e.angle, 0, {}, width);
        }
        e.position[0] += f(s.r() % 100 - 50);
        e.position[1] += f(s.r() % 100 - 50);
      } else if (e.sub_kind >= 2 && e.sub_kind <= 6) {
        const bool low = e.sub_kind <= 4;
        e.life = low ? 15 : 10;
        // extra carries the size, so 20 gives a scale of 1. It has to be read before it is set to
        // -1.
        e.scale = f(e.extra) * 0.05f;
        e.extra = -1;
        e.fall_speed = low ? 0.01f : 0.08f;
        e.position[2] -= 50;
        e.angle = {low ? 90.0f : -90.0f, 0, requested_z};
      } else {
        // Returning true with alive cleared is a refusal: later stages are not asked, and create
        // reports that nothing was made.
        e.alive = false;
      }
      return true;
    }
    case 306:
      e.scale = 2;
      e.life = e.sub_kind == 1 ? 6 : 10;
      e.texture_mesh = -2;
      e.velocity = {0, -60, 0};
      // Taken before the lift, so base stays 130 below the starting position.
      e.base = e.position;
      e.position[2] += 130;
      return true;
    case 307:
      if (e.sub_kind == 0) {
        e.fall_speed = 2;
        e.hidden_mesh = 1;
        e.scale = 1.2f;
        // base holds a colour here, not a point: the requested light is kept in it before light
        // becomes white. angle2 keeps the requested angle in the same way, before two of its parts
        // are cleared.
        e.base = e.light;
        e.light = {1, 1, 1};
        e.life = 20;
        e.anim_speed = 10;
        e.velocity = {0, -26, 0};
        e.angle2 = e.angle;
        e.angle[0] = e.angle[1] = 0;
      } else if (e.sub_kind == 1) {
        // Takes over the life the owner has left, or 0 without a live owner. alpha follows from
        // it: a life of 18 gives (20 - 18) * 0.2 = 0.4.
        e.life = s.owner_alive ? s.owner_life : 0;
        e.hidden_mesh = 0;
        e.scale = 0.5f;
        e.alpha = f(20 - e.life) * 0.2f;
        e.velocity = {};
        if (s.effects) s.effects->create(s.random, 0, 2003, e.position, e.angle, e.light, 0, 1);
      } else {
        e.alive = false;
      }
      return true;
    case 308:
      e.life = 10;
      e.scale = 0.2f;
      e.anim_speed = 0.1f;
      // The number drawn for these two sub-kinds is thrown away, but it still moves the shared
      // random sequence. Without that draw, later effects would come out differently.
      if (e.sub_kind == 0 || e.sub_kind == 1) {
        (void)s.r();
        e.angle = {45, e.sub_kind == 0 ? 45.0f : -45.0f, 0};
      } else if (e.sub_kind == 2) {
        e.life = 12;
        e.anim_speed = 0.4f;
      }
      return true;
    case 2085:
      // The slot gets no life of its own; its work is the five joints made below. Without effects
      // or a target they are not made, yet the request still counts as accepted.
      e.life = 0;
      if (e.sub_kind == 0) {
        if (s.effects && e.target) {
          // The two arrays are read in step: the second joint has sub-kind 0 and width 250, the
          // other four have a width of 100.
          constexpr std::array<std::uint32_t, 5> subs{1, 0, 2, 3, 4};
          constexpr std::array<float, 5> widths{100, 250, 100, 100, 100};
          for (std::size_t k = 0; k < subs.size(); ++k)
            s.effects->create_joint(s.random, 2085, e.position, e.position, e.angle, subs[k],
                                    {effects::EffectTarget::Entity, *e.target}, widths[k]);
        }
      } else {
        e.alive = false;
      }
      return true;
    default: return false;
  }
}

bool arrows(SetUp& s) {
  ModelEffect& e = s.e;
  // An offset in the arrow's own frame. It is turned by the angle before it is added, so the arrow
  // starts at the same place relative to its heading.
  const Vec3 muzzle{-10, -60, 135};
  if (is_arrow_group(e.kind)) {
    e.anim_speed = 1;
    e.life = 30;
    if (e.kind == 247) e.texture_mesh = 1;
    if (e.kind == 249 || e.kind == 250 || e.kind == 251 || e.kind == 255) e.texture_mesh = 0;
    if (e.kind == 253) e.texture_mesh = -2;
    e.position = add(e.position, turned(e, muzzle));
    if (e.kind == 255) {
      e.scale = 1.8f, e.velocity[1] = -50, e.fall_speed = -10;
    } else if (e.kind == 277) {
      e.scale = 1, e.velocity[1] = -70;
      s.trail(2057, 14, 50);
    } else {
      e.scale = 0.8f, e.velocity[1] = -70;
    }
    // The companion copies the slot here, before kinds 278 and 313 draw a new angle[1], so it
    // keeps the requested one. Trails read the slot later and get the new one.
    if (e.sub_kind == 2) {
      e.flag_ce = 1;
      s.child(290, 0);
    }
    if (e.kind == 278) {
      e.texture_mesh = 0, e.scale = 1, e.angle[1] = f(s.r() % 360);
      s.trail(2057, 15, 50);
    } else if (e.kind == 313) {
      e.texture_mesh = 1, e.angle[1] = f(s.r() % 360);
      s.trail(2057, 12, 40);
    }
    return true;
  }
  switch (e.kind) {
    case 254:
      e.anim_speed = 1, e.texture_mesh = 0, e.scale = 1;
      e.position = add(e.position, turned(e, muzzle));
      e.velocity[1] = -30, e.fall_speed = -10, e.life = 40;
      // Here sub-kind 2 sets only the flag and asks for no companion, unlike the group above.
      e.flag_ce = e.sub_kind == 2 ? 1 : 0;
      return true;
    case 275:
    case 299:
      e.life = 30, e.texture_mesh = -2, e.scale = 1;
      e.position[2] += 130;
      e.velocity = {0, -70, 0};
      // Must follow the lift of 130, so that point_a is the true starting point of the flight.
      e.point_a = e.position;
      s.trail(2065, 5, 100);
      if (e.sub_kind != 0) {
        e.flag_ce = 1;
        s.child(290, 0);
      }
      return true;
    case 276: {
      e.life = 30, e.texture_mesh = -2, e.anim_speed = 1;
      e.velocity = {0, -60, 0};
      e.position[2] += 130;
      // Also needs the lifted position. The four trails start from this point with the heading
      // alone, whatever other angles were requested, and the second of them carries the flag.
      e.base = add(e.position, turned(e, {-10, -100, 15}));
      constexpr std::array<std::uint8_t, 4> flags{0, 1, 0, 0};
      for (const std::uint8_t flag : flags) s.own_trail(e.base, {0, 0, e.angle[2]}, 2056, 11, 50, flag);
      return true;
    }
    case 290: {
      // No later stage knows 290: other sub-kinds are refused here.
      if (e.sub_kind != 0 && e.sub_kind != 1) {
        e.alive = false;
        return true;
      }
      e.life = 100, e.texture_mesh = 0, e.brightness = 1, e.fall_speed = 0;
      float width = 12;
      if (e.sub_kind == 0) {
        e.base = e.position;
      } else {
        e.hidden_mesh = 0;
        width = 24;
      }
      // The four trails have sub-kinds 0 to 3. For sub-kind 1 of the effect their flag is 1, which
      // makes create set their width to 40 and colour them orange after create_joint has run.
      for (std::uint32_t k = 0; k < 4; ++k) s.trail(2057, k, width, e.sub_kind == 1 ? 1 : 0);
      e.scale = 1;
      return true;
    }
    case 291:
      e.anim_speed = 1, e.life = 30, e.scale = 0.8f;
      e.position = add(e.position, turned(e, muzzle));
      e.velocity[1] = -70;
      // The sub-kind is handed on: 0 gives plain trails and 1 the orange ones. With another value
      // the companion is refused while the arrow itself stays.
      s.child(290, e.sub_kind);
      return true;
    case 302:
      if (e.sub_kind != 0 && e.sub_kind != 2) {
        e.alive = false;
        return true;
      }
      e.life = 30, e.texture_mesh = -2, e.scale = 1, e.fall_speed = -10;
      e.position[2] += 130;
      if (e.sub_kind == 2) {
        e.flag_ce = 1;
        s.child(290, 0);
      }
      e.velocity = {0, -70, 0};
      e.point_a = e.position;
      s.trail(2065, 5, 100);
      return true;
    default: return false;
  }
}

bool coffins(SetUp& s) {
  ModelEffect& e = s.e;
  // Other kinds are turned away before a number is drawn, so asking this stage does not disturb
  // the random sequence.
  if (e.kind != 295 && e.kind != 296) return false;
  e.position[2] += 50;
  const float speed = f(32 + s.r() % 128) * 0.1f;
  e.life = 32 + s.r() % 16;
  e.scale = f(8 + s.r() % 4) * 0.1f;
  e.angle[2] = f(s.r() % 360);
  // Turned by the new heading. The loop further down then draws all three angles again, so the way
  // the piece lies says nothing about where it flies.
  e.velocity = turned(e, {0, speed, 0});
  e.fall_speed = f(2 + s.r() % 5);
  if (e.kind == 296 && e.sub_kind == 0) {
    // The stored sub-kind becomes 1, so later code does not see the requested 0. The fall speed
    // gains a second draw: remainders of 3 and 4 give 2 + 3 + 4 = 9.
    e.sub_kind = 1;
    e.fall_speed += f(s.r() % 5);
  }
  for (float& a : e.angle) a = f(s.r() % 360);
  return true;
}

// Takes kinds 314 to 321. A sub-kind outside 1 to 5 is accepted as well but gets neither life nor
// size here. extra ends as -1 for each of them, so it has to be read as a depth before that.
bool cd71_pieces(SetUp& s) {
  ModelEffect& e = s.e;
  if (e.kind < 314 || e.kind > 321) return false;
  const float h = s.height();
  switch (e.sub_kind) {
    case 1: e.life = 100; break;
    case 2:
    case 3: {
      // extra is a depth below the ground: a height of 170 and an extra of 20 give 170 - 20 - 80 =
      // 70. The position itself is not moved.
      e.base = {e.position[0], e.position[1], h - f(e.extra) - 80};
      e.velocity = {};
      e.life = 500;
      // Drawn for both sub-kinds so that they move the random sequence alike, though only 3 uses
      // the number.
      const std::int32_t r1 = s.r();
      e.angle2[0] = e.sub_kind == 2 ? 0.0f : f(r1 % 2);
      break;
    }
    case 4:
      e.base = {e.position[0], e.position[1], h - f(e.extra)};
      e.velocity = {};
      e.action.action = 0;
      e.life = 170;
      break;
    case 5:
      e.action.action = 0;
      e.life = 170;
      break;
    default: break;
  }
  if (e.sub_kind >= 1 && e.sub_kind <= 5) e.scale = 2;
  e.extra = -1;
  return true;
}

// Settles some kinds ahead of by_kind; a pair of kind and sub-kind that is not listed goes on to
// it. Kind 325 is split between the two: sub-kind 2 is handled here, 0 and 1 there.
bool early_kinds(SetUp& s) {
  ModelEffect& e = s.e;
  const std::int32_t sub = e.sub_kind;
  if (e.kind == 324) {
    e.anim_speed = 0.08f, e.texture_mesh = -2, e.scale = 1.8f, e.light = {0.5f, 0.5f, 0.5f}, e.life = 200;
    return true;
  }
  if (e.kind == 325 && sub == 2) {
    e.life = 40, e.extra = 0;
    s.child(324, 0, -1);
    return true;
  }
  if (e.kind == 211 && sub == 0) {
    e.life = 50, e.scale = 0.8f, e.anim_speed = 1, e.angle[0] = 0, e.texture_mesh = 0;
    return true;
  }
  if (e.kind == 220 && sub == 0) {
    e.texture_mesh = 0, e.brightness = 0.3f;
    const float speed = f(64 + s.r() % 256) * 0.1f;
    e.position[2] += 50;
    // The speed is drawn before the other numbers, the same order that debris keeps.
    s.debris_rest(speed);
    return true;
  }
  if ((e.kind == 218 || e.kind == 219 || e.kind == 244 || e.kind == 245) && sub >= 0 && sub <= 2) {
    // Sub-kind 1 is the piece that gets no speed; 0 and 2 are thrown.
    s.debris(sub != 1);
    return true;
  }
  return false;
}

// The last stage: false leaves the kind and sub-kind without a set-up.
bool by_kind(SetUp& s) {
  ModelEffect& e = s.e;
  const std::int32_t sub = e.sub_kind;
  auto r = [&] { return s.r(); };
  switch (e.kind) {
    case 174:
      e.life = 250, e.anim_speed = 0.3f, e.full_terrain_light = false, e.flag_d4 = static_cast<std::uint8_t>(r() % 2);
      e.velocity = {};
      e.scale = sub == 3 ? 0.9f : 0.25f;
      return true;
    case 179:
      e.flag_d4 = 0, e.brightness = 1, e.life = 1000, e.fall_speed = 1, e.param_b = 1;
      // The draws run z, y, x, heading, speed, size. Swapping these lines would give a different
      // scatter from the same random sequence.
      e.position[2] += f(r() % 200 - 100);
      e.position[1] += f(r() % 200 - 100);
      e.position[0] += f(r() % 200 - 100);
      e.angle[2] += f(r() % 360);
      e.anim_speed = 1;
      e.velocity = {0, f(r() % 8) * 0.1f - 5.0f, 0};
      e.scale += f(r() % 5) * 0.025f;
      // Taken after the scatter, so base is the place the effect really starts from and not the
      // requested one.
      e.base = e.position;
      e.light = {0.01f, 0.01f, 0.03f};
      return true;
    case 187:
      e.life = 2, e.texture_mesh = 0, e.full_terrain_light = false, e.scale = 10;
      e.position[0] += 200, e.position[1] -= 190;
      return true;
    case 212:
      if (sub == 0) {
        e.texture_mesh = 1, e.life = 40, e.scale = f(10 + r() % 8) * 0.1f;
        e.position[0] += f(130 + r() % 32);
        e.position[2] += 400;
        e.velocity = {0, 0, -50}, e.angle = {0, 20, 0};
        return true;
      }
      if (sub == 1) {
        e.texture_mesh = 1, e.life = 60, e.scale = f(8 + r() % 4) * 0.1f;
        e.position[2] += 120, e.velocity = {0, -50, 0};
        return true;
      }
      if (sub == 7 || sub == 8) {
        e.texture_mesh = 1, e.life = 40, e.hidden_mesh = -2, e.scale = f(15 + r() % 8) * 0.1f;
        // extra supplies the animation speed and is cleared to -1 only after that.
        e.anim_speed = f(e.extra), e.extra = -1;
        if (sub == 7) {
          e.position[0] += f(200 + r() % 100);
          e.position[1] += f(r() % 100 - 50);
        }
        e.position[2] += f(500 + r() % 300);
        // A speed straight down: a remainder of 20 gives -50 - 20 = -70.
        e.velocity = {0, 0, f(-50 - r() % 50)};
        if (sub == 7) {
          e.angle2 = {0, 20, 0};
        } else {
          e.angle2 = {0, f(5 + r() % 5), 0};
          // Queued with the raised position and the tilt just drawn, so the trail follows angle2
          // and not the slot's own angle.
          s.own_trail(e.position, e.angle2, 2027, 0, 60, 0);
        }
        return true;
      }
      return false;
    case 213: e.texture_mesh = 1, e.life = 40, e.scale = 1; return true;
    case 221:
      // The comma chain runs from left to right and yields its last part, true, so one line both
      // fills the fields and accepts the kind.
      if (sub == 0) return e.life = 45, e.texture_mesh = 0, true;
      if (sub == 1) return e.life = 45, e.hidden_mesh = -2, e.scale = 1, e.texture_mesh = 0, true;
      if (sub == 3) return e.life = 30, e.texture_mesh = 0, e.scale = 1, true;
      return false;
    case 222:
      if (sub == 0) return e.life = 40, e.texture_mesh = 0, true;
      if (sub == 4) return e.life = 20, e.texture_mesh = 0, e.scale = 1, true;
      return false;
    case 224:
      if (sub != 0 && sub != 2) return false;
      e.life = 20, e.texture_mesh = 0, e.velocity = {0, -60, 0};
      return true;
    case 225:
      if (sub == 0) {
        e.life = 59, e.texture_mesh = 0, e.velocity = {0, -10, 0};
        if (s.terrain) e.position[2] = s.height();
        return true;
      }
      if (sub >= 3 && sub <= 7) {
        // One velocity per sub-kind, found by sub - 3: sub-kind 4 takes 7, -6. The range test
        // above keeps the index within 0 to 4, so the two have to change together.
        constexpr std::array<std::array<float, 2>, 5> v{{{0, -12}, {7, -6}, {-7, -6}, {4, 5}, {-4, 5}}};
        e.life = 60, e.hidden_mesh = -2, e.scale = 1;
        e.velocity = {v[static_cast<std::size_t>(sub - 3)][0], v[static_cast<std::size_t>(sub - 3)][1], 0};
        return true;
      }
      return false;
    case 226:
      if (sub != 0 && sub != 3) return false;
      // The brightness comes from the first channel of the requested light, so the caller sets it
      // through the colour.
      e.life = 1, e.texture_mesh = 0, e.brightness = e.light[0], e.scale = 1.3f, e.flag_cb = 1;
      return true;
    case 241:
      if (sub != 0) return false;
      e.position[2] += 150;
      s.debris(true);
      return true;
    case 242:
      if (sub != 0) return false;
      e.position[2] += 100;
      s.debris(true);
      return true;
    case 243:
      e.velocity = {0, -40, 10}, e.life = 20, e.scale = 1.2f;
      e.position = add(e.position, turned(e, {0, -40, 150}));
      return true;
    case 246: {
      e.life = 24 + r() % 16;
      e.scale = f(6 + r() % 8) * 0.1f;
      e.fall_speed = -f(r() % 4);
      const float x = f(r() % 64 - 32), y = -f(50 + r() % 32), z = f(200 + r() % 128);
      // Only the offset is turned by the requested angle; the height and sideways spread are drawn
      // in the effect's own frame.
      e.position = add(e.position, turned(e, {x, y, z}));
      return true;
    }
    case 257:
    case 258:
      if (sub == 0) {
        e.position[0] += f(r() % 128 - 64);
        e.position[1] += f(r() % 128 - 64);
        e.position[2] += f(r() % 180);
        s.debris(true);
        return true;
      }
      if (sub == 10) {
        // Twice the speed that debris would give: a remainder of 100 makes (64 + 100) * 0.2 = 32.8
        // instead of 16.4. The start is not scattered here.
        const float speed = f(64 + r() % 256) * 0.2f;
        e.life = 32 + r() % 16;
        e.scale = f(15 + r() % 4) * 0.05f;
        e.angle[2] = f(r() % 360);
        e.velocity = turned(e, {0, speed, 0});
        e.fall_speed = f(28 + r() % 16);
        return true;
      }
      return false;
    case 271: e.life = 5; return true;
    case 272: e.life = 25; return true;
    case 273:
      if (sub != 0) return false;
      e.life = 30, e.texture_mesh = 0, e.scale = f(10 + r() % 8) * 0.1f;
      e.position[0] += f(200 + r() % 100);
      e.position[1] += f(r() % 100 - 50);
      e.position[2] += f(300 + r() % 500);
      e.velocity = {0, 0, f(-50 - r() % 50)};
      e.angle = {0, 20, 0};
      // Taken after the three shifts, so point_a is where the fall begins.
      e.point_a = e.position;
      return true;
    case 274:
      if (sub == 0 || sub == 5) {
        e.texture_mesh = -2, e.scale = 0.9f, e.anim_speed = 0.5f, e.light = {0.8f, 0.8f, 0.8f}, e.life = 15;
        return true;
      }
      if (sub == 2) {
        e.texture_mesh = -2, e.brightness = 0.1f, e.anim_speed = 0.5f, e.life = 12, e.hidden_mesh = 0;
        // extra is a size in hundredths: 45 gives a scale of 0.45.
        e.scale = f(e.extra) * 0.01f, e.extra = -1;
        return true;
      }
      if (sub == 9) {
        e.texture_mesh = -2, e.brightness = 0.1f, e.anim_speed = 0.5f, e.light = {0.1f, 1.0f, 0.2f};
        e.life = 13, e.scale = 0.45f, e.fall_speed = 2;
        return true;
      }
      return false;
    case 279:
      e.angle2 = e.angle, e.base = e.position, e.life = 20;
      // The requested sub-kind is replaced by a drawn number, so code that reads the slot later
      // finds 0 to 99 and not what the caller asked for.
      e.sub_kind = r() % 100;
      // angle2 was copied first, so both headings count from the requested one: 10 becomes 340 in
      // angle and 190 in angle2.
      e.angle[2] += 330, e.angle2[0] += 80, e.angle2[2] += 180, e.fall_speed = 50;
      return true;
    case 280: case 281: case 282: case 283: case 284: case 285: case 286: case 287:
      if (sub != 0) return false;
      e.scale = f(e.extra) * 0.01f;
      // Kind 281 lives for 20, kinds 284, 286 and 287 for 40, and 280, 282, 283 and 285 for 35.
      e.life = (e.kind == 281) ? 20 : (e.kind == 284 || e.kind >= 286) ? 40 : 35;
      if (e.kind != 282 && e.kind != 285) e.texture_mesh = 0;
      return true;
    case 288:
      e.texture_mesh = 0, e.brightness = 1.5f, e.scale = 0.5f, e.position[2] -= 15, e.light = {1, 1, 1}, e.life = 15;
      return true;
    case 289:
      e.texture_mesh = -2, e.life = 6, e.scale = 1, e.fall_speed = 80, e.light = {0.5f, 0.5f, 0.5f};
      e.angle = {0, 0, 45};
      return true;
    case 311:
      e.texture_mesh = -2, e.brightness = 0.2f, e.scale = 0.4f, e.fall_speed = 120, e.anim_speed = -40;
      e.velocity = {0, -40, 0}, e.light = {1, 1, 1}, e.life = 20, e.base = e.position;
      return true;
    case 312:
      if (sub == 0) return e.life = 1, e.scale = 2.3f, true;
      if (sub == 1) {
        e.life = 49, e.scale = 2, e.texture_mesh = -2, e.brightness = 0.5f, e.angle2 = {};
        e.velocity = {0, -45, 0};
        // The three points start equal to the present position, so none of them is left at the
        // origin.
        e.base = e.point_a = e.point_b = e.position;
        s.trail(2065, 10, 30);
        s.trail(2065, 11, 30);
        return true;
      }
      return false;
    case 322: {
      e.texture_mesh = -2, e.scale = 1, e.light = {0.5f, 0.5f, 0.5f}, e.life = 30, e.alpha = 0;
      e.position[2] += 100;
      const float a = f(r() % 360);  // taken as radians
      const float d = f(200 + r() % 600);
      // Queued before the angle is replaced below, so the joint gets the requested one. It starts
      // at height 0, some 200 to 799 away from the effect.
      s.spawns.push(AnchoredSpawn{
          {e.position[0] + d * std::sin(a), e.position[1] + d * std::cos(a), 0}, e.angle, 2299, 18, 100, 0});
      e.angle = {-30, 0, f(r() % 360)};
      return true;
    }
    case 323:
      e.texture_mesh = -2, e.scale = 0.7f, e.light = {0.5f, 0.5f, 0.5f}, e.life = 20, e.alpha = 0;
      e.anim_speed = 0.34f;
      // This joint is given its heading in radians, so 180 degrees become about 3.1416.
      s.spawns.push(AnchoredSpawn{e.position, {0, 0, e.angle[2] * 0.0174533f}, 2060, 15, 100, 0});
      e.action.frame = f(r() % 5);
      return true;
    case 325:
      if (sub != 0 && sub != 1) return false;
      e.life = 30;
      return true;
    case 338: e.life = 100, e.brightness = 0.3f, e.base = e.position; return true;
    case 350:
      e.position[2] += 20, e.life = 20, e.full_terrain_light = false, e.scale = 0.05f;
      return true;
    case 363:
      if (sub != 1) return false;
      e.life = 100, e.alpha = 1, e.flag_cd = 0;
      e.scale = f(r() % 100) * 0.002f + 0.3f;
      for (float& a : e.angle) a = f(r() % 360);
      for (float& p : e.position) p += f(r() % 40 - 20);
      // The sprite is darker than the effect by 0.3 in each channel, so a light of 0.8 gives 0.5.
      // It is placed at the slot's final, scattered position.
      s.spawns.push(SpriteSpawn{1957, 2, {e.light[0] - 0.3f, e.light[1] - 0.3f, e.light[2] - 0.3f}});
      return true;
    case 378:
      // The height is set to 0 outright, whatever the terrain or the request says.
      if (sub == 0) return e.position[2] = 0, e.alpha = 1, e.life = 200, e.toggle = 0, true;
      if (sub == 1 || sub == 2) return e.position[2] = 0, e.alpha = 1, e.life = 50, e.scale = 3.5f, true;
      return false;
    case 1957:
      if (sub == 0) {
        e.light = {0.3f, 0.3f, 0.3f};
        // The three factors below form a direction of length 1 that points mostly up, so v is the
        // speed itself: a remainder of 2 gives (9 + 2) * 0.5 = 5.5.
        const float v = f(9 + r() % 5) * 0.5f;
        e.velocity = {v * 0.1710103f, v * 0.29619852f, v * 0.93969244f};
        e.scale = 3, e.life = 400;
        return true;
      }
      if (sub == 3) return e.life = 30, e.anim_speed = 0, true;
      return false;
    case 1975:
      e.light = {0.8f, 0.8f, 0.8f}, e.life = 30, e.angle2 = {0, 0, e.angle[2] + 45}, e.base = e.position;
      return true;
    case 1983: e.life = 10; return true;
    case 1987:
      if (sub != 0 && sub != 1) return false;
      e.life = 20, e.velocity = {0, -60, 0}, e.position[2] += 100;
      if (sub == 1) e.scale = 1.5f;
      return true;
    case 2007:
      if (sub == 0) return e.life = 40, true;
      if (sub == 1 || sub == 2) return e.life = 10, e.angle = {}, true;
      return false;
    case 2017:
      // The velocity is turned by the requested angle once, here; a later change of the angle does
      // not change it.
      if (sub == 0) return e.light = {0.5f, 0.7f, 1.0f}, e.life = 20, e.scale = 16, e.velocity = turned(e, {0, -50, 0}), true;
      if (sub == 1) return e.light = {1, 1, 1}, e.life = 20, e.scale = 3, e.velocity = turned(e, {0, -50, 0}), true;
      return false;
    case 2018:
      e.light = {1.0f, 0.4f, 0.2f}, e.life = 20, e.scale = 16, e.velocity = turned(e, {0, -50, 0});
      return true;
    case 2062:
      if (sub != 0) return false;
      e.life = 10;
      return true;
    case 2069:
      if (sub != 1) return false;
      // Only the first two angles are replaced; the heading in angle[2] stays as requested.
      e.life = 20, e.velocity = {0, -250, 0}, e.angle[0] = -90, e.angle[1] = 0;
      e.angle2 = {0, 0, f(r() % 360)}, e.base = e.position;
      return true;
    case 2070:
      if (sub != 3) return false;
      e.life = 20, e.scale = 0.5f;
      return true;
    case 2071:
      if (sub >= 0 && sub <= 3) return e.life = 20, true;
      if (sub == 4) return e.life = 40, e.scale = f(50 + r() % 50) * 0.04f, true;
      return false;
    case 2072:
      if (sub != 0) return false;
      e.life = 20;
      return true;
    case 2074:
      if (sub == 0) {
        e.life = 10;
        // The step of 100 follows the effect's own direction, while the lift of 150 goes straight
        // up, so the lift is added without turning.
        e.position = add(e.position, turned(e, {0, -100, 0}));
        e.position[2] += 150;
        return true;
      }
      if (sub == 1 || sub == 2) return e.life = 20, e.base = e.position, true;
      return false;
    case 2078: {
      e.life = 15 + r() % 15;
      e.fall_speed = -20;
      e.anim_speed = f(r() % 360);
      e.light = {};
      // spread is the divisor and half centres the result: 200 and 100 give -100 to 99, and x
      // gains another 100. Sub-kind 1 widens this to -150 to 149.
      std::int32_t spread = 200, half = 100;
      if (sub == 1) {
        e.fall_speed = f(-30 - r() % 20);
        spread = 300, half = 150, e.scale = 0.5f;
      } else {
        e.scale = 0;
      }
      e.position[0] += f(r() % spread - half) + 100;
      e.position[1] += f(r() % spread - half);
      e.position[2] += 500;
      // Taken after the lift of 500, so base is the point where the fall starts.
      e.base = e.position;
      return true;
    }
    case 2095: {
      if (sub < 0 || sub > 2) return false;
      // The sub-kind indexes both arrays, so the range test above must match their length. base
      // holds two sizes here, not a point.
      constexpr std::array<std::int32_t, 3> lives{60, 30, 40};
      constexpr std::array<float, 3> sizes{4.5f, 2.5f, 3.0f};
      e.life = lives[static_cast<std::size_t>(sub)];
      e.base[0] = e.base[1] = sizes[static_cast<std::size_t>(sub)];
      e.light = {1, 1, 1};
      return true;
    }
    case 2170: e.life = 10; return true;
    case 2296:
      if (sub != 8) return false;
      e.life = 10, e.scale = f(10 + r() % 10) * 0.2f;
      return true;
    default: return false;
  }
}

// Builds the request that the functions below share. Fields not set here keep their defaults, and
// a caller that needs more writes them into its copy.
ModelEffectRequest plain_request(ModelKind kind, const Vec3& position, const Vec3& angle, const Vec3& light,
                                 std::int32_t sub_kind, std::optional<std::uint16_t> target = std::nullopt) {
  ModelEffectRequest q;
  q.kind = kind;
  q.position = position;
  q.angle = angle;
  q.light = light;
  q.sub_kind = sub_kind;
  q.target = target;
  return q;
}

}  // namespace

// Fills the first dead slot and returns its index, or an empty result if the pool is full or the
// kind is refused. With a full pool it returns before a random number is drawn, so the sequence
// stays put.
Created ModelEffects::create(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                             const ModelEffectRequest& request) {
  const auto it = std::ranges::find_if(slots_, [](const ModelEffect& e) { return !e.alive; });
  if (it == slots_.end()) return {};
  const std::size_t slot = static_cast<std::size_t>(it - slots_.begin());
  bool owner_alive = false;
  std::int32_t owner_life = 0;
  // An owner outside the pool or no longer alive counts as none. A live owner can never be the
  // slot just found, because that one is dead, so resetting the slot below does not touch the
  // owner.
  if (request.owner && *request.owner < slots_.size() && slots_[*request.owner].alive) {
    owner_alive = true;
    owner_life = slots_[*request.owner].life;
  }

  ModelEffect& e = *it;
  // Clears what the previous effect left behind, since set-ups write only the fields they care
  // about.
  e = ModelEffect{};
  e.owner = request.owner;
  e.target = request.target;
  e.item = request.item;
  e.sub_kind = request.sub_kind;
  e.position = request.position;
  e.angle = request.angle;
  e.light = request.light;
  e.kind = request.kind;
  e.source_type = request.source_type;
  e.extra = request.extra;
  e.flag_a = request.flag_a;
  e.flag_b = request.flag_b;
  // Set before the stages run: a stage can then refuse by clearing it, and a companion created
  // further down cannot take this slot.
  e.alive = true;

  Spawns spawns;
  SetUp s{e, random, terrain, effects, spawns, slot, owner_alive, owner_life};
  // The first stage to return true ends the chain, so a pair of kind and sub-kind taken early does
  // not reach by_kind. A new kind must not also be matched by an earlier stage.
  const bool accepted = skill_models(s) || arrows(s) || coffins(s) || cd71_pieces(s) || early_kinds(s) || by_kind(s);
  if (!accepted) e.alive = false;
  if (!e.alive) return {};

  const effects::EffectTarget self{effects::EffectTarget::ModelEffect, 0, slot};
  for (std::size_t k = 0; k < spawns.count; ++k) {
    const Spawn& spawn = spawns.items[k];
    if (const auto* c = std::get_if<ChildSpawn>(&spawn)) {
      ModelEffectRequest child = c->request;
      // The companion can find this slot through its owner. create calls itself, so the
      // companion's own records are made before the next record of this effect. If no slot is free
      // the companion is dropped and this effect stays.
      child.owner = slot;
      create(random, terrain, effects, child);
      continue;
    }
    // Without effects the companions are still made, but trails, anchored joints and sprites are
    // skipped.
    if (!effects) continue;
    // Read the slot anew: a child may have been created in between, but
    // never in this slot.
    const ModelEffect& me = slots_[slot];
    if (const auto* t = std::get_if<TrailSpawn>(&spawn)) {
      const Vec3 point = t->own_point ? t->point : me.position;
      const Vec3 angle = t->own_point ? t->angle : me.angle;
      // The joint is tied to this slot through self. create_joint can come back empty, and then
      // there is no joint to give the option to.
      if (const auto made = effects->create_joint(random, t->kind, point, point, angle, t->sub_kind, self, t->width)) {
        effects::Joint& j = effects->joints()[*made];
        j.option = t->flag;
        // The orange trails of the piercing arrow are wider than asked, and
        // wider than the trails' own set-up makes them.
        if (t->kind == 2057 && t->flag == 1 && t->sub_kind <= 3) {
          j.width = 40;
          j.light = {1.0f, 0.5f, 0.0f};
        }
      }
    } else if (const auto* a = std::get_if<AnchoredSpawn>(&spawn)) {
      effects->create_joint(random, a->kind, a->point, a->point, a->angle, a->sub_kind, self, a->width);
    } else if (const auto* p = std::get_if<SpriteSpawn>(&spawn)) {
      effects->push_sprite_request(p->kind, me.position, p->scale, p->light, 0, 0);
    }
  }
  return {true, slot};
}

// Writes the target only after creation, so the set-up runs as if there were none. No effects are
// passed, so queued trails and sprites are not made.
void ModelEffects::create_on_object(SceneRandom& random, const terrain::Terrain* terrain, ModelKind kind,
                                    const Vec3& position, const Vec3& angle, const Vec3& light, std::int32_t sub_kind,
                                    std::uint16_t target, std::uint16_t source_type) {
  ModelEffectRequest q = plain_request(kind, position, angle, light, sub_kind);
  q.source_type = source_type;
  const Created made = create(random, terrain, nullptr, q);
  if (made.created) slots_[made.slot].target = target;
}

Created ModelEffects::create_at_time(SceneRandom& random, ModelKind kind, const Vec3& position, const Vec3& angle,
                                     const Vec3& light, std::int32_t sub_kind, std::optional<std::uint16_t> target,
                                     float time) {
  const ModelEffectRequest q = plain_request(kind, position, angle, light, sub_kind, target);
  const Created made = create(random, nullptr, nullptr, q);
  // Written after creation, because create resets the slot before it fills it. The same holds for
  // the fields the next two functions set.
  if (made.created) slots_[made.slot].time_mark = time;
  return made;
}

// Sets flag_cf on the finished slot; if nothing was created there is no slot to mark, and the
// caller sees that from the result.
Created ModelEffects::create_flagged(SceneRandom& random, const terrain::Terrain* terrain, ModelKind kind,
                                     const Vec3& position, const Vec3& angle, const Vec3& light,
                                     std::int32_t sub_kind) {
  const ModelEffectRequest q = plain_request(kind, position, angle, light, sub_kind);
  const Created made = create(random, terrain, nullptr, q);
  if (made.created) slots_[made.slot].flag_cf = 1;
  return made;
}

Created ModelEffects::create_butterfly(SceneRandom& random, const terrain::Terrain* terrain, const Vec3& position,
                                       const Vec3& angle, const Vec3& light, std::int32_t sub_kind, float speed) {
  const ModelEffectRequest q = plain_request(174, position, angle, light, sub_kind);
  const Created made = create(random, terrain, nullptr, q);
  if (made.created) {
    slots_[made.slot].flag_cf = 1;
    // The set-up of kind 174 clears the velocity, so the speed has to be written afterwards. A
    // speed of 2 gives -10.
    slots_[made.slot].velocity[1] = -5 * speed;
  }
  return made;
}

// Passes effects on, so kinds with trails get them, unlike create_targeted. The result is dropped,
// and the caller does not learn whether a slot was free.
void ModelEffects::create_with_target(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                                      ModelKind kind, const Vec3& position, const Vec3& angle, const Vec3& light,
                                      std::int32_t sub_kind, std::optional<std::uint16_t> target) {
  create(random, terrain, effects, plain_request(kind, position, angle, light, sub_kind, target));
}

void ModelEffects::create_with_extra(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                                     ModelKind kind, const Vec3& position, const Vec3& angle, const Vec3& light,
                                     std::int32_t sub_kind, std::optional<std::uint16_t> target, std::int16_t extra,
                                     std::uint8_t flag_a) {
  ModelEffectRequest q = plain_request(kind, position, angle, light, sub_kind, target);
  // Must be in the request and not added afterwards, because some set-ups read extra as a size, a
  // depth or an animation speed.
  q.extra = extra;
  q.flag_a = flag_a;
  create(random, terrain, effects, q);
}

void ModelEffects::create_targeted(SceneRandom& random, const terrain::Terrain* terrain, ModelKind kind,
                                   const Vec3& position, const Vec3& angle, const Vec3& light, std::int32_t sub_kind,
                                   std::optional<std::uint16_t> target) {
  create(random, terrain, nullptr, plain_request(kind, position, angle, light, sub_kind, target));
}

// Uses sub-kind 0 and passes neither terrain nor effects, so ground heights count as 0 and queued
// trails are left out.
void ModelEffects::create_bare(SceneRandom& random, ModelKind kind, const Vec3& position, const Vec3& angle,
                               const Vec3& light, std::optional<std::uint16_t> target, std::optional<ItemRef> item) {
  ModelEffectRequest q = plain_request(kind, position, angle, light, 0, target);
  q.item = item;
  create(random, nullptr, nullptr, q);
}

// Places eight explosions on a circle of radius 220, one per 45 degrees, each with up to two
// stones. At i = 2 the angle is 90, which puts the point 220 along x from the centre.
void ModelEffects::create_stone_ring(SceneRandom& random, float time, const terrain::Terrain* terrain,
                                     effects::Effects& effects, const Vec3& centre) {
  for (int i = 0; i < 8; ++i) {
    const float a = 45.0f * static_cast<float>(i);
    const float rad = a * std::numbers::pi_v<float> / 180.0f;
    const Vec3 p{centre[0] + 220 * std::sin(rad), centre[1] - 220 * std::cos(rad), centre[2]};
    effects.create_explosion(random, time, p);
    // Sub-kind 1 gives a stone that stays put and 0 one that is thrown outwards or inwards by its
    // drawn heading. Each is kind 218 or 219, drawn afresh.
    for (const std::int32_t sub : {1, 0}) {
      const auto kind = static_cast<ModelKind>(218 + random.next() % 2);
      create(random, terrain, nullptr, plain_request(kind, p, {0, 0, a}, {1, 1, 1}, sub));
    }
  }
}

namespace {

// Maps equipment codes to arrow kinds. 2697 and 2699 have no entry here, and volley_kinds handles
// that gap by leaving the place empty or using the other hand.
std::optional<ModelKind> first_hand_kind(std::uint32_t code) {
  switch (code) {
    case 2690: case 2691: return 248;
    case 2692: return 252;
    case 2693: return 250;
    case 2694: return 249;
    case 2695: return 255;
    case 2696: return 254;
    case 2698: return 275;
    case 2700: return 299;
    case 2701: return 302;
    default: return std::nullopt;
  }
}
std::optional<ModelKind> second_hand_kind(std::uint32_t code) {
  switch (code) {
    case 2682: case 2683: return 247;
    case 2684: return 251;
    case 2688: return 253;
    case 2699: return 276;
    case 2702: return 313;
    case 2703: return 277;
    case 2704: return 278;
    default: return std::nullopt;
  }
}
// Both ends belong to the range, so in(2701, 2690, 2701) is true.
bool in(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) { return v >= lo && v <= hi; }

// The kinds of one heading's arrows: none, one or two.
std::array<std::optional<ModelKind>, 2> volley_kinds(std::uint32_t first, std::uint32_t second) {
  const std::optional<ModelKind> fk = in(first, 2690, 2701) ? first_hand_kind(first) : std::nullopt;
  const std::optional<ModelKind> sk = second_hand_kind(second);
  const bool plain = second < 2688;  // a second-hand code below 2688 without its own entry counts as 247
  // Both hands count here. Codes 2690 and 2685 give 248 and, by the rule for codes below 2688,
  // 247. Codes 2697 and 2699 give 276 alone, moved to the first place.
  if (in(second, 2682, 2704) && in(first, 2690, 2701)) {
    if (sk) return fk ? std::array{fk, sk} : std::array{sk, std::optional<ModelKind>{}};
    if (fk) return {fk, plain ? std::optional<ModelKind>{247} : std::nullopt};
    return {plain ? std::optional<ModelKind>{247} : std::nullopt, std::nullopt};
  }
  // Reached when the first hand is outside its range. A code in the second hand's range from 2688
  // up without an entry, such as 2690, gives no arrow.
  if (in(second, 2682, 2704)) return {sk ? sk : (plain ? std::optional<ModelKind>{247} : std::nullopt), std::nullopt};
  return {fk, std::nullopt};
}

}  // namespace

// Returns the headings to shoot along and, apart from them, the one reported to the caller. With h
// = 90 the wide spread is 95, 105, 85 and 75 and reports 105, while the normal spread is 90, 105
// and 75 and reports 90.
ArrowAngles arrow_angles(float h, bool multi_shot, std::uint8_t skill, std::uint32_t first_hand,
                         std::uint32_t second_hand) {
  if (skill == 46 || skill == 51 || skill == 52 || !multi_shot) return {{h}, h};
  if (first_hand == 2700 || first_hand == 2701 || second_hand == 2704)
    return {{h + 5, h + 15, h - 5, h - 15}, h + 15};
  return {{h, h + 15, h - 15}, h};
}

float ModelEffects::create_arrows(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                                  const ArrowShot& shot, bool multi_shot, std::uint8_t skill) {
  const ArrowAngles angles = arrow_angles(shot.heading, multi_shot, skill, shot.first_hand, shot.second_hand);
  // Skill 46 still reports its heading, but no arrow is created and no number is drawn.
  if (skill == 46) return angles.returned;
  // Sub-kind 2 makes the arrow set-ups set flag_ce, and for several kinds also ask for the
  // companion of kind 290.
  const std::int32_t sub = skill == 52 ? 2 : 0;
  const auto kinds = volley_kinds(shot.first_hand, shot.second_hand);
  // Each heading gets one arrow per kind found, so four headings and two kinds make eight
  // requests. When slots run out, the remaining ones are dropped without notice.
  for (const float heading : angles.headings)
    for (const auto& kind : kinds)
      if (kind)
        create(random, terrain, effects, plain_request(*kind, shot.position, {0, 0, heading}, shot.light, sub, shot.target));
  return angles.returned;
}

// Decides by chance whether a stone falls near an effect and appends the request to out. It
// creates nothing itself, so the slot it reads is not disturbed, and the caller must do the
// creating.
void ModelEffects::queue_falling_stone(std::int32_t life, std::uint16_t n, const ModelEffect& slot,
                                       SceneRandom& random, std::vector<ModelEffectRequest>& out) {
  // Near the end of its life the effect drops no more stones, and no number is drawn.
  if (life < 5) return;
  const std::int32_t r1 = random.next();
  // A chance of one in zero never comes.
  if (n == 0 || r1 % n != 0) return;
  // A distance of 0 to 149 and a direction in degrees, turned into radians below. A distance of
  // 100 at 90 degrees puts the stone 100 lower in x with y unchanged. The sub-kind is left at its
  // default.
  const float d = f(random.next() % 150);
  const float a = f(random.next() % 360) * std::numbers::pi_v<float> / 180.0f;
  ModelEffectRequest q;
  q.position = {slot.position[0] - d * std::sin(a), slot.position[1] + d * std::cos(a), slot.position[2]};
  q.angle = slot.angle;
  q.light = slot.light;
  q.kind = static_cast<ModelKind>(218 + random.next() % 2);
  out.push_back(q);
}

}  // namespace zarn_3d::model_effects
