// Tooltip lines, name colours, repair costs and information boxes. The
// orders of the lines and the lists of special items are the game's; they
// are kept as they come so a tooltip reads the same as in every other
// window that shows one.

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <zarn_3d/core/items/tooltip.hpp>
#include <zarn_3d/core/map/terrain/truncate.hpp>

namespace zarn_3d::items::tooltip {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr u32 code(std::uint8_t group, std::uint8_t index) { return item_number(group, index); }
bool in(u32 n, u32 lo, u32 hi) { return n >= lo && n <= hi; }

// Text numbers.
namespace text {
// These numbers look up templates in the text table; fill_text puts the values in for their
// placeholders.
constexpr u32 one_handed = 40, two_handed = 41;
constexpr u32 resistance_names = 48;  // seven, one per resistance
constexpr u32 class_usable = 61;
constexpr u32 sell_price = 63, attack_speed = 64, defence = 65, magic_defence = 66, defence_rate = 67,
              walk_speed = 68;
constexpr u32 stack_count = 69, charge_count = 70, durability = 71, resistance = 72;
constexpr u32 need_strength = 73, shortfall = 74, need_agility = 75, need_level = 76, need_energy = 77;
constexpr u32 wizard_gloves = 78, magic_power = 79, magic_boots = 93, luck_second = 94;
constexpr u32 ring_count = 95, arrow_attack = 88, arrow_level = 577;
constexpr u32 excellent = 620, repair_price = 238;
constexpr u32 buy_price = 1620, staff_power = 1234;
constexpr u32 need_vitality = 1930, need_command = 698;
}  // namespace text

// Their names take colour 6 before any other rule is tried, here and in the repair box.
bool magenta(u32 n) { return n == code(0, 19) || n == code(2, 13) || n == code(4, 18) || n == code(5, 10); }

// These keep the base name colour even with excellent or set bits, because item_name_colour
// returns before it tests those.
bool wings_or_cape(u32 n) {
  return in(n, code(12, 3), code(12, 6)) || in(n, code(12, 36), code(12, 40)) || n == code(13, 30);
}

// Colour 3 whatever the level or options; the test comes ahead of the level and excellent rules.
bool always_gold(u32 n) {
  return n == code(13, 16) || n == code(13, 17) || n == code(13, 52) || n == code(13, 53) || n == code(12, 15) ||
         n == code(14, 13) || n == code(14, 14) || in(n, code(14, 16), code(14, 19)) || n == code(14, 22) ||
         n == code(14, 31) || in(n, code(14, 65), code(14, 67));
}

// Arrows keep their count in the durability field, so they show a stack line and are left out of
// repairs.
bool arrows(u32 n) { return n == code(4, 7) || n == code(4, 15); }

// Items that list no classes and no extra lines.
bool classless(u32 n) {
  return n == code(13, 10) || n == code(13, 19) || n == code(13, 29) || n == code(13, 37) ||
         in(n, code(13, 39), code(13, 48)) || in(n, code(13, 54), code(13, 61)) || n == code(14, 53) ||
         n == code(14, 54) || in(n, code(14, 58), code(14, 62)) || in(n, code(14, 70), code(14, 77)) ||
         n == code(12, 26) || n == code(12, 30) || n == code(12, 31) || in(n, code(14, 78), code(14, 82));
}

// Level 7 and up wins over the options; below that, any option at all lifts the colour from 0 to
// 1.
std::uint8_t base_colour(std::uint8_t level, const ItemStats& stats) {
  if (level >= 7) return 3;
  return stats.options.empty() ? 0 : 1;
}

// The text of a class at a stage; none where the class has no such stage.
std::optional<u32> class_stage_text(std::size_t cls, std::uint8_t stage) {
  // One row per class, one column per stage. The zeros mark classes 3 and 4, which have no second
  // stage.
  constexpr std::array<std::array<u32, 3>, 5> names{{
      {20, 25, 1669},
      {21, 26, 1668},
      {22, 27, 1670},
      {23, 0, 1671},
      {24, 0, 1672},
  }};
  // Stage 0 means the class cannot use the item, so it has no text, and the tooltip passes over
  // that class.
  if (cls >= names.size() || stage < 1 || stage > 3) return std::nullopt;
  const u32 t = names[cls][stage - 1u];
  if (t == 0) return std::nullopt;
  return t;
}

// The option line's text number for a kind, or none for a kind without one.
// Skill kinds take the skill's value instead of the option's.
struct OptionText {
  u32 number = 0;
  // Set when the line shows the mana cost of the skill instead of the option's own value.
  bool skill = false;
};
std::optional<OptionText> option_text(std::uint8_t kind) {
  // A run of kinds maps to a run of texts by a fixed offset: 18 becomes 80 and 24 becomes 86.
  if (kind >= 18 && kind <= 24) return OptionText{kind + 62u, true};
  switch (kind) {
    case 49: return OptionText{745, true};
    case 54: return OptionText{920, true};
    case 56: return OptionText{98, true};
    case 60: return OptionText{1210, true};
    case 62: return OptionText{1189, true};
    case 66: return OptionText{1186, true};
    case 76: return OptionText{1928, true};
    case 84: return OptionText{87, false};
    case 85: return OptionText{92, false};
    case 110: return OptionText{746, false};
    case 140: return OptionText{985, false};
    case 141: return OptionText{986, false};
    case 142: return OptionText{988, false};
    case 143: return OptionText{987, false};
    case 144: return OptionText{954, false};
    case 148: return OptionText{577, false};
    case 150: return OptionText{959, false};
    case 176: return OptionText{1087, false};
    case 177: return OptionText{1088, false};
    default: break;
  }
  // 80 to 83 become 88 to 91. Kinds 84 and 85 lie between this run and the next and have their own
  // cases above.
  if (kind >= 80 && kind <= 83) return OptionText{kind + 8u, false};
  // 86 becomes 622 and 99 becomes 635, which covers the armour and weapon options that
  // excellent_options pushes.
  if (kind >= 86 && kind <= 99) return OptionText{kind + 536u, false};
  if (kind >= 100 && kind <= 104) return OptionText{kind + 640u, false};
  if (kind >= 105 && kind <= 107) return OptionText{kind + 1568u, false};
  // The tooltip skips a kind without a text, so an unknown option leaves no line.
  return std::nullopt;
}

bool staff_of_power(u32 n) { return n == code(0, 21) || n == code(0, 23) || n == code(0, 25) || n == code(0, 31); }

// Collects tooltip lines in the order they are added and looks up their texts. It keeps a
// reference to the text table, so the table must outlive it.
class Lines {
 public:
  explicit Lines(const text_table::TextTable& texts) : texts_(texts) {}

  std::string_view text(u32 number) const { return texts_.get(number); }
  void spacer() { out_.push_back({std::string(spacer_text), 0, 0}); }
  // The arguments come as colour, then bold, while TooltipLine stores bold before colour; keep the
  // two orders apart.
  void add(std::string line, std::uint8_t colour, std::uint8_t bold = 0) {
    out_.push_back({std::move(line), bold, colour});
  }
  // A text without values; "%%" still becomes "%".
  void add_text(u32 number, std::uint8_t colour, std::uint8_t bold = 0) { add(fill_text(text(number), {}), colour, bold); }
  void add_number(u32 number, u64 value, std::uint8_t colour, std::uint8_t bold = 0) {
    const std::array<u64, 1> v{value};
    add(fill_text(text(number), v), colour, bold);
  }
  // Moves the lines out, so it has to be the last call on the object.
  std::vector<TooltipLine> take() { return std::move(out_); }

 private:
  const text_table::TextTable& texts_;
  std::vector<TooltipLine> out_;
};

PricedItem priced(const ItemData& item) { return PricedItem::from(item); }

// The maximum depends on the option, excellent and set bits as well as on the base from the row.
std::uint16_t item_max_durability(const ItemData& item, const ItemStats& stats) {
  const OptionBits b = OptionBits::of(item);
  return max_durability(stats.durability_base, code(item.group, item.index), b.option, b.excellent, b.set);
}

// A need of 0 adds nothing. Need 120 against 100 adds the requirement in colour 2 and a second
// line with the missing 20; a need that is met adds one line in colour 0.
void requirement_line(Lines& lines, u32 number, std::uint16_t need, std::uint16_t have) {
  if (need == 0) return;
  const bool short_of = have < need;
  lines.add_number(number, need, short_of ? 2 : 0);
  if (short_of) lines.add_number(text::shortfall, need - have, 2);
}

std::string level_suffix(std::string name, std::uint8_t level) {
  if (level >= 1) return fmt::format("{} +{}", name, level);
  return name;
}

}  // namespace

std::string debug_form(const TooltipLine& line) {
  return zarn_client::debug::Struct("TooltipLine")
      .field("text", line.text)
      .field("bold", line.bold)
      .field("colour", line.colour)
      .finish();
}

// Codes 5, 7 and 8 have no case here, so their text is white and the bar from line_bar tells them
// apart. Code 9 has both, green text on a blue bar.
Color line_colour(std::uint8_t code) {
  switch (code) {
    case 1: return {0.5f, 0.7f, 1.0f, 1};
    case 2: return {1.0f, 0.2f, 0.1f, 1};
    case 3: return {1.0f, 0.8f, 0.1f, 1};
    case 4: return {0.1f, 1.0f, 0.5f, 1};
    case 6: return {1.0f, 0.1f, 1.0f, 1};
    case 9: return {0, 1, 0, 1};
    case 10: return {0.4f, 0.4f, 0.4f, 1};
    case 11: return {0.8f, 0.5f, 0.8f, 1};
    default: return {1, 1, 1, 1};
  }
}

// No value means the line is drawn without a bar, as for codes 0 to 4.
std::optional<Color> line_bar(std::uint8_t code) {
  switch (code) {
    case 5: return Color{0.627f, 0, 0, 1};
    case 7: return Color{0, 0, 0.627f, 1};
    case 8: return Color{0.627f, 0.4f, 0, 1};
    case 9: return Color{0.235f, 0.235f, 0.784f, 1};
    default: return std::nullopt;
  }
}

std::string format_thousands(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in before a digit when the digits left, itself included, are a multiple of
    // three. In 1234567 that is at i = 1 with 6 left and i = 4 with 3 left, giving 1,234,567. The
    // test on i keeps a comma off the front of 123456.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Numbers and texts are consumed by separate counters, so "%s: %d%%" with the text Ice and the
// number 5 gives "Ice: 5%" however the two kinds are mixed.
std::string fill_text(std::string_view text, std::span<const std::uint64_t> numbers,
                      std::span<const std::string_view> texts) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t next_number = 0, next_text = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A percent sign at the very end has no letter after it and is copied as it is.
    if (c != '%' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const char k = text[i + 1];
    if (k == 'd' || k == 'u') {
      // With no number left the placeholder vanishes, whereas a %s without a text stays visible.
      if (next_number < numbers.size()) out += std::to_string(numbers[next_number++]);
      ++i;
    } else if (k == 's') {
      if (next_text < texts.size()) {
        out += texts[next_text++];
      } else {
        out += "%s";
      }
      ++i;
    } else if (k == '%') {
      out += '%';
      ++i;
    } else {
      // Copies just the percent sign; the letter after it is not skipped, so the next pass copies
      // it.
      out += c;
    }
  }
  return out;
}

// The first matching rule wins, so the order is the rule: a set item shows 9 even if it is also
// excellent, and neither test is reached for wings or the fixed colours.
std::uint8_t item_name_colour(const ItemData& item, const ItemStats& stats) {
  const u32 n = code(item.group, item.index);
  const OptionBits bits = OptionBits::of(item);
  if (magenta(n)) return 6;
  if (always_gold(n)) return 3;
  const std::uint8_t base = base_colour(bits.level(), stats);
  if (wings_or_cape(n)) return base;
  if (bits.set_item()) return 9;
  // Excellent bits alone are not enough; without a listed option the name keeps its base colour.
  if (bits.excellent_bits() != 0 && !stats.options.empty()) return 4;
  return base;
}

// Builds the box from top to bottom: price, name, values, requirements, classes, options, with
// spacers between. The hero supplies the level that some option values grow with and decides which
// requirement and class lines are marked. surcharge is a percentage and affects the buying price
// alone.
std::vector<TooltipLine> item_tooltip_lines(const ItemData& item, const TooltipSources& from, const HeroNeeds& hero,
                                            TooltipPrice price, std::uint32_t surcharge) {
  const OptionBits bits = OptionBits::of(item);
  const std::uint8_t group = item.group;
  const u32 n = code(group, item.index);
  const std::uint8_t level = bits.level();
  const bool excellent = bits.excellent_bits() != 0;
  const ItemStats s = item_stats(from.items, group, item.index, bits, hero.level);
  const auto row = from.items.row(group, item.index);
  const std::uint8_t name_colour = item_name_colour(item, s);
  Lines lines(from.texts);

  lines.spacer();
  if (price != TooltipPrice::None && item_has_value(priced(item))) {
    const ItemStatsTable stats_table;
    const auto mode = price == TooltipPrice::Buy ? items::PriceMode::Buy : items::PriceMode::Sell;
    // Clamped at 0 before the cast, since a negative value would turn into a huge unsigned one.
    const auto value = static_cast<u64>(std::max<std::int64_t>(0, item_value(from.items, priced(item), mode, stats_table)));
    if (price == TooltipPrice::Buy) {
      // Whole division rounds the surcharge down: 1000 at 3 percent shows 1,030, while 50 shows
      // 51. The text takes the price with surcharge first and the plain price second.
      const std::string with = format_thousands(value + value * surcharge / 100);
      const std::string plain = format_thousands(value);
      const std::array<std::string_view, 2> t{with, plain};
      lines.add(fill_text(lines.text(text::buy_price), {}, t), name_colour);
    } else {
      const std::string plain = format_thousands(value);
      const std::array<std::string_view, 1> t{plain};
      const std::array<u64, 1> v{value};
      // The value goes in both as a number and as grouped text, so the template may use either %d
      // or %s.
      lines.add(fill_text(lines.text(text::sell_price), v, t), name_colour);
    }
    lines.spacer();
  }

  std::string name = from.items.name(group, item.index);
  if (bits.set_item()) {
    // Bit 8 of the item number is cleared for the lookup, so 0x10A and 0x00A find the same set.
    if (const auto set = sets::set_name(from.sets, n & ~0x100u, bits.set)) name = fmt::format("{} {}", *set, name);
  }
  // Added after the set name, so the excellent word ends up in front of it; the level suffix comes
  // last of all.
  if (excellent) name = fmt::format("{} {}", lines.text(text::excellent), name);
  lines.add(level_suffix(std::move(name), level), name_colour, 1);
  lines.spacer();

  if (group != 15 && s.damage_min != 0) {
    lines.add(fmt::format("{}: {} ~ {}", lines.text(s.two_handed ? text::two_handed : text::one_handed), s.damage_min,
                          s.damage_max),
              excellent ? 1 : 0);
  }
  if (s.defence != 0) lines.add_number(text::defence, s.defence, excellent && group >= 7 && group <= 11 ? 1 : 0);
  if (s.magic_defence != 0) lines.add_number(text::magic_defence, s.magic_defence, 0);
  // Tests the row and not the computed rate, because item_stats adds the level bonus even to a
  // rate of 0 and the line would then appear on items that have none.
  if (row && (*row)[stats_row::defence_rate] != 0) lines.add_number(text::defence_rate, s.defence_rate, excellent ? 1 : 0);
  if (s.attack_speed != 0) lines.add_number(text::attack_speed, s.attack_speed, 0);
  if (s.walk_speed != 0) lines.add_number(text::walk_speed, s.walk_speed, 0);

  // What the durability field means depends on the item: a count for these, a count or charge for
  // the next two cases, and wear for the rest.
  const bool stack = in(n, code(14, 0), code(14, 8)) || in(n, code(14, 35), code(14, 40)) ||
                     in(n, code(14, 46), code(14, 50)) || arrows(n);
  if (stack) {
    lines.add_number(text::stack_count, item.durability, 0);
  } else if (n == code(13, 10)) {
    lines.add_number(text::ring_count, item.durability, 0);
  } else if (in(n, code(13, 0), code(13, 7))) {
    lines.add_number(text::charge_count, item.durability, 0);
  } else if (s.durability_base != 0) {
    // Current against maximum durability; an item whose row has a base of 0 gets no line at all.
    const std::array<u64, 2> v{item.durability, item_max_durability(item, s)};
    lines.add(fill_text(lines.text(text::durability), v), 0);
  }
  if (arrows(n) && level >= 1) {
    // Level 2 shows 2 * 2 + 1 = 5.
    lines.add_number(text::arrow_level, 2u * level + 1u, 1);
    lines.add_number(text::arrow_attack, 1, 1);
  }

  for (std::size_t k = 0; k < s.resistances.size(); ++k) {
    if (s.resistances[k] == 0) continue;
    // The row just says whether the resistance exists; the number shown comes from the item level,
    // so level 4 shows 5.
    const std::array<u64, 1> v{level + 1u};
    const std::array<std::string_view, 1> t{lines.text(text::resistance_names + static_cast<u32>(k))};
    lines.add(fill_text(lines.text(text::resistance), v, t), 0);
  }

  if (n != code(13, 14)) requirement_line(lines, text::need_level, s.need_level, hero.level);
  requirement_line(lines, text::need_strength, s.need_strength, hero.strength);
  requirement_line(lines, text::need_agility, s.need_agility, hero.agility);
  requirement_line(lines, text::need_vitality, s.need_vitality, hero.vitality);
  requirement_line(lines, text::need_energy, s.need_energy, hero.energy);
  requirement_line(lines, text::need_command, s.need_command, hero.command);

  if (!classless(n)) {
    lines.spacer();
    // An entry of 1 for every class means anyone can use the item, and the list is left out.
    const bool everyone = std::ranges::all_of(s.classes, [](std::uint8_t e) { return e == 1; });
    if (!everyone) {
      for (std::size_t c = 0; c < s.classes.size(); ++c) {
        const std::uint8_t stage = s.classes[c];
        const auto name_text = class_stage_text(c, stage);
        if (!name_text) continue;
        const std::array<std::string_view, 1> t{lines.text(*name_text)};
        // The hero's own class at a high enough stage is shown plain; the others, and an own class
        // still below the stage, get colour 5 with its red bar.
        const bool own = c == hero.hero_class && hero.stage >= stage;
        lines.add(fill_text(lines.text(text::class_usable), {}, t), own ? 0 : 5);
      }
    }
    // Each extra line brings its own spacer, so items without one leave no gap.
    const auto extra = [&lines](std::string line) {
      lines.spacer();
      lines.add(std::move(line), 1, 1);
    };
    if (group == 10 && level >= 5) extra(fill_text(lines.text(text::magic_boots), {}));
    if (group == 11 && level >= 5) extra(fill_text(lines.text(text::wizard_gloves), {}));
    const std::array<u64, 1> power{s.magic_power};
    if (group == 5 || staff_of_power(n)) extra(fill_text(lines.text(text::magic_power), power));
    // The same rows for which item_stats leaves out the second level term of the magic power.
    if (in(n, code(2, 8), code(2, 15))) extra(fill_text(lines.text(text::staff_power), power));
  }

  if (!s.options.empty()) {
    lines.spacer();
    for (const ItemOption& o : s.options) {
      const auto t = option_text(o.kind);
      if (!t) continue;
      // Skill options are stored with value 0, so their number has to come from the skill table.
      const u64 value = t->skill ? from.skills.mana_cost(o.kind) : o.value;
      lines.add_number(t->number, value, 1);
      if (o.kind == 84) lines.add_text(text::luck_second, 1);
      if (o.kind == 49) lines.add_text(179, 5);
      if (o.kind == 62) lines.add_text(1201, 5);
      // Text 89 is the line of kind 81, so on these weapons one additional option shows twice with
      // the same value, once under each text.
      if (o.kind == 80 && staff_of_power(n)) lines.add_number(89, o.value, 1);
    }
  }
  lines.spacer();
  return lines.take();
}

std::uint32_t text_size_for_width(float logical_width) {
  // The cap keeps the conversion within 32 bits; a width of 0 or below counts as 0 and gets the
  // smallest size.
  const auto w = logical_width > 0 ? static_cast<std::uint32_t>(std::min(logical_width, 1e9f)) : 0u;
  if (w < 720) return 12;
  if (w < 912) return 13;
  if (w < 1152) return 14;
  return 15;
}

// Converts the text size to a screen 480 units high: width 1024 picks size 14, and at height 768
// that is 14 * 480 / 768 = 8.75. A height of 0 or below is taken as 480, which avoids dividing by
// zero.
float line_height(float logical_width, float logical_height) {
  const float h = logical_height > 0 ? logical_height : 480.0f;
  return static_cast<float>(text_size_for_width(logical_width)) * 480.0f / h;
}

float lines_height(std::span<const TooltipLine> lines, float logical_width, float logical_height) {
  const float lh = line_height(logical_width, logical_height);
  const auto spacers = static_cast<float>(std::ranges::count_if(lines, is_spacer));
  const float full = static_cast<float>(lines.size()) - spacers;
  // Spacers are half as tall as text: 10 lines with 4 spacers make 6 + 2 = 8 line heights.
  return full * lh + spacers * lh * 0.5f;
}

// The box goes above the anchor, and below the item if its top would leave the screen. With anchor
// 50 and height 120 the top would be -70, so an item 2 cells high puts it at 50 + 2 * 20 = 90. The
// x value is passed through unchanged.
std::array<float, 2> tooltip_position(float logical_width, float logical_height, std::span<const TooltipLine> lines,
                                      float anchor_x, float anchor_y, std::uint8_t item_height) {
  const float h = std::floor(lines_height(lines, logical_width, logical_height));
  float y = std::floor(anchor_y - h);
  if (y < 0) y = anchor_y + static_cast<float>(item_height) * 20.0f;
  return {anchor_x, y};
}

// repair_all_cost has its own list, so a change here does not reach it; repair_cost_lines starts
// from this one and adds more items.
bool item_needs_no_repair(std::uint32_t n) {
  if (n / rows_per_group >= 14) return true;
  return in(n, code(12, 7), code(12, 19)) || in(n, code(13, 0), code(13, 4)) || n == code(13, 10) ||
         in(n, code(13, 14), code(13, 20)) || in(n, code(13, 40), code(13, 48)) || in(n, code(13, 54), code(13, 61)) ||
         arrows(n);
}

// The hero level is passed as 0 because just the durability base is taken from these stats.
RepairCost repair_cost(const ItemTable& table, const ItemData& item, std::uint32_t step) {
  const ItemStats s = item_stats(table, item.group, item.index, OptionBits::of(item), 0);
  RepairCost out{.cost = 0, .durability = item.durability, .maximum = item_max_durability(item, s)};
  // Without a maximum there is no worn share to compute, and the division below would be by zero.
  if (out.maximum == 0) return out;
  const ItemStatsTable stats_table;
  const std::int64_t value = item_value(table, priced(item), items::PriceMode::Repair, stats_table);
  // The worn share: 30 of 50 left gives 0.4. Durability at or above the maximum gives 0 or less,
  // and the cost stays 0.
  const double f = 1.0 - static_cast<double>(item.durability) / static_cast<double>(out.maximum);
  double cost = 0;
  if (f > 0) {
    const auto worn = static_cast<double>(static_cast<float>(f));
    const auto v = static_cast<double>(std::clamp<std::int64_t>(value, 0, 400'000'000));
    // The two roots together raise the value to the power 0.75. Value 10,000 with half worn away
    // gives 0.5 * (3 * 100 * 10) + 1 = 1501.
    cost = worn * (3.0 * std::sqrt(v) * std::sqrt(std::sqrt(v))) + 1.0;
    // The game's factors are single-precision constants; widening them keeps
    // its rounding.
    if (item.durability == 0) cost *= static_cast<double>(1.4f);
  }
  // Each step adds 5 percent of the cost, so 1000 at step 2 comes to about 1100.
  const double total = cost + static_cast<double>(step) * cost * static_cast<double>(0.05f);
  const std::int64_t whole = std::max<std::int32_t>(0, terrain::truncate_i32(total));
  out.cost = static_cast<std::uint32_t>(round_price(whole));
  return out;
}

std::uint32_t repair_all_cost(const ItemTable& table, std::span<const SlotItem> inventory, std::uint32_t step) {
  u64 sum = 0;
  for (const SlotItem& r : inventory) {
    const u32 n = code(r.item.group, r.item.index);
    const bool skipped = in(n, code(13, 0), code(13, 5)) || n == code(13, 10) || n == code(13, 31) ||
                         n == code(13, 37) || n == code(13, 38) || arrows(n) || r.item.group >= 14 ||
                         in(n, code(13, 14), code(13, 20)) || in(n, code(12, 7), code(12, 19));
    // These rows are passed over from slot 12 on; in slots 0 to 11 they are still charged.
    const bool bag_skipped = r.slot >= 12 && (in(n, code(13, 43), code(13, 48)) || in(n, code(13, 54), code(13, 61)));
    if (skipped || bag_skipped) continue;
    const RepairCost c = repair_cost(table, r.item, step);
    // Also drops items with a maximum of 0, for which repair_cost returned early.
    if (c.durability >= c.maximum) continue;
    sum += c.cost;
  }
  // Summed in 64 bits and held at the largest 32-bit value, so a long list cannot wrap to a small
  // price.
  return static_cast<std::uint32_t>(std::min<u64>(sum, std::numeric_limits<std::uint32_t>::max()));
}

// No value means the item gets no repair box, which differs from a box showing a cost of 0.
std::optional<std::vector<TooltipLine>> repair_cost_lines(const ItemData& item, const ItemTable& table,
                                                          const text_table::TextTable& texts, std::uint32_t step) {
  const u32 n = code(item.group, item.index);
  if (item_needs_no_repair(n) || n == code(13, 4) || n == code(13, 5) || n == code(13, 7) || n == code(13, 11) ||
      in(n, code(13, 32), code(13, 38)) || (item.group == 13 && item.index >= 49)) {
    return std::nullopt;
  }
  const OptionBits bits = OptionBits::of(item);
  const ItemStats s = item_stats(table, item.group, item.index, bits, 0);
  const RepairCost cost = repair_cost(table, item, step);
  const bool excellent = bits.excellent_bits() != 0;
  const std::uint8_t base = base_colour(bits.level(), s);
  std::uint8_t colour = base;
  // Simpler than item_name_colour: no colour for set items and no fixed gold, and the excellent
  // colour stops before item 30 of group 13.
  if (magenta(n)) {
    colour = 6;
  } else if (!wings_or_cape(n) && n < code(13, 30) && excellent && !s.options.empty()) {
    colour = 4;
  }

  Lines lines(texts);
  lines.spacer();
  // A fully repaired item still gets its box, with 0 as the price.
  const std::string amount = cost.durability >= cost.maximum ? std::string("0") : format_thousands(cost.cost);
  const std::array<std::string_view, 1> t{amount};
  lines.add(fill_text(lines.text(text::repair_price), {}, t), colour, 1);
  lines.spacer();
  std::string name = table.name(item.group, item.index);
  if (excellent && n < code(13, 30) && !wings_or_cape(n)) name = fmt::format("{} {}", lines.text(text::excellent), name);
  lines.add(level_suffix(std::move(name), bits.level()), colour, 1);
  lines.spacer();
  const std::array<u64, 2> v{cost.durability, cost.maximum};
  lines.add(fill_text(lines.text(text::durability), v), 0);
  return lines.take();
}

// Each layout places its texts 18 units apart from its own start, so the third text of layout 0
// sits at 130 + 36 = 166. A layout other than 0, 1 or 2 gives no lines.
std::vector<InfoLine> info_box_lines(std::uint8_t layout, std::span<const std::string> texts,
                                     std::optional<std::string_view> name) {
  std::vector<InfoLine> out;
  constexpr Color red{1, 0, 0, 1}, orange{1, 0.7f, 0, 1}, yellow{1, 1, 0, 1}, pale{0.9f, 0.9f, 1.0f, 1},
      warning{1, 0.1f, 0.1f, 1};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto step = 18.0f * static_cast<float>(i);
    switch (layout) {
      case 0: out.push_back({texts[i], i == 0 ? red : orange, 350, 130 + step}); break;
      case 1: out.push_back({texts[i], pale, 320, 159 + step}); break;
      // The fourth text of this layout is the one shown in the warning colour.
      case 2: out.push_back({texts[i], i == 3 ? warning : orange, 320, 115 + step}); break;
      default: break;
    }
  }
  // Put in front after the loop, so the name leads the list without shifting the others, whose
  // places come from their own index. It sits at 125, above the first text at 159; the other
  // layouts ignore it.
  if (layout == 1 && name) out.insert(out.begin(), InfoLine{std::string(*name), yellow, 320, 125});
  return out;
}

}  // namespace zarn_3d::items::tooltip
