#pragma once

// The command line. Six player options are listed by the help and kept in
// every run; the development options are accepted but hidden, and a packaged
// run drops them (Args::for_players).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <zarn_3d/core/config/args/values.hpp>

namespace zarn_3d::args {

struct Args {
  std::optional<std::string> server;
  std::optional<std::string> username;
  std::optional<std::string> password;  // a secret: never logged or shown
  std::optional<std::string> character;
  std::optional<std::string> create;
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> font;
  float scale = 1.0f;
  std::optional<OfflineSpot> offline;
  std::vector<SpawnSpec> spawn;
  std::optional<float> kill_at;
  std::optional<std::int32_t> weather;
  std::optional<float> level_up_at;
  std::optional<float> swing_at;
  std::vector<StrollAt> stroll;
  std::vector<SkillAt> cast;
  std::vector<SkillAt> act;
  std::vector<SkillAt> monster_cast;
  std::vector<SkillAt> raven;
  std::vector<CastleStepAt> castle;
  std::vector<DressSpec> dress;
  std::vector<DropSpec> drop;
  bool demo_interface = false;
  bool demo_trade = false;
  bool demo_party = false;
  bool demo_guild = false;
  std::optional<std::uint8_t> volume;
  std::optional<std::filesystem::path> screenshot;
  float after = 0.5f;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::optional<float> every;
  std::vector<ClickAt> click;
  std::vector<ClickAt> rclick;
  std::vector<LineAt> typed;
  std::vector<LineAt> whisper;
  std::vector<LineAt> keys;  // typed without Enter
  std::vector<KeyAt> press;
  std::optional<WindowPoint> mouse;
  std::vector<ClickAt> point;  // the mouse moved, no button
  bool alt = false;
  bool lockstep = false;

  // The all-default Args, what a bare "zarn-3d" gives.
  static Args defaults() { return {}; }
  // The defaults with only the player options of `parsed`.
  static Args for_players(const Args& parsed);

  friend bool operator==(const Args&, const Args&) = default;
};

// The largest screen side --width, --height and [window] size accept.
inline constexpr std::uint32_t kMaxScreenSide = 16384;

// Why a strict reading did not give Args: a help request (code 0, the help on
// standard output) or a usage error (code 2, the error with the usage line on
// standard error).
struct CommandLineExit {
  int code = 2;
  std::string text;
  bool help() const { return code == 0; }
};

// Reads the arguments after the program's name.
std::expected<Args, CommandLineExit> read_args(const std::vector<std::string>& arguments);

// Packaged runs: the player options of a command line that reads, else the
// all-default Args, without a word.
Args read_lenient(const std::vector<std::string>& arguments);

// The players' help page.
std::string help_text();

}  // namespace zarn_3d::args
