#pragma once

// How an item model looks beyond its textures: the level it shines at, the
// shine colours and passes by level, the option and set pulses, highlight
// colours and the per-item adjustments made before the normal draw. All of
// it is worked out here as a plan of draws without touching GL; the item
// drawing code runs the plan against a posed model.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <variant>

namespace zarn_3d::item_shine {

using Rgb = std::array<float, 3>;

// Render flags, the bit values of the model drawing code.
namespace flag {
inline constexpr std::uint32_t TRANSLUCENT = 0x2;
inline constexpr std::uint32_t ENV_A = 0x4;
inline constexpr std::uint32_t ENV_D = 0x8;
inline constexpr std::uint32_t MULTIPLY = 0x10;
inline constexpr std::uint32_t ADDITIVE = 0x40;
inline constexpr std::uint32_t SHINE_ALT = 0x100;
inline constexpr std::uint32_t ENV_WAVE = 0x200;
inline constexpr std::uint32_t ENV_TILT = 0x800;
inline constexpr std::uint32_t ENV_SPIN = 0x1000;
}  // namespace flag

// Effect texture kinds the item adjustments draw with.
inline constexpr std::uint32_t effect_texture_1977 = 1977;
inline constexpr std::uint32_t effect_texture_1978 = 1978;

constexpr std::uint32_t item_kind(std::uint8_t group, std::uint8_t index) {
  return 634 + std::uint32_t{group} * 512 + index;
}

// The level word callers build from an item: bits 0 to 3 the level, bits 8
// to 15 the option byte, bits 16 and up the further option byte.
constexpr std::uint32_t level_word(std::uint8_t level, std::uint8_t option, std::uint8_t further) {
  return std::uint32_t{level & 15u} | std::uint32_t{option} << 8 | std::uint32_t{further} << 16;
}

// The level an item shines at; kinds outside the table keep the item level.
std::int32_t item_display_level(std::uint32_t kind, std::uint8_t level);

// Table A (B with alt): the shine row colour of a kind.
Rgb shine_row(std::uint32_t kind, bool alt);
// The table-A row colour times brightness x alpha.
Rgb item_shine_colour(std::uint32_t kind, float brightness, float alpha);

struct SlotZeroRow {
  Rgb colour;
  bool multiply = false;  // multiply the given colour rather than replace it
  bool alpha = false;     // scale by the draw's alpha
};
SlotZeroRow slot_zero_row(std::uint32_t kind);
Rgb set_pulse_colour(std::uint32_t kind);
// The mesh hidden by slot-0 passes and the set pulse; -1 none.
std::int32_t pulse_hidden_mesh(std::uint32_t kind);
// The mesh hidden by slot-1 passes; some kinds keep the draw's own.
std::int32_t slot_one_hidden_mesh(std::uint32_t kind, std::int32_t draw_hidden_mesh);

// A list of at most N values held inline: an item is planned every frame
// it is drawn, and a plan should cost no allocation. The plans below are
// bounded by their rules (at most five steps, three hook passes), so a push
// past the capacity is a fault in this code.
template <class T, std::size_t N>
class InlineList {
 public:
  void push_back(const T& value) {
    if (size_ == N) throw std::length_error("item plan list full");
    items_[size_++] = value;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T& back() const { return items_[size_ - 1]; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }
  operator std::span<const T>() const { return std::span(items_).first(size_); }
  friend bool operator==(const InlineList& a, const InlineList& b) {
    return std::ranges::equal(std::span<const T>(a), std::span<const T>(b));
  }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};

struct ShinePass {
  std::uint32_t slot = 0;  // 0 or 1
  std::uint32_t flags = 0;
  friend bool operator==(const ShinePass&, const ShinePass&) = default;
};

// The item itself and its kind's extra passes, in a colour.
struct ExtraStep {
  Rgb colour{};
  float alpha = 1;
  std::uint32_t flags = 0;
  friend bool operator==(const ExtraStep&, const ExtraStep&) = default;
};
// One plain draw of the whole model with the working draw changed to these
// flags, alpha and hidden mesh, without texture override, in this light.
struct PlainStep {
  std::uint32_t flags = 0;
  float alpha = 1;
  std::int32_t hidden_mesh = -1;
  Rgb light{};
  bool step_random = false;  // the instance's random state takes one step first
  friend bool operator==(const PlainStep&, const PlainStep&) = default;
};
using ItemStep = std::variant<ExtraStep, PlainStep>;
using StepList = InlineList<ItemStep, 8>;

struct ItemPlan {
  StepList steps;
};

// What the plan reads of the draw. `light` is the base draw's light as it
// was before the item adjustments; `hidden_mesh` is the working draw's.
struct ItemPlanInput {
  std::uint32_t kind = 0;
  std::int32_t level = 0;  // after the item adjustments
  std::uint32_t level_word = 0;
  Rgb light{1, 1, 1};
  float alpha = 1;
  std::uint32_t flags = 0;
  std::uint32_t highlight = 0;
  float time = 0;
  std::int32_t hidden_mesh = -1;
};

// draw_item_shine_passes: the item in `colour`, then each pass.
StepList shine_pass_steps(const ItemPlanInput& in, const Rgb& colour, std::span<const ShinePass> passes);
// Everything after the item adjustments: highlight or level shine, then the
// option or set pulse.
ItemPlan plan_item_draw(const ItemPlanInput& in);

// The part of the working draw the item adjustments change.
struct DrawFields {
  std::uint32_t flags = 0;
  float alpha = 1;
  std::int32_t blend_mesh = -1;
  float blend_light = 1;
  std::array<float, 2> scroll{};
  std::int32_t hidden_mesh = -1;
  std::optional<std::int32_t> bright_mesh;
  friend bool operator==(const DrawFields&, const DrawFields&) = default;
};

// A pass the adjustments draw themselves: the whole model or one mesh, with
// an effect texture kind (0 none), the draw as it is for the pass and the
// light it is drawn in.
struct HookPass {
  std::optional<std::size_t> mesh;  // nothing: the whole model
  std::uint32_t effect_texture = 0;
  DrawFields draw;
  Rgb light{};
  friend bool operator==(const HookPass&, const HookPass&) = default;
};

struct HookResult {
  bool handled = false;  // the item is drawn: nothing more for it
  std::int32_t level = 0;
  InlineList<HookPass, 4> passes;
};

// item_model_hook: changes `draw` and `light` for the normal draw and lists
// the passes it draws itself, in order. t is the draw's effect time in ms.
HookResult item_model_hook(std::uint32_t kind, DrawFields& draw, Rgb& light, float alpha, std::int32_t level,
                           float t);

// The whole item draw: the display level, the adjustments and, unless
// they drew the item themselves, the plan after them.
struct ItemModelInput {
  std::uint32_t kind = 0;
  std::uint32_t level_word = 0;
  DrawFields draw;  // the base draw
  Rgb light{1, 1, 1};
  std::uint32_t highlight = 0;
  float time = 0;
};
struct ItemModelPlan {
  DrawFields draw;  // the working copy after the adjustments
  Rgb light{};      // the light copy after the adjustments
  HookResult hook;
  ItemPlan after;  // empty when the hook handled the item
};
ItemModelPlan plan_item_model(const ItemModelInput& in);

}  // namespace zarn_3d::item_shine
