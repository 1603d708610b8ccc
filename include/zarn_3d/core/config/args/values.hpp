#pragma once

// Value parsers of the command line's structured options. Each takes the
// whole value text and gives its record or an error text that quotes the
// value ("`0,135`: expected map,x,y"); the command line turns the text into
// a usage error naming the option. None of them prints anything.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_3d/core/ui_key.hpp>

namespace zarn_3d::args {

// --offline map,x,y
struct OfflineSpot {
  std::uint8_t map = 0;
  float x = 0;
  float y = 0;
  friend bool operator==(const OfflineSpot&, const OfflineSpot&) = default;
};

// --spawn class@x,y
struct SpawnSpec {
  std::uint16_t monster_class = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  friend bool operator==(const SpawnSpec&, const SpawnSpec&) = default;
};

// --cast, --act, --monster-cast, --raven: skill@seconds
struct SkillAt {
  std::uint8_t skill = 0;
  float seconds = 0;
  friend bool operator==(const SkillAt&, const SkillAt&) = default;
};

// --stroll dx,dy@seconds
struct StrollAt {
  std::int8_t dx = 0;
  std::int8_t dy = 0;
  float seconds = 0;
  friend bool operator==(const StrollAt&, const StrollAt&) = default;
};

enum class CastleStepKind : std::uint8_t {
  Start,
  Swing,
  Bridge,
  Gate,
  Carry,
  Countdown,
  Won,
  Lost,
  End,
  SquareCountdown,
  SquareResult,
  ChaosStart,
  ChaosArm,   // number 0..2
  ChaosFall,  // number 0..2
  ChaosCountdown,
  ChaosWon,
  ChaosLost,
  ChaosEnd,
};

struct CastleStep {
  CastleStepKind kind = CastleStepKind::Start;
  std::uint8_t number = 0;  // ChaosArm and ChaosFall only

  // The exact word ("gate", "chaos-fall2"); letter case counts.
  static std::expected<CastleStep, std::string> parse(std::string_view word);
  friend bool operator==(const CastleStep&, const CastleStep&) = default;
};

// --castle step@seconds
struct CastleStepAt {
  CastleStep step;
  float seconds = 0;
  friend bool operator==(const CastleStepAt&, const CastleStepAt&) = default;
};

// --mouse x,y
struct WindowPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const WindowPoint&, const WindowPoint&) = default;
};

// One item of a --dress or --drop value: category-number[+level], then the
// letters "e" and "s" in any order for the two item flags.
struct ItemSpec {
  std::uint8_t category = 0;
  std::uint8_t number = 0;
  std::uint8_t level = 0;
  bool flag_e = false;
  bool flag_s = false;
  friend bool operator==(const ItemSpec&, const ItemSpec&) = default;
};

// --dress class@x,y,dir=items
struct DressSpec {
  std::uint8_t player_class = 0;  // 0..4; above 4 counts as 4
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::uint8_t direction = 0;
  std::vector<ItemSpec> items;
  friend bool operator==(const DressSpec&, const DressSpec&) = default;
};

struct Zen {
  std::uint32_t amount = 0;
  friend bool operator==(const Zen&, const Zen&) = default;
};

// --drop category-number[+level]@x,y or zen=amount@x,y
struct DropSpec {
  std::variant<ItemSpec, Zen> what;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  friend bool operator==(const DropSpec&, const DropSpec&) = default;
};

// --click / --rclick x,y@seconds[+held]; `right` is set by the caller for
// --rclick entries.
struct ClickAt {
  float x = 0;
  float y = 0;
  float time = 0;
  float held = 0.1f;
  bool right = false;
  friend bool operator==(const ClickAt&, const ClickAt&) = default;
};

// --type text@seconds, --whisper name>text@seconds and --keys text@seconds.
struct LineAt {
  std::string text;
  std::optional<std::string> whisper_to;
  float time = 0;
  // --keys: the text alone, no Enter round it, for the field that has the
  // keyboard.
  bool bare = false;
  friend bool operator==(const LineAt&, const LineAt&) = default;
};

// --press [shift+]key@seconds
struct KeyAt {
  UiKey key;
  float at = 0;
  bool shift = false;
  friend bool operator==(const KeyAt&, const KeyAt&) = default;
};

using Dress = DressSpec;
using Drop = DropSpec;
using Click = ClickAt;
using TypedLine = LineAt;
using Whisper = LineAt;
using Press = KeyAt;

std::expected<OfflineSpot, std::string> parse_offline_spot(std::string_view value);
std::expected<SpawnSpec, std::string> parse_spawn(std::string_view value);
std::expected<SkillAt, std::string> parse_skill_at(std::string_view value);
std::expected<StrollAt, std::string> parse_stroll(std::string_view value);
std::expected<CastleStepAt, std::string> parse_castle_step_at(std::string_view value);
std::expected<WindowPoint, std::string> parse_window_point(std::string_view value);

std::expected<DressSpec, std::string> parse_dress(std::string_view value);
std::expected<DropSpec, std::string> parse_drop(std::string_view value);
std::expected<ClickAt, std::string> parse_click(std::string_view value);
std::expected<LineAt, std::string> parse_typed_line(std::string_view value);
std::expected<LineAt, std::string> parse_whisper_line(std::string_view value);
std::expected<LineAt, std::string> parse_bare_keys(std::string_view value);
std::expected<KeyAt, std::string> parse_press(std::string_view value);

// Plain numbers of the other options. Integers are read as signed 64-bit
// and checked against the inclusive range: "`{}`: expected an integer from
// {} to {}". Decimal numbers are 32-bit floats and must be finite:
// "`{}`: expected a finite decimal number".
std::expected<std::int64_t, std::string> parse_int_in(std::string_view value, std::int64_t min, std::int64_t max);
std::expected<float, std::string> parse_finite(std::string_view value);

// A decimal number as the parsers above read it: optional sign, digits with
// an optional point and fraction, an optional exponent; rounded to the
// nearest float. Infinity, NaN and values too large for a float are refused.
std::optional<float> read_decimal(std::string_view text);

}  // namespace zarn_3d::args
