/*
 * Checks the plan for drawing an item: a kind, a packed level word, a light and a time go in, and
 * a list of passes comes out. The level is first mapped to a display level, then a hook may adjust
 * the draw, add passes of its own or take over entirely. Unless it does, the steps after it hold
 * the item itself, followed by shine passes for the level and a pulse for option or set bits.
 * Tests read those steps by position, so their order is part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <zarn_3d/core/items/item_shine.hpp>

namespace zarn_3d::item_shine {
namespace {

constexpr Rgb white{1, 1, 1};

// Plans with mid-grey light, full alpha and time 0 unless told otherwise, so each test names just
// the inputs it is about.
ItemModelPlan plan(std::uint32_t kind, std::uint32_t word, float time = 0, std::uint32_t highlight = 0,
                   std::uint32_t flags = 0, Rgb light = {0.5f, 0.5f, 0.5f}, float alpha = 1) {
  DrawFields d;
  d.flags = flags;
  d.alpha = alpha;
  return plan_item_model(ItemModelInput{.kind = kind, .level_word = word, .draw = d, .light = light,
                                        .highlight = highlight, .time = time});
}

// Returns a reference into the step and throws if the step is of another type. The plan must
// outlive that reference, which is why tests that keep one also keep the plan in a variable.
const PlainStep& plain(const ItemStep& s) { return std::get<PlainStep>(s); }

TEST(ItemDisplayLevel, Table) {
  // The mapping depends on the kind and leaves the range of the input: 8936 at 0 gives -15, and
  // 2697 at 15 gives 31. It need not rise with the level either, as 7822 gives 9, 7 and 9 for
  // levels 0, 5 and 6. A kind outside the item range, such as 70000, keeps its level.
  EXPECT_EQ(item_display_level(7819, 7), 14);
  EXPECT_EQ(item_display_level(7821, 0), 0);
  EXPECT_EQ(item_display_level(8936, 0), -15);
  EXPECT_EQ(item_display_level(8936, 15), 15);
  EXPECT_EQ(item_display_level(2689, 0), 0);
  EXPECT_EQ(item_display_level(2697, 15), 31);
  EXPECT_EQ(item_display_level(6780, 11), 0);
  EXPECT_EQ(item_display_level(6794, 0), 9);
  EXPECT_EQ(item_display_level(8941, 3), 8);
  EXPECT_EQ(item_display_level(7853, 0), 13);
  EXPECT_EQ(item_display_level(7822, 0), 9);
  EXPECT_EQ(item_display_level(7822, 5), 7);
  EXPECT_EQ(item_display_level(7822, 6), 9);
  EXPECT_EQ(item_display_level(8932, 13), 13);
  EXPECT_EQ(item_display_level(8932, 12), 9);
  EXPECT_EQ(item_display_level(8937, 0), -1);
  EXPECT_EQ(item_display_level(8940, 8), 15);
  EXPECT_EQ(item_display_level(item_kind(0, 0), 11), 11);
  EXPECT_EQ(item_display_level(70000, 4), 4);
}

TEST(ItemShineTables, RowsByKind) {
  EXPECT_EQ(shine_row(item_kind(8, 21), false), (Rgb{0.8f, 0.46f, 0.25f}));  // row 16
  // A kind that no list mentions falls back to row 0, so the lookup has no failure case.
  EXPECT_EQ(shine_row(item_kind(7, 2), false), (Rgb{1.0f, 0.5f, 0.0f}));     // not listed: row 0
  EXPECT_EQ(shine_row(430, false), (Rgb{1.0f, 0.2f, 0.0f}));
  EXPECT_EQ(shine_row(430, true), (Rgb{0.8f, 0.8f, 1.0f}));  // table B
  // Two kinds may share a row of table B; comparing the lookups avoids repeating the colour.
  EXPECT_EQ(shine_row(2179, true), shine_row(430, true));
  EXPECT_EQ(shine_row(3722, true), (Rgb{0.6f, 0.8f, 0.4f}));
  EXPECT_EQ(item_shine_colour(648, 0.5f, 0.5f), (Rgb{0.0f, 0.125f, 0.25f}));
  EXPECT_EQ(set_pulse_colour(item_kind(9, 17)), (Rgb{1.0f, 0.7f, 0.2f}));
  EXPECT_EQ(set_pulse_colour(item_kind(9, 16)), (Rgb{0.1f, 0.6f, 1.0f}));
  EXPECT_EQ(slot_zero_row(item_kind(11, 21)).multiply, false);
  EXPECT_EQ(slot_zero_row(3199).colour, (Rgb{0, 0.5f, 1}));
}

TEST(ItemDraw, Kind7819AtLevel7ShinesAsLevel14WithoutPasses) {
  const auto p = plan(7819, 7);
  EXPECT_EQ(p.hook.level, 14);
  // Display level 14 adds no shine passes, leaving a single step that draws the item in the light
  // it was given.
  ASSERT_EQ(p.after.steps.size(), 1u);
  EXPECT_EQ(std::get<ExtraStep>(p.after.steps[0]), (ExtraStep{{0.5f, 0.5f, 0.5f}, 1, 0}));
  // 8936 at level 0 gives -15 and draws plainly.
  const auto low = plan(8936, 0);
  EXPECT_EQ(low.hook.level, -15);
  ASSERT_EQ(low.after.steps.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ExtraStep>(low.after.steps[0]));
}

TEST(ItemDraw, Kind7817NeverShinesByLevel) {
  const auto p = plan(7817, 13);
  // An ordinary kind has four steps at level 13, as the next test shows.
  ASSERT_EQ(p.after.steps.size(), 1u);
  EXPECT_EQ(std::get<ExtraStep>(p.after.steps[0]).colour, (Rgb{0.5f, 0.5f, 0.5f}));
}

TEST(ItemDraw, Level13PassOrderAfterTheItemItself) {
  const std::uint32_t kind = item_kind(7, 5);
  const float alpha = 0.8f;
  const auto p = plan(kind, 13, 0, 0, 0, {0.5f, 0.5f, 0.5f}, alpha);
  ASSERT_EQ(p.after.steps.size(), 4u);
  const auto& item = std::get<ExtraStep>(p.after.steps[0]);
  // At this level the item's own light is dimmed to nine tenths: 0.5 * 0.9 = 0.45.
  EXPECT_FLOAT_EQ(item.colour[0], 0.45f);
  EXPECT_EQ(plain(p.after.steps[1]).flags, flag::ADDITIVE | flag::ENV_SPIN);
  EXPECT_EQ(plain(p.after.steps[2]).flags, flag::ADDITIVE | flag::ENV_D);
  EXPECT_EQ(plain(p.after.steps[3]).flags, flag::ADDITIVE | flag::ENV_A);
  // Slot 0: table C row 0 scaled by alpha and multiplied into the colour.
  EXPECT_FLOAT_EQ(plain(p.after.steps[1]).light[1], alpha * 0.45f);
  // Slot 1: the kind's shine row (row 0) times alpha.
  EXPECT_EQ(plain(p.after.steps[2]).light, (Rgb{1.0f * alpha, 0.5f * alpha, 0.0f}));
  // Starts at 1 because step 0 is the item, an ExtraStep, on which plain() would throw.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(plain(p.after.steps[i]).alpha, alpha);

  // With the alternative shine bit every pass carries it.
  const auto alt = plan(kind, 13, 0, 0, flag::SHINE_ALT);
  EXPECT_EQ(plain(alt.after.steps[1]).flags, flag::SHINE_ALT | flag::ADDITIVE | flag::ENV_SPIN);
}

TEST(ItemDraw, ShineLevelsGrowPassByPass) {
  const std::uint32_t kind = item_kind(0, 3);
  // The item alone is one step, and the passes add to it: one at 7, two at 9 and three at 11.
  // Level 15 drops back to the item alone, so the count must not be assumed to grow with the
  // level.
  EXPECT_EQ(plan(kind, 2).after.steps.size(), 1u);
  EXPECT_EQ(plan(kind, 4).after.steps.size(), 1u);
  EXPECT_EQ(plan(kind, 6).after.steps.size(), 1u);
  const auto seven = plan(kind, 7);
  ASSERT_EQ(seven.after.steps.size(), 2u);
  EXPECT_EQ(plain(seven.after.steps[1]).flags, flag::ADDITIVE | flag::ENV_A);
  EXPECT_EQ(plan(kind, 9).after.steps.size(), 3u);
  const auto eleven = plan(kind, 11);
  ASSERT_EQ(eleven.after.steps.size(), 4u);
  // Level 11 has as many passes as level 13 but begins with the wave flag where 13 has the spin
  // flag.
  EXPECT_EQ(plain(eleven.after.steps[1]).flags, flag::ADDITIVE | flag::ENV_WAVE);
  EXPECT_EQ(plan(kind, 15).after.steps.size(), 1u);
  // Levels 3 and 4 tint the item by the pulse H = 0.6 at time 0.
  const auto three_plan = plan(kind, 3);
  const auto& three = std::get<ExtraStep>(three_plan.after.steps[0]);
  // The channels are scaled differently: red is 0.5 * 0.6 = 0.3, and green takes the pulse twice,
  // giving 0.18.
  EXPECT_FLOAT_EQ(three.colour[0], 0.5f * 0.6f);
  EXPECT_FLOAT_EQ(three.colour[1], 0.5f * 0.6f * 0.6f);
}

TEST(ItemDraw, AnOptionPulseBeatsASetPulse) {
  const std::uint32_t kind = item_kind(0, 3);
  // The word packs the level, the option byte and the set byte, in that order. Both kinds of bits
  // are present here, yet only one pulse is added after the item.
  const auto both = plan(kind, level_word(0, 0x01, 0x01));
  ASSERT_EQ(both.after.steps.size(), 2u);
  const auto& pulse = plain(both.after.steps[1]);
  EXPECT_EQ(pulse.flags, flag::TRANSLUCENT | flag::ADDITIVE);
  EXPECT_EQ(pulse.light, (Rgb{0.5f, 0.15f, 0.5f}));  // J = 0.5 at time 0
  EXPECT_EQ(pulse.hidden_mesh, -1);

  // Kind 6780 has no option pulse: its set bits decide.
  const auto set = plan(6780, level_word(0, 0x01, 0x02));
  ASSERT_EQ(set.after.steps.size(), 2u);
  EXPECT_EQ(plain(set.after.steps[1]).flags, flag::ENV_TILT | flag::ADDITIVE);
  EXPECT_FLOAT_EQ(plain(set.after.steps[1]).alpha, 0.4f);
  // A set value of 2 gives the pulse and 3 does not, so the set bits are more than a test for
  // non-zero.
  EXPECT_EQ(plan(6780, level_word(0, 0x01, 0x03)).after.steps.size(), 1u);
  // Option byte bits 6 and 7 are not option bits.
  EXPECT_EQ(plan(kind, level_word(0, 0xC0, 0)).after.steps.size(), 1u);
}

TEST(ItemDraw, TheSetPulseStepsTheRandomStateAtItsLowPoint) {
  // The sine of time / 1000 reaches -1 at 1.5 pi, that is at about 4712.4 ms. The product is
  // formed in double and narrowed once, to land as close to the low point as a float allows.
  const float low = static_cast<float>(1.5 * std::numbers::pi * 1000.0);
  const auto p = plan(item_kind(0, 3), level_word(0, 0, 1), low);
  // The plan holds no random state. It only marks the step, and the state has to be advanced by
  // whoever carries the plan out.
  EXPECT_TRUE(plain(p.after.steps.back()).step_random);
  EXPECT_FALSE(plain(plan(item_kind(0, 3), level_word(0, 0, 1), 0).after.steps.back()).step_random);
}

TEST(ItemDraw, Kind655HasMeshOneBrightAndItsSetPulseHidesMeshZero) {
  const auto p = plan(655, level_word(0, 0, 1));
  EXPECT_EQ(p.draw.bright_mesh, 1);
  // Other pulses carry -1 here and hide no mesh.
  EXPECT_EQ(plain(p.after.steps.back()).hidden_mesh, 0);
}

TEST(ItemDraw, HighlightReplacesTheLevelShine) {
  // Level 13 would give four steps. Under a highlight the item is drawn once in a fixed colour,
  // and neither the light nor the level shows.
  const auto p = plan(item_kind(0, 3), 13, 0, 3);
  ASSERT_EQ(p.after.steps.size(), 1u);
  EXPECT_EQ(std::get<ExtraStep>(p.after.steps[0]).colour, (Rgb{0.3f, 1.0f, 1.0f}));
  EXPECT_EQ(std::get<ExtraStep>(plan(0, 0, 0, 1).after.steps[0]).colour, (Rgb{0.3f, 1.0f, 0.5f}));
  EXPECT_EQ(std::get<ExtraStep>(plan(0, 0, 0, 2).after.steps[0]).colour, (Rgb{0.3f, 0.5f, 1.0f}));
  // The pulses still follow a highlight.
  EXPECT_EQ(plan(item_kind(0, 3), level_word(13, 1, 0), 0, 3).after.steps.size(), 2u);
}

TEST(ItemHook, AHandledItemDrawsOnlyTheHookPasses) {
  const auto p = plan(item_kind(12, 22), level_word(13, 1, 1), 0, 0, 0, white, 0.7f);
  EXPECT_TRUE(p.hook.handled);
  // The hook reports level 7 although the word says 13, and the option and set bits add no pulse:
  // a handled item skips all of the later steps.
  EXPECT_EQ(p.hook.level, 7);
  EXPECT_TRUE(p.after.steps.empty());
  ASSERT_EQ(p.hook.passes.size(), 3u);
  EXPECT_EQ(p.hook.passes[0].mesh, 0u);
  EXPECT_EQ(p.hook.passes[2].mesh, 2u);
  EXPECT_EQ(p.hook.passes[2].draw.flags, flag::TRANSLUCENT | flag::ADDITIVE);
  EXPECT_EQ(p.hook.passes[2].draw.blend_mesh, 2);
  // The two blend strengths are complementary, so one pass fades in as the other fades out.
  EXPECT_FLOAT_EQ(p.hook.passes[1].draw.blend_light + p.hook.passes[2].draw.blend_light, 1.0f);
  for (const auto& pass : p.hook.passes) EXPECT_FLOAT_EQ(pass.draw.alpha, 0.7f);
}

TEST(ItemHook, AdjustmentsBeforeTheNormalDraw) {
  // A potion above level 0 shines as level 7.
  EXPECT_EQ(plan(item_kind(14, 3), 3).hook.level, 7);
  EXPECT_EQ(plan(item_kind(14, 3), 0).hook.level, 0);
  // The hidden mesh swaps with the level: mesh 1 at level 0, mesh 0 at level 1.
  EXPECT_EQ(plan(item_kind(13, 7), 0).draw.hidden_mesh, 1);
  EXPECT_EQ(plan(item_kind(13, 7), 1).draw.hidden_mesh, 0);

  // (3,9): a bright pass in its own light, then the normal draw in that light
  // with the model's bright mesh back.
  const auto lance = plan(item_kind(3, 9), 0);
  EXPECT_FALSE(lance.hook.handled);
  ASSERT_EQ(lance.hook.passes.size(), 1u);
  // The bright mesh is set for the hook's pass alone. It has to be cleared again before the normal
  // draw, where an empty value leaves the choice to the model.
  EXPECT_EQ(lance.hook.passes[0].draw.bright_mesh, 0);
  EXPECT_EQ(lance.hook.passes[0].effect_texture, effect_texture_1977);
  EXPECT_EQ(lance.hook.passes[0].light, (Rgb{0.5f, 0.5f, 1.5f}));
  EXPECT_EQ(lance.draw.bright_mesh, std::nullopt);
  EXPECT_EQ(lance.light, (Rgb{0.5f, 0.5f, 1.5f}));
  // The level shine still reads the light from before the hook.
  EXPECT_EQ(std::get<ExtraStep>(lance.after.steps[0]).colour, (Rgb{0.5f, 0.5f, 0.5f}));

  // (13,31) at level 1: the whole pass in the old light, the mesh pass in the new.
  const auto spirit = plan(item_kind(13, 31), 1, 0, 0, 0, white);
  ASSERT_EQ(spirit.hook.passes.size(), 2u);
  // The order matters: the first pass is recorded before the light is replaced, the second after
  // it. At level 2 just one pass remains.
  EXPECT_EQ(spirit.hook.passes[0].light, white);
  EXPECT_EQ(spirit.hook.passes[1].light, (Rgb{0.3f, 0.8f, 1.0f}));
  EXPECT_EQ(plan(item_kind(13, 31), 2).hook.passes.size(), 1u);

  const auto horn = plan(item_kind(14, 17), 0, 4500.5f);
  // The clock is cut to whole milliseconds and wrapped, so 4500.5 counts as 500 and the scroll is
  // 500 * 0.0005 = 0.25. Keeping the half would give 0.25025.
  EXPECT_FLOAT_EQ(horn.draw.scroll[1], 500 * 0.0005f);
  EXPECT_EQ(horn.draw.alpha, 2.0f);
  // Converting NaN to an integer is undefined in C++, so such a time must be caught first; the
  // scroll is then 0.
  EXPECT_EQ(plan(item_kind(14, 17), 0, NAN).draw.scroll[1], 0.0f);
}

}  // namespace
}  // namespace zarn_3d::item_shine
