#pragma once

// The user's settings, `settings.toml`: read once at start, corrected, and
// written back one group of options at a time. A write edits the file's text
// in place (every other line, comment and key stays as it is), writes the
// whole text to "settings.toml.new" and renames that over the file.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <zarn_3d/core/config/paths.hpp>

namespace zarn_3d::settings {

namespace fs = std::filesystem;

inline constexpr std::string_view kFileName = "settings.toml";

struct SoundSettings {
  bool effects = true;
  bool music = true;
  std::uint8_t volume = 5;  // tenths, at most 10
  bool whisper = false;
  friend bool operator==(const SoundSettings&, const SoundSettings&) = default;
};

struct GameSettings {
  bool auto_attack = true;
  friend bool operator==(const GameSettings&, const GameSettings&) = default;
};

struct CameraSettings {
  float distance = 1000;  // 800..1400
  bool free_view = false;
  float view_range = 2;  // 1..4
  friend bool operator==(const CameraSettings&, const CameraSettings&) = default;
};

struct WindowSettings {
  std::uint32_t width = 1024;  // at least 800
  std::uint32_t height = 768;  // at least 600
  bool fullscreen = false;
  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

struct Settings {
  SoundSettings sound;
  GameSettings game;
  CameraSettings camera;
  WindowSettings window;

  // Finds, reads and corrects the file; never fails: whatever cannot be used
  // is logged and replaced by its default.
  static Settings load(const paths::Env& env);
  // The same for a known file (or none).
  static Settings load_file(const std::optional<fs::path>& path);
  // The values of a file's text; `origin` names it in the log. A syntax error
  // gives the defaults; an unknown key or a bad value is logged and only that
  // value takes its default.
  static Settings from_text(std::string_view text, std::string_view origin);

  friend bool operator==(const Settings&, const Settings&) = default;
};

std::optional<fs::path> find_settings_file(const paths::Env& env);
// Where a new settings.toml is created, and where client-state.toml lives.
fs::path settings_dir(const paths::Env& env);

// "WIDTHxHEIGHT" ("x", "X" or "×"), each side at least 800 x 600 and at most
// 16384.
std::expected<std::pair<std::uint32_t, std::uint32_t>, std::string> parse_size(std::string_view text);

using Value = std::variant<bool, std::int64_t, double, std::string>;

// A TOML text being edited. It always holds valid TOML.
class Document {
 public:
  static std::expected<Document, std::string> parse(std::string text);
  const std::string& text() const { return text_; }

 private:
  explicit Document(std::string text) : text_(std::move(text)) {}
  friend std::expected<void, std::string> set_value(Document& doc, std::string_view section, std::string_view key,
                                                     const Value& value);
  std::string text_;
};

// Sets one key of one section, keeping the white space and comment around an
// old value; a missing key goes after the section's last key, a missing
// section to the end of the text.
std::expected<void, std::string> set_value(Document& doc, std::string_view section, std::string_view key,
                                           const Value& value);

struct Entry {
  std::string_view section;
  std::string_view key;
  Value value;
};

// Rewrites `target` with the entries set, in order, through its ".toml.new"
// sibling. Fails without touching the file when it does not parse, when a
// section is not a table, or when the new text would not read back.
std::expected<void, std::string> write_entries(const fs::path& target, std::initializer_list<Entry> entries);

// The three writers: each gives the path it wrote or an error text.
std::expected<fs::path, std::string> save_sound_settings(const paths::Env& env, bool effects, bool music,
                                                         std::uint8_t volume, bool whisper);
std::expected<fs::path, std::string> save_view_settings(const paths::Env& env, std::uint32_t width,
                                                        std::uint32_t height, float distance, float view_range,
                                                        bool fullscreen, bool free_view);
std::expected<fs::path, std::string> save_game_settings(const paths::Env& env, bool auto_attack);

// Shortest text that reads back as the same float; "NaN", "inf", "-inf".
std::string format_f32(float v);

}  // namespace zarn_3d::settings
