#pragma once

// The start-up's pure parts: what the application starts from
// (StartOptions, HeadlessOptions), the logical screen size, where the game
// data is, and the hand-over that `main` passes to the window or to the
// headless run once the data is open.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn_3d/core/config/args.hpp>
#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/core/config/paths.hpp>
#include <zarn_3d/core/config/settings.hpp>

namespace zarn_3d::start {

namespace fs = std::filesystem;

inline constexpr std::string_view kDefaultServer = "127.0.0.1:55901";
inline constexpr std::string_view kNoDataText =
    "the client's data files were not found; run from the zarn-3d folder or pass --data-dir";

struct ScreenSize {
  std::uint32_t width = 1024;
  std::uint32_t height = 768;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// What the application starts with. Holds the password: never log it whole,
// use debug_form.
struct StartOptions {
  std::string server;
  bool look_up_address = false;
  bool server_list = false;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> character;
  std::optional<std::string> create;
  std::optional<fs::path> font;
  std::optional<args::OfflineSpot> offline;
  std::vector<args::SpawnSpec> spawn;
  std::vector<args::StrollAt> stroll;
  std::optional<float> kill_at;
  std::optional<float> level_up_at;
  std::optional<float> swing_at;
  std::optional<std::int32_t> weather;
  std::vector<args::SkillAt> cast;
  std::vector<args::SkillAt> act;
  std::vector<args::SkillAt> monster_cast;
  std::vector<args::SkillAt> raven;
  std::vector<args::CastleStepAt> castle;
  std::vector<args::DressSpec> dress;
  std::vector<args::DropSpec> drop;
  bool demo_interface = false;
  bool demo_trade = false;
  bool demo_party = false;
  bool demo_guild = false;
  float scale = 1.0f;
  ScreenSize screen_size;
  bool fullscreen = false;
  bool save_settings = true;
  bool effects = true;
  bool music = true;
  bool whisper = false;
  std::uint8_t volume = 5;
  bool auto_attack = true;
  bool free_view = false;
  float distance = 1000;
  float view_range = 2;

  friend bool operator==(const StartOptions&, const StartOptions&) = default;
};

// The debug form, with the password shown only as present or absent.
std::string debug_form(const StartOptions& options);

struct HeadlessOptions {
  fs::path path;
  std::vector<args::ClickAt> clicks;  // --click entries, then --rclick ones (right set)
  std::vector<args::LineAt> lines;    // --type entries, then --whisper ones, then --keys ones
  std::vector<args::KeyAt> presses;
  std::optional<float> every;  // only when above 0
  ScreenSize screen_size;
  std::optional<args::WindowPoint> mouse;
  float after = 0.5f;
  float scale = 1.0f;
  bool alt = false;
  bool bench = false;
  // Logged in: fixed steps all the same, in lockstep with the server.
  bool lockstep = false;
  std::vector<args::ClickAt> points;  // --point entries: the mouse moves there

  friend bool operator==(const HeadlessOptions&, const HeadlessOptions&) = default;
};

// `packaged` decides whether a missing server is looked up.
StartOptions build_start_options(const args::Args& args, const settings::Settings& settings, float scale,
                                 ScreenSize screen, bool fullscreen, bool packaged);

// --width/--height, else [window] size; at least 800 x 600.
ScreenSize screen_size(const args::Args& args, const settings::Settings& settings);
// --scale held to 1..4.
float headless_scale(const args::Args& args);
// Needs --screenshot in `args`.
HeadlessOptions build_headless_options(const args::Args& args, ScreenSize screen, bool bench);

// The first candidate holding a folder "Logo" or "logo".
std::optional<fs::path> find_data_dir(std::span<const fs::path> candidates);
// "data" in the working folder, beside the executable, and two levels above
// the executable's folder.
std::vector<fs::path> data_dir_candidates(const paths::Env& env);
// --data-dir, the packaged data pack, or the first data folder found; the
// error text is what the start fails with.
std::expected<fs::path, std::string> choose_data_path(const args::Args& args, const paths::Env& env, bool packaged);

// Made by the window on its first activation, when the display scale is
// known; each call gives fresh options.
using StartClosure = std::function<StartOptions(float scale)>;
StartClosure make_start_closure(args::Args args, settings::Settings settings, ScreenSize screen, bool fullscreen,
                                bool packaged);

// What main hands over once the data is open: the window's start, or the
// headless run's (--screenshot).
struct WindowStart {
  data::SharedSource source;
  ScreenSize screen;
  bool fullscreen = false;
  StartClosure start;
};

struct HeadlessStart {
  data::SharedSource source;
  StartOptions options;
  HeadlessOptions headless;
};

using HandOver = std::variant<WindowStart, HeadlessStart>;

HandOver plan_hand_over(const args::Args& args, const settings::Settings& settings, data::SharedSource source,
                        const paths::Env& env, bool packaged);

}  // namespace zarn_3d::start
