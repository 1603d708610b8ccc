/*
 * Creates, finds, retires and draws trails, which are ribbons strung between cross-sections left
 * by a moving head. create_joint takes a free slot, lays the first cross-section from the caller's
 * arguments, then lets set_up adjust the fields for the kind and sub kind; the wrappers overwrite
 * a few fields afterwards. push_segment puts a new cross-section at the front of tail, and
 * draw_joints joins neighbouring ones into quads, so n segments need n + 1 cross-sections. Random
 * numbers are drawn in a fixed order, so moving one draw changes the values that follow.
 */
#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/effects/turn.hpp>

#include "internal.hpp"

namespace zarn_3d::effects {

using detail::f;

// Makes a cross of four points around the head: points 0 and 1 lie half a width either way along
// the matrix's first column, 2 and 3 along its third. With the identity, width 10 and the head at
// the origin they are x = -5 and 5, then z = -5 and 5.
JointSegment Joint::section(const Mat34& m) const {
  const float h = width / 2;
  JointSegment s;
  for (std::size_t r = 0; r < 3; ++r) {
    s.points[0][r] = position[r] - h * m[r][0];
    s.points[1][r] = position[r] + h * m[r][0];
    s.points[2][r] = position[r] - h * m[r][2];
    s.points[3][r] = position[r] + h * m[r][2];
  }
  return s;
}

void Joint::push_segment(const Mat34& m) {
  // A length of 0 would wrap below zero; such a trail keeps a count of 0.
  const std::int64_t limit = std::min<std::int64_t>(
      max_segments == 0 ? 0 : static_cast<std::int64_t>(std::min<std::uint64_t>(max_segments, tail_size)) - 1,
      static_cast<std::int64_t>(tail_size) - 1);
  // The count grows by one per push up to one less than max_segments, because there is one more
  // section than there are segments. With max_segments 10 it stops at 9, filling tail[0] to
  // tail[9], and later pushes drop the oldest section.
  const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{segment_count} + 1, limit));
  segment_count = n;
  // The ranges overlap and shift towards the end, so the copy runs backwards; copying forwards
  // would repeat the front section down the tail.
  if (n > 0) std::copy_backward(tail.begin(), tail.begin() + n, tail.begin() + n + 1);
  tail[0] = section(m);
}

namespace {

constexpr Mat34 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

// The width the set-up gives, known before the first cross-section is laid
// so a reused slot never starts with the previous trail's width.
float setup_width(EffectKind kind, std::uint32_t sub, float w) {
  // These values repeat the fixed widths assigned in set_up, so a change there has to be made here
  // too.
  if (kind == 1973 || kind == 2068) return 60;
  if (kind == 2061 && sub == 8) return 5;
  if (kind == 2064 && (sub == 0 || sub == 3)) return 2;
  if (kind == 2057 && sub <= 3) return 20;
  if (kind == 2056 && (sub == 7 || sub == 11)) return 30;
  return w;
}

// Lays a whole bolt at once. The first section is already at the head; nine more go at one tenth
// to nine tenths of the way, and the position ends on the target. Over 100 units along x that
// means sections at 0, 10 and so on up to 90, with the position at 100.
void straight_bolt(Joint& j, float w) {
  j.blend = 1;
  j.life = 0;
  j.width = w;
  j.max_segments = 10;
  j.angle = {0, 0, 0};
  j.light = {0.3f, 0.3f, 1};
  if (j.kind == 2061) j.speed = 50;
  Vec3 d;
  for (std::size_t r = 0; r < 3; ++r) d[r] = (j.target_position[r] - j.position[r]) / 10;
  const auto step = [&] {
    for (std::size_t r = 0; r < 3; ++r) j.position[r] += d[r];
  };
  step();
  for (int k = 0; k < 9; ++k) {
    j.push_segment(identity);
    if (k < 8) step();
  }
  j.position = j.target_position;
}

void lifted(Joint& j, SceneRandom& random, float w) {
  j.texture_kind = 2061;
  j.width = w;
  j.max_segments = 30;
  j.life = 20;
  j.speed = -3;
  j.grows = false;
  j.position[2] += 150;
  j.start_position = j.position;
  j.target_position = {0, 0, 0};
  j.aux = {0, 0, 0};
  j.aux_int = 1;
  j.light = {1, 0.8f, 1};
  j.delay = 0;
  if (j.sub_kind == 0) return;
  j.target_position = {80, (j.sub_kind == 2 || j.sub_kind == 4) ? -180.0f : 180.0f, 0};
  j.delay = static_cast<std::uint8_t>(random.next() % 3 + 2);
  // The draw above is taken even when its result is cleared here, so sub kinds 1 to 4 use up the
  // same amount of random numbers. Life is then 20 for 3 and 4, and 22 to 24 for 1 and 2.
  if (j.sub_kind >= 3) j.delay = 0;
  j.life = j.delay + 20;
  const float a = (j.sub_kind == 1 || j.sub_kind == 3) ? 3.141592f : -3.141592f;
  // With a at plus or minus pi the sine is close to 0 and the cosine is -1, so both signs place
  // the head about 78.8 below the start in y and 13.9 below it in z.
  j.position[0] = j.start_position[0] + 80 * 0.17364763f * std::sin(a);
  j.position[1] = j.start_position[1] - 80 * 0.98480785f;
  j.position[2] = j.start_position[2] + 80 * 0.17364763f * std::cos(a);
}

// The kind's set-up; false for a pair without one.
bool set_up(Joint& j, SceneRandom& random, float w) {
  const std::uint32_t sub = j.sub_kind;
  const Vec3 head = j.position;
  const auto start_here = [&] { j.start_position = j.position; };
  const auto base = [&](std::uint64_t max, std::int32_t life) {
    j.width = w;
    j.max_segments = max;
    j.life = life;
  };
  switch (j.kind) {
    case 300:
      if (sub == 0) {
        j.texture_kind = 2084;
        base(30, 999999);
      } else if (sub == 2) {
        j.texture_kind = 2085;
        base(5, 20);
        j.light = {1, 0.3f, 0.3f};
      } else if (sub == 4) {
        j.texture_kind = 2084;
        base(30, 10000);
        j.light = {0.4f, 0.8f, 0.2f};
      } else {
        return false;
      }
      return true;
    case 1957: {
      if (sub != 1) return false;
      base(20, 10);
      j.grows = false;
      j.option = static_cast<std::uint8_t>(random.next() % 5);
      j.speed = f(random.next() % 5 + 1);
      j.angle = {30, 0, f(random.next() % 360)};
      j.light = {1, 0.8f, 0.6f};
      j.start_position = head;
      return true;
    }
    case 1973:
    case 2068:
      j.width = 60;
      j.max_segments = 50;
      j.life = 2;
      j.speed = 40;
      j.scroll = j.kind == 2068;
      if (sub == 0) {
        j.light = {1, 1, 1};
      } else if (sub == 3) {
        j.light = {1, 1, 1};
        j.life = 20;
        j.speed = 0;
      } else {
        j.light = j.kind == 2068 ? Vec3{0.35f, 0.1f, 1} : Vec3{0, 0.3f, 1};
      }
      return true;
    case 2027:
      if (sub != 0) return false;
      j.texture_kind = 2056;
      base(20, 20);
      return true;
    case 2056:
      if (sub == 0 || sub == 18) {
        base(20, 100);
        j.climb = f(random.next() % 150) / 100;
        j.phase = f(random.next() % 500 - 250);
        j.speed = 40;
        // A wide trail draws climb a second time, so it uses one random number more than a narrow
        // one. Its climb is 2.00 to 4.49 in place of 0 to 1.49.
        if (w > 10) {
          j.life = 50;
          j.climb = f(random.next() % 250 + 200) / 100;
        }
        if (sub == 18) j.blend = 4;
      } else if (sub == 2) {
        j.aux[2] = f(random.next() % 20 + 35);
        j.width = w;
        j.life = random.next() % 50 + 25;
        j.max_segments = 20;
      } else if (sub == 7 || sub == 11) {
        j.light = {0.2f, 0.2f, 1};
        if (sub == 7) {
          j.aux_int = random.next() % 10;
          j.life = j.aux_int + 30;
        } else {
          j.aux_int = 0;
          j.life = 30;
        }
        j.max_segments = 15;
        j.aux[0] = f(random.next() % 3000);
        j.width = 30;
      } else if (sub == 12) {
        base(50, 70);
        j.light = {0.1f, 0.1f, 1};
        j.aux[0] = f(random.next() % 360);
        const float a = j.angle[2] * -0.0174533f;
        // aux[1] and aux[2] form a vector of length 4 turned by angle[2]: 0 degrees gives (0, -4)
        // and 90 degrees gives about (4, 0).
        j.aux[1] = -4 * std::sin(a);
        j.aux[2] = -4 * std::cos(a);
      } else {
        return false;
      }
      return true;
    case 2057:
      if (sub <= 3) {
        j.width = 20;
        j.max_segments = 50;
        j.life = 30;
        j.light = {0.5f, 0.5f, 0.5f};
        constexpr std::array<float, 4> speeds{0, 90, 180, 240};
        j.speed = speeds[sub];
        // The width is fixed at 20 for these sub kinds, so the caller's width survives as aux[0]:
        // 10 becomes 15.
        j.aux = {w * 1.5f, 0, 0};
      } else if (sub == 5) {
        base(8, 50);
        j.speed = 3;
        j.blend = 4;
        j.faces = 2;
      } else if (sub == 6) {
        j.width = w;
        j.max_segments = 16;
        j.speed = 5;
        j.blend = 4;
      } else if (sub == 7) {
        j.width = w;
        j.max_segments = 16;
        j.speed = 10;
        j.aux = {15, 0, 0};
        j.blend = 4;
        j.texture_kind = 2056;
        // The two axes take separate random numbers, so the head lands up to 40 from the target in
        // x and in y independently, within a square and not on a circle. start_here has to follow,
        // to record the moved place.
        j.position[0] = j.target_position[0] + 40 * std::cos(f(random.next() % 360));
        j.position[1] = j.target_position[1] - 40 * std::sin(f(random.next() % 360));
        start_here();
      } else if (sub == 12) {
        base(16, 80);
        j.speed = 70;
        j.light = {0.6f, 0.2f, 0.8f};
        j.blend = 4;
      } else if (sub == 14 || sub == 15) {
        base(16, 40);
        j.speed = 70;
        if (sub == 15) j.light = {0.4f, 0.9f, 0.5f};
      } else {
        return false;
      }
      return true;
    case 2060:
    case 2299: {
      const bool spirit = j.kind == 2060;
      switch (sub) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 6:
        case 7:
          // Kinds 2060 and 2299 share this switch, but these sub kinds are set up for 2060 alone;
          // refusing here makes create_joint free the slot.
          if (!spirit) return false;
          if (sub <= 1) {
            base(6, 49);
            j.speed = 70;
            j.blend = 3;
          } else if (sub == 2) {
            base(3, 20);
            j.speed = 50;
            j.faces = 2;
            j.light = {0.5f, 0.5f, 0.5f};
            j.start_position = head;
          } else if (sub == 4) {
            straight_bolt(j, w);
          } else if (sub == 6) {
            base(5, 20);
            j.speed = 50;
            j.faces = 2;
            j.variant = static_cast<std::int16_t>(random.next() % 5);
            if (j.variant != 0) j.grows = false;
            j.light = {0.3f, 0.3f, 1};
            start_here();
          } else {
            base(5, 20);
            j.speed = 10;
            // With faces at 0 draw_joints skips the trail, so it holds its slot without being
            // seen.
            j.faces = 0;
            j.light = {0.3f, 0.3f, 1};
            j.start_position = head;
          }
          return true;
        case 3:
          base(10, 49);
          j.speed = 140;
          if (spirit) {
            j.blend = 1;
            j.light = {1, 0.5f, 0.1f};
          } else {
            j.blend = 3;
          }
          return true;
        case 8:
          base(15, 49);
          j.blend = 3;
          return true;
        case 9:
          base(15, 20);
          j.speed = 10;
          j.blend = 3;
          j.faces = 2;
          j.angle = {-90, 0, 0};
          j.aux = {0, 0, 0};
          j.start_position = head;
          return true;
        case 13:
          base(10, 20);
          j.speed = 40;
          j.blend = spirit ? 1 : 3;
          j.light = {1, 0.6f, 0.4f};
          return true;
        case 14:
          base(1, 10);
          j.blend = 3;
          j.angle[0] = 20;
          return true;
        case 15:
          base(1, 20);
          j.blend = 3;
          return true;
        case 18:
          base(15, 39);
          j.speed = 50;
          j.blend = spirit ? 3 : 1;
          j.light = {0.7f, 0.7f, 0.7f};
          return true;
        default:
          return false;
      }
    }
    case 2061:
      switch (sub) {
        case 0:
        case 2:
        case 21:
          base(50, 2);
          j.speed = 50;
          if (sub == 2) j.light = {1, 0.1f, 0};
          if (sub == 21) j.light = {1, 0.5f, 0.4f};
          return true;
        case 1:
        case 16:
          j.width = w;
          j.max_segments = 50;
          j.speed = f(random.next() % 10 + 20);
          j.life = sub == 1 ? 8 + random.next() % 8 : 2 + random.next() % 2;
          return true;
        case 3:
          base(10, 10);
          j.speed = 10;
          j.light = {0.5f, 0.5f, 1};
          j.start_position = head;
          return true;
        case 6: {
          j.width = w;
          j.max_segments = 50;
          j.life = random.next() % 20 + 6;
          j.grows = false;
          j.speed = f(random.next() % 10 + 15);
          const float k = f(random.next() % 10) / 15 + 0.1f;
          j.light = {k, k, k};
          j.start_position = head;
          return true;
        }
        case 7:
          base(3, 1);
          j.speed = 5;
          j.scroll = true;
          j.light = {0.5f, 0.5f, 1};
          j.start_position = head;
          turn_toward(head, j.angle, j.target_position, 360);
          return true;
        case 8:
          j.width = 5;
          j.max_segments = 2;
          j.speed = f(random.next() % 10 + 6);
          j.life = 8 + random.next() % 8;
          return true;
        case 14:
          straight_bolt(j, w);
          return true;
        case 18:
          base(5, 10);
          j.speed = 80;
          return true;
        case 19:
          base(30, 2);
          j.speed = w * 3;
          j.start_position = head;
          return true;
        default:
          return false;
      }
    case 2062:
      // The fixed table has no row for 2062, so it borrows the texture of 2061.
      j.texture_kind = 2061;
      switch (sub) {
        case 0:
        case 11:
          j.width = w;
          j.speed = f(random.next() % 20 + 80);
          if (sub == 0) {
            j.max_segments = 50;
            j.life = 20;
            // The 50 in light[2] is not used as a colour: draw_joints reads it as the number of
            // segments, counted from the head, that are lit.
            j.light = {1, 1, 50};
          } else {
            j.light = {1, 1, 1.2f};
            j.life = 5;
            j.max_segments = 30;
          }
          j.start_position = head;
          return true;
        case 2:
        case 5:
        case 6:
        case 8: {
          base(50, 20);
          if (sub == 8) j.grows = false;
          j.position[0] += f(random.next() % 10 - 5);
          j.position[1] += f(random.next() % 10 - 5);
          // create_joint laid the first section before this move, so the trail's oldest end starts
          // at the caller's head while the new position is 800 or 1100 above it.
          j.position[2] += sub == 8 ? 1100 : 800;
          j.angle = {0, 0, 0};
          start_here();
          if (sub == 5) j.light = {1, 0.5f, 0.2f};
          if (sub == 6) {
            j.speed = 0.3f;
            // Added after start_here, so the head begins 700 above the stored start.
            j.position[2] += 700;
          }
          return true;
        }
        case 9:
        case 10:
          base(50, 20);
          j.grows = false;
          if (sub == 9) j.position[0] -= 50;
          else j.position[1] -= 350;
          j.angle = {0, 0, 0};
          start_here();
          return true;
        default:
          return false;
      }
    case 2064:
      if (sub != 0 && sub != 3) return false;
      j.width = 2;
      j.speed = f(random.next() % 20 + 6);
      j.life = 8 + random.next() % 8;
      j.max_segments = 2;
      return true;
    case 2065:
      if (sub == 0) {
        base(8, 120);
        j.speed = 3;
        j.light = {0.4f, 0.3f, 0.2f};
      } else if (sub == 5) {
        base(10, 999999999);
      } else if (sub == 10 || sub == 11) {
        base(sub == 10 ? 5 : 20, 999999999);
      } else if (sub == 16) {
        base(8, 120);
        j.aux_int = (random.next() & 1) != 0 ? 1 : -1;
        j.speed = 10;
        j.angle[0] = f(random.next() % 45);
        j.angle[1] = f(random.next() % 45);
        j.light = {0.4f, 0.2f, 0.4f};
      } else {
        return false;
      }
      return true;
    case 2066:
      if (sub >= 1 && sub <= 3) {
        base(2, 12);
      } else if (sub == 8) {
        base(3, 17);
        j.light = {0.5f, 0.5f, 0.5f + f(random.next() % 128) / 255};
        j.target_position[2] += 100;
      } else if (sub == 9) {
        base(20, 90);
        j.aux_int = detail::whole(j.angle[2]);
        j.aux[0] = 50;
        j.light = {1.0f / 11, 1.0f / 22, 1.0f / 11};
        j.position = j.target_position;
      } else {
        return false;
      }
      return true;
    case 2069: {
      if (sub != 0) return false;
      base(18, 20);
      j.grows = false;
      // Starting at -1 makes the first push bring the count to 0, which overwrites the section
      // laid at the caller's head. Starting at 0 would join that point to the moved position with
      // a ribbon.
      j.segment_count = -1;
      j.target_position = head;
      j.angle[2] += 30;
      j.aux = j.angle;
      // The caller's head becomes the centre and the position goes 180 away from it. With a
      // caller's angle of 0 the z angle is now 30, which puts the position at about (90, -155.9,
      // 0) from the centre. aux keeps a copy of the angle with the 30 included.
      const Vec3 v = rotate(rotation_from_angles(j.angle), {0, -180, 0});
      for (std::size_t r = 0; r < 3; ++r) j.position[r] += v[r];
      return true;
    }
    case 2084:
      if (sub != 19) return false;
      j.aux[2] = -f(random.next() % 20 + 35);
      j.width = w;
      j.life = random.next() % 50 + 25;
      j.max_segments = 20;
      return true;
    case 2085:
      if (sub > 4) return false;
      lifted(j, random, w);
      return true;
    case 2292: {
      if (sub != 0) return false;
      base(30, 10);
      j.speed = 20;
      j.grows = false;
      j.angle = {-90, 0, j.angle[2]};
      j.light = (random.next() & 1) != 0 ? Vec3{1, 1, 1} : Vec3{1, 0.8f, 0.6f};
      j.start_position = head;
      return true;
    }
    default:
      return false;
  }
}

// A target of None matches every joint, whatever the joint follows. Otherwise the tags must agree
// first, and then model effects are compared by slot and the rest by id.
bool follows(const Joint& j, EffectTarget target) {
  if (target.tag == EffectTarget::None) return true;
  if (j.target.tag != target.tag) return false;
  return target.tag == EffectTarget::ModelEffect ? j.target.slot == target.slot : j.target.id == target.id;
}

}  // namespace

// Returns the slot, or nothing when the pool is full or set_up has no case for the kind and sub
// kind. A full pool takes no random draw.
std::optional<std::size_t> Effects::create_joint(SceneRandom& random, EffectKind kind, const Vec3& head,
                                                 const Vec3& target_position, const Vec3& angle,
                                                 std::uint32_t sub_kind, EffectTarget target, float width) {
  const auto it = std::ranges::find_if(joints_, [](const Joint& j) { return !j.alive; });
  if (it == joints_.end()) return std::nullopt;
  Joint& j = *it;
  const std::size_t slot = static_cast<std::size_t>(it - joints_.begin());
  const float first_width = record_only ? width : setup_width(kind, sub_kind, width);
  // Clears what the previous trail left in the slot, so fields that set_up does not touch have
  // their defaults.
  j = Joint{};
  j.target = target;
  j.kind = kind;
  j.texture_kind = kind;
  j.sub_kind = sub_kind;
  j.position = head;
  j.angle = angle;
  j.light = {1, 1, 1};
  j.target_position = target_position;
  j.alive = true;
  j.width = first_width;
  // Laid before set_up runs, from the caller's position and angle, which is why the width had to
  // be worked out beforehand.
  j.tail[0] = j.section(rotation_from_angles(angle));
  // For the tests of code that makes trails: the caller's arguments stand
  // as given and no draw is taken.
  if (record_only) return slot;
  if (!set_up(j, random, width)) {
    j.alive = false;
    return std::nullopt;
  }
  j.max_segments = std::min<std::uint64_t>(j.max_segments, Joint::tail_size);
  return slot;
}

std::optional<std::size_t> Effects::create_joint_with_life(SceneRandom& random, EffectKind kind, const Vec3& head,
                                                           const Vec3& target_position, const Vec3& angle,
                                                           std::uint32_t sub_kind, EffectTarget target, float width,
                                                           std::int32_t life) {
  const auto slot = create_joint(random, kind, head, target_position, angle, sub_kind, target, width);
  if (slot) joints_[*slot].life = life;
  return slot;
}

std::optional<std::size_t> Effects::create_thunder_joint(SceneRandom& random, const Vec3& head,
                                                         const Vec3& target_position, const Vec3& angle, float width,
                                                         std::int32_t life) {
  return create_joint_with_life(random, 2061, head, target_position, angle, 3, {}, width, life);
}

std::optional<std::size_t> Effects::create_flare_joint(SceneRandom& random, const Vec3& head, const Vec3& angle,
                                                       std::uint32_t sub_kind, EffectTarget target, float width,
                                                       std::int16_t variant, std::uint8_t option,
                                                       const Vec3& colour) {
  // The head also serves as the target position. The fields below go in after set_up, so the
  // caller's colour wins over one set for the sub kind.
  const auto slot = create_joint(random, 2056, head, head, angle, sub_kind, target, width);
  if (slot) {
    Joint& j = joints_[*slot];
    j.variant = variant;
    j.option = option;
    j.light = colour;
  }
  return slot;
}

std::optional<std::size_t> Effects::create_rising_joint(SceneRandom& random, const Vec3& head, const Vec3& angle,
                                                        EffectTarget target, float width, std::int16_t life) {
  // Sub kind 7 gets no life from set_up, so it is supplied below. Passing the head as the target
  // makes the trail start near the head, because the set-up picks a place around the target.
  const auto slot = create_joint(random, 2057, head, head, angle, 7, target, width);
  if (slot) {
    joints_[*slot].life = life;
    joints_[*slot].option = 1;
  }
  return slot;
}

bool Effects::has_joint(EffectKind kind, EffectTarget target, bool match_sub_kind, std::uint32_t sub_kind) const {
  // follows would accept any joint for None, so a question without a target is answered here.
  // retire_joints has no such test, and None there retires joints of the kind whatever they
  // follow.
  if (target.tag == EffectTarget::None) return false;
  return std::ranges::any_of(joints_, [&](const Joint& j) {
    return j.alive && j.kind == kind && follows(j, target) && (!match_sub_kind || j.sub_kind == sub_kind);
  });
}

void Effects::retire_joints(EffectKind kind, EffectTarget target, bool match_sub_kind, std::uint32_t sub_kind) {
  for (Joint& j : joints_) {
    if (j.alive && j.kind == kind && follows(j, target) && (!match_sub_kind || j.sub_kind == sub_kind)) {
      j.alive = false;
    }
  }
}

void Effects::draw_joints(gfx::DrawList& list, float time) const {
  // Runs from 0 to 0.999 and repeats after 1000 units of time: 2350 gives 0.35.
  const float F = f(detail::whole(time) % 1000) * 0.001f;
  for (const Joint& j : joints_) {
    const std::int32_t n = std::min<std::int32_t>(j.segment_count, static_cast<std::int32_t>(Joint::tail_size) - 1);
    if (!j.alive || n <= 0 || j.faces == 0) continue;
    const EffectTexture* row = texture_row(static_cast<std::int32_t>(j.texture_kind));
    if (row == nullptr) continue;
    // Joint blend numbers map to draw modes: 0 and 1 give 2, 2 gives 1, 3 and 4 stay, and larger
    // ones fall back to 2. Blend 2 also turns on the alpha test and depth writing.
    const std::uint8_t mode = j.blend <= 1 ? 2 : j.blend == 2 ? 1 : j.blend <= 4 ? j.blend : 2;
    const bool depth_test = !(j.kind == 2066 && j.sub_kind == 8);
    const std::uint64_t state = gfx::RenderState{.alpha_test = j.blend == 2, .depth_test = depth_test,
                                                 .depth_write = j.blend == 2, .cull = false, .blend = mode}
                                    .pack();
    Vec3 c = j.light;
    if (j.kind == 300 && (j.sub_kind <= 2 || j.sub_kind == 4 || j.sub_kind == 9 || j.sub_kind == 10)) {
      detail::scale_light(c, f(std::min(j.life, 20)) * 0.05f);
    }
    const float Mx = static_cast<float>(j.max_segments);
    // Kept at 1 or more, so a limit of 0 or 1 does not lead to a division by zero.
    const float D = std::max(Mx - 1, 1.0f);
    const bool lightning = j.kind == 2061 || j.kind == 2062;
    const bool spiral = j.kind == 2085 && j.sub_kind <= 4;
    const bool wheel = j.kind == 2069 && j.sub_kind == 0;
    const std::uint8_t faces = wheel ? 2 : j.faces;
    const std::int32_t last = (j.kind == 2066 && (j.sub_kind == 9 || j.sub_kind == 10)) ? n - 1 : n;
    const float H = f(std::max<std::int32_t>(static_cast<std::int32_t>((j.max_segments - 1) / 2), 1));
    for (std::int32_t q = 0; q < last; ++q) {
      // k counts down from n at the head to 1 at the oldest segment, so u falls to 0 at the tail's
      // end. With max_segments 11 and n 10, the first quad runs from 1.0 to 0.9 and the last from
      // 0.1 to 0.
      const float k = f(n - q);
      float u0 = j.scroll ? 0.125f * k - 2 * F : k / D;
      float u1 = j.scroll ? 0.125f * (k - 1) - 2 * F : (k - 1) / D;
      if (lightning) {
        u0 = 2 * u0 - F;
        u1 = 2 * u1 - F;
      }
      Vec3 colour = c;
      if (j.kind == 2062 && j.sub_kind == 0) {
        const std::int32_t L = detail::whole(j.light[2]);
        // Reads light[2] as a length. At 2.5, segments 0 and 1 get 0.7, segment 2 gets the left
        // over 0.5 and the rest go black.
        const float g = q < L ? 0.7f : q == L ? j.light[2] - f(q) : 0.0f;
        colour = {g, g, g};
      }
      if (spiral) {
        u0 = k / H - F;
        u1 = (k - 1) / H - F;
        // Brightness falls to 0 at the oldest segment, where k is 1. With max_segments 30, k = 16
        // gives a factor of 1 and newer segments go above it.
        detail::scale_light(colour, 2 * (k - 1) / Mx);
      }
      if (wheel) {
        // Twice the light at the head, fading along the trail: with max_segments 18 and light[0]
        // 1, segment 0 gets 2 and segment 9 gets 1.
        const float g = 2 * j.light[0] * (Mx - f(q)) / Mx;
        colour = {g, g, g};
      }
      const JointSegment& s0 = j.tail[static_cast<std::size_t>(q)];
      const JointSegment& s1 = j.tail[static_cast<std::size_t>(q + 1)];
      const auto vertex = [&](const Vec3& p, float u, float v) {
        return gfx::Vertex{{p[0], p[1], p[2]}, {u, v}, {colour[0], colour[1], colour[2], 1}};
      };
      // The lowest bit of faces draws the ribbon through points 2 and 3, the next bit the one
      // through points 0 and 1; a value of 3 draws both, crossing along the middle.
      if ((faces & 1) != 0) {
        const std::array<gfx::Vertex, 6> tri{
            vertex(s0.points[2], u0, 1), vertex(s0.points[3], u0, 0), vertex(s1.points[3], u1, 0),
            vertex(s0.points[2], u0, 1), vertex(s1.points[3], u1, 0), vertex(s1.points[2], u1, 1)};
        list.push(row->texture, state, tri);
      }
      if ((faces & 2) != 0) {
        // Adding 2 * F turns the - F in u into + F, so on a trail without scroll the two lightning
        // ribbons slide in opposite directions.
        const float a0 = lightning ? u0 + 2 * F : u0, a1 = lightning ? u1 + 2 * F : u1;
        const std::array<gfx::Vertex, 6> tri{
            vertex(s0.points[0], a0, 0), vertex(s0.points[1], a0, 1), vertex(s1.points[1], a1, 1),
            vertex(s0.points[0], a0, 0), vertex(s1.points[1], a1, 1), vertex(s1.points[0], a1, 0)};
        list.push(row->texture, state, tri);
      }
    }
  }
}

}  // namespace zarn_3d::effects
