/*
 * Turns a hero's stats and worn items into the damage, defence and wizardry figures of a character
 * sheet, and paints that sheet. Inventory slots are first resolved against the item table, each
 * item's contribution is then reduced for wear, and the sums are clamped to 16 bits. The drawing
 * code does not compute these totals: it reads them from its argument, so they have to be worked
 * out beforehand and again whenever stats or gear change. Nothing is kept between calls here;
 * button and tooltip states follow from the mouse position passed in.
 */
#include <zarn_3d/app/ui/interface/windows/character_window.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include <zarn_3d/core/items/stats.hpp>

namespace zarn_3d::ui::interface {

namespace {

constexpr auto blended = gfx::state::alpha_test_blend;

// Flattens group and index into one number, so a range test can cover part of a group: code(4, 17)
// is 4 * 512 + 17 = 2065. An index of 512 or more would run into the next group.
constexpr std::uint32_t code(std::uint32_t group, std::uint32_t index) { return group * 512 + index; }
constexpr std::uint32_t group5 = code(5, 0);
constexpr std::uint32_t hand_limit = code(6, 0);  // groups 0..5 are weapons and staffs

// Both ends are inclusive.
bool in(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) { return v >= lo && v <= hi; }

// A bow the left hand holds (the arrows go in the right).
bool left_bow(std::uint32_t c) {
  return in(c, code(4, 0), code(4, 6)) || c == code(4, 17) || in(c, code(4, 20), code(4, 22));
}

// One worn item with what the totals read of it.
struct Worn {
  // Points into the caller's inventory, so a Worn must not outlive that storage. Null means the
  // slot is empty.
  const SlotItem* record = nullptr;
  // Stays 0 for an empty slot, which equals code(0, 0); check present() or counts() before
  // trusting it.
  std::uint32_t code = 0;
  items::ItemStats stats;
  std::uint8_t base_durability = 0;

  // True for a broken item too, unlike counts().
  bool present() const { return record != nullptr; }
  // A broken item gives nothing.
  bool counts() const { return record && record->item.durability > 0; }
  // Adds up repeated options of the same kind; gives 0 when there are none.
  std::uint32_t option_sum(std::uint8_t kind) const {
    std::uint32_t sum = 0;
    for (const auto& o : stats.options)
      if (o.kind == kind) sum += o.value;
    return sum;
  }
  // The counts() test is what zeroes a broken item, since worn_value takes away at most half even
  // at durability 0.
  std::uint32_t weakened(std::uint32_t value) const {
    if (!counts()) return 0;
    const auto bits = items::OptionBits::of(record->item);
    return worn_value(value, record->item.durability, base_durability, bits.level(), bits.excellent_bits() != 0,
                      bits.set_item());
  }
};

Worn worn_at(const items::ItemTable& table, std::span<const SlotItem> inventory, std::uint8_t slot,
             std::uint16_t hero_level) {
  Worn w;
  // If two records claim the same slot, the first one wins.
  const auto it = std::ranges::find_if(inventory, [&](const SlotItem& s) { return s.slot == slot; });
  if (it == inventory.end()) return w;
  w.record = &*it;
  w.code = code(it->item.group, it->item.index);
  w.stats = items::item_stats(table, it->item.group, it->item.index, items::OptionBits::of(it->item), hero_level);
  // The flat code doubles as the row number in the item table.
  w.base_durability = table.byte_at(w.code, items::row::durability);
  return w;
}

// Clamps before narrowing, because a bare cast would wrap: 70000 would show as 4464 instead of
// 65535.
std::uint16_t clamp16(std::int64_t v) { return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 65535)); }

struct Pair {
  std::int64_t min = 0, max = 0;
};

}  // namespace

// Reduces a value in steps by the share of durability lost. With base 20, level 9 and no bonus the
// maximum is 20 + 14 = 34; at durability 5 about 85% is lost, so a value of 100 drops by half to
// 50. At 50% lost or less nothing is taken.
std::uint32_t worn_value(std::uint32_t value, std::uint8_t durability, std::uint8_t base_durability,
                         std::uint8_t level, bool excellent, bool set_item) {
  std::uint32_t maximum = base_durability;
  // Levels below 5 add one each, higher ones two each: level 4 adds 4, level 5 adds 6.
  maximum += level < 5 ? level : 2u * level - 4;
  if (set_item)
    maximum += 20;
  else if (excellent)
    maximum += 15;
  // Avoids dividing by zero below; the value is then returned whole.
  if (maximum == 0) return value;
  const float lost = 1.0f - static_cast<float>(durability) / static_cast<float>(maximum);
  const float factor = lost > 0.8f ? 0.5f : lost > 0.7f ? 0.3f : lost > 0.5f ? 0.2f : 0.0f;
  const float taken = std::min(65535.0f, std::max(0.0f, factor * static_cast<float>(value)));
  // The inner min keeps the unsigned subtraction from wrapping below zero.
  return value - std::min(value, static_cast<std::uint32_t>(taken));
}

CharacterTotals character_totals(const items::ItemTable& table, const HudStatus& hud,
                                 std::span<const SlotItem> inventory) {
  const auto right = worn_at(table, inventory, 0, hud.level);
  const auto left = worn_at(table, inventory, 1, hud.level);
  const auto wings = worn_at(table, inventory, 7, hud.level);
  // Widened to 64 bits so the sums stay exact until clamp16.
  const std::int64_t str = hud.strength, agi = hud.agility, ene = hud.energy;
  const auto cls = hud.hero_class;

  // Uses counts(), so a broken bow falls back to the class formula.
  const bool archer = (left.counts() && left_bow(left.code)) ||
                      (right.counts() && (in(right.code, code(4, 8), code(4, 14)) ||
                                          in(right.code, code(4, 16), code(4, 511))));
  Pair base;
  // Each division truncates separately: strength 100 and agility 200 give 7 + 28 = 35 to 12 + 50 =
  // 62.
  if (archer) base = {str / 14 + agi / 7, str / 8 + agi / 4};
  else if (cls == 1) base = {str / 6, str / 4};
  else if (cls == 2) base = {(str + agi) / 7, (str + agi) / 4};
  else if (cls == 3) base = {str / 6 + ene / 12, str / 4 + ene / 8};
  else if (cls == 4) base = {str / 7 + ene / 14, str / 5 + ene / 10};
  else base = {str / 8, str / 4};

  if (wings.counts()) {
    const auto add = wings.weakened(wings.option_sum(80));
    base.min += add;
    base.max += add;
  }

  // Both piles start from the same base, wings included, so this copy must come after the wings
  // are added.
  Pair main = base, second = base;
  const auto hand = [](const Worn& w) {
    const auto extra = w.option_sum(80);
    return Pair{w.weakened(w.stats.damage_min + extra), w.weakened(w.stats.damage_max + extra)};
  };
  if (right.counts() && right.code < hand_limit) {
    // A group 5 item in the right hand goes to the second pile, the one the left hand also feeds;
    // the choice of shown below relies on this.
    Pair& into = right.code >= group5 ? second : main;
    const auto p = hand(right);
    into.min += p.min;
    into.max += p.max;
  }
  if (left.counts() && left.code < hand_limit) {
    const auto p = hand(left);
    second.min += p.min;
    second.max += p.max;
  }

  // Tests present(), not counts(), so a broken weapon still keeps the two-weapon formula and
  // simply adds no damage of its own.
  const bool dual = (cls == 1 || cls == 3) && right.present() && left.present() && right.code < hand_limit &&
                    left.code < hand_limit;
  // Takes 55% of each pile, truncated separately: 101 and 60 give 55 + 33 = 88.
  const Pair both{second.min * 55 / 100 + main.min * 55 / 100, second.max * 55 / 100 + main.max * 55 / 100};
  Pair shown;
  const std::uint32_t r = right.code;
  // Picks the pile to show; dual overrides the choice in all three branches.
  if (right.present() && (in(r, code(4, 8), code(4, 14)) || r == code(4, 16) || in(r, code(4, 18), code(4, 511)))) {
    shown = dual ? both : main;
  } else if ((left.present() && left_bow(left.code)) || !right.present()) {
    shown = dual ? both : second;
  } else {
    shown = dual ? both : (in(r, group5, hand_limit - 1) ? second : main);
  }

  CharacterTotals t;
  t.damage_min = clamp16(shown.min);
  t.damage_max = clamp16(shown.max);

  static constexpr std::array<std::int64_t, 5> defence_div{4, 3, 10, 5, 7};
  // The bound check keeps an unknown class from reading past the table.
  std::int64_t defence = agi / (cls < 5 ? defence_div[cls] : 5);
  for (std::uint8_t slot = 1; slot <= 6; ++slot) {
    // Slot 1 is the left hand, already looked up above.
    const auto w = slot == 1 ? left : worn_at(table, inventory, slot, hud.level);
    if (w.counts()) defence += w.weakened(w.stats.defence + w.option_sum(83));
  }
  t.defence = clamp16(defence);

  std::int64_t rate = agi / (cls == 2 ? 4 : cls == 4 ? 7 : 3);
  // The two parts are weakened apart, so each one truncates on its own.
  if (left.counts()) rate += left.weakened(left.stats.defence_rate) + left.weakened(left.option_sum(82));
  t.defence_rate = clamp16(rate);

  Pair wizardry{ene / 9, ene / 4};
  if (wings.counts()) {
    const auto add = wings.weakened(wings.option_sum(81));
    wizardry.min += add;
    wizardry.max += add;
  }
  if (right.counts()) {
    // These four codes feed wizardry from option 80, the kind that adds to damage elsewhere,
    // instead of 81.
    const bool by_damage = r == code(0, 21) || r == code(0, 23) || r == code(0, 25) || r == code(0, 31);
    const auto add = right.weakened(right.option_sum(by_damage ? 80 : 81));
    wizardry.min += add;
    wizardry.max += add;
  }
  t.wizardry_min = clamp16(wizardry.min);
  t.wizardry_max = clamp16(wizardry.max);
  return t;
}

// Classes above 4 share the last title, which also keeps the table index in range. Tier 2 has its
// own texts for classes 0 to 2 only: class 1 gives 26, while class 3 gives 23 as in the lowest
// tier.
std::uint64_t class_title_text(std::uint8_t hero_class, std::uint8_t tier) {
  const std::uint64_t m = std::min<std::uint8_t>(hero_class, 4);
  if (tier == 3) {
    static constexpr std::array<std::uint64_t, 5> third{1669, 1668, 1670, 1671, 1672};
    return third[m];
  }
  if (tier == 2) return m < 3 ? 25 + m : 20 + m;
  return 20 + m;
}

LevelSet LevelSet::load(texture::TextureContext ctx) {
  // Values are filled in by position, so this order must match the members' declaration.
  return {texture::load_interface_texture(ctx, "exit_01"), texture::load_interface_texture(ctx, "Level_box"),
          texture::load_interface_texture(ctx, "level_01"), texture::load_interface_texture(ctx, "level_02")};
}

namespace {

// Edges count as inside.
bool inside(std::array<float, 2> p, float x, float y, float w, float h) {
  return p[0] >= x && p[0] <= x + w && p[1] >= y && p[1] <= y + h;
}

std::uint8_t plus_rows(const HudStatus& hud) { return hud.hero_class == 4 ? 5 : 4; }

}  // namespace

void CharacterWindow::draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts,
                           const Draw& a) {
  if (!a.hud) return;
  const HudStatus& hud = *a.hud;
  list.push_ui_view();
  draw::push_rect(list, a.frame_upper, blended, {x0, 0, 190, 256}, {0, 0, 0.742188f, 1}, draw::white);
  draw::push_rect(list, a.frame_lower, blended, {x0, 256, 190, 177}, {0, 0, 0.742188f, 0.691406f}, draw::white);

  draw::draw_text_centered_in(fonts, list, x0 + 35, 12, 120, a.name, draw::white, {0.078f, 0.078f, 0.078f, 1},
                              true);
  // The title stays opaque for half of a cycle of about 6.3 seconds and fades out and back in the
  // other half, reaching zero near 1571 ms.
  const float alpha = std::clamp(std::sin(-0.001f * a.clock_ms) + 1.0f, 0.0f, 1.0f);
  const auto title = fmt::format("({})", texts.get(class_title_text(hud.hero_class, hud.tier)));
  draw::draw_text_centered_in(fonts, list, x0 + 22, 22, 150, title, {1, 1, 1, alpha}, draw::no_background, false);

  // One more than plus_rows, because the top box shows the level and has no button.
  const std::uint8_t boxes = hud.hero_class == 4 ? 6 : 5;
  // May be null; boxes and buttons are then skipped while the texts still appear.
  const auto* level = a.level;
  for (std::uint8_t i = 0; i < boxes && level; ++i)
    draw::push_rect(list, level->name_box, blended, {x0 + 13, 56.0f + 60.0f * i, 75, 21}, {0, 0, 0.585938f, 0.65625f},
                    draw::white);

  // The braces reject narrowing, so a signed field passed here would not compile without a cast.
  const auto filled = [&](std::uint64_t text, std::initializer_list<std::uint64_t> numbers) {
    const std::vector<std::uint64_t> args(numbers);
    return draw::fill_percent_args(texts.get(text), args);
  };
  const auto label = [&](float y, const std::string& text) {
    draw::draw_text_centered_in(fonts, list, x0 + 14, y, 70, text, {0.902f, 0.902f, 0.902f, 1}, draw::no_background,
                                true);
  };
  const auto value = [&](float y, const std::string& text, float width = 130) {
    draw::draw_text_centered_in(fonts, list, x0 + 24, y, width, text, draw::white, {0, 0, 0, 0.5f}, false);
  };

  if (hud.points > 0)
    draw::draw_text_centered_in(fonts, list, x0 + 95, 50, 80, filled(217, {hud.points}), {0, 0, 0, 1},
                                {0.118f, 0.431f, 0.784f, 1}, true);
  label(63, filled(200, {hud.level}));
  value(80, filled(201, {hud.exp, hud.next_level_exp}), 145);
  label(123, filled(202, {hud.strength}));
  value(140, filled(204, {a.totals.damage_min, a.totals.damage_max}));
  label(183, filled(205, {hud.agility}));
  value(200, filled(208, {a.totals.defence, a.totals.defence_rate}));
  value(215, filled(64, {hud.attack_speed}));
  label(243, filled(210, {hud.vitality}));
  value(260, filled(211, {hud.life, hud.life_max}));
  label(303, filled(212, {hud.energy}));
  value(320, filled(213, {hud.mana, hud.mana_max}));
  if (hud.hero_class == 0 || hud.hero_class == 3)
    value(335, filled(216, {a.totals.wizardry_min, a.totals.wizardry_max}));
  if (hud.hero_class == 4) label(360, filled(1170, {hud.command}));

  if (level) {
    draw::push_rect(list, level->close, blended, {x0 + 25, 395, 24, 24}, {0, 0, 0.75f, 0.75f}, draw::white);
    if (hud.points > 0) {
      for (std::uint8_t i = 0; i < plus_rows(hud); ++i) {
        // Starts at 115 to line up with the second box, at 56 + 60 = 116.
        const float y = 115.0f + 60.0f * i;
        const bool pressed = a.left_held && inside(a.mouse, x0 + 125, y, 24, 24);
        draw::push_rect(list, pressed ? level->plus_pressed : level->plus, blended, {x0 + 125, y, 24, 24},
                        {0, 0, 0.75f, 0.75f}, draw::white);
      }
    }
  }
  // Repeats the close button's rectangle, so move both together.
  if (inside(a.mouse, x0 + 25, 395, 24, 24)) draw::draw_framed_text(fonts, list, x0 + 25, 382, texts.get(222));
}

}  // namespace zarn_3d::ui::interface
