/*
 * Decides how an item is drawn: which passes are made, in which colours, and with which flags and
 * hidden meshes. plan_item_model is the widest entry: it maps the stored level to a displayed one,
 * lets item_model_hook adjust the draw or take it over, and calls plan_item_draw only if the hook
 * did not handle the item. plan_item_draw picks steps by level and may append one pulse for option
 * or set bits. Colours come from fixed tables looked up by kind and motion from sines of the time
 * passed in, so nothing is kept between calls.
 */
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <zarn_3d/core/items/item_shine.hpp>

namespace zarn_3d::item_shine {
namespace {

bool between(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) { return v >= lo && v <= hi; }
bool any_of(std::uint32_t v, std::initializer_list<std::uint32_t> list) {
  return std::ranges::find(list, v) != list.end();
}

// The index of a kind of the armour groups 7 to 11, or nothing.
std::optional<std::uint32_t> armour_index(std::uint32_t kind) {
  if (!between(kind, item_kind(7, 0), item_kind(11, 0) + 511)) return std::nullopt;
  // Kinds a multiple of 512 apart share an index, so the same index in different armour groups
  // gets the same colours. For kind 4231, 4231 - 634 = 3597 = 7 * 512 + 13, which gives 13.
  return (kind - 634) % 512;
}

// The whole milliseconds of a time, 0 for a time no integer holds.
std::int64_t whole_ms(float t) {
  // The bound sits just under 2^63, about 9.22e18; converting a larger float or a NaN to the
  // integer would be undefined.
  if (!std::isfinite(t) || std::fabs(t) >= 9.2e18f) return 0;
  return static_cast<std::int64_t>(t);
}

// The factor is per millisecond: 0.004 repeats about every 1571 ms and 0.001 about every 6283 ms.
// The product is taken in double so that a large time loses no further precision.
float wave(double factor, float time) { return static_cast<float>(std::sin(factor * static_cast<double>(time))); }

Rgb scale(const Rgb& c, float f) { return {c[0] * f, c[1] * f, c[2] * f}; }

// Indexed without a bounds check by shine_row_index, whose results must therefore stay within 0 to
// 28.
constexpr std::array<Rgb, 29> shine_colours{{
    {1.0f, 0.5f, 0.0f},   {1.0f, 0.2f, 0.0f},   {0.0f, 0.5f, 1.0f},   {0.0f, 0.5f, 1.0f},   {0.0f, 0.8f, 0.4f},
    {1.0f, 1.0f, 1.0f},   {0.6f, 0.8f, 0.4f},   {0.9f, 0.8f, 1.0f},   {0.8f, 0.8f, 1.0f},   {0.5f, 0.5f, 0.8f},
    {0.75f, 0.65f, 0.5f}, {0.35f, 0.35f, 0.6f}, {0.47f, 0.67f, 0.6f}, {0.0f, 0.3f, 0.6f},   {0.65f, 0.65f, 0.55f},
    {0.2f, 0.3f, 0.6f},   {0.8f, 0.46f, 0.25f}, {0.65f, 0.45f, 0.3f}, {0.5f, 0.4f, 0.3f},   {0.37f, 0.37f, 1.0f},
    {0.3f, 0.7f, 0.3f},   {0.5f, 0.4f, 1.0f},   {0.45f, 0.45f, 0.23f}, {0.3f, 0.3f, 0.45f}, {0.6f, 0.5f, 0.2f},
    {0.6f, 0.6f, 0.6f},   {0.3f, 0.7f, 0.3f},   {0.5f, 0.6f, 0.7f},   {0.45f, 0.45f, 0.23f},
}};

// Armour kinds are settled first and return from their own switch, so the second switch sees only
// other kinds. The alt argument matters for kinds 430 and 2179 alone, where it swaps row 1 for row
// 8.
std::uint32_t shine_row_index(std::uint32_t kind, bool alt) {
  if (const auto i = armour_index(kind)) {
    switch (*i) {
      case 1: return 1;
      case 3: return 3;
      case 4: return 5;
      case 6: return 6;
      case 9: case 12: return 2;
      case 13: return 4;
      case 14: return 5;
      case 15: return 7;
      case 16: return 10;
      case 17: return 9;
      case 18: return 5;
      case 19: case 20: return 9;
      case 21: return 16;
      case 22: return 17;
      case 23: return 11;
      case 24: return 16;
      case 25: return 11;
      case 26: return 12;
      case 27: return 10;
      case 28: return 15;
      case 29: return 18;
      case 30: return 19;
      case 31: return 20;
      case 32: return 21;
      case 33: return 22;
      case 34: return 24;
      case 35: return 25;
      case 36: return 26;
      case 37: return 27;
      case 38: return 28;
      default: return 0;
    }
  }
  switch (kind) {
    case 430: return alt ? 8 : 1;
    case 438: return 5;
    case 648: return 2;
    case 654: return 10;
    case 655: return 5;
    case 656: return 18;
    case 657: return 23;
    case 658: return 24;
    case 659: return 28;
    case 665: return 10;
    case 1666: return 9;
    case 1667: return 10;
    case 1668: return 12;
    case 1670: return 16;
    case 1672: return 22;
    case 1673: return 27;
    case 2179: return alt ? 8 : 1;
    case 2180: return 9;
    case 2687: return 5;
    case 2695: return 5;
    case 2699: return 9;
    case 2700: return 10;
    case 2701: return 9;
    case 2702: return 16;
    case 2703: return 20;
    case 2704: return 26;
    case 3199: return 2;
    case 3203: return 5;
    case 3205: return 17;
    case 3206: return 19;
    case 3207: return 25;
    case 3722: return 6;
    case 6792: case 7827: case 7828: return 2;
    default: return 0;
  }
}

}  // namespace

// Maps the stored level to the one that picks the shine; some kinds have a fixed level and others
// a formula. The result is not held to 0 to 15: kind 2689 at level 15 gives 31, and kind 8936 at
// level 0 gives -15. plan_item_draw copes with both, since its first branch takes everything up to
// 2 and its last everything above 13.
std::int32_t item_display_level(std::uint32_t kind, std::uint8_t level) {
  const std::int32_t l = level & 15;
  if (kind == 2689 || kind == 2697) return l == 0 ? 0 : 2 * l + 1;
  if (between(kind, 6778, 6784) || kind == 6789 || between(kind, 6814, 6818) ||
      any_of(kind, {7320, 7340, 7342, 7343, 7843, 7844, 7845, 7846, 7866, 8930, 8931, 8933, 8934, 8938, 8939, 8942,
                    8943})) {
    return 0;
  }
  if (any_of(kind, {6785, 6790, 6791, 6792, 6794, 6795, 6796, 6797})) return 9;
  if (any_of(kind, {6793, 6808, 6809, 7293, 7300, 7814, 7815, 7816, 7818, 7824, 7827, 7828, 7833, 8926, 8927, 8935,
                    8941})) {
    return 8;
  }
  if (any_of(kind, {7330, 7331, 7332, 7853})) return 13;
  if (between(kind, 7819, 7821)) return 2 * l;
  if (kind == 7822) return (l >= 1 && l <= 5) ? 7 : 9;
  if (kind == 8932) return l == 13 ? 13 : 9;
  if (kind == 8936) return 2 * l - 15;
  if (kind == 8937) return l - 1;
  if (kind == 8940) return l + 7;
  return l;
}

Rgb shine_row(std::uint32_t kind, bool alt) { return shine_colours[shine_row_index(kind, alt)]; }

Rgb item_shine_colour(std::uint32_t kind, float brightness, float alpha) {
  return scale(shine_row(kind, false), brightness * alpha);
}

// Picks the colour of a slot 0 pass together with two switches that shine_pass_steps obeys:
// whether to scale it by the alpha and whether to tint it with the base colour. Armour index 21 is
// the one case with both off.
SlotZeroRow slot_zero_row(std::uint32_t kind) {
  constexpr std::array<SlotZeroRow, 4> rows{{
      {{1, 1, 1}, true, true},
      {{1, 0.5f, 0}, true, true},
      {{0, 0.5f, 1}, true, true},
      {{1, 1, 1}, false, false},
  }};
  std::size_t row = 0;
  if (const auto i = armour_index(kind)) {
    switch (*i) {
      case 4: case 14: case 15: case 17: row = 1; break;
      case 18: row = 2; break;
      case 21: row = 3; break;
      default: break;
    }
  } else if (any_of(kind, {648, 2687, 2695, 3199})) {
    row = 2;
  }
  return rows[row];
}

Rgb set_pulse_colour(std::uint32_t kind) {
  if (const auto i = armour_index(kind); i && (*i == 3 || *i == 9 || *i == 17)) return {1.0f, 0.7f, 0.2f};
  return {0.1f, 0.6f, 1.0f};
}

// Mesh numbers start at 0, so -1 stands for no mesh.
std::int32_t pulse_hidden_mesh(std::uint32_t kind) {
  switch (kind) {
    case 654: case 3199: case 7340: return 1;
    case 655: case 7866: return 0;
    default: return -1;
  }
}

std::int32_t slot_one_hidden_mesh(std::uint32_t kind, std::int32_t draw_hidden_mesh) {
  // These kinds keep whatever mesh the draw already hides, which may have been set by
  // item_model_hook; the kinds below have a fixed answer.
  if (kind == 665 || between(kind, 1666, 1671) || kind == 2180 || kind == 3722) return draw_hidden_mesh;
  switch (kind) {
    case 654: case 3199: return 1;
    case 655: return 0;
    case 1665: return 2;
    default: return -1;
  }
}

// The list starts with the base step in the given colour, followed by one plain step for each pass
// in order. An empty pass list therefore still draws the item once.
StepList shine_pass_steps(const ItemPlanInput& in, const Rgb& colour, std::span<const ShinePass> passes) {
  StepList steps;
  steps.push_back(ExtraStep{colour, in.alpha, in.flags});
  const float a = in.alpha;
  for (const auto& p : passes) {
    Rgb light;
    std::int32_t hidden;
    // MULTIPLY wins over the other colour choices in both slots and leaves the light white,
    // unscaled by alpha.
    const bool white = (p.flags & flag::MULTIPLY) != 0;
    if (p.slot == 1) {
      light = white ? Rgb{1, 1, 1} : scale(shine_row(in.kind, (p.flags & flag::SHINE_ALT) != 0), a);
      hidden = slot_one_hidden_mesh(in.kind, in.hidden_mesh);
    } else {
      if (white) {
        light = {1, 1, 1};
      } else if (p.flags & flag::ENV_TILT) {
        light = set_pulse_colour(in.kind);
      } else {
        const auto row = slot_zero_row(in.kind);
        light = row.alpha ? scale(row.colour, a) : row.colour;
        // The tint is the base colour, which already holds the caller's dimming. With white light
        // at level 11 and alpha 0.5, row {1, 0.5, 0} becomes {0.5, 0.25, 0} and then, times 0.9,
        // {0.45, 0.225, 0}.
        if (row.multiply) light = {light[0] * colour[0], light[1] * colour[1], light[2] * colour[2]};
      }
      hidden = pulse_hidden_mesh(in.kind);
    }
    steps.push_back(PlainStep{p.flags, a, hidden, light});
  }
  return steps;
}

ItemPlan plan_item_draw(const ItemPlanInput& in) {
  ItemPlan plan;
  const auto& [r, g, b] = in.light;
  // A highlight replaces the steps chosen by level with a single coloured one: bit 0 alone gives
  // green, bit 1 alone blue, both cyan. The option or set pulse further down is still added.
  if (in.highlight & 3) {
    Rgb colour = (in.highlight & 1) ? ((in.highlight & 2) ? Rgb{0.3f, 1.0f, 1.0f} : Rgb{0.3f, 1.0f, 0.5f})
                                    : Rgb{0.3f, 0.5f, 1.0f};
    plan.steps.push_back(ExtraStep{colour, in.alpha, in.flags});
  } else {
    const std::int32_t l = in.level;
    // Swings between 0.45 and 0.75, and pulses the base colour of levels 3 to 6.
    const float h = static_cast<float>(0.6 + 0.15 * std::sin(0.004 * static_cast<double>(in.time)));
    // Hands the caller's SHINE_ALT on to the passes, where shine_pass_steps reads it back to
    // choose the alternative row.
    const std::uint32_t x = in.flags & flag::SHINE_ALT;
    constexpr std::uint32_t add = flag::ADDITIVE;
    StepList steps;
    if (in.kind == 7817 || l <= 2) {
      steps.push_back(ExtraStep{in.light, in.alpha, in.flags});
    } else if (l <= 4) {
      steps.push_back(ExtraStep{{r * h, g * 0.6f * h, b * 0.6f * h}, in.alpha, in.flags});
    } else if (l <= 6) {
      steps = shine_pass_steps(in, {r * 0.5f * h, g * 0.7f * h, b * h}, {});
    } else if (l <= 8) {
      const std::array<ShinePass, 1> p{{{1, add | flag::ENV_A}}};
      steps = shine_pass_steps(in, scale(in.light, 0.8f), p);
    } else if (l <= 10) {
      const std::array<ShinePass, 2> p{{{1, x | add | flag::ENV_A}, {1, x | add | flag::ENV_D}}};
      steps = shine_pass_steps(in, scale(in.light, 0.9f), p);
    } else if (l <= 12) {
      const std::array<ShinePass, 3> p{
          {{0, x | add | flag::ENV_WAVE}, {1, x | add | flag::ENV_D}, {1, x | add | flag::ENV_A}}};
      steps = shine_pass_steps(in, scale(in.light, 0.9f), p);
    } else if (l == 13) {
      const std::array<ShinePass, 3> p{
          {{0, x | add | flag::ENV_SPIN}, {1, x | add | flag::ENV_D}, {1, x | add | flag::ENV_A}}};
      steps = shine_pass_steps(in, scale(in.light, 0.9f), p);
    } else {
      steps = shine_pass_steps(in, in.light, {});
    }
    plan.steps = steps;
  }

  // The shift binds tighter than the mask, so this tests bits 8 to 13, while the set bits are 16
  // and 17. A level word of 0x20107 holds level 7, an option bit and set value 2.
  const bool option_bits = (in.level_word >> 8 & 0x3F) != 0;
  const bool no_option_pulse = between(in.kind, 6778, 6784) || between(in.kind, 6814, 6818) || in.kind == 7320;
  const std::uint32_t set_bits = in.level_word >> 16 & 3;
  // Only one pulse is added, and options win over set bits. A kind barred from the option pulse
  // can still get the set pulse.
  if (option_bits && !no_option_pulse) {
    const float j = static_cast<float>(0.5 + 0.5 * std::sin(0.002 * static_cast<double>(in.time)));
    // As j runs from 0 to 1 the colour moves from pure blue {0, 0, 1} to orange {1, 0.3, 0}.
    plan.steps.push_back(PlainStep{flag::TRANSLUCENT | flag::ADDITIVE, 1, -1, {j, 0.3f * j, 1 - j}});
  } else if (set_bits == 1 || set_bits == 2) {
    // Ranges from -0.1 to 0.9 and serves as the step's alpha. The last field of the step is set
    // while j is 0.01 or less, which covers the stretch where it is negative.
    const float j = static_cast<float>(0.4 + 0.5 * std::sin(0.001 * static_cast<double>(in.time)));
    plan.steps.push_back(PlainStep{flag::ENV_TILT | flag::ADDITIVE, j, pulse_hidden_mesh(in.kind),
                                   set_pulse_colour(in.kind), j <= 0.01f});
  }
  return plan;
}

// Applies the special drawing of single kinds. It edits draw and light in place, and each pass it
// records keeps a copy of both as they stand at that moment, so the order of assignments and
// pushes matters. Without done() the ordinary steps still follow the recorded passes.
HookResult item_model_hook(std::uint32_t kind, DrawFields& draw, Rgb& light, float alpha, std::int32_t level,
                           float t) {
  HookResult out{.handled = false, .level = level, .passes = {}};
  const auto whole = [&](std::uint32_t flags, std::uint32_t effect, float pass_alpha) {
    DrawFields d = draw;
    d.flags = flags;
    d.alpha = pass_alpha;
    out.passes.push_back(HookPass{std::nullopt, effect, d, light});
  };
  const auto mesh = [&](std::size_t m, DrawFields d) { out.passes.push_back(HookPass{m, 0, d, light}); };
  const auto done = [&] {
    out.handled = true;
    out.level = 7;
  };

  if (kind == item_kind(3, 9)) {
    light = {0.5f, 0.5f, 1.5f};
    const auto own = draw.bright_mesh;
    // Changed for this one pass and put back afterwards, because draw goes on to the caller.
    draw.bright_mesh = 0;
    whole(flag::TRANSLUCENT, effect_texture_1977, alpha);
    draw.bright_mesh = own;
  } else if (kind == item_kind(5, 11)) {
    draw.blend_light = wave(0.004, t) * 0.3f + 0.7f;
  } else if (kind == item_kind(7, 19) || kind == item_kind(10, 19) || kind == item_kind(11, 19)) {
    draw.blend_light = 1;
  } else if (kind == item_kind(12, 4)) {
    draw.blend_light = wave(0.001, t) + 1.1f;
  } else if (kind == item_kind(12, 5)) {
    draw.blend_light = (wave(0.001, t) + 1) * 0.25f;
  } else if (between(kind, item_kind(12, 21), item_kind(12, 24))) {
    // Meshes 1 and 2 fade against each other: their blend lights are j and 1 - j, so at j = 0.25
    // they are 0.25 and 0.75.
    const float j = wave(0.001, t) * 0.5f + 0.5f;
    DrawFields d = draw;
    d.alpha = alpha;
    d.flags = flag::TRANSLUCENT;
    d.blend_light = 1;
    mesh(0, d);
    d.blend_light = j;
    mesh(1, d);
    d.flags = flag::TRANSLUCENT | flag::ADDITIVE;
    d.blend_mesh = 2;
    d.blend_light = 1 - j;
    mesh(2, d);
    done();
  } else if (kind == item_kind(13, 7) || kind == item_kind(14, 7)) {
    if (level == 0) draw.hidden_mesh = 1;
    else if (level == 1) draw.hidden_mesh = 0;
  } else if (kind == item_kind(13, 11)) {
    draw.hidden_mesh = 1;
  } else if (kind == item_kind(13, 15)) {
    constexpr std::array<Rgb, 4> colours{{{0, 0.5f, 1}, {1, 0.2f, 0}, {1, 0.8f, 0}, {0.6f, 0.8f, 0.4f}}};
    if (level >= 0 && level <= 3) light = colours[static_cast<std::size_t>(level)];
    whole(flag::ENV_D, effect_texture_1978, alpha);
    whole(flag::ENV_A | flag::ADDITIVE, effect_texture_1978, alpha);
    done();
  } else if (kind == item_kind(13, 17)) {
    light = {0.9f, 0.1f, 0.1f};
    // Unlike bright_mesh this is not put back, so the second pass and the caller's draw scroll as
    // well.
    draw.scroll = {0, -0.0005f * t};
    const auto own = draw.bright_mesh;
    draw.bright_mesh = 0;
    whole(flag::TRANSLUCENT, effect_texture_1977, alpha);
    draw.bright_mesh = own;
    light = {0.9f, 0.9f, 0.9f};
    whole(flag::TRANSLUCENT, 0, alpha);
    done();
  } else if (kind == item_kind(13, 18)) {
    light = {0.8f, 0.8f, 0.8f};
    DrawFields d = draw;
    d.blend_mesh = 0;
    d.blend_light = wave(0.002, t) * 0.3f + 0.7f;
    d.flags = flag::TRANSLUCENT;
    d.alpha = 1;
    out.passes.push_back(HookPass{std::nullopt, 0, d, light});
    done();
  } else if (kind == item_kind(13, 31)) {
    whole(flag::TRANSLUCENT, 0, alpha);
    // Set after the first pass has copied the old light, so it colours only the mesh pass below
    // and the light returned.
    if (level == 1) light = {0.3f, 0.8f, 1.0f};
    if (level == 0 || level == 1) {
      DrawFields d = draw;
      d.flags = flag::TRANSLUCENT;
      d.alpha = alpha;
      mesh(0, d);
    }
    done();
  } else if (between(kind, item_kind(14, 0), item_kind(14, 6))) {
    // Not handled here, so any level above 0 goes on to plan_item_draw as 7 and gets its
    // single-pass shine, while level 0 stays plain.
    if (level > 0) out.level = 7;
  } else if (kind == item_kind(14, 17)) {
    draw.blend_light = wave(0.002, t) * 10 + 15.65f;
    // Wraps every 2000 ms to keep the offset below 1: at 2500 ms the remainder 500 gives 0.25.
    draw.scroll[1] = static_cast<float>(whole_ms(t) % 2000) * 0.0005f;
    draw.alpha = 2.0f;
    draw.blend_mesh = 1;
  }
  return out;
}

ItemModelPlan plan_item_model(const ItemModelInput& in) {
  ItemModelPlan out;
  const std::int32_t level = item_display_level(in.kind, static_cast<std::uint8_t>(in.level_word & 15));
  out.draw = in.draw;
  // Must come before the hook, which copies the draw fields into its passes.
  if (in.kind == 655) out.draw.bright_mesh = 1;
  out.light = in.light;
  out.hook = item_model_hook(in.kind, out.draw, out.light, in.draw.alpha, level, in.time);
  if (out.hook.handled) return out;
  // Level and hidden mesh come from the hook, but light, alpha and flags come from the input. A
  // hook's change to the light or alpha thus shows in out.light and out.draw and leaves these
  // steps alone.
  out.after = plan_item_draw(ItemPlanInput{
      .kind = in.kind,
      .level = out.hook.level,
      .level_word = in.level_word,
      .light = in.light,
      .alpha = in.draw.alpha,
      .flags = in.draw.flags,
      .highlight = in.highlight,
      .time = in.time,
      .hidden_mesh = out.draw.hidden_mesh,
  });
  return out;
}

}  // namespace zarn_3d::item_shine
