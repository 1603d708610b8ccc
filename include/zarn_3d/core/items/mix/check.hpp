#pragma once

// The recipe check: the chaos box's items against the recipes of one mix
// kind. It answers which recipe the box makes exactly (with its rate and
// price), which recipe to describe as the closest (with what each of its
// rules still wants) and whether the box is empty. Pure: the window runs it
// when the box or the kind changes and keeps the answer.
//
// Values and prices are summed in 64 bits: a full box of dear items would
// wrap a 32-bit sum, and a per-percent price times a large rate would turn
// negative.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/items/mix.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::mix::check {

using zarn_client::SlotItem;

// Bits of `MixEntry::props`.
namespace props {
inline constexpr std::int32_t excellent = 1, high_level = 2, set_item = 4;
}

// One group of like box items.
struct MixEntry {
  std::int32_t item = 0;  // group x 512 + index
  std::int32_t level = 0;
  std::int32_t option = 0;  // the additional option's amount
  std::int32_t durability = 0;
  std::int32_t props = 0;
  std::int64_t count = 0;  // stack sizes for the stackable jewels, else 1 an item
  std::int64_t left = 0;   // working count of one recipe's match
  std::int64_t value = 0;
  bool lucky = false, equipment = false, stackable = false, first_wings = false, is_14_53 = false;
  friend bool operator==(const MixEntry&, const MixEntry&) = default;
};

struct MixCheck {
  bool matched = false;
  std::size_t matched_index = 0;
  bool shown = false;
  std::size_t shown_index = 0;
  std::array<std::int32_t, max_rules> remaining{};  // what each rule of the shown recipe still wants
  std::int32_t rate = 0;   // percent; may be negative
  std::int64_t money = 0;  // may be negative for a nonsensical recipe: never affordable
  bool box_empty = true;
  friend bool operator==(const MixCheck&, const MixCheck&) = default;
};

// What the check counts an item as worth: a few jewels have fixed values,
// every other item its buying price with its options.
std::int64_t mix_value(const items::ItemTable& table, const SlotItem& item);

// The entry of one box item before merging.
MixEntry item_from_slot(const items::ItemTable& table, const SlotItem& item, std::int64_t value);

// The box's entries: ordered by slot, like items merged.
std::vector<MixEntry> box_entries(const items::ItemTable& table, std::span<const SlotItem> box);

// The sums a formula reads.
struct FormulaVars {
  std::int32_t max_rate = 0;
  std::uint64_t total = 0, wings = 0, excellent = 0, equipment = 0, set = 0;
  std::int32_t first_level = 0;
  bool luck = false;
};
// Left to right with the usual precedence; past the last token a factor is
// 0 and an open expression ends, so a cut formula reads nothing beyond it.
float evaluate_formula(std::span<const FormulaToken> tokens, const FormulaVars& vars);
// Toward zero, saturating; NaN gives 0.
std::int32_t truncate_rate(float value);

MixCheck check_recipe(std::span<const MixRecipe> recipes, std::span<const SlotItem> box,
                      const items::ItemTable& table);

}  // namespace zarn_3d::mix::check
