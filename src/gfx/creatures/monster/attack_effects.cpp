// The per-step effects of monster attacks and the closing effects of an
// attack's skill.

#include <zarn_3d/gfx/creatures/monster/attack_effects.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace zarn_3d::monster {
namespace {

using model_effects::ModelEffectRequest;
using model_effects::ModelKind;

// Radians in one degree; multiply by it before calling sin or cos.
constexpr float degrees = 0.0174533f;

enum class Group { A, B, C, D, E, F, G, H, General };

// The lists share no class number, so the order of the tests does not matter. A class in none of
// them, such as 150, takes the general path.
Group group_of(std::uint16_t c) {
  const auto in = [c](std::initializer_list<std::uint16_t> list) { return std::ranges::find(list, c) != list.end(); };
  if (in({144, 146, 174, 176, 182, 184, 190, 192, 260, 262, 268, 270})) return Group::A;
  if (in({145, 175, 183, 191, 261, 269})) return Group::B;
  if (in({147, 177, 185, 193, 263, 271})) return Group::C;
  if (in({148, 178, 186, 194, 264, 272})) return Group::D;
  if (in({149, 179, 187, 195, 265, 273})) return Group::E;
  if (in({160, 180, 188, 196, 266, 274})) return Group::F;
  if (in({161, 181, 189, 197, 267})) return Group::G;
  if (c == 275) return Group::H;
  return Group::General;
}

// Skills for which close skips the random sound after the impact effects; their cast and impact
// effects are still made.
bool silent_skill(std::uint8_t s) {
  constexpr std::array<std::uint8_t, 24> silent{16, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 40,
                                                43, 47, 48, 53, 63, 64, 67, 68, 69, 70, 72, 75};
  return std::ranges::find(silent, s) != silent.end();
}

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Handles one record in one call of run. It keeps references to the world and the record, so both
// must outlive it. The step is a private copy that a path may change without altering the record.
class Attack {
 public:
  Attack(AttackWorld& w, const AttackStepRecord& r, float time) : w_(w), r_(r), time_(time) {}

  // A record that is not attacking can only close, and only when its moment is set. An attacking
  // one picks a path by class group, and that path decides whether the attack closes or ends.
  void run() {
    if (!r_.attacking) {
      if (r_.moment) close(r_.skill_or_counter);
      return;
    }
    // The drawn value is dropped, but the draw comes before the monster lookup, so a record for a
    // missing monster still advances the shared sequence by one. Removing it would shift every
    // later random offset and angle.
    w_.random().next();
    Monster* m = w_.monster(r_.monster_id);
    if (!m) return;
    skill_ = m->skill;
    switch (group_of(m->class_row.class_number)) {
      case Group::A:
        if (step() == 14) group_a(*m);
        // Step 14 makes the effect and goes to finish, step 15 goes to end_attack, and other steps
        // go to finish, which acts only on a moment record.
        return step_end(step() == 14);
      case Group::C:
        if (step() == 14 && m->action.action == 4) model(311, 0, here(*m), angle(*m), m->light);
        return step_end(step() == 14 && m->action.action == 4);
      case Group::D:
        if (step() == 14 && m->skill == 17) model(279, 1, here(*m), angle(*m), m->light, true, -1, 1);
        return step_end(step() == 14 && m->skill == 17);
      case Group::E:
        if (step() == 14) group_e(*m);
        return step_end(step() == 14);
      case Group::F:
        // Not limited to step 14: the first record at 13 or later with action 3 makes both models
        // and ends the attack. With another action only step 15 ends it.
        if (step() >= 13 && m->action.action == 3) {
          model(274, 5, here(*m), angle(*m), m->light, true);
          model(2007, 2, here(*m), angle(*m), m->light, true);
          return end_attack();
        }
        return step_end(false);
      case Group::B:
      case Group::G:
      case Group::H:
        return group_bgh(*m, group_of(m->class_row.class_number));
      case Group::General:
        return general(*m);
    }
  }

 private:
  std::uint8_t step() const { return step_; }
  static Vec3 here(const Monster& m) { return {m.x, m.y, m.z}; }
  static Vec3 angle(const Monster& m) { return {0, 0, m.heading}; }

  // Fills the request and hands back the result of create_model, which the class 70 case uses to
  // decide on its sound. The monster becomes the request's target only when target_monster is set;
  // otherwise that field keeps its default.
  bool model(ModelKind kind, std::uint32_t sub, const Vec3& at, const Vec3& ang, const Vec3& light,
             bool target_monster = false, std::int32_t extra = 0, std::uint8_t flag_a = 0, bool with_effects = true) {
    ModelEffectRequest req;
    req.kind = kind;
    req.sub_kind = static_cast<std::int32_t>(sub);
    req.position = at;
    req.angle = ang;
    req.light = light;
    if (target_monster) req.target = r_.monster_id;
    return w_.create_model(req, extra, flag_a, with_effects);
  }
  void sprite(effects::EffectKind kind, std::uint32_t sub, const Vec3& at, const Vec3& ang, const Vec3& light) {
    w_.effects().create(w_.random(), time_, kind, at, ang, light, sub, 1.0f);
  }
  effects::EffectTarget aimed(std::uint16_t target) const { return {effects::EffectTarget::Entity, target, 0}; }

  // A group path whose condition did not hold (or that made its effects
  // and closes): step 15 ends the attack, anything else closes.
  void step_end(bool made) {
    // Step 15 may come from the record or from group_bgh, which writes 15 into the private step to
    // force this branch.
    if (!made && step() == 15) return end_attack();
    finish();
  }
  // The closing effects of a path that closes: only the record that
  // completes the attack carries its skill; a running record's last byte
  // is the step counter, and an attack closes once.
  void finish() {
    if (r_.moment) close(r_.skill_or_counter);
  }
  // With the moment set, the record's own byte names the skill and the monster's counter is left
  // alone. Otherwise the counter is zeroed and the monster's current skill is used, so the attack
  // closes without waiting for a moment record.
  void end_attack() {
    if (r_.moment) return close(r_.skill_or_counter);
    Monster* m = w_.monster(r_.monster_id);
    if (!m) return;
    m->skill_counter = 0;
    close(m->skill);
  }

  // Looks for a place in order: the monster's target, the hero, then the camera focus. A target
  // whose position cannot be found falls through to the hero, and with no place at all nothing is
  // made.
  void group_a(const Monster& m) {
    std::optional<Vec3> q;
    if (m.target) {
      if (auto t = w_.character_position(*m.target)) q = t->position;
    }
    if (!q) q = w_.hero_position();
    if (!q) q = w_.camera_focus();
    if (!q) return;
    sprite(2041, 1, add(*q, {0, 0, 150}), angle(m), {1, 1, 1});
  }

  // Skill 17 needs a target, its position and bone 60, and makes no joint if one of them is
  // missing. Skill 1 ignores the target and scatters models round the hero. Other skills make
  // nothing here.
  void group_e(const Monster& m) {
    if (m.skill == 17) {
      if (!m.target) return;
      const auto t = w_.character_position(*m.target);
      if (!t) return;
      const auto h = w_.bone_point(m, 60, {0, 0, 0});
      if (!h) return;
      for (const float turn : {0.0f, -30.0f, -15.0f}) {
        w_.create_joint(2057, 6, *h, t->position, {0, 0, m.heading + turn}, aimed(*m.target), 30, 50);
      }
    } else if (m.skill == 1) {
      std::optional<Vec3> base = w_.hero_position();
      if (!base) base = w_.camera_focus();
      if (!base) return;
      for (int i = 0; i < 3; ++i) {
        // A remainder of 0 gives -100 and 199 gives 99, so the spread is one unit short on the
        // positive side.
        const float dx = static_cast<float>(w_.random().next() % 200 - 100);
        const float dy = static_cast<float>(w_.random().next() % 200 - 100);
        model(212, 7, {(*base)[0] + dx, (*base)[1] + dy, (*base)[2]}, angle(m), {0.8f, 0.5f, 0.1f});
      }
    }
  }

  // From step 13 the skill's effects come first, then group B's own ending. Group G's branches
  // follow, and whatever has not returned by then reaches step_end. Group H has no branch of its
  // own, so it gets just the skill effects and that last call.
  void group_bgh(Monster& first, Group g) {
    if (step() >= 13) {
      Monster* found = w_.monster(r_.monster_id);
      Monster& m = found ? *found : first;
      const Vec3 p = here(m);
      switch (m.skill) {
        case 1: {
          const std::int32_t a0 = w_.random().next() % 360;
          for (int k = 1; k <= 5; ++k) {
            // Five models stand 72 degrees apart on a circle of radius 300. With a0 at 10 the
            // angles are 82, 154, 226, 298 and 370, the last being 10 again.
            const float a = static_cast<float>(a0 + 72 * k) * degrees;
            model(212, 8, add(p, {-300 * std::sin(a), 300 * std::cos(a), 0}), angle(m), {0.8f, 0.5f, 0.1f});
          }
          w_.play_sound(480);
          break;
        }
        case 55:
          for (const float turn : {0.0f, 120.0f, 240.0f}) model(312, 1, add(p, {0, 0, 200}), {0, 0, turn}, {0, 0, 0}, true);
          w_.play_sound(479);
          break;
        case 200:
          model(221, 3, p, angle(m), m.light, true);
          model(222, 4, p, angle(m), m.light);
          break;
        case 201:
          // The flag is OR-ed in so that the monster's other status bits survive.
          m.status_flags |= 0x100u;
          w_.play_sound(481);
          // Forces the end of the attack: a record at step 13 or 14 now fails group B's test for
          // 14 below and reaches step_end as 15, which calls end_attack.
          step_ = 15;
          break;
        case 202:
          m.status_flags |= 8u;
          w_.play_sound(481);
          step_ = 15;
          break;
        default:
          break;
      }
      // Reads the private step, so skills 201 and 202, which have just set it to 15, do not get
      // these models.
      if (g == Group::B && step() == 14 && m.action.action == 4) {
        model(279, 0, p, angle(m), m.light, true, -1, 1);
        // The offset is given in the monster's own frame and turned by its heading, so the model
        // keeps its place beside the body whichever way the monster faces.
        const Vec3 off = effects::rotate(effects::rotation_from_angles(angle(m)), {-25, -80, 0});
        model(2062, 0, add(p, off), angle(m), m.light, true, 0, 1);
        return end_attack();
      }
    }
    if (g == Group::G && first.action.action == 3) {
      Monster* found = w_.monster(r_.monster_id);
      Monster& m = found ? *found : first;
      // Step 7 comes before the attack is over, so it uses finish, which leaves the skill counter
      // alone; from step 13 the branch below uses end_attack.
      if (step() == 7) {
        model(279, 0, here(m), angle(m), m.light, true, -1);
        return finish();
      }
      if (step() >= 13) {
        model(274, 0, here(m), angle(m), m.light, true);
        model(2007, 1, here(m), angle(m), m.light, true);
        return end_attack();
      }
    }
    step_end(false);
  }

  // Map-specific effects replace the usual ones and return early. Otherwise the class effects run
  // before the skill effects; both draw from the same random sequence, so swapping them would
  // change their values.
  void general(Monster& m) {
    const Vec3 p = here(m);
    const std::uint16_t c = m.class_row.class_number;
    if (w_.map() == 33 || w_.map() == 54) {
      // An empty list still counts as an answer: class 304 at step 9 makes no models, yet returns
      // here without its class or skill effects. Only nullopt lets the monster go on to them.
      if (auto list = map_attack_models(c, step(), m.action.action)) {
        for (const auto& [kind, sub] : *list) model(kind, static_cast<std::uint32_t>(sub), p, angle(m), {1, 1, 1});
        return finish();
      }
    }
    if (w_.map() == 34 && step() == 14 && m.class_row.kind == 0 &&
        (m.model_type() == 499 || m.model_type() == 494)) {
      model(m.model_type() == 499 ? 253 : 276, 1, p, angle(m), m.light, true);
      return finish();
    }
    class_effects(m);
    skill_effects(m);
    finish();
  }

  // The last argument turns off with_effects for the model, unlike most calls here, which leave it
  // at its default of true.
  void smash(const Monster& m) {
    w_.create_stone_ring(here(m), time_);
    model(274, 0, here(m), angle(m), m.light, false, 0, 0, false);
  }

  void class_effects(Monster& m) {
    const Vec3 p = here(m);
    const std::uint64_t action = m.action.action;
    switch (m.class_row.class_number) {
      case 45:
        // There is no step test, so this happens on every record that reaches the case. The three
        // offsets are drawn before the bone is looked up, so twelve draws are used whether or not
        // it is found.
        for (int i = 0; i < 4; ++i) {
          const float a = static_cast<float>(w_.random().next() % 32 - 16);
          const float b = static_cast<float>(w_.random().next() % 32 - 16);
          const float cc = static_cast<float>(w_.random().next() % 32 - 16);
          if (const auto q = w_.bone_point(m, 2, {a, b, cc})) {
            sprite(2048, 0, *q, angle(m), {1, 1, 1});
            sprite(2013, 0, *q, angle(m), {1, 1, 1});
          }
        }
        break;
      case 49:
        if (step() == 1 || step() == 6 || step() == 11) {
          if (const auto q = w_.bone_point(m, 63, {0, 0, 0})) model(2018, 0, *q, angle(m), m.light, false, 0, 0, false);
        }
        break;
      case 57:
        if (step() == 1) {
          for (const float turn : {0.0f, 20.0f, -20.0f}) model(254, 0, p, {0, 0, m.heading + turn}, m.light, true, 0, 0, false);
        }
        break;
      case 58:
      case 59:
        if (step() == 1) w_.create_stone_ring(p, time_);
        break;
      case 63:
        if (step() == 1) smash(m);
        break;
      case 71:
      case 74:
        if ((action == 3 || action == 4) && step() == 5) smash(m);
        break;
      case 70:
        if (step() == 5 && m.target) {
          if (const auto t = w_.character_position(*m.target)) {
            for (int i = 0; i < 20; ++i) {
              // The sound is tied to each model that is really created, so one hit can ask for it
              // up to twenty times, or not at all.
              if (model(2078, 0, t->position, {0, 0, t->heading}, {1, 1, 1}, false, 0, 0, false)) w_.play_sound(66);
            }
          }
        }
        break;
      case 73:
      case 75:
        if (action == 3 && step() == 11) {
          smash(m);
          for (int i = 0; i < 5; ++i) {
            // Taking the remainder by 1001 makes both ends reachable: 0 gives -500 and 1000 gives
            // 500.
            const float dx = static_cast<float>(w_.random().next() % 1001 - 500);
            const float dy = static_cast<float>(w_.random().next() % 1001 - 500);
            model(291, 1, {p[0] + dx, p[1] + dy, p[2] + 500}, {45, 0, m.heading}, {1, 0.5f, 0}, true);
          }
        } else if (action != 3 && step() == 13) {
          // Without the bone's place only the model is left out.
          if (const auto q = w_.bone_point(m, 11, {-50, 100, 0})) model(291, 1, *q, {45, 0, m.heading}, {1, 0.5f, 0}, true);
          w_.play_sound(66);
        }
        break;
      default:
        break;
    }
  }

  // Needs a target with a known position, and then acts on skills 3 and 17 alone. It tests the
  // skill that run stored at the start. The cases for classes 37, 46 and 61 have no step test, so
  // they repeat on each record.
  void skill_effects(const Monster& m) {
    if (!m.target) return;
    const auto found = w_.character_position(*m.target);
    if (!found) return;
    const std::uint16_t target = *m.target;
    const Vec3 t = found->position;
    const std::uint16_t c = m.class_row.class_number;
    // Wrapped in a lambda so that the hands are looked up only in the branches that use them.
    const auto hands = [&] { return hand_points(w_, r_.monster_id); };
    if (skill_ == 3) {
      if (c == 34) return twin_hand_bolts(m, target, t);
      if (c == 37) {
        if (auto h = hands()) hand_lasers(m, *h, target, t);
        return;
      }
      if (c == 48) {
        if (auto h = hands()) hand_thunder(*h, target, t);
        return;
      }
      // These classes make no effect of their own for skill 3; without this line they would get
      // the single hand bolt.
      if (c == 77 || c == 89 || c == 95 || c == 112 || c == 118 || c == 124 || c == 130 || c == 143) return;
      return hand_bolt(m, target, t);
    }
    if (skill_ != 17) return;
    switch (c) {
      case 37:
        if (auto h = hands()) hand_lasers(m, *h, target, t);
        break;
      case 46:
        if (auto h = hands()) hand_blurs(*h, target, t);
        break;
      case 61:
        if (auto h = hands()) {
          hand_thunder(*h, target, t);
          hand_lasers(m, *h, target, t);
        }
        break;
      case 69:
        if (step() == 1) {
          for (int i = 0; i < 8; ++i) {
            // Start and end are both the monster's own position; the target reaches the joint
            // through aimed.
            w_.create_joint(2056, 7, here(m), here(m), angle(m), aimed(target), 50, std::nullopt);
          }
        }
        break;
      case 73:
      case 75:
        // At this step class_effects has already placed a model at the same bone point for action
        // 4; this one is added to it, without a target, and the joint starts from that point.
        if (step() == 13 && m.action.action == 4) {
          if (const auto q = w_.bone_point(m, 11, {-50, 100, 0})) {
            model(291, 1, *q, {45, 0, m.heading}, {1, 0.5f, 0});
            w_.create_joint(2061, 2, *q, t, {45, 0, m.heading}, aimed(target), 50, std::nullopt);
          }
        }
        break;
      case 77:
        if (step() == 14) {
          if (const auto q = w_.bone_point(m, 24, {0, 0, 0})) {
            model(291, 1, *q, angle(m), {1, 1, 1});
            w_.create_joint(2061, 2, *q, *q, angle(m), aimed(target), 50, std::nullopt);
          }
        }
        break;
      default:
        break;
    }
  }

  void hand_thunder(const HandPoints& h, std::uint16_t target, const Vec3& t) {
    for (const auto& point : {h.first, h.second}) {
      for (int i = 0; i < 3; ++i) {
        // Drawn before the check for the hand, so a missing hand still uses its three draws and
        // the other hand's angles do not depend on it.
        const float a = static_cast<float>(w_.random().next() % 360);
        if (!point) continue;
        w_.create_joint(2061, 2, *point, t, {0, 0, a}, aimed(target), 50, std::nullopt);
        // The second joint repeats the first with the same angle but a width of 10 in place of 50,
        // so the two must share one draw.
        w_.create_joint(2061, 2, *point, t, {0, 0, a}, aimed(target), 10, std::nullopt);
      }
    }
  }

  void hand_bolt(const Monster& m, std::uint16_t target, const Vec3& t) {
    const std::size_t bone = m.hand_bones()[0];
    // Only a monster of kind 0 whose model type is not 626 has the start moved by -130 along the
    // bone's y; the others start at the bone itself.
    const bool own_model = m.class_row.kind == 0 && m.model_type() != 626;
    const auto h = w_.bone_point(m, bone, own_model ? Vec3{0, -130, 0} : Vec3{0, 0, 0});
    if (!h) return;
    w_.create_joint(2061, 0, *h, t, {-60, 0, m.heading}, aimed(target), 50, std::nullopt);
    w_.create_joint(2061, 0, *h, t, {-60, 0, m.heading}, aimed(target), 10, std::nullopt);
    sprite(1987, 0, *h, angle(m), {1, 1, 1});
  }

  void twin_hand_bolts(const Monster& m, std::uint16_t target, const Vec3& t) {
    const auto h = hand_points(w_, r_.monster_id);
    if (!h) return;
    for (const auto& point : {h->first, h->second}) {
      // Skips before drawing, unlike hand_thunder and hand_lasers, so a missing hand uses no
      // random values here.
      if (!point) continue;
      for (int i = 0; i < 2; ++i) {
        const float a = static_cast<float>(w_.random().next() % 360);
        w_.create_joint(2061, 0, *point, t, {0, 0, a}, aimed(target), 50, std::nullopt);
        w_.create_joint(2061, 0, *point, t, {0, 0, a}, aimed(target), 10, std::nullopt);
        sprite(1987, 0, *point, angle(m), {1, 1, 1});
      }
    }
  }

  void hand_lasers(const Monster& m, const HandPoints& h, std::uint16_t target, const Vec3& t) {
    if (step() == 1) w_.play_sound(117);
    for (const auto& point : {h.first, h.second}) {
      for (int i = 0; i < 2; ++i) {
        const float a = static_cast<float>(w_.random().next() % 360);
        if (!point) continue;
        w_.create_joint(2068, 0, *point, t, {0, 0, a}, aimed(target), 50, std::nullopt);
        sprite(2002, 0, *point, angle(m), m.light);
      }
    }
  }

  void hand_blurs(const HandPoints& h, std::uint16_t target, const Vec3& t) {
    if (step() == 1) w_.play_sound(117);
    for (const auto& point : {h.first, h.second}) {
      if (!point) continue;
      for (const float width : {50.0f, 10.0f, 50.0f, 10.0f}) {
        w_.create_joint(1973, 1, *point, t, {0, 0, 0}, aimed(target), width, std::nullopt);
      }
    }
  }

  // Skill 0 or a missing monster makes nothing. Without a target position only the cast effects
  // run, with no tile. With one, the cast comes first, then the impact, then a sound unless the
  // skill is silent.
  void close(std::uint8_t s) {
    Monster* m = w_.monster(r_.monster_id);
    if (!m || s == 0) return;
    const Attacker attacker{here(*m), m->heading, m->light};
    const std::optional<Placed> target = m->target ? w_.character_position(*m->target) : std::nullopt;
    if (!target) {
      w_.skill_cast_effects(s, r_.monster_id, attacker, std::nullopt, time_);
      return;
    }
    w_.skill_cast_effects(s, r_.monster_id, attacker, target_tile(target->position), time_);
    const std::uint64_t own_type = m->class_row.kind == 0 ? m->model_type() : player_sound_type;
    // Bit 0 is set, the class number starts at bit 16 and the model type at bit 32. Class 48 with
    // type 500 gives 0x1F400300001. The class is widened to 64 bits before the shift.
    const std::uint64_t word = 1u | std::uint64_t{m->class_row.class_number} << 16 | own_type << 32;
    w_.skill_impact_effects(s, *m->target, attacker, word, *target, time_);
    if (silent_skill(s)) return;
    const std::int32_t v = w_.random().next() % 4;
    // The remainder picks one of four neighbouring sounds: 70 to 73, or 75 to 78 when
    // hero_dual_group_4 holds.
    w_.play_sound(static_cast<std::uint16_t>((w_.hero_dual_group_4() ? 75 : 70) + v));
  }

  AttackWorld& w_;
  const AttackStepRecord& r_;
  float time_;
  // Initialised from r_, so it must stay declared after it: members are set up in declaration
  // order, not in the order of the constructor's list.
  std::uint8_t step_ = r_.counter;
  std::uint8_t skill_ = 0;
};

}  // namespace

Tile target_tile(const Vec3& position) {
  const auto cell = [](float v) {
    // A tile is 100 units wide, so 1234 falls in tile 12. Clamping comes before the cast because
    // converting an out-of-range float to a byte is undefined: -50 gives 0 and 30000 gives 255.
    const float c = std::clamp(v * 0.01f, 0.0f, 255.0f);
    return static_cast<std::uint8_t>(c);
  };
  return {cell(position[0]), cell(position[1])};
}

// Three answers are possible: nullopt for a class with no entry, an empty list for a listed class
// outside its step or action, and otherwise the models to make. The general path treats the first
// two differently.
std::optional<std::vector<std::pair<ModelKind, std::int32_t>>> map_attack_models(std::uint16_t class_number,
                                                                                 std::uint8_t step,
                                                                                 std::uint64_t action) {
  using List = std::vector<std::pair<ModelKind, std::int32_t>>;
  switch (class_number) {
    case 304:
      return step == 10 && action == 4 ? List{{2069, 1}} : List{};
    case 308:
      return step == 10 && action == 4 ? List{{350, 0}} : List{};
    case 309:
      return step == 10 && action == 3 ? List{{225, 3}, {225, 4}, {225, 5}, {225, 6}, {225, 7}} : List{};
    default:
      return std::nullopt;
  }
}

std::array<std::optional<Vec3>, 2> bone_positions(AttackWorld& world, const Monster& m,
                                                  std::array<std::size_t, 2> bones) {
  return {world.bone_point(m, bones[0], {0, 0, 0}), world.bone_point(m, bones[1], {0, 0, 0})};
}

// Empty only when the monster is missing. Each hand inside can still be empty by itself, so
// callers must check both points.
std::optional<HandPoints> hand_points(AttackWorld& world, std::uint16_t monster_id) {
  const Monster* m = world.monster(monster_id);
  if (!m) return std::nullopt;
  const auto [first, second] = bone_positions(world, *m, m->hand_bones());
  return HandPoints{first, second};
}

// Records are handled in the order given, each by a fresh Attack. They share the world and its
// random sequence, so reordering the records changes the drawn values.
void spawn_attack_effects(AttackWorld& world, std::span<const AttackStepRecord> records, float time) {
  for (const auto& r : records) Attack(world, r, time).run();
}

}  // namespace zarn_3d::monster
