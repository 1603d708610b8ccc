/*
 * Reads the small value languages of the command line, such as `class@x,y` or `text@seconds`, into
 * typed specs. The parse functions cut the value at its separators and hand each piece to the
 * number readers; a piece that does not fit turns the whole value into an error text that quotes
 * it and names the expected form. The helpers report failure as an empty optional, leaving the
 * wording to the caller. Nothing is shared between calls, and the pieces are views into the
 * caller's text, so a result that keeps text copies it.
 */
#include <zarn_3d/core/config/args/values.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include <zarn_client/unicode.hpp>

namespace zarn_3d::args {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An optional '+' and decimal digits, at most `max`.
std::optional<std::uint64_t> read_unsigned(std::string_view text, std::uint64_t max) {
  // Only one sign is dropped: "+5" is 5, while "+" alone is empty afterwards and "++5" fails at
  // the second '+'. Leading zeros are fine, so "007" is 7.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > max) return std::nullopt;
  }
  return v;
}

template <class T>
std::optional<T> read_uint(std::string_view text) {
  // The limit of T is applied while reading, so the cast below loses nothing. For a byte, "256"
  // runs through 2 and 25 to 256, which is above 255 and gives nothing instead of wrapping to 0.
  auto v = read_unsigned(text, std::numeric_limits<T>::max());
  if (!v) return std::nullopt;
  return static_cast<T>(*v);
}

// An optional sign and decimal digits, in [min, max].
std::optional<std::int64_t> read_signed(std::string_view text, std::int64_t min, std::int64_t max) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The magnitude of the most negative int64 is one above the largest.
  auto magnitude = read_unsigned(text, std::uint64_t{1} << 63);
  if (!magnitude) return std::nullopt;
  std::int64_t v;
  if (negative) {
    // The magnitude 2^63 does not fit into int64, so it cannot be converted and then negated like
    // the others; it maps straight to the smallest value.
    v = *magnitude == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                : -static_cast<std::int64_t>(*magnitude);
  } else {
    // Without a minus sign 2^63 is one too large, though the reader above let it through for the
    // negative case.
    if (*magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    v = static_cast<std::int64_t>(*magnitude);
  }
  if (v < min || v > max) return std::nullopt;
  return v;
}

// One byte, in decimal or with the prefix `0x` in hexadecimal: "10" is ten and "0x10" sixteen.
// Only a small 'x' marks hexadecimal; "0X10" goes to the decimal reader and fails there.
std::optional<std::uint8_t> read_skill(std::string_view text) {
  if (text.starts_with("0x")) {
    text.remove_prefix(2);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned v = 0;
    for (char c : text) {
      int d;
      if (is_digit(c)) {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return std::nullopt;
      }
      v = v * 16 + static_cast<unsigned>(d);
      // Checked after every digit, so `v` is at most 255 before the next step and cannot overflow
      // however long the text is. "0x100" goes 1, 16, 256 and is refused.
      if (v > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(v);
  }
  return read_uint<std::uint8_t>(text);
}

// Splits at the first `sep`; nothing when it is absent.
std::optional<std::pair<std::string_view, std::string_view>> split_first(std::string_view text, char sep) {
  // Later separators stay in the second half: "a@b@c" at '@' gives "a" and "b@c". Either half may
  // be empty, which the number readers refuse.
  auto at = text.find(sep);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair{text.substr(0, at), text.substr(at + 1)};
}

std::string_view trim(std::string_view text) { return zarn_client::unicode::trim(text); }

// The trimmed readers serve dress, drop, click, typed line and key values. Offline spots, spawns,
// skills, strolls, castle steps and window points use the plain readers, so a space inside those
// is an error.
std::optional<float> read_trimmed_decimal(std::string_view text) { return read_decimal(trim(text)); }

template <class T>
std::optional<T> read_trimmed_uint(std::string_view text) {
  return read_uint<T>(trim(text));
}

std::string expected_text(std::string_view value, std::string_view form) {
  return fmt::format("`{}`: expected {}", value, form);
}

// Removes the trailing run of the letters 'e' and 's' and reports which.
std::string_view take_item_flags(std::string_view text, bool& e, bool& s) {
  // The letters may come in either order and more than once: "0-5+7es" and "0-5+7se" both leave
  // "0-5+7" with both flags set. Both outputs are reset first, so old values do not matter.
  e = s = false;
  while (!text.empty() && (text.back() == 'e' || text.back() == 's')) {
    (text.back() == 'e' ? e : s) = true;
    text.remove_suffix(1);
  }
  return text;
}

// category-number[+level] after the flags are taken off.
std::optional<ItemSpec> read_item(std::string_view text) {
  ItemSpec item;
  // The flags come off first, because the letters would make the last number unreadable. "0-5+7e"
  // becomes "0-5+7", then level 7 and body "0-5", then category 0 and number 5.
  text = take_item_flags(trim(text), item.flag_e, item.flag_s);
  auto body = text;
  // Without a '+' the level keeps the value a new ItemSpec has. With one, a level must follow:
  // "0-5+" is refused.
  if (auto plus = split_first(text, '+')) {
    auto level = read_trimmed_uint<std::uint8_t>(plus->second);
    if (!level) return std::nullopt;
    item.level = *level;
    body = plus->first;
  }
  auto dash = split_first(body, '-');
  if (!dash) return std::nullopt;
  auto category = read_trimmed_uint<std::uint8_t>(dash->first);
  auto number = read_trimmed_uint<std::uint8_t>(dash->second);
  if (!category || !number) return std::nullopt;
  item.category = *category;
  item.number = *number;
  return item;
}

// One row of the step table: the word as typed, and the kind and number it stands for. The number
// matters where several words share a kind; the words count from 1 and the numbers from 0, so
// `chaos-arm3` is ChaosArm with 2.
struct StepWord {
  std::string_view word;
  CastleStepKind kind;
  std::uint8_t number;
};

// The size must match the number of rows. More rows do not compile, but a size too large would
// fill up with rows whose word is empty, and an empty step would then match one of them.
constexpr std::array<StepWord, 22> kStepWords{{
    {"start", CastleStepKind::Start, 0},
    {"swing", CastleStepKind::Swing, 0},
    {"bridge", CastleStepKind::Bridge, 0},
    {"gate", CastleStepKind::Gate, 0},
    {"carry", CastleStepKind::Carry, 0},
    {"countdown", CastleStepKind::Countdown, 0},
    {"won", CastleStepKind::Won, 0},
    {"lost", CastleStepKind::Lost, 0},
    {"end", CastleStepKind::End, 0},
    {"square-countdown", CastleStepKind::SquareCountdown, 0},
    {"square-result", CastleStepKind::SquareResult, 0},
    {"chaos-start", CastleStepKind::ChaosStart, 0},
    {"chaos-arm1", CastleStepKind::ChaosArm, 0},
    {"chaos-arm2", CastleStepKind::ChaosArm, 1},
    {"chaos-arm3", CastleStepKind::ChaosArm, 2},
    {"chaos-fall1", CastleStepKind::ChaosFall, 0},
    {"chaos-fall2", CastleStepKind::ChaosFall, 1},
    {"chaos-fall3", CastleStepKind::ChaosFall, 2},
    {"chaos-countdown", CastleStepKind::ChaosCountdown, 0},
    {"chaos-won", CastleStepKind::ChaosWon, 0},
    {"chaos-lost", CastleStepKind::ChaosLost, 0},
    {"chaos-end", CastleStepKind::ChaosEnd, 0},
}};

// Changes only A to Z, whatever the locale. The bytes of other UTF-8 characters pass through
// unchanged.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // Also makes `b[i]` valid for every index of `a` in the loop.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<float> read_decimal(std::string_view text) {
  // Check the shape ourselves: from_chars would also take "inf", "nan" and
  // hexadecimal forms, and refuses a leading '+'.
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  std::size_t i = 0;
  // Counts the digits on both sides of the point together, so "5." and ".5" are numbers while "."
  // and an empty text are not.
  std::size_t digits = 0;
  while (i < body.size() && is_digit(body[i])) ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_digit(body[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  // An exponent needs digits of its own: "1e3" and "1e-3" pass, "1e" does not.
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  // Anything left over makes the text no number, for example the unit in "1.5s".
  if (i != body.size()) return std::nullopt;

  std::string plain;
  // Rebuilds the text with a leading '-' but without a '+', which from_chars would refuse: "+1.5"
  // is read as "1.5".
  if (!text.empty() && text.front() == '-') plain = "-";
  plain.append(body);
  float v = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  // The shape can be right and the value still too large for a float: "1e99" makes from_chars
  // report out of range and is refused here.
  if (ec != std::errc{} || end != plain.data() + plain.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::expected<CastleStep, std::string> CastleStep::parse(std::string_view word) {
  // An exact comparison, with neither trimming nor folding of case: "gate" is found, "Gate" is
  // not.
  for (const auto& w : kStepWords) {
    if (w.word == word) return CastleStep{w.kind, w.number};
  }
  return std::unexpected(fmt::format("`{}`: not a castle step", word));
}

std::expected<OfflineSpot, std::string> parse_offline_spot(std::string_view value) {
  // Quotes the whole value, not the bad piece, so the message shows what was typed. The functions
  // below use the same pattern with their own form.
  auto fail = [&] { return std::unexpected(expected_text(value, "map,x,y")); };
  std::array<std::string_view, 3> pieces;
  std::string_view rest = value;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      auto comma = rest.find(',');
      if (comma == std::string_view::npos) return fail();
      // `rest` still begins with the previous piece, so this steps over it and its comma. For
      // "0,135,125" the rest is "135,125" in the second round and "125" in the third.
      rest.remove_prefix(comma + 1);
    }
    // When no comma is left, find() gives npos and substr() takes everything to the end, which is
    // how the last piece is read.
    pieces[i] = rest.substr(0, rest.find(','));
  }
  // The map is a whole number from 0 to 255, but the position is decimal, so a spot may lie
  // between tiles, as in `0,135.5,125`.
  auto map = read_uint<std::uint8_t>(pieces[0]);
  auto x = read_decimal(pieces[1]);
  auto y = read_decimal(pieces[2]);
  if (!map || !x || !y) return fail();
  return OfflineSpot{*map, *x, *y};
}

std::expected<SpawnSpec, std::string> parse_spawn(std::string_view value) {
  auto fail = [&] { return std::unexpected(expected_text(value, "class@x,y")); };
  auto at = split_first(value, '@');
  if (!at) return fail();
  auto tile = split_first(at->second, ',');
  if (!tile) return fail();
  // The class may go up to 65535, while the tile is two bytes. A third number such as
  // "3@135,125,1" is refused, because the second half of the tile is then "125,1".
  auto cls = read_uint<std::uint16_t>(at->first);
  auto x = read_uint<std::uint8_t>(tile->first);
  auto y = read_uint<std::uint8_t>(tile->second);
  if (!cls || !x || !y) return fail();
  return SpawnSpec{*cls, *x, *y};
}

std::expected<SkillAt, std::string> parse_skill_at(std::string_view value) {
  auto fail = [&] { return std::unexpected(expected_text(value, "skill@seconds")); };
  auto at = split_first(value, '@');
  if (!at) return fail();
  // "0x04@1" gives skill 4 at 1.0 seconds. Apart from `--cast`, this form also serves `--act`,
  // `--monster-cast` and `--raven`, so only the byte range is checked and not the meaning of the
  // number.
  auto skill = read_skill(at->first);
  auto seconds = read_decimal(at->second);
  if (!skill || !seconds) return fail();
  return SkillAt{*skill, *seconds};
}

std::expected<StrollAt, std::string> parse_stroll(std::string_view value) {
  auto fail = [&] { return std::unexpected(expected_text(value, "dx,dy@seconds")); };
  auto at = split_first(value, '@');
  if (!at) return fail();
  auto offset = split_first(at->first, ',');
  if (!offset) return fail();
  // The limits are those of int8, so the casts below keep the value. "-6,0@1" gives dx -6, dy 0
  // and time 1.
  auto dx = read_signed(offset->first, -128, 127);
  auto dy = read_signed(offset->second, -128, 127);
  auto seconds = read_decimal(at->second);
  if (!dx || !dy || !seconds) return fail();
  return StrollAt{static_cast<std::int8_t>(*dx), static_cast<std::int8_t>(*dy), *seconds};
}

std::expected<CastleStepAt, std::string> parse_castle_step_at(std::string_view value) {
  auto at = split_first(value, '@');
  if (!at) return std::unexpected(expected_text(value, "step@seconds"));
  auto step = CastleStep::parse(at->first);
  // An unknown word keeps its own message, which names just the word; the form `step@seconds` is
  // reported only when the '@' or the time is wrong.
  if (!step) return std::unexpected(step.error());
  auto seconds = read_decimal(at->second);
  if (!seconds) return std::unexpected(expected_text(value, "step@seconds"));
  return CastleStepAt{*step, *seconds};
}

std::expected<WindowPoint, std::string> parse_window_point(std::string_view value) {
  auto fail = [&] { return std::unexpected(expected_text(value, "x,y")); };
  auto comma = split_first(value, ',');
  if (!comma) return fail();
  auto x = read_decimal(comma->first);
  auto y = read_decimal(comma->second);
  if (!x || !y) return fail();
  return WindowPoint{*x, *y};
}

std::expected<DressSpec, std::string> parse_dress(std::string_view value) {
  auto fail = [&] { return std::unexpected(expected_text(value, "class@x,y,dir=c-n,c-n,...")); };
  std::string_view head = value;
  std::string_view items;
  // The items are optional: without '=' the list stays empty and the player wears nothing. The cut
  // comes first, so that the commas between items are kept apart from those of the place.
  if (auto eq = split_first(value, '=')) {
    head = eq->first;
    items = eq->second;
  }
  auto at = split_first(head, '@');
  if (!at) return fail();
  auto cls = read_trimmed_uint<std::uint8_t>(at->first);
  if (!cls) return fail();

  // Tile x, tile y and direction, in this order, each read as a byte. "135,123,3" gives 135, 123
  // and 3; fewer than three is an error.
  std::array<std::uint8_t, 3> place{};
  std::string_view rest = at->second;
  for (std::size_t i = 0; i < place.size(); ++i) {
    if (i > 0) {
      auto comma = rest.find(',');
      if (comma == std::string_view::npos) return fail();
      rest.remove_prefix(comma + 1);
    }
    auto v = read_trimmed_uint<std::uint8_t>(rest.substr(0, rest.find(',')));
    if (!v) return fail();
    place[i] = *v;
  }

  // A class above 4 is not refused but taken as 4, so `9@135,123,3` dresses class 4.
  DressSpec dress{static_cast<std::uint8_t>(*cls > 4 ? 4 : *cls), place[0], place[1], place[2], {}};
  while (!items.empty()) {
    auto comma = items.find(',');
    auto piece = trim(items.substr(0, comma));
    // Moves on before the empty piece is skipped, so the `continue` cannot loop forever. Doubled
    // and trailing commas are allowed this way: "0-0,,6-0," gives two items.
    items = comma == std::string_view::npos ? std::string_view{} : items.substr(comma + 1);
    if (piece.empty()) continue;
    auto item = read_item(piece);
    // One unreadable item refuses the whole value; a player is never dressed with only part of the
    // list.
    if (!item) return fail();
    dress.items.push_back(*item);
  }
  return dress;
}

std::expected<DropSpec, std::string> parse_drop(std::string_view value) {
  auto fail = [&] { return std::unexpected(expected_text(value, "c-n[+level]@x,y or zen=amount@x,y")); };
  auto at = split_first(value, '@');
  if (!at) return fail();
  auto tile = split_first(at->second, ',');
  if (!tile) return fail();
  auto x = read_trimmed_uint<std::uint8_t>(tile->first);
  auto y = read_trimmed_uint<std::uint8_t>(tile->second);
  if (!x || !y) return fail();

  auto what = trim(at->first);
  // "zen=500@136,124" arrives here as "zen=500", and the text from the fifth character on is the
  // amount, up to the limit of uint32. Anything without this exact prefix is read as an item.
  if (what.starts_with("zen=")) {
    auto amount = read_trimmed_uint<std::uint32_t>(what.substr(4));
    if (!amount) return fail();
    return DropSpec{Zen{*amount}, *x, *y};
  }
  auto item = read_item(what);
  if (!item) return fail();
  return DropSpec{*item, *x, *y};
}

std::expected<ClickAt, std::string> parse_click(std::string_view value) {
  auto fail = [&] { return std::unexpected(expected_text(value, "x,y@seconds or x,y@seconds+held")); };
  auto at = split_first(value, '@');
  if (!at) return fail();
  auto point = split_first(at->first, ',');
  if (!point) return fail();
  auto x = read_trimmed_decimal(point->first);
  auto y = read_trimmed_decimal(point->second);
  if (!x || !y) return fail();
  // Starts with time 0, which is replaced below, and a press of 0.1 seconds, which stays unless
  // the value says otherwise.
  ClickAt click{*x, *y, 0, 0.1f, false};
  std::string_view time = at->second;
  // In "512,300@4+3" the time part "4+3" gives held 3 and time 4. The first '+' always begins the
  // held time, so a time cannot carry a plus sign: "@+4" leaves it empty and is refused.
  if (auto plus = split_first(time, '+')) {
    auto held = read_trimmed_decimal(plus->second);
    if (!held) return fail();
    click.held = *held;
    time = plus->first;
  }
  auto t = read_trimmed_decimal(time);
  if (!t) return fail();
  click.time = *t;
  return click;
}

std::expected<LineAt, std::string> parse_typed_line(std::string_view value) {
  // Searches from the end, because the text itself may contain '@': "a@b@6" is the text "a@b" at 6
  // seconds. The text is not trimmed and may be empty; only the time is.
  auto at = value.rfind('@');
  if (at == std::string_view::npos) return std::unexpected(expected_text(value, "text@seconds"));
  auto time = read_trimmed_decimal(value.substr(at + 1));
  if (!time) return std::unexpected(expected_text(value, "text@seconds"));
  return LineAt{std::string(value.substr(0, at)), std::nullopt, *time};
}

std::expected<LineAt, std::string> parse_whisper_line(std::string_view value) {
  auto fail = [&] { return std::unexpected(expected_text(value, "name>text@seconds")); };
  auto line = parse_typed_line(value);
  // Replaces the error of the typed line, whose form would not mention the name.
  if (!line) return fail();
  // The first '>' ends the name, so the text may contain more of them: "a>b>c@6" sends "b>c" to
  // "a".
  auto gt = line->text.find('>');
  if (gt == std::string::npos) return fail();
  return LineAt{line->text.substr(gt + 1), line->text.substr(0, gt), line->time};
}

std::expected<LineAt, std::string> parse_bare_keys(std::string_view value) {
  auto line = parse_typed_line(value);
  // On an error the message of parse_typed_line() is passed on as it is, since the form
  // `text@seconds` is the same.
  if (line) line->bare = true;
  return line;
}

std::expected<KeyAt, std::string> parse_press(std::string_view value) {
  auto fail = [&] {
    return std::unexpected(expected_text(
        value, "letter@seconds, digit@seconds, or a named key (space, f2, f3, enter, tab, up, down, printscreen, escape)@seconds"));
  };
  auto at = split_first(value, '@');
  if (!at) return fail();
  auto time = read_trimmed_decimal(at->second);
  if (!time) return fail();

  KeyAt press;
  press.at = *time;
  auto key = trim(at->first);
  // The prefix may be in any case, and spaces around the key are dropped: "Shift+f3" sets `shift`
  // and leaves "f3" for the lookups below.
  if (key.size() >= 6 && equals_ignoring_case(key.substr(0, 6), "shift+")) {
    press.shift = true;
    key = trim(key.substr(6));
  }
  // The names and the kinds they give match the interface's key table, so
  // `f3` is the F3 that starts a recording.
  static constexpr std::array<std::pair<std::string_view, UiKeyKind>, 9> kNamed{{
      {"space", UiKeyKind::Space},
      {"f2", UiKeyKind::F2},
      {"f3", UiKeyKind::F3},
      {"enter", UiKeyKind::Enter},
      {"tab", UiKeyKind::Tab},
      {"up", UiKeyKind::ArrowUp},
      {"down", UiKeyKind::ArrowDown},
      {"printscreen", UiKeyKind::PrintScreen},
      {"escape", UiKeyKind::Escape},
  }};
  // Every name here is longer than one character, so none can hide a letter or digit key; "f2" is
  // a named key and "f" a letter.
  for (auto [name, kind] : kNamed) {
    if (equals_ignoring_case(key, name)) {
      press.key = UiKey::of(kind);
      return press;
    }
  }
  if (key.size() == 1 && is_digit(key[0])) {
    press.key = UiKey::digit(static_cast<std::uint8_t>(key[0] - '0'));
    return press;
  }
  if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
    // Letters are passed on in upper case, so `v` and `V` are the same key. A capital does not
    // mean Shift; only the prefix sets that. In ASCII the small letters come after the capitals,
    // so `>= 'a'` is enough to tell them apart here.
    char upper = key[0] >= 'a' ? static_cast<char>(key[0] - 'a' + 'A') : key[0];
    press.key = UiKey::letter(static_cast<char32_t>(upper));
    return press;
  }
  return fail();
}

std::expected<std::int64_t, std::string> parse_int_in(std::string_view value, std::int64_t min, std::int64_t max) {
  // Reads over the full int64 range and compares afterwards. Text that is no number and a number
  // outside the limits end in the same message, which names both limits.
  auto v = read_signed(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
  if (!v || *v < min || *v > max) {
    return std::unexpected(fmt::format("`{}`: expected an integer from {} to {}", value, min, max));
  }
  return *v;
}

// read_decimal() with an error text, in the shape the option helpers expect from a parser.
std::expected<float, std::string> parse_finite(std::string_view value) {
  auto v = read_decimal(value);
  if (!v) return std::unexpected(expected_text(value, "a finite decimal number"));
  return *v;
}

}  // namespace zarn_3d::args
