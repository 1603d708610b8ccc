/*
 * Reads the TOML settings into a Settings and writes single values back into the file's text.
 * Loading goes from find_settings_file through load_file to from_text, where a list of sections
 * and key readers fills the struct and correct() then brings numbers into range; a bad key costs a
 * log line and its default, not the load. Saving goes through write_entries, which reads the file
 * anew, lets set_value edit the text once per entry and replaces the file after the last edit.
 * Both sides use find_settings_file, so a save edits the file a load would pick.
 */
#include <zarn_3d/core/config/settings.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <toml++/toml.h>

#include <zarn_client/forms.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/unicode.hpp>

#include <zarn_3d/core/config/args.hpp>
#include <zarn_3d/core/config/text_file.hpp>

namespace zarn_3d::settings {
namespace {

constexpr std::string_view kTarget = "zarn_3d::settings";

spdlog::logger& logger() { return zarn_client::log::get(kTarget); }

bool regular_file(const fs::path& p) {
  // The error_code overload does not throw on a file system error; such a path simply counts as no
  // regular file.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// How a value is shown in a type or value message.
std::string describe(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::boolean:
      return fmt::format("boolean `{}`", *node.value<bool>());
    case toml::node_type::integer:
      return fmt::format("integer `{}`", *node.value<std::int64_t>());
    case toml::node_type::floating_point:
      return fmt::format("floating point `{}`", *node.value<double>());
    case toml::node_type::string:
      return fmt::format("string {}", zarn_client::debug::quoted(*node.value<std::string>()));
    case toml::node_type::array:
      return "sequence";
    case toml::node_type::table:
      return "map";
    default:
      return "date or time";
  }
}

std::string type_error(const toml::node& node, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe(node), expected);
}

using KeyReader = std::function<std::expected<void, std::string>(const toml::node&)>;

// Pairs a key with the reader that stores its value. The place of a KeySpec in its array matters
// too: a section written as an array is matched by position.
struct KeySpec {
  std::string_view name;
  KeyReader read;
};

// The reader holds a reference to the field, so it must not outlive the Settings it fills. Like
// the readers below, it leaves the field untouched on an error, which is how the default survives.
KeyReader read_bool(bool& out) {
  return [&out](const toml::node& n) -> std::expected<void, std::string> {
    if (!n.is_boolean()) return std::unexpected(type_error(n, "a boolean"));
    out = *n.value<bool>();
    return {};
  };
}

// Integers are taken as well, so `distance = 1000` reads the same as `distance = 1000.0`.
KeyReader read_f32(float& out) {
  return [&out](const toml::node& n) -> std::expected<void, std::string> {
    if (n.is_floating_point()) {
      out = static_cast<float>(*n.value<double>());
    } else if (n.is_integer()) {
      out = static_cast<float>(*n.value<std::int64_t>());
    } else {
      return std::unexpected(type_error(n, "a 32-bit float"));
    }
    return {};
  };
}

KeyReader read_u8(std::uint8_t& out) {
  return [&out](const toml::node& n) -> std::expected<void, std::string> {
    if (!n.is_integer()) return std::unexpected(type_error(n, "an unsigned 8-bit integer"));
    auto v = *n.value<std::int64_t>();
    // Checked on the 64-bit value before the cast, so 256 is refused instead of becoming 0. A
    // volume of 200 passes here and is cut down later by correct().
    if (v < 0 || v > 255) {
      return std::unexpected(fmt::format("invalid value: integer `{}`, expected an unsigned 8-bit integer", v));
    }
    out = static_cast<std::uint8_t>(v);
    return {};
  };
}

KeyReader read_size(WindowSettings& out) {
  return [&out](const toml::node& n) -> std::expected<void, std::string> {
    if (!n.is_string()) return std::unexpected(type_error(n, "a string"));
    // One key fills two fields. Both are set after the whole text has parsed, so a bad height
    // cannot leave a new width beside the default height.
    auto size = parse_size(*n.value<std::string>());
    if (!size) return std::unexpected(size.error());
    out.width = size->first;
    out.height = size->second;
    return {};
  };
}

std::string allowed_keys(std::span<const KeySpec> keys) {
  std::string out = "one of ";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i) out += ", ";
    out += fmt::format("`{}`", keys[i].name);
  }
  return out;
}

// One section: each key that reads is kept, each that does not is logged and
// keeps its default. A table, an inline table or an array of the values in
// key order all count.
void read_section(std::string_view origin, std::string_view section, std::string_view record, const toml::node& node,
                  std::span<const KeySpec> keys) {
  auto warn_key = [&](std::string_view key, const std::string& message) {
    logger().warn("{}: [{}] {}: {}; the default is used", origin, section, key, message);
  };
  // A table is matched by name, so its order does not matter and keys it leaves out keep their
  // defaults.
  if (const auto* table = node.as_table()) {
    for (const auto& [k, value] : *table) {
      const KeySpec* found = nullptr;
      for (const auto& s : keys) {
        if (s.name == k.str()) found = &s;
      }
      if (!found) {
        logger().warn("{}: [{}] unknown field `{}`, expected {}; ignored", origin, section, k.str(),
                      allowed_keys(keys));
        continue;
      }
      if (auto r = found->read(value); !r) warn_key(found->name, r.error());
    }
    return;
  }
  // An array is matched by position: `sound = [true, false, 7]` sets effects, music and volume,
  // and whisper keeps its default. A bad element is logged and the ones after it still count.
  if (const auto* array = node.as_array()) {
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (i >= keys.size()) {
        logger().warn("{}: [{}] invalid length {}, expected at most {} values; the rest is ignored", origin, section,
                      array->size(), keys.size());
        break;
      }
      if (auto r = keys[i].read(*array->get(i)); !r) warn_key(keys[i].name, r.error());
    }
    return;
  }
  logger().warn("{}: [{}] {}; its defaults are used", origin, section, type_error(node, record));
}

std::string log_number(float v) { return format_f32(v); }

// Runs on values that already have the right type. Finite numbers move to the nearest bound, while
// NaN and the infinities have no useful nearest bound and take a fixed value: a distance of 2000
// becomes 1400, but an infinite one becomes 1000.
void correct(Settings& s) {
  auto& cam = s.camera;
  float distance = std::isfinite(cam.distance) ? std::clamp(cam.distance, 800.0f, 1400.0f) : 1000.0f;
  // Compare bit for bit so a NaN counts as changed.
  if (!(distance == cam.distance)) {
    logger().warn("[camera] distance {}: {} to {}; {} is used", log_number(cam.distance), 800, 1400,
                  log_number(distance));
    cam.distance = distance;
  }
  float range = std::isfinite(cam.view_range) ? std::clamp(cam.view_range, 1.0f, 4.0f) : 2.0f;
  if (!(range == cam.view_range)) {
    logger().warn("[camera] view_range {}: 1 to {}; {} is used", log_number(cam.view_range), 4, log_number(range));
    cam.view_range = range;
  }
  // The volume is unsigned, so there is no lower bound to test.
  if (s.sound.volume > 10) {
    logger().warn("[sound] volume {}: 0 to {}; {} is used", s.sound.volume, 10, 10);
    s.sound.volume = 10;
  }
}

// Writes a value as TOML that reads back with the same type, which set_value checks after the
// edit.
std::string render_value(const Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          return v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return fmt::format("{}", v);
        } else if constexpr (std::is_same_v<T, double>) {
          // TOML spells this in lowercase, unlike the "NaN" that format_f32 gives.
          if (std::isnan(v)) return "nan";
          if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
          auto text = fmt::format("{}", v);
          // 1000.0 can print as "1000", which TOML would read as an integer; the added ".0" keeps
          // it a float. Text with an exponent, such as "1e+20", is a float already.
          if (text.find_first_of(".e") == std::string::npos) text += ".0";
          return text;
        } else {
          return text_file::toml_string(v);
        }
      },
      value);
}

// Byte offsets of the starts of the lines of a text.
std::vector<std::size_t> line_starts(std::string_view text) {
  // Entry n - 1 is the start of line n. A final newline adds one more start, equal to the text
  // size: "a\nb\n" gives 0, 2 and 4.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

// The byte offset of a parser position (line and column both from 1, the
// column counted in code points).
std::optional<std::size_t> offset_of(std::string_view text, const std::vector<std::size_t>& starts,
                                     toml::source_position pos) {
  if (pos.line == 0 || pos.line > starts.size() || pos.column == 0) return std::nullopt;
  std::size_t at = starts[pos.line - 1];
  // Steps by code point because columns do: after a two-byte "é" the column grows by 1 and the
  // offset by 2. The end of a line or of the text is a valid result, since a value may stop there,
  // but stepping beyond it is not.
  for (toml::source_index col = 1; col < pos.column; ++col) {
    if (at >= text.size() || text[at] == '\n') return std::nullopt;
    zarn_client::unicode::next(text, at);
  }
  return at;
}

// The line number counts from 1 and must not exceed the number of starts; the caller checks this.
// The result includes the line's newline.
std::string_view line_at(std::string_view text, const std::vector<std::size_t>& starts, std::size_t line) {
  std::size_t begin = starts[line - 1];
  std::size_t end = line < starts.size() ? starts[line] : text.size();
  return text.substr(begin, end - begin);
}

// The newline style of the text, so an inserted line matches the rest.
std::string_view newline_of(std::string_view text) {
  // The first newline decides for the whole text. Without one, "\n" is used.
  auto lf = text.find('\n');
  return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

// Separates tables spread over lines of their own from `{ ... }` tables, which are part of a
// single value and can be replaced like one.
bool is_header_table(const toml::node& node) { return node.is_table() && !node.as_table()->is_inline(); }

// The last line that holds a value of the table itself (not of a sub-table
// with a header of its own).
toml::source_index last_value_line(const toml::table& table) {
  // Stays 0 when the table holds no plain value; set_value then falls back to the header line.
  toml::source_index last = 0;
  for (const auto& [k, v] : table) {
    // Lines under a sub-table's header come after the table's own part. Counting them would put a
    // new key into the sub-table.
    if (is_header_table(v)) continue;
    if (const auto* arr = v.as_array(); arr && arr->is_array_of_tables() && !arr->empty() &&
                                         is_header_table(*arr->get(0))) {
      continue;
    }
    last = std::max(last, v.source().end.line);
  }
  return last;
}

std::expected<toml::table, std::string> parse_toml(std::string_view text) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& e) {
    return std::unexpected(std::string(e.description()));
  }
}

// Compares without conversion, so an integer 1 does not pass for a float 1.0. NaN is matched by
// hand because it is not equal to itself, and a written nan would otherwise look like a failed
// edit.
bool same_value(const toml::node& node, const Value& value) {
  return std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, double>) {
          auto got = node.value_exact<double>();
          return got && (*got == v || (std::isnan(*got) && std::isnan(v)));
        } else {
          auto got = node.value_exact<T>();
          return got && *got == v;
        }
      },
      value);
}

}  // namespace

std::string format_f32(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  return fmt::format("{}", v);
}

// Accepts x, X or × between two whole numbers, with spaces around either: " 1024 × 768 " gives
// 1024 and 768. The first separator splits the text, so a second one lands in the height and fails
// there as a non-digit.
std::expected<std::pair<std::uint32_t, std::uint32_t>, std::string> parse_size(std::string_view text) {
  auto fail = [&] { return std::unexpected(fmt::format("`{}`: expected WIDTHxHEIGHT, at least 800x600", text)); };
  auto trimmed = zarn_client::unicode::trim(text);
  std::size_t sep = std::string_view::npos;
  std::size_t sep_len = 0;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == 'x' || trimmed[i] == 'X') {
      sep = i;
      sep_len = 1;
      break;
    }
    if (trimmed.substr(i).starts_with("×")) {
      sep = i;
      // The sign takes more than one byte in UTF-8, so its length is kept for the cut that finds
      // the height.
      sep_len = std::string_view("×").size();
      break;
    }
  }
  if (sep == std::string_view::npos) return fail();
  auto read = [](std::string_view part) -> std::optional<std::uint32_t> {
    part = zarn_client::unicode::trim(part);
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    if (part.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + static_cast<std::uint64_t>(c - '0');
      // Tested after each digit, so v is at most 0xffffffff before the next multiplication and
      // cannot overflow 64 bits however long the text is.
      if (v > 0xffffffffu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(v);
  };
  auto w = read(trimmed.substr(0, sep));
  auto h = read(trimmed.substr(sep + sep_len));
  // Both minimums must hold: 800x600 passes, 800x599 and 799x600 do not. Too large a size gets its
  // own message below.
  if (!w || !h || *w < 800 || *h < 600) return fail();
  if (*w > args::kMaxScreenSide || *h > args::kMaxScreenSide) {
    return std::unexpected(fmt::format("`{}`: expected WIDTHxHEIGHT, at most {}x{}", text, args::kMaxScreenSide,
                                       args::kMaxScreenSide));
  }
  return std::pair{*w, *h};
}

// Text that is not TOML yields the defaults as a whole. Once it parses, an unknown section or a
// bad value is logged and skipped by itself.
Settings Settings::from_text(std::string_view text, std::string_view origin) {
  Settings s;
  auto doc = parse_toml(text);
  if (!doc) {
    logger().warn("{}: {}; default settings", origin, doc.error());
    return s;
  }
  // The order here is also the order in which an array's values are read, so moving a key changes
  // what such files mean. The readers point into s, and the spans in sections point into these
  // arrays, so they must live until the loop is done.
  const std::array<KeySpec, 4> sound{{{"effects", read_bool(s.sound.effects)},
                                      {"music", read_bool(s.sound.music)},
                                      {"volume", read_u8(s.sound.volume)},
                                      {"whisper", read_bool(s.sound.whisper)}}};
  const std::array<KeySpec, 1> game{{{"auto_attack", read_bool(s.game.auto_attack)}}};
  const std::array<KeySpec, 3> camera{{{"distance", read_f32(s.camera.distance)},
                                       {"free_view", read_bool(s.camera.free_view)},
                                       {"view_range", read_f32(s.camera.view_range)}}};
  const std::array<KeySpec, 2> window{{{"size", read_size(s.window)}, {"fullscreen", read_bool(s.window.fullscreen)}}};
  struct SectionSpec {
    std::string_view name;
    std::string_view record;
    std::span<const KeySpec> keys;
  };
  const std::array<SectionSpec, 4> sections{{{"sound", "SoundSettings", sound},
                                             {"game", "GameSettings", game},
                                             {"camera", "CameraSettings", camera},
                                             {"window", "WindowSettings", window}}};
  for (const auto& [k, node] : *doc) {
    const SectionSpec* found = nullptr;
    for (const auto& sec : sections) {
      if (sec.name == k.str()) found = &sec;
    }
    if (!found) {
      logger().warn("{}: unknown field `{}`, expected one of `sound`, `game`, `camera`, `window`; ignored", origin,
                    k.str());
      continue;
    }
    read_section(origin, found->name, found->record, node, found->keys);
  }
  // Comes after the loop so that it sees the final values, whichever section form they came from.
  correct(s);
  return s;
}

// With a config folder, that folder alone decides, and a settings file in the working directory is
// not considered. Otherwise the working directory wins over the executable's folder.
std::optional<fs::path> find_settings_file(const paths::Env& env) {
  if (auto dir = paths::config_dir(env)) {
    auto candidate = *dir / kFileName;
    if (regular_file(candidate)) return candidate;
    return std::nullopt;
  }
  auto here = env.in_working_dir(kFileName);
  if (regular_file(here)) return here;
  if (auto exe_dir = env.executable_dir()) {
    auto beside = *exe_dir / kFileName;
    if (regular_file(beside)) return beside;
  }
  return std::nullopt;
}

// Falls back from the config folder to the folder of the file in use, then to the working
// directory. An empty parent path, as a bare file name has, is passed over, and "." stands in for
// an empty working directory. The kept state is placed by this as well.
fs::path settings_dir(const paths::Env& env) {
  if (auto dir = paths::config_dir(env)) return *dir;
  if (auto found = find_settings_file(env); found && !found->parent_path().empty()) return found->parent_path();
  return env.working_dir.empty() ? fs::path(".") : env.working_dir;
}

Settings Settings::load_file(const std::optional<fs::path>& path) {
  if (!path) {
    logger().info("no {}: default settings", kFileName);
    return {};
  }
  auto text = text_file::read(*path);
  if (!text) {
    logger().warn("{}: {}; default settings", path->string(), text.error().text);
    return {};
  }
  auto s = from_text(*text, path->string());
  logger().info("settings from {}", path->string());
  return s;
}

Settings Settings::load(const paths::Env& env) { return load_file(find_settings_file(env)); }

// Parsing here is a check; the Document keeps the text, because set_value edits that and not a
// tree.
std::expected<Document, std::string> Document::parse(std::string text) {
  auto doc = parse_toml(text);
  if (!doc) return std::unexpected(doc.error());
  return Document(std::move(text));
}

// Splices one value into the text, so comments and layout elsewhere stay as they are. The tree is
// parsed just to learn positions. doc.text_ is replaced in the last step, so an error return
// leaves the document unchanged.
std::expected<void, std::string> set_value(Document& doc, std::string_view section, std::string_view key,
                                           const Value& value) {
  auto parsed = parse_toml(doc.text_);
  if (!parsed) return std::unexpected(parsed.error());
  const std::string& text = doc.text_;
  auto starts = line_starts(text);
  auto nl = newline_of(text);
  std::string line = text_file::toml_key(key) + " = " + render_value(value);
  std::string edited;

  toml::node* sec = parsed->get(section);
  if (!sec) {
    edited = text;
    // Closes an unfinished last line, then adds a blank one: "[sound]\nvolume = 5" is followed by
    // "\n\n[game]\n" and the new key.
    if (!edited.empty() && edited.back() != '\n') edited += nl;
    if (!edited.empty()) edited += nl;
    edited += fmt::format("[{}]{}{}{}", text_file::toml_key(section), nl, line, nl);
  } else if (!sec->is_table()) {
    return std::unexpected(fmt::format("`{}` is not a table", section));
  } else {
    auto& table = *sec->as_table();
    toml::node* old = table.get(key);
    // A table or array of tables with headers spans several lines and cannot be swapped for a
    // single value.
    if (old && (is_header_table(*old) || (old->is_array_of_tables() && !old->as_array()->empty() &&
                                          is_header_table(*old->as_array()->get(0))))) {
      return std::unexpected(fmt::format("`{}` in `{}` is a table of its own", key, section));
    }
    if (old) {
      // Cuts out the value's own bytes and nothing else: `volume = 5 # loud` becomes `volume = 7 #
      // loud`.
      auto begin = offset_of(text, starts, old->source().begin);
      auto end = offset_of(text, starts, old->source().end);
      if (!begin || !end || *end < *begin) return std::unexpected(fmt::format("`{}` could not be found in the text", key));
      edited = text.substr(0, *begin) + render_value(value) + text.substr(*end);
    } else if (table.is_inline()) {
      auto end = offset_of(text, starts, table.source().end);
      if (!end || *end == 0 || text[*end - 1] != '}') {
        return std::unexpected(fmt::format("`{}` could not be found in the text", section));
      }
      std::size_t close = *end - 1;
      // Steps back over blanks before the brace to see whether a comma is needed: `{ music = true
      // }` becomes `{ music = true, volume = 7 }`, and `{}` becomes `{ volume = 7 }`.
      std::size_t before = close;
      while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
      bool empty = before > 0 && text[before - 1] == '{';
      edited = text.substr(0, before) + (empty ? " " : ", ") + line + " " + text.substr(close);
    } else {
      auto header_line = table.source().begin.line;
      bool has_header = header_line >= 1 && header_line <= starts.size() &&
                        zarn_client::unicode::trim(line_at(text, starts, header_line)).starts_with("[");
      if (!has_header) {
        // A table made only by dotted keys or by a sub-table's header: give
        // it a header at the end; the read-back check refuses the result if
        // the file's form does not allow that.
        edited = text;
        if (!edited.empty() && edited.back() != '\n') edited += nl;
        edited += fmt::format("{}[{}]{}{}{}", edited.empty() ? "" : nl, text_file::toml_key(section), nl, line, nl);
      } else {
        auto after = std::max(header_line, last_value_line(table));
        std::size_t at = after < starts.size() ? starts[after] : text.size();
        std::string prefix = text.substr(0, at);
        // The last line may lack a newline; without one added, the new key would run on from it.
        if (!prefix.empty() && prefix.back() != '\n') prefix += nl;
        edited = prefix + line + std::string(nl) + text.substr(at);
      }
    }
  }

  // Parses the result and compares the value before accepting it, so an edit that breaks the file
  // or lands in another table is refused.
  auto check = parse_toml(edited);
  if (!check) return std::unexpected(fmt::format("the edited file would not read back: {}", check.error()));
  const toml::node* got = check->get(section);
  got = got && got->is_table() ? got->as_table()->get(key) : nullptr;
  if (!got || !same_value(*got, value)) {
    return std::unexpected(fmt::format("`{}` in `{}` would not read back as written", key, section));
  }
  doc.text_ = std::move(edited);
  return {};
}

// Entries are applied in order to one document, and the file is replaced after the last. If one
// fails, none of them is written.
std::expected<void, std::string> write_entries(const fs::path& target, std::initializer_list<Entry> entries) {
  std::string text;
  if (auto read = text_file::read(target)) {
    text = std::move(*read);
  } else if (!read.error().missing) {
    return std::unexpected(read.error().text);
  }
  auto doc = Document::parse(std::move(text));
  if (!doc) return std::unexpected(doc.error());
  for (const auto& e : entries) {
    if (auto r = set_value(*doc, e.section, e.key, e.value); !r) return std::unexpected(r.error());
  }
  return text_file::replace(target, doc->text());
}

namespace {

// Prefers the file that loading would use; a new file is created just when there is none.
fs::path write_target(const paths::Env& env) {
  if (auto found = find_settings_file(env)) return *found;
  return settings_dir(env) / kFileName;
}

std::expected<fs::path, std::string> write_to_target(const paths::Env& env, std::initializer_list<Entry> entries) {
  auto target = write_target(env);
  if (auto r = write_entries(target, entries); !r) return std::unexpected(r.error());
  return target;
}

}  // namespace

std::expected<fs::path, std::string> save_sound_settings(const paths::Env& env, bool effects, bool music,
                                                         std::uint8_t volume, bool whisper) {
  // The volume is widened so that it takes the integer form of Value and is written without a
  // decimal point.
  return write_to_target(env, {{"sound", "music", music},
                               {"sound", "effects", effects},
                               {"sound", "volume", std::int64_t{volume}},
                               {"sound", "whisper", whisper}});
}

std::expected<fs::path, std::string> save_view_settings(const paths::Env& env, std::uint32_t width,
                                                        std::uint32_t height, float distance, float view_range,
                                                        bool fullscreen, bool free_view) {
  // Widening a float to double is exact, so read_f32 narrows the written number back to the same
  // float. The size is written as text such as "1024x768", the form parse_size reads.
  return write_to_target(env, {{"camera", "distance", static_cast<double>(distance)},
                               {"camera", "free_view", free_view},
                               {"camera", "view_range", static_cast<double>(view_range)},
                               {"window", "size", fmt::format("{}x{}", width, height)},
                               {"window", "fullscreen", fullscreen}});
}

std::expected<fs::path, std::string> save_game_settings(const paths::Env& env, bool auto_attack) {
  // In a file without a `[game]` section, set_value adds one at the end.
  return write_to_target(env, {{"game", "auto_attack", auto_attack}});
}

}  // namespace zarn_3d::settings
