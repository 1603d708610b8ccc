/*
 * Judges and converts the worn items of a character, for code that compares, draws or arms it.
 * Slots arrive either as a whole Gear or as raw item records, and small predicates on group and
 * index sort them into bows, crossbows, blades and mounts. The choice of the item on the back
 * builds on those predicates, while its placement and the arrow kinds go by plain item codes.
 * Nothing here keeps state, so the functions can be called in any order.
 */
#include <zarn_3d/core/creatures/character/gear.hpp>

#include <zarn_3d/core/creatures/character/table.hpp>

namespace zarn_3d::character {

// Two empty slots are equal whatever group, index or level they still carry, so leftovers in an
// empty slot do not count as a change of gear.
bool same_slot(const GearSlot& a, const GearSlot& b) {
  if (!a.held() && !b.held()) return true;
  return a == b;
}

bool same_gear(const Gear& a, const Gear& b) {
  for (std::size_t s = 0; s < gear_slots; ++s) {
    if (!same_slot(a.slots[s], b.slots[s])) return false;
  }
  return true;
}

bool is_bow(const GearSlot& s) { return s.in(4, 0, 6) || s.is(4, 17) || s.in(4, 20, 22); }
// Indices 20 to 22 pass is_bow as well, so the hand has to settle it: back_item asks for a bow in
// the left and a crossbow in the right.
bool is_crossbow(const GearSlot& s) { return s.in(4, 8, 14) || s.is(4, 16) || s.in(4, 18, 511); }
bool is_great_sword(const GearSlot& s) { return s.is(0, 21) || s.is(0, 23) || s.is(0, 25) || s.is(0, 31); }
bool is_blade(const GearSlot& s) { return s.held() && s.group <= 2; }
bool holds_mount(const Gear& g) { return g.pet().is(13, 2) || g.pet().is(13, 3); }
bool holds_dark_horse(const Gear& g) { return g.pet().is(13, 4); }

namespace gear {
// Copies the slots up to the boots; the entries after them stay value-initialised. Option2 sits at
// bit 16, above the item number.
std::array<EquipmentSlot, 12> slots_from_appearance(const Gear& g) {
  std::array<EquipmentSlot, 12> out{};
  for (std::size_t s = 0; s <= slot::boots; ++s) {
    const GearSlot& x = g.slots[s];
    out[s] = {x.present, std::uint32_t{x.number()} | std::uint32_t{x.option2} << 16};
  }
  return out;
}
}  // namespace gear

// Byte 0 serves twice: 2 marks the slot as not present, and the value is also kept as option1. A
// record 1, 0, 4, 7, 9 becomes item 4-7 at level 9 with option1 1 and option2 0. A missing record
// leaves an empty slot.
std::array<GearSlot, 5> gear_from_items(const std::array<std::optional<ItemRecord>, 5>& records) {
  std::array<GearSlot, 5> out{};
  for (std::size_t k = 0; k < 5; ++k) {
    if (!records[k]) continue;
    const ItemRecord& r = *records[k];
    out[k] = {static_cast<std::uint8_t>(r[0] != 2), r[2], r[3], r[4], r[0], r[1]};
  }
  return out;
}

bool back_mode(bool safe, std::uint8_t map) { return safe && !(map >= 11 && map <= 23); }

// Picks one hand first and checks it afterwards, with no second try: when put away, a sword held
// only in the left hand gives nothing, because the choice falls to the empty right hand.
std::optional<BackItem> back_item(const GearSlot& right, const GearSlot& left, bool put_away) {
  std::optional<BackItem> chosen;
  const BackItem from_right{slot::right_hand, true};
  const BackItem from_left{slot::left_hand, false};
  if (put_away) {
    if (is_bow(left)) {
      chosen = from_left;
    } else if (is_crossbow(right)) {
      chosen = from_right;
    } else if (left.is(4, 7)) {
      chosen = from_left;
    } else {
      chosen = from_right;
    }
  } else if (left.is(4, 7)) {
    chosen = from_left;
  } else if (right.is(4, 15)) {
    chosen = from_right;
  }
  if (!chosen) return std::nullopt;
  const GearSlot& s = chosen->from_right ? right : left;
  if (!s.held() || s.number() > 3583) return std::nullopt;
  return chosen;
}

BackPlacement back_placement(std::uint32_t code) {
  const BackPlacement ordinary{{70, 0, 90}, {-20, 5, 40}};
  if (code >= 6818) return {{0, 90, 0}, {-47, -7, 0}};
  // These codes lie inside the wide range 2682 to 3193 tested below, so they must come first. 2697
  // and 2699 are left out here and take that range's placement.
  if ((code >= 2690 && code <= 2696) || code == 2698 || code == 2700 || code == 2701) {
    return {{0, 20, 180}, {-10, 8, 40}};
  }
  if (code == 2702) return {{-60, 0, -80}, {-5, 20, 0}};
  if (code == 3203) return {{110, 180, 90}, {-10, 5, -10}};
  if ((code >= 2682 && code <= 3193) || code == 3202) return {{70, 0, 90}, {-10, 5, 10}};
  return ordinary;
}

ArrowKinds arrow_kinds(std::uint32_t right_code, std::uint32_t left_code) {
  ArrowKinds out;
  auto bow = [](std::uint32_t code) -> std::optional<std::uint16_t> {
    if (code < item_code(4, 0) || code > item_code(4, 22)) return std::nullopt;
    switch (code - item_code(4, 0)) {
      case 0: case 1: case 3: case 4: case 5: return 247;
      case 2: return 251;
      case 6: return 253;
      case 17: return 276;
      case 20: return 313;
      case 21: return 277;
      case 22: return 278;
      default: return std::nullopt;
    }
  };
  auto crossbow = [](std::uint32_t code) -> std::optional<std::uint16_t> {
    if (code < item_code(4, 8) || code > item_code(4, 19)) return std::nullopt;
    // The cases count from 4-0, not from the 4-8 where the range starts.
    switch (code - item_code(4, 0)) {
      case 8: case 9: return 248;
      case 10: return 252;
      case 11: return 250;
      case 12: return 249;
      case 13: return 255;
      case 14: return 254;
      case 16: return 275;
      case 18: return 299;
      case 19: return 302;
      default: return std::nullopt;
    }
  };
  out.right = crossbow(right_code);
  out.left = bow(left_code);
  return out;
}

// Entry 0 is an extra head and entries 1 to 5 follow helm to boots, which must be consecutive
// slots. An item without a model name in the table falls back to the class's own part.
std::array<BodyPart, 6> body_part_models(const Gear& g) {
  std::array<BodyPart, 6> out{};
  for (std::size_t k = 0; k < 5; ++k) {
    const GearSlot& s = g.slots[slot::helm + k];
    if (s.held() && table::item_model_name(s.group, s.index)) {
      out[k + 1] = {BodyPart::Item, s.group, s.index, s.level, s.option1, s.option2, static_cast<std::uint8_t>(k)};
    } else {
      out[k + 1] = {BodyPart::ClassPart, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(k)};
    }
  }
  const GearSlot& helm = g.slots[slot::helm];
  // These helms leave the face bare, so the class head is drawn under them.
  if (helm.is(7, 0) || helm.is(7, 2) || helm.in(7, 10, 13)) out[0] = {BodyPart::ClassPart, 0, 0, 0, 0, 0, 0};
  return out;
}

}  // namespace zarn_3d::character
