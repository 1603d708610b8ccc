/*
 * Compares the items in a mix box with a list of recipes and reports the success rate, the price
 * and which recipe to show. check_recipe first folds the box into entries of like items, then
 * seeks the first recipe that exact_match accepts and runs its formula over the summed item
 * values. Separately it ranks the recipes with display_score, so that a near match can be shown
 * with what it still needs. Both searches use the entries' left field as scratch space and reset
 * it from count before each recipe.
 */
#include <zarn_3d/core/items/mix/check.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <zarn_3d/core/items/stats.hpp>

namespace zarn_3d::mix::check {

namespace {

constexpr std::int32_t code(std::int32_t group, std::int32_t index) { return group * 512 + index; }
constexpr std::int32_t chaos_jewel = code(12, 15);

bool stackable_item(std::int32_t item) {
  return item == code(14, 3) || item == code(14, 42) || item == code(14, 43) || item == code(14, 53);
}

bool fits(const IngredientRule& r, const MixEntry& e) {
  if (e.item < r.item_min || e.item > r.item_max) return false;
  if (e.level < r.level_min || e.level > r.level_max) return false;
  if (e.option < r.option_min || e.option > r.option_max) return false;
  if (e.durability < r.dur_min || e.durability > r.dur_max) return false;
  // Bit 3 is a property no item has.
  const std::int32_t wanted = r.required & 0x0F;
  // Every wanted bit must be present, while extra properties do no harm: wanted 1 accepts props 3.
  if ((wanted & e.props) != wanted) return false;
  // An entry used up by an earlier rule no longer fits a later one.
  return e.left > 0;
}

// Evaluates a formula by recursive descent over one shared position: expression adds and
// subtracts, term multiplies and divides, factor reads one value or a bracketed group. For 2 + 3 *
// 4 the second term consumes 3 * 4 whole, giving 14.
struct Evaluator {
  std::span<const FormulaToken> tokens;
  const FormulaVars& vars;
  std::size_t pos = 0;

  // Uses >= because skipping a missing closing parenthesis can move pos past the end.
  bool at_end() const { return pos >= tokens.size(); }
  std::int32_t kind() const { return tokens[pos].kind; }

  float expression() {
    float acc = 0;
    while (!at_end() && kind() != token::close) {
      if (kind() == token::plus) {
        ++pos;
        acc += term();
      } else if (kind() == token::minus) {
        ++pos;
        acc -= term();
      } else {
        // Reached only for the first term, since term() stops at nothing but a plus, a minus, a
        // closing parenthesis or the end.
        acc = term();
      }
    }
    return acc;
  }

  float term() {
    float value = 0;
    while (!at_end()) {
      const auto k = kind();
      if (k == token::plus || k == token::minus || k == token::close) break;
      if (k == token::times) {
        ++pos;
        value *= factor();
      } else if (k == token::divide) {
        ++pos;
        value /= factor();
      } else {
        // With no operator between two values the later one replaces the earlier.
        value = factor();
      }
    }
    return value;
  }

  float factor() {
    if (at_end()) return 0;
    const auto t = tokens[pos++];
    switch (t.kind) {
      case token::number: return t.value;
      case token::open: {
        const float v = expression();
        // expression() stops at the closing parenthesis without consuming it, so it is stepped
        // over here.
        ++pos;
        return v;
      }
      case token::integer: {
        ++pos;  // the opening parenthesis after it
        const float v = expression();
        ++pos;
        return static_cast<float>(truncate_rate(v));
      }
      case token::max_rate: return static_cast<float>(vars.max_rate);
      case token::total: return static_cast<float>(vars.total);
      case token::wings: return static_cast<float>(vars.wings);
      case token::excellent: return static_cast<float>(vars.excellent);
      case token::equipment: return static_cast<float>(vars.equipment);
      case token::set: return static_cast<float>(vars.set);
      case token::first_level: return static_cast<float>(vars.first_level);
      case token::luck: return vars.luck ? 25.0f : 0.0f;
      default: return 0;
    }
  }
};

void rate_and_money(const MixRecipe& recipe, const FormulaVars& vars, std::int64_t extra, MixCheck& out) {
  // The recipe's own cap comes before the extra and the cap of 100 after it. A formula result of
  // 80 with max_rate 75 and extra 10 gives 85 in mode 'A' and 75 otherwise.
  std::int64_t rate = std::min<std::int64_t>(truncate_rate(evaluate_formula(recipe.formula, vars)), recipe.max_rate);
  if (recipe.rate_mode == 'A') rate += extra;
  rate = std::min<std::int64_t>(rate, 100);
  out.rate = static_cast<std::int32_t>(rate);
  switch (recipe.money_kind) {
    case 'A':
    case 'C': out.money = recipe.money; break;
    // Uses the final capped rate, and multiplies in 64 bits so that the product cannot overflow:
    // rate 85 at 10000 costs 850000.
    case 'B': out.money = std::int64_t{out.rate} * recipe.money; break;
    default: out.money = 0; break;
  }
}

// Whether the recipe takes the whole box; its sums when it does.
bool exact_match(const MixRecipe& recipe, std::vector<MixEntry>& entries, std::int32_t& first_level) {
  for (auto& e : entries) e.left = e.count;
  first_level = 0;
  for (std::size_t j = 0; j < recipe.rules.size(); ++j) {
    const auto& rule = recipe.rules[j];
    std::int64_t taken = 0;
    for (auto& e : entries) {
      // An entry is taken whole or not at all. With count_max 3 and two entries of 2, the first is
      // taken and the second stays over, since 4 is more than 3.
      if (!fits(rule, e) || taken + e.left > rule.count_max) continue;
      taken += e.left;
      e.left = 0;
      // If the first rule takes several entries, the level of the last one stands.
      if (j == 0) first_level = e.level;
    }
    if (taken < rule.count_min) return false;
    // Taking nothing is accepted only from a rule after the first whose minimum is 0.
    if (taken == 0 && !(j > 0 && rule.count_min == 0)) return false;
  }
  const bool spare_ok = recipe.rate_mode == 'A';
  return std::ranges::all_of(entries, [&](const MixEntry& e) { return e.left < 1 || (spare_ok && e.is_14_53); });
}

struct Score {
  std::int64_t score = 0;
  std::array<std::int32_t, max_rules> remaining{};
};

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Rates how well a box suits a recipe even if it is incomplete. Arrays here are indexed by rule
// number, so a recipe must not hold more than max_rules rules; read_record keeps to that.
Score display_score(const MixRecipe& recipe, std::vector<MixEntry>& entries, std::size_t list_size) {
  Score s;
  std::array<std::int64_t, max_rules> remaining{};
  for (std::size_t j = 0; j < recipe.rules.size(); ++j) remaining[j] = recipe.rules[j].count_max;
  for (auto& e : entries) e.left = e.count;
  for (std::size_t j = 0; j < recipe.rules.size(); ++j) {
    const auto& rule = recipe.rules[j];
    for (auto& e : entries) {
      if (!fits(rule, e)) continue;
      std::int64_t weight = j == 0 ? 10 : j == 1 ? 5 : 3;
      if (e.left > rule.count_max || e.item == chaos_jewel) weight = 1;
      if (remaining[j] > 0) {
        // Both sides may go below zero. An entry of 5 against count_max 3 leaves remaining at -2
        // and 2 items over, which void the score unless a later rule uses them.
        remaining[j] -= e.left;
        e.left -= rule.count_max;
      }
      s.score += weight;
    }
  }
  const bool spare_ok = recipe.rate_mode == 'A';
  if (std::ranges::any_of(entries, [&](const MixEntry& e) { return e.left > 0 && !(spare_ok && e.is_14_53); }))
    s.score = 0;
  // A score of 1 comes from one weak hit, such as a lone chaos jewel, which is too little to
  // choose between several recipes.
  if (s.score == 1 && list_size != 1) s.score = 0;
  for (std::size_t j = 0; j < max_rules; ++j) s.remaining[j] = clamp32(remaining[j]);
  return s;
}

}  // namespace

// These items have a fixed worth in a mix; the rest go by their buying price.
std::int64_t mix_value(const items::ItemTable& table, const SlotItem& item) {
  switch (code(item.item.group, item.item.index)) {
    case code(12, 15): return 40000;
    case code(14, 13): return 100000;
    case code(14, 14): return 70000;
    case code(14, 16): return 0;
    case code(14, 22): return 450000;
    default: break;
  }
  return items::item_value(table, items::PricedItem::from(item), items::PriceMode::Buy, items::ItemStatsTable{});
}

MixEntry item_from_slot(const items::ItemTable& table, const SlotItem& slot, std::int64_t value) {
  const auto& d = slot.item;
  const auto bits = items::OptionBits::of(d);
  const auto stats = items::item_stats(table, d.group, d.index, bits, 0);
  MixEntry e;
  e.item = code(d.group, d.index);
  e.level = bits.level();
  for (const auto& o : stats.options) {
    if (o.kind >= 80 && o.kind <= 83) e.option = o.value;
    else if (o.kind == 85) e.option = 4 * std::int32_t{o.value};
    if (o.kind == 84) e.lucky = true;
  }
  e.durability = d.durability;
  if (bits.excellent_bits() != 0) e.props |= props::excellent;
  if (stats.need_level >= 380) e.props |= props::high_level;
  if (bits.set_item()) e.props |= props::set_item;
  e.stackable = stackable_item(e.item);
  // For stackable items the durability field holds the number of pieces, so a stack with 0 has
  // nothing to offer any rule.
  e.count = e.stackable ? d.durability : 1;
  e.left = e.count;
  e.value = value;
  e.equipment = d.group < 12;
  e.first_wings = e.item == code(12, 0) || e.item == code(12, 1) || e.item == code(12, 2);
  e.is_14_53 = e.item == code(14, 53);
  return e;
}

std::vector<MixEntry> box_entries(const items::ItemTable& table, std::span<const SlotItem> box) {
  std::vector<SlotItem> ordered(box.begin(), box.end());
  // Slot order fixes which entry comes first, and with it the merging, the rule matching and
  // first_level, however the caller ordered the box.
  std::ranges::stable_sort(ordered, {}, &SlotItem::slot);
  std::vector<MixEntry> entries;
  for (const auto& s : ordered) {
    const auto e = item_from_slot(table, s, mix_value(table, s));
    const auto like = std::ranges::find_if(entries, [&](const MixEntry& x) {
      // Stacks merge whatever their size, but single items must also agree in durability, because
      // the rules test it.
      return x.item == e.item && x.level == e.level && x.option == e.option && x.props == e.props &&
             (x.stackable || x.durability == e.durability);
    });
    if (like == entries.end()) {
      entries.push_back(e);
      continue;
    }
    like->value += e.value;
    like->count += like->stackable ? std::int64_t{s.item.durability} : 1;
    like->left = like->count;
  }
  return entries;
}

std::int32_t truncate_rate(float value) {
  if (std::isnan(value)) return 0;
  // As a float this limit is exactly 2^31, so every value that would not fit is caught before the
  // cast. NaN, as from 0 / 0 in a formula, has already become 0.
  if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

float evaluate_formula(std::span<const FormulaToken> tokens, const FormulaVars& vars) {
  Evaluator e{tokens, vars};
  return e.expression();
}

MixCheck check_recipe(std::span<const MixRecipe> recipes, std::span<const SlotItem> box,
                      const items::ItemTable& table) {
  MixCheck out;
  out.box_empty = box.empty();
  auto entries = box_entries(table, box);

  if (!entries.empty()) {
    for (std::size_t k = 0; k < recipes.size(); ++k) {
      std::int32_t first_level = 0;
      // The first recipe that matches wins, so the order of the list matters.
      if (!exact_match(recipes[k], entries, first_level)) continue;
      FormulaVars vars;
      vars.max_rate = recipes[k].max_rate;
      vars.first_level = first_level;
      std::int64_t extra = 0;
      for (const auto& e : entries) {
        const auto v = static_cast<std::uint64_t>(std::max<std::int64_t>(e.value, 0));
        vars.total += v;
        if (e.props & props::excellent) vars.excellent += v;
        if (e.equipment) vars.equipment += v;
        if (e.first_wings) vars.wings += v;
        if (e.props & props::set_item) vars.set += v;
        if (e.is_14_53) extra += e.count;
        vars.luck = vars.luck || e.lucky;
      }
      // Only the low 16 bits count: 65537 would become 1.
      extra = static_cast<std::uint16_t>(extra);
      rate_and_money(recipes[k], vars, extra, out);
      out.matched = true;
      out.matched_index = k;
      break;
    }
  } else if (box.empty()) {
    for (std::size_t k = 0; k < recipes.size(); ++k) {
      // With an empty box only a recipe without rules can match.
      if (!recipes[k].rules.empty()) continue;
      FormulaVars vars;
      vars.max_rate = recipes[k].max_rate;
      rate_and_money(recipes[k], vars, 0, out);
      out.matched = true;
      out.matched_index = k;
      break;
    }
  }

  if (recipes.empty()) return out;
  // A single recipe is shown even for an empty box, with the full amount of each rule as still
  // needed.
  if (entries.empty() && recipes.size() == 1) {
    out.shown = true;
    out.shown_index = 0;
    for (std::size_t j = 0; j < recipes[0].rules.size() && j < max_rules; ++j)
      out.remaining[j] = recipes[0].rules[j].count_max;
    return out;
  }
  if (entries.empty()) return out;
  std::int64_t best = 0;
  for (std::size_t k = 0; k < recipes.size(); ++k) {
    const auto s = display_score(recipes[k], entries, recipes.size());
    if (s.score <= 0) continue;
    // On equal scores the earlier recipe stays, unless the later one is the exact match; this
    // keeps the recipe shown in step with the rate where scores tie.
    const bool better = s.score > best || (s.score == best && out.matched && out.matched_index == k);
    if (!better) continue;
    best = s.score;
    out.shown = true;
    out.shown_index = k;
    out.remaining = s.remaining;
  }
  return out;
}

}  // namespace zarn_3d::mix::check
