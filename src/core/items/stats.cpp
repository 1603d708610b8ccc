// An item's attributes from its row and its bits. The game's rules are
// long lists of special items; each step keeps the order the rules give,
// because later steps read what earlier ones computed.
//
// Everything is computed in 32 or 64 bits and narrowed at the end: the row's
// item level is a full u16, and a divisor of "level + 30" in 16 bits wraps
// to 0 for the highest levels.

#include <algorithm>
#include <limits>

#include <zarn_3d/core/items/stats.hpp>

namespace zarn_3d::items {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr u32 code(std::uint8_t group, std::uint8_t index) { return item_number(group, index); }
bool in(u32 n, u32 lo, u32 hi) { return n >= lo && n <= hi; }

// Low byte first: 0x2C, 0x01 reads as 300. The caller must keep at + 1 inside the row.
std::uint16_t read_u16(ByteView r, std::size_t at) { return static_cast<std::uint16_t>(r[at] | r[at + 1] << 8); }

// Holds at 65535 where a plain cast would wrap: 70000 becomes 65535, not 4464.
std::uint16_t to_u16(u64 v) { return static_cast<std::uint16_t>(std::min<u64>(v, std::numeric_limits<std::uint16_t>::max())); }

// What levels 10 to 13 add on top of the per-level part, which stops growing at 9.
u32 extra_bonus(std::uint8_t level) {
  switch (level) {
    case 10: return 4;
    case 11: return 9;
    case 12: return 15;
    case 13: return 22;
    default: return 0;
  }
}

// The second form of the level bonus, for the third wings.
u32 level_bonus_wide(std::uint8_t level) {
  u32 extra = 0;
  switch (level) {
    case 10: extra = 5; break;
    case 11: extra = 11; break;
    case 12: extra = 18; break;
    case 13: extra = 26; break;
    default: break;
  }
  // Level 11 gives 4 * 9 + 11 = 47, where level_bonus gives 36.
  return 4 * std::min<u32>(level, 9) + extra;
}

// Items whose excellent bits are their own look, not excellent options.
bool excellent_exempt(u32 n) {
  return n == code(0, 19) || n == code(2, 13) || n == code(4, 18) || n == code(5, 10) ||
         in(n, code(12, 3), code(12, 6)) || in(n, code(12, 36), code(12, 40)) || n == code(13, 30);
}

bool arrows(u32 n) { return n == code(4, 7) || n == code(4, 15); }

// The raise of an excellent base value: fixed for three weapons.
u32 excellent_raise(u32 n, u32 base, u32 lvl) {
  if (n == code(5, 7)) return 25;
  if (n == code(4, 6)) return 30;
  if (n == code(2, 6)) return 15;
  // Divides by the item level, so callers must have ruled out 0; the raised flag in item_stats
  // does that. Base 20 at item level 40 gives 500 / 40 + 5 = 17.
  return base * 25 / lvl + 5;
}

// A row value of 0 means no requirement and must stay 0, or the constant 20 would create one. Base
// 100, r 50, level 5 and factor 3 give 100 * 65 * 3 / 100 + 20 = 215. The product is taken in 64
// bits because large row values overflow 32.
std::uint16_t requirement(u32 base, u32 r, std::uint8_t level, u32 factor) {
  if (base == 0) return 0;
  return to_u16(u64{base} * (u64{r} + 3 * u64{level}) * factor / 100 + 20);
}

// Items whose required level does not get the extra 20 that item_stats adds for excellent and set
// items.
bool no_level_raise(u32 n) {
  if (n == code(0, 22) || n == code(0, 23) || n == code(2, 14) || n == code(4, 21) || n == code(5, 12)) return true;
  const u32 group = n / rows_per_group, index = n % rows_per_group;
  return group >= 7 && group <= 11 && index >= 29 && index <= 33;
}

// Pushes at most one option and, for groups up to 11 except arrows, raises the needed strength by
// 5 per step. It adds to need_strength, so it must run after requirement() has filled that in.
// With add = 3, a group 0 item gets option 80 with value 12 and 15 more strength.
void additional_option(ItemStats& s, u32 n, std::uint8_t add, std::uint8_t excellent) {
  if (add == 0) return;
  const u32 group = n / rows_per_group, index = n % rows_per_group;
  const auto times = [add](u32 k) { return static_cast<std::uint8_t>(k * add); };
  const auto push = [&s](std::uint8_t kind, std::uint8_t value) { s.options.push_back({kind, value}); };
  const auto raise_strength = [&s, add] { s.need_strength = to_u16(u64{s.need_strength} + 5u * add); };
  if (group <= 4) {
    if (arrows(n)) return;
    push(80, times(4));
    raise_strength();
  } else if (group == 5) {
    push(81, times(4));
    raise_strength();
  } else if (group == 6) {
    push(82, times(5));
    raise_strength();
  } else if (group <= 11) {
    push(83, times(4));
    raise_strength();
  } else if (group == 13) {
    if (index == 24) push(176, add);
    else if (index == 28) push(177, add);
    else if (index > 7 && index != 30) push(85, add);
  } else if (group == 12) {
    // For rows 3 to 6, bit 0x20 of the excellent byte chooses between two kinds: row 3 gives kind
    // 85 with the bit and kind 80 without it.
    const bool high = (excellent & 0x20) != 0;
    switch (index) {
      case 0: push(85, add); break;
      case 1: push(81, times(4)); break;
      case 2: push(80, times(4)); break;
      case 3: high ? push(85, add) : push(80, times(4)); break;
      case 4: high ? push(81, times(4)) : push(85, add); break;
      case 5: high ? push(80, times(4)) : push(85, add); break;
      case 6: high ? push(80, times(4)) : push(81, times(4)); break;
      default: break;
    }
  }
}

void excellent_options(ItemStats& s, u32 n, std::uint8_t e, std::uint16_t hero_level) {
  const u32 group = n / rows_per_group;
  // The order ties each bit to its kind number, 86 + k: 0x20 becomes 86 and 0x01 becomes 91, so
  // reordering the array would change the options shown.
  constexpr std::array<std::uint8_t, 6> bits{0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  const bool armour = (group >= 6 && group <= 11) || n == code(13, 8) || n == code(13, 9) ||
                      in(n, code(13, 21), code(13, 24));
  if (armour) {
    for (std::size_t k = 0; k < bits.size(); ++k) {
      if (e & bits[k]) s.options.push_back({static_cast<std::uint8_t>(86 + k), 0});
    }
    return;
  }
  const bool weapon = group <= 5 || n == code(13, 12) || n == code(13, 13) || in(n, code(13, 25), code(13, 28));
  if (!weapon) return;
  // Magic items take kinds 95 and 96 where the other weapons take 93 and 94.
  const bool magic = group == 5 || n == code(13, 12) || n == code(13, 25) || n == code(13, 27);
  // One point per 20 hero levels, so level 400 gives 20; the cap keeps the value within a byte.
  const auto level_share = static_cast<std::uint8_t>(std::min<u32>(hero_level / 20u, 255));
  if (e & 0x20) s.options.push_back({92, 0});
  if (e & 0x10) s.options.push_back({static_cast<std::uint8_t>(magic ? 95 : 93), level_share});
  if (e & 0x08) s.options.push_back({static_cast<std::uint8_t>(magic ? 96 : 94), 2});
  if (e & 0x04) s.options.push_back({97, 7});
  if (e & 0x02) s.options.push_back({98, 0});
  if (e & 0x01) s.options.push_back({99, 0});
}

}  // namespace

// Three per level up to 9, then the extra: level 11 gives 27 + 9 = 36.
u32 level_bonus(std::uint8_t level) { return 3 * std::min<u32>(level, 9) + extra_bonus(level); }

// Without a row for the item the result keeps its defaults. The steps build on one another: the
// requirements come before the additional option, which raises one of them.
ItemStats item_stats(const ItemTable& table, std::uint8_t group, std::uint8_t index, OptionBits bits,
                     std::uint16_t hero_level) {
  ItemStats s;
  const auto row = table.row(group, index);
  if (!row) return s;
  const ByteView r = *row;
  const u32 n = code(group, index);
  const u32 lvl = read_u16(r, row::item_level);
  const std::uint8_t level = bits.level();
  const bool set = bits.set_item();
  // Exempt items count as plain in the raises below, so their bits must not reach x.
  const std::uint8_t e = excellent_exempt(n) ? 0 : bits.excellent_bits();
  const bool x = set || e != 0;
  // An item level of 0 would divide by zero in the excellent raises, so such rows skip them.
  const bool raised = x && lvl != 0;
  const u32 bonus = level_bonus(level);

  s.two_handed = r[row::flag] != 0;
  s.attack_speed = r[stats_row::attack_speed];
  s.walk_speed = r[stats_row::walk_speed];
  std::copy_n(r.begin() + row::classes, s.classes.size(), s.classes.begin());
  std::copy_n(r.begin() + stats_row::resistances, s.resistances.size(), s.resistances.begin());
  s.durability_base = r[group == 5 ? row::durability_group5 : row::durability];
  s.need_command = read_u16(r, stats_row::need_command);

  // Damage: the maximum's excellent raise is worked out from the minimum.
  const u32 min_base = r[stats_row::damage_min];
  // A base of 0 stays 0, so no bonus turns an item without damage into a weapon. Minimum 20, item
  // level 40, set item at level 3: 20 + 17 + (70 / 40 + 5) + 9 = 52.
  const auto damage = [&](u32 b) -> std::uint16_t {
    if (b == 0) return 0;
    u32 v = b;
    if (raised) v += excellent_raise(n, min_base, lvl);
    if (set) v += (lvl + 30) / 40 + 5;
    return to_u16(v + bonus);
  };
  s.damage_min = damage(min_base);
  s.damage_max = damage(r[stats_row::damage_max]);

  {
    const u32 b = r[stats_row::magic_power];
    u32 v = b;
    if (raised) v += excellent_raise(n, b, lvl);
    if (set) v += (lvl + 30) / 60 + 2;
    // Halved first and given twice the level afterwards, so the order matters: 40 at level 5 gives
    // (40 + 15) / 2 = 27, then 37. Rows 8 to 15 of group 2 stop at the halved value.
    v = ((v + bonus) >> 1) & 0x7F;
    if (!in(n, code(2, 8), code(2, 15))) v += 2u * level;
    s.magic_power = static_cast<std::uint8_t>(v);
  }
  {
    const u32 b = r[stats_row::defence_rate];
    u32 v = b;
    if (raised) v += b * 25 / lvl + 5;
    s.defence_rate = static_cast<std::uint8_t>(v + bonus);
  }
  {
    u32 v = r[stats_row::defence];
    // Group 6 takes the plain level instead of the bonus and has no excellent raise. 10 at level 5
    // is 15; as a set item of item level 70 it becomes 15 * 20 / 100 + 15 + 2 = 20.
    if (group == 6) {
      v += level;
      if (set) v = v * 20 / (lvl + 30) + v + 2;
    } else {
      // The set raise works on the value already raised here. 30 at item level 60 becomes 6 + 12 +
      // 4 + 30 = 52, and the next line makes it 1 + 3 + 52 + 2 = 58.
      if (raised) v = v * 12 / lvl + lvl / 5 + 4 + v;
      if (set) v = v * 3 / (lvl + 30) + (lvl + 30) / 30 + v + 2;
      if (in(n, code(12, 3), code(12, 6)) || n == code(13, 30)) {
        v += 2 * std::min<u32>(level, 9) + extra_bonus(level);
      } else if (in(n, code(12, 36), code(12, 40))) {
        v += level_bonus_wide(level);
      } else {
        v += bonus;
      }
    }
    s.defence = to_u16(v);
  }
  if (const u32 b = r[stats_row::magic_defence]; b != 0) s.magic_defence = to_u16(b + bonus);

  // Excellent and set items are treated as 25 item levels higher, which raises every requirement
  // computed from the base.
  const u32 base = x ? lvl + 25 : lvl;
  s.need_strength = requirement(read_u16(r, stats_row::need_strength), base, level, 3);
  s.need_agility = requirement(read_u16(r, stats_row::need_agility), base, level, 3);
  s.need_vitality = requirement(read_u16(r, stats_row::need_vitality), base, level, 3);
  s.need_energy = requirement(read_u16(r, stats_row::need_energy), base, level, 4);

  {
    u32 v = read_u16(r, stats_row::need_level);
    if (v != 0) {
      if (in(n, code(12, 3), code(12, 6))) {
        v += 5u * level;
      } else if (in(n, code(12, 0), code(12, 2)) || (n >= code(13, 1) && n != code(13, 37))) {
        v += 4u * level;
      }
    }
    // Replaces whatever the row and the level gave, so it has to stand after the steps above.
    if (n == code(13, 10)) v = level < 3 ? 20 : 50;
    if (x && v != 0 && n != code(13, 37) && !no_level_raise(n)) v += 20;
    s.need_level = to_u16(v);
  }

  // Options, in the order the tooltips list them.
  if (in(n, code(12, 3), code(12, 6))) {
    // The raw bits are needed here: these items are exempt, so e is 0 for them.
    const std::uint8_t e_raw = bits.excellent_bits();
    // Level 7 gives 5 * 7 + 50 = 85.
    const auto high = static_cast<std::uint8_t>(5 * level + 50);
    if (e_raw & 0x01) s.options.push_back({100, high});
    if (e_raw & 0x02) s.options.push_back({101, high});
    if (e_raw & 0x04) s.options.push_back({102, 3});
    if (e_raw & 0x08) s.options.push_back({103, 50});
    if (e_raw & 0x10) s.options.push_back({97, 5});
  }
  // The skill number itself serves as the option kind. Its value stays 0 because the tooltip looks
  // up the mana cost instead.
  if ((bits.option & 0x80) && r[stats_row::skill] != 0) s.options.push_back({r[stats_row::skill], 0});
  if (bits.option & 0x04) {
    const bool lucky = (group <= 11 && !arrows(n)) || in(n, code(12, 0), code(12, 6)) ||
                       in(n, code(12, 36), code(12, 40)) || n == code(13, 30);
    if (lucky) s.options.push_back({84, 0});
  }
  additional_option(s, n, bits.additional(), bits.excellent);
  excellent_options(s, n, bits.excellent_bits(), hero_level);
  return s;
}

// Unpacks the option word lowest byte first and ignores its top byte. The further argument takes
// the place of the hero level, so it sets the value of the options that grow with it.
ItemAttributes ItemStatsTable::item_stats(const ItemTable& table, std::uint8_t group, std::uint8_t index,
                                          std::uint32_t option_word, std::uint16_t further) const {
  const OptionBits bits{static_cast<std::uint8_t>(option_word), static_cast<std::uint8_t>(option_word >> 8),
                        static_cast<std::uint8_t>(option_word >> 16)};
  ItemStats s = items::item_stats(table, group, index, bits, further);
  return ItemAttributes{.options = std::move(s.options), .durability_base = s.durability_base};
}

bool meets_needs(const ItemStats& s, const HeroNeeds& hero) {
  // A class number above 4 reads the last entry instead of running past the array.
  const std::uint8_t entry = s.classes[std::min<std::size_t>(hero.hero_class, 4)];
  // An entry of 0 bars the class; otherwise it is the lowest stage allowed, so 2 admits stages 2
  // and up.
  if (entry == 0 || entry > hero.stage) return false;
  return hero.strength >= s.need_strength && hero.agility >= s.need_agility && hero.vitality >= s.need_vitality &&
         hero.energy >= s.need_energy && hero.level >= s.need_level && hero.command >= s.need_command;
}

}  // namespace zarn_3d::items
