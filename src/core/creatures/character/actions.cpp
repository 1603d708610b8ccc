// Which action a character plays: standing, walking and running by what it
// holds and where it is, poses ordered by the server, skills, hit reactions
// and attacks, with their sounds.

#include <zarn_3d/core/creatures/character.hpp>

#include <algorithm>

namespace zarn_3d::character {
namespace {

constexpr std::uint8_t bow_group = 4;

// One random bit: bit 16 of the new state.
bool random_bit(SceneRandom& r) {
  r.next();
  return ((r.state >> 16) & 1) != 0;
}

bool any_hand(const Gear& g) { return g.right().held() || g.left().held(); }

// Armed: either hand outside a safe zone; in a safe zone only on maps 11 to 23.
bool armed(const Gear& g, bool safe, std::uint8_t map) {
  return any_hand(g) && (!safe || in_range(map, 11, 23));
}

bool riding_mount_outside(const Gear& g, bool safe) { return !safe && holds_mount(g); }

std::uint64_t idle(bool elf) { return elf ? 2 : 1; }

// Default skill action: mounted, elf or the two alternating casts.
std::uint64_t default_skill_action(const Character& c, SceneRandom& random) {
  if (riding_mount_outside(c.gear, c.safe)) return 151;
  if (c.elf()) return 146;
  // Gives 142 or 143.
  return 142 + (random_bit(random) ? 1u : 0u);
}

// An action and its counterpart for elves, equal where both play the same one.
struct Emote {
  std::uint64_t action, elf_action;
};
// Indexed by pose code minus 131, so the order is fixed by the codes and the length must cover 131
// to 155. Code 138 is entry 7, which gives 159, or 160 for an elf.
constexpr std::array<Emote, 25> emotes{{
    {153, 154}, {155, 156}, {157, 158}, {163, 164}, {161, 162}, {165, 166}, {167, 168}, {159, 160}, {169, 170},
    {171, 172}, {173, 174}, {175, 176}, {177, 178}, {179, 180}, {181, 182}, {183, 183}, {184, 184}, {194, 194},
    {185, 185}, {186, 186}, {187, 187}, {188, 188}, {189, 189}, {190, 190}, {191, 191},
}};

}  // namespace

bool two_handed(const items::ItemTable& items, const GearSlot& slot) {
  return items.byte_at(slot.number(), items::row::flag) != 0;
}

// The first match wins, so the order is the priority: the safe-zone item in the left hand, mounts,
// swimming or wings, and only then the weapon. Mounts and wings count only outside a safe zone,
// while swimming counts anywhere.
std::uint64_t Character::stand_action(const Gear& g, bool elf, bool safe, bool swimming, std::uint8_t map,
                                      const items::ItemTable& items) {
  const GearSlot& r = g.right();
  const GearSlot& l = g.left();
  if (safe && l.is(13, 5)) return 72;
  if (!safe && holds_dark_horse(g)) return 74;
  if (!safe && holds_mount(g)) return any_hand(g) ? 12 : 11;
  if (swimming || (!safe && g.wings().held())) return is_crossbow(r) ? 10 : 9;
  if (!armed(g, safe, map)) return idle(elf);
  if (is_blade(r)) {
    if (!two_handed(items, r)) return 3;
    return is_great_sword(r) ? 138 : 4;
  }
  // Must come before the range test below, which also covers these two items and would give them 6
  // or 3.
  if (r.is(3, 1) || r.is(3, 2)) return 5;
  if (r.in(3, 0, 511) || r.in(5, 0, 511)) return two_handed(items, r) ? 6 : 3;
  if (is_bow(l)) return 7;
  if (is_crossbow(r)) return 8;
  // Reached when something is held that matches no weapon test, for instance a left-hand item that
  // isn't a bow.
  return idle(elf);
}

// Follows the same priority as stand_action, but water is judged by the map here. Running makes no
// difference until the water test: on a mount or with wings outside a safe zone, the action is the
// same at either pace.
std::uint64_t Character::walk_action(const Gear& g, bool elf, bool safe, std::uint8_t map, bool running,
                                     const items::ItemTable& items) {
  const GearSlot& r = g.right();
  const GearSlot& l = g.left();
  if (safe && l.is(13, 5)) return 73;
  if (!safe && holds_dark_horse(g)) return 75;
  if (!safe && holds_mount(g)) return any_hand(g) ? 33 : 32;
  if (!safe && g.wings().held()) return is_crossbow(r) ? 31 : 30;
  if (!safe && water_map(map)) return running ? 29 : 21;
  const bool is_armed = armed(g, safe, map);
  if (running) {
    if (!is_armed) return 22;
    if (is_blade(r)) {
      // A blade in the left hand takes precedence when running, so a two-handed right blade beside
      // it gives 24. The walking branch below looks at the right blade alone.
      if (two_handed(items, r) && !is_blade(l)) return is_great_sword(r) ? 140 : 25;
      return is_blade(l) ? 24 : 23;
    }
    if (r.in(5, 0, 511)) return two_handed(items, r) ? 26 : 23;
    if (r.in(3, 0, 511)) return 26;
    if (is_bow(l)) return 27;
    if (is_crossbow(r)) return 28;
    return 22;
  }
  if (!is_armed) return elf ? 14 : 13;
  if (is_blade(r)) {
    if (!two_handed(items, r)) return 15;
    return is_great_sword(r) ? 139 : 16;
  }
  if (r.in(5, 0, 511)) return two_handed(items, r) ? 18 : 15;
  if (r.is(3, 1) || r.is(4, 2)) return 17;
  if (r.in(3, 0, 511)) return 18;
  if (is_bow(l)) return 19;
  if (is_crossbow(r)) return 20;
  return elf ? 14 : 13;
}

// Turns the character, puts it in the middle of its tile and ends its movement before looking at
// the code, so even a code that changes no action has these effects. Only the refusal comes before
// any change.
PoseResult Character::take_pose(std::uint8_t direction, std::uint8_t code, const items::ItemTable& items,
                                SceneRandom& random) {
  // Applies in safe zones too, unlike the mount tests in the standing and walking choices.
  if (holds_dark_horse(gear)) return PoseRefused{};
  // Direction 1 is 0 degrees and each step adds 45, so direction 8 gives 315.
  heading = static_cast<float>((static_cast<int>(direction) - 1) * 45);
  // Tiles are 100 units wide and the half aims at the centre: tile 10 gives 1050.
  x = (tile.x + 0.5f) * 100;
  y = (tile.y + 0.5f) * 100;
  moving = false;
  path.clear();
  path_index = 0;
  sub_step = 0;

  const bool e = elf();
  auto set = [&](std::uint64_t a) { action.set(a); };
  switch (code) {
    case 18:
      set(152);
      return PoseSound{111};
    case 120:
    case 121:
      // Keeps the current action; the turn and the stop above still apply.
      return PoseDone{};
    case 122:
    case 123:
      run_up = 0;
      set(own_stand_action(items));
      return PoseDone{};
    case 126: set(5); return PoseDone{};
    case 128: set(e ? 201 : 199); return PoseDone{};
    case 129: set(e ? 206 : 205); return PoseDone{};
    case 130: set(e ? 204 : 203); return PoseDone{};
    case 156: {
      set(192);
      // Picks one of six sounds, 722 to 727.
      const auto r = static_cast<std::uint16_t>(random.next() % 6);
      return PoseSound{static_cast<std::uint16_t>(722 + r)};
    }
    case 157: set(193); return PoseDone{};
    case 158: set(207); return PoseDone{};
    case 159: set(208); return PoseDone{};
    default: break;
  }
  if (code >= 131 && code <= 155) {
    const Emote& m = emotes[code - 131u];
    set(e ? m.elf_action : m.action);
    return PoseDone{};
  }
  if (code >= 160 && code <= 162) {
    set(209);
    // Codes 160 to 162 share an action but have their own sounds, 728 to 730.
    return PoseSound{static_cast<std::uint16_t>(code + 568)};
  }
  if (code >= 163 && code <= 165) {
    set(210);
    return PoseSound{731};
  }
  // A code not handled above is used directly as the action number. Codes above 211 leave the
  // action alone.
  if (code <= 211) set(code);
  return PoseDone{};
}

// Gives 46 for a bow and 47 for a crossbow, or 48 and 49 for an elf with wings. Without either
// weapon it returns nothing, and play_skill then keeps the current action.
std::optional<std::uint64_t> bow_skill_action(const Gear& g, bool elf) {
  const std::uint64_t w = (elf && g.wings().held()) ? 2 : 0;
  if (is_bow(g.left())) return 46 + w;
  if (is_crossbow(g.right())) return 47 + w;
  return std::nullopt;
}

// Chooses the action from one of two tables, by variant. A number missing from the variant table
// gets the default cast, while one missing from the other table changes nothing at all.
void Character::play_skill(std::uint8_t number, bool variant, const items::ItemTable& items, SceneRandom& random) {
  auto start = [&](std::uint64_t a) {
    action.set(a);
    skill = number;
    skill_counter = 1;
  };
  if (variant) {
    switch (number) {
      case 10: return start(150);
      case 12:
      case 65: return start(148);
      case 14: return start(149);
      case 24:
      case 52:
      case 54:
        attack_action(items, random);
        // Set after attack_action, which resets the skill to 0 for a plain attack.
        skill = number;
        skill_counter = 1;
        return;
      case 41:
      case 55: return start(61);
      case 42: return start(62);
      case 43: return start(67);
      case 47: return start(66);
      case 56: return start(141);
      default: return start(default_skill_action(*this, random));
    }
  }
  switch (number) {
    case 1: case 2: case 3: case 4: case 7: case 11: case 16: case 17: case 26: case 27: case 28:
    case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 45:
      return start(default_skill_action(*this, random));
    // Maps skills 19 to 22 onto actions 56 to 59.
    case 19: case 20: case 21: case 22: return start(number + 37u);
    case 23: {
      // Alternates by the counter that plain attacks also advance, so an attack in between shifts
      // which action comes next.
      const std::uint64_t a = attack_counter % 2 == 0 ? 60 : 41;
      ++attack_counter;
      return start(a);
    }
    case 24: case 51: case 52: case 54:
      if (const auto a = bow_skill_action(gear, elf())) action.set(*a);
      skill = number;
      skill_counter = 1;
      return;
    case 40: return start(69);
    case 43: return start(67);
    case 44: return start(133);
    case 48: return start(63);
    case 56: return start(141);
    case 57: return start(132);
    case 58:
      // Restarts skill_charge and leaves skill_counter as it was, so it can't go through start.
      action.set(68);
      skill = 58;
      skill_charge = 0;
      return;
    case 60:
    case 61:
      return start(!safe && (holds_mount(gear) || holds_dark_horse(gear)) ? 78 : 76);
    case 73: return start(134);
    default: return;
  }
}

// Plays the hit action and queues a cry. Nothing happens for a mounted or dying character or for
// zero damage.
void Character::hit_reaction(std::uint16_t damage, SceneRandom& random) {
  if (holds_mount(gear) || holds_dark_horse(gear) || damage == 0 || dying_counter != 0) return;
  // These actions are not interrupted by a hit.
  if (action.action == 62 || action.action == 63 || action.action == 68) return;
  if (action.action == 196) {
    moving = false;
    // A reaction already past its first frame is neither restarted nor given a second cry.
    if (action.frame != 0) return;
  } else {
    action.set(196);
    moving = false;
  }
  std::uint16_t sound = 0;
  if (elf()) {
    sound = random_bit(random) ? 110 : 109;
  } else if (class_byte < 128) {
    // One of 105 to 107.
    sound = static_cast<std::uint16_t>(105 + random.next() % 3);
  } else {
    sound = 454;
    // About one time in five the usual sound gives way to one of 105 to 107. The second draw
    // happens only then, so the number of random steps per hit varies.
    if (random.next() % 5 == 0) sound = static_cast<std::uint16_t>(105 + random.next() % 3);
  }
  sounds.push_back(sound);
}

// The bow and crossbow are tested before the two-handed flag, so they keep 54 and 55 whatever
// their table row says.
std::uint64_t mounted_attack_action(const Gear& g, const items::ItemTable& items) {
  const GearSlot& r = g.right();
  if (r.in(3, 0, 4)) return 52;
  if (r.in(3, 5, 511)) return 53;
  if (is_bow(g.left())) return 54;
  if (is_crossbow(r)) return 55;
  if (r.held() && two_handed(items, r)) return 51;
  return 50;
}

// Here n is the running attack counter, which makes successive swings differ. Right-hand blades
// and most of group 3 step through their actions by n, while a blade in the left hand alone and
// group 5 choose between two at random.
std::uint64_t weapon_attack_action(const Gear& g, std::uint8_t n, const items::ItemTable& items,
                                   SceneRandom& random) {
  const GearSlot& r = g.right();
  const GearSlot& l = g.left();
  if (!r.held() && !l.held()) return 34;
  if (is_blade(r)) {
    // A two-handed right blade ignores the left hand. Other than the great sword it cycles through
    // 39, 40 and 41.
    if (two_handed(items, r)) return is_great_sword(r) ? 141 : 39 + n % 3u;
    if (is_blade(l)) {
      constexpr std::array<std::uint64_t, 4> cycle{35, 37, 36, 38};
      // With a blade in both hands, n = 5 gives entry 1, which is action 37.
      return cycle[n % 4u];
    }
    return 35 + n % 2u;
  }
  if (is_blade(l)) return 37 + (random_bit(random) ? 1u : 0u);
  if (r.in(5, 0, 511)) {
    const bool two = two_handed(items, r);
    return (two ? 144 : 35) + (random_bit(random) ? 1u : 0u);
  }
  if (r.is(3, 1) || r.is(3, 2)) return 42;
  if (r.in(3, 0, 511)) return 43 + n % 3u;
  if (is_bow(l)) return g.wings().held() ? 48 : 46;
  if (is_crossbow(r)) return g.wings().held() ? 49 : 47;
  return 34;
}

// The random state advances only when the last line is reached; bows, the two special weapons and
// empty hands draw nothing.
std::optional<std::uint16_t> swing_sound(const Gear& g, SceneRandom& random) {
  const GearSlot& r = g.right();
  if (is_bow(g.left())) return 85;
  if (is_crossbow(r)) return 86;
  if (r.is(0, 10) || r.is(3, 0)) return 62;
  if (!r.held() && !g.left().held()) return std::nullopt;
  return static_cast<std::uint16_t>(60 + (random_bit(random) ? 1 : 0));
}

// Starts a plain attack, with the dark horse tested before other mounts and both only outside a
// safe zone. play_skill also uses it for some skills.
void Character::attack_action(const items::ItemTable& items, SceneRandom& random) {
  std::uint64_t next = 0;
  if (!safe && holds_dark_horse(gear)) {
    next = 80;
  } else if (riding_mount_outside(gear, safe)) {
    next = mounted_attack_action(gear, items);
  } else {
    next = weapon_attack_action(gear, attack_counter, items, random);
  }
  // A swing already under way goes on silently.
  if (next != action.action || action.frame == 0) {
    action.set(next);
    if (const auto s = swing_sound(gear, random)) sounds.push_back(*s);
  }
  // Advances even when the swing wasn't restarted, so the next call may choose a different action
  // and cut in.
  ++attack_counter;
  skill_counter = 1;
  skill = 0;
}

// Item numbers are the group times 512 plus the index, so 2056 is group 4, index 8. The base reach
// is 1.8, group 3 in the right hand gives 2.2 and the listed group 4 items give 6. The left hand
// is tested last and can only raise the result.
float attack_reach(bool right_present, std::uint16_t right_number, bool left_present, std::uint16_t left_number) {
  float reach = 1.8f;
  if (right_present) {
    const std::uint16_t n = right_number;
    if ((n >= 2056 && n <= 2062) || n == 2064 || (n >= 2066 && n <= 2559)) {
      reach = 6.0f;
    } else if (n >= 3 * 512 && n < 4 * 512) {
      reach = 2.2f;
    }
  }
  if (left_present) {
    const std::uint16_t n = left_number;
    if ((n >= 2048 && n <= 2054) || n == 2065 || (n >= 2068 && n <= 2070)) reach = 6.0f;
  }
  return reach;
}

namespace {

// Every range of actions with its speed, in order, to `put` (first, last,
// speed): every attack and cast sets them, without allocating.
template <class Put>
void each_player_action_speed(std::uint16_t a, std::uint16_t m, Put&& put) {
  // Speeds grow linearly from a base for each range: an attack speed of 100 adds 0.4, so action 34
  // gets 1.0. A magic speed of 100 adds 0.2, so action 142 gets 0.49. Entries with a bare number
  // depend on neither.
  const float c = static_cast<float>(a) * 0.004f;
  const float g = static_cast<float>(m) * 0.002f;
  put(34, 34, 0.6f + c);
  put(35, 54, 0.25f + c);
  put(55, 55, 0.25f + c);
  put(56, 57, 0.3f + c);
  put(58, 58, 0.27f + c);
  put(59, 59, 0.3f + c);
  put(60, 61, 0.24f + c);
  put(67, 67, 0.25f + c);
  put(62, 62, 0.38f);
  put(63, 63, 0.34f);
  put(66, 66, 0.3f + c);
  put(64, 65, 0.3f + c);
  put(141, 141, 0.25f + c);
  // This and the next entry overlap the range 35 to 54 and the entry for 55 above. They must stay
  // later, so that 46 to 49, 54 and 55 end up with the base of 0.3.
  put(46, 49, 0.3f + c);
  put(54, 55, 0.3f + c);
  // The quick cast reads the magic speed on the attack speed's scale.
  put(146, 146, 0.25f + static_cast<float>(m) * 0.004f);
  put(142, 145, 0.29f + g);
  put(147, 147, 0.3f + g);
  put(148, 148, 0.4f + g);
  put(149, 149, 0.6f + g);
  put(150, 150, 0.5f + g);
  put(151, 151, 0.3f + g);
  put(68, 68, 0.5f + g);
  put(69, 69, 0.3f);
  put(76, 76, 0.25f + c);
  put(77, 77, 0.28f);
  put(78, 78, 0.2f + c);
  put(79, 79, 0.3f);
  put(80, 80, 0.25f + c);
  put(81, 81, 0.4f + g);
  put(82, 82, 0.3f + g);
  put(83, 83, 0.3f);
  put(86, 86, 0.25f + c);
  put(92, 92, 0.25f + c);
  put(94, 94, 0.3f + c);
  put(95, 96, 0.25f + c);
  put(97, 97, 0.3f + c);
  put(93, 93, 0.37f + g);
  put(88, 88, 0.2f + c);
  put(90, 90, 0.3f);
  put(89, 89, 0.25f + c);
  put(91, 91, 0.4f + g);
  put(126, 131, 0.3f + c);
  put(132, 132, 0.4f + c);
  put(133, 133, 0.3f + c);
  put(134, 134, 0.2f + c);
  put(135, 135, 0.28f);
  put(192, 192, 0.3f);
  put(193, 193, 0.4f);
}

}  // namespace

// Lists the speeds in the order they are set, so overlapped actions such as 46 appear twice. Apply
// the list from front to back to let the later value win.
std::vector<ActionSpeed> player_action_speeds(std::uint16_t a, std::uint16_t m) {
  std::vector<ActionSpeed> out;
  out.reserve(128);
  each_player_action_speed(a, m, [&](std::uint64_t first, std::uint64_t last, float speed) {
    for (std::uint64_t k = first; k <= last; ++k) out.push_back({k, speed});
  });
  return out;
}

void set_player_action_speeds(model::Model* player, std::uint16_t attack_speed, std::uint16_t magic_speed) {
  if (!player) return;
  auto& actions = player->bmd.actions;
  each_player_action_speed(attack_speed, magic_speed, [&](std::uint64_t first, std::uint64_t last, float speed) {
    for (std::uint64_t k = first; k <= last; ++k) {
      // Skips actions the loaded model doesn't have.
      if (k < actions.size()) actions[k].speed = speed;
    }
  });
}

// Falls back to 0.3 when there is no model or the action is out of its range.
float action_speed(const model::Model* player, std::uint64_t action) {
  if (!player || action >= player->bmd.actions.size()) return 0.3f;
  return player->bmd.actions[action].speed;
}

// Bit 0x08 is tested first and selects its own table, then bit 0x10 for class bytes below 96. For
// index 2 the results are 1670, 27, or 22 when neither applies.
std::uint32_t class_text_number(std::uint8_t class_byte) {
  const std::uint8_t index = class_index(class_byte);
  if (class_byte & 0x08) {
    constexpr std::array<std::uint32_t, 5> texts{1669, 1668, 1670, 1671, 1672};
    return texts[index];
  }
  if (class_byte < 96 && (class_byte & 0x10)) return 25u + index;
  return 20u + index;
}

}  // namespace zarn_3d::character
