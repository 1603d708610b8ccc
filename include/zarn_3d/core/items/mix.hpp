#pragma once

// The chaos-mix recipes of "Local\Mix.bmd": what the items in the chaos box
// make, how likely the mix is and what it costs. The client only shows this
// and refuses hopeless mixes before asking; the server decides the outcome.
//
// The file is a 32-byte header of eight recipe counts (one per mix kind)
// and then 656-byte records, kind after kind. The header and each record
// are scrambled as blocks of their own with the 3-byte XOR. Loading never
// fails: whatever is missing or cut short is simply absent.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <zarn_3d/core/data/source.hpp>
#include <zarn_client/bytes.hpp>

namespace zarn_3d::mix {

using zarn_client::Bytes;

inline constexpr std::string_view mix_file = "Local\\Mix.bmd";
inline constexpr std::size_t kind_count = 8;
inline constexpr std::size_t header_size = 32;
inline constexpr std::size_t record_size = 656;
inline constexpr std::size_t rule_size = 40;
inline constexpr std::size_t token_size = 8;
inline constexpr std::size_t max_tokens = 32;
inline constexpr std::size_t max_rules = 8;

// Byte offsets inside a record.
namespace field {
inline constexpr std::size_t number = 0, mix_code = 4, name_texts = 8, match_notes = 20, hint_notes = 32;
inline constexpr std::size_t result_width = 44, result_height = 48, min_level = 52, money_kind = 56, money = 60;
inline constexpr std::size_t formula_len = 64, formula = 68, max_rate = 324, mark = 328, rate_mode = 329;
inline constexpr std::size_t rules = 332, rule_count = 652;
}  // namespace field

namespace token {
inline constexpr std::int32_t number = 0, plus = 1, minus = 2, times = 3, divide = 4, open = 5, close = 6;
inline constexpr std::int32_t integer = 7;  // the integer part of the parenthesised expression after it
inline constexpr std::int32_t max_rate = 32, total = 33, wings = 34, excellent = 35, equipment = 36, set = 37;
inline constexpr std::int32_t first_level = 38, luck = 64;
}  // namespace token

struct FormulaToken {
  std::int32_t kind = 0;
  float value = 0;  // kind 0 only
  friend bool operator==(const FormulaToken&, const FormulaToken&) = default;
};

// Bits of `IngredientRule::required`.
namespace required {
inline constexpr std::int32_t excellent = 1, high_level = 2, set_item = 4, never = 8;
}

// All ranges inclusive. Item numbers are group x 512 + index, stored in 16
// bits with their sign.
struct IngredientRule {
  std::int32_t item_min = 0, item_max = 0;
  std::int32_t level_min = 0, level_max = 0;
  std::int32_t option_min = 0, option_max = 0;
  std::int32_t dur_min = 0, dur_max = 0;
  std::int32_t count_min = 0, count_max = 0;
  std::int32_t required = 0;
  friend bool operator==(const IngredientRule&, const IngredientRule&) = default;
};

struct MixRecipe {
  std::int32_t number = 0;
  std::int32_t mix_code = 0;  // only 0 to 255 can be sent
  std::array<std::int32_t, 3> name_texts{};
  std::array<std::int32_t, 3> match_notes{};
  std::array<std::int32_t, 3> hint_notes{};
  std::int32_t result_width = -1;  // -1: no free-space check
  std::int32_t result_height = 0;
  std::int32_t min_level = 0;
  std::uint8_t money_kind = 0;  // 'A' or 'C' a fixed amount, 'B' per percent of rate, else free
  std::int32_t money = 0;
  std::vector<FormulaToken> formula;  // at most 32
  std::int32_t max_rate = 0;
  std::uint8_t mark = 0;
  std::uint8_t rate_mode = 0;  // 'A': spare 14-53 items each add 1
  std::vector<IngredientRule> rules;  // at most 8
  friend bool operator==(const MixRecipe&, const MixRecipe&) = default;
};

// One list per mix kind, in file order; only kinds 0 to 2 are offered.
struct MixRecipes {
  std::array<std::vector<MixRecipe>, kind_count> kinds;
  friend bool operator==(const MixRecipes&, const MixRecipes&) = default;
};

// Whether the recipe's mix code fits the request's byte; a recipe whose
// code does not is never sent.
bool sendable(const MixRecipe& recipe);

// Never fails. An unreadable file: WARN "Local\Mix.bmd: {}" with the read
// error and eight empty lists; a file shorter than the header: empty lists
// without a word; a record cut short ends the load there. Each recipe whose
// mix code cannot be sent is logged once.
MixRecipes load_mix_recipes(const data::DataSource& source);

// ---- the writer, for fixtures and the demo data ----

using Record = std::array<std::uint8_t, record_size>;

// The record's bytes before scrambling; the token and rule counts are the
// lists' sizes (tests overwrite them to make odd files). Lists beyond 32
// tokens or 8 rules are cut.
Record plain_record(const MixRecipe& recipe);
// The header of these counts and the records after it, each block
// scrambled on its own.
Bytes write_mix_file(const std::array<std::int32_t, kind_count>& counts, std::span<const Record> records);
// The whole file of these lists.
Bytes write_mix_recipes(const MixRecipes& recipes);

}  // namespace zarn_3d::mix
