// Shop prices. The game's rules are a pile of special cases; they are kept
// in the order the game applies them, because several of them (limit, third,
// wear, rounding) do not commute.

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <zarn_3d/core/items.hpp>

namespace zarn_3d::items {
namespace {

using i64 = std::int64_t;

// Being constexpr lets it stand as a case label in own_price. The range checks below compare these
// numbers directly, so they depend on neighbouring indexes of a group having neighbouring numbers.
constexpr std::uint32_t code(std::uint8_t group, std::uint8_t index) { return item_number(group, index); }

bool in(std::uint32_t n, std::uint32_t lo, std::uint32_t hi) { return n >= lo && n <= hi; }

// Little-endian. Each byte is widened to unsigned before its shift, so a high top byte sets the
// sign only in the final cast. The caller must have at + 3 inside the row.
std::int32_t read_i32(ByteView r, std::size_t at) {
  return static_cast<std::int32_t>(std::uint32_t{r[at]} | std::uint32_t{r[at + 1]} << 8 |
                                   std::uint32_t{r[at + 2]} << 16 | std::uint32_t{r[at + 3]} << 24);
}

std::uint16_t read_u16(ByteView r, std::size_t at) {
  return static_cast<std::uint16_t>(r[at] | r[at + 1] << 8);
}

// A double product truncated toward zero into 64 bits: saturating at the
// largest value, NaN giving 0.
i64 to_i64(double x) {
  // Has to come first: a NaN fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(x)) return 0;
  // The literal rounds to 2^63 as a double, the first value that no longer fits, so >= is needed
  // rather than >.
  if (x >= 9223372036854775807.0) return std::numeric_limits<i64>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<i64>::min();
  return static_cast<i64>(x);
}

i64 sat_add(i64 a, i64 b) {
  i64 out;
  // A sum can only overflow when both operands have the same sign, so the sign of b alone tells
  // which end was passed.
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<i64>::max() : std::numeric_limits<i64>::min();
  return out;
}

i64 sat_mul(i64 a, i64 b) {
  i64 out;
  if (__builtin_mul_overflow(a, b, &out)) {
    return (a < 0) != (b < 0) ? std::numeric_limits<i64>::min() : std::numeric_limits<i64>::max();
  }
  return out;
}

// Tenths of the running price: step 14 adds 1.4 times the price.
constexpr std::array<i64, 4> option_steps{6, 14, 28, 56};

// Returns what the option adds to v, not the new total. For v = 1000, kind 80 with value 8 picks
// index 8 / 4 - 1 = 1, so 1000 * 14 / 10 = 1400 is added. Kinds and values without a rule add 0.
i64 option_amount(i64 v, ItemOption o, std::uint32_t number) {
  const auto k = o.kind;
  const auto val = o.value;
  const auto scaled = [v](i64 f) { return to_i64(static_cast<double>(v) * static_cast<double>(f) / 10.0); };
  if ((k >= 18 && k <= 24) || k == 56) return to_i64(static_cast<double>(v) * 1.5);
  if (k == 80 || k == 81 || k == 83) {
    // Listing the accepted values keeps the index within 0 to 3; a value such as 6 adds nothing
    // instead of being rounded to a step.
    return (val == 4 || val == 8 || val == 12 || val == 16) ? scaled(option_steps[val / 4 - 1]) : 0;
  }
  if (k == 82) return (val == 5 || val == 10 || val == 15 || val == 20) ? scaled(option_steps[val / 5 - 1]) : 0;
  if (k == 84 || (k >= 100 && k <= 107)) return to_i64(static_cast<double>(v) * 25.0 / 100.0);
  if (k == 85) {
    // Kind 85 has two scales. For these numbers the value itself is the step, so 4 adds 5.6 times
    // the price; for others 4 is the first step and adds 0.6 times.
    const bool wing = in(number, code(12, 0), code(12, 6)) || in(number, code(12, 36), code(12, 40));
    if (wing) return (val >= 1 && val <= 4) ? scaled(option_steps[val - 1]) : 0;
    return (val == 4 || val == 8 || val == 12 || val == 16) ? scaled(option_steps[val / 4 - 1]) : 0;
  }
  if ((k >= 86 && k <= 99) || k == 110) return v;
  return 0;
}

// Extra added to c for levels 5 to 13, beyond the 3 per level that item_value has already put in.
constexpr std::array<i64, 9> high_level_steps{4, 10, 25, 45, 65, 95, 135, 185, 245};

// Turns the combined level c into a price by a cubic. With c = 20, level 0, group 0 and flag 0: p
// = 20 * 20 * 60 = 24000, v = 24000 / 8 + 100 = 3100, and the reduction to four fifths leaves 2480
// before options.
i64 base_value(std::uint32_t number, std::uint8_t group, i64 c, std::uint8_t level, std::uint8_t flag,
               const std::vector<ItemOption>& options) {
  const std::uint32_t index = number % rows_per_group;
  // These items use the plain cube and return early, without the high level steps or the flag
  // reduction. Kind 85 is the one option that counts: c = 20 gives 8100, and a value of 3 makes it
  // 32400.
  if (group == 13 || group == 15 || (group == 12 && index >= 7 && !in(index, 36, 40))) {
    i64 v = sat_add(sat_mul(sat_mul(c, c), c), 100);
    for (const auto& o : options) {
      if (o.kind == 85) v = sat_mul(v, i64{o.value} + 1);
    }
    return v;
  }
  // The bounds protect the table index; a level above 13 gets no step at all.
  if (level >= 5 && level <= 13) c += high_level_steps[level - 5];
  const i64 p = sat_mul(sat_mul(c, c), c + 40);
  i64 v;
  if ((group == 12 && index <= 6) || in(number, code(12, 36), code(12, 40)) || number == code(13, 30)) {
    v = sat_add(sat_mul(11, p), 40'000'000);
  } else {
    v = p / 8 + 100;
  }
  // Done before the options, so their shares are taken from the reduced price. Multiplying first
  // keeps the integer division from giving 0.
  if (group <= 6 && flag == 0) v = sat_mul(v, 20) / 25;
  // Options compound, since each one sees the price already raised: two that each add v take 1000
  // to 2000 and then 4000.
  for (const auto& o : options) v = sat_add(v, option_amount(v, o, number));
  return v;
}

// The amount of the items with a price of their own, before the general
// rules; which path it takes afterwards depends on its kind.
struct Amount {
  // Default sends item_value on to its general rules. Formula and Fixed both pass the limit and
  // the third; they part at group 13, index 32 to 37, where a Formula amount is replaced by a
  // price per piece.
  enum Kind : std::uint8_t { Default, Formula, Fixed } kind = Default;
  i64 value = 0;
};

Amount formula(i64 v) { return {Amount::Formula, v}; }
Amount fixed(i64 v) { return {Amount::Fixed, v}; }

// Looks the item up by number. The result is still the full price, before the limit, third and
// wear that item_value applies.
Amount own_price(const PricedItem& item, ByteView r, const std::vector<ItemOption>& options) {
  const std::uint32_t n = item.number();
  const i64 d = item.durability;
  const std::uint8_t l = item.level();
  // A level past the end of the list is worth 0, so a two-entry list prices levels 0 and 1 only.
  const auto by_level = [l](std::initializer_list<i64> values) -> i64 {
    return l < values.size() ? *(values.begin() + l) : 0;
  };
  // Prices a partly used stack by its share of the row's durability. Multiplying before dividing
  // keeps the fraction: 50 left of 255 at 1400 gives 274. A zero in the row gives price 0 instead
  // of a division by zero.
  const auto arrows = [&](std::initializer_list<i64> prices) {
    const i64 per = r[row::durability];
    return fixed(per == 0 ? 0 : d * by_level(prices) / per);
  };
  switch (n) {
    case code(4, 7): return arrows({100, 1400, 2200});
    case code(4, 15): return arrows({70, 1200, 2000});
    case code(12, 15): return fixed(810'000);
    case code(12, 30): return fixed(90'000'000 * (i64{l} + 1));
    case code(12, 31): return fixed(60'000'000 * (i64{l} + 1));
    case code(13, 3): {
      i64 count = 0;
      for (const auto& o : options) count += (o.kind == 97 || o.kind == 103 || o.kind == 104);
      return formula(960'000 + 300'000 * count);
    }
    case code(13, 7): return fixed(by_level({1'500'000, 1'200'000}));
    case code(13, 11): return fixed(by_level({100'000, 2'400'000}));
    case code(13, 14): return fixed(by_level({180'000, 7'500'000}));
    case code(13, 15): return fixed(33'000'000);
    case code(13, 16):
    case code(13, 17): return formula(by_level({0, 15'000, 21'000, 30'000, 39'000, 48'000, 60'000, 75'000}));
    case code(13, 18): return fixed(l == 1 ? 150'000 : 540'000 + 60'000 * i64{l});
    case code(13, 29): return fixed(5'000);
    case code(14, 7): return fixed(by_level({d * 900'000, d * 450'000}));
    // At other levels the item has no price of its own and falls through to the general rules.
    case code(14, 9): return l == 1 ? fixed(1'000) : Amount{};
    case code(14, 10): return fixed(750);
    case code(14, 13): return fixed(9'000'000);
    case code(14, 14): return fixed(6'000'000);
    case code(14, 16): return fixed(45'000'000);
    case code(14, 17):
    case code(14, 18): {
      constexpr std::array<i64, 7> p{30'000, 15'000, 21'000, 30'000, 45'000, 60'000, 75'000};
      // Levels above 6 keep the last price, unlike by_level, which would give them 0.
      return formula(p[std::min<std::uint8_t>(l, 6)]);
    }
    case code(14, 19): {
      constexpr std::array<i64, 5> p{120'000, 60'000, 84'000, 120'000, 180'000};
      return fixed(p[std::min<std::uint8_t>(l, 4)]);
    }
    case code(14, 20): return fixed(900);
    case code(14, 21):
      if (l <= 1) return formula(9'000);
      return fixed(l == 3 ? d * 3'900 : 0);
    case code(14, 22): return fixed(36'000'000);
    case code(14, 23):
    case code(14, 24):
    case code(14, 25):
    case code(14, 26):
    case code(14, 65):
    case code(14, 66):
    case code(14, 67): return formula(9'000);
    case code(14, 28): return fixed(600'000);
    case code(14, 29): return fixed(d * 30'000);
    case code(14, 31): return fixed(60'000'000);
    case code(14, 35): return fixed(d * 2'000);
    case code(14, 36): return fixed(d * 4'000);
    case code(14, 37): return fixed(d * 6'000);
    case code(14, 38): return fixed(d * 2'500);
    case code(14, 39): return fixed(d * 5'000);
    case code(14, 40): return fixed(d * 7'500);
    case code(14, 51):
    case code(14, 63): return formula(200'000);
    case code(14, 52): return fixed(99);
    default: return {};
  }
}

// Groups above 13 keep their price whatever their durability, as do the listed numbers of groups
// 12 and 13.
bool wears(std::uint32_t n) {
  if (n / rows_per_group > 13) return false;
  return !(in(n, code(12, 7), code(12, 19)) || n == code(13, 7) || n == code(13, 11) ||
           in(n, code(13, 14), code(13, 19)) || in(n, code(13, 32), code(13, 37)));
}

// Takes off up to about 60 percent in proportion to the durability lost. With 10 left of 40, w is
// 0.75 and the loss 0.45 of the price, so 10000 becomes 5500.
i64 take_wear(i64 price, const PricedItem& item, const ItemAttributes& attrs) {
  const std::uint32_t n = item.number();
  const std::uint16_t t = max_durability(attrs.durability_base, n, item.option, item.excellent, item.extra);
  // A zero maximum would divide by zero below.
  if (t == 0 || n == code(13, 31)) return price;
  // The float roundings are part of the result: at full wear a price of 1,000,000,000 loses
  // 600,000,023, where a double 0.6 would take 600,000,000.
  const auto w = static_cast<float>(1.0 - static_cast<double>(item.durability) / static_cast<double>(t));
  const double loss = static_cast<double>(price) * static_cast<double>(w) * static_cast<double>(0.6f);
  return price - to_i64(loss);
}

}  // namespace

// Rounds down to hundreds from 1000 up and to tens from 100 up: 12345 becomes 12300, 457 becomes
// 450.
i64 round_price(i64 x) {
  if (x > 999) return x / 100 * 100;
  if (x >= 100) return x / 10 * 10;
  return x;
}

i64 item_value(const ItemTable& table, const PricedItem& item, PriceMode mode) {
  return item_value(table, item, mode, ItemStatsSource{});
}

// The first source with a price wins: the row's price, then own_price, then the row's factor, a
// few single numbers, and finally base_value. Limit, third, overrides, wear and rounding follow in
// that order. An item without a row is worth 0.
i64 item_value(const ItemTable& table, const PricedItem& item, PriceMode mode, const ItemStatsSource& stats) {
  const auto r = table.row(item.group, item.index);
  if (!r) return 0;
  const bool third = mode != PriceMode::Buy;
  const std::uint32_t n = item.number();
  const i64 d = item.durability;
  const std::uint8_t l = item.level();

  // A price in the row bypasses limit, overrides and wear. 1000 in a mode other than Buy gives
  // 333, rounded to 330.
  if (i64 p = read_i32(*r, row::price); p != 0) {
    if (third) p /= 3;
    return round_price(p);
  }

  const ItemAttributes attrs = stats.item_stats(table, item.group, item.index, item.option_word(), 0);
  bool plain = true;
  for (const auto& o : attrs.options) plain = plain && !(o.kind >= 86 && o.kind <= 99);

  Amount amount = own_price(item, *r, attrs.options);
  if (amount.kind == Amount::Default) {
    const std::uint8_t t = (*r)[row::price_factor];
    if (t != 0) {
      // Integer arithmetic: a factor of 20 gives 4000 / 12 = 333.
      i64 m = 10 * i64{t} * t / 12;
      // These triple per level, are priced per piece and return at once, rounded to tens at any
      // size. From 333, level 1 gives 999, three pieces 2997, a third of that 999, and the result
      // is 990.
      if (item.group == 14 && item.index <= 8) {
        if (l != 0) m = to_i64(static_cast<double>(m) * std::pow(3.0, l));
        m = sat_mul(m, d);
        if (third) m /= 3;
        return m / 10 * 10;
      }
      amount = formula(m);
    } else if (n == code(13, 52) || n == code(13, 53)) {
      amount = formula(3'000'000);
    } else if (n == code(13, 20)) {
      amount = fixed(l == 0 ? 30'000 : 0);
    } else if (n == code(13, 31)) {
      amount = fixed(l == 0 ? 30'000'000 : l == 1 ? 15'000'000 : 0);
    } else {
      // Level 7 on a row level of 50 with an option of kind 86 to 99 gives 21 + 50 + 25 = 96;
      // base_value may add its level step to that.
      const i64 c = 3 * i64{l} + read_u16(*r, row::item_level) + (plain ? 0 : 25);
      amount = formula(base_value(n, item.group, c, l, (*r)[row::flag], attrs.options));
    }
  }

  // Limit and third.
  i64 price = std::min<i64>(amount.value, 3'000'000'000);
  // Dividing after the limit means a divided price cannot exceed 1,000,000,000 here.
  if (third && n != code(13, 0) && n != code(13, 1)) price /= 3;

  bool skip_overrides = false;
  // Replaces the price outright, third included, so these cost the same in every mode. Five of
  // index 33 come to 500; index 36 is 30000 whatever the durability.
  if (amount.kind == Amount::Formula && in(n, code(13, 32), code(13, 37))) {
    constexpr std::array<i64, 6> per{50, 100, 1'000, 10'000, 0, 0};
    constexpr std::array<i64, 6> flat{0, 0, 0, 0, 30'000, 50'000};
    const std::size_t k = n - code(13, 32);
    price = per[k] * d + flat[k];
    skip_overrides = true;
  }

  bool wear = true;
  if (!skip_overrides) {
    // Set after the third, so these prices do not depend on the mode either.
    if (in(n, code(13, 49), code(13, 51))) price = 3'000;
    else if (in(n, code(14, 45), code(14, 50))) price = d * 50;
    else if (n == code(13, 4) || n == code(13, 5)) price = 0;
    // wears() would let these through. The two of group 4 are already priced by what is left, and
    // wear would count that twice.
    wear = !(n == code(13, 10) || n == code(13, 20) || n == code(13, 29) || n == code(4, 7) || n == code(4, 15));
  }
  if (wear && mode == PriceMode::Sell && wears(n)) price = take_wear(price, item, attrs);
  return round_price(price);
}

// Decided by number alone, apart from one item where the level matters; item_value does not
// consult it.
bool item_has_value(const PricedItem& item) {
  const std::uint32_t n = item.number();
  if (n == code(13, 19) || in(n, code(13, 43), code(13, 48)) || in(n, code(13, 54), code(13, 61))) return false;
  if (n == code(14, 11) || n == code(14, 53) || n == code(14, 54) || in(n, code(14, 58), code(14, 62)) ||
      in(n, code(14, 70), code(14, 82))) {
    return false;
  }
  if (n == code(14, 20) && item.level() >= 1 && item.level() <= 5) return false;
  return true;
}

// Level bonus first, then at most one of the two others. Base 40 at level 7 gives 50, and an
// excellent item that is not exempt gets 65.
std::uint16_t max_durability(std::uint8_t durability_base, std::uint32_t number, std::uint8_t option,
                             std::uint8_t excellent, std::uint8_t extra) {
  // Total bonus for levels 1 to 15, not a step per level. The level is four bits wide, so level -
  // 1 stays inside the table.
  constexpr std::array<std::uint16_t, 15> by_level{1, 2, 3, 4, 6, 8, 10, 12, 14, 17, 21, 26, 32, 38, 44};
  std::uint16_t t = durability_base;
  const std::uint8_t l = (option >> 3) & 15;
  if (number < code(13, 51) && l >= 1) t = static_cast<std::uint16_t>(t + by_level[l - 1]);
  // Returns before the excellent check, so the 20 and the 15 never add up.
  if (extra % 4 == 1 || extra % 4 == 2) return static_cast<std::uint16_t>(t + 20);
  const bool exempt = number == code(0, 19) || number == code(2, 13) || number == code(4, 18) ||
                      number == code(5, 10) || in(number, code(12, 3), code(12, 6)) ||
                      in(number, code(12, 36), code(12, 40)) || number == code(13, 30);
  if ((excellent & 0x3F) != 0 && !exempt) return static_cast<std::uint16_t>(t + 15);
  return t;
}

}  // namespace zarn_3d::items
